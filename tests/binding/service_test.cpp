// The service calls around the dialogs: input handlers and waiting, ini files, the network
// handler slot, printing, record buffers and the progress bar's width.
#include <string>

#include "binding/frame.h"
#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/progress.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "pk.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iwake.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/iexec.h"
#include "wsiheadless/ipump.h"

namespace {
int inputFunc(PK_InputCall*, unsigned, unsigned) {
    return 1;
}
void netA() {}
void netB() {}

// The user window's input handlers for the life of a test: the event module started on the
// headless side and stopped again with every handler retracted.
struct UserWindow {
    UserWindow() { YiEventStart(YI_HEADLESS_USER_WINDOW); }
    ~UserWindow() {
        YiEventStop();
        YiInputHandlersClear();
        YiHeadlessReset();
    }
    UserWindow(const UserWindow&) = delete;
    UserWindow& operator=(const UserWindow&) = delete;
};

int callsSeen = 0;
int countCalls(PK_InputCall* call, unsigned, unsigned) {
    ++callsSeen;
    call->result = 9;
    return 1;
}

class ServiceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
    }
    void TearDown() override {
        PK_NetHandler(nullptr, 2, 0);
        YApiSetRunState(PK_RS_NotBooted);
        EngineTest::TearDown();
    }
    TempDir dir_;
};

TEST_F(ServiceTest, InputHandlerKindsAndQuietOption) {
    UserWindow user;
    CaptureTrace();
    for (int kind : {0, 8, 15, 17, 31, 33, -16}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(PK_InputHandler(inputFunc, nullptr, 3, kind, 1, 0), 0u);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvalidArg_4, YSEV_E));
    }
    for (int kind : {16, 32}) {
        PK_InputHandler(inputFunc, nullptr, 3, kind, 1, 0);
        EXPECT_EQ(TopErrorCode(), 0u);
    }
    EXPECT_NE(Trace().find("PK_InputHandler() = 0x00000000"), std::string::npos) << Trace();
    // Bit 0x800 silences the calls of tight loops.
    size_t before = Trace().size();
    PK_InputHandler(inputFunc, nullptr, 3, 8, 1, PKF_Quiet);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvalidArg_4, YSEV_E));
    PK_WaitForInput(1, 0, PKF_Quiet);
    PK_InputHandlerArgs args{7, 7};
    PK_ProposeInputHandlerArgs(&args, PKF_Quiet);
    EXPECT_EQ(Trace().size(), before) << Trace().substr(before);
}

TEST_F(ServiceTest, WaitingAnswersThreeInAWrongState) {
    EXPECT_EQ(PK_WaitForInput(1, 0, 0), 1); // no user window: the time runs out
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ValueUnavail, YSEV_E));
    YApiSetRunState(PK_RS_InputHandler);
    EXPECT_EQ(PK_WaitForInput(1, 0, 0), 3);
    EXPECT_EQ(TopErrorCode(), YERR_WrongRunState);
}

