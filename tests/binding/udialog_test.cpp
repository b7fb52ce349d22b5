// The object and dialog calls of the programming interface: which error each refusal gives
// and in which order the tests come (object before run state, or the reverse), creation by
// class code and by model, and dialogs started, looped and stopped.
#include <string>
#include <vector>

#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "rule/event/event.h"

namespace {

class DialogCallTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YEventLoopReset();
        YRuleEntry = YRuleEntryDefault;
        YLoopEntry = YLoopEntryDefault;
        YApiSetRunState(PK_RS_Initialized);
        dialog_ = Parse("dialog D\nwindow W\n{\n    pushbutton B\n    {\n    }\n}\n"
                        "model pushbutton M\n{\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        module_ = Parse("module Mo\n", YPARSE_MODULE);
        ASSERT_NE(module_, 0u) << ErrWin();
        dead_ = YIdMake(YIdModule(dialog_), 999);
    }
    void TearDown() override {
        YApiSetRunState(PK_RS_Initialized);
        for (PK_ID id : made_)
            if (YObjectIsLive(id) && YObjectClassRaw(id) == &YDialogClassRec)
                YEventStopDialog(id, 0);
        YEventLoop(0);
        YEventLoopReset();
        YLoopEntry = YLoopEntryDefault;
        ParsedDialogTest::TearDown();
    }
    static std::vector<PK_ErrorCode> Errors() {
        PK_ErrorCode codes[8] = {};
        int n = YErrorStackCodes(codes, 8);
        return std::vector<PK_ErrorCode>(codes, codes + n);
    }
    static PK_ErrorCode E(YErrorIndex index) { return YErrorCode(index, YSEV_E); }
    PK_ID dialog_ = 0, module_ = 0, dead_ = 0;
};

// Calls that test their object first give InvObjID (NotClassDialog for the dialog calls)
// for a dead object in any run state; the others give WrongRunState first.
TEST_F(DialogCallTest, RefusalsComeInTheirOrder) {
    const PK_ErrorCode inv = E(YE_InvObjID), state = E(YE_WrongRunState),
                       notDialog = E(YE_NotClassDialog), parent = E(YE_BadParentID);
    struct Case {
        const char* call;
        int (*run)(PK_ID object);
        PK_ErrorCode dead, liveWrongState;
    } cases[] = {
        {"LoadProfile", [](PK_ID o) { return PK_LoadProfile(o, "p.prf", 0); }, inv, state},
        {"Destroy", [](PK_ID o) { return PK_Destroy(o, 0); }, inv, state},
        {"QueryBox", [](PK_ID o) { return PK_QueryBox(o, 0, 0); }, inv, state},
        {"StartDialog", [](PK_ID o) { return PK_StartDialog(o, 0); }, notDialog, state},
        {"StopDialog", [](PK_ID o) { return PK_StopDialog(o, 0); }, notDialog, state},
        {"CreateObject",
         [](PK_ID o) { return static_cast<int>(PK_CreateObject(YCode('P', 'B'), o, 0)); }, state,
         state},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        YApiSetRunState(PK_RS_Booted);
        EXPECT_EQ(c.run(dead_), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{c.dead});
        EXPECT_EQ(c.run(dialog_), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{c.liveWrongState});
        YApiSetRunState(PK_RS_Initialized);
    }
    EXPECT_EQ(PK_CreateObject(YCode('P', 'B'), dead_, 0), 0u);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{parent});
    EXPECT_TRUE(YObjectIsLive(dialog_));
}

// Creation: the parent is tested before the class code or model; option 0x2 takes a model.
TEST_F(DialogCallTest, CreateObjectByCodeOrModel) {
    const PK_ID w = Find(dialog_, "W"), model = Find(dialog_, "M");
    struct Case {
        const char* what;
        PK_ID first, parent;
        unsigned options;
        PK_ErrorCode error; // 0: made
        const YClassRecord* cls;
    } cases[] = {
        {"dead parent, bad code", YCode('Z', 'Z'), dead_, 0, E(YE_BadParentID), nullptr},
        {"dead parent, dead model", dead_, dead_, 0x2, E(YE_BadParentID), nullptr},
        {"no parent", YCode('P', 'B'), 0, 0, E(YE_BadParentID), nullptr},
        {"unknown code", YCode('Z', 'Z'), w, 0, E(YE_BadClassTag), nullptr},
        {"code beyond 16 bits", 0x10000u | YCode('P', 'B'), w, 0, E(YE_BadClassTag), nullptr},
        {"dead model", dead_, w, 0x2, E(YE_InvObjID), nullptr},
        {"pushbutton", YCode('P', 'B'), w, 0, 0, &YPushbuttonClassRec},
        {"static text", YCode('S', 'T'), w, 0x4, 0, &YStatictextClassRec},
        {"instance of a model", model, w, 0x2, 0, &YPushbuttonClassRec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PK_ID made = PK_CreateObject(c.first, c.parent, c.options);
        if (c.error) {
            EXPECT_EQ(made, 0u);
            EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{c.error});
            continue;
        }
        ASSERT_NE(made, 0u) << ErrWin();
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(YObjectClassRaw(made), c.cls);
        EXPECT_EQ(static_cast<PK_ID>(YObjectQuery(made, YA_parent, 0)), w);
        if (c.options & 0x2) {
            EXPECT_EQ(static_cast<PK_ID>(YObjectQuery(made, YA_model, 0)), model);
        }
        EXPECT_EQ(PK_Destroy(made, 0), 1);
        EXPECT_FALSE(YObjectIsLive(made));
    }
}

