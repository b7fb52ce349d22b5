// The dispatcher's fast path: combined instructions and the instructions it runs itself
// act as the instructions would one by one (same results, same error reports and
// listings, same limits), on their fast path and where they hand over to the full one;
// and a rule that runs keeps its code while the rules it calls run.
#include <random>
#include <string>

#include "file/ffao.h"
#include "interpfix.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/interp.h"
#include "rule/interp_int.h"
#include "rule/rule.h"

namespace {

class CombineTest : public InterpTest {
  protected:
    void TearDown() override {
        YPcodeCombining = true;
        YPcodeServe = YPcodeServeDefault;
        InterpTest::TearDown();
    }
    // The result and what the call wrote to the log, with instructions combined or not.
    std::string RunWay(const std::string& rules, bool combining) {
        YPcodeCombining = combining;
        const size_t before = Log().size();
        const std::string value = Run(rules);
        return value + "\n" + Log().substr(before);
    }
    // The rules give the same result and log both ways, and read every local they declare.
    void ExpectAlike(const std::string& rules, const std::string& what) {
        const std::string combined = RunWay(rules, true);
        EXPECT_EQ(combined.find("not read"), std::string::npos) << what << ": " << combined;
        EXPECT_EQ(combined, RunWay(rules, false)) << what;
    }
};

// A rule E running the statements over its locals; `anyLocal` adds an anyvalue local A.
std::string body(const std::string& statements, bool anyLocal = false) {
    return std::string("rule anyvalue E()\n{\n    variable integer I := 5, Z := 0, N := 0;\n"
                       "    variable string S := \"ab\";\n    variable boolean B := true;\n    ") +
           (anyLocal ? "variable anyvalue A;\n    " : "") + statements + "\n}\n";
}

TEST_F(CombineTest, CombinedInstructionsActAsTheirSequences) {
    const std::string helpers =
        "rule integer Fib(integer N)\n{\n    if N < 2 then return N; endif\n"
        "    return Fib(N - 1) + Fib(N - 2);\n}\n"
        "rule Out(integer X output)\n{\n    X := X + 40;\n}\n"
        "rule integer Dec(integer N)\n{\n    N := N - 1;\n    return N * 2;\n}\n"
        "rule string Twice(string T)\n{\n    return T + T;\n}\n";
    const char* cases[] = {
        // the fast path
        "for N := 0 to 99 do Z := Z + N * 2 + 1; if N % 3 = 0 then Z := Z + 1; endif endfor "
        "return Z;",
        "return Fib(12);",
        "while I < 10 do I := I + 1; endwhile return I;",
        "if I >= 5 then return 1; elseif I < 0 then return 2; else return 3; endif",
        "if 7 <> I then return I - 2147483647 - 3; endif return 0;",
        "case I in 1 .. 4: return 1; in 5, 6: return 2; otherwise: return 3; endcase",
        "return Dec(I) + Dec(-2147483647);",
        "Out(I); return I;",
        "return Fib(I) + Dec(I);",
        "return Twice(S) + Twice(\"c\");",
        "return Dec(\"x\");",
        "return Dec(I, 2);",
        // handed over: errors inside a sequence, other datatypes, conversions
        "return I / Z;",
        "return I % 0;",
        "I := I / 0; return I + 1;",
        "S := S + \"c\"; return S;",
        "I := \"x\"; return I;",
        "if B = true then return S + \"!\"; endif return 0;",
        "if S < \"b\" then return 1; endif return 2;",
        "if I then return 1; endif return 2;",
        "N := I + S; return N;",
        "for N := 2147483646 to 2147483647 do Z := Z + 1; endfor return Z;",
        "for N := 0 to 3 do S := S + \"x\"; endfor return S;",
        "return -2147483647 - 1 / -1;",
        "return (-2147483647 - 1) % -1;",
    };
    for (const char* c : cases) {
        const std::string rules = body(c) + helpers; // the first rule runs
        ExpectAlike(rules, c);
    }
    // the stack limit holds where a combined instruction would need the room
    for (const int depth : {62, 63, 64}) {
        std::string e = "I";
        for (int k = 1; k < depth; ++k) e = "1 + (" + e + ")";
        const std::string rules = body("return " + e + ";");
        EXPECT_EQ(RunWay(rules, true), RunWay(rules, false)) << depth;
    }
}

// The combined instruction that the prepared code of a rule runs at each instruction start.
std::vector<unsigned> preparedSteps(PK_ID rule) {
    const YRuleCompiled* code = static_cast<YRuleObject*>(YObjectPeek(rule))->rule.code;
    std::vector<unsigned> ops;
    if (code && code->checked == 1)
        for (unsigned pc = 0; pc < code->count; ++pc) ops.push_back(code->steps[pc].op);
    return ops;
}
unsigned countSteps(const std::vector<unsigned>& ops, std::initializer_list<unsigned> wanted) {
    unsigned n = 0;
    for (const unsigned op : ops)
        for (const unsigned w : wanted) n += op == w;
    return n;
}

// A statement that stores integers of locals in a local runs without its block as long as
// nothing of it runs in full; whatever does (another datatype, an error, a limit) finds the
// block open as it would be, so results, reports and the statements after it are the same.
TEST_F(CombineTest, IntegerStoresActAsWithTheirBlocks) {
    const char* cases[] = {
        // the fast path: each form of a statement's start
        "Z := 7; N := I; Z := Z + I * 2 + 1; return Z * 100 + N;",
        "for N := 0 to 9 do Z := Z + N * 2 + 1; if N % 3 = 0 then Z := Z + 1; endif endfor "
        "return Z;",
        "while I < 30 do I := I + 1; if I % 2 = 0 then Z := Z + I; endif endwhile return Z;",
        // integers wrap around
        "I := 2147483647; I := I + 1; Z := I - 1; return I * 10 + Z;",
        "Z := I * I * I * I * I * I * I * I * I * I * I * I * I * I * I; return Z;",
        "I := -2147483647 - 1; Z := I / -1; N := I % -1; return Z + N;",
        // errors inside the statement: reported, the statement abandoned, the next one runs
        "Z := I / N; Z := Z + 3; return Z;",
        "Z := I % N; return Z + 1;",
        "Z := 1; Z := Z + I / (N * 2); Z := Z * 5; return Z;",
        "Z := I / 0; Z := 5; Z := Z % 0; return Z + 1;",
        "Z := I / N + 1; Z := Z + I % N - 1; return Z;",
        "I := 65536; Z := I * I + 3; N := I * I * I - 3; return Z * 10 + N;",
        "S := I * I + 1; A := I * I + 1; B := I * I + 1; return S + A;",
        "for N := 0 to 3 do Z := Z + 10 / N; endfor return Z;",
        // other datatypes where integers are expected
        "Z := S + 1; return Z;",
        "S := S + S; return S;",
        "B := B + B; return B;",
        "Z := B * 2; return Z;",
        "I := S; I := I + 1; return I;",
        // the place takes the value otherwise, or is no local
        "S := I + 1; return S;",
        "A := I + 1; A := A * 2; return A;",
        "G := I + 1; return G;",
        "B := I + 1; return B;",
    };
    for (const char* c : cases) {
        ExpectAlike(body(c, true), c);
    }
    // the forms are chosen where they belong, and only there
    YPcodeCombining = true;
    std::vector<PK_ID> rules =
        Rules("rule integer F(integer P)\n{\n    variable integer Z, K;\n    Z := 7;\n    K := P;\n"
              "    Z := Z + P * 2;\n    K := P * P - 4;\n    K := K * 2 + P;\n    K := K + 1;\n    "
              "Z := G + 1;\n    Z "
              ":= P + length(\"ab\");\n"
              "    return Z;\n}\n");
    ASSERT_EQ(rules.size(), 1u) << ErrWin();
    EXPECT_EQ(Call(rules[0], {Int(3)}), "5"); // prepared when it first runs
    const std::vector<unsigned> ops = preparedSteps(rules[0]);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_LAZYPUSH}), 1u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_LAZYGETL}), 3u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_ARITHQSETPOP}), 1u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_LAZYGQARITH}), 1u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_GQASTMT}), 1u);
    EXPECT_EQ(countSteps(ops, {YOP_PP_PUSH, yinterp::XOP_PUSHGETL}), 3u) << "G, length, return";
}

