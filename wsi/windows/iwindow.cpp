// The portable part of the window class's window side: the frame arithmetic (style, outer and
// inner rectangle, size limits), the MDI-frame decision, the geometry a window reports back,
// and giving the focus to a window's focus child. Both sides call it; the system's frame sizes
// come through YiNative().
#include <algorithm>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/windows/window.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ilayout.h"
#include "wsi/core/inative.h"
#include "wsi/core/inavi.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwindow.h"
#include "wsi/windows/iwinrect.h"

namespace {

YWindowPart& iwindowPart(void* object) {
    return static_cast<YWindowRecord*>(object)->window;
}

bool isWindowId(PK_ID id) {
    // Only live objects whose class derives from the window class count, so a stale ID counts as
    // no window.
    return YObjectIsLive(id) && YClassDerives(YObjectClass(id), &YWindowClassRec);
}

// The preferred height of a window's visible status bar child, 0 for none.
int statusBarHeight(const YWindowPart& part) {
    const PK_ID bar = part.statusbar;
    // A missing, dead or hidden bar adds nothing to the frame's bottom inset.
    if (!bar || !YObjectIsLive(bar) || !YObjectQuery(bar, YA_visible, 0)) return 0;
    // The height is taken from the upper 16 bits of the packed preferred size.
    return static_cast<int>(YiInqval(bar, YA_PrefSize, 0) >> 16 & 0xFFFF);
}

// The inset of each edge (left, top, right, bottom) a frame adds around the client area.
struct Insets {
    int left, top, right, bottom;
};

// Sums what each frame part adds to every side. Example: border 1 by 1, sizeable frame 4 by 4,
// titled, caption 19, no menus: left and right 5, top 5 + 18 = 23, bottom 5. The caption, menu bar
// and status bar each add one pixel less than their size.
Insets insetsOf(const YiWindowFacts& f, const YiFrameMetrics& m) {
    Insets in{0, 0, 0, 0};
    auto grow = [&in](int x, int y) {
        in.left += x;
        in.right += x;
        in.top += y;
        in.bottom += y;
    };
    // An MDI child always gets a caption inset, just as YiWindowStyle always gives it a caption.
    const bool titled = f.titlebar || f.mdiChild;
    if (f.border) grow(m.cxBorder, m.cyBorder);
    if (f.sizeable)
        grow(m.cxFrame, m.cyFrame);
    else if (titled && m.newShell)
        grow(m.cxDlgFrame, m.cyDlgFrame);
    if (YiWindowModalFrame(f)) grow(m.cxDlgFrame, m.cyDlgFrame);
    if (titled) in.top += m.cyCaption - 1;
    // An MDI child's menus add no menu bar height.
    if (f.menus && !f.mdiChild) in.top += m.cyMenu - 1;
    if (f.statusBar) in.bottom += f.statusBar - 1;
    return in;
}

// Rectangle sums are done in 64 bits and saturated here, so large coordinates cannot wrap.
int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

YiWindowFacts YiWindowFactsOf(void* object) {
    const YWindowPart& part = iwindowPart(object);
    YiWindowFacts f;
    f.sizeable = part.style & YWS_SIZEABLE;
    f.iconifyable = part.style & YWS_ICONIFYABLE;
    f.titlebar = part.style & YWS_TITLEBAR;
    f.dialogBox = part.style & YWS_DIALOGBOX;
    const YiNodeboxData* data = YiNodeboxDataOf(object);
    // Only the exact MDI-child kind counts; an object without node-box data is no MDI child.
    f.mdiChild = data && data->windowFlags == YIWK_MDICHILD;
    f.menus = part.menus.count != 0;
    f.help = part.flags & YWN_HELP_VALUE;
    f.border = static_cast<YAggregObject*>(object)->aggreg.borderWidth != 0;
    f.statusBar = statusBarHeight(part);
    return f;
}

bool YiWindowModalFrame(const YiWindowFacts& f) {
    return f.dialogBox && !f.sizeable && !f.iconifyable && f.border && !f.menus;
}

YiStyleBits YiWindowStyle(const YiWindowFacts& f, YiStyleBits now, YiStyleContext context) {
    // Only the frame bits cleared here are decided anew; every other bit of `now`, including a
    // disabled bit already set, is kept.
    uint32_t style = now.style & ~(YI_WS_MAXIMIZEBOX | YI_WS_MINIMIZEBOX | YI_WS_THICKFRAME |
                                   YI_WS_SYSMENU | YI_WS_CAPTION | YI_WS_POPUP);
    uint32_t ex = now.exStyle & ~(YI_WS_EX_DLGMODALFRAME | YI_WS_EX_CONTEXTHELP);
    // The system menu is on whatever the facts are.
    style |= YI_WS_SYSMENU;
    if (f.sizeable) style |= YI_WS_THICKFRAME | YI_WS_MAXIMIZEBOX;
    if (f.iconifyable) style |= YI_WS_MINIMIZEBOX;
    style |= f.titlebar || f.mdiChild ? YI_WS_CAPTION : YI_WS_POPUP;
    // In edit mode a dialog box is an ordinary window.
    const bool modalBox = f.dialogBox && !context.editMode;
    // While a modal window exists, every window except MDI children and dialog boxes outside edit
    // mode is disabled; in edit mode a dialog box is disabled like any other window.
    if (!f.mdiChild && context.modalExists && !modalBox) style |= YI_WS_DISABLED;
    if (YiWindowModalFrame(f)) ex |= YI_WS_EX_DLGMODALFRAME;
    if (f.help) ex |= YI_WS_EX_CONTEXTHELP;
    return {style, ex};
}

YiRect YiWindowOuterRect(const YiWindowFacts& f, const YiFrameMetrics& m, YiRect client) {
    const Insets in = insetsOf(f, m);
    return {clampInt(int64_t{client.x} - in.left), clampInt(int64_t{client.y} - in.top),
            clampInt(int64_t{client.cx} + in.left + in.right),
            clampInt(int64_t{client.cy} + in.top + in.bottom)};
}

YiRect YiWindowInnerRect(const YiWindowFacts& f, const YiFrameMetrics& m, YiRect outer,
                         bool vscroll, bool hscroll) {
    Insets in = insetsOf(f, m);
    // Each scroll bar shown narrows the client area on its side, again by one pixel less than its
    // size.
    if (vscroll) in.right += m.cxVScroll - 1;
    if (hscroll) in.bottom += m.cyHScroll - 1;
    // Width and height never go below 0, so a frame larger than the outer rectangle gives an empty
    // client area.
    return {clampInt(int64_t{outer.x} + in.left), clampInt(int64_t{outer.y} + in.top),
            std::max(clampInt(int64_t{outer.cx} - in.left - in.right), 0),
            std::max(clampInt(int64_t{outer.cy} - in.top - in.bottom), 0)};
}

void YiWindowClampSize(int* width, int* height, const YiSizeLimits& limits, int parentWidth,
                       int parentHeight, int rasterX, int rasterY) {
    // A maximum of 0 means no maximum; when the minimum exceeds the maximum, the minimum wins.
    auto clamp = [](int v, int lo, int hi) {
        if (hi) v = std::min(v, hi);
        return std::max(v, lo);
    };
    *width = clamp(*width, limits.minWidth, limits.maxWidth);
    *height = clamp(*height, limits.minHeight, limits.maxHeight);
    // Only a size still 0 after the limits is replaced: with a parent 900 pixels wide and a raster
    // of 10, the width becomes 900 / 30 = 30 units. A raster below 1 counts as 1.
    if (!*width) *width = parentWidth / (3 * std::max(rasterX, 1));
    if (!*height) *height = parentHeight / (3 * std::max(rasterY, 1));
}

bool YiWindowMdiFrameWanted(bool titlebar, bool mdiChild, int children, int windowChildren) {
    // A window without children never becomes an MDI frame.
    return titlebar && !mdiChild && children > 0 && windowChildren == children;
}

bool YiWindowIsMdiFrame(void* object) {
    // Objects without frame-window data are never MDI frames.
    if (!YiFrameWindowDataOf(object)) return false;
    const YIdVector& kids = static_cast<YAggregObject*>(object)->aggreg.children;
    int windows = 0;
    for (uint16_t k = 0; k < kids.count; ++k)
        if (isWindowId(kids.data[k])) ++windows;
    const YiWindowFacts f = YiWindowFactsOf(object);
    return YiWindowMdiFrameWanted(f.titlebar, f.mdiChild, kids.count, windows);
}

uint32_t YiWindowGeometryEvents(const int32_t before[4], const int32_t after[4]) {
    // A new position reports both move and resize, a new size only resize, and no change 0.
    if (before[0] != after[0] || before[1] != after[1]) return YEB_MOVE | YEB_RESIZE;
    if (before[2] != after[2] || before[3] != after[3]) return YEB_RESIZE;
    return 0;
}

YiWindowChange YiWindowChangeSince(const YiRect& outer, const YiRect& client, const YiRect& now) {
    YiWindowChange c{client, 0};
    // Each part of the client rectangle shifts by the same amount as the matching part of the
    // outer one: outer x going from 100 to 130 moves client x from 104 to 134, and outer width
    // going from 400 to 380 takes client width from 392 to 372.
    auto follow = [&c](int32_t was, int32_t is, int32_t* part, uint32_t bit) {
        if (was == is) return;
        c.changed |= bit;
        *part = clampInt(int64_t{*part} + is - was);
    };
    follow(outer.x, now.x, &c.client.x, YIR_X);
    follow(outer.y, now.y, &c.client.y, YIR_Y);
    follow(outer.cx, now.cx, &c.client.cx, YIR_CX);
    follow(outer.cy, now.cy, &c.client.cy, YIR_CY);
    // A shrinking outer rectangle can push the client size negative, so it is floored at 0.
    c.client.cx = std::max(c.client.cx, 0);
    c.client.cy = std::max(c.client.cy, 0);
    return c;
}

namespace {
// The peer's outer rectangle now in layout terms; false when it cannot be measured.
bool measureOuter(void* object, YiGeometry* g, YiRect* outer) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (!data || !data->window) return false;
    *g = YiGeometryCleared();
    YiMeasure(object, g);
    // A unit below 1 is taken as a failed measurement, and the caller does nothing.
    if (g->unitX < 1) return false;
    *outer = {g->x, g->y, g->cx, g->cy};
    return true;
}
} // namespace

