// Message dispatch: creation under parents and models, the class chain, get/set/reset with
// change events, the pending-cut refusal, delete with its release stages, and the slot calls.
#include <regex>

#include "../objtest.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
// Fixture on ObjectTest that writes the change and purge notices of the event services as text
// lines, so a test can compare a whole sequence. The hooks are captureless lambdas, so the log
// they write to is a function-local static and not a member.
class DispatchTest : public ObjectTest {
  protected:
    static std::vector<std::string>& events() {
        static std::vector<std::string> log;
        return log;
    }
    void SetUp() override {
        ObjectTest::SetUp();
        events().clear();
        // Records the low 16 bits of the ID, the attribute number and the new integer value; the
        // old value is ignored and the hook answers 1.
        YEventServices.changed = [](PK_ID id, PK_Attribute attr, const YValue*, const YValue* v) {
            events().push_back("changed " + std::to_string(id & 0xFFFF) + " " +
                               std::to_string(attr) + " " + std::to_string(v->v.i));
            return 1;
        };
        YEventServices.purge = [](PK_ID id) {
            events().push_back("purge " + std::to_string(id & 0xFFFF));
        };
    }
    // Wraps an integer in a YValue and sends a set with no indexes; notify 1 asks for a change
    // event. The result is the dispatch answer, which is 0 on a refusal.
    int Set(PK_ID id, PK_Attribute attr, int32_t value, int notify = 1) {
        YValue v = YValueInt(value);
        return YObjectSetValue(id, attr, nullptr, nullptr, &v, 0, 0, notify);
    }
    // The check is non-fatal, so after a failed read the helper still returns whatever v holds.
    int32_t Get(PK_ID id, PK_Attribute attr) {
        YValue v;
        EXPECT_TRUE(YObjectGetValue(id, attr, nullptr, nullptr, &v, 0));
        return v.v.i;
    }
    PK_ErrorCode TopError() {
        // Starts at 0, so the result is 0 unless the stack call writes a code; only the first code
        // is read.
        PK_ErrorCode code = 0;
        YErrorStackCodes(&code, 1);
        return code;
    }
};

TEST_F(DispatchTest, CreatedChildLivesOnItsParentsReference) {
    PK_ID leaf = Make(&TestLeafClass);
    ASSERT_NE(leaf, 0u);
    EXPECT_EQ(YIdModuleBits(leaf), YIdModuleBits(module_));
    EXPECT_EQ(YObjectLockCount(leaf), 0);
    // The single reference is the one the parent keeps for its child.
    EXPECT_EQ(RefCount(leaf), 1);
    EXPECT_EQ(TestChainLog().front(), "leaf:1"); // YM_CREATE reaches the most derived class first
    EXPECT_EQ(YObjectClass(leaf), &TestLeafClass);
}

TEST_F(DispatchTest, MessagesWalkTheClassChainToTheHandlingLevel) {
    PK_ID leaf = Make(&TestLeafClass);
    struct Case {
        PK_Attribute attr;
        std::vector<std::string> path;
    };
    // Each attribute is handled at a different level: .width stops at the leaf, .y at the middle
    // class and .x at the base. Every log entry is class:message, so the path shows how far the
    // set walked.
    const Case cases[] = {
        {YA_width, {"leaf:3"}},
        {YA_y, {"leaf:3", "mid:3"}},
        {YA_x, {"leaf:3", "mid:3", "base:3"}},
    };
    for (const Case& c : cases) {
        TestChainLog().clear();
        EXPECT_TRUE(Set(leaf, c.attr, 7));
        EXPECT_EQ(TestChainLog(), c.path);
        EXPECT_EQ(Get(leaf, c.attr), 7);
    }
}

TEST_F(DispatchTest, UnknownAttributeEndsAtTheRootWithAWarning) {
    PK_ID leaf = Make(&TestLeafClass);
    // No class in the chain knows .visible, so the set reaches the root. The root fails it, pushes
    // an unknown-attribute error and writes a warning that names the class and prints the ID as
    // eight hex digits.
    EXPECT_FALSE(Set(leaf, YA_visible, 1));
    EXPECT_EQ(TopError(), YErrorCode(YE_UnkAttr, YSEV_E));
    EXPECT_TRUE(std::regex_search(
        Log(),
        std::regex(R"(\[W: setval: testleaf <@[0-9A-F]{8}> has no attribute \.visible\]\n)")))
        << Log();

    // A quiet probe fails without warning and leaves the error stack alone.
    YErrorStackClear();
    // Rewinding the log stream empties what Log() returns, so the quiet probe can be checked for
    // writing nothing.
    YStreamFlush(log_, YSF_REWIND);
    YValue v;
    EXPECT_FALSE(YObjectGetValue(leaf, YA_visible, nullptr, nullptr, &v, YMODE_QUIET));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(YErrorStackCount(), 0);
}

