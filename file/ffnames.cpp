// The formatter's $ directives: names of engine things (through hooks that the owning
// modules install, with generic fallbacks until they do) and a stream's indentation.
#include <cstdio>
#include <string>

#include "file/error.h"
#include "file/ffint.h"
#include "sysdep/sysdep.h"

namespace {
// Fallback for every one-argument name hook: no name, so callers use their generic texts.
template <typename T>
const char* ffnamesNoName(T) {
    return nullptr;
}

// An object without its owner's printer: "<@" and the ID in eight hexadecimal digits.
void printRawId(YStream* s, PK_ID id, unsigned) {
    // With an ID that fits eight hexadecimal digits, the text is eleven bytes.
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "<@%08lX>", static_cast<unsigned long>(id));
    ffao::putRun(s, buf, static_cast<size_t>(n));
}

// No record maps to an ID, so putRecord prints the zero ID.
PK_ID noRecordId(const void*) {
    return 0;
}

// No name is known as a value, and *out is left untouched.
int noValue(const char*, YValue*) {
    return 0;
}

const char* noObjectText(PK_ID, unsigned) {
    return nullptr;
}

// Every hook is set at all times: SetNames replaces only the non-null ones, so a table
// read with GetNames can be put back whole.
YFormatNames ffnamesNames = {ffnamesNoName<uint32_t>,
                             ffnamesNoName<uint32_t>,
                             ffnamesNoName<const void*>,
                             ffnamesNoName<uint32_t>,
                             ffnamesNoName<unsigned>,
                             ffnamesNoName<unsigned>,
                             ffnamesNoName<uint32_t>,
                             ffnamesNoName<unsigned>,
                             printRawId,
                             noRecordId,
                             noValue,
                             noObjectText};

template <typename F>
void ffnamesReplace(F& slot, F hook) {
    // A null hook keeps the installed entry, so the table never holds null.
    if (hook) slot = hook;
}

// The name, or the fallback form with the number ("type#%d", ...).
void putNumbered(YStream* s, const char* name, const char* form, int n, const ffao::Conv& conv) {
    // 32 bytes fit every fallback form with any int; "evcode#-2147483648" is 18 bytes.
    char buf[32];
    if (!name) {
        std::snprintf(buf, sizeof buf, form, n);
        name = buf;
    }
    ffao::putName(s, name, conv);
}

// A user attribute or method: the prefix and its label name.
bool putLabel(YStream* s, char prefix, uint32_t labelId, const ffao::Conv& conv) {
    // False when the label hook has no name, so the caller prints its unknown text. Prefix and
    // label are joined first, so width and precision apply to the whole name.
    const char* label = ffnamesNames.label(labelId);
    if (!label) return false;
    ffao::putName(s, std::string(1, prefix) + label, conv);
    return true;
}

void putError(YStream* s, int error, const ffao::Conv& conv) {
    // An error with no system text prints as "syserr(5)"; otherwise the text is followed by the
    // number in parentheses.
    const char* text = YSysErrorText(error);
    std::string t = text ? text : "syserr";
    t += '(' + std::to_string(error) + ')';
    ffao::putName(s, t, conv);
}

void putRecord(YStream* s, const void* record, const ffao::Conv& conv) {
    // A null record, or one the hook maps to ID 0, prints "<@00000000>" rather than the "null"
    // that putObject gives for 0.
    PK_ID id = record ? ffnamesNames.recordId(record) : 0;
    if (id)
        ffao::putObject(s, id, conv);
    else
        ffao::putName(s, "<@00000000>", conv);
}

// Indentation is one byte, so it saturates at 0 and 255 instead of wrapping.
uint8_t clampIndent(int n) {
    return static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n);
}
} // namespace

// Each hook is replaced on its own, so a module can install only the hooks it owns.
void YFormatSetNames(const YFormatNames& hooks) {
    ffnamesReplace(ffnamesNames.attribute, hooks.attribute);
    ffnamesReplace(ffnamesNames.label, hooks.label);
    ffnamesReplace(ffnamesNames.classRecord, hooks.classRecord);
    ffnamesReplace(ffnamesNames.classCode, hooks.classCode);
    ffnamesReplace(ffnamesNames.datatype, hooks.datatype);
    ffnamesReplace(ffnamesNames.event, hooks.event);
    ffnamesReplace(ffnamesNames.method, hooks.method);
    ffnamesReplace(ffnamesNames.enumValue, hooks.enumValue);
    ffnamesReplace(ffnamesNames.printId, hooks.printId);
    ffnamesReplace(ffnamesNames.recordId, hooks.recordId);
    ffnamesReplace(ffnamesNames.valueOfName, hooks.valueOfName);
    ffnamesReplace(ffnamesNames.objectText, hooks.objectText);
}

const YFormatNames& YFormatGetNames() {
    // This is a reference to the live table, and later YFormatSetNames calls change what it shows.
    // A table kept for restoring must be copied.
    return ffnamesNames;
}

