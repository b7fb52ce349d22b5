// The p-code interpreter: rules read from dialog script text are compiled and run through
// the rule entry; each operator, control-flow form, call and limit gives its value or its
// error report; damaged code is refused before it is run.
#include <string>
#include <vector>

#include "file/ffao.h"
#include "file/stream.h"
#include "interpfix.h"
#include "object/core/idvec.h"
#include "object/decl/func.h"
#include "object/decl/rule.h"
#include "rule/event/event.h"
#include "rule/interp.h"

namespace {

TEST_F(InterpTest, EachOperatorGivesItsValue) {
    for (const auto& c : kOperatorCases) {
        const size_t before = Log().size();
        const std::string got = Eval(c.text);
        EXPECT_EQ(got == "failed" ? FirstError(Log().substr(before)) : got, c.value) << c.text;
    }
}

// The statement forms: each body returns the trace of what ran in R (a string).
TEST_F(InterpTest, ControlFlowTakesItsPaths) {
    for (const auto& c : kControlFlowCases) {
        const std::string got = Run(ControlFlowRule(c.text));
        EXPECT_EQ(got, c.value) << c.text;
    }
}

// An error in a plain statement skips the rest of that statement; the next statement runs
// and the call still fails. The report names the message and lists the rule.
TEST_F(InterpTest, AnErrorSkipsItsStatementAndFailsTheCall) {
    std::vector<PK_ID> rules = Rules("rule anyvalue E()\n{\n    variable integer I := 5;\n"
                                     "    print I;\n    if I > 0 then I := I / 0; I := 1; endif\n"
                                     "    G := I;\n    return I;\n}\n");
    ASSERT_EQ(rules.size(), 1u) << ErrWin();
    EXPECT_EQ(Call(rules[0]), "failed");
    EXPECT_EQ(Log().find("5\n\n\n***ERROR IN EVAL: division by zero\nrule anyvalue E\n"), 0u)
        << Log();
    EXPECT_NE(Log().find("\x1B[0;7m(I / 0)\x1B[0m"), std::string::npos) << Log();
    YValue g;
    ASSERT_TRUE(YObjectGetValue(Find(dialog_, "G"), YA_value, nullptr, nullptr, &g, 0));
    EXPECT_EQ(g.v.i, 1); // the statements after the failed one ran
}

TEST_F(InterpTest, NamedRulesAreCalledWithTheirArguments) {
    for (const auto& c : kNamedRuleCases) {
        std::vector<PK_ID> rules = Rules(NamedRuleRules(c.text));
        if (rules.empty()) {
            ADD_FAILURE() << c.text << ": " << ErrWin();
            continue;
        }
        const size_t before = Log().size();
        const std::string got = Call(rules.back());
        EXPECT_EQ(got == "failed" ? FirstError(Log().substr(before)) : got, c.value) << c.text;
    }
}

TEST_F(InterpTest, TheLimitsHold) {
    std::vector<PK_ID> rules =
        Rules("rule integer Down(integer N)\n{\n    if N = 0 then return 0; endif\n"
              "    return Down(N - 1) + 1;\n}\n");
    ASSERT_EQ(rules.size(), 1u) << ErrWin();
    EXPECT_EQ(Call(rules[0], {Int(999)}), "999"); // 1000 frames
    EXPECT_EQ(FirstError(Log()), "");
    EXPECT_EQ(Call(rules[0], {Int(1000)}), "failed");
    EXPECT_EQ(FirstError(Log()), "to many levels of rule recursion (1000)");
    EXPECT_EQ(YPcodeInterp.level, 0u);

    // 63 values fit on the value stack, the 64th does not.
    auto nested = [](int depth) {
        std::string e = "1";
        for (int k = 1; k < depth; ++k) e = "1 + (" + e + ")";
        return e;
    };
    EXPECT_EQ(Eval(nested(63)), "63");
    const size_t before = Log().size();
    EXPECT_EQ(Eval(nested(64)), "failed");
    EXPECT_EQ(FirstError(Log().substr(before)), "internal value stack overflow");

    // The frame takes one execution-stack entry, each nested if one more, the innermost
    // statement one.
    auto ifs = [](int depth) {
        std::string open, close;
        for (int k = 0; k < depth; ++k) open += "if true then ", close += " endif";
        return "rule anyvalue E()\n{\n    variable integer I := 0;\n    " + open + "I := 1;" +
               close + "\n    return I;\n}\n";
    };
    EXPECT_EQ(Run(ifs(61)), "1");
    const size_t again = Log().size();
    EXPECT_EQ(Run(ifs(62)), "failed");
    EXPECT_EQ(FirstError(Log().substr(again)), "internal execution stack overflow");
}

// Code from outside that points out of its arrays, or into an instruction, is refused before
// it runs: no damaged word is used.
TEST_F(InterpTest, DamagedCodeIsRefused) {
    const std::string rule = "rule anyvalue E(integer A)\n{\n    variable integer I := 5;\n"
                             "    return I + 70000 + A;\n}\n";
    // Code: 0 PP_PUSH [5], 2 QINT_POS 5, 3 SET VAR_0, 4 PP_POP, 5 PP_PUSH [F], 7 GET VAR_0,
    // 8 GET CONST [0], 10 ARITH +, 11 GET ARG_0, 12 ARITH +, 13 RETURN, 14 PP_POP,
    // 15 NOTHING, 16 RETURN.
    const struct {
        const char* what;
        unsigned at;
        YPcodeWord word;
        const char* message;
        uint16_t count = 0; // the code cut to this length
    } cases[] = {
        {"jump past the end", 1, 0x7000, "internal eval error"},
        {"pool index", 9, 7, "internal eval error"},
        {"local number", 7, YPcodeMake(YOP_GET, YAK_VAR_0 + 3), "internal eval error"},
        {"argument number", 11, YPcodeMake(YOP_GET, YAK_ARG_0 + 2), "internal eval error"},
        {"local by word", 7, YPcodeMake(YOP_GET, YAK_VAR_N), "internal eval error"},
        {"unknown opcode", 0, YPcodeMake(200), "internal eval error"},
        {"jump into an instruction", 1, 9, "internal eval error"},
        {"access kind", 7, YPcodeMake(YOP_GET, 99), "internal eval error"},
        {"cut off", 12, YPcodeMake(YOP_GOTO), "internal eval error", 13},
        {"running off the end", 12, YPcodeMake(YOP_ARITH, 73), "internal eval error", 13},
    };
    for (const auto& c : cases) {
        std::vector<PK_ID> rules = Rules(rule);
        ASSERT_EQ(rules.size(), 1u) << ErrWin();
        ASSERT_TRUE(YRuleCompile(rules[0]));
        YRuleCompiled* code = static_cast<YRuleObject*>(YObjectPeek(rules[0]))->rule.code;
        ASSERT_EQ(code->count, 17u);
        EXPECT_EQ(Call(rules[0], {Int(1)}), "70006") << c.what;
        ASSERT_LT(c.at, code->count);
        code->words[c.at] = c.word;
        if (c.count) code->count = c.count;
        code->checked = 0; // changed outside the compiler: checked again before it runs
        const size_t before = Log().size();
        EXPECT_EQ(Call(rules[0], {Int(1)}), "failed") << c.what;
        EXPECT_EQ(FirstError(Log().substr(before)), c.message) << c.what;
    }
}

// Code that passes the check but takes values from an empty stack (here in place of the
// first instruction that pushes one): every such instruction reports it and fails the call,
// in the dispatcher's fast cases and in full.
TEST_F(InterpTest, AnEmptyValueStackIsReported) {
    const std::string rule = "rule anyvalue E(integer A)\n{\n    variable integer I := 5;\n"
                             "    return I + 70000 + A;\n}\n";
    const struct {
        const char* what;
        YPcodeWord word; // at 2, in place of QINT_POS 5 (see DamagedCodeIsRefused)
    } cases[] = {
        {"for start", YPcodeMake(YOP_INIFOR)},
        {"for start without step", YPcodeMake(YOP_INIFOR_1)},
        {"for store", YPcodeMake(YOP_SETFOR, YAK_VAR_0)},
        {"print", YPcodeMake(YOP_PRINT)},
        {"trace", YPcodeMake(YOP_TRACE)},
        {"return", YPcodeMake(YOP_RETURN)},
        {"pop", YPcodeMake(YOP_POP, 1)},
        {"comparison", YPcodeMake(YOP_COMP, YOP_EQ)},
        {"arithmetic", YPcodeMake(YOP_ARITH, YOP_ADD)},
        {"logic", YPcodeMake(YOP_LOGIC, YOP_AND)},
        {"unary", YPcodeMake(YOP_UNARY, YOP_MINUS)},
        {"builtin", YPcodeMake(YOP_BUILTIN_0 + 1, 1)},
    };
    for (bool combining : {true, false}) {
        YPcodeCombining = combining;
        for (const auto& c : cases) {
            std::vector<PK_ID> rules = Rules(rule);
            ASSERT_EQ(rules.size(), 1u) << ErrWin();
            ASSERT_TRUE(YRuleCompile(rules[0]));
            YRuleCompiled* code = static_cast<YRuleObject*>(YObjectPeek(rules[0]))->rule.code;
            ASSERT_EQ(code->words[2], YPcodeMake(YOP_QINT_POS, 5));
            code->words[2] = c.word;
            code->checked = 0;
            const size_t before = Log().size();
            const char* way = combining ? " (combined)" : " (in full)";
            EXPECT_EQ(Call(rules[0], {Int(1)}), "failed") << c.what << way;
            EXPECT_EQ(FirstError(Log().substr(before)), "internal eval error") << c.what << way;
        }
    }
    YPcodeCombining = true;
}

// The interpreter is the rule entry of event delivery: an event rule runs, and a rule's
// precondition decides (true without one).
TEST_F(InterpTest, EventRulesRunThroughTheEntry) {
    PK_ID d = Parse("dialog D\nvariable integer G := 7;\nwindow W\n{\n"
                    "    on select\n    {\n        G := G * 3;\n    }\n"
                    "    on select\n    if (G > 100)\n    {\n    }\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID w = Find(d, "W");
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(w, YA_RuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 2);
    EXPECT_EQ(YEventCallRule(vec->data[0], w, 0, nullptr), w);
    YValue g;
    ASSERT_TRUE(YObjectGetValue(Find(d, "G"), YA_value, nullptr, nullptr, &g, 0));
    EXPECT_EQ(g.v.i, 21);
    EXPECT_EQ(YEvalPrecondition(vec->data[0], w), 1);
    EXPECT_EQ(YEvalPrecondition(vec->data[1], w), 0);
    EXPECT_EQ(YPcodeInterp.level, 0u);
}

class FunctionTest : public InterpTest {
  protected:
    void TearDown() override {
        YPcodeServe = YPcodeServeDefault;
        YFunctionEntry = YFunctionEntryDefault;
        InterpTest::TearDown();
    }
    std::string RunWith(const std::string& body) {
        return Run("rule anyvalue E()\n{\n    variable string T;\n    " + body + "\n}\n");
    }
};

// Input strings longer than the parameter's declared length are cut at that length.
TEST_F(FunctionTest, AFunctionCallIsCheckedAndListedWhenNotBound) {
    const std::string head =
        "dialog D\nfunction integer Compute(string[3] S input, string T output);\n"
        "window W\n{\n    rule anyvalue E()\n    {\n        variable string T := \"\";\n";
    const struct {
        const char* body;
        bool usable;
        const char* value; // result, or the first error
        const char* seen;  // what the function got
    } cases[] = {
        {"return Compute(\"abcdefgh\", T);", true, "3", "abc"},
        {"return Compute(\"ab\", T);", true, "2", "ab"},
        {"Compute(\"abcdefgh\", T); return T;", true, "\"out\"", "abc"},
        {"return Compute(\"ab\");", true, "Bad argcount", ""},
        {"return Compute(1, T);", true, "bad type of parameter 1", ""},
        {"return Compute(\"ab\", T);", false, "Function cannot be used in rules", ""},
    };
    for (const auto& c : cases) {
        PK_ID d = Parse(head + "        " + c.body + "\n    }\n}\n");
        ASSERT_NE(d, 0u) << ErrWin();
        dialog_ = d;
        auto* vec =
            reinterpret_cast<const YIdVector*>(YObjectQuery(Find(d, "W"), YA_NamedRuleVec, 0));
        ASSERT_TRUE(vec && vec->count == 1);
        YPcodeServe = YPcodeServeDefault;
        if (c.usable) YPcodeServe.functionParams = twoParams;
        YPcodeServe.invoke = recordInput;
        seenInput.clear();
        const size_t before = Log().size();
        const std::string got = Call(vec->data[0]);
        EXPECT_EQ(got == "failed" ? FirstError(Log().substr(before)) : got, c.value) << c.body;
        EXPECT_EQ(seenInput, c.seen) << c.body;
    }
    // Not bound: the call is listed by direction, the result is void.
    PK_ID d = Parse(head + "        return Compute(\"abcdefgh\", T);\n    }\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    dialog_ = d;
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(Find(d, "W"), YA_NamedRuleVec, 0));
    YPcodeServe = YPcodeServeDefault;
    YPcodeServe.functionParams = twoParams;
    const size_t before = Log().size();
    EXPECT_EQ(Call(vec->data[0]), "nothing");
    EXPECT_EQ(Log().substr(before), "Function D.Compute would be called with:\n"
                                    "   0: \"abcdefgh\" (input)\n   1: - (output)\n");
}

// Every function is usable in rules with the parameters it declares.
int declaredParams(PK_ID function, uint8_t* types, uint8_t* directions, uint16_t* lengths) {
    YFuncDecl decl;
    if (!YFuncGetDecl(function, &decl)) return -1;
    for (unsigned k = 0; k < decl.count; ++k) {
        types[k] = decl.params[k].datatype;
        directions[k] = decl.params[k].direction;
        lengths[k] = decl.params[k].size;
    }
    return decl.count;
}

// The function's simulation rule stands in for every function.
PK_ID simulationRule(PK_ID function) {
    void* object = YObjectLock(function);
    PK_ID rule = object ? static_cast<YFuncObject*>(object)->func.simrule : 0;
    if (object) YObjectUnlock(function, object);
    return rule;
}

// A simulated function is called by its name from a rule: its body stands in for it, and
// the name finds the function, not the body.
TEST_F(FunctionTest, ASimulatedFunctionIsCalledByItsName) {
    PK_ID d = Parse("dialog D\nfunction integer Twice(integer X input)\n{\n    return X * 2;\n}\n"
                    "window W\n{\n    rule integer E(integer A)\n    {\n"
                    "        return Twice(A) + Twice(1);\n    }\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    dialog_ = d;
    std::vector<PK_ID> rules = listOf(Find(d, "W"), YA_NamedRuleVec);
    ASSERT_EQ(rules.size(), 1u);
    YPcodeServe.functionParams = declaredParams;
    YFunctionEntry.simulationRule = simulationRule;
    EXPECT_EQ(Call(rules[0], {Int(20)}), "42") << Log();
    EXPECT_EQ(YLabelResolve(YLabelLookup(d, "Twice"), 0), Find(d, "Twice"));
}

// Attributes are read and set through the object store; places that cannot take a value
// say so.
TEST_F(InterpTest, AttributesAndAssignments) {
    selfPath_ = "G";
    for (const auto& c : kAttributeCases) {
        const size_t before = Log().size();
        const std::string got = Run(AttributeRule(c.text));
        EXPECT_EQ(got == "failed" ? FirstError(Log().substr(before)) : got, c.value) << c.text;
    }
}

// Strings made by a statement are released at its end: a loop may make far more string
// bytes than the arena holds; a single string that does not fit is refused.
TEST_F(InterpTest, StringsLiveUntilTheirStatementEnds) {
    EXPECT_EQ(Run("rule anyvalue E()\n{\n    variable string S := \"0123456789\";\n"
                  "    variable integer N;\n    variable integer L;\n"
                  "    for N := 1 to 20000 do if S + S + S + S = S then L := 1; endif endfor\n"
                  "    return S;\n}\n"),
              "\"0123456789\"");
    const size_t before = Log().size();
    EXPECT_EQ(Run("rule anyvalue E()\n{\n    variable string S := \"0123456789\";\n"
                  "    variable integer N;\n"
                  "    for N := 1 to 12 do S := S + S; endfor\n    return S;\n}\n"),
              "failed");
    EXPECT_EQ(FirstError(Log().substr(before)), "string buffers exhausted");
}

TEST_F(InterpTest, CallsAreTraced) {
    CaptureTrace();
    selfPath_ = "G";
    std::vector<PK_ID> rules = Rules("rule integer Twice(integer X, integer Y output)\n{\n"
                                     "    Y := X;\n    this.value := X;\n    return X * 2;\n}\n"
                                     "rule anyvalue E()\n{\n    variable integer V;\n"
                                     "    return Twice(21, V) + V;\n}\n");
    ASSERT_EQ(rules.size(), 2u) << ErrWin();
    EXPECT_EQ(Call(rules[1]), "63");
    const std::string trace = Trace();
    for (const char* part :
         {"[RC] D.W:E ()", "[RC] D.W:Twice (21, -?-)", "[SV] variable D.G.value := 21;",
          "[RA] Output argument 2 = 21", "[RR] D.W:Twice = 42", "[RR] D.W:E = 63"})
        EXPECT_NE(trace.find(part), std::string::npos) << part << "\n" << trace;
}

// A method stand-in: the sum of its integer arguments.
int sumMethod(YPcodeFrame*, const YValue*, YValue*, unsigned count, YValue* args, YValue* result) {
    int32_t sum = 0;
    for (unsigned k = 0; k < count; ++k) sum += args[k].v.i;
    *result = YValueInt(sum);
    return 0;
}

// Predefined methods pop their arguments; a prepared call leaves them for FINCALL. Either
// way the result takes the object's place.
TEST_F(FunctionTest, MethodsAreCalledOnLiveObjects) {
    const struct {
        const char* body;
        bool served;
        const char* value;
    } cases[] = {
        {"return this:insert(1, 2) + 10;", true, "13"},
        {"return this:Mine(4) + this:Mine(5);", true, "9"},
        {"return this:insert(1, 2);", false, "error in method call"},
        {"V := null; return V:insert(1, 2);", true, "invalid object"},
    };
    for (const auto& c : cases) {
        YPcodeServe = YPcodeServeDefault;
        if (c.served) YPcodeServe.method = sumMethod;
        const size_t before = Log().size();
        const std::string got = Run("rule anyvalue E()\n{\n    variable anyvalue V;\n    " +
                                    std::string(c.body) + "\n}\n");
        EXPECT_EQ(got == "failed" ? FirstError(Log().substr(before)) : got, c.value) << c.body;
    }
}

// An output argument whose place is an attribute is written back through the object store.
TEST_F(InterpTest, OutputArgumentsGoBackToTheirPlaces) {
    selfPath_ = "G";
    std::vector<PK_ID> rules = Rules("rule Out(integer X output)\n{\n    X := 9;\n}\n"
                                     "rule anyvalue E()\n{\n    variable integer L;\n"
                                     "    Out(this.value);\n    Out(L);\n    return G + L;\n}\n");
    ASSERT_EQ(rules.size(), 2u) << ErrWin();
    EXPECT_EQ(Call(rules[1]), "18");
}

} // namespace

namespace {

// With the debugger link up, the rule stops at every statement; a break requested from
// outside asks the debugger (none is linked: it lets the rule go on) and steps from there.
TEST_F(InterpTest, StopPointsAskTheDebuggerAndGoOn) {
    YRuleDebugLink = true;
    YPcodeBreakRequest = true;
    const std::string value = Eval("I * 2 + 1");
    YRuleDebugLink = false;
    EXPECT_EQ(value, "11");
    EXPECT_FALSE(YPcodeBreakRequest) << "the request was taken";
    YPcodeBreakRequest = false;
}

} // namespace
