// The layout of visible objects both ways. Each axis is placed from one edge with its own
// size, or stretched between the two edges; distances count in position units and sizes in
// size units (the parent's raster, or pixels without `.posraster` / `.sizeraster`); a border
// adds half a position unit on each placed side. The way back rounds a measured rectangle to
// whole units.
#include "wsi/core/ilayout.h"

#include <algorithm>
#include <climits>

#include "file/value.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"

namespace {
// The bound of a distance converted back from pixels: nearUnits and farUnits clamp to ±32767
// position units.
constexpr int32_t kIlayoutCoord = 32767;   // the largest distance attribute
constexpr int32_t kIlayoutMaxSize = 65535; // the largest size attribute
constexpr uint16_t kLayoutSwp = YI_SWP_NOZORDER | YI_SWP_NOACTIVATE | YI_SWP_NOCOPYBITS;

int ilayoutBit(uint32_t flags, uint32_t which) {
    return (flags & which) ? 1 : 0;
}

void setIf(uint32_t* flags, uint32_t which, bool on) {
    *flags = on ? *flags | which : *flags & ~which;
}

// A raster of 0 or less becomes 1, so no division by a unit can divide by zero; above 32767 is cut
// to fit int16_t.
int16_t atLeastOne(int32_t unit) {
    return static_cast<int16_t>(std::clamp(unit, 1, 32767));
}

int32_t toInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Floor division (the distances may be negative); `d` is at least 1.
int64_t floorDiv(int64_t n, int64_t d) {
    // C++ division truncates toward zero; example: n = -3, d = 2 gives q = -1 with remainder -1,
    // so -2 is answered. The n < 0 test needs d positive.
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Half position units of the borders on each placed side.
int borderHalves(uint32_t flags) {
    // 0, 1 or 2: the parent's border and the object's own each add a half unit per placed side, so
    // over both sides they add whole units.
    return ilayoutBit(flags, YIL_PARENTBORDER) + ilayoutBit(flags, YIL_BORDER);
}

bool automatic(const YiLayoutAxis& a) {
    return a.anchor != 0 && a.size == 0;
}
// An axis with anchor 0 and no YIL_OWNSIZE has no size of its own: it is stretched between both
// edges.
bool placed(const YiLayoutAxis& a, uint32_t flags) {
    return a.anchor != 0 || (flags & YIL_OWNSIZE);
}
// Anchor -1 measures the axis from the far edge; with YIL_OWNSIZE it always counts from the near
// one.
bool fromNear(const YiLayoutAxis& a, uint32_t flags) {
    return a.anchor != -1 || (flags & YIL_OWNSIZE);
}

// What an axis is laid out with.
struct AxisUnits {
    int32_t unit, sizeUnit, parentSize;
};

int64_t ownSize(const YiLayoutAxis& a, uint32_t flags, const AxisUnits& u, const int32_t* pref,
                int32_t kept) {
    // Stretched: the parent's extent less both edges and the borders. Example: parent 200, unit 8,
    // edges 2 and 3, one border half: 200 - (1 + 2 + 3) x 8 = 152.
    if (!placed(a, flags))
        return u.parentSize -
               int64_t{borderHalves(flags) + int64_t{a.nearEdge} + a.farEdge} * u.unit;
    // A size attribute wins; YIL_SIZEBORDER takes one size unit off for the border, and sizeUnits
    // adds it back.
    if (a.size) return int64_t{a.size - ilayoutBit(flags, YIL_SIZEBORDER)} * u.sizeUnit;
    // Otherwise the preferred size, unless YIL_KEEPSIZE or none was asked; then the kept pixel
    // size held in the geometry.
    if (!(flags & YIL_KEEPSIZE) && pref) return *pref;
    return kept;
}

// The distance of the near side from the layout origin.
int64_t ilayoutPosition(const YiLayoutAxis& a, uint32_t flags, const AxisUnits& u, int64_t own) {
    const int halves = borderHalves(flags);
    // Counted in half units, then halved by a floor shift. Example: unit 8, one border half, near
    // edge 2: (1 + 4) x 8 = 40, giving 20 pixels.
    if (fromNear(a, flags)) return ((halves + 2 * int64_t{a.nearEdge}) * u.unit) >> 1;
    // From the far edge the half pixel rounds up (the +1) before the own size comes off. Example:
    // parent 200, unit 7, one half, far edge 3: 49 + 1 = 50, shifted to 25, so the near side lands
    // at 175 - own.
    return u.parentSize - (((halves + 2 * int64_t{a.farEdge}) * u.unit + 1) >> 1) - own;
}

// Whole position units from a distance in pixels: (unit + 2 x distance) / unit counts half
// units, the border's halves come off. The far side rounds its extra half pixel the other
// way, as placing it did.
int32_t nearUnits(int64_t distance, int32_t unit, uint32_t flags) {
    // Reverses the near case: unit 8, distance 20, one half: floor(48 / 8) - 1 = 5 halves, floored
    // to 2 units.
    const int64_t halves = floorDiv(unit + 2 * distance, unit) - borderHalves(flags);
    return static_cast<int32_t>(
        std::clamp<int64_t>(floorDiv(halves, 2), -kIlayoutCoord, kIlayoutCoord));
}
int32_t farUnits(int64_t distance, int32_t unit, uint32_t flags) {
    // The -1 undoes the far side's rounding up. Example: unit 7, distance 25, one half: floor(56 /
    // 7) - 1 = 7 halves, floored to 3 units.
    const int64_t halves = floorDiv(unit + 2 * distance - 1, unit) - borderHalves(flags);
    return static_cast<int32_t>(
        std::clamp<int64_t>(floorDiv(halves, 2), -kIlayoutCoord, kIlayoutCoord));
}
int32_t sizeUnits(int64_t size, int32_t sizeUnit, uint32_t flags) {
    // Rounds half up: 100 pixels with unit 8 give floor(208 / 16) = 13; the border unit ownSize
    // took off is added back, and the result stays within 1..65535.
    const int64_t units = floorDiv(2 * size + sizeUnit, 2 * int64_t{sizeUnit});
    return static_cast<int32_t>(
        std::clamp<int64_t>(units + ilayoutBit(flags, YIL_SIZEBORDER), 1, kIlayoutMaxSize));
}

// One axis back from its measured place (`pos` from the layout origin) and size.
YiLayoutAxis axisBack(YiLayoutAxis a, uint32_t flags, const AxisUnits& u, int64_t pos, int64_t size,
                      bool resized) {
    // Only a placed axis keeps a size attribute, and only a real pixel resize rewrites it.
    if (placed(a, flags) && resized) a.size = sizeUnits(size, u.sizeUnit, flags);
    // A placed axis rewrites only the edge it is measured from, the other keeps its stored value;
    // a stretched axis gets both.
    if (!placed(a, flags) || fromNear(a, flags)) a.nearEdge = nearUnits(pos, u.unit, flags);
    if (!placed(a, flags) || !fromNear(a, flags))
        a.farEdge = farUnits(u.parentSize - pos - size, u.unit, flags);
    return a;
}
} // namespace

YiGeometry YiLayoutInit(const YiLayoutParent& parent, uint32_t* flags) {
    // The parent's border counts when its low 16 bits are set; a YIL_HASBORDER already requested
    // stays.
    setIf(flags, YIL_HASBORDER, (*flags & YIL_HASBORDER) || (parent.border & 0xFFFF));
    YiGeometry g{};
    g.unitX = g.sizeUnitX = atLeastOne(parent.rasterX);
    g.unitY = g.sizeUnitY = atLeastOne(parent.rasterY);
    g.parentWidth = parent.width;
    g.parentHeight = parent.height;
    // Positions start at minus the parent's origin, so a shifted origin shifts every child.
    g.x = -parent.originX;
    g.y = -parent.originY;
    g.swpFlags = kLayoutSwp;
    return g;
}

uint32_t YiLayoutObjectFlags(const YiLayoutObject& object, uint32_t flags) {
    const bool border = object.border & 0xFFFF;
    // With a bordered parent, YIL_PARENTBORDER follows `.posraster`.
    if (flags & YIL_HASBORDER) setIf(&flags, YIL_PARENTBORDER, object.posRaster);
    if (object.posRaster) {
        setIf(&flags, YIL_BORDER, border);
        // Centring needs the high 16 bits of the border value and a y axis anchored with no
        // height.
        setIf(&flags, YIL_CENTRE,
              (object.border >> 16) != 0 && object.y.size == 0 && object.y.anchor != 0);
    } else {
        // Without a position raster, distances are plain pixels: no border halves and no centring.
        flags &= ~uint32_t{YIL_BORDER | YIL_CENTRE | YIL_PARENTBORDER};
    }
    setIf(&flags, YIL_SIZEBORDER, object.sizeRaster && border);
    return flags;
}

bool YiLayoutAsksPref(const YiLayoutObject& object, uint32_t flags) {
    flags = YiLayoutObjectFlags(object, flags);
    // Asked only when some axis is automatic and YIL_OWNSIZE is off; on relayout only for
    // centring, as layOut then supplies the measured peer size as the kept one.
    if (!automatic(object.x) && !automatic(object.y)) return false;
    if (flags & YIL_OWNSIZE) return false;
    return !(flags & YIL_RELAYOUT) || (flags & YIL_CENTRE);
}

uint32_t YiLayoutGeometry(const YiLayoutObject& object, uint32_t flags, const YiLayoutPref* pref,
                          YiGeometry* g) {
    flags = YiLayoutObjectFlags(object, flags);
    // `g` arrives with the parent's rasters from YiLayoutInit; an axis kind without a raster
    // counts in single pixels.
    g->unitX = atLeastOne(object.posRaster ? g->unitX : 1);
    g->unitY = atLeastOne(object.posRaster ? g->unitY : 1);
    g->sizeUnitX = atLeastOne(object.sizeRaster ? g->sizeUnitX : 1);
    g->sizeUnitY = atLeastOne(object.sizeRaster ? g->sizeUnitY : 1);
    const AxisUnits ux{g->unitX, g->sizeUnitX, g->parentWidth};
    const AxisUnits uy{g->unitY, g->sizeUnitY, g->parentHeight};

    const int64_t w = ownSize(object.x, flags, ux, pref ? &pref->width : nullptr, g->cx);
    const int64_t h = ownSize(object.y, flags, uy, pref ? &pref->height : nullptr, g->cy);
    int64_t x = g->x + ilayoutPosition(object.x, flags, ux, w);
    int64_t y = g->y + ilayoutPosition(object.y, flags, uy, h);
    if (flags & YIL_CENTRE) {
        // Centres the height within one vertical unit. Example: unit 20, height 14: 3 pixels down
        // when measured from the near edge, 3 up from the far one; a taller object shifts the
        // other way.
        const int64_t centre = (g->unitY - h) >> 1;
        y += fromNear(object.y, flags) ? centre : -centre;
    }
    // The offset the class wrote during the preferred-size inquiry moves the object further.
    if (pref) y += pref->offset;
    g->x = toInt32(x);
    g->y = toInt32(y);
    // Edges wider than a stretched parent would give a negative size; it is kept at 0.
    g->cx = toInt32(std::max<int64_t>(w, 0));
    g->cy = toInt32(std::max<int64_t>(h, 0));
    return flags;
}

YiLayoutMove YiLayoutFromMove(const YiLayoutObject& object, uint32_t flags, const YiGeometry& now,
                              const YiGeometry& measured, const YiLayoutPref* pref) {
    flags = YiLayoutObjectFlags(object, flags);
    YiLayoutMove out{object, 0, 0};
    // `now` is where the attributes place the object, `measured` where it is; both must count from
    // the layout origin.
    const bool movedX = measured.x != now.x, movedY = measured.y != now.y;
    const bool sizedX = measured.cx != now.cx, sizedY = measured.cy != now.cy;
    if (movedX || movedY) out.events |= YEB_MOVE;
    if (sizedX || sizedY) out.events |= YEB_RESIZE;

    const AxisUnits ux{atLeastOne(measured.unitX), atLeastOne(measured.sizeUnitX),
                       measured.parentWidth};
    const AxisUnits uy{atLeastOne(measured.unitY), atLeastOne(measured.sizeUnitY),
                       measured.parentHeight};
    if (movedX || sizedX)
        out.object.x = axisBack(object.x, flags, ux, measured.x, measured.cx, sizedX);
    if (movedY || sizedY) {
        // The vertical place without what placing it added: centring and the class's offset.
        int64_t y = measured.y - (pref ? pref->offset : 0);
        if (flags & YIL_CENTRE) {
            // The same centre as placing, with the measured height, so an unmoved object yields
            // its own edges back.
            const int64_t centre = (int64_t{uy.unit} - measured.cy) >> 1;
            y -= fromNear(object.y, flags) ? centre : -centre;
        }
        out.object.y = axisBack(object.y, flags, uy, y, measured.cy, sizedY);
    }

    const auto edgesMoved = [](const YiLayoutAxis& a, const YiLayoutAxis& b) {
        return a.nearEdge != b.nearEdge || a.farEdge != b.farEdge;
    };
    const bool edges = edgesMoved(object.x, out.object.x) || edgesMoved(object.y, out.object.y);
    const bool sizes = object.x.size != out.object.x.size || object.y.size != out.object.y.size;
    // The parent must lay out again only when a changed attribute is one its raster governs.
    if ((edges && object.posRaster) || (sizes && object.sizeRaster))
        out.result |= YISF_PARENTLAYOUT;
    // A pixel resize asks for the object's own relayout whatever the attributes did.
    if (sizedX || sizedY) out.result |= YISF_RELAYOUT;
    return out;
}

// --- gathered from the objects ------------------------------------------------------------------

namespace {
// Halves of an inquiry's answer: x or width low, y or height high.
int32_t lowHalf(intptr_t v) {
    // Positions are signed 16-bit halves (0xFFFF reads -1); the size readers below are unsigned
    // (0xFFFF reads 65535).
    return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF);
}
int32_t highHalf(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
}
int32_t lowSize(intptr_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xFFFF);
}
int32_t highSize(intptr_t v) {
    return static_cast<int32_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF);
}

