// Win32 halves of `statictext` and `rectangle`. Both are owner-drawn "button" controls that
// YiDrawFrame paints. A static text queues select for a click (nothing for a double click),
// gives its mnemonic's focus to the control after it, and inside a status bar is a pane
// without a window of its own, which the bar draws. A rectangle queues select and dbselect,
// and a hollow one lets clicks through its inside to what lies below.
#include "wsimsw/windows/istatic.h"

#include <windows.h>

#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "object/windows/statictext.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/istatic.h"
#include "wsi/windows/istatusbar.h"

namespace {
// rectNotify matches this message value alongside the WM_CTLCOLORMSGBOX..WM_CTLCOLORSTATIC range,
// so a rectangle answers it with 0 as well.
constexpr uint32_t kWmCtlColor = 0x0019;

// Window handles travel as uintptr_t in window data and messages; this turns one back into an HWND
// without any check.
HWND istaticHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

// Null when the object has no window data; rectSetval tests the result before invalidating.
HWND peerOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? istaticHwnd(data->window) : nullptr;
}

// With this flag set, frames get YIDF_3D, and a static text is inset by one pixel and asks for 2
// more pixels each way in its preferred size.
bool reallySensitive(void* object) {
    return YiObjectPart(object)->flags & YOB_REAL_SENSITIVE;
}

// YiBox and RECT share the left, top, right, bottom order, so the conversion copies fields one to
// one and does not reorder them.
YiBox boxOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

RECT rectOf(const YiBox& b) {
    return {b.left, b.top, b.right, b.bottom};
}

// A pen drawn with and deleted after.
struct Pen {
    HPEN pen;
    Pen(int style, int width, COLORREF colour) : pen(CreatePen(style, width, colour)) {}
    // Every caller selects the previous pen back before a Pen leaves scope, because GDI does not
    // delete an object still selected into a device context.
    ~Pen() { DeleteObject(pen); }
    // Copying is deleted so that each handle is deleted exactly once.
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
};

// Two sides of a box from bottom-left over top-left to top-right, or the other two.
void edge(HDC dc, const YiBox& b, bool topLeft, COLORREF colour) {
    Pen pen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen.pen);
    // LineTo leaves out its end point. For box {0,0,10,6}, the top-left pass draws x=0 from y=5 to
    // 1, then y=0 from x=0 to 9. The other pass draws y=5 from x=0 to 8, then x=9 from y=5 to 0.
    if (topLeft) {
        MoveToEx(dc, b.left, b.bottom - 1, nullptr);
        LineTo(dc, b.left, b.top);
        LineTo(dc, b.right, b.top);
    } else {
        MoveToEx(dc, b.left, b.bottom - 1, nullptr);
        LineTo(dc, b.right - 1, b.bottom - 1);
        LineTo(dc, b.right - 1, b.top - 1);
    }
    SelectObject(dc, old);
}

// light gives a highlighted top-left and a shadowed bottom-right; otherwise the two colours swap.
void edges(HDC dc, const YiBox& b, bool light) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), lo = GetSysColor(COLOR_BTNSHADOW);
    edge(dc, b, true, light ? hi : lo);
    edge(dc, b, false, light ? lo : hi);
}

// The colour a colour object gives text in a device context (the window text colour for none).
COLORREF colourOf(HDC dc, PK_ID colour) {
    if (!colour) return GetSysColor(COLOR_WINDOWTEXT);
    // The text colour is saved and restored, so reading the colour through YiColorSetDC leaves the
    // context as it was.
    const COLORREF before = GetTextColor(dc);
    YiColorSetDC(reinterpret_cast<uintptr_t>(dc), colour, 0, false);
    const COLORREF got = GetTextColor(dc);
    SetTextColor(dc, before);
    return got;
}

// The fill of a frame: the object's background, else the button face.
HBRUSH fillOf(void* object, HDC dc) {
    const PK_ID bgc = YiObjectPart(object)->bgc;
    // YiColorSetDC returns a brush for a background colour, or 0; a zero falls back to the system
    // button-face brush.
    const uintptr_t brush = bgc ? YiColorSetDC(reinterpret_cast<uintptr_t>(dc), 0, bgc, false) : 0;
    return brush ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_BTNFACE);
}
} // namespace

