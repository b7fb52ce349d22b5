// What the window-system layer asks the object store about an object's native peer: whether
// the object is an instance shown for editing in its dialog.
#include "object/core/class.h"
#include "object/core/inherit.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
intptr_t ask(void* object, PK_Attribute query) {
    return YHeader(object)->cls->queryfunc(object, query, 0);
}
} // namespace

// Worked out on every call, never kept: the answer depends on the object's scope, label
// and parent and on whether its dialog is open for editing, which change in many places.
int YObjectPeerMode(void* object) {
    YClassRecord* cls = YHeader(object)->cls;
    if (!cls || !(cls->flags & YCF_INSTANCES) || !YClassDerives(cls, &YInheritClassRec)) return 0;
    if (ask(object, YA_scope) != YSCOPE_INSTANCE) return 1;
    const PK_ID dialog = static_cast<PK_ID>(ask(object, YA_dialog));
    YObjectLockGuard held = YObjectLockGuard::ifLive(dialog);
    if (!held || !ask(held.object(), YA_Editable)) return 1;
    const PK_ID own = YIdModuleObject(YHeader(object)->id);
    const auto label = static_cast<PK_ID>(ask(object, YA_label));
    const bool dialogLabel = !label || YIdModuleBits(label) == YIdModuleBits(dialog);
    const bool nested = static_cast<PK_ID>(ask(object, YA_parent)) != own;
    return dialogLabel && (dialog == own || nested) ? 2 : 0;
}
