// Formatter internals shared by its source files: the record of one conversion and the
// writers that put bytes, texts, numbers and names into a stream.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file/ffao.h"
#include "file/stream.h"

namespace ffao {

constexpr const char* kModule = "file/ffao";
constexpr unsigned kDefaultPrintFlags = 13; // print flags of $I, $T and $V without "#"
constexpr int kMaxField = 0xFFFF;           // widths and precisions are 16-bit

// One conversion: flags (YFMT_*), width, precision (0: none) and print flags.
struct Conv {
    unsigned flags = 0;
    int width = 0;
    int precision = 0;
    unsigned printFlags = kDefaultPrintFlags;
};

inline int clampField(long n) {
    return n < 0 ? 0 : n > kMaxField ? kMaxField : static_cast<int>(n);
}

// Reads decimal digits into *n (saturating at kMaxField); returns the first non-digit.
const char* readDecimal(const char* p, int* n);

// One byte into the buffer: no newline or indentation handling.
inline void emit(YStream* s, char c) {
    if (s->room > 0) {
        *s->ptr++ = c;
        --s->room;
    } else {
        YStreamPutRaw(s, static_cast<unsigned char>(c));
    }
}
// One byte that is not a newline, pending indentation first.
inline void putPlain(YStream* s, char c) {
    if (s->pendingIndent) YStreamPutIndent(s);
    emit(s, c);
}
// A run of bytes without newlines, pending indentation first.
void putRun(YStream* s, const char* p, size_t n);
inline void putRun(YStream* s, std::string_view text) {
    putRun(s, text.data(), text.size());
}
// The character c written n times (newlines through the newline operation).
void putRepeated(YStream* s, char c, int n);
// Text as it stands, newlines through the newline operation.
void putLines(YStream* s, std::string_view text);
// Text with every byte through YStreamPutChar (escaped for `quote`, 0: none).
void putEscaped(YStream* s, std::string_view text, int quote);
// Text cut to the precision and blank-padded to the width (on the right when left-aligned),
// between quotes when `quote` is not 0; the padding stands inside the quotes.
void putText(YStream* s, std::string_view text, int quote, const Conv& conv, bool escape);
inline void putName(YStream* s, std::string_view text, const Conv& conv) {
    putText(s, text, 0, conv, true);
}
// A number of up to 64 bits in base 2, 8, 10 or 16, padded to the width; see ffao.cpp for
// where the minus sign goes.
void putDigits(YStream* s, uint64_t magnitude, bool negative, const Conv& conv, unsigned base);
inline void putSigned(YStream* s, int32_t value, const Conv& conv, unsigned base = 10) {
    uint64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : static_cast<uint64_t>(value);
    putDigits(s, magnitude, value < 0, conv, base);
}

// Names of engine things with the formatter's fallbacks ($ directives and values).
void putAttribute(YStream* s, uint32_t attr, const Conv& conv, const char* unknown);
void putMethod(YStream* s, uint32_t method, const Conv& conv, const char* unknown);
void putObject(YStream* s, PK_ID id, const Conv& conv);
inline bool isUserName(uint32_t n) {
    return (n & 0x0FFF0000u) != 0;
} // label ID form

// The argument list of one YStreamVPrintf call, passed on by reference.
struct VaArgs {
    va_list ap;
};
// One $ directive; p points behind the "$". Returns the position behind the directive.
const char* directive(YStream* s, const char* p, VaArgs& args);

} // namespace ffao
