// The root object: its two lists of top-level dialogs and modules, and the few queries it
// answers for them. Only the dialogs are searched; the modules list only keeps them.
#include "object/core/root.h"

#include <algorithm>

#include "file/error.h"
#include "file/ffao.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

// The single root record. Every class slot checks through `rootOf` that it was handed this record.
YRootObject YRoot = {nullptr, &YRootClassRec, 0, {}, {}};

namespace {
constexpr const char* kModule = "object/root";
// The root holds its entries' references without an ID of its own.
constexpr PK_ID kRootOwner = 0;

// Any other record is an internal error; the root record is returned all the same.
YRootObject* rootOf(void* record) {
    if (record != &YRoot) YInternalError(kModule, __LINE__, nullptr);
    return &YRoot;
}

// The list of the root that takes an object's class, or null.
YIdVector* rootListFor(YRootObject* root, PK_ID id) {
    // Only a class with `YCF_LABELS` that is the dialog or the module class has a list. For any
    // other object, listing and unlisting return 0.
    YClassRecord* cls = YObjectClass(id);
    if (!cls || !(cls->flags & YCF_LABELS)) return nullptr;
    if (cls == &YDialogClassRec) return &root->dialogs;
    if (cls == &YModuleClassRec) return &root->modules;
    return nullptr;
}

// The 1-based place of the ID in the list, found by a linear search; 0 when it is absent.
int placeIn(const YIdVector* vec, PK_ID id) {
    for (uint16_t k = 0; k < vec->count; ++k)
        if (vec->data[k] == id) return k + 1;
    return 0;
}
} // namespace

// An object that is already listed is moved by rotating the array in place, with no new reference.
// For example, in [a,b,c,d], b moved from 2 to 4 gives [a,c,d,b], and d moved from 4 to 1 gives
// [d,a,b,c]. An append or a place past the end goes to the last place; a place below 1 goes to the
// first.
int YRootListModule(YRootObject* root, PK_ID id, int position) {
    YIdVector* vec = rootListFor(rootOf(root), id);
    if (!vec) return 0;
    // Listed again: the object moves (a list holds each object once, with one reference).
    if (int from = position == YPOS_REMOVE ? 0 : placeIn(vec, id)) {
        int to = position == YPOS_APPEND || position > vec->count ? vec->count
                 : position < 1                                   ? 1
                                                                  : position;
        PK_ID* data = vec->data;
        if (from < to) std::rotate(data + from - 1, data + from, data + to);
        if (from > to) std::rotate(data + to - 1, data + from - 1, data + from);
        return 1;
    }
    // A new entry, or a removal, goes through the ID vector with the root as owner ID 0.
    return YIdVecUpdate(vec, &kRootOwner, id, &position, nullptr);
}

// Returns 0 when the class has no list or the object is not in it; otherwise 1 when the vector
// removal reports success.
int YRootUnlistModule(YRootObject* root, PK_ID id) {
    YIdVector* vec = rootListFor(rootOf(root), id);
    if (!vec || !placeIn(vec, id)) return 0;
    return YIdVecRemove(vec, &kRootOwner, id, nullptr) != 0;
}

const YIdVector* YRootTopObjects() {
    return &YRoot.dialogs;
}

const YIdVector* YRootModules() {
    return &YRoot.modules;
}

// With no child, the label stays 0 and counting does nothing.
YLabelCount YLabelCountFor(PK_ID child) {
    YLabelCount count;
    count.child = child;
    count.label = child ? static_cast<PK_ID>(YObjectQuery(child, YA_label, 0)) : 0;
    return count;
}

// Among entries whose label equals the child's label, those whose label query reports it was not
// taken from a model only set `ownLabel`. The `resrc` query always reports that, so resources
// never count. The others count, and `position` becomes the child's 1-based rank among them, for
// example 2 when one earlier entry matches.
void YLabelCountList(const YIdVector* vec, YLabelCount* count) {
    if (!count->label) return;
    for (uint16_t k = 0; k < vec->count; ++k) {
        PK_ID entry = vec->data[k];
        intptr_t fromModel = 0;
        auto label = static_cast<PK_ID>(
            YObjectQuery(entry, YA_label, reinterpret_cast<intptr_t>(&fromModel)));
        if (!label || !YLabelEqual(label, count->label)) continue;
        if (!fromModel) {
            count->ownLabel = true;
            continue;
        }
        ++count->matches;
        if (entry == count->child) count->position = count->matches;
    }
}

// --- class slots ------------------------------------------------------------------------------

int YRootClassFunc(YMessage*) {
    // Every message sent to the root gets 0.
    return 0;
}

int YRootPrintId(void*, unsigned flags, YStream* s, PK_ID) {
    if (flags & 0x4) YStreamPrintf(s, "%s ", YRootClassRec.name);
    YStreamPuts(s, "ROOT_OF_ALL_EVIL");
    return 1;
}

// Only the dialogs list is searched or indexed; the modules list is never consulted here.
intptr_t YRootQuery(void* object, PK_Attribute query, intptr_t arg) {
    YRootObject* root = rootOf(object);
    switch (query) {
    case YA_ChildVec: return reinterpret_cast<intptr_t>(&root->dialogs);
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        // The search stops once a match sets `YCS_DONE`. The result is left in the search record,
        // and the query itself returns 0.
        for (uint16_t k = 0; k < root->dialogs.count && !(search->flags & YCS_DONE); ++k)
            YThingMatchLabel(root->dialogs.data[k], search);
        return 0;
    }
    case YA_ChildIndex: {
        auto* place = reinterpret_cast<YChildPlace*>(arg);
        YLabelCount count = YLabelCountFor(place->child);
        YLabelCountList(&root->dialogs, &count);
        // 0 when the child has no label or does not count among the matches.
        return count.position;
    }
    case YA_ChildObjIdx: {
        auto* place = reinterpret_cast<YChildPlace*>(arg);
        // Returns the 1-based place among the dialogs, 0 when absent, and clears the attribute.
        place->attribute = 0;
        return placeIn(&root->dialogs, place->child);
    }
    // Any other query raises an error and gets 0.
    default: Y_RAISE(YE_XRootWrongAttr, 0); return 0;
    }
}

// The class record.
YClassRecord YRootClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YRootObject),
    .code = YCode('R', 'T'),
    .name = "root",
    .fields = YRootFields,
    .fieldCount = YROOT_FIELDS,
    .classfunc = YRootClassFunc,
    .printidfunc = YRootPrintId,
    .queryfunc = YRootQuery,
};
