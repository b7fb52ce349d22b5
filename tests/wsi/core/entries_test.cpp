// Requests through the class chain on the headless side: what `thing` reports for what no
// class handles, the run state of the outer entries, creation and its failures, what the
// handler of `object` does with each changed attribute, re-creation and geometry, and the
// update queue's runs reaching the handlers.
#include <functional>
#include <string>
#include <vector>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/visual/iobject.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
constexpr const char* kDialog = "dialog D\n"
                                "font F { }\n"
                                "cursor C { }\n"
                                "window W {\n"
                                "  pushbutton B { }\n"
                                "  groupbox G { pushbutton P { } }\n"
                                "}\n";

// Native calls of one kind, in order: "op:window:arg".
std::vector<std::string> NativeOps(const std::string& what) {
    std::vector<std::string> out;
    for (const YiHeadlessNativeCall& c : YiHeadlessNative())
        if (c.what == what) out.push_back(std::to_string(c.window) + ":" + std::to_string(c.arg));
    return out;
}

class EntriesTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse(kDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        b_ = Find(dialog_, "W.B");
        g_ = Find(dialog_, "W.G");
        p_ = Find(dialog_, "W.G.P");
        ASSERT_NE(p_, 0u);
    }
    void TearDown() override {
        for (PK_ID id : {p_, g_, b_, w_})
            if (id && YObjectIsLive(id)) YiDestroyById(id);
        YApiSetRunState(PK_RS_NotBooted);
        ParsedDialogTest::TearDown();
    }
    static int Create(PK_ID id, uint32_t flags = 0) {
        YObjectLockGuard lock(id);
        return YiCreateNative(lock.object(), 0, flags);
    }
    static YiWindowData Data(PK_ID id) {
        YObjectLockGuard lock(id);
        return *YiWindowDataOf(lock.object());
    }
    static uint32_t Flags(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiObjectPart(lock.object())->flags;
    }
    static int Setval(PK_ID id, std::vector<YWsiUpdate>& updates) {
        YObjectLockGuard lock(id);
        return YiSetval(lock.object(), updates.data(), static_cast<int>(updates.size()));
    }
    static YWsiUpdate Update(PK_ID id, uint16_t attribute) { return {attribute, 0, 0, 0, id}; }
    static void SetBool(PK_ID id, PK_Attribute attr, bool on) {
        YValue v = YValueInt(on, DT_boolean);
        ASSERT_TRUE(YObjectSetValue(id, attr, nullptr, nullptr, &v, 0, 0, 1)) << attr;
    }
    // The window, the button and the group box with its button get their peers: the window
    // makes its children's.
    void RealizeAll() {
        ASSERT_EQ(Create(w_), 1);
        for (PK_ID id : {b_, g_, p_}) ASSERT_TRUE(Data(id).flags & YWSI_REALIZED) << id;
        YiHeadlessNative().clear();
        YiHeadlessCalls().clear();
    }
    PK_ID dialog_ = 0, w_ = 0, b_ = 0, g_ = 0, p_ = 0;
};

