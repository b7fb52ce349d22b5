// The arithmetic of a window's frame, kept apart from the system calls: the style bits from the
// window's flags, the outer rectangle around a client area and back, size limits, the decision
// whether a window becomes an MDI frame, and which events a changed geometry brings.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/iwindata.h"

// What the frame of a window depends on, read from the object (YiWindowFactsOf).
struct YiWindowFacts {
    bool sizeable = false;
    bool iconifyable = false;
    bool titlebar = false;
    bool dialogBox = false;
    bool mdiChild = false;
    bool menus = false;  // the window has menu children
    bool help = false;   // `.options` entry opt_help
    bool border = false; // `.borderwidth` above 0
    int statusBar = 0;   // the preferred height of a visible status bar child, 0 for none
};

// The system's sizes of frame parts in pixels.
struct YiFrameMetrics {
    int cxBorder, cyBorder;
    int cxDlgFrame, cyDlgFrame;
    int cxFrame, cyFrame;
    int cyCaption, cyMenu;
    int cxVScroll, cyHScroll;
    bool newShell; // the system draws titled frames with a dialog frame
};

struct YiStyleBits {
    uint32_t style, exStyle;
};

// Style bits the window side sets (the system's values).
enum : uint32_t {
    YI_WS_POPUP = 0x80000000,
    YI_WS_MINIMIZE = 0x20000000,
    YI_WS_CLIPCHILDREN = 0x02000000,
    YI_WS_MAXIMIZE = 0x01000000,
    YI_WS_CAPTION = 0x00C00000,
    YI_WS_SYSMENU = 0x00080000,
    YI_WS_THICKFRAME = 0x00040000,
    YI_WS_MINIMIZEBOX = 0x00020000,
    YI_WS_MAXIMIZEBOX = 0x00010000,
    YI_WS_EX_DLGMODALFRAME = 0x00000001,
    YI_WS_EX_CONTEXTHELP = 0x00000400,
};

// Whether a modal window exists and the editor is in edit mode, for the disabled bit.
struct YiStyleContext {
    bool modalExists = false;
    bool editMode = false;
};

// The facts of a locked window object.
YiWindowFacts YiWindowFactsOf(void* object);
// The style and extended style of a window, from those it has now.
YiStyleBits YiWindowStyle(const YiWindowFacts& facts, YiStyleBits now, YiStyleContext context);
// A dialog box with a modal frame: neither sizeable nor iconifyable, with a border and no menus.
bool YiWindowModalFrame(const YiWindowFacts& facts);
// The outer rectangle of a client rectangle, and the client rectangle of an outer one with the
// scroll bars it shows.
YiRect YiWindowOuterRect(const YiWindowFacts& facts, const YiFrameMetrics& m, YiRect client);
YiRect YiWindowInnerRect(const YiWindowFacts& facts, const YiFrameMetrics& m, YiRect outer,
                         bool vscroll, bool hscroll);

// Size limits in raster units; a maximum of 0 is none.
struct YiSizeLimits {
    int minWidth, minHeight, maxWidth, maxHeight;
};
// A width and height in raster units kept within the limits; a size still 0 becomes a third
// of the parent's (parent size in pixels, raster in pixels, at least 1).
void YiWindowClampSize(int* width, int* height, const YiSizeLimits& limits, int parentWidth,
                       int parentHeight, int rasterX, int rasterY);

// A titled window that is no MDI child becomes an MDI frame when it has children and all of
// them are windows.
bool YiWindowMdiFrameWanted(bool titlebar, bool mdiChild, int children, int windowChildren);
// The same for a locked window object.
bool YiWindowIsMdiFrame(void* object);

// Parts of a rectangle: x, y, width, height.
enum : uint32_t { YIR_X = 0x1, YIR_Y = 0x2, YIR_CX = 0x4, YIR_CY = 0x8, YIR_ALL = 0xF };
// What the system changed of a window's place since the object last agreed with it: the outer
// and client rectangles then, and the outer rectangle now. The frame stays as it was, so the
// client rectangle moves and grows with the outer one. `changed` holds the parts that differ.
struct YiWindowChange {
    YiRect client;
    uint32_t changed;
};
YiWindowChange YiWindowChangeSince(const YiRect& outer, const YiRect& client, const YiRect& now);

// The events a change of geometry brings: move with resize for a new position, resize for a
// new size (x, y, width, height).
uint32_t YiWindowGeometryEvents(const int32_t before[4], const int32_t after[4]);
// Takes into the object what the system changed of a window's geometry since the two last
// agreed (YiWindowKnowPlace), and queues the events it brings; what the object was given since
// stays.
void YiWindowReportGeometry(void* object);
// Notes where a window's peer stands now as agreed with its object: after the engine placed it,
// or took in its move.
void YiWindowKnowPlace(void* object);
// Forgets it, for a peer that goes.
void YiWindowForgetPlace(void* object);
// Keeps a window's normal geometry (x, y, width, height, xauto, yauto) from its attributes.
void YiWindowKeepNormal(void* object);