YiLayoutParent parentLayout(void* object) {
    const PK_ID parent = YiObjectPart(object)->parent;
    const intptr_t raster = YiInqval(parent, YA_Raster, 0);
    const intptr_t size = YiInqval(parent, YA_Size, 0);
    const intptr_t origin = YiInqval(parent, YA_CalcOrigin, 0);
    return YiLayoutParent{lowHalf(raster),
                          highHalf(raster),
                          lowSize(size),
                          highSize(size),
                          lowHalf(origin),
                          highHalf(origin),
                          static_cast<uint32_t>(YiInqval(parent, YA_borderwidth, 0))};
}

const YPlainPart& ilayoutPlainPart(void* object) {
    // The cast holds only for plain object records; YiLayoutAttrsFromMove tests YiIsPlain before
    // coming here.
    return static_cast<YPlainRecord*>(object)->plain;
}

YiLayoutObject layoutObject(void* object) {
    const YPlainPart& p = ilayoutPlainPart(object);
    // The border inquiry carries the object's border in its low 16 bits and its centring request
    // in the high ones, as YiLayoutObjectFlags reads them.
    return YiLayoutObject{{p.xleft, p.xright, p.width, p.xauto},
                          {p.ytop, p.ybottom, p.height, p.yauto},
                          (p.flags & YPL_POSRASTER_VALUE) != 0,
                          (p.flags & YPL_SIZERASTER_VALUE) != 0,
                          static_cast<uint32_t>(YiInqvalOf(object, YA_borderwidth, 0))};
}

