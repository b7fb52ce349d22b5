// The frame messages of window objects under a real window system: what the rules hear of
// activation, closing, iconifying, dragging and sizing, and what a window answers to frame
// messages that make no sense. The frames are made by hand; the system's messages are sent by
// the test, so that each case knows exactly what the window heard.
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
#include "object/core/thing.h"
#include "object/visual/plain.h"
#include "object/windows/window.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/iwindow.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"

namespace {
// What the window handler saw of the moves reported to it: the client height of each.
std::vector<int> movedHeights;
// The window class's own handler, saved while spyHandler takes its place; TearDown puts it back
// only when it is set, so tests that never swap the handler leave the class as it was.
int (*windowHandler)(YiTask*) = nullptr;
// Must be installed only after windowHandler is saved, since every task, recorded or not, is
// passed on to it so the window still does its own work.
int spyHandler(YiTask* task) {
    // Only moves that come from WM_SIZE are recorded; HIWORD of its lParam is the client height,
    // so MAKELPARAM(200, 100) records 100.
    if (task->code == YIT_MOVED && task->msg && task->msg->message == WM_SIZE)
        movedHeights.push_back(HIWORD(task->msg->lParam));
    return windowHandler(task);
}
// A push button that answers every notification with 77 and keeps what it was told.
std::vector<uint32_t> notified;
int (*buttonHandler)(YiTask*) = nullptr;
// Tasks other than YIT_NOTIFY go to the saved push button handler; a notification is kept,
// answered with result 77 and reported handled by returning 1, so the 77 comes back from
// SendMessage.
int notifiedButton(YiTask* task) {
    if (task->code != YIT_NOTIFY) return buttonHandler(task);
    notified.push_back(task->message);
    task->result = 77;
    return 1;
}
// A status bar 24 pixels high.
intptr_t barInqval(void* object, uint32_t attribute, intptr_t arg) {
    // Only the preferred size is changed, to 100 by 24; any other attribute is answered by the
    // plain class's inquiry.
    if (attribute == YA_PrefSize) return YiPackSize(100, 24);
    return YPlainClassRec.wsiInqval(object, attribute, arg);
}

class WinFrameTest : public EngineTest {
  protected:
    // The nodebox class must be registered before Peer creates windows of YI_FRAME_NODEBOX, and
    // the event queue must exist before any message is sent.
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YEventServices = YEventServicesDefault;
        ASSERT_TRUE(YEvQueueInit());
        ASSERT_EQ(YiNodeboxRegister(), 1);
        // Tests assert on these globals, so they are reset in case an earlier test left values in
        // them.
        YiLastActiveWindow = 0;
        YiCurrentMdiClient = 0;
    }
    void TearDown() override {
        // Newest first, so children such as the MDI child or the status bar go before their frame;
        // IsWindow skips windows that are already gone, as after a close the object carried out
        // itself.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        // Objects the test deleted itself are skipped; live ones stop naming their destroyed
        // windows and give back their identifiers before the dialog is deleted.
        for (PK_ID id : ids_)
            if (YObjectIsLive(id)) {
                YObjectLockGuard lock(id);
                YiWindowData* data = YiWindowDataOf(lock.object());
                data->window = 0;
                data->flags = 0;
                YiWsiIdFree(id, &data->wsiId);
            }
        // Swapped class entries are restored, and the saved pointers are cleared below, so a
        // TearDown followed by SetUp inside one test starts clean.
        if (windowHandler) YWindowClassRec.wsiHandler = windowHandler;
        if (barInqvalSaved) YStatusbarClassRec.wsiInqval = barInqvalSaved;
        if (buttonHandler) YPushbuttonClassRec.wsiHandler = buttonHandler;
        buttonHandler = nullptr;
        if (dialog_ && YObjectIsLive(dialog_)) YObjectDelete(dialog_, 1, 1, 0, 1);
        YScanSetCurrent(nullptr);
        YEvQueueReset();
        YiLastActiveWindow = 0;
        YiCurrentMdiClient = 0;
        made_.clear();
        ids_.clear();
        windowHandler = nullptr;
        barInqvalSaved = nullptr;
        dialog_ = 0;
        EngineTest::TearDown();
    }
    // A parse failure fails the test with ErrWin's text; the stream is closed as soon as the
    // dialog has been read.
    void Parse(const std::string& text) {
        YStream* stream = YStreamOpenMemory(text.c_str(), text.size(), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    // The name is looked up as a label in the dialog's module, then matched against the children
    // of `in`.
    PK_ID Find(PK_ID in, const char* name) const {
        return YObjectFindChild(in, YLabelLookup(YIdModuleObject(dialog_), name), 0, 0, 0, nullptr,
                                0, 0);
    }
    // The object's peer made by hand: a frame of the given kind that is shown and mapped.
    HWND Peer(PK_ID id, uint8_t kind, DWORD style, HWND parent = nullptr) {
        YObjectLockGuard lock(id);
        void* object = lock.object();
        YiWindowData* data = YiWindowDataOf(object);
        // The identifier is allocated first because it goes into the creation data of the window,
        // and it is recorded in ids_ at once so TearDown frees it even when creation fails.
        EXPECT_EQ(YiWsiIdAlloc(id, &data->wsiId), 1);
        ids_.push_back(id);
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        HWND w = nullptr;
        // An MDI child is created inside the given MDI client with the identifier as its creation
        // parameter; every other kind gets a YiCreateBlock carrying the identifier.
        if (kind == YIWK_MDICHILD) {
            w = CreateMDIWindowA(YI_FRAME_NODEBOX, "child", style, 10, 10, 150, 100, parent,
                                 instance, data->wsiId);
            data->flags |= YIWD_MDICHILD;
        } else {
            YiCreateBlock block{YI_FRAME_NODEBOX, "", 0, 0, 0, 0, 0, 0, data->wsiId};
            w = CreateWindowExA(0, YI_FRAME_NODEBOX, "window", style, 30, 30, 300, 200, parent,
                                nullptr, instance, &block);
        }
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        made_.push_back(w);
        // The object is marked realized, visible and of the given kind by hand, as if the engine
        // had made the window.
        data->window = reinterpret_cast<uintptr_t>(w);
        data->flags |= YWSI_REALIZED;
        YiObjectPart(object)->flags |= YOB_REAL_VISIBLE;
        YiNodeboxDataOf(object)->windowFlags = kind;
        // SW_SHOWNA shows the window without activating it, so any activation a test sees is one
        // it sent.
        ShowWindow(w, SW_SHOWNA);
        return w;
    }
    // A top-level window W of the dialog with the given attributes.
    HWND Window(const std::string& attributes) {
        // For example, Window("statusbar S { }") parses "dialog D\nwindow W { statusbar S { } }"
        // and gives W a top-level peer.
        Parse("dialog D\nwindow W { " + attributes + " }\n");
        w_ = Find(dialog_, "W");
        return Peer(w_, YIWK_TOP, WS_OVERLAPPEDWINDOW);
    }
    // An MDI frame F with its MDI client and the child window C in it.
    void MdiFrame() {
        Parse("dialog D\nwindow F { window C { } }\n");
        w_ = Find(dialog_, "F");
        child_ = Find(w_, "C");
        frame_ = Peer(w_, YIWK_MDIFRAME, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
        ASSERT_NE(frame_, nullptr);
        // No window menu, and the MDI client numbers its children from 0x8000.
        CLIENTCREATESTRUCT ccs{nullptr, 0x8000};
        // The client is not kept in made_; as a child of the frame it is destroyed along with it.
        client_ =
            CreateWindowExA(0, YI_MDI_CLIENT, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                            0, 280, 150, frame_, nullptr, GetModuleHandleA(nullptr), &ccs);
        ASSERT_NE(client_, nullptr);
        {
            YObjectLockGuard lock(w_);
            // The frame's record names its MDI client, so the frame can reach its client.
            YiNodeboxDataOf(lock.object())->client = reinterpret_cast<uintptr_t>(client_);
        }
        mdiChild_ = Peer(child_, YIWK_MDICHILD, WS_OVERLAPPEDWINDOW, client_);
        ASSERT_NE(mdiChild_, nullptr);
    }
    // Drains the whole dialog queue and drops records of other objects, so calling it before a
    // step empties the queue and the next call returns only that step's events.
    static std::vector<uint32_t> Events(PK_ID id) {
        std::vector<uint32_t> bits;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_DIALOG, &r))
            if (r.id == id) bits.push_back(r.bits);
        return bits;
    }
    // x, y, width and height of the object, and the normal geometry its window keeps.
    static std::vector<int> Geometry(PK_ID id) {
        YObjectLockGuard lock(id);
        const YPlainPart& p = lock.as<YPlainRecord>()->plain;
        return {p.xleft, p.ytop, p.width, p.height};
    }
    static std::vector<int> NormalOf(PK_ID id) {
        YObjectLockGuard lock(id);
        // Returned in Geometry's order, so the two can be compared directly.
        const int16_t* n = YiFrameWindowDataOf(lock.object())->normal;
        return {n[0], n[1], n[2], n[3]};
    }
    bool Flag(PK_ID id, uint32_t bit) const {
        YObjectLockGuard lock(id);
        return lock.as<YWindowRecord>()->window.style & bit;
    }
    // A copy taken under the lock, so the fields read afterwards do not follow later changes.
    YiFrameWindowData Record(PK_ID id) const {
        YObjectLockGuard lock(id);
        return *YiFrameWindowDataOf(lock.object());
    }
    // Writes the tracking limits straight into W's record, which WM_GETMINMAXINFO is then expected
    // to answer from.
    void SetTrack(int16_t minW, int16_t minH, int16_t maxW, int16_t maxH) {
        YObjectLockGuard lock(w_);
        YiFrameWindowData* data = YiFrameWindowDataOf(lock.object());
        data->minTrack[0] = minW;
        data->minTrack[1] = minH;
        data->maxTrack[0] = maxW;
        data->maxTrack[1] = maxH;
    }
    PK_ID dialog_ = 0, w_ = 0, child_ = 0;
    HWND frame_ = nullptr, client_ = nullptr, mdiChild_ = nullptr;
    std::vector<HWND> made_;
    std::vector<PK_ID> ids_;
    YiInqvalFunc barInqvalSaved = nullptr;
};

using Bits = std::vector<uint32_t>;

TEST_F(WinFrameTest, EveryActivationIsAnEvent) {
    HWND w = Window("");
    ASSERT_NE(w, nullptr);
    // Discards the events that creating and showing the window produced.
    Events(w_);
    SendMessageA(w, WM_ACTIVATE, WA_ACTIVE, 0);
    // A click activation of a window that is already active is still reported.
    SendMessageA(w, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(Events(w_), (Bits{YEB_ACTIVATE, YEB_ACTIVATE}))
        << "the same state twice is told twice";
    EXPECT_EQ(Record(w_).active, 1);
    EXPECT_EQ(YiLastActiveWindow, w_);
    SendMessageA(w, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(Events(w_), (Bits{YEB_DEACTIVATE}));
    EXPECT_EQ(Record(w_).active, 0);
    // The last active window is cleared because it was W; deactivation did not name another
    // window.
    EXPECT_EQ(YiLastActiveWindow, 0u) << "forgotten when it names the window";
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, CloseTellsTheRulesOnlyWhenCloseable) {
    struct Case {
        const char* attributes;
        Bits events;
        bool stays;
    } const cases[] = {
        {".options[opt_auto_close] false;", {YEB_CLOSE}, true},
        {".closeable false;", {}, true},
        {"", {YEB_CLOSE}, false}, // closes by itself: hidden and its native window gone
    };
    // Each case needs a fresh dialog and window, so the fixture is torn down and set up again by
    // hand at the end of the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        HWND w = Window(c.attributes);
        ASSERT_NE(w, nullptr);
        Events(w_);
        // With opt_auto_close false the rules hear the close but the window stays; with closeable
        // false nothing is heard; WM_CLOSE answers 0 in every case.
        EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 0);
        EXPECT_EQ(Events(w_), c.events);
        EXPECT_EQ(IsWindow(w) != 0, c.stays) << "the system never closes it";
        YValue visible;
        ASSERT_TRUE(YObjectGetValue(w_, YA_visible, nullptr, nullptr, &visible, 0));
        EXPECT_EQ(visible.v.i != 0, c.stays);
        if (!c.stays) {
            EXPECT_FALSE(YWsiFlags(YObjectPeek(w_)) & YWSI_REALIZED);
        }
        TearDown();
        SetUp();
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, MinimisedOnlyAnIconifyableWindowBecomesAnIcon) {
    HWND w = Window(".iconifyable false;");
    ASSERT_NE(w, nullptr);
    Events(w_);
    // With iconifyable false the window is restored at once, so it never shows as an icon and no
    // event is queued.
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    EXPECT_FALSE(IsIconic(w)) << "restored at once";
    EXPECT_FALSE(Flag(w_, YWS_ICONIC));
    EXPECT_EQ(Events(w_), Bits{}) << "silently";
    TearDown();
    SetUp();

    w = Window("");
    ASSERT_NE(w, nullptr);
    Events(w_);
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(Flag(w_, YWS_ICONIC));
    EXPECT_EQ(Events(w_), (Bits{YEB_ICONIFY}));
    // A second minimized size report on a window that is already an icon adds no event.
    SendMessageA(w, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(Events(w_), Bits{}) << "an icon already";
    // Answering 1 allows the icon to be opened.
    EXPECT_EQ(SendMessageA(w, WM_QUERYOPEN, 0, 0), 1);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_FALSE(Flag(w_, YWS_ICONIC));
    // Only the first event is checked; the test does not fix what restoring reports after it.
    const Bits after = Events(w_);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], YEB_DEICONIFY);
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, MaximizedFollowsTheSystemAndKeepsTheNormalGeometry) {
    HWND w = Window("");
    ASSERT_NE(w, nullptr);
    SetWindowPos(w, nullptr, 40, 30, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    // After a plain SetWindowPos the object's geometry and the kept normal geometry agree.
    const std::vector<int> normal = Geometry(w_);
    EXPECT_EQ(NormalOf(w_), normal) << "kept while the window is not maximized";
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(Flag(w_, YWS_MAXIMIZED));
    EXPECT_NE(Geometry(w_), normal);
    EXPECT_EQ(NormalOf(w_), normal) << "and not while it is";
    ShowWindow(w, SW_SHOWNOACTIVATE);
    EXPECT_FALSE(Flag(w_, YWS_MAXIMIZED));
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, ADragIsOneMoveAndTheEnginesOwnMovesNone) {
    HWND w = Window("");
    ASSERT_NE(w, nullptr);
    Events(w_);
    SendMessageA(w, WM_ENTERSIZEMOVE, 0, 0);
    // Four moves that change both position and size, e.g. step 4 to 70, 50 at 304 by 204, all
    // inside one size-move loop.
    for (int step = 1; step <= 4; ++step)
        SetWindowPos(w, nullptr, 30 + 10 * step, 30 + 5 * step, 300 + step, 200 + step,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Events(w_), Bits{}) << "nothing while the user drags";
    SendMessageA(w, WM_EXITSIZEMOVE, 0, 0);
    // Both bits, because the drag changed both position and size.
    EXPECT_EQ(Events(w_), (Bits{YEB_MOVE | YEB_RESIZE})) << "one event when the drag ends";
    SendMessageA(w, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(w, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Events(w_), Bits{}) << "a loop that moved nothing";

    // SWP_NOSIZE changes only the position, so only YEB_MOVE is expected.
    SetWindowPos(w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Events(w_), (Bits{YEB_MOVE})) << "a move outside a loop is told at once";
    // Raising YiSelfChange marks the change as the engine's own; it must be lowered again or later
    // moves would go unreported too.
    ++YiSelfChange;
    SetWindowPos(w, nullptr, 60, 70, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    --YiSelfChange;
    EXPECT_EQ(Events(w_), Bits{}) << "the engine's own move";
    EXPECT_EQ(Log(), "");
}

// The height the children get ends above the status bar, never below nothing.
TEST_F(WinFrameTest, SizeLessTheStatusBarStopsAtNothing) {
    HWND w = Window("statusbar S { }");
    ASSERT_NE(w, nullptr);
    const PK_ID bar = Find(w_, "S");
    ASSERT_NE(bar, 0u);
    // A static child of W, 24 high like barInqval's answer, is made the bar's realized window.
    HWND barWindow = CreateWindowExA(0, "STATIC", "bar", WS_CHILD | WS_VISIBLE, 0, 0, 100, 24, w,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
    made_.push_back(barWindow);
    {
        YObjectLockGuard lock(bar);
        YiWindowData* data = YiWindowDataOf(lock.object());
        data->window = reinterpret_cast<uintptr_t>(barWindow);
        data->flags |= YWSI_REALIZED;
    }
    ids_.push_back(bar);
    // The originals are saved before being replaced, so TearDown can restore them.
    barInqvalSaved = YStatusbarClassRec.wsiInqval;
    YStatusbarClassRec.wsiInqval = barInqval;
    windowHandler = YWindowClassRec.wsiHandler;
    YWindowClassRec.wsiHandler = spyHandler;
    movedHeights.clear();
    SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 5));
    SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 0));
    // A client of 100 leaves 77 for the children; 5 is less than the bar's 24 and 0 is nothing, so
    // both give 0 rather than a negative height.
    EXPECT_EQ(movedHeights, (std::vector<int>{77, 0, 0}));
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, TrackSizesComeFromTheRecord) {
    struct Case {
        int16_t minW, minH, maxW, maxH;
        // A value of -1 means the system's proposal is expected to be left unchanged.
        POINT minTrack, maxTrack; // -1: the system's
    } const cases[] = {
        {120, 80, 0x7FFF, 0x7FFF, {120, 80}, {-1, -1}},
        {120, 80, 400, 300, {120, 80}, {400, 300}},
        {120, 80, 50, 40, {120, 80}, {120, 80}}, // a maximum below the minimum
        {0, 0, 0, 0, {-1, -1}, {-1, -1}},        // not placed yet
    };
    HWND w = Window("");
    ASSERT_NE(w, nullptr);
    // What the system proposes before it asks the window.
    MINMAXINFO system{};
    // The maximized size proposed here is wider than some of the maximum tracking sizes set below.
    system.ptMaxSize = {1800, 1400};
    system.ptMinTrackSize = {30, 20};
    system.ptMaxTrackSize = {2000, 1500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxW);
        SetTrack(c.minW, c.minH, c.maxW, c.maxH);
        MINMAXINFO info = system;
        SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, c.minTrack.x < 0 ? system.ptMinTrackSize.x : c.minTrack.x);
        EXPECT_EQ(info.ptMinTrackSize.y, c.minTrack.y < 0 ? system.ptMinTrackSize.y : c.minTrack.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.maxTrack.x < 0 ? system.ptMaxTrackSize.x : c.maxTrack.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, c.maxTrack.y < 0 ? system.ptMaxTrackSize.y : c.maxTrack.y);
        // The maximized size is brought within the maximum tracking size, e.g. 1800 is cut to 400
        // or below in the second case.
        EXPECT_LE(info.ptMaxSize.x, info.ptMaxTrackSize.x);
    }
    // A WM_GETMINMAXINFO with no structure is answered with 0.
    EXPECT_EQ(SendMessageA(w, WM_GETMINMAXINFO, 0, 0), 0) << "no record to fill";
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, MdiChildrenActivateAndTellTheirFrame) {
    MdiFrame();
    Events(child_);
    // The client activates the child, and the child then hears that it is the one activated.
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(mdiChild_), 0);
    SendMessageA(mdiChild_, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(mdiChild_));
    Bits seen = Events(child_);
    // The activation can be reported more than once, so only the last event is checked.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), YEB_ACTIVATE);
    EXPECT_EQ(Record(child_).active, 1);
    // Another window's activation, or a handle that is nobody's, deactivates.
    for (LPARAM other : {reinterpret_cast<LPARAM>(frame_), LPARAM{0x1234}}) {
        SendMessageA(mdiChild_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(mdiChild_), other);
        EXPECT_EQ(Events(child_), (Bits{YEB_DEACTIVATE}));
    }
    EXPECT_EQ(SendMessageA(frame_, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(frame_)), 0);
    EXPECT_EQ(Events(w_), Bits{}) << "no MDI child: nothing to tell";

    // Activating the frame makes its client the current MDI client; deactivating it at the end
    // clears that.
    SendMessageA(frame_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(YiCurrentMdiClient, reinterpret_cast<uintptr_t>(client_));
    SendMessageA(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(mdiChild_), 0);
    EXPECT_EQ(Record(w_).maximizedChild, child_);
    SendMessageA(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(mdiChild_), 0);
    EXPECT_EQ(Record(w_).maximizedChild, 0u);
    SendMessageA(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(mdiChild_), 0);
    // The child is maximized again first, so destroying it must clear a recorded maximized child.
    SendMessageA(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(mdiChild_), 0);
    EXPECT_EQ(Record(w_).maximizedChild, 0u) << "a child that goes is forgotten";
    SendMessageA(frame_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(YiCurrentMdiClient, 0u);
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, ReturnOnAnMdiFrameOpensTheActiveIcon) {
    MdiFrame();
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(mdiChild_), 0);
    ShowWindow(mdiChild_, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(mdiChild_));
    // The lock is held across the call because the filter receives the locked object itself.
    YObjectLockGuard lock(w_);
    YiMsg key{reinterpret_cast<uintptr_t>(frame_), WM_KEYDOWN, VK_RETURN, 0};
    YiFilterArgs args{&key, 0, 0};
    // Return on the frame opens the active iconic child; the filter answers 0.
    EXPECT_EQ(YWindowClassRec.wsiFilter(lock.object(), &args), 0);
    EXPECT_FALSE(IsIconic(mdiChild_));
    EXPECT_EQ(Log(), "");
}

