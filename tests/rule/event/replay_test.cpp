// Recording and replay of user events: a session recorded through the class senders replays
// into a fresh start with the same events, arguments and values reaching the rules; the replay
// file's end, the table cell, the pause, the trace, and the checks of each replayed event.
#include <string>
#include <vector>

#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "rule/event/replay.h"
#include "wsi/controls/ibutton.h"
#include "wsi/controls/ispinbox.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/windows/inodebox.h"

namespace {
// Every rule prints what it saw: the object's tag and its state.
const char* const kReplayDialog =
    "dialog D\n"
    "window W {\n"
    "  scrollbar S { .maxvalue 100;\n"
    "    on scroll { print \"S scroll\"; print this.curvalue; } }\n"
    "  spinbox N { .maxvalue 50; edittext E { }\n"
    "    on scroll { print \"N scroll\"; print this.curvalue; } }\n"
    "  spinbox M { .style string; .text[1] \"a\"; .text[2] \"b\"; .text[3] \"c\";\n"
    "    statictext X { } }\n"
    "  checkbox C { on select { print \"C select\"; print this.active; } }\n"
    "  pushbutton P { on select { print \"P select\"; } }\n"
    "  tablefield T { .rowcount 5; .colcount 2; }\n"
    "}\n";

class ReplayTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        YReplayHook = {YiReplayEvent, nullptr};
        YReplaySetWait(0);
    }
    void TearDown() override {
        YReplayClose();
        if (YEvQueueIsRecording()) YEvQueueRecordFile(nullptr);
        YReplayHook = YReplayHooks{};
        YReplaySetWait(0);
        StartedDialogTest::TearDown();
    }
    PK_ID Id(const char* path) const { return Find(dialog_, path); }
    void* Obj(const char* path) const { return YObjectPeek(Id(path)); }
    void Set(const char* path, PK_Attribute attr, YValue v) {
        ASSERT_EQ(YObjectSetValue(Id(path), attr, nullptr, nullptr, &v, 0, 0, 0), 1) << ErrWin();
    }
    int32_t Int(const char* path, PK_Attribute attr) const {
        YValue v;
        return YObjectGetValue(Id(path), attr, nullptr, nullptr, &v, 0) ? v.v.i : -999;
    }
    // The lines the rules printed since `from` (the replay's own trace lines left out).
    std::vector<std::string> Printed(size_t from) const {
        std::vector<std::string> out;
        const std::string text = Log().substr(from);
        size_t at = 0;
        bool trace = false;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            if (line.rfind("REPLAY-EVENT:", 0) == 0)
                trace = true;
            else if (line.empty() || line[0] != '\t')
                trace = false;
            if (!trace && !line.empty()) out.push_back(line);
            at = end + 1;
        }
        return out;
    }
    void Turns(int n) {
        for (int k = 0; k < n; ++k) YEventLoop(YEL_ONETURN);
    }
    // Stops and deletes the dialog, so that a fresh one of the same name can start.
    void Drop() {
        YEventStopDialog(dialog_, 0);
        YEventLoop(0);
        YObjectDelete(dialog_, 1, 1, 0, 1);
        std::erase(made_, dialog_);
        dialog_ = 0;
    }
    // A replay file of the given lines, opened.
    void OpenReplay(const std::string& lines) {
        dir_.write("r.rec", lines);
        ASSERT_EQ(YReplayOpen(dir_.file("r.rec").c_str()), 1);
    }
    size_t Count(const std::string& what) const {
        size_t n = 0;
        const std::string text = ErrWin() + Log();
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    TempDir dir_;
    PK_ID dialog_ = 0;
};