// The three calls over the handler table of the user window: install, the trace line of
// each change, the options, a proposed number and a wait that the message ends.
TEST_F(ServiceTest, InputHandlersOverTheUserWindow) {
    YApiSetRunState(PK_RS_MainLoop);
    // Without the window system there is no user window to hook into.
    EXPECT_EQ(PK_InputHandler(countCalls, nullptr, 0x7100, 16, 1, 0), 0u);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ValueUnavail, YSEV_E));
    PK_InputHandlerArgs args{0, 0x7100};
    EXPECT_EQ(PK_ProposeInputHandlerArgs(&args, 0), 0);
    UserWindow user;
    CaptureTrace();
    void* const tag = &callsSeen;
    ASSERT_EQ(PK_InputHandler(countCalls, tag, 0x7100, 32, 1, 0), YI_HEADLESS_USER_WINDOW);
    EXPECT_EQ(PK_InputHandler(countCalls, tag, 0x7100, 32, 1, 0), 0u);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_HandlerDuplicate, YSEV_E));
    EXPECT_EQ(PK_InputHandler(countCalls, tag, 0x7100, 32, 1, 0x1000), 0u) << "quiet";
    EXPECT_EQ(TopErrorCode(), 0u);
    ASSERT_EQ(PK_ProposeInputHandlerArgs(&args, 0), 1);
    EXPECT_EQ(args.window, YI_HEADLESS_USER_WINDOW);
    EXPECT_EQ(args.message, 0x7101u);
    EXPECT_EQ(PK_ProposeInputHandlerArgs(nullptr, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvalidArg_1, YSEV_E));
    // A posted message runs the handler, and a wait for it ends with 0.
    callsSeen = 0;
    YiHeadlessPost(0x7100, 0, 0, YI_HEADLESS_USER_WINDOW);
    EXPECT_EQ(PK_WaitForInput(0x7100, 5, 0), 0);
    EXPECT_EQ(callsSeen, 1);
    EXPECT_EQ(PK_WaitForInput(0x7100, 2, 0), 1);
    EXPECT_NE(Trace().find("[IC] PK_WaitForInput (28928, 2, 0x0000)"), std::string::npos);
    EXPECT_NE(Trace().find("PK_WaitForInput() = 1"), std::string::npos) << Trace();
    // Disable, enable and retract, each traced with the handler, its argument, message and
    // kind unless untraced; a handler matched by its user argument with option 0x2.
    EXPECT_EQ(PK_InputHandler(nullptr, tag, 0x7100, 32, 4, 0x2), YI_HEADLESS_USER_WINDOW);
    EXPECT_EQ(PK_InputHandler(nullptr, nullptr, 0x7100, 32, 4, 0x2), 0u) << "no such argument";
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_HandlerNotFound, YSEV_E));
    EXPECT_EQ(PK_InputHandler(countCalls, nullptr, 0x7100, 32, 3, 0), YI_HEADLESS_USER_WINDOW);
    const size_t before = Trace().size();
    EXPECT_EQ(PK_InputHandler(countCalls, nullptr, 0x7100, 32, 4, PKF_Quiet),
              YI_HEADLESS_USER_WINDOW);
    EXPECT_EQ(Trace().size(), before) << "untraced";
    EXPECT_EQ(PK_InputHandler(countCalls, nullptr, 0x7100, 32, 2, 0), YI_HEADLESS_USER_WINDOW);
    for (const char* change : {"Disabled", "Enabled", "Retracted"}) {
        const std::string line = std::string(change) + " InputHandler ";
        EXPECT_NE(Trace().find(line), std::string::npos) << change << "\n" << Trace();
    }
    EXPECT_NE(Trace().find(", 28928, 32)"), std::string::npos) << Trace();
    EXPECT_EQ(PK_InputHandler(countCalls, nullptr, 0x7100, 32, 2, 0), 0u);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_HandlerNotFound, YSEV_E));
}

