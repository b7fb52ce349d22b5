// The store's walks over the references an item list holds: destroy, release, remapping,
// rebasing, foreign references, links and imports, the loader's pending names; and the
// texts shown again when their resource changed.
#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/popitems_int.h"

using namespace ypop;

namespace {
// Calls f on each item in order, with the item's 1-based index and a pointer into the array. When
// the items array is null, f is never called, even if the count field is nonzero.
template <typename F>
void eachItem(const YPoptextOps& ops, void* object, F f) {
    const YPoptextList l = ops.listOf(object);
    if (!*l.items) return;
    for (unsigned k = 0; k < *l.count; ++k) f(k + 1, &(*l.items)[k]);
}
} // namespace

void YPoptextDestroy(YMessage* msg, const YPoptextOps& ops) {
    const YPoptextList l = ops.listOf(msg->object);
    if (!*l.items) *l.count = 0; // a list whose load failed before its items
    // The count was zeroed just above for an array that was never allocated, so this set to zero
    // only cuts items that exist. The storage is then fitted to zero items.
    YPoptextSetCount(msg, ops, 0, true);
    fitStorage(l, 0);
}

void YPoptextReleaseRefs(YMessage* msg, const YPoptextOps& ops) {
    eachItem(ops, msg->object, [&](unsigned, YPoptextItem* item) {
        setRef(&item->text, 0, msg->id);
        YValueDropRef(msg->id, &item->value.type, &item->value.v);
    });
}

void YPoptextRemap(YMessage* msg, const YPoptextOps& ops) {
    // Remapping an id to itself changes nothing, so the walk is skipped and resultWord stays as it
    // was.
    if (msg->oldId == msg->newId) return;
    eachItem(ops, msg->object, [&](unsigned i, YPoptextItem* item) {
        const PK_ID old = item->text;
        if (old) {
            // A text equal to oldId becomes newId. When mode is set, a text whose object is dying
            // becomes 0. Any other text stays. Each text that changes adds one to resultWord and
            // queues a text update for that item's 1-based index.
            const PK_ID now = old == msg->oldId                    ? msg->newId
                              : (msg->mode && YObjectIsDying(old)) ? 0
                                                                   : old;
            if (now != old) {
                setRef(&item->text, now, msg->id);
                ++msg->resultWord;
                queue(msg, YA_text, static_cast<int>(i));
            }
        }
        // The userdata is remapped on every item, whether or not its text changed. Whatever count
        // the call returns is added to resultWord.
        msg->resultWord += static_cast<uint32_t>(YValueRemapRef(
            msg->id, &item->value.type, &item->value.v, 0, msg->oldId, msg->newId, msg->mode != 0));
    });
}

void YPoptextRebase(YMessage* msg, const YPoptextOps& ops) {
    const auto rebased = [&](PK_ID id) {
        // An id with nonzero module bits keeps its object part but takes the message's module
        // bits. An id with no module bits, including 0, is returned unchanged.
        return YIdModuleBits(id) ? YIdModuleBits(msg->moduleBits) | YIdObject(id) : id;
    };
    eachItem(ops, msg->object, [&](unsigned, YPoptextItem* item) {
        item->text = rebased(item->text);
        if (YTypeIsObject(item->value.type)) item->value.v.id = rebased(item->value.v.id);
    });
}

void YPoptextDropForeign(YMessage* msg, const YPoptextOps& ops) {
    const auto foreign = [&](PK_ID id) {
        // Foreign means a nonzero id whose module bits differ from those of the message's own id.
        return id && YIdModuleBits(id) != YIdModuleBits(msg->id);
    };
    eachItem(ops, msg->object, [&](unsigned, YPoptextItem* item) {
        if (foreign(item->text)) setRef(&item->text, 0, msg->id);
        if (YTypeIsObject(item->value.type) && foreign(item->value.v.id)) {
            YValueDropRef(msg->id, &item->value.type, &item->value.v);
            // After the reference is dropped, the slot is reset to empty so its type no longer
            // names an object.
            item->value = YTypedSlot{};
        }
    });
}

void YPoptextRebind(YMessage* msg, const YPoptextOps& ops) {
    eachItem(ops, msg->object,
             [&](unsigned, YPoptextItem* item) { YLinkRebind(&item->text, msg->id, msg); });
}

void YPoptextMarkImports(YMessage* msg, const YPoptextOps& ops) {
    eachItem(ops, msg->object, [](unsigned, YPoptextItem* item) { YLinkMarkImport(item->text); });
}

void YPoptextResource(YMessage* msg, const YPoptextOps& ops) {
    // Only a change to the text resource matters here. Each item holding a text is queued again at
    // its 1-based index.
    if (msg->attribute != YA_text) return;
    eachItem(ops, msg->object, [&](unsigned i, YPoptextItem* item) {
        if (item->text) YWsiQueueUpdate(msg->object, YA_text, static_cast<int>(i), 0);
    });
}

bool YPoptextFinish(YMessage* msg, const YPoptextOps& ops) {
    bool ok = true;
    // The handle is dropped and the slot emptied before the lookup result is checked. A handle
    // that fails to resolve therefore leaves an empty slot and sets ok to false, and the walk
    // still goes on through the remaining items.
    eachItem(ops, msg->object, [&](unsigned, YPoptextItem* item) {
        YTypedSlot& s = item->value;
        if (s.type != DT_pending) return;
        const uint32_t handle = s.v.u;
        const PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        s = YTypedSlot{};
        if (!found) {
            ok = false;
            return;
        }
        // The found object is typed by its own datatype and assigned into the emptied slot.
        YValue v = YValueId(found, YObjectDatatype(found));
        YValueAssign(msg->id, &s, &v, 0);
    });
    return ok;
}
