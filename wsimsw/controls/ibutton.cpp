// The Win32 halves of `pushbutton`, `checkbox` and `radiobutton`: the system's button
// control made with the styles the objects ask for (never an automatic check box or radio
// button: the engine sets every check mark with BM_SETCHECK), clicks turned into events,
// the label kept in the window text, and the default frame of a window's push buttons
// following the focus.
#include "wsimsw/controls/ibutton.h"

#include <windows.h>

#include <array>
#include <iterator>

#include "object/controls/button.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/controls/ibutton.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/itext.h"
#include "wsi/imonitor.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

namespace {
// The check mark's size, measured once at start-up.
int markWidth = 13, markHeight = 13;

// The label in the window code page, cut to 511 bytes.
using IbuttonLabel = std::array<char, 512>;
IbuttonLabel ibuttonLabelOf(void* object) {
    IbuttonLabel label;
    YiTextShown(static_cast<YButtonRecord*>(object)->button.text, label.data(), label.size());
    return label;
}

HWND ibuttonWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? reinterpret_cast<HWND>(data->window) : nullptr;
}

bool isPush(void* object) {
    return YClassDerives(YHeader(object)->cls, &YPushbuttonClassRec);
}
bool isCheck(void* object) {
    return YClassDerives(YHeader(object)->cls, &YCheckboxClassRec);
}
bool isRadio(void* object) {
    return YClassDerives(YHeader(object)->cls, &YRadiobuttonClassRec);
}

bool defbutton(void* object) {
    return static_cast<YPushbuttonRecord*>(object)->push.flags & YPB_DEFBUTTON_VALUE;
}

// The push-button slots of the window that holds the object; false without one.
bool slotsOf(void* object, YiButtonSlots* slots) {
    const PK_ID parent = static_cast<YObjectRecord*>(object)->base.parent;
    const auto window = parent ? static_cast<PK_ID>(YObjectQuery(parent, YA_window, 0)) : 0;
    void* record = window ? YObjectPeek(window) : nullptr;
    YiFrameWindowData* data = record && YClassDerives(YHeader(record)->cls, &YWindowClassRec)
                                  ? YiFrameWindowDataOf(record)
                                  : nullptr;
    if (!data) return false;
    *slots = {&data->returnButtons[0], &data->returnButtons[1]};
    return true;
}

// The parent container's record of the radio button to focus (or the last check box).
void remember(void* object, bool radio, bool on) {
    const PK_ID parent = static_cast<YObjectRecord*>(object)->base.parent;
    void* record = parent ? YObjectPeek(parent) : nullptr;
    YiAggregData* data = record ? YiAggregDataOf(record) : nullptr;
    if (!data) return;
    PK_ID& slot = radio ? data->rememberedRadio : data->rememberedCheck;
    const PK_ID id = YHeader(object)->id;
    if (on)
        slot = id;
    else if (slot == id)
        slot = 0;
}

void setMark(void* object) {
    if (HWND w = ibuttonWindowOf(object)) SendMessageA(w, BM_SETCHECK, YiButtonMark(object), 0);
}