// The user's session: a scroll bar dragged, a spin box stepped, a check box clicked twice and
// a push button pressed, each delivered before the next. Replayed into a fresh start, the
// rules see the same lines: the scroll carries the recorded value itself, queued once.
TEST_F(ReplayTest, ARecordedSessionReplaysIntoAFreshStart) {
    const std::string log = dir_.file("session.rec");
    ASSERT_EQ(YEvQueueRecordFile(log.c_str()), 1);
    dialog_ = Started(kReplayDialog);
    ASSERT_NE(dialog_, 0u);
    Turns(1);
    const size_t before = Log().size();
    Set("W.S", YA_curvalue, YValueInt(30));
    ASSERT_EQ(YiQueueEventValue(YEB_SCROLL, Obj("W.S"), 30), 1);
    Turns(1);
    YiSpinboxStep(Obj("W.N"), YI_SB_THUMBPOSITION, 7);
    Turns(1);
    YiCheckboxToggle(Obj("W.C"));
    Turns(1);
    YiCheckboxToggle(Obj("W.C"));
    Turns(1);
    ASSERT_EQ(YiQueueEvent(0x400, Obj("W.P")), 1);
    Turns(1);
    const std::vector<std::string> live = Printed(before);
    EXPECT_EQ(live,
              (std::vector<std::string>{"\"S scroll\"", "30", "\"N scroll\"", "7", "\"C select\"",
                                        "true", "\"C select\"", "false", "\"P select\""}))
        << ErrWin();
    Drop();
    ASSERT_EQ(YEvQueueRecordFile(nullptr), 1);

    dialog_ = Started(kReplayDialog);
    ASSERT_NE(dialog_, 0u);
    Turns(1);
    const size_t again = Log().size();
    const size_t errors = ErrWin().size();
    ASSERT_EQ(YReplayOpen(log.c_str()), 1);
    for (int k = 0; k < 40 && YReplayIsOpen(); ++k) Turns(1);
    Turns(2);
    EXPECT_FALSE(YReplayIsOpen());
    EXPECT_EQ(Printed(again), live) << Log().substr(again) << ErrWin().substr(errors);
    EXPECT_EQ(ErrWin().substr(errors), "") << "the recorded lines are what replay expects";
    EXPECT_EQ(Int("W.S", YA_curvalue), 30);
    EXPECT_EQ(Int("W.N", YA_curvalue), 7);
}

// The last line replayed, the next turn finds the end: the file is closed and the source
// removed, so the loop may block for input again.
TEST_F(ReplayTest, TheEndOfTheFileClosesItAndRemovesTheSource) {
    dialog_ = Started(kReplayDialog);
    OpenReplay("pushbutton D.W.P select;\n\n");
    EXPECT_TRUE(YReplayIsOpen());
    ASSERT_NE(YLoopEntry.replaying, nullptr);
    EXPECT_EQ(YReplayNext(), 1);
    EXPECT_TRUE(YReplayIsOpen()) << "the end is found on the next turn";
    EXPECT_EQ(YReplayNext(), 0);
    EXPECT_FALSE(YReplayIsOpen());
    EXPECT_EQ(YLoopEntry.replaying, YLoopEntryDefault.replaying);
    EXPECT_EQ(YLoopEntry.replayNext, YLoopEntryDefault.replayNext);
    EXPECT_EQ(YReplayNext(), 0) << "no source: an internal error";
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_XXXX, YSEV_E));
    // Open again once closed; open twice refused; a missing file refused.
    OpenReplay("\n");
    YErrorStackClear();
    EXPECT_EQ(YReplayOpen(dir_.file("r.rec").c_str()), 0);
    EXPECT_EQ(TopErrorCode(), PK_ErrorCode{10});
    YReplayClose();
    YErrorStackClear();
    EXPECT_EQ(YReplayOpen(dir_.file("none.rec").c_str()), 0);
    EXPECT_EQ(TopErrorCode(), PK_ErrorCode{10});
    EXPECT_FALSE(YReplayIsOpen());
}

std::vector<YReplayEvent> replaySeen;
int replayNote(void*, YReplayEvent* event) {
    YReplayEvent copy;
    copy.events = event->events;
    copy.target = event->target;
    copy.flags = event->flags;
    copy.index = event->index;
    replaySeen.push_back(copy);
    return 1;
}
std::vector<int> replayWaits;
int replayWaitNote(int seconds) {
    replayWaits.push_back(seconds);
    return 1;
}