// What no class handles reaches `thing`, which reports it and answers 0; `resrc` refuses
// what comes from outer entries without a word.
TEST_F(EntriesTest, RequestsNoClassHandlesEndAtThing) {
    RealizeAll();
    struct Case {
        uint16_t code;
        PK_ID id;
        uint32_t flags, attribute;
        const char* report; // null: none
    };
    const PK_ID font = Find(dialog_, "F");
    const Case cases[] = {
        {YIT_REPLAY, b_, 0, 0, "THING YIHANDLER CALLED FOR: pushbutton D.W.B (task: 10)"},
        {YIT_ACCEL, b_, 0, 0, "THING YIHANDLER CALLED FOR: pushbutton D.W.B (task: 11)"},
        {YIT_GETTOOLKITDATA, b_, 0, YA_x,
         "PK_GetToolkitData: attribute .x unsupported for pushbutton D.W.B"},
        {YIT_SETTOOLKITDATA, font, 0, YA_x, nullptr}, // the headless side keeps any datum
        {YIT_GEOMETRY, font, 0, 0, "THING YIHANDLER CALLED FOR: font D.F (task: 7)"},
        // Every read of a running dialog's attribute asks first; the object layer answers.
        {YIT_GETVAL, dialog_, 0, YA_childcount, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const size_t from = Log().size();
        YObjectLockGuard lock(c.id);
        YiTask task = YiTaskFor(c.code, lock.object(), c.flags);
        task.attribute = c.attribute;
        const int answer = YiSend(&task);
        const std::string log = Log().substr(from);
        if (c.report) {
            EXPECT_EQ(answer, 0);
            EXPECT_NE(log.find(c.report), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
    // Inquiries: the peer knows its window; what nobody knows is reported, except
    // `.wsidata`, which is asked of everything.
    size_t from = Log().size();
    EXPECT_EQ(YiInqval(b_, YA_WinHandle, 0), static_cast<intptr_t>(Data(b_).window));
    EXPECT_EQ(YiInqval(b_, YA_SetupEvent, 0), 1);
    EXPECT_EQ(YiInqval(font, YA_wsidata, 0), 0);
    EXPECT_EQ(Log().substr(from), "");
    EXPECT_EQ(YiInqval(b_, YA_Raster, 0), 0);
    EXPECT_NE(Log().find("THING YIINQVAL CALLED FOR: pushbutton D.W.B (attr: .Raster)", from),
              std::string::npos)
        << Log();
    // A text resource has no peer: a change from outside is refused quietly.
    from = Log().size();
    YObjectLockGuard lock(font);
    YiTask task = YiTaskFor(YIT_RESCHANGED, lock.object(), 1);
    EXPECT_EQ(YiResrcHandler(&task), 0);
    EXPECT_EQ(Log().substr(from), "");
}

// The outer entries run in the system message loop's state, unless a format function runs,
// and put the state back unless something in between changed it.
TEST_F(EntriesTest, OuterEntriesRunInTheSystemLoopState) {
    RealizeAll();
    static unsigned seen, changeTo;
    YiHeadlessConfig().setvalHook = [](void*, int marked) {
        seen = YApiRunState();
        if (changeTo) YApiSetRunState(changeTo);
        return marked;
    };
    struct Case {
        unsigned before, changeTo, during, after;
    } const cases[] = {
        {PK_RS_MainLoop, 0, PK_RS_SysMessageLoop, PK_RS_MainLoop},
        {PK_RS_FormatFunction, 0, PK_RS_FormatFunction, PK_RS_FormatFunction},
        {PK_RS_MainLoop, PK_RS_ExternalEvent, PK_RS_SysMessageLoop, PK_RS_ExternalEvent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 10 + c.changeTo);
        YApiSetRunState(c.before);
        seen = 0;
        changeTo = c.changeTo;
        std::vector<YWsiUpdate> updates = {Update(b_, YA_x)};
        EXPECT_EQ(Setval(b_, updates), 1);
        EXPECT_EQ(seen, c.during);
        EXPECT_EQ(YApiRunState(), c.after);
    }
    YiHeadlessConfig().setvalHook = nullptr;
}

TEST_F(EntriesTest, CreateAndDestroyByIdZeroDoNothing) {
    YiHeadlessCalls().clear();
    EXPECT_EQ(YiCreateById(0), 1);
    YiDestroyById(0);
    EXPECT_TRUE(YiHeadlessCalls().empty());
}

// A peer gets a WSI id as its control ID, the really-sensitive and mapped bits, and the
// parent's window; a create that fails stacks CreateFailed and leaves nothing behind.
TEST_F(EntriesTest, CreationAndItsFailures) {
    ASSERT_EQ(Create(w_), 1); // with its children's peers: these two are made again below
    YiDestroyById(b_);
    YiDestroyById(p_);
    YiHeadlessNative().clear();
    ASSERT_EQ(Create(b_), 1);
    const YiWindowData data = Data(b_);
    EXPECT_NE(data.window, 0u);
    EXPECT_GE(data.wsiId, YI_WSIID_FIRST);
    EXPECT_EQ(YiWsiIdToObject(data.wsiId), b_);
    EXPECT_TRUE(data.flags & YWSI_REALIZED);
    EXPECT_EQ(Flags(b_) & (YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE),
              uint32_t{YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE});
    EXPECT_EQ(NativeOps("create").back(),
              std::to_string(data.window) + ":" + std::to_string(data.wsiId));
    EXPECT_EQ(NativeOps("subclass").back(), std::to_string(data.window) + ":0") << "attached";

    // An MDI child under a window goes through its MDI client; under anything else it fails.
    const YiWsiIdInfo before = YiWsiIdTableInfo();
    YErrorStackClear();
    YiHeadlessCalls().clear();
    EXPECT_EQ(Create(p_, YICF_MDICHILD), 0);
    EXPECT_NE(Log().find("Creating object in MDI window"), std::string::npos) << Log();
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_CreateFailed, YSEV_E));
    EXPECT_EQ(Data(p_).window, 0u);
    EXPECT_EQ(Data(p_).wsiId, 0u);
    EXPECT_EQ(YiWsiIdTableInfo().highWater, before.highWater) << "the id went back";
    ASSERT_EQ(YiHeadlessCalls().size(), 2u);
    EXPECT_EQ(YiHeadlessCalls()[1].what, "destroy") << "the half-made peer goes";

    EXPECT_EQ(Create(b_), 0) << "a peer is made once";
    EXPECT_NE(Log().find("has a peer already"), std::string::npos);
    YiDestroyById(b_);
    EXPECT_EQ(Create(b_, YICF_MDICHILD), 1) << "under the window";
    EXPECT_EQ(NativeOps("mdicreate").size(), 1u);
    YiDestroyById(b_);
    ASSERT_EQ(NativeOps("destroy").size(), 2u);
    EXPECT_NE(NativeOps("destroy").back().substr(NativeOps("destroy").back().find(':')), ":0")
        << "an MDI child goes through its client";
}

// The stored window says whether there is one to destroy: a second destroy, or one after the
// control's own end cleared it, destroys nothing.
TEST_F(EntriesTest, EveryWindowIsDestroyedOnce) {
    RealizeAll();
    const uintptr_t window = Data(b_).window;
    YiDestroyById(b_);
    YiDestroyById(b_);
    EXPECT_EQ(NativeOps("destroy"), std::vector<std::string>{std::to_string(window) + ":0"});
    EXPECT_EQ(Flags(b_) & (YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE), 0u);
    EXPECT_EQ(Data(b_).wsiId, 0u);

    ASSERT_EQ(Create(b_), 1);
    {
        YObjectLockGuard lock(b_);
        YiWindowDataOf(lock.object())->window = 0; // as the control's WM_DESTROY leaves it
    }
    YiHeadlessNative().clear();
    YiDestroyById(b_);
    EXPECT_TRUE(NativeOps("destroy").empty());
}

// What the handler of `object` does with each changed attribute of a realized control.
TEST_F(EntriesTest, ObjectHandlesSensitivityColoursFontAndCursor) {
    RealizeAll();
    const uintptr_t window = Data(b_).window;
    const std::string w = std::to_string(window);
    struct Case {
        const char* name;
        uint16_t attribute;
        std::function<void()> before;
        uint8_t status;
        const char* native; // the native call it makes, or null
        std::string arg;
    };
    const PK_ID cursor = Find(dialog_, "C");
    const Case cases[] = {
        {"insensitive", YA_sensitive, [&] { SetBool(b_, YA_sensitive, false); }, 1, "enable",
         w + ":0"},
        {"sensitive again", YA_sensitive, [&] { SetBool(b_, YA_sensitive, true); }, 1, "enable",
         w + ":1"},
        {"background", YA_bgc, [] {}, 1, "invalidate", w + ":0"},
        {"foreground", YA_fgc, [] {}, 1, "invalidate", w + ":0"},
        {"font", YA_font, [] {}, 1, nullptr, ""},
        {"cursor", YA_cursor,
         [&] {
             YValue v = YValueId(cursor);
             YObjectSetValue(b_, YA_cursor, nullptr, nullptr, &v, 0, 0, 1);
         },
         1, nullptr, ""},
        {"cursor without peer", YA_cursor, [] { YiHeadlessConfig().create = 0; }, 255, nullptr, ""},
        {"others are left", YA_x, [] { YiHeadlessConfig().create = 1; }, 1, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        YWsiFlushUpdates();
        YiHeadlessNative().clear();
        std::vector<YWsiUpdate> updates = {Update(b_, c.attribute)};
        EXPECT_EQ(Setval(b_, updates), 1);
        EXPECT_EQ(updates[0].status, c.status);
        if (c.native) {
            EXPECT_EQ(NativeOps(c.native), std::vector<std::string>{c.arg});
        }
        // The button's size follows its content: a new font places it again.
        EXPECT_EQ(NativeOps("place").size(), c.attribute == YA_font ? 1u : 0u);
    }
    EXPECT_EQ(Data(b_).ownCursor, 0u) << "the last cursor could not be made";
    // Sensitivity follows the parent: an insensitive group box makes its button insensitive.
    SetBool(g_, YA_sensitive, false);
    YWsiFlushUpdates();
    std::vector<YWsiUpdate> updates = {Update(p_, YA_real_sensitive)};
    Setval(p_, updates);
    EXPECT_FALSE(Flags(p_) & YOB_REAL_SENSITIVE);
}

// `.visible` on a peer that should not be shown destroys it and makes none again; a class that
// asks for re-creation gets a new window, or every entry failed when none can be made.
TEST_F(EntriesTest, DestroyOnlyAndRecreation) {
    RealizeAll();
    {
        YObjectLockGuard lock(b_);
        YiObjectPart(lock.object())->flags &= ~uint32_t{YOB_SHOWN};
    }
    std::vector<YWsiUpdate> updates = {Update(b_, YA_visible), Update(b_, YA_x)};
    EXPECT_EQ(Setval(b_, updates), 2);
    EXPECT_EQ(updates[0].status, 1);
    EXPECT_EQ(updates[1].status, 1);
    EXPECT_EQ(NativeOps("destroy").size(), 1u);
    EXPECT_TRUE(NativeOps("create").empty());
    EXPECT_FALSE(Data(b_).flags & YWSI_REALIZED);

    // A class that asks for a new peer on every change.
    static int (*saved)(YiTask*);
    saved = YObjectClass(p_)->wsiHandler;
    YObjectClass(p_)->wsiHandler = [](YiTask* task) {
        const int result = saved(task);
        if (task->code == YIT_SETVAL) task->flags |= YISF_RECREATE;
        return result;
    };
    const uintptr_t old = Data(p_).window;
    updates = {Update(p_, YA_x), Update(p_, YA_y)};
    EXPECT_EQ(Setval(p_, updates), 2);
    EXPECT_EQ(updates[1].status, 1);
    EXPECT_NE(Data(p_).window, old);
    EXPECT_NE(Data(p_).window, 0u);
    EXPECT_EQ(NativeOps("destroy").size(), 2u);

    YiHeadlessConfig().create = 0;
    updates = {Update(p_, YA_x), Update(p_, YA_y)};
    EXPECT_EQ(Setval(p_, updates), 2);
    EXPECT_EQ(updates[0].status, 255);
    EXPECT_EQ(updates[1].status, 255);
    EXPECT_EQ(Data(p_).window, 0u);
    YiHeadlessConfig().create = 1;
    YObjectClass(p_)->wsiHandler = saved;
}

// Changes made through the object layer reach the handlers as one run per object.
TEST_F(EntriesTest, QueuedChangesReachTheHandlers) {
    RealizeAll();
    SetBool(b_, YA_sensitive, false);
    SetBool(p_, YA_sensitive, false);
    YWsiFlushUpdates();
    EXPECT_EQ(NativeOps("enable"),
              (std::vector<std::string>{std::to_string(Data(b_).window) + ":0",
                                        std::to_string(Data(p_).window) + ":0"}));
    EXPECT_EQ(Log().find("WSI error"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("discrepancy"), std::string::npos) << Log();
}
} // namespace

// The quit message shuts the engine down and ends the program with its exit code.
TEST(AppMonitorDeathTest, TheQuitMessageEndsTheProgramWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    YiMsg quit{0, YI_WM_QUIT, 3, 0};
    EXPECT_EXIT(YiAppMonitor(0, &quit), testing::ExitedWithCode(3), "");
}

namespace {
// Notifications and messages for objects that are not there, or not ours, are dropped.
TEST_F(EntriesTest, MessagesForMissingObjectsAreDropped) {
    RealizeAll();
    const PK_ID gone = YIdMake(YIdModule(b_), 4000); // never made
    ASSERT_FALSE(YObjectIsLive(gone));
    const size_t from = Log().size();
    YiMsg msg{0, 0x0111, 0x9999, 0}; // WM_COMMAND with an id that is not ours
    struct Case {
        const char* name;
        std::function<intptr_t()> call;
    } const cases[] = {
        {"notify nobody", [] { return YiNotify(0, 0x004E, 0, 0); }},
        {"notify the dead", [&] { return YiNotify(gone, 0x004E, 0, 0); }},
        {"monitor for the dead", [&] { return YiObjMonitor(gone, &msg); }},
        {"monitor for nobody", [&] { return YiObjMonitor(0, &msg); }},
        {"inquiry of the dead", [&] { return YiInqval(gone, YA_WinHandle, 0); }},
        {"unknown control id", [] { return static_cast<intptr_t>(YiWsiIdToObject(0x9999)); }},
        {"system command id", [] { return static_cast<intptr_t>(YiWsiIdToObject(0xF100)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
    }
    EXPECT_EQ(Log().substr(from), "");
}
} // namespace
