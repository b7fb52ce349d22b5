// The scanner record and the token loop: opening and closing a scanner, the character
// classes, the token text buffer and the dispatch of each token on its first character.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/scan_int.h"

YTokenValue YScanValue;

// Indexed by the character; 0 (YSC_OTHER) returns the character as itself.
const uint8_t YScanClassTable[128] = {
    // NUL ends the input; the control characters below are returned as themselves.
    YSC_END, 0, 0, 0, 0, 0, 0, 0, 0, YSC_WHITE, YSC_NEWLINE, 0, YSC_WHITE, YSC_WHITE, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, YSC_WHITE, 0, 0, 0, 0, 0,                                 //
    // blank ! " # $ % & ' ( ) * + , - . /
    YSC_WHITE, YSC_BANG, YSC_DQUOTE, 0, 0, 0, 0, YSC_SQUOTE, YSC_OPEN, YSC_CLOSE, 0, 0, YSC_COMMA,
    0, YSC_DOT, YSC_SLASH,
    // 0-9 : ; < = > ?
    YSC_DIGIT, YSC_DIGIT, YSC_DIGIT, YSC_DIGIT, YSC_DIGIT, YSC_DIGIT, YSC_DIGIT, YSC_DIGIT,
    YSC_DIGIT, YSC_DIGIT, YSC_COLON, YSC_SEMI, YSC_LESS, YSC_EQUAL, YSC_GREATER, 0,
    // @ A-Z [ \ ] ^ _
    0, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER,
    YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER,
    YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER, YSC_UPPER,
    YSC_UPPER, YSC_UPPER, YSC_OPEN, 0, YSC_CLOSE, 0, YSC_UPPER,
    // ` a-z { | } ~ DEL
    0, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER,
    YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER,
    YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER, YSC_LOWER,
    YSC_LOWER, YSC_LOWER, 0, 0, 0, 0, 0};
static_assert(YSC_OTHER == 0);

namespace {
YScanner* gCurrent = nullptr;

void freeScanner(YScanner* s) {
    for (unsigned i = 0; i < s->fileCount; ++i) YMemFree(s->fileNames[i]);
    YMemFree(s->fileNames);
    YMemFree(s->string);
    YMemFree(s->text);
    YMemFree(s->fileName);
    YMemFree(s);
}

// The token that a failed growth of the token text turns into BADTOKEN.
int scan2Finish(YScanner* s, int token) {
    if (s->textFailed) {
        s->textFailed = 0;
        YScanValue = YTokenValue{};
        return YTOK_BADTOKEN;
    }
    return token;
}

// At line start: skips white space and handles "#!" on line 1 and line markers. The first
// character of the line that is not white space, or -1 when the line was consumed (the
// token is then BADTOKEN when *bad is set).
int lineStart(YScanner* s, int c, bool* bad) {
    s->atLineStart = 0;
    while (YScanIsWhite(c)) c = YScanGet(s);
    if (c != '#') return c;
    int d = YScanGet(s);
    if (s->line == 1 && d == '!') {
        while (d != '\n' && d != 0) d = YScanGet(s);
        YScanUnget(s, d);
        return -1;
    }
    YScanUnget(s, d);
    *bad = !YScanLineMarker(s);
    return -1;
}

// "<" and ">" with what may follow them.
int comparison(YScanner* s, int c) {
    int d = YScanGet(s);
    if (d == '=') {
        YScanTextAdd(s, d);
        return c == '<' ? YTOK_LESSEQUAL : YTOK_GREATEREQUAL;
    }
    if (c == '<' && d == '>') {
        YScanTextAdd(s, d);
        return YTOK_NOTEQUAL;
    }
    YScanUnget(s, d);
    return c == '<' ? YTOK_LESS : YTOK_GREATER;
}

// "." and ":" with what may follow them: a prefixed word or identifier, "..", ":=", ":[".
int prefixed(YScanner* s, int c) {
    int d = YScanGet(s);
    if (YScanIsLower(d)) {
        YScanTextAdd(s, d);
        return YScanReadWord(s);
    }
    if (YScanIsIdentStart(d)) {
        YScanTextAdd(s, d);
        return YScanIdentifier(s, c == '.' ? YTOK_DOTIDENT : YTOK_COLONIDENT);
    }
    int token = 0;
    if (c == '.' && d == '.') token = YTOK_DOTDOT;
    if (c == ':' && d == '=') token = YTOK_ASSIGN;
    if (c == ':' && d == '[') token = YTOK_COLONBRACKET;
    if (token) {
        YScanTextAdd(s, d);
        return token;
    }
    YScanUnget(s, d);
    return c;
}

// After "/": a comment (YSCAN_SKIP) or "/" itself.
int slash(YScanner* s) {
    int d = YScanGet(s);
    if (d == '*') {
        int prev = 0;
        for (d = YScanGet(s); d != 0 && !(prev == '*' && d == '/'); d = YScanGet(s)) {
            if (d == '\n') YScanCountLine(s);
            prev = d;
        }
        return YSCAN_SKIP;
    }
    if (d == '/') {
        while (d != '\n' && d != 0) d = YScanGet(s);
        YScanUnget(s, d);
        return YSCAN_SKIP;
    }
    YScanUnget(s, d);
    return '/';
}

// A newline: end of input in line mode, more SQL text at level 1, else YSCAN_SKIP.
int newline(YScanner* s) {
    YScanCountLine(s);
    s->atLineStart = 1;
    if (s->lineMode) {
        s->stoppedAtNewline = 1;
        YScanTextReset(s);
        return YTOK_END;
    }
    return s->sqlLevel == 1 ? YScanSqlMore(s) : YSCAN_SKIP;
}

// The embedded-SQL punctuation: "(" "[" ")" "]" ";" ",".
int punctuation(YScanner* s, int c, int cls) {
    switch (cls) {
    case YSC_OPEN:
        if (s->sqlLevel) ++s->sqlLevel;
        return c;
    case YSC_CLOSE:
        if (s->sqlLevel < 2) break;
        --s->sqlLevel;
        return c;
    case YSC_SEMI:
        if (s->sqlLevel == 0) return c;
        YScanUnget(s, c);
        s->sqlLevel = 0;
        YScanTextReset(s);
        YScanValue.text = s->text;
        return YTOK_SQLTEXT;
    default: break; // ","
    }
    if (s->sqlLevel != 1) return c;
    YScanUnget(s, c);
    return YScanSqlMore(s);
}

// One token from its first character c; YSCAN_SKIP when the character began no token.
int scan2Dispatch(YScanner* s, int c) {
    YScanTextReset(s);
    YScanTextAdd(s, c);
    int cls = YScanClassOf(c);
    switch (cls) {
    case YSC_LOWER: return YScanReadWord(s);
    case YSC_UPPER: return YScanIdentifier(s, YTOK_IDENT);
    case YSC_DIGIT: return YScanNumber(s);
    case YSC_DOT:
    case YSC_COLON: return prefixed(s, c);
    case YSC_LESS:
    case YSC_GREATER: return comparison(s, c);
    case YSC_EQUAL: return YTOK_ISEQUAL;
    case YSC_SLASH: return slash(s);
    case YSC_DQUOTE:
    case YSC_SQUOTE: return YScanQuoted(s, c);
    case YSC_BANG: {
        int d = YScanGet(s);
        if (d == '!') return YScanComment(s);
        YScanUnget(s, d);
        return c;
    }
    case YSC_NEWLINE: return newline(s);
    case YSC_WHITE: return YScanSqlMore(s); // at level 1 only, see YScanToken
    case YSC_END:
        s->stoppedAtNewline = 0;
        YScanTextReset(s);
        return YTOK_END;
    case YSC_OPEN:
    case YSC_CLOSE:
    case YSC_SEMI:
    case YSC_COMMA: return punctuation(s, c, cls);
    default: return c;
    }
}
} // namespace

