// Error stack, error texts, reports, internal errors and the fatal exit.
#include <cerrno>
#include <cstring>

#include "engine_test.h"
#include "file/alloc.h"
#include "file/error.h"

namespace {
class ErrorTest : public EngineTest {};

struct TextCase {
    PK_ErrorCode code;
    // parts is a bit set choosing pieces: 1 the system prefix, 2 the severity letter, 4 the name,
    // 8 the message.
    unsigned parts;
    const char* text;
};

TEST_F(ErrorTest, TextsJoinTheSelectedPieces) {
    // With 0, or with a bit outside the four such as 0x10, the whole text comes back. Chosen
    // pieces are joined with "-" and the message follows ": ", so 9 gives "TPK: ..." and 6 gives
    // "E-WrongRunState". Pieces without a name print as numbers, as in "#5-#4" or "0:185".
    const TextCase cases[] = {
        {994, 0, "TPK-E-WrongRunState: PK is in wrong state for this operation"},
        {994, 0x10, "TPK-E-WrongRunState: PK is in wrong state for this operation"},
        {994, 1, "TPK"},
        {994, 2, "E"},
        {994, 4, "WrongRunState"},
        {994, 8, "PK is in wrong state for this operation"},
        {994, 6, "E-WrongRunState"},
        {994, 9, "TPK: PK is in wrong state for this operation"},
        {235, 0, "TPK-F-AllocFail: Out of memory"},
        {0, 0, "TPK-S-Success: Successfull completion"},
        {5u << 16 | 4, 3, "#5-#4"},
        {YErrorCode(185, YSEV_E), 0, "TPK-E-185: 0:185"},
        {YErrorCode(3000, YSEV_P, YSYS_MPE), 0, "MPE-P-3000: 2:3000"},
        {YErrorCode(7, YSEV_W, YSYS_DADI), 7, "Dadi-W-7"},
    };
    for (const TextCase& c : cases) EXPECT_STREQ(YErrorText(c.code, c.parts), c.text) << c.code;
}

TEST_F(ErrorTest, CLibraryErrorsUseTheLibraryText) {
    PK_ErrorCode code = YErrorCode(ENOENT, YSEV_E, YSYS_UNIX);
    // The expected value shows the library error number shifted left three bits and joined with
    // 0x10002.
    EXPECT_EQ(code, 0x10002u | ENOENT << 3);
    EXPECT_EQ(std::string(YErrorText(code, 0)),
              "Unix-E-" + std::to_string(ENOENT) + ": " + std::strerror(ENOENT));
}

TEST_F(ErrorTest, RaiseWithoutAddEmptiesTheStackFirst) {
    // The last argument of YErrorRaiseCode chooses between adding to the stack (1) and replacing
    // it (0).
    for (int i = 0; i < 3; ++i) YErrorRaiseCode(YErrorCode(YE_BadValue, YSEV_E), "t", 1, 1);
    YErrorRaiseCode(994, "t", 2, 0);
    PK_ErrorCode codes[4];
    ASSERT_EQ(YErrorStackCodes(codes, 4), 1);
    EXPECT_EQ(codes[0], 994u);
}

TEST_F(ErrorTest, CodesComeNewestFirst) {
    // Each raise adds on top of the earlier ones.
    for (PK_ErrorCode c : {10u, 26u, 34u}) YErrorRaiseCode(c, "t", 1, 1);
    PK_ErrorCode codes[8] = {};
    ASSERT_EQ(YErrorStackCodes(codes, 8), 3);
    EXPECT_EQ(codes[0], 34u);
    EXPECT_EQ(codes[2], 10u);
    // With fewer places than entries the oldest ones come back, newest of them first.
    ASSERT_EQ(YErrorStackCodes(codes, 2), 2);
    EXPECT_EQ(codes[0], 26u);
    EXPECT_EQ(codes[1], 10u);
}

TEST_F(ErrorTest, ScratchRecordIsResetAfterARaise) {
    YErrorRaiseArgs(202, "object/thing", 77, 0, {YValueInt(5)});
    // After a raise the shared scratch record is back at its reset values, so arguments from one
    // raise do not carry into the next.
    EXPECT_EQ(YErrorScratch.code, 10u);
    EXPECT_STREQ(YErrorScratch.module, "?");
    EXPECT_EQ(YErrorScratch.line, 0xFFFF);
    EXPECT_EQ(YErrorScratch.argc, 0);
}

TEST_F(ErrorTest, StackKeepsCopiesOfStringArguments) {
    char text[] = "original";
    YErrorRaiseArgs(202, "t", 1, 0, {YValueStr(text), YValueInt(7)});
    // The record keeps its own copy, so changing the caller's buffer afterwards leaves the stacked
    // argument as it was.
    std::strcpy(text, "changed!");
    const YErrorRecord* rec = nullptr;
    ASSERT_EQ(YErrorStackCount(&rec), 1);
    EXPECT_STREQ(rec[0].args[0].v.s, "original");
    EXPECT_EQ(rec[0].args[1].v.i, 7);
}

TEST_F(ErrorTest, TooManyArgumentsKeepsSix) {
    YErrorRaiseArgs(202, "t", 1, 0,
                    {YValueInt(1), YValueInt(2), YValueInt(3), YValueInt(4), YValueInt(5),
                     YValueInt(6), YValueInt(7), YValueInt(8), YValueInt(9)});
    const YErrorRecord* rec = nullptr;
    ASSERT_EQ(YErrorStackCount(&rec), 1);
    // Six arguments are kept and one warning goes to the log.
    EXPECT_EQ(rec[0].argc, 6);
    EXPECT_EQ(Log(), "[W: Too many error args]\n");
}

TEST_F(ErrorTest, FullStackDropsFurtherRecords) {
    // The stack holds 32 records: the 33rd raise is dropped and a single notice is logged.
    // YErrorStackCount lists records oldest first, so rec[31] is the 32nd raise.
    for (int i = 0; i < 33; ++i) YErrorRaiseCode(YErrorCode(i, YSEV_E), "t", 1, 1);
    const YErrorRecord* rec = nullptr;
    ASSERT_EQ(YErrorStackCount(&rec), 32);
    EXPECT_EQ(rec[31].code, YErrorCode(31, YSEV_E));
    EXPECT_EQ(Log(), "[E: Error stack full -- errors not stacked!]\n");
}

TEST_F(ErrorTest, ShowErrorWritesOneLinePerRaise) {
    // In show mode each raise writes one log line: "Setting" for a replacing raise, "Adding" for
    // an adding one. The line gives the module, the line number, the code as eight hex digits (235
    // is 000000EB) and its full text.
    YErrorSetShow(true);
    YErrorRaiseCode(YERR_AllocFail, "file/alloc", 498, 0);
    YErrorRaiseCode(994, "binding/ucalls", 12, 1);
    EXPECT_EQ(Log(), "Setting Error [file/alloc:498]: 000000EB=TPK-F-AllocFail: Out of memory\n"
                     "Adding Error [binding/ucalls:12]: 000003E2=TPK-E-WrongRunState: PK is in "
                     "wrong state for this operation\n");
}

// Copying a string argument can run out of memory while the record is being pushed: the
// record stays with a null argument and AllocFail is stacked on top of it.
TEST_F(ErrorTest, OutOfMemoryWhileCopyingArgumentsKeepsTheStackConsistent) {
    YErrorRaiseCode(26, "t", 1, 0);
    // The allocator is set to fail while the string argument is copied, then set back with -1.
    YMemFaultConfig(0, false);
    YErrorRaiseArgs(202, "t", 2, 1, {YValueStr("lost"), YValueInt(3)});
    YMemFaultConfig(-1, false);
    const YErrorRecord* rec = nullptr;
    ASSERT_EQ(YErrorStackCount(&rec), 3);
    EXPECT_EQ(rec[0].code, 26u);
    EXPECT_EQ(rec[1].code, 202u);
    EXPECT_EQ(rec[1].args[0].v.s, nullptr);
    EXPECT_EQ(rec[1].args[1].v.i, 3);
    EXPECT_EQ(rec[2].code, YERR_AllocFail);
    YErrorStackClear();
    EXPECT_EQ(YErrorStackCount(), 0);
}

TEST_F(ErrorTest, StackPrintsNewestFirstWithArguments) {
    YErrorRaiseArgs(202, "t", 1, 0, {YValueInt(42)});
    YErrorRaiseCode(994, "t", 2, 1);
    // Each record prints its full text on one line, and an argument follows on its own line,
    // indented three spaces.
    YErrorStackPrint(log_);
    EXPECT_EQ(Log(), "TPK-E-WrongRunState: PK is in wrong state for this operation\n"
                     "TPK-E-BadValue: Bad value\n"
                     "   42\n");
}

struct ReportCase {
    // ends tells whether the report throws Terminated instead of returning. code and abnormal are
    // what that Terminated carries.
    char letter;
    bool ends;
    int code;
    bool abnormal;
    const char* fatal; // text after "FATAL ERROR: "
};

TEST_F(ErrorTest, ReportLettersDecideWhatFollows) {
    const ReportCase cases[] = {
        {'I', false, 0, false, nullptr},
        {'W', false, 0, false, nullptr},
        {'E', false, 0, false, nullptr},
        {'F', true, 1, false, "See logfile for further info"},
        {'A', true, -1, true, "See logfile and core for further info"},
        {'D', true, -1, true, "See above"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.letter);
        // Both streams are rewound, so each letter is checked against its own output only.
        YStreamFlush(log_, YSF_REWIND);
        YStreamFlush(errWin_, YSF_REWIND);
        std::string expected = std::string("[") + c.letter + ": value 7]\n";
        // I, W and E only log the bracketed report and return.
        if (!c.ends) {
            YReport(c.letter, "value %d", 7);
            EXPECT_EQ(Log(), expected);
            continue;
        }
        try {
            YReport(c.letter, "value %d", 7);
            ADD_FAILURE() << "the report returned";
        } catch (const Terminated& t) {
            EXPECT_EQ(t.code, c.code);
            EXPECT_EQ(t.abnormal, c.abnormal);
        }
        std::string fatal = std::string("FATAL ERROR: ") + c.fatal + "\n";
        // D writes the report itself to the error window, ahead of the FATAL line. F and A log the
        // report and put only the FATAL line, pointing to the logfile, in the error window.
        if (c.letter == 'D') {
            EXPECT_EQ(ErrWin(), expected + fatal);
        } else {
            EXPECT_EQ(Log(), expected);
            EXPECT_EQ(ErrWin(), fatal);
        }
    }
}

TEST_F(ErrorTest, FatalExitWithCodeZeroReturns) {
    // With exit code 0 the fatal line is written and the call returns instead of throwing.
    YFatalExit(0, "stop");
    EXPECT_EQ(ErrWin(), "FATAL ERROR: stop\n");
}

TEST_F(ErrorTest, InternalErrorShowsTheStandardTextAndAborts) {
    // The message "XXX" does not appear in the standard text shown, and the termination is
    // abnormal.
    try {
        YInternalError("file/alloc", 17, "XXX");
        FAIL();
    } catch (const Terminated& t) {
        EXPECT_TRUE(t.abnormal);
    }
    EXPECT_EQ(ErrWin(), "ASSFAIL\tInternal error occurred: \n"
                        "\tModule: file/alloc Line: 17\n"
                        "\tCONTACT YOUR LOCAL CUSTOMER SUPPORT!\n"
                        "FATAL ERROR: INTERNAL PK ERROR\n");
}

// handlerCalls is global so that the plain handler functions can record the order they ran in.
std::vector<std::string> handlerCalls;
void quietHandler(PK_ExceptionFrame* f) {
    handlerCalls.push_back("quiet");
    // A cleared show flag keeps the error window empty.
    f->show = 0;
}
void messageHandler(PK_ExceptionFrame* f) {
    handlerCalls.push_back("message");
    // A message set here replaces the standard text in the error window.
    f->message = "handled";
}

TEST_F(ErrorTest, ExceptionHandlersRunInListOrderAndDecideTheMessage) {
    handlerCalls.clear();
    // Operation 1 puts a handler in front of the list, so messageHandler, added second, runs
    // first. The log still receives the exception text even when nothing is shown.
    YExceptionHandlerCtl(quietHandler, 1);
    YExceptionHandlerCtl(messageHandler, 1); // in front of quietHandler
    EXPECT_THROW(YInternalError("m", 3, "boom"), Terminated);
    EXPECT_EQ(handlerCalls, (std::vector<std::string>{"message", "quiet"}));
    EXPECT_EQ(ErrWin(), ""); // the quiet handler cleared the show flag
    EXPECT_NE(Log().find("Exception: boom\n\tModule: m Line: 3\n"), std::string::npos);

    handlerCalls.clear();
    YExceptionHandlerCtl(quietHandler, 4); // disabled: not called
    EXPECT_THROW(YInternalError("m", 4, nullptr), Terminated);
    EXPECT_EQ(handlerCalls, (std::vector<std::string>{"message"}));
    EXPECT_EQ(ErrWin(), "handled");

    // Operation 2 removes each handler, so neither stays registered for later tests.
    YExceptionHandlerCtl(messageHandler, 2);
    YExceptionHandlerCtl(quietHandler, 2);
    EXPECT_EQ(YExceptionHandlerCtl(quietHandler, 2), 1); // no node: still 1
}

// A handler that raises an internal error itself does not run the handlers again.
void nestingHandler(PK_ExceptionFrame*) {
    handlerCalls.push_back("nesting");
    YInternalError("inner", 1, nullptr);
}

TEST_F(ErrorTest, InternalErrorInsideAHandlerSkipsTheHandlers) {
    handlerCalls.clear();
    // The handler list outlives the test, so the handler is removed again at the end.
    YExceptionHandlerCtl(nestingHandler, 1);
    EXPECT_THROW(YInternalError("outer", 1, nullptr), Terminated);
    // The handler ran once: the inner YInternalError did not call the handlers again, and the
    // outer call still ends in Terminated.
    EXPECT_EQ(handlerCalls, (std::vector<std::string>{"nesting"}));
    YExceptionHandlerCtl(nestingHandler, 2);
}
} // namespace
