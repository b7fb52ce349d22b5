// The TCP link against a test host on loopback: connect rules and messages, framing checks
// on receive, the first block and chunks on send, and the two ways of closing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"
#include "fakehost.h"
#include "server/net/tcpclnt.h"

namespace {

// Byte counts reported by clnt_send_observer for each send of the link; SendFirstBlockAndChunks
// clears them after connecting and compares them.
std::vector<long> sends;

// Under wine a socket closed with linger time 0 still ends in order: the peer sees no
// reset, only the end of the data.
#ifdef _WIN32
constexpr bool kResetSeen = false;
#else
// Tests check a reset only where kResetSeen says the platform makes it visible to the peer.
constexpr bool kResetSeen = true;
#endif

// Every test starts with the log captured at trace level 0 and the send observer installed;
// TearDown aborts any link still open, so a failed assertion leaves no connection for the next
// test.
struct Link : ::testing::Test {
    void SetUp() override {
        capture_start(0);
        sends.clear();
        clnt_send_observer = [](long n) { sends.push_back(n); };
    }
    void TearDown() override {
        clnt_abort();
        clnt_send_observer = nullptr;
    }
    // Connects the link to host and accepts on the host's side.
    void connect(fake_host& host) {
        // The link's connect is queued in the host's listen backlog, so it completes before accept
        // and accept then finds it.
        ASSERT_EQ(
            1, clnt_connect(nullptr, nullptr, "127.0.0.1", std::to_string(host.port()).c_str(), 0));
        ASSERT_TRUE(host.accept());
    }
};

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The service text is read as a leading decimal number, trailing text ignored ("7000x", "7:1");
// anything above 65535, overflowing text and "0" all give 0.
TEST(LinkPort, Number) {
    struct {
        const char* service;
        unsigned port;
    } cases[] = {
        {"7000", 7000}, {"7000x", 7000},  {"00080", 80},
        {"1", 1},       {"65535", 65535}, {"0", 0},
        {"65536", 0},   {"65537", 0},     {"99999999999999999999999", 0},
        {"70000:1", 0}, {"7:1", 7},
    };
    for (auto& c : cases) EXPECT_EQ(c.port, clnt_port_number(c.service)) << c.service;
}

// The length word counts its own 4 bytes, so payload = length - 4 as a signed 32-bit value, e.g.
// 14 gives 10. A payload above maxsize is overflow (15 gives 11 > 10), one below 1 is a protocol
// fault (4 gives 0, 0 gives -4), and 0x80000004 gives INT32_MIN, a fault even with the largest
// maxsize.
TEST(LinkFrame, LengthChecks) {
    struct {
        uint32_t length, maxsize;
        frame_fault fault;
        int32_t payload;
    } cases[] = {
        {14, 10, frame_fault::none, 10},
        {15, 10, frame_fault::overflow, 11},
        {5, 10, frame_fault::none, 1},
        {4, 10, frame_fault::protocol, 0},
        {3, 10, frame_fault::protocol, -1},
        {0, 10, frame_fault::protocol, -4},
        {0x80000003u, 10, frame_fault::overflow, 0x7FFFFFFF},
        {0x80000004u, 0xFFFFFFFFu, frame_fault::protocol, INT32_MIN},
        {0xFFFFFFFFu, 0xFFFFFFFFu, frame_fault::protocol, -5},
    };
    for (auto& c : cases) {
        // The payload starts at 99, so each case also shows that the check writes it, faults
        // included.
        int32_t payload = 99;
        EXPECT_EQ(c.fault, clnt_frame_check(c.length, c.maxsize, &payload)) << c.length;
        EXPECT_EQ(c.payload, payload) << c.length;
    }
}

// Each bad port, service or host must give -1 and exactly one error box, matched by its beginning
// because the connect failure ends with a system error text.
TEST_F(Link, ConnectFailures) {
    fake_host host;
    std::string open = std::to_string(host.port());
    std::string closed = std::to_string(fake_host::closed_port());
    struct {
        std::string host, service, box;
    } cases[] = {
        {"127.0.0.1", "0", "0: Invalid port number."},
        {"127.0.0.1", "65536", "65536: Invalid port number."},
        {"127.0.0.1", "65537", "65537: Invalid port number."},
        {"127.0.0.1", "no-such-service",
         "Service no-such-service/tcp is not found in your SERVICES file"},
        {"1.2.3.4.5", open, "1.2.3.4.5: Invalid host address."},
        {"nosuchhost.invalid", open,
         "Host nosuchhost.invalid is not found in your HOSTS file\nor DNS lookup failed"},
        {"127.0.0.1", closed,
         "Unable to connect remote host.\n Host = 127.0.0.1, Service = " + closed + "\n error "},
    };
    for (auto& c : cases) {
        EXPECT_EQ(-1, clnt_connect(nullptr, nullptr, c.host.c_str(), c.service.c_str(), 0))
            << c.box;
        // capture_take also empties the capture, so each case sees only its own boxes.
        std::vector<std::string> boxes = capture_take().boxes;
        ASSERT_EQ(1u, boxes.size()) << c.box;
        EXPECT_TRUE(starts_with(boxes[0], c.box)) << boxes[0];
    }
}

// The closed port has no listener, so the loopback connect is refused and the box must name that
// error.
TEST_F(Link, RefusedConnectionNamesTheError) {
    std::string closed = std::to_string(fake_host::closed_port());
    EXPECT_EQ(-1, clnt_connect(nullptr, nullptr, "127.0.0.1", closed.c_str(), 0));
    std::vector<std::string> boxes = capture_take().boxes;
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("Connection refused")) << boxes[0];
}

