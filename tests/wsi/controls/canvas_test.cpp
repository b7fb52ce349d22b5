// Canvas windows without a screen: the painted area inside the border, the brush origin on
// both sides of the screen's origin, the frames of the mouse buttons; a canvas read from a
// dialog whose bound function hears of its window from attach to destroy in order, paints
// the clip box inside its border, takes the mouse and the keys with their positions and
// keeps its user word (`.CanvasData`).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/controls/canvas.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/func.h"
#include "parsed_dialog.h"
#include "wsi/controls/icanvas.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {

constexpr uint32_t kWmPaint = 0x000F, kWmEraseBkgnd = 0x0014, kWmKeyDown = 0x0100, kWmChar = 0x0102,
                   kWmMouseMove = 0x0200, kWmLButtonDown = 0x0201, kWmRButtonUp = 0x0205,
                   kWmMButtonDblClk = 0x0209, kWmTimer = 0x0113;

TEST(CanvasArithmetic, TheClipLiesInsideTheBorder) {
    const YiBox client{0, 0, 100, 80};
    struct Case {
        int border;
        YiBox clip;
    } const cases[] = {
        {0, {0, 0, 100, 80}}, {3, {3, 3, 97, 77}}, {40, {40, 40, 60, 40}}, // nothing left to paint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        const YiBox b = YiCanvasClip(client, c.border);
        EXPECT_EQ(b.left, c.clip.left);
        EXPECT_EQ(b.top, c.clip.top);
        EXPECT_EQ(b.right, c.clip.right);
        EXPECT_EQ(b.bottom, c.clip.bottom);
    }
}

