// Helpers of the protocol tests: request payloads built word by word, packets loaded with
// raw bytes, and the protocol layer's log lines captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "server/bind.h"
#include "server/convrt.h"
#include "server/wirelog.h"

using bytes = std::vector<unsigned char>;

// A request payload: 22 words and a heap of strings, each at a 4-byte boundary.
struct payload_builder {
    std::vector<int32_t> words = std::vector<int32_t>(kWireWords, 0);
    bytes heap;

    payload_builder& word(int i, int32_t v) {
        words[i] = v;
        return *this;
    }
    // Puts the string into the heap and its offset into word i.
    payload_builder& str(int i, const std::string& s) {
        words[i] = add(s);
        return *this;
    }
    int32_t add(const std::string& s) {
        int32_t off = static_cast<int32_t>(heap.size()) + 1;
        heap.insert(heap.end(), s.begin(), s.end());
        heap.push_back(0);
        while (heap.size() % 4) heap.push_back(0);
        return off;
    }
    bytes build() const {
        bytes out(kWireFixed);
        for (uint32_t i = 0; i < kWireWords; ++i)
            wire_put32(out.data() + 4 * i, static_cast<uint32_t>(words[i]));
        out.insert(out.end(), heap.begin(), heap.end());
        wire_put32(out.data(), static_cast<uint32_t>(out.size()));
        return out;
    }
};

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
