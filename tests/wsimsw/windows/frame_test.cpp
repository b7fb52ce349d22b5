// Engine frame windows under a real window system: the frame and client classes, the WSI id a
// frame keeps from its first message, the private questions it answers, the messages of a
// nodebox's frame and client, and what a frame whose object is gone answers.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "wsi/core/iwsiid.h"
#include "wsi/imonitor.h"
#include "wsi/itask.h"
#include "wsi/iwindata.h"
#include "wsimsw/windows/inodebox.h"

namespace {
constexpr const char* kFrameDialog = "dialog D\nwindow W { groupbox G { } }\n";

std::vector<uint32_t> frameSeen; // messages the test monitor of slot 3 saw

intptr_t frameMonitor(PK_ID id, YiMsg* msg) {
    frameSeen.push_back(msg->message);
    return YiObjFrameMonitor(id, msg);
}

class FrameTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        ASSERT_EQ(YiNodeboxRegister(), 1);
        YStream* stream = YStreamOpenMemory(kFrameDialog, strlen(kFrameDialog), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        const PK_ID w = YObjectFindChild(dialog_, YLabelLookup(YIdModuleObject(dialog_), "W"), 0, 0,
                                         0, nullptr, 0, 0);
        g_ = YObjectFindChild(w, YLabelLookup(YIdModuleObject(dialog_), "G"), 0, 0, 0, nullptr, 0,
                              0);
        ASSERT_NE(g_, 0u);
        YObjectLockGuard lock(g_);
        ASSERT_EQ(YiWsiIdAlloc(g_, &Data()->aggreg.plain.operable.window.wsiId), 1);
        frameSeen.clear();
    }
    void TearDown() override {
        for (HWND w : {client_, frame_, outer_})
            if (w && IsWindow(w)) DestroyWindow(w);
        if (YObjectIsLive(g_)) {
            YObjectLockGuard lock(g_);
            YiWsiIdFree(g_, &Data()->aggreg.plain.operable.window.wsiId);
        }
        YiSetMonitor(YI_OBJFRAME_MONITOR, nullptr);
        if (dialog_ && YObjectIsLive(dialog_)) YObjectDelete(dialog_, 1, 1, 0, 1);
        YScanSetCurrent(nullptr);
        EngineTest::TearDown();
    }
    YiNodeboxData* Data() const { return YiNodeboxDataOf(YObjectPeek(g_)); }
    // A top-level window, and in it the group box's frame with its client window.
    void MakeFrame() {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        outer_ = CreateWindowExA(0, YI_FRAME_NODEBOX, "outer", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                 nullptr, nullptr, instance, nullptr);
        YiCreateBlock block{
            YI_FRAME_NODEBOX, "", 0, 0, 0, 0, 0, 0, Data()->aggreg.plain.operable.window.wsiId};
        frame_ = CreateWindowExA(0, YI_FRAME_NODEBOX, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                                 200, 100, outer_, nullptr, instance, &block);
        ASSERT_NE(frame_, nullptr);
        client_ = CreateWindowExA(0, YI_CLIENT_NODEBOX, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                  frame_, nullptr, instance, &block);
        ASSERT_NE(client_, nullptr);
        Data()->aggreg.plain.operable.window.window = reinterpret_cast<uintptr_t>(frame_);
        Data()->client = reinterpret_cast<uintptr_t>(client_);
    }
    PK_ID dialog_ = 0, g_ = 0;
    HWND outer_ = nullptr, frame_ = nullptr, client_ = nullptr;
};

TEST_F(FrameTest, AFrameKnowsItsObjectFromItsFirstMessage) {
    WNDCLASSA wc{};
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), YI_FRAME_NODEBOX, &wc));
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), YI_CLIENT_NODEBOX, &wc));
    EXPECT_EQ(YiNodeboxRegister(), 1) << "a second start registers again without failing";
    MakeFrame();
    EXPECT_EQ(static_cast<unsigned>(GetWindowLongPtrA(frame_, 0)),
              Data()->aggreg.plain.operable.window.wsiId);
    EXPECT_EQ(SendMessageA(frame_, YIM_GETOBJECTID, 0, 0), static_cast<LRESULT>(g_));
    EXPECT_EQ(SendMessageA(client_, YIM_GETOBJECTID, 0, 0), static_cast<LRESULT>(g_));
    // A group box is not a window: the question goes to the enclosing frame, which has no
    // object and answers nothing.
    EXPECT_EQ(SendMessageA(frame_, YIM_GETWINDOWID, 0, 0), 0);
    Data()->windowFlags = YIWF_WINDOW;
    EXPECT_EQ(SendMessageA(frame_, YIM_GETWINDOWID, 0, 0), static_cast<LRESULT>(g_));
    EXPECT_EQ(SendMessageA(frame_, YIM_GETWINDOWHWND, 0, 0), reinterpret_cast<LRESULT>(frame_));
    Data()->windowFlags = 0;
    EXPECT_EQ(Log(), "");
}

TEST_F(FrameTest, NodeboxFrameMessages) {
    MakeFrame();
    YiSetMonitor(YI_OBJFRAME_MONITOR, frameMonitor);
    EXPECT_EQ(SendMessageA(frame_, WM_ERASEBKGND, 0, 0), 1) << "the frame paints nothing";
    ASSERT_TRUE(SetWindowPos(frame_, nullptr, 0, 0, 180, 90, SWP_NOMOVE | SWP_NOZORDER));
    RECT inner, client;
    GetClientRect(frame_, &inner);
    GetClientRect(client_, &client);
    EXPECT_EQ(client.right, inner.right) << "the client window follows the frame's size";
    EXPECT_EQ(client.bottom, inner.bottom);
    EXPECT_NE(std::find(frameSeen.begin(), frameSeen.end(), WM_SIZE), frameSeen.end())
        << "the frame's messages go through slot 3";
    // Children's notifications with identifiers that are nobody's are dropped.
    EXPECT_EQ(SendMessageA(client_, WM_COMMAND, 0x9999, 0), 0);
    EXPECT_EQ(SendMessageA(client_, WM_NOTIFY, 0xF100, 0), 0);
    // The frame goes, and its client with it.
    DestroyWindow(frame_);
    EXPECT_FALSE(IsWindow(client_));
    EXPECT_EQ(Data()->client, 0u);
    frame_ = client_ = nullptr;
    EXPECT_EQ(Log(), "");
}

// A frame whose object has gone answers the private questions with 0 and goes on with the
// default procedure.
TEST_F(FrameTest, AFrameWithoutItsObjectAnswersNothing) {
    MakeFrame();
    {
        YObjectLockGuard lock(g_);
        YiWsiIdFree(g_, &Data()->aggreg.plain.operable.window.wsiId);
    }
    for (UINT message : {YIM_GETWINDOWID, YIM_GETWINDOWHWND, YIM_GETOBJECTID})
        EXPECT_EQ(SendMessageA(frame_, message, 0, 0), 0) << message;
    DestroyWindow(frame_);
    frame_ = client_ = nullptr;
    EXPECT_EQ(Log(), "");
}
} // namespace
