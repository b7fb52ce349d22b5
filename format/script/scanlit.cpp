// Words, identifiers, numbers, string literals, character constants, their escapes and
// "!!" comment lines.
#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/namecmp.h"
#include "format/script/scan_int.h"

namespace {
// Obsolete identifiers and the identifiers that replace them.
constexpr const char* kObsoleteIdents[][2] = {{"FINDER", "LISTBOX"}, {"NODEBOX", "GROUPBOX"}};

bool isOctal(int c) {
    return c >= '0' && c <= '7';
}

// The character of a simple escape ("\n" ...), or -1.
int simpleEscape(int c) {
    switch (c) {
    case '"':
    case '\'':
    case '\\': return c;
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return -1;
    }
}

// Reads a literal up to its closing quote: 1, or 0 when a newline or the end of input came
// first (that character is pushed back).
bool readQuoted(YScanner* s, int quote) {
    // escaped is true only after an unescaped backslash, so a backslash-pair cannot hide the
    // quote: for "a\\" the first backslash sets escaped, the second clears it, and the next quote
    // closes the literal.
    bool escaped = false;
    for (;;) {
        int c = YScanGet(s);
        // The newline or end of input is pushed back so the token loop still counts the line or
        // ends the input.
        if (c == '\n' || c == 0) {
            YScanUnget(s, c);
            return false;
        }
        YScanTextAdd(s, c);
        if (c == quote && !escaped) return true;
        escaped = c == '\\' && !escaped;
    }
}

int deliverString(YScanner* s) {
    // There is one string buffer; while stringBusy is set, another string literal becomes BADTOKEN
    // instead of overwriting the value still held.
    if (s->stringBusy) return YTOK_BADTOKEN;
    // The text holds both quotes (the opening one from dispatch, the closing one from readQuoted),
    // so "ab" has textLength 4 and length 2.
    size_t length = s->textLength - 2; // without the quotes
    if (length + 1 > s->stringSize) {
        // Grows to at least one step beyond the current size, or to the exact need when that is
        // larger.
        size_t size = std::max<size_t>(length + 1, s->stringSize + YSCAN_BUFFER_STEP);
        if (size > UINT32_MAX || !YMemResize(&s->string, size)) {
            YScanReport(s, 0, "String %s too long", s->text);
            return YTOK_BADTOKEN;
        }
        s->stringSize = static_cast<uint32_t>(size);
    }
    bool bad = false;
    // Decoding starts after the opening quote and never yields more characters than it reads, so
    // length + 1 bytes always hold the result and its terminator.
    size_t n = YScanUnescape(s->text + 1, length, s->string, &bad);
    s->string[n] = '\0';
    if (bad) YScanReport(s, 0, "String contains bad escaped chars");
    s->stringBusy = 1;
    YScanValue.text = s->string;
    return YTOK_STRINGLIT;
}

int deliverChar(YScanner* s) {
    bool bad = false;
    // The first pass only counts. A valid constant decodes to exactly three characters with its
    // quotes, e.g. '\101' (six characters) gives quote, 'A', quote.
    size_t n = YScanUnescape(s->text, s->textLength, nullptr, &bad);
    if (bad) {
        YScanReport(s, 0, "Character contains bad escape");
        return YTOK_BADTOKEN;
    }
    char decoded[3];
    if (n == 3) YScanUnescape(s->text, s->textLength, decoded, &bad);
    if (n != 3 || decoded[0] != '\'' || decoded[2] != '\'') {
        YScanReport(s, 0, "Invalid character constant %s", s->text);
        return YTOK_BADTOKEN;
    }
    YScanValue.ch = static_cast<unsigned char>(decoded[1]);
    return YTOK_CHARCONST;
}

// Adds the characters that follow while `takes` accepts them to the token text; false when
// the text could not grow.
bool readRun(YScanner* s, bool (*takes)(int)) {
    // The first character not taken is pushed back for the next token.
    int c = YScanGet(s);
    while (takes(c)) {
        YScanTextAdd(s, c);
        c = YScanGet(s);
    }
    YScanUnget(s, c);
    return !s->textFailed;
}
} // namespace

