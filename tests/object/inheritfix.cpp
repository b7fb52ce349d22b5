// The models fixture and the testbox class.
#include "inheritfix.h"

#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/types.h"

namespace {
BoxObject* box(void* object) {
    return static_cast<BoxObject*>(object);
}

// 0-based, -1 when absent; boxQuery adds 1 so that 0 means not found.
int indexOf(const YIdVector& vec, PK_ID id) {
    for (uint16_t k = 0; k < vec.count; ++k)
        if (vec.data[k] == id) return k;
    return -1;
}

// Takes a child in (with a reference), lets it go, or moves one it holds already.
int boxAccept(void* object, PK_ID child, int* position, intptr_t) {
    BoxObject* b = box(object);
    // For a child already held, a move is tried first, and its place is returned when it is 0 or
    // more. Otherwise YIdVecUpdate adds or removes the child, with the box's id as the holder of
    // the reference.
    if (*position != YPOS_REMOVE) {
        if (int moved = YIdVecMove(&b->children, child, position); moved >= 0) return moved;
    }
    return YIdVecUpdate(&b->children, &b->base.header.id, child, position, nullptr);
}

int boxClass(YMessage* msg) {
    BoxObject* b = box(msg->object);
    switch (msg->number) {
    case YM_DESTROY: YIdVecClear(&b->children, &msg->id); break;
    case YM_RELEASEREFS: {
        // The base class function runs before the children list is released, and its result is
        // what is returned.
        int result = YObjectBaseClassFunc(msg);
        YObjectReleaseRefsList(&b->children);
        return result;
    }
    case YM_RELEASEDATA:
        // The count of children whose data was released is added to the result word.
        msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&b->children, msg->id));
        break;
    case YM_REMAP:
        // Only in the dying pass are dying children removed, walking backwards so removal skips
        // none.
        if (msg->mode) { // drop references to dying children
            for (int k = b->children.count - 1; k >= 0; --k) {
                PK_ID c = b->children.data[k];
                if (!YObjectIsDying(c)) continue;
                YIdVecRemove(&b->children, &msg->id, c, nullptr);
                ++msg->resultWord;
            }
        }
        break;
    default: break;
    }
    return YObjectBaseClassFunc(msg);
}

bool ownLabel(PK_ID child, PK_ID* label) {
    // The label query reports through fromModel whether the label came from a model.
    intptr_t fromModel = 0;
    *label =
        static_cast<PK_ID>(YObjectQuery(child, YA_label, reinterpret_cast<intptr_t>(&fromModel)));
    // A child counts only with a label of its own, not from its model, and not flagged as a
    // hierarchy child.
    return *label && !fromModel && !(YInheritFlags(child) & YIF_HIERCHILD);
}

intptr_t boxQuery(void* object, PK_Attribute q, intptr_t arg) {
    BoxObject* b = box(object);
    const YIdVector& children = b->children;
    switch (q) {
    case YA_ChildVec: return reinterpret_cast<intptr_t>(&b->children);
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        for (uint16_t k = 0; k < children.count; ++k) YThingMatchLabel(children.data[k], search);
        return search->found;
    }
    case YA_ChildIndex: {
        auto* place = reinterpret_cast<YChildPlace*>(arg);
        // The child's position counted among the children by label.
        YLabelCount count = YLabelCountFor(place->child);
        YLabelCountList(&children, &count);
        return count.position;
    }
    case YA_ChildObjIdx: {
        auto* place = reinterpret_cast<YChildPlace*>(arg);
        place->attribute = YA_child;
        return indexOf(children, place->child) + 1;
    }
    case YA_RemoveInherited: {
        // A copy of the ids, walked from the end, because each delete changes the children vector.
        std::vector<PK_ID> all = IdList(&children);
        for (auto k = all.size(); k-- > 0;)
            if (YInheritFlags(all[k]) & YIF_HIERCHILD) YObjectDelete(all[k], 0, 1, 0, 1);
        break;
    }
    case YA_GetChildLabels: {
        auto* list = reinterpret_cast<YChildLabelList*>(arg);
        PK_ID label = 0;
        for (uint16_t k = 0; k < children.count; ++k)
            if (ownLabel(children.data[k], &label) && !YChildLabelAdd(list, label, YCL_CHILD))
                return 0;
        break;
    }
    case YA_CheckChildLabels: {
        auto* list = reinterpret_cast<const YChildLabelList*>(arg);
        PK_ID label = 0;
        for (uint16_t k = 0; k < children.count; ++k)
            if (ownLabel(children.data[k], &label) && YChildLabelHas(list, label)) return 0;
        break;
    }
    default: break;
    }
    // Cases that break also end up in the base query.
    return YObjectBaseQuery(object, q, arg);
}
} // namespace

// Number 0xFFFF outside tests; SetUp lends it the groupbox number and TearDown puts 0xFFFF back.
YClassRecord TestBoxClass = {
    .parent = &YObjectClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(BoxObject),
    .code = YCode('b', 'x'),
    .name = "testbox",
    .keyword = "TESTBOX",
    .classfunc = boxClass,
    .queryfunc = boxQuery,
    .acceptfunc = boxAccept,
};

void InheritTest::SetUp() {
    ModuleTest::SetUp();
    YClassInherit(&TestBoxClass);
    // Borrowed after YClassInherit so that the box is created under the groupbox number while the
    // test runs.
    TestBoxClass.number = YGroupboxClassRec.number;
    mod_ = NewModule("Mod");
    ASSERT_NE(mod_, 0u);
}

void InheritTest::TearDown() {
    YMemFaultConfig(-1, false);
    ModuleTest::TearDown();
    TestBoxClass.number = 0xFFFF;
}

PK_ID InheritTest::Make(YClassRecord* cls, int scope, PK_ID model, const char* name, PK_ID parent) {
    YCreateArgs args;
    // With a model the class is left empty so the object is made from the model; the parent
    // defaults to the module.
    args.cls = model ? nullptr : cls;
    args.model = model;
    args.module = mod_;
    args.parent = parent ? parent : mod_;
    args.scope = scope;
    args.name = name;
    return YObjectCreate(&args);
}

PK_ID InheritTest::Default(YClassRecord* cls, PK_ID module) const {
    // Asks the module, or the fixture's module when none is given, for the default object of the
    // class passed as a pointer.
    return static_cast<PK_ID>(
        YObjectQuery(module ? module : mod_, YA_Default, reinterpret_cast<intptr_t>(cls)));
}

std::string InheritTest::Print(PK_ID id, unsigned flags) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YObjectPrintId(id, flags, s);
    std::string text = StreamText(s);
    YStreamClose(s);
    return text;
}

PK_Attribute InheritTest::Member(PK_ID id, const char* name) {
    // Declares a member by giving it type integer and count 0 under its name, then looks the name
    // up as a label in the object's module; 0 when either set fails.
    YValue index = YValueStr(name);
    if (!Set(id, YA_type, YValueInt(DT_integer, DT_type), &index)) return 0;
    if (!Set(id, YA_count, Int(0), &index)) return 0;
    return YLabelLookup(YIdModuleObject(id), name);
}

int32_t InheritTest::GetMember(PK_ID id, PK_Attribute attr, bool* inherited) {
    YValue v;
    // -1 both when the get fails and when the value is not an integer; inherited reports the
    // value's inherited flag.
    if (!Get(id, attr, &v)) return -1;
    if (inherited) *inherited = v.flags & YV_INHERITED;
    return v.type == DT_integer ? v.v.i : -1;
}
