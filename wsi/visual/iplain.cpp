// The window-system halves of `operable` and `plain`, the common behaviour of every visible
// object: its accelerators and mnemonic in its window's table, its place from the layout, the
// computed size, and what a visible object asks of its parent. Subclasses pass here what they
// do not handle; what is left goes to `object`.
#include "wsi/visual/iplain.h"

#include <algorithm>
#include <cstring>

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/operable.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/ilayout.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/itext.h"
#include "wsi/resources/idataexch.h"
#include "wsi/visual/iobject.h"

namespace {
YOperablePart* iplainOperablePart(void* object) {
    return &static_cast<YOperableRecord*>(object)->operable;
}

YPlainPart* iplainPlainPart(void* object) {
    return &static_cast<YPlainRecord*>(object)->plain;
}

PK_ID iplainParentOf(void* object) {
    return YiObjectPart(object)->parent;
}

// The object's entries in its window's accelerator table: its mnemonic and its accelerator.
void registerKeys(void* object, int enter) {
    YiAccelRegisterMnemonic(object, enter);
    if (const PK_ID accel = iplainOperablePart(object)->accelerator)
        YiAccelRegister(accel, object, enter, 0);
}

bool isPositionAttr(uint16_t a) {
    return (a >= YA_xleft && a <= YA_yauto) || a == YA_posraster || a == YA_sizeraster;
}

int plainSetval(YiTask* task) {
    int marked = YiOperableHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (isPositionAttr(u.attribute)) {
            task->flags |= YISF_PARENTLAYOUT;
        } else if (u.attribute == YA_focus) {
            const bool agreed =
                YiInqval(iplainParentOf(task->object), YA_focus, YHeader(task->object)->id);
            const YiWindowData* data = YiWindowDataOf(task->object);
            if (!agreed || !data->window || !YiNative().focus(data->window)) {
                u.status = YUPD_FAILED;
                ++marked;
                continue;
            }
        } else if (u.attribute == YA_toolhelp) {
            YiPlainTool(task->object, YiTool::Update);
        } else if (u.attribute == YA_SetModSimple) {
            YiInqval(iplainParentOf(task->object), YA_SetModSimple, 0);
        } else if (u.attribute == YA_target) {
            YiDropTargetAttach(task->object, false);
            YiDropTargetAttach(task->object, true);
        } else if (u.attribute != YA_menu && u.attribute != YA_source &&
                   u.attribute != YA_statushelp) {
            continue;
        }
        u.status = YUPD_DONE;
        ++marked;
    }
    return marked;
}

// Messages of the clipboard keys, reflected to the object.
enum : uint32_t { kWmCut = 0x300, kWmCopy = 0x301, kWmPaste = 0x302 };

// The tooltip's text, and the clipboard messages: a cut or copy of an object with a source
// puts its values on the clipboard, a paste into one with a target goes through its drop
// target; a refused one beeps. Without either the control does its own.
int plainNotify(YiTask* task) {
    void* object = task->object;
    if (YiPlainTipText(object, task->message, task->lParam)) {
        task->result = 0;
        return 1;
    }
    const bool cutCopy = task->message == kWmCut || task->message == kWmCopy;
    if (!cutCopy && task->message != kWmPaste) return YiOperableHandler(task);
    // Answered here either way: 0 leaves the message to the control's own clipboard work.
    const YPlainPart* p = iplainPlainPart(object);
    if (!(cutCopy ? p->source : p->target)) {
        task->result = 0;
        return 1;
    }
    const bool done = cutCopy ? YiClipboardPut(object, task->message == kWmCut ? 2 : 1)
                              : YiClipboardPaste(object);
    if (!done) YiPlainRefuse();
    task->result = 1;
    return 1;
}

// A replayed help, activate or deactivate is queued as recorded.
int iplainOperableReplay(YiTask* task) {
    const YParseEventRecord* event = task->record;
    if (!event || !(event->events & (YEB_HELP | YEB_ACTIVATE | YEB_DEACTIVATE)))
        return YiObjectHandler(task);
    YiQueueEvent(event->events, task->object);
    return 1;
}

// A replayed focus gives the peer the focus; a replayed move or resize sets the recorded
// values and is queued again.
int iplainReplay(YiTask* task) {
    constexpr uint32_t kMoveResize = YEB_MOVE | YEB_RESIZE;
    YParseEventRecord* event = task->record;
    if (!event) return YiOperableHandler(task);
    void* object = task->object;
    if (event->events & YEB_FOCUS) {
        if (const YiWindowData* data = YiWindowDataOf(object); data && data->window)
            YiNative().focus(data->window);
        return 1;
    }
    if (!(event->events & kMoveResize)) return YiOperableHandler(task);
    YiReplayApply(object, event);
    YiQueueEvent(event->events & kMoveResize, object);
    return 1;
}

int plainGetval(YiTask* task) {
    const YiPlainData* data = YiPlainDataOf(task->object);
    switch (task->attribute) {
    case YA_real_width: task->value = YValueInt(data->width); return 1;
    case YA_real_height: task->value = YValueInt(data->height); return 1;
    default: return YiOperableHandler(task);
    }
}
} // namespace

