// The portable logic of edit texts' window halves: the styles of the native "edit" control,
// the one-pixel inset of its peer, the size it prefers, and the soft-key bar's handler (which
// has no peer). The Win32 handlers live in wsimsw/iedittext.cpp.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

// Edit control styles.
enum : uint32_t {
    YI_ES_CENTER = 0x1,
    YI_ES_RIGHT = 0x2,
    YI_ES_MULTILINE = 0x4,
    YI_ES_AUTOVSCROLL = 0x40,
    YI_ES_AUTOHSCROLL = 0x80,
    YI_ES_READONLY = 0x800,
    YI_WS_BORDER = 0x800000,
    YI_WS_VSCROLL = 0x200000,
    YI_WS_HSCROLL = 0x100000,
    YI_WS_EX_CLIENTEDGE = 0x200,
};

// What an edit text's look is made of.
struct YiEdittextLook {
    int borderwidth; // -1: no border
    bool multiline, hsb, vsb;
    int alignment; // > 0 left, 0 centred, < 0 right
};
struct YiEditStyle {
    uint32_t style, exStyle;
};
// The control's style bits: a border unless there is none; several lines scroll down (with a
// bar when asked) and either across with a bar or aligned; one line scrolls across.
YiEditStyle YiEdittextStyle(const YiEdittextLook& look);

// Whether the peer sits a pixel inside the object's rectangle on every side: with the
// three-dimensional look, or on the new shell unless windows are sized the old way.
bool YiEdittextInsets(bool look3d, bool newShell, bool win31Sizing);
void YiEdittextInset(YiGeometry& g);
void YiEdittextOutset(YiGeometry& g);

// The characters (low half) and lines (high half) an edit text prefers: `.maxchars`
// characters on one line, a multi-line text 80 characters by as many lines as `.maxchars`
// needs. Without a limit: the default width on one line.
constexpr int YI_EDIT_DEFAULT_CHARS = 20;
uint32_t YiEdittextPrefRaster(int maxChars, bool multiline);

// What the font answers an edit text's size from.
struct YiEditMeasure {
    uint32_t raster;    // the font's `.Raster` for the characters and lines (packed size)
    uint32_t border;    // the font's `.borderwidth` answer (width low, height high)
    uint32_t sysBorder; // the system font's
    bool noBorder;      // `.borderwidth` -1
    bool grow;          // three-dimensional look or new shell: two pixels more each way
};
// The packed size (width low, height high): without a border the font's border comes off
// each dimension (the system font's when the font's is not shorter) and two pixels go back.
intptr_t YiEdittextSizeOf(const YiEditMeasure& m);

// The soft-key bar: no peer, so most requests answer 0; unmap, getval and the toolkit
// requests go to `object`.
int YiQxSoftkeysHandler(YiTask* task);
