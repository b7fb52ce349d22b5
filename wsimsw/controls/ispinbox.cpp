// The Win32 half of `spinbox`: a frame window of its own class holding the system's up-down
// control (at its right edge) and the one text child (the up-down's buddy). The up-down's
// steps come to the frame and on to the spin box's handler, which takes the new value
// (wsi/controls/ispinbox.h); every change of the value or the range is shown again through
// 32-bit messages.
#include <windows.h>

#include <commctrl.h>

#include <iterator>

#include "file/error.h"
#include "object/controls/spinbox.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/spinchild.h"
#include "rule/event/evqueue.h"
#include "wsi/controls/ispinbox.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iaggreg.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/inodebox.h"
#include "wsi/windows/istatic.h"
#include "wsimsw/controls/ispinbox.h"
#include "wsimsw/visual/iaggreg.h"
#include "wsimsw/windows/istatic.h"

namespace {
constexpr const char* kModule = "wsi/ispinbox";
// The frame class that YiSpinboxRegister registers and that YIT_CREATE asks for.
constexpr const char* kFrameClass = "TPK_FrameSpinbox";
// The two frame asks are forwarded from the up-down to its frame. The object ask is answered with
// the frame's live object id, or 0.
constexpr UINT kAskFrame1 = 0x6FFD, kAskFrame2 = 0x6FFE, kAskObject = 0x6FFF;

// The up-down control's own window procedure, kept from the first one made.
WNDPROC upDownProc = nullptr;

HWND ispinboxHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

PK_ID ispinboxObjectOf(HWND frame) {
    // Extra slot 0 holds the WSI id stored at WM_NCCREATE; its low 16 bits are mapped back to the
    // object.
    return YiWsiIdToObject(static_cast<unsigned>(GetWindowLongPtrA(frame, 0)) & 0xFFFF);
}

YiSpinboxData* ispinboxDataOf(void* object) {
    return static_cast<YiSpinboxData*>(YWsiPart(object));
}

HWND upDownOf(void* object) {
    // Null before the frame's WM_CREATE and after its WM_DESTROY, when the stored handle is 0.
    return ispinboxHwnd(ispinboxDataOf(object)->updown);
}

HWND ispinboxWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? ispinboxHwnd(data->window) : nullptr;
}

bool bordered(void* object) {
    // Counts as bordered for any nonzero border width of the aggregate.
    return static_cast<YAggregObject*>(object)->aggreg.borderWidth != 0;
}

const YSpinboxPart& ispinboxPart(void* object) {
    return static_cast<YSpinboxRecord*>(object)->spinbox;
}

// Shows the clamped range and position, whole 32-bit values.
void sync(void* object) {
    HWND ud = upDownOf(object);
    // The range is computed before the null check, but it is only shown when an up-down exists.
    const YiSpinRange r = YiSpinboxRange(object);
    if (!ud) return;
    // The 32-bit messages keep bounds and positions beyond 16 bits.
    SendMessageA(ud, UDM_SETRANGE32, static_cast<WPARAM>(r.lower), static_cast<LPARAM>(r.upper));
    SendMessageA(ud, UDM_SETPOS32, 0, static_cast<LPARAM>(r.pos));
}

