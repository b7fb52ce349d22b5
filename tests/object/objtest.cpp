// Test classes and the object fixture.
#include "objtest.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
// --- the module-like class -------------------------------------------------------------

int moduleAccept(void* parent, PK_ID child, int* position, intptr_t) {
    // A removal reports whether the child was there. Any other position inserts, and a non-zero
    // result is written back as the child's place; 0 leaves the position untouched and refuses the
    // child.
    auto* m = static_cast<TestModuleObject*>(parent);
    if (*position == YPOS_REMOVE)
        return YIdVecRemove(&m->children, &m->header.id, child, nullptr) != 0;
    int at = YIdVecInsert(&m->children, &m->header.id, child, *position);
    if (at) *position = at;
    return at != 0;
}

int moduleClass(YMessage* msg) {
    auto* m = static_cast<TestModuleObject*>(msg->object);
    switch (msg->number) {
    case YM_RELEASEREFS: {
        // Emptied first: a dying child may try to leave the vector while it goes.
        YIdVector old = m->children;
        m->children = YIdVector{};
        // Each child loses the reference this module held on it.
        for (uint16_t k = 0; k < old.count; ++k) YObjectUnref(old.data[k], m->header.id);
        YMemFree(old.data);
        break;
    }
    case YM_REMAP:
        if (msg->mode) { // drop references to dying objects
            // Walking from the end keeps the indexes not yet visited valid while entries are
            // removed; `resultWord` counts each child that was dropped.
            for (int k = m->children.count - 1; k >= 0; --k) {
                PK_ID c = m->children.data[k];
                if (YObjectIsDying(c)) {
                    YIdVecRemove(&m->children, &m->header.id, c, nullptr);
                    ++msg->resultWord;
                }
            }
        }
        break;
    default: break;
    }
    // Every message, handled or not, also reaches the thing class.
    return YThingClassFunc(msg);
}

// The default object of a class (unnamed: the test module keeps no labels).
PK_ID defaultOf(TestModuleObject* m, const YClassRecord* cls) {
    // Classes without a slot give 0: a null record, or a number of YCLASS_OBJECTS or more, as with
    // the test classes' 0xFFFF. A cached default is reused while it is live.
    if (!cls || cls->number >= YCLASS_OBJECTS) return 0;
    PK_ID& slot = m->defaults[cls->number];
    if (slot && YObjectIsLive(slot)) return slot;
    YCreateArgs args;
    args.cls = const_cast<YClassRecord*>(cls);
    args.module = m->header.id;
    args.parent = m->header.id;
    args.scope = 1;
    void* made = cls->createfunc(&args);
    // A failed create clears the slot, so the next query tries again.
    if (!made) return slot = 0;
    slot = YHeader(made)->id;
    YObjectUnlock(slot, made);
    return YObjectIsLive(slot) ? slot : 0;
}

intptr_t moduleQuery(void* object, PK_Attribute q, intptr_t arg) {
    auto* m = static_cast<TestModuleObject*>(object);
    // For YA_Default, `arg` carries the class record.
    if (q == YA_Default) return defaultOf(m, reinterpret_cast<const YClassRecord*>(arg));
    if (q == YA_ChildVec || q == YA_child) return reinterpret_cast<intptr_t>(&m->children);
    // Each child is matched against the search, and the result is whatever the matches left in
    // `found`.
    if (q == YA_NamedChild) {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        for (uint16_t k = 0; k < m->children.count; ++k)
            YThingMatchLabel(m->children.data[k], search);
        return search->found;
    }
    return YThingQuery(object, q, arg);
}

// --- the chain ------------------------------------------------------------------------------

std::vector<std::string> chainLog;

// For example, with the slot at 5, setting 5 stores it without the changed flag, while setting 7
// sets the flag. A value that is not an integer is refused with a type clash, and the slot keeps
// its value.
int storeInt(YMessage* msg, int32_t* slot) {
    if (msg->number == YM_GETVAL) {
        msg->value = YValueInt(*slot);
        return 1;
    }
    if (msg->value.type != DT_integer) {
        YErrorRaiseCode(YErrorCode(YE_TypeClash, YSEV_E), "test", __LINE__, 0);
        return 0;
    }
    if (*slot != msg->value.v.i) msg->value.flags |= YV_CHANGED;
    *slot = msg->value.v.i;
    return 1;
}

// Every message is logged before it is handled. Only get and set of the level's own attribute stop
// here; the rest climb to the parent class, so getting .x on a leaf logs "leaf", "mid", then
// "base", while .width logs "leaf" alone.
int level(const char* name, YMessage* msg, PK_Attribute own, int32_t* slot, YClassRecord* parent) {
    chainLog.push_back(std::string(name) + ":" + std::to_string(msg->number));
    if ((msg->number == YM_GETVAL || msg->number == YM_SETVAL) && msg->attribute == own)
        return storeInt(msg, slot);
    return parent->classfunc(msg);
}