// The client rectangle goes through YiFramePlanOf, which decides whether a body, outer edges and
// an inner edge are drawn. The body is one Rectangle call: a PS_INSIDEFRAME pen of the border
// width keeps the line inside the box, and the fill comes from the options.
void YiDrawFrame(void* object, PK_ID frameColor, int width, uint32_t options, uintptr_t window,
                 uintptr_t dcHandle) {
    HDC dc = reinterpret_cast<HDC>(dcHandle);
    RECT client;
    GetClientRect(istaticHwnd(window), &client);
    const YiFramePlan plan = YiFramePlanOf(boxOf(client), width, options);
    if (plan.body) {
        Pen pen(PS_INSIDEFRAME, width, colourOf(dc, frameColor));
        // A width of 0 selects the null pen, so only the fill is painted; the Pen is still
        // created, and it is deselected later.
        HGDIOBJ oldPen = SelectObject(dc, width ? pen.pen : GetStockObject(NULL_PEN));
        // Without YIDF_FILL a null brush leaves the interior untouched, which gives an outline
        // only.
        HBRUSH brush = (options & YIDF_FILL) ? fillOf(object, dc)
                                             : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        // A tiled background lines up with the tiles around it: its origin follows the screen.
        POINT at{0, 0}, oldOrigin{};
        ClientToScreen(istaticHwnd(window), &at);
        // For example, a client origin at screen (21, 10) gives the brush origin (5, 2).
        SetBrushOrgEx(dc, at.x % 8, at.y % 8, &oldOrigin);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Rectangle(dc, plan.box.left, plan.box.top, plan.box.right, plan.box.bottom);
        // Brush, origin and pen are restored in reverse order, all before the Pen destructor runs.
        SelectObject(dc, oldBrush);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SelectObject(dc, oldPen);
    }
    if (plan.edges) edges(dc, plan.box, plan.lightTopLeft);
    // The inner edge takes the opposite lighting to the outer one, so a raised outer edge
    // surrounds a sunken inner edge.
    if (plan.innerEdge) edges(dc, plan.inner, !plan.lightTopLeft);
}

// --- static texts -----------------------------------------------------------------------------

namespace {
// The object must be a statictext record; the cast is unchecked.
YStatictextPart& textPart(void* object) {
    return static_cast<YStatictextRecord*>(object)->statictext;
}

// A pane gets only a window-system ID, not a window. Clearing real-sensitive removes the 3D border
// and the 2 extra pixels. Returns 0 when no ID can be allocated.
int paneCreate(YiTask* task) {
    void* object = task->object;
    YiWindowData* data = YiWindowDataOf(object);
    if (!YiWsiIdAlloc(YHeader(object)->id, &data->wsiId)) return 0;
    YiObjectPart(object)->flags &= ~uint32_t{YOB_REAL_SENSITIVE};
    YiPlainKeepSize(object, task->create.geometry); // the width of its part
    YiStatusbarPaneChanged(object);
    return 1;
}

int paneDestroy(YiTask* task) {
    void* object = task->object;
    // The flags are cleared before the bar is told, so the bar sees the pane as neither sensitive
    // nor visible, and the ID is freed last.
    YiObjectPart(object)->flags &= ~uint32_t{YOB_REAL_SENSITIVE | YOB_REAL_VISIBLE};
    YiStatusbarPaneChanged(object);
    YiWsiIdFree(YHeader(object)->id, &YiWindowDataOf(object)->wsiId);
    return 1;
}

int textCreate(YiTask* task) {
    if (YiStatictextIsPane(task->object)) return paneCreate(task);
    // The text is cut to YI_STATIC_TEXT_MAX; the control gets it as its title.
    char text[YI_STATIC_TEXT_MAX];
    YiStatictextText(task->object, text, sizeof text);
    task->create.block.className = "BUTTON";
    task->create.block.title = text;
    task->create.block.style |= BS_OWNERDRAW;
    const int result = YiPlainHandler(task);
    task->create.block.title = nullptr; // the text goes with this frame
    return result;
}

// The text, width and depth are applied here; the rest is `plain`'s.
int textSetval(YiTask* task) {
    void* object = task->object;
    const bool pane = YiStatictextIsPane(object);
    int marked = 0;
    // A recreate request skips this loop, so every update goes to plain untouched.
    for (int k = 0; k < task->count && !(task->flags & YISF_RECREATE); ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_sensitive:
        // Sensitivity changes only the size here, because of the 2-pixel border in YA_PrefSize; it
        // is left unmarked for plain to apply.
        case YA_real_sensitive: task->flags |= YISF_SIZE; break;
        case YA_width:
        case YA_text:
        case YA_depth:
            task->flags |= YISF_SIZE;
            // A pane has its status bar redraw it. A windowed text needs only its new text pushed;
            // width and depth act through YISF_SIZE.
            if (pane) {
                YiStatusbarPaneChanged(object);
            } else if (u.attribute == YA_text) {
                char text[YI_STATIC_TEXT_MAX];
                YiStatictextText(object, text, sizeof text);
                SetWindowTextA(peerOf(object), text);
            }
            u.status = YUPD_DONE;
            ++marked;
            break;
        default: break;
        }
    }
    marked += YiPlainHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.attribute == YA_active && !u.status) {
            u.status = YUPD_FAILED;
            ++marked;
        }
        // An alignment nobody handled, or a font that plain applied, requires the frame to be
        // redrawn.
        if ((u.attribute == YA_alignment && !u.status) ||
            (u.attribute == YA_font && u.status == YUPD_DONE))
            task->flags |= YISF_FRAME;
    }
    return marked;
}

