// The request decoder: every request layout, strings and their offsets, short payloads,
// counts, client errors and unknown codes.
#include <functional>

#include "../wire_test.h"

namespace {

using NtohTest = WireTest;

// Decodes into one packet buffer that lives on: as in the server, the strings of a request
// stay valid until the next packet is received.
drv_request decode(const bytes& payload) {
    // Each call replaces the held packet, so strings from an earlier decode are valid only until
    // the next one.
    static drv_packet_buffer held;
    held = packet_with(payload);
    drv_request r;
    // The return value is ignored; r.status carries the same result.
    drv_ntoh(held.packet, r);
    return r;
}

// The SET of D.PB to the integer 5 as it travels: a 100-byte frame. The link has taken the
// frame length (00 00 00 64) off; the payload is what the decoder sees.
TEST_F(NtohTest, SetFrameOfTheWire) {
    const bytes frame = {
        0x00, 0x00, 0x00, 0x64,                         // frame length 100
        0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x00, 0x00, // length 96, client error 0
        0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, // SET, path at offset 1
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, // INT 5
        0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0, // sixteen words of 0
        0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0, //
        0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0, //
        0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0, //
        'D',  '.',  'P',  'B',  0,    0,    0,    0, // the heap
    };
    ASSERT_EQ(frame.size(), 100u);
    // Drops the first 4 bytes, the frame length, to keep the 96-byte payload.
    drv_request r = decode(bytes(frame.begin() + 4, frame.end()));
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_EQ(r.code, PKDRV_SET);
    EXPECT_STREQ(r.set.path, "D.PB");
    EXPECT_EQ(r.set.value.type, WIRE_INT);
    EXPECT_EQ(r.set.value.integer, 5);
    EXPECT_TRUE(logged("3 req = PKDRV_SET"));
    EXPECT_TRUE(logged("3 set.path = D.PB"));
    // "data.value=" without a space is the exact label the decoder logs.
    EXPECT_TRUE(logged("3 data.value= 5"));
}

// Each request code with every word of its layout set; check reads the record.
struct layout_case {
    // name labels the case in SCOPED_TRACE, payload is the request built word by word, and check
    // inspects the decoded record.
    const char* name;
    payload_builder payload;
    std::function<void(const drv_request&)> check;
};

std::vector<layout_case> layout_cases() {
    std::vector<layout_case> cases;
    cases.push_back({"STOP", request(PKDRV_STOP), [](const drv_request&) {}});
    cases.push_back({"DEBUG", request(PKDRV_DEBUG).word(3, 3),
                     [](const drv_request& r) { EXPECT_EQ(r.debug.level, 3); }});
    cases.push_back(
        {"NEW", request(PKDRV_NEW).str(3, "D.W.PB1").str(4, "PB"), [](const drv_request& r) {
             EXPECT_STREQ(r.create.path, "D.W.PB1");
             EXPECT_STREQ(r.create.classnm, "PB");
         }});
    // These four codes share one layout: the path at word 3, read into r.obj.path. pkdrv_name
    // supplies each case's name.
    for (int32_t code : {PKDRV_DEL, PKDRV_GET, PKDRV_DRAW, PKDRV_DO})
        cases.push_back({pkdrv_name(code), request(code).str(3, "D.W"),
                         [](const drv_request& r) { EXPECT_STREQ(r.obj.path, "D.W"); }});
    cases.push_back({"LOAD", request(PKDRV_LOAD).str(3, "orders"),
                     [](const drv_request& r) { EXPECT_STREQ(r.load.fname, "orders"); }});
    cases.push_back({"SET string", request(PKDRV_SET).str(3, "D.ET.text").word(4, 2).str(5, "x y"),
                     [](const drv_request& r) {
                         EXPECT_STREQ(r.set.path, "D.ET.text");
                         EXPECT_EQ(r.set.value.type, WIRE_STRING);
                         EXPECT_STREQ(r.set.value.string, "x y");
                     }});
    // For a VOID value, word 5 is ignored, even 999, and the string stays null.
    cases.push_back({"SET void", request(PKDRV_SET).str(3, "D.PB!help").word(4, 0).word(5, 999),
                     [](const drv_request& r) {
                         EXPECT_EQ(r.set.value.type, WIRE_VOID);
                         EXPECT_EQ(r.set.value.string, nullptr);
                     }});
    // Words 3 to 16: style, button style, parent, x, y, title, text, count, five label words
    // (11..15) and the default button. btn[2] was never sent and reads "".
    cases.push_back({"POPUP",
                     request(PKDRV_POPUP)
                         .word(3, -1)
                         .word(4, 2)
                         .str(5, "D.W")
                         .word(6, 10)
                         .word(7, -4)
                         .str(8, "Title")
                         .str(9, "Text")
                         .word(10, 2)
                         .str(11, "Yes")
                         .str(12, "No")
                         .word(16, 2),
                     [](const drv_request& r) {
                         const auto& p = r.popup;
                         EXPECT_EQ(p.style, -1);
                         EXPECT_EQ(p.btn_style, 2);
                         EXPECT_STREQ(p.parent, "D.W");
                         EXPECT_EQ(p.x, 10);
                         EXPECT_EQ(p.y, -4);
                         EXPECT_STREQ(p.title, "Title");
                         EXPECT_STREQ(p.text, "Text");
                         EXPECT_EQ(p.btn_cnt, 2);
                         EXPECT_STREQ(p.btn[0], "Yes");
                         EXPECT_STREQ(p.btn[1], "No");
                         EXPECT_STREQ(p.btn[2], "");
                         EXPECT_EQ(p.def_btn, 2);
                     }});
    // argc is at word 5, and each argument is a type and value pair from word 6, so argv[i] sits
    // at words 6+2i and 7+2i. argv[7] uses words 20 and 21, the last of the 22. Unset pairs read
    // type 0, VOID.
    cases.push_back({"RULE",
                     request(PKDRV_RULE)
                         .str(3, "R")
                         .str(4, "D")
                         .word(5, 8)
                         .word(6, 1)
                         .word(7, -7)
                         .word(8, 2)
                         .str(9, "a")
                         .word(20, 1)
                         .word(21, 42),
                     [](const drv_request& r) {
                         EXPECT_STREQ(r.rule.name, "R");
                         EXPECT_STREQ(r.rule.path, "D");
                         EXPECT_EQ(r.rule.argc, 8);
                         EXPECT_EQ(r.rule.argv[0].type, WIRE_INT);
                         EXPECT_EQ(r.rule.argv[0].integer, -7);
                         EXPECT_EQ(r.rule.argv[1].type, WIRE_STRING);
                         EXPECT_STREQ(r.rule.argv[1].string, "a");
                         EXPECT_EQ(r.rule.argv[2].type, WIRE_VOID);
                         EXPECT_EQ(r.rule.argv[7].type, WIRE_INT); // words 20 and 21
                         EXPECT_EQ(r.rule.argv[7].integer, 42);
                     }});
    // argc is at word 4 and pairs start at word 5, so argv[7] is at words 19 and 20. Word 21, 77,
    // lies past every pair and is never read.
    cases.push_back({"FUNC",
                     request(PKDRV_FUNC)
                         .str(3, "F")
                         .word(4, 8)
                         .word(5, 2)
                         .str(6, "s")
                         .word(19, 1)
                         .word(20, 9)
                         .word(21, 77),
                     [](const drv_request& r) {
                         EXPECT_STREQ(r.func.name, "F");
                         EXPECT_EQ(r.func.argc, 8);
                         EXPECT_STREQ(r.func.argv[0].string, "s");
                         EXPECT_EQ(r.func.argv[7].type, WIRE_INT); // words 19 and 20
                         EXPECT_EQ(r.func.argv[7].integer, 9);
                     }});
    cases.push_back({"ASYNC", request(PKDRV_ASYNC).word(3, 1),
                     [](const drv_request& r) { EXPECT_EQ(r.async.mode, 1); }});
    cases.push_back({"HELP", request(PKDRV_HELP).str(3, "intro"),
                     [](const drv_request& r) { EXPECT_STREQ(r.help.tag, "intro"); }});
    return cases;
}

TEST_F(NtohTest, EveryRequestLayout) {
    for (const layout_case& c : layout_cases()) {
        SCOPED_TRACE(c.name);
        drv_request r = decode(c.payload.build());
        EXPECT_EQ(r.status, drv_decoded::ok) << r.error;
        // The decoded code must equal word 2 as built.
        EXPECT_EQ(r.code, c.payload.words[2]);
        c.check(r);
    }
}

// The trace (level 3): one line per field in word order, labels aligned within a request,
// list elements up to their count.
TEST_F(NtohTest, TraceOfTheFields) {
    // The POPUP sends a third label, "Never", but its count is 2, so no line for btn[2] may
    // appear. The labels of each request are padded to one width.
    struct {
        payload_builder payload;
        std::vector<std::string> trace;
    } const cases[] = {
        {request(PKDRV_POPUP)
             .word(3, 1)
             .word(4, 2)
             .str(5, "D.W")
             .word(6, 10)
             .word(7, -4)
             .str(8, "T")
             .str(9, "X")
             .word(10, 2)
             .str(11, "Yes")
             .str(12, "No")
             .str(13, "Never")
             .word(16, 2),
         {"req = PKDRV_POPUP", "popup.style     = 1", "popup.btn_style = 2",
          "popup.parent    = D.W", "popup.x         = 10", "popup.y         = -4",
          "popup.title     = T", "popup.text      = X", "popup.btn_cnt   = 2",
          "popup.btn[0]    = Yes", "popup.btn[1]    = No", "popup.def_btn   = 2"}},
        {request(PKDRV_RULE)
             .str(3, "R")
             .str(4, "D")
             .word(5, 2)
             .word(6, 1)
             .word(7, -7)
             .word(8, 2)
             .str(9, "a"),
         {"req = PKDRV_RULE", "rule.name = R", "rule.path = D", "rule.argc = 2",
          "rule.argv[0].type  = INT", "rule.argv[0].value = -7", "rule.argv[1].type  = STRING",
          "rule.argv[1].value = a"}},
        {request(PKDRV_SET).str(3, "D.PB").word(4, 2).str(5, "x"),
         {"req = PKDRV_SET", "set.path = D.PB", "data.type = STRING", "data.value= x"}},
        {request(PKDRV_LOAD).str(3, "orders"), {"req = PKDRV_LOAD", "fname = orders"}},
        {request(PKDRV_STOP), {"req = PKDRV_STOP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace[0]);
        lines.clear();
        ASSERT_EQ(decode(c.payload.build()).status, drv_decoded::ok);
        std::vector<std::string> trace;
        for (const std::string& l : lines)
            if (l.rfind("3 ", 0) == 0 && l.find("drv_ntoh(), file") == std::string::npos)
                trace.push_back(l.substr(2));
        EXPECT_EQ(trace, c.trace);
    }
}

// Offset 0 names no string: the field reads "", not null, and the request stays good without any
// heap.
TEST_F(NtohTest, OffsetZeroReadsEmpty) {
    drv_request r = decode(request(PKDRV_NEW).word(3, 0).word(4, 0).build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_STREQ(r.create.path, "");
    EXPECT_STREQ(r.create.classnm, "");
}

// Any type word other than 0, 1 or 2 becomes VOID with a level-0 log, and the request is still
// decoded.
TEST_F(NtohTest, BadValueTypesBecomeVoid) {
    drv_request r = decode(request(PKDRV_SET).str(3, "D.PB").word(4, 7).word(5, 5).build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_EQ(r.set.value.type, WIRE_VOID);
    EXPECT_TRUE(logged("0 PKDRV_SET: Bad VALUE type = 7"));

    r = decode(request(PKDRV_RULE).str(3, "R").word(5, 1).word(6, -1).build());
    EXPECT_EQ(r.rule.argv[0].type, WIRE_VOID);
    EXPECT_TRUE(logged("0 PKDRV_RULE: Bad VALUE type = -1"));

    r = decode(request(PKDRV_FUNC).str(3, "F").word(4, 1).word(5, 3).build());
    EXPECT_EQ(r.func.argv[0].type, WIRE_VOID);
    EXPECT_TRUE(logged("0 PKDRV_FUNC: Bad VALUE type = 3"));
}

// Requests the decoder refuses: nothing of them is kept but the code and the reason.
struct bad_case {
    const char* name;
    bytes payload;
    const char* reason;
};

std::vector<bad_case> bad_cases() {
    // "abc" plus its NUL is a 4-byte heap, already aligned.
    auto heap4 = [](int32_t code) { return request(code).str(3, "abc"); }; // heap of 4 bytes
    // Each reason names the field, the offset as a signed decimal and the heap size. Counts are
    // refused outside 0..8.
    return {
        {"offset beyond the heap", heap4(PKDRV_GET).word(3, 5).build(),
         "obj.path: string offset 5 outside the heap of 4 bytes"},
        {"offset far beyond the buffer", heap4(PKDRV_DEL).word(3, 0x7FFFFFF0).build(),
         "obj.path: string offset 2147483632 outside the heap of 4 bytes"},
        {"negative offset", heap4(PKDRV_LOAD).word(3, -1).build(),
         "load.fname: string offset -1 outside the heap of 4 bytes"},
        {"offset without a heap", request(PKDRV_HELP).word(3, 1).build(),
         "help.tag: string offset 1 outside the heap of 0 bytes"},
        {"second string bad", heap4(PKDRV_NEW).word(4, 9).build(),
         "create.classnm: string offset 9 outside the heap of 4 bytes"},
        {"string value bad", heap4(PKDRV_SET).word(4, 2).word(5, 6).build(),
         "set.value: string offset 6 outside the heap of 4 bytes"},
        {"rule argument bad", heap4(PKDRV_RULE).word(5, 2).word(8, 2).word(9, 100).build(),
         "rule.argv[1]: string offset 100 outside the heap of 4 bytes"},
        {"popup label bad", heap4(PKDRV_POPUP).word(10, 1).word(11, 77).build(),
         "popup.btn[0]: string offset 77 outside the heap of 4 bytes"},
        {"rule argc 9", request(PKDRV_RULE).word(5, 9).build(), "rule.argc = 9 outside 0..8"},
        {"rule argc -1", request(PKDRV_RULE).word(5, -1).build(), "rule.argc = -1 outside 0..8"},
        {"func argc huge", request(PKDRV_FUNC).word(4, 0x40000000).build(),
         "func.argc = 1073741824 outside 0..8"},
    };
}

// Error text and log line are the same. The record is cleared to null paths and zero counts, so
// nothing half-decoded survives.
TEST_F(NtohTest, BadPacketsAreRefused) {
    for (const bad_case& c : bad_cases()) {
        SCOPED_TRACE(c.name);
        lines.clear();
        drv_request r = decode(c.payload);
        EXPECT_EQ(r.status, drv_decoded::bad_packet);
        EXPECT_STREQ(r.error, c.reason);
        EXPECT_TRUE(logged(std::string("0 drv_ntoh(): bad packet, ") + c.reason));
        EXPECT_EQ(r.obj.path, nullptr);
        EXPECT_EQ(r.create.path, nullptr);
        EXPECT_EQ(r.rule.argc, 0);
        EXPECT_EQ(r.popup.btn_cnt, 0);
    }
}

// Offset 4 equals the heap size but points at the NUL inside it, so it is valid.
TEST_F(NtohTest, LastByteOfTheHeapIsAValidOffset) {
    // "abc" NUL: offset 4 is the NUL itself, an empty string inside the heap.
    drv_request r = decode(request(PKDRV_NEW).str(3, "abc").word(4, 4).build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_STREQ(r.create.classnm, "");
    r = decode(request(PKDRV_NEW).str(3, "abc").word(4, 2).build());
    EXPECT_STREQ(r.create.classnm, "bc");
}

TEST_F(NtohTest, StringWithoutNulEndsWithThePayload) {
    bytes payload = request(PKDRV_GET).word(3, 1).build();
    for (char c : std::string("ABCDEFG")) payload.push_back(static_cast<unsigned char>(c));
    drv_packet_buffer p_buf = packet_with(payload);
    drv_packet& p = p_buf.packet;
    // The byte just past the payload is not part of the heap. The string must end at the payload's
    // end, as if a NUL stood there.
    p.payload[payload.size()] = 'Z'; // left over from an earlier, longer packet
    drv_request r;
    EXPECT_EQ(drv_ntoh(p, r), drv_decoded::ok);
    EXPECT_STREQ(r.obj.path, "ABCDEFG");
}

// The heap is bounded by the bytes that arrived, p.length, never by word 0. 88 fixed + 4 + 8 gives
// a heap of 12, so offset 13 is refused.
TEST_F(NtohTest, FrameLengthNotWordZeroBoundsTheHeap) {
    bytes payload = request(PKDRV_GET).str(3, "abc").build();
    wire_put32(payload.data(), 4000); // word 0 claims a large heap
    payload.resize(payload.size() + 8, 'x');
    drv_request r = decode(payload); // 12 heap bytes arrived
    EXPECT_EQ(r.status, drv_decoded::ok);
    bytes bad = payload;
    wire_put32(bad.data() + 12, 13);
    r = decode(bad);
    EXPECT_EQ(r.status, drv_decoded::bad_packet);
    EXPECT_STREQ(r.error, "obj.path: string offset 13 outside the heap of 12 bytes");

    wire_put32(payload.data(), 8); // and a small one changes nothing either
    r = decode(payload);
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_STREQ(r.obj.path, "abc");
}

// Short payloads: the words that did not arrive read as 0, never as the previous packet's.
TEST_F(NtohTest, ShortPayloadsReadMissingWordsAsZero) {
    // The full DEBUG reads level 3 first, proving the buffer still holds it when the shorter
    // length is tried.
    drv_packet_buffer p_buf = packet_with(request(PKDRV_DEBUG).word(3, 3).build());
    drv_packet& p = p_buf.packet;
    drv_request r;
    ASSERT_EQ(drv_ntoh(p, r), drv_decoded::ok);
    ASSERT_EQ(r.debug.level, 3);

    // Twelve bytes carry words 0 to 2, so the code arrives but the level reads 0.
    p.length = 12; // a DEBUG whose level did not arrive
    EXPECT_EQ(drv_ntoh(p, r), drv_decoded::ok);
    EXPECT_EQ(r.code, PKDRV_DEBUG);
    EXPECT_EQ(r.debug.level, 0);

    // A word counts only when all four of its bytes arrived. Lengths under 12 lose the code
    // (unknown_code), 15 loses the level, and 16 keeps it. r is reused, so the level must be reset
    // even when the code is unknown.
    struct {
        uint32_t length;
        drv_decoded status;
        int32_t level;
    } const cases[] = {
        {0, drv_decoded::unknown_code, 0},  {4, drv_decoded::unknown_code, 0},
        {10, drv_decoded::unknown_code, 0}, {11, drv_decoded::unknown_code, 0},
        {12, drv_decoded::ok, 0},           {15, drv_decoded::ok, 0},
        {16, drv_decoded::ok, 3},           {87, drv_decoded::ok, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        drv_packet_buffer q_buf = packet_with(request(PKDRV_DEBUG).word(3, 3).build());
        drv_packet& q = q_buf.packet;
        q.length = c.length;
        EXPECT_EQ(drv_ntoh(q, r), c.status);
        EXPECT_EQ(r.debug.level, c.level);
    }
}

// A length up to the capacity is accepted, and one byte more is refused with a message giving both
// sizes.
TEST_F(NtohTest, LengthBeyondTheCapacityIsRefused) {
    drv_packet_buffer p_buf = packet_with(request(PKDRV_STOP).build(), 4096);
    drv_packet& p = p_buf.packet;
    p.length = 4097;
    drv_request r;
    EXPECT_EQ(drv_ntoh(p, r), drv_decoded::bad_packet);
    EXPECT_STREQ(r.error, "payload of 4097 bytes exceeds the packet size 4096");
    p.length = 4096;
    EXPECT_EQ(drv_ntoh(p, r), drv_decoded::ok);
}

// A non-zero word 1 stops decoding after the code. The error goes to p.client_error and the path
// stays null.
TEST_F(NtohTest, ClientErrorDecodesNothing) {
    bytes payload = request(PKDRV_GET).str(3, "D.PB").word(1, 610).build();
    drv_packet_buffer p_buf = packet_with(payload);
    drv_packet& p = p_buf.packet;
    drv_request r;
    EXPECT_EQ(drv_ntoh(p, r), drv_decoded::client_error);
    EXPECT_EQ(p.client_error, 610);
    EXPECT_EQ(r.code, PKDRV_GET);
    EXPECT_EQ(r.obj.path, nullptr);
    EXPECT_STREQ(r.error, "client error = 610");
    EXPECT_TRUE(logged("3 client error = 610"));
}

// The list includes 12, the STATUS reply code, and both ends of int32. Each is refused with its
// code kept.
TEST_F(NtohTest, CodesThatAreNoRequests) {
    for (int32_t code : {0, 1, 11, 12, 18, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(code);
        lines.clear();
        drv_request r = decode(request(code).str(3, "x").build());
        EXPECT_EQ(r.status, drv_decoded::unknown_code);
        EXPECT_EQ(r.code, code);
        EXPECT_TRUE(logged("0 bad req = " + std::to_string(code)));
    }
}

// A count of 7 is clamped to the five label words 11..15.
TEST_F(NtohTest, PopupKeepsFiveLabelsAndReadsNoMore) {
    payload_builder b = request(PKDRV_POPUP).word(10, 7);
    for (int i = 0; i < 5; ++i) b.str(11 + i, "B" + std::to_string(i + 1));
    b.word(16, 5);
    drv_request r = decode(b.build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_EQ(r.popup.btn_cnt, 5);
    EXPECT_STREQ(r.popup.btn[4], "B5");
    EXPECT_EQ(r.popup.def_btn, 5);

    // Labels beyond the count are ignored words, whatever they hold.
    r = decode(request(PKDRV_POPUP).word(10, 1).str(11, "OK").word(12, -5).word(15, 999).build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_EQ(r.popup.btn_cnt, 1);
    EXPECT_STREQ(r.popup.btn[0], "OK");
    EXPECT_STREQ(r.popup.btn[1], "");
}

// A count of 0 or less takes no label, whatever the label words hold: the request is good.
TEST_F(NtohTest, PopupCountOfZeroOrLessTakesNoLabel) {
    // Even INT32_MIN gives count 0 and reads no label word, so the bad offset 999 goes unseen.
    for (int32_t count : {0, -1, -3, INT32_MIN}) {
        SCOPED_TRACE(count);
        lines.clear();
        drv_request r = decode(request(PKDRV_POPUP)
                                   .word(3, 2)
                                   .str(9, "Text")
                                   .word(10, count)
                                   .str(11, "OK")
                                   .word(12, 999)
                                   .build());
        EXPECT_EQ(r.status, drv_decoded::ok) << r.error;
        EXPECT_EQ(r.popup.style, 2);
        EXPECT_STREQ(r.popup.text, "Text");
        EXPECT_EQ(r.popup.btn_cnt, 0);
        for (const char* label : r.popup.btn) EXPECT_STREQ(label, "");
        EXPECT_TRUE(logged("3 popup.btn_cnt   = 0"));
        EXPECT_FALSE(logged("3 popup.btn[0]    = OK"));
    }
}

// With argc 1, only the first pair is read. The second pair, a STRING at offset -9, is neither
// checked nor refused.
TEST_F(NtohTest, ArgumentsBeyondArgcAreIgnored) {
    drv_request r = decode(request(PKDRV_FUNC)
                               .str(3, "F")
                               .word(4, 1)
                               .word(5, 1)
                               .word(6, 3)
                               .word(7, 2)
                               .word(8, -9)
                               .build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_EQ(r.func.argc, 1);
    EXPECT_EQ(r.func.argv[0].integer, 3);
    EXPECT_EQ(r.func.argv[1].type, WIRE_VOID);
}

// Strings are translated into the local character set once, even when fields share bytes.
TEST_F(NtohTest, SharedStringsAreTranslatedOnce) {
    // Word 4 points one byte into word 3's string. The heap is translated once in place, so "x"
    // and the blank are not translated again. With the Latin-1 pairs, 0xA8 becomes ' and 0xFC
    // becomes a blank.
    payload_builder b = request(PKDRV_NEW);
    int32_t off = b.add("\xA8x\xFC");
    b.word(3, off).word(4, off + 1);
    drv_request r = decode(b.build());
    EXPECT_EQ(r.status, drv_decoded::ok);
    EXPECT_STREQ(r.create.path, "'x ");
    EXPECT_STREQ(r.create.classnm, "x ");
}

// The 0xA8 is still in the heap, so translation waits until every offset has been checked.
TEST_F(NtohTest, StringsOfABadPacketStayUntranslated) {
    bytes payload = request(PKDRV_NEW).str(3, "\xA8").word(4, 99).build();
    drv_packet_buffer p_buf = packet_with(payload);
    drv_packet& p = p_buf.packet;
    drv_request r;
    EXPECT_EQ(drv_ntoh(p, r), drv_decoded::bad_packet);
    EXPECT_EQ(p.payload[kWireFixed], 0xA8);
}

} // namespace
