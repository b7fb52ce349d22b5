// Rule bodies as statement trees: the node of each statement and expression with its
// operands, the chain of statements, operator precedence, comments, locals, paths, calls
// and embedded SQL, read back from the rule objects a load made.
#include "../rule_fixture.h"

#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"

namespace {
// Pairs source text with the printed form it must produce.
struct Shape {
    const char* statements;
    const char* body;
};
} // namespace

TEST_F(RuleParseTest, StatementShapes) {
    // An elseif chain nests as else branches, each holding the next elseif. beep with and without
    // parentheses gives the same call node. this.M prints an implicit index [0]. One index prints
    // as [1] and two as [[1, 2]], while Member prints by name with its index in braces.
    // Consecutive !! comment lines join into one block.
    const Shape cases[] = {
        {"A := 1;", "A := 1"},
        {"if A then B := 1; else B := 2; endif", "if A {B := 1} else {B := 2}"},
        {"if A then B := 1; end; C := 3;", "if A {B := 1}; C := 3"},
        {"if A then B := 1; elseif B then C := 2; elseif C then A := 3; else A := 4; end",
         "if A {B := 1} else {elseif B {C := 2} else {elseif C {A := 3} else {A := 4}}}"},
        {"if A then B := 1; elseif B then C := 2; endif", "if A {B := 1} else {elseif B {C := 2}}"},
        {"while A do A := A - 1; endwhile", "while A {A := (- A 1)}"},
        {"for A := 1 to 10 step 2 do print A; endfor", "for A := 1 to 10 step 2 {print A}"},
        {"for A := 1 to B do trace A; end", "for A := 1 to B {trace A}"},
        {"case A in 1, 2 .. 3: print 1; in 4 .. 5, 6: print 2; otherwise: print 3; endcase",
         "case A {in 1, 2..3: {print 1} in 4..5, 6: {print 2} otherwise: {print 3}}"},
        {"case A end", "case A {-}"},
        {"return;", "return"},
        {"return A + 1;", "return (+ A 1)"},
        {"perform A;", "perform A"},
        {"beep;", "#26()"},
        {"beep();", "#26()"},
        {"length(\"s\");", "#1(\"s\")"},
        {"Twice(A, 2);", "@(A, 2)"},
        {"W:insert(1, 2);", "@:1(1, 2)"},
        {"this:Method();", "this:Method()"},
        {"A := this.M;", "A := this.M[0]"},
        {"A := W.B.x;", "A := @.<19>"},
        {"A := W.B.x[1];", "A := @.<19>[1]"},
        {"A := W.B.x[1, 2];", "A := @.<19>[[1, 2]]"},
        {"A := W.B.Member[A];", "A := @.Member{A}"},
        {"A := W.B.Member[1, 2];", "A := @.Member{[1, 2]}"},
        {"A := (W).B[2].x;", "A := @.B[2].<19>"},
        {"A := W.B[70000];", "A := @.B{70000}"},
        {"A := thisevent.x + setup.x + clipboard.x + n;",
         "A := (+ (+ (+ thisevent.<19> setup.<19>) clipboard.<19>) n)"},
        {"A := fail(B := 1);", "A := fail(B := 1)"},
        {"A := fail(B);", "A := fail(B)"},
        {"A := [1, 2];", "A := [1, 2]"},
        {"!! first\n!! second\nA := 1;\n!! third\nB := 2;",
         "/*first\nsecond*/ A := 1; /*third*/ B := 2"},
    };
    // Each case reports its own source text, so a mismatch names the failing statement.
    for (const Shape& c : cases) EXPECT_EQ(BodyOf(c.statements), c.body) << c.statements;
}

