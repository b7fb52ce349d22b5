// Calling rules, application functions and methods through the programming interface:
// arguments checked against the declarations one by one, output arguments
// written back with flag bit 1, string results in the interface string arena under its
// release rule, and the run states 4 and 6 admitted only with option 0x8.
#include <cstring>
#include <string>
#include <vector>

#include "fcallfix.h"
#include "file/runenv.h"
#include "pk.h"
#include "pkvalue.h"

namespace {

using W = uintptr_t;

PK_Value CallVoid() {
    PK_Value v{};
    v.type = DT_void;
    return v;
}

W shoutEntry(W n, W place) {
    static char text[] = "echo";
    *reinterpret_cast<char**>(place) = text;
    static char loud[] = "LOUD";
    return n ? reinterpret_cast<W>(loud) : 0;
}

const char* const kCallDialog =
    "dialog D\n"
    "function string Shout(integer N input, string T output);\n"
    "function callback Cb();\n"
    "window W\n{\n"
    "    pushbutton B\n    {\n    }\n"
    "    rule string Join(integer N input, string S input, string T output)\n    {\n"
    "        T := S + \"!\";\n        return S + \"?\";\n    }\n"
    "    rule integer Hello(integer X)\n    {\n        return X + 1;\n    }\n"
    "    rule integer Zero()\n    {\n        return 0;\n    }\n"
    "}\n";

class CallTest : public FcallTest {
  protected:
    void SetUp() override {
        FcallTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
        dialog_ = Parse(kCallDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(w_, YA_NamedRuleVec, 0));
        ASSERT_TRUE(vec && vec->count == 3);
        join_ = vec->data[0];
        hello_ = vec->data[1];
        zero_ = vec->data[2];
        dead_ = YIdMake(YIdModule(dialog_), 999);
    }
    std::vector<PK_ErrorCode> Errors() const {
        PK_ErrorCode codes[8] = {};
        int n = YErrorStackCodes(codes, 8);
        return std::vector<PK_ErrorCode>(codes, codes + n);
    }
    static PK_ErrorCode E(YErrorIndex index) { return YErrorCode(index, YSEV_E); }
    PK_ID dialog_ = 0, w_ = 0, join_ = 0, hello_ = 0, zero_ = 0, dead_ = 0;
};

// A rule call with an output argument: the string result and the output come back in the
// interface string arena; only the output argument has flag bit 1.
TEST_F(CallTest, RuleOutputArgumentsAreWrittenBack) {
    PK_Value args[3] = {PkInt(2), PkStr("ab"), CallVoid()};
    args[0].flags = args[1].flags = 0x2; // stale marks from an earlier call
    PK_Value result = PkInt(77);
    ASSERT_EQ(PK_CallRule(join_, w_, 3, args, &result, 0), 1) << Log();
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(result.type, DT_string);
    EXPECT_STREQ(result.v.s, "ab?");
    ASSERT_EQ(args[2].type, DT_string);
    EXPECT_STREQ(args[2].v.s, "ab!");
    EXPECT_EQ(uint32_t{args[2].flags}, 0x2u);
    EXPECT_EQ(uint32_t{args[0].flags}, 0u);
    EXPECT_EQ(uint32_t{args[1].flags}, 0u);
    EXPECT_EQ(int32_t{args[0].v.i}, 2) << "inputs stay";

    // Object 0: the rule's module is the object of the call.
    PK_Value one = PkInt(41);
    ASSERT_EQ(PK_CallRule(hello_, 0, 1, &one, &result, 0), 1);
    EXPECT_EQ(result.type, DT_integer);
    EXPECT_EQ(int32_t{result.v.i}, 42);
}

// Refusals, each with its error (or none) and a void result, in the order the checks come.
TEST_F(CallTest, RuleCallRefusals) {
    const PK_ID button = Find(dialog_, "W.B");
    PK_Value good[9] = {PkInt(1), PkStr("s"), CallVoid()};
    PK_Value misfit[3] = {PkInt(1), PkInt(2), CallVoid()};
    struct Case {
        const char* what;
        PK_ID rule, object;
        int count;
        PK_Value* args;
        std::vector<PK_ErrorCode> errors;
    } cases[] = {
        {"dead rule", dead_, w_, 3, good, {}},
        {"no rule", 0, w_, 3, good, {}},
        {"not a rule", button, w_, 3, good, {E(YE_NotClassRule)}},
        {"two for three", join_, w_, 2, good, {E(YE_ArgCount)}},
        {"nine", join_, w_, 9, good, {E(YE_ArgCount)}},
        {"negative", join_, w_, -1, good, {E(YE_ArgCount)}},
        {"no array", join_, w_, 3, nullptr, {E(YE_ArgCount)}},
        {"integer for string", join_, w_, 3, misfit, {E(YE_BadType)}},
        {"dead object", join_, dead_, 3, good, {E(YE_InvObjID)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PK_Value result = PkInt(5);
        if (c.args) c.args[0].flags = 0x2;
        EXPECT_EQ(PK_CallRule(c.rule, c.object, c.count, c.args, &result, 0), 0);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(result.type, DT_void);
        if (c.args && c.count > 0) {
            EXPECT_EQ(uint32_t{c.args[0].flags}, 0u) << "flag bit 1 cleared";
        }
    }
    EXPECT_EQ(PK_ExecRule(join_, dead_, 0), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_InvObjID)});
    EXPECT_EQ(PK_ExecRule(button, w_, 0), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_NotClassRule)});
    EXPECT_EQ(PK_ExecRule(dead_, w_, 0), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(PK_ExecRule(zero_, w_, 0), 1);
    EXPECT_TRUE(Errors().empty());
}

