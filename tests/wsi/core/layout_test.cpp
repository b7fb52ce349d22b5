// The layout both ways: a child's place and size from its position attributes, its parent's
// raster, size, origin and border and the layout flags; a measured rectangle back to the
// attributes with the events and geometry it asks for; and the same gathered from objects
// (the parent's and the class's answers, the stored attributes, the queued events).
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ilayout.h"
#include "wsi/core/inative.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// A parent with a raster of 8 x 16 pixels, 400 x 300 pixels big, no origin, no border.
constexpr YiLayoutParent kParent{8, 16, 400, 300, 0, 0, 0};
// The same with a border, scrolled by (5, -7), and with rasters below 1.
constexpr YiLayoutParent kBordered{8, 16, 400, 300, 0, 0, 1};
constexpr YiLayoutParent kScrolled{8, 16, 400, 300, 5, -7, 0};
constexpr YiLayoutParent kNoRaster{0, -3, 400, 300, 0, 0, 0};
constexpr YiLayoutParent kOdd{7, 13, 400, 300, 0, 0, 1};
constexpr YiLayoutParent kOnePixel{0, 1, 400, 300, 0, 0, 0};
constexpr YiLayoutParent kScrolledDown{8, 16, 400, 300, 4, 9, 0};

YiLayoutAxis Near(int32_t edge, int32_t size) {
    return {edge, 0, size, 1};
}
YiLayoutAxis Far(int32_t edge, int32_t size) {
    return {0, edge, size, -1};
}
YiLayoutAxis Stretched(int32_t nearEdge, int32_t farEdge) {
    return {nearEdge, farEdge, 0, 0};
}
YiLayoutObject Obj(YiLayoutAxis x, YiLayoutAxis y, bool posRaster, bool sizeRaster,
                   uint32_t border = 0) {
    return {x, y, posRaster, sizeRaster, border};
}

struct Laid {
    YiGeometry g;
    uint32_t flags;
};
Laid Lay(const YiLayoutObject& object, const YiLayoutParent& parent, uint32_t flags,
         const std::optional<YiLayoutPref>& pref) {
    YiGeometry g = YiLayoutInit(parent, &flags);
    flags = YiLayoutGeometry(object, flags, pref ? &*pref : nullptr, &g);
    return {g, flags};
}

constexpr std::nullopt_t kNoPref = std::nullopt;

struct LayoutCase {
    const char* name;
    YiLayoutObject object;
    YiLayoutParent parent;
    uint32_t flags;
    std::optional<YiLayoutPref> pref; // the class's answer when it is asked
    bool asks;                        // the preferred size is asked
    int32_t x, y, cx, cy;
};

