// Fonts without the window system: the font string parser, the stock fonts, the fallback
// request and the metric answers (see ifont.h).
#include "wsi/resources/ifont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "file/error.h"
#include "object/core/types.h"
#include "object/resources/font.h"

namespace {
// A run of digits is capped at this value at each step, so the multiply by 10 cannot overflow an
// unsigned.
constexpr unsigned kMaxPoints = 0x7FFF; // a longer run of digits stays at this size
// The largest value one half of a packed metric can hold; clampHalf keeps every packed value in
// 0..0xFFFF.
constexpr int64_t kHalfMax = 0xFFFF;

struct StockFont {
    std::string_view name;
    int stock;
};
// Looked up by YiStockFontOf in this order with an exact, case-sensitive comparison; a face not
// listed gives 0.
constexpr StockFont kStockFonts[] = {
    {"ANSI_FIXED_FONT", YI_ANSI_FIXED_FONT},
    {"ANSI_VAR_FONT", YI_ANSI_VAR_FONT},
    {"DEVICE_DEFAULT_FONT", YI_DEVICE_DEFAULT_FONT},
    {"SYSTEM_FONT", YI_SYSTEM_FONT},
};

bool ifontIsDigit(char c) {
    return c >= '0' && c <= '9';
}

int64_t clampHalf(int64_t value) {
    return std::clamp<int64_t>(value, 0, kHalfMax);
}

// Applies a percentage and an addition; at least 1.
int64_t scaled(int64_t value, unsigned percent, int add) {
    return std::max<int64_t>(value * percent / 100 + add, 1);
}

// With arg 0, the answer is the cell plus the line spacing; otherwise arg's low half counts
// columns and its high half lines. For example, an 8x16 cell that is not fixed, with systemHeight
// 20: bounded 16, spacing 8; arg 0 gives 24 high, 8 wide; arg (2<<16)|10 gives 8+16*2=40 high,
// 8*11=88 wide.
uint32_t ifontRaster(uintptr_t arg, const YiMetricSource& source) {
    const int64_t w = source.cell.width, h = source.cell.height;
    // A fixed source uses its own height; otherwise the system font height caps the height the
    // spacing is taken from.
    const int64_t bounded = source.fixed ? h : std::min(h, int64_t{source.systemHeight});
    const int64_t spacing = 2 * (bounded / 4);
    if (arg == 0) {
        int64_t x = w, y = h + spacing;
        // Only a source with an entry scale, and not a fixed one, is scaled; scaled never returns
        // less than 1.
        if (!source.fixed && source.scale) {
            x = scaled(x, source.scale->xPercent, source.scale->xAdd);
            y = scaled(y, source.scale->yPercent, source.scale->yAdd);
        }
        return YiMetricPack(std::max<int64_t>(y, 1), std::max<int64_t>(x, 1));
    }
    const int64_t columns = static_cast<int64_t>(arg & 0xFFFF);
    const int64_t lines = static_cast<int64_t>(arg >> 16 & 0xFFFF);
    return YiMetricPack(spacing + h * lines, w * (columns + 1));
}
} // namespace

// For example, "10.Arial (x)" with pointSize 0 gives size 10 (the '.' is skipped) and the face
// "Arial"; only the one blank right before the '(' is dropped.
YiFontName YiFontParse(std::string_view text, unsigned pointSize) {
    YiFontName parsed;
    size_t at = 0;
    if (pointSize == 0) {
        for (; at < text.size() && ifontIsDigit(text[at]); ++at)
            pointSize =
                std::min(pointSize * 10 + static_cast<unsigned>(text[at] - '0'), kMaxPoints);
        if (at < text.size() && text[at] == '.') ++at;
    }
    parsed.pointSize = std::min(pointSize, kMaxPoints);
    unsigned length = 0;
    bool blankBefore = false; // the character before is a blank that was kept
    // An embedded NUL also ends the face, as the end of the view does.
    for (; at < text.size() && text[at]; ++at) {
        const char c = text[at];
        if (c == '(') {
            if (blankBefore) --length;
            break;
        }
        blankBefore = false;
        // Characters past YI_FACE_MAX are dropped, but the scan goes on to find a '('. blankBefore
        // stays false here, so a blank that was not kept is never removed.
        if (length == YI_FACE_MAX) continue;
        parsed.face[length++] = c;
        blankBefore = c == ' ';
    }
    parsed.face[length] = '\0';
    return parsed;
}

int YiStockFontOf(std::string_view face) {
    for (const StockFont& row : kStockFonts)
        if (row.name == face) return row.stock;
    return 0;
}

