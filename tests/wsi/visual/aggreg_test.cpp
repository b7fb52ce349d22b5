// The window-system half of `aggreg`: a container makes its children's peers after its own,
// laid out inside it, and takes them down before its own; the z-order follows the list; the
// raster, re-creation and the remembered button of a group.
#include <array>
#include <string>
#include <vector>

#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/aggreg.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inavi.h"
#include "wsi/visual/iaggreg.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// Each test gets a window W that holds a group box G at 5,6 sized 200 by 100. G holds four
// children in list order A, R1, R2, C. The tests make or inspect peers and read the calls the
// headless side recorded.
class AggregTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        // The dialog is parsed anew for each test. Find reaches a child through its chain of
        // containers, for example "W.G.A".
        dialog_ = Parse("dialog D\nwindow W {\n"
                        "  groupbox G { .xleft 5; .ytop 6; .width 200; .height 100;\n"
                        "    pushbutton A { .xleft 2; .ytop 1; .width 30; .height 10; }\n"
                        "    radiobutton R1 { .xleft 2; .ytop 20; .width 40; .height 10; }\n"
                        "    radiobutton R2 { .xleft 2; .ytop 30; .width 40; .height 10; }\n"
                        "    pushbutton C { .xleft 50; .ytop 40; .width 33; .height 12; }\n"
                        "  }\n"
                        "}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        g_ = Find(dialog_, "W.G");
        for (const char* name : {"A", "R1", "R2", "C"})
            kids_.push_back(Find(dialog_, std::string("W.G.") + name));
        // A fatal failure here ends SetUp and skips the test body, so no test sees a zero id in
        // kids_.
        for (PK_ID id : kids_) ASSERT_NE(id, 0u);
    }
    void TearDown() override {
        // Destroying W takes its whole tree down. The liveness check skips a window whose object
        // is already gone before the base teardown runs.
        if (w_ && YObjectIsLive(w_)) YiDestroyById(w_);
        ParsedDialogTest::TearDown();
    }
    // Both recorded logs are cleared first, so Requests and YiHeadlessNative show only this
    // creation. Success returns 1, which every test asserts.
    int CreateWindow() {
        YiHeadlessCalls().clear();
        YiHeadlessNative().clear();
        YObjectLockGuard lock(w_);
        return YiCreateNative(lock.object(), 0, 0);
    }
    // Returns a copy taken under the lock, so its fields stay readable after the lock is released.
    static YiPlainData Data(PK_ID id) {
        YObjectLockGuard lock(id);
        return *YiPlainDataOf(lock.object());
    }
    static uintptr_t Peer(PK_ID id) {
        YObjectLockGuard lock(id);
        // The peer handle from the object's window data. Once the peer is destroyed it reads 0,
        // which the destroy test checks.
        return YiWindowDataOf(lock.object())->window;
    }
    static uint32_t Flags(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiObjectPart(lock.object())->flags;
    }
    static intptr_t Ask(PK_ID id, uint32_t attribute, intptr_t arg) {
        return YiInqval(id, attribute, arg);
    }
    // The objects of the recorded requests `what`, in order.
    static std::vector<PK_ID> Requests(const std::string& what) {
        std::vector<PK_ID> out;
        for (const YiHeadlessCall& c : YiHeadlessCalls())
            if (c.what == what) out.push_back(c.id);
        return out;
    }
    PK_ID dialog_ = 0, w_ = 0, g_ = 0;
    std::vector<PK_ID> kids_; // A, R1, R2, C
};

TEST_F(AggregTest, ChildrenAreMadeLastToFirstInsideTheirContainerWithTheirLayout) {
    ASSERT_EQ(CreateWindow(), 1) << Log();
    const PK_ID a = kids_[0], r1 = kids_[1], r2 = kids_[2], c = kids_[3];
    // The container comes before its children. The children are then made from the end of the list
    // back: C, R2, R1, A.
    EXPECT_EQ(Requests("create"), (std::vector<PK_ID>{w_, g_, c, r2, r1, a}));
    for (PK_ID id : kids_) EXPECT_TRUE(Flags(id) & YOB_REAL_VISIBLE);
    EXPECT_EQ(Data(g_).width, 200);
    EXPECT_EQ(Data(c).width, 33);
    EXPECT_EQ(Data(c).height, 12);
    // Creating the whole tree must leave no "THING" report in the log.
    EXPECT_EQ(Log().find("THING"), std::string::npos) << Log();
}

