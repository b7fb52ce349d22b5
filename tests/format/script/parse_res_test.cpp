// Resources as the parser stores them: the variants of colours, fonts, formats, tiles,
// cursors, accelerators, messages, sources and targets, read back through the classes.
#include "../parse_fixture.h"

#include <cstring>

#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/resvar.h"

namespace {
// Each test gets its own dialog parsed from resources.dlg, and most tests look its resources up by
// name. Tests that need faulty input parse their own text with Parse, and its diagnostics are then
// read from ErrWin.
class ParseResTest : public ParseTest {
  protected:
    void SetUp() override {
        ParseTest::SetUp();
        dialog_ = ParseFile("resources.dlg");
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    // Looks up the named object under dialog_ and its entry for the variant index. A failed lookup
    // is only recorded, not fatal, and the result is returned even when null. The object and
    // variant go into each message so a failing case can be told apart.
    const YVaresrcEntry* Entry(const char* name, unsigned variant) {
        PK_ID object = Find(dialog_, name);
        EXPECT_NE(object, 0u) << name;
        const YVaresrcEntry* e = YVaresrcFindEntry(object, variant, YVARIANT_NONE);
        EXPECT_NE(e, nullptr) << name << " variant " << variant;
        return e;
    }
    // The bits of a bitmap row as '#' and '.'.
    static std::string Row(const uint8_t* bits, unsigned width, unsigned row) {
        std::string out;
        // Rows are YBitmapRowBytes(width) bytes apart, so a row start depends only on the width
        // the caller passes.
        const uint8_t* r = bits + row * YBitmapRowBytes(width);
        // Column c is bit 7 - c % 8 of byte c / 8, most significant bit first. For example, with
        // width 3 the columns are bits 0x80, 0x40 and 0x20 of the row's first byte, and bits past
        // the width are never read.
        for (unsigned c = 0; c < width; ++c) out += (r[c / 8] & (0x80 >> (c % 8))) ? '#' : '.';
        return out;
    }
    // Stays 0 until SetUp parses the file; SetUp's ASSERT ends the test before any case can use a
    // 0 id.
    PK_ID dialog_ = 0;
};
} // namespace

TEST_F(ParseResTest, ColorVariants) {
    struct Case {
        unsigned variant;
        uint32_t flags;
        uint8_t kind;
        uint8_t components[3];
        uint8_t grey;
        uint32_t alpha;
        const char* name;
    };
    // Variant 0 is a named colour with a grey level and two packed alpha values. Variants 1 and 2
    // give three components as RGB and HLS. Variant 3 has only alpha flags and no spec, so its
    // expected kind is 0 and is never compared.
    const Case cases[] = {
        {0,
         YCOLOR_SPEC | YCOLOR_GREY | YCOLOR_BW | YCOLOR_ALPHA,
         YCOLOR_NAME,
         {},
         100,
         1 << YALPHA_DIMMED | 2 << YALPHA_REVERSED,
         "red"},
        {1, YCOLOR_SPEC | YCOLOR_BW | YCOLOR_WHITE, YCOLOR_RGB, {255, 0, 0}, 0, 0, nullptr},
        {2, YCOLOR_SPEC | YCOLOR_ALPHA, YCOLOR_HLS, {10, 20, 30}, 0, 0, nullptr},
        {3, YCOLOR_ALPHA, 0, {}, 0, 1 << YALPHA_BLINKING | 2 << YALPHA_UNDERLINED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        YColorDesc desc;
        ASSERT_TRUE(YColorEntryRead(Entry("Red", c.variant), &desc));
        EXPECT_EQ(desc.flags, c.flags);
        // The fields of desc are compared only where the flags or kind say they were set, since
        // the others are not given in every variant. Grey is the exception and is always compared:
        // it is 0 where the source sets none.
        if (c.flags & YCOLOR_SPEC) {
            EXPECT_EQ(desc.kind, c.kind);
        }
        if (c.kind == YCOLOR_NAME) {
            EXPECT_STREQ(desc.name, c.name);
        }
        if (c.kind == YCOLOR_RGB || c.kind == YCOLOR_HLS) {
            EXPECT_EQ(0, std::memcmp(desc.component, c.components, 3));
        }
        EXPECT_EQ(desc.grey, c.grey);
        if (c.flags & YCOLOR_ALPHA) {
            EXPECT_EQ(desc.alpha, c.alpha);
        }
    }
}

// A hue of 300 does not fit the 8-bit component. It is kept as 300 - 256 = 44, and the parse still
// succeeds with a warning rather than an error.
TEST_F(ParseResTest, HlsHueIsKeptInEightBitsWithAWarning) {
    PK_ID d = Parse("dialog H\ncolor C hls(300, 1, 2);");
    ASSERT_NE(d, 0u) << ErrWin();
    YColorDesc desc;
    ASSERT_TRUE(YColorEntryRead(YVaresrcFindEntry(Find(d, "C"), 0, YVARIANT_NONE), &desc));
    EXPECT_EQ(desc.component[0], 44);
    EXPECT_NE(ErrWin().find("*** Warning in file `t.dlg', line 2:\n    hls hue=300 out of range "
                            "[0..255], kept as 44"),
              std::string::npos)
        << ErrWin();
}

TEST_F(ParseResTest, FontVariants) {
    struct Case {
        const char* font;
        unsigned variant;
        const char* face;
        uint8_t kind, size, style;
        uint8_t widthFactor, widthOffset, heightFactor, heightOffset;
    };
    // Big sets every field. Its offsets are compared as the raw bytes the descriptor holds.
    // Plain's variant 0 gives only a face, so its factors read 100 and offsets 0. Variant 1 adds a
    // size and height factor, and variant 2 changes face and width offset.
    const Case cases[] = {
        {"Big", 0, "Arial", YFONT_SIZED, 12, YFONT_BOLD | YFONT_ITALIC, 120, 2, 100, 0xFD},
        {"Plain", 0, "Courier", YFONT_FACE, 0, 0, 100, 0, 100, 0},
        {"Plain", 1, "Courier", YFONT_SIZED, 10, 0, 100, 0, 90, 0},
        {"Plain", 2, "Times", YFONT_FACE, 0, 0, 100, 4, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.variant));
        YFontDesc desc;
        ASSERT_TRUE(YFontEntryRead(Entry(c.font, c.variant), &desc));
        EXPECT_STREQ(desc.name, c.face);
        EXPECT_EQ(desc.kind, c.kind);
        EXPECT_EQ(desc.size, c.size);
        EXPECT_EQ(desc.style, c.style);
        EXPECT_EQ(desc.widthFactor, c.widthFactor);
        EXPECT_EQ(desc.widthOffset, c.widthOffset);
        EXPECT_EQ(desc.heightFactor, c.heightFactor);
        EXPECT_EQ(desc.heightOffset, c.heightOffset);
    }
}

TEST_F(ParseResTest, FormatVariants) {
    // Variant 1 of Several is looked up directly. Empty has no entry for variant 0, so the lookup
    // returns null instead of an empty format.
    const YFormatEntry* num = YFormatFindEntry(Find(dialog_, "Num"), 0, YVARIANT_NONE);
    ASSERT_NE(num, nullptr);
    EXPECT_STREQ(num->format, "%d");
    const YFormatEntry* hex = YFormatFindEntry(Find(dialog_, "Several"), 1, YVARIANT_NONE);
    ASSERT_NE(hex, nullptr);
    EXPECT_STREQ(hex->format, "%x");
    EXPECT_EQ(YFormatFindEntry(Find(dialog_, "Empty"), 0, YVARIANT_NONE), nullptr);
}

TEST_F(ParseResTest, TileBitmaps) {
    YTileDesc desc;
    const uint8_t* bits = nullptr;
    // Hatch is 16 columns wide, so each row spans two bytes and Row reads bits from both. Gray is
    // a named tile, checked by name only. Steps is only 3 wide, so its row ends inside the first
    // byte.
    ASSERT_TRUE(YTileEntryRead(Entry("Hatch", 0), &desc, &bits));
    EXPECT_EQ(desc.kind, YTILE_BITMAP);
    EXPECT_EQ(desc.width, 16);
    EXPECT_EQ(desc.height, 2);
    EXPECT_EQ(Row(bits, 16, 0), "#.#.#.#.#.#.#.#.");
    EXPECT_EQ(Row(bits, 16, 1), ".#.#.#.#.#.#.#.#");
    ASSERT_TRUE(YTileEntryRead(Entry("Gray", 0), &desc, &bits));
    EXPECT_EQ(desc.kind, YTILE_NAMED);
    EXPECT_STREQ(desc.name, "gray50");
    ASSERT_TRUE(YTileEntryRead(Entry("Steps", 0), &desc, &bits));
    EXPECT_EQ(Row(bits, 3, 0), "#.#");
}

TEST_F(ParseResTest, TileRowsKeepTheirWidth) {
    // The tile is declared 3 by 2. "#.##" is cut to "#.#", with the fourth column reported. In
    // "?#" the '?' is dropped as a clear column, and the short row is filled clear, giving ".#.".
    // "###" would be a third row and is reported and ignored.
    PK_ID d = Parse("dialog T\ntile A 3, 2, \"#.##\", \"?#\", \"###\";");
    ASSERT_NE(d, 0u) << ErrWin();
    YTileDesc desc;
    const uint8_t* bits = nullptr;
    ASSERT_TRUE(YTileEntryRead(YVaresrcFindEntry(Find(d, "A"), 0, YVARIANT_NONE), &desc, &bits));
    EXPECT_EQ(Row(bits, 3, 0), "#.#");
    EXPECT_EQ(Row(bits, 3, 1), ".#.");
    EXPECT_NE(ErrWin().find("Tile wider than specified - ...\"#\" ignored"), std::string::npos);
    EXPECT_NE(ErrWin().find("Invalid character in tile spec '?' ignored"), std::string::npos);
    EXPECT_NE(ErrWin().find("Tile higher than specified - \"###\" ignored"), std::string::npos);
}

// A picture keeps the low 16 bits of its sizes (a cursor the low 8) and its rows are read
// against what it keeps.
TEST_F(ParseResTest, PictureSizesKeepTheirLowBits) {
    // Only what this parse writes is kept in said, so messages from SetUp's file cannot satisfy or
    // break the checks below.
    size_t before = ErrWin().size();
    // 65538 = 0x10002 keeps 2, and 131073 = 0x20001 keeps 1. For the cursor, 259 = 0x103 keeps 3
    // and 257 = 0x101 keeps 1. The rows are then checked against those kept sizes, which is why
    // "#.#" is cut to two columns and the second rows are dropped.
    PK_ID d = Parse("dialog T\ntile A 65538, 131073, \"#.#\", \"#\";\n"
                    "cursor K 259, 257, \"+o#X\", \"+\";");
    ASSERT_NE(d, 0u) << ErrWin();
    const std::string said = ErrWin().substr(before);
    YTileDesc tile;
    const uint8_t* bits = nullptr;
    ASSERT_TRUE(YTileEntryRead(YVaresrcFindEntry(Find(d, "A"), 0, YVARIANT_NONE), &tile, &bits));
    EXPECT_EQ(tile.width, 2);
    EXPECT_EQ(tile.height, 1);
    EXPECT_EQ(Row(bits, 2, 0), "#.");
    EXPECT_NE(said.find("Tile wider than specified - ...\"#\" ignored"), std::string::npos);
    EXPECT_NE(said.find("Tile higher than specified - \"#\" ignored"), std::string::npos);
    YCursorDesc cursor;
    const uint8_t *mask = nullptr, *image = nullptr;
    ASSERT_TRUE(YCursorEntryRead(YVaresrcFindEntry(Find(d, "K"), 0, YVARIANT_NONE), &cursor, &mask,
                                 &image));
    EXPECT_EQ(cursor.width, 3);
    EXPECT_EQ(cursor.height, 1);
    // Each cursor character sets both planes. In "+o#", '+' sets mask and image, 'o' only the
    // mask, and '#' only the image. This gives mask "##." and image "#.#".
    EXPECT_EQ(Row(mask, 3, 0), "##.");
    EXPECT_EQ(Row(image, 3, 0), "#.#");
    EXPECT_NE(said.find("Cursor wider than specified - ...\"X\" ignored"), std::string::npos);
    EXPECT_NE(said.find("Cursor higher than specified - \"+\" ignored"), std::string::npos);
    // The dropped high bits of the sizes produce no message of their own; only the overlong rows
    // are reported.
    EXPECT_EQ(said.find("size"), std::string::npos) << said;
}

TEST_F(ParseResTest, CursorPlanesAndHotSpot) {
    YCursorDesc desc;
    const uint8_t *mask = nullptr, *image = nullptr;
    // Arrow's first row shows that 'X' and '#' both set only the image, and the trailing columns
    // are clear in both planes. Cross is read at variant 1 to check a hot spot other than the
    // origin, and Wait is a named cursor.
    ASSERT_TRUE(YCursorEntryRead(Entry("Arrow", 0), &desc, &mask, &image));
    EXPECT_EQ(desc.kind, YCURSOR_BITMAP);
    EXPECT_EQ(desc.width, 8);
    EXPECT_EQ(desc.height, 2);
    EXPECT_EQ(desc.hotX, 0);
    EXPECT_EQ(desc.hotY, 0);
    EXPECT_EQ(Row(mask, 8, 0), ".##....."); // "X+o#...."
    EXPECT_EQ(Row(image, 8, 0), "##.#....");
    EXPECT_EQ(Row(mask, 8, 1), "####....");
    EXPECT_EQ(Row(image, 8, 1), "####....");
    ASSERT_TRUE(YCursorEntryRead(Entry("Cross", 1), &desc, &mask, &image));
    EXPECT_EQ(desc.hotX, 1);
    EXPECT_EQ(desc.hotY, 0);
    ASSERT_TRUE(YCursorEntryRead(Entry("Wait", 0), &desc, &mask, &image));
    EXPECT_EQ(desc.kind, YCURSOR_NAMED);
    EXPECT_STREQ(desc.name, "wait");
}

TEST_F(ParseResTest, InvalidCursorCharactersLeaveBothPlanesClear) {
    PK_ID d = Parse("dialog C\ncursor K 3, 1, \"+?+\";");
    ASSERT_NE(d, 0u) << ErrWin();
    YCursorDesc desc;
    const uint8_t *mask = nullptr, *image = nullptr;
    ASSERT_TRUE(
        YCursorEntryRead(YVaresrcFindEntry(Find(d, "K"), 0, YVARIANT_NONE), &desc, &mask, &image));
    // The invalid '?' sets neither plane, so its column is clear in both while the '+' on each
    // side sets both.
    EXPECT_EQ(Row(mask, 3, 0), "#.#");
    EXPECT_EQ(Row(image, 3, 0), "#.#");
    EXPECT_NE(ErrWin().find("Invalid character in cursor spec '?' ignored"), std::string::npos);
}

TEST_F(ParseResTest, AcceleratorVariants) {
    YAccelDesc desc;
    // Save is a character key with two modifiers. The three variants of Keys cover a key code with
    // shift, a key given by a string, and a mnemonic, whose other fields are not compared.
    ASSERT_TRUE(YAccelEntryRead(Entry("Save", 0), &desc));
    EXPECT_EQ(desc.kind, YACCEL_CHAR);
    EXPECT_EQ(desc.key, 'S');
    EXPECT_EQ(desc.modifiers, YACCEL_ALT | YACCEL_CONTROL);
    ASSERT_TRUE(YAccelEntryRead(Entry("Keys", 0), &desc));
    EXPECT_EQ(desc.kind, YACCEL_KEY);
    EXPECT_EQ(desc.key, 1);
    EXPECT_EQ(desc.modifiers, YACCEL_SHIFT);
    ASSERT_TRUE(YAccelEntryRead(Entry("Keys", 1), &desc));
    EXPECT_EQ(desc.kind, YACCEL_STRING);
    EXPECT_STREQ(desc.name, "Esc");
    ASSERT_TRUE(YAccelEntryRead(Entry("Keys", 2), &desc));
    EXPECT_EQ(desc.kind, YACCEL_MNEMONIC);
}

TEST_F(ParseResTest, MessageParameters) {
    PK_ID msg = Find(dialog_, "Msg");
    // Parameters are counted from 1. The second has no label, which reads as label 0, and Bare
    // declares none, so its count is 0.
    ASSERT_EQ(YMessageParamCount(msg), 2u);
    EXPECT_EQ(YMessageParamAt(msg, 1)->datatype, DT_integer);
    EXPECT_STREQ(YLabelName(YMessageParamAt(msg, 1)->label), "Count");
    EXPECT_EQ(YMessageParamAt(msg, 2)->datatype, DT_string);
    EXPECT_EQ(YMessageParamAt(msg, 2)->label, 0u);
    EXPECT_EQ(YMessageParamCount(Find(dialog_, "Bare")), 0u);
}

TEST_F(ParseResTest, TransferEntries) {
    auto entry = [&](const char* name, unsigned variant) {
        // Entry returns the generic variant entry, and the lambda views it as an exchange entry
        // with its type and action arrays.
        return reinterpret_cast<const YDataexchEntry*>(Entry(name, variant));
    };
    const YDataexchEntry* drag = entry("Drag", 0);
    ASSERT_NE(drag, nullptr);
    // Drag lists two types, an enum value and a string. Drop lists one type and one action,
    // compared as the numbers the parser stored.
    ASSERT_EQ(drag->typeCount, 2);
    EXPECT_EQ(drag->types[0].type, DT_enum);
    EXPECT_EQ(drag->types[0].v.i, 300);
    EXPECT_EQ(drag->types[1].type, DT_string);
    EXPECT_STREQ(drag->types[1].v.s, "file");
    const YDataexchEntry* drop = entry("Drop", 0);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->typeCount, 1);
    ASSERT_EQ(drop->actionCount, 1);
    EXPECT_EQ(drop->actions[0], 402u);
}

TEST_F(ParseResTest, SameIndexLabelTwiceLaterEntryWins) {
    // The second "1:" entry replaces the first for the same variant instead of being refused, so
    // variant 1 reads "blue".
    PK_ID d = Parse("dialog S\ncolor C { 1: \"red\"; 1: \"blue\"; }");
    ASSERT_NE(d, 0u) << ErrWin();
    YColorDesc desc;
    ASSERT_TRUE(YColorEntryRead(YVaresrcFindEntry(Find(d, "C"), 1, YVARIANT_NONE), &desc));
    EXPECT_STREQ(desc.name, "blue");
}
