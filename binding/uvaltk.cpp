// Window-system data of objects through the programming interface: the window handle and
// window-system data the window system keeps for an object.
#include "binding/frame.h"
#include "file/error.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/core/slot.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "binding/uvalue";

// The object locked for the window system, or an unlocked guard after InvObjID.
YObjectLockGuard liveObject(PK_ID object) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(object);
    if (!lock) Y_RAISE(YE_InvObjID, 1);
    return lock;
}
} // namespace

uintptr_t PK_GetToolkitData(PK_ID object, PK_Attribute attr) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_GetToolkitData ($I, $lA)", object, attr);
    uintptr_t datum = 0;
    // A user-defined attribute (module bits set) has no window-system datum.
    if (YApiCheckState(YRS(2) | YRS(3) | YRS(4) | YRS(6)))
        if (YObjectLockGuard lock = liveObject(object); lock && !YIdModuleBits(attr))
            datum = YiGetToolkitData(lock.object(), attr);
    YErrorStackTrace();
    YTrace(YT_IR, "PK_GetToolkitData() = %08lX", static_cast<unsigned long>(datum));
    return datum;
}

PK_Boolean PK_SetToolkitData(PK_ID object, PK_Attribute attr, uintptr_t datum, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_SetToolkitData ($I, $lA, %08lX)", object, attr,
           static_cast<unsigned long>(datum));
    PK_Boolean ok = 0;
    if (YApiCheckState(YRS(1) | YRS(2) | YRS(3) | YRS(4) | YRS(6)))
        if (YObjectLockGuard lock = liveObject(object))
            ok = YiSetToolkitData(lock.object(), attr, datum, options) ? 1 : 0;
    return YApiTraceBool("PK_SetToolkitData", ok);
}
