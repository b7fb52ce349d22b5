// The portable window-system logic of list boxes: the styles of the native control, which
// updates a refill answers and how their statuses are marked, the merge of a multiple or
// extended selection read from the control with the items' flags, the fill itself over a
// table of control operations, and the arithmetic of the horizontal position (pixels on the
// new shell, percent of the scroll range on the old one). The Win32 side
// (wsimsw/items/ifinder.cpp) sends the messages.
#pragma once

#include <cstdint>
#include <span>

#include "pk.h"
#include "wsi/itask.h"

struct YWsiUpdate;

// A list's control lies one pixel inside its place on each side with the three-dimensional
// look or on the new shell (`inset`); the outset takes a reported place back.
void YiListInset(YiGeometry* g, bool inset);
void YiListOutset(YiGeometry* g, bool inset);

// Styles of the system's list box control.
enum : uint32_t {
    YI_LBS_NOTIFY = 0x1,
    YI_LBS_MULTIPLESEL = 0x8,
    YI_LBS_EXTENDEDSEL = 0x800,
    // scroll bars shown even when not needed, keys to the owner, no integral height, notify
    YI_LBS_BASE = 0x301501,
    YI_LB_WS_BORDER = 0x800000,
    YI_LB_WS_EX_CLIENTEDGE = 0x200,
};

// The fields of a list the window side reads and writes (kept by the object layer).
struct YiListFields {
    PK_ContentEntry* items;
    uint16_t* count;
    uint16_t* activeitem; // 1-based, 0 none
    uint16_t* topitem;    // 1-based
    uint16_t* firstchar;  // 1-based, 0 unset
    uint16_t selstyle;
};
YiListFields YiListFieldsOf(void* object);

enum class YiSelStyle : uint8_t { Single, Multiple, Extended };
// The selection style of a `.selstyle` value; anything but multiple and extended is single.
YiSelStyle YiSelStyleOf(uint16_t selstyle);

// The style of a list box control of the selection style (the border included).
uint32_t YiListboxStyle(YiSelStyle style);

// --- the refresh mask of an update ----------------------------------------------------------

// One bit per attribute a list box shows.
enum : uint32_t {
    YILB_TOPITEM = 0x1,
    YILB_ITEMCOUNT = 0x2,
    YILB_ACTIVE = 0x4,
    YILB_ACTIVEITEM = 0x8,
    YILB_CONTENTVEC = 0x10,
    YILB_CONTENT = 0x20,
    YILB_FIRSTCHAR = 0x40,
    YILB_OPEN = 0x80,
    YILB_LEVEL = 0x100,
    YILB_FILLED = 0x1B6, // what a fill answers before it is done
    YILB_REFILL = 0x1BE, // the bits that ask for a fill
};

// The mask bit of an attribute; 0 for one the mask does not hold.
uint32_t YiListboxMaskBit(uint32_t attribute);

// The mask of the waiting updates of one object: the bit of each YUPD_WAITING entry. A waiting
// `.bordercolor` fails (the control has no border colour), counted in `marked`; `frameChanged`
// tells whether an update of `.font` was handled already (the frame of the control changes
// with it).
struct YiListboxMask {
    uint32_t mask;
    bool frameChanged;
    int marked;
};
YiListboxMask YiListboxMaskOf(std::span<YWsiUpdate> updates);

// Marks each waiting update of an attribute the mask holds: done when its bit is set, failed
// when not. The number marked.
int YiListboxMarkUpdates(std::span<YWsiUpdate> updates, uint32_t mask);

// --- selections -------------------------------------------------------------------------------

// A list's items as the selection merge reads and marks them.
struct YiListItems {
    PK_ContentEntry* items;
    unsigned count;
    bool selected(unsigned k) const { return items[k].flags & 1; }
    void mark(unsigned k, bool on) const {
        const uint32_t flags = items[k].flags;
        items[k].flags = on ? flags | 1 : flags & ~1u;
    }
};

// The selected lines the control reported (ascending, 0-based) merged into the items' flags:
// a newly selected item adds activate to `bits`, a newly deselected one deactivate. With
// `firstOnly` (multiple selection) the walk ends at the first changed item, whose line is
// answered; else -1. Lines beyond the items and repeated lines are skipped.
int YiSelectionMerge(const YiListItems& list, std::span<const int> selected, bool firstOnly,
                     uint32_t* bits);

// --- the fill ----------------------------------------------------------------------------------

// What a fill does to the control. The move counter of the list box is raised around
// `setTop` and `setFirstChar` by the side that makes them.
struct YiListboxOps {
    void* ctx;
    void (*redraw)(void* ctx, bool on);
    void (*reset)(void* ctx);
    int (*add)(void* ctx, const char* text); // the new line's index, or a negative error
    bool (*setSel)(void* ctx, int line, bool on);
    bool (*setCurSel)(void* ctx, int line);
    bool (*setTop)(void* ctx, int line);
    void (*fitHScroll)(void* ctx);
    bool (*setFirstChar)(void* ctx); // whether `.firstchar` could be shown
    void (*invalidate)(void* ctx, bool erase);
};

// The list a fill shows.
struct YiListboxFillIn {
    YiListItems list;
    YiSelStyle style;
    unsigned activeitem, topitem, firstchar; // 1-based, 0 unset
    bool newVersion; // a system version above 3.9: the top goes up first, repaints erase
};

// Fills the control with every item's text (null: empty) and selection, the active line,
// the top line and the first column. `currentLine` (0-based, -1 none) is kept inside the
// list. The refresh mask of what is shown: 0 when the control refused a line; redraw is
// switched on again whatever happened.
uint32_t YiListboxFillWith(const YiListboxFillIn& in, const YiListboxOps& ops, int* currentLine);

// What an update of the mask does: a fill when the lines or their states changed, else the
// top line and the first column alone. The mask of what succeeded.
uint32_t YiListboxRefreshWith(uint32_t mask, const YiListboxFillIn& in, const YiListboxOps& ops,
                              int* currentLine);

// --- the widest line ----------------------------------------------------------------------------

// The widest of the items' texts (null: empty) when a text is as wide as the sum of the widths
// of its bytes, `widths` holding one width for each byte value.
int64_t YiWidestByBytes(std::span<const PK_ContentEntry> items,
                        std::span<const int32_t, 256> widths);

// --- the horizontal position -----------------------------------------------------------------

// Where the control is scrolled to show a first column, and whether that column can be shown.
struct YiHScrollTo {
    int position;
    bool ok;
};
// New shell: the position in pixels of the 1-based `firstchar` (0 unset: column 0, not ok).
// A character width of 0 counts as 1.
YiHScrollTo YiFirstCharPixels(unsigned firstchar, int charWidth);
// Old shell, the bar runs in percent of the scroll range: `width100` is the width of 100
// characters, the range the extent less the client width. Clamped to 0..100; ok when no clamp
// was needed.
YiHScrollTo YiFirstCharPercent(unsigned firstchar, int width100, int extent, int client);
// The 0-based first column shown at a scroll position, by each shell's unit.
int YiColumnOfPixels(int position, int charWidth);
int YiColumnOfPercent(int percent, int width100, int extent, int client);

// The replay of a list box's recorded select, double click or scroll; 0 for an event the
// plain handler takes.
int YiListReplay(YiTask* task);
