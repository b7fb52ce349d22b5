// Colours without the window system: the table of named and system colours, colour names,
// HLS to RGB, the colour a colour entry or the application asks for, and the colour kind and
// count of a screen from its device capabilities. The Win32 side turns a YiColorSource into a
// colour and a brush; nothing here calls the system.
#pragma once

#include <cstdint>
#include <string_view>

#include "pk.h"

struct YVaresrcEntry;

// A colour as the window system keeps it: red | green << 8 | blue << 16.
using YiColorRef = uint32_t;
constexpr YiColorRef YI_NO_COLOR = 0xFFFFFFFFu;
constexpr YiColorRef YiRgb(unsigned red, unsigned green, unsigned blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// --- the colour table ------------------------------------------------------------------------

constexpr unsigned YI_COLOR_ROWS = 36;
constexpr unsigned YI_COLOR_NAME_MAX = 24; // characters of a name compared, blanks not counted

// One row: a fixed colour (system index -1) or a system colour, whose value the system gives.
struct YiColorName {
    std::string_view name;
    int sysIndex;
    YiColorRef rgb;
};
// Row 0 .. YI_COLOR_ROWS - 1.
const YiColorName& YiColorRow(unsigned row);
// The row of a colour name: blanks dropped, upper-cased, the first YI_COLOR_NAME_MAX
// characters compared exactly; -1 when none.
int YiColorFind(std::string_view name);

// HLS to RGB: hue in degrees (any, taken modulo 360), lightness and saturation 0..255.
YiColorRef YiColorFromHls(int hue, int lightness, int saturation);

// --- what a colour object is made of -------------------------------------------------------

// A colour set by the application: its own flag, so that black (0) is a colour like others.
struct YiOutsideColor {
    bool set = false;
    YiColorRef ref = 0;
};
// Sets the application's colour; -1 (in any width) clears it.
void YiOutsideColorPut(YiOutsideColor* outside, intptr_t value);

enum class YiColorKind : uint8_t { None, Ref, Row };
// What the window system makes a colour from: a colour value (it makes the object's own
// brush) or a row of the colour table (whose brush every user of the row shares).
struct YiColorSource {
    YiColorKind kind = YiColorKind::None;
    YiColorRef ref = YI_NO_COLOR; // Ref
    int row = -1;                 // Row
};
// The colour of an entry (null: none). Kind None raises BadColor: the entry has no colour
// value, or names a colour the table does not have.
YiColorSource YiColorDescribe(const YVaresrcEntry* entry);
// The application's colour when set, else the entry's.
YiColorSource YiColorChoose(const YiOutsideColor& outside, const YVaresrcEntry* entry);

// --- the screen's colours --------------------------------------------------------------------

enum : int { YI_COLTYPE_BW = 120, YI_COLTYPE_COLOR = 122 };

// Device capabilities of a screen. NUMCOLORS is -1 on screens of more than 256 colours.
struct YiDisplayCaps {
    int numColors = 0;
    int bitsPixel = 0;
    int planes = 1;
    bool palette = false; // RC_PALETTE
    int sizePalette = 0;
};
struct YiDisplayColors {
    int colorType;
    int colorCount;
};
// `.color_type` and `.colorcount`: the palette's size on a palette screen, the number of
// colours otherwise, from the bits per pixel when the screen does not count them.
YiDisplayColors YiDisplayColorsOf(const YiDisplayCaps& caps);

// --- the Win32 side (wsimsw/resources/icolor.cpp)
// -------------------------------------------------------

struct YiTask;

// The module's pens and brushes for three-dimensional frames.
struct YiSystemPens {
    uintptr_t highlight; // inside-frame pen, width 2, button highlight
    uintptr_t shadow;    // inside-frame pen, width 2, button shadow
    uintptr_t frame4;    // inside-frame pen, width 4, window frame
    uintptr_t frame1;    // solid pen, width 1, window frame
    uintptr_t face;      // brush, button face
    uintptr_t window;    // brush, window background
};
// Makes the pens and brushes and re-reads the system colours of the table rows in use (at
// start, YiColorInit, and when the system colours change); YiColorFreeSystem frees them and
// every row's brush (at window-system end, YiColorExit).
void YiColorLoadSystem();
void YiColorFreeSystem();
const YiSystemPens& YiColorSystem();
// Sets the text and background colours of a device context from colour objects (0: left
// alone) and answers the background's brush (0 when none), unrealized when asked so that
// its origin follows the next brush origin.
uintptr_t YiColorSetDC(uintptr_t dc, PK_ID foreground, PK_ID background, bool unrealize);
// Class slots of `color`.
int YiColorHandler(YiTask* task);
intptr_t YiColorInqval(void* object, uint32_t attribute, intptr_t arg);