int YiOperableHandler(YiTask* task) {
    void* object = task->object;
    switch (task->code) {
    case YIT_CREATE: {
        const int result = YiObjectHandler(task);
        if (result) registerKeys(object, 1);
        return result;
    }
    case YIT_DESTROY: registerKeys(object, 0); return YiObjectHandler(task);
    case YIT_REPLAY: return iplainOperableReplay(task);
    case YIT_SETVAL: {
        int marked = YiObjectHandler(task);
        if (task->flags & YISF_RECREATE) return marked;
        bool textChanged = false;
        for (int k = 0; k < task->count; ++k) {
            YWsiUpdate& u = task->updates[k];
            if ((u.attribute == YA_text || u.attribute == YA_title) && u.status == YUPD_DONE)
                textChanged = true;
            if (u.status || u.attribute != YA_accelerator) continue;
            YiAccelForgetAccelerators(object); // the old pair goes
            if (const PK_ID accel = iplainOperablePart(object)->accelerator)
                YiAccelRegister(accel, object, 1, 0);
            u.status = YUPD_DONE;
            ++marked;
        }
        if (textChanged) { // a subclass showed a new text: its mnemonic may be another now
            YiAccelRegisterMnemonic(object, 0);
            YiAccelRegisterMnemonic(object, 1);
        }
        return marked;
    }
    default: return YiObjectHandler(task);
    }
}

void YiPlainKeepSize(void* object, const YiGeometry& g) {
    YiPlainData* data = YiPlainDataOf(object);
    if (!data || (g.swpFlags & YI_SWP_NOSIZE)) return;
    data->width = static_cast<int16_t>(g.cx);
    data->height = static_cast<int16_t>(g.cy);
}

int YiPlainHandler(YiTask* task) {
    void* object = task->object;
    switch (task->code) {
    case YIT_CREATE: {
        const int result = YiOperableHandler(task);
        if (result) YiPlainKeepSize(object, task->create.geometry);
        return result;
    }
    case YIT_ATTACH: {
        const int result = YiOperableHandler(task);
        if (!result) return result;
        if (iplainPlainPart(object)->toolhelp) YiPlainTool(object, YiTool::Add);
        YiInqval(iplainParentOf(object), YA_ChildCreated, YHeader(object)->id);
        YiDropTargetAttach(object, true);
        return result;
    }
    case YIT_DESTROY:
        YiPlainTool(object, YiTool::Remove);
        YiInqval(iplainParentOf(object), YA_ChildDeleted, YHeader(object)->id);
        YiDropTargetAttach(object, false);
        return YiOperableHandler(task);
    case YIT_NOTIFY: return plainNotify(task);
    case YIT_SETVAL: return plainSetval(task);
    case YIT_GETVAL: return plainGetval(task);
    case YIT_REPLAY: return iplainReplay(task);
    case YIT_GEOMETRY: YiPlainKeepSize(object, task->geometry); return 1;
    case YIT_MOVED: {
        if (YiEditedPeer(object)) task->flags |= YIMF_EDITED | YIMF_ATTRS;
        const bool mapped = YiObjectPart(object)->flags & YOB_REAL_VISIBLE;
        if ((task->flags & YIMF_ATTRS) && !YiSelfChange && mapped)
            task->flags |= YiLayoutAttrsFromMove(object, task->geometry);
        return 1;
    }
    default: return YiOperableHandler(task);
    }
}

intptr_t YiPlainInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_borderwidth: return 0x10000;
    case YA_menu: {
        const PK_ID menu = iplainPlainPart(object)->popupMenu;
        if (arg == 1) return menu;
        return menu ? YiInqval(iplainParentOf(object), attribute, arg - 1) : 0;
    }
    case YA_options:
    case YA_focus:
    case YA_focusitem:
    case YA_ChildDeleted:
    case YA_ChildCreated:
    case YA_HasChildFocus:
    case YA_SetModComplex:
    case YA_ObjAtCoor: return YiInqval(iplainParentOf(object), attribute, arg);
    case YA_SetModSimple:
        return YiInqval(iplainParentOf(object), attribute,
                        arg ? arg : static_cast<intptr_t>(YiObjectPart(object)->statusHelp));
    case YA_index: { // a point in the object: every visible object is operable, its index 0, 0
        auto* point = reinterpret_cast<int32_t*>(arg);
        if (!point) return 0;
        point[0] = point[1] = 0;
        return 1;
    }
    case YA_CalcOrigin: return 0;
    case YA_Size: {
        const YiPlainData* data = YiPlainDataOf(object);
        return data ? YiPackSize(data->width, data->height) : 0;
    }
    case YA_PrefSize: return 0; // the classes that size to their content answer it
    case YA_MenuHandle: return 0;
    default: return YiObjectInqval(object, attribute, arg);
    }
}

size_t YiToolhelpText(void* object, char* out, size_t capacity) {
    return YiTextShown(iplainPlainPart(object)->toolhelp, out, capacity);
}
