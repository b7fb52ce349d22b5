// Embedded SQL: "exec sql" starts a statement whose text is passed on raw (SQLTEXT) up to
// ";" or a host marker ":(" or "$(", where the parser reads a host expression as tokens.
// The level counts where the scanner is: 0 outside, 1 in SQL text, 2 and more inside a host
// expression (one more for each open "(" or "[").
#include <cstring>

#include "format/script/scan_int.h"

namespace {
// Collects raw SQL text into the token text: runs of white space become one blank (none at
// the start), quoted parts are copied with each white-space character as one blank. The
// character that stopped it: ";" (not stored), ":" or "$" before "(" (left unread), or 0.
int collectRaw(YScanner* s) {
    bool blank = true;
    for (;;) {
        int c = YScanGet(s);
        if (c == 0 || c == ';') return c;
        if (c == ':' || c == '$') {
            int d = YScanGet(s);
            YScanUnget(s, d);
            if (d == '(') return c;
        } else if (c == '\n' || YScanIsWhite(c)) {
            if (c == '\n') YScanCountLine(s);
            if (!blank) YScanTextAdd(s, ' ');
            blank = true;
            continue;
        }
        YScanTextAdd(s, c);
        blank = false;
        if (c != '"' && c != '\'') continue;
        for (int q = YScanGet(s); q != c; q = YScanGet(s)) {
            if (q == 0) return 0;
            if (q == '\n') YScanCountLine(s);
            YScanTextAdd(s, q == '\n' || YScanIsWhite(q) ? ' ' : q);
        }
        YScanTextAdd(s, c);
    }
}

// The token for the character that stopped the text, with the level after it.
int sqlEnd(YScanner* s, int stop) {
    if (stop == ':' || stop == '$') {
        s->sqlLevel = 1;
        return stop == '$' ? YTOK_SQLTEXT_DOLLAR : YTOK_SQLTEXT;
    }
    YScanUnget(s, stop);
    s->sqlLevel = 0;
    return YTOK_SQLTEXT;
}

// After "exec": skips white space (and line ends outside line mode) and reads the next word.
bool followedBySql(YScanner* s) {
    int c = YScanGet(s);
    while (YScanIsWhite(c) || (c == '\n' && !s->lineMode)) {
        if (c == '\n') YScanCountLine(s);
        c = YScanGet(s);
    }
    char word[4] = {};
    unsigned n = 0;
    while (YScanIsWordChar(c)) {
        if (n < 4) word[n] = static_cast<char>(c);
        ++n;
        c = YScanGet(s);
    }
    YScanUnget(s, c);
    return n == 3 && std::memcmp(word, "sql", 3) == 0;
}
} // namespace

int YScanSqlStart(YScanner* s) {
    if (!followedBySql(s)) return YTOK_EXEC;
    YScanTextSet(s, "exec sql ");
    uint32_t start = s->textLength;
    int stop = collectRaw(s);
    YScanValue.text = s->text + start;
    return sqlEnd(s, stop);
}

int YScanSqlMore(YScanner* s) {
    YScanTextReset(s);
    YScanTextAdd(s, ' ');
    int stop = collectRaw(s);
    YScanValue.text = s->text;
    return sqlEnd(s, stop);
}