// The limits of the stacks hold where a statement's block is not opened at once: a block
// one level too deep, a value stack one entry too deep.
TEST_F(CombineTest, IntegerStoresKeepTheStackLimits) {
    for (const int depth : {60, 61, 62, 63}) {
        std::string s = "Z := Z + I; Z := Z + 1;";
        for (int k = 0; k < depth; ++k) s = "if I = 5 then " + s + " endif";
        const std::string rules = body(s + " return Z;");
        ExpectAlike(rules, std::to_string(depth));
    }
    for (const int depth : {61, 62, 63, 64}) {
        std::string e = "I";
        for (int k = 1; k < depth; ++k) e = "1 + (" + e + ")";
        const std::string rules = body("Z := " + e + "; Z := Z + 1; return Z;");
        EXPECT_EQ(RunWay(rules, true), RunWay(rules, false)) << depth;
    }
}

// A comparison of a local (and a quick integer operand) with a quick integer and its branch,
// with or without the block of the statement it opens.
TEST_F(CombineTest, ComparisonsOfLocalsActAsTheirSequences) {
    const char* cases[] = {
        "while I < 20 do I := I + 1; endwhile return I;",
        "while I % 7 <> 0 do I := I + 1; Z := Z + 2; endwhile return I * 100 + Z;",
        "while I > 100 do endwhile return I;", // no body: the branch jumps when true
        "if I > 3 then else Z := 1; endif return Z;",
        "if I - 3 >= 2 then Z := 1; endif if I * 2 <= 9 then Z := Z + 2; endif return Z;",
        "for N := 0 to 30 do if N % 3 = 0 then Z := Z + 1; elseif N + 1 = 8 then Z := Z + 50; "
        "endif endfor return Z;",
        // integers wrap around before they are compared
        "I := 2147483647; if I + 1 < 0 then return 1; endif return 2;",
        "I := -2147483647 - 1; if I - 1 > 0 then return 1; endif return 2;",
        "I := 65536; if I * 65536 = 0 then return 1; endif return 2;",
        // errors and other datatypes: the condition is reported, the statement abandoned
        "if I / N = 0 then Z := 1; endif return Z + 10;",
        "if I % N < 3 then Z := 1; endif return Z + 10;",
        "while N / N < 1 do Z := 1; endwhile return Z + 10;",
        "if S < 3 then Z := 1; endif return Z + 10;",
        "if S + 1 < 3 then Z := 1; endif return Z + 10;",
        "if B = 1 then Z := 1; endif return Z + 10;",
        "A := 4; if A < 5 then Z := 1; endif return Z + 10;",
        "I := \"x\"; if I < 5 then Z := 1; endif return Z + 10;",
    };
    for (const char* c : cases) {
        ExpectAlike(body(c, true), c);
    }
    // the value stack's limit: loops keep their values on it, two more entries are too many
    for (const int depth : {19, 20, 21}) {
        std::string s = "if N % 2 = 1 then Z := Z + 1; endif if N < 2 then Z := Z + 1; endif "
                        "case N in 1: Z := Z + 1; N := N * 3 + 1; endcase"; // two more values
        for (int k = 0; k < depth; ++k) s = "for N := 1 to 1 do " + s + " endfor";
        const std::string rules = body(s + " return Z;");
        ExpectAlike(rules, std::to_string(depth));
    }
    YPcodeCombining = true;
    std::vector<PK_ID> rules =
        Rules("rule integer F(integer P)\n{\n    variable integer Z := 0;\n"
              "    while P < 9 do P := P + 2; endwhile\n"
              "    if P % 2 = 1 then Z := 1; endif\n    if P > 9 then Z := Z + 2; endif\n"
              "    while P * 3 > 10 do P := P - 4; endwhile\n    return Z * 100 + P;\n}\n");
    ASSERT_EQ(rules.size(), 1u) << ErrWin();
    EXPECT_EQ(Call(rules[0], {Int(2)}), "202");
    const std::vector<unsigned> ops = preparedSteps(rules[0]);
    // each once on its own and once inside the form that opens a block
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_GQCOMPJ}), 2u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_GQACOMPJ}), 2u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_PUSHGQCOMPJ}), 1u);
    EXPECT_EQ(countSteps(ops, {yinterp::XOP_PUSHGQACOMPJ}), 1u);
}

