// Tiles and cursors: entry sizes from the dimensions (whole 16-bit words per row), the
// stored planes, refusal of what does not fit, and the tile's pattern attributes.
#include <string>
#include <vector>

#include "../res_fixture.h"

namespace {
using BitmapTest = ResTest;

// Row widths round up to whole 16-bit words. 17 bits need 2 words, so 4 bytes. 255 bits need 16
// words, so 32 bytes. A width of 0 needs nothing.
TEST_F(BitmapTest, RowsAreWholeWords) {
    struct Case {
        unsigned width, bytes;
    } const cases[] = {{0, 0}, {1, 2}, {16, 2}, {17, 4}, {32, 4}, {33, 6}, {255, 32}};
    for (const Case& c : cases) EXPECT_EQ(YBitmapRowBytes(c.width), c.bytes) << c.width;
}

TEST_F(BitmapTest, TileEntries) {
    PK_ID t = res(&YTileClassRec);
    const uint8_t bits[] = {0xF0, 0x01, 0x80, 0x00, 0x0F, 0xFF, 0xAA, 0x55, 0x12, 0x34, 0x56, 0x78};
    YTileDesc pattern;
    pattern.kind = YTILE_BITMAP;
    pattern.width = 20; // 4 bytes a row
    pattern.height = 3;
    ASSERT_EQ(YTileSetVariant(t, nullptr, 0, &pattern, bits), 1);
    const YVaresrcEntry* e = YVaresrcFindEntry(t, 0, 0);
    ASSERT_NE(e, nullptr);
    // The entry is 9 bytes before the bits plus 3 rows of 4 bytes, 21 in all. That is the size the
    // refusals must leave in place.
    EXPECT_EQ(YEntrySize(e), 9u + 3 * 4);
    YTileDesc back;
    const uint8_t* stored = nullptr;
    ASSERT_TRUE(YTileEntryRead(e, &back, &stored));
    EXPECT_EQ(back.width, 20);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(std::vector<uint8_t>(stored, stored + 12), std::vector<uint8_t>(bits, bits + 12));

    YTileDesc name;
    name.name = "dots";
    ASSERT_EQ(YTileSetVariant(t, nullptr, 1, &name, nullptr), 1);
    e = YVaresrcFindEntry(t, 1, YVARIANT_NONE);
    // The named tile "dots" is stored as a 14-byte entry on key 1, separate from key 0's bitmap.
    EXPECT_EQ(YEntrySize(e), 14u);
    ASSERT_TRUE(YTileEntryRead(e, &back, nullptr));
    EXPECT_STREQ(back.name, "dots");

    // What cannot be stored is refused, the tile keeps its variants.
    YTileDesc huge = pattern;
    // A width of 0xFFFF gives 8192 bytes a row, so 100 rows would be 819200 bytes. The range error
    // shows this size is refused.
    huge.width = 0xFFFF;
    huge.height = 100;
    std::vector<uint8_t> big(size_t{YBitmapRowBytes(0xFFFF)} * 100);
    std::string tooLong(YTILE_NAME_MAX + 1, 't');
    YTileDesc longName;
    longName.name = tooLong.c_str();
    // A bitmap descriptor with no bits, and kind 3, are refused with YE_BadValue. The topIndex
    // check only sees the last of these.
    YTileDesc noBits = pattern;
    YTileDesc badKind = pattern;
    badKind.kind = 3;
    EXPECT_EQ(YTileSetVariant(t, nullptr, 0, &huge, big.data()), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_RangeErr});
    EXPECT_EQ(YTileSetVariant(t, nullptr, 0, &longName, nullptr), 0);
    EXPECT_EQ(YTileSetVariant(t, nullptr, 0, &noBits, nullptr), 0);
    EXPECT_EQ(YTileSetVariant(t, nullptr, 0, &badKind, bits), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_BadValue});
    EXPECT_EQ(YEntrySize(YVaresrcFindEntry(t, 0, 0)), 21u);
}

