// Rules set the attributes of visible objects: a set the class refuses stops the rule with
// its report and leaves the value as it was.
#include "interpfix.h"

namespace {
class VisibleSetTest : public InterpTest {};

TEST_F(VisibleSetTest, RefusedSetsChangeNothing) {
    struct Case {
        const char* set;  // refused
        const char* read; // the value it would have changed
        const char* before;
    };
    const Case cases[] = {
        {"this.xleft := 40000", "this.xleft", "0"},           // range of plain's coordinates
        {"B.width := -1", "B.width", "0"},                    // sizes are unsigned
        {"this.xauto := 2", "this.xauto", "1"},               // anchoring is -1, 0 or 1
        {"this.focus := false", "this.focus", "false"},       // only true asks for the focus
        {"this.borderwidth := 256", "this.borderwidth", "1"}, // aggregates take 0..255
        {"this.xraster := \"a\"", "this.xraster", "1"},       // not an integer
        {"this.hsb_linemotion := 32768", "this.hsb_linemotion", "0"},
        {"this.visible := 5", "this.visible", "true"}, // not a boolean
        {"this.child[5] := B", "this.child[1]", "pushbutton D.W.B"},
        {"this.cut_pending := true", "this.cut_pending", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::vector<PK_ID> rules =
            Rules(std::string("rule integer Set()\n{\n    ") + c.set +
                  ";\n    return 1;\n}\nrule anyvalue Get()\n{\n    return " + c.read + ";\n}\n");
        ASSERT_EQ(rules.size(), 2u) << ErrWin();
        const std::string before = Call(rules[1]);
        EXPECT_EQ(before, c.before);
        const size_t logged = Log().size();
        EXPECT_EQ(Call(rules[0]), "failed");
        EXPECT_EQ(FirstError(Log().substr(logged)), "cannot set value");
        EXPECT_EQ(Call(rules[1]), before);
    }
}
} // namespace
