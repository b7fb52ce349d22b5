// The formatter: the scan of a format with its C conversions, and the writers of texts,
// escaped characters and numbers that the $ directives and value printing share.
#include "file/ffao.h"

#include <array>
#include <cstring>

#include "file/error.h"
#include "file/ffint.h"

namespace ffao {
namespace {
// Digit characters indexed by digit value; each base below 16 uses the first base entries.
constexpr char kDigits[] = "0123456789ABCDEF";

// Bytes that end a run of plain format characters.
constexpr std::array<bool, 256> kSpecial = [] {
    // Built at compile time. The terminator is special so the scan stops at the end of the format,
    // a newline goes to the newline operation, and "%" and "$" start conversions and directives.
    std::array<bool, 256> t{};
    t['\0'] = t['\n'] = t['%'] = t['$'] = true;
    return t;
}();

// The cast keeps bytes above 0x7F in the table's range.
bool isSpecial(char c) {
    return kSpecial[static_cast<unsigned char>(c)];
}

// A byte that YStreamPutChar writes as it stands.
bool isSafe(unsigned char c, int quote) {
    // Printable ASCII is written as a run. When quoting, backslash and the quote character are
    // left for YStreamPutChar to escape; with quote 0 a backslash counts as safe.
    return c >= 0x20 && c <= 0x7E && !(quote && (c == '\\' || c == quote));
}

// Pending indentation is written before the room is tested, because it takes room itself. A run
// longer than the room goes byte by byte through emit, which passes bytes to YStreamPutRaw once
// the buffer is full.
void putBlanks(YStream* s, size_t n) {
    if (n == 0) return;
    if (s->pendingIndent) YStreamPutIndent(s);
    if (n <= s->room) {
        std::memset(s->ptr, ' ', n);
        s->ptr += n;
        s->room -= n;
        return;
    }
    while (n--) emit(s, ' ');
}
} // namespace

// The value is clamped after every digit, so "70000" ends as 65535 without overflow and all its
// digits are still consumed. With no digits, *n is 0 and p is returned unchanged.
const char* readDecimal(const char* p, int* n) {
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > kMaxField) value = kMaxField;
    }
    *n = static_cast<int>(value);
    return p;
}

// Same fast path as putBlanks. The run must hold no newline, because none is turned into the
// newline operation.
void putRun(YStream* s, const char* p, size_t n) {
    if (n == 0) return;
    if (s->pendingIndent) YStreamPutIndent(s);
    if (n <= s->room) {
        std::memcpy(s->ptr, p, n);
        s->ptr += n;
        s->room -= n;
        return;
    }
    while (n--) emit(s, *p++);
}

void putRepeated(YStream* s, char c, int n) {
    for (; n > 0; --n) YStreamPutc(s, static_cast<unsigned char>(c));
}

// "a\n\nb" writes "a", a newline, an empty run, a newline, then "b". A trailing newline leaves the
// view empty, so no extra run follows.
void putLines(YStream* s, std::string_view text) {
    while (!text.empty()) {
        size_t n = text.find('\n');
        putRun(s, text.substr(0, n));
        if (n == std::string_view::npos) return;
        s->ops.newline(s);
        text.remove_prefix(n + 1);
    }
}

// Alternates the longest run of safe bytes, written at once, with one byte escaped by
// YStreamPutChar.
void putEscaped(YStream* s, std::string_view text, int quote) {
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && isSafe(static_cast<unsigned char>(text[i]), quote)) ++i;
        putRun(s, text.data() + start, i - start);
        if (i < text.size()) YStreamPutChar(s, static_cast<unsigned char>(text[i++]), quote);
    }
}

void putText(YStream* s, std::string_view text, int quote, const Conv& conv, bool escape) {
    if (conv.precision > 0 && text.size() > static_cast<size_t>(conv.precision))
        text = text.substr(0, static_cast<size_t>(conv.precision));
    size_t width = static_cast<size_t>(conv.width);
    // Padding counts raw bytes, not the escaped output or the quotes. With width 5, the text "a"
    // plus newline gets three blanks and then four written bytes: a, backslash, n.
    size_t pad = width > text.size() ? width - text.size() : 0;
    bool left = conv.flags & YFMT_LEFT;
    if (quote) putPlain(s, static_cast<char>(quote));
    if (!left) putBlanks(s, pad);
    if (escape)
        putEscaped(s, text, quote);
    else
        putLines(s, text);
    if (left) putBlanks(s, pad);
    if (quote) putPlain(s, static_cast<char>(quote));
}