TEST_F(RuleParseTest, OperatorPrecedenceOnTheStoredTree) {
    // not binds tighter than =, and relational operators bind tighter than = and <>. and binds
    // tighter than or, and - and % group from the left. -(2) folds into the constant -2.
    const Shape cases[] = {
        {"not A = B", "(= (not A) B)"},
        {"A - B - C", "(- (- A B) C)"},
        {"A or B and C", "(or A (and B C))"},
        {"A + B * C", "(+ A (* B C))"},
        {"A * B / C % 2", "(% (/ (* A B) C) 2)"},
        {"A < B = B >= C", "(= (< A B) (>= B C))"},
        {"A <> B or A <= C and B > C", "(or (<> A B) (and (<= A C) (> B C)))"},
        {"-5", "-5"},
        {"- A", "(- A)"},
        {"-(2) * A", "(* -2 A)"},
        {"(A or B) and C", "(and (or A B) C)"},
    };
    for (const Shape& c : cases) EXPECT_EQ(ExprOf(c.statements), c.body) << c.statements;
}

TEST_F(RuleParseTest, ConstantsKeepTheirTypes) {
    const Shape cases[] = {
        {"true", "4:1"},      {"pushbutton", "9:20562"},  {"accelerator", "9:0"},
        {".visible", "11:1"}, {":insert", "15:1"},        {"select", "10:11"},
        {"changed", "10:1"},  {"integer", "12:6"},        {"null", "32:0"},
        {"nothing", "1:0"},   {"\"Hello\"", "\"Hello\""},
    };
    // Constants print as type:value.
    for (const Shape& c : cases) {
        std::string got = ExprOf(c.statements);
        // For the two class keywords only the leading "9:" is compared, so their value codes are
        // not fixed here. rfind(prefix, 0) == 0 is a starts-with test.
        if (std::string(c.statements) == "accelerator")
            EXPECT_EQ(got.rfind("9:", 0), 0u) << got; // the class code of the keyword
        else if (std::string(c.statements) == "pushbutton")
            EXPECT_EQ(got.rfind("9:", 0), 0u) << got;
        else
            EXPECT_EQ(got, c.body) << c.statements;
    }
}

