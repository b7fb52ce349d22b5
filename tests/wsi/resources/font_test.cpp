// Fonts without the window system: the font string, the stock fonts, the request and its
// "SYSTEM" fallback, the font entry, and the metrics packed from a character cell.
#include <string>

#include "engine_test.h"
#include "object/core/types.h"
#include "object/resources/font.h"
#include "wsi/resources/ifont.h"

namespace {
// Log(), which the fallback test searches for the warning, comes from EngineTest.
class FontTest : public EngineTest {};

TEST_F(FontTest, FontStringGivesSizeAndFace) {
    struct Case {
        const char* text;
        unsigned pointSize; // asked by the entry
        unsigned size;
        const char* face;
    };
    const Case cases[] = {
        {"12Arial", 0, 12, "Arial"},
        {"12.Arial", 0, 12, "Arial"},                     // the '.' after the size is dropped
        {"12..Arial", 0, 12, ".Arial"},                   // only the first
        {"Arial", 0, 0, "Arial"},                         // no size
        {"Arial (sans serif)", 0, 0, "Arial"},            // a remark and its blank are cut
        {"Arial(bold)", 0, 0, "Arial"},                   // without a blank
        {"Times New Roman (x)", 0, 0, "Times New Roman"}, // inner blanks stay
        {"Arial  (x)", 0, 0, "Arial "},                   // one blank goes with the '('
        {"10Courier", 8, 8, "10Courier"},                 // a size asked: digits are the face's
        {"", 0, 0, ""},
        {"99999999999Arial", 0, 0x7FFF, "Arial"}, // a run of digits stays bounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A nonzero pointSize is the size already asked by the entry, so YiFontParse keeps the
        // leading digits as part of the face and reports that size. With 0, the digits are read as
        // the size. Eleven nines give 0x7FFF rather than a wrapped value.
        const YiFontName parsed = YiFontParse(c.text, c.pointSize);
        EXPECT_EQ(parsed.pointSize, c.size);
        EXPECT_STREQ(parsed.face, c.face);
    }
}

TEST_F(FontTest, FaceNameKeepsThirtyOneCharacters) {
    const std::string longFace(40, 'F');
    EXPECT_EQ(std::string(YiFontParse(longFace, 0).face), std::string(YI_FACE_MAX, 'F'));
    // The blank before a remark is dropped only when it was kept.
    const std::string cut = std::string(YI_FACE_MAX - 1, 'F') + " x (remark)";
    // The YI_FACE_MAX - 1 letters and the blank after them fill the face, so the 'x' and the blank
    // before '(' are cut. The trailing blank that stays is not the remark's, and it is kept.
    EXPECT_EQ(std::string(YiFontParse(cut, 0).face), std::string(YI_FACE_MAX - 1, 'F') + " ");
}

TEST_F(FontTest, RequestFromFontStringAndStyle) {
    // 12 points at 96 dpi are 16 pixels: a negative height asks for the character height.
    const YiFontRecord sized = YiFontDescribe("12.Arial", 0, YFONT_BOLD | YFONT_ITALIC, 96);
    // 12 points x 96 dpi / 72 = 16 pixels, stored negated.
    EXPECT_EQ(sized.height, -16);
    EXPECT_EQ(sized.weight, 700);
    EXPECT_TRUE(sized.italic);
    EXPECT_EQ(sized.stock, 0);
    EXPECT_EQ(sized.charset, YI_DEFAULT_CHARSET);
    EXPECT_STREQ(sized.face, "Arial");
    // The '.' form and the plain form must give the same request.
    EXPECT_EQ(YiFontDescribe("12Arial", 0, 0, 96).height, sized.height);

    EXPECT_EQ(YiFontDescribe("Arial", 0, YFONT_MEDIUM, 96).weight, 500);
    // When both bold and medium are given, bold's 700 wins.
    EXPECT_EQ(YiFontDescribe("Arial", 0, YFONT_BOLD | YFONT_MEDIUM, 96).weight, 700);
    EXPECT_EQ(YiFontDescribe("Arial", 0, YFONT_NORMAL, 96).weight, 400);
    EXPECT_TRUE(YiFontDescribe("Arial", 0, YFONT_OBLIQUE, 96).italic);
    EXPECT_FALSE(YiFontDescribe("Arial", 0, YFONT_ROMAN, 96).italic);
    // 10 points at 120 dpi: 16.67 rounds to 17.
    EXPECT_EQ(YiFontDescribe("Arial", 10, 0, 120).height, -17);
}

TEST_F(FontTest, StockFontOnlyWithoutSizeAndByExactName) {
    struct Case {
        const char* text;
        int stock;
    };
    const Case cases[] = {
        {"SYSTEM_FONT", YI_SYSTEM_FONT},
        {"ANSI_FIXED_FONT", YI_ANSI_FIXED_FONT},
        {"ANSI_VAR_FONT", YI_ANSI_VAR_FONT},
        {"DEVICE_DEFAULT_FONT", YI_DEVICE_DEFAULT_FONT},
        {"ANSI_VAR_FONT (remark)", YI_ANSI_VAR_FONT},
        {"system_font", 0}, // goes to the system as a face name
        {"10SYSTEM_FONT", 0},
        {"SYSTEM", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the exact upper-case stock names, with no leading size, select a stock font. A
        // trailing remark is cut first, so "ANSI_VAR_FONT (remark)" still matches.
        EXPECT_EQ(YiFontDescribe(c.text, 0, 0, 96).stock, c.stock);
    }
}

TEST_F(FontTest, SubstitutedFaceFallsBackToSystem) {
    // 14 points at 96 dpi is 18.67 pixels; the fallback must carry this height over unchanged.
    const YiFontRecord asked = YiFontDescribe("14No Such Face", 0, YFONT_BOLD | YFONT_ITALIC, 96);
    EXPECT_TRUE(YiFontFaceMatches(asked, "No Such Face"));
    EXPECT_FALSE(YiFontFaceMatches(asked, "no such face")); // exact compare
    EXPECT_FALSE(YiFontFaceMatches(asked, "Arial"));

    // The fallback swaps only the face, to "SYSTEM", and the charset, to ANSI. Height, weight and
    // italic come from the request.
    const YiFontRecord fallback = YiFontFallback(asked);
    EXPECT_STREQ(fallback.face, "SYSTEM");
    EXPECT_EQ(fallback.charset, YI_ANSI_CHARSET);
    EXPECT_EQ(fallback.height, asked.height);
    EXPECT_EQ(fallback.weight, 700);
    EXPECT_TRUE(fallback.italic);
    EXPECT_EQ(fallback.stock, 0);
    EXPECT_NE(Log().find("Font \"No Such Face\", size=14 not found, using \"SYSTEM\""),
              std::string::npos)
        << Log();
}

TEST_F(FontTest, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int32_t a, b, c, result;
    };
    // Each case is a x b / c, rounded half away from zero. 120 x 10 / 72 = 16.67 gives 17. 1 / 2
    // gives 1 and -1 / 2 gives -1, while 1 / 3 gives 0. A zero divisor, and a quotient past the
    // int32 range (0x7FFFFFFF x 4), both give -1.
    const Case cases[] = {
        {96, 12, -72, -16}, {96, 9, -72, -12}, {120, 10, 72, 17}, {1, 1, 2, 1},
        {-1, 1, 2, -1},     {1, 1, 3, 0},      {5, 5, 0, -1},     {0x7FFFFFFF, 4, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(YiMulDiv(c.a, c.b, c.c), c.result) << c.a << "," << c.b;
}

TEST_F(FontTest, EntryGivesScaleAndOnlySizedEntriesSizeAndStyle) {
    YFontDesc desc;
    desc.widthFactor = 150;
    desc.heightFactor = 80;
    desc.widthOffset = 2;
    // -3 is stored as the byte 253. The entry must give it back as the signed add -3.
    desc.heightOffset = static_cast<uint8_t>(-3); // a signed addition
    desc.kind = YFONT_SIZED;
    desc.size = 12;
    desc.style = YFONT_BOLD;
    desc.name = "Arial";
    YFontBuffer buffer;
    ASSERT_TRUE(YFontEncode(&desc, buffer.entry()));
    YiFontEntryView view;
    ASSERT_TRUE(YiFontEntryOf(buffer.entry(), &view));
    EXPECT_EQ(view.scale.xPercent, 150u);
    EXPECT_EQ(view.scale.yPercent, 80u);
    EXPECT_EQ(view.scale.xAdd, 2);
    EXPECT_EQ(view.scale.yAdd, -3);
    EXPECT_EQ(view.pointSize, 12u);
    EXPECT_EQ(view.style, unsigned{YFONT_BOLD});
    EXPECT_STREQ(view.text, "Arial");

    // The same desc, still holding size 12 and bold, is encoded as a face-only entry. Reading it
    // back must drop both.
    desc.kind = YFONT_FACE;
    ASSERT_TRUE(YFontEncode(&desc, buffer.entry()));
    ASSERT_TRUE(YiFontEntryOf(buffer.entry(), &view));
    EXPECT_EQ(view.pointSize, 0u);
    EXPECT_EQ(view.style, 0u);

    EXPECT_FALSE(YiFontEntryOf(nullptr, &view));
}

TEST_F(FontTest, CellFromTextMetrics) {
    // Width is (2 x 16... no: (2 x 7 + 10) / 3 = 8; height is the 16 given.
    const YiFontCell cell = YiFontCellOf(16, 7, 10); // (2 x 7 + 10) / 3
    EXPECT_EQ(cell.width, 8);
    EXPECT_EQ(cell.height, 16);
    // (2 x 100000 + 100000) / 3 = 100000, clamped to the 16-bit 0xFFFF.
    EXPECT_EQ(YiFontCellOf(100000, 100000, 100000).width, 0xFFFF);
}

// Metric answers of a cell 8 x 16 (system font 16 high, unless said).
struct MetricCase {
    const char* what;
    uint32_t query;
    // Low half is a count of columns and high half a count of rows. "size 10 x 2" gives 10 x 8 =
    // 80 across and 2 x 16 = 32 down.
    uintptr_t arg;
    uint16_t width, height, systemHeight;
    bool fixed;
    bool scaled; // x 150% + 2, y 50% - 20
    uint32_t vertical, horizontal;
};

TEST_F(FontTest, MetricsPackVerticalHighHorizontalLow) {
    // The scaled raster's horizontal 14 is 8 x 150% + 2. An empty cell still answers 1 x 1. Counts
    // of 0xFFFF overflow 16 bits and clamp each half to 0xFFFF.
    const MetricCase cases[] = {
        {"border", YA_borderwidth, 0, 8, 16, 16, false, false, 8, 8},
        {"border 18 high", YA_borderwidth, 0, 8, 18, 16, false, false, 8, 8},
        {"size 10 x 2", YA_Size, 2u << 16 | 10, 8, 16, 16, false, false, 32, 80},
        {"raster", YA_Raster, 0, 8, 16, 16, false, false, 24, 8},
        {"raster, taller than system", YA_Raster, 0, 8, 24, 16, false, false, 32, 8},
        {"raster fixed form", YA_Raster, 0, 8, 24, 16, true, false, 36, 8},
        {"raster scaled", YA_Raster, 0, 8, 16, 16, false, true, 1, 14},
        {"raster 3 x 2", YA_Raster, 2u << 16 | 3, 8, 16, 16, false, true, 40, 32},
        {"raster 3 x 2 fixed", YA_Raster, 2u << 16 | 3, 8, 24, 16, true, false, 60, 32},
        {"raster of an empty cell", YA_Raster, 0, 0, 0, 16, false, false, 1, 1},
        {"size clamps", YA_Size, 0xFFFFu << 16 | 0xFFFF, 8, 16, 16, false, false, 0xFFFF, 0xFFFF},
        {"raster clamps", YA_Raster, 0xFFFFu << 16 | 0xFFFF, 8, 16, 16, false, false, 0xFFFF,
         0xFFFF},
    };
    // The fields are x percent, y percent, x add and y add. This is the scale MetricCase::scaled
    // names.
    const YiFontScale scale{150, 50, 2, -20};
    for (const MetricCase& c : cases) {
        SCOPED_TRACE(c.what);
        YiMetricSource source;
        source.cell = {c.width, c.height};
        source.systemHeight = c.systemHeight;
        source.fixed = c.fixed;
        source.scale = c.scaled ? &scale : nullptr;
        uint32_t answer = 0;
        ASSERT_TRUE(YiFontMetricOf(c.query, c.arg, source, &answer));
        EXPECT_EQ(answer >> 16, c.vertical);
        EXPECT_EQ(answer & 0xFFFF, c.horizontal);
    }
    uint32_t answer = 0;
    // Queries that are not cell metrics are refused, leaving the answer unused.
    EXPECT_FALSE(YiFontMetricOf(YA_TextWidth, 0, YiMetricSource{}, &answer));
    EXPECT_FALSE(YiFontMetricOf(YA_width, 0, YiMetricSource{}, &answer));
}

TEST_F(FontTest, TextExtentClampsEachHalf) {
    // Each half comes out one more than given: 100 wide becomes 101 and 15 high becomes 16, with
    // height in the high half.
    EXPECT_EQ(YiTextExtentPack(100, 15), 16u << 16 | 101u);
    // A text wider than the low half holds stays out of the height.
    EXPECT_EQ(YiTextExtentPack(70000, 15), 16u << 16 | 0xFFFFu);
    // 0xFFFE plus one is 0xFFFF in each half, so the packed value is all ones.
    EXPECT_EQ(YiTextExtentPack(0xFFFE, 0xFFFE), 0xFFFFFFFFu);
}
} // namespace
