// The class `treeview`: the records beside the list's items, their attributes and the
// messages over the pictures they hold; everything else is the list's.
#include "object/items/tree.h"

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/items/list.h"

// All three styles follow the model and are off; no records, no line cache.
const YTreePart YTreeDefaults = {YTV_INHERITED, nullptr, 0, 0, nullptr, 0, 0};
const YTreeItem YTreeDefaultItem = {YTI_INHERITED, 0, 0, 0};

YTreePart* YTreePartOf(void* object) {
    return &static_cast<YTreeRecord*>(object)->tree;
}
const YTreePart* YTreePartOf(const void* object) {
    return &static_cast<const YTreeRecord*>(object)->tree;
}

const YTreeItem* YTreeItemOf(const void* object, int i) {
    const YTreePart* p = YTreePartOf(object);
    if (!p->items || i < 0 || static_cast<uint32_t>(i) >= p->count) return nullptr;
    return &p->items[i];
}

int YTreeviewClassFunc(YMessage* msg) {
    return YTreeviewClassRec.parent->classfunc(msg);
}

YClassRecord YTreeviewClassRec = {
    .parent = &YListClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YTreeRecord),
    .code = YCode('T', 'V'),
    .name = "treeview",
    .keyword = "TREEVIEW",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YTreeFields,
    .fieldCount = YTREE_FIELDS,
    .classfunc = YTreeviewClassFunc,
    .classdefaults = &YTreeDefaults,
};
