// The input gating on a real engine window: with the dialog server's three hooks in the
// engine's slots, a click on a push button while the host holds the turn runs no rule and
// the window shows the hourglass; once the user has the turn the focus is back and the same
// click is the button's select.
#include <windows.h>

#include <vector>

#include "../startedfixture.h"
#include "rule/event/evqueue.h"
#include "server/driver/gating.h"
#include "wsi/core/ipump.h"
#include "wsi/imonitor.h"
#include "wsimsw/windows/iwindow.h"

namespace wsimsw_gating_test {

class GatingWineTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        gate_reset();
        Start("dialog D\n"
              "window W { .title \"Gated\"; .xleft 40; .ytop 40; .width 240; .height 120;\n"
              "  pushbutton B { .xleft 10; .ytop 10; .width 100; .height 30; .text \"Go\"; }\n"
              "}\n");
        ASSERT_EQ(YiSetMonitor(YI_APP_MONITOR, AppMonitor), 1);
        ASSERT_EQ(YiSetMonitor(YI_OBJ_MONITOR, ObjMonitor), 1);
        ASSERT_EQ(YiSetMonitor(YI_OBJFRAME_MONITOR, ObjFrameMonitor), 1);
        frame_ = Peer(Find(dialog_, "W"));
        button_ = Peer(Find(Find(dialog_, "W"), "B"));
        ASSERT_TRUE(IsWindow(frame_));
        ASSERT_TRUE(IsWindow(button_));
        Selects();
    }
    void TearDown() override {
        for (int slot : {YI_APP_MONITOR, YI_OBJ_MONITOR, YI_OBJFRAME_MONITOR})
            YiSetMonitor(slot, nullptr);
        gate_reset();
        StartedWindowTest::TearDown();
    }
    // The select events queued (a click's), taken off the queue with everything else.
    std::vector<PK_ID> Selects() {
        std::vector<PK_ID> ids;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.bits & YEB_SELECT) ids.push_back(r.id);
            YEventRelease(&r);
        }
        return ids;
    }
    // A left click posted to the button, taken by the pump through the application hook.
    void Click() {
        ASSERT_TRUE(PostMessageA(button_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)));
        ASSERT_TRUE(PostMessageA(button_, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)));
        YiPumpMessages(0, 0);
    }
    HWND frame_ = nullptr, button_ = nullptr;
};

TEST_F(GatingWineTest, TheHostsTurnSwallowsClicksUntilTheUserHasIt) {
    EXPECT_EQ(engine_top_window(reinterpret_cast<uintptr_t>(button_)),
              reinterpret_cast<uintptr_t>(frame_));
    SetForegroundWindow(frame_);
    SetFocus(button_);
    YiPumpMessages(0, 0);
    ASSERT_EQ(GetFocus(), button_);

    set_in_dlg_do(false);
    EXPECT_EQ(g_gate.inhibit, kInhibitFocus);
    EXPECT_EQ(GetFocus(), nullptr) << "the focus is taken from the engine window";
    Click();
    EXPECT_EQ(Selects(), std::vector<PK_ID>{}) << Log();
    EXPECT_EQ(GetFocus(), nullptr);

    // Over the client area the hourglass shows; over the caption the arrow.
    const LPARAM client = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(SendMessageA(button_, WM_SETCURSOR, reinterpret_cast<WPARAM>(button_), client), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    const LPARAM caption = MAKELPARAM(HTCAPTION, WM_MOUSEMOVE);
    EXPECT_EQ(SendMessageA(frame_, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame_), caption), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));

    set_in_dlg_do(true);
    EXPECT_EQ(g_gate.inhibit, 0u);
    EXPECT_EQ(GetFocus(), button_) << "the focus is back where it was";
    Click();
    EXPECT_EQ(Selects(), std::vector<PK_ID>{Find(Find(dialog_, "W"), "B")}) << Log();
}

} // namespace wsimsw_gating_test
