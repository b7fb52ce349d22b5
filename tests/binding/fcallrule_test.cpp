// Application functions called from rules written in dialog script: a bound function is
// called with its arguments and hands back its result and outputs; one that cannot be
// called runs its simulation rule or is listed in the log; one that fails makes the rule
// fail.
#include "fcallfix.h"
#include "object/decl/funcbind.h"
#include "rule/evalcall.h"

namespace {

using W = uintptr_t;

W add(W a, W b) {
    return static_cast<W>(static_cast<uint32_t>(a + b));
}
W nameOut(W place) {
    static char text[] = "hello";
    *reinterpret_cast<char**>(place) = text;
    return 0;
}
PK_ID deadId = 0;
W makeDead() {
    return deadId;
}

const char* const kDialog = "dialog D\n"
                            "function integer Add(integer A input, integer B input);\n"
                            "function integer Name(string[10] S output);\n"
                            "function object Make();\n"
                            "function integer Sim(integer X input)\n{\n    return X * 2;\n}\n"
                            "function integer Listed(integer X input, string T output);\n"
                            "function cobol integer Cob(integer X input);\n"
                            "window W\n{\n"
                            "    rule anyvalue R1()\n    {\n        return Add(2, 3);\n    }\n"
                            "    rule anyvalue R2()\n    {\n        variable string T;\n"
                            "        Name(T);\n        return T;\n    }\n"
                            "    rule anyvalue R3()\n    {\n        return Make();\n    }\n"
                            "    rule anyvalue R4()\n    {\n        return Sim(4);\n    }\n"
                            "    rule anyvalue R5()\n    {\n        variable string T := \"a\";\n"
                            "        return Listed(1, T);\n    }\n"
                            "    rule anyvalue R6()\n    {\n        return Cob(1);\n    }\n"
                            "}\n";

// The message of the first evaluation error in a piece of the log, "" without one.
std::string firstEvalError(const std::string& log) {
    const std::string mark = "***ERROR IN EVAL: ";
    size_t at = log.find(mark);
    if (at == std::string::npos) return "";
    at += mark.size();
    return log.substr(at, log.find('\n', at) - at);
}

class FcallRule : public FcallTest {};

TEST_F(FcallRule, RulesCallBoundAndUnboundFunctions) {
    PK_ID d = Parse(kDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    Bind(Child(d, "Add"), Entry(&add));
    Bind(Child(d, "Name"), Entry(&nameOut));
    Bind(Child(d, "Make"), Entry(&makeDead));
    Bind(Child(d, "Cob"), RecordingOf(1));
    deadId = YIdMake(YIdModule(d), 999);
    PK_ID w = Child(d, "W");
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(w, YA_NamedRuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 6);
    const std::vector<PK_ID> rules(vec->data, vec->data + vec->count);
    struct Case {
        const char* value; // the result, or the first evaluation error
        const char* logged;
    } cases[] = {
        {"5", ""},
        {"\"hello\"", ""},
        {"application function failed", "returned bad object ID"},
        {"8", ""},
        {"nothing", "Function D.Listed would be called with:\n   0: 1 (input)\n   1: - (output)\n"},
        {"application function failed", "[E: No cobol bindings available]"},
    };
    for (size_t k = 0; k < rules.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const size_t before = Log().size();
        const uint32_t scratch = YArenaMark(YScratchArena);
        PK_ID self = w;
        YValue result;
        const int ok = YEvalCallRule(rules[k], &self, 0, nullptr, &result);
        const std::string log = Log().substr(before);
        EXPECT_EQ(ok ? ShowValue(result) : firstEvalError(log), cases[k].value) << log;
        if (result.type == DT_string) YMemFree(result.v.s);
        EXPECT_NE(log.find(cases[k].logged), std::string::npos) << log;
        EXPECT_EQ(YArenaMark(YScratchArena), scratch) << "output buffers given back";
    }
    EXPECT_EQ(entryLog.calls, 0) << "a COBOL function without records goes to its binding";
}

} // namespace

namespace {

// A function that lost its entry is bound again from the map its dialog keeps, just before
// a rule would give it up.
TEST_F(FcallRule, AnUnboundFunctionIsBoundFromTheKeptMapFirst) {
    PK_ID d = Parse(kDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    YFuncMapEntry map[] = {{const_cast<char*>("Add"), Entry(&add), 0}};
    ASSERT_EQ(YFuncBindFunctions(map, 1, d, 0, 0), 1);
    ASSERT_EQ(YFuncUnbindAll(d), 1);
    PK_ID w = Child(d, "W");
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(w, YA_NamedRuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 6);
    PK_ID self = w;
    YValue result;
    ASSERT_EQ(YEvalCallRule(vec->data[0], &self, 0, nullptr, &result), 1) << Log();
    EXPECT_EQ(ShowValue(result), "5");
    EXPECT_EQ(Log().find("would be called"), std::string::npos) << Log();
}

} // namespace