// The peer's rectangle, when there is a peer and a way to measure it.
bool measurePeer(void* object, int32_t rect[4]) {
    const YiWindowData* data = YiWindowDataOf(object);
    // Entries 0 and 1 of `rect` are x and y, 2 and 3 width and height. False without window data,
    // without a peer, or when measuring fails.
    return data && data->window && YiNative().measure(data->window, rect);
}

// An object laid out in its parent, and what it was laid out with.
struct Laid {
    YiLayoutParent parent;
    YiLayoutObject object;
    uint32_t flags;
    YiLayoutPref pref;
    bool asked;
    YiGeometry g;
};

Laid layOut(void* object, uint32_t flags) {
    Laid l{};
    l.parent = parentLayout(object);
    l.object = layoutObject(object);
    l.flags = flags;
    l.g = YiLayoutInit(l.parent, &l.flags);
    int32_t rect[4];
    // The peer's size is read only when it is to be kept or laid out again; it becomes the kept
    // size of ownSize.
    if ((l.flags & (YIL_KEEPSIZE | YIL_RELAYOUT)) && measurePeer(object, rect)) {
        l.g.cx = rect[2];
        l.g.cy = rect[3];
    }
    l.asked = YiLayoutAsksPref(l.object, l.flags);
    if (l.asked) {
        const bool centre = YiLayoutObjectFlags(l.object, l.flags) & YIL_CENTRE;
        // When centring, the inquiry gets the address of pref.offset for the class to write into;
        // the answer packs width low and height high.
        const intptr_t size = YiInqvalOf(object, YA_PrefSize,
                                         centre ? reinterpret_cast<intptr_t>(&l.pref.offset) : 0);
        l.pref.width = lowSize(size);
        l.pref.height = highSize(size);
    }
    l.flags = YiLayoutGeometry(l.object, l.flags, l.asked ? &l.pref : nullptr, &l.g);
    return l;
}

