// Request frames of the formhost link benchmark, shared by its host (fhost_bench.cpp) and its
// in-process server (win/fhserve_bench.cpp): the 4-byte frame length, then the 22 big-endian
// words (word 0 the payload length, word 2 the code) and the string heap.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "server/wire/wire.h"

struct bench_frame {
    std::vector<unsigned char> bytes; // the whole frame: bytes.data() + 4 is the payload

    const unsigned char* payload() const { return bytes.data() + 4; }
    uint32_t payload_size() const { return uint32_t(bytes.size() - 4); }
};

// A request with a path (SET, GET; null for none) and an integer value (SET; null for none).
inline bench_frame bench_request(int32_t code, const char* path, const int32_t* value) {
    bench_frame f;
    f.bytes.assign(4 + kWireFixed, 0);
    auto word = [&f](int i, int32_t v) { wire_put32(f.bytes.data() + 4 + 4 * i, uint32_t(v)); };
    word(2, code);
    if (path) {
        word(3, 1); // the path is the heap's first string
        size_t len = std::strlen(path) + 1;
        f.bytes.insert(f.bytes.end(), path, path + len);
        f.bytes.resize(f.bytes.size() + (4 - len % 4) % 4, 0);
    }
    if (value) {
        word(4, WIRE_INT);
        word(5, *value);
    }
    wire_put32(f.bytes.data(), uint32_t(f.bytes.size()));
    word(0, int32_t(f.bytes.size() - 4));
    return f;
}

// The round trip timed: a SET of one of two values (so that every SET changes the value),
// then a GET, of one path.
struct bench_pair {
    bench_frame set[2], get;
};

constexpr int32_t kBenchValue = 100; // the values set are 100 and 101

inline bench_pair bench_make_pair(const char* path) {
    bench_pair p;
    for (int32_t i = 0; i < 2; ++i) {
        int32_t v = kBenchValue + i;
        p.set[i] = bench_request(PKDRV_SET, path, &v);
    }
    p.get = bench_request(PKDRV_GET, path, nullptr);
    return p;
}