// A condition that branches straight to the end of its statement's block leaves the block
// unopened; whatever it meets in full, and the statements around it, act as with the block.
TEST_F(CombineTest, ConditionsThatSkipTheirBlockActAsWithIt) {
    const char* cases[] = {
        "if I < 3 then Z := 1; endif return Z + 10;",     // skipped
        "if I < 9 then Z := 1; endif return Z + 10;",     // entered
        "if I % 3 = 0 then Z := 1; endif return Z + 10;", // skipped, with an operand
        "if I - 5 = 0 then Z := 1; endif return Z + 10;", // entered, with an operand
        "for N := 0 to 20 do if N % 3 = 0 then Z := Z + N; endif endfor return Z;",
        "for N := 0 to 20 do if N > 4 then Z := Z + N; endif if N < 2 then Z := Z + 1; endif "
        "endfor return Z;",
        "while N < 5 do N := N + 1; if N * 2 = 6 then Z := Z + 100; endif endwhile "
        "return N + Z;",
        "if I < 3 then Z := 1; else Z := 2; endif return Z;", // the branch lands elsewhere
        "if I > 3 then if N > 0 then Z := 1; endif Z := Z + 5; endif return Z;",
        "if I < 3 then return 1; endif", // the rule's last statement
        "if I < 3 then Z := 1; endif",   // no result
        // errors and other datatypes: reported as at the block's start
        "if I / N = 0 then Z := 1; endif return Z + 10;",
        "if S < 3 then Z := 1; endif return Z + 10;",
        "A := 4; if A > 5 then Z := 1; endif return Z + 10;",
        "I := \"x\"; if I > 5 then Z := 1; endif return Z + 10;",
    };
    for (const char* c : cases) ExpectAlike(body(c, true), c);
    // the execution stack's limit: the skipped block would be one entry too many
    for (const int depth : {60, 61, 62, 63}) {
        std::string s = "if I < 3 then Z := 7; endif Z := Z + 1;";
        for (int k = 0; k < depth; ++k) s = "if I = 5 then " + s + " endif";
        ExpectAlike(body(s + " return Z;"), std::to_string(depth));
    }
    // recursion whose leaves take the block and whose inner calls skip it
    YPcodeCombining = true;
    std::vector<PK_ID> rules = Rules("rule integer F(integer N)\n{\n    if N < 2 then\n"
                                     "        return N;\n    endif\n"
                                     "    return F(N - 1) + F(N - 2);\n}\n");
    ASSERT_EQ(rules.size(), 1u) << ErrWin();
    for (const int n : {0, 1, 2, 15}) {
        YPcodeCombining = true;
        const std::string fast = Call(rules[0], {Int(n)});
        YPcodeCombining = false;
        EXPECT_EQ(fast, Call(rules[0], {Int(n)})) << n;
    }
    EXPECT_EQ(Call(rules[0], {Int(15)}), "610");
}