// Selects a font into a device context for a scope (none: the context keeps its own).
struct FontScope {
    HDC dc;
    HGDIOBJ old;
    // With a null font nothing is selected, and the destructor restores nothing.
    FontScope(HDC d, HFONT f) : dc(d), old(f ? SelectObject(d, f) : nullptr) {}
    ~FontScope() {
        if (old) SelectObject(dc, old);
    }
};

// The font a static text is drawn in: its own is the control's; without one, the
// variable-pitch font it is measured in, so that the text fits the size it asked for.
HFONT drawFont(void* object) {
    if (YiObjectPart(object)->font) return nullptr;
    // Whatever YiVarFontMetric returns for YA_wsidata is used as the font handle.
    return reinterpret_cast<HFONT>(YiVarFontMetric(YA_wsidata, 0));
}

// A selected item draws sunken and any other raised. The text is drawn single-line and vertically
// centred in the item rectangle (inset by one pixel when sensitive). A focus rectangle then
// surrounds just the text's extent.
void textPaint(void* object, const DRAWITEMSTRUCT& item) {
    const bool border = reallySensitive(object);
    RECT r = item.rcItem;
    if (border) InflateRect(&r, -1, -1);
    uint32_t options = YIDF_FILL | ((item.itemState & ODS_SELECTED) ? YIDF_SUNKEN : YIDF_RAISED);
    if (border) options |= YIDF_3D;
    YiDrawFrame(object, 0, 0, options, reinterpret_cast<uintptr_t>(item.hwndItem),
                reinterpret_cast<uintptr_t>(item.hDC));
    char text[YI_STATIC_TEXT_MAX];
    YiStatictextText(object, text, sizeof text);
    const int alignment = textPart(object).alignment;
    // A positive alignment is left, a negative one right, and zero centred; for example, -1 gives
    // DT_RIGHT.
    const UINT align = alignment > 0 ? DT_LEFT : alignment < 0 ? DT_RIGHT : DT_CENTER;
    const int mode = SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF colour = SetTextColor(item.hDC, colourOf(item.hDC, YiObjectPart(object)->fgc));
    const FontScope font(item.hDC, drawFont(object));
    DrawTextA(item.hDC, text, -1, &r, align | DT_SINGLELINE | DT_VCENTER);
    SetTextColor(item.hDC, colour);
    SetBkMode(item.hDC, mode);
    if (!(item.itemState & ODS_FOCUS)) return;
    RECT extent{0, 0, 0, 0};
    // The measure runs while FontScope still holds the drawing font, so the extent matches the
    // drawn text.
    DrawTextA(item.hDC, text, -1, &extent, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    const YiBox inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // Example: a 40×13 extent with alignment 0 yields a 40×13 box centred in the inner rectangle.
    const RECT focus = rectOf(
        YiAlignedBox(inner, extent.right - extent.left, extent.bottom - extent.top, alignment));
    DrawFocusRect(item.hDC, &focus);
}

int textNotify(YiTask* task) {
    void* object = task->object;
    if (task->message == WM_COMMAND) {
        // Only a single click queues select; a double click is still consumed with result 0, so it
        // queues nothing.
        if (HIWORD(task->wParam) == BN_CLICKED) YiQueueEvent(YEB_SELECT, object);
        if (HIWORD(task->wParam) == BN_CLICKED || HIWORD(task->wParam) == BN_DOUBLECLICKED) {
            task->result = 0;
            return 1;
        }
    } else if (task->message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(task->lParam);
        // A pane is painted by its bar, so drawing only tells the bar; either way result 1 reports
        // the item as drawn.
        if (YiStatictextIsPane(object))
            YiStatusbarPaneChanged(object);
        else if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))
            textPaint(object, item);
        task->result = 1;
        return 1;
    }
    return YiPlainHandler(task);
}

