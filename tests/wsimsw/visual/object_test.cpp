// Native controls behind the request layer, under a real window system: a static text of a
// started dialog is made under a window of the test's own, through a class handler of the
// test's that names the system's STATIC class. Its control ID, its window procedure, what
// sensitivity and visibility do to it, the messages the filter of class `object` turns into
// notifications and events (and the rule such an event runs), and the messages it must
// ignore.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/imonitor.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iobject.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kPeerParentClass = "PkTestPeerParent";
constexpr uint32_t kPeerPosted = WM_APP + 7; // a message the test monitor turns into an event
constexpr UINT kPeerNmClick = static_cast<UINT>(-2); // a click, as common controls notify it
constexpr intptr_t kPeerCommandAnswer = 0x55;        // what the test handler answers a WM_COMMAND
constexpr const char* kPeerDialog = "dialog D\n"
                                    "variable integer N := 0;\n"
                                    "window W\n{\n    .visible false;\n"
                                    "    statictext S\n    {\n    }\n}\n"
                                    "on W.S help\n{\n    N := N + 1;\n}\n";

// The notifications the test handler got: object, message, wParam.
struct PeerNote {
    PK_ID id;
    uint32_t message;
    uintptr_t wParam;
};
std::vector<PeerNote> peerNotes;

// The static text's handler until its own comes: it names the system class and a title,
// records notifications and answers WM_COMMAND as a control class answers its own; the rest
// is class `object`'s.
int peerStaticHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE:
        task->create.block.className = "STATIC";
        task->create.block.title = "peer";
        break;
    case YIT_NOTIFY:
        peerNotes.push_back({YHeader(task->object)->id, task->message, task->wParam});
        if (task->message == WM_COMMAND) {
            task->result = kPeerCommandAnswer;
            return 1;
        }
        break;
    default: break;
    }
    return YiObjectHandler(task);
}

// Monitor slot 2 with one message of the test's own: the help event for its object.
intptr_t peerMonitor(PK_ID id, YiMsg* msg) {
    if (msg->message != kPeerPosted) return YiObjMonitor(id, msg);
    if (YObjectLockGuard lock = YObjectLockGuard::ifLive(id)) YiQueueEvent(YEB_HELP, lock.object());
    return 0;
}

// Ends a wait that nothing else would end: the wake-up message on the thread's queue.
void CALLBACK peerWakeAfterTimeout(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostThreadMessageA(GetCurrentThreadId(), YIM_WAKEUP, 0, 0);
}

BOOL CALLBACK peerCountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

std::vector<YEventRecord> peerTakeDialogQueue() {
    std::vector<YEventRecord> all;
    YEventRecord r;
    while (YEvQueueGet(YQUEUE_DIALOG, &r)) all.push_back(r);
    return all;
}

class PeerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YEventServices = YEventServicesDefault;
        ASSERT_TRUE(YEvQueueInit());
        YEventLoopReset();
        YRuleEntry = YRuleEntryDefault;
        YLoopEntry = YLoopEntryDefault;
        savedHandler_ = YStatictextClassRec.wsiHandler;
        YStatictextClassRec.wsiHandler = peerStaticHandler;
        peerNotes.clear();
        ids_ = YiWsiIdTableInfo();

        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        wc.lpszClassName = kPeerParentClass;
        RegisterClassA(&wc); // once per program; a second registration fails harmlessly
        parent_ = CreateWindowExA(0, kPeerParentClass, "peers", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                  nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent_, nullptr);

        YStream* stream = YStreamOpenMemory(kPeerDialog, strlen(kPeerDialog), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        left_ = YParseFailedResult();
        ASSERT_NE(dialog_, 0u) << ErrWin();
        ASSERT_EQ(YEventStartDialog(dialog_), 1) << Log();
        s_ = Find("W.S");
        ASSERT_NE(s_, 0u);
        // The window is hidden, so the dialog's start makes no peer for it: it counts as really
        // sensitive, as its create would make it, so that its child's sensitivity is the
        // child's own.
        YObjectLockGuard window(Find("W"));
        YiObjectPart(window.object())->flags |= YOB_REAL_SENSITIVE;
    }
    void TearDown() override {
        YiSetMonitor(YI_OBJ_MONITOR, nullptr);
        if (dialog_ && YObjectIsLive(dialog_)) {
            YiDestroyById(s_);
            YEventStopDialog(dialog_, 1);
            YEventLoop(0);
        }
        if (left_ && YObjectIsLive(left_)) YObjectDelete(left_, 1, 1, 0, 1);
        YEventLoopReset();
        YScanSetCurrent(nullptr);
        YStatictextClassRec.wsiHandler = savedHandler_;
        if (parent_) DestroyWindow(parent_);
        YEvQueueReset();
        EXPECT_EQ(YModuleCount(), 0u) << "objects left alive";
        EngineTest::TearDown();
    }

    PK_ID Find(const std::string& path) const {
        PK_ID at = dialog_;
        for (size_t start = 0; at;) {
            const size_t dot = path.find('.', start);
            const std::string name =
                path.substr(start, dot == std::string::npos ? dot : dot - start);
            const PK_ID label = YLabelLookup(YIdModuleObject(dialog_), name.c_str());
            at = label ? YObjectFindChild(at, label, 0, 0, 0, nullptr, 0, 0) : 0;
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return at;
    }
    YiWindowData* Data() const {
        YObjectLockGuard lock(s_);
        return YiWindowDataOf(lock.object());
    }
    HWND Peer() const { return reinterpret_cast<HWND>(Data()->window); }
    int Create() {
        YObjectLockGuard lock(s_);
        return YiCreate(lock.object(), reinterpret_cast<uintptr_t>(parent_));
    }
    int Destroy() {
        YObjectLockGuard lock(s_);
        return YiDestroy(lock.object());
    }
    void SetBool(PK_Attribute attr, bool on) {
        YValue v = YValueInt(on ? 1 : 0, DT_boolean);
        ASSERT_TRUE(YObjectSetValue(s_, attr, nullptr, nullptr, &v, 0, 0, 0)) << Log();
        YWsiFlushUpdates();
    }
    int Children() const {
        int count = 0;
        EnumChildWindows(parent_, peerCountChild, reinterpret_cast<LPARAM>(&count));
        return count;
    }
    int Counter() const {
        YValue v;
        if (!YObjectGetValue(Find("N"), YA_value, nullptr, nullptr, &v, 0)) return -1;
        return v.v.i;
    }
    // The WSI-id table is as it was before the test.
    void IdsAsAtStart() const {
        const YiWsiIdInfo now = YiWsiIdTableInfo();
        EXPECT_EQ(now.firstFree, ids_.firstFree);
        EXPECT_EQ(now.highWater, ids_.highWater);
        EXPECT_EQ(now.block, ids_.block);
    }

    HWND parent_ = nullptr;
    PK_ID dialog_ = 0, s_ = 0, left_ = 0;
    YiWsiIdInfo ids_{};
    int (*savedHandler_)(YiTask*) = nullptr;
};

