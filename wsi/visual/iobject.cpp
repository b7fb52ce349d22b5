// The window-system half of class `object`, the base of every visible class: making,
// subclassing, unmapping and destroying the native peer, the attributes every peer shows
// (sensitivity, colours, font, cursor), and the inquiries about it. The native calls go
// through the side's YiNative table; everything else is the same on both sides.
#include <array>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/iwsiid.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/ifont.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iobject.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/iobject";

// Window messages the object handler answers itself.
enum : uint32_t {
    kWmNotify = 0x004E,
    kWmCtlColor = 0x0019,
    kWmCtlColorFirst = 0x0132, // WM_CTLCOLORMSGBOX
    kWmCtlColorLast = 0x0138,  // WM_CTLCOLORSTATIC
};

// Event bits of a replayed click: select, dbselect.
constexpr uint32_t kClickBits = YEB_SELECT | YEB_DBSELECT;

int iobjectPassOn(YiTask* task) {
    return YiSendTo(YObjectClassRec.parent->wsiHandler, task);
}

PK_ID iobjectOwnId(void* object) {
    return YHeader(object)->id;
}

PK_ID iobjectParentOf(void* object) {
    return YiObjectPart(object)->parent;
}

void iobjectSetFlag(void* object, uint32_t bit, bool on) {
    uint32_t& flags = YiObjectPart(object)->flags;
    flags = on ? flags | bit : flags & ~bit;
}

// Own `.sensitive` and the parent's `.real_sensitive`, recorded in the instance flags. The
// parent's window-system inquiry answers: a `control` holds its child really sensitive.
bool recomputeSensitive(void* object) {
    const PK_ID parent = iobjectParentOf(object);
    const bool on = (YiObjectPart(object)->flags & YOB_SENSITIVE_VALUE) &&
                    (!parent || YiInqval(parent, YA_real_sensitive, 0));
    iobjectSetFlag(object, YOB_REAL_SENSITIVE, on);
    return on;
}

// The cursor peer made for the object's `.cursor`: its ID, or 0 when there is none.
PK_ID makeOwnCursor(void* object) {
    const PK_ID cursor = YiResourceId(YiObjectPart(object)->cursor);
    return cursor && YiCreateById(cursor) ? cursor : 0;
}

// The colours a peer is painted with are taken when it is made: a colour behind a link has
// its import connected now (and the slot rebound to it), not in the middle of a paint.
void takeColours(void* object) {
    YiResourceId(YiObjectPart(object)->fgc);
    YiResourceId(YiObjectPart(object)->bgc);
}

// The style every peer gets on top of its class's: disabled unless really sensitive (or an
// edited peer), a clipping child, shown unless made hidden.
void completeStyle(YiTask* task, bool sensitive) {
    YiCreateBody& body = task->create;
    uint32_t style = body.block.style;
    if (!sensitive && !YiEditedPeer(task->object)) style |= YI_WS_DISABLED;
    style |= YI_WS_CHILD | YI_WS_CLIPSIBLINGS;
    if (task->flags & YICF_HIDDEN)
        body.removeStyle |= YI_WS_VISIBLE;
    else
        style |= YI_WS_VISIBLE;
    body.block.style = style & ~body.removeStyle;
}

void placeFromGeometry(YiTask* task) {
    YiCreateBody& body = task->create;
    const YiGeometry& g = body.geometry;
    if (task->flags & YICF_DEFAULTPOS) {
        body.block.x = body.block.y = YI_CW_USEDEFAULT;
    } else {
        body.block.x = g.x;
        body.block.y = g.y;
    }
    body.block.cx = g.cx;
    body.block.cy = g.cy;
}

int iobjectCreate(YiTask* task) {
    void* object = task->object;
    YiWindowData* data = YiWindowDataOf(object);
    if (data->flags & YWSI_REALIZED) {
        YReport('E', "YiObjectHandler: $T has a peer already", object);
        return 0;
    }
    if (!YiWsiIdAlloc(iobjectOwnId(object), &data->wsiId)) return 0;
    YiCreateBody& body = task->create;
    body.block.param = data->wsiId;
    completeStyle(task, recomputeSensitive(object));
    if (!body.parent)
        body.parent = static_cast<uintptr_t>(YiInqval(iobjectParentOf(object), YA_WinHandle, 0));
    placeFromGeometry(task);

    const bool mdi = task->flags & YICF_MDICHILD;
    if (mdi && YObjectClass(iobjectParentOf(object)) != &YWindowClassRec) {
        YReport('E', "Creating object in MDI window");
        return 0;
    }
    const uint16_t controlId = body.block.style & YI_WS_CHILD ? data->wsiId : 0;
    body.window = YiNative().create(&body, mdi, controlId);
    if (!body.window) return Y_RAISE(YE_SysError, 1);
    data->window = body.window;
    if (mdi) data->flags |= YIWD_MDICHILD;

    if (!(task->flags & YICF_KEEPZORDER)) {
        uintptr_t after = body.predecessor;
        if (!after)
            after = static_cast<uintptr_t>(
                YiInqval(iobjectParentOf(object), YA_PredHandle, iobjectOwnId(object)));
        YiNative().place(body.window, after, 0, 0, 0, 0,
                         YI_SWP_NOSIZE | YI_SWP_NOMOVE | YI_SWP_NOACTIVATE);
    }
    data->flags |= YWSI_REALIZED;
    iobjectSetFlag(object, YOB_REAL_VISIBLE, true);
    takeColours(object);
    data->ownCursor = makeOwnCursor(object);
    // The new peer is drawn whole when it shows: its font needs no redraw of its own.
    YiFontApplyTo(body.window, YiResourceId(YiObjectPart(object)->font), false);
    if (data->look3d) YiNative().look3d(body.window);
    return 1;
}

