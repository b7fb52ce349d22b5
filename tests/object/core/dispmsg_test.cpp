// Message dispatch beyond get and set: ranges and contents, copies of the root part,
// propagation to instances, reset with its change event, re-pointed and dropped
// references, resource notices, start and stop, the link and partner messages, named rules
// and the current rule, parents and children, the release lists, creation under parents and
// models with the replication of new model children, the query box, and the headless
// window-system side with its start-up and shut-down steps.
#include <string>
#include <vector>

#include "../dispfix.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/stream.h"
#include "object/core/wsiupd.h"
#include "rule/event/evqueue.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// One change notice as the hook saw it. The index and new value are copied, so they can still be
// checked after the call that queued them has returned.
struct ChangeEvent {
    PK_ID id;
    PK_Attribute attr;
    YValue index;
    YValue value;
};

// Fixture for the Disp classes. SetUp initialises them and records each change notice. TearDown
// calls DispReleaseAnchored and clears the current rule, so a rule set by one test does not show
// up in the printed identities of the next.
class DispMsgTest : public ObjectTest {
  protected:
    static std::vector<ChangeEvent>& events() {
        static std::vector<ChangeEvent> log;
        return log;
    }
    void SetUp() override {
        ObjectTest::SetUp();
        DispClassesInit();
        events().clear();
        YEventServices.changed = [](PK_ID id, PK_Attribute attr, const YValue* index,
                                    const YValue* value) {
            events().push_back({id, attr, *index, *value});
            return 1;
        };
    }
    void TearDown() override {
        DispReleaseAnchored();
        YSetCurrentRule(0);
        ObjectTest::TearDown();
    }

    // A node of a class under a parent (0: the test module), in a scope (0: the parent
    // decides).
    PK_ID Node(YClassRecord* cls = &DispNodeClass, PK_ID parent = 0, int scope = 0) {
        YCreateArgs args;
        args.cls = cls;
        args.module = module_;
        // A parent of 0 stands for the test module, so every node lands somewhere in the module's
        // tree.
        args.parent = parent ? parent : module_;
        args.scope = scope;
        return YObjectCreate(&args);
    }
    // An instance of a model under a parent.
    PK_ID Instance(PK_ID model, PK_ID parent, int scope) {
        YCreateArgs args;
        args.model = model;
        args.module = module_;
        args.parent = parent;
        args.scope = scope;
        return YObjectCreate(&args);
    }
    // Sets .x with no indexes; notify defaults to 0 here, so these sets queue no change events
    // unless a test asks for them.
    int SetX(PK_ID id, int32_t value, int notify = 0) {
        YValue v = YValueInt(value);
        return YObjectSetValue(id, YA_x, nullptr, nullptr, &v, 0, 0, notify);
    }
    int32_t X(PK_ID id) {
        YValue v;
        EXPECT_TRUE(YObjectGetValue(id, YA_x, nullptr, nullptr, &v, 0));
        return v.v.i;
    }
    // Points an existing object at a model through a .HierModel set, without creating it from that
    // model.
    int SetModel(PK_ID id, PK_ID model) {
        YValue v = YValueId(model);
        return YObjectSetValue(id, YA_HierModel, nullptr, nullptr, &v, 0, 0, 0);
    }
    int SetLink(PK_ID id, PK_ID partner) {
        // Sends the partner as an ID value of type 33 through .link; the tests read it back with a
        // .link query.
        YValue v = YValueId(partner, 33);
        return YObjectSetValue(id, YA_link, nullptr, nullptr, &v, 0, 0, 0);
    }
    // A label ID of the test module (which keeps no table: labels compare by ID here).
    PK_ID Label(char name) const { return YIdMake(YIdModule(module_), 0x100 + name); }
    PK_ErrorCode TopError() {
        PK_ErrorCode code = 0;
        YErrorStackCodes(&code, 1);
        return code;
    }
    // The error-severity code for an error index, in the form TopError returns.
    static PK_ErrorCode Err(unsigned index) { return YErrorCode(index, YSEV_E); }
    // The record of a live object (it stays where it is while the object lives).
    static void* Record(PK_ID id) {
        // Locked and unlocked at once only to learn the address, which the tests compare with the
        // record pointers carried in messages.
        void* object = YObjectLock(id);
        YObjectUnlock(id, object);
        return object;
    }
    static std::vector<PK_ID> Children(PK_ID id) {
        auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_ChildVec, 0));
        // A null vector, for a class with no child vector, gives an empty list.
        return vec ? std::vector<PK_ID>(vec->data, vec->data + vec->count) : std::vector<PK_ID>{};
    }
    // The objects that received the messages of one number, in order.
    static std::vector<PK_ID> Receivers(int16_t number) {
        std::vector<PK_ID> ids;
        // DispSeenOf filters the shared message log by number; only the receiving IDs are kept, in
        // arrival order.
        for (const YMessage& m : DispSeenOf(number)) ids.push_back(m.id);
        return ids;
    }
    static std::vector<std::string> Chain(int number) {
        // The log left by a message that no level handles: each of the three test classes in turn,
        // leaf first.
        std::string n = std::to_string(number);
        return {"leaf:" + n, "mid:" + n, "base:" + n};
    }
    PK_ID Dead() const { return YIdMake(YIdModule(module_), 999); }
    void SetCutPending(PK_ID id) {
        void* object = YObjectLock(id);
        *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_CUTPENDING;
        YObjectUnlock(id, object);
    }
};

// --- vectors and contents ----------------------------------------------------------------

