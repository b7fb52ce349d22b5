// Embedded SQL in rules: the statement's host variables run as sub-blocks of their rule,
// reading a variable's value (mode 0) or delivering one to it (mode 1); this build has no
// SQL engine, so the statement then fails. References that name no host variable of the
// statement are reported and ignored.
#include <string>
#include <vector>

#include "interpfix.h"
#include "rule/interp.h"

namespace {

// What a stand-in SQL engine did: the text it got, the values it read, what it answered.
struct Engine {
    std::string text;
    std::vector<std::string> read;
    std::vector<int> ran;
    // each step: host variable, mode, value delivered in mode 1, row number
    struct Step {
        uint64_t n;
        unsigned mode;
        YValue value;
        uint32_t row;
    };
    std::vector<Step> steps;
    int answer = 1;
} engine;

int standIn(PK_ID, YPcodeState* st, const char* text) {
    engine.text = text;
    for (const Engine::Step& s : engine.steps) {
        YValue v = s.value;
        engine.ran.push_back(YPcodeRunSubBlock(st, s.n, &v, s.mode, s.row));
        if (s.mode == 0) engine.read.push_back(Show(v));
    }
    return engine.answer;
}

class SqlTest : public InterpTest {
  protected:
    void TearDown() override {
        YPcodeServe = YPcodeServeDefault;
        engine = Engine{};
        InterpTest::TearDown();
    }
    // Runs statements with locals A := 3 and B := 4 and a recording rule Note; the result
    // and the first error.
    std::string RunSql(const std::string& statements) {
        const size_t before = Log().size();
        std::string value =
            Run("rule anyvalue E()\n{\n    variable integer A := 3, B := 4;\n    " + statements +
                "\n}\n"
                "rule integer Note(integer K)\n{\n    G := G * 10 + K;\n    return K;\n}\n");
        const std::string error = FirstError(Log().substr(before));
        return error.empty() ? value : value + " (" + error + ")";
    }
    int G() {
        YValue g;
        return YObjectGetValue(Find(dialog_, "G"), YA_value, nullptr, nullptr, &g, 0) ? g.v.i : -1;
    }
};

const std::string select = "exec sql select a into :(A) from t where b = $(B + 1);";

TEST_F(SqlTest, WithoutAnEngineTheStatementFailsAndTheRuleGoesOn) {
    EXPECT_EQ(RunSql(select + " G := A + 100; return A;"), "failed (exec sql failed)");
    EXPECT_EQ(G(), 103) << "nothing delivered to A; the next statement ran";
    EXPECT_EQ(RunSql("return n;"), "failed (invalid context for 'n')");
}

// The reader's placeholders and the "_n" form both name host variables, in order, outside
// quotes; 0 names none; a number the statement has no variable for is reported.
TEST_F(SqlTest, TheResolverRunsEachReferencedSubBlock) {
    EXPECT_EQ(RunSql("exec sql select :(Note(1)), :(Note(2)), ':_1 \":_2\"', :_2, :_0, $_, "
                     ":_3, $_000000000000000000001, :_1;"),
              "failed (exec sql: no host variable 3)");
    EXPECT_EQ(G(), 71221) << "1, 2, then :_2, :_3 refused, the first 15 digits (0), :_1";
}

TEST_F(SqlTest, SubBlocksReadAndDeliverValues) {
    YPcodeServe.sql = standIn;
    engine.steps = {{1, 0, YValue{}, 0},
                    {2, 0, YValue{}, 0},
                    {1, 1, Int(42), 0},
                    {2, 1, Int(9), 0},
                    {1, 0, YValue{}, 0}};
    EXPECT_EQ(RunSql(select + " return A * 100 + B;"), "4204");
    EXPECT_EQ(engine.text, "select a into :X$1  from t where b = $X$2 ");
    EXPECT_EQ(engine.ran, (std::vector<int>{1, 1, 1, 1, 1}));
    // A's value, B + 1's value, then A as delivered; an input expression takes nothing
    EXPECT_EQ(engine.read, (std::vector<std::string>{"3", "5", "42"}));

    // The row number, a void delivery, a failing sub-block (it delivers nothing), and the
    // engine's answer
    engine = Engine{};
    engine.steps = {{1, 0, YValue{}, 7}, {2, 1, YValue{}, 0}, {3, 0, YValue{}, 0}};
    engine.answer = 0;
    EXPECT_EQ(RunSql("exec sql x :(n * 2) :(A) :(A / 0); return A;"), "failed (division by zero)");
    EXPECT_EQ(engine.read, (std::vector<std::string>{"14", "nothing"}));
}

// Host variable numbers outside the statement's (the script decides them) are
// refused before any table word is read, and the frame goes on untouched.
TEST_F(SqlTest, NumbersOutsideTheStatementAreRefused) {
    YPcodeServe.sql = standIn;
    engine.steps = {{0, 0, YValue{}, 0},
                    {3, 0, YValue{}, 0},
                    {1000000000000000ull, 1, Int(1), 0},
                    {4294967297ull, 1, Int(1), 0},
                    {2, 1, Int(8), 0}};
    EXPECT_EQ(RunSql(select + " return A * 100 + B;"), "304 (exec sql: no host variable 0)");
    EXPECT_EQ(engine.ran, (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(YPcodeInterp.level, 0u);
}

} // namespace