// The pointer's shape is refreshed once for a whole tree, after its last peer is made; a
// child made on its own refreshes it too.
TEST_F(AggregTest, PointerShapeIsRefreshedOnceATreeIsMade) {
    ASSERT_EQ(CreateWindow(), 1) << Log();
    const auto& calls = YiHeadlessNative();
    int refreshes = 0;
    size_t lastCreate = 0, lastRefresh = 0;
    for (size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].what == "create") lastCreate = k;
        if (calls[k].what == "cursor") {
            ++refreshes;
            lastRefresh = k;
        }
    }
    // One refresh for the whole tree, counted on the native calls only.
    EXPECT_EQ(refreshes, 1);
    EXPECT_GT(lastRefresh, lastCreate) << "refreshed before the last peer was made";

    // A is destroyed and then made again on its own. That single child also triggers exactly one
    // refresh.
    YiDestroyById(kids_[0]);
    YiHeadlessNative().clear();
    ASSERT_EQ(YiCreateById(kids_[0]), 1) << Log();
    refreshes = 0;
    for (const YiHeadlessNativeCall& call : YiHeadlessNative()) refreshes += call.what == "cursor";
    EXPECT_EQ(refreshes, 1);
}

TEST_F(AggregTest, ChildrenGoLastFirstAndBeforeTheirContainer) {
    ASSERT_EQ(CreateWindow(), 1);
    std::vector<uintptr_t> expected;
    // The peers are read before the destroy, because Peer reads 0 afterwards. The expected order
    // is C, R2, R1, A, then G, then W: each list from its end, each container after its children.
    for (PK_ID id : {kids_[3], kids_[2], kids_[1], kids_[0], g_, w_}) expected.push_back(Peer(id));
    YiHeadlessNative().clear();
    YiDestroyById(w_);
    std::vector<uintptr_t> destroyed;
    bool hidden = false;
    for (const YiHeadlessNativeCall& call : YiHeadlessNative()) {
        if (call.what == "destroy") destroyed.push_back(call.window);
        // expected[4] is G's peer. A hide call for it must appear among the recorded calls.
        hidden |= call.what == "hide" && call.window == expected[4];
    }
    EXPECT_EQ(destroyed, expected);
    EXPECT_TRUE(hidden) << "the group box is hidden before its children go";
    for (PK_ID id : kids_) EXPECT_EQ(Peer(id), 0u);
}

TEST_F(AggregTest, UnmapTakesEveryMappedChildDown) {
    ASSERT_EQ(CreateWindow(), 1);
    {
        YObjectLockGuard lock(g_);
        YiUnmap(lock.object(), 0);
    }
    // Unmapping G clears YOB_REAL_VISIBLE on G and on every one of its children.
    EXPECT_FALSE(Flags(g_) & YOB_REAL_VISIBLE);
    for (PK_ID id : kids_) EXPECT_FALSE(Flags(id) & YOB_REAL_VISIBLE);
}

TEST_F(AggregTest, ZOrderFollowsTheChildList) {
    ASSERT_EQ(CreateWindow(), 1);
    const PK_ID a = kids_[0], r1 = kids_[1], r2 = kids_[2], c = kids_[3];
    // Given a child, YA_PredHandle answers the peer of the next child in the list: for A that is
    // R1's peer. For C, the last child, it answers 0, which places C at the bottom.
    EXPECT_EQ(static_cast<uintptr_t>(Ask(g_, YA_PredHandle, a)), Peer(r1));
    EXPECT_EQ(Ask(g_, YA_PredHandle, c), 0) << "the last child goes to the bottom";
    YiDestroyById(r1);
    // With R1's peer gone, A's predecessor skips to R2's peer.
    EXPECT_EQ(static_cast<uintptr_t>(Ask(g_, YA_PredHandle, a)), Peer(r2))
        << "a child without a peer is passed over";
    // YA_NextChildId follows the list without regard to peers: it still answers R1 after A, and 0
    // after C.
    EXPECT_EQ(Ask(g_, YA_NextChildId, a), static_cast<intptr_t>(r1));
    EXPECT_EQ(Ask(g_, YA_NextChildId, c), 0);
}

TEST_F(AggregTest, RasterComesFromTheRasterAttributes) {
    struct Case {
        uint8_t x, y;
        intptr_t raster;
    };
    // A zero raster on either axis comes out as 1: 0x0 gives 1x1 and 0x3 gives 1x3, while 4x8 is
    // kept. refFont is cleared so that only these two fields decide the raster.
    for (const Case& k : {Case{0, 0, YiPackSize(1, 1)}, Case{4, 8, YiPackSize(4, 8)},
                          Case{0, 3, YiPackSize(1, 3)}}) {
        {
            YObjectLockGuard lock(g_);
            auto& part = static_cast<YAggregObject*>(lock.object())->aggreg;
            part.xraster = k.x;
            part.yraster = k.y;
            part.refFont = 0;
        }
        EXPECT_EQ(Ask(g_, YA_Raster, 0), k.raster) << int(k.x) << "x" << int(k.y);
    }
}

