// Typed values as text: one value by its datatype, and the rules' format builtin, which
// formats from an array of values instead of an argument list.
#include <cstdio>

#include "file/error.h"
#include "file/ffint.h"
#include "file/strings.h"

using namespace ffao;

const char* YBoolText(int value) {
    if (value == 1) return "true";
    if (value == 0) return "false";
    YReport('W', "Bad boolean value occured - see tracefile");
    return "<Bad Boolean>";
}

namespace {
void putNamed(YStream* s, const char* name, const char* unknown, const Conv& conv) {
    putName(s, name ? name : unknown, conv);
}

void putOther(YStream* s, const YValue& v, const Conv& conv) {
    const YFormatNames& names = YFormatGetNames();
    char buf[128];
    switch (v.type) {
    case DT_pointer:
        if (!v.v.p) {
            putName(s, "null", conv);
        } else {
            std::snprintf(buf, sizeof buf, "0x%llX",
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v.v.p)));
            putName(s, buf, conv);
        }
        return;
    case DT_index:
        std::snprintf(buf, sizeof buf, "[%d,%d]", v.v.idx.first, v.v.idx.second);
        putName(s, buf, conv);
        return;
    default: break;
    }
    const char* type = names.datatype(v.type);
    char typeBuf[16];
    if (!type) {
        std::snprintf(typeBuf, sizeof typeBuf, "type#%d", v.type);
        type = typeBuf;
    }
    std::snprintf(buf, sizeof buf, "<%s: %08lX>", type, static_cast<unsigned long>(v.v.u));
    putName(s, buf, conv);
}
} // namespace

void YStreamPutValue(YStream* s, const YValue* value, int width, int precision, unsigned flags,
                     unsigned printFlags) {
    if (!s) return;
    Conv conv{flags, clampField(width), clampField(precision), printFlags};
    if (!value) {
        putName(s, "null", conv);
        return;
    }
    const YValue& v = *value;
    const YFormatNames& names = YFormatGetNames();
    switch (v.type) {
    case DT_void: putName(s, "nothing", conv); break;
    case DT_scope:
    case DT_integer: putSigned(s, v.v.i, conv); break;
    case DT_boolean: putName(s, YBoolText(v.v.i), conv); break;
    case DT_string: putText(s, v.v.s ? v.v.s : "", '"', conv, true); break;
    case DT_class: putNamed(s, names.classCode(v.v.u), "<invalid class>", conv); break;
    case DT_event: putNamed(s, names.event(v.v.u), "<unknown event>", conv); break;
    case DT_attribute: putAttribute(s, v.v.u, conv, "null"); break;
    case DT_type: putNamed(s, names.datatype(v.v.u), "<unknown type>", conv); break;
    case DT_enum: putNamed(s, names.enumValue(v.v.u), "<undefined enum>", conv); break;
    case DT_method: putMethod(s, v.v.u, conv, "null"); break;
    default:
        if (YTypeIsObject(v.type))
            putObject(s, v.v.id, conv);
        else
            putOther(s, v, conv);
        break;
    }
}

// --- the rules' format builtin --------------------------------------------------------

namespace {
// The state of one YStreamFormatValues call.
struct ValueArgs {
    const YValue* const* args;
    int count;
    int next = 0;            // index of the next argument
    bool positional = false; // a conversion named its argument: all later ones must
    int32_t lastNumber = 0;  // the last number written, for the choice
};

// The next argument, or null when they ran out.
const YValue* ffvaluesTake(ValueArgs& a) {
    if (a.next >= a.count) return nullptr;
    const YValue* v = a.args[a.next++];
    static const YValue kVoid;
    return v ? v : &kVoid;
}

// "*": the next argument when it is an integer, else 0. False when they ran out.
bool takeField(ValueArgs& a, int* field) {
    const YValue* v = ffvaluesTake(a);
    if (!v) return false;
    *field = v->type == DT_integer ? clampField(v->v.i) : 0;
    return true;
}

int32_t ffvaluesToInteger(const YValue& v) {
    YValue out;
    out.type = DT_integer;
    return YValueToText(&v, &out) ? out.v.i : 0;
}

const char* ffvaluesToString(const YValue& v) {
    YValue out;
    out.type = DT_string;
    return YValueToText(&v, &out) && out.v.s ? out.v.s : "";
}

// The text of a choice up to `stop`; a backslash hides the next byte from the search. False
// when `stop` is missing; else *p moves behind `stop`.
bool choiceText(const char** p, char stop, std::string_view* text) {
    const char* q = *p;
    for (; *q && *q != stop; ++q)
        if (*q == '\\' && q[1]) ++q;
    if (*q != stop) return false;
    *text = std::string_view(*p, static_cast<size_t>(q - *p));
    *p = q + 1;
    return true;
}

// A choice text without the backslashes that hide a byte.
void putUnescaped(YStream* s, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        YStreamPutc(s, static_cast<unsigned char>(text[i]));
    }
}