// A statement returning a local ends its frame without opening its block; the result, its
// conversion or error, and the limits are those of the statement with its block.
TEST_F(CombineTest, ReturnsOfALocalActAsWithTheirBlock) {
    const char* cases[] = {
        "return I;",
        "if I > 3 then return Z; endif return I;",
        "for N := 0 to 9 do if N = 4 then return N; endif endfor return 0;",
        "while N < 9 do N := N + 1; if N * 2 = 8 then return N; endif endwhile return 0;",
        "return S;", // a string: the full path
        "return B;",
        "A := 7; return A;",
        "return A;", // void
    };
    for (const char* c : cases) ExpectAlike(body(c, true), c);
    // results the rule's datatype takes otherwise, or not at all; output arguments
    const std::string rules = "rule integer R(anyvalue V)\n{\n    return V;\n}\n"
                              "rule string T(integer P)\n{\n    return P;\n}\n"
                              "rule integer O(integer P, integer Q output)\n{\n    Q := P + 1;\n"
                              "    return P;\n}\n";
    const char* calls[] = {
        "return R(4);",
        "return R(true);",
        "return R(\"x\");",
        "return T(3);",
        "Z := O(2, N); return Z * 10 + N;",
        "R(I); return T(I);",
    };
    for (const char* c : calls) ExpectAlike(body(c, true) + rules, c);
    // the execution stack's limit: the statement's block would be one entry too many
    for (const int depth : {60, 61, 62, 63}) {
        std::string s = "return I;";
        for (int k = 0; k < depth; ++k) s = "if I = 5 then " + s + " endif";
        ExpectAlike(body(s + " return Z;"), std::to_string(depth));
    }
}

