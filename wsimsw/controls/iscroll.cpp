// The Win32 half of `scrollbar`: a native scroll bar control, or without arrows a slider (a
// copy of the system's trackbar class with double clicks). The value, range and steps come
// from the object; the user's scrolling stores the new value and queues scroll with it.
#include "wsimsw/controls/iscroll.h"

#include <windows.h>

#include <commctrl.h>

#include "file/error.h"
#include "object/controls/scrollbar.h"
#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "rule/event/evqueue.h"
#include "wsi/controls/iscroll.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/inodebox.h"

namespace {
constexpr const char* kModule = "wsi/iscroll";
constexpr const char* kSliderClass = "TPK_slider";
// The class a slider is made of: ours, or the trackbar's own when ours is missing.
const char* sliderClass = TRACKBAR_CLASSA;

// The object must be a YScrollbarRecord; the static_cast does not check this.
YScrollbarPart& partOf(void* object) {
    return static_cast<YScrollbarRecord*>(object)->scroll;
}
// A snapshot in the order value, min, max, line, page, so later changes to the part are not seen
// by the returned values.
YiScrollValues valuesOf(void* object) {
    const YScrollbarPart& p = partOf(object);
    return {p.curvalue, p.minvalue, p.maxvalue, p.linemotion, p.pagemotion};
}
// Null while the object has no window data, so the helpers below get a null HWND before the window
// is attached.
HWND iscrollWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? reinterpret_cast<HWND>(data->window) : nullptr;
}
// Whether the object is a slider depends on its arrows flag and the version word; iscrollSetval
// turns a change of arrows into a recreate, so a live window never switches kind.
bool isSlider(void* object) {
    return YiScrollIsSlider(partOf(object).flags & YSB_ARROWS_VALUE, YiVersionWord());
}
bool vertical(void* object, int width, int height) {
    return YiScrollVertical(partOf(object).direction, width, height);
}
// Orientation from the window's current client rectangle, not the requested geometry, so it
// follows the size the window really has.
bool verticalNow(void* object) {
    RECT r{};
    GetClientRect(iscrollWindowOf(object), &r);
    return vertical(object, r.right - r.left, r.bottom - r.top);
}

void setArrows(HWND w, YiScrollArrows a) {
    // Both arrows are enabled first so that an arrow disabled earlier comes back; only the arrows
    // missing now are disabled afterwards. With up false and down true, the bar ends with only
    // ESB_DISABLE_LTUP applied.
    EnableScrollBar(w, SB_CTL, ESB_ENABLE_BOTH);
    if (!a.up && !a.down)
        EnableScrollBar(w, SB_CTL, ESB_DISABLE_BOTH);
    else if (!a.up)
        EnableScrollBar(w, SB_CTL, ESB_DISABLE_LTUP);
    else if (!a.down)
        EnableScrollBar(w, SB_CTL, ESB_DISABLE_RTDN);
}

// Range, position and arrows of a native bar.
void showNative(void* object, bool redraw) {
    HWND w = iscrollWindowOf(object);
    const YiScrollValues v = valuesOf(object);
    // The range is set without a redraw; the position call below uses the caller's redraw flag, so
    // a native bar repaints at most once.
    SetScrollRange(w, SB_CTL, v.min, v.max, FALSE);
    SetScrollPos(w, SB_CTL, YiScrollShown(v), redraw);
    setArrows(w, YiScrollArrowsOf(v));
}