// Trace level 3 in both the capture and the call makes the link write its start and connect lines
// to the debug output; a second connect while one is active must fail with the internal-error box.
// The trailing "x" shows the port parse ignoring extra text here too.
TEST_F(Link, ConnectsOnceAndLogs) {
    fake_host host;
    capture_start(3);
    std::string service = std::to_string(host.port()) + "x";
    ASSERT_EQ(1, clnt_connect(nullptr, nullptr, "127.0.0.1", service.c_str(), 3));
    ASSERT_TRUE(host.accept());
    EXPECT_EQ(-1, clnt_connect(nullptr, nullptr, "127.0.0.1", service.c_str(), 3));
    captured got = capture_take();
    ASSERT_EQ(1u, got.boxes.size());
    EXPECT_EQ("Internal error: clnt_connect()\nThere is already an active connection",
              got.boxes[0]);
    std::string log;
    // The debug pieces are joined, so the searches do not depend on how the text was split across
    // calls.
    for (auto& piece : got.debug) log += piece;
    EXPECT_NE(std::string::npos,
              log.find("WINSOCK.DLL initialized successfully\n Version      : 1.1\n"))
        << log;
    EXPECT_NE(std::string::npos, log.find("Connected to 127.0.0.1 on port ")) << log;
}

TEST_F(Link, ServiceByName) {
    // "ftp" is port 21 in every services file; nothing listens there on a test machine.
    EXPECT_EQ(-1, clnt_connect(nullptr, nullptr, "127.0.0.1", "ftp", 0));
    std::vector<std::string> boxes = capture_take().boxes;
    ASSERT_EQ(1u, boxes.size());
    EXPECT_TRUE(starts_with(boxes[0], "Unable to connect remote host.\n Host = 127.0.0.1, "
                                      "Service = ftp\n error "))
        << boxes[0];
}

// What the host does after sending a case's bytes: keep the connection, close it in order, or
// reset it.
enum class then { keep, close, reset };

TEST_F(Link, Receive) {
    struct {
        const char* what;
        bytes data;
        then after;
        uint32_t maxsize;
        int rc;
        size_t payload;
        std::string box; // "" none; else the box's text or its beginning
        // When set, clnt_closing is called before receiving; a close in the middle of a payload
        // then gives -1 without a box.
        bool closing = false;
    } cases[] = {
        {"a packet", cat(frame_word(14), filled(10)), then::keep, 100, 1, 10, ""},
        {"exactly maxsize", cat(frame_word(20), filled(16)), then::keep, 16, 1, 16, ""},
        {"a big packet", cat(frame_word(30004), filled(30000)), then::keep, 30000, 1, 30000, ""},
        {"one byte over maxsize", cat(frame_word(21), filled(17)), then::keep, 16, -1, 0,
         "Recv call failed: Buffer overflow\nblock size: 17, maxsize: 16"},
        {"length 4", frame_word(4), then::keep, 16, -1, 0,
         "Recv call failed: Protocol failure\nblock size: 0"},
        {"length 2", frame_word(2), then::keep, 16, -1, 0,
         "Recv call failed: Protocol failure\nblock size: -2"},
        {"length 0x80000004", frame_word(0x80000004u), then::keep, 16, -1, 0,
         "Recv call failed: Protocol failure\nblock size: -2147483648"},
        {"closed between packets", {}, then::close, 16, -1, 0, ""},
        {"closed after 2 length bytes", {0, 0}, then::close, 16, -1, 0, ""},
        {"closed in the payload", cat(frame_word(14), filled(3)), then::close, 16, -1, 0,
         "Recv call failed:\n Connection closed by remote host\n nTotal = 3"},
        {"closed in the payload while closing", cat(frame_word(14), filled(3)), then::close, 16, -1,
         0, "", true},
        {"reset in the payload", cat(frame_word(14), filled(3)), then::reset, 16, -1, 0,
         kResetSeen ? "Recv call failed:\n error " : "Recv call failed:\n"},
    };
    // Each case gets a fresh host and link, aborted at the end of the case.
    for (auto& c : cases) {
        fake_host host;
        connect(host);
        if (c.closing) clnt_closing();
        ASSERT_TRUE(host.send(c.data)) << c.what;
        if (c.after == then::close) host.close();
        if (c.after == then::reset) {
            // The pauses let the sent bytes reach the link before the reset, and the reset arrive
            // before clnt_receive runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            host.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Eight guard bytes of 0xEE past maxsize reveal any write beyond the payload; length
        // starts at -7 so a missing write shows too.
        bytes buffer(c.maxsize + 8, 0xEE);
        int32_t length = -7;
        EXPECT_EQ(c.rc, clnt_receive(buffer.data(), c.maxsize, &length)) << c.what;
        EXPECT_EQ(int32_t(c.payload), length) << c.what;
        if (c.rc == 1) {
            bytes expect = c.data;
            // Drops the 4-byte length word; the rest must be the payload at the start of the
            // buffer.
            expect.erase(expect.begin(), expect.begin() + 4);
            EXPECT_TRUE(std::equal(expect.begin(), expect.end(), buffer.begin())) << c.what;
            EXPECT_EQ(0xEE, buffer[c.payload]) << c.what << ": nothing written past the payload";
        }
        std::vector<std::string> boxes = capture_take().boxes;
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.what << ": " << (boxes.empty() ? "" : boxes[0]);
        } else {
            ASSERT_EQ(1u, boxes.size()) << c.what;
            EXPECT_TRUE(starts_with(boxes[0], c.box)) << c.what << ": " << boxes[0];
        }
        // A refused frame resets the connection (the host's receive does not wait).
        if (c.rc == -1 && c.after == then::keep) {
            // Without a reset the wait would only end when the link is aborted; a non-zero result
            // shows the refusal ended the connection with a reset.
            int end = host.recv_end();
            if (kResetSeen) {
                EXPECT_NE(0, end) << c.what;
            }
        }
        clnt_abort();
    }
}