int baseClass(YMessage* msg) {
    auto* o = static_cast<TestChainObject*>(msg->object);
    // The base joins its parent on create, and a refusal fails the create; it leaves the parent
    // again when references are released.
    if (msg->number == YM_CREATE && msg->parent) {
        int position = YPOS_APPEND;
        if (!YObjectAcceptChild(msg->parent, msg->id, &position, 0)) return 0;
        o->parent = msg->parent;
    }
    if (msg->number == YM_RELEASEREFS && o->parent) {
        int position = YPOS_REMOVE;
        YObjectAcceptChild(o->parent, msg->id, &position, 0);
        o->parent = 0;
    }
    return level("base", msg, YA_x, &o->x, &YThingClassRec);
}
int midClass(YMessage* msg) {
    return level("mid", msg, YA_y, &static_cast<TestChainObject*>(msg->object)->y, &TestBaseClass);
}
int leafClass(YMessage* msg) {
    return level("leaf", msg, YA_width, &static_cast<TestChainObject*>(msg->object)->width,
                 &TestMidClass);
}

intptr_t chainQuery(void* object, PK_Attribute q, intptr_t arg) {
    auto* o = static_cast<TestChainObject*>(object);
    switch (q) {
    case YA_parent: return o->parent;
    // The parent's children vector is named only while a parent is set.
    case YA_ParentVecAttr: return o->parent ? intptr_t{YA_child} : 0;
    case YA_label:
        if (arg) *reinterpret_cast<intptr_t*>(arg) = o->labelFromModel;
        return o->label;
    default: return YThingQuery(object, q, arg);
    }
}
} // namespace

YClassRecord TestModuleClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(TestModuleObject),
    .code = YCode('t', 'm'),
    .name = "testmodule",
    .flags = YCF_LABELS,
    .classfunc = moduleClass,
    .queryfunc = moduleQuery,
    .acceptfunc = moduleAccept,
};
YClassRecord TestBaseClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(TestChainObject),
    .code = YCode('t', 'b'),
    .name = "testbase",
    .classfunc = baseClass,
    .queryfunc = chainQuery,
};
YClassRecord TestMidClass = {
    .parent = &TestBaseClass,
    .number = 0xFFFF,
    .code = YCode('t', 'i'),
    .name = "testmid",
    .classfunc = midClass,
};
YClassRecord TestLeafClass = {
    .parent = &TestMidClass,
    .number = 0xFFFF,
    .code = YCode('t', 'l'),
    .name = "testleaf",
    .classfunc = leafClass,
};

std::vector<std::string>& TestChainLog() {
    return chainLog;
}

void TestClassesInit() {
    YClassInit();
    // Only the module class and the leaf class are passed here.
    for (YClassRecord* r : {&TestModuleClass, &TestLeafClass}) YClassInherit(r);
}

// The module object is made directly with its create function and stays locked until TearDown. A
// failed ASSERT ends the setup early, with `module_` still 0.
void ObjectTest::SetUp() {
    EngineTest::SetUp();
    TestClassesInit();
    YiHeadlessReset();
    YEventServices = YEventServicesDefault;
    chainLog.clear();
    PK_ID bits = YModuleAlloc(0);
    ASSERT_NE(bits, 0u);
    YCreateArgs args;
    args.cls = &TestModuleClass;
    args.module = bits;
    moduleObject_ = TestModuleClass.createfunc(&args);
    ASSERT_NE(moduleObject_, nullptr);
    module_ = YHeader(moduleObject_)->id;
}

void ObjectTest::TearDown() {
    if (moduleObject_) {
        // The delete comes before the unlock; afterward, no module may remain.
        YObjectDelete(module_, 0, 1, 0, 1); // releases the children
        YObjectUnlock(module_, moduleObject_);
    }
    EXPECT_EQ(YModuleCount(), 0u) << "objects left alive";
    YEventServices = YEventServicesDefault;
    EngineTest::TearDown();
}

// The link is returned locked, and the caller unlocks it.
void* ObjectTest::MakeLink(PK_ID* id) {
    YCreateArgs args;
    args.cls = &YLinkClassRec;
    args.module = module_;
    void* link = YLinkClassRec.createfunc(&args);
    *id = link ? YHeader(link)->id : 0;
    return link;
}

// The test module is both the module and the parent, so the child lands in its children vector.
PK_ID ObjectTest::Make(YClassRecord* cls, int scope) {
    YCreateArgs args;
    args.cls = cls;
    args.module = module_;
    args.parent = module_;
    args.scope = scope;
    return YObjectCreate(&args);
}