const LayoutCase kLayoutCases[] = {
    {"from the right edge in the raster: 16 pixels off the edge, 80 wide",
     Obj(Far(2, 10), Near(1, 1), true, true), kParent, 0, kNoPref, false, 400 - 16 - 80, 16, 80,
     16},
    {"without the rasters the attributes are pixels", Obj(Far(2, 10), Near(1, 1), false, false),
     kParent, 0, kNoPref, false, 400 - 2 - 10, 1, 10, 1},
    {"stretched: the parent's width less both distances and both borders",
     Obj(Stretched(1, 2), Near(0, 1), true, false, 1), kBordered, 0, kNoPref, false, 16, 16,
     400 - (1 + 1 + 1 + 2) * 8, 1},
    {"stretched without a parent border: half a cell of the own border on each side",
     Obj(Stretched(1, 2), Stretched(0, 0), true, false, 1), kParent, 0, kNoPref, false, 12, 8,
     400 - (1 + 1 + 2) * 8, 300 - 16},
    {"the parent's border counts only in the position raster",
     Obj(Stretched(1, 2), Near(0, 1), false, false, 1), kBordered, 0, kNoPref, false, 1, 0, 400 - 3,
     1},
    {"own border in size units: one unit less", Obj(Near(3, 10), Near(0, 2), false, true, 1),
     kParent, 0, kNoPref, false, 3, 0, 72, 16},
    {"centred in the cell from the top", Obj(Near(20, 0), Near(1, 0), true, false, 0x10001),
     kParent, 0, YiLayoutPref{50, 10, 0}, true, (1 + 40) * 8 / 2, ((1 + 2) * 16 >> 1) + 3, 50, 10},
    {"centred in the cell from the bottom", Obj(Near(20, 0), Far(1, 0), true, false, 0x10001),
     kParent, 0, YiLayoutPref{50, 10, 0}, true, (1 + 40) * 8 / 2, 300 - 24 - 10 - 3, 50, 10},
    {"no centring without the border's high half", Obj(Near(0, 10), Near(1, 0), true, false, 1),
     kParent, 0, YiLayoutPref{50, 10, 0}, true, 4, 24, 10, 10},
    {"the class's offset moves it down", Obj(Near(0, 0), Near(0, 0), false, false, 0x10000),
     kParent, 0, YiLayoutPref{50, 10, 3}, true, 0, 3, 50, 10},
    {"a negative width is none", Obj(Stretched(30, 30), Near(0, 1), true, true), kParent, 0,
     kNoPref, false, 240, 0, 0, 16},
    {"automatic axes take the preferred size", Obj(Near(5, 0), Far(5, 0), false, false), kParent, 0,
     YiLayoutPref{50, 20, 0}, true, 5, 300 - 5 - 20, 50, 20},
    {"with 0x800 nothing is asked and both axes go from the near edge",
     Obj(Far(2, 0), Stretched(1, 1), true, true), kParent, YIL_OWNSIZE, kNoPref, false, 0, 16, 0,
     0},
    {"a re-layout keeps automatic sizes", Obj(Near(0, 0), Near(0, 0), false, false), kParent,
     YIL_RELAYOUT, kNoPref, false, 0, 0, 0, 0},
    {"a re-layout still asks for centring", Obj(Near(0, 0), Near(0, 0), true, false, 0x10001),
     kParent, YIL_RELAYOUT, YiLayoutPref{30, 10, 0}, true, 4, 8 + 3, 30, 10},
    {"0x200 keeps the size of an axis without a size attribute",
     Obj(Near(0, 3), Near(0, 0), true, true), kParent, YIL_KEEPSIZE, YiLayoutPref{30, 10, 0}, true,
     0, 0, 24, 0},
    {"children sit at minus the parent's origin", Obj(Near(2, 1), Near(3, 1), true, true),
     kScrolled, 0, kNoPref, false, 16 - 5, 48 + 7, 8, 16},
    {"a raster below 1 counts as 1", Obj(Far(2, 10), Near(1, 1), true, true), kNoRaster, 0, kNoPref,
     false, 400 - 2 - 10, 1, 10, 1},
};

TEST(LayoutTest, PlaceAndSizeFromTheAttributes) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        uint32_t flags = c.flags;
        YiLayoutInit(c.parent, &flags);
        EXPECT_EQ(YiLayoutAsksPref(c.object, flags), c.asks);
        const Laid l = Lay(c.object, c.parent, c.flags, c.asks ? c.pref : std::nullopt);
        EXPECT_EQ(l.g.x, c.x);
        EXPECT_EQ(l.g.y, c.y);
        EXPECT_EQ(l.g.cx, c.cx);
        EXPECT_EQ(l.g.cy, c.cy);
        EXPECT_EQ(l.g.swpFlags, 0x114);
    }
}

