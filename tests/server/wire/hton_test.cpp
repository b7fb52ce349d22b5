// The reply encoder: every reply layout, the string heap and its limits, the client errors
// 610 and 611, and replies built in the buffer that held the request.
#include "../wire_test.h"

namespace {

using HtonTest = WireTest;

// Allocates a packet whose heap holds capacity bytes. EXPECT_TRUE is used because gtest's ASSERT
// macros cannot be used in a function that returns a value.
drv_packet_buffer reply_packet(uint32_t capacity = 8192) {
    drv_packet_buffer b;
    EXPECT_TRUE(drv_packet_alloc(b, capacity));
    return b;
}

// Values are built as {type, integer, string}.
drv_value int_value(int32_t i) {
    return {WIRE_INT, i, nullptr};
}
drv_value string_value(const char* s) {
    return {WIRE_STRING, 0, s};
}

// The frame as the link sends it: the length that counts itself, then the payload.
bytes frame_of(const drv_packet& p) {
    bytes f(4);
    // p.length counts only the payload, and the frame length adds 4 for its own word: 88 becomes
    // 92.
    wire_put32(f.data(), p.length + 4);
    bytes payload = payload_of(p);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// A reply without strings is just the 88-byte fixed part. Word 0 is the payload length, word 1 the
// client error, word 2 the code and word 3 the result.
TEST_F(HtonTest, StatusFrameOf92Bytes) {
    drv_packet_buffer p_buf = reply_packet();
    drv_packet& p = p_buf.packet;
    drv_reply r;
    r.code = PKDRV_STATUS;
    r.iv = 8;
    ASSERT_TRUE(drv_hton(r, p));
    bytes expected = {
        0x00, 0x00, 0x00, 0x5C, // frame length 92
        0x00, 0x00, 0x00, 0x58, // payload length 88
        0x00, 0x00, 0x00, 0x00, // client error 0
        0x00, 0x00, 0x00, 0x0C, // STATUS
        0x00, 0x00, 0x00, 0x08, // result code 8
    };
    expected.resize(92, 0); // eighteen words of 0
    EXPECT_EQ(frame_of(p), expected);
    // Logged lines begin with their level digit, here 3.
    EXPECT_TRUE(logged("3 res = PKDRV_STATUS"));
    EXPECT_TRUE(logged("3 status.iv = 8"));
}

// The SET frame decoded, and its STATUS reply built over it in the same buffer: no byte of
// the request may survive into the reply.
TEST_F(HtonTest, SetAnsweredInTheRequestBuffer) {
    // The request payload is 96 bytes: 88 fixed plus "D.PB", its NUL and padding, which make 8.
    drv_packet_buffer p_buf =
        packet_with(request(PKDRV_SET).str(3, "D.PB").word(4, 1).word(5, 5).build());
    drv_packet& p = p_buf.packet;
    drv_request req;
    ASSERT_EQ(drv_ntoh(p, req), drv_decoded::ok);
    drv_reply r;
    // r.code keeps drv_reply's default. The expected word 2 of 12 shows that this default is
    // STATUS.
    r.iv = 0;
    ASSERT_TRUE(drv_hton(r, p));
    // All zero except byte 3 (length 88) and byte 11 (code 12). The path offset, the type 1 and
    // the 5 of the request must be gone, and the length shrinks from 96 to 88.
    bytes expected(88, 0);
    expected[3] = 88;
    expected[11] = 12;
    EXPECT_EQ(payload_of(p), expected);
}

// Each reply code: words 3 to 5 as they go out.
TEST_F(HtonTest, EveryReplyLayout) {
    // The replies list code, iv, value, rule, path and button in the order their trace lines show.
    // "GET void" sets integer and string, yet words 4 and 5 stay 0. "DO no path" still gets offset
    // 1, because a null path is written as an empty string.
    struct {
        const char* name;
        drv_reply reply;
        int32_t w3, w4, w5;
    } const cases[] = {
        {"STATUS", {PKDRV_STATUS, -1, {}, 0, nullptr, 0}, -1, 0, 0},
        {"GET int", {PKDRV_GET, 0, int_value(-42), 0, nullptr, 0}, 0, WIRE_INT, -42},
        {"GET void", {PKDRV_GET, 8, {WIRE_VOID, 5, "x"}, 0, nullptr, 0}, 8, 0, 0},
        {"GET string", {PKDRV_GET, 0, string_value("v"), 0, nullptr, 0}, 0, WIRE_STRING, 1},
        {"LOAD", {PKDRV_LOAD, 2, {}, 0, nullptr, 0}, 2, 0, 0},
        {"DO", {PKDRV_DO, 0, {}, 17, "D.W.PB", 0}, 0, 17, 1},
        {"DO no path", {PKDRV_DO, 0, {}, -1, nullptr, 0}, 0, -1, 1},
        {"POPUP", {PKDRV_POPUP, 1, {}, 0, nullptr, 3}, 1, 3, 0},
        {"RULE", {PKDRV_RULE, 7, int_value(1), 0, nullptr, 0}, 7, WIRE_INT, 1},
        {"FUNC", {PKDRV_FUNC, 0, string_value("r"), 0, nullptr, 0}, 0, WIRE_STRING, 1},
        {"ASYNC", {PKDRV_ASYNC, 1, {}, 0, nullptr, 0}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drv_packet_buffer p_buf = reply_packet();
        drv_packet& p = p_buf.packet;
        ASSERT_TRUE(drv_hton(c.reply, p));
        // Word 0 must always equal the payload length, whatever the layout.
        EXPECT_EQ(word_of(p, 0), static_cast<int32_t>(p.length));
        EXPECT_EQ(word_of(p, 1), 0);
        EXPECT_EQ(word_of(p, 2), c.reply.code);
        EXPECT_EQ(word_of(p, 3), c.w3);
        EXPECT_EQ(word_of(p, 4), c.w4);
        EXPECT_EQ(word_of(p, 5), c.w5);
        // Words a layout does not use must be written as 0.
        for (uint32_t i = 6; i < kWireWords; ++i) EXPECT_EQ(word_of(p, i), 0) << "word " << i;
    }
}

// The trace (level 3): one line per field in word order, and a client error last.
TEST_F(HtonTest, TraceOfTheFields) {
    // Keeps the level-3 lines, drops the one that names drv_hton's file, and strips the "3 "
    // prefix. In the RULE case, type 9 traces as "?" and the client error 611 comes last.
    struct {
        drv_reply reply;
        std::vector<std::string> trace;
    } const cases[] = {
        {{PKDRV_GET, 0, string_value("v"), 0, nullptr, 0},
         {"res = PKDRV_GET", "st_get.iv       = 0", "st_get.val.type = STRING",
          "st_get.val      = v"}},
        {{PKDRV_FUNC, 2, int_value(-3), 0, nullptr, 0},
         {"res = PKDRV_FUNC", "st_func.iv        = 2", "st_func.rval.type = INT",
          "st_func.rval      = -3"}},
        {{PKDRV_DO, 1, {}, 17, nullptr, 0},
         {"res = PKDRV_DO", "st_do.iv   = 1", "st_do.rule = 17", "st_do.path = "}},
        {{PKDRV_POPUP, 0, {}, 0, nullptr, 3},
         {"res = PKDRV_POPUP", "st_popup.iv  = 0", "st_popup.btn = 3"}},
        {{PKDRV_RULE, 0, {9, 0, nullptr}, 0, nullptr, 0},
         {"res = PKDRV_RULE", "st_rule.iv        = 0", "st_rule.rval.type = ?",
          "client error = 611"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace[0]);
        lines.clear();
        drv_packet_buffer p_buf = reply_packet();
        ASSERT_TRUE(drv_hton(c.reply, p_buf.packet));
        std::vector<std::string> trace;
        for (const std::string& l : lines)
            if (l.rfind("3 ", 0) == 0 && l.find("drv_hton(), file") == std::string::npos)
                trace.push_back(l.substr(2));
        EXPECT_EQ(trace, c.trace);
    }
}

// The heap takes the text, its NUL and padding to 4. "abc" is 4 bytes (heap 4), "abcd" is 5 (heap
// 8), "" and null are 1 (heap 4), and "abcdefgh" is 9 (heap 12). The frame is 4 + 88 + heap, and
// the string offset is always 1.
TEST_F(HtonTest, HeapSizesOfGetReplies) {
    struct {
        const char* text;
        uint32_t heap, frame;
    } const cases[] = {
        {"abc", 4, 96}, {"abcd", 8, 100}, {"", 4, 96}, {nullptr, 4, 96}, {"abcdefgh", 12, 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        drv_packet_buffer p_buf = reply_packet();
        drv_packet& p = p_buf.packet;
        drv_reply r{PKDRV_GET, 0, string_value(c.text), 0, nullptr, 0};
        ASSERT_TRUE(drv_hton(r, p));
        EXPECT_EQ(p.length, kWireFixed + c.heap);
        EXPECT_EQ(frame_of(p).size(), c.frame);
        EXPECT_EQ(word_of(p, 5), 1);
        EXPECT_EQ(heap_string(p, 1), c.text ? c.text : "");
    }
    drv_packet_buffer p_buf = reply_packet();
    drv_packet& p = p_buf.packet;
    // An integer GET uses no heap: 4 + 88 = 92.
    ASSERT_TRUE(drv_hton({PKDRV_GET, 0, int_value(3), 0, nullptr, 0}, p));
    EXPECT_EQ(frame_of(p).size(), 92u);
}

TEST_F(HtonTest, PaddingIsZeroedNotLeftFromTheRequest) {
    drv_packet_buffer p_buf = reply_packet();
    drv_packet& p = p_buf.packet;
    // Fills the fixed part and the whole heap area with 0xEE, so any byte the encoder fails to
    // write shows up.
    std::memset(p.payload, 0xEE, p.capacity + kWireFixed);
    ASSERT_TRUE(drv_hton({PKDRV_DO, 0, {}, 1, "A", 0}, p));
    // The NUL and both padding bytes must be written explicitly.
    const bytes expected = {'A', 0, 0, 0};
    EXPECT_EQ(bytes(p.payload + kWireFixed, p.payload + p.length), expected);
}

// hton_reset empties the heap. heap_alloc returns 1-based offsets and rounds each size up to 4:
// size 1 at offset 1 takes 4 bytes, size 5 at offset 5 takes 8, and size 4 at offset 13 takes 4,
// for 16 in all.
TEST_F(HtonTest, HeapAllocRoundsAndCounts) {
    drv_packet_buffer p_buf = reply_packet(4096);
    drv_packet& p = p_buf.packet;
    hton_reset(p);
    EXPECT_EQ(heap_alloc(p, 1), 1u);
    EXPECT_EQ(heap_alloc(p, 5), 5u);
    EXPECT_EQ(heap_alloc(p, 4), 13u);
    EXPECT_EQ(p.length, kWireFixed + 16);
    EXPECT_EQ(heap_alloc(p, 4096 - 16), 17u); // exactly the capacity
    // When the heap is full, 0 means failure and the length stays at the capacity.
    EXPECT_EQ(heap_alloc(p, 1), 0u);
    EXPECT_EQ(p.length, kWireFixed + 4096);
}

// A string that does not fit: client error 610, its word 0, the reply still complete.
TEST_F(HtonTest, HeapFullGives610) {
    // The longest string plus its NUL fills the heap exactly: 4095 + 1 = 4096, and 7 + 1 = 8.
    struct {
        uint32_t capacity;
        size_t fits; // the longest string that still fits
    } const cases[] = {
        {4096, 4095},    // the capacity limits the heap
        {100000, 65531}, // 65535 limits it: 65532 bytes reserved
        {8, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::string s(c.fits, 'q');
        drv_packet_buffer p_buf = reply_packet(c.capacity);
        drv_packet& p = p_buf.packet;
        ASSERT_TRUE(drv_hton({PKDRV_GET, 0, string_value(s.c_str()), 0, nullptr, 0}, p));
        EXPECT_EQ(word_of(p, 1), 0);
        EXPECT_EQ(heap_string(p, word_of(p, 5)), s);

        // One more byte no longer fits. The reused packet is rebuilt with no heap at all (length
        // 88), type STRING, offset 0 and error 610.
        s += 'q';
        lines.clear();
        ASSERT_TRUE(drv_hton({PKDRV_GET, 0, string_value(s.c_str()), 0, nullptr, 0}, p));
        EXPECT_EQ(word_of(p, 0), 88);
        EXPECT_EQ(word_of(p, 1), kWireHeapFull);
        EXPECT_EQ(word_of(p, 4), WIRE_STRING);
        EXPECT_EQ(word_of(p, 5), 0);
        EXPECT_EQ(p.length, 88u);
        EXPECT_TRUE(logged("1 drv_hton(): PKDRV_GET: Memory overflow"));
    }
}

// A 5000-byte string in a heap of 4096 overflows each reply that carries one. The log names the
// reply, and word 5 holds the lost offset: the value for RULE and FUNC, the path for DO.
TEST_F(HtonTest, OverflowTextsOfEachReply) {
    const std::string big(5000, 'z');
    struct {
        drv_reply reply;
        int word;
        const char* line;
    } const cases[] = {
        {{PKDRV_RULE, 0, string_value(big.c_str()), 0, nullptr, 0},
         5,
         "1 drv_hton(): PKDRV_RULE: Memory overflow"},
        {{PKDRV_FUNC, 0, string_value(big.c_str()), 0, nullptr, 0},
         5,
         "1 drv_hton(): PKDRV_FUNC: Memory overflow"},
        {{PKDRV_DO, 0, {}, 4, big.c_str(), 0}, 5, "1 drv_hton(): PKDRV_DO: Memory overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        lines.clear();
        drv_packet_buffer p_buf = reply_packet(4096);
        drv_packet& p = p_buf.packet;
        ASSERT_TRUE(drv_hton(c.reply, p));
        EXPECT_EQ(word_of(p, 1), kWireHeapFull);
        EXPECT_EQ(word_of(p, c.word), 0);
        EXPECT_TRUE(logged(c.line));
    }
}

// A value of no wire type: client error 611 and type 0.
TEST_F(HtonTest, BadValueTypeGives611) {
    // Type 9 is none of the wire types. Words 3 to 5 come out 0, and no heap is kept. GET logs
    // "VALUE" where RULE and FUNC log "rVALUE", all at level 0.
    struct {
        int32_t code;
        const char* line;
    } const cases[] = {
        {PKDRV_GET, "0 drv_hton(): PKDRV_GET: Bad VALUE type (0x09)"},
        {PKDRV_RULE, "0 drv_hton(): PKDRV_RULE: Bad rVALUE type (0x09)"},
        {PKDRV_FUNC, "0 drv_hton(): PKDRV_FUNC: Bad rVALUE type (0x09)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        lines.clear();
        drv_packet_buffer p_buf = reply_packet();
        drv_packet& p = p_buf.packet;
        ASSERT_TRUE(drv_hton({c.code, 0, {9, 5, "s"}, 0, nullptr, 0}, p));
        EXPECT_EQ(word_of(p, 1), kWireBadType);
        EXPECT_EQ(word_of(p, 3), 0);
        EXPECT_EQ(word_of(p, 4), 0);
        EXPECT_EQ(word_of(p, 5), 0);
        EXPECT_EQ(p.length, 88u);
        EXPECT_TRUE(logged(c.line));
    }
}

// The same packet is reused. The second reply must clear both word 1 and p.client_error.
TEST_F(HtonTest, ClientErrorOfOneReplyDoesNotStick) {
    drv_packet_buffer p_buf = reply_packet();
    drv_packet& p = p_buf.packet;
    ASSERT_TRUE(drv_hton({PKDRV_GET, 0, {9, 0, nullptr}, 0, nullptr, 0}, p));
    ASSERT_EQ(word_of(p, 1), kWireBadType);
    ASSERT_TRUE(drv_hton({PKDRV_STATUS, 0, {}, 0, nullptr, 0}, p));
    EXPECT_EQ(word_of(p, 1), 0);
    EXPECT_EQ(p.client_error, 0);
}

// Each code listed is refused with false, length 0 and a level-0 log.
TEST_F(HtonTest, CodesThatAreNoRepliesAreRefused) {
    for (int32_t code : {0, 2, 6, 11, 17, 99}) {
        SCOPED_TRACE(code);
        lines.clear();
        drv_packet_buffer p_buf = reply_packet();
        drv_packet& p = p_buf.packet;
        drv_reply r;
        r.code = code;
        EXPECT_FALSE(drv_hton(r, p));
        EXPECT_EQ(p.length, 0u);
        EXPECT_TRUE(logged("0 drv_hton(): Bad PKDRV call"));
    }
    // A packet with no area attached is refused too.
    drv_packet none;
    EXPECT_FALSE(drv_hton(drv_reply{}, none));
}

// Local bytes are translated into wire bytes on the way out. The pairs match the Latin-1 out cases
// of the charset test.
TEST_F(HtonTest, RepliesGoOutInTheWireCharacterSet) {
    drv_packet_buffer p_buf = reply_packet();
    drv_packet& p = p_buf.packet;
    ASSERT_TRUE(drv_hton({PKDRV_GET, 0,
                          string_value("\x80\xA3"
                                       "a"),
                          0, nullptr, 0},
                         p));
    const bytes expected = {0xBA, 0xAF, 'a', 0};
    EXPECT_EQ(bytes(p.payload + kWireFixed, p.payload + p.length), expected);
}

// A packet needs room for its capacity, the fixed part and the byte that ends a string.
TEST_F(HtonTest, PacketAreaSize) {
    // The area is 4096 + 89 bytes: the capacity, the 88 fixed bytes and one byte for a final NUL.
    unsigned char area[4096 + 89];
    drv_packet p;
    // An area one byte short fails and leaves payload null. A null area also fails, and so do 88
    // bytes with capacity 0, while 89 bytes succeed.
    EXPECT_FALSE(drv_packet_attach(p, area, sizeof area - 1, 4096));
    EXPECT_EQ(p.payload, nullptr);
    EXPECT_FALSE(drv_packet_attach(p, nullptr, sizeof area, 4096));
    EXPECT_FALSE(drv_packet_attach(p, area, 88, 0));
    ASSERT_TRUE(drv_packet_attach(p, area, sizeof area, 4096));
    EXPECT_EQ(p.capacity, 4096u);
    EXPECT_EQ(p.length, 0u);
    EXPECT_TRUE(drv_packet_attach(p, area, 89, 0));

    drv_packet_buffer b;
    ASSERT_TRUE(drv_packet_alloc(b, 100));
    EXPECT_EQ(b.packet.capacity, 100u);
    EXPECT_EQ(b.packet.payload, b.memory.get());
    // With a 32-bit size_t, 0xFFFFFFFF plus the 89 extra bytes cannot be represented, so
    // drv_packet_alloc must refuse.
    if (sizeof(size_t) == 4) {
        EXPECT_FALSE(drv_packet_alloc(b, 0xFFFFFFFFu));
    }
}

} // namespace