// Draws a push button with or without the default frame.
void showDefault(PK_ID id, bool on) {
    if (!id || !YObjectIsLive(id)) return;
    HWND w = ibuttonWindowOf(YObjectPeek(id));
    if (!w) return;
    SendMessageA(w, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

int ibuttonCreate(YiTask* task) {
    void* object = task->object;
    const IbuttonLabel title = ibuttonLabelOf(object);
    task->create.block.className = "button";
    task->create.block.title = title.data();
    task->create.block.style |= YiButtonStyle(object);
    YiButtonSlots slots{};
    if (isPush(object) && defbutton(object) && slotsOf(object, &slots)) {
        if (YiPushbuttonShowsDefault(slots, YHeader(object)->id, true))
            task->create.block.style |= YI_BS_DEFPUSHBUTTON;
        *slots.defaulted = YHeader(object)->id;
    }
    const int result = YiPlainHandler(task);
    task->create.block.title = nullptr;
    return result;
}

void ibuttonDestroy(void* object) {
    YiButtonSlots slots{};
    if (!isPush(object) || !slotsOf(object, &slots)) return;
    const PK_ID id = YHeader(object)->id;
    if (*slots.defaulted == id) *slots.defaulted = 0;
    if (*slots.focused == id) *slots.focused = 0;
}

// One update of the button's own; false when it is not one.
bool apply(YiTask* task, YWsiUpdate& u) {
    void* object = task->object;
    HWND w = ibuttonWindowOf(object);
    switch (u.attribute) {
    case YA_text: {
        if (w) SetWindowTextA(w, ibuttonLabelOf(object).data());
        task->flags |= YISF_SIZE;
        break;
    }
    case YA_options:
        if (u.i != YEN_opt_push_like) return false;
        YiNative().style(reinterpret_cast<uintptr_t>(w), YI_BS_PUSHLIKE,
                         YiButtonStyle(object) & YI_BS_PUSHLIKE);
        task->flags |= YISF_FRAME;
        break;
    case YA_style:
        if (!isCheck(object)) return false;
        if (w) SendMessageA(w, BM_SETSTYLE, YiButtonStyle(object) & YI_BS_TYPEMASK, TRUE);
        setMark(object);
        break;
    case YA_state: setMark(object); break;
    case YA_active:
        if (isPush(object)) {
            u.status = YUPD_FAILED;
            return true;
        }
        if (isRadio(object)) remember(object, true, YiButtonMark(object) != 0);
        setMark(object);
        break;
    case YA_defbutton: {
        YiButtonSlots slots{};
        if (!slotsOf(object, &slots)) {
            u.status = YUPD_FAILED;
            return true;
        }
        const PK_ID id = YHeader(object)->id;
        const bool on = defbutton(object);
        showDefault(id, YiPushbuttonShowsDefault(slots, id, on));
        if (on)
            *slots.defaulted = id;
        else if (*slots.defaulted == id)
            *slots.defaulted = 0;
        task->flags |= YISF_FRAME;
        break;
    }
    default: return false;
    }
    u.status = YUPD_DONE;
    return true;
}

int ibuttonSetval(YiTask* task) {
    int done = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status == YUPD_WAITING && apply(task, u)) ++done;
    }
    return done + YiPlainHandler(task);
}

void uncheckNative(void* sibling) {
    if (HWND w = ibuttonWindowOf(sibling)) SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
}

// A click reported to the parent: the event of the class; the other notifications of the
// control are swallowed.
int ibuttonNotify(YiTask* task) {
    if (task->message != WM_COMMAND) return YiPlainHandler(task);
    const unsigned code = HIWORD(task->wParam);
    if (code >= 1 && code <= 5) {
        task->result = 0;
        return 1;
    }
    if (code != BN_CLICKED) return YiPlainHandler(task);
    void* object = task->object;
    if (isCheck(object)) {
        YiCheckboxToggle(object);
        setMark(object);
    } else if (isRadio(object)) {
        YiRadioClick(object, uncheckNative);
        remember(object, true, true);
        setMark(object);
    } else {
        YiQueueEvent(YEB_SELECT, object);
    }
    task->result = 0;
    return 1;
}

// The mnemonic or the Return key: the button is clicked as the user would.
int ibuttonAccel(YiTask* task) {
    HWND w = ibuttonWindowOf(task->object);
    if (!w || !task->msg) return 0;
    task->msg->window = reinterpret_cast<uintptr_t>(w);
    task->msg->message = BM_CLICK;
    task->msg->wParam = 0;
    task->msg->lParam = 0;
    return 1;
}

bool flat(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return !(data && data->look3d) && !(YiPlatformFlags() & YI_NEWSHELL);
}

// The text in the button's font: its width, and height and descent from the font's metrics.
YiButtonSize textSize(void* object) {
    const IbuttonLabel title = ibuttonLabelOf(object);
    const PK_ID font = YiObjectPart(object)->font;
    const auto text = reinterpret_cast<intptr_t>(title.data());
    const auto extent = static_cast<uint32_t>(font ? YiInqval(font, YA_TextWidth, text)
                                                   : YiSysFontMetric(YA_TextWidth, text));
    HWND w = ibuttonWindowOf(object);
    HDC dc = GetDC(w);
    TEXTMETRICA tm{};
    if (dc) {
        const auto handle = reinterpret_cast<HFONT>(font ? YiInqval(font, YA_wsidata, 0) : 0);
        HGDIOBJ was = handle ? SelectObject(dc, handle) : nullptr;
        GetTextMetricsA(dc, &tm);
        if (was) SelectObject(dc, was);
        ReleaseDC(w, dc);
    }
    return YiButtonSizeOf({static_cast<int>(extent & 0xFFFF), static_cast<int>(tm.tmHeight),
                           static_cast<int>(tm.tmDescent), flat(object)});
}

