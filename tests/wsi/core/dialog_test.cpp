// The window-system halves of dialogs, modules and the setup object: a started dialog makes
// the peers of its windows and a stopped one takes them away, the idle timer deactivates a
// dialog that got no event for its `.timeout`, timer objects get their expiries, the setup
// object tells about the display, and enabling all windows around one needs a top-level
// window.
#include <string>
#include <vector>

#include "object/core/class.h"
#include "object/core/dialog.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/idvec.h"
#include "object/core/module.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/imodule.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/itimer.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/ipump.h"

namespace {
std::vector<PK_ID> dlgExpired;

void dlgNoteExpiry(PK_ID object) {
    dlgExpired.push_back(object);
}

class DialogWsiTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        YiPumpHook = YiPumpHookDefault;
        YiTimerHook = {dlgNoteExpiry};
        dlgExpired.clear();
    }
    void TearDown() override {
        StartedDialogTest::TearDown();
        YiTimerHook = YiTimerHookDefault;
    }
    static uint32_t Flags(PK_ID id) {
        YObjectLockGuard lock(id);
        return YWsiFlags(lock.object());
    }
    static bool Realized(PK_ID id) { return Flags(id) & YWSI_REALIZED; }
    static YiIdleTimer Idle(PK_ID dialog) {
        YObjectLockGuard lock(dialog);
        return YiDialogDataOf(lock.object())->idle;
    }
};

const char* const kTwoWindows = "dialog D\nwindow W { pushbutton B { } }\nwindow V { }\n";

TEST_F(DialogWsiTest, AStartedDialogHasThePeersOfItsWindowsUntilItStops) {
    const PK_ID d = Started(kTwoWindows);
    const PK_ID w = Find(d, "W"), v = Find(d, "V");
    EXPECT_EQ(Flags(d) & (YWSI_REALIZED | YWSI_STARTED | YWSI_RUNNING),
              uint32_t{YWSI_REALIZED | YWSI_STARTED | YWSI_RUNNING});
    EXPECT_TRUE(Realized(w));
    EXPECT_TRUE(Realized(v));
    ASSERT_EQ(YEventStopDialog(d, 0), 1);
    EXPECT_EQ(YEventLoop(0), 0);
    EXPECT_FALSE(Realized(w));
    EXPECT_FALSE(Realized(v));
    EXPECT_EQ(Flags(d) & (YWSI_REALIZED | YWSI_RUNNING), 0u);
    EXPECT_EQ(Log().find("THING"), std::string::npos) << Log();
}

// At the window system's end the peers of every dialog go, the last dialog first.
TEST_F(DialogWsiTest, AtTheEndEveryDialogsPeersGoLastFirst) {
    const PK_ID first = Started("dialog D1\nwindow W { }\n");
    const PK_ID second = Started("dialog D2\nwindow W { }\n");
    YiHeadlessCalls().clear();
    YiDialogPeersDestroyAll();
    std::vector<PK_ID> destroyed;
    for (const YiHeadlessCall& c : YiHeadlessCalls())
        if (c.what == "destroy" && (c.id == first || c.id == second)) destroyed.push_back(c.id);
    EXPECT_EQ(destroyed, (std::vector<PK_ID>{second, first}));
    EXPECT_FALSE(Realized(Find(first, "W")));
    EXPECT_FALSE(Realized(Find(second, "W")));
    // Running is not the window system's: both still stop (the loop would wait for ever).
    EXPECT_EQ(YEventStopDialog(first, 0), 1);
    EXPECT_EQ(YEventStopDialog(second, 0), 1);
    EXPECT_EQ(YEventLoop(0), 0);
    EXPECT_EQ(YEventRunningDialogs(), 0);
}

