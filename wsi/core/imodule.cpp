// The window-system half of `module` (and of `dialog` after its own handler): a module has
// no window of its own; its peer is the set of peers of its top-level windows, its
// control-server objects and the children that are loaded at start.
#include "wsi/core/imodule.h"

#include <vector>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/module.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/itimer.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"

namespace {
constexpr int kImoduleQueryBoxNotPossible = 30;
constexpr uint32_t kKeepPeers = 0x2;           // an unmap that leaves the peers
constexpr uint32_t kImoduleNoRelayout = 0x800; // a geometry request that lays nothing out

// The whole part, so that the flag word stays where it is while a caller holds it.
uint32_t* imoduleStateOf(void* object) {
    return static_cast<uint32_t*>(YWsiPart(object));
}

// A copy of one of the module's lists: creating and destroying peers may change it.
std::vector<PK_ID> imoduleListOf(void* module, YModuleList which) {
    const YIdVector* vec = YModuleListOf(module, which);
    if (!vec) return {};
    return {vec->data, vec->data + vec->count};
}

bool imoduleDerives(PK_ID id, const YClassRecord& base) {
    return YObjectIsLive(id) && YClassDerives(YObjectClass(id), &base);
}

bool imoduleRealized(PK_ID id) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    return lock && (YWsiFlags(lock.object()) & YWSI_REALIZED);
}

void destroyPeer(PK_ID id) {
    if (imoduleRealized(id)) YiDestroyById(id);
}

// Requests passed to imported modules nest no deeper than this.
constexpr int kImportDepth = 16;
constexpr uint32_t kImportedDestroy = 0x2000000;

// The running modules the module's imports brought in (none until imports load modules).
std::vector<PK_ID> runningImports(void* module) {
    std::vector<PK_ID> out;
    for (PK_ID import : imoduleListOf(module, YModuleList::Import)) {
        if (!YObjectIsLive(import)) continue;
        const auto imported = static_cast<PK_ID>(YObjectQuery(import, YA_importedmodule, 0));
        YObjectLockGuard lock = YObjectLockGuard::ifLive(imported);
        if (lock && YClassDerives(YHeader(lock.object())->cls, &YModuleClassRec) &&
            (YWsiFlags(lock.object()) & YWSI_RUNNING))
            out.push_back(imported);
    }
    return out;
}

// How deep requests passed to imported modules nest now.
int importNesting = 0;

// Calls `step` with each running imported module, locked; a cycle of imports ends at
// kImportDepth.
template <typename Step>
void eachImport(void* module, Step step) {
    if (importNesting >= kImportDepth) return;
    ++importNesting;
    for (PK_ID imported : runningImports(module)) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(imported);
        if (lock) step(lock.object());
    }
    --importNesting;
}

int timerOf(void* module, uintptr_t timer) {
    for (PK_ID object : imoduleListOf(module, YModuleList::Timer))
        if (YiTimerFire(object, timer)) return 1;
    int taken = 0;
    eachImport(module, [&](void* imported) {
        if (!taken) taken = timerOf(imported, timer);
    });
    return taken;
}

// What gets a peer when the module is made: its shown windows, its control-server objects
// and the children that ask to be loaded at start.
bool madeAtStart(PK_ID module, PK_ID child) {
    if (imoduleDerives(child, YWindowClassRec)) return YObjectQuery(child, YA_visible, 0) != 0;
    if (imoduleDerives(child, YControlClassRec)) return true;
    return YiInqval(child, YA_LoadAtStart, 0) &&
           static_cast<PK_ID>(YObjectQuery(child, YA_parent, 0)) == module;
}

// Only the peer flag is the window system's: started and running belong to start and stop,
// which would skip the children of a module marked started here.
int imoduleCreate(YiTask* task) {
    void* module = task->object;
    if (uint32_t* state = imoduleStateOf(module)) *state |= YWSI_REALIZED;
    const PK_ID id = YHeader(module)->id;
    for (PK_ID child : imoduleListOf(module, YModuleList::Child))
        if (!imoduleRealized(child) && madeAtStart(id, child)) YiCreateById(child);
    return 1;
}

