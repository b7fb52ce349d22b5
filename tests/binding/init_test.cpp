// PK_Initialize with its start options and window-system start, PK_Control's actions and
// settings, and the "+w" run-state rule of the value calls.
#include <string>
#include <vector>

#include "binding/fcall.h"
#include "binding/frame.h"
#include "binding/ucalls.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "rule/event/evqueue.h"
#include "rule/event/replay.h"
#include "wsiheadless/headless.h"

namespace {
// An argument vector whose strings the engine may change in place.
class ArgWords {
  public:
    // Each word is copied with its terminating null into a buffer of its own, so the engine can
    // edit or move the strings in place; the pointers are taken only after every buffer exists,
    // and the list ends in a null entry like a real argv.
    explicit ArgWords(std::vector<std::string> words) {
        for (auto& w : words) storage_.emplace_back(w.begin(), w.end() + 1);
        for (auto& s : storage_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
        argc_ = static_cast<int>(words.size());
    }
    int* argc() { return &argc_; }
    char** argv() { return pointers_.data(); }
    // Reads the first argc_ pointers as they are now, after the engine may have lowered the count
    // and shifted the entries that stay; an empty slot shows as "(null)".
    std::vector<std::string> left() const {
        std::vector<std::string> out;
        for (int i = 0; i < argc_; ++i) out.emplace_back(pointers_[i] ? pointers_[i] : "(null)");
        return out;
    }

  private:
    std::vector<std::vector<char>> storage_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

// How often the headless window system was started and ended (its last steps).
int stepCount(const char* step) {
    // Counts the recorded headless calls whose step is the one asked for, e.g. "YiExecInit" once
    // after a started window system.
    int n = 0;
    for (const YiHeadlessCall& call : YiHeadlessCalls()) n += call.what == step;
    return n;
}

class InitTest : public ParsedDialogTest {
  protected:
    // Start options and settings are cleared, so each test sees only what its own PK_Initialize
    // sets; Booted is the one state in which PK_Initialize is accepted.
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YApiStart = {};
        YApiSetting = {};
        YApiSetRunState(PK_RS_Booted);
    }
    // Undoes what an initialize can leave behind: the engine module, the COBOL fill that the
    // action table changes, the environment entries set by -TPKenv, and the run state.
    void TearDown() override {
        DropEngineModule();
        YApiStart = {};
        YApiSetting = {};
        YFcallSetCobolFill('@');
        YEnvClear();
        YApiSetRunState(PK_RS_NotBooted);
        ParsedDialogTest::TearDown();
    }
    static void DropEngineModule() { YApiEngineEnd(); }
    PK_Boolean Initialize(ArgWords& words, unsigned options) {
        return PK_Initialize(words.argc(), words.argv(), options);
    }
};

// The start options: what is taken from the argument list, what stays, and what is kept.
TEST_F(InitTest, StartOptionsTable) {
    // error 0 means no error is expected; left is compared only for rows whose call succeeds.
    struct Row {
        std::vector<std::string> words;
        PK_Boolean result;
        PK_ErrorCode error; // 0: none
        std::vector<std::string> left;
    };
    const Row rows[] = {
        {{"prog", "-xyz", "keep"}, 1, 0, {"prog", "-xyz", "keep"}},
        {{"prog", "-TPKxyz", "keep"}, 0, YErrorCode(YE_OptSynErr, YSEV_E), {"prog", "keep"}},
        {{"prog", "-TPKlanguage", "3", "-TPKtile=0", "/Embedding", "-AUTOMATION", "+regserver",
          "a"},
         1,
         0,
         {"prog", "a"}},
        {{"prog", "-TPKlanguage=x"},
         0,
         YErrorCode(YE_OptSynErr, YSEV_E),
         {"prog", "-TPKlanguage=x"}},
        {{"prog", "-TPKdebugger=one", "-ROVADO=two", "-ROVADOscript=s", "-ROVADOautostart=on"},
         1,
         0,
         {"prog"}},
        {{"prog", "-TPKenv", "A=1", "-TPKenv=B=2", "-TPKEDdde", "-TPKwait=5"}, 1, 0, {"prog"}},
    };
    // Every row goes back to Booted, because a successful row leaves Initialized, and a second
    // call in that state is refused.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words[1]);
        YApiSetRunState(PK_RS_Booted);
        ArgWords words(row.words);
        EXPECT_EQ(Initialize(words, PKF_NoWindowSystem), row.result);
        EXPECT_EQ(TopErrorCode(), row.error);
        EXPECT_EQ(YApiRunState(),
                  row.result ? unsigned{PK_RS_Initialized} : unsigned{PK_RS_Booted});
        if (row.result) {
            EXPECT_EQ(words.left(), row.left);
        }
        // The engine module is made before the options are read, so even a failed row has one to
        // drop.
        EXPECT_NE(YApiEngineModule(), 0u); // made before the options are read
        DropEngineModule();
    }
    // Checks after the loop see what all rows left together: language 3 and tile 0 come from the
    // third row, the environment entries and wait from the last.
    EXPECT_NE(ErrWin().find("    Option `-TPKxyz' unknown to TPK\n"), std::string::npos)
        << ErrWin();
    EXPECT_EQ(YApiStart.start[YSTART_LANGUAGE], 3);
    EXPECT_EQ(YApiStart.start[YSTART_TILE], 0);
    EXPECT_TRUE(YApiStart.debugger);
    EXPECT_EQ(YApiStart.debugArgument, "two"); // ROVADO wins
    EXPECT_EQ(YApiStart.debugScript, "s");
    EXPECT_EQ(YApiStart.debugAutostart, 1);
    EXPECT_STREQ(YEnvGet("A"), "1");
    EXPECT_STREQ(YEnvGet("B"), "2");
    EXPECT_TRUE(YApiStart.editorLink);
    EXPECT_EQ(YApiStart.replayWait, 5);
}

// Record and playback files that cannot be opened do not fail the call; they only write lines to
// the log.
TEST_F(InitTest, RecordAndReplayFilesThatCannotBeOpenedAreReported) {
    ArgWords words({"prog", "-TPKrecord=/no/such/dir/rec", "-TPKplayback=/no/such/file"});
    EXPECT_EQ(Initialize(words, PKF_NoWindowSystem), 1);
    EXPECT_NE(Log().find("Can't open event logfile '/no/such/dir/rec'"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Can't open replay-file '/no/such/file'"), std::string::npos) << Log();
}

// Files that open start the recording and the replay, and the wait is the replay's pause.
TEST_F(InitTest, RecordReplayAndWaitStartThroughTheOptions) {
    TempDir dir;
    dir.write("in.rec", "\n");
    const std::string rec = dir.file("out.rec"), replay = dir.file("in.rec");
    ArgWords words({"prog", "-TPKrecord=" + rec, "-TPKplayback=" + replay, "-TPKwait=3"});
    EXPECT_EQ(Initialize(words, PKF_NoWindowSystem), 1) << Log();
    EXPECT_TRUE(YEvQueueIsRecording());
    EXPECT_TRUE(YReplayIsOpen());
    EXPECT_EQ(YApiStart.replayWait, 3);
    EXPECT_EQ(Log().find("Can't open"), std::string::npos) << Log();
    // While a recording and a replay are open, opening another of either is refused; a null file
    // name ends the recording and returns 1.
    EXPECT_EQ(YEvQueueRecordFile(rec.c_str()), 0) << "one recording at a time";
    EXPECT_EQ(YReplayOpen(replay.c_str()), 0) << "one replay at a time";
    EXPECT_EQ(YEvQueueRecordFile(nullptr), 1);
    YReplayClose();
    EXPECT_TRUE(dir.exists("out.rec"));
}

// The end of the engine closes the event log, so that a short session's lines reach the
// file, and the replay file.
TEST_F(InitTest, EngineEndClosesTheRecordingAndTheReplay) {
    TempDir dir;
    dir.write("in.rec", "\n");
    const std::string rec = dir.file("out.rec"), replay = dir.file("in.rec");
    ArgWords words({"prog", "-TPKrecord=" + rec, "-TPKplayback=" + replay});
    ASSERT_EQ(Initialize(words, PKF_NoWindowSystem), 1) << Log();
    // Only the fields the log line uses are set; the line must reach the file before the engine
    // ends.
    YEventRecord r;
    r.type = YEV_OBJECT;
    r.bits = YEB_CHANGED;
    r.id = YApiEngineModule();
    YEvQueueLogLine(&r, 0, nullptr);
    YApiEngineEnd();
    EXPECT_FALSE(YEvQueueIsRecording());
    EXPECT_FALSE(YReplayIsOpen());
    EXPECT_NE(dir.read("out.rec").find("changed;"), std::string::npos) << dir.read("out.rec");
}

// The window system starts unless bit 0x1000 is given; a failed start fails the call in
// state 1, and only a started window system is shut down.
TEST_F(InitTest, WindowSystemStartAndEnd) {
    // The failing OLE step makes the start fail: the call returns 0, the state stays Booted and
    // the window system is not marked started.
    YiHeadlessConfig().failStep = "YiOleInit";
    ArgWords first({"prog"});
    EXPECT_EQ(Initialize(first, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_WsiInitFail, YSEV_E));
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Booted});
    EXPECT_FALSE(YApiWsiStarted());
    DropEngineModule();

    // Clears the failing step and the call record, so the counts below start at zero.
    YiHeadlessReset();
    ArgWords quiet({"prog"});
    EXPECT_EQ(Initialize(quiet, PKF_NoWindowSystem), 1);
    EXPECT_EQ(stepCount("YiExecInit"), 0);
    EXPECT_FALSE(YApiWsiStarted());
    DropEngineModule();
    EXPECT_EQ(stepCount("YiOleExit"), 0);

    // The quiet run left the state Initialized, so it goes back to Booted before the next call.
    YApiSetRunState(PK_RS_Booted);
    ArgWords full({"prog"});
    EXPECT_EQ(Initialize(full, 0), 1);
    EXPECT_EQ(stepCount("YiExecInit"), 1);
    EXPECT_TRUE(YApiWsiStarted());
    // A second stop must not shut down again: YiOleExit is counted once.
    YApiWsiStop();
    YApiWsiStop();
    EXPECT_EQ(stepCount("YiOleExit"), 1);
}

TEST_F(InitTest, InitializeOnlyOnceAndOnlyAfterBoot) {
    // In both refused states the call fails before the engine module is made, and the trace names
    // the state.
    CaptureTrace();
    for (PK_RunState state : {PK_RS_NotBooted, PK_RS_Initialized}) {
        YApiSetRunState(state);
        ArgWords words({"prog"});
        EXPECT_EQ(Initialize(words, PKF_NoWindowSystem), 0);
        EXPECT_EQ(TopErrorCode(), YERR_WrongRunState);
        EXPECT_EQ(YApiEngineModule(), 0u);
    }
    EXPECT_NE(Trace().find("run state: not booted "), std::string::npos) << Trace();
    EXPECT_NE(Trace().find("run state: initialized "), std::string::npos) << Trace();
}

// A missing or negative argument list reads as an empty one.
TEST_F(InitTest, MissingArgumentListIsEmpty) {
    // A negative count is read as empty but must not be written back: negative stays -3.
    int negative = -3;
    char* none[] = {nullptr};
    struct Row {
        int* argc;
        char** argv;
    };
    for (Row row : {Row{nullptr, nullptr}, Row{&negative, none}, Row{&negative, nullptr}}) {
        YApiSetRunState(PK_RS_Booted);
        EXPECT_EQ(PK_Initialize(row.argc, row.argv, PKF_NoWindowSystem), 1);
        EXPECT_EQ(negative, -3);
        DropEngineModule();
    }
}

// The host empties the clipboard through the object its path names: the event rules of a
// dialog under the clipboard run with its deactivate and select events.
TEST_F(InitTest, HostClearsTheClipboardAndItsRulesRun) {
    ArgWords words({"prog"});
    // Options 0 start the headless window system, which the clipboard object needs.
    ASSERT_EQ(Initialize(words, 0), 1) << ErrWin();
    PK_ID dialog = Parse("dialog D\nvariable integer N := 0;\nwindow W\n{\n}\n"
                         "on clipboard deactivate\n{\n    N := N + 1;\n}\n"
                         "on clipboard select\n{\n    N := N + 10;\n}\n"
                         "on clipboard activate\n{\n    N := N + 100;\n}\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    ASSERT_EQ(PK_StartDialog(dialog, 0), 1) << ErrWin();
    const PK_ID clipboard = PK_DialogPathToID(0, 0, "clipboard");
    ASSERT_NE(clipboard, 0u);
    constexpr PK_Method kClear = 3;
    PK_Value result{};
    // The events the clear queues are handled by the event loop call that follows.
    ASSERT_EQ(PK_CallMethod(clipboard, kClear, 0, nullptr, &result, 0), 1) << ErrWin();
    PK_EventLoop(0x1);
    PK_Value n{};
    ASSERT_EQ(PK_GetValue(Find(dialog, "N"), YA_value, 0, &n, 0), 1);
    const int32_t got = n.v.i; // the value is packed
    // 11 is 1 from deactivate plus 10 from select; activate would have added 100.
    EXPECT_EQ(got, 11) << "deactivate and select, not activate" << Log() << ErrWin();
    PK_StopDialog(dialog, 0);
    PK_EventLoop(0);
}

// Parses D in the Initialized state without PK_Initialize: a variable, a push button, a COBOL
// function and a plain function for the actions below.
class ControlTest : public InitTest {
  protected:
    void SetUp() override {
        InitTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
        dialog_ = Parse("dialog D\n"
                        "variable integer V := 0;\n"
                        "window W { pushbutton B { } }\n"
                        "function cobol Cob();\n"
                        "function integer Plain();\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    PK_ID dialog_ = 0;
};

// Each action with its result, error and the setting it leaves.
TEST_F(ControlTest, ActionsTable) {
    struct Row {
        const char* what;
        int action;
        uint32_t value;
        PK_Boolean result;
        PK_ErrorCode error;
        std::function<bool()> check;
    };
    // Check for rows whose action leaves no setting to test.
    auto yes = [] { return true; };
    const Row rows[] = {
        {"code page 12 is 8", 8, 12, 1, 0, [] { return YApiSetting.codePage == 8; }},
        {"code page 10 is 8", 8, 10, 1, 0, [] { return YApiSetting.codePage == 8; }},
        {"code page 15", 8, 15, 1, 0, [] { return YApiSetting.codePage == 15; }},
        {"code page low byte", 8, 0x107, 1, 0, [] { return YApiSetting.codePage == 7; }},
        {"field end", 11, 0x123, 1, 0, [] { return YApiSetting.fieldEnd == '#'; }},
        {"field fill", 12, ' ', 1, 0, [] { return YFcallCobolFill() == ' '; }},
        {"trim off", 13, 0, 1, 0, [] { return YApiSetting.trim == 0; }},
        {"switch 15 on", 15, 1, 1, 0, [] { return YApiSetting.switch15 == 1; }},
        {"switch 15 bad", 15, 2, 0, YErrorCode(YE_WrongOption, YSEV_E),
         [] { return YApiSetting.switch15 == 1; }},
        {"action 2", 2, 0, 0, YErrorCode(YE_WrongOption, YSEV_E), yes},
        {"action -1", -1, 0, 0, YErrorCode(YE_WrongOption, YSEV_E), yes},
        {"action 99", 99, 0, 0, YErrorCode(YE_WrongOption, YSEV_E), yes},
    };
    // Rows run in order on shared settings: "switch 15 bad" expects 1 because the row before set
    // it and a refused value leaves it alone. Code pages 12 and 10 both read as 8, and 0x107 keeps
    // its low byte, 7; field end 0x123 keeps 0x23, which is '#'.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PK_Control(dialog_, row.action, row.value), row.result);
        EXPECT_EQ(TopErrorCode(), row.error);
        EXPECT_TRUE(row.check());
    }
}

TEST_F(ControlTest, FlushUpdatesOfDialogsAndModulesOnly) {
    YiHeadlessCalls().clear();
    EXPECT_EQ(PK_Control(dialog_, PK_CTL_FlushUpdates, 0), 1);
    // A child object is refused as not a dialog, an unknown id as invalid.
    EXPECT_EQ(PK_Control(Find(dialog_, "W.B"), PK_CTL_FlushUpdates, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NotClassDialog, YSEV_E));
    EXPECT_EQ(PK_Control(0x0FFF0FFF, PK_CTL_FlushUpdates, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
}

// Action 14: COBOL functions count as bound; the others are listed unless 0x1000 is given.
TEST_F(ControlTest, FixedFieldFunctionsCountAsBound) {
    // With 0x1000 nothing is listed; without it only D.Plain is named, since the COBOL function
    // counts as bound.
    EXPECT_EQ(PK_Control(dialog_, PK_CTL_FixedFieldBound, 0x1000), 1);
    EXPECT_EQ(ErrWin().find("Missing functions"), std::string::npos) << ErrWin();
    EXPECT_EQ(PK_Control(dialog_, PK_CTL_FixedFieldBound, 0), 1);
    EXPECT_NE(ErrWin().find("Missing functions: D.Plain\n"), std::string::npos) << ErrWin();
    EXPECT_EQ(ErrWin().find("Cob"), std::string::npos) << ErrWin();
    EXPECT_EQ(PK_Control(0x0FFF0FFF, PK_CTL_FixedFieldBound, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
}

// The "+w" rule in every state: variables pass in 4 and 6, other objects only with 0x8 and
// after the warning, no object ever outside 2 to 6.
TEST_F(ControlTest, RunStateWarnRule) {
    PK_ID variable = Find(dialog_, "V");
    PK_ID button = Find(dialog_, "W.B");
    ASSERT_NE(variable, 0u);
    struct Row {
        unsigned state;
        PK_ID object;
        unsigned options;
        bool runs;
        bool warns;
    };
    // States 2 and 3 are in the allowed set and pass for any object; in 4 and 6 a variable passes,
    // a button or no object only with 0x8 and a warning; 1, 5, 7 and 8 are refused even with 0x8.
    const Row rows[] = {
        {2, button, 0, true, false},      {3, button, 0, true, false},
        {4, variable, 0, true, false},    {6, variable, 0, true, false},
        {4, button, 0, false, false},     {6, 0, 0, false, false},
        {4, button, 0x8, true, true},     {6, 0, 0x8, true, true},
        {5, variable, 0x8, false, false}, {7, button, 0x8, false, false},
        {1, variable, 0x8, false, false}, {8, 0, 0x8, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " object " << row.object
                                        << " options " << row.options);
        YApiSetRunState(row.state);
        YErrorStackClear();
        // The log length before the call limits the warning search to this row's lines.
        size_t before = Log().size();
        EXPECT_EQ(YApiRunStateWarn(YRS(2) | YRS(3), row.object, row.options, "PK_SetValue"),
                  row.runs);
        EXPECT_EQ(TopErrorCode(), row.runs ? 0u : YERR_WrongRunState);
        bool warned = Log().find("PK_SetValue() should not be used in this runstate context - "
                                 "try to avoid it",
                                 before) != std::string::npos;
        EXPECT_EQ(warned, row.warns) << Log();
    }
}
} // namespace