// A rule calling itself with integer expressions of locals as its arguments opens no
// parameter entries; whatever the call meets in full (another datatype, an error in an
// argument or in the callee, a failure handler, the recursion limit, the trace) acts as
// with the entries, both ways alike.
TEST_F(CombineTest, CallsOfTheRunningRuleActAsFullCalls) {
    const std::string helpers =
        "rule integer Fib(integer N)\n{\n    if N < 2 then return N; endif\n"
        "    return Fib(N - 1) + Fib(N - 2);\n}\n"
        "rule integer Down(integer N, integer K)\n{\n    if N <= 0 then return K; endif\n"
        "    return Down(N - 1, K * 3 + N % 7) + 1;\n}\n"
        "rule integer Div(integer N, integer D)\n{\n    if N = 0 then return 100 / D; endif\n"
        "    if N < 0 then return 0; endif\n    return Div(N - 1, D) + 1;\n}\n"
        "rule anyvalue Flip(boolean X, integer N)\n{\n    if N <= 0 then return X; endif\n"
        "    return Flip(N, N - 1);\n}\n"
        "rule anyvalue Any(anyvalue V, integer N)\n{\n    if N <= 0 then return V; endif\n"
        "    return Any(V, N - 1);\n}\n"
        "rule integer Deep(integer N)\n{\n    if N = 0 then return 0; endif\n"
        "    return Deep(N - 1) + 1;\n}\n"
        "rule integer Out(integer N output)\n{\n    if N > 3 then return N; endif\n"
        "    N := N + 1;\n    return Out(N + 1) * 2;\n}\n"
        // a failed call leaves its FINCALL behind; the next calls must still close theirs
        "rule integer Catch(anyvalue V, integer D)\n{\n    variable boolean F;\n"
        "    variable integer K, Z := 0;\n    if D > 0 then Z := 100 / (D - 1); return Z; endif\n"
        "    for K := 1 to 25 do\n        F := fail(Z := Catch(K * 1, D + 1));\n"
        "        Z := Z + Catch(V + V, D + 2);\n    endfor\n    return Z;\n}\n"
        "rule integer Other(integer N)\n{\n    return Fib(N - 1) + 1;\n}\n";
    const char* cases[] = {
        "return Fib(15);",
        "return Down(20, 1);",
        "return Down(I, -2147483647) + Down(0, I * I);",
        "return Div(5, 2);",
        "return Div(I, 0) + 1;",     // the callee fails deep down
        "return Div(I, 2 / N) + 1;", // an argument fails
        "Z := 3; return Div(I, Z % N);",
        "return Flip(B, 3);", // an integer for a boolean parameter
        "return Any(S, 3);",
        "return Any(I, 3) + Any(B, 2);",
        "return Deep(999);",
        "return Deep(1000);",
        "return Deep(I * 200);",
        "return Deep(S);",
        "return Out(I - 5);",
        "A := \"x\"; return Catch(A, 0);",
        "return Catch(I, 0);",
        "return Fib(I, 2);",
        "return Other(I);",
    };
    for (const char* c : cases) {
        const std::string rules = body(c, true) + helpers;
        ExpectAlike(rules, c);
    }
    // traced, every call goes through the full path and writes its lines
    const std::string traced = body("return Fib(4) + Down(2, I) + Div(1, 2);", true) + helpers;
    CaptureTrace();
    std::string trace[2];
    for (const bool combining : {true, false}) {
        const size_t before = Trace().size();
        const std::string value = RunWay(traced, combining);
        trace[combining] = value + Trace().substr(before);
    }
    EXPECT_NE(trace[1].find("[RC] D.W:Fib (2)"), std::string::npos) << trace[1];
    EXPECT_EQ(trace[1], trace[0]);
    // the form is chosen where a call's arguments are such expressions (the callee is known
    // only when it runs: here H calls F), and only there (a lone local or constant argument
    // is handed from its place)
    YPcodeCombining = true;
    std::vector<PK_ID> rules =
        Rules("rule integer F(integer P)\n{\n    if P <= 0 then return 1; endif\n"
              "    return F(P - 1) + F(F(P - 2) * 0) + H(P) + F(length(\"ab\") - 3) + F(-1);\n}\n"
              "rule integer H(integer P)\n{\n    return F(P - 1) + 1;\n}\n");
    ASSERT_EQ(rules.size(), 2u) << ErrWin();
    EXPECT_EQ(Call(rules[0], {Int(3)}), "36");
    EXPECT_EQ(countSteps(preparedSteps(rules[0]), {yinterp::XOP_SELFCALL}), 2u);
    EXPECT_EQ(countSteps(preparedSteps(rules[1]), {yinterp::XOP_SELFCALL}), 1u);
}

