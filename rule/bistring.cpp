// The string builtins: length, conversions between integers and text, case, trimming,
// comparison, substrings and searching. An unset (null) string counts as empty where a
// number comes out and stays unset where a string comes out.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "file/strings.h"
#include "rule/builtin.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {

char kEmpty[] = ""; // the constant empty string of substring

size_t lengthOf(const char* s) {
    return s ? std::strlen(s) : 0;
}

// A copy of s in the arena with the ASCII letters of one case shifted to the other.
int shiftCase(YPcodeFrame* f, const YValue& s, YValue* result, bool upper) {
    if (!s.v.s) {
        *result = YValueStr(nullptr);
        return 0;
    }
    const size_t n = std::strlen(s.v.s);
    char* out = arenaAlloc(n + 1);
    if (!out) return YPcodeError(f, 0, "string buffers exhausted");
    for (size_t k = 0; k <= n; ++k) {
        const unsigned char c = static_cast<unsigned char>(s.v.s[k]);
        const bool shift = c < 128 && (upper ? std::islower(c) : std::isupper(c));
        out[k] = static_cast<char>(shift ? (upper ? c - 32 : c + 32) : c);
    }
    *result = YValueStr(out);
    return 0;
}

int bistringSign(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

int ybuiltin::length(YPcodeFrame*, unsigned, YValue* args, YValue* result) {
    *result = YValueInt(static_cast<int32_t>(lengthOf(args[0].v.s)));
    return 0;
}

int ybuiltin::intToText(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(args[0].v.i));
    return arenaResult(f, result, text, static_cast<size_t>(n));
}

// Blanks, an optional sign, blanks, at least one digit, then blanks only. The value wraps
// around in 32 bits.
int ybuiltin::textToInt(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    const char* p = args[0].v.s;
    if (!p) return YPcodeError(f, 0, "cannot convert to integer");
    while (*p == ' ') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return YPcodeError(f, 0, "cannot convert to integer");
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    while (*p == ' ') ++p;
    if (*p) return YPcodeError(f, 0, "cannot convert to integer");
    *result = YValueInt(wrap(negative ? 0u - value : value));
    return 0;
}

int ybuiltin::toUpper(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    return shiftCase(f, args[0], result, true);
}

int ybuiltin::toLower(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    return shiftCase(f, args[0], result, false);
}

// trimstr(s, leading, trailing): without the leading and/or trailing blanks (' ' only).
int ybuiltin::trimStr(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    const char* s = args[0].v.s;
    if (!s) {
        *result = YValueStr(nullptr);
        return 0;
    }
    size_t from = 0, to = std::strlen(s);
    if (args[1].v.i)
        while (from < to && s[from] == ' ') ++from;
    if (args[2].v.i)
        while (to > from && s[to - 1] == ' ') --to;
    return arenaResult(f, result, s + from, to - from);
}

// strcmp(a, b [, n or nocase [, nocase]]): -1, 0 or 1. An unset string compares as the empty
// string; a count of 0 or below compares the whole strings.
int ybuiltin::strCmp(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    int32_t n = 0;
    bool nocase = false;
    if (count >= 3) {
        if (args[2].type == DT_integer)
            n = args[2].v.i;
        else if (args[2].type == DT_boolean && count == 3)
            nocase = args[2].v.i != 0;
        else
            return badParameter(f, 3);
    }
    if (count == 4) nocase = args[3].v.i != 0;
    const char* a = args[0].v.s ? args[0].v.s : "";
    const char* b = args[1].v.s ? args[1].v.s : "";
    const size_t limit = static_cast<size_t>(n);
    int c;
    if (nocase)
        c = n > 0 ? YStrNCaseCmp(a, b, limit) : YStrCaseCmp(a, b);
    else
        c = n > 0 ? std::strncmp(a, b, limit) : std::strcmp(a, b);
    *result = YValueInt(bistringSign(c));
    return 0;
}

// substring(s, start [, count]): count characters from the 1-based start, cut at the end;
// a negative count takes characters backwards from start, in reverse order.
int ybuiltin::substring(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const char* s = args[0].v.s;
    const int64_t length = static_cast<int64_t>(lengthOf(s));
    const int64_t start = args[1].v.i;
    if (start <= 0 || start > length || length == 0) {
        *result = YValueStr(kEmpty);
        return 0;
    }
    const int64_t want = count > 2 ? args[2].v.i : length;
    if (want >= 0) {
        const int64_t take = want < length - start + 1 ? want : length - start + 1;
        return arenaResult(f, result, s + start - 1, static_cast<size_t>(take));
    }
    const int64_t take = -want < start ? -want : start;
    char* out = arenaAlloc(static_cast<size_t>(take) + 1);
    if (!out) return YPcodeError(f, 0, "string buffers exhausted");
    for (int64_t k = 0; k < take; ++k) out[k] = s[start - 1 - k];
    out[take] = 0;
    *result = YValueStr(out);
    return 0;
}

// stringpos(s, sub [, start]): the 1-based position of sub in s at or after start, else 0.
int ybuiltin::stringPos(YPcodeFrame*, unsigned count, YValue* args, YValue* result) {
    const char* s = args[0].v.s;
    const char* sub = args[1].v.s;
    int64_t start = count > 2 ? args[2].v.i : 1;
    if (start == 0) start = 1;
    *result = YValueInt(0);
    if (!s || start < 0 || static_cast<int64_t>(std::strlen(s)) < start) return 0;
    if (!sub) {
        *result = YValueInt(1);
        return 0;
    }
    const char* at = std::strstr(s + start - 1, sub);
    if (at) *result = YValueInt(static_cast<int32_t>(at - s + 1));
    return 0;
}