// A string handed out stays valid until a later call hands out strings without option 0x8;
// that call reuses the arena from its start.
TEST_F(CallTest, StringsLiveUntilTheNextReleasingCall) {
    auto call = [&](const char* s, unsigned options) {
        PK_Value args[3] = {PkInt(0), PkStr(s), CallVoid()};
        PK_Value result{};
        EXPECT_EQ(PK_CallRule(join_, w_, 3, args, &result, options), 1);
        return result.v.s;
    };
    const char* first = call("one", 0);
    const char* second = call("two", 0x8);
    EXPECT_STREQ(first, "one?");
    EXPECT_STREQ(second, "two?");
    EXPECT_NE(first, second);
    const char* third = call("333", 0);
    EXPECT_EQ(third, first) << "the arena was released";
    EXPECT_STREQ(third, "333?");
}

// States 4 and 6 admit the calls only with option 0x8, with a warning that names the call.
TEST_F(CallTest, WarnStatesNeedOption8) {
    PK_Value one = PkInt(1);
    PK_Value result{};
    for (unsigned state : {PK_RS_SysMessageLoop, PK_RS_InputHandler}) {
        SCOPED_TRACE(state);
        YApiSetRunState(state);
        EXPECT_EQ(PK_CallRule(hello_, w_, 1, &one, &result, 0), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_WrongRunState)});
        EXPECT_EQ(PK_CallRule(hello_, w_, 1, &one, &result, 0x8), 1);
        EXPECT_EQ(int32_t{result.v.i}, 2);
        EXPECT_NE(Log().find("PK_CallRule() should not be used in this runstate context - try "
                             "to avoid it"),
                  std::string::npos)
            << Log();
    }
    for (unsigned state : {PK_RS_Booted, PK_RS_FormatFunction, PK_RS_ExternalEvent}) {
        YApiSetRunState(state);
        EXPECT_EQ(PK_CallMethod(w_, 1, 0, nullptr, &result, 0x8), 0) << state;
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_WrongRunState)});
    }
}

// A method labelled like a named rule of the object runs that rule.
TEST_F(CallTest, MethodRunsTheNamedRule) {
    const PK_Method hello = YLabelLookup(YIdModuleObject(dialog_), "Hello");
    ASSERT_NE(hello, 0u);
    PK_Value arg = PkInt(9);
    arg.flags = 0x2;
    PK_Value result{};
    ASSERT_EQ(PK_CallMethod(w_, hello, 1, &arg, &result, 0), 1) << Log();
    EXPECT_EQ(result.type, DT_integer);
    EXPECT_EQ(int32_t{result.v.i}, 10);
    EXPECT_EQ(uint32_t{arg.flags}, 0u);
    PK_Value nine[9] = {};
    EXPECT_EQ(PK_CallMethod(w_, hello, 9, nine, &result, 0), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_ArgCount)});
    EXPECT_EQ(PK_CallMethod(dead_, hello, 1, &arg, &result, 0), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_InvObjID)});
    EXPECT_EQ(result.type, DT_void);
}