// A statement with a jump landing inside it keeps its block: the code is prepared only.
TEST(CombinePrepareTest, AJumpIntoAStatementKeepsItsBlock) {
    for (const uint16_t target : {0, 3}) {
        YPcodeWord words[] = {YPcodeMake(YOP_PP_PUSH),
                              7, // the block ends at the GOTO
                              YPcodeMake(YOP_GET, YAK_VAR_0),
                              YPcodeMake(YOP_QINT_POS, 1),
                              YPcodeMake(YOP_ARITH, 73),
                              YPcodeMake(YOP_SET, YAK_VAR_0),
                              YPcodeMake(YOP_PP_POP),
                              YPcodeMake(YOP_GOTO),
                              target};
        YRuleCompiled code{};
        code.count = code.capacity = static_cast<uint16_t>(std::size(words));
        code.words = words;
        ASSERT_EQ(YPcodePrepare(&code, 0, 1), 1) << target;
        EXPECT_EQ(code.steps[0].op,
                  target == 0 ? unsigned{yinterp::XOP_GQASTMT} : unsigned{yinterp::XOP_PUSHGETL})
            << target;
        YMemFree(code.steps);
    }
}

// Random programs over integer locals (overflow, the smallest integer, comparisons, nested
// statements, loops, cases, calls) act alike both ways; every tenth one may also divide by a
// variable or meet a string, and so fail with a report.
class Programs {
  public:
    explicit Programs(unsigned seed) : random_(seed) {}
    std::string Next() {
        risky_ = Pick(0, 9) == 0;
        std::string text = "variable integer L := 0, W1, W2;\n";
        for (int k = Pick(1, 4); k > 0; --k) text += Statement(2) + "print I + Z * 3 + N * 7;\n";
        return text + "return Z * 7 + I + N;";
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string Local() {
        static const char* names[] = {"I", "Z", "N"};
        return names[Pick(0, 2)];
    }
    std::string Constant(bool nonzero) {
        static const char* constants[] = {"1",     "2",      "3",          "7",
                                          "-1",    "-2",     "255",        "256",
                                          "65536", "100000", "2147483647", "(-2147483647 - 1)",
                                          "0"};
        return constants[Pick(0, nonzero ? 11 : 12)];
    }
    std::string Operand() {
        const int pick = Pick(0, 19);
        if (pick <= 6) return Constant(false);
        if (pick == 7 && risky_) return "S";
        if (pick <= 9) return "Twice(" + Local() + ")";
        if (pick == 10) return "L"; // a loop's variable
        return Local();
    }
    std::string Expression(int depth) {
        static const char* ops[] = {"+", "-", "*", "/", "%"};
        if (depth == 0 || Pick(0, 2) == 0) return Operand();
        const int op = Pick(0, 4);
        const std::string right =
            op >= 3 && !risky_ ? Constant(true) : Expression(depth - 1); // no division by zero
        return "(" + Expression(depth - 1) + " " + ops[op] + " " + right + ")";
    }
    std::string Condition() {
        static const char* ops[] = {"<", "<=", "=", "<>", ">", ">="};
        return Expression(1) + " " + ops[Pick(0, 5)] + " " + Expression(1);
    }
    std::string Statement(int depth) {
        const int kind = depth == 0 ? 0 : Pick(0, 5);
        if (kind == 1)
            return "if " + Condition() + " then " + Statement(depth - 1) + " else " +
                   Statement(depth - 1) + " endif\n";
        if (kind == 2)
            return "for L := " + std::to_string(Pick(-2, 2)) + " to " + std::to_string(Pick(0, 4)) +
                   " do " + Statement(depth - 1) + " endfor\n";
        if (kind == 3) { // each nesting depth counts with a variable of its own
            const std::string w = "W" + std::to_string(depth);
            return w + " := 0; while " + w + " < " + std::to_string(Pick(0, 3)) + " do " + w +
                   " := " + w + " + 1; " + Statement(depth - 1) + " endwhile\n";
        }
        if (kind == 4)
            return "case " + Expression(1) + " in 0 .. 9: " + Statement(depth - 1) + " in " +
                   std::to_string(Pick(10, 20)) + ", 300: " + Statement(depth - 1) +
                   " otherwise: " + Statement(depth - 1) + " endcase\n";
        return Local() + " := " + Expression(3) + ";\n";
    }
    std::mt19937 random_;
    bool risky_ = false;
};

TEST_F(CombineTest, RandomProgramsActAlikeBothWays) {
    Programs programs(20261212);
    const std::string twice = "rule integer Twice(integer X)\n{\n    return X * 2;\n}\n";
    int failed = 0;
    for (int k = 0; k < 1000; ++k) {
        const std::string rules = body(programs.Next()) + twice;
        const std::string combined = RunWay(rules, true);
        ASSERT_EQ(combined.find("not read"), std::string::npos) << rules << combined;
        EXPECT_EQ(combined, RunWay(rules, false)) << rules;
        failed += combined.rfind("failed", 0) == 0;
    }
    EXPECT_LT(failed, 200) << "most programs run to their end";
}

// A stand-in builtin that throws away the compiled code of its rule's module while the
// rules that called it run, and deletes the first of them.
PK_ID victim = 0;
int dropEverything(YPcodeFrame* f, unsigned, unsigned, YValue*, YValue* result) {
    YRuleDropModuleCode(YIdModuleObject(f->rule));
    if (victim) YObjectDelete(victim, 0, 1, 0, 0);
    victim = 0;
    *result = YValueInt(1);
    return 0;
}

TEST_F(CombineTest, ARunningRuleKeepsItsCodeWhileItsCalleesRun) {
    YPcodeServe.builtin = dropEverything;
    std::vector<PK_ID> rules =
        Rules("rule integer A()\n{\n    variable integer K := 2;\n    K := K + Callee();\n"
              "    return K * 10;\n}\n"
              "rule integer Callee()\n{\n    return length(\"abc\") + 1;\n}\n");
    ASSERT_EQ(rules.size(), 2u) << ErrWin();
    EXPECT_EQ(Call(rules[0]), "40");
    EXPECT_EQ(Call(rules[0]), "40") << "compiled again after the drop";
    victim = rules[0];
    EXPECT_EQ(Call(rules[0]), "40") << "deleted while it ran: it ends first";
    EXPECT_FALSE(YObjectIsLive(rules[0]));
    EXPECT_EQ(YPcodeInterp.level, 0u);
}

// Rules calling each other deeply lock each rule often; the recursion limit, not the
// object store's lock count, ends them.
TEST_F(CombineTest, DeepRecursionThroughOtherRulesReachesTheLimit) {
    std::vector<PK_ID> rules =
        Rules("rule integer P(integer N)\n{\n    if N = 0 then return 0; endif\n"
              "    return Q(N - 1) + 1;\n}\n"
              "rule integer Q(integer N)\n{\n    if N = 0 then return 0; endif\n"
              "    return P(N - 1) + 1;\n}\n");
    ASSERT_EQ(rules.size(), 2u) << ErrWin();
    EXPECT_EQ(Call(rules[0], {Int(999)}), "999");
    EXPECT_EQ(FirstError(Log()), "");
    EXPECT_EQ(YObjectLockCount(rules[0]), 0);
    EXPECT_EQ(Call(rules[0], {Int(1000)}), "failed");
    EXPECT_EQ(FirstError(Log()), "to many levels of rule recursion (1000)");
    EXPECT_EQ(YObjectLockCount(rules[0]), 0);
    EXPECT_EQ(YObjectLockCount(rules[1]), 0);
}

} // namespace