TEST_F(ServiceTest, IniFilesAreReadNeverWritten) {
    dir_.write("app.ini", "[Main]\nCount=42\nFlag=true\n");
    std::string file = dir_.file("app.ini");
    PK_Value v{};
    EXPECT_EQ(PK_ReadInifile(file.c_str(), "Main", "Count", DT_integer, &v, 0), 1);
    EXPECT_EQ(v.type, DT_integer);
    int32_t number = v.v.i; // the value is packed
    EXPECT_EQ(number, 42);
    EXPECT_EQ(PK_ReadInifile(file.c_str(), "Main", "Flag", DT_boolean, &v, 0), 1);
    EXPECT_EQ(v.type, DT_boolean);
    number = v.v.i;
    EXPECT_EQ(number, 1);
    EXPECT_EQ(PK_ReadInifile(file.c_str(), "Main", "None", DT_integer, &v, 0), 0);
    EXPECT_EQ(PK_ReadInifile(file.c_str(), "Main", "Count", DT_integer, nullptr, 0), 0);
    PK_Value put{0, DT_integer, {}};
    for (PK_RunState state : {PK_RS_Booted, PK_RS_Initialized}) {
        YApiSetRunState(state);
        EXPECT_EQ(PK_WriteInifile(file.c_str(), "Main", "Count", &put, 0), 0);
        EXPECT_NE(TopErrorCode(), 0u);
        EXPECT_EQ(PK_FlushInifile(file.c_str(), 1, 0), 0);
        EXPECT_NE(TopErrorCode(), 0u);
    }
    EXPECT_EQ(PK_WriteInifile(nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(ServiceTest, NetHandlerSlotTable) {
    struct Row {
        PK_NetFunc handler;
        int action;
        PK_Boolean result;
        PK_NetFunc slot;
    };
    const Row rows[] = {
        {nullptr, 1, 0, nullptr}, {netA, 1, 1, netA},    {netB, 1, 0, netA}, {netA, 3, 0, netA},
        {netA, 0, 0, netA},       {netB, 2, 1, nullptr}, {netB, 1, 1, netB},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        EXPECT_EQ(PK_NetHandler(row.handler, row.action, 0), row.result);
        EXPECT_EQ(TopErrorCode(), row.result ? 0u : YErrorCode(YE_NetHandler, YSEV_E));
        EXPECT_EQ(YApiNetHandler(), row.slot);
    }
}

TEST_F(ServiceTest, PrintingAndRecordsRefuseWhatTheyCannotServe) {
    EXPECT_EQ(PK_PrintFile(dir_.file("none.txt").c_str(), nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_CannotOpen, YSEV_E));
    EXPECT_EQ(PK_PrintFile(nullptr, nullptr, nullptr, 0, 0), 0);
    // The record calls keep the error stack and name a dead record.
    YErrorRaiseCode(26, "t", 1, 0);
    char buffer[8];
    EXPECT_EQ(PK_GetRecord(0x0FFF0FFF, buffer, nullptr, 1, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
    EXPECT_EQ(YErrorStackCount(), 2);
    EXPECT_EQ(PK_SetRecord(0, buffer, nullptr, -1, 0), 0);
    EXPECT_EQ(YErrorStackCount(), 3);
}

// Program start goes to the window system: a wait needs its worker, which does not run here;
// a plain start goes through with the program and its arguments.
TEST_F(ServiceTest, ExecuteTracesItsArgumentsAndAnswersTheWindowSystem) {
    CaptureTrace();
    YApiSetRunState(PK_RS_MainLoop);
    PK_Value event{0, DT_integer, {}};
    event.v.i = 7;
    EXPECT_EQ(PK_Execute("prog", "-x", 1, 284, 280, 0, &event, nullptr, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NoThread, YSEV_E));
    EXPECT_EQ(PK_Execute(nullptr, nullptr, 0, 284, 280, 0, nullptr, nullptr, 0), 0);
    YiHeadlessReset();
    YEnvDefine("COMSPEC="); // the shell is "cmd.exe" whatever the machine's is
    EXPECT_EQ(PK_Execute("prog", "-x", 0, 285, 281, 0, nullptr, nullptr, 0), 1);
    YEnvRemove("COMSPEC");
    ASSERT_EQ(YiHeadlessExec().started.size(), 1u);
    EXPECT_EQ(YiHeadlessExec().started[0].commandLine, "cmd.exe /C prog -x");
    YiHeadlessReset();
    EXPECT_NE(Trace().find("[IC] PK_Execute (\"prog\", \"-x\", true, 284, 280, null, 7, nothing, "
                           "0x0000)\n"),
              std::string::npos)
        << Trace();
}

// The bar's width: at most 300, a total of 0 counts as a million, and totals beyond what
// 32 bits can multiply by 300.
TEST(ProgressTest, BarWidthTable) {
    struct Row {
        long count, total;
        int32_t width;
    };
    const Row rows[] = {
        {500, 1000, 150},        {0, 1000, 0},
        {2000, 1000, 300},       {-5, 1000, 0},
        {500000, 0, 150},        {10000000, 20000000, 150},
        {7500000, 8000000, 281}, {2000000000, 2100000000, 285},
        {8000000, 8000000, 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " of " << row.total);
        EXPECT_EQ(YProgressWidth(row.count, row.total), row.width);
    }
}

TEST(ProgressTest, WithoutTheWindowEveryRequestAnswersZero) {
    YProgressEnable(1);
    for (int request : {1, 2, 3, 2, 9}) EXPECT_EQ(YProgressUpdate(request, 0, "m", 10), 0);
    YProgressEnable(0);
    EXPECT_FALSE(YProgressEnabled());
}
} // namespace
