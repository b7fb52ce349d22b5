// Fonts without the window system: the font string of a font entry read into the request the
// window system makes a font from, the stock fonts, the fallback to "SYSTEM", and the metric
// answers packed from a font's character cell. The Win32 side turns a YiFontRecord into a
// handle and measures the cell; nothing here calls the system.
#pragma once

#include <cstdint>
#include <string_view>

#include "pk.h"

struct YVaresrcEntry;

constexpr unsigned YI_FACE_MAX = 31; // characters of a face name

// The system's stock font numbers.
enum : int {
    YI_ANSI_FIXED_FONT = 11,
    YI_ANSI_VAR_FONT = 12,
    YI_SYSTEM_FONT = 13,
    YI_DEVICE_DEFAULT_FONT = 14,
};

// Character sets a font is asked in.
enum : uint8_t { YI_ANSI_CHARSET = 0, YI_DEFAULT_CHARSET = 1 };

// What a font string says: the point size (0: none) and the face name.
struct YiFontName {
    unsigned pointSize = 0;
    char face[YI_FACE_MAX + 1] = {};
};

// What the window system makes a font from. With `stock` set the stock font is taken and
// the other fields are not used.
struct YiFontRecord {
    int stock = 0;
    int32_t height = 0; // negative: the character height in pixels; 0: the system's default
    int32_t weight = 400;
    bool italic = false;
    uint8_t charset = YI_DEFAULT_CHARSET;
    unsigned pointSize = 0; // as asked, for the diagnostic
    char face[YI_FACE_MAX + 1] = {};
};

// Reads a font string. With `pointSize` 0 its leading digits are the point size (a '.'
// after them is dropped); then the face name, which a '(' ends (with the blank before it).
YiFontName YiFontParse(std::string_view text, unsigned pointSize);

// The stock font of a face name (exact, case-sensitive), else 0.
int YiStockFontOf(std::string_view face);

// The request for a font string, point size and style bits (bold, medium, italic,
// oblique) on a screen of `dpiY` pixels per inch vertically. A face without a size that
// names a stock font asks for the stock font.
YiFontRecord YiFontDescribe(std::string_view text, unsigned pointSize, unsigned style, int dpiY);

// The request made when the asked face is missing: "SYSTEM" in the ANSI set, same height,
// weight and slant. Reports the missing font.
YiFontRecord YiFontFallback(const YiFontRecord& asked);

// Whether the face the system chose is the one asked for (exact, case-sensitive).
bool YiFontFaceMatches(const YiFontRecord& asked, std::string_view chosen);

// MulDiv: a x b / c rounded half away from zero; -1 when c is 0 or the result overflows.
int32_t YiMulDiv(int32_t a, int32_t b, int32_t c);

// --- metrics -------------------------------------------------------------------------------

// A font's character cell in pixels.
struct YiFontCell {
    uint16_t width = 0;
    uint16_t height = 0;
};
// The cell from text metrics: the height, and two average widths and one maximal width over 3.
YiFontCell YiFontCellOf(int64_t height, int64_t aveCharWidth, int64_t maxCharWidth);

// The raster scaling of a font entry: percentages and signed additions.
struct YiFontScale {
    unsigned xPercent = 100, yPercent = 100;
    int xAdd = 0, yAdd = 0;
};

// What a font entry asks beyond its font string.
struct YiFontEntryView {
    YiFontScale scale;
    unsigned pointSize = 0; // only a sized entry carries size and style
    unsigned style = 0;
    const char* text = nullptr; // the font string, in the entry
};
// Reads a font entry; false for a malformed one.
bool YiFontEntryOf(const YVaresrcEntry* entry, YiFontEntryView* view);

// Where the cell comes from: a font object (its scale, the system font height bounds the
// spacing) or one of the fixed forms (system font, ANSI variable font).
struct YiMetricSource {
    YiFontCell cell;
    unsigned systemHeight = 0;
    const YiFontScale* scale = nullptr; // a font object: its entry's scale, else null
    bool fixed = false;
};

// Packs a vertical and a horizontal value, each clamped to 0..0xFFFF.
uint32_t YiMetricPack(int64_t vertical, int64_t horizontal);

// Answers `.borderwidth`, `.Size` and `.Raster` from the cell; false for any other query.
bool YiFontMetricOf(uint32_t query, uintptr_t arg, const YiMetricSource& source, uint32_t* answer);

// A text extent: height + 1 in the high half, width + 1 in the low half, each at most 0xFFFF.
uint32_t YiTextExtentPack(int64_t width, int64_t height);

// --- the Win32 side (wsimsw/resources/ifont.cpp)
// --------------------------------------------------------

struct YiTask;

// Makes a font for a font string, point size and style bits, falling back to "SYSTEM";
// null with SysError and BadFont raised when even that fails. `stock` tells a stock font,
// which is not deleted.
uintptr_t YiFontCreate(std::string_view text, unsigned pointSize, unsigned style, bool* stock);
// The cell of a font (null: the system font).
YiFontCell YiFontCellSize(uintptr_t font);
// The packed extent of a text in a font (null: the system font).
uint32_t YiFontTextExtent(uintptr_t font, std::string_view text);
// Gives a window the font of a font object (0: the system font), redrawn unless `redraw` is
// false (a window just made is drawn whole when it shows).
void YiFontApplyTo(uintptr_t window, PK_ID font, bool redraw = true);
// Metric queries of objects without a font of their own: in the system font and in the
// ANSI variable font. `.TextWidth` takes a NUL-terminated string as argument.
intptr_t YiSysFontMetric(uint32_t query, intptr_t arg);
intptr_t YiVarFontMetric(uint32_t query, intptr_t arg);
// Class slots of `font`.
int YiFontHandler(YiTask* task);
intptr_t YiFontInqval(void* object, uint32_t attribute, intptr_t arg);