TEST_F(BitmapTest, CursorEntries) {
    PK_ID c = res(&YCursorClassRec);
    YCursorDesc d;
    d.kind = YCURSOR_BITMAP;
    d.width = 17; // 4 bytes a row
    d.height = 2;
    d.hotX = 5;
    d.hotY = 1;
    const uint8_t mask[8] = {1, 2, 3, 4, 5, 6, 7, 8}, image[8] = {9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(YCursorSetVariant(c, nullptr, 0, &d, mask, image), 1);
    const YVaresrcEntry* e = YVaresrcFindEntry(c, 0, 0);
    // Width 17 gives 4 bytes a row, and 2 rows give 8 bytes per plane. The mask and image planes
    // together add 16 to the 10-byte head.
    EXPECT_EQ(YEntrySize(e), 10u + 2 * 8);
    YCursorDesc back;
    const uint8_t *m = nullptr, *i = nullptr;
    ASSERT_TRUE(YCursorEntryRead(e, &back, &m, &i));
    EXPECT_EQ(back.hotX, 5);
    EXPECT_EQ(back.hotY, 1);
    EXPECT_EQ(back.width, 17);
    EXPECT_EQ(std::vector<uint8_t>(m, m + 8), std::vector<uint8_t>(mask, mask + 8));
    EXPECT_EQ(std::vector<uint8_t>(i, i + 8), std::vector<uint8_t>(image, image + 8));

    YCursorDesc named;
    named.name = "wait";
    ASSERT_EQ(YCursorSetVariant(c, nullptr, 3, &named, nullptr, nullptr), 1);
    e = YVaresrcFindEntry(c, 3, YVARIANT_NONE);
    EXPECT_EQ(YEntrySize(e), 6u + 4);
    ASSERT_TRUE(YCursorEntryRead(e, &back, nullptr, nullptr));
    EXPECT_STREQ(back.name, "wait");

    // A missing image plane is refused. A name over YCURSOR_NAME_MAX is refused too, and key 3
    // keeps its 10-byte "wait" entry.
    EXPECT_EQ(YCursorSetVariant(c, nullptr, 0, &d, mask, nullptr), 0) << "a plane missing";
    EXPECT_EQ(topIndex(), unsigned{YE_BadValue});
    std::string tooLong(YCURSOR_NAME_MAX + 1, 'c');
    named.name = tooLong.c_str();
    EXPECT_EQ(YCursorSetVariant(c, nullptr, 3, &named, nullptr, nullptr), 0);
    EXPECT_EQ(YEntrySize(YVaresrcFindEntry(c, 3, YVARIANT_NONE)), 10u);
    EXPECT_EQ(get(c, YA_parentattr).v.u, unsigned{YA_cursor});
    EXPECT_EQ(YObjectQuery(c, YA_ParentVecAttr, 0), YA_CursorVec);
}

// Entries that do not match their dimensions are not read.
TEST_F(BitmapTest, MalformedEntriesAreNotRead) {
    uint8_t bytes[32] = {};
    auto* e = reinterpret_cast<YVaresrcEntry*>(bytes);
    YTileDesc tile;
    YEntryPut16(e, 0, 9 + 2);
    YEntryPut16(e, YTILE_OFF_HEIGHT, 2);
    YEntryPut16(e, YTILE_OFF_WIDTH, 16);
    YEntryPut8(e, YTILE_OFF_KIND, YTILE_BITMAP);
    EXPECT_FALSE(YTileEntryRead(e, &tile, nullptr)) << "two rows need 4 bytes";
    YEntryPut8(e, YTILE_OFF_KIND, YTILE_NAMED);
    std::memset(bytes + YTILE_OFF_NAME, 'x', sizeof bytes - YTILE_OFF_NAME);
    YEntryPut16(e, 0, sizeof bytes);
    EXPECT_FALSE(YTileEntryRead(e, &tile, nullptr)) << "a name without its end";
    YCursorDesc cursor;
    std::memset(bytes, 0, sizeof bytes);
    YEntryPut16(e, 0, 10 + 2 * 4 - 1);
    YEntryPut8(e, YCURSOR_OFF_KIND, YCURSOR_BITMAP);
    YEntryPut8(e, YCURSOR_OFF_WIDTH, 8);
    YEntryPut8(e, YCURSOR_OFF_HEIGHT, 2);
    EXPECT_FALSE(YCursorEntryRead(e, &cursor, nullptr, nullptr));
    YEntryPut16(e, 0, 10 + 2 * 4);
    EXPECT_TRUE(YCursorEntryRead(e, &cursor, nullptr, nullptr));
}

// The fixture sizes a tile to 5 by 3 through attributes, so every pattern test starts from 15
// blank cells.
class TileTest : public ResTest {
  protected:
    void SetUp() override {
        ResTest::SetUp();
        tile_ = res(&YTileClassRec);
        ASSERT_EQ(set(tile_, YA_width, Int(5)), 1);
        ASSERT_EQ(set(tile_, YA_height, Int(3)), 1);
    }
    PK_ID tile_ = 0;
};

TEST_F(TileTest, PatternFillsRowsAndReadsBack) {
    EXPECT_EQ(get(tile_, YA_width).v.i, 5);
    // The pattern reads back one character per cell, row after row, so a new 5-by-3 tile gives 15
    // spaces.
    EXPECT_STREQ(get(tile_, YA_pattern).v.s, std::string(15, ' ').c_str()) << "a new pattern";
    // Any character other than '#' reads back as a space. "#.#.##x#" fills row 1 with "# # #",
    // starts row 2 with "# #", and the rest stays blank.
    ASSERT_EQ(set(tile_, YA_pattern, Str("#.#.##x#")), 1) << "wraps after 5 characters";
    EXPECT_STREQ(get(tile_, YA_pattern).v.s, "# # ## #       ");
    EXPECT_STREQ(get(tile_, YA_pattern, Int(2)).v.s, "# #  ");
    // An indexed set writes one 1-based row, cut to 5 columns. Row 3 becomes "#####".
    ASSERT_EQ(set(tile_, YA_pattern, Str("#####extra"), Int(3)), 1) << "one row, cut at the width";
    EXPECT_STREQ(get(tile_, YA_pattern).v.s, "# # ## #  #####");
    ASSERT_EQ(set(tile_, YA_pattern, Str(" #"), Int(1)), 1) << "the rest of the row is cleared";
    EXPECT_STREQ(get(tile_, YA_pattern, Int(1)).v.s, " #   ");

    const uint8_t* bits = nullptr;
    YTileDesc d;
    ASSERT_TRUE(YTileEntryRead(YVaresrcFindEntry(tile_, 0, 0), &d, &bits));
    // Row 1 is " #   ": only the second pixel is set, so 0100 0000 gives 0x40. A width of 5 fits
    // one word, so row 3 starts at byte 4, and "#####" gives 0xF8.
    EXPECT_EQ(bits[0], 0x40) << "most significant bit first";
    EXPECT_EQ(bits[4], 0xF8) << "row 3, two bytes a row";

    // Resizing keeps what fits.
    ASSERT_EQ(set(tile_, YA_width, Int(2)), 1);
    ASSERT_EQ(set(tile_, YA_width, Int(4)), 1);
    EXPECT_STREQ(get(tile_, YA_pattern).v.s, " #  #   ##  ");
    // Seven rebuilds: the two sizes set in SetUp, the three pattern sets and the two width sets.
    EXPECT_EQ(rebuilds(tile_), 2 + 3 + 2);
    EXPECT_EQ(get(tile_, YA_parentattr).v.u, unsigned{YA_tile});
}

TEST_F(TileTest, NamesAndErrors) {
    // Rows are indexed from 1 up to the height. Widths cannot be negative, and a height of 0x10000
    // is too large.
    const Refused refused[] = {
        {"row 0", YA_pattern, Int(0), Str("#"), YE_IndexRange},
        {"row past the height", YA_pattern, Int(4), Str("#"), YE_IndexRange},
        {"enum row", YA_pattern, Enum(YEN_color_red), Str("#"), YE_IndexType},
        {"integer pattern", YA_pattern, YValue{}, Int(1), YE_TypeClash},
        {"negative width", YA_width, YValue{}, Int(-1), YE_BadValue},
        {"too many rows", YA_height, YValue{}, Int(0x10000), YE_BadValue},
        {"name integer", YA_name, YValue{}, Int(3), YE_TypeClash},
    };
    ExpectRefused(tile_, refused);
    int ok = 1;
    get(tile_, YA_pattern, Int(4), &ok);
    EXPECT_EQ(topIndex(), unsigned{YE_IndexRange});
    get(tile_, YA_name, YValue{}, &ok);
    EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail}) << "a bit pattern has no name";

    // Setting a name makes the tile named. After that, pattern and width reads are unavailable and
    // pattern writes are refused.
    ASSERT_EQ(set(tile_, YA_name, Str("hatch")), 1);
    EXPECT_STREQ(get(tile_, YA_name).v.s, "hatch");
    for (PK_Attribute attr : {YA_pattern, YA_width}) {
        get(tile_, attr, YValue{}, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail}) << "a named tile has no bits";
    }
    EXPECT_EQ(set(tile_, YA_pattern, Str("#")), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail});
}

TEST_F(TileTest, MemoryShortageLeavesThePattern) {
    ASSERT_EQ(set(tile_, YA_pattern, Str("#")), 1);
    // Key 0 holds "#". The pattern is now written under key 6.
    YVariantSetKey(YVK_TILE, 6);
    EveryAllocationFails([&] { return set(tile_, YA_pattern, Str("##")) == 1; },
                         [&] {
                             EXPECT_EQ(YVaresrcFindEntry(tile_, 6, YVARIANT_NONE), nullptr);
                             // While key 6 has no entry, the pattern read returns key 0's pattern.
                             EXPECT_STREQ(get(tile_, YA_pattern).v.s, "#              ");
                         });
    EXPECT_STREQ(get(tile_, YA_pattern).v.s, "##             ");
    YVariantSetKey(YVK_TILE, 0);
    EXPECT_STREQ(get(tile_, YA_pattern).v.s, "#              ") << "key 0 kept its pattern";
}
} // namespace