// A single index on a table field becomes the cell [index, 1]; other objects keep theirs.
// The pause runs only with a wait value.
TEST_F(ReplayTest, ATableIndexBecomesACellAndTheWaitPauses) {
    dialog_ = Started(kReplayDialog);
    replaySeen.clear();
    replayWaits.clear();
    YReplayHook = {replayNote, replayWaitNote};
    OpenReplay("tablefield D.W.T select; index := 3;\n"
               "tablefield D.W.T select; index := [2,2];\n"
               "pushbutton D.W.P select; index := 4;\n");
    EXPECT_EQ(YReplayNext(), 1);
    EXPECT_TRUE(replayWaits.empty()) << "wait 0: no pause";
    YReplaySetWait(2);
    EXPECT_EQ(YReplayNext(), 1);
    EXPECT_EQ(YReplayNext(), 1);
    EXPECT_EQ(replayWaits, (std::vector<int>{2, 2}));
    ASSERT_EQ(replaySeen.size(), 3u);
    struct Case {
        uint32_t flags;
        int first, second;
    } const kCases[] = {{YPEV_PAIR, 3, 1}, {YPEV_PAIR, 2, 2}, {YPEV_INDEX, 4, 0}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(replaySeen[k].flags, kCases[k].flags);
        if (kCases[k].flags == YPEV_PAIR) {
            EXPECT_EQ(replaySeen[k].index.v.idx.first, kCases[k].first);
            EXPECT_EQ(replaySeen[k].index.v.idx.second, kCases[k].second);
        } else {
            EXPECT_EQ(replaySeen[k].index.v.i, kCases[k].first);
        }
    }
    EXPECT_NE(Log().find("REPLAY-EVENT: "), std::string::npos);
    EXPECT_NE(Log().find("\tflags=2, nattrs=0\n\tindex=[3,1]\n"), std::string::npos) << Log();
}

// The trace of one replayed event: the head, flags and count, index, position and entries.
TEST_F(ReplayTest, TheTraceNamesEveryPart) {
    dialog_ = Started(kReplayDialog);
    YReplayEvent e;
    e.events = 0x80;
    e.target = Id("W.S");
    e.flags = YPEV_INDEX | YPEV_POS;
    e.index = YValueInt(2);
    e.x = 5;
    e.y = 6;
    e.count = 1;
    e.attrs[0].attribute = YA_curvalue;
    e.attrs[0].value = YValueInt(9);
    e.attrs[0].keep = 1;
    const size_t from = Log().size();
    YReplayTrace(&e);
    const std::string text = Log().substr(from);
    EXPECT_NE(text.find("REPLAY-EVENT: "), std::string::npos) << text;
    EXPECT_NE(text.find(" scroll\n\tflags=5, nattrs=1\n\tindex=2\n\tpos=(5,6)\n"
                        "\t.curvalue := 9 (1)\n"),
              std::string::npos)
        << text;
}