// The thumb's length along the slider's axis.
int thumbOf(void* object) {
    RECT r{};
    // TBM_GETTHUMBRECT fills the thumb's rectangle, whose height or width is taken by the current
    // orientation.
    SendMessageA(iscrollWindowOf(object), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return verticalNow(object) ? r.bottom - r.top : r.right - r.left;
}

// The slider's extent along its axis now.
int extentOf(void* object) {
    RECT r{};
    GetClientRect(iscrollWindowOf(object), &r);
    return verticalNow(object) ? r.bottom - r.top : r.right - r.left;
}

// Tick marks when the slider's extent along its axis holds the length, and the range.
void setTicks(void* object, int length, int extent) {
    HWND w = iscrollWindowOf(object);
    // YiSliderTicks decides whether the extent holds the length. TBS_NOTICKS and TBS_AUTOTICKS are
    // toggled in opposite directions, so exactly one of the two is set.
    const bool ticks = YiSliderTicks(extent, length);
    YiNative().style(reinterpret_cast<uintptr_t>(w), TBS_NOTICKS, !ticks);
    YiNative().style(reinterpret_cast<uintptr_t>(w), TBS_AUTOTICKS, ticks);
    const YiScrollValues v = valuesOf(object);
    // MAKELPARAM keeps 16 bits of each bound; TRUE redraws the slider with its new range.
    SendMessageA(w, TBM_SETRANGE, TRUE, MAKELPARAM(v.min, v.max));
}

// A slider placed automatically along its axis gets the length its range needs.
void fitSlider(void* object) {
    HWND w = iscrollWindowOf(object);
    RECT r{};
    // SetWindowPos places a child in its parent's client coordinates, so the screen rectangle is
    // mapped into the parent first.
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    const bool down = verticalNow(object);
    const YPlainPart& plain = static_cast<YPlainRecord*>(object)->plain;
    const int length = YiSliderLength(valuesOf(object), thumbOf(object));
    // The third argument tells whether the object has an explicit size along the axis; the fourth
    // passes that axis's auto-placement setting.
    const YiSliderPlace place = YiSliderFit({r.left, r.top, r.right - r.left, r.bottom - r.top},
                                            down, (down ? plain.height : plain.width) != 0,
                                            down ? plain.yauto : plain.xauto, length);
    // The window moves only when the fit says it is not already laid out.
    if (!place.laidOut) {
        const uint8_t was = YiSelfChange;
        // YiSelfChange marks the move as the control's own, for the handlers the move reaches. The
        // old value is restored rather than cleared, so nested self changes keep their mark.
        YiSelfChange = 1;
        SetWindowPos(w, nullptr, place.x, place.y, place.cx, place.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        YiSelfChange = was;
    }
    // Ticks are judged against the fitted extent, not the size the window had before the move.
    setTicks(object, length, down ? place.cy : place.cx);
}

// Chooses the class and the orientation style before YiPlainHandler creates the window; the
// orientation comes from the requested size. A slider uses sliderClass, which is the copy only
// after YiScrollRegister has succeeded.
int iscrollCreate(YiTask* task) {
    void* object = task->object;
    const YiGeometry& g = task->create.geometry;
    const bool down = vertical(object, g.cx, g.cy);
    if (isSlider(object)) {
        task->create.block.className = sliderClass;
        task->create.block.style |= TBS_AUTOTICKS | (down ? TBS_VERT : 0);
    } else {
        task->create.block.className = "scrollbar";
        task->create.block.style |= down ? SBS_VERT : SBS_HORZ;
    }
    return YiPlainHandler(task);
}

int iscrollAttach(YiTask* task) {
    // The plain attach runs first; nothing more is done when it fails or when no window exists.
    const int result = YiPlainHandler(task);
    void* object = task->object;
    HWND w = iscrollWindowOf(object);
    if (!result || !w) return result;
    if (!isSlider(object)) {
        // A native bar gets its values without a redraw, since it has just been attached.
        showNative(object, false);
        return result;
    }
    const YScrollbarPart& p = partOf(object);
    // The slider is fitted before the position is set, so the position is shown within the final
    // length and range.
    fitSlider(object);
    SendMessageA(w, TBM_SETPOS, TRUE, YiScrollShown(valuesOf(object)));
    SendMessageA(w, TBM_SETLINESIZE, 0, p.linemotion);
    SendMessageA(w, TBM_SETPAGESIZE, 0, p.pagemotion);
    return result;
}

bool isValue(uint32_t attribute) {
    return attribute == YA_curvalue || attribute == YA_minvalue || attribute == YA_maxvalue;
}

// The first value or range update shows all of them; the later ones of the run go with it.
int showValues(YiTask* task) {
    void* object = task->object;
    HWND w = iscrollWindowOf(object);
    int marked = 0;
    bool shown = false;
    uint8_t status = YUPD_DONE;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        if (isValue(u.attribute)) {
            if (!shown) {
                shown = true;
                const YiScrollValues v = valuesOf(object);
                if (!YiScrollConsistent(v)) {
                    status = YUPD_FAILED;
                } else if (!isSlider(object)) {
                    showNative(object, true);
                } else {
                    setTicks(object, YiSliderLength(v, thumbOf(object)), extentOf(object));
                    SendMessageA(w, TBM_SETPOS, TRUE, v.value);
                    // A slider's length depends on its range, so the size is asked to be
                    // recomputed.
                    task->flags |= YISF_SIZE;
                }
            }
            u.status = status;
        } else if (u.attribute == YA_active) {
            u.status = YUPD_FAILED;
        } else if (u.attribute == YA_linemotion || u.attribute == YA_pagemotion) {
            const bool line = u.attribute == YA_linemotion;
            const YiScrollValues v = valuesOf(object);
            if (isSlider(object))
                SendMessageA(w, line ? TBM_SETLINESIZE : TBM_SETPAGESIZE, 0,
                             line ? v.line : v.page);
            u.status = YUPD_DONE;
        } else {
            continue;
        }
        ++marked;
    }
    return marked;
}

// A foreground colour update is failed. The first waiting direction or arrows update requests a
// recreate and returns at once, leaving the later updates waiting and skipping the plain handler.
// Otherwise the plain handler runs, and the values are shown only if it did not itself ask for a
// recreate.
int iscrollSetval(YiTask* task) {
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        if (u.attribute == YA_fgc) {
            u.status = YUPD_FAILED;
            ++marked;
        } else if (u.attribute == YA_direction || u.attribute == YA_arrows) {
            task->flags |= YISF_RECREATE;
            u.status = YUPD_DONE;
            return marked + 1;
        }
    }
    marked += YiPlainHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    return marked + showValues(task);
}