// `.timeout 1`: one second without events deactivates the dialog; an event before restarts
// the second.
TEST_F(DialogWsiTest, IdleTimeoutDeactivatesAndEventsRestartIt) {
    const PK_ID d = Started("dialog D { .timeout 1; }\nwindow W { }\n");
    const PK_ID w = Find(d, "W");
    Queued();
    YiDialogStartTimers();
    ASSERT_NE(Idle(d).id, 0u);
    ASSERT_EQ(YiHeadlessPump().timers.size(), 1u);
    EXPECT_EQ(YiHeadlessPump().timers[0].intervalMs, 1000u);
    YiDialogStartTimers();
    EXPECT_EQ(YiHeadlessPump().timers.size(), 1u) << "a running timer is kept";

    // An event on an object of the dialog stops it.
    {
        YObjectLockGuard lock(w);
        ASSERT_EQ(YiQueueEvent(0x400, lock.object()), 1);
    }
    EXPECT_EQ(Idle(d).id, 0u);
    EXPECT_TRUE(YiHeadlessPump().timers.empty());
    Queued();

    // The untimed wait starts it again; its expiry deactivates the dialog.
    YiHeadlessPump().nowMs = 5000;
    EXPECT_EQ(YiPumpMessages(1, 0), YI_PUMP_DRAINED);
    EXPECT_EQ(YiHeadlessPump().nowMs, 6000u) << "one second after the wait began";
    EXPECT_EQ(Queued(), (std::vector<std::pair<uint32_t, PK_ID>>{{YEB_DEACTIVATE, d}}));
    EXPECT_EQ(Idle(d).id, 0u) << "the deactivate event stopped it";
}

