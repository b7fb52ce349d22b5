// Colours without the window system: the colour table, names, HLS, the colour an entry or
// the application asks for, and the colours of a screen.
#include <string>

#include "engine_test.h"
#include "object/resources/color.h"
#include "wsi/resources/icolor.h"

namespace {
class ColorTest : public EngineTest {};

// Each case is checked in three ways: the row's name, its system index, and the lookup of that
// name giving back the same row. The rgb is compared only when the system index is -1, so the 0
// given for the system rows is never read.
TEST_F(ColorTest, TableRowsInOrder) {
    struct Case {
        unsigned row;
        const char* name;
        int sysIndex;
        YiColorRef rgb;
    };
    const Case cases[] = {
        {0, "BLACK", -1, YiRgb(0, 0, 0)},
        {2, "BROWN", -1, YiRgb(127, 127, 0)},
        {4, "DARKBLUE", -1, YiRgb(0, 0, 127)}, // dark is 127, not 128
        {6, "DARKGREY", -1, YiRgb(127, 127, 127)},
        {14, "YELLOW", -1, YiRgb(255, 255, 0)},
        {15, "CLR_ACTIVEBORDER", 10, 0},
        {23, "CLR_ACTIVETITLETEXT", 9, 0},
        {32, "CLR_SCROLLBAR", 0, 0},
        {35, "CLR_WINDOWTEXT", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const YiColorName& row = YiColorRow(c.row);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.sysIndex, c.sysIndex);
        // Rows with a system index take their colour from elsewhere, so only fixed rows have a
        // colour in the table to compare.
        if (c.sysIndex < 0) {
            EXPECT_EQ(row.rgb, c.rgb);
        }
        // This round trip keeps the name lookup and the row order in step: renaming or moving a
        // row breaks it.
        EXPECT_EQ(YiColorFind(c.name), static_cast<int>(c.row));
    }
    // Packing 1, 2, 3 gives 0x01 | 0x02 << 8 | 0x03 << 16.
    EXPECT_EQ(YiRgb(1, 2, 3), 0x030201u); // red in the low byte
}

// -1 means no row. Blanks are dropped and case is folded before comparing, but other characters
// such as '-' or a trailing digit are kept and make the name miss.
TEST_F(ColorTest, NamesIgnoreBlanksAndCase) {
    struct Case {
        std::string name;
        int row;
    };
    // The std::string(…, 5) form keeps the NUL and the 'X' in the string that is passed, so the
    // case shows that the lookup stops at the NUL rather than the string's length.
    const Case cases[] = {
        {"darkblue", 4},
        {" dark blue ", 4},
        {"Dark Blue", 4},
        {"  c l r _ i n a c t i v e t i t l e t e x t  ", 29}, // blanks are not counted
        {"clr_window", 33},
        {"DARKBLUE1", -1},
        {"dark-blue", -1},
        {"", -1},
        {"   ", -1},
        {std::string("RED\0X", 5), 12}, // the name ends at a NUL
        {std::string(100, 'X'), -1},
        {"CLR_INACTIVETITLETEXTXXX", -1},  // 24 characters: compared whole
        {"CLR_INACTIVETITLETEXTXXXX", -1}, // the 25th is cut, still no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(YiColorFind(c.name), c.row);
    }
}

TEST_F(ColorTest, HlsToRgb) {
    struct Case {
        int hue, lightness, saturation;
        YiColorRef rgb;
    };
    // Hue is in degrees and taken modulo 360, so 600 and -120 both land on 240. The expected
    // values fit a high and a low value around the lightness that sum to twice it: 64 with
    // saturation 128 gives 96 and 32, and 128 with 255 gives 255 and 1. Between the main hues, the
    // middle channel is interpolated, e.g. hue 210 puts green half way from 96 down to 32, at 64.
    const Case cases[] = {
        {0, 200, 0, YiRgb(200, 200, 200)}, // no saturation: grey
        {123, 0, 0, YiRgb(0, 0, 0)},
        {0, 128, 255, YiRgb(255, 1, 1)},   // hue 0 is red
        {120, 128, 255, YiRgb(1, 255, 1)}, // green
        {240, 128, 255, YiRgb(1, 1, 255)}, // blue
        {600, 128, 255, YiRgb(1, 1, 255)}, // modulo 360
        {-120, 128, 255, YiRgb(1, 1, 255)},
        {30, 100, 255, YiRgb(200, 100, 0)}, // green half way up from the low value
        {210, 64, 128, YiRgb(32, 64, 96)},  // green half way down to the low value
        {0, 255, 255, YiRgb(255, 255, 255)},
        {0, 300, 300, YiRgb(255, 255, 255)}, // out of range is bounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiColorFromHls(c.hue, c.lightness, c.saturation), c.rgb)
            << c.hue << "," << c.lightness << "," << c.saturation;
}

// An entry of a colour descriptor.
YiColorSource SourceOf(const YColorDesc& desc) {
    // The descriptor goes through YColorEncode so that YiColorDescribe reads an encoded entry.
    // EXPECT rather than ASSERT lets the caller still check the result when encoding fails.
    YColorBuffer buffer;
    EXPECT_TRUE(YColorEncode(&desc, buffer.entry()));
    return YiColorDescribe(buffer.entry());
}

// RGB and HLS entries resolve to a fixed colour (Ref); a named entry resolves to a table row (Row)
// that is looked up later.
TEST_F(ColorTest, EntryGivesValueOrRow) {
    YColorDesc rgb;
    rgb.flags = YCOLOR_SPEC;
    rgb.kind = YCOLOR_RGB;
    rgb.component[0] = 10;
    rgb.component[1] = 20;
    rgb.component[2] = 30;
    YiColorSource source = SourceOf(rgb);
    EXPECT_EQ(source.kind, YiColorKind::Ref);
    EXPECT_EQ(source.ref, YiRgb(10, 20, 30));

    // A copy of rgb keeps flags at YCOLOR_SPEC, so only the kind and the components differ from
    // the first case.
    YColorDesc hls = rgb;
    hls.kind = YCOLOR_HLS;
    // 60 doubled is 120 degrees, the same green that HlsToRgb expects for lightness 128 and
    // saturation 255.
    hls.component[0] = 60; // hue byte: half the degrees, so green
    hls.component[1] = 128;
    hls.component[2] = 255;
    source = SourceOf(hls);
    EXPECT_EQ(source.kind, YiColorKind::Ref);
    EXPECT_EQ(source.ref, YiRgb(1, 255, 1));

    YColorDesc named = rgb;
    named.kind = YCOLOR_NAME;
    // The leading blank is ignored, as in NamesIgnoreBlanksAndCase, so this finds row 9.
    named.name = " dark red";
    source = SourceOf(named);
    EXPECT_EQ(source.kind, YiColorKind::Row);
    EXPECT_EQ(source.row, 9);
    // None of the three descriptions may push an error.
    EXPECT_EQ(YErrorStackCount(), 0);
}

// An unknown name and a descriptor with only YCOLOR_GREY both give no colour and push YE_BadColor
// at severity YSEV_E.
TEST_F(ColorTest, NoColourIsBadColor) {
    YColorDesc unknown;
    unknown.flags = YCOLOR_SPEC;
    unknown.kind = YCOLOR_NAME;
    unknown.name = "mauve";
    YColorDesc greyOnly;
    greyOnly.flags = YCOLOR_GREY;
    greyOnly.grey = 3;
    for (const YColorDesc* desc : {&unknown, &greyOnly}) {
        // Clearing first makes TopErrorCode report this descriptor's error and not the previous
        // one's.
        YErrorStackClear();
        EXPECT_EQ(SourceOf(*desc).kind, YiColorKind::None);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_BadColor, YSEV_E));
    }
    YErrorStackClear();
    // A null entry also gives None, and pushes exactly one record, from the colour module.
    EXPECT_EQ(YiColorDescribe(nullptr).kind, YiColorKind::None);
    const YErrorRecord* records = nullptr;
    ASSERT_EQ(YErrorStackCount(&records), 1);
    EXPECT_STREQ(records[0].module, "wsi/icolor");
    // Cleared so that no record is left on the stack after the test.
    YErrorStackClear();
}