TEST_F(DispatchTest, ChangedValuesQueueEventsOnlyWhenAskedAndChanged) {
    PK_ID leaf = Make(&TestLeafClass);
    YValue v = YValueInt(5);
    // Setting YV_CHANGED asks the call to report a change: the bit stays set when the value
    // changed and is cleared when it did not.
    v.flags = YV_CHANGED;
    ASSERT_TRUE(YObjectSetValue(leaf, YA_x, nullptr, nullptr, &v, 0, 0, 1));
    EXPECT_TRUE(v.flags & YV_CHANGED);
    ASSERT_TRUE(YObjectSetValue(leaf, YA_x, nullptr, nullptr, &v, 0, 0, 1)); // same value again
    EXPECT_FALSE(v.flags & YV_CHANGED);
    Set(leaf, YA_y, 9, 0); // changed, but no notice asked for
    // There is exactly one event, from the first set of .x to 5 with notify 1. The repeat set
    // changed nothing, and the .y set asked for no notice.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"changed " + std::to_string(leaf & 0xFFFF) + " 19 5"}));
}

TEST_F(DispatchTest, DeadIdentifiersFailQuietly) {
    PK_ID dead = YIdMake(YIdModule(module_), 999);
    YValue v = YValueInt(3);
    EXPECT_FALSE(YObjectSetValue(dead, YA_x, nullptr, nullptr, &v, 0, 0, 1));
    EXPECT_FALSE(YObjectGetValue(dead, YA_x, nullptr, nullptr, &v, 0));
    EXPECT_EQ(v.type, DT_void);
    EXPECT_FALSE(YObjectCallMethod(dead, 1, 0, nullptr, nullptr, 0));
    EXPECT_EQ(YObjectRefChanged(dead, 0), 0);
    // 30 is the answer the query box gives when no box is shown.
    EXPECT_EQ(YObjectQueryBox(dead, 0), 30);
}

// A leaf class whose YCF_OPERABLE flag makes the pending-cut check apply; it goes through
// YClassInherit before any object is made of it.
YClassRecord OperableLeaf = {.parent = &TestLeafClass,
                             .number = 0xFFFF,
                             .name = "operable",
                             .datatype = 33,
                             .flags = YCF_OPERABLE};

TEST_F(DispatchTest, PendingCutRefusesChangesButItsOwnAttribute) {
    YClassInherit(&OperableLeaf);
    PK_ID id = Make(&OperableLeaf);
    // The flag lives in the word that the header's wsi pointer refers to. The object is locked
    // only to reach its record and is unlocked again, so no lock stays held.
    void* object = YObjectLock(id);
    *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_CUTPENDING;
    YObjectUnlock(id, object);
    EXPECT_FALSE(Set(id, YA_x, 1));
    EXPECT_EQ(TopError(), YErrorCode(YE_CutPending, YSEV_E));
    EXPECT_FALSE(YObjectCallMethod(id, 1, 0, nullptr, nullptr, 0));
    EXPECT_EQ(TopError(), YErrorCode(YE_CutPending, YSEV_E));
    EXPECT_FALSE(Set(id, YA_cut_pending, 1)); // let through: the root does not know it
    EXPECT_EQ(TopError(), YErrorCode(YE_UnkAttr, YSEV_E));
    EXPECT_EQ(Get(id, YA_x), 0); // reading is never refused
}

TEST_F(DispatchTest, RealizedObjectsAskTheWindowSystemFirst) {
    YClassInherit(&OperableLeaf);
    PK_ID id = Make(&OperableLeaf);
    Set(id, YA_x, 4);
    YiHeadlessConfig().getval = 1;
    YiHeadlessConfig().value = YValueInt(77);
    // Without the realized bit the window system is not asked, so the 4 stored by the class comes
    // back.
    EXPECT_EQ(Get(id, YA_x), 4); // not realized: the class answers
    void* object = YObjectLock(id);
    *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_REALIZED;
    YObjectUnlock(id, object);
    // Now the window system answers first and its 77 wins over the stored 4; the last recorded
    // call shows it was asked for .x.
    EXPECT_EQ(Get(id, YA_x), 77);
    ASSERT_FALSE(YiHeadlessCalls().empty());
    EXPECT_EQ(YiHeadlessCalls().back().what, "getval");
    EXPECT_EQ(YiHeadlessCalls().back().attribute, uint32_t{YA_x});
}

