// The packed entries of table fields in binary dialog files: each entry's bytes are pinned in
// the 32-bit little-endian layout whatever the host's record layout; a value that follows its
// source travels as 0; what no entry may hold is refused when it is read back.
#include <gtest/gtest.h>

#include <string>

#include "file/value.h"
#include "format/bile/biletable_int.h"

namespace {

using namespace ybiletable;

std::string hex(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t k = 0; k < n; ++k) {
        out += digits[bytes[k] >> 4];
        out += digits[bytes[k] & 15];
    }
    return out;
}

YTableCellEx fullCell() {
    YTableCellEx c{};
    c.flags = YTC_SENSITIVE | YTC_INH_ACTIVE;
    c.col = 0x0203;
    static char text[] = "x";
    c.content = text;
    c.xflags = 0;
    c.udType = DT_integer;
    c.maxchars = 0x1234;
    c.format = 0x01000011;
    c.fgc = 0x01000012;
    c.bgc = 0x01000013;
    c.font = 0x01000014;
    c.userdata.u = 0xA1B2C3D4;
    return c;
}

TEST(BiletableEntryTest, EntriesAreTheirPinnedBytes) {
    uint8_t out[kFullSize] = {};
    const YTableLine line{0x2C05, 7, 0x0150, 0x0009};
    EncodeLine(line, out);
    EXPECT_EQ(hex(out, kLineSize), "052c0000"
                                   "07"
                                   "5001"
                                   "0900");

    static YTableCellEx def{};
    static YTableCell cells[2]{};
    const YTableRow row{YTR_EXTENDED, 0x0102, 4, 2, cells, &def};
    EncodeRow(row, out);
    EXPECT_EQ(hex(out, kRowSize), "01000000"
                                  "0201"
                                  "0400"
                                  "0200"
                                  "01000000"
                                  "01000000");
    const YTableRow bare{0, 5, 0, 0, nullptr, nullptr};
    EncodeRow(bare, out);
    EXPECT_EQ(hex(out, kRowSize), "00000000"
                                  "0500"
                                  "0000"
                                  "0000"
                                  "00000000"
                                  "00000000");

    const YTableCellEx c = fullCell();
    EncodeCell(c, out);
    EXPECT_EQ(hex(out, kShortSize), "81000000"
                                    "0302"
                                    "01000000");
    EncodeFullCell(c, out);
    EXPECT_EQ(hex(out, kFullSize), "81000000"
                                   "0302"
                                   "01000000"
                                   "00000000"
                                   "06"
                                   "3412"
                                   "11000001"
                                   "12000001"
                                   "13000001"
                                   "14000001"
                                   "d4c3b2a1");
}

// Whatever follows its source is the source's: no mark, identifier or value of its own.
TEST(BiletableEntryTest, FollowersTravelAsNothing) {
    const unsigned follow = 1u << 6;
    struct Case {
        const char* what;
        uint32_t xflags;
        size_t at; // of the word that must be 0
    } cases[] = {
        {"format", (1u << YTX_FORMAT) * (1 + follow), 17},
        {"foreground", (1u << YTX_FGC) * (1 + follow), 21},
        {"background", (1u << YTX_BGC) * (1 + follow), 25},
        {"font", (1u << YTX_FONT) * (1 + follow), 29},
        {"userdata", (1u << YTX_USERDATA) * (1 + follow), 33},
    };
    for (const Case& k : cases) {
        YTableCellEx c = fullCell();
        c.xflags = k.xflags;
        uint8_t out[kFullSize] = {};
        EncodeFullCell(c, out);
        EXPECT_EQ(hex(out + k.at, 4), "00000000") << k.what;
        YTableCellEx back{};
        bool text = false, string = false;
        ASSERT_TRUE(DecodeFullCell(out, &back, &text, &string)) << k.what;
        EXPECT_EQ(back.xflags, k.xflags) << k.what;
    }
    YTableCellEx c = fullCell();
    c.flags |= YTC_INH_CONTENT | YTC_FOL_CONTENT;
    uint8_t out[kFullSize] = {};
    EncodeFullCell(c, out);
    EXPECT_EQ(hex(out + 6, 4), "00000000");
    EXPECT_FALSE(OwnContent(c));
    // An inherited text held as the cell's own copy (taken from a model) travels.
    c.flags &= ~YTC_FOL_CONTENT;
    EXPECT_TRUE(OwnContent(c));
}

TEST(BiletableEntryTest, StringsAndValuesThatCannotLiveInAFile) {
    YTableCellEx c = fullCell();
    static char u[] = "u";
    c.udType = DT_string;
    c.userdata.s = u;
    uint8_t out[kFullSize] = {};
    EncodeFullCell(c, out);
    EXPECT_EQ(hex(out + 14, 1), "05");
    EXPECT_EQ(hex(out + 33, 4), "01000000"); // the string follows as its own record
    EXPECT_TRUE(OwnUserdataText(c));
    c.udType = DT_pointer;
    c.userdata.p = &c;
    EncodeFullCell(c, out);
    EXPECT_EQ(hex(out + 14, 1), "01");
    EXPECT_EQ(hex(out + 33, 4), "00000000");
}

// An entry read back: the marks say which texts follow; a datatype no value may have and an
// alignment code outside 0..2 are refused, and a refused cell keeps no identifier.
TEST(BiletableEntryTest, DecodingGivesBackWhatWasWrittenAndRefusesWhatCannotBe) {
    const YTableCellEx c = fullCell();
    uint8_t out[kFullSize] = {};
    EncodeFullCell(c, out);
    YTableCellEx back{};
    bool text = false, string = false;
    ASSERT_TRUE(DecodeFullCell(out, &back, &text, &string));
    EXPECT_TRUE(text);
    EXPECT_FALSE(string);
    EXPECT_EQ(back.content, nullptr);
    EXPECT_EQ(back.col, c.col);
    EXPECT_EQ(back.flags, c.flags);
    EXPECT_EQ(back.maxchars, c.maxchars);
    EXPECT_EQ(back.format, c.format);
    EXPECT_EQ(back.font, c.font);
    EXPECT_EQ(back.udType, DT_integer);
    EXPECT_EQ(back.userdata.u, c.userdata.u);

    out[14] = 20; // no value has datatype 20
    EXPECT_FALSE(DecodeFullCell(out, &back, &text, &string));
    EXPECT_EQ(back.format | back.fgc | back.bgc | back.font, 0u);
    EXPECT_EQ(back.udType, DT_void);

    struct Case {
        uint32_t flags;
        bool sound;
    } lines[] = {{0u << YTL_ALIGN_SHIFT, true},
                 {1u << YTL_ALIGN_SHIFT, true},
                 {2u << YTL_ALIGN_SHIFT, true},
                 {3u << YTL_ALIGN_SHIFT, false}};
    for (const Case& k : lines) {
        EncodeLine(YTableLine{k.flags | YTL_VISIBLE, 1, 2, 3}, out);
        YTableLine l{};
        EXPECT_EQ(DecodeLine(out, &l), k.sound) << k.flags;
    }
}

} // namespace