int32_t YiMulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t product = int64_t{a} * b, divisor = c;
    // Adding half the divisor to the magnitude rounds half away from zero. For example, 96 x 10 /
    // -72: (960+36)/72 = 13, and the signs differ, so the result is -13.
    const int64_t magnitude = (std::abs(product) + std::abs(divisor) / 2) / std::abs(divisor);
    const int64_t result = (product < 0) != (divisor < 0) ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int32_t>(result);
}

YiFontRecord YiFontDescribe(std::string_view text, unsigned pointSize, unsigned style, int dpiY) {
    const YiFontName parsed = YiFontParse(text, pointSize);
    YiFontRecord record;
    record.pointSize = parsed.pointSize;
    std::memcpy(record.face, parsed.face, sizeof record.face);
    // The negative divisor yields a negative height, meaning a character height. A point size of 0
    // yields 0, and only then is the face looked up as a stock font.
    record.height = YiMulDiv(dpiY, static_cast<int32_t>(parsed.pointSize), -72);
    if (record.height == 0) record.stock = YiStockFontOf(record.face);
    // Bold wins over medium when both bits are set.
    record.weight = style & YFONT_BOLD ? 700 : style & YFONT_MEDIUM ? 500 : 400;
    record.italic = (style & (YFONT_ITALIC | YFONT_OBLIQUE)) != 0;
    return record;
}

YiFontRecord YiFontFallback(const YiFontRecord& asked) {
    YReport('E', "Font \"%s\", size=%d not found, using \"SYSTEM\"", asked.face,
            static_cast<int>(asked.pointSize));
    YiFontRecord record;
    record.height = asked.height;
    record.weight = asked.weight;
    record.italic = asked.italic;
    record.charset = YI_ANSI_CHARSET;
    record.pointSize = asked.pointSize;
    // The copy includes the terminator. stock stays 0, so the face is requested by name.
    std::memcpy(record.face, "SYSTEM", sizeof "SYSTEM");
    return record;
}

bool YiFontFaceMatches(const YiFontRecord& asked, std::string_view chosen) {
    return chosen == asked.face;
}

YiFontCell YiFontCellOf(int64_t height, int64_t aveCharWidth, int64_t maxCharWidth) {
    YiFontCell cell;
    cell.height = static_cast<uint16_t>(clampHalf(height));
    // The width weights the average width twice. For example, average 7 and maximum 13 give
    // (14+13)/3 = 9.
    cell.width = static_cast<uint16_t>(clampHalf((2 * aveCharWidth + maxCharWidth) / 3));
    return cell;
}

bool YiFontEntryOf(const YVaresrcEntry* entry, YiFontEntryView* view) {
    *view = YiFontEntryView{};
    YFontDesc desc;
    if (!entry || !YFontEntryRead(entry, &desc)) return false;
    view->scale.xPercent = desc.widthFactor;
    view->scale.yPercent = desc.heightFactor;
    // The offsets are narrowed to int8_t before being widened to int.
    view->scale.xAdd = static_cast<int8_t>(desc.widthOffset);
    view->scale.yAdd = static_cast<int8_t>(desc.heightOffset);
    // Entries of any other kind keep point size and style at 0.
    if (desc.kind == YFONT_SIZED) {
        view->pointSize = desc.size;
        view->style = desc.style;
    }
    view->text = desc.name;
    return true;
}

uint32_t YiMetricPack(int64_t vertical, int64_t horizontal) {
    return static_cast<uint32_t>(clampHalf(vertical)) << 16 |
           static_cast<uint32_t>(clampHalf(horizontal));
}

bool YiFontMetricOf(uint32_t query, uintptr_t arg, const YiMetricSource& source, uint32_t* answer) {
    const int64_t w = source.cell.width, h = source.cell.height;
    switch (query) {
    // Vertical is the line spacing 2*(h/4), horizontal one cell width.
    case YA_borderwidth: *answer = YiMetricPack(2 * (h / 4), w); return true;
    // Low half of arg: columns; high half: lines. No spacing is added here, unlike Raster.
    case YA_Size:
        *answer = YiMetricPack(static_cast<int64_t>(arg >> 16 & 0xFFFF) * h,
                               static_cast<int64_t>(arg & 0xFFFF) * w);
        return true;
    case YA_Raster: *answer = ifontRaster(arg, source); return true;
    default: return false;
    }
}

uint32_t YiTextExtentPack(int64_t width, int64_t height) {
    // Each side is increased by 1 before YiMetricPack clamps it.
    return YiMetricPack(height + 1, width + 1);
}
