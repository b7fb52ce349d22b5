// Rule parsing under memory exhaustion: whichever allocation fails while functions, rules
// and their trees are read, the load fails cleanly (ParseError on top, no crash) and
// deleting what it left leaves nothing alive.
#include "../rule_fixture.h"

#include "file/error.h"

TEST_F(RuleParseTest, EveryAllocationFailureInRulesEndsTheLoadCleanly) {
    std::string text = DataText("rule_forms.dlg") +
                       "window Extra { on select, key Main.Ok after {\n"
                       "exec sql select a into :(Count) from t where b = $(1 + 2);\n"
                       "print \"x\"; } }\n"
                       "window Other { on close { variable integer N := 1;\n"
                       "if N > 2 then N := N * 3; endif print \"y\"; } }\n";
    EveryParseAllocationFails(text,
                              [] { EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E)); });
}