// Makes the up-down control at the right edge of a new frame.
void makeUpDown(HWND frame, void* object) {
    RECT client{};
    GetClientRect(frame, &client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ARROWKEYS;
    // Bit 0 of wrap selects wrapping; any direction other than 1 gives a horizontal up-down.
    if (ispinboxPart(object).wrap & 1) style |= UDS_WRAP;
    if (ispinboxPart(object).direction != 1) style |= UDS_HORZ;
    // The control ID is the object's WSI id, so the up-down's notifications carry it to the frame.
    const auto id = static_cast<INT_PTR>(YiWindowDataOf(object)->wsiId);
    HWND ud = CreateWindowExA(0, UPDOWN_CLASSA, "", style, client.right - bar - 1, 0, bar,
                              client.bottom - 1, frame, reinterpret_cast<HMENU>(id),
                              GetModuleHandleA(nullptr), nullptr);
    if (!ud) return;
    // A single acceleration entry of zero seconds and step 1 makes every step 1, however long an
    // arrow is held.
    UDACCEL accel{0, 1};
    SendMessageA(ud, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    // Subclassing keeps only the first original procedure, shared by every up-down;
    // YiSpinboxUpDownProc relies on this.
    const auto was = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(ud, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(YiSpinboxUpDownProc)));
    if (!upDownProc) upDownProc = was;
    ispinboxDataOf(object)->updown = reinterpret_cast<uintptr_t>(ud);
}

void placeUpDown(HWND frame, void* object) {
    HWND ud = upDownOf(object);
    if (!ud) return;
    RECT client{};
    GetClientRect(frame, &client);
    const int bx = bordered(object) ? GetSystemMetrics(SM_CXBORDER) : 0;
    const int by = bordered(object) ? GetSystemMetrics(SM_CYBORDER) : 0;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // At the right edge, inset by twice the border when bordered. With client width 100, border 1
    // and bar 17, x is 100-2-17 = 81.
    SetWindowPos(ud, nullptr, client.right - 2 * bx - bar, 0, bar, client.bottom - 2 * by,
                 SWP_NOACTIVATE | SWP_NOZORDER);
}

// A step the up-down made: the new value, then the focus back to a sensitive child.
intptr_t step(void* object, const YiTask* task) {
    // Only the final position of a step is handled; other codes return 0 at once.
    if (LOWORD(task->wParam) != SB_THUMBPOSITION) return 0;
    HWND ud = upDownOf(object);
    const auto p = static_cast<int32_t>(ud ? SendMessageA(ud, UDM_GETPOS32, 0, 0) : 0);
    // The up-down's 32-bit position goes to YiSpinboxStep. When that accepts it, the up-down is
    // synced so it shows the clamped value.
    if (YiSpinboxStep(object, YI_SB_THUMBPOSITION, p)) sync(object);
    const PK_ID child = YSpinboxChild(object);
    void* kid = child ? YObjectPeek(child) : nullptr;
    // The focus returns to the child's window only for a sensitive child that is not a link.
    if (kid && YHeader(kid)->cls != &YLinkClassRec && YiInqvalOf(kid, YA_real_sensitive, 0))
        if (HWND w = ispinboxWindowOf(kid)) SetFocus(w);
    return 0;
}

// Before a step, the child's text is taken into the value.
intptr_t beforeStep(void* object) {
    const PK_ID child = YSpinboxChild(object);
    if (!child) return 0;
    const YSpinboxPart& p = ispinboxPart(object);
    // The value and active item are copied before the child is read. The part is a reference, so
    // after the read it shows any change, and the up-down is synced only when something moved.
    const int32_t value = p.curvalue;
    const uint16_t active = p.active;
    YSpinboxReadChild(YHeader(object)->id, child, false);
    if (p.curvalue != value || p.active != active) sync(object);
    // UDN_DELTAPOS with a result of 0 lets the up-down go on with the step.
    return 0;
}

int ispinboxNotify(YiTask* task) {
    void* object = task->object;
    if (task->message == WM_NOTIFY) {
        const auto* h = reinterpret_cast<const NMHDR*>(task->lParam);
        // Other WM_NOTIFY codes, and a null header, go to the aggregate handler.
        if (!h || h->code != static_cast<UINT>(UDN_DELTAPOS)) return YiAggregHandler(task);
        task->result = beforeStep(object);
        return 1;
    }
    if (task->message == WM_VSCROLL || task->message == WM_HSCROLL) {
        task->result = step(object, task);
        return 1;
    }
    return YiAggregHandler(task);
}

void growBorder(void* object, YiGeometry* g) {
    // Grows the geometry by one border on each side; with a border of 1, x drops by 1 and cx grows
    // by 2. YiSpinboxShrinkBorder does the reverse.
    if (!bordered(object)) return;
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    g->x -= bx;
    g->y -= by;
    g->cx += 2 * bx;
    g->cy += 2 * by;
}

int ispinboxReplay(YiTask* task) {
    return YiSpinboxReplay(task) ? 1 : YiAggregHandler(task);
}

int ispinboxSetval(YiTask* task) {
    bool resync = false;
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        switch (u.attribute) {
        case YA_style:
        case YA_activeitem:
        case YA_curvalue:
        case YA_minvalue:
        case YA_maxvalue:
        // All of these change what the up-down shows, so one sync runs after the loop however many
        // arrive.
        case YA_itemcount: resync = true; break;
        // Text is marked done with nothing shown here.
        case YA_text: break;
        case YA_direction:
        // Direction and wrap are creation styles of the up-down, so the window must be recreated.
        case YA_wrap: task->flags |= YISF_RECREATE; break;
        // Other attributes stay waiting for the aggregate handler, whose marks are added to the
        // count.
        default: continue;
        }
        u.status = YUPD_DONE;
        ++marked;
    }
    if (resync) sync(task->object);
    return marked + YiAggregHandler(task);
}
} // namespace

