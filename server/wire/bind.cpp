// Character sets of the host link: the base table, the two known sets with their aliases
// and adjustments, and the one-time selection.
#include "server/wire/bind.h"

#include <iterator>

#include "server/wire/wirelog.h"

namespace {

// Table A from 0xA0 on (every byte below maps to itself); table B starts as its inverse.
constexpr unsigned char kBaseHigh[96] = {
    0xA0, 0xC0, 0xC2, 0xC8, 0xCA, 0xCB, 0xCE, 0xCF, 0xB4, 0xA9, 0xF7, 0xA8, 0xAC, 0xD9, 0xDB, 0xB3,
    0xAF, 0xDD, 0xFD, 0xB0, 0xC7, 0xE7, 0xD1, 0xF1, 0xA1, 0xBF, 0xA4, 0xA3, 0xA5, 0xA7, 0xB2, 0xA2,
    0xE2, 0xEA, 0xF4, 0xFB, 0xE1, 0xE9, 0xF3, 0xFA, 0xE0, 0xE8, 0xF2, 0xF9, 0xE4, 0xEB, 0xF6, 0xFC,
    0xC5, 0xEE, 0xD8, 0xC6, 0xE5, 0xED, 0xF8, 0xE6, 0xC4, 0xEC, 0xD6, 0xDC, 0xC9, 0xEF, 0xDF, 0xD4,
    0xC1, 0xC3, 0xE3, 0xD0, 0xF0, 0xCD, 0xCC, 0xD3, 0xD2, 0xD5, 0xF5, 0xD7, 0xAD, 0xDA, 0xB9, 0xFF,
    0xDE, 0xFE, 0xB7, 0xB5, 0xB6, 0xBE, 0xA6, 0xBC, 0xBD, 0xAA, 0xBA, 0xAB, 0xB8, 0xBB, 0xB1, 0xAE,
};

// In charset_build local x goes through table B to wire byte w; table A then maps w to y, and
// table B maps y to w when y is 0x80 or above.
constexpr charset_pair kLatin1[] = {
    {0xB4, 0x27}, {0xA9, 0x60}, {0xF7, 0x88}, {0xAC, 0x98}, {0xB3, 0xA3},
    {0xB2, 0x83}, {0xD7, 0x8A}, {0xAD, 0x9A}, {0xB9, 0x9F}, {0xA6, 0x2D},
    {0xB8, 0x20}, {0xAE, 0x20}, {0xA4, 0x80},
};

constexpr charset_pair kLatin2[] = {
    {0xBC, 0x9F}, {0xA5, 0xBC}, {0xA1, 0xA5}, {0xB7, 0xA1}, {0xA6, 0x8C}, {0xA9, 0x8A},
    {0xAB, 0x8D}, {0xAC, 0x8F}, {0xAE, 0x8E}, {0xB9, 0x9A}, {0xB1, 0xB9}, {0xBE, 0x9E},
    {0xB5, 0xBE}, {0xB6, 0x9C}, {0xBB, 0x9D}, {0xA4, 0x80},
};

// Bounds charset_build's scratch array; the assertion keeps every known row within it, so no pair
// is cut.
constexpr size_t kMaxPairs = 16;
static_assert(std::size(kLatin1) <= kMaxPairs && std::size(kLatin2) <= kMaxPairs);

// Folds only ASCII capitals, so bytes above 0x7F must match exactly; strings of different lengths
// never match.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return true;
}

// Built from the default row on first use, so char_to_local and char_to_wire work before
// charset_setup runs.
charset_tables& tables() {
    static charset_tables t = charset_build(charset_rows[0]);
    return t;
}

// Makes charset_setup one-shot until charset_reset clears it.
bool g_selected = false;

} // namespace

const charset_row charset_rows[2] = {
    {{"ISO88591", "ISO8859/1", "ISO8859-1", "ISO-8859-1"},
     "iso-8859-1",
     kLatin1,
     std::size(kLatin1)},
    {{"ISO88592", "ISO8859/2", "ISO8859-2", "ISO-8859-2"},
     "iso-8859-2",
     kLatin2,
     std::size(kLatin2)},
};

// The first alias match in row order wins; an empty name matches nothing, as no alias is empty.
const charset_row* charset_find(std::string_view name) {
    for (const charset_row& row : charset_rows)
        for (const char* alias : row.aliases)
            if (same_ignoring_case(name, alias)) return &row;
    return nullptr;
}

charset_tables charset_build(const charset_row& row) {
    charset_tables t;
    for (int i = 0; i < 256; ++i)
        t.to_local[i] = static_cast<unsigned char>(i < 0xA0 ? i : kBaseHigh[i - 0xA0]);
    // Inverts table A; if two bytes mapped to the same local byte, the larger one would win.
    for (int i = 0; i < 256; ++i) t.to_wire[t.to_local[i]] = static_cast<unsigned char>(i);

    // Every pair's wire byte is looked up in table B before any pair changes it.
    unsigned char w[kMaxPairs];
    size_t n = row.npairs < kMaxPairs ? row.npairs : kMaxPairs;
    // In chains such as {0xBC, 0x9F} then {0xA5, 0xBC}, a y is another pair's x; looking up every
    // w first stops later pairs reading moved entries.
    for (size_t k = 0; k < n; ++k) w[k] = t.to_wire[row.pairs[k].x];
    for (size_t k = 0; k < n; ++k) {
        unsigned char y = row.pairs[k].y;
        t.to_local[w[k]] = y;
        // An ASCII y changes only table A, so table B keeps mapping it to itself.
        if (y >= 0x80) t.to_wire[y] = w[k];
    }
    // The wire's control range 0x80..0xA0 has no local characters: both ways it is a blank.
    for (int i = 0; i < 256; ++i) {
        // Runs after the pairs, so it also overrides pair entries whose wire byte or table-B
        // result falls in this range.
        if (i >= 0x80 && i <= 0xA0) t.to_local[i] = 0x20;
        if (t.to_wire[i] >= 0x80 && t.to_wire[i] <= 0xA0) t.to_wire[i] = 0x20;
    }
    return t;
}

void charset_setup(const char* name) {
    // Later calls return here silently, even with a different name.
    if (g_selected) return;
    const charset_row* row = nullptr;
    if (name && *name) {
        row = charset_find(name);
        if (row)
            wire_log(2, "charset = %s -> %s", name, row->name);
        else
            wire_log(0, "unknown charset %s, forcing %s", name, charset_rows[0].name);
    } else {
        wire_log(2, "using charset %s", charset_rows[0].name);
    }
    // Assigns into the static object, so references from charset_current stay valid and see the
    // new tables.
    tables() = charset_build(row ? *row : charset_rows[0]);
    g_selected = true;
}

void charset_reset() {
    tables() = charset_build(charset_rows[0]);
    g_selected = false;
}

const charset_tables& charset_current() {
    return tables();
}

// Each byte indexes table A; n of 0 changes nothing.
void charset_to_local(unsigned char* p, size_t n) {
    const unsigned char* a = tables().to_local;
    for (size_t i = 0; i < n; ++i) p[i] = a[p[i]];
}
