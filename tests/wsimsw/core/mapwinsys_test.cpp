// The mapping layer's window calls on the real window system: a window brought to the
// foreground and made topmost, the caption height, and a font's character cell measured in
// the status window's context and on the screen's, with the context's own font restored.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "map/m_winsys.h"

namespace {

class MapWinsysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC; // a context that keeps what is selected into it
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MapWinsysTestTop";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "MapWinsysTestTop", "W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                  10, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        font_ = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, "Courier New");
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        map_winsys_status_window(0);
        if (font_) DeleteObject(font_);
        if (window_) DestroyWindow(window_);
    }
    uintptr_t Handle() const { return reinterpret_cast<uintptr_t>(window_); }

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
};

TEST_F(MapWinsysTest, ForegroundActiveAndTopmost) {
    const map_winsys& side = map_winsys_get();
    EXPECT_EQ(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_TRUE(side.set_foreground(Handle()));
    EXPECT_EQ(GetForegroundWindow(), window_);
    side.set_active_window(Handle());
    EXPECT_EQ(GetActiveWindow(), window_);
    EXPECT_TRUE(side.set_topmost(Handle()));
    EXPECT_NE(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT r{};
    GetWindowRect(window_, &r);
    EXPECT_EQ(r.left, 10) << "neither moved";
    EXPECT_EQ(r.right - r.left, 300) << "nor sized";

    EXPECT_FALSE(side.set_topmost(0x7FFF0)) << "no such window";
    EXPECT_GT(side.caption_height(), 0);
    EXPECT_EQ(side.caption_height(), GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(MapWinsysTest, TextCellOfAFontInTheStatusWindowAndOnTheScreen) {
    const map_winsys& side = map_winsys_get();
    HDC dc = GetDC(window_);
    TEXTMETRICA expected{};
    HGDIOBJ old = SelectObject(dc, font_);
    GetTextMetricsA(dc, &expected);
    SIZE x{};
    GetTextExtentPoint32A(dc, "X", 1, &x);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);

    for (uintptr_t status : {Handle(), uintptr_t{0}}) {
        map_winsys_status_window(status);
        int32_t width = 0, height = 0;
        ASSERT_EQ(side.text_cell(reinterpret_cast<uintptr_t>(font_), &width, &height), 0);
        EXPECT_GT(width, 0);
        EXPECT_EQ(width, x.cx);
        EXPECT_EQ(height, expected.tmHeight + expected.tmExternalLeading);
        EXPECT_GE(height, 18) << "the font's own height, not the system font's";
    }

    // The status window's own context gets its font back.
    map_winsys_status_window(Handle());
    HDC after = GetDC(window_);
    HGDIOBJ current = GetCurrentObject(after, OBJ_FONT);
    ReleaseDC(window_, after);
    EXPECT_NE(current, static_cast<HGDIOBJ>(font_));
}

} // namespace
