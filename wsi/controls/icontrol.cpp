// Control implementations and their factories: the base implementation's answers, the table
// of factories by mode and the two factories every program has.
#include "wsi/controls/icontrol.h"

#include <new>
#include <utility>

#include "object/controls/control.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/wsi.h"

namespace {
// The source name given to YiAssertReport.
constexpr const char* kIcontrolSource = "icontrol";
} // namespace

// Zero-initialised before any factory constructor runs, so an empty slot reads as null.
YiControlFactory* YiControlFactoryTable[YI_CONTROL_MODES] = {};

namespace {
// Made before the engine starts, in this order: the default factory, outside the table, and
// the factory of the first mode. The other modes fall back to the default.
YiControlFactory icontrolDefaultFactory(0);
YiControlFactory icontrolNoneFactory(YCTL_MODE_NONE);

// Only modes in this range are written into or read from the table.
bool icontrolModeHasSlot(uint32_t mode) {
    return mode >= YCTL_MODE_NONE && mode <= YCTL_MODE_CLIENT;
}
} // namespace

// --- the base implementation ------------------------------------------------------------------

int YiControlImpl::create(YiTask*) {
    return 1;
}
int YiControlImpl::attach(YiTask*) {
    return 1;
}
int YiControlImpl::unmap(YiTask*) {
    return 1;
}
int YiControlImpl::destroy(YiTask*) {
    return 1;
}

// Every waiting update is marked done. The answer is how many were marked, 0 when none waited.
int YiControlImpl::setval(YiTask* task) {
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        u.status = YUPD_DONE;
        ++marked;
    }
    return marked;
}

int YiControlImpl::getval(YiTask*) {
    return 0;
}
int YiControlImpl::replay(YiTask*) {
    return 0;
}
intptr_t YiControlImpl::sizeInquiry(uint32_t, intptr_t) {
    return 0;
}
uintptr_t YiControlImpl::windowHandle(uint32_t, intptr_t) {
    return 0;
}
int YiControlImpl::setFocusChild(PK_ID) {
    return 0;
}
PK_ID YiControlImpl::focusChild() {
    return 0;
}
int YiControlImpl::borderWidth() {
    return 4;
}

void YiControlImpl::paint(uintptr_t window) {
    // The host window's paint goes to the side with the object's ID.
    YiControlSide().paint(object_, window);
}

intptr_t YiControlImpl::controlCall(intptr_t, intptr_t, intptr_t, intptr_t) {
    return 0;
}

void YiControlImplDestroy(YiControlImpl* impl) {
    // A null implementation is ignored.
    if (!impl) return;
    // The child window goes first, and child_ is zeroed, whether or not the object still lives.
    YiDestroyById(std::exchange(impl->child_, 0));
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(impl->object_);
    // The record is cleared only while it still points at this implementation, so a replacement
    // made since is not unhooked.
    if (lock && YiControlImplOf(lock.object()) == impl)
        static_cast<YiControlData*>(YWsiPart(lock.object()))->impl = nullptr;
    delete impl;
}

bool YiControlImplSyncChild(YiControlImpl* impl) {
    // A null implementation locks ID 0, which fails, so the answer is false.
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(impl ? impl->object_ : 0);
    if (!lock || !YiControlImplOf(lock.object())) return false;
    const PK_ID now = YControlPartOf(lock.object())->child;
    if (now == impl->child_) return true;
    YiDestroyById(std::exchange(impl->child_, 0));
    if (!now) return true;
    // When the new child's window cannot be made, child_ stays 0 and the answer is false, so a
    // later call tries again.
    if (!YiCreateById(now)) return false;
    impl->child_ = now;
    return true;
}

// --- factories --------------------------------------------------------------------------------

YiControlFactory::YiControlFactory(uint32_t mode) {
    // Mode 0 is the default factory and stays out of the table. A later factory for the same mode
    // replaces the earlier one in its slot.
    if (mode == 0) return;
    if (icontrolModeHasSlot(mode))
        YiControlFactoryTable[mode] = this;
    else
        YiAssertReport(kIcontrolSource, __LINE__);
}

YiControlImpl* YiControlFactory::create(PK_ID object) {
    // Allocation failure yields null rather than an exception.
    return new (std::nothrow) YiControlImpl(object);
}

YiControlImpl* YiControlMakeImpl(void* object) {
    const uint32_t mode = YControlPartOf(object)->mode;
    YiControlFactory* factory = nullptr;
    // Mode 0 and an empty slot fall back to the default factory silently. Any other mode outside
    // the range is reported first.
    if (icontrolModeHasSlot(mode))
        factory = YiControlFactoryTable[mode];
    else if (mode != 0)
        YiAssertReport(kIcontrolSource, __LINE__);
    if (!factory) factory = &icontrolDefaultFactory;
    return factory->create(YHeader(object)->id);
}

YiControlImpl* YiControlImplOf(void* object) {
    // Null for a null object, for one not derived from `control`, and while its window-system part
    // is not made.
    if (!object || !YClassDerives(YHeader(object)->cls, &YControlClassRec)) return nullptr;
    const auto* data = static_cast<const YiControlData*>(YWsiPartIfMade(object));
    return data ? data->impl : nullptr;
}