LRESULT CALLBACK YiFrameSpinboxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    // The WSI id is stored before the lookup below, so the object is found from the first message
    // on.
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto* block = cs ? static_cast<const YiCreateBlock*>(cs->lpCreateParams) : nullptr;
        SetWindowLongPtrA(window, 0, block ? static_cast<LONG_PTR>(block->param) : 0);
    }
    YObjectLockGuard lock = YObjectLockGuard::ifLive(ispinboxObjectOf(window));
    void* object = lock.object();
    // A frame with no live object answers every message by default.
    if (!object) return DefWindowProcA(window, message, wParam, lParam);
    YiMsg m{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    intptr_t result = 0;
    switch (message) {
    case WM_CREATE: makeUpDown(window, object); return 0;
    case WM_SIZE: placeUpDown(window, object); return 0;
    case WM_DESTROY:
        if (HWND ud = upDownOf(object)) DestroyWindow(ud);
        // The handle is cleared so upDownOf and sync see no up-down after destruction.
        ispinboxDataOf(object)->updown = 0;
        return 0;
    case WM_ERASEBKGND:
        // The frame's background is drawn through the device context in wParam; returning 1 tells
        // Windows it is erased.
        YiDrawFrame(object, 0, 0, YIDF_FILL, reinterpret_cast<uintptr_t>(window), wParam);
        return 1;
    case WM_NOTIFY:
    case WM_VSCROLL:
    case WM_HSCROLL:
        // Notifications and scroll messages are routed to the aggregate; anything it does not
        // route falls to the default procedure.
        if (YiAggregRoute(object, &m, &result)) return result;
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK YiSpinboxUpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    HWND frame = GetParent(window);
    // These asks are answered by the frame, before any object lookup.
    if (message == kAskFrame1 || message == kAskFrame2)
        return SendMessageA(frame, message, wParam, lParam);
    const PK_ID id = ispinboxObjectOf(frame);
    if (message == kAskObject) return static_cast<LRESULT>(YObjectIsLive(id) ? id : 0);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    // Without a live object, or before any up-down has been subclassed, the message goes to the
    // original procedure or to the default one.
    if (!lock || !upDownProc) {
        return upDownProc ? CallWindowProcA(upDownProc, window, message, wParam, lParam)
                          : DefWindowProcA(window, message, wParam, lParam);
    }
    YiMsg m{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    // The aggregate filter receives the saved original procedure as the previous one, marked as
    // subclassed.
    YiFilterArgs args{&m, reinterpret_cast<uintptr_t>(upDownProc), YIFA_SUBCLASSED};
    return YiAggregFilter(lock.object(), &args);
}

int YiSpinboxRegister() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = YiFrameSpinboxProc;
    // The one extra slot holds the WSI id set at WM_NCCREATE.
    wc.cbWndExtra = sizeof(LONG_PTR); // the WSI id
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWFRAME + 1));
    wc.lpszClassName = kFrameClass;
    // A class already registered under this name counts as success.
    if (RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return 1;
    return Y_RAISE(YE_RegisterClass, 1);
}

void YiSpinboxSyncUpDown(void* object) {
    sync(object);
}

