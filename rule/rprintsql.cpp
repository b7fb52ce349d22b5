// The rule printer's embedded SQL: the statement text from the rule's string pool, with
// each numbered placeholder that the parser put in place of a host expression (the marker
// ':' or '$', "X$", the number and a blank) written back as the marker and the expression
// in parentheses. The host expressions hang in a chain, the newest first.
#include <cstring>

#include "file/ffao.h"
#include "file/stream.h"
#include "rule/rprint_int.h"

namespace yrprint {

namespace {
constexpr unsigned kHostsMax = 255;

// The length of the placeholder at text (0 when there is none) and its number.
size_t placeholder(const char* text, size_t room, unsigned* number) {
    if (room < 5 || (text[0] != ':' && text[0] != '$') || text[1] != 'X' || text[2] != '$')
        return 0;
    size_t k = 3;
    unsigned n = 0;
    while (k < room && text[k] >= '0' && text[k] <= '9' && n <= kHostsMax)
        n = n * 10 + static_cast<unsigned>(text[k++] - '0');
    if (k == 3 || k >= room || text[k] != ' ') return 0;
    *number = n;
    return k + 1;
}

// The expression of host n (1 = the first written), or 0.
uint16_t host(const Printer& p, uint16_t sql, unsigned n) {
    uint32_t count = field(p, sql, 1);
    if (n < 1 || n > count) return 0;
    uint16_t at = child(p, sql, 2);
    for (uint32_t k = count; at && k > n; --k) at = child(p, at, 0);
    return kindAt(p, at) == YN_SQLHOST ? child(p, at, 1) : 0;
}
} // namespace

void sqlText(Printer& p, uint16_t at) {
    uint32_t offset = field(p, at, 3);
    if (!p.strings->bytes || !offset || offset >= p.strings->length) return;
    const char* text = p.strings->bytes + offset;
    size_t length = textLength(text, p.strings->length - offset);
    for (size_t k = 0; k < length;) {
        unsigned n = 0;
        size_t skip = placeholder(text + k, length - k, &n);
        uint16_t value = skip ? host(p, at, n) : 0;
        if (!value) {
            YStreamPutc(p.s, text[k++]);
            continue;
        }
        YStreamPrintf(p.s, "%c(", text[k]);
        expr(p, value);
        YStreamPuts(p.s, ")");
        k += skip;
    }
}

} // namespace yrprint