// The mnemonic of a label: the control after it in its parent takes the focus, when both
// the parent and that control take input.
int textAccel(YiTask* task) {
    const PK_ID parent = YiObjectPart(task->object)->parent;
    // Returning 0 leaves the accelerator unhandled when the parent or the next control does not
    // take input.
    if (!parent || !YiInqval(parent, YA_real_sensitive, 0)) return 0;
    const auto next =
        static_cast<PK_ID>(YiInqval(parent, YA_NextChildId, YHeader(task->object)->id));
    if (!next || !YiInqval(next, YA_real_sensitive, 0)) return 0;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(next);
    if (!lock) return 0;
    // The focus update names the next control itself and is applied directly, not queued.
    YWsiUpdate focus{YA_focus, 0, 0, 0, next};
    if (!YiSetvalDirect(lock.object(), &focus, 1, 0)) return 0;
    task->result = 0;
    task->window = 0;
    return 1;
}
} // namespace

intptr_t YiStatictextInqval(void* object, uint32_t attribute, intptr_t arg) {
    // Only YA_PrefSize is answered here. The text is measured in the object's own font, or the
    // system font for a pane, or otherwise the variable font. The extent packs the width in its
    // low 16 bits and the height in its high bits.
    if (attribute != YA_PrefSize) return YiPlainInqval(object, attribute, arg);
    char text[YI_STATIC_TEXT_MAX];
    YiStatictextText(object, text, sizeof text);
    const bool pane = YiStatictextIsPane(object);
    const PK_ID font = YiObjectPart(object)->font;
    const auto textArg = reinterpret_cast<intptr_t>(text);
    const auto extent = static_cast<uint32_t>(
        font && !pane ? YiInqval(font, YA_TextWidth, textArg)
                      : (pane ? YiSysFontMetric : YiVarFontMetric)(YA_TextWidth, textArg));
    int width = static_cast<int>(extent & 0xFFFF), height = static_cast<int>(extent >> 16);
    // Example: a 60×13 extent for a sensitive non-pane gives 62×15. A pane gets 4, because
    // paneCreate clears its sensitivity.
    const int extra = (pane ? 4 : 0) + (reallySensitive(object) ? 2 : 0);
    return YiPackSize(width + extra, height + extra);
}

int YiStatictextHandler(YiTask* task) {
    const bool pane = YiStatictextIsPane(task->object);
    switch (task->code) {
    case YIT_CREATE: return textCreate(task);
    // A pane has no window, so attaching is a no-op that succeeds.
    case YIT_ATTACH: return pane ? 1 : YiPlainHandler(task);
    case YIT_DESTROY: return pane ? paneDestroy(task) : YiPlainHandler(task);
    case YIT_SETVAL: return textSetval(task);
    case YIT_NOTIFY: return textNotify(task);
    case YIT_ACCEL: return textAccel(task);
    case YIT_REPLAY: return YiStatictextReplay(task) ? 1 : YiPlainHandler(task);
    default: return YiPlainHandler(task);
    }
}

// --- rectangles -------------------------------------------------------------------------------

namespace {
const YRectanglePart& rectPart(void* object) {
    return static_cast<YRectangleRecord*>(object)->rectangle;
}

// Without this flag the rectangle is hollow, and its filter lets clicks and erasing through to
// what lies below.
bool filled(void* object) {
    return rectPart(object).flags & YRC_FILLED_VALUE;
}

void rectFocus(void* object, const DRAWITEMSTRUCT& item) {
    if (!(item.itemState & ODS_FOCUS)) return;
    RECT r = item.rcItem;
    // The focus box is inset by half the border; borderwidth 5 gives 2 pixels.
    const int by = rectPart(object).borderwidth / 2;
    InflateRect(&r, -by, -by);
    DrawFocusRect(item.hDC, &r);
}

void rectPaint(void* object, const DRAWITEMSTRUCT& item) {
    const uint32_t sensitive = reallySensitive(object) ? uint32_t{YIDF_3D} : 0u;
    const int width = rectPart(object).borderwidth;
    const auto window = reinterpret_cast<uintptr_t>(item.hwndItem);
    const auto dc = reinterpret_cast<uintptr_t>(item.hDC);
    const PK_ID fgc = YiObjectPart(object)->fgc;
    // A full draw paints fill or outline. A selection change redraws only the raised or sunken
    // look, with neither fill nor outline.
    if (item.itemAction & ODA_DRAWENTIRE) {
        YiDrawFrame(object, fgc, width, (filled(object) ? YIDF_FILL : YIDF_OUTLINE) | sensitive,
                    window, dc);
    } else if (item.itemAction & ODA_SELECT) {
        const uint32_t look = (item.itemState & ODS_SELECTED) ? YIDF_SUNKEN : YIDF_RAISED;
        YiDrawFrame(object, fgc, width, sensitive | look, window, dc);
    }
    rectFocus(object, item);
}

int rectSetval(YiTask* task) {
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        // A rectangle refuses .active; border width and fill changes only schedule a repaint,
        // which erases the background only when the rectangle is filled.
        if (u.attribute == YA_active) {
            u.status = YUPD_FAILED;
        } else if (u.attribute == YA_borderwidth || u.attribute == YA_filled) {
            if (HWND w = peerOf(task->object)) InvalidateRect(w, nullptr, filled(task->object));
            u.status = YUPD_DONE;
        } else {
            continue;
        }
        ++marked;
    }
    return marked + YiPlainHandler(task);
}

