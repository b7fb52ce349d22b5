// The window-system half of the setup object: the peer of its override cursor, the options
// the window system follows, what it tells about the display, and enabling or disabling the
// windows of every dialog around one top-level window.
#include "wsi/core/imodule.h"

#include <vector>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/root.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/isetup";
// A bit in the task's flags that makes the geometry step skip relaying out the dialogs.
constexpr uint32_t kIsetupNoRelayout = 0x800;
// The option numbers arriving in an update's `i`: the first reloads the 3-D look, the second takes
// the sizing option again.
constexpr int kOptUse3d = 157;
constexpr int kOptWin31Sizing = 165;

YSetupRecord* setupOf(void* object) {
    return static_cast<YSetupRecord*>(object);
}

// Sets or clears YWSI_REALIZED in the object's window-system flag word; an object without that
// word is left as it is.
void isetupMarkPeer(void* object, bool made) {
    if (auto* flags = static_cast<uint32_t*>(YHeader(object)->wsi))
        *flags = made ? *flags | YWSI_REALIZED : *flags & ~uint32_t{YWSI_REALIZED};
}

bool isetupRealized(PK_ID id) {
    // False for a dead or zero ID as well as for a live object not marked realized.
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    return lock && (YWsiFlags(lock.object()) & YWSI_REALIZED);
}

// The dialogs that have peers.
std::vector<PK_ID> shownDialogs() {
    std::vector<PK_ID> out;
    // Without a top-object vector the list is empty, and so are the geometry pass and the enable
    // or disable pass.
    if (const YIdVector* vec = YRootTopObjects())
        for (uint16_t k = 0; k < vec->count; ++k)
            if (isetupRealized(vec->data[k])) out.push_back(vec->data[k]);
    return out;
}

// The peer of the override cursor, made anew: 1, or 0 when it could not be made.
int makeCursorPeer(void* setup) {
    const PK_ID cursor = setupOf(setup)->overrideCursor;
    // No override cursor counts as success. An existing peer is destroyed first, so the new peer
    // is made from the cursor's current values.
    if (!cursor) return 1;
    if (isetupRealized(cursor)) YiDestroyById(cursor);
    return YiCreateById(cursor) ? 1 : 0;
}

// The 3-D look, when the setup asks for it: the library is loaded and registered.
bool use3d(void* setup) {
    // Only loads the library when the option bit is set; a cleared bit unloads nothing and answers
    // false.
    if (!(setupOf(setup)->options & YSETUP_OPT_3D)) return false;
    YiCtl3dLoad();
    return true;
}

void takeSizing(void* setup) {
    YiWin31Sizing = (setupOf(setup)->options & YSETUP_OPT_SIZING) != 0;
}

// With the 3-D option now off, `use3d` answers false and the update is marked YUPD_FAILED. The
// sizing option asks the geometry step for a relayout through YISF_RELAYOUT.
uint8_t optionChanged(void* setup, const YWsiUpdate& u, uint32_t* flags) {
    switch (u.i) {
    case kOptUse3d: return use3d(setup) ? YUPD_DONE : YUPD_FAILED;
    case kOptWin31Sizing:
        takeSizing(setup);
        *flags |= YISF_RELAYOUT;
        return YUPD_DONE;
    default: return YUPD_FAILED;
    }
}

// Updates with a status already set are skipped, and attributes other than the options and the
// override cursor keep status 0 and are not counted; the answer is the number of updates this
// handler settled.
int isetupSetval(YiTask* task) {
    int done = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_options: u.status = optionChanged(task->object, u, &task->flags); break;
        case YA_overridecursor:
            u.status = makeCursorPeer(task->object) ? YUPD_DONE : YUPD_FAILED;
            // The cursor is distributed even when its peer could not be made.
            YiCursorDistribute(task->object);
            break;
        default: continue;
        }
        ++done;
    }
    return done;
}

int isetupGetval(YiTask* task) {
    return YSetupDisplayValue(setupOf(task->object), task->attribute, &task->value);
}

