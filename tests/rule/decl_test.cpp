// Declarations of parameters and local variables, their lookup, and the rule attributes
// that read them (`.type`) or the rule's flags (`.local`, `.external`, `.parentattr`).
#include <string>

#include "file/stream.h"
#include "rulefix.h"

namespace {
// Param and Local both call YRuleTreeAddVar; its second argument chooses a parameter (1) or a
// local (0). A parameter carries a direction and no initializer, while a local carries an
// initializer node and no direction. Both helpers return 1 when the declaration is added and 0
// when it is refused.
class DeclTest : public RuleTest {
  protected:
    int Param(PK_ID rule, const char* name, PK_Type type, uint8_t direction = 1) {
        return YRuleTreeAddVar(rule, 1, Label(name), type, direction, 0, 0);
    }
    int Local(PK_ID rule, const char* name, PK_Type type, uint16_t init = 0) {
        return YRuleTreeAddVar(rule, 0, Label(name), type, 0, 0, init);
    }
    // Walks the declarations as a linked list. It starts at tree->decl and follows each record's
    // next offset until that offset is 0 or YRuleDeclAt fails, so a rule without declarations
    // yields an empty vector.
    std::vector<YRuleDecl> Chain(PK_ID rule) {
        std::vector<YRuleDecl> out;
        const YRuleTree* tree = &Part(rule)->tree;
        YRuleDecl d;
        for (uint16_t at = tree->decl; at && YRuleDeclAt(tree, at, &d); at = d.next)
            out.push_back(d);
        return out;
    }
};

TEST_F(DeclTest, DeclarationsChainInOrderWithTheirOwnNumbers) {
    PK_ID rule = NamedRule("Sum");
    // The constant node is added first so that its offset can be given to T as its initializer;
    // the chain must later hand back that same offset.
    uint16_t init = YRuleTreeAddNode(rule, YRuleNodeConst(DT_integer, 3));
    ASSERT_EQ(Param(rule, "A", DT_integer), 1);
    ASSERT_EQ(Local(rule, "T", DT_string, init), 1);
    ASSERT_EQ(Param(rule, "B", DT_boolean, 3), 1);
    ASSERT_EQ(Local(rule, "U", DT_integer), 1);
    // Parameters and locals share one chain in declaration order but are numbered separately: A
    // and B are parameters 0 and 1, and T and U are locals 0 and 1.
    std::vector<YRuleDecl> chain = Chain(rule);
    ASSERT_EQ(chain.size(), 4u);
    const struct {
        uint8_t kind, type, index, direction;
        uint16_t init;
        const char* name;
    } expected[] = {
        {YN_PARAM, DT_integer, 0, 1, 0, "A"},
        {YN_LOCAL, DT_string, 0, 0, init, "T"},
        {YN_PARAM, DT_boolean, 1, 3, 0, "B"},
        {YN_LOCAL, DT_integer, 1, 0, 0, "U"},
    };
    for (size_t k = 0; k < chain.size(); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(chain[k].kind, expected[k].kind);
        EXPECT_EQ(chain[k].datatype, expected[k].type);
        EXPECT_EQ(chain[k].index, expected[k].index);
        EXPECT_EQ(chain[k].direction, expected[k].direction);
        EXPECT_EQ(chain[k].init, expected[k].init);
        EXPECT_STREQ(YLabelName(chain[k].label), expected[k].name);
    }
    EXPECT_EQ(Part(rule)->argCount, 2);
    EXPECT_EQ(Part(rule)->localCount, 2);

    // These arrays have eight slots, the most parameters a rule takes; a ninth is refused in the
    // next test. YRuleArgTypes fills only the parameters, in order, skipping locals, and returns
    // their count.
    uint8_t types[8], directions[8];
    ASSERT_EQ(YRuleArgTypes(rule, types, directions), 2);
    EXPECT_EQ(types[0], DT_integer);
    EXPECT_EQ(types[1], DT_boolean);
    EXPECT_EQ(directions[1], 3);

    // Lookup: by label, in the rule's own module only.
    EXPECT_EQ(YRuleFindVar(rule, mod_, Label("T")), Part(rule)->tree.decl + 14);
    // Lookup goes by label. An unknown label gives 0, and so does a known label searched in
    // another module or on an object that is not a rule.
    EXPECT_EQ(YRuleFindVar(rule, mod_, Label("Nope")), 0);
    PK_ID other = NewModule();
    EXPECT_EQ(YRuleFindVar(rule, other, Label("T")), 0);
    EXPECT_EQ(YRuleFindVar(Owner(), mod_, Label("T")), 0) << "not a rule";
}

TEST_F(DeclTest, ClashesAndTooManyParametersAreRefused) {
    PK_ID rule = NamedRule("Many");
    const char* names[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"};
    for (const char* name : names) ASSERT_EQ(Param(rule, name, DT_integer), 1) << name;
    // The tree's length, taken before the refusals, shows afterwards that none of them appended
    // anything.
    uint16_t length = Part(rule)->tree.length;
    EXPECT_EQ(Param(rule, "P9", DT_integer), 0);
    EXPECT_EQ(TopError(), Err(YE_ArgNumber));
    EXPECT_STREQ(YErrorText(TopError(), 8), "Too many arguments");
    // The error stack is cleared so that the next TopError comes only from the next refusal.
    YErrorStackClear();
    // Parameters and locals share one name space: a local may not reuse P3's name, and a second P1
    // is refused as well.
    EXPECT_EQ(Local(rule, "P3", DT_integer), 0) << "a local named like a parameter";
    EXPECT_EQ(TopError(), Err(YE_LocVarExists));
    EXPECT_EQ(Param(rule, "P1", DT_integer), 0);
    EXPECT_EQ(Part(rule)->tree.length, length) << "nothing appended";
    EXPECT_EQ(Part(rule)->argCount, 8);
    EXPECT_EQ(Part(rule)->localCount, 0);
    ASSERT_EQ(Local(rule, "L", DT_integer), 1);
    // A repeated local name is refused even when the second declaration has another type.
    EXPECT_EQ(Local(rule, "L", DT_string), 0);
    EXPECT_EQ(TopError(), Err(YE_LocVarExists));
}

TEST_F(DeclTest, AVoidLocalBecomesAnyvalueWithAWarning) {
    PK_ID rule = EventRule();
    // The void local is still accepted (1), but it is logged with a warning and stored as
    // anyvalue.
    ASSERT_EQ(Local(rule, "Old", DT_void), 1);
    EXPECT_NE(Log().find("[W: please replace datatype 'void' by new keyword 'anyvalue' in "
                         "definition of local variable 'Old']"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Chain(rule).at(0).datatype, DT_anyvalue);
}

TEST_F(DeclTest, TypeOfNamedRulesAndItsArguments) {
    PK_ID rule = NamedRule("Calc");
    ASSERT_EQ(Param(rule, "X", DT_integer), 1);
    YValue out;
    // Without an index, .type answers with a DT_type value whose number is the return type. A
    // fresh rule's return type is void, and setting DT_string changes it.
    ASSERT_EQ(Get(rule, YA_type, &out), 1);
    EXPECT_EQ(out.type, DT_type);
    EXPECT_EQ(out.v.i, DT_void) << "a new rule returns nothing";
    ASSERT_EQ(Set(rule, YA_type, Type(DT_string)), 1);
    ASSERT_EQ(Get(rule, YA_type, &out), 1);
    EXPECT_EQ(out.v.i, DT_string);

    struct Case {
        YValue index;
        int ok;
        PK_Type type; // of the answer
        PK_ErrorCode error;
    };
    // With an index, .type reads the type of that argument; index 1 is X, an integer. Index 2,
    // past the only parameter, still succeeds but answers with a void value. Indexes 0 and -1 are
    // out of range, and a boolean is not accepted as an index.
    const Case cases[] = {
        {Int(1), 1, DT_type, 0},
        {Int(2), 1, DT_void, 0},
        {Int(0), 0, DT_void, Err(YE_IndexRange)},
        {Int(-1), 0, DT_void, Err(YE_IndexRange)},
        {Bool(true), 0, DT_void, Err(YE_IndexType)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index.v.i);
        YErrorStackClear();
        // The answer is reset so that a failing Get cannot pass with the previous case's value.
        out = YValue{};
        EXPECT_EQ(Get(rule, YA_type, &out, &c.index), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.type, c.type);
        }
        if (c.ok && c.type == DT_type) {
            EXPECT_EQ(out.v.i, DT_integer);
        }
        EXPECT_EQ(TopError(), c.error);
    }
    YValue one = Int(1);
    // An index is accepted only for reading: a Set with one is refused. The value set must be a
    // type, so the integer 6 is refused.
    EXPECT_EQ(Set(rule, YA_type, Type(DT_integer), &one), 0);
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    EXPECT_EQ(Set(rule, YA_type, Int(6)), 0);
    EXPECT_EQ(TopError(), Err(YE_TypeClash));

    PK_ID event = EventRule();
    // An event rule is not a named rule, so both reading and setting .type are refused.
    EXPECT_EQ(Get(event, YA_type, &out), 0);
    EXPECT_EQ(TopError(), Err(YE_NotNamedRule));
    EXPECT_EQ(Set(event, YA_type, Type(DT_integer)), 0);
    EXPECT_EQ(TopError(), Err(YE_NotNamedRule));
}

TEST_F(DeclTest, LocalExternalAndParentattr) {
    PK_ID named = NamedRule("Flags");
    PK_ID event = EventRule();
    // Both flags start false and take a boolean. The value passed is marked YV_CHANGED only when
    // the flag actually changes. An index or an integer value is refused.
    for (PK_Attribute attr : {YA_local, YA_external}) {
        SCOPED_TRACE(static_cast<int>(attr));
        YValue out;
        ASSERT_EQ(Get(named, attr, &out), 1);
        EXPECT_EQ(out.type, DT_boolean);
        EXPECT_EQ(out.v.i, 0);
        YValue on = Bool(true);
        ASSERT_EQ(YObjectSetValue(named, attr, nullptr, nullptr, &on, 0, 0, 0), 1);
        EXPECT_TRUE(on.flags & YV_CHANGED);
        ASSERT_EQ(YObjectSetValue(named, attr, nullptr, nullptr, &on, 0, 0, 0), 1);
        EXPECT_FALSE(on.flags & YV_CHANGED) << "the same value again";
        ASSERT_EQ(Get(named, attr, &out), 1);
        EXPECT_EQ(out.v.i, 1);
        YValue index = Int(1);
        EXPECT_EQ(Set(named, attr, Bool(false), &index), 0);
        EXPECT_EQ(TopError(), Err(YE_IndexType));
        EXPECT_EQ(Set(named, attr, Int(0)), 0);
        EXPECT_EQ(TopError(), Err(YE_TypeClash));
    }
    // Each flag sets its own bit in the rule's flags.
    EXPECT_EQ(Part(named)->flags, uint32_t{YRF_LOCAL | YRF_EXTERNAL});
    YValue out;
    // Named rules and event rules answer with the different attribute and vector that their parent
    // keeps them under.
    ASSERT_EQ(Get(named, YA_parentattr, &out), 1);
    EXPECT_EQ(out.v.u, uint32_t{YA_namedrule});
    ASSERT_EQ(Get(event, YA_parentattr, &out), 1);
    EXPECT_EQ(out.v.u, uint32_t{YA_rule});
    EXPECT_EQ(YObjectQuery(named, YA_ParentVecAttr, 0), YA_NamedRuleVec);
    EXPECT_EQ(YObjectQuery(event, YA_ParentVecAttr, 0), YA_RuleVec);
    EXPECT_EQ(YObjectQuery(event, YA_UnloadRule, 0), 0);
    // The exec measure equals the plain one, taken before a node was added, plus the tree's
    // capacity after the add. Capacity is the allocated size, not the used length.
    YMemoryCounter plain = 0, exec = 0;
    YObjectQuery(event, YA_Memory, reinterpret_cast<intptr_t>(&plain));
    YRuleTreeAddNode(event, YRuleNodeMake(YN_THIS, {}));
    YObjectQuery(event, YA_MemoryExec, reinterpret_cast<intptr_t>(&exec));
    EXPECT_EQ(exec, plain + Part(event)->tree.capacity);
}
} // namespace

namespace {
// The number of a local is one byte: a rule takes 255 of them.
TEST_F(DeclTest, TheLocalsOfARuleAreCounted) {
    // Exactly 255 locals fit; the 256th is refused with YE_CantExtend and leaves the count at 255.
    PK_ID rule = EventRule();
    for (int k = 0; k < 255; ++k)
        ASSERT_EQ(
            YRuleTreeAddVar(rule, 0, Label(("L" + std::to_string(k)).c_str()), DT_integer, 0, 0, 0),
            1)
            << k;
    EXPECT_EQ(Local(rule, "Last", DT_integer), 0);
    EXPECT_EQ(TopError(), Err(YE_CantExtend));
    EXPECT_EQ(Part(rule)->localCount, 255);
}

TEST_F(DeclTest, NamedRulesPrintTheirLabel) {
    PK_ID owner = Owner();
    // This rule is made directly by YObjectCreate, as a child named Inner under Owner(), to
    // compare with one made by NamedRule.
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = mod_;
    args.parent = owner;
    args.name = "Inner";
    PK_ID inner = YObjectCreate(&args);
    ASSERT_NE(inner, 0u);
    PK_ID top = NamedRule("Top");
    // Prints into a string stream and copies the text into a std::string before the stream is
    // closed.
    auto printed = [](PK_ID id, unsigned flags) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintId(id, flags, s);
        std::string text = YStreamStringText(s, nullptr);
        YStreamClose(s);
        return text;
    };
    // With flags 0, only the label is printed. The other flag values shown add a `rule ` prefix or
    // give a qualified form holding `:Inner`.
    EXPECT_EQ(printed(top, 0), "Top");
    EXPECT_EQ(printed(top, 4), "rule Top");
    EXPECT_EQ(printed(inner, 0), "Inner");
    EXPECT_NE(printed(inner, 1).find(":Inner"), std::string::npos) << printed(inner, 1);
}
} // namespace
