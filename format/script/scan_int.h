// Inside the scanner: the word table, the character classes, the token text buffer and the
// pieces of the token loop that live in files of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/stream.h"
#include "format/script/scan.h"

inline constexpr const char* kScanModule = "file/scan2";

// One entry of the word table: a name the scanner knows, its token and its value (kept
// small: the table is searched for every word).
struct YScanWord {
    const char* name; // owned by the source table
    const void* ref;  // CLASSNAME: the class record; OBSOLETE: the replacement word
    int32_t number;   // the value of the other table words
    int16_t token;
};

// The sorted word table (null until the first open) and its count.
extern YScanWord* YScanWordTable;
extern unsigned YScanWordCount;

// Builds the word table: 1, or 0 with AllocFail raised (the table stays absent).
int YScanBuildKeywords();
// The entry of a name, or null.
const YScanWord* YScanFindWord(const char* name);
// Looks the token text up and returns its token (sets YScanValue).
int YScanLookupWord(YScanner* s);

// Character classes of the token loop, for characters 0-127.
enum YScanClass : uint8_t {
    YSC_OTHER, // returned as itself
    YSC_DOT,
    YSC_LOWER,
    YSC_UPPER, // and "_"
    YSC_DIGIT,
    YSC_NEWLINE,
    YSC_SLASH,
    YSC_COLON,
    YSC_LESS,
    YSC_GREATER,
    YSC_EQUAL,
    YSC_DQUOTE,
    YSC_WHITE,
    YSC_SQUOTE,
    YSC_BANG,
    YSC_OPEN,  // "(" "["
    YSC_CLOSE, // ")" "]"
    YSC_SEMI,
    YSC_COMMA,
    YSC_END, // NUL
};
extern const uint8_t YScanClassTable[128];

inline int YScanClassOf(int c) {
    return c < 128 ? YScanClassTable[c] : static_cast<int>(YSC_OTHER);
}
inline bool YScanIsLower(int c) {
    return c >= 'a' && c <= 'z';
}
inline bool YScanIsDigit(int c) {
    return c >= '0' && c <= '9';
}
inline bool YScanIsIdentStart(int c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool YScanIsIdentChar(int c) {
    return YScanIsIdentStart(c) || YScanIsLower(c) || YScanIsDigit(c);
}
inline bool YScanIsWordChar(int c) {
    return YScanIsLower(c) || YScanIsDigit(c) || c == '_';
}
// Blank, tab, form feed, carriage return and ctrl-Z.
inline bool YScanIsWhite(int c) {
    return c < 128 && YScanClassTable[c] == YSC_WHITE;
}

// The next character (see YScanNextChar) and one character of push-back.
inline int YScanGet(YScanner* s) {
    if (s->pushBackValid) {
        s->pushBackValid = 0;
        return s->pushBack;
    }
    if (!s->stream) return 0;
    int c = YStreamGetc(s->stream);
    if (c <= 0) return c < 0 ? 0 : ' ';
    return c;
}
inline void YScanUnget(YScanner* s, int c) {
    s->pushBack = static_cast<uint8_t>(c);
    s->pushBackValid = 1;
}

// The physical line counted from the last marker (wraps rather than overflows).
inline int32_t YScanMarkerLine(const YScanner* s) {
    return static_cast<int32_t>(static_cast<uint32_t>(s->line) +
                                static_cast<uint32_t>(s->markerOffset));
}

// Counts a newline and keeps the finishing code's view current.
void YScanCountLine(YScanner* s);

// Token text: grows by at least YSCAN_BUFFER_STEP beyond what is needed. A failed growth
// raises AllocFail and sets textFailed; the character is dropped and the token becomes
// BADTOKEN.
int YScanTextGrow(YScanner* s, size_t need);
inline void YScanTextAdd(YScanner* s, int c) {
    if (s->textLength + 1 >= s->textSize && !YScanTextGrow(s, s->textLength + 2)) return;
    s->text[s->textLength++] = static_cast<char>(c);
    s->text[s->textLength] = '\0';
}
inline void YScanTextReset(YScanner* s) {
    s->textLength = 0;
    s->text[0] = '\0';
}
void YScanTextSet(YScanner* s, const char* text);

// Returned by a piece of the token loop that read no token (a comment, a line end).
constexpr int YSCAN_SKIP = -1000;

// The pieces of the token loop: each reads the rest of its token (the token text holds
// what was read so far) and returns the token code.
int YScanReadWord(YScanner* s);              // a lower-case word, after its first letter
int YScanIdentifier(YScanner* s, int token); // IDENT, DOTIDENT or COLONIDENT
int YScanNumber(YScanner* s);
int YScanQuoted(YScanner* s, int quote); // a string literal or a character constant
int YScanComment(YScanner* s);           // after "!!"
int YScanLineMarker(YScanner* s);        // after "#" at line start: 1, or 0 when malformed
int YScanSqlStart(YScanner* s);          // after "exec"
int YScanSqlMore(YScanner* s);           // more SQL text at level 1

// Decodes the escapes of n characters of src into dst (which may be src; null only counts):
// the decoded length; *bad tells whether a bad escape was met.
size_t YScanUnescape(const char* src, size_t n, char* dst, bool* bad);
