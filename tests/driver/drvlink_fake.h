// The driver's tests: a fake link that hands out request packets and records the frames
// sent (each decoded into one line), and a fixture on the defaults dialog and a small
// application dialog with the fake link, a reply buffer and a packet buffer in place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "map/map_fixture.h"
#include "server/driver/driver.h"
#include "server/driver/gating.h"
#include "server/driver/pkdrv.h"
#include "server/driver/pktmem.h"
#include "server/payload.h"
#include "server/wire/wire.h"

namespace drv_fake {

using bytes = std::vector<unsigned char>;

// A request payload of the protocol tests' builder, by its code.
inline payload_builder packet(int32_t code) {
    return payload_builder{}.word(2, code);
}

// What the fake link was given and asked. The receiver thread reads the feed: the lock
// guards it.
struct link_record {
    std::mutex lock;
    std::deque<bytes> feed; // payloads the receives hand out in turn; then -1
    int receives = 0;       // receive calls, the failing one included
    std::vector<bytes> sent;
    bool fail_send = false;
    int closings = 0;
    int kills = 0;
};

inline link_record& record() {
    static link_record r;
    return r;
}

inline int receive(void* buffer, uint32_t maxsize, int32_t* length) {
    link_record& r = record();
    std::lock_guard<std::mutex> hold(r.lock);
    ++r.receives;
    *length = 0;
    if (r.feed.empty() || r.feed.front().size() > maxsize) return -1;
    const bytes packet = r.feed.front();
    r.feed.pop_front();
    std::memcpy(buffer, packet.data(), packet.size());
    *length = static_cast<int32_t>(packet.size());
    return 1;
}

inline int send(const void* payload, uint32_t size) {
    link_record& r = record();
    if (r.fail_send) return -1;
    const auto* p = static_cast<const unsigned char*>(payload);
    r.sent.emplace_back(p, p + size);
    return 1;
}

inline void closing() {
    ++record().closings;
}

inline void kill() {
    ++record().kills;
}

inline int32_t word(const bytes& p, int i) {
    return static_cast<int32_t>(wire_get32(p.data() + 4 * i));
}

inline std::string heap_text(const bytes& p, int32_t offset) {
    if (offset <= 0 || kWireFixed + static_cast<uint32_t>(offset) > p.size()) return "?";
    return reinterpret_cast<const char*>(p.data() + kWireFixed + offset - 1);
}

// A reply payload as one line: its name, iv, then what its kind carries ("GET 0 int 5",
// "DO 0 rule 3 'Main.Ok'", "POPUP -1 btn 0").
inline std::string reply_line(const bytes& p) {
    if (p.size() < kWireFixed) return "short reply";
    const int32_t code = word(p, 2);
    const char* name = pkdrv_name(code);
    std::string line = std::string(name ? name + 6 : "?") + " " + std::to_string(word(p, 3));
    switch (code) {
    case PKDRV_GET:
    case PKDRV_RULE:
    case PKDRV_FUNC:
        if (word(p, 4) == WIRE_INT)
            line += " int " + std::to_string(word(p, 5));
        else if (word(p, 4) == WIRE_STRING)
            line += " '" + heap_text(p, word(p, 5)) + "'";
        else
            line += " void";
        break;
    case PKDRV_DO:
        line += " rule " + std::to_string(word(p, 4)) + " '" + heap_text(p, word(p, 5)) + "'";
        break;
    case PKDRV_POPUP: line += " btn " + std::to_string(word(p, 4)); break;
    default: break;
    }
    return line;
}

// The replies sent since the last call, one line each.
inline std::vector<std::string> take_sent() {
    std::vector<std::string> lines;
    for (const bytes& p : record().sent) lines.push_back(reply_line(p));
    record().sent.clear();
    return lines;
}

// The defaults dialog, and App with a rule, a window to DO and a rule that calls EndTurn
// (left unbound); the fake link, a reply buffer and the server's packet buffer; the
// driver's state fresh.
class DriverTest : public MapTest {
  protected:
    static constexpr uint32_t kCapacity = 8192;

    void SetUp() override {
        MapTest::SetUp();
        app_ = LoadText("dialog App\n"
                        "function integer EndTurn(integer Rule);\n"
                        "rule integer Add(integer A, integer B)\n{\n    return A + B;\n}\n"
                        "rule integer Finish()\n{\n    return EndTurn(5) + 10;\n}\n"
                        "window Main\n{\n    .visible false;\n    pushbutton Ok { }\n}\n",
                        "app.dlg");
        ASSERT_NE(app_, 0u);
        pkdrv_reset();
        gate_reset();
        {
            link_record& r = record();
            std::lock_guard<std::mutex> hold(r.lock);
            r.feed.clear();
            r.receives = 0;
        }
        record().sent.clear();
        record().fail_send = false;
        record().closings = record().kills = 0;
        drv_link fake;
        fake.receive = receive;
        fake.send = send;
        fake.closing = closing;
        fake.kill = kill;
        drv_link_set(fake);
        ASSERT_TRUE(pkdrv_reply_alloc(kCapacity));
        ASSERT_TRUE(drv_packet_alloc(drv_packet_memory(), kCapacity));
        clnt_state = 0;
        TakeLog();
    }
    void TearDown() override {
        drv_link_set(drv_link{});
        pkdrv_reply_free();
        drv_packet_memory() = drv_packet_buffer{};
        pkdrv_reset();
        gate_reset();
        MapTest::TearDown();
    }

    PK_ID app_ = 0;
};

} // namespace drv_fake
