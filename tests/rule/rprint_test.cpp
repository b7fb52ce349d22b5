// The rule printer: rules read from dialog script text are printed, the printed text is read
// again and printed again, and the two printings must be the same text; a few exact
// layouts; the choice of rules by the printfunc; binary-loaded rules.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/repos.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/decl/rule.h"
#include "rule/event/evqueue.h"
#include "rule/rule.h"
#include "rulefix.h"
#include "wsiheadless/headless.h"

namespace {} // namespace

class RulePrintTest : public ParsedRuleTest {
  protected:
    static std::string Print(PK_ID rule, unsigned flags, uint16_t failing = 0) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YRulePrint(rule, s, failing, flags, 0);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
    // What the printfunc writes for a rule.
    static std::string Script(PK_ID rule, unsigned flags) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        void* object = YObjectLock(rule);
        YRulePrintScript(object, s, rule, flags, 0);
        YObjectUnlock(rule, object);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
    // The first event rule of W in a dialog made of the text, printed in W's block.
    std::string PrintedIn(const std::string& text) {
        PK_ID d = Parse(text);
        if (!d) return "failed: " + ErrWin();
        std::vector<PK_ID> rules = listOf(Find(d, "W"), YA_RuleVec);
        return rules.empty() ? "no rule" : Print(rules[0], YPF_HEADER | YPF_RULELIST);
    }
    // Prints the rule of W, reads the printed rule in its place and prints it again.
    void RoundTrip(const std::string& rule) {
        SCOPED_TRACE(rule);
        std::string first = PrintedIn(inWindow(rule));
        std::string second = PrintedIn(inWindow(first));
        EXPECT_EQ(first.rfind("on ", 0), 0u) << first;
        EXPECT_EQ(first, second) << ErrWin();
        for (const char* mark : {"?EXP", "?OP?", "<type#", "<<<"})
            EXPECT_EQ(first.find(mark), std::string::npos) << first;
    }
};

// Every statement and expression node kind, written without object paths (a path stays
// symbolic until the label resolver replaces it by the object).
TEST_F(RulePrintTest, StatementsRoundTrip) {
    const char* cases[] = {
        "A := 1; B := -2; C := A;",
        "A := \"text\"; A := \"quote \\\" and \\\\ back\";",
        "A := true; A := false; A := null; A := nothing;",
        "A := pushbutton; A := .visible; A := .M; A := :insert; A := :Mine;",
        "A := select; A := key; A := changed; A := extevent; A := button_ok; A := integer;",
        "A := [1, 2]; A := [B + 1, C];",
        "A := this; A := setup; A := thisevent; A := clipboard; A := n;",
        "A := this.visible; A := this.x[1]; A := this.x[B, C]; A := thisevent.x + setup.y;",
        "A := this.B; A := this.B[2]; A := this.[3]; A := this.B.C;",
        "A := this.Member[B]; A := this.Member[1, 2]; A := this.Member[70000];",
        "A := -B; A := not B; A := - -B; A := not not B;",
        "A := B + C - 1 * 2 / 3 % 4;",
        "A := B < C or B <= C and B = C or B <> C and B > C or B >= C;",
        "length(A); beep; updatescreen(); A := length(\"s\") + 1;",
        "A(1, B); A := B(); A := C(1, 2, 3, 4, 5, 6, 7, 8);",
        "this:clear(); this:insert(1, 2); A := this:Mine(B); this.B:delete();",
        "A := fail(B := 1); A := fail(B);",
        "perform A; perform A(1); print A; trace A + 1; return; return A;",
        "if A then B := 1; endif",
        "if A then B := 1; else B := 2; endif",
        "if A then B := 1; elseif B then C := 2; endif",
        "if A then B := 1; elseif B then C := 2; elseif C then A := 3; else A := 4; end",
        "if A then else endif; if A then if B then C := 1; else C := 2; endif endif",
        "while A > 0 do A := A - 1; endwhile; while A do end",
        "for A := 1 to 10 do print A; endfor; for A := B to C step -1 do trace A; end",
        "case A in 1, 2 .. 3, 4: print 1; in 5 .. 6: print 2; otherwise: print 3; endcase",
        "case A in 1: print 1; end; case A otherwise: print 2; end; case A end",
        "!! one comment\nA := 1;\n!! two\n!! lines\nif A then\n!! inside\nB := 2; endif",
        "exec sql select a into :(A) from t where b = $(B + 1);",
        "exec sql delete from t;",
        "exec sql update t set a = :(A), b = :(this.x) where c = $(C);",
    };
    for (const char* statements : cases) RoundTrip(selectRule(statements));
}