uint32_t layoutFlags(void* object) {
    return static_cast<uint32_t>(YiInqvalOf(object, YA_options, 0));
}

void ilayoutStore(PK_ID id, PK_Attribute attr, int32_t was, int32_t now) {
    // Unchanged values are skipped, so only edges and sizes that moved are written to the object.
    if (was == now) return;
    YValue v = YValueInt(now);
    YObjectSetValue(id, attr, nullptr, nullptr, &v, YMODE_NOUPDATE, 0, 0);
}
} // namespace

// The object's `.options` answer adds its layout flags to the request's, also when the
// geometry is applied again.
void YiLayoutOf(void* object, YiTask* task) {
    task->create.geometry = layOut(object, task->flags | layoutFlags(object)).g;
}

bool YiFollowsContent(void* object) {
    const YPlainPart& p = ilayoutPlainPart(object);
    // The test of automatic on the plain part's raw attributes: some axis anchored with no size.
    return (p.xauto != 0 && p.width == 0) || (p.yauto != 0 && p.height == 0);
}

void YiMeasure(void* object, YiGeometry* geometry) {
    int32_t rect[4];
    // Without a measurable peer `geometry` is left as it was.
    if (!measurePeer(object, rect)) return;
    const YiLayoutParent parent = parentLayout(object);
    uint32_t flags = layoutFlags(object);
    YiGeometry g = YiLayoutInit(parent, &flags);
    const YiLayoutObject attrs = layoutObject(object);
    YiLayoutGeometry(attrs, flags, nullptr, &g); // for the units only
    // Adding the parent's origin undoes YiLayoutInit's minus origin, so the place counts from the
    // layout origin, as YiLayoutAttrsFromMove compares it.
    g.x = toInt32(int64_t{rect[0]} + parent.originX);
    g.y = toInt32(int64_t{rect[1]} + parent.originY);
    g.cx = rect[2];
    g.cy = rect[3];
    *geometry = g;
}