// A bound function: result and output string in the interface arena; refusals without an
// error of their own except a misfit type.
TEST_F(CallTest, FunctionCalls) {
    const PK_ID shout = Child(dialog_, "Shout");
    Bind(shout, Entry(&shoutEntry));
    PK_Value args[2] = {PkInt(1), CallVoid()};
    PK_Value result{};
    ASSERT_EQ(PK_CallFunction(shout, 2, args, &result, 0), 1) << Log();
    ASSERT_EQ(result.type, DT_string);
    EXPECT_STREQ(result.v.s, "LOUD");
    ASSERT_EQ(args[1].type, DT_string);
    EXPECT_STREQ(args[1].v.s, "echo");
    EXPECT_EQ(uint32_t{args[1].flags}, 0x2u);
    args[0] = PkInt(0);
    ASSERT_EQ(PK_CallFunction(shout, 2, args, &result, 0), 1);
    EXPECT_STREQ(result.v.s, "") << "a null string comes back empty";

    PK_Value misfit[2] = {PkStr("x"), CallVoid()};
    struct Case {
        const char* what;
        PK_ID function;
        int count;
        PK_Value* args;
        std::vector<PK_ErrorCode> errors;
    } cases[] = {
        {"dead", dead_, 2, args, {}},
        {"a callback", Child(dialog_, "Cb"), 0, nullptr, {}},
        {"not a function", w_, 0, nullptr, {}},
        {"one for two", shout, 1, args, {}},
        {"no array", shout, 2, nullptr, {}},
        {"string for integer", shout, 2, misfit, {E(YE_BadType)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        result = PkInt(3);
        EXPECT_EQ(PK_CallFunction(c.function, c.count, c.args, &result, 0), 0);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(result.type, DT_void);
    }
}

// The call line lists the arguments; the value line follows the call.
TEST_F(CallTest, RuleCallTrace) {
    CaptureTrace();
    PK_Value args[3] = {PkInt(2), PkStr("ab"), CallVoid()};
    PK_Value result{};
    ASSERT_EQ(PK_CallRule(join_, w_, 3, args, &result, 0x8), 1);
    const std::string trace = Trace();
    EXPECT_NE(
        trace.find("PK_CallRule (rule window D.W:Join, window D.W, 2, \"ab\", nothing, 0x0008)"),
        std::string::npos)
        << trace;
    EXPECT_NE(trace.find("value = \"ab?\", inherit = false"), std::string::npos) << trace;
    EXPECT_NE(trace.find("PK_CallRule() = true"), std::string::npos) << trace;
}

} // namespace

namespace {

// A text result stays a text without options 0x1 and 0x2; with them it becomes its string.
TEST_F(CallTest, TextResultsBecomeStringsOnRequest) {
    PK_ID e = Parse("dialog E\ntext Greeting \"Hello\"\n{\n     1: \"Hallo\";\n}\n"
                    "window V\n{\n    rule anyvalue Txt()\n    {\n        return Greeting;\n"
                    "    }\n}\n");
    ASSERT_NE(e, 0u) << ErrWin();
    const PK_ID v = Find(e, "V");
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(v, YA_NamedRuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 1);
    const PK_ID txt = vec->data[0];
    PK_Value result{};
    ASSERT_EQ(PK_CallRule(txt, v, 0, nullptr, &result, 0), 1) << Log();
    EXPECT_EQ(result.type, DT_text);
    for (unsigned options : {0x1u, 0x2u}) {
        ASSERT_EQ(PK_CallRule(txt, v, 0, nullptr, &result, options), 1) << options;
        ASSERT_EQ(result.type, DT_string) << options;
        EXPECT_STREQ(result.v.s, "Hello") << options;
    }
}

} // namespace