// Each operation is printed in parentheses, so the tree the parser built from precedence
// is what the text says.
TEST_F(RulePrintTest, OperationsInParentheses) {
    const struct {
        const char* source;
        const char* printed;
    } cases[] = {
        {"B + C * 2", "(B + (C * 2))"},
        {"(B + C) * 2", "((B + C) * 2)"},
        {"1 - 2 - 3", "((1 - 2) - 3)"},
        {"1 - (2 - 3)", "(1 - (2 - 3))"},
        {"B or C and A", "(B or (C and A))"},
        {"B < C = A", "((B < C) = A)"},
        {"not B = C", "(( not B) = C)"},
        {"-B * C", "(( - B) * C)"},
        {"- 4", "-4"},
        {"B % C / 2", "((B % C) / 2)"},
    };
    for (const auto& c : cases) {
        std::string printed =
            PrintedIn(inWindow(selectRule(std::string("A := ") + c.source + ";")));
        EXPECT_NE(printed.find(std::string("A := ") + c.printed + ";\n"), std::string::npos)
            << c.source << "\n"
            << printed;
    }
}

TEST_F(RulePrintTest, LayoutOfABody) {
    std::string printed = PrintedIn(inWindow(
        "on select after\n{\n    variable integer A := 1, B;\n    variable string C;\n"
        "    !! note\n    if A then\n        B := 2;\n    elseif B then\n        case A\n"
        "        in 1 .. 2, 3:\n            print 1;\n        otherwise:\n        endcase\n"
        "    else\n        while A do\n            A := A - 1;\n        endwhile\n    endif\n"
        "    exec sql delete from t where a = :(A);\n}\n"));
    EXPECT_EQ(printed, "on select after\n"
                       "{\n"
                       "    variable integer A := 1;\n"
                       "    variable integer B;\n"
                       "    variable string C;\n"
                       "\n"
                       "    !! note\n"
                       "    if A then\n"
                       "\tB := 2;\n"
                       "    elseif B then\n"
                       "\tcase A\n"
                       "\t  in 1..2, 3:\n"
                       "\t    print 1;\n"
                       "\t  otherwise:\n"
                       "\tendcase\n"
                       "    else\n"
                       "\twhile A do\n"
                       "\t    A := (A - 1);\n"
                       "\tendwhile\n"
                       "    endif\n"
                       "    exec sql delete from t where a = :(A);\n"
                       "}\n");
}

// Event rules: the object (left out inside the owner's block), the events with their
// arguments, before and after, the precondition.
TEST_F(RulePrintTest, EventHeads) {
    const char* rules[] = {
        "on select, activate, .M changed after\n{\n}\n",
        "on .visible changed before\n{\n}\n",
        "on .M changed\nif (this.x > 0)\n{\n}\n",
        "on extevent 5, extevent \"name\", key B\n{\n}\n",
        "on key B\n{\n}\n",
    };
    for (const char* rule : rules) RoundTrip(rule);
    EXPECT_EQ(PrintedIn(inWindow("on select, activate, .M changed after\n{\n}\n")),
              "on select, activate, .M changed after\n{\n}\n");
    EXPECT_EQ(PrintedIn(inWindow("on extevent 5, extevent \"x\", key B before {}")),
              "on extevent 5, extevent \"x\", key B before\n{\n}\n");
}

