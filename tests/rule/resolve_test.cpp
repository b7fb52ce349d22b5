// The label resolver: the object paths of rules read from dialog script text become object
// constants when the load finishes, with named-child nodes for the names that only the
// running dialog can find; names that do not resolve are reported with their position and
// fail the load.
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/repos.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/rule.h"
#include "rule/event/evqueue.h"
#include "rule/rule.h"
#include "rulefix.h"
#include "wsiheadless/headless.h"

namespace {

std::string labelOf(PK_ID id) {
    auto label = static_cast<PK_ID>(YObjectQuery(id, YA_label, 0));
    const char* name = label ? YLabelName(label) : nullptr;
    return name ? name : "#" + std::to_string(YIdObject(id));
}

// An expression of a rule's tree as short text: objects in braces by their label, named
// children ".name[n]", members ".name{index}", attributes ".attr", variables by name.
class Expr {
  public:
    explicit Expr(const YRuleTree* tree) : tree_(tree) {}
    std::string operator()(uint16_t at) const {
        uint32_t a = field(at, 0), b = field(at, 1), c = field(at, 2);
        switch (kind(at)) {
        case YN_CONST:
            if (YTypeIsObject(static_cast<uint8_t>(a))) return b ? "{" + labelOf(b) + "}" : "null";
            if (a == DT_integer) return std::to_string(static_cast<int32_t>(b));
            return "<" + std::to_string(a) + ">";
        case YN_THIS: return "this";
        case YN_ATTR: return (*this)(child(at, 1)) + YAttributeName(a);
        case YN_NCHILD:
            return (*this)(child(at, 0)) + "." + YLabelName(b) +
                   (c ? "[" + std::to_string(c) + "]" : "");
        case YN_MEMBER:
            return (*this)(child(at, 0)) + "." + YLabelName(b) + "{" + (*this)(child(at, 2)) + "}";
        case YN_VAR: {
            YRuleDecl d;
            return YRuleDeclAt(tree_, static_cast<uint16_t>(a), &d) ? YLabelName(d.label) : "?";
        }
        case YN_CALL: return (*this)(child(at, 1)) + args(at, 2, a);
        case YN_METHOD: return (*this)(child(at, 1)) + ":method" + args(at, 3, a);
        case YN_BINARY: return "(" + (*this)(child(at, 1)) + " op " + (*this)(child(at, 2)) + ")";
        default: return "?" + std::to_string(kind(at));
        }
    }
    std::string args(uint16_t at, unsigned first, uint32_t count) const {
        std::string text;
        for (unsigned k = 0; k < count && k < 8; ++k)
            text += (k ? ", " : "") + (*this)(child(at, first + k));
        return "(" + text + ")";
    }
    uint8_t kind(uint16_t at) const { return at && at < tree_->length ? tree_->bytes[at] : 0; }
    uint32_t field(uint16_t at, unsigned k) const { return YRuleNodeField(tree_, at, k); }
    uint16_t child(uint16_t at, unsigned k) const { return static_cast<uint16_t>(field(at, k)); }

  private:
    const YRuleTree* tree_;
};

} // namespace

class ResolveTest : public ParsedRuleTest {
  protected:
    void Drop(PK_ID id) {
        if (id && YObjectIsLive(id)) YObjectDelete(id, 1, 1, 0, 1);
    }
};

// W's select rule declares the locals A, C and Hidden; the objects it may name: the dialog
// variable G, W with its user attribute M and button B (with the user attribute Member),
// the window Hidden, and the window Later with a button P, defined after the rule.
std::string dialog(const std::string& statements, const std::string& pre = "") {
    return "dialog D\nvariable integer G := 0;\nfunction Compute();\nwindow Hidden { }\n"
           "window W\n{\n    integer M := 0;\n    pushbutton B { integer Member[3] := 0; }\n"
           "    on select" +
           pre + "\n    {\n        variable integer A, C, Hidden;\n        " + statements +
           "\n    }\n}\nwindow Later { pushbutton P { } }\n";
}

class ResolvedRule : public ResolveTest {
  protected:
    // W's select rule of a dialog made of the statements: 0 when the load failed.
    PK_ID Load(const std::string& statements, const std::string& pre = "") {
        dialog_ = Parse(dialog(statements, pre));
        std::vector<PK_ID> rules =
            dialog_ ? listOf(Find(dialog_, "W"), YA_RuleVec) : std::vector<PK_ID>{};
        return rules.empty() ? 0 : rules[0];
    }
    // The value of the first statement ("A := <value>") of a rule, as text.
    static std::string Value(PK_ID rule) {
        void* object = YObjectLock(rule);
        const YRuleTree* tree = &YRuleOf(object)->rule.tree;
        Expr e(tree);
        std::string text = e(e.child(tree->body, 2));
        YObjectUnlock(rule, object);
        return text;
    }
    PK_ID dialog_ = 0;
};