// "%[first|second]": first when the last number written was 1 or -1. Null on a bad format.
const char* choice(YStream* s, const char* p, const ValueArgs& a) {
    std::string_view first, second;
    if (!choiceText(&p, '|', &first) || !choiceText(&p, ']', &second)) return nullptr;
    putUnescaped(s, a.lastNumber == 1 || a.lastNumber == -1 ? first : second);
    return p;
}

bool takesArgument(char letter) {
    return letter && std::string_view("duoxXbcsCS").find(letter) != std::string_view::npos;
}

// The argument of c and C: an integer below 256 (0: no character).
std::string_view character(const YValue& v, char* c) {
    bool ok = v.type == DT_integer && v.v.i > 0 && v.v.i < 256;
    *c = static_cast<char>(ok ? v.v.i : 0);
    return std::string_view(c, ok ? 1 : 0);
}

void putArgument(YStream* s, char letter, const YValue& v, const Conv& conv, ValueArgs& a) {
    char c;
    switch (letter) {
    case 'c': putLines(s, character(v, &c)); return;
    case 'C': putText(s, character(v, &c), '\'', conv, false); return;
    case 's': putText(s, ffvaluesToString(v), 0, conv, false); return;
    case 'S': putText(s, ffvaluesToString(v), '"', conv, false); return;
    default: break;
    }
    int32_t n = a.lastNumber = ffvaluesToInteger(v);
    auto u = static_cast<uint32_t>(n);
    switch (letter) {
    case 'd':
    case 'u': putSigned(s, n, conv); break;
    case 'o': putDigits(s, u, false, conv, 8); break;
    case 'b': putDigits(s, u, false, conv, 2); break;
    case 'X': putRun(s, "0x", 2); [[fallthrough]];
    case 'x': putDigits(s, u, false, conv, 16); break;
    }
}

// One conversion; p points behind the "%". Returns the position behind it, or null when
// formatting is to end with result 0.
const char* valueConversion(YStream* s, const char* p, ValueArgs& a) {
    int number = 0;
    const char* q = readDecimal(p, &number);
    bool named = q != p && *q == '$';
    if (named) {
        if (number < 1 || number > a.count) return nullptr;
        a.next = number - 1;
        a.positional = true;
        p = q + 1;
    }
    Conv conv;
    if (*p == '-') conv.flags |= YFMT_LEFT, ++p;
    if (*p == '0') conv.flags |= YFMT_ZERO, ++p;
    if (*p == '*') {
        if (!takeField(a, &conv.width)) return nullptr;
        ++p;
    } else {
        p = readDecimal(p, &conv.width);
        if (*p == '*') return nullptr;
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            if (!takeField(a, &conv.precision)) return nullptr;
            ++p;
        } else {
            p = readDecimal(p, &conv.precision);
        }
    }
    if (*p == 'l' || *p == 'F') ++p;
    char letter = *p;
    if (letter) ++p;
    if (letter == '%') {
        putPlain(s, '%');
    } else if (letter == '[') {
        p = choice(s, p, a);
    } else if (!takesArgument(letter)) {
        putRun(s, "%%?", 3);
    } else {
        if (a.positional && !named) return nullptr;
        const YValue* v = ffvaluesTake(a);
        if (!v) return nullptr;
        putArgument(s, letter, *v, conv, a);
    }
    return p;
}
} // namespace

int YStreamFormatValues(YStream* s, const char* format, int count, const YValue* const* args) {
    if (!s || !format) return 0;
    ValueArgs a{args, args ? count : 0};
    if (a.count < 0) a.count = 0;
    const char* p = format;
    for (;;) {
        const char* run = p;
        while (*p && *p != '%' && *p != '\n') ++p;
        putRun(s, run, static_cast<size_t>(p - run));
        if (*p == '\0') return 1;
        if (*p++ == '\n')
            s->ops.newline(s);
        else if (!(p = valueConversion(s, p, a)))
            return 0;
    }
}
