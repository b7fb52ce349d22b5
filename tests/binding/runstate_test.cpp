// Every call of the programming interface in the run states it refuses: one table, one row
// per call, with the states the call runs in and the call made with harmless arguments. The
// calls that test their object first (PK_LoadProfile, PK_Destroy, PK_QueryBox,
// PK_StartDialog, PK_StopDialog) and the event calls, which leave the error stack alone, are
// tested with their own calls.
#include <functional>

#include "binding/frame.h"
#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/trace.h"
#include "pk.h"

namespace {
// Rows with this mask are expected to refuse every state outside these two, so the loop checks the
// warning states 4 and 6 as refusals.
constexpr unsigned kRunStateWarn = YRS(2) | YRS(3); // "+w": 4 and 6 only with a warning
// The mask shared by the reading calls; PK_PathToID and PK_DialogPathToID widen it with YRS(5),
// and PK_SetToolkitData widens it with YRS(1).
constexpr unsigned kValueGet = YRS(2) | YRS(3) | YRS(4) | YRS(6);

// Do-nothing handlers that give PK_ExitHandler, PK_InputHandler and PK_NetHandler a non-null
// function to pass; noInput answers 1.
void noExit(int*, uint32_t) {}
int noInput(PK_InputCall*, unsigned, unsigned) {
    return 1;
}
void noNet() {}

// A call of the table: the states it runs in, and the call, which answers true when the
// call gave its failure answer.
struct RefusedCall {
    // Used only to label a failing row in the test's trace.
    const char* name;
    // States tested by bit: the loop skips a state whose YRS(state) bit is set here, and calls the
    // row in every other state.
    unsigned allowed;
    std::function<bool()> call;
};

// A function-local static built on first use and returned by reference, so the nested loop reads
// one table without copying its lambdas.
const std::vector<RefusedCall>& refusedCalls() {
    static const std::vector<RefusedCall> calls = {
        {"PK_BootStrap", YRS(0),
         [] {
             int argc = 0;
             char** argv = nullptr;
             // Unlike most rows, the failure answer compared for PK_BootStrap is 1, not 0.
             return PK_BootStrap(&argc, &argv) == 1;
         }},
        {"PK_Initialize", YRS(1),
         [] {
             int argc = 0;
             return PK_Initialize(&argc, nullptr, PKF_NoWindowSystem) == 0;
         }},
        {"PK_ShutDown", YRS(1) | YRS(2) | YRS(3),
         [] {
             // PK_ShutDown gives no result, so its refusal is judged by the run state staying what
             // it was before the call.
             unsigned before = YApiRunState();
             PK_ShutDown();
             return YApiRunState() == before;
         }},
        {"PK_ExitHandler", YRS(1) | YRS(2) | YRS(3) | YRS(4) | YRS(6),
         [] { return PK_ExitHandler(noExit, 1, 1, 0) == 0; }},
        {"PK_Control", kRunStateWarn, [] { return PK_Control(0, PK_CTL_CodePage, 0) == 0; }},
        {"PK_QueryError", 0x7E,
         [] {
             PK_ErrorCode code = 0;
             return PK_QueryError(&code, 1, 0) == 0;
         }},
        {"PK_ErrMsgText_1", 0x7E, [] { return PK_ErrMsgText_1(1, 0) == nullptr; }},
        {"PK_ExceptionHandler", YRS(1) | YRS(2) | YRS(3) | YRS(4) | YRS(6),
         [] { return PK_ExceptionHandler(nullptr, 9, 0) == 0; }},
        {"PK_TraceMessage", 0x7E,
         [] {
             PK_TraceMessage("x", 0);
             // No result is checked here, so this row rests on the error code and the unchanged
             // run state that the loop checks after it.
             return true;
         }},
        {"PK_LoadDialog", YRS(2) | YRS(3), [] { return PK_LoadDialog("none.dlg", 0) == 0; }},
        {"PK_BindFunctions", YRS(2) | YRS(3),
         [] { return PK_BindFunctions(nullptr, 0, 1, 0, 0) == 0; }},
        {"PK_BindCallBacks", YRS(2) | YRS(3),
         [] { return PK_BindCallBacks(nullptr, 0, 1, 0) == 0; }},
        {"PK_InputHandler", YRS(1) | YRS(2) | YRS(3) | YRS(6),
         [] { return PK_InputHandler(noInput, nullptr, 0, 16, 1, 0) == 0; }},
        {"PK_WaitForInput", YRS(2) | YRS(3), [] { return PK_WaitForInput(0, 0, 0) == 3; }},
        {"PK_ProposeInputHandlerArgs", YRS(1) | YRS(2) | YRS(3) | YRS(6),
         [] {
             PK_InputHandlerArgs args{};
             return PK_ProposeInputHandlerArgs(&args, 0) == 0;
         }},
        {"PK_ReadInifile", YRS(1) | YRS(2),
         [] {
             PK_Value v{};
             return PK_ReadInifile("x.ini", "s", "k", DT_string, &v, 0) == 0;
         }},
        {"PK_WriteInifile", YRS(1) | YRS(2),
         [] { return PK_WriteInifile("x.ini", "s", "k", nullptr, 0) == 0; }},
        {"PK_FlushInifile", YRS(1) | YRS(2), [] { return PK_FlushInifile("x.ini", 0, 0) == 0; }},
        {"PK_Execute", YRS(2) | YRS(3),
         [] { return PK_Execute("prog", "", 0, 284, 280, 0, nullptr, nullptr, 0) == 0; }},
        {"PK_NetHandler", YRS(1) | YRS(2), [] { return PK_NetHandler(noNet, 1, 0) == 0; }},
        {"PK_PrintFile", kRunStateWarn,
         [] { return PK_PrintFile("none.txt", nullptr, nullptr, 0, 0) == 0; }},
        {"PK_GetRecord", YRS(2) | YRS(3) | YRS(4) | YRS(6),
         [] { return PK_GetRecord(1, nullptr, nullptr, 0, 0) == 0; }},
        {"PK_SetRecord", YRS(2) | YRS(3) | YRS(4) | YRS(6),
         [] { return PK_SetRecord(1, nullptr, nullptr, 0, 0) == 0; }},
        {"PK_CreateObject", YRS(2) | YRS(3), [] { return PK_CreateObject(1, 1, 0) == 0; }},
        {"PK_SetValue", kRunStateWarn,
         [] {
             PK_Value v{};
             return PK_SetValue(1, 1, 0, &v, 0) == 0;
         }},
        {"PK_GetValue", kValueGet,
         [] {
             PK_Value v{};
             return PK_GetValue(1, 1, 0, &v, 0) == 0;
         }},
        {"PK_ResetValue", kRunStateWarn, [] { return PK_ResetValue(1, 1, 0, 0) == 0; }},
        {"PK_SetValueIndex", kRunStateWarn,
         [] {
             PK_Value v{};
             return PK_SetValueIndex(1, 1, nullptr, &v, 0) == 0;
         }},
        {"PK_GetValueIndex", kValueGet,
         [] {
             PK_Value v{};
             return PK_GetValueIndex(1, 1, nullptr, &v, 0) == 0;
         }},
        {"PK_ResetValueIndex", kRunStateWarn,
         [] { return PK_ResetValueIndex(1, 1, nullptr, 0) == 0; }},
        {"PK_GetVectorValue", kValueGet,
         [] {
             PK_VectorValue* v = nullptr;
             return PK_GetVectorValue(1, 1, nullptr, nullptr, &v, 0) == 0;
         }},
        {"PK_GetMultiValue", kValueGet,
         [] {
             PK_MultiValue item{};
             return PK_GetMultiValue(&item, 1, 1, nullptr, 0) == 0;
         }},
        {"PK_GetContent", kValueGet,
         [] {
             PK_ContentEntry* entries = nullptr;
             int count = 0;
             return PK_GetContent(1, nullptr, nullptr, &entries, &count, 0) == 0;
         }},
        {"PK_PathToID", kValueGet | YRS(5), [] { return PK_PathToID(1, "a") == 0; }},
        {"PK_DialogPathToID", kValueGet | YRS(5),
         [] { return PK_DialogPathToID(0, 0, "setup") == 0; }},
        {"PK_GetToolkitData", kValueGet, [] { return PK_GetToolkitData(1, 1) == 0; }},
        {"PK_SetToolkitData", kValueGet | YRS(1),
         [] { return PK_SetToolkitData(1, 1, 1, 0) == 0; }},
        {"PK_ExecRule", kRunStateWarn, [] { return PK_ExecRule(1, 1, 0) == 0; }},
        {"PK_CallRule", kRunStateWarn,
         [] { return PK_CallRule(1, 1, 0, nullptr, nullptr, 0) == 0; }},
        {"PK_CallFunction", kRunStateWarn,
         [] { return PK_CallFunction(1, 0, nullptr, nullptr, 0) == 0; }},
        {"PK_CallMethod", kRunStateWarn,
         [] { return PK_CallMethod(1, 1, 0, nullptr, nullptr, 0) == 0; }},
    };
    // Every row shares the same lifetime as the program, so the lambdas stay valid across tests.
    return calls;
}

class RunStateTest : public EngineTest {
  protected:
    // The loop leaves the last state it set in place, so teardown puts the run state back to
    // PK_RS_NotBooted before the base fixture cleans up, keeping it from reaching the next test.
    void TearDown() override {
        YApiSetRunState(PK_RS_NotBooted);
        EngineTest::TearDown();
    }
};

TEST_F(RunStateTest, EveryCallFailsInTheStatesItRefuses) {
    // The trace is captured before any call so that the refusal lines are there for the check on
    // the state's name after the loops.
    CaptureTrace();
    for (const RefusedCall& c : refusedCalls()) {
        // States run from 0 up to and including PK_RS_ShutDown; for example, PK_LoadDialog,
        // allowed YRS(2) | YRS(3), is called in each of the other states.
        for (unsigned state = 0; state <= PK_RS_ShutDown; ++state) {
            if (c.allowed & YRS(state)) continue;
            // The label reads, for example, "PK_Control in state 0", so a failure names both the
            // call and the state.
            SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(state));
            YApiSetRunState(state);
            // The stack is cleared after the state is set, so TopErrorCode sees only what this one
            // call raised.
            YErrorStackClear();
            EXPECT_TRUE(c.call());
            // Whatever the call's own failure answer, the refusal must come from the run state
            // check and not from an argument error.
            EXPECT_EQ(TopErrorCode(), YERR_WrongRunState);
            // A refusal must leave the state as set; this matters most for PK_BootStrap,
            // PK_Initialize and PK_ShutDown, whose successful runs would change it.
            EXPECT_EQ(YApiRunState(), state);
        }
    }
    // The refusal is traced with the state's name.
    EXPECT_NE(Trace().find("run state: not booted "), std::string::npos);
}
} // namespace