TEST_F(WinFrameTest, CommandsGoToTheObjectTheyName) {
    HWND w = Window("pushbutton B { }");
    ASSERT_NE(w, nullptr);
    const PK_ID button = Find(w_, "B");
    uint16_t id = 0;
    {
        YObjectLockGuard lock(button);
        YiWindowData* data = YiWindowDataOf(lock.object());
        // The button needs an identifier so that the LOWORD of WM_COMMAND's wParam can name it.
        ASSERT_EQ(YiWsiIdAlloc(button, &data->wsiId), 1);
        id = data->wsiId;
    }
    ids_.push_back(button);
    buttonHandler = YPushbuttonClassRec.wsiHandler;
    YPushbuttonClassRec.wsiHandler = notifiedButton;
    notified.clear();
    // The 77 set by notifiedButton comes back as the frame's answer, and the notification carries
    // WM_COMMAND.
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0), 77);
    EXPECT_EQ(notified, std::vector<uint32_t>{WM_COMMAND});
    // One past the button's identifier belongs to nobody, so the answer is 0 and nothing is
    // notified.
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, MAKEWPARAM(id + 1, BN_CLICKED), 0), 0);
    EXPECT_EQ(notified.size(), 1u) << "an identifier that is nobody's reaches nobody";
    EXPECT_EQ(Log(), "");
}