TEST_F(AggregTest, ChildAttributeMakesTheContainerAgainWithItsChildren) {
    ASSERT_EQ(CreateWindow(), 1);
    const uintptr_t before = Peer(kids_[0]);
    YiHeadlessCalls().clear();
    // A single YA_child update on G sets its status to 1. It makes G again, then its children last
    // to first, so A ends up with a new and different peer.
    std::vector<YWsiUpdate> updates = {{YA_child, 0, 0, 0, g_}};
    {
        YObjectLockGuard lock(g_);
        YiSetval(lock.object(), updates.data(), 1);
    }
    EXPECT_EQ(updates[0].status, 1);
    EXPECT_EQ(Requests("create"), (std::vector<PK_ID>{g_, kids_[3], kids_[2], kids_[1], kids_[0]}));
    EXPECT_NE(Peer(kids_[0]), 0u);
    EXPECT_NE(Peer(kids_[0]), before);
}

TEST_F(AggregTest, RememberedRadioButtonIsWhereTheGroupIsEnteredUntilItGoes) {
    ASSERT_EQ(CreateWindow(), 1);
    const PK_ID a = kids_[0], r2 = kids_[2];
    const YiNaviTree& tree = YiNaviObjects();
    // What is remembered is kept per container and per kind. Storing R2 as the radio button leaves
    // the check-box entry at 0.
    EXPECT_EQ(tree.remembered(tree.context, g_, YiNaviKind::RadioButton), 0u);
    YiAggregRemember(g_, r2, true);
    EXPECT_EQ(tree.remembered(tree.context, g_, YiNaviKind::RadioButton), r2);
    EXPECT_EQ(tree.remembered(tree.context, g_, YiNaviKind::CheckBox), 0u);
    // Tabbing forward from A enters the group at the remembered R2, not at R1, which comes next in
    // the list.
    EXPECT_EQ(YiNaviNext(tree, a, false), r2) << "Tab into the group reaches the remembered one";
    YiDestroyById(r2);
    EXPECT_EQ(YiAggregRemembered(g_, true), 0u) << "a destroyed button is forgotten";
}

TEST_F(AggregTest, RedrawWithoutAWindowIsNoFault) {
    // Before any window exists, redraw answers 0. After creation, W's redraw answers 1 and
    // invalidates exactly W's peer and then G's; the children get no invalidate call of their own.
    EXPECT_EQ(Ask(g_, YA_Redraw, 0), 0);
    ASSERT_EQ(CreateWindow(), 1);
    YiHeadlessNative().clear();
    EXPECT_EQ(Ask(w_, YA_Redraw, 0), 1);
    std::vector<uintptr_t> invalidated;
    for (const YiHeadlessNativeCall& call : YiHeadlessNative())
        if (call.what == "invalidate") invalidated.push_back(call.window);
    EXPECT_EQ(invalidated, (std::vector<uintptr_t>{Peer(w_), Peer(g_)}));
}
} // namespace

namespace {
// `.focus` of a container is the focused object when the container has a window; `.index`
// turns a screen point into a client point (-1,-1, a point from the keyboard, is the origin)
// and a container without a window answers -1,-1 and 0.
TEST_F(AggregTest, FocusAndPointsNeedTheContainersWindow) {
    // focusObject sets what the headless side reports as focused. The query goes straight to
    // YiAggregHandler as a GETVAL task for YA_focus.
    YiHeadlessConfig().focusObject = kids_[1];
    auto focusOf = [](PK_ID id) {
        YObjectLockGuard lock(id);
        YiTask task = YiTaskFor(YIT_GETVAL, lock.object(), 0);
        task.attribute = YA_focus;
        EXPECT_EQ(YiSendTo(YiAggregHandler, &task), 1);
        return task.value.v.id;
    };
    int32_t point[2] = {30, 40};
    EXPECT_EQ(focusOf(g_), 0u) << "no window yet";
    // With no window, YA_index answers 0 and overwrites the point with -1,-1.
    EXPECT_EQ(Ask(g_, YA_index, reinterpret_cast<intptr_t>(point)), 0);
    EXPECT_EQ(point[0], -1);
    EXPECT_EQ(point[1], -1);
    ASSERT_EQ(CreateWindow(), 1) << Log();
    EXPECT_EQ(focusOf(g_), kids_[1]);
    YiHeadlessConfig().focusObject = 0;
    EXPECT_EQ(focusOf(g_), 0u);
    // With a window, the keyboard point -1,-1 becomes the origin 0,0. The point 30,40 comes back
    // unchanged, so here the headless client point equals the screen point.
    for (auto [x, y, ax, ay] : {std::array{-1, -1, 0, 0}, std::array{30, 40, 30, 40}}) {
        point[0] = x;
        point[1] = y;
        EXPECT_EQ(Ask(g_, YA_index, reinterpret_cast<intptr_t>(point)), 1);
        EXPECT_EQ(point[0], ax);
        EXPECT_EQ(point[1], ay);
    }
    YiHeadlessConfig().focusObject = 0;
}
} // namespace