TEST_F(DispMsgTest, RangeMessagesCarryBothIndexesAndAnswerBack) {
    PK_ID n = Node();
    // The two ints only supply two distinct addresses. They are passed as an opaque list and an
    // opaque content, stored by the node's handler and handed back, so only their identity is
    // compared.
    int marks[2] = {};
    auto* list = reinterpret_cast<YValueList*>(&marks[0]);
    void* content = &marks[1];
    YValue first = YValueInt(2), second = YValueInt(5);
    DispSeen().clear();

    // Two integer indexes and mode 1; the message must carry both indexes and the list pointer.
    ASSERT_EQ(YObjectSetVector(n, YA_x, &first, &second, list, 1), 1);
    YValueList* gotList = nullptr;
    ASSERT_EQ(YObjectGetVector(n, YA_x, nullptr, nullptr, &gotList, 0), 1);
    EXPECT_EQ(gotList, list);
    ASSERT_EQ(YObjectSetContent(n, &first, nullptr, content, 9, 0), 1);
    void* gotContent = nullptr;
    // A content read with only the second index, argument 4 and mode 1; the log shows them landing
    // in index2, contentArg and mode.
    ASSERT_EQ(YObjectGetContent(n, nullptr, &second, &gotContent, 4, 1), 1);
    EXPECT_EQ(gotContent, content);

    const std::vector<YMessage>& seen = DispSeen();
    ASSERT_EQ(seen.size(), 4u);
    struct Expect {
        int16_t number;
        PK_Type first, second;
        uint32_t attribute, mode;
        intptr_t arg;
    };
    // A null index pointer arrives as a void index, and the two content messages carry attribute 0
    // because they name no attribute.
    const Expect expected[] = {
        {YM_SETVECTOR, DT_integer, DT_integer, YA_x, 1, 0},
        {YM_GETVECTOR, DT_void, DT_void, YA_x, 0, 0},
        {YM_SETCONTENT, DT_integer, DT_void, 0, 0, 9},
        {YM_GETCONTENT, DT_void, DT_integer, 0, 1, 4},
    };
    for (size_t k = 0; k < 4; ++k) {
        const YMessage& m = seen[k];
        const Expect& e = expected[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(m.number, e.number);
        EXPECT_EQ(m.id, n);
        EXPECT_EQ(m.index.type, e.first);
        EXPECT_EQ(m.index2.type, e.second);
        EXPECT_EQ(m.attribute, e.attribute);
        EXPECT_EQ(m.mode, e.mode);
        EXPECT_EQ(m.contentArg, e.arg);
    }
    EXPECT_EQ(seen[0].index.v.i, 2);
    EXPECT_EQ(seen[0].index2.v.i, 5);
    EXPECT_EQ(seen[0].vector, list);
    EXPECT_EQ(seen[2].content, content);

    // The handler's answer comes back as it is.
    DispEdit(n, [](DispNode& d) { d.answer = 0; });
    EXPECT_EQ(YObjectSetVector(n, YA_x, nullptr, nullptr, list, 0), 0);
    EXPECT_EQ(YObjectGetContent(n, nullptr, nullptr, &gotContent, 0, 0), 0);
}

TEST_F(DispMsgTest, RangeMessagesUnhandledDeadOrDuringACut) {
    PK_ID leaf = Make(&TestLeafClass);
    YValueList* list = nullptr;
    void* data = nullptr;
    // Nobody handles them: they walk the chain down to the root, which answers 0.
    TestChainLog().clear();
    EXPECT_EQ(YObjectSetVector(leaf, YA_x, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(TestChainLog(), Chain(YM_SETVECTOR));
    TestChainLog().clear();
    EXPECT_EQ(YObjectGetVector(leaf, YA_x, nullptr, nullptr, &list, 0), 0);
    EXPECT_EQ(TestChainLog(), Chain(YM_GETVECTOR));
    TestChainLog().clear();
    EXPECT_EQ(YObjectSetContent(leaf, nullptr, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(TestChainLog(), Chain(YM_SETCONTENT));
    TestChainLog().clear();
    EXPECT_EQ(YObjectGetContent(leaf, nullptr, nullptr, &data, 0, 0), 0);
    EXPECT_EQ(TestChainLog(), Chain(YM_GETCONTENT));

    // Dead IDs answer 0 here instead of throwing, unlike the start and stop calls, which lock the
    // object.
    EXPECT_EQ(YObjectSetVector(Dead(), YA_x, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(YObjectGetVector(Dead(), YA_x, nullptr, nullptr, &list, 0), 0);
    EXPECT_EQ(YObjectSetContent(Dead(), nullptr, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(YObjectGetContent(Dead(), nullptr, nullptr, &data, 0, 0), 0);

    // A pending cut refuses the two sets; reading goes on.
    PK_ID n = Node();
    SetCutPending(n);
    DispSeen().clear();
    YErrorStackClear();
    // The refusal comes before dispatch: each set pushes YE_CutPending, and the node's handler
    // records no message.
    EXPECT_EQ(YObjectSetVector(n, YA_x, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(TopError(), Err(YE_CutPending));
    YErrorStackClear();
    EXPECT_EQ(YObjectSetContent(n, nullptr, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(TopError(), Err(YE_CutPending));
    EXPECT_TRUE(DispSeen().empty());
    // The node's handler answers 1 for both reads.
    EXPECT_EQ(YObjectGetVector(n, YA_x, nullptr, nullptr, &list, 0), 1);
    EXPECT_EQ(YObjectGetContent(n, nullptr, nullptr, &data, 0, 0), 1);
}

TEST_F(DispMsgTest, RangeSetsOfModelsPassTheChangeOn) {
    struct Case {
        YClassRecord* cls;
        int scope;
        int answer;
        bool propagated;
    };
    // Scope 2 makes a model and scope 3 an instance. Only a successful set on a model of a class
    // that has instances propagates.
    const Case cases[] = {
        {&DispInstClass, 2, 1, true},  // a model passes the change to its instances
        {&DispInstClass, 3, 1, false}, // an instance has none
        {&DispInstClass, 2, 0, false}, // a refused set changed nothing
        {&DispNodeClass, 2, 1, false}, // a class without instances
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls->name) + " scope " + std::to_string(c.scope));
        PK_ID id = Node(c.cls, 0, c.scope);
        ASSERT_NE(id, 0u);
        DispEdit(id, [&](DispNode& d) { d.answer = c.answer; });
        DispSeen().clear();
        EXPECT_EQ(YObjectSetVector(id, YA_x, nullptr, nullptr, nullptr, 0), c.answer);
        EXPECT_EQ(YObjectSetContent(id, nullptr, nullptr, nullptr, 0, 0), c.answer);
        // One propagate is sent per successful set, so a model case expects two: one for the
        // vector set and one for the content set.
        std::vector<YMessage> sent = DispSeenOf(YM_PROPAGATE);
        ASSERT_EQ(sent.size(), c.propagated ? 2u : 0u);
        for (const YMessage& m : sent) EXPECT_EQ(m.state, 1u); // a value was set
    }
}

// --- copies ------------------------------------------------------------------------------------

TEST_F(DispMsgTest, CopyTakesTheRootPartButKeepsTheIdentity) {
    PK_ID source = Make(&TestLeafClass), target = Make(&TestLeafClass);
    PK_ID partner = Make(&TestLeafClass);
    YValue repos = YValueStr("R-1"), yes = YValueInt(1, DT_boolean);
    // The source gets a repository id, the export flag and a partner, the three header parts that
    // a copy carries over.
    ASSERT_TRUE(YObjectSetValue(source, YA_repos_id, nullptr, nullptr, &repos, 0, 0, 0));
    ASSERT_TRUE(YObjectSetValue(source, YA_export, nullptr, nullptr, &yes, 0, 0, 0));
    ASSERT_TRUE(SetLink(source, partner));

    TestChainLog().clear();
    // YM_COPY goes down all three levels. The target keeps its own ID, while its flags, partner
    // and repository id are taken from the source.
    ASSERT_EQ(YObjectCopyPart(target, source), 1);
    EXPECT_EQ(TestChainLog(), Chain(YM_COPY));
    YObjectHeader* to = YHeader(Record(target));
    YObjectHeader* from = YHeader(Record(source));
    EXPECT_EQ(to->id, target);
    EXPECT_EQ(to->flags, uint32_t{YOH_EXPORTED});
    EXPECT_EQ(to->partner, partner);
    ASSERT_NE(to->reposId, nullptr);
    EXPECT_STREQ(to->reposId, "R-1");
    // The target has its own copy of the string, so deleting the source below cannot leave the
    // target pointing at freed text.
    EXPECT_NE(to->reposId, from->reposId) << "the string is copied, not shared";

    // The copy outlives its source.
    ASSERT_EQ(YObjectDelete(source, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(source));
    YValue v;
    // The repository id read back is the target's own copy; .self still names the target.
    ASSERT_TRUE(YObjectGetValue(target, YA_repos_id, nullptr, nullptr, &v, 0));
    EXPECT_STREQ(v.v.s, "R-1");
    ASSERT_TRUE(YObjectGetValue(target, YA_self, nullptr, nullptr, &v, 0));
    EXPECT_EQ(v.v.id, target);

    // A source without a repository id leaves none, and unexported without a partner.
    PK_ID bare = Make(&TestLeafClass);
    // Copying a bare source clears the target's repository id, flags and partner, so a copy
    // replaces these parts instead of merging them.
    ASSERT_EQ(YObjectCopyPart(target, bare), 1);
    EXPECT_EQ(to->reposId, nullptr);
    EXPECT_EQ(to->flags, 0u);
    EXPECT_EQ(to->partner, 0u);

    // Both must be of one class.
    PK_ID n = Node();
    // The throw leaves no lock on the target.
    EXPECT_THROW(YObjectCopyPart(n, target), Terminated);
    EXPECT_EQ(YObjectLockCount(n), 0);
}

TEST_F(DispMsgTest, FailedCopyLeavesTheTargetAsItWas) {
    PK_ID source = Make(&TestLeafClass), target = Make(&TestLeafClass);
    PK_ID partner = Make(&TestLeafClass);
    YValue repos = YValueStr("R-1"), old = YValueStr("old"), yes = YValueInt(1, DT_boolean);
    ASSERT_TRUE(YObjectSetValue(source, YA_repos_id, nullptr, nullptr, &repos, 0, 0, 0));
    ASSERT_TRUE(YObjectSetValue(source, YA_export, nullptr, nullptr, &yes, 0, 0, 0));
    ASSERT_TRUE(SetLink(source, partner));
    ASSERT_TRUE(YObjectSetValue(target, YA_repos_id, nullptr, nullptr, &old, 0, 0, 0));

    // Arms a fault for the first allocation the copy makes, the copy of the repository string; the
    // check below expects exactly one fault to fire.
    YMemFaultConfig(0, false); // the copy of the string fails
    int copied = YObjectCopyPart(target, source);
    long faults = YMemFaultCount();
    YMemFaultConfig(-1, false);
    ASSERT_EQ(faults, 1);
    EXPECT_EQ(copied, 0);
    // The target keeps its old string and gains neither the export flag nor the partner, so no
    // part of the copy is applied when the string copy fails.
    YObjectHeader* to = YHeader(Record(target));
    EXPECT_STREQ(to->reposId, "old");
    EXPECT_EQ(to->flags, 0u);
    EXPECT_EQ(to->partner, 0u);
}

// --- propagation and reset ------------------------------------------------------------------

TEST_F(DispMsgTest, PropagateHandsTheLockedModelAlong) {
    // A model (scope 2) and an instance of it (scope 3), both under the test module.
    PK_ID model = Node(&DispInstClass, 0, 2);
    PK_ID instance = Instance(model, module_, 3);
    ASSERT_NE(instance, 0u);
    EXPECT_EQ(YObjectQuery(instance, YA_model, 0), intptr_t(model));
    DispSeen().clear();
    // State 4 goes out unchanged, together with the model's ID and its record, which is locked for
    // the message. The lock count of 0 afterwards shows it is unlocked again.
    EXPECT_EQ(YObjectPropagate(instance, 4), 1);
    std::vector<YMessage> sent = DispSeenOf(YM_PROPAGATE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, instance);
    EXPECT_EQ(sent[0].state, 4u);
    EXPECT_EQ(sent[0].modelId, model);
    EXPECT_EQ(sent[0].modelObject, Record(model));
    EXPECT_EQ(YObjectLockCount(model), 0);

    // Without a model the message goes without one.
    DispSeen().clear();
    EXPECT_EQ(YObjectPropagate(model, 5), 1);
    sent = DispSeenOf(YM_PROPAGATE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].modelId, 0u);
    EXPECT_EQ(sent[0].modelObject, nullptr);

    // A model of another class: nothing is sent.
    PK_ID other = Node(&DispInst2Class, 0, 3);
    // The instance's class differs from the model's, so the call answers 0 and sends nothing.
    ASSERT_TRUE(SetModel(other, model));
    DispSeen().clear();
    EXPECT_EQ(YObjectPropagate(other, 1), 0);
    EXPECT_TRUE(DispSeen().empty());

    // Links pass nothing on; a class without instances must not be asked.
    PK_ID linkId = 0;
    void* link = MakeLink(&linkId);
    ASSERT_NE(link, nullptr);
    // MakeLink returned the link locked, hence the unlock after the call.
    EXPECT_EQ(YObjectPropagate(linkId, 1), 0);
    YObjectUnlock(linkId, link);
    EXPECT_THROW(YObjectPropagate(Make(&TestLeafClass), 1), Terminated);
}

TEST_F(DispMsgTest, ResetReportsTheChangeOnlyWhenThereWasOne) {
    PK_ID n = Node();
    ASSERT_TRUE(SetX(n, 5));
    int changed = -1;
    YValue index = YValueInt(3);
    // Resets .x at index 3 with notify 1; changed receives 1 because .x held 5.
    ASSERT_EQ(YObjectResetValue(n, YA_x, nullptr, &index, &changed, 0, 1), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(X(n), 0);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].id, n);
    EXPECT_EQ(events()[0].attr, uint32_t{YA_x});
    EXPECT_EQ(events()[0].index.type, DT_integer);
    EXPECT_EQ(events()[0].index.v.i, 3);
    // The change notice carries the index as given and a void value, the state after a reset.
    EXPECT_EQ(events()[0].value.type, DT_void);
    std::vector<YMessage> sent = DispSeenOf(YM_SETVOID, n);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].index.v.i, 3);
    EXPECT_EQ(sent[0].notify, 1u);
    // A plain node has no model, so no model record travels with the reset.
    EXPECT_EQ(sent[0].modelObject, nullptr);

    // Nothing left to reset: no change and no event.
    EXPECT_EQ(YObjectResetValue(n, YA_x, nullptr, nullptr, &changed, 0, 1), 1);
    EXPECT_EQ(changed, 0);
    // A change without notice queues nothing; the changed bit need not be asked for.
    ASSERT_TRUE(SetX(n, 6));
    EXPECT_EQ(YObjectResetValue(n, YA_x, nullptr, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(X(n), 0);
    EXPECT_EQ(events().size(), 1u);

    // An attribute nobody can reset ends at the root.
    changed = -1;
    YErrorStackClear();
    // The node resets only .x, so .y walks to the root. The call answers 0, still writes 0 to
    // changed, pushes an unknown-attribute error and logs a setvoid warning.
    EXPECT_EQ(YObjectResetValue(n, YA_y, nullptr, nullptr, &changed, 0, 1), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(TopError(), Err(YE_UnkAttr));
    EXPECT_NE(Log().find("[W: setvoid: dispnode"), std::string::npos) << Log();
    EXPECT_EQ(YObjectResetValue(Dead(), YA_x, nullptr, nullptr, &changed, 0, 1), 0);
}

TEST_F(DispMsgTest, ResetOfAnInstanceHandsItsModelAlong) {
    PK_ID model = Node(&DispInstClass, 0, 2);
    PK_ID instance = Instance(model, module_, 3);
    ASSERT_NE(instance, 0u);
    // Both objects hold 5, so each reset below has a change to make.
    ASSERT_TRUE(SetX(instance, 5));
    ASSERT_TRUE(SetX(model, 5));
    DispSeen().clear();
    int changed = 0;
    // The instance's reset carries its model's ID and record, and the model is unlocked again
    // afterwards.
    ASSERT_EQ(YObjectResetValue(instance, YA_x, nullptr, nullptr, &changed, 0, 0), 1);
    EXPECT_EQ(changed, 1);
    std::vector<YMessage> sent = DispSeenOf(YM_SETVOID);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].modelId, model);
    EXPECT_EQ(sent[0].modelObject, Record(model));
    EXPECT_EQ(YObjectLockCount(model), 0);
    EXPECT_TRUE(DispSeenOf(YM_PROPAGATE).empty()) << "an instance passes nothing on";

    // A model passes its reset on to its instances, after the reset.
    DispSeen().clear();
    ASSERT_EQ(YObjectResetValue(model, YA_x, nullptr, nullptr, &changed, 0, 0), 1);
    ASSERT_EQ(DispSeen().size(), 2u);
    EXPECT_EQ(DispSeen()[0].number, YM_SETVOID);
    EXPECT_EQ(DispSeen()[0].modelId, 0u);
    EXPECT_EQ(DispSeen()[1].number, YM_PROPAGATE);
    EXPECT_EQ(DispSeen()[1].id, model);
    // The propagate carries state 1, the same state a successful set passes on.
    EXPECT_EQ(DispSeen()[1].state, 1u);

    // The model must be of the object's own class.
    PK_ID other = Node(&DispInst2Class, 0, 3);
    ASSERT_TRUE(SetModel(other, model));
    ASSERT_TRUE(SetX(other, 1));
    // The throw leaves neither object locked.
    EXPECT_THROW(YObjectResetValue(other, YA_x, nullptr, nullptr, &changed, 0, 0), Terminated);
    EXPECT_EQ(YObjectLockCount(other), 0);
    EXPECT_EQ(YObjectLockCount(model), 0);
}

TEST_F(DispMsgTest, FirstChangeOfADefaultObjectDefinesIt) {
    PK_ID label = Label('S');
    ASSERT_NE(label, 0u);
    // Builds an object through the class's createfunc instead of YObjectCreate, with scope 1, and
    // writes a label into it before unlocking it. A null result gives ID 0.
    auto makeDefault = [&] {
        YCreateArgs args;
        args.cls = &DispInstClass;
        args.module = module_;
        args.parent = module_;
        args.scope = 1;
        void* made = DispInstClass.createfunc(&args);
        PK_ID id = made ? YHeader(made)->id : 0;
        if (made) {
            static_cast<DispNode*>(made)->base.inherit.label = label;
            YObjectUnlock(id, made);
        }
        return id;
    };
    struct Case {
        const char* what;
        int (*change)(PK_ID id);
        bool defined;
    };
    // A set to 3 changes .x and defines the object, while a set to 0 leaves it as it was and does
    // not. The vector and content sets answer 1 from the node and define it whatever they carry.
    const Case cases[] = {
        {"set",
         [](PK_ID id) {
             YValue v = YValueInt(3);
             return YObjectSetValue(id, YA_x, nullptr, nullptr, &v, 0, 0, 0);
         },
         true},
        {"unchanged set",
         [](PK_ID id) {
             YValue v = YValueInt(0);
             return YObjectSetValue(id, YA_x, nullptr, nullptr, &v, 0, 0, 0);
         },
         false},
        {"vector",
         [](PK_ID id) { return YObjectSetVector(id, YA_x, nullptr, nullptr, nullptr, 0); }, true},
        {"content", [](PK_ID id) { return YObjectSetContent(id, nullptr, nullptr, nullptr, 0, 0); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PK_ID id = makeDefault();
        ASSERT_NE(id, 0u);
        ASSERT_EQ(YInheritFlags(id) & YIF_DEFINED, 0u);
        DispSeen().clear();
        ASSERT_EQ(c.change(id), 1);
        EXPECT_EQ((YInheritFlags(id) & YIF_DEFINED) != 0, c.defined);
        // A default object is no instance: it passes changes on.
        EXPECT_EQ(DispSeenOf(YM_PROPAGATE, id).size(), c.defined ? 1u : 0u);
    }
    // Defined once: later changes do not define it again.
    PK_ID id = makeDefault();
    ASSERT_TRUE(SetX(id, 1));
    ASSERT_TRUE(SetX(id, 2));
    ASSERT_EQ(YObjectResetValue(id, YA_x, nullptr, nullptr, nullptr, 0, 0), 1);
    // Defining the object a second time would log "already defined".
    EXPECT_EQ(Log().find("already defined"), std::string::npos) << Log();
}

// --- references ------------------------------------------------------------------------------

TEST_F(DispMsgTest, ReplaceRefRepointsAndCountsDown) {
    PK_ID holder = Node(), a = Make(&TestLeafClass), b = Make(&TestLeafClass);
    // Both slots hold a, and each takes a reference owned by the holder, so a's count goes from 1
    // to 3.
    DispEdit(holder, [&](DispNode& d) {
        d.refs[0] = d.refs[1] = a;
        YObjectRef(a, holder);
        YObjectRef(a, holder);
    });
    ASSERT_EQ(RefCount(a), 3);
    int32_t remaining = 5;
    DispSeen().clear();
    // Both slots are re-pointed, so the answer is 2 and remaining drops from 5 to 3. a keeps only
    // its creation reference and b gains two. The message carries remaining as it was before the
    // replacement, 5.
    EXPECT_EQ(YObjectReplaceRef(holder, a, b, &remaining, 77, 0), 2);
    EXPECT_EQ(remaining, 3);
    EXPECT_EQ(RefCount(a), 1);
    EXPECT_EQ(RefCount(b), 3);
    std::vector<YMessage> sent = DispSeenOf(YM_REMAP);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].oldId, a);
    EXPECT_EQ(sent[0].newId, b);
    EXPECT_EQ(sent[0].remaining, 5);
    EXPECT_EQ(sent[0].arg1, 77);
    EXPECT_EQ(sent[0].mode, 0u);

    // The message goes only when there is something to find.
    struct Case {
        const char* what;
        PK_ID old, now;
        int32_t remaining;
        int all;
        bool sent;
    };
    // Each row runs after the re-pointing above, when the holder's slots hold b. No message goes
    // when remaining is 0 or when the object dropped is the holder itself. Otherwise one message
    // goes even when, as for a, nothing is found.
    const Case cases[] = {
        {"dropping, none remain", b, 0, 0, 1, false},
        {"dropping the object itself", holder, 0, 4, 1, false},
        {"dropping", a, 0, 4, 1, true},
        {"re-pointing, none remain", b, 0, 0, 0, false},
        {"re-pointing to a new object", a, a, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t left = c.remaining;
        DispSeen().clear();
        YObjectReplaceRef(holder, c.old, c.now, &left, 0, c.all);
        EXPECT_EQ(DispSeenOf(YM_REMAP).size(), c.sent ? 1u : 0u);
    }
    EXPECT_EQ(RefCount(b), 3); // nothing above was dying or pointed at b

    // A changed object is announced to its users with its reference count.
    DispSeen().clear();
    // Each call sends a remap whose old and new ID are both the given object, with remaining set
    // to its reference count: 3 for b, 0 for ID 0. The call answers 0 and changes no count.
    EXPECT_EQ(YObjectRefChanged(holder, b), 0);
    EXPECT_EQ(YObjectRefChanged(holder, 0), 0);
    sent = DispSeenOf(YM_REMAP);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].oldId, b);
    EXPECT_EQ(sent[0].newId, b);
    EXPECT_EQ(sent[0].remaining, 3);
    EXPECT_EQ(sent[1].oldId, 0u);
    EXPECT_EQ(sent[1].remaining, 0);
    EXPECT_EQ(RefCount(b), 3);
}

TEST_F(DispMsgTest, ReplaceRefTreeWalksChildrenUntilNoneRemain) {
    PK_ID top = Node();
    PK_ID inner = Node(&DispNodeClass, top);
    PK_ID deep = Node(&DispNodeClass, inner);
    PK_ID side = Node(&DispNodeClass, top);
    PK_ID target = Make(&TestLeafClass), other = Make(&TestLeafClass);
    // deep and side each hold one reference to target, so two are to be found.
    for (PK_ID user : {deep, side})
        DispEdit(user, [&](DispNode& d) {
            d.refs[0] = target;
            YObjectRef(target, user);
        });
    int32_t remaining = 2;
    DispSeen().clear();
    // The walk visits top, inner, deep and side in depth-first order, and each replacement lowers
    // remaining from 2 to 0. target keeps only its creation reference and other gains two.
    EXPECT_EQ(YObjectReplaceRefTree(top, target, other, &remaining, 0, 0), 2);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(Receivers(YM_REMAP), (std::vector<PK_ID>{top, inner, deep, side}));
    EXPECT_EQ(RefCount(target), 1);
    EXPECT_EQ(RefCount(other), 3);

    // The walk ends as soon as no reference remains to be found.
    remaining = 1;
    DispSeen().clear();
    EXPECT_EQ(YObjectReplaceRefTree(top, other, target, &remaining, 0, 0), 1);
    EXPECT_EQ(Receivers(YM_REMAP), (std::vector<PK_ID>{top, inner, deep}));
    DispEdit(side, [&](DispNode& d) { EXPECT_EQ(d.refs[0], other); });
}

TEST_F(DispMsgTest, DroppingWalkFreesAnObjectHeldElsewhere) {
    PK_ID holder = Node(), victim = Node();
    DispEdit(holder, [&](DispNode& d) {
        d.refs[0] = victim;
        YObjectRef(victim, holder);
    });
    ASSERT_EQ(YObjectDelete(victim, 0, 1, 0, 1), 1);
    // The unlink walk goes up the victim's ancestors only: the holder's reference stays.
    ASSERT_TRUE(YObjectIsLive(victim));
    EXPECT_TRUE(YObjectIsDying(victim));
    // One reference is left to find, the holder's.
    int32_t remaining = RefCount(victim);
    ASSERT_EQ(remaining, 1);
    DispSeen().clear();
    // A dropping walk (new ID 0, mode 1) from the module reaches the holder, clears its slot and
    // brings remaining to 0. With the last reference gone, the victim is freed.
    EXPECT_EQ(YObjectReplaceRefTree(module_, victim, 0, &remaining, 0, 1), 1);
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(YObjectIsLive(victim));
    DispEdit(holder, [](DispNode& d) { EXPECT_EQ(d.refs[0], 0u); });
    std::vector<YMessage> sent = DispSeenOf(YM_REMAP, holder);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mode, 1u);
}

// --- resources, start and stop, links and partners -------------------------------------------

TEST_F(DispMsgTest, ResourceNoticeOnlyForResourceAttributes) {
    PK_ID leaf = Make(&TestLeafClass), n = Node();
    // None of the test classes handles these resource attributes, so each notice walks the chain
    // and the root answers 0.
    for (PK_Attribute attr : {YA_font, YA_accelerator, YA_format, YA_cursor, YA_color, YA_tile}) {
        SCOPED_TRACE(attr);
        TestChainLog().clear();
        EXPECT_EQ(YObjectResourceNotify(leaf, attr), 0); // passed down to the root
        EXPECT_EQ(TestChainLog(), Chain(YM_RESOURCE));
    }
    // `.text` only for classes whose texts are resources.
    EXPECT_THROW(YObjectResourceNotify(leaf, YA_text), Terminated);
    DispSeen().clear();
    // The node's class takes .text, and its handler answers 1.
    EXPECT_EQ(YObjectResourceNotify(n, YA_text), 1);
    std::vector<YMessage> sent = DispSeenOf(YM_RESOURCE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attribute, uint32_t{YA_text});
    // .visible is not a resource attribute for the node; the throw leaves no lock.
    EXPECT_THROW(YObjectResourceNotify(n, YA_visible), Terminated);
    EXPECT_EQ(YObjectLockCount(n), 0);
    // Module-like classes take any attribute.
    EXPECT_EQ(YObjectResourceNotify(module_, YA_visible), 0);
}

TEST_F(DispMsgTest, StartAndStopOnlyForClassesThatRun) {
    PK_ID n = Node(), leaf = Make(&TestLeafClass);
    DispSeen().clear();
    // The node's handler sees start and then stop, and both calls return its answer.
    EXPECT_EQ(YObjectStart(n), 1);
    EXPECT_EQ(YObjectStop(n), 1);
    ASSERT_EQ(DispSeen().size(), 2u);
    EXPECT_EQ(DispSeen()[0].number, YM_START);
    EXPECT_EQ(DispSeen()[1].number, YM_STOP);
    DispEdit(n, [](DispNode& d) { d.answer = 0; });
    EXPECT_EQ(YObjectStart(n), 0);

    TestChainLog().clear();
    // The leaf's classes do not run: both calls answer 0 and no message reaches any level.
    EXPECT_EQ(YObjectStart(leaf), 0);
    EXPECT_EQ(YObjectStop(leaf), 0);
    EXPECT_TRUE(TestChainLog().empty());
    // A dead ID is an internal fault, as for every call that locks.
    EXPECT_THROW(YObjectStart(Dead()), Terminated);
    EXPECT_THROW(YObjectStop(Dead()), Terminated);
}

TEST_F(DispMsgTest, LinkAndActivationMessagesPassTheirArguments) {
    PK_ID n = Node(), leaf = Make(&TestLeafClass);
    DispSeen().clear();
    // Arguments travel as arg1 to arg3 in order; mark-imports and drop-foreign carry none.
    EXPECT_EQ(YObjectActivate(n, 3, 4), 1);
    EXPECT_EQ(YObjectRebindLinks(n, 5, 6, 7), 1);
    EXPECT_EQ(YObjectMarkImports(n), 1);
    EXPECT_EQ(YObjectDropForeignRefs(n), 1);
    const std::vector<YMessage>& seen = DispSeen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].number, YM_ACTIVATE);
    EXPECT_EQ(seen[0].arg1, 3);
    EXPECT_EQ(seen[0].arg2, 4);
    EXPECT_EQ(seen[1].number, YM_REBIND);
    EXPECT_EQ(seen[1].arg1, 5);
    EXPECT_EQ(seen[1].arg2, 6);
    EXPECT_EQ(seen[1].arg3, 7);
    EXPECT_EQ(seen[2].number, YM_MARKIMPORTS);
    EXPECT_EQ(seen[3].number, YM_DROPFOREIGN);

    // Down the chain the root answers them all.
    struct Case {
        int (*send)(PK_ID);
        int number;
    };
    const Case cases[] = {
        {[](PK_ID id) { return YObjectActivate(id, 0, 0); }, YM_ACTIVATE},
        {[](PK_ID id) { return YObjectRebindLinks(id, 0, 0, 0); }, YM_REBIND},
        {YObjectMarkImports, YM_MARKIMPORTS},
        {YObjectDropForeignRefs, YM_DROPFOREIGN},
    };
    for (const Case& c : cases) {
        TestChainLog().clear();
        EXPECT_EQ(c.send(leaf), 1);
        EXPECT_EQ(TestChainLog(), Chain(c.number));
    }
    EXPECT_THROW(YObjectActivate(Dead(), 0, 0), Terminated);
}

TEST_F(DispMsgTest, DropForeignRefsForgetsPartnersInOtherModules) {
    PK_ID n = Node(), near = Node();
    // An ID in the next module, so this partner counts as foreign.
    PK_ID foreign = YIdMake(YIdModule(module_) + 1, 5);
    ASSERT_TRUE(SetLink(n, foreign));
    ASSERT_EQ(YObjectDropForeignRefs(n), 1);
    // The foreign partner is dropped and .link reads 0; a partner in the same module is kept.
    EXPECT_EQ(YObjectQuery(n, YA_link, 0), 0);
    ASSERT_TRUE(SetLink(n, near));
    ASSERT_EQ(YObjectDropForeignRefs(n), 1);
    EXPECT_EQ(YObjectQuery(n, YA_link, 0), intptr_t(near));
}

TEST_F(DispMsgTest, CheckPartnerComparesTheCounts) {
    PK_ID n = Node(), partner = Node();
    DispSeen().clear();
    // Without a partner the call answers 1 and sends nothing.
    EXPECT_EQ(YObjectCheckPartner(n), 1); // no partner: nothing to check
    EXPECT_TRUE(DispSeen().empty());
    ASSERT_TRUE(SetLink(n, partner));
    struct Case {
        uint32_t matched;
        intptr_t items;
        int answer;
        int result;
    };
    // The result is 1 only when the handler answers 1 and the matched count equals the partner's
    // item count. For example, 2 matched out of 3 items gives 0.
    const Case cases[] = {
        {2, 2, 1, 1}, // every item of the partner matched
        {2, 3, 1, 0}, // one is missing
        {0, 0, 1, 1}, // nothing on either side
        {2, 2, 0, 0}, // the handler failed
    };
    for (const Case& c : cases) {
        // Packs the row into one number; for example, 2, 3 and 1 give 231.
        SCOPED_TRACE(c.matched * 100 + c.items * 10 + c.answer);
        DispEdit(n, [&](DispNode& d) {
            d.matched = c.matched;
            d.partnerItems = c.items;
            d.answer = c.answer;
        });
        DispSeen().clear();
        EXPECT_EQ(YObjectCheckPartner(n), c.result);
        std::vector<YMessage> sent = DispSeenOf(YM_CHECKPARTNER);
        ASSERT_EQ(sent.size(), 1u);
        // The message carries the own module's ID, the partner's record and a result word that is
        // 0 when the message is sent.
        EXPECT_EQ(sent[0].arg1, intptr_t(module_)); // the own module object
        EXPECT_EQ(sent[0].arg2, reinterpret_cast<intptr_t>(Record(partner)));
        EXPECT_EQ(sent[0].resultWord, 0u); // the counter starts at 0
    }
    // The partner is locked for the check and unlocked afterwards.
    EXPECT_EQ(YObjectLockCount(partner), 0);

    // Classes that count nothing agree with any partner.
    PK_ID leaf = Make(&TestLeafClass);
    ASSERT_TRUE(SetLink(leaf, partner));
    EXPECT_EQ(YObjectCheckPartner(leaf), 1);
}

// --- rules ---------------------------------------------------------------------------------------

TEST_F(DispMsgTest, NamedRulesOfAnObjectHideThoseOfItsModels) {
    PK_ID model = Node(&DispInstClass, 0, 2);
    PK_ID object = Instance(model, module_, 3);
    ASSERT_NE(object, 0u);
    // Makes a TestLeaf object with the given label, written into its record under a lock.
    auto rule = [&](char name) {
        PK_ID r = Make(&TestLeafClass);
        PK_ID label = Label(name);
        auto* o = static_cast<TestChainObject*>(YObjectLock(r));
        o->label = label;
        YObjectUnlock(r, o);
        return r;
    };
    PK_ID a1 = rule('A'), b1 = rule('B'), a2 = rule('A');
    PK_ID b3 = rule('B'), a3 = rule('A'), c3 = rule('C');
    // Appends rule IDs to a node's rule vector in the order given.
    auto give = [](PK_ID id, std::vector<PK_ID> rules) {
        DispEdit(id, [&](DispNode& d) {
            for (PK_ID r : rules) YIdVecInsert(&d.rules, nullptr, r, YPOS_APPEND);
        });
    };
    give(object, {a1, b1, a2});
    give(model, {b3, a3, c3});

    PK_ID* rules = nullptr;
    // The merged list holds one entry per label, three here. The object's order a1, b1, a2 places
    // A first and B second, and the model adds only C.
    ASSERT_EQ(YObjectNamedRules(object, &rules), 3);
    // A later duplicate of the object takes the earlier one's place; the model's A and B
    // are hidden.
    EXPECT_EQ(std::vector<PK_ID>(rules, rules + 3), (std::vector<PK_ID>{a2, b1, c3}));
    // The list is allocated for the caller, who frees it with YMemFree.
    YMemFree(rules);
    ASSERT_EQ(YObjectNamedRules(model, &rules), 3);
    EXPECT_EQ(std::vector<PK_ID>(rules, rules + 3), (std::vector<PK_ID>{b3, a3, c3}));
    YMemFree(rules);

    struct Case {
        PK_ID id;
        char label;
        PK_ID found;
    };
    // A lookup returns the first rule of that name in the object, a1, while the list above keeps
    // the last, a2. Names the object lacks come from the model, and a name found on neither side
    // gives 0.
    const Case cases[] = {
        {object, 'A', a1},                    // the first one of the object
        {object, 'B', b1}, {object, 'C', c3}, // from the model
        {model, 'A', a3},  {object, 'D', 0},  {model, 'U', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.label));
        EXPECT_EQ(YObjectFindNamedRule(c.id, Label(c.label)), c.found);
    }

    // An object without rules has none to give.
    PK_ID bare = Node();
    // Set to a non-null address first, to show the call writes null when there are no rules.
    rules = reinterpret_cast<PK_ID*>(&bare);
    EXPECT_EQ(YObjectNamedRules(bare, &rules), 0);
    EXPECT_EQ(rules, nullptr);
}

TEST_F(DispMsgTest, CurrentRuleReachesThePrintedIdentity) {
    PK_ID n = Node(), rule = Make(&TestLeafClass);
    auto print = [&] {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintId(n, 0, s);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    };
    // The node prints its class and the current rule's object number, or 0 without one.
    EXPECT_EQ(print(), "dispnode/rule 0");
    // YSetCurrentRule answers the previous rule: 0 the first time, and the rule itself when it is
    // cleared.
    EXPECT_EQ(YSetCurrentRule(rule), 0u);
    EXPECT_EQ(YCurrentRule(), rule);
    EXPECT_EQ(print(), "dispnode/rule " + std::to_string(YIdObject(rule)));
    EXPECT_EQ(YSetCurrentRule(0), rule);
    EXPECT_EQ(print(), "dispnode/rule 0");
}

// --- parents and children --------------------------------------------------------------------

TEST_F(DispMsgTest, SetParentMovesAChildBetweenParents) {
    PK_ID from = Node(), to = Node();
    PK_ID child = Node(&DispNodeClass, from), twin = Node(&DispNodeClass, from);
    // Passed in as APPEND and written back as the place taken: 1, the first child of to.
    int position = YPOS_APPEND;
    ASSERT_EQ(YObjectSetParent(child, to, &position, 0), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(Children(to), std::vector<PK_ID>{child});
    EXPECT_EQ(Children(from), std::vector<PK_ID>{twin});
    EXPECT_EQ(YObjectQuery(child, YA_parent, 0), intptr_t(to));
    // The move hands over the parent's reference, so the count is still exactly one.
    EXPECT_EQ(RefCount(child), 1);

    // A label already taken at the new parent keeps the child where it is.
    PK_ID label = Label('T');
    // child already sits under to with label T, so twin, carrying the same label, cannot join it.
    for (PK_ID id : {child, twin}) DispEdit(id, [&](DispNode& d) { d.base.inherit.label = label; });
    position = YPOS_APPEND;
    EXPECT_EQ(YObjectSetParent(twin, to, &position, 0), 0);
    EXPECT_NE(Log().find("has another child or attribute with label"), std::string::npos) << Log();
    EXPECT_EQ(Children(from), std::vector<PK_ID>{twin});
    // The refused move leaves twin's reference count unchanged.
    EXPECT_EQ(RefCount(twin), 1);

    // Moving back with a null position is an internal fault, and no lock stays on the child.
    EXPECT_THROW(YObjectSetParent(child, from, nullptr, 0), Terminated);
    EXPECT_EQ(YObjectLockCount(child), 0);
    // A class that keeps no parent of its own refuses.
    PK_ID leaf = Make(&TestLeafClass);
    YErrorStackClear();
    // The refusal pushes YE_XXXX.
    EXPECT_EQ(YObjectSetParent(leaf, to, &position, 0), 0);
    EXPECT_EQ(TopError(), Err(YE_XXXX));
}

TEST_F(DispMsgTest, ChildIndexAndNumberAskTheParent) {
    PK_ID parent = Node(), stranger = Node();
    PK_ID a = Node(&DispNodeClass, parent), b = Node(&DispNodeClass, parent);
    // Places count from 1, so b, the second child, is at 2. The argument 55 reaches the parent's
    // handler, which keeps it.
    EXPECT_EQ(YObjectChildIndex(parent, b, 55), 2);
    DispEdit(parent, [](DispNode& d) { EXPECT_EQ(d.lastPlaceArg, 55); });
    // A node that is not a child of the parent answers 0.
    EXPECT_EQ(YObjectChildIndex(parent, stranger, 0), 0);

    int second = -1;
    // The second output receives YA_child for a child and 0 for a stranger; a null pointer skips
    // it.
    EXPECT_EQ(YObjectChildNumber(parent, b, &second), 2);
    EXPECT_EQ(second, int{YA_child});
    EXPECT_EQ(YObjectChildNumber(parent, stranger, &second), 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(YObjectChildNumber(parent, a, nullptr), 1);

    // The generic attributes read the same answers.
    YValue index = YValueId(b), v;
    ASSERT_TRUE(YObjectGetValue(parent, YA_childindex, nullptr, &index, &v, 0));
    EXPECT_EQ(v.type, DT_integer);
    EXPECT_EQ(v.v.i, 2);
    ASSERT_TRUE(YObjectGetValue(parent, YA_childattr, nullptr, &index, &v, 0));
    EXPECT_EQ(v.type, DT_attribute);
    EXPECT_EQ(v.v.u, uint32_t{YA_child});
}

// --- release lists ------------------------------------------------------------------------------

TEST_F(DispMsgTest, ReleaseListsGoFromLastToFirstAndSumTheAnswers) {
    PK_ID a = Node(), b = Node(), c = Node();
    YIdVector list;
    // Answers 1, 2 and 4 are distinct bits, so a sum of 7 shows each node answered exactly once.
    uint32_t answer = 1;
    for (PK_ID id : {a, b, c}) {
        DispEdit(id, [&](DispNode& d) { d.released = answer; });
        answer *= 2;
        YIdVecInsert(&list, nullptr, id, YPOS_APPEND);
        // The extra reference keeps each node alive once the module's reference is dropped.
        YObjectRef(id); // the test keeps them alive
    }
    DispSeen().clear();
    // The messages go from the last entry to the first, and each node is marked dying.
    EXPECT_EQ(YObjectReleaseRefsList(&list), 1 + 2 + 4);
    EXPECT_EQ(Receivers(YM_RELEASEREFS), (std::vector<PK_ID>{c, b, a}));
    for (PK_ID id : {a, b, c}) {
        EXPECT_TRUE(YObjectIsDying(id));
        EXPECT_EQ(RefCount(id), 1); // each left the module
    }
    DispSeen().clear();
    // The answers plus the references that remain.
    EXPECT_EQ(YObjectReleaseDataList(&list, 0), 1 + 2 + 4 + 3);
    EXPECT_EQ(Receivers(YM_RELEASEDATA), (std::vector<PK_ID>{c, b, a}));
    YIdVecClear(&list, nullptr);
    // Dropping the test's references frees all three.
    for (PK_ID id : {a, b, c}) YObjectUnref(id);
    for (PK_ID id : {a, b, c}) EXPECT_FALSE(YObjectIsLive(id));
    // The cleared list is empty and gives 0.
    EXPECT_EQ(YObjectReleaseRefsList(&list), 0); // an empty list
}

TEST_F(DispMsgTest, ReleaseDataListDetachesLinksAndKeptRules) {
    PK_ID parent = Node(), n = Node(&DispNodeClass, parent);
    PK_ID linkId = 0;
    void* link = MakeLink(&linkId);
    ASSERT_NE(link, nullptr);
    int position = YPOS_APPEND;
    // The link becomes a child of the parent; the test takes its own reference and unlocks the
    // link that MakeLink returned locked.
    ASSERT_TRUE(YObjectAcceptChild(parent, linkId, &position, 0));
    YObjectRef(linkId);
    YObjectUnlock(linkId, link);

    YCreateArgs ruleArgs;
    ruleArgs.cls = &YRuleClassRec;
    ruleArgs.module = module_;
    // The rule is made with its class's createfunc, given a test reference, unlocked and then
    // moved under the parent.
    void* ruleObject = YRuleClassRec.createfunc(&ruleArgs);
    ASSERT_NE(ruleObject, nullptr);
    PK_ID rule = YHeader(ruleObject)->id;
    YObjectRef(rule);
    YObjectUnlock(rule, ruleObject);
    position = YPOS_APPEND;
    ASSERT_TRUE(YObjectSetParent(rule, parent, &position, 0));
    ASSERT_EQ(YObjectQuery(rule, YA_UnloadRule, 0), 0); // it stays when its module goes
    ASSERT_EQ(Children(parent), (std::vector<PK_ID>{n, linkId, rule}));

    YIdVector list;
    for (PK_ID id : {n, linkId, rule}) YIdVecInsert(&list, nullptr, id, YPOS_APPEND);
    DispSeen().clear();
    // Only the node releases: its answer 0 plus the parent's reference.
    EXPECT_EQ(YObjectReleaseDataList(&list, parent), 1);
    EXPECT_EQ(Receivers(YM_RELEASEDATA), std::vector<PK_ID>{n});
    EXPECT_EQ(Children(parent), std::vector<PK_ID>{n});
    for (PK_ID id : {linkId, rule}) {
        EXPECT_TRUE(YObjectIsLive(id));
        EXPECT_FALSE(YObjectIsDying(id));
        EXPECT_EQ(RefCount(id), 1); // the test's own
    }
    YIdVecClear(&list, nullptr);
    YObjectUnref(linkId);
    YObjectUnref(rule);
    EXPECT_FALSE(YObjectIsLive(linkId));
    EXPECT_FALSE(YObjectIsLive(rule));
}

// --- creation --------------------------------------------------------------------------------

TEST_F(DispMsgTest, ParentDecidesTheScopeOfItsChildren) {
    PK_ID parent = Node();
    struct Case {
        int32_t answer; // the parent's `.ChildScope`
        int requested;
        int scope; // 0: refused
    };
    // With kEcho the request stands, and a request of 0 gives 3. Any other answer overrides the
    // request, and an answer of 0 refuses the child.
    const Case cases[] = {
        {kEcho, 0, 3}, {kEcho, 2, 2}, {2, 3, 2}, {3, 2, 3}, {0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " for " + std::to_string(c.requested));
        DispEdit(parent, [&](DispNode& d) { d.childScope = c.answer; });
        size_t before = Children(parent).size();
        DispSeen().clear();
        YErrorStackClear();
        PK_ID child = Node(&DispNodeClass, parent, c.requested);
        // A refused child means an invalid-ID error, no create message and no new child at the
        // parent.
        if (!c.scope) {
            EXPECT_EQ(child, 0u);
            EXPECT_EQ(TopError(), Err(YE_InvObjID));
            EXPECT_TRUE(DispSeenOf(YM_CREATE).empty()) << "nothing was made";
            EXPECT_EQ(Children(parent).size(), before);
            continue;
        }
        ASSERT_NE(child, 0u);
        EXPECT_EQ(YObjectQuery(child, YA_scope, 0), c.scope);
        std::vector<YMessage> created = DispSeenOf(YM_CREATE);
        ASSERT_EQ(created.size(), 1u);
        // The create message carries the scope the parent chose and the parent's ID.
        EXPECT_EQ(created[0].scope, c.scope);
        EXPECT_EQ(created[0].parent, parent);
    }
}

TEST_F(DispMsgTest, InstanceNeedsATopLevelModelUnlessReplicated) {
    PK_ID holder = Node(); // not module-like
    // A model nested under a node that is not module-like.
    PK_ID nested = Node(&DispInstClass, holder, 2);
    PK_ID top = Node(&DispInstClass, 0, 2);
    ASSERT_NE(nested, 0u);
    ASSERT_NE(top, 0u);
    struct Case {
        const char* what;
        PK_ID model;
        PK_ID parent;
        uint32_t flags;
        bool made;
    };
    // An instance of a nested model is refused unless it is a replica or a parent in the module is
    // given; flag bit 0 alone does not help.
    const Case cases[] = {
        {"nested model", nested, 0, 0, false},
        {"nested model, bit 0 only", nested, 0, YCREATE_FLAG0, false},
        {"nested model of a replica", nested, 0, YCREATE_REPLICA, true},
        {"top-level model", top, 0, 0, true},
        {"nested model under a parent in the module", nested, module_, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YCreateArgs args;
        args.model = c.model;
        args.module = module_;
        args.parent = c.parent;
        args.flags = c.flags;
        DispSeen().clear();
        YErrorStackClear();
        int models = RefCount(c.model);
        PK_ID made = YObjectCreate(&args);
        if (!c.made) {
            EXPECT_EQ(made, 0u);
            EXPECT_EQ(TopError(), Err(YE_InvObjID));
            EXPECT_TRUE(DispSeen().empty());
            // A refused instance sends no message and takes no reference on the model.
            EXPECT_EQ(RefCount(c.model), models);
            continue;
        }
        ASSERT_NE(made, 0u);
        EXPECT_EQ(YObjectClass(made), &DispInstClass);
        EXPECT_EQ(YObjectQuery(made, YA_scope, 0), 3);
        EXPECT_EQ(YObjectQuery(made, YA_model, 0), intptr_t(c.model));
        // The new instance takes one reference on its model.
        EXPECT_EQ(RefCount(c.model), models + 1);
        // The model is set through one .HierModel set carrying the replica bit the create was
        // given. The create message carries the same bit and flag bit 0.
        std::vector<YMessage> hier = DispSeenOf(YM_SETVAL, made);
        ASSERT_EQ(hier.size(), 1u);
        EXPECT_EQ(hier[0].attribute, uint32_t{YA_HierModel});
        EXPECT_EQ(hier[0].value.v.id, c.model);
        EXPECT_EQ(hier[0].replicated, c.flags & YCREATE_REPLICA);
        std::vector<YMessage> created = DispSeenOf(YM_CREATE, made);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].replicated, c.flags & YCREATE_REPLICA);
        EXPECT_EQ(created[0].createFlag, c.flags & YCREATE_FLAG0);
    }
}

TEST_F(DispMsgTest, NewModelChildIsMadeAgainUnderHierarchicalInstances) {
    PK_ID model = Node(&DispInstClass, 0, 2);
    // deep has scope 2, so it is an instance and a model at once; grand is an instance of deep.
    PK_ID deep = Instance(model, module_, 2); // an instance that is a model itself
    PK_ID own = Instance(model, module_, 3);  // keeps children of its own
    PK_ID flat = Instance(model, module_, 3);
    PK_ID grand = Instance(deep, module_, 3);
    for (PK_ID id : {deep, own, flat, grand}) ASSERT_NE(id, 0u);
    // YIF_HIERMODEL on deep, flat and grand makes them receive copies of new model children; own
    // lacks the flag and gets none.
    for (PK_ID id : {deep, flat, grand})
        DispEdit(id, [](DispNode& d) { d.base.inherit.flags |= YIF_HIERMODEL; });
    YCreateArgs args;
    args.cls = &DispInstClass;
    args.module = module_;
    args.parent = model;
    args.scope = 2;
    args.flags = YCREATE_FLAG0;
    DispSeen().clear();
    PK_ID child = YObjectCreate(&args);
    ASSERT_NE(child, 0u);

    EXPECT_TRUE(Children(own).empty());
    std::vector<PK_ID> inDeep = Children(deep), inFlat = Children(flat), inGrand = Children(grand);
    ASSERT_EQ(inDeep.size(), 1u);
    ASSERT_EQ(inFlat.size(), 1u);
    ASSERT_EQ(inGrand.size(), 1u);
    struct Made {
        PK_ID id, model;
        int scope;
    };
    // deep's copy is a model (scope 2) made from the child, and flat's copy is an instance.
    // grand's copy is made from deep's copy, not from the child.
    const Made made[] = {{inDeep[0], child, 2}, {inFlat[0], child, 3}, {inGrand[0], inDeep[0], 3}};
    for (const Made& m : made) {
        EXPECT_EQ(YObjectClass(m.id), &DispInstClass);
        EXPECT_EQ(YObjectQuery(m.id, YA_model, 0), intptr_t(m.model));
        EXPECT_EQ(YObjectQuery(m.id, YA_scope, 0), m.scope);
    }
    // grand's copy refers to deep's copy, so the child gains only two references beyond its
    // parent's.
    EXPECT_EQ(RefCount(child), 3); // its parent and the two copies made from it

    // Made in order, depth first; only the first keeps flag bit 0, the copies are marked.
    std::vector<YMessage> created = DispSeenOf(YM_CREATE);
    ASSERT_EQ(created.size(), 4u);
    // grand hangs under deep, so deep's copy and then grand's come before flat's.
    const PK_ID order[] = {child, inDeep[0], inGrand[0], inFlat[0]};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(created[k].id, order[k]);
        EXPECT_EQ(created[k].createFlag, k == 0 ? uint32_t{YCREATE_FLAG0} : 0u);
        EXPECT_EQ(created[k].replicated, k == 0 ? 0u : uint32_t{YCREATE_REPLICA});
    }
    // Every .HierModel set made during the replication carries the replica bit.
    for (const YMessage& m : DispSeenOf(YM_SETVAL))
        EXPECT_EQ(m.replicated, uint32_t{YCREATE_REPLICA});
}

TEST_F(DispMsgTest, QueryBoxShowsInstancesOfQueryBoxClasses) {
    PK_ID box = Node();
    ASSERT_EQ(YObjectQuery(box, YA_scope, 0), 3);
    // The headless query box is set to answer 7.
    YiHeadlessConfig().queryBox = 7;
    YiHeadlessCalls().clear();
    // Exactly one query-box call is made, for the box, with attribute 0 when no window is given.
    EXPECT_EQ(YObjectQueryBox(box, 0), 7);
    ASSERT_EQ(YiHeadlessCalls().size(), 1u);
    EXPECT_EQ(YiHeadlessCalls()[0].what, "querybox");
    EXPECT_EQ(YiHeadlessCalls()[0].id, box);
    EXPECT_EQ(YiHeadlessCalls()[0].attribute, 0u);

    // Over a window: the box is shown over the window's peer.
    PK_ID window = Node(&YWindowClassRec);
    uintptr_t handle = 0;
    {
        // The guard holds the lock only within these braces, while the peer is made and its handle
        // read.
        YObjectLockGuard lock(window);
        ASSERT_EQ(YiCreate(lock.object(), 0), 1);
        handle = YiGetToolkitData(lock.object(), YA_WinHandle);
    }
    ASSERT_NE(handle, 0u);
    YiHeadlessCalls().clear();
    EXPECT_EQ(YObjectQueryBox(box, window), 7);
    ASSERT_EQ(YiHeadlessCalls().size(), 1u);
    // The window's peer handle goes in the attribute field of the call.
    EXPECT_EQ(YiHeadlessCalls()[0].attribute, handle);

    // Not shown: 30.
    PK_ID model = Node(&DispNodeClass, 0, 2), leaf = Make(&TestLeafClass);
    struct Case {
        const char* what;
        PK_ID id, window;
    };
    const Case cases[] = {
        {"a model", model, 0},
        {"over an object that is no window", box, leaf},
        {"over a dead window", box, Dead()},
        {"a class that shows no box", leaf, 0},
        {"a dead object", Dead(), 0},
    };
    YiHeadlessCalls().clear();
    // None of these rows asks the window system at all.
    for (const Case& c : cases) EXPECT_EQ(YObjectQueryBox(c.id, c.window), 30) << c.what;
    EXPECT_TRUE(YiHeadlessCalls().empty());
}

// --- the headless window-system side ------------------------------------------------------------

struct StepCall {
    const char* name;
    int (*call)(); // -1 for a step without a result
};
// Expands each entry of steps.inc into its name and a call, with steps that have no result
// answering -1. The macros are undefined afterwards so they do not leak into later code.
const StepCall kSteps[] = {
#define YI_STEP(name) {#name, [] { return name(); }},
#define YI_VOIDSTEP(name)                                                                          \
    {#name, [] {                                                                                   \
         name();                                                                                   \
         return -1;                                                                                \
     }},
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP
};

TEST(WindowSystemSteps, StartUpAndShutDownStepsInTheirOrder) {
    // Start-up: font metrics and window classes, then the modules; the result of three
    // module starts is not checked. Shut-down: every step without a result (the setup
    // object's peer goes by its own call after the dialogs).
    const std::vector<std::pair<std::string, bool>> expected = {
        {"YiFontInit", true},          {"YiWindowRegister", true},   {"YiNodeboxRegister", true},
        {"YiCanvasRegister", true},    {"YiTableRegister", true},    {"YiUserRegister", true},
        {"YiSpinboxRegister", true},   {"YiScrollRegister", true},   {"YiControlRegister", true},
        {"YiOleInit", true},           {"YiUserCreateWindow", true}, {"YiAccelInit", false},
        {"YiEventInit", true},         {"YiPlainInit", false},       {"YiButtonInit", false},
        {"YiColorInit", true},         {"YiWindowInit", true},       {"YiDataExcInit", true},
        {"YiTableInit", true},         {"YiPoptextInit", true},      {"YiExecInit", true},
        {"YiDialogDestroyAll", false}, {"YiTableExit", false},       {"YiWindowExit", false},
        {"YiColorExit", false},        {"YiTileExit", false},        {"YiExecExit", false},
        {"YiPlainExit", false},        {"YiPoptextExit", false},     {"YiControlExit", false},
        {"YiEventExit", false},        {"YiUserExit", false},        {"YiOleExit", false},
    };
    YiHeadlessReset();
    // Makes YiEventInit fail, so that one step answers 0.
    YiHeadlessConfig().failStep = "YiEventInit";
    std::vector<std::pair<std::string, bool>> listed;
    std::vector<std::string> called;
    for (const StepCall& s : kSteps) {
        int answer = s.call();
        listed.emplace_back(s.name, answer != -1);
        // Each answer must be -1 for a step without a result, 0 for the failing YiEventInit and 1
        // for every other step.
        EXPECT_EQ(answer, answer == -1                           ? -1
                          : std::string(s.name) == "YiEventInit" ? 0
                                                                 : 1)
            << s.name;
    }
    for (const YiHeadlessCall& c : YiHeadlessCalls()) called.push_back(c.what);
    // The listed order and result kinds must match the table, and the headless log must name each
    // step once, in the same order.
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(called.size(), expected.size());
    for (size_t k = 0; k < called.size(); ++k) EXPECT_EQ(called[k], expected[k].first);
    YiHeadlessReset();
    EXPECT_TRUE(YiHeadlessCalls().empty());
    // The reset clears the log and the failing step.
    EXPECT_EQ(YiHeadlessConfig().failStep, "");
}

TEST_F(DispMsgTest, HeadlessSideRecordsWhatItWasAsked) {
    PK_ID leaf = Node(&YWindowClassRec); // a visible class: its peer is made up
    void* object = YObjectLock(leaf);
    YiHeadlessReset();
    // The reset before the calls leaves the log holding only what follows; the first create
    // answers 1 and is then destroyed.
    EXPECT_EQ(YiCreate(object, 0), 1);
    YiDestroy(object);
    YiHeadlessConfig().create = 0;
    EXPECT_EQ(YiCreate(object, 0), 0); // and what was half made is destroyed
    YiHeadlessConfig().create = 1;
    YWsiUpdate updates[3] = {{YA_x, 1, 2, 0, leaf}, {YA_y, 0, 0, 0, leaf}, {YA_x, 0, 0, 0, leaf}};
    // All three updates are taken: the answer is 3 and each status is set to 1. The log keeps the
    // first update's attribute and the count.
    EXPECT_EQ(YiSetval(object, updates, 3), 3);
    for (const YWsiUpdate& u : updates) EXPECT_EQ(u.status, 1);
    // An empty update list answers 0 and is logged with attribute 0.
    EXPECT_EQ(YiSetval(object, updates, 0), 0);
    YValue v = YValueInt(1);
    // With getval off, the window system answers 0.
    EXPECT_EQ(YiGetval(object, YA_x, 4, &v), 0);
    EXPECT_EQ(v.v.i, 1) << "no answer leaves the value alone";
    YiHeadlessConfig().getval = 1;
    YiHeadlessConfig().value = YValueInt(9);
    // With getval on, it answers 1 and writes the configured 9.
    EXPECT_EQ(YiGetval(object, YA_y, 0, &v), 1);
    EXPECT_EQ(v.v.i, 9);
    EXPECT_EQ(YiSystemMessageLoop(), 0) << "nothing to dispatch";
    // Destroying by ID also lands in the log as a destroy of the object.
    YiDestroyById(leaf);
    YObjectUnlock(leaf, object);

    struct Expect {
        const char* what;
        PK_ID id;
        uint32_t attribute;
        int count;
    };
    const Expect expected[] = {
        {"create", leaf, 0, 0},    {"destroy", leaf, 0, 0},   {"create", leaf, 0, 0},
        {"destroy", leaf, 0, 0},   {"setval", leaf, YA_x, 3}, {"setval", leaf, 0, 0},
        {"getval", leaf, YA_x, 4}, {"getval", leaf, YA_y, 0}, {"messageloop", 0, 0, 0},
        {"destroy", leaf, 0, 0},
    };
    const std::vector<YiHeadlessCall>& calls = YiHeadlessCalls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(calls[k].what, expected[k].what);
        EXPECT_EQ(calls[k].id, expected[k].id);
        EXPECT_EQ(calls[k].attribute, expected[k].attribute);
        EXPECT_EQ(calls[k].count, expected[k].count);
    }
    YiHeadlessReset();
    EXPECT_TRUE(YiHeadlessCalls().empty());
    // The reset restores create to 1 and getval to 0.
    EXPECT_EQ(YiHeadlessConfig().create, 1);
    EXPECT_EQ(YiHeadlessConfig().getval, 0);
}
} // namespace
