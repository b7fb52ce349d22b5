// Rule call frames: the dispatcher opens the frame of a rule calling itself and ends a frame
// that has nothing to hand back on a short way, and leaves the rest (strings to hand back,
// output arguments, other rules, traces, errors) to the full call and the full end. Both
// ways give the same results, reports and trace lines, and leave no frame or lock behind.
#include <string>

#include "interpfix.h"
#include "object/core/slot.h"
#include "rule/interp.h"

namespace {

class FrameTest : public InterpTest {
  protected:
    void TearDown() override {
        YPcodeCombining = true;
        InterpTest::TearDown();
    }
    // The result of the first rule, what the call wrote to the log and the trace lines, with
    // the dispatcher's short ways (combining on) or without them.
    std::string RunWay(const std::string& rules, bool combining) {
        YPcodeCombining = combining;
        const size_t log = Log().size(), trace = Trace().size();
        const std::string value = Run(rules);
        return value + "\n" + Log().substr(log) + Trace().substr(trace);
    }
};

// Rules called from the first one, E: self-recursive ones with integer, string and output
// arguments, locals and string locals, and a mutual recursion.
const char kCallees[] =
    "rule integer Sum(integer N)\n{\n    if N = 0 then return 0; endif\n"
    "    return Sum(N - 1) + N;\n}\n"
    "rule string Stars(integer N)\n{\n    if N = 0 then return \"\"; endif\n"
    "    return Stars(N - 1) + \"*\";\n}\n"
    "rule integer Keep(integer N)\n{\n    variable string S := \"k\";\n"
    "    variable integer A := N, B := N * 2;\n    if N = 0 then return 0; endif\n"
    "    return Keep(N - 1) + A + B + length(S);\n}\n"
    "rule Count(integer N, integer T output)\n{\n    if N = 0 then return; endif\n"
    "    T := T + 1;\n    Count(N - 1, T);\n}\n"
    "rule integer Fails(integer N)\n{\n    if N = 0 then return 1 / N; endif\n"
    "    return Fails(N - 1) + 1;\n}\n"
    "rule Nothing(integer N)\n{\n    if N > 0 then Nothing(N - 1); endif\n}\n"
    "rule integer Ping(integer N)\n{\n    if N = 0 then return 0; endif\n"
    "    return Pong(N - 1) + 1;\n}\n"
    "rule integer Pong(integer N)\n{\n    variable integer K := 2;\n"
    "    if N = 0 then return K; endif\n    return Ping(N - 1) * K;\n}\n";

TEST_F(FrameTest, ShortAndFullCallsActAlike) {
    const struct {
        const char* body;
        const char* value;
    } cases[] = {
        {"return Sum(40);", "820"}, // across blocks of frames
        {"return Stars(5);", "\"*****\""},
        {"return Keep(20);", "650"},
        {"variable integer T := 0; Count(30, T); return T;", "30"},
        {"return Fails(25);", "failed"},
        {"Nothing(3); return 1;", "1"},
        {"return Stars(2) + Stars(1);", "\"***\""},
        {"return Sum(3) + Keep(1);", "10"},
        {"return Ping(9);", "63"},
        {"return Sum(\"x\");", "failed"},
        // arguments read from locals
        {"variable integer K := 4; return Sum(K) + Keep(K);", "44"},
        {"variable boolean B := true; return Sum(B);", "failed"},
        {"variable string S := \"3\"; return Stars(S);", "failed"},
        {"variable anyvalue A := 2; return Stars(A);", "\"**\""},
    };
    for (const auto& c : cases) {
        const std::string rules =
            "rule anyvalue E()\n{\n    " + std::string(c.body) + "\n}\n" + kCallees;
        const std::string shortWay = RunWay(rules, true);
        EXPECT_EQ(shortWay.substr(0, shortWay.find('\n')), c.value) << c.body << "\n" << shortWay;
        EXPECT_EQ(shortWay, RunWay(rules, false)) << c.body;
        EXPECT_EQ(YPcodeInterp.level, 0u) << c.body;
    }
}

TEST_F(FrameTest, TracedCallsTakeTheFullWay) {
    CaptureTrace();
    const std::string rules =
        "rule anyvalue E()\n{\n    return Stars(Sum(2));\n}\n" + std::string(kCallees);
    const std::string shortWay = RunWay(rules, true);
    EXPECT_EQ(shortWay, RunWay(rules, false));
    for (const char* part : {"[RC] D.W:Sum (2)", "[RC] D.W:Sum (0)", "[RR] D.W:Sum = 0",
                             "[RR] D.W:Sum = 3", "[RC] D.W:Stars (3)", "[RR] D.W:Stars = "})
        EXPECT_NE(shortWay.find(part), std::string::npos) << part << "\n" << shortWay;
}

// A frame level first reached by a rule with few locals is used again by one with more.
TEST_F(FrameTest, AFrameTakesTheLocalsOfEachCall) {
    std::vector<PK_ID> rules =
        Rules("rule integer Few(integer N)\n{\n    if N = 0 then return 0; endif\n"
              "    return Few(N - 1) + 1;\n}\n"
              "rule integer Many(integer N)\n{\n"
              "    variable integer A := N, B := 1, C := 2, D := 3, E := 4, F := 5;\n"
              "    if N = 0 then return A + B + C + D + E + F; endif\n"
              "    return Many(N - 1) + A;\n}\n");
    ASSERT_EQ(rules.size(), 2u) << ErrWin();
    EXPECT_EQ(Call(rules[0], {Int(70)}), "70");
    EXPECT_EQ(Call(rules[1], {Int(70)}), "2500");
    EXPECT_EQ(Call(rules[0], {Int(70)}), "70");
    EXPECT_EQ(YObjectLockCount(rules[0]), 0);
    EXPECT_EQ(YObjectLockCount(rules[1]), 0);
    EXPECT_EQ(YPcodeInterp.level, 0u);
}

// A stand-in builtin that deletes the rule that calls it; it gives 1.
int deleteCaller(YPcodeFrame* f, unsigned, unsigned, YValue*, YValue* result) {
    YObjectDelete(f->rule, 0, 1, 0, 0);
    *result = YValueInt(1);
    return 0;
}

// A called rule deleted while it runs ends its run on its own lock, which its end lets go
// (the caller's code still refers to it, so it stays). Deleted in its innermost call, a rule
// that calls itself runs on in the outer calls with its code as it was.
TEST_F(FrameTest, ARuleDeletedWhileItRunsEndsItsRun) {
    const char* const callees[] = {
        "rule integer Gone(integer N)\n{\n    return length(\"x\") + N;\n}\n",
        "rule integer Gone(integer N)\n{\n    if N = 0 then return length(\"x\"); endif\n"
        "    return Gone(N - 1) + 1;\n}\n",
    };
    for (const char* callee : callees)
        for (bool combining : {true, false}) {
            YPcodeCombining = combining;
            std::vector<PK_ID> rules =
                Rules("rule anyvalue E()\n{\n    return Gone(3) * 10;\n}\n" + std::string(callee));
            ASSERT_EQ(rules.size(), 2u) << ErrWin();
            YPcodeServe.builtin = deleteCaller;
            EXPECT_EQ(Call(rules[0]), "40") << callee;
            YPcodeServe = YPcodeServeDefault;
            ASSERT_TRUE(YObjectIsLive(rules[1]));
            EXPECT_EQ(YObjectLockCount(rules[1]), 0);
            EXPECT_EQ(YObjectLockCount(rules[0]), 0);
            EXPECT_EQ(YPcodeInterp.level, 0u);
        }
}

} // namespace