TEST_F(DispatchTest, DeleteReleasesInStagesAndUnlinks) {
    PK_ID leaf = Make(&TestLeafClass);
    TestChainLog().clear();
    // Deleted with every flag argument set to 1; the answer 1 marks a completed deletion.
    ASSERT_EQ(YObjectDelete(leaf, 1, 1, 1, 1), 1);
    EXPECT_FALSE(YObjectIsLive(leaf));
    // Release of references (10), of data (9), then the destroy (2), each down the chain.
    const std::vector<std::string> expected = {"leaf:10", "mid:10", "base:10", "leaf:9", "mid:9",
                                               "base:9",  "leaf:2", "mid:2",   "base:2"};
    EXPECT_EQ(TestChainLog(), expected);
    EXPECT_EQ(events().back(), "purge " + std::to_string(leaf & 0xFFFF));
    EXPECT_EQ(YObjectDelete(leaf, 0, 1, 0, 0), 0); // already gone
}

TEST_F(DispatchTest, DeleteIsRefusedForExportedObjects) {
    PK_ID leaf = Make(&TestLeafClass);
    YValue yes = YValueInt(1, DT_boolean);
    ASSERT_TRUE(YObjectSetValue(leaf, YA_export, nullptr, nullptr, &yes, 0, 0, 0));
    // The refusal answers 0 and logs an error, and the object stays live with no lock left behind.
    EXPECT_EQ(YObjectDelete(leaf, 0, 1, 1, 1), 0);
    EXPECT_NE(Log().find("[E: cannot destroy exported object '"), std::string::npos) << Log();
    EXPECT_TRUE(YObjectIsLive(leaf));
    EXPECT_EQ(YObjectLockCount(leaf), 0);
}

TEST_F(DispatchTest, CreationFailuresLeaveNothingBehind) {
    YCreateArgs none;
    // Names only a module, with neither a class nor a model, so nothing can be made.
    none.module = module_;
    EXPECT_EQ(YObjectCreate(&none), 0u);
    EXPECT_EQ(TopError(), YErrorCode(YE_CreateFailed, YSEV_E));

    // A model whose scope is instance cannot be instantiated.
    PK_ID instance = Make(&TestLeafClass);
    YCreateArgs fromInstance;
    fromInstance.model = instance;
    fromInstance.module = module_;
    EXPECT_EQ(YObjectCreate(&fromInstance), 0u);
    // Make gives the leaf instance scope, so using it as a model is refused as an invalid object
    // ID.
    EXPECT_EQ(TopError(), YErrorCode(YE_InvObjID, YSEV_E));

    // A link model whose module cannot be loaded.
    PK_ID linkId = 0;
    void* link = MakeLink(&linkId);
    ASSERT_NE(link, nullptr);
    YCreateArgs viaLink;
    viaLink.model = linkId;
    viaLink.module = module_;
    EXPECT_EQ(YObjectCreate(&viaLink), 0u);
    EXPECT_EQ(TopError(), YErrorCode(YE_ModNotLoaded, YSEV_E));
    YObjectUnlock(linkId, link);

    YCreateArgs both;
    both.cls = &TestLeafClass;
    both.model = instance;
    // Giving both a class and a model is an internal fault, thrown as Terminated instead of
    // answered with 0.
    EXPECT_THROW(YObjectCreate(&both), Terminated);
}

// A model class: its objects are models (scope 2); the root refuses `.HierModel`.
intptr_t modelQuery(void* object, PK_Attribute q, intptr_t arg) {
    return q == YA_scope ? 2 : TestLeafClass.queryfunc(object, q, arg);
}
YClassRecord ModelLeaf = {
    .parent = &TestLeafClass, .number = 0xFFFF, .name = "modelleaf", .queryfunc = modelQuery};

