// The class `window`: a top-level group box with a frame, a title, frame style flags, size
// limits, an icon, a menu bar made of menu boxes, at most one status bar and the window
// options. The object layer stores and checks the attributes and queues each change for the
// window-system layer. Its part follows `groupbox`'s.
// Halves: object/windows/window*.cpp, wsi/windows/iwin*, wsimsw/windows/iwin*,
// format/print/windowprint.cpp, format/bile/bilewin.cpp, map/c_dialog.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"

#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/idvec.h"
#include "object/visual/partkit.h"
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

extern const YWindowPart YWindowDefaults;

// The attributes of the part and the rest of its image. The status bar and the menus after
// the attributes are children, never copied or inherited; the options print themselves
// after the rows (format/print/windowprint.cpp).
#define YWN_AT(f) static_cast<uint16_t>(offsetof(YWindowPart, f))
inline constexpr YKitRow YWindowRows[] = {
    YKitField("flags", YWN_AT(flags), 0, 4),
    YKitField("style", YWN_AT(style), 4, 4),
    YKitBoolIn(YA_closeable, YWN_AT(style), YWN_CLOSEABLE, YWS_CLOSEABLE).Line(1),
    YKitBoolIn(YA_dialogbox, YWN_AT(style), YWN_DIALOGBOX, YWS_DIALOGBOX).Line(2),
    YKitBoolIn(YA_moveable, YWN_AT(style), YWN_MOVEABLE, YWS_MOVEABLE).Line(3),
    YKitBoolIn(YA_sizeable, YWN_AT(style), YWN_SIZEABLE, YWS_SIZEABLE).Line(4),
    YKitBoolIn(YA_iconic, YWN_AT(style), YWN_ICONIC, YWS_ICONIC).Line(5),
    YKitBoolIn(YA_iconifyable, YWN_AT(style), YWN_ICONIFYABLE, YWS_ICONIFYABLE).Line(7),
    YKitBoolIn(YA_titlebar, YWN_AT(style), YWN_TITLEBAR, YWS_TITLEBAR).Line(8),
    YKitBoolIn(YA_userplaced, YWN_AT(style), YWN_USERPLACED, YWS_USERPLACED).Line(9),
    YKitBoolIn(YA_ignorecursor, YWN_AT(style), YWN_IGNORECURSOR, YWS_IGNORECURSOR).Line(10),
    YKitBoolIn(YA_maximized, YWN_AT(style), YWN_MAXIMIZED, YWS_MAXIMIZED).Line(6),
    YKitInt(YA_minheight, YKitKind::UInt16, YWN_AT(minheight), YWN_MINHEIGHT, 0, 65535)
        .Image("minheight", 8)
        .Line(11),
    YKitInt(YA_minwidth, YKitKind::UInt16, YWN_AT(minwidth), YWN_MINWIDTH, 0, 65535)
        .Image("minwidth", 10)
        .Line(12),
    YKitInt(YA_maxheight, YKitKind::UInt16, YWN_AT(maxheight), YWN_MAXHEIGHT, 0, 65535)
        .Image("maxheight", 12)
        .Line(13),
    YKitInt(YA_maxwidth, YKitKind::UInt16, YWN_AT(maxwidth), YWN_MAXWIDTH, 0, 65535)
        .Image("maxwidth", 14)
        .Line(14),
    YKitRef(YA_title, YWN_AT(title), YWN_TITLE, DT_text, YAssignObject, YA_text)
        .Image("title", 16)
        .Line(15),
    YKitRef(YA_titlefgc, YWN_AT(titlefgc), YWN_TITLEFGC, DT_color, YAssignColor, YA_color)
        .Image("titlefgc", 20)
        .Line(16),
    YKitRef(YA_titlebgc, YWN_AT(titlebgc), YWN_TITLEBGC, DT_color, YAssignColor, YA_color)
        .Image("titlebgc", 24)
        .Line(17),
    YKitRef(YA_menufgc, YWN_AT(menufgc), YWN_MENUFGC, DT_color, YAssignColor, YA_color)
        .Image("menufgc", 28)
        .Line(18),
    YKitRef(YA_menubgc, YWN_AT(menubgc), YWN_MENUBGC, DT_color, YAssignColor, YA_color)
        .Image("menubgc", 32)
        .Line(19),
    YKitRef(YA_icon, YWN_AT(icon), YWN_ICON, DT_tile, YAssignTile, YA_tile)
        .Image("icon", 36)
        .Line(20),
    YKitField("statusbar", YWN_AT(statusbar), 40, 4, YFieldKind::Id),
    YKitField("menus", YWN_AT(menus.data), 44, 4, YFieldKind::Pointer),
    YKitField("menus.cap", YWN_AT(menus.capacity), 48, 2),
    YKitField("menus.count", YWN_AT(menus.count), 50, 2),
};
#undef YWN_AT
inline constexpr YKitPart YWindowKit = {"object/window",
                                        offsetof(YWindowRecord, window),
                                        offsetof(YWindowPart, statusbar),
                                        &YWindowDefaults,
                                        YWindowRows,
                                        YCount(YWindowRows)};
inline constexpr auto YWindowFields =
    YKitFields<YKitFieldCount(YWindowRows)>(YWindowRows, offsetof(YWindowRecord, window));
constexpr size_t YWINDOW_IMAGE =
    YGROUPBOX_IMAGE + YFieldImageSize(YWindowFields.data(), YWindowFields.size());
static_assert(YWINDOW_IMAGE == 279);

// The window options: the enumeration value, the inherited bit, the word of the value (the
// style word or the flags word) and its bit. The first two are `.options` without index
// (bits 0 and 1).
struct YWindowOption {
    uint32_t option;
    uint32_t inherit;
    bool inStyle;
    uint32_t value;
};
inline constexpr YWindowOption YWindowOptions[] = {
    {YEN_opt_keep_window, YWN_OPT_KEEP_WINDOW, false, YWN_KEEP_WINDOW_VALUE},
    {YEN_opt_preload, YWN_OPT_PRELOAD, false, YWN_PRELOAD_VALUE},
    {YEN_opt_no_clipping, YWN_OPT_NO_CLIPPING, false, YWN_NO_CLIPPING_VALUE},
    {YEN_opt_use_3d, YWN_OPT_USE_3D, false, YWN_USE_3D_VALUE},
    {YEN_opt_help, YWN_OPT_HELP, false, YWN_HELP_VALUE},
    {YEN_opt_auto_close, YWN_OPT_AUTO_CLOSE, true, YWS_AUTO_CLOSE},
};
constexpr bool YWindowOptionValue(const YWindowPart& p, const YWindowOption& o) {
    return ((o.inStyle ? p.style : p.flags) & o.value) != 0;
}

// Class slots of `window`.
int YWindowClassFunc(YMessage* msg);
intptr_t YWindowQuery(void* object, PK_Attribute query, intptr_t arg);
int YWindowAccept(void* object, PK_ID child, int* position, intptr_t arg);
int YPrintWindow(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The menu list of a locked window.
YIdVector* YWindowMenus(void* object);
