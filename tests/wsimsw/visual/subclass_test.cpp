// The engine's subclass procedure on windows it gives to no object (a top-level peer, a
// control whose object is gone): each message still reaches the window's own procedure, the
// window's last message leaves nothing kept for it, and such a message costs about what it
// costs without the subclass.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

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

// Microseconds per message, the best of five runs.
double subclassPerMessage(HWND w) {
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    double best = 1e9;
    constexpr int kSends = 2000;
    for (int run = 0; run < 5; ++run) {
        QueryPerformanceCounter(&t0);
        for (int k = 0; k < kSends; ++k) SendMessageA(w, WM_NULL, 0, 0);
        QueryPerformanceCounter(&t1);
        best = std::min(best, 1e6 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
                                  static_cast<double>(f.QuadPart) / kSends);
    }
    return best;
}

// A top-level peer's messages pass the subclass on every message: a lookup of the window's
// own procedure that asks the window server would make each one cost many times more.
TEST_F(SubclassTest, AMessageToATopLevelPeerCostsAboutWhatItCostsUnsubclassed) {
    HWND plain = make(nullptr), peer = subclassed(nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(peer, nullptr);
    const double own = subclassPerMessage(plain), through = subclassPerMessage(peer);
    EXPECT_LT(through, 10 * own + 1.0) << own << " us unsubclassed, " << through << " us";
    DestroyWindow(plain);
    DestroyWindow(peer);
}
} // namespace