// The peer is a subclassed child of the given window whose control ID is the object's WSI
// id, and every engine window answers the object behind it.
TEST_F(PeerTest, PeerIsASubclassedChildWithTheWsiIdAsControlId) {
    ASSERT_EQ(Create(), 1) << Log();
    HWND peer = Peer();
    ASSERT_TRUE(IsWindow(peer));
    EXPECT_EQ(GetParent(peer), parent_);
    const unsigned wsiId = Data()->wsiId;
    ASSERT_NE(wsiId, 0u);
    EXPECT_EQ(static_cast<unsigned>(GetDlgCtrlID(peer)), wsiId);
    EXPECT_EQ(YiWsiIdToObject(wsiId), s_);
    EXPECT_EQ(GetWindowLongPtrA(peer, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(YiSubclassProc));
    EXPECT_NE(Data()->prevProc, 0u);
    char text[16] = "";
    GetWindowTextA(peer, text, sizeof text); // through the control's own procedure
    EXPECT_STREQ(text, "peer");
    EXPECT_TRUE(IsWindowEnabled(peer));
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(SendMessageA(peer, YIM_GETOBJECTID, 0, 0), static_cast<LRESULT>(s_));
    EXPECT_EQ(Log(), "");
}

// `.sensitive` reaches the control through the update queue; `.visible` false destroys it
// and gives its WSI id back; made again it is one new window; a second destroy does nothing.
TEST_F(PeerTest, SensitivityVisibilityAndRecreation) {
    ASSERT_EQ(Create(), 1) << Log();
    HWND first = Peer();
    SetBool(YA_sensitive, false);
    EXPECT_FALSE(IsWindowEnabled(first));
    SetBool(YA_sensitive, true);
    EXPECT_TRUE(IsWindowEnabled(first));

    const unsigned firstId = Data()->wsiId;
    SetBool(YA_visible, false);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(Data()->window, 0u);
    EXPECT_EQ(Data()->wsiId, 0u);
    EXPECT_EQ(YiWsiIdToObject(firstId), 0u);
    EXPECT_EQ(Children(), 0);
    IdsAsAtStart();

    SetBool(YA_visible, true);
    if (!Peer()) { // its window has no peer to show it under
        ASSERT_EQ(Create(), 1) << Log();
    }
    HWND second = Peer();
    ASSERT_TRUE(IsWindow(second));
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(static_cast<unsigned>(GetDlgCtrlID(second)), Data()->wsiId);
    EXPECT_EQ(YiWsiIdToObject(Data()->wsiId), s_);
    EXPECT_EQ(GetWindowLongPtrA(second, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(YiSubclassProc));

    EXPECT_EQ(Destroy(), 1);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(Destroy(), 1);
    EXPECT_EQ(Children(), 0);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(YErrorStackCount(), 0);
    IdsAsAtStart();
}

// WM_COMMAND and WM_NOTIFY with the control's ID reach its class handler as notifications;
// WM_HELP queues the help event, which runs the dialog's rule.
TEST_F(PeerTest, NotificationsAndHelpReachTheObject) {
    ASSERT_EQ(Create(), 1) << Log();
    HWND peer = Peer();
    const WORD id = Data()->wsiId;
    EXPECT_EQ(
        SendMessageA(peer, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(peer)),
        kPeerCommandAnswer);
    NMHDR header{peer, id, kPeerNmClick};
    EXPECT_EQ(SendMessageA(peer, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header)), 0);
    ASSERT_EQ(peerNotes.size(), 2u);
    EXPECT_EQ(peerNotes[0].id, s_);
    EXPECT_EQ(peerNotes[0].message, unsigned{WM_COMMAND});
    EXPECT_EQ(peerNotes[0].wParam, MAKEWPARAM(id, STN_CLICKED));
    EXPECT_EQ(peerNotes[1].id, s_);
    EXPECT_EQ(peerNotes[1].message, unsigned{WM_NOTIFY});

    HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, id, peer, 0, {0, 0}};
    EXPECT_EQ(SendMessageA(peer, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 1);
    const uint8_t* bytes = YEvQueuePeek(YQUEUE_DIALOG);
    ASSERT_NE(bytes, nullptr) << "help queued";
    YEventRecord queued;
    YEventUnpack(bytes, &queued);
    EXPECT_EQ(queued.bits, uint32_t{YEB_HELP});
    EXPECT_EQ(queued.id, s_);
    EXPECT_EQ(Counter(), 0);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_EQ(Counter(), 1) << Log();
    EXPECT_EQ(Log(), "");
}

// A message posted to the control goes through the pump and monitor slot 2; the event the
// monitor queues ends the untimed wait and runs the rule. Other messages still reach the
// default of the slot.
TEST_F(PeerTest, PostedMessageWhoseMonitorQueuesAnEventRunsTheRule) {
    ASSERT_EQ(Create(), 1) << Log();
    ASSERT_EQ(YiSetMonitor(YI_OBJ_MONITOR, peerMonitor), 1);
    HWND peer = Peer();
    char text[16] = "";
    GetWindowTextA(peer, text, sizeof text);
    EXPECT_STREQ(text, "peer");
    ASSERT_TRUE(PostMessageA(peer, kPeerPosted, 0, 0));
    const UINT_PTR safety = SetTimer(nullptr, 0, 5000, peerWakeAfterTimeout);
    EXPECT_EQ(YiSystemMessageWait(1), YI_PUMP_DRAINED);
    KillTimer(nullptr, safety);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_EQ(Counter(), 1) << Log();
    EXPECT_EQ(Log(), "");
}

// Messages the control must ignore: notifications for IDs that name no object, help for a
// foreign control or without a proper HELPINFO. Nothing is notified or queued, nothing is
// reported, the control lives on.
TEST_F(PeerTest, BadMessagesToTheControlAreIgnored) {
    ASSERT_EQ(Create(), 1) << Log();
    HWND peer = Peer();
    const WORD own = Data()->wsiId;
    const WORD unused = static_cast<WORD>(own + 1); // a WSI id nobody holds
    NMHDR header{peer, 0, kPeerNmClick};
    HELPINFO foreign{sizeof(HELPINFO), HELPINFO_WINDOW, unused, peer, 0, {0, 0}};
    HELPINFO low{sizeof(HELPINFO), HELPINFO_WINDOW, 0x0FFF, peer, 0, {0, 0}};
    HELPINFO sys{sizeof(HELPINFO), HELPINFO_WINDOW, 0xF100, peer, 0, {0, 0}};
    HELPINFO shortInfo{sizeof(HELPINFO) - 1, HELPINFO_WINDOW, own, peer, 0, {0, 0}};
    HELPINFO wideMenu{sizeof(HELPINFO), HELPINFO_MENUITEM, 0x10000 | own, peer, 0, {0, 0}};
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        const void* lParam;
    };
    const Case cases[] = {
        {"command 0", WM_COMMAND, MAKEWPARAM(0, STN_CLICKED), nullptr},
        {"command below the ids", WM_COMMAND, MAKEWPARAM(0x0FFF, 0), nullptr},
        {"command unused id", WM_COMMAND, MAKEWPARAM(unused, 0), nullptr},
        {"command system id", WM_COMMAND, MAKEWPARAM(0xF100, 0), nullptr},
        {"command last id", WM_COMMAND, MAKEWPARAM(0xFFFF, 0), nullptr},
        {"notify 0", WM_NOTIFY, 0, &header},
        {"notify unused id", WM_NOTIFY, unused, &header},
        {"notify system id", WM_NOTIFY, 0xF100, &header},
        {"help foreign control", WM_HELP, 0, &foreign},
        {"help below the ids", WM_HELP, 0, &low},
        {"help system id", WM_HELP, 0, &sys},
        {"help null info", WM_HELP, 0, nullptr},
        {"help short info", WM_HELP, 0, &shortInfo},
        {"help for a menu item beyond 16 bits", WM_HELP, 0, &wideMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessageA(peer, c.message, c.wParam, reinterpret_cast<LPARAM>(c.lParam));
        EXPECT_TRUE(peerNotes.empty());
        EXPECT_TRUE(peerTakeDialogQueue().empty());
        EXPECT_EQ(YErrorStackCount(), 0);
        EXPECT_TRUE(IsWindow(peer));
        peerNotes.clear();
    }
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Destroy(), 1);
    IdsAsAtStart();
}