int iobjectAttach(YiTask* task) {
    YiWindowData* data = YiWindowDataOf(task->object);
    if (!(data->flags & YWSI_REALIZED) || !data->window) {
        YReport('E', "YiObjectHandler: attach of $T without a peer", task->object);
        return 0;
    }
    data->prevProc = YiNative().subclass(data->window);
    return 1;
}

int iobjectUnmap(YiTask* task) {
    iobjectSetFlag(task->object, YOB_REAL_VISIBLE, false);
    if (!(task->flags & YICF_KEEPSENSITIVE))
        iobjectSetFlag(task->object, YOB_REAL_SENSITIVE, false);
    return 1;
}

// Whether the peer exists is read from the stored window, not from the peer flag, which the
// caller clears first: every window made is destroyed once.
int iobjectDestroy(YiTask* task) {
    void* object = task->object;
    iobjectUnmap(task);
    YiWindowData* data = YiWindowDataOf(object);
    if (data->window) {
        const uintptr_t window = data->window;
        const uintptr_t client =
            data->flags & YIWD_MDICHILD
                ? static_cast<uintptr_t>(YiInqval(iobjectParentOf(object), YA_WinHandle, 0))
                : 0;
        data->window = 0;
        data->flags &= ~uint32_t{YIWD_MDICHILD};
        YiNative().destroy(window, client);
    }
    YiAccelTableDrop(iobjectOwnId(object)); // a window's table goes with its peer
    YiWsiIdFree(iobjectOwnId(object), &data->wsiId);
    return 1;
}

// What one update of a predefined attribute does to the peer; its new status.
uint8_t applyUpdate(void* object, YWsiUpdate& u, uint32_t* result) {
    YiWindowData* data = YiWindowDataOf(object);
    switch (u.attribute) {
    case YA_sensitive:
    case YA_real_sensitive: {
        const bool on = recomputeSensitive(object);
        if (!YiEditedPeer(object) && data->window) YiNative().enable(data->window, on);
        return YUPD_DONE;
    }
    case YA_bgc:
    case YA_fgc:
        if (data->window) YiNative().invalidate(data->window);
        return YUPD_DONE;
    case YA_font:
        YiFontApply(object);
        *result |= YISF_SIZE;
        return YUPD_DONE;
    case YA_cursor: {
        YiDestroyById(data->ownCursor);
        data->ownCursor = makeOwnCursor(object);
        const bool made = data->ownCursor || !YiObjectPart(object)->cursor;
        YiCursorDistribute(object);
        return made ? YUPD_DONE : YUPD_FAILED;
    }
    default: return YUPD_WAITING;
    }
}

int iobjectSetval(YiTask* task) {
    void* object = task->object;
    const bool shown = YiObjectPart(object)->flags & YOB_SHOWN;
    for (int k = 0; k < task->count; ++k) {
        const YWsiUpdate& u = task->updates[k];
        if (u.attribute == YA_visible && u.status == YUPD_WAITING && !shown) {
            task->flags |= YISF_RECREATE | YISF_DESTROYONLY;
            break;
        }
    }
    if (task->flags & YISF_RECREATE) return 0;
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status == YUPD_DONE &&
            (u.attribute == YA_sensitive || u.attribute == YA_real_sensitive))
            recomputeSensitive(object);
        if (u.status != YUPD_WAITING) continue;
        u.status = applyUpdate(object, u, &task->flags);
        if (u.status) ++marked;
    }
    return marked;
}

int iobjectNotify(YiTask* task) {
    const uint32_t m = task->message;
    if (m == kWmNotify) {
        task->result = 0;
        return 1;
    }
    if (m == kWmCtlColor || (m >= kWmCtlColorFirst && m <= kWmCtlColorLast)) {
        task->result = YiColorSetDC(task->object, task->wParam);
        return 1;
    }
    return iobjectPassOn(task);
}

// A replayed click on an edited peer is queued again where it was made.
int iobjectReplay(YiTask* task) {
    const YParseEventRecord* record = task->record;
    if (record && (record->events & kClickBits) && YiEditedPeer(task->object) &&
        (record->flags & YPEV_POS))
        return YiQueueEventPos(record->events, task->object, static_cast<int16_t>(record->x),
                               static_cast<int16_t>(record->y));
    return iobjectPassOn(task);
}