namespace ffao {

void putAttribute(YStream* s, uint32_t attr, const Conv& conv, const char* unknown) {
    // Label-ID numbers go only through the label hook, and other numbers only through the
    // attribute hook. If the chosen hook has no name, the caller's unknown text is printed.
    if (isUserName(attr)) {
        if (putLabel(s, '.', attr, conv)) return;
    } else if (const char* name = ffnamesNames.attribute(attr)) {
        putName(s, name, conv);
        return;
    }
    putName(s, unknown, conv);
}

void putMethod(YStream* s, uint32_t method, const Conv& conv, const char* unknown) {
    if (isUserName(method)) {
        if (putLabel(s, ':', method, conv)) return;
    } else if (const char* name = ffnamesNames.method(method)) {
        putName(s, name, conv);
        return;
    }
    putName(s, unknown, conv);
}

void putObject(YStream* s, PK_ID id, const Conv& conv) {
    // ID 0 never reaches printId.
    if (!id) {
        putName(s, "null", conv);
        return;
    }
    // With no width or precision, the owner's printer writes straight into s, uncut and unpadded.
    if (!conv.width && !conv.precision) {
        ffnamesNames.printId(s, id, conv.printFlags);
        return;
    }
    // Padding and cutting need the whole text first.
    YStream* text = YStreamOpenString(nullptr, 0, YSM_TEXT);
    // If no string stream opens, nothing is printed.
    if (!text) return;
    ffnamesNames.printId(text, id, conv.printFlags);
    const char* printed = YStreamStringText(text, nullptr);
    putName(s, printed ? printed : "", conv);
    YStreamClose(text);
}

// "$", an optional width N, "." and a precision, "l", "#" and print flags in octal digits,
// then the letter. Names are left-aligned and blank-padded.
const char* directive(YStream* s, const char* p, VaArgs& args) {
    Conv conv;
    // Every directive is left-aligned; no minus flag is read.
    conv.flags = YFMT_LEFT;
    // Whether width digits appear decides the step for $< and $>. The default is 4; "$0<" steps by
    // 0 and "$8>" by 8.
    bool counted = *p >= '0' && *p <= '9';
    p = readDecimal(p, &conv.width);
    // A precision here is digits only; a "*" would be read as the letter.
    if (*p == '.') p = readDecimal(p + 1, &conv.precision);
    if (*p == 'l') conv.flags |= YFMT_LONG, ++p;
    // Octal digits: "#15" gives 1*8+5 = 13, the default. A "#" with no digits gives 0.
    if (*p == '#') {
        conv.printFlags = 0;
        for (++p; *p >= '0' && *p <= '7'; ++p) conv.printFlags = conv.printFlags << 3 | (*p - '0');
    }
    char letter = *p;
    // The terminator is not stepped over, so a format ending in "$" reaches the default case.
    if (letter) ++p;
    int step = counted ? conv.width : 4;
    switch (letter) {
    case '$': putPlain(s, '$'); break;
    case '<': s->indent = clampIndent(s->indent - step); break;
    case '>': s->indent = clampIndent(s->indent + step); break;
    // Sets the indentation absolutely, so "$|" with no width sets it to 0.
    case '|': s->indent = clampIndent(conv.width); break;
    case '_':
        // Repeats the byte after the letter width times: "$10_-" writes ten dashes. At the end of
        // the format nothing is written.
        if (*p) putRepeated(s, *p++, conv.width);
        break;
    case 'A': {
        bool wide = conv.flags & YFMT_LONG;
        // Without l, only the low 16 bits of the int are kept.
        uint32_t attr = wide ? va_arg(args.ap, unsigned) : va_arg(args.ap, int) & 0xFFFF;
        putAttribute(s, attr, conv, ".unknown");
        break;
    }
    case 'B': putName(s, YBoolText(va_arg(args.ap, int)), conv); break;
    case 'C': {
        const char* name = ffnamesNames.classRecord(va_arg(args.ap, const void*));
        putName(s, name ? name : "<invalid class>", conv);
        break;
    }
    case 'D': {
        int type = va_arg(args.ap, int);
        putNumbered(s, ffnamesNames.datatype(static_cast<unsigned>(type)), "type#%d", type, conv);
        break;
    }
    case 'E': {
        int event = va_arg(args.ap, int);
        putNumbered(s, ffnamesNames.event(static_cast<unsigned>(event)), "evcode#%d", event, conv);
        break;
    }
    case 'F': putError(s, va_arg(args.ap, int), conv); break;
    case 'I': putObject(s, va_arg(args.ap, unsigned), conv); break;
    case 'M': putMethod(s, va_arg(args.ap, unsigned), conv, ":unknown"); break;
    case 'N': {
        int value = va_arg(args.ap, int);
        putNumbered(s, ffnamesNames.enumValue(static_cast<unsigned>(value)), "enum#%d", value,
                    conv);
        break;
    }
    case 'R': {
        int code = va_arg(args.ap, int);
        // Writes the high byte, then the low byte, each through YStreamPutChar, so bytes that are
        // not printable come out as octal. The width is not used.
        YStreamPutChar(s, (code >> 8) & 0xFF, 0);
        YStreamPutChar(s, code & 0xFF, 0);
        break;
    }
    case 'T': putRecord(s, va_arg(args.ap, const void*), conv); break;
    case 'V':
        // The value printer also receives the left-align flag that every directive carries.
        YStreamPutValue(s, va_arg(args.ap, const YValue*), conv.width, conv.precision, conv.flags,
                        conv.printFlags);
        break;
    // An unknown letter, or the terminator, is an internal error.
    default: YInternalError(kModule, __LINE__, nullptr);
    }
    return p;
}

} // namespace ffao