// A subclassed control whose object is gone (its ID names no object any more) passes every
// message to its own procedure and answers no object for the private messages; destroyed,
// and then sent a stray WM_DESTROY, it is gone once, with nothing reported.
TEST_F(PeerTest, ControlWhoseObjectIsGoneFallsBackToItsOwnProcedure) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A control of the engine's kind without an object: an ID past every one handed out.
    const unsigned orphanId = YiWsiIdOfIndex(ids_.highWater + 50);
    HWND orphan = CreateWindowExA(0, "STATIC", "orphan", WS_CHILD, 0, 0, 10, 10, parent_,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(orphanId)),
                                  instance, nullptr);
    ASSERT_NE(orphan, nullptr);
    const uintptr_t own = YiNative().subclass(reinterpret_cast<uintptr_t>(orphan));
    ASSERT_NE(own, 0u);
    ASSERT_EQ(GetWindowLongPtrA(orphan, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(YiSubclassProc));

    char text[16] = "";
    GetWindowTextA(orphan, text, sizeof text);
    EXPECT_STREQ(text, "orphan");
    HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(orphanId), orphan, 0, {0, 0}};
    struct Case {
        UINT message;
        WPARAM wParam;
        const void* lParam;
    };
    const Case cases[] = {
        {YIM_GETOBJECTID, 0, nullptr},
        {YIM_GETWINDOWID, 0, nullptr},
        {YIM_GETWINDOWHWND, 0, nullptr},
        {WM_COMMAND, MAKEWPARAM(orphanId, 0), nullptr},
        {WM_HELP, 0, &help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(SendMessageA(orphan, c.message, c.wParam, reinterpret_cast<LPARAM>(c.lParam)), 0);
    }
    EXPECT_TRUE(peerNotes.empty());
    EXPECT_TRUE(peerTakeDialogQueue().empty());

    EXPECT_TRUE(DestroyWindow(orphan));
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_EQ(SendMessageA(orphan, WM_DESTROY, 0, 0), 0); // a dead handle
    EXPECT_EQ(Children(), 0);

    // The same for a real peer: destroyed by its object, then a stray WM_DESTROY.
    ASSERT_EQ(Create(), 1) << Log();
    HWND peer = Peer();
    EXPECT_EQ(Destroy(), 1);
    EXPECT_EQ(SendMessageA(peer, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(Destroy(), 1);
    EXPECT_EQ(Children(), 0);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(YErrorStackCount(), 0);
    IdsAsAtStart();
}

// A stray WM_DESTROY sent to a live control does not make its object forget it: the window is
// still destroyed by the object, and a new peer is the only child.
TEST_F(PeerTest, AStrayDestroyMessageLeavesTheControlToItsObject) {
    ASSERT_EQ(Create(), 1) << Log();
    HWND peer = Peer();
    SendMessageA(peer, WM_DESTROY, 0, 0);
    ASSERT_TRUE(IsWindow(peer));
    EXPECT_EQ(Peer(), peer);
    EXPECT_EQ(GetWindowLongPtrA(peer, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(YiSubclassProc));
    EXPECT_EQ(Destroy(), 1);
    EXPECT_FALSE(IsWindow(peer));
    ASSERT_EQ(Create(), 1) << Log();
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(Destroy(), 1);
    EXPECT_EQ(Children(), 0);
    EXPECT_EQ(Log(), "");
    IdsAsAtStart();
}
} // namespace
