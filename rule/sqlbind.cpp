// The SQL binding's host-variable resolver.
#include "rule/sqlbind.h"

#include <cstdint>

namespace {

bool sqlbindIsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of a reference's prefix at `p` ("_" or "X$" after the marker), 0 for none.
unsigned referencePrefix(const char* p) {
    // Answers 2 for '$' or ':' before '_' and 3 before "X$", so ":X$12 " leaves the digits "12"
    // next.
    if (p[0] != '$' && p[0] != ':') return 0;
    if (p[1] == '_') return 2;
    if (p[1] == 'X' && p[2] == '$') return 3;
    return 0;
}

} // namespace

int YSqlResolveHostVars(PK_ID, YPcodeState* st, const char* text) {
    char quote = 0;
    unsigned references = 0;
    for (const char* p = text; *p;) {
        if (quote) {
            // Inside quotes only the same quote character ends the literal, so markers within
            // string literals are never references.
            if (*p++ == quote) quote = 0;
            continue;
        }
        if (*p == '\'' || *p == '"') {
            quote = *p++;
            continue;
        }
        const unsigned prefix = referencePrefix(p);
        if (!prefix) {
            ++p;
            continue;
        }
        p += prefix;
        uint64_t number = 0;
        // Digits past the fifteenth are consumed but not added; "$_007" gives 7.
        for (unsigned digits = 0; sqlbindIsDigit(*p); ++p)
            if (digits++ < 15) number = number * 10 + static_cast<unsigned>(*p - '0');
        // No digits, or only zeros, names no variable and runs nothing.
        if (!number) continue;
        YValue value{};
        // Only references that ran are counted, so the mode alternates 0, 1, 0 in text order.
        YPcodeRunSubBlock(st, number, &value, references++ % 2, 0);
    }
    return 0;
}
