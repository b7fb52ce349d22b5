// The two evaluators side by side: every case of the interpreter's case tables runs in the
// p-code interpreter and in the tree evaluator (TPK_EVAL_OLD set), each on a dialog of its
// own. Values, first error messages, the error-window and log text of runs without errors
// and the traces agree, except where the tree evaluator differs on purpose: those
// differences are listed in one table. The tree evaluator's own behaviour follows; it reports
// on the error window where the p-code interpreter reports on the log.
#include <cstdlib>
#include <string>
#include <vector>

#include "file/runenv.h"
#include "interpfix.h"
#include "rule/tree/tree_int.h"

namespace {

// What a run gave: its value (the first error of a failed call), the first error it
// reported, and the log, error-window text and trace it wrote. An error fails the p-code call
// but ends only its statement in the tree evaluator: then their first errors are compared.
struct Seen {
    std::string value, error, log, errWin, trace;
};

// Where the tree evaluator differs on purpose: in a case whose text holds `where` (any case
// for ""), the p-code outcome `pcode` is the tree outcome `tree`.
constexpr struct {
    const char* why;
    const char* where;
    const char* pcode;
    const char* tree;
} kDifferences[] = {
    // its own words for the same errors
    {"messages", "", "division by zero", "Division by zero"},
    {"messages", "", "modulo by zero", "Modulo by zero"},
    {"messages", "", "bad type combination", "Bad type combination"},
    {"messages", "", "invalid types", "Invalid types"},
    {"messages", "", "invalid negation", "Bad type"},
    {"messages", "", "cannot booleanize", "Can't booleanize"},
    {"messages", "", "cannot get value", "Cannot get value"},
    {"messages", "", "cannot set value", "Cannot set value"},
    {"messages", "", "assigning void", "Cannot set value"},
    {"messages", "", "invalid object", "Cannot set value"},
    {"messages", "", "source is not an object", "Can't get attribute"},
    {"messages", "", "bad argcount", "Bad no. of arguments to function (needs 1, gets 2)"},
    {"messages", "", "bad type of parameter 1", "Arg types do not match"},
    {"messages", "", "function, rule or method required", "Expecting function or rule"},
    {"messages", "<", "Bad operation", "Undefined operation"},
    {"messages", "I := S", "bad type combination", "Cannot set value"},
    {"messages", "W.B :=", "cannot set value", "Bad target for assign"},
    // reading a void local that is not declared anyvalue
    {"uninitialized variables", "V(1)", "function, rule or method required",
     "Uninitialized local variable"},
    // a named child that is not there is an error, not the null object
    {"named children", "W.Nothing", "null", "Object or member does not exist"},
    // a boolean's minus inverts it
    {"unary minus", "", "invalid negation", "Bad type"},
    // every matching branch of a case runs
    {"case", "in 5: R := \"a\"; in 5: R := \"b\"", "\"a\"", "\"b\""},
    // an illegal step is reported and replaced by 1
    {"for", "step 0", "\"\"", "\"zzz\""},
    // an error ends only its statement: the rule goes on (its first error is the outcome
    // of both), so an error inside `fail` in an argument is no longer dropped with its call
    {"errors end their statement", "Twice(V / 0)", "true", "Division by zero"},
    // trace lines left out of both traces (no p-code outcome): those only the tree
    // evaluator writes, and the builtins' call lines, which it writes in forms of its own
    {"traces", "", nullptr, "[FA] Output assignment phase\n"},
    {"traces", "", nullptr, "[BC] "},
    // the builtins' own words
    {"builtin messages", "", "bad argcount", "Bad argcount"},
    {"builtin messages", "", "bad type of parameter 1", "Bad type"},
    {"builtin messages", "length(", "bad type of parameter 1", "Can't take length"},
    {"builtin messages", "atoi(", "bad type of parameter 1", "Bad argument to atoi()"},
    {"builtin messages", "atoi(", "cannot convert to integer", "Can't convert to integer"},
    {"builtin messages", "clone(", "unsupported builtin function", "Not available"},
    {"builtin messages", "load(", "bad type of parameter 1", "Type clash - Need string object"},
    {"builtin messages", "querybox(", "bad value", "Bad value"},
    {"builtin messages", "run(null", "invalid object", "dialog required"},
    {"builtin messages", "run(W", "window D.W is not a dialog", "'window D.W' is not a dialog"},
    {"builtin messages", "beep(", "bad type of parameter 1", "Bad type for beep code/volume"},
    {"builtin messages", "beep(", "bad value for beep code", "Bad value for beep code"},
    {"builtin messages", "beep(", "volume must be in [-100..100]", "Volume must be in [-100..100]"},
    {"builtin messages", "beep(", "duration must be in [0..60000]",
     "Duration must be in [0..60000]"},
    {"builtin messages", "beep(", "frequency must be in [0..20000]",
     "Frequency must be in [0..20000]"},
    {"builtin messages", "readini(", "cannot read inifile entry", "can't read inifile entry"},
    {"builtin messages", "writeini(", "cannot write inifile entry", "can't write inifile entry"},
    {"builtin messages", "flushini(", "cannot flush inifile", "can't flush inifile"},
    {"builtin messages", "applyformat(", "bad type of parameter 2", "Type clash - Need string"},
    {"builtin messages", "applyformat(", "cannot format string", "can't format string"},
    {"builtin messages", "getvalue(", "cannot get attribute", "Can't get attribute"},
    // a refused `create` fails its statement instead of giving the null object

    {"create", "create(W.B, W)", "null", "couldn't create object"},
    {"create", "create(G)", "bad argcount", "Unacceptable arity for create"},
    {"create", "create(W.B, W, true, 1)", "null", "illegal boolean value"},
    {"create", "create(W.B, W, [1, 2])", "null", "illegal value"},
    {"create", "create(W.B, W, 7)", "null", "Value out of range"},
    {"create", "create(W.B, W, W)", "null", "Not a dialog or module"},
};

class EvalDiffTest : public InterpTest {
  protected:
    void SetUp() override {
        InterpTest::SetUp();
        const char* old = std::getenv("TPK_EVAL_OLD");
        wasOld_ = old != nullptr;
        CaptureTrace();
    }
    void TearDown() override {
        Use(wasOld_);
        InterpTest::TearDown();
    }
    static void Use(bool tree) {
        if (tree)
            YEnvDefine("TPK_EVAL_OLD=1");
        else
            YEnvRemove("TPK_EVAL_OLD");
        YEvalUseNewReset();
    }
    // Runs the first (or the last) of the rules in one evaluator.
    Seen RunIn(bool tree, const std::string& rules, bool last = false) {
        Use(tree);
        const size_t log = Log().size(), errWin = ErrWin().size(), trace = Trace().size();
        std::vector<PK_ID> list = Rules(rules);
        Seen seen;
        if (list.empty()) return Seen{"not read: " + ErrWin(), "", "", "", ""};
        seen.value = Call(last ? list.back() : list.front());
        seen.log = Log().substr(log);
        seen.errWin = ErrWin().substr(errWin);
        // the first line says which interpreter was chosen
        seen.trace = Trace().substr(trace);
        if (seen.trace.find("[RI] Using") != std::string::npos)
            seen.trace.erase(0, seen.trace.find('\n') + 1);
        seen.error = FirstError(tree ? seen.errWin : seen.log);
        if (seen.value == "failed") seen.value = seen.error;
        for (const auto& d : kDifferences)
            for (size_t at; !d.pcode && (at = seen.trace.find(d.tree)) != std::string::npos;)
                seen.trace.erase(seen.trace.rfind('\n', at) + 1,
                                 seen.trace.find('\n', at) - seen.trace.rfind('\n', at));
        return seen;
    }
    // Both evaluators agree on a case, or differ as the table says.
    void Compare(const char* text, const std::string& rules, bool last = false) {
        const Seen p = RunIn(false, rules, last);
        Seen t = RunIn(true, rules, last);
        if (p.value == p.error && !t.error.empty()) t.value = t.error;
        if (p.value == t.value) {
            if (p.error.empty() && t.error.empty()) {
                EXPECT_EQ(p.log, t.log) << text;
                EXPECT_EQ(p.errWin, t.errWin) << text;
                EXPECT_EQ(p.trace, t.trace) << text;
            }
            return;
        }
        for (const auto& d : kDifferences)
            if (d.pcode && std::string(text).find(d.where) != std::string::npos &&
                p.value == d.pcode && t.value == d.tree)
                return;
        ADD_FAILURE() << text << ": p-code " << p.value << ", tree " << t.value << "\n" << t.log;
    }
    bool wasOld_ = false;
};

TEST_F(EvalDiffTest, OperatorsAgree) {
    for (const auto& c : kOperatorCases) Compare(c.text, OperatorRule(c.text));
}

TEST_F(EvalDiffTest, ControlFlowAgrees) {
    for (const auto& c : kControlFlowCases) Compare(c.text, ControlFlowRule(c.text));
}

TEST_F(EvalDiffTest, NamedRuleCallsAgree) {
    for (const auto& c : kNamedRuleCases) Compare(c.text, NamedRuleRules(c.text), true);
}

TEST_F(EvalDiffTest, AttributesAndAssignmentsAgree) {
    selfPath_ = "G";
    for (const auto& c : kAttributeCases) Compare(c.text, AttributeRule(c.text));
}

// The builtins in both evaluators: results and traces agree, refusals differ in words (the
// table of differences).
TEST_F(EvalDiffTest, BuiltinsAgree) {
    const char* const cases[] = {
        "return length(\"abc\");",
        "return length(5);",
        "return length(\"a\", \"b\");",
        "return itoa(-12);",
        "return itoa(\"x\");",
        "return atoi(\" - 12 \");",
        "return atoi(\"12a\");",
        "return atoi(5);",
        "clone(); return 0;",
        "return load(5);",
        "return querybox(null);",
        "run(null); return 0;",
        "run(W); return 0;",
        "beep(\"x\"); return 0;",
        "beep(button_ok); return 0;",
        "beep(beep_ok, 1); return 0;",
        "beep(101); return 0;",
        "beep(0, 70000); return 0;",
        "beep(0, 0, 30000); return 0;",
        "return readini(\"nofile.ini\", \"s\", \"k\");",
        "writeini(\"a.ini\", \"s\", \"k\", 1); return 0;",
        "flushini(\"a.ini\"); return 0;",
        "return applyformat(\"x\", 5);",
        "return applyformat(5, \"x\");",
        "return create(G);",
        "return create(W.B, W);",
        "return create(pushbutton, W);",
        "return create(W.B, W, true, 1);",
        "return create(W.B, W, [1, 2]);",
        "return create(W.B, W, 7);",
        "return create(W.B, W, W);",
        "return typeof(W);",
        "return first([3, 4]) + second([3, 4]);",
        "return destroy(W.B);",
        "return getvalue(W, .value);",
    };
    for (const char* body : cases)
        Compare(body, std::string("rule anyvalue E()\n{\n    ") + body + "\n}\n");
}

// The builtins' calls are traced in forms that show what each takes and gives.
TEST_F(EvalDiffTest, BuiltinCallsAreTracedInTheirOwnForms) {
    const struct {
        const char* body;
        const char* trace;
    } cases[] = {
        {"return destroy(W.B);",
         "[BC] destroy (pushbutton D.W.B, nothing)\n|[BR] destroy = true\n"},
        {"updatescreen(); return 0;", "[BC] updatescreen ()\n|[BR] updatescreen = nothing\n"},
        {"writeini(\"a.ini\", \"s\", \"k\", 1); return 0;",
         "[BC] writeini (\"a.ini\", \"s\")\n|[BR] writeini = nothing\n"},
        {"return applyformat(\"x\", 5);",
         "[BC] applyformat (\"x\", 5)\n|[BR] applyformat = \"\"\n"},
    };
    for (const auto& c : cases) {
        const size_t from = Trace().size(); // the whole trace: RunIn leaves out the calls
        RunIn(true, std::string("rule anyvalue E()\n{\n    ") + c.body + "\n}\n");
        const std::string trace = Trace().substr(from), want = c.trace;
        EXPECT_NE(trace.find(want.substr(0, want.find('|'))), std::string::npos) << c.body << "\n"
                                                                                 << trace;
        EXPECT_NE(trace.find(want.substr(want.find('|') + 1)), std::string::npos) << c.body << "\n"
                                                                                  << trace;
    }
}

// The tree evaluator's own behaviour: each body of `rule anyvalue E()` (with the callees
// below) gives its value (the first error of a failed call) and reports its first error
// ("" none).
TEST_F(EvalDiffTest, TheTreeEvaluatorsOwnBehaviour) {
    const std::string callees =
        "rule anyvalue Nothing()\n{\n}\n"
        "rule boolean Note(string X)\n{\n    G := G * 10 + 1;\n    return false;\n}\n"
        "rule integer Down(integer N)\n{\n    if N = 0 then return 0; endif\n"
        "    return Down(N - 1) + 1;\n}\n";
    const struct {
        const char* body;
        const char* value;
        const char* error;
    } cases[] = {
        {"return Nothing();", "Type clash: function declared as anyvalue returned void",
         "Type clash: function declared as anyvalue returned void"},
        {"variable string R := \"\"; variable integer K; for K := 0 to 6 do case K in 1 .. 5: "
         "R := R + \"r\"; in 5: R := R + \"5\"; otherwise: R := R + \"o\"; endcase endfor "
         "return R;",
         "\"orrrrr5o\"", ""},
        {"G := 1 / 0; G := 3; return G;", "3", "Division by zero"},
        {"variable string R := \"\"; variable integer K; for K := 1 to 3 step 0 do R := R + "
         "\"s\"; endfor return R;",
         "\"sss\"", "ignoring illegal step"},
        {"return Note(\"a\") and Note(\"b\");", "false", ""}, // G becomes 711
        {"return toupper(\"a\");", "Unsupported function", "Unsupported function"},
        {"return Down(998);", "998", ""},
        {"return Down(5000);", "Too many levels of rule recursion (1000)",
         "Too many levels of rule recursion (1000)"},
        {"return (-2147483647 - 1) / -1;", "-2147483648", ""},
        {"print 1 + 2; return 0;", "0", ""},
        // the old form of setinherit: a variable without a model has nothing to inherit
        {"G := 9; setinherit(G); return G;", "9", "Cannot alter value"},
        {"setinherit(5); return 0;", "0", "No reference to inheritable variable"},
    };
    for (const auto& c : cases) {
        const Seen t = RunIn(true, callees + "rule anyvalue E()\n{\n    " + c.body + "\n}\n", true);
        EXPECT_EQ(t.value, c.value) << c.body;
        EXPECT_EQ(t.error, c.error) << c.body;
    }
    YValue g;
    ASSERT_TRUE(YObjectGetValue(Find(dialog_, "G"), YA_value, nullptr, nullptr, &g, 0));
    EXPECT_EQ(g.v.i, 7); // a fresh dialog: print changed nothing
    const Seen both = RunIn(true,
                            callees + "rule anyvalue E()\n{\n    return Note(\"a\") and "
                                      "Note(\"b\") and G = 711;\n}\n",
                            true);
    EXPECT_EQ(both.value, "false");
    ASSERT_TRUE(YObjectGetValue(Find(dialog_, "G"), YA_value, nullptr, nullptr, &g, 0));
    EXPECT_EQ(g.v.i, 711) << "both operands of `and` ran";
    EXPECT_EQ(ytree::tree.depth, 0u);
}

// Where each evaluator writes: the tree evaluator's `print` lines and error reports (the
// message, then the rule with the failing node in reverse video) go to the error window
// and leave the log alone; the p-code interpreter's go to the log.
TEST_F(EvalDiffTest, EachEvaluatorReportsOnItsOwnStream) {
    const struct {
        bool tree;
        const char* body;
        const char* errWin;
        const char* log;
    } cases[] = {
        {true, "print 1 + 2;", "(1 + 2) = 3\n", ""},
        {true, "print \"a\" + \"b\"; print G;", "(\"a\" + \"b\") = \"ab\"\nG = 7\n", ""},
        {true, "G := 1 / 0;",
         "\n\n***ERROR IN EVAL: Division by zero\nrule anyvalue E\n{\n    G := \x1B[0;7m(1 / "
         "0)\x1B[0m;\n    return 1;\n}\n",
         ""},
        // a report in the middle keeps its place among the printed lines
        {true, "print 1; G := 1 / 0; print 2;",
         "1 = 1\n\n\n***ERROR IN EVAL: Division by zero\nrule anyvalue E\n{\n    print 1;\n    G "
         ":= \x1B[0;7m(1 / 0)\x1B[0m;\n    print 2;\n    return 1;\n}\n2 = 2\n",
         ""},
        {true, "fail(G := 1 / 0);", "", ""}, // `fail` keeps its errors quiet
        {false, "print 1 + 2;", "", "3\n"},
        {false, "G := 1 / 0;", "",
         "\n\n***ERROR IN EVAL: division by zero\nrule anyvalue E\n{\n    G := \x1B[0;7m(1 / "
         "0)\x1B[0m;\n    return 1;\n}\n"},
    };
    for (const auto& c : cases) {
        const Seen s = RunIn(c.tree, std::string("rule anyvalue E()\n{\n    ") + c.body +
                                         "\n    return 1;\n}\n");
        EXPECT_EQ(s.errWin, c.errWin) << c.body;
        EXPECT_EQ(s.log, c.log) << c.body;
    }
}

// Input strings stay within their declared size; output arguments come back to their
// targets; a function that cannot be called is listed by direction and fails its statement.
TEST_F(EvalDiffTest, FunctionsAreCalledWithinTheirDeclaredSizes) {
    const std::string head = "function integer Compute(string[3] S input, string T output);\n"
                             "rule anyvalue E()\n{\n    variable string T := \"\";\n    ";
    YPcodeServe.functionParams = twoParams;
    YPcodeServe.invoke = recordInput;
    Seen t = RunIn(true, head + "return Compute(\"abcdefgh\", T) + length(T);\n}\n", true);
    EXPECT_EQ(t.value, "6");
    EXPECT_EQ(seenInput, "abc");
    t = RunIn(true, head + "return Compute(\"ab\");\n}\n", true);
    EXPECT_EQ(t.error, "Bad no. of arguments to function (needs 2, gets 1)");
    // strings of a COBOL function are padded to their declared size
    YPcodeServe.stringFill = [](PK_ID) { return int{'*'}; };
    t = RunIn(true, head + "return Compute(\"a\", T);\n}\n", true);
    EXPECT_EQ(seenInput, "a**");
    YPcodeServe.stringFill = YPcodeServeDefault.stringFill;
    // translated strings take up to twice their declared size at the interface (line ends
    // become two bytes in code page 6)
    YPcodeServe.interfacePage = [] { return uint8_t{6}; };
    t = RunIn(true, head + "return Compute(\"a\\n\\n\\n\", T);\n}\n", true);
    EXPECT_EQ(seenInput, "a\r\n\r\n\r");
    YPcodeServe.interfacePage = YPcodeServeDefault.interfacePage;
    YPcodeServe.invoke = YPcodeServeDefault.invoke; // nothing is bound
    t = RunIn(true, head + "Compute(\"abcdefgh\", T);\n    return 1;\n}\n", true);
    EXPECT_EQ(t.value, "1");
    EXPECT_EQ(t.errWin,
              "Function D.W.Compute would be called with:\n   0: \"abc\" -> nil\n   1: nil -> T\n");
    EXPECT_EQ(t.log, "");
    YPcodeServe = YPcodeServeDefault;
}

} // namespace
