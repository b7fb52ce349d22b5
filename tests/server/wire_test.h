// Helpers of the protocol tests: request payloads built word by word, packets loaded with
// raw bytes, and the protocol layer's log lines captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "payload.h"
#include "server/wire/bind.h"
#include "server/wire/convrt.h"
#include "server/wire/wirelog.h"

using bytes = payload_bytes;

inline payload_builder request(int32_t code) {
    return payload_builder{}.word(2, code);
}

// A packet of the given capacity holding payload as received (its length as framed).
inline drv_packet_buffer packet_with(const bytes& payload, uint32_t capacity = 8192) {
    drv_packet_buffer b;
    EXPECT_TRUE(drv_packet_alloc(b, capacity));
    if (payload.size() <= capacity) std::memcpy(b.packet.payload, payload.data(), payload.size());
    b.packet.length = static_cast<uint32_t>(payload.size());
    return b;
}

inline bytes payload_of(const drv_packet& p) {
    return bytes(p.payload, p.payload + p.length);
}

inline int32_t word_of(const drv_packet& p, int i) {
    return static_cast<int32_t>(wire_get32(p.payload + 4 * i));
}

// The heap string at a reply offset.
inline std::string heap_string(const drv_packet& p, int32_t off) {
    return reinterpret_cast<const char*>(p.payload + kWireFixed + off - 1);
}

// Captures every log line of the protocol layer while it lives; the default character set.
class WireTest : public ::testing::Test {
  protected:
    static inline std::vector<std::string> lines;
    static void sink(int level, const char* line) {
        lines.push_back(std::to_string(level) + " " + line);
    }
    void SetUp() override {
        lines.clear();
        charset_reset();
        wire_log_set(sink, nullptr);
    }
    void TearDown() override {
        wire_log_set(nullptr, nullptr);
        charset_reset();
    }
    static bool logged(const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};
