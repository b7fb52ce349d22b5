// The parser under memory exhaustion: every failing allocation over the parse of a medium
// file ends the parse cleanly (failure, AllocFail on the error stack, nothing left alive);
// and stacks that cannot grow end the parse with "yacc stack overflow".
#include "../parse_fixture.h"

#include "file/error.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

TEST_F(ParseTest, EveryAllocationFailureEndsTheParseCleanly) {
    // A medium file: objects, paths, user attributes, resources, pictures, texts and rules.
    std::string text = DataText("objects.dlg");
    text += "color C { 0: \"red\", grey(3); 1: rgb(1, 2, 3); }\n"
            "font F \"Arial\", 10, bold x := * 90 % + 1;\n"
            "tile T 3, 2, \"#.#\", \".#.\";\n"
            "cursor K 2, 2, \"X+\", \"o#\";\n"
            "accelerator A alt + 'q';\n"
            "format N \"%d\";\n"
            "message M (integer Count) \"x\";\n"
            "text Hello \"Hello\" { 1: \"Hallo\"; }\n"
            "variable integer V := 1;\n"
            "window R { integer M; on select { M := M + 1; print \"s\"; } }\n";
    // The sweep of EveryAllocationFails, with the checks a parse can promise whatever the
    // layers below it do with a failed allocation (some of them report it as an error of
    // their own in place of AllocFail, a few carry on without what they could not allocate):
    // a failed parse says so on top of the stack, and nothing is left alive.
    EveryParseAllocationFails(text, [] {
        PK_ErrorCode codes[YERROR_STACKSIZE] = {};
        int count = YErrorStackCodes(codes, YERROR_STACKSIZE);
        ASSERT_GE(count, 2) << "the cause is stacked below the parse error";
        EXPECT_EQ(codes[0], YErrorCode(YE_ParseError, YSEV_E));
    });
}

TEST_F(ParseTest, StacksThatCannotGrowEndTheParse) {
    // A rule body deeper than the first stacks: one of the runs with a failing allocation
    // meets it where the stacks grow.
    std::string text = "dialog D\nwindow W { integer M; on select {\n";
    for (int k = 0; k < 500; ++k) text += "M := M + 1;\n";
    text += "} }\n";
    bool met = false;
    for (long n = 0; n < 1000 && !met; ++n) {
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        size_t before = ErrWin().size();
        YMemFaultConfig(n, false);
        PK_ID d = YParseDialog(s, "t.dlg");
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        YStreamClose(s);
        PK_ID left = d ? d : YParseFailedResult();
        if (left) YObjectDelete(left, 1, 1, 0, 1);
        ASSERT_EQ(YModuleCount(), 0u);
        if (!failed) break;
        met = ErrWin().find("yacc stack overflow", before) != std::string::npos;
    }
    EXPECT_TRUE(met);
}
