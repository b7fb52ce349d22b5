// The window-system halves of static texts and rectangles: what is pure arithmetic of their
// painting and hit testing (here, tested natively), the text a static text shows, and the
// seam to the status bar whose panes static texts are. The Win32 handlers live in
// wsimsw/windows/istatic.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// A rectangle of a window's client area: left, top, right and bottom (exclusive).
struct YiBox {
    int32_t left, top, right, bottom;
};

// YiDrawFrame options.
enum : uint32_t {
    YIDF_FILL = 0x1,    // a frame filled with the object's background
    YIDF_OUTLINE = 0x2, // a frame only, the inside left as it is
    YIDF_SUNKEN = 0x4,  // the three-dimensional edges swapped: pressed in
    YIDF_RAISED = 0x8,  // (callers' "not pressed"; the default look)
    YIDF_GROW = 0x10,   // a zero width grows the rectangle by a pixel on each side
    YIDF_3D = 0x20,     // one-pixel three-dimensional edges
};

// What YiDrawFrame paints in a client rectangle.
struct YiFramePlan {
    YiBox box;         // of the frame (and the fill)
    bool body;         // a pen of `width` around and the fill or a hollow brush
    bool edges;        // three-dimensional edges at `box`
    bool lightTopLeft; // the outer edge's top and left in the highlight (else the shadow)
    bool innerEdge;    // a second edge, the other way round, inset by width - 1
    YiBox inner;       // of that second edge
};
YiFramePlan YiFramePlanOf(const YiBox& client, int width, uint32_t options);

// The rectangle a text of the given extent takes in `client` by a static text's alignment
// (> 0 left, 0 centred, < 0 right), vertically centred, clipped to `client`.
YiBox YiAlignedBox(const YiBox& client, int width, int height, int alignment);

// Whether a point of a hollow rectangle's client area lies inside its frame of `border`
// pixels, where clicks go to what lies below.
bool YiHollowInside(const YiBox& client, int border, int x, int y);

// The static text's text in the current language and the window code page, cut to fit the
// buffer and always terminated ("" for none). Its length.
constexpr size_t YI_STATIC_TEXT_MAX = 512;
size_t YiStatictextText(void* object, char* out, size_t capacity);

// Whether a static text is a pane of a status bar (it has no window of its own).
bool YiStatictextIsPane(void* object);

// The replays of a static text's and a rectangle's recorded clicks; 0 for an event the plain
// handler takes.
struct YiTask;
int YiStatictextReplay(YiTask* task);
int YiRectangleReplay(YiTask* task);
