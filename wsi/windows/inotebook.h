// The portable window-system arithmetic of the notebook: the tab control's style bits from the
// notebook's attributes, the size of its tabs from measured titles and pictures, and the tab a
// Ctrl+Tab step leads to. The Win32 half (wsimsw/windows/inotebook.cpp) measures and sends.
// Halves: object/windows/notebook.cpp, wsimsw/windows/inotebook.cpp.
#pragma once

#include <cstdint>
#include <vector>

// Tab-control style bits (the system's values).
enum : uint32_t {
    YI_TCS_FORCELABELLEFT = 0x0020,
    YI_TCS_BUTTONS = 0x0100,
    YI_TCS_MULTILINE = 0x0200,
    YI_TCS_FIXEDWIDTH = 0x0400,
};

// What the tab style is made of.
struct YiTabLook {
    bool multiline;
    int tabAlignment; // -1..1; positive: labels at the left of fixed-width tabs
    bool fixedSize;   // `.majortabwidth` or `.majortabheight` given
    bool square;      // `.tabshape` shape_square: button-style tabs
};

// The attributes a restyle replaces the bits of.
enum : uint32_t {
    YITL_MULTILINE = 0x1, // `.multiline`
    YITL_ALIGNMENT = 0x2, // `.tabalignment` and the fixed tab size
    YITL_SHAPE = 0x4,     // `.tabshape`
    YITL_ALL = 0x7,
};

// `style` with the bits of the changed attributes replaced by what `look` asks for; every
// other bit stays.
uint32_t YiNotebookTabStyle(uint32_t style, const YiTabLook& look, uint32_t changed);

// One page's tab as measured: its title text (in the notebook's font, else the system font)
// and whether it shows a picture.
struct YiTabTitle {
    int textWidth, textHeight;
    bool hasText;
    bool hasPicture;
};

// What the tab size is computed from besides the titles.
struct YiTabSizing {
    int majorWidth, majorHeight;   // fixed size in raster units; both 0: measured
    int rasterWidth, rasterHeight; // the notebook's raster
    int imageWidth, imageHeight;   // the tab image (the small-icon size when none is given)
    int charWidth;                 // one character of the system font
    int borderHigh;                // the high half of the notebook's `.borderwidth`
    bool buttons;                  // button-style tabs
};

struct YiTabSize {
    int width, height;
};

// A fixed size in raster units times the raster, else the largest measured tab widened by a
// character and heightened by the border (less one for buttons, half of it otherwise).
YiTabSize YiNotebookTabSize(const YiTabSizing& sizing, const std::vector<YiTabTitle>& titles);

// The tab a Ctrl+Tab (forward) or Ctrl+Shift+Tab step from `current` among `count` tabs leads
// to: -1 past the last or before the first (no wrapping), or without tabs.
int YiNotebookStepTab(int current, int count, bool forward);