// Each mismatch between the record and what the object's kind records gives its diagnostic
// once; the matching attributes are still set, and a kept one is checked but not set.
TEST_F(ReplayTest, EachApplyDiagnosticOnce) {
    dialog_ = Started(kReplayDialog);
    static const uint16_t kScroll[] = {YA_curvalue, 0};
    struct Entry {
        PK_Attribute attr;
        int32_t value;
        uint8_t keep;
    };
    struct Case {
        const char* name;
        uint32_t flags;
        int expected;
        std::vector<Entry> entries;
        const char* diagnostic; // null: none
        int32_t curvalue;       // after the apply
    } const kCases[] = {
        {"matching", 0, 0, {{YA_curvalue, 11, 0}}, nullptr, 11},
        {"kept", 0, 0, {{YA_curvalue, 12, 1}}, nullptr, 11},
        {"index", YPEV_INDEX, 0, {{YA_curvalue, 13, 0}}, "Replay event index inconsistency!", 13},
        {"pair", 0, YPEV_PAIR, {{YA_curvalue, 14, 0}}, "Replay event index inconsistency!", 14},
        {"position",
         YPEV_POS,
         0,
         {{YA_curvalue, 15, 0}},
         "Replay event position inconsistency!",
         15},
        {"missing", 0, 0, {}, "Missing attribute .curvalue on replay file", 15},
        {"superfluous",
         0,
         0,
         {{YA_curvalue, 16, 0}, {YA_maxvalue, 90, 0}},
         "Superfluous attribute .maxvalue on replay file",
         16},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t from = ErrWin().size() + Log().size();
        YReplayEvent e;
        e.events = 0x80;
        e.target = Id("W.S");
        e.flags = c.flags;
        for (const Entry& entry : c.entries) {
            YParseEventSetting& a = e.attrs[e.count++];
            a.attribute = entry.attr;
            a.value = YValueInt(entry.value);
            a.keep = entry.keep;
        }
        YReplayApply(&e, c.expected, kScroll);
        const std::string said = (ErrWin() + Log()).substr(from);
        if (c.diagnostic) {
            EXPECT_NE(said.find(c.diagnostic), std::string::npos) << said;
            EXPECT_EQ(said.find(c.diagnostic), said.rfind(c.diagnostic)) << "once: " << said;
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_EQ(Int("W.S", YA_curvalue), c.curvalue);
        EXPECT_EQ(Int("W.S", YA_maxvalue), 100) << "a superfluous entry is not set";
    }
}

// Lines the replay cannot use are reported and the replay goes on with the next line: a
// missing object, another class's attribute, an index on an object without one, a value of
// the wrong type, a broken line.
TEST_F(ReplayTest, BadLinesAreReportedAndTheReplayGoesOn) {
    dialog_ = Started(kReplayDialog);
    Turns(1);
    struct Case {
        const char* line;
        const char* diagnostic;
    } const kCases[] = {
        {"pushbutton D.W.Nope select;", "Nope"},
        {"pushbutton Other.W.P select;", "Dialog Other not found"},
        {"pushbutton D.W.P select; .curvalue := 3;", "Superfluous attribute .curvalue"},
        {"pushbutton D.W.P select; index := 2;", "Replay event index inconsistency!"},
        {"scrollbar D.W.S scroll; .curvalue := \"many\";", ""},
        {"scrollbar D.W.S scroll; .curvalue := ;", "syntax error"},
    };
    std::string file;
    for (const Case& c : kCases) file += std::string(c.line) + "\npushbutton D.W.P select;\n";
    const size_t from = Log().size();
    const size_t errors = ErrWin().size();
    OpenReplay(file);
    for (int k = 0; k < 60 && YReplayIsOpen(); ++k) Turns(1);
    Turns(2);
    EXPECT_FALSE(YReplayIsOpen());
    const std::string said = ErrWin().substr(errors) + Log().substr(from);
    for (const Case& c : kCases)
        EXPECT_NE(said.find(c.diagnostic), std::string::npos) << c.line << "\n" << said;
    size_t presses = 0;
    for (const std::string& line : Printed(from)) presses += line == "\"P select\"";
    EXPECT_GE(presses, std::size(kCases)) << said;
    EXPECT_EQ(Int("W.S", YA_curvalue), 0) << "the wrong type is not set";
    YReplayEvent e;
    e.events = 0x80;
    e.target = Id("W.S");
    e.count = 1;
    e.attrs[0].attribute = YA_curvalue;
    e.attrs[0].value = YValueStr("many");
    static const uint16_t kScroll[] = {YA_curvalue, 0};
    YErrorStackClear();
    YReplayApply(&e, 0, kScroll);
    e.attrs[0].value = YValue{};
    EXPECT_NE(TopErrorCode(), 0) << ErrWin();
}
} // namespace

namespace {
// A replayed scroll carries what the user's carried, the recorded value itself, and is queued
// once: a scroll bar's and an integer spin box's `.curvalue`, a string spin box's
// `.activeitem`.
TEST_F(ReplayTest, AReplayedScrollCarriesTheRecordedValueOnce) {
    dialog_ = Started(kReplayDialog);
    Turns(1);
    struct Case {
        const char* path;
        PK_Attribute attr;
        int32_t value;
    } const kCases[] = {
        {"W.S", YA_curvalue, 30},
        {"W.N", YA_curvalue, 7},
        {"W.M", YA_activeitem, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        Queued();
        YReplayEvent e;
        e.events = YEB_SCROLL;
        e.target = Id(c.path);
        e.count = 1;
        e.attrs[0].attribute = c.attr;
        e.attrs[0].value = YValueInt(c.value);
        {
            YObjectLockGuard lock(e.target);
            EXPECT_EQ(YiReplayEvent(lock.object(), &e), 1);
        }
        std::vector<uint32_t> values;
        YEventRecord r;
        while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.id == e.target && (r.bits & YEB_SCROLL)) values.push_back(r.value);
            YEventRelease(&r);
        }
        EXPECT_EQ(values, std::vector<uint32_t>{static_cast<uint32_t>(c.value)});
        EXPECT_EQ(Int(c.path, c.attr), c.value);
    }
}
} // namespace