TEST_F(ResolvedRule, PathsBecomeObjectsAndRunTimeSteps) {
    const struct {
        const char* expr;
        const char* value;
    } cases[] = {
        {"W", "{W}"},
        {"W.B", "{B}"},
        {"Later.P", "{P}"}, // defined after the rule
        {"G", "{G}"},
        {"W.B.x", "{B}.x"},
        {"W.B[2]", "{W}.B[2]"}, // W has one B: the second is looked for at run time
        {"W.:[1].B", "{B}"},    // the first object labelled W
        {"W.M", "{W}.M"},       // a user attribute, found at run time
        {"W.B.Member[C]", "{B}.Member{C}"},
        {"W.M.Deeper.Still", "{W}.M.Deeper.Still"},
        {"Hidden", "Hidden"},     // the local hides the window
        {"(W).B[2]", "{W}.B[2]"}, // steps after a non-path operand stay as the parser made them
        {"W.B.x + Later.P.y", "({B}.x op {P}.y)"},
        {"Compute(W.B, Later)", "{Compute}({B}, {Later})"},
        {"W:insert(Later.P)", "{W}:method({P})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        PK_ID rule = Load(std::string("A := ") + c.expr + ";");
        ASSERT_NE(rule, 0u) << ErrWin();
        EXPECT_EQ(Value(rule), c.value);
        EXPECT_EQ(ErrWin(), "");
        Drop(dialog_);
    }
}

// A name that does not resolve is reported with the line of the reference; a first name
// that names nothing fails the load, a later one is looked for at run time.
TEST_F(ResolvedRule, NamesThatDoNotResolve) {
    const struct {
        const char* statements;
        const char* message;
        bool loads;
        const char* value;
    } cases[] = {
        {"A := Nowhere;", "line 12:\n    cannot resolve label 'Nowhere'", false, nullptr},
        {"A := W.Nowhere.B;",
         "line 12:\n    cannot resolve label 'Nowhere' for parent 'window D.W'", true,
         "{W}.Nowhere.B"},
        {"A := W.B.Nowhere;",
         "line 12:\n    cannot resolve label 'Nowhere' for parent 'pushbutton D.W.B'", true,
         "{B}.Nowhere"},
        {"A := W.B.Nowhere[C];",
         "line 12:\n    cannot resolve label 'Nowhere' for parent 'pushbutton D.W.B'", true,
         "{B}.Nowhere{C}"},
        {"A := G.Value[C];", "", true, "{G}.Value{C}"}, // a variable's value may have it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        size_t before = ErrWin().size();
        PK_ID rule = Load(c.statements);
        std::string said = ErrWin().substr(before);
        EXPECT_EQ(dialog_ != 0, c.loads) << said;
        if (*c.message)
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        if (c.value && rule) {
            EXPECT_EQ(Value(rule), c.value);
        }
        Drop(dialog_);
    }
}

// Paths in the precondition and in the initialiser of a local are resolved too, and the
// rule references every object it names until it goes.
TEST_F(ResolvedRule, PreconditionsInitialisersAndReferences) {
    PK_ID later = 0;
    int held = 0;
    {
        PK_ID rule = Load("variable object V := Later.P;\n        A := Later;", " if (W.B.x > 0)");
        ASSERT_NE(rule, 0u) << ErrWin();
        later = Find(dialog_, "Later");
        void* object = YObjectLock(rule);
        const YRuleTree* tree = &YRuleOf(object)->rule.tree;
        Expr e(tree);
        EXPECT_EQ(e(tree->pre), "({B}.x op 0)");
        std::string init;
        YRuleDecl d;
        for (uint16_t at = tree->decl; YRuleDeclAt(tree, at, &d); at = d.next)
            if (std::string(YLabelName(d.label)) == "V") init = e(d.init);
        EXPECT_EQ(init, "{P}");
        YObjectUnlock(rule, object);
        held = YObjectRefCount(later);
        EXPECT_EQ(ErrWin(), "");
    }
    YObjectDelete(Find(dialog_, "W"), 1, 1, 0, 1); // the rule goes with W
    EXPECT_EQ(YObjectRefCount(later), held - 1);
}

// Event sources and object arguments name their objects once the load is done.
TEST_F(ResolvedRule, EventSourcesAndArguments) {
    PK_ID d = Parse("dialog D\nwindow W { pushbutton B { } on key W.B { } }\n"
                    "on W.B select { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID w = Find(d, "W"), b = Find(d, "W.B");
    std::vector<PK_ID> keyed = listOf(w, YA_RuleVec), selected = listOf(b, YA_RuleVec);
    ASSERT_EQ(keyed.size(), 1u);
    ASSERT_EQ(selected.size(), 1u);
    void* object = YObjectLock(keyed[0]);
    const YRuleEvents* events = YRuleOf(object)->rule.events;
    ASSERT_TRUE(events && events->count == 1);
    EXPECT_TRUE(YTypeIsObject(static_cast<uint8_t>(events->entries[0].arg.type)));
    EXPECT_EQ(events->entries[0].arg.v.id, b);
    YObjectUnlock(keyed[0], object);
}

// Trees written by hand: a name left over under an object with fixed children, and a
// constant whose path has gone.
class ResolveTreeTest : public RuleTest {
  protected:
    // A rule whose body is "print <path>" with the path of the names given, or with a
    // handle that names no path when there are none.
    PK_ID PrintRule(std::initializer_list<PK_ID> labels) {
        PK_ID rule = EventRule();
        uint32_t handle = YIdModuleBits(rule) | 0x77;
        if (labels.size()) {
            handle = YPendingNew(rule, 0);
            for (PK_ID label : labels) YPendingAppend(rule, handle, label, 0);
        }
        uint16_t path = YRuleTreeAddNode(rule, YRuleNodeConst(DT_pending, handle));
        uint16_t print = YRuleTreeAddNode(rule, YRuleNodeMake(YN_PRINT, {0, path}));
        YRuleTreeReserve(rule, labels.size());
        YRuleTreeSetRoots(rule, 2, 0, print);
        return rule;
    }
    // The value the rule prints.
    std::string Printed(PK_ID rule) {
        const YRuleTree* tree = &Part(rule)->tree;
        Expr e(tree);
        return e(e.child(tree->body, 1));
    }
};

// An object whose children are all known at load time: a name left over is reported, and
// still looked for at run time.
TEST_F(ResolveTreeTest, ALeftOverNameUnderFixedChildrenIsReported) {
    PK_ID owner = Owner(); // its class has no object datatype of its own
    YLabelDefine(mod_, "Fixed", owner, 0);
    PK_ID rule = PrintRule({Label("Fixed"), Label("Child")});
    EXPECT_EQ(YRuleResolve(rule), 1);
    EXPECT_NE(ErrWin().find("cannot resolve label 'Child' for parent"), std::string::npos)
        << ErrWin();
    EXPECT_EQ(Printed(rule), "{#" + std::to_string(YIdObject(owner)) + "}.Child");
}

TEST_F(ResolveTreeTest, AConstantWhosePathHasGoneFailsAndHoldsNothing) {
    PK_ID rule = PrintRule({});
    EXPECT_EQ(YRuleResolve(rule), 0);
    EXPECT_EQ(Printed(rule), "null");
    EXPECT_EQ(YRuleResolve(rule), 1); // nothing is left to resolve
}

// A repository reference asks the repository interface for its object: without a
// repository it is the null object; an object that an installed repository answers is
// referenced by the rule.
TEST_F(ResolveTreeTest, RepositoryReferencesAskTheRepository) {
    auto deferredRule = [this] {
        PK_ID rule = EventRule();
        // The parser writes no such constants: an integer constant is made one.
        uint16_t value = YRuleTreeAddNode(rule, YRuleNodeConst(DT_integer, 5));
        Part(rule)->tree.bytes[value + 1] = DT_deferred;
        uint16_t print = YRuleTreeAddNode(rule, YRuleNodeMake(YN_PRINT, {0, value}));
        YRuleTreeSetRoots(rule, 2, 0, print);
        return rule;
    };
    PK_ID rule = deferredRule();
    EXPECT_EQ(YRuleResolve(rule), 1);
    EXPECT_EQ(Printed(rule), "null");

    static PK_ID answer;
    static intptr_t asked;
    answer = Owner();
    asked = 0;
    YReposInterface[static_cast<unsigned>(YReposSlot::FindById)] = [](const YReposArgs& args) {
        asked = args.arg;
        return static_cast<intptr_t>(answer);
    };
    rule = deferredRule();
    int refs = Refs(answer);
    EXPECT_EQ(YRuleResolve(rule), 1);
    YReposReset();
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(Printed(rule), "{#" + std::to_string(YIdObject(answer)) + "}");
    EXPECT_EQ(Refs(answer), refs + 1);
}