// The system's scroll code as a scroll command (the thumb's two codes are the other way
// round in the commands).
int commandOf(WORD code) {
    // The two thumb codes are exchanged; every other code passes through unchanged.
    if (code == SB_THUMBPOSITION) return YI_SB_THUMBPOSITION;
    if (code == SB_THUMBTRACK) return YI_SB_THUMBTRACK;
    return code;
}

int iscrollNotify(YiTask* task) {
    void* object = task->object;
    // A WM_COMMAND whose notification code is zero is consumed with result 0 instead of reaching
    // the plain handler.
    if (task->message == WM_COMMAND && HIWORD(task->wParam) == 0) {
        task->result = 0;
        return 1;
    }
    if (task->message != WM_HSCROLL && task->message != WM_VSCROLL) return YiPlainHandler(task);
    const bool slider = isSlider(object);
    // While a slider's thumb is dragged, the slider itself is asked for its position. Otherwise
    // the 16-bit HIWORD is sign-extended through int16_t, so 0xFFFF reads as -1.
    const int position =
        slider && LOWORD(task->wParam) == SB_THUMBTRACK
            ? static_cast<int>(SendMessageA(iscrollWindowOf(object), TBM_GETPOS, 0, 0))
            : static_cast<int16_t>(HIWORD(task->wParam));
    const YiScrollMove m =
        YiScrollCommand(valuesOf(object), commandOf(LOWORD(task->wParam)), position, slider);
    HWND w = iscrollWindowOf(object);
    // Only a native bar has arrows to enable or disable after the move.
    if (!slider) setArrows(w, m.arrow);
    if (m.store) {
        YScrollbarPart& p = partOf(object);
        // The new value passes through a 16-bit cast. The YSB_CURVALUE flag is cleared, and a
        // scroll event carries the value.
        p.curvalue = static_cast<int16_t>(m.value);
        p.flags &= ~uint32_t{YSB_CURVALUE};
        YiQueueEventValue(YEB_SCROLL, object, static_cast<uint32_t>(m.value));
        // A slider moves its own thumb, but a native bar's thumb is set here.
        if (!slider) SetScrollPos(w, SB_CTL, m.value, TRUE);
    }
    task->result = 0;
    return 1;
}