YScanner* YScanOpen(YStream* stream, const char* fileName, int startToken) {
    if (!YScanWordTable && !YScanBuildKeywords()) return nullptr;
    auto* s = static_cast<YScanner*>(YMemCalloc(sizeof(YScanner)));
    if (!s) return nullptr;
    s->string = static_cast<char*>(YMemAlloc(YSCAN_BUFFER_STEP));
    s->text = static_cast<char*>(YMemAlloc(YSCAN_BUFFER_STEP));
    if (fileName) s->fileName = YMemStrdup(fileName);
    if (!s->string || !s->text || (fileName && !s->fileName)) {
        freeScanner(s);
        return nullptr;
    }
    s->stream = stream;
    s->pending = startToken;
    s->atLineStart = 1;
    s->pushBack = '?';
    s->line = 1;
    s->string[0] = '\0';
    s->stringSize = YSCAN_BUFFER_STEP;
    s->text[0] = '\0';
    s->textSize = YSCAN_BUFFER_STEP;
    s->info.file = s->fileName;
    s->info.line = 1;
    s->info.includeLine = 1;
    return s;
}

void YScanClose(YScanner* s) {
    if (!s) return;
    if (gCurrent == s) gCurrent = s->importer;
    freeScanner(s);
}

void YScanSetLineMode(YScanner* s) {
    s->lineMode = 1;
}

void YScanSetPending(YScanner* s, int token) {
    s->pending = token;
}

const char* YScanTokenText(const YScanner* s) {
    return s && s->text ? s->text : "";
}

void YScanSetCurrent(YScanner* s) {
    gCurrent = s;
}

YScanner* YScanCurrent() {
    return gCurrent;
}

int YScanNextChar(YScanner* s) {
    return YScanGet(s);
}

void YScanCountLine(YScanner* s) {
    ++s->line;
    s->info.line = s->line;
    s->info.includeLine = YScanMarkerLine(s);
}

int YScanTextGrow(YScanner* s, size_t need) {
    if (s->textFailed) return 0;
    size_t size = need + YSCAN_BUFFER_STEP;
    if (size > UINT32_MAX || !YMemResize(&s->text, size)) {
        s->textFailed = 1;
        return 0;
    }
    s->textSize = static_cast<uint32_t>(size);
    return 1;
}

void YScanTextSet(YScanner* s, const char* text) {
    YScanTextReset(s);
    for (; *text; ++text) YScanTextAdd(s, static_cast<unsigned char>(*text));
}

int YScanToken(YScanner* s) {
    YScanValue = YTokenValue{};
    if (s->pending) {
        int token = s->pending;
        s->pending = 0;
        YScanTextReset(s);
        return token;
    }
    for (;;) {
        int c = YScanGet(s);
        if (s->atLineStart) {
            bool bad = false;
            c = lineStart(s, c, &bad);
            if (bad) return scan2Finish(s, YTOK_BADTOKEN);
            if (c < 0) continue;
        }
        if (YScanIsWhite(c) && s->sqlLevel != 1) continue;
        int token = scan2Dispatch(s, c);
        if (token != YSCAN_SKIP) return scan2Finish(s, token);
        s->textFailed = 0; // a skipped comment is no token
    }
}