// Frame messages that make no sense are answered sensibly and leave no trace.
TEST_F(WinFrameTest, BadFrameMessages) {
    HWND w = Window("");
    ASSERT_NE(w, nullptr);
    Events(w_);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    } const cases[] = {
        {WM_COMMAND, 0x7FFE, 0, 0}, // nobody's identifier
        {WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0, 0},
        {WM_MDIACTIVATE, 0, 0x1234, 0},        // the window is no MDI child
        {WM_MOUSEACTIVATE, 0, 0, MA_ACTIVATE}, // the system's answer
        {WM_MENUSELECT, 0, 0, 0},
        {WM_ACTIVATEAPP, 1, 0, 0},
        {WM_EXITSIZEMOVE, 0, 0, 0}, // no loop began
        {WM_INITMENUPOPUP, 0, 0, 0},
    };
    // Each message is sent to a window that has no events queued, and the case's answer is
    // expected back.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(w, c.message, c.wParam, c.lParam), c.answer) << c.message;
    EXPECT_EQ(Events(w_), Bits{});
    EXPECT_NE(SendMessageA(w, WM_QUERYDRAGICON, 0, 0), 0) << "the frame icon";

    // The object goes while its window stays: the private questions get 0, the rest the
    // default procedure.
    {
        // The object is detached from its window and its identifier freed before deletion, so the
        // window outlives an object that no longer names it.
        YObjectLockGuard lock(w_);
        YiWindowData* data = YiWindowDataOf(lock.object());
        data->window = 0;
        data->flags = 0;
        YiWsiIdFree(w_, &data->wsiId);
    }
    YObjectDelete(dialog_, 1, 1, 0, 1);
    dialog_ = 0;
    // With no object behind it, the window answers the private questions with 0.
    for (UINT message : {YIM_GETWINDOWID, YIM_GETWINDOWHWND, YIM_GETOBJECTID})
        EXPECT_EQ(SendMessageA(w, message, 0, 0), 0) << message;
    SendMessageA(w, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    SendMessageA(w, WM_COMMAND, 1, 0);
    // These messages must queue nothing; WM_CLOSE falls through to the default procedure, which
    // destroys the window.
    EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(w)) << "with no object the default procedure closes it";
    YEventRecord r;
    EXPECT_FALSE(YEvQueueGet(YQUEUE_DIALOG, &r));
    EXPECT_EQ(Log(), "");
}
} // namespace
