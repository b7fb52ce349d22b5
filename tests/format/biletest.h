// Binary dialog files built byte by byte for the tests of the record layer, and a fixture
// that reads them from memory streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_test.h"
#include "format/bile/bile.h"

inline std::string Le16(uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(uint32_t v) {
    return Le16(static_cast<uint16_t>(v)) + Le16(static_cast<uint16_t>(v >> 16));
}
inline std::string Name40(const char* text) {
    std::string s(text);
    s.resize(40, '\0');
    return s;
}
// The header this system writes, spelled out field by field.
inline std::string GoldenHeader(uint16_t kind, uint32_t object) {
    return Le16(0x0805) + Le16(kind) + "\x01\x04" + Name40("Tovik Panel Kernel A.03.08.d") +
           Name40("PC X86 DOS 4.0.0") + Name40("RLS CL 9.0 WIN32") + Le32(object);
}
inline std::string Rec(uint16_t type, uint32_t value, const std::string& payload) {
    return Le32(static_cast<uint32_t>(payload.size())) + Le32(value) + Le16(type) + payload;
}
inline std::string EndOfFile() {
    return Rec(YBILE_END_FILE, 0, "");
}

class BileTest : public EngineTest {
  protected:
    void TearDown() override {
        YBileReadEnd();
        YBileWriteEnd();
        YBileSetKind(1);
        if (in_) YStreamClose(in_);
        EngineTest::TearDown();
    }
    // Reads from a copy of the bytes; the first record header is read ahead (1) or not (0).
    int Begin(const std::string& bytes) {
        Open(bytes);
        return YBileReadBegin(in_);
    }
    YStream* Open(const std::string& bytes) {
        if (in_) YStreamClose(in_);
        bytes_ = bytes;
        in_ = YStreamOpenMemory(bytes_.data(), bytes_.size(), YSM_DIALOG);
        return in_;
    }
    std::vector<PK_ErrorCode> Errors() const { // newest first
        PK_ErrorCode codes[YERROR_STACKSIZE] = {};
        int n = YErrorStackCodes(codes, YERROR_STACKSIZE);
        return {codes, codes + n};
    }

    YStream* in_ = nullptr;
    std::string bytes_;
};

inline PK_ErrorCode Err(unsigned index) {
    return YErrorCode(index, YSEV_E);
}