int iscrollReplay(YiTask* task) {
    return YiScrollbarReplay(task) ? 1 : YiPlainHandler(task);
}

int iscrollGeometry(YiTask* task) {
    const int result = YiPlainHandler(task);
    void* object = task->object;
    // Only a slider placed by its parent's layout, and with a window, has its geometry refitted.
    if (!(task->flags & YISF_PARENTLAYOUT) || !isSlider(object) || !iscrollWindowOf(object))
        return result;
    YiGeometry& g = task->geometry;
    const bool down = vertical(object, g.cx, g.cy);
    const YPlainPart& plain = static_cast<YPlainRecord*>(object)->plain;
    const int length = YiSliderLength(valuesOf(object), thumbOf(object));
    const YiSliderPlace place =
        YiSliderFit({g.x, g.y, g.cx, g.cy}, down, (down ? plain.height : plain.width) != 0,
                    down ? plain.yauto : plain.xauto, length);
    // The geometry is replaced in place with the fitted placement, and the ticks follow the fitted
    // extent.
    g.x = place.x;
    g.y = place.y;
    g.cx = place.cx;
    g.cy = place.cy;
    setTicks(object, length, down ? place.cy : place.cx);
    return result;
}
} // namespace

int YiScrollRegister() {
    WNDCLASSA wc{};
    // Copies the system trackbar class, including its window procedure. Without that class sliders
    // keep TRACKBAR_CLASSA and the call still succeeds.
    if (!GetClassInfoA(nullptr, TRACKBAR_CLASSA, &wc)) return 1; // no sliders: nothing to copy
    wc.style |= CS_DBLCLKS;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kSliderClass;
    // A class already registered under this name counts as success.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return Y_RAISE(YE_RegisterClass, 1);
    // Sliders created from now on use the copy with double clicks; iscrollCreate reads this
    // pointer.
    sliderClass = kSliderClass;
    return 1;
}

int YiScrollbarHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return iscrollCreate(task);
    case YIT_ATTACH: return iscrollAttach(task);
    case YIT_SETVAL: return iscrollSetval(task);
    case YIT_NOTIFY: return iscrollNotify(task);
    case YIT_REPLAY: return iscrollReplay(task);
    case YIT_GEOMETRY: return iscrollGeometry(task);
    default: return YiPlainHandler(task);
    }
}

// Paging, Home, End and the vertical arrows go straight to the control; the others (the
// horizontal arrows too) as for any plain object.
intptr_t YiScrollbarFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    // These keys bypass the plain filter and go to the control's saved procedure, which needs
    // prevProc to be set. Left and right are not listed, so they take the plain path.
    if (m->message == WM_KEYDOWN && args->prevProc) {
        switch (m->wParam) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_UP:
        case VK_DOWN:
            return CallWindowProcA(reinterpret_cast<WNDPROC>(args->prevProc),
                                   reinterpret_cast<HWND>(m->window), m->message, m->wParam,
                                   m->lParam);
        default: break;
        }
    }
    return YiPlainFilter(object, args);
}

intptr_t YiScrollbarInqval(void* object, uint32_t attribute, intptr_t arg) {
    const YiPlainData* d = YiPlainDataOf(object);
    // Orientation comes from the plain data's size, or from 0 by 0 when there is no data.
    const bool horizontal = !vertical(object, d ? d->width : 0, d ? d->height : 0);
    switch (attribute) {
    case YA_borderwidth: return horizontal ? 0x10000 : 0;
    case YA_PrefSize:
        if (horizontal)
            return YiPackSize(2 * (GetSystemMetrics(SM_CXHTHUMB) + GetSystemMetrics(SM_CXHSCROLL)),
                              GetSystemMetrics(SM_CYHSCROLL));
        return YiPackSize(GetSystemMetrics(SM_CXVSCROLL),
                          2 * (GetSystemMetrics(SM_CYVTHUMB) + GetSystemMetrics(SM_CYVSCROLL)));
    default: return YiPlainInqval(object, attribute, arg);
    }
}