int rectNotify(YiTask* task) {
    const uint32_t m = task->message;
    // Colour queries get 0 so that the parent supplies no brush; the rectangle paints itself in
    // WM_DRAWITEM.
    if (m == kWmCtlColor || (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC)) {
        task->result = 0;
        return 1;
    }
    if (m == WM_DRAWITEM) {
        rectPaint(task->object, *reinterpret_cast<const DRAWITEMSTRUCT*>(task->lParam));
        task->result = 1;
        return 1;
    }
    if (m == WM_COMMAND) {
        const WORD code = HIWORD(task->wParam);
        if (code == BN_CLICKED) YiQueueEvent(YEB_SELECT, task->object);
        // Unlike a static text, a rectangle queues dbselect for a double click.
        if (code == BN_DOUBLECLICKED) YiQueueEvent(YEB_DBSELECT, task->object);
        task->result = 0;
        return 1;
    }
    return YiPlainHandler(task);
}

// The parent's background under a hollow rectangle: the parent erases the same spot.
LRESULT eraseUnder(HWND window, HDC dc) {
    HWND parent = GetParent(window);
    if (!parent) return 1;
    POINT at{0, 0};
    // Example: a window at (30, 20) in its parent shifts the viewport by (-30, -20), so the parent
    // paints its own background at the matching spot.
    MapWindowPoints(window, parent, &at, 1);
    POINT old;
    OffsetViewportOrgEx(dc, -at.x, -at.y, &old);
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    // It answers 1 even without a parent, so the background counts as erased.
    return 1;
}
} // namespace

int YiRectangleHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE:
        task->create.block.className = "BUTTON";
        task->create.block.style |= BS_OWNERDRAW;
        return YiPlainHandler(task);
    case YIT_SETVAL: return rectSetval(task);
    case YIT_NOTIFY: return rectNotify(task);
    case YIT_REPLAY: return YiRectangleReplay(task) ? 1 : YiPlainHandler(task);
    default: return YiPlainHandler(task);
    }
}

intptr_t YiRectangleFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    // Only hollow rectangles that YiEditedPeer does not report are see-through; all other messages
    // go to plain.
    if (!filled(object) && !YiEditedPeer(object)) {
        HWND window = istaticHwnd(m->window);
        if (m->message == WM_NCHITTEST) {
            // The coordinates are signed screen values, taken as short so that negative positions
            // survive.
            POINT p{static_cast<short>(LOWORD(m->lParam)), static_cast<short>(HIWORD(m->lParam))};
            ScreenToClient(window, &p);
            RECT client;
            GetClientRect(window, &client);
            // Points inside the hollow answer HTTRANSPARENT, which passes the hit to the window
            // beneath.
            if (YiHollowInside(boxOf(client), rectPart(object).borderwidth, p.x, p.y))
                return HTTRANSPARENT;
        } else if (m->message == WM_ERASEBKGND) {
            return eraseUnder(window, reinterpret_cast<HDC>(m->wParam));
        }
    }
    return YiPlainFilter(object, args);
}

intptr_t YiRectangleInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    // This reports only whether there is a border, as 1 or 0, not its width.
    case YA_borderwidth: return rectPart(object).borderwidth ? 1 : 0;
    case YA_PrefSize: return 0x10001;
    default: return YiPlainInqval(object, attribute, arg);
    }
}