// The peers of the windows and control-server objects go (unless asked to stay).
int imoduleUnmap(YiTask* task) {
    if (!(task->flags & kKeepPeers))
        for (PK_ID child : imoduleListOf(task->object, YModuleList::Child))
            if (imoduleDerives(child, YWindowClassRec) || imoduleDerives(child, YControlClassRec))
                destroyPeer(child);
    eachImport(task->object, [task](void* imported) { YiUnmap(imported, task->flags); });
    return 1;
}

int imoduleDestroy(YiTask* task) {
    void* module = task->object;
    uint32_t* state = imoduleStateOf(module);
    if (!state || !(*state & YWSI_REALIZED)) return 1;
    imoduleUnmap(task);
    eachImport(module, [](void* imported) {
        if (YWsiFlags(imported) & YWSI_REALIZED) YiDestroyNative(imported, kImportedDestroy);
    });
    for (PK_ID child : imoduleListOf(module, YModuleList::Child)) destroyPeer(child);
    for (YModuleList which :
         {YModuleList::Color, YModuleList::Cursor, YModuleList::Tile, YModuleList::Font})
        for (PK_ID resource : imoduleListOf(module, which)) destroyPeer(resource);
    for (PK_ID timer : imoduleListOf(module, YModuleList::Timer)) {
        YiTimerForget(timer);
        destroyPeer(timer);
    }
    *state &= ~uint32_t{YWSI_REALIZED};
    return 1;
}

int imoduleSetval(YiTask* task) {
    int done = 0;
    bool distribute = false;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_xraster:
        case YA_yraster:
        case YA_reffont: task->flags |= YISF_RELAYOUT; break;
        case YA_ignorecursor: distribute = true; break;
        default: break; // nothing of a module's own is shown
        }
        u.status = YUPD_DONE;
        ++done;
    }
    if (distribute) YiCursorDistribute(task->object);
    return done;
}

// The windows are placed again.
int imoduleGeometry(YiTask* task) {
    if (task->flags & kImoduleNoRelayout) return 1;
    for (PK_ID child : imoduleListOf(task->object, YModuleList::Child)) {
        if (!imoduleDerives(child, YWindowClassRec) || !imoduleRealized(child)) continue;
        YObjectLockGuard lock(child);
        YiApplyGeometry(lock.object(), task->flags);
    }
    if (task->flags & YISF_RELAYOUT)
        eachImport(task->object, [task](void* imported) {
            YiTask each = YiTaskFor(YIT_GEOMETRY, imported, task->flags);
            each.geometry = task->geometry;
            YiSend(&each);
        });
    return 1;
}

int toolkitData(YiTask* task) {
    if (task->attribute != YA_WinHandle) return YiThingHandler(task);
    task->datum = YiNative().instance();
    return 1;
}

// `.WinEnableAll` / `.WinDisableAll`: every really sensitive window with a peer but `except`.
intptr_t enableAll(void* module, bool on, uintptr_t except) {
    for (PK_ID child : imoduleListOf(module, YModuleList::Child)) {
        if (!imoduleDerives(child, YWindowClassRec) || !imoduleRealized(child)) continue;
        const auto window = static_cast<uintptr_t>(YiInqval(child, YA_WinHandle, 0));
        if (!window || window == except || !YObjectQuery(child, YA_real_sensitive, 0)) continue;
        YiNative().enable(window, on);
    }
    eachImport(module, [&](void* imported) {
        YiInqvalOf(imported, on ? YA_WinEnableAll : YA_WinDisableAll,
                   static_cast<intptr_t>(except));
    });
    return 1;
}