// The minus sign stands before blank padding and counts in the width; with zero padding it
// follows the zeros and does not count, so the field is one wider than the width. A
// left-aligned number is padded with blanks.
void putDigits(YStream* s, uint64_t magnitude, bool negative, const Conv& conv, unsigned base) {
    // 64 bytes hold a 64-bit magnitude in base 2, the longest case. Digits are built backwards
    // from the end, and the do loop writes one "0" for zero.
    char buf[64];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = kDigits[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    size_t n = static_cast<size_t>(end - p);
    bool left = conv.flags & YFMT_LEFT;
    bool zero = (conv.flags & YFMT_ZERO) && !left;
    size_t width = static_cast<size_t>(conv.width);
    // For -42 with width 5: "-  42" right-aligned, "-42  " left-aligned, "000-42" zero-padded.
    if (negative && !zero) {
        putPlain(s, '-');
        if (width > 0) --width;
    }
    size_t pad = width > n ? width - n : 0;
    if (zero) {
        for (size_t i = 0; i < pad; ++i) putPlain(s, '0');
        if (negative) putPlain(s, '-');
    } else if (!left) {
        putBlanks(s, pad);
    }
    putRun(s, p, n);
    if (left) putBlanks(s, pad);
}

namespace {
// One C conversion; p points behind the "%". Returns the position behind it.
const char* conversion(YStream* s, const char* p, VaArgs& args) {
    // The minus flag must come before the zero flag. A "*" width is clamped to 0..65535, so a
    // negative argument gives no width rather than left alignment.
    Conv conv;
    if (*p == '-') conv.flags |= YFMT_LEFT, ++p;
    if (*p == '0') conv.flags |= YFMT_ZERO, ++p;
    if (*p == '*')
        conv.width = clampField(va_arg(args.ap, int)), ++p;
    else
        p = readDecimal(p, &conv.width);
    if (*p == '.') {
        ++p;
        if (*p == '*')
            conv.precision = clampField(va_arg(args.ap, int)), ++p;
        else
            p = readDecimal(p, &conv.precision);
    }
    // With l or F a long is read but cut to 32 bits.
    if (*p == 'l' || *p == 'F') conv.flags |= YFMT_LONG, ++p;
    char letter = *p;
    // The terminator is not stepped over, so a format ending in "%" writes "%%?" and the caller's
    // scan then stops.
    if (letter) ++p;
    bool isLong = conv.flags & YFMT_LONG;
    auto takeSigned = [&] {
        return isLong ? static_cast<int32_t>(va_arg(args.ap, long)) : va_arg(args.ap, int);
    };
    auto takeUnsigned = [&] {
        return isLong ? static_cast<uint32_t>(va_arg(args.ap, unsigned long))
                      : va_arg(args.ap, unsigned);
    };
    switch (letter) {
    case '%': putPlain(s, '%'); break;
    case 'd': putSigned(s, takeSigned(), conv); break;
    case 'u': putDigits(s, takeUnsigned(), false, conv, 10); break;
    case 'o': putDigits(s, takeUnsigned(), false, conv, 8); break;
    case 'x': putDigits(s, takeUnsigned(), false, conv, 16); break;
    case 'b': putDigits(s, takeUnsigned(), false, conv, 2); break;
    // The "0x" prefix stands outside the padded field; the width counts only the digits.
    case 'X':
        putRun(s, "0x", 2);
        putDigits(s, takeUnsigned(), false, conv, 16);
        break;
    // Width and precision are ignored. A byte outside printable ASCII becomes a backslash and
    // three octal digits.
    case 'c': YStreamPutChar(s, takeSigned(), 0); break;
    case 's':
        // A null pointer writes nothing, not even padding.
        if (const char* text = va_arg(args.ap, const char*)) putName(s, text, conv);
        break;
    case 'C': {
        char c = static_cast<char>(takeSigned());
        putText(s, std::string_view(&c, 1), '\'', conv, true);
        break;
    }
    case 'S': {
        const char* text = va_arg(args.ap, const char*);
        putText(s, text ? text : "", '"', conv, true);
        break;
    }
    // The three bytes "%%?" are written as they stand, and no argument is taken.
    default: putRun(s, "%%?", 3); break;
    }
    return p;
}
} // namespace
} // namespace ffao

