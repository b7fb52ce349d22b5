// The parser tests' sweep of failing heap requests over the parse of one text.
#include "../parse_fixture.h"
#include "file/error.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

// Fails the n-th heap request of the parse for n = 0, 1, 2 and so on, until a pass triggers no
// fault, which means n has passed the parse's total request count. After each pass, the dialog or
// the partial result is deleted and no module may remain. failedParse runs only when the fault
// made the parse return 0. The sweep stops at a fatal failure or before 5000 passes.
void ParseTest::EveryParseAllocationFails(const std::string& text,
                                          const std::function<void()>& failedParse) {
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        ASSERT_NE(s, nullptr);
        YErrorStackClear();
        YMemFaultConfig(n, false);
        PK_ID d = YParseStream(s, "m.dlg", 0, 0, 0, YPARSE_DIALOG);
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        YStreamClose(s);
        if (!d && failed) {
            failedParse();
            if (HasFatalFailure()) return;
        }
        PK_ID left = d ? d : YParseFailedResult();
        if (left) YObjectDelete(left, 1, 1, 0, 1);
        ASSERT_EQ(YModuleCount(), 0u) << "the parse left objects alive";
        if (!failed) {
            EXPECT_NE(d, 0u) << ErrWin();
            EXPECT_GT(n, 100) << "the text takes many allocations";
            return;
        }
        ASSERT_LT(n, 5000);
    }
}
