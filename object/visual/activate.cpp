// YM_ACTIVATE of the visible classes: children paired with their models again.
#include "object/visual/activate.h"

#include "object/core/dispatch.h"
#include "object/core/inherit_int.h"
#include "object/core/thing.h"

namespace {

// Puts the object into the model's instance list unless it is there already.
void activateRejoin(PK_ID model, PK_ID id) {
    if (!yinherit::isInherit(model)) return;
    YObjectLockGuard held(model);
    YIdVector& list = yinherit::part(held.object())->instances;
    for (uint16_t k = 0; k < list.count; ++k)
        if (list.data[k] == id) return;
    YIdVecInsert(&list, nullptr, id, YPOS_APPEND);
}

// Makes `model` the object's model (the object leaves its old model's instance list).
void activateTakeModel(PK_ID id, PK_ID model) {
    if (!yinherit::isInherit(id) || !yinherit::isInherit(model)) return;
    YObjectLockGuard held(id);
    yinherit::switchModel(held.object(), model);
}

} // namespace

void YActivateChildren(const std::vector<PK_ID>& children, const std::vector<PK_ID>& theirs,
                       const YMessage* msg) {
    const bool ownModel = msg->arg2 != 0;
    size_t next = 0;
    for (PK_ID child : children) {
        if (YIdOtherModule(child, msg->id) || !YObjectIsLive(child)) continue;
        if (ownModel) {
            const auto model = static_cast<PK_ID>(YObjectQuery(child, YA_model, 0));
            if (model && YIdOtherModule(model, child)) activateRejoin(model, child);
            YObjectActivate(child, model, 1);
        } else if (next < theirs.size()) {
            const PK_ID counterpart = theirs[next++];
            activateTakeModel(child, counterpart);
            YObjectActivate(child, counterpart, 0);
        } else {
            YObjectActivate(child, 0, 0);
        }
    }
}

PK_ID YActivatePartner(const YMessage* msg) {
    const auto partner = static_cast<PK_ID>(msg->arg1);
    if (msg->arg2 || !partner || !YObjectIsLive(partner)) return 0;
    return YObjectClassRaw(partner) == YHeader(msg->object)->cls ? partner : 0;
}
