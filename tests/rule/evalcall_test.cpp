// The rule call entries and method calls: arguments are checked before a rule runs, a
// precondition that gives no truth value blocks its rule, methods find the named rule that
// serves them (on the object, on its model, `:super`), and the interpreter choice.
#include <cstdlib>
#include <string>
#include <vector>

#include "binding/ucalls.h"
#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/idvec.h"
#include "rule/evalcall.h"
#include "rule/event/event.h"
#include "rulefix.h"

namespace {

// The messages of the evaluation errors in a log, separated by "|".
std::string Errors(const std::string& log) {
    const std::string mark = "***ERROR IN EVAL: ";
    std::string out;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
        at += mark.size();
        out += (out.empty() ? "" : "|") + log.substr(at, log.find('\n', at) - at);
    }
    return out;
}

class EvalCallTest : public ParsedRuleTest {
  protected:
    // Reads a dialog with a counter G and a window W (with model M) holding the rules.
    void Read(const std::string& modelRules, const std::string& rules) {
        dialog_ = Parse("dialog D\nvariable integer G := 0;\nmodel window M\n{\n" + modelRules +
                        "}\nM W\n{\n" + rules + "}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    PK_ID Rule(const char* owner, unsigned n, PK_Attribute which = YA_NamedRuleVec) {
        auto* vec =
            reinterpret_cast<const YIdVector*>(YObjectQuery(Find(dialog_, owner), which, 0));
        return vec && n < vec->count ? vec->data[n] : 0;
    }
    int Counter() {
        YValue g;
        EXPECT_TRUE(YObjectGetValue(Find(dialog_, "G"), YA_value, nullptr, nullptr, &g, 0));
        return g.v.i;
    }
    // Calls a rule of W for W: "$V" of the result, or the evaluation errors it reported (the
    // p-code interpreter reports on the log, the tree evaluator on the error window).
    std::string Call(PK_ID rule, std::vector<YValue> args) {
        PK_ID self = Find(dialog_, "W");
        auto reports = [this] { return YEvalUseNew() ? Log() : ErrWin(); };
        const size_t before = reports().size();
        YValue result;
        const int ok =
            YEvalCallRule(rule, &self, static_cast<int>(args.size()), args.data(), &result);
        std::string text = ok ? Show(result) : Errors(reports().substr(before));
        if (result.type == DT_string) YMemFree(result.v.s);
        return text;
    }
    PK_ID dialog_ = 0;
};

TEST_F(EvalCallTest, ArgumentsAreCheckedBeforeTheRuleRuns) {
    Read("", "rule integer Two(integer A, string B)\n{\n    G := G + 1;\n    return A;\n}\n"
             "rule integer Out(integer A output)\n{\n    A := 2;\n    return 5;\n}\n");
    const struct {
        unsigned rule;
        std::vector<YValue> args;
        const char* expect;
        bool ran;
    } cases[] = {
        {0, {}, "rule expects 2 args, but got 0", false},
        {0, {Int(1)}, "rule expects 2 args, but got 1", false},
        {0, {Int(1), Int(2), Int(3)}, "rule expects 2 args, but got 3", false},
        {0,
         {YValueStr("x"), YValueStr("y")},
         "argument clash in argument 0, expected integer got string",
         false},
        {0,
         {YValueStr("x"), Int(2)},
         "argument clash in argument 0, expected integer got string|argument clash in argument 1, "
         "expected string got integer",
         false},
        {0, {Int(3), YValueStr("y")}, "3", true},
        {1, {YValueStr("no value expected")}, "5", false}, // an output argument brings none
    };
    for (const auto& c : cases) {
        const int before = Counter();
        YErrorStackClear();
        EXPECT_EQ(Call(Rule("W", c.rule), c.args), c.expect) << c.expect;
        EXPECT_EQ(Counter() - before, c.ran ? 1 : 0) << c.expect;
        if (c.expect[0] == 'r' || c.expect[0] == 'a') {
            EXPECT_EQ(TopErrorCode(), 1018u) << c.expect;
        }
    }
    EXPECT_EQ(YPcodeInterp.level, 0u);
}

TEST_F(EvalCallTest, APreconditionWithoutTruthValueBlocksItsRule) {
    Read("", "on select\n{\n}\n"
             "on select\nif (G = 0)\n{\n}\n"
             "on select\nif (G = 1)\n{\n}\n"
             "on select\nif (.visible)\n{\n}\n");
    const PK_ID w = Find(dialog_, "W");
    const struct {
        unsigned rule;
        int holds;
        const char* error;
    } cases[] = {
        {0, 1, ""}, // no precondition: the rule always runs
        {1, 1, ""},
        {2, 0, ""},
        {3, 0, "cannot booleanize precondition"},
    };
    for (const auto& c : cases) {
        const size_t before = Log().size();
        EXPECT_EQ(YEvalPrecondition(Rule("W", c.rule, YA_RuleVec), w), c.holds) << c.rule;
        EXPECT_EQ(Errors(Log().substr(before)), c.error) << c.rule;
    }
}

// Size on the model adds 1; W's own Size calls the model's through `:super` and multiplies.
TEST_F(EvalCallTest, MethodsRunTheNamedRuleThatServesThem) {
    Read("rule integer Size(integer X)\n{\n    return X + 1;\n}\n"
         "rule integer Only(integer X)\n{\n    return X * 100;\n}\n"
         "rule integer Lone()\n{\n    return this:super();\n}\n",
         "rule integer Size(integer X)\n{\n    return this:super(X) * 10;\n}\n"
         "rule integer Top()\n{\n    return this:super();\n}\n"
         "rule integer Deep(integer N)\n{\n    if N = 0 then return 0; endif\n"
         "    return this:Deep(N - 1) + 1;\n}\n"
         "rule anyvalue E(integer K)\n{\n"
         "    if K = 1 then return this:Size(4); endif\n"
         "    if K = 2 then return this:Only(2); endif\n"
         "    if K = 3 then return this:Top(); endif\n"
         "    if K = 4 then return this:Size(1, 2); endif\n"
         "    if K = 5 then return this:Size(\"x\"); endif\n"
         "    if K = 6 then return this:Missing(1); endif\n"
         "    if K = 8 then return this:call(:Size, 4); endif\n"
         "    if K = 9 then return this:Deep(900); endif\n"
         "    if K = 10 then return this:Deep(2000); endif\n"
         "    return 0;\n}\n");
    const struct {
        int k;
        const char* expect;
    } cases[] = {
        {1, "50"},  // W's rule, then the model's through :super
        {2, "200"}, // found on the model only
        {3, "no super method defined"},
        {4, "rule expects 1 args, but got 2"},
        {5, "argument clash in argument 0, expected integer got text"},
        {6, "error in method call"}, // no rule serves it: the class method refuses
        {8, "50"},                   // :call with a method value: the rule serving that method
        {9, "900"},                  // methods nest like rule calls, up to the limit
        {10, "to many levels of rule recursion (1000)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(Rule("W", 3), {Int(c.k)}), c.expect) << c.k;
    EXPECT_EQ(YPcodeInterp.level, 0u);
}

TEST_F(EvalCallTest, MethodCallsAreTraced) {
    Read("", "rule anyvalue E()\n{\n    return this:Missing(1, \"a\");\n}\n");
    CaptureTrace();
    Call(Rule("W", 0), {});
    EXPECT_NE(Trace().find("[MC] D.W:Missing (1, \"a\")"), std::string::npos) << Trace();
}

TEST_F(EvalCallTest, TheOldInterpreterIsAskedForByAnyValue) {
    Read("", "rule anyvalue Up()\n{\n    return toupper(\"a\");\n}\n");
    const struct {
        const char* definition;
        int useNew;
    } cases[] = {{nullptr, 1}, {"TPK_EVAL_OLD=", 0}, {"TPK_EVAL_OLD=1", 0}};
    if (std::getenv("TPK_EVAL_OLD")) GTEST_SKIP() << "TPK_EVAL_OLD is set";
    CaptureTrace();
    for (const auto& c : cases) {
        YEnvRemove("TPK_EVAL_OLD");
        if (c.definition) YEnvDefine(c.definition);
        YEvalUseNewReset();
        const size_t traced = Trace().size();
        EXPECT_EQ(YEvalUseNew(), c.useNew);
        EXPECT_NE(Trace().substr(traced).find(c.useNew ? "Using new rule interpreter"
                                                       : "Using old rule interpreter"),
                  std::string::npos);
        // The tree evaluator has no `toupper`; the p-code interpreter has.
        EXPECT_EQ(Call(Rule("W", 0), {}),
                  c.useNew ? "\"A\""
                           : "Unsupported function|Type clash: function declared as anyvalue "
                             "returned void");
    }
    YEnvRemove("TPK_EVAL_OLD");
    YEvalUseNewReset();
}

} // namespace
