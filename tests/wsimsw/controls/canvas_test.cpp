// Canvases under a real window system: a canvas whose bound C function fills its clip box in
// red, with a 3-pixel border it never paints; a click and a typed character reaching the
// function with their position and message; the life steps from attach to destroy in order;
// and messages a canvas window must survive: a paint after its object is gone, a
// notification from an unknown control, a help request without its record.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../groupfixture.h"
#include "object/controls/canvas.h"
#include "object/decl/func.h"
#include "pk.h"
#include "wsi/controls/icanvas.h"

namespace {

struct WineCanvasCall {
    uint32_t reason, message;
    int32_t x, y, width, height;
    uintptr_t window;
};
std::vector<WineCanvasCall> wineCanvasCalls;

// Paints its clip box red; takes the mouse buttons and the characters; leaves the rest.
PK_Boolean wineCanvasPaint(PK_CanvasUserArgs* a) {
    wineCanvasCalls.push_back({a->reason, a->message, a->x, a->y, a->width, a->height, a->window});
    if (a->reason == YI_CV_PAINT) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT box{a->x, a->y, a->x + a->width, a->y + a->height};
        FillRect(reinterpret_cast<HDC>(a->dc), &box, red);
        DeleteObject(red);
        return 1;
    }
    if (a->reason == YI_CV_INPUT) {
        a->result = 0;
        return 1;
    }
    return 0;
}

const char* const kCanvasDialog =
    "dialog D\n"
    "function canvasfunc Paint();\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 400; .height 200;\n"
    "    canvas C { .xleft 10; .ytop 10; .width 120; .height 80; .borderwidth 3;\n"
    "               .canvasfunc Paint; }\n"
    "  }\n"
    "}\n";

class CanvasTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        wineCanvasCalls.clear();
        Open(kCanvasDialog, "canvas", 420, 240);
        ASSERT_EQ(YiCanvasRegister(), 1);
        SensitiveWindow();
        const PK_ID fn = YLabelLookup(YIdModuleObject(dialog_), "Paint");
        ASSERT_NE(fn, 0u);
        YObjectLockGuard held(fn);
        held.as<YFuncObject>()->func.entry = reinterpret_cast<PK_EntryFunc>(wineCanvasPaint);
    }
    HWND Canvas() const { return Peer(Kid("C")); }
    std::vector<uint32_t> Reasons() const {
        std::vector<uint32_t> reasons;
        for (const WineCanvasCall& c : wineCanvasCalls) reasons.push_back(c.reason);
        return reasons;
    }
    std::vector<WineCanvasCall> Of(uint32_t reason) const {
        std::vector<WineCanvasCall> of;
        for (const WineCanvasCall& c : wineCanvasCalls)
            if (c.reason == reason) of.push_back(c);
        return of;
    }
};

TEST_F(CanvasTest, TheFunctionPaintsInsideTheBorder) {
    ASSERT_EQ(Create(), 1) << Log() << ErrWin();
    HWND canvas = Canvas();
    ASSERT_TRUE(IsWindow(canvas));
    char name[32] = "";
    GetClassNameA(canvas, name, sizeof name);
    EXPECT_STREQ(name, "TPK_Canvas");
    RedrawWindow(canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(canvas, &client);
    const std::vector<WineCanvasCall> paints = Of(YI_CV_PAINT);
    ASSERT_FALSE(paints.empty());
    for (const WineCanvasCall& p : paints) {
        EXPECT_GE(p.x, 3);
        EXPECT_GE(p.y, 3);
        EXPECT_LE(p.x + p.width, client.right - 3);
        EXPECT_LE(p.y + p.height, client.bottom - 3);
        EXPECT_GT(p.width, 0);
    }
    // What it painted is on the screen, and the border is not.
    HDC dc = GetDC(canvas);
    EXPECT_EQ(GetPixel(dc, client.right / 2, client.bottom / 2), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    ReleaseDC(canvas, dc);
    EXPECT_FALSE(GetUpdateRect(canvas, nullptr, FALSE)) << "every paint was ended";
}

TEST_F(CanvasTest, AClickAndACharacterReachTheFunction) {
    ASSERT_EQ(Create(), 1) << Log() << ErrWin();
    HWND canvas = Canvas();
    wineCanvasCalls.clear();
    SendMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    SendMessageA(canvas, WM_LBUTTONUP, 0, MAKELPARAM(21, 31));
    SendMessageA(canvas, WM_CHAR, 'x', 0);
    std::vector<WineCanvasCall> input = Of(YI_CV_INPUT);
    ASSERT_EQ(input.size(), 3u);
    EXPECT_EQ(input[0].message, static_cast<uint32_t>(WM_LBUTTONDOWN));
    EXPECT_EQ(input[0].x, 20);
    EXPECT_EQ(input[0].y, 30);
    EXPECT_EQ(input[1].message, static_cast<uint32_t>(WM_LBUTTONUP));
    EXPECT_EQ(input[1].x, 21);
    EXPECT_EQ(input[1].y, 31);
    EXPECT_EQ(input[2].message, static_cast<uint32_t>(WM_CHAR)) << "once, through the filter";
    for (const WineCanvasCall& c : input) EXPECT_EQ(c.window, reinterpret_cast<uintptr_t>(canvas));
    wineCanvasCalls.clear();
    SendMessageA(canvas, WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(Reasons(), std::vector<uint32_t>{YI_CV_MESSAGE});
    EXPECT_EQ(wineCanvasCalls[0].message, static_cast<uint32_t>(WM_KEYDOWN));
}

TEST_F(CanvasTest, FromAttachToDestroyInOrder) {
    ASSERT_EQ(Create(), 1) << Log() << ErrWin();
    HWND canvas = Canvas();
    RECT outer{};
    GetWindowRect(canvas, &outer);
    Pump(100);
    YiDestroyById(g_);
    EXPECT_FALSE(IsWindow(canvas));
    const std::vector<uint32_t> reasons = Reasons();
    ASSERT_GE(reasons.size(), 2u);
    EXPECT_EQ(reasons.front(), YI_CV_ATTACHED);
    EXPECT_EQ(reasons.back(), YI_CV_DESTROYED);
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), YI_CV_ATTACHED), 1);
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), YI_CV_DESTROYED), 1);
    const WineCanvasCall& attached = wineCanvasCalls.front();
    EXPECT_EQ(attached.width, outer.right - outer.left);
    EXPECT_EQ(attached.height, outer.bottom - outer.top);
}

// A canvas window whose object is gone paints as any window; the canvas answers a
// notification from a control it does not know and a help request without its record.
TEST_F(CanvasTest, BadMessagesAreSurvived) {
    ASSERT_EQ(Create(), 1) << Log() << ErrWin();
    HWND canvas = Canvas();
    SendMessageA(canvas, WM_NOTIFY, 0x7FFE, 0);
    NMHDR header{canvas, 0x7FFE, 0};
    SendMessageA(canvas, WM_NOTIFY, 0x7FFE, reinterpret_cast<LPARAM>(&header));
    SendMessageA(canvas, WM_HELP, 0, 0);
    HWND orphan = CreateWindowExA(0, "TPK_Canvas", nullptr, WS_CHILD | WS_VISIBLE, 200, 10, 40, 40,
                                  parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(0x7FF0)),
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(orphan, nullptr);
    wineCanvasCalls.clear();
    InvalidateRect(orphan, nullptr, TRUE);
    UpdateWindow(orphan);
    SendMessageA(orphan, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(orphan, nullptr, FALSE));
    EXPECT_TRUE(wineCanvasCalls.empty()) << "no call for a window without its canvas";
    DestroyWindow(orphan);
}

} // namespace