TEST_F(DispatchTest, RefusedHierarchicalModelDeletesTheNewObject) {
    YClassInherit(&ModelLeaf);
    PK_ID model = Make(&ModelLeaf);
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(module_, YA_ChildVec, 0));
    uint16_t before = children->count;
    YCreateArgs args;
    args.model = model;
    args.module = module_;
    // Creating from this model sets .HierModel on the new object. The root refuses that attribute,
    // so the create answers 0 and the module keeps the same number of children.
    args.parent = module_;
    EXPECT_EQ(YObjectCreate(&args), 0u);
    EXPECT_EQ(children->count, before);
    EXPECT_NE(Log().find("has no attribute .HierModel"), std::string::npos) << Log();
}

TEST_F(DispatchTest, CreateSurvivesEveryAllocationFailure) {
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(module_, YA_ChildVec, 0));
    // Each round injects an allocation fault chosen by n, until a round in which no fault fires;
    // the cap of 50 rounds stops a loop that never gets there.
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 50);
        uint16_t before = children->count;
        YMemFaultConfig(n, false);
        PK_ID id = Make(&TestLeafClass);
        bool hit = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        if (!id) {
            // A failed create must come from the injected fault and must leave the module's
            // children as they were.
            EXPECT_TRUE(hit);
            EXPECT_EQ(children->count, before);
            continue;
        }
        // A create that succeeds, with or without a fault, holds exactly its parent's reference.
        EXPECT_EQ(RefCount(id), 1);
        // No fault fired, so n is past every allocation a create makes and every earlier fault
        // point has been tried.
        if (!hit) break;
    }
}

TEST_F(DispatchTest, SlotCallsAnswerForDeadAndForeignObjects) {
    PK_ID leaf = Make(&TestLeafClass);
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YObjectPrintId(YIdMake(YIdModule(module_), 4000), 0, s);
    EXPECT_EQ(StreamText(s), "<Unknown ID>");
    YStreamClose(s);
    // Writing an ID of the next module through the module slot answers 1.
    EXPECT_EQ(YModuleBinWrite(leaf, YIdMake(YIdModule(module_) + 1, 1)), 1);
    EXPECT_EQ(YObjectFindChild(0, 1, 0, 0, 1, nullptr, 0, 0), 0u);
    EXPECT_EQ(TopError(), YErrorCode(YE_InvObjID, YSEV_E));
    EXPECT_EQ(YObjectQueryBox(leaf, 0), 30);
    int position = 1;
    // A null position for AcceptChild is an internal fault and throws.
    EXPECT_THROW(YObjectAcceptChild(module_, leaf, nullptr, 0), Terminated);
    // The leaf's chain ends at the root, which takes no children and pushes YE_AcceptNoChild.
    EXPECT_FALSE(YObjectAcceptChild(leaf, module_, &position, 0)); // the root refuses children
    EXPECT_EQ(TopError(), YErrorCode(YE_AcceptNoChild, YSEV_E));
}

TEST_F(DispatchTest, PrintHookFramesTheIdentity) {
    PK_ID leaf = Make(&TestLeafClass);
    YObjectSetPrintHook(
        [](PK_ID, unsigned, YStream* s, int after) { YStreamPuts(s, after ? "]" : "["); });
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    // With flags 0x184 the class name comes before the ID and the hook frames both. With flags 0
    // only the ID is printed, and the regex shows no frame there, so the hook runs only for the
    // first call.
    YObjectPrintId(leaf, 0x184, s);
    YObjectPrintId(leaf, 0, s);
    YObjectSetPrintHook(nullptr);
    EXPECT_TRUE(
        std::regex_match(StreamText(s), std::regex(R"(\[testleaf <@[0-9A-F]{8}>\]<@[0-9A-F]{8}>)")))
        << StreamText(s);
    YStreamClose(s);
}

TEST_F(DispatchTest, DeleteListGoesFromLastToFirst) {
    PK_ID a = Make(&TestLeafClass), b = Make(&TestLeafClass);
    YIdVector list;
    YIdVecInsert(&list, nullptr, a, YPOS_APPEND);
    YIdVecInsert(&list, nullptr, b, YPOS_APPEND);
    events().clear();
    // The answer counts the deleted objects, and the purge order shows the list is taken from its
    // last entry to its first.
    EXPECT_EQ(YObjectDeleteList(&list), 2);
    EXPECT_EQ(events(), (std::vector<std::string>{"purge " + std::to_string(b & 0xFFFF),
                                                  "purge " + std::to_string(a & 0xFFFF)}));
    YIdVecClear(&list, nullptr);
}
} // namespace
