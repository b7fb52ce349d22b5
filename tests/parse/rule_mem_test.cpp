// Rule parsing under memory exhaustion: whichever allocation fails while functions, rules
// and their trees are read, the load fails cleanly (ParseError on top, no crash) and
// deleting what it left leaves nothing alive.
#include "rule_fixture.h"

#include "file/error.h"
#include "file/stream.h"
#include "object/dispatch.h"
#include "object/slot.h"

TEST_F(RuleParseTest, EveryAllocationFailureInRulesEndsTheLoadCleanly) {
    std::string text = DataText("rule_forms.dlg") +
                       "window Extra { on select, key Main.Ok after {\n"
                       "exec sql select a into :(Count) from t where b = $(1 + 2);\n"
                       "print \"x\"; } }\n";
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        YErrorStackClear();
        YMemFaultConfig(n, false);
        PK_ID d = YParseStream(s, "m.dlg", 0, 0, 0, YPARSE_DIALOG);
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        YStreamClose(s);
        if (!d && failed) {
            EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E));
        }
        PK_ID left = d ? d : YParseFailedResult();
        if (left) YObjectDelete(left, 1, 1, 0, 1);
        ASSERT_EQ(YModuleCount(), 0u) << "the load left objects alive";
        if (!failed) {
            EXPECT_NE(d, 0u) << ErrWin();
            EXPECT_GT(n, 100) << "rules take many allocations";
            return;
        }
        ASSERT_LT(n, 5000);
    }
}
