// The class `window`: a top-level group box with a frame, a title, frame style flags, size
// limits, an icon, a menu bar made of menu boxes, at most one status bar and the window
// options. The object layer stores and checks the attributes and queues each change for the
// window-system layer. Its part follows `groupbox`'s.
// Halves: object/windows/window*.cpp, wsi/windows/iwin*, wsimsw/windows/iwin*,
// object/print/windowprint.cpp, file/bile/bilewin.cpp, map/c_dialog.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/idvec.h"
#include "object/windows/groupbox.h"
#include "pk.h"

struct YStream;

// The flags word: one inherited bit per attribute and option (set: the value follows the
// model or the defaults), then the values of five options.
enum : uint32_t {
    YWN_CLOSEABLE = 0x1,
    YWN_DIALOGBOX = 0x2,
    YWN_MOVEABLE = 0x4,
    YWN_SIZEABLE = 0x8,
    YWN_ICONIC = 0x10,
    YWN_ICONIFYABLE = 0x20,
    YWN_MINHEIGHT = 0x40,
    YWN_MINWIDTH = 0x80,
    YWN_MAXHEIGHT = 0x100,
    YWN_MAXWIDTH = 0x200,
    YWN_TITLE = 0x400,
    YWN_TITLEBAR = 0x800,
    YWN_TITLEFGC = 0x1000,
    YWN_TITLEBGC = 0x2000,
    YWN_USERPLACED = 0x4000,
    YWN_MENUFGC = 0x8000,
    YWN_MENUBGC = 0x10000,
    YWN_ICON = 0x20000,
    YWN_IGNORECURSOR = 0x40000,
    YWN_MAXIMIZED = 0x80000,
    YWN_STATUSBAR = 0x100000, // only reported
    YWN_OPT_PRELOAD = 0x200000,
    YWN_OPT_KEEP_WINDOW = 0x400000,
    YWN_OPT_NO_CLIPPING = 0x800000,
    YWN_OPT_USE_3D = 0x1000000,
    YWN_OPT_HELP = 0x2000000,
    YWN_OPT_AUTO_CLOSE = 0x4000000,
    YWN_PRELOAD_VALUE = 0x8000000,
    YWN_KEEP_WINDOW_VALUE = 0x10000000,
    YWN_NO_CLIPPING_VALUE = 0x20000000,
    YWN_USE_3D_VALUE = 0x40000000,
    YWN_HELP_VALUE = 0x80000000,
};
// The style word: the values of the frame booleans and of `opt_auto_close`.
enum : uint32_t {
    YWS_AUTO_CLOSE = 0x1,
    YWS_CLOSEABLE = 0x2,
    YWS_DIALOGBOX = 0x4,
    YWS_MOVEABLE = 0x8,
    YWS_SIZEABLE = 0x10,
    YWS_ICONIC = 0x20,
    YWS_ICONIFYABLE = 0x40,
    YWS_TITLEBAR = 0x80,
    YWS_USERPLACED = 0x100,
    YWS_IGNORECURSOR = 0x200,
    YWS_MAXIMIZED = 0x400,
};

struct YWindowPart {
    uint32_t flags;
    uint32_t style;
    uint16_t minheight, minwidth, maxheight, maxwidth;
    PK_ID title; // text, and the colours and icon below: counted references
    PK_ID titlefgc, titlebgc, menufgc, menubgc;
    PK_ID icon;
    PK_ID statusbar; // the status bar child, counted; 0 for none
    YIdVector menus; // the menu boxes of the menu bar, in order, counted
};

struct YWindowRecord {
    YGroupboxRecord groupbox;
    YWindowPart window;
};

#define YWN_OFF(f) static_cast<uint16_t>(offsetof(YWindowRecord, window.f))
constexpr uint16_t YWINDOW_FIELDS = 16;
inline constexpr YFieldDesc YWindowFields[YWINDOW_FIELDS] = {
    {"flags", YWN_OFF(flags), 0, 4, YFieldKind::Int},
    {"style", YWN_OFF(style), 4, 4, YFieldKind::Int},
    {"minheight", YWN_OFF(minheight), 8, 2, YFieldKind::Int},
    {"minwidth", YWN_OFF(minwidth), 10, 2, YFieldKind::Int},
    {"maxheight", YWN_OFF(maxheight), 12, 2, YFieldKind::Int},
    {"maxwidth", YWN_OFF(maxwidth), 14, 2, YFieldKind::Int},
    {"title", YWN_OFF(title), 16, 4, YFieldKind::Id},
    {"titlefgc", YWN_OFF(titlefgc), 20, 4, YFieldKind::Id},
    {"titlebgc", YWN_OFF(titlebgc), 24, 4, YFieldKind::Id},
    {"menufgc", YWN_OFF(menufgc), 28, 4, YFieldKind::Id},
    {"menubgc", YWN_OFF(menubgc), 32, 4, YFieldKind::Id},
    {"icon", YWN_OFF(icon), 36, 4, YFieldKind::Id},
    {"statusbar", YWN_OFF(statusbar), 40, 4, YFieldKind::Id},
    {"menus", YWN_OFF(menus.data), 44, 4, YFieldKind::Pointer},
    {"menus.cap", YWN_OFF(menus.capacity), 48, 2, YFieldKind::Int},
    {"menus.count", YWN_OFF(menus.count), 50, 2, YFieldKind::Int},
};
#undef YWN_OFF
constexpr size_t YWINDOW_IMAGE = YGROUPBOX_IMAGE + YFieldImageSize(YWindowFields, YWINDOW_FIELDS);
static_assert(YWINDOW_IMAGE == 279);

extern const YWindowPart YWindowDefaults;

// Class slots of `window`.
int YWindowClassFunc(YMessage* msg);
intptr_t YWindowQuery(void* object, PK_Attribute query, intptr_t arg);
int YWindowAccept(void* object, PK_ID child, int* position, intptr_t arg);
int YPrintWindow(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The menu list of a locked window.
YIdVector* YWindowMenus(void* object);
