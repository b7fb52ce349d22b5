// Fuzz target for the string builtins of rules (sprintf, atoi, substring, stringpos, strcmp,
// trimstr), called through the builtin dispatch with arguments of the datatypes the
// interpreter lets through, on a frame like the interpreter's (reports go to the captured
// log). Input: a header {builtin choice, value count, 7 value kinds, two 32-bit integers}
// and then strings separated by zero bytes. A result must be a string the handler may give
// (a NUL-terminated text no longer than the arena) or a number in its range. The arena is
// emptied after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_frame.h"
#include "object/core/names.h"
#include "rule/builtin.h"

namespace {

constexpr size_t kHeader = 17;

struct Input {
    uint8_t choice = 0, count = 0;
    uint8_t kinds[7] = {};
    int32_t a = 0, b = 0;
    std::vector<std::string> strings;
};

int32_t load32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

Input parse(const uint8_t* data, size_t size) {
    Input in;
    if (size < kHeader) return in;
    in.choice = data[0];
    in.count = data[1] % 8;
    std::memcpy(in.kinds, data + 2, 7);
    in.a = load32(data + 9);
    in.b = load32(data + 13);
    std::string current;
    for (size_t k = kHeader; k < size; ++k) {
        if (data[k]) {
            current += static_cast<char>(data[k]);
        } else {
            in.strings.push_back(current);
            current.clear();
        }
    }
    in.strings.push_back(current);
    return in;
}

// String k of the input; unset (null) when the input has fewer.
YValue str(const Input& in, size_t k) {
    return YValueStr(k < in.strings.size() ? in.strings[k].c_str() : nullptr);
}

// A value of the kind chosen: integer, string, boolean, index pair, unset string or void.
YValue anyValue(const Input& in, unsigned k) {
    switch (in.kinds[k] % 6) {
    case 0: return YValueInt(k % 2 ? in.b : in.a);
    case 1: return str(in, k + 1);
    case 2: return YValueInt(in.kinds[k] & 0x80 ? 1 : 0, DT_boolean);
    case 3: {
        YValue v;
        v.type = DT_index;
        v.v.idx = YIndex{static_cast<int16_t>(in.a), static_cast<int16_t>(in.b)};
        return v;
    }
    case 4: return YValueStr(nullptr);
    default: return YValue{};
    }
}

void checkString(const YValue& v) {
    if (v.type != DT_string) __builtin_trap();
    if (v.v.s && std::strlen(v.v.s) >= YPCODE_ARENA) __builtin_trap();
}

void checkRange(const YValue& v, int32_t low, int32_t high) {
    if (v.type != DT_integer || v.v.i < low || v.v.i > high) __builtin_trap();
}

bool logSays(const char* text) {
    const char* log = YLogStream ? YStreamStringText(YLogStream, nullptr) : nullptr;
    return log && std::strstr(log, text);
}

// Builds the arguments of one builtin, calls it and checks its result.
void call(YPcodeFrame* f, const Input& in) {
    YValue args[8];
    unsigned n = 0, number = 0;
    switch (in.choice % 6) {
    case 0: // sprintf(format, values...)
        number = YBI_sprintf;
        args[n++] = str(in, 0);
        for (unsigned k = 0; k < in.count; ++k) args[n++] = anyValue(in, k);
        break;
    case 1:
        number = YBI_atoi;
        args[n++] = str(in, 0);
        break;
    case 2:
        number = YBI_substring;
        args[n++] = str(in, 0);
        args[n++] = YValueInt(in.a);
        if (in.count & 1) args[n++] = YValueInt(in.b);
        break;
    case 3:
        number = YBI_stringpos;
        args[n++] = str(in, 0);
        args[n++] = str(in, 1);
        if (in.count & 1) args[n++] = YValueInt(in.a);
        break;
    case 4:
        number = YBI_strcmp;
        args[n++] = str(in, 0);
        args[n++] = str(in, 1);
        if (in.count >= 1) args[n++] = anyValue(in, 0);
        if (in.count >= 2) args[n++] = YValueInt(in.kinds[1] & 1, DT_boolean);
        break;
    default:
        number = YBI_trimstr;
        args[n++] = str(in, 0);
        args[n++] = YValueInt(in.kinds[0] & 1, DT_boolean);
        args[n++] = YValueInt(in.kinds[1] & 1, DT_boolean);
        break;
    }
    YValue result;
    const int err = YBuiltinCall(f, number, n, args, &result);
    const size_t length = !in.strings.empty() ? in.strings[0].size() : 0;
    switch (number) {
    case YBI_sprintf:
        // a bad format is reported and the call goes on; only a text that does not fit the
        // arena fails it
        if (err && !f->silent && !logSays("string buffers exhausted")) __builtin_trap();
        if (!err) checkString(result);
        break;
    case YBI_atoi:
        if (!err && result.type != DT_integer) __builtin_trap();
        break;
    case YBI_substring:
        if (err) break;
        checkString(result);
        if (!result.v.s || std::strlen(result.v.s) > length) __builtin_trap();
        break;
    case YBI_stringpos:
        if (err) __builtin_trap();
        checkRange(result, 0, static_cast<int32_t>(length));
        break;
    case YBI_strcmp:
        if (!err) checkRange(result, -1, 1);
        break;
    default:
        if (err) break;
        checkString(result);
        if (result.v.s && std::strlen(result.v.s) > length) __builtin_trap();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    const Input in = parse(data, size);
    YFuzzCaptured([&] {
        static YPcodeFrame frame; // no rule: a report names the message only
        frame.silent = (in.choice & 0x80) != 0;
        call(&frame, in);
    });
    YPcodeInterp.arenaTop = 0;
    return 0;
}