void YiSpinboxGrowBorder(void* object, YiGeometry* g) {
    growBorder(object, g);
}

void YiSpinboxShrinkBorder(void* object, YiGeometry* g) {
    if (!bordered(object)) return;
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    g->x += bx;
    g->y += by;
    g->cx -= 2 * bx;
    g->cy -= 2 * by;
}

// The child's window becomes the up-down's buddy (none for a link or a child without one).
void YiSpinboxSetBuddy(void* object, PK_ID child) {
    HWND ud = upDownOf(object);
    if (!ud) return;
    void* kid = child ? YObjectPeek(child) : nullptr;
    HWND buddy = kid && YHeader(kid)->cls != &YLinkClassRec ? ispinboxWindowOf(kid) : nullptr;
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    // WM_SIZE is sent to rerun placeUpDown, which reads the client rectangle and ignores the
    // message's size.
    if (HWND frame = ispinboxWindowOf(object)) SendMessageA(frame, WM_SIZE, 0, 0);
}

int YiSpinboxHandler(YiTask* task) {
    void* object = task->object;
    switch (task->code) {
    case YIT_CREATE:
        // The frame is made of its own class, with its geometry grown by the border.
        task->create.block.className = kFrameClass;
        growBorder(object, &task->create.geometry);
        return YiAggregHandler(task);
    case YIT_ATTACH: {
        const int result = YiAggregHandler(task);
        // The up-down only shows the range and position once attach succeeds.
        if (result) sync(object);
        return result;
    }
    case YIT_SETVAL: return ispinboxSetval(task);
    case YIT_NOTIFY: return ispinboxNotify(task);
    case YIT_REPLAY: return ispinboxReplay(task);
    case YIT_GEOMETRY: {
        // The border is added only when both bits of the mask are set; after a successful layout
        // the children are laid out again.
        if ((task->flags & 0x80800) == 0x80800) growBorder(object, &task->geometry);
        const int result = YiAggregHandler(task);
        if (result) YiAggregLayoutChildren(object, 0);
        return result;
    }
    case YIT_MOVED:
        // A move the control did not make itself turns the window's rectangle back into the
        // object's geometry.
        if (!YiSelfChange) YiSpinboxShrinkBorder(object, &task->geometry);
        return YiAggregHandler(task);
    default: return YiAggregHandler(task);
    }
}

intptr_t YiSpinboxInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    // Every spin box reports this value, whatever its border.
    case YA_borderwidth: return 0x10000;
    case YA_Size: {
        const auto size = static_cast<uint32_t>(YiAggregInqval(object, attribute, arg));
        // The width excludes the up-down's bar, clamped at 0. A packed width of 120 with a bar of
        // 17 gives 103.
        const int width = static_cast<int>(size & 0xFFFF) - GetSystemMetrics(SM_CXVSCROLL);
        return YiPackSize(width > 0 ? width : 0, static_cast<int>(size >> 16));
    }
    case YA_PrefSize: { // ten characters by one line of its font
        const PK_ID font = YiObjectPart(object)->font;
        constexpr intptr_t kTenByOne = 0x1000A;
        return font ? YiInqval(font, YA_Raster, kTenByOne) : YiSysFontMetric(YA_Raster, kTenByOne);
    }
    // A child's creation or deletion resets the buddy, then the aggregate still handles the
    // attribute.
    case YA_ChildCreated: YiSpinboxSetBuddy(object, static_cast<PK_ID>(arg)); break;
    case YA_ChildDeleted: YiSpinboxSetBuddy(object, 0); break;
    case YA_ChildHandles:
        // Index 0 returns the up-down's handle; other indexes return 0.
        if (!arg) return reinterpret_cast<intptr_t>(upDownOf(object));
        return 0;
    default: break;
    }
    return YiAggregInqval(object, attribute, arg);
}

void YiSpinboxClassSlots() {
    // A single entry binds YSpinboxClassRec to this file's handler and inquiry.
    static const YiClassSlots kSlots[] = {
        {&YSpinboxClassRec, YiSpinboxHandler, nullptr, YiSpinboxInqval},
    };
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