TEST_F(RulePrintTest, EventRuleOutsideItsOwnersBlock) {
    PK_ID d = Parse(inWindow("on select, .M changed {}\n") + "on W .visible changed { }\n" +
                    "on dialog start { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    std::vector<PK_ID> rules = listOf(Find(d, "W"), YA_RuleVec);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(Print(rules[0], YPF_HEADER), "on W select, .M changed\n{\n}\n");
    EXPECT_EQ(Print(rules[1], YPF_HEADER), "on W .visible changed\n{\n}\n");
    for (PK_ID rule : rules) {
        std::string text = Print(rule, YPF_HEADER);
        PK_ID again = ReadRule(d, text);
        ASSERT_NE(again, 0u) << text << ErrWin();
        EXPECT_EQ(Print(again, YPF_HEADER), text);
    }
    std::vector<PK_ID> top = listOf(d, YA_RuleVec);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(Print(top[0], YPF_HEADER), "on dialog start\n{\n}\n");
}

// Named rules: result type, parameters with their directions, the repository id, a rule
// declared in its owner's block (its body then goes under the owner's path).
TEST_F(RulePrintTest, NamedRules) {
    PK_ID d = Parse(inWindow("rule integer Named(integer A input, string B output, anyvalue C "
                             "input output) reposid(\"R-1\")\n{\n    return A;\n}\n"
                             "rule Declared;\n"));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID w = Find(d, "W");
    std::vector<PK_ID> rules = listOf(w, YA_NamedRuleVec);
    ASSERT_EQ(rules.size(), 2u);
    const char* head = "rule integer Named (integer A input, string B output, anyvalue C input "
                       "output)";
    const unsigned list = YPF_HEADER | YPF_RULELIST;
    EXPECT_EQ(Print(rules[0], list),
              std::string(head) + " reposid(\"R-1\")\n{\n    return A;\n}\n");
    EXPECT_EQ(Print(rules[0], list | YPF_NOREPOSID), std::string(head) + "\n{\n    return A;\n}\n");
    EXPECT_EQ(Print(rules[0], list | YPF_INTERFACE), std::string(head) + ";\n");
    EXPECT_EQ(Print(rules[1], list), "rule void Declared;\n");
    EXPECT_EQ(Print(rules[1], YPF_HEADER), "rule void W:Declared\n{\n}\n");

    // Read back, both give the same rules.
    std::string again = PrintedIn(inWindow(Print(rules[0], list) + "on select { }\n"));
    PK_ID d2 = made_.back();
    std::vector<PK_ID> named = listOf(Find(d2, "W"), YA_NamedRuleVec);
    ASSERT_EQ(named.size(), 1u) << again;
    EXPECT_EQ(Print(named[0], list), Print(rules[0], list));
}

// The printfunc: only the header and children passes; YPF_RULELIST picks the rules of the
// owner's block (`.local`), without it the others and the bodies of rules declared there.
TEST_F(RulePrintTest, PrintfuncChoosesTheRulesOfThePass) {
    PK_ID d = Parse(inWindow("on select { }\nrule Declared;\nrule Inner { }\n") + "rule Top { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID w = Find(d, "W");
    PK_ID select = listOf(w, YA_RuleVec).at(0);
    YObjectSetComment(select, "the rule");
    std::vector<PK_ID> named = listOf(w, YA_NamedRuleVec);
    ASSERT_EQ(named.size(), 2u);
    PK_ID declared = named[0], inner = named[1];
    PK_ID top = listOf(d, YA_NamedRuleVec).at(0);
    const struct {
        PK_ID rule;
        unsigned flags;
        const char* text;
    } cases[] = {
        {select, YPF_HEADER | YPF_RULELIST, "!! the rule\non select\n{\n}\n"},
        {select, YPF_CHILDREN | YPF_RULELIST | YPF_NOCOMMENT, "on select\n{\n}\n"},
        {select, YPF_HEADER, ""},
        {select, YPF_ATTRS | YPF_RULELIST, ""},
        {declared, YPF_HEADER | YPF_RULELIST, "rule void Declared;\n"},
        {declared, YPF_HEADER, "rule void W:Declared\n{\n}\n"},
        {inner, YPF_HEADER | YPF_RULELIST, "rule void Inner\n{\n}\n"},
        {inner, YPF_HEADER, ""},
        {top, YPF_HEADER | YPF_RULELIST, ""},
        {top, YPF_HEADER, "rule void Top\n{\n}\n"},
        {top, YPF_DEFS, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Script(c.rule, c.flags), c.text) << c.flags;
}

// The corpus: every rule of the parser's test files that holds no symbolic path is read
// again into its module and must print the same.
TEST_F(RulePrintTest, CorpusRoundTrip) {
    for (const char* file : {"rules.dlg", "rule_forms.dlg"}) {
        SCOPED_TRACE(file);
        PK_ID d = Parse(dataText(file));
        ASSERT_NE(d, 0u) << ErrWin();
        std::vector<PK_ID> rules;
        std::vector<PK_ID> owners{d};
        for (size_t k = 0; k < owners.size(); ++k) {
            for (PK_ID child : listOf(owners[k], YA_ChildVec)) owners.push_back(child);
            for (PK_Attribute list : {YA_RuleVec, YA_NamedRuleVec})
                for (PK_ID r : listOf(owners[k], list)) rules.push_back(r);
        }
        unsigned compared = 0;
        for (PK_ID rule : rules) {
            // Printed outside their owners' blocks: the heads name the owners.
            std::string first = Print(rule, YPF_HEADER);
            EXPECT_EQ(first.find("?"), std::string::npos) << first;
            // Paths wait for the label resolver; a rule text read on its own has no dialog.
            if (first.find("<type#63") != std::string::npos || first.find("on dialog") == 0)
                continue;
            PK_ID again = ReadRule(d, first);
            ASSERT_NE(again, 0u) << first << ErrWin();
            EXPECT_EQ(Print(again, YPF_HEADER), first);
            ++compared;
        }
        EXPECT_GE(compared, 1u);
    }
}

// The body rule of a function prints its head only when asked (the function printer
// writes the function's own head).
TEST_F(RulePrintTest, FunctionBodyRule) {
    PK_ID d = Parse("dialog D\nfunction integer Twice(integer X)\n{\n"
                    "    variable integer Y := X * 2;\n    return Y;\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    void* object = YObjectLock(Find(d, "Twice"));
    PK_ID rule = static_cast<YFuncObject*>(object)->func.simrule;
    YObjectUnlock(Find(d, "Twice"), object);
    const char* body = "\n{\n    variable integer Y := (X * 2);\n\n    return Y;\n}\n";
    EXPECT_EQ(Print(rule, 0), body);
    EXPECT_EQ(Print(rule, 0x2000), std::string("function integer Twice (integer X input)") + body);
}

// The failing node of an evaluation error is shown in reverse video; the current rule is
// the printed one while it prints and is restored afterwards.
TEST_F(RulePrintTest, FailingNode) {
    PK_ID d = Parse(inWindow(selectRule("A := B + C;\nprint A;")));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_RuleVec).at(0);
    void* object = YObjectLock(rule);
    const YRuleTree* tree = &YRuleOf(object)->rule.tree;
    auto sum = static_cast<uint16_t>(YRuleNodeField(tree, tree->body, 2));
    auto print = static_cast<uint16_t>(YRuleNodeField(tree, tree->body, 0));
    YObjectUnlock(rule, object);
    PK_ID before = YSetCurrentRule(0);
    std::string text = Print(rule, YPF_HEADER | YPF_RULELIST, sum);
    EXPECT_NE(text.find("A := \033[0;7m(B + C)\033[0m;\n"), std::string::npos) << text;
    text = Print(rule, YPF_HEADER | YPF_RULELIST, print);
    EXPECT_NE(text.find("    \033[0;7mprint A;\n\033[0m}\n"), std::string::npos) << text;
    EXPECT_EQ(YCurrentRule(), 0u);
    YSetCurrentRule(before);
}

// Damaged trees print marks instead of text, never outside the tree.
TEST_F(RulePrintTest, BadNodes) {
    PK_ID d = Parse(inWindow(selectRule("A := length(B);\nA := B;")));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_RuleVec).at(0);
    void* object = YObjectLock(rule);
    YRuleTree* tree = &YRuleOf(object)->rule.tree;
    auto call = static_cast<uint16_t>(YRuleNodeField(tree, tree->body, 2));
    auto second = static_cast<uint16_t>(YRuleNodeField(tree, tree->body, 0));
    auto value = static_cast<uint16_t>(YRuleNodeField(tree, second, 2));
    unsigned width = 0;
    tree->bytes[call + YRuleNodeFieldAt(YN_BUILTIN, 1, &width)] = 0; // builtin number 0
    tree->bytes[value] = 7;                                          // a kind without nodes
    YObjectUnlock(rule, object);
    std::string text = Print(rule, YPF_HEADER | YPF_RULELIST);
    EXPECT_NE(text.find("A := <<<BAD BUILTIN 0>>>;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("A := ?EXP#7?;\n"), std::string::npos) << text;
    object = YObjectLock(rule);
    tree->bytes[value] = YN_VAR;
    YObjectUnlock(rule, object);
}

// Very deep expressions do not run the stack out.
TEST_F(RulePrintTest, DeepExpression) {
    std::string deep;
    for (int k = 0; k < 3000; ++k) deep += "not ";
    PK_ID d = Parse(inWindow(selectRule("A := " + deep + "B;")));
    ASSERT_NE(d, 0u) << ErrWin();
    std::string text = Print(listOf(Find(d, "W"), YA_RuleVec).at(0), YPF_HEADER | YPF_RULELIST);
    EXPECT_NE(text.find("( not ( not "), std::string::npos);
    EXPECT_NE(text.find("?EXP#9?"), std::string::npos);
}

// A module read from a binary dialog file has no statement trees.
TEST_F(RulePrintTest, BinaryRule) {
    PK_ID d = Parse(inWindow("rule Named { }\n"));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_NamedRuleVec).at(0);
    YModuleRecordOf(d)->flags |= YMF_BINARY;
    std::string text = Print(rule, YPF_HEADER | YPF_RULELIST);
    YModuleRecordOf(d)->flags &= ~YMF_BINARY;
    EXPECT_EQ(text, "<binary rule W:Named>\n");
}
// An exported rule of a module file.
TEST_F(RulePrintTest, ExportedRule) {
    std::string text = "module M\nexport rule integer X(integer A) { return A; }\n";
    YStream* stream = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    PK_ID m = YParseStream(stream, "t.mod", 0, 0, 0, YPARSE_MODULE);
    YStreamClose(stream);
    ASSERT_NE(m, 0u) << ErrWin();
    made_.push_back(m);
    PK_ID x = listOf(m, YA_NamedRuleVec).at(0);
    const char* rule = "rule integer X (integer A input)";
    EXPECT_EQ(Script(x, YPF_HEADER), "export " + std::string(rule) + "\n{\n    return A;\n}\n");
    EXPECT_EQ(Script(x, YPF_HEADER | YPF_NOEXPORT), std::string(rule) + "\n{\n    return A;\n}\n");
    EXPECT_EQ(Script(x, YPF_HEADER | YPF_INTERFACE), std::string(rule) + ";\n");
}

// A path the label resolver has replaced by its object prints as a reference to it.
TEST_F(RulePrintTest, ObjectConstants) {
    PK_ID d = Parse(inWindow(selectRule("A := W;\nA := W;")));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_RuleVec).at(0);
    PK_ID button = listOf(Find(d, "W"), YA_ChildVec).at(0);
    void* object = YObjectLock(rule);
    YRuleTree* tree = &YRuleOf(object)->rule.tree;
    uint16_t first = tree->body;
    uint16_t second = static_cast<uint16_t>(YRuleNodeField(tree, first, 0));
    const PK_ID objects[] = {Find(d, "W"), button};
    const uint16_t assigns[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        auto value = static_cast<uint16_t>(YRuleNodeField(tree, assigns[k], 2));
        ASSERT_EQ(tree->bytes[value], YN_CONST);
        if (YTypeIsObject(tree->bytes[value + 1])) // the load resolved the path already
            YObjectUnref(YRuleNodeField(tree, value, 1), rule);
        YRuleNode node = YRuleNodeConst(YObjectDatatype(objects[k]), objects[k]);
        std::memcpy(tree->bytes + value, node.bytes, YRuleNodeSize(YN_CONST));
        YObjectRef(objects[k], rule);
    }
    YObjectUnlock(rule, object);
    std::string text = Print(rule, YPF_HEADER | YPF_RULELIST);
    // The rule's variable B hides the button's label: the button gets its path.
    EXPECT_NE(text.find("    A := W;\n    A := W.B;\n"), std::string::npos) << text;
}

// The print hooks: none is set by default; each one set is called where the printer says.
// The start hook's answer decides whether the end hook follows; the head hook wraps the head
// under flags 0x180 only; the node hook hears of every node (the failing one still in
// reverse video) and of the end with 0.
class RulePrintHookTest : public RulePrintTest {
  protected:
    void TearDown() override {
        YRulePrintHook = {};
        RulePrintTest::TearDown();
    }
    static inline std::vector<std::string> calls;
    static inline int startAnswer = 0;
    static inline std::vector<uint16_t> nodes;
};

TEST_F(RulePrintHookTest, EachHookIsCalledWhereThePrinterSays) {
    EXPECT_FALSE(YRulePrintHook.start || YRulePrintHook.end || YRulePrintHook.head ||
                 YRulePrintHook.node);
    PK_ID d = Parse(
        inWindow("rule integer Named(integer P) { variable integer A; A := P + 1; return A; }\n"
                 "on select { }\n"));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID named = listOf(Find(d, "W"), YA_NamedRuleVec).at(0);
    PK_ID select = listOf(Find(d, "W"), YA_RuleVec).at(0);
    const unsigned list = YPF_HEADER | YPF_RULELIST;
    const std::string plain = Print(named, list);

    calls.clear();
    YRulePrintHook.start = [](PK_ID) {
        calls.push_back("start");
        return startAnswer;
    };
    YRulePrintHook.end = [](PK_ID) { calls.push_back("end"); };
    for (int answer : {0, 1}) {
        startAnswer = answer;
        calls.clear();
        EXPECT_EQ(Script(select, list), "on select\n{\n}\n");
        std::vector<std::string> expected{"start"};
        if (answer) expected.push_back("end");
        EXPECT_EQ(calls, expected);
    }
    calls.clear();
    EXPECT_EQ(Script(select, YPF_DEFS), ""); // a rule not printed calls no hook
    EXPECT_TRUE(calls.empty());

    YRulePrintHook.head = [](PK_ID, YStream* s, int after) { YStreamPuts(s, after ? "]" : "["); };
    EXPECT_EQ(Print(named, list), plain) << "only with 0x80 or 0x100";
    for (unsigned flag : {0x80u, 0x100u}) {
        std::string text = Print(named, list | flag);
        EXPECT_EQ(text.rfind("[rule integer Named] (integer P input)\n{\n", 0), 0u) << text;
    }

    YRulePrintHook.node = [](PK_ID, YStream*, uint16_t at) { nodes.push_back(at); };
    nodes.clear();
    void* object = YObjectLock(named);
    const YRuleTree* tree = &YRuleOf(object)->rule.tree;
    uint16_t assign = tree->body;
    auto sum = static_cast<uint16_t>(YRuleNodeField(tree, assign, 2));
    auto ret = static_cast<uint16_t>(YRuleNodeField(tree, assign, 0));
    YObjectUnlock(named, object);
    std::string text = Print(named, list, sum);
    EXPECT_NE(text.find("A := \033[0;7m(P + 1)\033[0m;\n"), std::string::npos) << text;
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.back(), 0u);
    for (uint16_t at : {tree->decl, assign, sum, ret})
        EXPECT_EQ(std::count(nodes.begin(), nodes.end(), at), 1) << at;
    // Every other node of the statements lies between them, in printing order.
    auto where = [&](uint16_t at) { return std::find(nodes.begin(), nodes.end(), at); };
    EXPECT_LT(where(assign), where(sum));
    EXPECT_LT(where(sum), where(ret));
    EXPECT_GE(nodes.size(), 8u); // the declarations, 2 statements, 5 expressions, the end
}

// Flag 4 writes the class name before the head; flag 0x40 leaves only the result datatype of
// a named rule.
TEST_F(RulePrintTest, ClassKeywordAndTypeOnly) {
    PK_ID d = Parse(inWindow("rule integer Named(integer P) { return P; }\non select { }\n"));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID named = listOf(Find(d, "W"), YA_NamedRuleVec).at(0);
    PK_ID select = listOf(Find(d, "W"), YA_RuleVec).at(0);
    const unsigned list = YPF_HEADER | YPF_RULELIST;
    const struct {
        PK_ID rule;
        unsigned flags;
        const char* text;
    } cases[] = {
        {named, list | YPF_ATTRS, "rule rule integer Named (integer P input)\n"},
        {select, list | YPF_ATTRS, "rule on select\n"},
        {named, list | YPF_NOTYPE, "integer (integer P input)\n"},
        {named, list | YPF_NOTYPE | YPF_ATTRS, "rule integer (integer P input)\n"},
        {select, list | YPF_NOTYPE, "on select\n"},
    };
    for (const auto& c : cases) {
        std::string text = Print(c.rule, c.flags);
        EXPECT_EQ(text.substr(0, text.find('{')), c.text) << c.flags;
    }
}

// In repository mode an object constant goes to the repository interface's print slot,
// which writes nothing in this build; outside it the object prints as a reference.
TEST_F(RulePrintTest, ObjectConstantsInRepositoryMode) {
    PK_ID d = Parse(inWindow(selectRule("A := W;")));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_RuleVec).at(0);
    PK_ID w = Find(d, "W");
    void* object = YObjectLock(rule);
    YRuleTree* tree = &YRuleOf(object)->rule.tree;
    auto value = static_cast<uint16_t>(YRuleNodeField(tree, tree->body, 2));
    bool resolved = YTypeIsObject(tree->bytes[value + 1]);
    YObjectUnlock(rule, object);
    ASSERT_TRUE(resolved) << "the load resolves the path";
    auto repos = [&](int repository) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YRulePrint(rule, s, 0, YPF_HEADER | YPF_RULELIST, repository);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    };
    EXPECT_NE(repos(0).find("    A := W;\n"), std::string::npos) << repos(0);
    EXPECT_NE(repos(1).find("    A := ;\n"), std::string::npos) << repos(1);
    static PK_ID seen;
    seen = 0;
    YReposInterface[static_cast<unsigned>(YReposSlot::PrintRef)] = [](const YReposArgs& args) {
        seen = args.object;
        YStreamPuts(args.stream, "repos-ref");
        return intptr_t{0};
    };
    std::string text = repos(1);
    YReposReset();
    EXPECT_NE(text.find("    A := repos-ref;\n"), std::string::npos) << text;
    EXPECT_EQ(seen, w);
}
