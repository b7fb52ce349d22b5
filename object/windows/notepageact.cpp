// The shown page of a notebook: at most one note page of a notebook is active. Activating a
// page deactivates its siblings; a page that joins a notebook alone, or that was shown where
// it came from, is shown in its new notebook, and the notebook it left shows its first page.
#include "object/core/dispatch.h"
#include "object/core/inherit.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "object/visual/operable.h"
#include "object/windows/notebook.h"

namespace {

uint32_t& notepageactOperableFlags(void* object) {
    return static_cast<YOperableRecord*>(object)->operable.flags;
}
PK_ID notepageactParentOf(void* object) {
    return static_cast<YObjectRecord*>(object)->base.parent;
}

// The children of a parent (null when it keeps none).
const YIdVector* notepageactChildrenOf(PK_ID parent) {
    if (!parent || !YObjectIsLive(parent)) return nullptr;
    return reinterpret_cast<const YIdVector*>(YObjectQuery(parent, YA_ChildVec, 0));
}

// A rule's change also shows: the page is hidden by an update.
void postDeactivated(void* page, bool fromUser) {
    if (!fromUser) YWsiQueueUpdate(page, YA_active, 0, 0);
    YOperablePostOff(YHeader(page)->id, fromUser);
}

// Every other note page of the page's parent is deactivated: the last one that was.
PK_ID deactivateSiblings(void* page, bool fromUser) {
    const YIdVector* kids = notepageactChildrenOf(notepageactParentOf(page));
    if (!kids) return 0;
    const PK_ID self = YHeader(page)->id;
    PK_ID last = 0;
    for (int k = 0; k < kids->count; ++k) {
        const PK_ID kid = kids->data[k];
        if (kid == self || YObjectClassRaw(kid) != &YNotepageClassRec) continue;
        YObjectLockGuard held(kid);
        if (!held) continue;
        if (const PK_ID off = YNotepageSetActive(held.object(), false, fromUser)) last = off;
    }
    return last;
}

// Shows a page that joins a notebook. The notebook decided, not the model: the shown state
// is the page's own from now on, so that the model's state does not hide it again.
void showJoined(void* page) {
    notepageactOperableFlags(page) &= ~uint32_t{YOP_ACTIVE};
    YNotepageSetActive(page, true, false);
}

// Sets `.active` of a child as a rule would.
void activateChild(PK_ID child) {
    YValue on = YValueInt(1, DT_boolean);
    YObjectSetValue(child, YA_active, nullptr, nullptr, &on, 0, 0, 0);
}
} // namespace

// Only a page that was shown is posted when it is deactivated: its siblings that were not
// shown did not change, and a deactivate event for them would reach the rules as a change.
PK_ID YNotepageSetActive(void* page, bool active, bool fromUser) {
    uint32_t& flags = notepageactOperableFlags(page);
    if (active) {
        if (flags & YOP_ACTIVE_VALUE) return 0;
        flags |= YOP_ACTIVE_VALUE;
        if (!fromUser) YWsiQueueUpdate(page, YA_active, 0, 0);
        return deactivateSiblings(page, fromUser);
    }
    if (!(flags & YOP_ACTIVE_VALUE)) return 0;
    flags &= ~uint32_t{YOP_ACTIVE_VALUE};
    postDeactivated(page, fromUser);
    return YHeader(page)->id;
}

// An instance page that moves keeps one shown page on each side: a shown page leaves its old
// notebook to its first child and is shown in the new one; a page that is now its notebook's
// only child is shown.
int YNotepageParent(void* object, PK_ID parent, int* position, intptr_t arg) {
    const PK_ID before = notepageactParentOf(object);
    const int result = YNotepageClassRec.parent->parentfunc(object, parent, position, arg);
    const auto& inherit = static_cast<YObjectRecord*>(object)->inherit;
    if (!result || inherit.scope != YSCOPE_INSTANCE || !parent) return result;
    uint32_t& flags = notepageactOperableFlags(object);
    if (flags & YOP_ACTIVE_VALUE) {
        flags &= ~uint32_t{YOP_ACTIVE_VALUE};
        if (before && before != parent) {
            const YIdVector* left = notepageactChildrenOf(before);
            if (left && left->count > 0) activateChild(left->data[0]);
        }
        showJoined(object);
        return result;
    }
    const YIdVector* kids = notepageactChildrenOf(notepageactParentOf(object));
    if (kids && kids->count == 1) showJoined(object);
    return result;
}