// A window the engine never placed stands where it was made: nothing to take.
void YiWindowReportGeometry(void* object) {
    YiFrameWindowData* frame = YiFrameWindowDataOf(object);
    YiGeometry g;
    YiRect now;
    // Nothing is taken before YiWindowKnowPlace has recorded an agreed place, nor when the peer
    // cannot be measured.
    if (!frame || !frame->known || !measureOuter(object, &g, &now)) return;
    const YiWindowChange change = YiWindowChangeSince(frame->knownOuter, frame->knownClient, now);
    if (!change.changed) return;
    g.x = change.client.x;
    g.y = change.client.y;
    g.cx = change.client.cx;
    g.cy = change.client.cy;
    const YPlainPart& p = static_cast<YPlainRecord*>(object)->plain;
    // The attributes are read before and after the layout takes in the move, so the queued events
    // follow what changed on the object and not what the peer reported.
    const int32_t before[4] = {p.xleft, p.ytop, p.width, p.height};
    YiLayoutAttrsFromMove(object, g, change.changed);
    const int32_t after[4] = {p.xleft, p.ytop, p.width, p.height};
    if (const uint32_t events = YiWindowGeometryEvents(before, after)) YiQueueEvent(events, object);
    // The measured place becomes the new agreed one, so the next report counts only later changes.
    frame->knownOuter = now;
    frame->knownClient = change.client;
}

