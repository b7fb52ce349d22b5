// The reference walks over a rule's tree: constants reference their objects for the rule,
// remapping moves those references, releasing drops them (and the labels of user
// attributes and members), rebasing gives stored identifiers the rule's module bits.
#include "object/core/module.h"
#include "rulefix.h"

namespace {
class WalkTest : public RuleTest {
  protected:
    // A body that names `a` twice and `b` once: constants under an if, an assignment and
    // a print chain, and a declaration initialised with `a`.
    void Build(PK_ID rule, PK_ID a, PK_ID b) {
        uint16_t ca = YRuleTreeAddNode(rule, YRuleNodeConst(DT_instance, a));
        uint16_t cb = YRuleTreeAddNode(rule, YRuleNodeConst(DT_instance, b));
        uint16_t print = YRuleTreeAddNode(rule, YRuleNodeMake(YN_PRINT, {0, cb}));
        uint16_t attr = YRuleTreeAddNode(rule, YRuleNodeMake(YN_ATTR, {YA_visible, ca}));
        uint16_t assign = YRuleTreeAddNode(rule, YRuleNodeMake(YN_ASSIGN, {print, attr, ca}));
        uint16_t init = YRuleTreeAddNode(rule, YRuleNodeConst(DT_instance, a));
        ASSERT_EQ(YRuleTreeAddVar(rule, 0, Label("V"), DT_instance, 0, 0, init), 1);
        ASSERT_EQ(YRuleTreeSetRoots(rule, 2, 0, assign), 1);
        constA_ = ca;
        constInit_ = init;
    }
    PK_ID ConstAt(PK_ID rule, uint16_t offset) {
        return YRuleNodeField(&Part(rule)->tree, offset, 1);
    }
    // The holders of a label of the test module.
    int Uses(PK_ID label) {
        void* object = YObjectLock(mod_);
        YLabelTable* table = static_cast<YModuleObject*>(object)->module.labels;
        int uses = YLabelEntries(table)[YIdObject(label) - 1].useCount;
        YObjectUnlock(mod_, object);
        return uses;
    }
    uint16_t constA_ = 0, constInit_ = 0;
};

TEST_F(WalkTest, ConstantsReferenceTheirObjectsAndReleaseDropsThem) {
    PK_ID rule = EventRule();
    PK_ID a = Owner(), b = Owner();
    Build(rule, a, b);
    EXPECT_EQ(Refs(a), 1 + 2); // the module and two constants
    EXPECT_EQ(Refs(b), 1 + 1);
    YRuleReleaseRefs(rule, 1);
    EXPECT_EQ(Refs(a), 1);
    EXPECT_EQ(Refs(b), 1);
    EXPECT_EQ(ConstAt(rule, constA_), 0u);
    YRuleReleaseRefs(rule, 1);
    EXPECT_EQ(Refs(a), 1) << "a second release finds nothing";
    // What the constants named can now go.
    EXPECT_EQ(YObjectDelete(a, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(a));
}

TEST_F(WalkTest, DeletingTheRuleReleasesEverythingItHeld) {
    PK_ID owner = Owner();
    PK_ID rule = EventRule(owner);
    PK_ID a = Owner(), b = Owner(), key = Owner();
    Build(rule, a, b);
    YRuleEvents* list = nullptr;
    YValue arg = YValueId(key);
    ASSERT_EQ(YRuleEventsAdd(&list, 14, &arg), 1);
    ASSERT_EQ(YRuleSetEvents(rule, list), 1);
    YRuleEventsFree(&list);
    EXPECT_EQ(Refs(key), 2);
    ASSERT_EQ(YObjectDelete(rule, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(rule));
    for (PK_ID id : {a, b, key}) EXPECT_EQ(Refs(id), 1) << id;
}

TEST_F(WalkTest, RemapCountsAndMovesReferences) {
    PK_ID rule = EventRule();
    PK_ID a = Owner(), b = Owner(), c = Owner();
    Build(rule, a, b);
    struct Step {
        PK_ID from, to;
        uint32_t changes;
        int refsFrom, refsTo; // afterwards, with the module's own
    };
    const Step steps[] = {
        {a, c, 2, 1, 3}, // both constants of a now name c
        {c, c, 2, 3, 3}, // the same object: counted, nothing moves
        {b, 0, 1, 1, 0}, // no new object: the constant is emptied
        {a, b, 0, 1, 1}, // nothing names a any more
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.from << " -> " << s.to);
        EXPECT_EQ(YRuleRemapRefs(rule, s.from, s.to, 10, 0), s.changes);
        EXPECT_EQ(Refs(s.from), s.refsFrom);
        if (s.to) {
            EXPECT_EQ(Refs(s.to), s.refsTo);
        }
    }
    EXPECT_EQ(ConstAt(rule, constA_), c);
    EXPECT_EQ(ConstAt(rule, constInit_), c) << "the declaration's initialiser is walked";
}

TEST_F(WalkTest, RemapClearsDyingObjects) {
    PK_ID rule = EventRule();
    PK_ID a = Owner(), b = Owner();
    Build(rule, a, b);
    YObjectRef(a); // kept alive by the test while it is marked dying
    YObjectMarkDying(a);
    EXPECT_EQ(YRuleRemapRefs(rule, b, b, 10, 0), 1u) << "dying objects stay without the option";
    EXPECT_EQ(YRuleRemapRefs(rule, b, b, 10, 1), 3u);
    EXPECT_EQ(Refs(a), 1 + 1);
    EXPECT_EQ(ConstAt(rule, constA_), 0u);
    YObjectUnref(a);
}

TEST_F(WalkTest, ReleaseDropsTheLabelsOfUserAttributesAndMembers) {
    PK_ID rule = EventRule();
    PK_ID counted = YLabelDefine(mod_, "Counter", 0, 0); // the parser's holder
    PK_ID member = YLabelDefine(mod_, "Member", 0, 0);
    ASSERT_EQ(YLabelDefine(mod_, "Counter", 0, 0), counted); // a second holder
    uint16_t self = YRuleTreeAddNode(rule, YRuleNodeMake(YN_THIS, {}));
    uint16_t user = YRuleTreeAddNode(rule, YRuleNodeMake(YN_UATTR, {YIdObject(counted), self}));
    uint16_t mem = YRuleTreeAddNode(rule, YRuleNodeMake(YN_MEMBER, {user, member, 0}));
    ASSERT_EQ(YRuleTreeSetRoots(rule, 2, 0, mem), 1);
    EXPECT_EQ(Uses(counted), 2);
    EXPECT_EQ(Uses(member), 1);
    YRuleReleaseRefs(rule, 0);
    EXPECT_EQ(Uses(counted), 1);
    EXPECT_EQ(Uses(member), 0);
    EXPECT_EQ(YRuleNodeField(&Part(rule)->tree, user, 0), 0u);
    EXPECT_EQ(YRuleNodeField(&Part(rule)->tree, mem, 1), 0u);
    YRuleReleaseRefs(rule, 0);
    EXPECT_EQ(Uses(counted), 1) << "nothing is released twice";
}

TEST_F(WalkTest, RebaseGivesStoredIdentifiersTheRulesModule) {
    PK_ID rule = EventRule();
    PK_ID foreign = YIdMake(YIdModule(rule) + 7, 42);
    uint16_t method = YRuleTreeAddNode(rule, YRuleNodeConst(DT_method, foreign));
    uint16_t plain = YRuleTreeAddNode(rule, YRuleNodeConst(DT_attribute, YA_visible));
    uint16_t child = YRuleTreeAddNode(rule, YRuleNodeMake(YN_NCHILD, {plain, foreign, 3}));
    uint16_t call = YRuleTreeAddNode(rule, YRuleNodeMake(YN_METHOD, {1, child, foreign, method}));
    ASSERT_EQ(YRuleTreeAddVar(rule, 1, foreign, DT_integer, 1, 0, 0), 1);
    ASSERT_EQ(YRuleTreeSetRoots(rule, 2, 0, call), 1);
    YRuleRebaseRefs(rule);
    PK_ID own = YIdModuleBits(rule) | 42;
    const YRuleTree* tree = &Part(rule)->tree;
    EXPECT_EQ(YRuleNodeField(tree, method, 1), own);
    EXPECT_EQ(YRuleNodeField(tree, plain, 1), uint32_t{YA_visible}) << "no module bits";
    EXPECT_EQ(YRuleNodeField(tree, child, 1), own);
    EXPECT_EQ(YRuleNodeField(tree, call, 2), own);
    YRuleDecl d;
    ASSERT_TRUE(YRuleDeclAt(tree, tree->decl, &d));
    EXPECT_EQ(d.label, own);
}

TEST_F(WalkTest, ACopiedTreeReferencesForItsNewRule) {
    PK_ID from = EventRule();
    PK_ID a = Owner(), b = Owner();
    Build(from, a, b);
    ASSERT_EQ(YRuleTreeAddString(from, "sql", 3), 1u);
    PK_ID to = EventRule();
    ASSERT_EQ(YRuleTreeCopy(from, to), 1);
    EXPECT_EQ(Refs(a), 1 + 4);
    EXPECT_EQ(Part(to)->tree.body, Part(from)->tree.body);
    EXPECT_EQ(Part(to)->localCount, 1);
    EXPECT_STREQ(Part(to)->strings.bytes + 1, "sql");
    EXPECT_EQ(YRuleFindVar(to, mod_, Label("V")), Part(from)->tree.decl);
    YRuleReleaseRefs(from, 1);
    YRuleReleaseRefs(to, 1);
    EXPECT_EQ(Refs(a), 1);
    EXPECT_EQ(Refs(b), 1);
}
} // namespace
