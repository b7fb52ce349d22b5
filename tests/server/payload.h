// Request payloads built word by word for the protocol and driver tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/wire/wire.h"

using payload_bytes = std::vector<unsigned char>;

// A request payload: 22 words and a heap of strings, each at a 4-byte boundary.
struct payload_builder {
    std::vector<int32_t> words = std::vector<int32_t>(kWireWords, 0);
    payload_bytes heap;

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
    payload_bytes build() const {
        payload_bytes out(kWireFixed);
        for (uint32_t i = 0; i < kWireWords; ++i)
            wire_put32(out.data() + 4 * i, static_cast<uint32_t>(words[i]));
        out.insert(out.end(), heap.begin(), heap.end());
        wire_put32(out.data(), static_cast<uint32_t>(out.size()));
        return out;
    }
};