// An outside colour, once set, replaces the entry's colour, even when no entry is given. The value
// 0 counts as black, not as unset.
TEST_F(ColorTest, OutsideBlackIsAColour) {
    YColorDesc red;
    red.flags = YCOLOR_SPEC;
    red.kind = YCOLOR_RGB;
    red.component[0] = 255;
    YColorBuffer buffer;
    ASSERT_TRUE(YColorEncode(&red, buffer.entry()));

    YiOutsideColor outside;
    // A default-constructed YiOutsideColor is unset, so the entry's red is used.
    EXPECT_EQ(YiColorChoose(outside, buffer.entry()).ref, YiRgb(255, 0, 0));
    YiOutsideColorPut(&outside, 0); // black
    EXPECT_TRUE(outside.set);
    YiColorSource source = YiColorChoose(outside, buffer.entry());
    EXPECT_EQ(source.kind, YiColorKind::Ref);
    EXPECT_EQ(source.ref, YiRgb(0, 0, 0));
    // Without an entry too.
    EXPECT_EQ(YiColorChoose(outside, nullptr).kind, YiColorKind::Ref);
    EXPECT_EQ(YErrorStackCount(), 0);

    YiOutsideColorPut(&outside, -1); // cleared: the entry's colour again
    EXPECT_FALSE(outside.set);
    EXPECT_EQ(YiColorChoose(outside, buffer.entry()).ref, YiRgb(255, 0, 0));
    // 0xFFFFFFFF also leaves the outside colour unset, just as -1 does.
    YiOutsideColorPut(&outside, 0xFFFFFFFF);
    EXPECT_FALSE(outside.set);
    // Any other value sets it again and overrides the entry.
    YiOutsideColorPut(&outside, YiRgb(1, 2, 3));
    EXPECT_EQ(YiColorChoose(outside, buffer.entry()).ref, YiRgb(1, 2, 3));
}

