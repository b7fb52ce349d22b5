// The portable window-system logic of the pop-up text, a system combo box in three looks:
// the texts its list is filled with, the fill itself through a side's control operations,
// the current selection read back, the sizes (button width, growth, drop-down height,
// preferred size) from given metrics, and the user-change flag that lets only the user's
// choices raise `select`. The Win32 side (wsimsw/controls/ipoptext.cpp) sends the messages.
#pragma once

#include <cstdint>
#include <string>

#include "object/controls/poptext.h"
#include "pk.h"
#include "wsi/itask.h"

// The three looks, by the class code in `.style`.
enum class YiPopLook : uint8_t {
    Drop, // 'PT': a drop-down list whose text is the chosen entry's
    Edit, // 'ET': a drop-down with a free edit field
    List, // 'LB': an edit field above a list that stays open
};
// The look of a style code; an unknown code is shown as 'PT'.
YiPopLook YiPoptextLookOf(uint32_t style);
// The combo box's style bits (as the system's numbers) of a look, WS_VSCROLL included.
uint32_t YiPoptextComboStyle(YiPopLook look);

// The window-system record: `editable`'s, then 8 bytes left zero (the combo box's children
// are asked of the box when needed).
struct YiPoptextData {
    YiEditableData editable;
    uint8_t unused[8];
};
static_assert(sizeof(YiPoptextData) == YPOPTEXT_WSI_SIZE);
YiPoptextData* YiPoptextDataOf(void* object);

// The fields of a pop-up text the window half works on.
// The look of a locked pop-up text.
YiPopLook YiPoptextLook(void* object);

// The text entry i shows: through the format when there is one, else the text in the
// engine's code page with '&' markers taken out unless they are kept; "" for none.
std::string YiPoptextEntryText(void* object, unsigned i);
// Frees the format work record's text (the module's exit).
void YiPoptextFreeWork();

// The 1-based active item the box shows: with entries an active item of 0 becomes 1 and is
// made the object's own (no longer following the model).
int YiPoptextActiveEntry(void* object);

// How a side reaches its combo box.
struct YiComboOps {
    void* ctx;
    void (*redraw)(void* ctx, bool on);
    void (*reset)(void* ctx);
    int (*add)(void* ctx, const char* text);        // the new index, negative on failure
    void (*reserve)(void* ctx, unsigned entries);   // room for the entries ahead, or null
    void (*setCurSel)(void* ctx, int index);        // -1: none
    int (*curSel)(void* ctx);                       // -1: none
    std::string (*text)(void* ctx);                 // the window text
    int (*findPrefix)(void* ctx, const char* text); // CB_FINDSTRING from the start, -1 none
};
// Fills the list: redraw off, emptied, room made for the entries, each entry's text added, redraw
// on again on every path. With entries an active item of 0 becomes 1 (made the object's own) and is
// selected. False when an entry could not be added (the list stops there).
bool YiPoptextFill(void* object, const YiComboOps& ops);
// The 1-based current selection: the control's, else the entry whose text begins with the
// window text; 0 for none, and for an empty window text.
int YiPoptextCurSel(const YiComboOps& ops);

// The user's choice: `.activeitem` becomes `selection` (the object's own) and `select` is
// queued with it as the user's change.
void YiPoptextTakeSelection(void* object, int selection);
// Raised while a user action queues its event: only then does `select` pass `.SetupEvent`.
struct YiPoptextUserChange {
    YiPoptextUserChange();
    ~YiPoptextUserChange();
    YiPoptextUserChange(const YiPoptextUserChange&) = delete;
    YiPoptextUserChange& operator=(const YiPoptextUserChange&) = delete;
};
// The proposed event bits as `.SetupEvent` lets them through.
uint32_t YiPoptextGateEvent(uint32_t bits);

// --- sizes ------------------------------------------------------------------------------

// Metrics the sizes are made of: `sysMetric` and `ownMetric` the default and the object's
// font metric (the low half of a font's answer to `.borderwidth`; the default font's when
// the object has none), `button` the drop-down button's width, `hscroll` SM_CXHSCROLL.
struct YiPopMetrics {
    int sysMetric, ownMetric;
    int button;
    int hscroll;
    bool newShell;
};
// The width the drop-down button (or the list's scroll bar) takes.
int YiPoptextButtonWidth(YiPopLook look, const YiPopMetrics& m);
// A requested geometry made the combo box's: room for the button (not for 'LB'), and with
// the 3D look a pixel outside on each side. YiPoptextShrink undoes the 3D part.
void YiPoptextGrow(YiPopLook look, const YiPopMetrics& m, bool look3d, YiGeometry* g);
void YiPoptextShrink(bool look3d, YiGeometry* g);

// What the drop-down height is made of.
struct YiDropMetrics {
    int closedHeight; // from the window rectangle
    bool look3d;
    int lineHeight; // 0 counts as 1
    unsigned showitem;
    int dialogHeight;
    unsigned entries;
};
// The height of the open combo box ('PT' and 'ET').
int YiPoptextDropHeight(const YiDropMetrics& d);
// The requested width after the drop height was applied: less the room Grow made.
int YiPoptextDropWidth(int width, const YiPopMetrics& m);

// What the preferred size is made of: `widest` the widest entry text, `buttonWidth`;
// with a font, `a` and `b` the high halves of the font's and the default font's answers to
// `.borderwidth` and `fontHeight` the high half of the font's `.Size`; without one,
// `rasterHeight` the high half of the default font's `.Raster`.
struct YiPrefMetrics {
    int widest, buttonWidth;
    bool hasFont;
    int a, b, fontHeight;
    int rasterHeight;
    bool look3d;
};
struct YiPrefSize {
    int width, height;
    int32_t out; // the inquiry's out argument
};
YiPrefSize YiPoptextPrefSize(const YiPrefMetrics& p);

// The inquiries both sides answer: `.SetupEvent` keeps `select` back unless the user made
// the change (a record left without bits is dropped), `.borderwidth` by the look; the rest
// as `editable`.
intptr_t YiPoptextPortableInqval(void* object, uint32_t attribute, intptr_t arg);

// The replay of a pop-up text's recorded select; 0 for an event its parent class takes.
int YiPoptextReplay(YiTask* task);