using namespace ffao;

int YStreamVPrintf(YStream* s, const char* format, va_list args) {
    if (!s || !format) return 0;
    VaArgs a;
    // Held in a struct so that conversion and directive can take the list by reference and advance
    // it in order. The caller's list is not advanced.
    va_copy(a.ap, args);
    const char* p = format;
    for (;;) {
        const char* run = p;
        while (!isSpecial(*p)) ++p;
        putRun(s, run, static_cast<size_t>(p - run));
        char c = *p;
        if (c == '\0') break;
        ++p;
        if (c == '\n')
            s->ops.newline(s);
        else if (c == '%')
            p = conversion(s, p, a);
        else
            p = directive(s, p, a);
    }
    va_end(a.ap);
    // Only the stream's error flag after the whole format decides the result.
    return s->error ? 0 : 1;
}

int YStreamPrintf(YStream* s, const char* format, ...) {
    // Returns before va_start; a null format is rejected by YStreamVPrintf.
    if (!s) return 0;
    va_list args;
    va_start(args, format);
    int r = YStreamVPrintf(s, format, args);
    va_end(args);
    return r;
}

void YStreamPuts(YStream* s, const char* text) {
    if (s && text) putLines(s, text);
}

void YStreamPutsEscaped(YStream* s, const char* text) {
    if (s && text) putEscaped(s, text, 0);
}

void YStreamPutChar(YStream* s, int c, int quote) {
    auto u = static_cast<unsigned char>(c);
    if (quote) {
        // The control character at index k of kFrom is written as a backslash and kTo[k]. NUL is
        // not among the five bytes, so it takes the octal form.
        static constexpr std::string_view kFrom = "\b\t\n\f\r", kTo = "btnfr";
        size_t k = kFrom.find(static_cast<char>(u));
        if (k != std::string_view::npos || u == '\\' || u == quote) {
            putPlain(s, '\\');
            putPlain(s, k != std::string_view::npos ? kTo[k] : static_cast<char>(u));
            return;
        }
    }
    // 0xE9 gives "\351": digits 3, 5 and 1 from bits 7-6, 5-3 and 2-0. Without a quote, a newline
    // becomes "\012".
    if (u < 0x20 || u > 0x7E) {
        char octal[4] = {'\\', static_cast<char>('0' + (u >> 6)),
                         static_cast<char>('0' + ((u >> 3) & 7)), static_cast<char>('0' + (u & 7))};
        putRun(s, octal, 4);
        return;
    }
    putPlain(s, static_cast<char>(u));
}

void YStreamPutNumber(YStream* s, long value, int width, unsigned flags, int base, bool sign) {
    if (base != 2 && base != 8 && base != 10 && base != 16)
        YInternalError(kModule, __LINE__, nullptr);
    Conv conv{flags, clampField(width), 0, kDefaultPrintFlags};
    // Both branches cut the value to 32 bits.
    if (sign)
        putSigned(s, static_cast<int32_t>(value), conv, static_cast<unsigned>(base));
    else
        putDigits(s, static_cast<uint32_t>(value), false, conv, static_cast<unsigned>(base));
}

void YStreamPutPadded(YStream* s, const char* text, int width, int precision, unsigned flags) {
    // A null text prints as empty but is still padded to the width, unlike %s with a null pointer.
    putName(s, text ? text : "", Conv{flags, clampField(width), clampField(precision), 0});
}

void YStreamPutQuoted(YStream* s, const char* text, int quote, int width, int precision,
                      unsigned flags) {
    putText(s, text ? text : "", quote, Conv{flags, clampField(width), clampField(precision), 0},
            true);
}

int YStrAppend(char** buffer, const char* text, int ch, size_t* room) {
    size_t n = text ? std::strlen(text) : 0;
    size_t total = n + (ch ? 1 : 0);
    // The room must also hold the terminator. With room 4, text "ab" and ch 'c', total is 3 and 3
    // + 1 fits. "abc" and a terminator are written, *buffer moves 3 bytes to the terminator, and
    // room becomes 1, so the next append overwrites the terminator.
    if (total + 1 > *room) return 0;
    if (n) std::memcpy(*buffer, text, n);
    if (ch) (*buffer)[n] = static_cast<char>(ch);
    (*buffer)[total] = '\0';
    *buffer += total;
    *room -= total;
    return 1;
}