// Dialog calls take dialogs only; other objects give NotClassDialog on top of the stack.
TEST_F(DialogCallTest, OnlyDialogsStartAndStop) {
    for (PK_ID other : {module_, Find(dialog_, "W"), Find(dialog_, "W.B"), PK_ID{0}}) {
        EXPECT_EQ(PK_StartDialog(other, 0), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_NotClassDialog)});
        EXPECT_EQ(PK_StopDialog(other, 0), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_NotClassDialog)});
    }
    EXPECT_EQ(YEventRunningDialogs(), 0);
}

unsigned stateInLoop = 0;
void recordState(int) {
    stateInLoop = YApiRunState();
}

// The loop runs in state 3 and gives the state before back; outside states 2 and 3 it
// answers 0 without an error. Stop with option 0x1 deletes the dialog once it has stopped.
TEST_F(DialogCallTest, EventLoopRunsDialogsInMainLoopState) {
    YLoopEntry.wait = recordState;
    YApiSetRunState(PK_RS_Booted);
    EXPECT_EQ(PK_EventLoop(1), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(YApiRunState(), PK_RS_Booted);
    YApiSetRunState(PK_RS_Initialized);

    ASSERT_EQ(PK_StartDialog(dialog_, 0), 1) << ErrWin();
    EXPECT_EQ(PK_StartDialog(dialog_, 0), 0) << "already started";
    EXPECT_EQ(PK_EventLoop(0x1), 1) << "one turn; the dialog still runs";
    EXPECT_EQ(stateInLoop, unsigned{PK_RS_MainLoop});
    EXPECT_EQ(YApiRunState(), PK_RS_Initialized);

    EXPECT_EQ(PK_StopDialog(dialog_, 0x1), 1);
    EXPECT_EQ(PK_EventLoop(0x800), 0) << "no dialog left";
    EXPECT_FALSE(YObjectIsLive(dialog_)) << "deleted once stopped";
    EXPECT_EQ(YApiRunState(), PK_RS_Initialized);
}

// A profile sets the configurable variables of a dialog and of a module.
TEST_F(DialogCallTest, LoadProfileAppliesTheFile) {
    PK_ID dialog = Parse("dialog P\nconfig variable integer N := 1;\n");
    PK_ID module = Parse("module Q\nconfig variable string S := \"a\";\n", YPARSE_MODULE);
    ASSERT_NE(dialog, 0u) << ErrWin();
    ASSERT_NE(module, 0u) << ErrWin();
    TempDir dir;
    dir.write("d.prf", "N := 2;\n");
    dir.write("m.prf", "S := \"b\";\n");
    EXPECT_EQ(PK_LoadProfile(dialog, dir.file("d.prf").c_str(), 0), 1) << ErrWin();
    EXPECT_EQ(PK_LoadProfile(module, dir.file("m.prf").c_str(), 0), 1) << ErrWin();
    YValue n, s;
    ASSERT_EQ(YObjectGetValue(Find(dialog, "N"), YA_value, nullptr, nullptr, &n, 0), 1);
    ASSERT_EQ(YObjectGetValue(Find(module, "S"), YA_value, nullptr, nullptr, &s, 0), 1);
    EXPECT_EQ(n.v.i, 2);
    EXPECT_STREQ(s.v.s, "b");
    EXPECT_TRUE(Errors().empty());
}

// Destroy refuses nothing it may delete; the query box answers 30 for an object that cannot
// be shown modally; a missing profile raises CannotOpen; the translation hook is taken in
// state 2 only; the format procedure answers 0 without a request, in state 5 too.
TEST_F(DialogCallTest, SmallCalls) {
    EXPECT_EQ(PK_QueryBox(Find(dialog_, "W.B"), 0, 0), 30);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(PK_LoadProfile(dialog_, "none.prf", 0), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_CannotOpen)});

    PK_NlsHandler handler = [](long, int*) -> const char* { return "x"; };
    YApiSetRunState(PK_RS_MainLoop);
    PK_InstallNlsHandler(handler);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_WrongRunState)});
    YApiSetRunState(PK_RS_Initialized);
    PK_InstallNlsHandler(handler);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_WrongRunState)})
        << "the error stack is left as it was";
    YErrorStackClear();
    PK_InstallNlsHandler(nullptr);
    EXPECT_TRUE(Errors().empty());

    for (unsigned state : {PK_RS_Initialized, PK_RS_MainLoop, PK_RS_FormatFunction}) {
        YApiSetRunState(state);
        EXPECT_EQ(PK_FmtDefaultProc(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(Errors().empty()) << state;
    }
    YApiSetRunState(PK_RS_InputHandler);
    EXPECT_EQ(PK_FmtDefaultProc(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{E(YE_WrongRunState)});
    YApiSetRunState(PK_RS_Initialized);

    const PK_ID b = Find(dialog_, "W.B");
    EXPECT_EQ(PK_Destroy(b, 0x1), 1);
    EXPECT_FALSE(YObjectIsLive(b));
}

// The call and result lines of a creation: the first argument shown as a class or object.
TEST_F(DialogCallTest, CreateObjectTraceShowsClassOrModel) {
    CaptureTrace();
    const PK_ID w = Find(dialog_, "W");
    PK_ID a = PK_CreateObject(YCode('P', 'B'), w, 0);
    PK_ID b = PK_CreateObject(Find(dialog_, "M"), w, 0x2);
    ASSERT_TRUE(a && b);
    const std::string trace = Trace();
    EXPECT_NE(trace.find("PK_CreateObject (pushbutton, window D.W, 0x0000)"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("PK_CreateObject (model pushbutton D.M, window D.W, 0x0002)"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("PK_CreateObject() = (PK_ID) "), std::string::npos) << trace;
}

} // namespace
