// Colours without the window system: the colour table, names, HLS, the colour of an entry
// or of the application, and the screen's colours (see icolor.h).
#include "wsi/resources/icolor.h"

#include <algorithm>
#include <iterator>

#include "file/error.h"
#include "object/resources/color.h"

namespace {
constexpr const char* kModule = "wsi/icolor";

// Marks a row as a fixed colour, whose value is the row's own RGB; any other index names a system
// colour whose RGB the system supplies.
constexpr int kFixed = -1;
// YiColorFind and YiColorRow index this table, and a YiColorSource of kind Row carries the row
// number, so reordering rows changes which colour an existing source means.
constexpr YiColorName kIcolorRows[] = {
    {"BLACK", kFixed, YiRgb(0, 0, 0)},
    {"BLUE", kFixed, YiRgb(0, 0, 255)},
    {"BROWN", kFixed, YiRgb(127, 127, 0)},
    {"CYAN", kFixed, YiRgb(0, 255, 255)},
    {"DARKBLUE", kFixed, YiRgb(0, 0, 127)},
    {"DARKCYAN", kFixed, YiRgb(0, 127, 127)},
    {"DARKGREY", kFixed, YiRgb(127, 127, 127)},
    {"DARKGREEN", kFixed, YiRgb(0, 127, 0)},
    {"DARKPINK", kFixed, YiRgb(127, 0, 127)},
    {"DARKRED", kFixed, YiRgb(127, 0, 0)},
    {"GREEN", kFixed, YiRgb(0, 255, 0)},
    {"PINK", kFixed, YiRgb(255, 0, 255)},
    {"RED", kFixed, YiRgb(255, 0, 0)},
    {"WHITE", kFixed, YiRgb(255, 255, 255)},
    {"YELLOW", kFixed, YiRgb(255, 255, 0)},
    // System colours by their index.
    {"CLR_ACTIVEBORDER", 10, 0},
    {"CLR_ACTIVETITLE", 2, 0},
    {"CLR_APPWORKSPACE", 12, 0},
    {"CLR_BACKGROUND", 1, 0},
    {"CLR_BUTTONFACE", 15, 0},
    {"CLR_BUTTONHIGHLIGHT", 20, 0},
    {"CLR_BUTTONSHADOW", 16, 0},
    {"CLR_BUTTONTEXT", 18, 0},
    {"CLR_ACTIVETITLETEXT", 9, 0},
    {"CLR_GRAYTEXT", 17, 0},
    {"CLR_HIGHLIGHT", 13, 0},
    {"CLR_HIGHLIGHTTEXT", 14, 0},
    {"CLR_INACTIVEBORDER", 11, 0},
    {"CLR_INACTIVETITLE", 3, 0},
    {"CLR_INACTIVETITLETEXT", 19, 0},
    {"CLR_MENU", 4, 0},
    {"CLR_MENUTEXT", 7, 0},
    {"CLR_SCROLLBAR", 0, 0},
    {"CLR_WINDOW", 5, 0},
    {"CLR_WINDOWFRAME", 6, 0},
    {"CLR_WINDOWTEXT", 8, 0},
};
// Keeps the row count, which YiColorRow and YiColorFind rely on, in step with the table.
static_assert(std::size(kIcolorRows) == YI_COLOR_ROWS);

// Caps the exponent in YiDisplayColorsOf so that the shift stays inside int; e.g. 32 bits per
// pixel gives 1 << 24 = 16777216 colours.
constexpr int kMaxBits = 24; // a screen of more bits per pixel still shows 2^24 colours

// ASCII-only upper-casing that ignores the locale, so only a..z change.
char icolorUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One component: `angle` (brought into 0..360 by one step) on the hue circle between the
// low and the high value.
int hlsValue(int low, int high, int angle) {
    // One step is enough because YiColorFromHls passes h, h + 120 or h - 120 with h in 0..359, so
    // the angle is always in -120..479.
    if (angle < 0)
        angle += 360;
    else if (angle >= 360)
        angle -= 360;
    // Rising edge; e.g. low 64, high 192, angle 30 gives 64 + 128 * 30 / 60 = 128. From 180 to 240
    // the falling edge mirrors it.
    if (angle < 60) return low + (high - low) * angle / 60;
    if (angle < 180) return high;
    if (angle >= 240) return low;
    return low + (high - low) * (240 - angle) / 60;
}

YiColorSource colorOf(const YColorDesc& desc) {
    YiColorSource source;
    if (!(desc.flags & YCOLOR_SPEC)) return source;
    const uint8_t* c = desc.component;
    switch (desc.kind) {
    case YCOLOR_RGB:
        source.kind = YiColorKind::Ref;
        source.ref = YiRgb(c[0], c[1], c[2]);
        break;
    case YCOLOR_HLS:
        source.kind = YiColorKind::Ref;
        // The hue component is doubled to degrees, so a byte up to 255 reaches 510, which
        // YiColorFromHls reduces modulo 360.
        source.ref = YiColorFromHls(2 * c[0], c[1], c[2]);
        break;
    case YCOLOR_NAME:
        // A null name is searched as an empty view instead of being read.
        source.row = YiColorFind(desc.name ? desc.name : "");
        if (source.row >= 0) source.kind = YiColorKind::Row;
        break;
    default: break;
    }
    return source;
}
} // namespace

