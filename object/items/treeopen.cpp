// Opening and closing tree items: the set of `.open`, which moves the active item out of a
// subtree that it closes, and the revealing of an item, which opens its closed ancestors and
// makes it the active item.
#include "file/error.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tree_int.h"

namespace ytree {
namespace {

void treeopenPostChanged(PK_ID id, PK_Attribute attribute, const YValue& index,
                         const YValue& value) {
    YEvQueueChanged(id, attribute, &index, &value);
}

// Makes item a the active item: queued and posted as the flags say.
void treeopenMoveActive(void* object, uint32_t a, uint32_t flags) {
    YListPart* l = list(object);
    if (l->active == a) return;
    l->active = static_cast<uint16_t>(a);
    if (flags & YTR_UPDATE) YWsiQueueUpdate(object, YA_activeitem, 0, 0);
    if (flags & YTR_EVENT)
        treeopenPostChanged(YHeader(object)->id, YA_activeitem, YValue{},
                            YValueInt(static_cast<int>(a)));
}

// Whether record i is an ancestor of item a.
bool isAncestor(const YTreePart* p, uint32_t i, uint32_t a) {
    for (int32_t k = a < p->count ? p->items[a].parent : 0; k > 0; k = p->items[k].parent)
        if (static_cast<uint32_t>(k) == i) return true;
    return false;
}
} // namespace

void setOpen(YMessage* msg, uint32_t i, bool open, bool events) {
    YTreePart* p = part(msg->object);
    const uint32_t active = list(msg->object)->active;
    uint32_t flags = (msg->mode & YMODE_NOUPDATE) ? 0u : uint32_t{YTR_UPDATE};
    if (events) flags |= YTR_EVENT;
    if (!open && active && list(msg->object)->selstyle == YEN_single) {
        if (i == 0)
            treeopenMoveActive(msg->object, 0, flags);
        else if (isAncestor(p, i, active))
            treeopenMoveActive(msg->object, i, flags);
    }
    YTreeItem& r = p->items[i];
    r.flags &= ~uint32_t{YTI_OPEN_INH};
    r.flags = open ? r.flags | YTI_OPEN : r.flags & ~uint32_t{YTI_OPEN};
    staleLines(p);
    queue(msg, YA_open, static_cast<int>(i));
    if (i == 0) passOn(msg, YTI_OPEN_INH);
}

} // namespace ytree

using namespace ytree;

int YTreeRevealItem(void* tree, int item, uint32_t flags) {
    YTreePart* p = part(tree);
    if (item < 0 || static_cast<uint32_t>(item) > items(tree) ||
        static_cast<uint32_t>(item) >= p->count)
        return 0;
    const PK_ID id = YHeader(tree)->id;
    for (int32_t k = item ? p->items[item].parent : 0; k > 0; k = p->items[k].parent) {
        YTreeItem& r = p->items[k];
        if (r.flags & YTI_OPEN) continue;
        r.flags = (r.flags | YTI_OPEN) & ~uint32_t{YTI_OPEN_INH};
        staleLines(p);
        YWsiQueueUpdate(tree, YA_open, item, 0);
        treeopenPostChanged(id, YA_open, YValueInt(k), YValueInt(1, DT_boolean));
    }
    treeopenMoveActive(tree, static_cast<uint32_t>(item), flags);
    return 1;
}

bool YTreeSetItemOpen(void* tree, int item, bool open) {
    YTreePart* p = part(tree);
    if (item < 1 || static_cast<uint32_t>(item) >= p->count) return false;
    YTreeItem& r = p->items[item];
    r.flags = (open ? r.flags | YTI_OPEN : r.flags & ~uint32_t{YTI_OPEN}) & ~uint32_t{YTI_OPEN_INH};
    staleLines(p);
    return true;
}