// The remainder keeps the sign of the position: a canvas left of the screen gets a negative
// origin, as the system's own brush origin arithmetic would.
TEST(CanvasArithmetic, BrushOriginModuloEightWithTheSignOfThePosition) {
    struct Case {
        int32_t x, y, ox, oy;
    } const cases[] = {
        {13, 5, 5, 5}, {-13, 5, -5, 5}, {-8, -16, 0, 0}, {7, -1, 7, -1}, {0, 800, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int32_t origin[2] = {99, 99};
        YiCanvasBrushOrigin(c.x, c.y, origin);
        EXPECT_EQ(origin[0], c.ox);
        EXPECT_EQ(origin[1], c.oy);
    }
}

TEST(CanvasArithmetic, FrameModesOfTheMessages) {
    struct Case {
        uint32_t message;
        uint32_t flat, look3d;
    } const cases[] = {
        {kWmEraseBkgnd, 17, 49}, {kWmLButtonDown, 20, 52}, {0x0204, 20, 52}, {0x0207, 20, 52},
        {0x0202, 24, 56},        {kWmRButtonUp, 24, 56},   {0x0208, 24, 56}, {0x0203, 0, 0},
        {kWmMouseMove, 0, 0},    {kWmPaint, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(YiCanvasFrameMode(c.message, false), c.flat);
        EXPECT_EQ(YiCanvasFrameMode(c.message, true), c.look3d);
    }
}

// --- a canvas of a dialog -----------------------------------------------------------------

struct CanvasHeard {
    uint32_t reason, message;
    int32_t x, y, width, height;
    uintptr_t dc, userData;
};
std::vector<CanvasHeard> canvasHeard;
PK_Boolean canvasAnswer = 1; // what the function answers

PK_Boolean recordingPaint(PK_CanvasUserArgs* a) {
    canvasHeard.push_back(
        {a->reason, a->message, a->x, a->y, a->width, a->height, a->dc, a->userData});
    a->result = 42;
    ++a->userData;
    return canvasAnswer;
}

class CanvasWindowTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YiHeadlessReset();
        canvasHeard.clear();
        canvasAnswer = 1;
        dialog_ = Parse("dialog D\nfunction canvasfunc Paint();\nwindow W {\n"
                        "  canvas C { .canvasfunc Paint; .borderwidth 3; }\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        const PK_ID fn = Find(dialog_, "Paint");
        ASSERT_NE(fn, 0u);
        YObjectLockGuard held(fn);
        held.as<YFuncObject>()->func.entry = reinterpret_cast<PK_EntryFunc>(recordingPaint);
        canvas_ = Find(dialog_, "W.C");
        ASSERT_NE(canvas_, 0u);
        YiHeadlessConfig().measure = [](uintptr_t, int32_t rect[4]) {
            rect[0] = rect[1] = 0;
            rect[2] = 100;
            rect[3] = 80;
            return true;
        };
    }
    void TearDown() override {
        if (shown_) YiDestroyById(Find(dialog_, "W"));
        ParsedDialogTest::TearDown();
        YiHeadlessReset();
    }
    void Show() {
        YObjectLockGuard window(Find(dialog_, "W"));
        ASSERT_EQ(YiCreateNative(window.object(), 0, 0), 1) << Log();
        shown_ = true;
    }
    void Hide() {
        YiDestroyById(Find(dialog_, "W"));
        shown_ = false;
    }
    uintptr_t Window() {
        YObjectLockGuard lock(canvas_);
        const YiWindowData* data = YiWindowDataOf(lock.object());
        return data ? data->window : 0;
    }
    // The window procedure's canvasAnswer to a message of the canvas window.
    intptr_t Proc(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
        YObjectLockGuard lock(canvas_);
        return YiCanvasWindowMessage(lock.object(), YiMsg{Window(), message, wParam, lParam});
    }
    intptr_t Filter(uint32_t message, uintptr_t wParam = 0) {
        YObjectLockGuard lock(canvas_);
        YiMsg m{Window(), message, wParam, 0};
        YiFilterArgs args{&m, 0, YIFA_SUBCLASSED};
        return YiCanvasFilter(lock.object(), &args);
    }
    int Request(YiTask task) {
        YObjectLockGuard lock(canvas_);
        task.object = lock.object();
        return YiCanvasHandler(&task);
    }
    std::vector<uint32_t> Reasons() const {
        std::vector<uint32_t> reasons;
        for (const CanvasHeard& h : canvasHeard) reasons.push_back(h.reason);
        return reasons;
    }
    // The native calls of the canvas side since the last look, by name (and argument).
    static std::vector<std::string> SideCalls() {
        std::vector<std::string> calls;
        for (const YiHeadlessNativeCall& c : YiHeadlessNative())
            if (c.what == "frame" || c.what == "defproc")
                calls.push_back(c.what + " " + std::to_string(c.arg));
            else if (c.what.find("paint") != std::string::npos || c.what == "prepare" ||
                     c.what == "restore" || c.what == "invalidate")
                calls.push_back(c.what);
        YiHeadlessNative().clear();
        return calls;
    }
    PK_ID dialog_ = 0, canvas_ = 0;
    bool shown_ = false;
};

// Attach (with the canvas's place), a change, a new geometry and the end come in this order;
// a geometry flagged 0x800 and the messages after the end reach nobody.
TEST_F(CanvasWindowTest, TheFunctionHearsOfTheWindowFromAttachToDestroy) {
    Show();
    ASSERT_EQ(Reasons(), std::vector<uint32_t>{YI_CV_ATTACHED});
    {
        YObjectLockGuard lock(canvas_);
        const YiPlainData* data = YiPlainDataOf(lock.object());
        EXPECT_EQ(canvasHeard[0].width, data->width);
        EXPECT_EQ(canvasHeard[0].height, data->height);
    }
    YiHeadlessNative().clear();
    YWsiUpdate updates[2] = {};
    updates[0].attribute = YA_borderwidth;
    updates[1].attribute = YA_active;
    YiTask set = YiTaskFor(YIT_SETVAL, nullptr, 0);
    set.updates = updates;
    set.count = 2;
    EXPECT_EQ(Request(set), 2);
    EXPECT_EQ(updates[0].status, YUPD_DONE);
    EXPECT_EQ(updates[1].status, YUPD_FAILED);
    EXPECT_EQ(SideCalls(), std::vector<std::string>{"invalidate"}) << "repainted, erased";

    YiTask moved = YiTaskFor(YIT_GEOMETRY, nullptr, 0);
    moved.geometry = YiGeometry{0, 0, 0, 0, 0, 0, 5, 6, 70, 50, 0};
    Request(moved);
    YiTask quiet = YiTaskFor(YIT_GEOMETRY, nullptr, 0x800);
    quiet.geometry = moved.geometry;
    Request(quiet);
    ASSERT_EQ(Reasons(), (std::vector<uint32_t>{YI_CV_ATTACHED, YI_CV_ATTRIBUTE, YI_CV_GEOMETRY}));
    EXPECT_EQ(canvasHeard[2].x, 5);
    EXPECT_EQ(canvasHeard[2].y, 6);
    EXPECT_EQ(canvasHeard[2].width, 70);
    EXPECT_EQ(canvasHeard[2].height, 50);

    const uintptr_t window = Window();
    Hide();
    EXPECT_EQ(Reasons(), (std::vector<uint32_t>{YI_CV_ATTACHED, YI_CV_ATTRIBUTE, YI_CV_GEOMETRY,
                                                YI_CV_DESTROYED}));
    // A paint that reaches the window after its end goes to the system's default.
    YObjectLockGuard lock(canvas_);
    YiHeadlessNative().clear();
    EXPECT_EQ(YiCanvasWindowMessage(lock.object(), YiMsg{window, kWmPaint, 0, 0}), 0);
    EXPECT_EQ(YiCanvasWindowMessage(nullptr, YiMsg{window, kWmPaint, 0, 0}), 0);
    EXPECT_EQ(SideCalls(), (std::vector<std::string>{"defproc 15", "defproc 15"}));
    EXPECT_EQ(canvasHeard.size(), 4u);
}

// The function paints the clip box inside the 3-pixel border; without room inside the border
// nothing is painted. Every paint begun is ended.
TEST_F(CanvasWindowTest, PaintingTheClipBoxInsideTheBorder) {
    Show();
    canvasHeard.clear();
    YiHeadlessNative().clear();
    EXPECT_EQ(Proc(kWmPaint), 0);
    EXPECT_EQ(SideCalls(),
              (std::vector<std::string>{"beginpaint", "prepare", "restore", "endpaint"}));
    ASSERT_EQ(canvasHeard.size(), 1u);
    const CanvasHeard& h = canvasHeard[0];
    EXPECT_EQ(h.reason, YI_CV_PAINT);
    EXPECT_NE(h.dc, 0u);
    EXPECT_EQ(h.x, 3);
    EXPECT_EQ(h.y, 3);
    EXPECT_EQ(h.width, 94);
    EXPECT_EQ(h.height, 74);

    YCanvasPartOf(YObjectPeek(canvas_))->borderwidth = 40;
    EXPECT_EQ(Proc(kWmPaint), 0);
    EXPECT_EQ(SideCalls(), (std::vector<std::string>{"beginpaint", "endpaint"}));
    EXPECT_EQ(canvasHeard.size(), 1u);
}

// Buttons draw their frame and go to the function as input with their position, a move and
// other messages as other messages; what the function does not handle goes to the default.
// The keys go to the default procedure: they reach the function through the filter.
TEST_F(CanvasWindowTest, TheMouseAndOtherMessagesThroughTheProcedure) {
    Show();
    canvasHeard.clear();
    YiHeadlessNative().clear();
    const intptr_t at = static_cast<intptr_t>((30u << 16) | 0xFFFBu); // (-5, 30)
    EXPECT_EQ(Proc(kWmLButtonDown, 1, at), 42);
    EXPECT_EQ(Proc(kWmRButtonUp, 0, at), 42);
    EXPECT_EQ(Proc(kWmMButtonDblClk, 0, at), 42);
    EXPECT_EQ(Proc(kWmMouseMove, 0, at), 42);
    EXPECT_EQ(Proc(kWmKeyDown, 0x41), 0);
    EXPECT_EQ(SideCalls(), (std::vector<std::string>{"frame 20", "frame 24", "defproc 256"}));
    ASSERT_EQ(Reasons(),
              (std::vector<uint32_t>{YI_CV_INPUT, YI_CV_INPUT, YI_CV_INPUT, YI_CV_MESSAGE}));
    for (const CanvasHeard& h : canvasHeard) {
        EXPECT_EQ(h.x, -5);
        EXPECT_EQ(h.y, 30);
    }

    canvasAnswer = 0; // not handled
    canvasHeard.clear();
    EXPECT_EQ(Proc(kWmTimer, 7), 0);
    EXPECT_EQ(Proc(kWmEraseBkgnd, 0x99), 1) << "the frame erases";
    EXPECT_EQ(SideCalls(), (std::vector<std::string>{"defproc 275", "frame 17"}));
    EXPECT_EQ(Reasons(), (std::vector<uint32_t>{YI_CV_MESSAGE, YI_CV_MESSAGE}));
    canvasAnswer = 1;
    EXPECT_EQ(Proc(kWmEraseBkgnd, 0x99), 42) << "the function erased";
    EXPECT_TRUE(SideCalls().empty());
}

TEST_F(CanvasWindowTest, KeysThroughTheFilter) {
    Show();
    canvasHeard.clear();
    EXPECT_EQ(Filter(kWmChar, 'a'), 42);
    EXPECT_EQ(Filter(kWmKeyDown, 0x41), 42);
    EXPECT_EQ(Reasons(), (std::vector<uint32_t>{YI_CV_INPUT, YI_CV_MESSAGE}));
    EXPECT_EQ(canvasHeard[0].message, kWmChar);
    canvasAnswer = 0;
    EXPECT_EQ(Filter(kWmChar, 'a'), 0) << "to the plain filter";
    canvasHeard.clear();
    EXPECT_EQ(Filter(kWmMouseMove), 0);
    EXPECT_TRUE(canvasHeard.empty()) << "only keys go to the function from the filter";
}

// `.CanvasData` is the user word the function gets and leaves.
TEST_F(CanvasWindowTest, TheUserWordIsTheCanvasData) {
    Show();
    YObjectLockGuard lock(canvas_);
    ASSERT_EQ(YiSetToolkitData(lock.object(), YA_CanvasData, 1000, 0), 1);
    EXPECT_EQ(YiGetToolkitData(lock.object(), YA_CanvasData), 1000u);
    canvasHeard.clear();
    EXPECT_EQ(YiCanvasWindowMessage(lock.object(), YiMsg{Window(), kWmTimer, 0, 0}), 42);
    ASSERT_EQ(canvasHeard.size(), 1u);
    EXPECT_EQ(canvasHeard[0].userData, 1000u);
    EXPECT_EQ(YiGetToolkitData(lock.object(), YA_CanvasData), 1001u) << "left by the function";
    EXPECT_NE(YiGetToolkitData(lock.object(), YA_WinHandle), 0u) << "the rest is plain's";
}

TEST_F(CanvasWindowTest, Inquiries) {
    YObjectLockGuard lock(canvas_);
    EXPECT_EQ(YiCanvasInqval(lock.object(), YA_PrefSize, 0), 0x00640064);
    EXPECT_EQ(YiCanvasInqval(lock.object(), YA_borderwidth, 0), 1);
    YCanvasPartOf(lock.object())->borderwidth = 0;
    EXPECT_EQ(YiCanvasInqval(lock.object(), YA_borderwidth, 0), 0);
}

} // namespace