// The cursor a module's objects show: none when it ignores cursors; else the setup object's
// answer (for a dialog) or the parent module's.
intptr_t cursorOf(void* module, intptr_t arg) {
    const YModulePart* part = &static_cast<YModuleObject*>(module)->module;
    if (part->flags & YMF_IGNORECURSOR) {
        if (arg) *reinterpret_cast<uint32_t*>(arg) = YA_DistCursor;
        return 0;
    }
    const PK_ID asked = YiModuleCursorSource(module);
    if (!asked) {
        if (arg) *reinterpret_cast<uint32_t*>(arg) = YA_DistCursor;
        return 0;
    }
    return YiInqval(asked, YA_XCursor, arg);
}
// The referenced font, none while the reference is still a pending path.
PK_ID refFont(void* module) {
    const YModulePart& part = static_cast<YModuleObject*>(module)->module;
    return part.reffontPending ? 0 : part.reffont;
}

// The units the module's windows are placed and sized in (with `.posraster` / `.sizeraster`),
// as a container's: the reference font's cell, else `.xraster` by `.yraster` (0 counts as 1).
intptr_t imoduleRaster(void* module) {
    if (const PK_ID font = refFont(module)) return YiInqval(font, YA_Raster, 0);
    const YModulePart& part = static_cast<YModuleObject*>(module)->module;
    return YiPackSize(part.xraster ? part.xraster : 1, part.yraster ? part.yraster : 1);
}

// The room of the module's windows: the work area.
intptr_t workArea() {
    int32_t size[2] = {0, 0};
    YiNative().workArea(size);
    return YiPackSize(size[0], size[1]);
}
} // namespace

PK_ID YiModuleCursorSource(void* module) {
    if (YClassDerives(YHeader(module)->cls, &YDialogClassRec)) return YSetupObject();
    const PK_ID parent = static_cast<YModuleObject*>(module)->module.parent;
    if (!parent || !YObjectIsLive(parent) || YObjectClassRaw(parent) != &YDefmoduleClassRec)
        return parent;
    // A definition has no window-system half: the module that holds it answers.
    const auto holder = static_cast<PK_ID>(YObjectQuery(parent, YA_parent, 0));
    return holder ? YIdModuleObject(holder) : 0;
}

int YiModuleHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return imoduleCreate(task);
    case YIT_UNMAP: return YWsiFlags(task->object) & YWSI_REALIZED ? imoduleUnmap(task) : 1;
    case YIT_DESTROY: return imoduleDestroy(task);
    case YIT_SETVAL: return imoduleSetval(task);
    case YIT_GEOMETRY: return imoduleGeometry(task);
    case YIT_GETTOOLKITDATA: return toolkitData(task);
    // Every read of a realized module's attribute asks here first; a module shows none of
    // them, so the object layer answers.
    case YIT_GETVAL: return 0;
    case YIT_ATTACH:
    case YIT_RESCHANGED: return 1;
    case YIT_QUERYBOX: return kImoduleQueryBoxNotPossible;
    default: return YiThingHandler(task);
    }
}

intptr_t YiModuleInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_real_sensitive: return YObjectQuery(YHeader(object)->id, YA_real_sensitive, 0);
    case YA_reffont: return refFont(object);
    case YA_Raster: return imoduleRaster(object);
    case YA_focus:
    case YA_HasChildFocus:
    case YA_SetupEvent: return 1;
    case YA_XCursor: return cursorOf(object, arg);
    case YA_Size: return workArea();
    case YA_WinEnableAll: return enableAll(object, true, static_cast<uintptr_t>(arg));
    case YA_WinDisableAll: return enableAll(object, false, static_cast<uintptr_t>(arg));
    case YA_options:
    case YA_borderwidth:
    case YA_menu:
    case YA_statushelp:
    case YA_wsidata:
    case YA_SetModSimple:
    case YA_SetModComplex:
    case YA_CalcOrigin:
    case YA_WinHandle:
    case YA_PredHandle:
    case YA_ObjAtCoor:
    case YA_ChildDeleted:
    case YA_ChildCreated:
    case YA_DistCursor:
    case YA_DistOverrideCursor: return 0;
    default: return YiThingInqval(object, attribute, arg);
    }
}

int YiModuleTimer(void* module, uintptr_t timer) {
    return timerOf(module, timer);
}