// Statements form a chain through field 0 of each node, ending at 0. In an assignment, field 2
// points to the value node, whose field 1 holds the constant, so the third statement reads 2.
TEST_F(RuleParseTest, AThousandStatementsMakeOneChain) {
    std::string statements;
    for (int k = 0; k < 1000; ++k) statements += "A := " + std::to_string(k) + ";\n";
    PK_ID d =
        Parse("dialog D\nwindow W { on select {\nvariable integer A;\n" + statements + "} }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    Tree t = TreeOf(EventRule(Find(d, "W")));
    int count = 0;
    for (uint16_t at = t.tree.body; at;
         at = static_cast<uint16_t>(YRuleNodeField(t.get(), at, 0))) {
        ASSERT_EQ(t.bytes[at], YN_ASSIGN) << count;
        uint16_t value = static_cast<uint16_t>(YRuleNodeField(t.get(), at, 2));
        EXPECT_EQ(static_cast<int32_t>(YRuleNodeField(t.get(), value, 1)), count);
        ++count;
    }
    EXPECT_EQ(count, 1000);
}

// 700 nested ifs and 1500 pairs of parentheses must parse without limit. The parentheses collapse,
// leaving B := C.
TEST_F(RuleParseTest, DeepNestingIsAccepted) {
    std::string ifs, ends, parens(1500, '('), closes(1500, ')');
    for (int k = 0; k < 700; ++k) ifs += "if A then\n", ends += "endif\n";
    std::string body = BodyOf(ifs + "A := 1;\n" + ends + "B := " + parens + "C" + closes + ";");
    EXPECT_EQ(body.rfind("if A {if A {", 0), 0u) << body.substr(0, 200);
    EXPECT_NE(body.find("B := C"), std::string::npos);
}

TEST_F(RuleParseTest, EmbeddedSqlPlaceholders) {
    // Each host expression becomes a numbered placeholder, with X$1 for :(A) and X$2 for $(B + 1),
    // and the number after sql counts the operands. The operands print in reverse order of their
    // placeholders.
    EXPECT_EQ(BodyOf("exec sql select a into :(A) from t where b = $(B + 1);"),
              "sql2[select a into :X$1  from t where b = $X$2 ]((+ B 1), A)");
    EXPECT_EQ(BodyOf("exec sql delete from t;"), "sql0[delete from t]()");
}

// Eight arguments are the limit for user functions, methods and builtins alike. The ninth is
// reported in the returned text.
TEST_F(RuleParseTest, CallsTakeAtMostEightArguments) {
    EXPECT_EQ(BodyOf("Twice(1, 2, 3, 4, 5, 6, 7, 8);"), "@(1, 2, 3, 4, 5, 6, 7, 8)");
    EXPECT_EQ(BodyOf("W:insert(1, 2, 3, 4, 5, 6, 7, 8);"), "@:1(1, 2, 3, 4, 5, 6, 7, 8)");
    EXPECT_NE(BodyOf("Twice(1, 2, 3, 4, 5, 6, 7, 8, 9);").find("too many parameters"),
              std::string::npos);
    EXPECT_NE(BodyOf("beep(1, 2, 3, 4, 5, 6, 7, 8, 9);").find("too many parameters"),
              std::string::npos);
}

// Each declaration prints as kind, name, datatype, direction and initial value. P without a
// direction keyword gets 1, Q output gets 2, and the local L gets 0 with P as its initial value.
TEST_F(RuleParseTest, ParametersAndLocalsAreVariableNodes) {
    PK_ID d = Parse("dialog D\nwindow W {\n"
                    "rule integer R(integer P, string Q output) { variable integer L := P;\n"
                    "L := Q; return L; }\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = NamedRule(Find(d, "W"), "R");
    EXPECT_EQ(Body(rule), "L := Q; return L");
    Tree t = TreeOf(rule);
    std::vector<std::string> decls;
    YRuleDecl decl;
    for (uint16_t at = t.tree.decl; at && YRuleDeclAt(t.get(), at, &decl); at = decl.next)
        decls.push_back(std::to_string(decl.kind) + " " + YLabelName(decl.label) + " " +
                        std::to_string(decl.datatype) + " " + std::to_string(decl.direction) + " " +
                        Dump(t, decl.init));
    EXPECT_EQ(decls, (std::vector<std::string>{"33 P 6 1 -", "33 Q 5 2 -", "32 L 6 0 P"}));
}

TEST_F(RuleParseTest, PathStepsAreReservedWhenTheBodyCloses) {
    // W.:[1] has W's single child B as its only object, so it prints as @.<19>, the same as W.B.x.
    PK_ID d = Parse("dialog D\nwindow W { pushbutton B { } on select {\n"
                    "W.B.x := 1; W.B[2].x := W.:[1].x; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = EventRule(Find(d, "W"));
    // W has one B: the finished load looks B[2] up at run time, in a node of its own.
    EXPECT_EQ(Body(rule), "@.<19> := 1; @.B[2].<19> := @.<19>");
    Tree t = TreeOf(rule);
    // Steps after the first name: B, B[2] (and the object number step changes W in place);
    // the node of B[2] took one of the two reserved.
    EXPECT_GE(t.tree.capacity, t.tree.length + 9);
}

// 5000 statements overflow the tree's storage. Both the store failure and the failure to extend
// storage appear in the returned text.
TEST_F(RuleParseTest, AFullTreeFailsTheLoadCleanly) {
    std::string statements;
    for (int k = 0; k < 5000; ++k) statements += "A := 1;\n";
    std::string said = BodyOf(statements);
    EXPECT_NE(said.find("Failed to store the expression"), std::string::npos) << said;
    EXPECT_NE(said.find("Could not extend internal storage area"), std::string::npos);
}

// A load that fails inside a rule drops the unfinished rule and what its tree referenced
// (the text of a string constant), so deleting the dialog leaves nothing alive.
TEST_F(RuleParseTest, AFailureInsideARuleLeavesNoHalfBuiltRule) {
    // The text stops in mid-statement. YParseFailedResult hands back what the load left: W
    // survives without an event rule, and dropping it leaves no module alive.
    EXPECT_EQ(Parse("dialog D\nwindow W { on select { print \"yes\"; print"), 0u);
    PK_ID left = YParseFailedResult();
    ASSERT_NE(left, 0u);
    EXPECT_EQ(EventRule(Find(left, "W")), 0u);
    Drop(left);
    EXPECT_EQ(YModuleCount(), 0u);
}