uint32_t YiLayoutAttrsFromMove(void* object, const YiGeometry& measured, uint32_t parts) {
    // A geometry with unitX below 1, such as a zeroed one that YiMeasure left untouched, changes
    // nothing and answers 0.
    if (!YiIsPlain(object) || measured.unitX < 1) return 0;
    Laid now = layOut(object, layoutFlags(object));
    now.g.x = toInt32(int64_t{now.g.x} + now.parent.originX);
    now.g.y = toInt32(int64_t{now.g.y} + now.parent.originY);
    YiGeometry taken = measured;
    // Parts the caller did not report take the computed values, so they count as unmoved and their
    // attributes stay.
    if (!(parts & YIR_X)) taken.x = now.g.x;
    if (!(parts & YIR_Y)) taken.y = now.g.y;
    if (!(parts & YIR_CX)) taken.cx = now.g.cx;
    if (!(parts & YIR_CY)) taken.cy = now.g.cy;
    // `pref` goes along only when it was asked, so the offset taken off is the one placing added.
    const YiLayoutMove move =
        YiLayoutFromMove(now.object, now.flags, now.g, taken, now.asked ? &now.pref : nullptr);
    const PK_ID id = YHeader(object)->id;
    const YiLayoutAxis &bx = now.object.x, &by = now.object.y;
    const YiLayoutAxis &ax = move.object.x, &ay = move.object.y;
    ilayoutStore(id, YA_xleft, bx.nearEdge, ax.nearEdge);
    ilayoutStore(id, YA_xright, bx.farEdge, ax.farEdge);
    ilayoutStore(id, YA_width, bx.size, ax.size);
    ilayoutStore(id, YA_ytop, by.nearEdge, ay.nearEdge);
    ilayoutStore(id, YA_ybottom, by.farEdge, ay.farEdge);
    ilayoutStore(id, YA_height, by.size, ay.size);
    // Move and resize events are queued only when the pixel place or size differed.
    if (move.events) YiQueueEvent(move.events, object);
    return move.result;
}