// Two frames sent back to back must be split at their length words: 7 gives 3 bytes "xyz", then 6
// gives 2 bytes "ab"; a null length pointer is accepted.
TEST_F(Link, TwoPacketsInARow) {
    fake_host host;
    connect(host);
    ASSERT_TRUE(host.send(cat(cat(frame_word(7), filled(3, 'x')), cat(frame_word(6), filled(2)))));
    bytes buffer(64);
    int32_t length = 0;
    ASSERT_EQ(1, clnt_receive(buffer.data(), 64, &length));
    EXPECT_EQ(3, length);
    EXPECT_EQ('x', buffer[0]);
    ASSERT_EQ(1, clnt_receive(buffer.data(), 64, nullptr));
    EXPECT_EQ('a', buffer[0]);
    EXPECT_EQ('b', buffer[1]);
}

// The first send carries the 4-byte length word and up to 1020 payload bytes (1024 in all), later
// sends up to 8192 each. E.g. 20000 gives 1024 + 8192 + 8192 + 2596 = 20004, the payload plus its
// word; an empty payload still sends the word alone.
TEST_F(Link, SendFirstBlockAndChunks) {
    struct {
        uint32_t size;
        std::vector<long> sends;
    } cases[] = {
        {0, {4}}, {1, {5}}, {1020, {1024}}, {1021, {1024, 1}}, {20000, {1024, 8192, 8192, 2596}},
    };
    for (auto& c : cases) {
        fake_host host;
        connect(host);
        sends.clear();
        bytes payload = filled(c.size);
        ASSERT_EQ(1, clnt_send(payload.data(), c.size)) << c.size;
        EXPECT_EQ(c.sends, sends) << c.size;
        // The host reads the frame back: first the word holding size + 4, then the payload
        // unchanged.
        EXPECT_EQ(frame_word(c.size + 4), host.recv(4)) << c.size;
        EXPECT_EQ(payload, host.recv(c.size)) << c.size;
        EXPECT_TRUE(capture_take().boxes.empty());
        clnt_abort();
    }
}

// Sends after a reset may still succeed into the local buffer, so it keeps sending 20000-byte
// payloads, up to 200 times with 5 ms pauses, until one fails. That failure must give one box with
// the error and the nTotal line.
TEST_F(Link, SendToAResetPeer) {
    fake_host host;
    connect(host);
    host.reset();
    bytes payload = filled(20000);
    int rc = 1;
    for (int i = 0; i < 200 && rc == 1; i++) {
        rc = clnt_send(payload.data(), uint32_t(payload.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(-1, rc);
    std::vector<std::string> boxes = capture_take().boxes;
    ASSERT_EQ(1u, boxes.size());
    EXPECT_TRUE(starts_with(boxes[0], "Send call failed:\n error ")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("\n nTotal = ")) << boxes[0];
}

// Disconnect ends in order: the 3004 bytes (3000 payload plus the word) arrive first, then
// recv_end sees 0. Abort instead must show a reset where the platform makes one visible, and
// neither way writes a box.
TEST_F(Link, GracefulAndAbortiveClose) {
    {
        fake_host host;
        connect(host);
        bytes payload = filled(3000);
        ASSERT_EQ(1, clnt_send(payload.data(), 3000));
        clnt_disconnect();
        EXPECT_EQ(3004u, host.recv(3004).size()) << "sent data arrive before the end";
        EXPECT_EQ(0, host.recv_end()) << "an orderly end";
    }
    {
        fake_host host;
        connect(host);
        clnt_abort();
        int end = host.recv_end();
        if (kResetSeen) {
            EXPECT_NE(0, end) << "a reset";
        }
    }
    EXPECT_TRUE(capture_take().boxes.empty());
}

} // namespace