// Every read of a realized object's attribute asks the window system first: what no class of
// the chain answers is the object layer's to answer, without a report.
int iobjectGetval(YiTask*) {
    return 0;
}

int iobjectGetToolkitData(YiTask* task) {
    if (task->attribute != YA_wsidata && task->attribute != YA_WinHandle)
        return iobjectPassOn(task);
    task->datum = YiWindowDataOf(task->object)->window;
    return 1;
}

using IobjectStep = int (*)(YiTask*);
constexpr std::array<IobjectStep, 16> kIobjectSteps = [] {
    std::array<IobjectStep, 16> steps{};
    steps[YIT_CREATE] = iobjectCreate;
    steps[YIT_ATTACH] = iobjectAttach;
    steps[YIT_UNMAP] = iobjectUnmap;
    steps[YIT_DESTROY] = iobjectDestroy;
    steps[YIT_SETVAL] = iobjectSetval;
    steps[YIT_GETVAL] = iobjectGetval;
    steps[YIT_NOTIFY] = iobjectNotify;
    steps[YIT_REPLAY] = iobjectReplay;
    steps[YIT_GETTOOLKITDATA] = iobjectGetToolkitData;
    return steps;
}();
} // namespace

void YiFontApply(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (data && data->window) YiFontApplyTo(data->window, YiResourceId(YiObjectPart(object)->font));
}

intptr_t YiColorSetDC(void* object, uintptr_t dc) {
    const YObjectPart* part = YiObjectPart(object);
    return static_cast<intptr_t>(
        YiColorSetDC(dc, YiResourceId(part->fgc), YiResourceId(part->bgc), false));
}

namespace {
// The window-system data of an object of a class or one derived from it, or null.
template <typename Data>
Data* iobjectDataOf(void* object, const YClassRecord& cls) {
    YObjectHeader* h = YHeader(object);
    if (!h->wsi || !h->cls || !YClassDerives(h->cls, &cls)) return nullptr;
    return static_cast<Data*>(YWsiPart(object));
}
} // namespace

YiWindowData* YiWindowDataOf(void* object) {
    return iobjectDataOf<YiWindowData>(object, YObjectClassRec);
}
YiPlainData* YiPlainDataOf(void* object) {
    return iobjectDataOf<YiPlainData>(object, YPlainClassRec);
}
YiAggregData* YiAggregDataOf(void* object) {
    return iobjectDataOf<YiAggregData>(object, YAggregClassRec);
}
YiNodeboxData* YiNodeboxDataOf(void* object) {
    return iobjectDataOf<YiNodeboxData>(object, YGroupboxClassRec);
}
YiFrameWindowData* YiFrameWindowDataOf(void* object) {
    return iobjectDataOf<YiFrameWindowData>(object, YWindowClassRec);
}

bool YiIsPlain(void* object) {
    return YClassDerives(YHeader(object)->cls, &YPlainClassRec);
}

bool YiEditedPeer(void* object) {
    return YEditMode() && YObjectPeerMode(object) == 2;
}

int YiObjectHandler(YiTask* task) {
    const IobjectStep step =
        task->code < kIobjectSteps.size() ? kIobjectSteps[task->code] : nullptr;
    if (!step || !YiWindowDataOf(task->object)) return iobjectPassOn(task);
    return step(task);
}

intptr_t YiObjectInqval(void* object, uint32_t attribute, intptr_t arg) {
    YiWindowData* data = YiWindowDataOf(object);
    switch (attribute) {
    case YA_real_sensitive: return (YiObjectPart(object)->flags & YOB_REAL_SENSITIVE) != 0;
    case YA_wsidata:
    case YA_WinHandle:
    case YA_FocusChildHandle: return static_cast<intptr_t>(data ? data->window : 0);
    case YA_SetupEvent: return 1;
    case YA_XCursor: return YiInqval(iobjectParentOf(object), attribute, arg);
    case YA_DistCursor:
        if (data) data->effCursor = data->ownCursor ? data->ownCursor : static_cast<PK_ID>(arg);
        return 0;
    case YA_DistOverrideCursor:
        if (data) data->effCursor = static_cast<PK_ID>(arg);
        return 0;
    case YA_picture:
    case YA_Menubar:
    case YA_LoadAtStart:
    case YA_ChildHandles: return 0;
    default: return YiThingInqval(object, attribute, arg);
    }
}

intptr_t YiObjMonitor(PK_ID id, YiMsg* msg) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (!lock) return 0;
    void* object = lock.object();
    YiFilterFunc filter = YHeader(object)->cls->wsiFilter;
    YiWindowData* data = YiWindowDataOf(object);
    YiFilterArgs args{msg, data ? data->prevProc : 0, YIFA_SUBCLASSED};
    return filter ? filter(object, &args) : 0;
}