const YiColorName& YiColorRow(unsigned row) {
    // A row past the end is clamped to the last row instead of read past the table.
    return kIcolorRows[std::min(row, YI_COLOR_ROWS - 1)];
}

int YiColorFind(std::string_view name) {
    char key[YI_COLOR_NAME_MAX];
    unsigned length = 0;
    for (char c : name) {
        // Blanks are skipped before counting, so 'dark blue' becomes 'DARKBLUE'. A zero ends the
        // name early, and so does reaching YI_COLOR_NAME_MAX kept characters.
        if (c == '\0' || length == YI_COLOR_NAME_MAX) break;
        if (c != ' ') key[length++] = icolorUpper(c);
    }
    const std::string_view wanted(key, length);
    for (unsigned row = 0; row < YI_COLOR_ROWS; ++row)
        if (kIcolorRows[row].name == wanted) return static_cast<int>(row);
    return -1;
}

YiColorRef YiColorFromHls(int hue, int lightness, int saturation) {
    const int l = std::clamp(lightness, 0, 255), s = std::clamp(saturation, 0, 255);
    if (s == 0) return YiRgb(l, l, l);
    // High and low lie on either side of the lightness; e.g. l 128, s 255: d = 128, high = 128 +
    // 255 - 128 = 255, low = 128 + 128 - 255 = 1.
    const int d = l * s / 255;
    const int high = l >= 128 ? l + s - d : l + d;
    const int low = l >= 128 ? l + d - s : l - d;
    // The double modulo also maps negative hues: -30 becomes 330.
    const int h = (hue % 360 + 360) % 360;
    return YiRgb(hlsValue(low, high, h + 120), hlsValue(low, high, h),
                 hlsValue(low, high, h - 120));
}

void YiOutsideColorPut(YiOutsideColor* outside, intptr_t value) {
    // Truncating to 32 bits makes -1 of any width equal YI_NO_COLOR. The ref is zeroed when the
    // colour is cleared, so the set flag alone decides.
    const auto ref = static_cast<YiColorRef>(value);
    outside->set = ref != YI_NO_COLOR;
    outside->ref = outside->set ? ref : 0;
}

YiColorSource YiColorDescribe(const YVaresrcEntry* entry) {
    YColorDesc desc;
    YiColorSource source;
    if (entry && YColorEntryRead(entry, &desc)) source = colorOf(desc);
    // A null entry, a failed read and an unknown name all raise BadColor. The None source is still
    // returned afterwards.
    if (source.kind == YiColorKind::None) Y_RAISE(YE_BadColor, 0);
    return source;
}

YiColorSource YiColorChoose(const YiOutsideColor& outside, const YVaresrcEntry* entry) {
    // The application's colour wins even when it is black, because the set flag decides and not
    // the value.
    if (!outside.set) return YiColorDescribe(entry);
    YiColorSource source;
    source.kind = YiColorKind::Ref;
    source.ref = outside.ref;
    return source;
}

YiDisplayColors YiDisplayColorsOf(const YiDisplayCaps& caps) {
    int colors = caps.numColors;
    // A count is derived only when the screen gives none; e.g. 8 bits on 1 plane gives 256. The
    // clamp keeps the count at 2 or more.
    if (colors < 0) colors = 1 << std::clamp(caps.bitsPixel * caps.planes, 1, kMaxBits);
    // Two colours count as black and white. A palette screen reports its palette size instead of
    // the colour count.
    return {colors > 2 ? YI_COLTYPE_COLOR : YI_COLTYPE_BW,
            caps.palette ? caps.sizePalette : colors};
}
