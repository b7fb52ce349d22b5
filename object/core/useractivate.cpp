// YM_ACTIVATE of `userdata`: after a module's imports are bound, the object's records find
// their models again. With a partner named (an object of the object's class, outside the
// own-model mode), the first records take the partner's records at the same places as their
// models; a record instance whose model lies in another module is entered at the end of that
// model's instance list; then each record is activated in turn.
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/inherit_int.h"
#include "object/core/userdata_int.h"

namespace {
std::vector<PK_ID> useractivateListOf(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

// The partner's records, when the message names a partner of the object's class.
std::vector<PK_ID> partnerRecords(const YMessage* msg) {
    const auto partner = static_cast<PK_ID>(msg->arg1);
    if (msg->arg2 || !partner || !YObjectIsLive(partner) ||
        YObjectClassRaw(partner) != YHeader(msg->object)->cls)
        return {};
    YObjectLockGuard held(partner);
    return useractivateListOf(yuser::part(held.object())->records);
}

// The record joins its model's instance list (once).
void useractivateRejoin(PK_ID model, PK_ID record) {
    if (!yinherit::isInherit(model)) return;
    YObjectLockGuard held(model);
    YIdVector& list = yinherit::part(held.object())->instances;
    for (uint16_t k = 0; k < list.count; ++k)
        if (list.data[k] == record) return;
    YIdVecInsert(&list, nullptr, record, YPOS_APPEND);
}

void useractivateTakeModel(PK_ID record, PK_ID model) {
    if (!yinherit::isInherit(record) || !yinherit::isInherit(model)) return;
    YObjectLockGuard held(record);
    yinherit::switchModel(held.object(), model);
}
} // namespace

void YUserActivateRecords(YMessage* msg) {
    const bool ownModel = msg->arg2 != 0;
    const std::vector<PK_ID> theirs = partnerRecords(msg);
    size_t next = 0;
    for (PK_ID record : useractivateListOf(yuser::part(msg->object)->records)) {
        if (YIdOtherModule(record, msg->id) || !YObjectIsLive(record)) continue;
        PK_ID counterpart = next < theirs.size() ? theirs[next++] : 0;
        if (counterpart) useractivateTakeModel(record, counterpart);
        const auto model = static_cast<PK_ID>(YObjectQuery(record, YA_model, 0));
        bool instance = YObjectQuery(record, YA_scope, 0) == YSCOPE_INSTANCE;
        if (instance && model && YIdOtherModule(model, record)) useractivateRejoin(model, record);
        YObjectActivate(record, ownModel ? model : counterpart, ownModel ? 1 : 0);
    }
}