// Every dialog is laid out again.
int isetupGeometry(YiTask* task) {
    // Each shown dialog is locked and sent a geometry task with cleared geometry; the step answers
    // 1 however many dialogs there are.
    if (task->flags & kIsetupNoRelayout) return 1;
    for (PK_ID dialog : shownDialogs()) {
        YObjectLockGuard lock(dialog);
        YiTask each = YiTaskFor(YIT_GEOMETRY, lock.object(), 0);
        each.geometry = YiGeometryCleared();
        YiSend(&each);
    }
    return 1;
}

// The window spared by `.WinEnableAll` / `.WinDisableAll`: a top-level window with a peer.
uintptr_t topLevelWindow(PK_ID id) {
    // The ID must name a live window whose parent is live and of a class with YCF_LABELS; the
    // answer is the window's handle, or 0 when it has no peer yet.
    if (!id || !YObjectIsLive(id) || !YClassDerives(YObjectClass(id), &YWindowClassRec)) return 0;
    const auto parent = static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0));
    if (!parent || !YObjectIsLive(parent) || !(YObjectClass(parent)->flags & YCF_LABELS)) return 0;
    return isetupRealized(id) ? static_cast<uintptr_t>(YiInqval(id, YA_WinHandle, 0)) : 0;
}

intptr_t passToDialogs(uint32_t attribute, intptr_t arg) {
    // The dialogs' answers are ignored; the pass always answers 1.
    for (PK_ID dialog : shownDialogs()) YiInqval(dialog, attribute, arg);
    return 1;
}

int setToolkitData(YiTask* task) {
    if (task->attribute != YA_WinEnableAll && task->attribute != YA_WinDisableAll)
        return YiThingHandler(task);
    // The datum holds the object ID of the window to spare; an ID that gives no top-level window
    // raises YE_InvObjID.
    const uintptr_t window = topLevelWindow(static_cast<PK_ID>(task->datum));
    if (!window) return Y_RAISE(YE_InvObjID, 0);
    return static_cast<int>(passToDialogs(task->attribute, static_cast<intptr_t>(window)));
}

int isetupGetToolkitData(YiTask* task) {
    if (task->attribute != YA_WinHandle) return YiThingHandler(task);
    // The setup's window handle is the native instance.
    task->datum = YiNative().instance();
    return 1;
}
} // namespace

int YiSetupclassHandler(YiTask* task) {
    switch (task->code) {
    // The results of making the cursor peer and loading the 3-D library are ignored; creating
    // always answers 1 and marks the setup realized.
    case YIT_CREATE:
        makeCursorPeer(task->object);
        use3d(task->object);
        takeSizing(task->object);
        isetupMarkPeer(task->object, true);
        return 1;
    case YIT_DESTROY:
        // Only a cursor with a peer is destroyed; a zero or dead cursor ID is passed over by
        // `isetupRealized`.
        if (const PK_ID cursor = setupOf(task->object)->overrideCursor; isetupRealized(cursor))
            YiDestroyById(cursor);
        isetupMarkPeer(task->object, false);
        return 1;
    case YIT_SETVAL: return isetupSetval(task);
    case YIT_GETVAL: return isetupGetval(task);
    case YIT_GEOMETRY: return isetupGeometry(task);
    case YIT_SETTOOLKITDATA: return setToolkitData(task);
    case YIT_GETTOOLKITDATA: return isetupGetToolkitData(task);
    case YIT_ATTACH:
    case YIT_UNMAP:
    // Nothing to do for these; they answer 1.
    case YIT_RESCHANGED: return 1;
    default: return YiThingHandler(task);
    }
}

intptr_t YiSetupclassInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_XCursor: {
        const PK_ID cursor = setupOf(object)->overrideCursor;
        // The ID of the override cursor, or 0 without one; a non-null `arg` also receives the
        // distribution attribute, YA_DistOverrideCursor with a cursor and YA_DistCursor without.
        if (arg) *reinterpret_cast<uint32_t*>(arg) = cursor ? YA_DistOverrideCursor : YA_DistCursor;
        return static_cast<intptr_t>(cursor);
    }
    case YA_WinEnableAll:
    case YA_WinDisableAll: return passToDialogs(attribute, arg);
    case YA_real_sensitive: return YObjectQuery(YHeader(object)->id, YA_real_sensitive, 0);
    // Lets every event of the setup through, so its senders always queue it.
    case YA_SetupEvent: return 1;
    default: return 0;
    }
}