TEST_F(DialogWsiTest, TimeoutChangesRestartTheTimerOfARunningDialogOnly) {
    const PK_ID d = Started("dialog D\nwindow W { }\n");
    const PK_ID other = Parse("dialog E\nwindow W { }\n");
    struct Case {
        const char* name;
        PK_ID dialog;
        int timeout;
        uint8_t status;
        bool running;
    } const cases[] = {
        {"running, set", d, 2, 1, true},
        {"running, cleared", d, 0, 1, false},
        {"not started, set", other, 2, 255, false},
        {"not started, cleared", other, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YValue v = YValueInt(c.timeout);
        ASSERT_TRUE(YObjectSetValue(c.dialog, YA_timeout, nullptr, nullptr, &v, 0, 0, 1));
        YWsiUpdate u{YA_timeout, 0, 0, 0, 0};
        YObjectLockGuard lock(c.dialog);
        YiSetvalDirect(lock.object(), &u, 1, 0);
        EXPECT_EQ(u.status, c.status);
        EXPECT_EQ(YiDialogDataOf(lock.object())->idle.id != 0, c.running);
    }
    // A dialog's identity cannot change on the screen.
    YWsiUpdate ids[] = {{YA_uuid, 0, 0, 0, 0}, {YA_version, 0, 0, 0, 0}, {YA_xraster, 0, 0, 0, 0}};
    YObjectLockGuard lock(d);
    YiSetvalDirect(lock.object(), ids, 3, 0);
    EXPECT_EQ(ids[0].status, 255);
    EXPECT_EQ(ids[1].status, 255);
    EXPECT_EQ(ids[2].status, 1);
}

// An expiry that is no dialog's idle timer goes to the timer objects of the dialogs (here
// the window stands in the dialog's timer list: the timers keep any object's timer).
TEST_F(DialogWsiTest, TimerObjectsGetTheirExpiries) {
    const PK_ID d = Started("dialog D\nwindow W { }\n");
    const PK_ID t = Find(d, "W");
    YIdVector* timers = nullptr;
    {
        YObjectLockGuard lock(d);
        timers = YModuleListOf(lock.object(), YModuleList::Timer);
    }
    ASSERT_TRUE(YIdVecInsert(timers, nullptr, t, 0x7fff));
    const auto start = [t] {
        YObjectLockGuard lock(t);
        EXPECT_EQ(YiTimerSet(lock.object(), 300), 1);
        return YiHeadlessPump().timers.empty() ? 0 : YiHeadlessPump().timers.back().id;
    };
    // The dialog's list reaches it; the expiry is one-shot.
    uintptr_t id = start();
    ASSERT_NE(id, 0u);
    {
        YObjectLockGuard lock(d);
        EXPECT_EQ(YiModuleTimer(lock.object(), id + 1), 0) << "nobody's";
        EXPECT_EQ(YiModuleTimer(lock.object(), id), 1);
        EXPECT_EQ(YiModuleTimer(lock.object(), id), 0) << "one-shot";
    }
    EXPECT_EQ(dlgExpired, std::vector<PK_ID>{t});
    EXPECT_TRUE(YiHeadlessPump().timers.empty());
    // So does the loop's expiry.
    id = start();
    EXPECT_EQ(YiDialogTimer(id + 1), 0) << "nobody's";
    EXPECT_EQ(YiDialogTimer(id), 1);
    EXPECT_EQ(dlgExpired, (std::vector<PK_ID>{t, t}));
    YIdVecRemove(timers, nullptr, t, nullptr);
}

TEST_F(DialogWsiTest, TheSetupObjectTellsAboutTheDisplay) {
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u);
    const PK_ID setup = YEngineObjectsCreate(YIdModuleBits(d));
    ASSERT_NE(setup, 0u);
    YiDisplay display{};
    YiDisplayDescribe(&display);
    struct Case {
        PK_Attribute attribute;
        int expected;
    } const cases[] = {
        {YA_screen_width, display.screenWidth},   {YA_screen_height, display.screenHeight},
        {YA_winsys, display.winsysKind},          {YA_toolkit_version, display.toolkitVersion},
        {YA_mouse_buttons, display.mouseButtons}, {YA_opsys_type, display.opsysKind},
    };
    YObjectLockGuard lock(setup);
    YiTask task = YiTaskFor(YIT_GETVAL, lock.object(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        task.attribute = c.attribute;
        ASSERT_EQ(YiSendTo(YiSetupclassHandler, &task), 1);
        EXPECT_EQ(task.value.v.i, c.expected);
    }
    task.attribute = YA_winsys_string;
    ASSERT_EQ(YiSendTo(YiSetupclassHandler, &task), 1);
    EXPECT_EQ(task.value.type, DT_string);
    lock.unlock();
    YEngineObjectsEnd();
}

// Disabling all windows around one needs a top-level window with a peer; the others of every
// dialog are disabled, the given one spared.
TEST_F(DialogWsiTest, DisableAllNeedsATopLevelWindow) {
    const PK_ID d = Started(kTwoWindows);
    const PK_ID w = Find(d, "W"), v = Find(d, "V"), b = Find(d, "W.B");
    const PK_ID setup = YEngineObjectsCreate(YIdModuleBits(d));
    ASSERT_NE(setup, 0u);
    YObjectLockGuard lock(setup);
    // The handler itself: the headless recorder keeps toolkit data to itself.
    YiTask task = YiTaskFor(YIT_SETTOOLKITDATA, lock.object(), 0);
    task.attribute = YA_WinDisableAll;
    for (PK_ID bad : {b, PK_ID{0}, d}) {
        SCOPED_TRACE(bad);
        YErrorStackClear();
        task.datum = bad;
        EXPECT_EQ(YiSendTo(YiSetupclassHandler, &task), 0);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
    }
    const YErrorRecord* records = nullptr;
    ASSERT_EQ(YErrorStackCount(&records), 1);
    EXPECT_STREQ(records[0].module, "wsi/isetup");
    YErrorStackClear();
    YiHeadlessNative().clear();
    task.datum = w;
    EXPECT_EQ(YiSendTo(YiSetupclassHandler, &task), 1);
    const auto vWindow = static_cast<uintptr_t>(YiInqval(v, YA_WinHandle, 0));
    std::vector<std::pair<uintptr_t, uintptr_t>> enabled;
    for (const YiHeadlessNativeCall& c : YiHeadlessNative())
        if (c.what == "enable") enabled.emplace_back(c.window, c.arg);
    EXPECT_EQ(enabled, (std::vector<std::pair<uintptr_t, uintptr_t>>{{vWindow, 0}}));
    lock.unlock();
    YEngineObjectsEnd();
}
} // namespace