int YScanReadWord(YScanner* s) {
    if (!readRun(s, YScanIsWordChar)) return YTOK_BADTOKEN;
    return YScanLookupWord(s);
}

int YScanIdentifier(YScanner* s, int token) {
    if (!readRun(s, YScanIsIdentChar)) return YTOK_BADTOKEN;
    for (const auto& o : kObsoleteIdents) {
        if (YNameCompare(s->text, o[0]) == 0) {
            YScanReport(s, 0, "Please replace obsolete keyword %s by %s", o[0], o[1]);
            YScanTextSet(s, o[1]);
        }
    }
    // DOTIDENT and COLONIDENT text starts with its "." or ":" prefix, which the stored name leaves
    // out.
    const char* name = s->text + (token == YTOK_IDENT ? 0 : 1);
    if (std::strlen(name) >= YSCAN_IDENT_SIZE) {
        YScanReport(s, 0, "Identifier %s too long", name);
        return YTOK_BADTOKEN;
    }
    // Two identifier slots exist; the value carries slot 1 or 2, and when both are busy the
    // identifier becomes BADTOKEN.
    int slot = !s->identBusy[0] ? 0 : !s->identBusy[1] ? 1 : -1;
    if (slot < 0) return YTOK_BADTOKEN;
    std::strcpy(s->ident[slot], name);
    s->identBusy[slot] = 1;
    YScanValue.text = s->ident[slot];
    YScanValue.slot = slot + 1;
    return token;
}

int YScanNumber(YScanner* s) {
    // The first digit is already in the token text. The value wraps modulo 2^32, so 4294967296
    // gives 0.
    uint32_t value = static_cast<uint32_t>(s->text[0] - '0');
    int c = YScanGet(s);
    while (YScanIsDigit(c)) {
        YScanTextAdd(s, c);
        value = value * 10 + static_cast<uint32_t>(c - '0'); // wraps like the 32-bit original
        c = YScanGet(s);
    }
    YScanUnget(s, c);
    YScanValue.number = static_cast<int32_t>(value);
    return YTOK_NUMBER;
}

int YScanQuoted(YScanner* s, int quote) {
    if (!readQuoted(s, quote) || s->textFailed) return YTOK_BADTOKEN;
    return quote == '"' ? deliverString(s) : deliverChar(s);
}

int YScanComment(YScanner* s) {
    // Dispatch added the first "!"; this adds the second. One blank after "!!" stays in the text
    // but not in the value.
    YScanTextAdd(s, '!');
    int c = YScanGet(s);
    if (c == ' ') {
        YScanTextAdd(s, c);
        c = YScanGet(s);
    }
    uint32_t start = s->textLength;
    while (c != '\n' && c != 0) {
        YScanTextAdd(s, c);
        c = YScanGet(s);
    }
    YScanUnget(s, c);
    // The value starts after the prefix: "!! hi" gives "hi".
    YScanValue.text = s->text + start;
    return YTOK_COMMENT;
}

size_t YScanUnescape(const char* src, size_t n, char* dst, bool* bad) {
    size_t out = 0;
    auto put = [&](int c) {
        if (dst) dst[out] = static_cast<char>(c);
        ++out;
    };
    for (size_t i = 0; i < n; ++i) {
        int c = static_cast<unsigned char>(src[i]);
        // A plain character is copied as is; a backslash as the last character is copied too and
        // flagged bad.
        if (c != '\\' || i + 1 >= n) {
            put(c);
            if (c == '\\') *bad = true; // a backslash at the very end escapes nothing
            continue;
        }
        int next = static_cast<unsigned char>(src[i + 1]);
        int simple = simpleEscape(next);
        if (simple >= 0) {
            put(simple);
            ++i;
        } else if (i + 3 < n && isOctal(next) && isOctal(src[i + 2]) && isOctal(src[i + 3])) {
            put(((next - '0') * 64 + (src[i + 2] - '0') * 8 + (src[i + 3] - '0')) & 0xFF);
            i += 3;
        } else {
            // Only the backslash is emitted here; the following character is handled by the next
            // iteration.
            put(c); // a bad escape keeps its backslash; decoding goes on after it
            *bad = true;
        }
    }
    // The count of decoded characters; dst is not terminated here.
    return out;
}
