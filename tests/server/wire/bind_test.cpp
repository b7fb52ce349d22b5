// Character sets of the link: the two sets' translations both ways, the aliases, and the
// selection that happens once.
#include "../wire_test.h"

namespace {

using CharsetTest = WireTest;

// One expected translation: the byte passed to char_to_local or char_to_wire, and the byte it must
// return.
struct byte_case {
    unsigned char from, to;
};

// The set is named in upper case with hyphens. in[] checks the wire-to-local direction and out[]
// the local-to-wire direction, and 0x41 shows ASCII passing unchanged both ways. The streamed
// int(c.from) names the failing byte.
TEST_F(CharsetTest, Latin1Translations) {
    charset_setup("ISO-8859-1");
    const byte_case in[] = {{0xA8, 0x27}, {0xFC, 0x20}, {0x41, 0x41}, {0xA0, 0x20},
                            {0xAF, 0xA3}, {0xBB, 0xA3}, {0xBA, 0x80}, {0xE1, 0xC3}};
    for (const byte_case& c : in) EXPECT_EQ(char_to_local(c.from), c.to) << int(c.from);
    const byte_case out[] = {{0x80, 0xBA}, {0xA3, 0xAF}, {0x41, 0x41}, {0x27, 0x27},
                             {0x83, 0xBE}, {0x81, 0x20}, {0xC3, 0xE1}};
    for (const byte_case& c : out) EXPECT_EQ(char_to_wire(c.from), c.to) << int(c.from);
}

// Chosen through the slash alias. 0x97 lies in the wire range 0x80..0xA0, so it arrives as a blank
// like every byte of that range.
TEST_F(CharsetTest, Latin2Translations) {
    charset_setup("iso8859/2");
    const byte_case in[] = {{0xF6, 0x8C}, {0xA9, 0x8A}, {0x97, 0x20}};
    for (const byte_case& c : in) EXPECT_EQ(char_to_local(c.from), c.to) << int(c.from);
    const byte_case out[] = {{0x8C, 0xF6}, {0x8A, 0xA9}, {0x80, 0xBA}};
    for (const byte_case& c : out) EXPECT_EQ(char_to_wire(c.from), c.to) << int(c.from);
}

// Builds each row's tables directly with charset_build instead of charset_setup, so the one-time
// selection does not confine the check to a single set.
TEST_F(CharsetTest, WireControlRangeArrivesAsBlanks) {
    for (const charset_row& row : charset_rows) {
        SCOPED_TRACE(row.name);
        charset_tables t = charset_build(row);
        for (int i = 0x80; i <= 0xA0; ++i) EXPECT_EQ(t.to_local[i], 0x20) << i;
        for (int i = 0; i < 0x80; ++i) EXPECT_EQ(t.to_local[i], i) << i;
        // No local byte may go out inside 0x80..0xA0, the range that arrives as blanks.
        for (int i = 0; i < 256; ++i) {
            EXPECT_FALSE(t.to_wire[i] >= 0x80 && t.to_wire[i] <= 0xA0) << i;
            // Byte 0 is skipped because NUL ends a string and may map to itself.
            if (i) {
                EXPECT_NE(t.to_wire[i], 0) << i; // no character is lost as a NUL
            }
        }
    }
}

// The matches show that case is ignored and that "8859" may be followed by a hyphen, a slash or
// nothing. Other names, partial names and the empty name match no row.
TEST_F(CharsetTest, AliasesIgnoreCase) {
    const struct {
        const char* name;
        const char* set; // null: no match
    } cases[] = {
        {"ISO88591", "iso-8859-1"},   {"iso8859/1", "iso-8859-1"},  {"Iso8859-1", "iso-8859-1"},
        {"ISO-8859-1", "iso-8859-1"}, {"ISO88592", "iso-8859-2"},   {"iso8859/2", "iso-8859-2"},
        {"ISO8859-2", "iso-8859-2"},  {"iso-8859-2", "iso-8859-2"}, {"latin2", nullptr},
        {"ISO-8859-15", nullptr},     {"ISO-8859-", nullptr},       {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const charset_row* row = charset_find(c.name);
        if (!c.set)
            EXPECT_EQ(row, nullptr);
        else
            EXPECT_STREQ(row ? row->name : "", c.set);
    }
}

// charset_reset before each case undoes the one-time choice. An unknown name, "" and null all end
// in iso-8859-1, but only the unknown name logs at level 0. Each expected line starts with its
// level digit.
TEST_F(CharsetTest, SetupLogsItsChoice) {
    const struct {
        const char* name;
        const char* line;
        unsigned char wire_f6; // tells the sets apart
    } cases[] = {
        {"latin2", "0 unknown charset latin2, forcing iso-8859-1", 0x2D},
        {"", "2 using charset iso-8859-1", 0x2D},
        {nullptr, "2 using charset iso-8859-1", 0x2D},
        {"ISO-8859-2", "2 charset = ISO-8859-2 -> iso-8859-2", 0x8C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        charset_reset();
        lines.clear();
        charset_setup(c.name);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_EQ(char_to_local(0xF6), c.wire_f6);
    }
}

// After a first selection, a second call logs nothing and leaves the first set in effect: 0xF6
// still becomes 0x8C, as in Latin2Translations.
TEST_F(CharsetTest, SelectedOnceOnly) {
    charset_setup("ISO88592");
    lines.clear();
    charset_setup("ISO88591");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(char_to_local(0xF6), 0x8C);
}

// The decoder translates request strings into the selected set. The two wire bytes come back as
// the local bytes from Latin2Translations.
TEST_F(CharsetTest, RequestsArriveInTheSelectedSet) {
    charset_setup("ISO8859-2");
    drv_packet_buffer p_buf = packet_with(request(PKDRV_HELP).str(3, "\xF6\xA9").build());
    drv_packet& p = p_buf.packet;
    drv_request r;
    ASSERT_EQ(drv_ntoh(p, r), drv_decoded::ok);
    EXPECT_STREQ(r.help.tag, "\x8C\x8A");
}

} // namespace