// The client rectangle comes from the frame the window has now: call it while the object's
// flags describe the peer.
void YiWindowKnowPlace(void* object) {
    YiFrameWindowData* frame = YiFrameWindowDataOf(object);
    YiGeometry g;
    YiRect now;
    if (!frame || !measureOuter(object, &g, &now)) return;
    YiFrameMetrics m{};
    YiNative().frameMetrics(&m);
    frame->knownOuter = now;
    // The agreed client rectangle is computed without scroll bars.
    frame->knownClient = YiWindowInnerRect(YiWindowFactsOf(object), m, now, false, false);
    frame->known = 1;
}

void YiWindowForgetPlace(void* object) {
    if (YiFrameWindowData* frame = YiFrameWindowDataOf(object)) frame->known = 0;
}

void YiWindowKeepNormal(void* object) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    if (!data) return;
    const YPlainPart& p = static_cast<YPlainRecord*>(object)->plain;
    // Width and height are narrowed to 16 bits to fit the normal geometry array.
    const int16_t now[6] = {
        p.xleft, p.ytop, static_cast<int16_t>(p.width), static_cast<int16_t>(p.height),
        p.xauto, p.yauto};
    std::copy(std::begin(now), std::end(now), data->normal);
}

void YiWindowSetFocus(void* object) {
    const YiFrameWindowData* data = YiFrameWindowDataOf(object);
    if (!data || (iwindowPart(object).style & YWS_ICONIC)) return;
    PK_ID target = data->focusChild;
    // A focus child that is dead, insensitive or without a window handle is replaced by the
    // focusable object that YiNaviGroupEdge finds in the window's navigation group.
    if (!target || !YObjectIsLive(target) ||
        !(YObjectQuery(target, YA_real_sensitive, 0) && YiInqval(target, YA_WinHandle, 0)))
        target = YiNaviGroupEdge(YiNaviObjects(), YHeader(object)->id, YINE_FOCUSABLE);
    if (!target) return;
    // The focus goes to the native handle the target reports for its focus child; a handle of 0
    // leaves the focus where it is.
    if (const auto window = static_cast<uintptr_t>(YiInqval(target, YA_FocusChildHandle, 0)))
        YiNative().focus(window);
}

// A replayed activate or close sets the recorded values, and a close is queued again; a
// deactivate is left; an iconify or deiconify sets them and queues deiconify.
int YiWindowReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    if (!event) return 0;
    void* object = task->object;
    const uint32_t bits = event->events;
    // Activate and close are checked before deactivate, so an event that carries both is applied
    // rather than left.
    if (bits & (YEB_ACTIVATE | YEB_CLOSE)) {
        YiReplayApply(object, event);
        if (bits & YEB_CLOSE) YiQueueEvent(YEB_CLOSE, object);
        return 1;
    }
    if (bits & YEB_DEACTIVATE) return 1;
    // Any other event answers 0 and goes to the plain handler.
    if (!(bits & (YEB_ICONIFY | YEB_DEICONIFY))) return 0;
    YiReplayApply(object, event);
    YiQueueEvent(YEB_DEICONIFY, object);
    return 1;
}
