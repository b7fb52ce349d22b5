// The engine's subclass procedure on windows it gives to no object (a top-level peer, a
// control whose object is gone): each message still reaches the window's own procedure, the
// window's last message leaves nothing kept for it, and a top-level window is not taken for the
// control whose ID its menu slot happens to hold.
#include <gtest/gtest.h>
#include <windows.h>

#include "../startedfixture.h"
#include "wsi/core/inative.h"
#include "wsimsw/visual/iprevproc.h"

namespace {
constexpr const char* kSubclassOwnClass = "PkTestSubclassOwn";
constexpr UINT kSubclassAsk = WM_APP + 3;
constexpr LRESULT kSubclassAnswer = 0x77;
int subclassLastMessages = 0;

LRESULT CALLBACK subclassOwnProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSubclassAsk) return kSubclassAnswer;
    if (message == WM_NCDESTROY) ++subclassLastMessages;
    return DefWindowProcA(w, message, wParam, lParam);
}

class SubclassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = subclassOwnProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kSubclassOwnClass;
        RegisterClassA(&wc);
        subclassLastMessages = 0;
    }
    static HWND make(HWND parent) {
        // A child's control ID past any the engine hands out: it names no object.
        const DWORD style = parent ? WS_CHILD : WS_OVERLAPPED;
        const auto id = parent ? reinterpret_cast<HMENU>(uintptr_t{0xFFF0}) : nullptr;
        return CreateWindowExA(0, kSubclassOwnClass, "", style, 0, 0, 50, 50, parent, id,
                               GetModuleHandleA(nullptr), nullptr);
    }
    static HWND subclassed(HWND parent) {
        HWND w = make(parent);
        if (w) YiNative().subclass(reinterpret_cast<uintptr_t>(w));
        return w;
    }
};

TEST_F(SubclassTest, MessagesReachTheOwnProcedureAndTheLastLeavesNothingKept) {
    HWND top = make(nullptr);
    ASSERT_NE(top, nullptr);
    const size_t before = YiPrevProcCount();
    struct Case {
        const char* name;
        HWND parent;
    };
    for (const Case& c : {Case{"top-level", nullptr}, Case{"orphan child", top}}) {
        SCOPED_TRACE(c.name);
        subclassLastMessages = 0;
        HWND w = subclassed(c.parent);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(YiPrevProcCount(), before + 1);
        EXPECT_EQ(SendMessageA(w, kSubclassAsk, 0, 0), kSubclassAnswer);
        EXPECT_TRUE(DestroyWindow(w));
        EXPECT_EQ(subclassLastMessages, 1);
        EXPECT_EQ(YiPrevProcCount(), before);
        EXPECT_EQ(SendMessageA(w, kSubclassAsk, 0, 0), 0); // a dead handle
    }
    DestroyWindow(top);
}

// A top-level peer's messages pass the subclass on every message: its own procedure is kept
// in the process, not in a window property, whose every lookup asks the window server.
TEST_F(SubclassTest, ATopLevelPeerKeepsItsOwnProcedureOutOfTheWindow) {
    HWND peer = subclassed(nullptr);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(GetPropA(peer, "YiPrevProc"), nullptr);
    EXPECT_EQ(SendMessageA(peer, kSubclassAsk, 0, 0), kSubclassAnswer);
    DestroyWindow(peer);
}
// A top-level window's ID slot holds its menu, not a control ID: a value there that happens to
// be the ID of a live control does not send the window's messages to that control.
class SubclassMenuSlotTest : public StartedWindowTest {};

TEST_F(SubclassMenuSlotTest, ATopLevelWindowIsNotTakenForTheControlItsMenuSlotNames) {
    Start("dialog D\n"
          "window W { .title \"W\"; .width 200; .height 100;\n"
          "  pushbutton B { .xleft 10; .ytop 10; .width 80; .height 24; .text \"B\"; }\n"
          "}\n");
    const HWND button = Peer(Find(Find(dialog_, "W"), "B"));
    ASSERT_NE(button, nullptr);
    const int controlId = GetDlgCtrlID(button);
    ASSERT_NE(controlId, 0);

    WNDCLASSA wc{};
    wc.lpfnWndProc = subclassOwnProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kSubclassOwnClass;
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, kSubclassOwnClass, "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(top, nullptr);
    SetWindowLongPtrA(top, GWLP_ID, controlId);
    YiNative().subclass(reinterpret_cast<uintptr_t>(top));
    EXPECT_EQ(SendMessageA(top, kSubclassAsk, 0, 0), kSubclassAnswer);
    DestroyWindow(top);
}
} // namespace
