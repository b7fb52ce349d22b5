// The layout of visible objects, both ways: from an object's position attributes and its
// parent's raster, size and origin to the pixels of its peer, and from a peer's measured
// rectangle back to the attributes. The arithmetic works on plain records that the caller
// fills; YiLayoutOf, YiMeasure and YiLayoutAttrsFromMove gather them from the objects.
#pragma once

#include <cstdint>

#include "wsi/itask.h"
#include "wsi/windows/iwinrect.h" // YIR_

// Layout flags: those of a create or geometry request with the object's `.options` answer.
enum : uint32_t {
    YIL_KEEPSIZE = 0x200,      // an axis without a size attribute keeps the size it has
    YIL_OWNSIZE = 0x800,       // both axes placed from the left (top) edge with their own size
    YIL_BORDER = 0x1000,       // own border: half a position unit more on each placed side
    YIL_SIZEBORDER = 0x2000,   // own border counted in size units: one size unit less
    YIL_CENTRE = 0x4000,       // centred vertically in the raster cell
    YIL_PARENTBORDER = 0x8000, // the parent's border: half a position unit more
    YIL_HASBORDER = 0x10000,   // the parent has a border
    YIL_RELAYOUT = 0x20000,    // existing children again: automatic axes keep their size
};

// One axis of an object's position attributes (`.xleft`, `.xright`, `.width`, `.xauto` or
// `.ytop`, `.ybottom`, `.height`, `.yauto`).
struct YiLayoutAxis {
    int32_t nearEdge; // distance from the left (top) edge
    int32_t farEdge;  // distance from the right (bottom) edge
    int32_t size;     // 0: automatic
    int32_t anchor;   // 1 placed from the near edge, -1 from the far edge, 0 stretched
    bool operator==(const YiLayoutAxis&) const = default;
};

// What the layout of one object is computed from.
struct YiLayoutObject {
    YiLayoutAxis x, y;
    bool posRaster, sizeRaster;
    uint32_t border; // `.borderwidth`: low half the own border, high half asks for centring
    bool operator==(const YiLayoutObject&) const = default;
};

// The parent's answers: `.Raster`, `.Size`, `.CalcOrigin`, `.borderwidth`.
struct YiLayoutParent {
    int32_t rasterX, rasterY;
    int32_t width, height;
    int32_t originX, originY;
    uint32_t border;
};

// The class's preferred size (`.PrefSize`: width in the low half, height in the high half)
// and the vertical offset it may give (with YIL_CENTRE the inquiry's argument points to an
// int32_t for it, else it is 0).
struct YiLayoutPref {
    int32_t width, height;
    int32_t offset; // added to y
};

// The geometry a layout starts from; adds YIL_HASBORDER to `flags` when the parent has a
// border. Units below 1 count as 1.
YiGeometry YiLayoutInit(const YiLayoutParent& parent, uint32_t* flags);
// The layout flags as the object's raster and border settle them.
uint32_t YiLayoutObjectFlags(const YiLayoutObject& object, uint32_t flags);
// Whether the class's preferred size is asked (an automatic axis).
bool YiLayoutAsksPref(const YiLayoutObject& object, uint32_t flags);
// Places and sizes the object in a geometry from YiLayoutInit (cx and cy: the size kept
// with YIL_KEEPSIZE). `pref`: the preferred size when it was asked, else null. Answers the
// settled flags.
uint32_t YiLayoutGeometry(const YiLayoutObject& object, uint32_t flags, const YiLayoutPref* pref,
                          YiGeometry* g);

// A move or resize turned back into attributes.
struct YiLayoutMove {
    YiLayoutObject object; // the attributes after the move
    uint32_t events;       // YEB_MOVE, YEB_RESIZE
    uint32_t result;       // YISF_PARENTLAYOUT, YISF_RELAYOUT
};
// From the layout now (`now`, from YiLayoutGeometry) and the measured rectangle (`measured`,
// with the units and parent size of the layout; x and y from the parent's layout origin, as
// `now` has them) to the attributes that give it, in whole units; an axis that neither moved
// nor changed its size keeps its attributes. `flags` and `pref` as for YiLayoutGeometry.
YiLayoutMove YiLayoutFromMove(const YiLayoutObject& object, uint32_t flags, const YiGeometry& now,
                              const YiGeometry& measured, const YiLayoutPref* pref);

// --- gathered from the objects (locked records) ---------------------------------------------

// The geometry of a create or geometry request from the parent's layout (the layout flags:
// the request's with the object's `.options` answer).
void YiLayoutOf(void* object, YiTask* task);
// An automatic width or height: the size follows the content.
bool YiFollowsContent(void* object);
// A peer's rectangle in layout terms: units and parent size of the layout, x and y from the
// parent's layout origin. Left alone when nothing can be measured.
void YiMeasure(void* object, YiGeometry* geometry);
// Stores the attributes a measured geometry (YiMeasure) gives, queues `move` and `resize`,
// and answers the geometry flags it asks for (0 when nothing was measured). Only the parts
// named in `parts` (YIR_ bits: x, y, width, height) are taken from the measure; the others
// are those the attributes give now.
uint32_t YiLayoutAttrsFromMove(void* object, const YiGeometry& measured, uint32_t parts = YIR_ALL);