// The flags the object's raster and border settle, from what the request and the parent
// give.
TEST(LayoutTest, FlagsFollowTheRasterAndTheBorders) {
    struct Case {
        const char* name;
        YiLayoutObject object;
        uint32_t parentBorder, flags, expected;
    };
    const Case cases[] = {
        {"a parent border reaches a child in the position raster",
         Obj(Near(0, 1), Near(0, 1), true, false), 1, 0, YIL_HASBORDER | YIL_PARENTBORDER},
        {"only its low half counts", Obj(Near(0, 1), Near(0, 1), true, false), 0x10000, 0, 0},
        {"without the position raster no border counts",
         Obj(Near(0, 1), Near(0, 0), false, false, 0x10001), 1,
         YIL_BORDER | YIL_CENTRE | YIL_PARENTBORDER, YIL_HASBORDER},
        {"own border and centring", Obj(Near(0, 1), Far(0, 0), true, false, 0x10001), 0, 0,
         YIL_BORDER | YIL_CENTRE},
        {"no centring with a height", Obj(Near(0, 1), Far(0, 1), true, false, 0x10001), 0, 0,
         YIL_BORDER},
        {"no centring when stretched", Obj(Near(0, 1), Stretched(0, 0), true, false, 0x10001), 0, 0,
         YIL_BORDER},
        {"the size border needs the size raster", Obj(Near(0, 1), Near(0, 1), false, true, 1), 0, 0,
         YIL_SIZEBORDER},
        {"and goes without it", Obj(Near(0, 1), Near(0, 1), false, false, 1), 0, YIL_SIZEBORDER, 0},
        {"other flags stay", Obj(Near(0, 1), Near(0, 1), false, false), 0,
         YIL_KEEPSIZE | YIL_RELAYOUT, YIL_KEEPSIZE | YIL_RELAYOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YiLayoutParent parent = kParent;
        parent.border = c.parentBorder;
        uint32_t flags = c.flags;
        YiLayoutInit(parent, &flags);
        EXPECT_EQ(YiLayoutObjectFlags(c.object, flags), c.expected);
    }
}

// Placed, then moved and sized somewhere else, then turned back: the attributes that give the
// measured rectangle come back, in whole units.
TEST(LayoutTest, MeasuredRectanglesGiveTheirAttributesBack) {
    struct Case {
        const char* name;
        YiLayoutObject from, to; // the same anchors
        YiLayoutParent parent;
        std::optional<YiLayoutPref> pref;
    };
    const Case cases[] = {
        {"from the right edge in the raster", Obj(Far(2, 10), Near(1, 1), true, true),
         Obj(Far(5, 7), Near(3, 2), true, true), kParent, kNoPref},
        {"stretched with both borders, an odd raster",
         Obj(Stretched(1, 2), Stretched(0, 1), true, false, 1),
         Obj(Stretched(3, 0), Stretched(2, 4), true, false, 1), kOdd, kNoPref},
        {"a raster of one pixel with the border's extra half",
         Obj(Far(2, 10), Far(2, 10), true, true, 1), Obj(Far(4, 12), Far(1, 3), true, true, 1),
         kOnePixel, kNoPref},
        {"centred from the bottom with an offset", Obj(Near(1, 9), Far(1, 0), true, false, 0x10001),
         Obj(Near(6, 4), Far(4, 0), true, false, 0x10001), kParent, YiLayoutPref{50, 10, 2}},
        {"own border in size units", Obj(Near(1, 9), Near(1, 2), false, true, 1),
         Obj(Near(9, 4), Near(5, 3), false, true, 1), kParent, kNoPref},
        {"pixels, negative distances", Obj(Near(5, 20), Far(5, 20), false, false),
         Obj(Near(-3, 40), Far(-8, 25), false, false), kScrolledDown, kNoPref},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes only change where the attributes give one: automatic ones stay automatic.
        const Laid now = Lay(c.from, c.parent, 0, c.pref);
        const Laid target = Lay(c.to, c.parent, 0, c.pref);
        YiGeometry measured = target.g;
        // In layout terms: from the parent's layout origin.
        YiGeometry nowTerms = now.g;
        nowTerms.x += c.parent.originX;
        nowTerms.y += c.parent.originY;
        measured.x += c.parent.originX;
        measured.y += c.parent.originY;
        const YiLayoutMove back =
            YiLayoutFromMove(c.from, now.flags, nowTerms, measured, c.pref ? &*c.pref : nullptr);
        EXPECT_EQ(back.object, c.to);
        // And laid out again, the same rectangle.
        const Laid again = Lay(back.object, c.parent, 0, c.pref);
        EXPECT_EQ(again.g.x, target.g.x);
        EXPECT_EQ(again.g.y, target.g.y);
        EXPECT_EQ(again.g.cx, target.g.cx);
        EXPECT_EQ(again.g.cy, target.g.cy);
    }
}

// What a move tells: `move` for a new place, `resize` for a new size; geometry from the
// parent's layout when an attribute in raster units changed (the peer snaps to the raster),
// the children's re-layout when the size changed. Distances round to the nearest unit.
TEST(LayoutTest, MoveEventsAndTheGeometryTheyAskFor) {
    struct Case {
        const char* name;
        YiLayoutObject object;
        int32_t dx, dy, dcx, dcy;
        uint32_t events, result;
        YiLayoutAxis x, y; // after
    };
    const YiLayoutObject raster = Obj(Near(2, 10), Far(1, 1), true, true);
    const YiLayoutObject pixels = Obj(Near(2, 10), Far(1, 1), false, false);
    const Case cases[] = {
        {"nothing changed", raster, 0, 0, 0, 0, 0, 0, Near(2, 10), Far(1, 1)},
        {"a move by less than half a unit", raster, 3, 0, 0, 0, YEB_MOVE, 0, Near(2, 10),
         Far(1, 1)},
        {"a move by more than half a unit", raster, 5, 0, 0, 0, YEB_MOVE, YISF_PARENTLAYOUT,
         Near(3, 10), Far(1, 1)},
        {"a move down a cell", raster, 0, 16, 0, 0, YEB_MOVE, YISF_PARENTLAYOUT, Near(2, 10),
         Far(0, 1)},
        {"a wider one", raster, 0, 0, 12, 0, YEB_RESIZE, YISF_PARENTLAYOUT | YISF_RELAYOUT,
         Near(2, 12), Far(1, 1)},
        {"a taller one keeps its bottom edge", raster, 0, -16, 0, 16, YEB_MOVE | YEB_RESIZE,
         YISF_PARENTLAYOUT | YISF_RELAYOUT, Near(2, 10), Far(1, 2)},
        {"in pixels a move needs no new geometry", pixels, 7, 0, 0, 0, YEB_MOVE, 0, Near(9, 10),
         Far(1, 1)},
        {"in pixels a resize lays the children out", pixels, 0, 0, 5, 0, YEB_RESIZE, YISF_RELAYOUT,
         Near(2, 15), Far(1, 1)},
        {"shrunk to nothing keeps a size of one", pixels, 0, 0, -10, 0, YEB_RESIZE, YISF_RELAYOUT,
         Near(2, 1), Far(1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Laid now = Lay(c.object, kParent, 0, std::nullopt);
        YiGeometry measured = now.g;
        measured.x += c.dx;
        measured.y += c.dy;
        measured.cx += c.dcx;
        measured.cy += c.dcy;
        const YiLayoutMove back = YiLayoutFromMove(c.object, now.flags, now.g, measured, nullptr);
        EXPECT_EQ(back.events, c.events);
        EXPECT_EQ(back.result, c.result);
        EXPECT_EQ(back.object.x, c.x);
        EXPECT_EQ(back.object.y, c.y);
    }
}

// A measured geometry with units below 1 (a bad answer of the parent) divides by 1.
TEST(LayoutTest, AUnitBelowOneCountsAsOne) {
    const YiLayoutObject object = Obj(Near(2, 10), Far(3, 4), true, true);
    YiGeometry now{};
    now.parentWidth = 400;
    now.parentHeight = 300;
    YiGeometry measured = now;
    measured.x = 7;
    measured.y = 250;
    measured.cx = 11;
    measured.cy = 5;
    for (int16_t unit : {0, -4}) {
        SCOPED_TRACE(unit);
        measured.unitX = measured.unitY = measured.sizeUnitX = measured.sizeUnitY = unit;
        const YiLayoutMove back = YiLayoutFromMove(object, 0, now, measured, nullptr);
        EXPECT_EQ(back.object.x, Near(7, 11));
        EXPECT_EQ(back.object.y, Far(300 - 250 - 5, 5));
    }
}

// The largest attributes in the largest raster: places beyond 32 bits are clamped, and the
// way back gives distances in the attributes' range.
TEST(LayoutTest, ExtremeAttributesStayInRange) {
    const YiLayoutObject object = Obj(Far(32767, 65535), Stretched(-32767, 32767), true, true);
    const YiLayoutParent parent{32767, 32767, 65535, 65535, 0, 0, 0};
    const Laid l = Lay(object, parent, 0, std::nullopt);
    EXPECT_EQ(l.g.x, INT32_MIN);
    EXPECT_EQ(l.g.cx, 65535 * 32767);
    EXPECT_EQ(l.g.y, -32767 * 32767);
    EXPECT_EQ(l.g.cy, 65535);
    YiGeometry moved = l.g;
    moved.x = INT32_MAX;
    moved.y = INT32_MIN;
    moved.cy = INT32_MAX;
    const YiLayoutMove back = YiLayoutFromMove(object, l.flags, l.g, moved, nullptr);
    EXPECT_EQ(back.object.x.farEdge, -32767);
    EXPECT_EQ(back.object.y, Stretched(-32767, 2));
}

// --- gathered from the objects -----------------------------------------------------------------

// What the parent (the window) and the child's class (the push button) answer.
struct LtAnswers {
    intptr_t raster = 0x00100008, size = (300 << 16) | 400, origin = 0, parentBorder = 0;
    intptr_t ownBorder = 0, pref = (10 << 16) | 50, options = 0;
    int32_t offset = 0;
    std::vector<uint32_t> asked;  // the child's inquiries
    std::vector<uint32_t> events; // the event bits the child's class was shown
    bool prefHadPlace = false;
};
LtAnswers ltAnswers;

intptr_t ltParentInqval(void*, uint32_t attribute, intptr_t) {
    switch (attribute) {
    case YA_Raster: return ltAnswers.raster;
    case YA_Size: return ltAnswers.size;
    case YA_CalcOrigin: return ltAnswers.origin;
    case YA_borderwidth: return ltAnswers.parentBorder;
    default: return 0;
    }
}

intptr_t ltChildInqval(void*, uint32_t attribute, intptr_t arg) {
    ltAnswers.asked.push_back(attribute);
    switch (attribute) {
    case YA_borderwidth: return ltAnswers.ownBorder;
    case YA_options: return ltAnswers.options;
    case YA_PrefSize:
        ltAnswers.prefHadPlace = arg != 0;
        if (arg) *reinterpret_cast<int32_t*>(arg) = ltAnswers.offset;
        return ltAnswers.pref;
    case YA_SetupEvent:
        ltAnswers.events.push_back(reinterpret_cast<YEventRecord*>(arg)->bits);
        return 0; // seen, not queued
    default: return 0;
    }
}

int32_t ltRect[4];
bool ltMeasure(uintptr_t, int32_t rect[4]) {
    for (int k = 0; k < 4; ++k) rect[k] = ltRect[k];
    return true;
}

class LayoutObjectTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse("dialog D\nwindow W { pushbutton B { } }\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        b_ = Find(dialog_, "W.B");
        ASSERT_NE(b_, 0u);
        parentCls_ = YObjectClass(w_);
        childCls_ = YObjectClass(b_);
        savedParent_ = parentCls_->wsiInqval;
        savedChild_ = childCls_->wsiInqval;
        parentCls_->wsiInqval = ltParentInqval;
        childCls_->wsiInqval = ltChildInqval;
        ltAnswers = LtAnswers{};
    }
    void TearDown() override {
        if (b_ && YObjectIsLive(b_)) YiDestroyById(b_);
        if (parentCls_) parentCls_->wsiInqval = savedParent_;
        if (childCls_) childCls_->wsiInqval = savedChild_;
        YiHeadlessConfig().measure = nullptr;
        ParsedDialogTest::TearDown();
    }
    void SetInt(PK_Attribute attr, int32_t v, PK_Type type = DT_integer) {
        YValue value = YValueInt(v, type);
        ASSERT_TRUE(YObjectSetValue(b_, attr, nullptr, nullptr, &value, 0, 0, 1)) << attr;
    }
    int32_t GetInt(PK_Attribute attr) {
        YValue value{};
        EXPECT_TRUE(YObjectGetValue(b_, attr, nullptr, nullptr, &value, 0)) << attr;
        return value.v.i;
    }
    YiGeometry LayoutOf(uint32_t flags) {
        YObjectLockGuard lock(b_);
        YiTask task = YiTaskFor(YIT_CREATE, lock.object(), flags);
        YiLayoutOf(lock.object(), &task);
        return task.create.geometry;
    }

    PK_ID dialog_ = 0, w_ = 0, b_ = 0;
    YClassRecord *parentCls_ = nullptr, *childCls_ = nullptr;
    YiInqvalFunc savedParent_ = nullptr, savedChild_ = nullptr;
    bool (*savedMeasure_)(uintptr_t, int32_t*) = nullptr;
};

// The create geometry from the parent's raster, size, origin and border, the object's stored
// attributes, its border and its preferred size, which is asked only for an automatic axis.
TEST_F(LayoutObjectTest, TheCreateGeometryFromTheParentAndTheAttributes) {
    SetInt(YA_posraster, 1, DT_boolean);
    SetInt(YA_sizeraster, 1, DT_boolean);
    SetInt(YA_xauto, -1);
    SetInt(YA_xright, 2);
    SetInt(YA_width, 10);
    SetInt(YA_ytop, 1);
    SetInt(YA_height, 0);
    ltAnswers.origin = (2 << 16) | 5;
    ltAnswers.offset = 3;
    YiGeometry g = LayoutOf(0);
    EXPECT_EQ(g.x, 400 - 16 - 80 - 5);
    EXPECT_EQ(g.y, 16 - 2);
    EXPECT_EQ(g.cx, 80);
    EXPECT_EQ(g.cy, 10) << "the automatic height is the class's";
    EXPECT_FALSE(ltAnswers.prefHadPlace) << "the offset has a place only when centring";

    ltAnswers.ownBorder = 0x10001; // own border, centred in the cell
    ltAnswers.asked.clear();
    g = LayoutOf(0);
    EXPECT_TRUE(ltAnswers.prefHadPlace);
    EXPECT_EQ(g.y, ((1 + 2) * 16 >> 1) - 2 + ((16 - 10) >> 1) + 3);

    // The object's `.options` adds layout flags, also to a geometry request: both axes from
    // their near edges, nothing asked.
    ltAnswers.ownBorder = 0;
    ltAnswers.options = YIL_OWNSIZE;
    ltAnswers.asked.clear();
    g = LayoutOf(YISF_PARENTLAYOUT);
    EXPECT_EQ(g.x, -5);
    EXPECT_EQ(g.y, 16 - 2);
    EXPECT_EQ(g.cx, 80);
    EXPECT_EQ(g.cy, 0);
    EXPECT_EQ(std::count(ltAnswers.asked.begin(), ltAnswers.asked.end(), YA_PrefSize), 0);
    ltAnswers.options = 0;

    SetInt(YA_height, 2);
    ltAnswers.asked.clear();
    g = LayoutOf(0);
    EXPECT_EQ(g.cy, 32);
    EXPECT_EQ(std::count(ltAnswers.asked.begin(), ltAnswers.asked.end(), YA_PrefSize), 0)
        << "no automatic axis: no preferred size";
    {
        YObjectLockGuard lock(b_);
        EXPECT_FALSE(YiFollowsContent(lock.object()));
    }
    SetInt(YA_height, 0);
    YObjectLockGuard lock(b_);
    EXPECT_TRUE(YiFollowsContent(lock.object()));
}

// A peer moved by the user: measured, turned into attributes in whole raster units (stored,
// without telling the window system), `move` and `resize` shown to the class, and the
// geometry flags asked for.
TEST_F(LayoutObjectTest, AMovedPeerChangesItsAttributes) {
    SetInt(YA_posraster, 1, DT_boolean);
    SetInt(YA_sizeraster, 1, DT_boolean);
    SetInt(YA_xleft, 2);
    SetInt(YA_width, 10);
    SetInt(YA_ytop, 1);
    SetInt(YA_height, 1);
    ltAnswers.origin = 3; // scrolled by 3 pixels
    {
        YObjectLockGuard lock(b_);
        ASSERT_EQ(YiCreateNative(lock.object(), 0, 0), 1);
    }
    YiHeadlessConfig().measure = ltMeasure;
    // Where it is now (16 - 3, 16), moved by a cell and a half right and made wider.
    ltRect[0] = 16 - 3 + 12;
    ltRect[1] = 16;
    ltRect[2] = 96;
    ltRect[3] = 16;
    YObjectLockGuard lock(b_);
    YiGeometry measured = YiGeometryCleared();
    YiMeasure(lock.object(), &measured);
    EXPECT_EQ(measured.x, 16 + 12);
    EXPECT_EQ(measured.unitX, 8);
    EXPECT_EQ(measured.sizeUnitY, 16);
    EXPECT_EQ(YiLayoutAttrsFromMove(lock.object(), measured), YISF_PARENTLAYOUT | YISF_RELAYOUT);
    lock.unlock();
    EXPECT_EQ(GetInt(YA_xleft), 4) << "3.5 cells round up";
    EXPECT_EQ(GetInt(YA_width), 12);
    EXPECT_EQ(GetInt(YA_ytop), 1);
    EXPECT_EQ(ltAnswers.events, std::vector<uint32_t>{YEB_MOVE | YEB_RESIZE});

    // Nothing measured (no way to measure): nothing asked, nothing changed.
    YiHeadlessConfig().measure = nullptr;
    YObjectLockGuard again(b_);
    YiGeometry none = YiGeometryCleared();
    YiMeasure(again.object(), &none);
    EXPECT_EQ(none.unitX, 0);
    EXPECT_EQ(YiLayoutAttrsFromMove(again.object(), none), 0u);
}
} // namespace