namespace {
// The focused object of a dialog gets the accelerator keys: `key` with the accelerator, or
// `help` for the help key; with the focus outside the dialog the dialog gets them.
TEST_F(DialogWsiTest, AcceleratorsGoToTheFocusedObjectOfTheDialog) {
    const PK_ID d = Started(kTwoWindows);
    const PK_ID b = Find(d, "W.B");
    const PK_ID other = Parse("dialog E\nwindow X { }\n");
    ASSERT_NE(other, 0u);
    const PK_ID x = Find(other, "X");
    Queued();
    struct Case {
        PK_ID focus;
        uint32_t key;
        uint32_t bits;
        PK_ID target;
        PK_ID focusAnswer;
    } const cases[] = {
        {b, 77, 0x2000, b, b},
        {b, 0, 0x20000, b, b},
        {x, 77, 0x2000, d, 0}, // another dialog's object
        {0, 0, 0x20000, d, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << " key " << c.key);
        YiHeadlessConfig().focusObject = c.focus;
        YObjectLockGuard lock(d);
        YiTask task = YiTaskFor(YIT_ACCEL, lock.object(), 0);
        task.key = c.key;
        EXPECT_EQ(YiSendTo(YiDialogHandler, &task), 1) << "the key is used";
        YiTask get = YiTaskFor(YIT_GETVAL, lock.object(), 0);
        get.attribute = YA_focus;
        ASSERT_EQ(YiSendTo(YiDialogHandler, &get), 1);
        EXPECT_EQ(get.value.v.id, c.focusAnswer);
        lock.unlock();
        const auto queued = Queued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].first, c.bits);
        EXPECT_EQ(queued[0].second, c.target);
    }
}

// A module's room is the work area the window system gives.
TEST_F(DialogWsiTest, AModuleIsAsLargeAsTheWorkArea) {
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u);
    YiHeadlessConfig().workArea[0] = 800;
    YiHeadlessConfig().workArea[1] = 570;
    EXPECT_EQ(YiInqval(d, YA_Size, 0), YiPackSize(800, 570));
}

// The setup's options reach the window system: the sizing option sets the global flag and
// lays every dialog out again; the 3-D option without the option set, and other indexes,
// fail.
TEST_F(DialogWsiTest, SetupOptionsReachTheWindowSystem) {
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u);
    const PK_ID setup = YEngineObjectsCreate(YIdModuleBits(d));
    ASSERT_NE(setup, 0u);
    YObjectLockGuard lock(setup);
    auto* record = lock.as<YSetupRecord>();
    struct Case {
        int index;
        uint32_t options;
        uint8_t status;
        bool sizing;
        uint32_t relayout;
    } const cases[] = {
        {165, YSETUP_OPT_SIZING, 1, true, YISF_RELAYOUT},
        {165, 0, 1, false, YISF_RELAYOUT},
        {157, 0, 255, false, 0},
        {157, YSETUP_OPT_3D, 1, false, 0},
        {12, 0, 255, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        record->options = c.options;
        YWsiUpdate u{YA_options, static_cast<int16_t>(c.index), 0, 0, 0};
        YiTask task = YiTaskFor(YIT_SETVAL, lock.object(), 0);
        task.updates = &u;
        task.count = 1;
        YiSendTo(YiSetupclassHandler, &task);
        EXPECT_EQ(u.status, c.status);
        EXPECT_EQ(YiWin31Sizing, c.sizing);
        EXPECT_EQ(task.flags & YISF_RELAYOUT, c.relayout);
    }
    YiWin31Sizing = false;
    lock.unlock();
    YEngineObjectsEnd();
}
} // namespace
