// Character sets of the host link: table A turns wire bytes into local ones, table B local
// bytes into wire ones. Both are built once, before the first packet, from the base table
// and the adjustments of the configured character set, and are only read afterwards.
#pragma once

#include <cstddef>
#include <string_view>

struct charset_pair {
    unsigned char x, y; // local x (through table B) arrives as y
};

struct charset_row {
    const char* aliases[4];
    const char* name;
    const charset_pair* pairs;
    size_t npairs;
};

struct charset_tables {
    unsigned char to_local[256]; // table A
    unsigned char to_wire[256];  // table B
};

// The known character sets; the first is the default.
extern const charset_row charset_rows[2];

// The row whose alias equals name (case ignored), or null.
const charset_row* charset_find(std::string_view name);

// The tables of one row: the base tables with the row's adjustments.
charset_tables charset_build(const charset_row& row);

// Selects the character set by its configured name (empty: the default) the first time it
// is called; later calls change nothing.
void charset_setup(const char* name);
void charset_reset(); // back to no selection (tests)

// The tables in use (the default set when none was selected).
const charset_tables& charset_current();

inline unsigned char char_to_local(unsigned char c) {
    return charset_current().to_local[c];
}
inline unsigned char char_to_wire(unsigned char c) {
    return charset_current().to_wire[c];
}

// Translates n bytes in place from the wire's character set into the local one.
void charset_to_local(unsigned char* p, size_t n);