TEST_F(ColorTest, ScreenColoursFromCapabilities) {
    struct Case {
        const char* what;
        YiDisplayCaps caps;
        int colorType, colorCount;
    };
    // Worked values: 24 bits per pixel give 1 << 24 = 0x1000000, and 32 bits give the same, so the
    // count stops at 24 bits. 16 bits give 0x10000. One bit on 4 planes gives 1 << 4 = 16. With
    // the palette flag, the palette's 256 wins over the reported 20. A count of 2 makes the type
    // YI_COLTYPE_BW.
    const Case cases[] = {
        {"16 colours", {16, 4, 1, false, 0}, YI_COLTYPE_COLOR, 16},
        {"monochrome", {2, 1, 1, false, 0}, YI_COLTYPE_BW, 2},
        {"palette", {20, 8, 1, true, 256}, YI_COLTYPE_COLOR, 256},
        // The screen does not count its colours: the bits per pixel do.
        {"true colour", {-1, 24, 1, false, 0}, YI_COLTYPE_COLOR, 0x1000000},
        {"32 bits", {-1, 32, 1, false, 0}, YI_COLTYPE_COLOR, 0x1000000},
        {"16 bits", {-1, 16, 1, false, 0}, YI_COLTYPE_COLOR, 0x10000},
        {"planes", {-1, 1, 4, false, 0}, YI_COLTYPE_COLOR, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const YiDisplayColors colors = YiDisplayColorsOf(c.caps);
        EXPECT_EQ(colors.colorType, c.colorType);
        EXPECT_EQ(colors.colorCount, c.colorCount);
    }
}
} // namespace