YiButtonSize ibuttonPrefSize(void* object) {
    const YiButtonSize text = textSize(object);
    const bool mark = isCheck(object) || isRadio(object);
    // On the new shell a push-like check box or radio button is sized as a push button.
    const bool pushLike =
        (YiButtonStyle(object) & YI_BS_PUSHLIKE) && (YiPlatformFlags() & YI_NEWSHELL);
    if (isPush(object) || (mark && pushLike)) {
        const auto border = static_cast<uint32_t>(YiSysFontMetric(YA_borderwidth, 0));
        return YiPushbuttonSizeOf(text, border, flat(object));
    }
    if (!mark) return text;
    const PK_ID font = YiObjectPart(object)->font;
    const auto border = static_cast<uint32_t>(font ? YiInqval(font, YA_borderwidth, 0)
                                                   : YiSysFontMetric(YA_borderwidth, 0));
    return YiMarkSizeOf(text, border, font != 0, flat(object), markWidth, markHeight);
}
} // namespace

int YiButtonHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return ibuttonCreate(task);
    case YIT_ATTACH: {
        const int result = YiPlainHandler(task);
        if (isRadio(task->object) && YiButtonMark(task->object)) remember(task->object, true, true);
        if (!isPush(task->object)) setMark(task->object);
        return result;
    }
    case YIT_DESTROY: ibuttonDestroy(task->object); return YiPlainHandler(task);
    case YIT_SETVAL: return ibuttonSetval(task);
    case YIT_NOTIFY: return ibuttonNotify(task);
    case YIT_ACCEL: return ibuttonAccel(task);
    case YIT_REPLAY: return YiButtonReplay(task) ? 1 : YiPlainHandler(task);
    default: return YiPlainHandler(task);
    }
}

// Focus moves the default frame to the push button that has it, and back when it leaves.
intptr_t YiPushbuttonFilter(void* object, YiFilterArgs* args) {
    const uint32_t message = args->msg->message;
    YiButtonSlots slots{};
    if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && slotsOf(object, &slots)) {
        const PK_ID id = YHeader(object)->id;
        const YiDefaultMove m =
            message == WM_SETFOCUS ? YiPushbuttonFocus(slots, id) : YiPushbuttonBlur(slots, id);
        if (m.from || m.to) {
            showDefault(m.from, false);
            showDefault(m.to, true);
        }
    }
    return YiPlainFilter(object, args);
}

// Focus on a radio button makes it the one its group gives the focus to; on a check box,
// the last focused of its container.
intptr_t YiMarkFilter(void* object, YiFilterArgs* args) {
    if (args->msg->message == WM_SETFOCUS) remember(object, isRadio(object), true);
    return YiPlainFilter(object, args);
}

intptr_t YiButtonInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute != YA_PrefSize) return YiPlainInqval(object, attribute, arg);
    const YiButtonSize size = ibuttonPrefSize(object);
    if (arg) *reinterpret_cast<int32_t*>(arg) = size.baseline;
    return YiPackSize(size.width, size.height);
}

// The check mark's size: the scroll arrows' by default, the system's check-box bitmap's on
// the new shell (four marks across, three rows down).
void YiButtonInit() {
    markWidth = GetSystemMetrics(SM_CXHSCROLL);
    markHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (!(YiPlatformFlags() & YI_NEWSHELL)) return;
    HBITMAP marks = LoadBitmapA(nullptr, MAKEINTRESOURCEA(32759)); // OBM_CHECKBOXES
    if (!marks) return;
    BITMAP info{};
    if (GetObjectA(marks, sizeof info, &info)) {
        markWidth = info.bmWidth / 4 + 2;
        markHeight = info.bmHeight / 3;
    }
    DeleteObject(marks);
}

void YiButtonClassSlots() {
    static const YiClassSlots kSlots[] = {
        {&YButtonClassRec, YiButtonHandler, nullptr, YiButtonInqval},
        {&YPushbuttonClassRec, YiButtonHandler, YiPushbuttonFilter, YiButtonInqval},
        {&YCheckboxClassRec, YiButtonHandler, YiMarkFilter, YiButtonInqval},
        {&YRadiobuttonClassRec, YiButtonHandler, YiMarkFilter, YiButtonInqval},
    };
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
