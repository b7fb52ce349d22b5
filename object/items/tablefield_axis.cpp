// The axis attributes of a table field (`.rowcount`, `.colheader`, `.rowfirst` ...): each
// axis keeps its own default word; the counts and header counts go through one setter that
// clamps what depends on them and cuts the stored lines back.
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablefield_int.h"
#include "object/items/tablemeth.h"

using namespace ytablefield;

namespace {
// How an axis attribute is kept: Flag is a bit in the axis flags, Ref a counted identifier, and
// the rest are 16-bit numbers. Of these, Header and Count are the only kinds changed through
// setCount.
enum class Kind : uint8_t { Flag, Ref, Lookahead, First, Header, Count };

// One row per axis attribute. `def` is the bit in the axis `defaults` word that stays set while
// the attribute follows the model.
struct AxisAttr {
    PK_Attribute attribute;
    int axis;
    Kind kind;
    uint32_t def;   // the default bit in the axis word
    uint32_t value; // Flag: the value bit; Ref: the datatype
};

// A propagation takes them in this order: the count before the header count, and both
// before the first line, so that the clamping of one does not cut the model's next value.
constexpr AxisAttr kAttrs[] = {
    {YA_rowheadshadow, YTA_ROWS, Kind::Flag, YTAD_HEADSHADOW, YTAF_HEADSHADOW},
    {YA_rowheadvisible, YTA_ROWS, Kind::Flag, YTAD_HEADVISIBLE, YTAF_HEADVISIBLE},
    {YA_rowheadfont, YTA_ROWS, Kind::Ref, YTAD_HEADFONT, DT_font},
    {YA_rowheadfgc, YTA_ROWS, Kind::Ref, YTAD_HEADFGC, DT_color},
    {YA_rowlookahead, YTA_ROWS, Kind::Lookahead, YTAD_LOOKAHEAD, 0},
    {YA_rowcount, YTA_ROWS, Kind::Count, YTAD_COUNT, 0},
    {YA_rowheader, YTA_ROWS, Kind::Header, YTAD_HEADER, 0},
    {YA_rowfirst, YTA_ROWS, Kind::First, YTAD_FIRST, 0},
    {YA_colheadshadow, YTA_COLS, Kind::Flag, YTAD_HEADSHADOW, YTAF_HEADSHADOW},
    {YA_colheadvisible, YTA_COLS, Kind::Flag, YTAD_HEADVISIBLE, YTAF_HEADVISIBLE},
    {YA_colheadfont, YTA_COLS, Kind::Ref, YTAD_HEADFONT, DT_font},
    {YA_colheadfgc, YTA_COLS, Kind::Ref, YTAD_HEADFGC, DT_color},
    {YA_collookahead, YTA_COLS, Kind::Lookahead, YTAD_LOOKAHEAD, 0},
    {YA_colcount, YTA_COLS, Kind::Count, YTAD_COUNT, 0},
    {YA_colheader, YTA_COLS, Kind::Header, YTAD_HEADER, 0},
    {YA_colfirst, YTA_COLS, Kind::First, YTAD_FIRST, 0},
};

// A linear search over kAttrs. Null means the attribute is not an axis attribute, and
// axisAttribute then answers -1 so the class function can try its next concern.
const AxisAttr* find(PK_Attribute attribute) {
    for (const AxisAttr& a : kAttrs)
        if (a.attribute == attribute) return &a;
    return nullptr;
}

YTableAxis& axisOf(YMessage* msg, int axis) {
    return partOf(msg->object)->store.axis[axis];
}
// Only the datatype chooses the slot: any Ref row that is not a font is taken as the head colour.
PK_ID* refOf(YTableAxis& a, const AxisAttr& d) {
    return d.value == DT_font ? &a.headFont : &a.headFgc;
}
// Count is the fallback. Callers handle Flag and Ref before they get here.
uint16_t* numberOf(YTableAxis& a, Kind kind) {
    switch (kind) {
    case Kind::Lookahead: return &a.lookahead;
    case Kind::First: return &a.first;
    case Kind::Header: return &a.header;
    default: return &a.count;
    }
}

void queue(YMessage* msg, PK_Attribute attribute) {
    YWsiQueueUpdate(msg->object, attribute, 0, 0);
}

// The inherited mark is set whenever the default bit is still on, so a reader can tell that the
// value follows the model.
int get(YMessage* msg, const AxisAttr& d) {
    YTableAxis& a = axisOf(msg, d.axis);
    if (d.kind == Kind::Flag)
        msg->value = YValueInt((a.flags & d.value) != 0, DT_boolean);
    else if (d.kind == Kind::Ref)
        msg->value = YValueId(*refOf(a, d), static_cast<PK_Type>(d.value));
    else
        msg->value = YValueInt(*numberOf(a, d.kind));
    if (a.defaults & d.def) msg->value.flags |= YV_INHERITED;
    return 1;
}

// Stores a value that is no count; `show` queues the update.
void store(YMessage* msg, const AxisAttr& d, int32_t value, bool show) {
    // Nothing happens when the value is unchanged: no changed() call and no queued update.
    YTableAxis& a = axisOf(msg, d.axis);
    if (d.kind == Kind::Flag) {
        // The bit is toggled only when its state differs from the requested truth, so the XOR
        // always lands on the asked value.
        if (((a.flags & d.value) != 0) == (value != 0)) return;
        a.flags ^= d.value;
    } else {
        uint16_t* n = numberOf(a, d.kind);
        if (*n == value) return;
        *n = static_cast<uint16_t>(value);
    }
    changed(msg);
    if (show) queue(msg, d.attribute);
}

// The default bit is cleared only after the assignment succeeds, so a failed font or colour keeps
// following the model.
int setRef(YMessage* msg, const AxisAttr& d) {
    YTableAxis& a = axisOf(msg, d.axis);
    const int ok = d.value == DT_font ? YAssignFont(refOf(a, d), &msg->value, msg->id)
                                      : YAssignColor(refOf(a, d), &msg->value, msg->id);
    if (!ok) return 0;
    a.defaults &= ~d.def;
    changed(msg);
    if (!quiet(msg)) queue(msg, d.attribute);
    return 1;
}

int set(YMessage* msg, const AxisAttr& d) {
    // Axis attributes are table-wide, so an indexed set is refused.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (d.kind == Kind::Ref) return setRef(msg, d);
    const PK_Type type = d.kind == Kind::Flag ? PK_Type{DT_boolean} : PK_Type{DT_integer};
    if (msg->value.type != type) return Y_RAISE(YE_TypeClash, 0);
    YTableAxis& a = axisOf(msg, d.axis);
    const int32_t v = msg->value.v.i;
    switch (d.kind) {
    case Kind::Flag: break;
    case Kind::Lookahead:
        if (v < 0 || v > 65535) return Y_RAISE(YE_RangeErr, 0);
        break;
    case Kind::First: {
        // First may be 0 up to the count. Count + 1 is allowed only when every line is a header:
        // with count 3 and header 3, first may be 4.
        const bool past = v == a.count + 1 && a.count == a.header;
        if (v < 0 || (v > a.count && !past)) return Y_RAISE(YE_RangeErr, 0);
        break;
    }
    case Kind::Header:
        // Header ranges from 0 to the count. An unchanged header returns before its default bit is
        // touched.
        if (v < 0 || v > a.count) return Y_RAISE(YE_RangeErr, 0);
        if (v == a.header) return 1;
        a.defaults &= ~d.def;
        return setCount(msg, d.axis, true, v);
    default:
        if (v < 0 || v > 65535) return Y_RAISE(YE_RangeErr, 0);
        // A count below the header count is raised to it. With count 5 and header 3, setting 2
        // stores 3; if the count is already 3, nothing is done.
        if ((v < a.header ? a.header : v) == a.count) return 1;
        a.defaults &= ~d.def;
        return setCount(msg, d.axis, false, v < a.header ? a.header : v);
    }
    // For Flag, Lookahead and First the default bit is cleared even when store then finds the
    // value unchanged.
    a.defaults &= ~d.def;
    store(msg, d, v, !quiet(msg));
    return 1;
}

// The model's (or the class's) value taken over; a count through the count setter.
int take(YMessage* msg, const AxisAttr& d) {
    YTableAxis& a = axisOf(msg, d.axis);
    // The source is the model's part, or the class defaults, as YKitSource picks. The axis is
    // copied whole.
    const auto* from = static_cast<const YTablefieldPart*>(YKitSource(YTablefieldKit, msg));
    YTableAxis source = from->store.axis[d.axis];
    switch (d.kind) {
    // Unlike set, take always queues an update for the plain kinds, whatever the quiet state.
    case Kind::Flag: store(msg, d, (source.flags & d.value) != 0, true); return 1;
    case Kind::Ref: {
        PK_ID* slot = refOf(a, d);
        const PK_ID now = *refOf(source, d);
        if (*slot == now) return 1;
        // The new identifier gains this object's reference before the old one loses it. The two
        // differ, because equal ids returned above.
        if (now) YObjectRef(now, msg->id);
        if (*slot) YObjectUnref(*slot, msg->id);
        *slot = now;
        changed(msg);
        queue(msg, d.attribute);
        return 1;
    }
    // Counts and header counts go through setCount, so the clamping and the truncation of stored
    // lines happen here too.
    case Kind::Header:
    case Kind::Count: {
        const int v = *numberOf(source, d.kind);
        if (v == *numberOf(a, d.kind)) return 1;
        return setCount(msg, d.axis, d.kind == Kind::Header, v);
    }
    default: store(msg, d, *numberOf(source, d.kind), true); return 1;
    }
}

// An attribute already following the model is left alone. The bit is set before take, and
// setCount's clamp leaves a count's own bit untouched.
int reset(YMessage* msg, const AxisAttr& d) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YTableAxis& a = axisOf(msg, d.axis);
    if (a.defaults & d.def) return 1;
    a.defaults |= d.def;
    return take(msg, d);
}
} // namespace

namespace ytablefield {
// Answers -1 for foreign attributes. Reading with an index is refused as well.
int axisAttribute(YMessage* msg) {
    const AxisAttr* d = find(msg->attribute);
    if (!d) return -1;
    switch (msg->number) {
    case YM_SETVAL: return set(msg, *d);
    case YM_SETVOID: return reset(msg, *d);
    default:
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        return get(msg, *d);
    }
}

// Every axis attribute still at its default takes the model's value, the counts with their
// clamping. The clamp of a count clears the default bits of the header and first line it
// lowers; they took the model's values all the same, so they keep following it.
void propagateAxes(YMessage* msg) {
    YTableStore& t = partOf(msg->object)->store;
    // A snapshot is needed because take may clear the header and first bits through a clamp.
    // kAttrs order keeps the count ahead of what it clamps.
    const uint32_t following[2] = {t.axis[0].defaults, t.axis[1].defaults};
    for (const AxisAttr& d : kAttrs)
        if (following[d.axis] & d.def) take(msg, d);
    for (int k = 0; k < 2; ++k) t.axis[k].defaults |= following[k];
}

// Stores the header count or the count, then clamps what depends on it. Always answers 1.
int setCount(YMessage* msg, int axis, bool header, int value) {
    YTableAxis& a = partOf(msg->object)->store.axis[axis];
    const int before = a.count;
    (header ? a.header : a.count) = static_cast<uint16_t>(value);
    YTableClampAxis(msg, axis);
    // Stored lines are cut back only when a count shrinks, for example from 10 to 4. A header
    // change never cuts.
    if (!header && value < before) YTableTruncate(msg->object);
    changed(msg);
    // A reset queues even when quiet.
    if (!quiet(msg) || msg->number == YM_SETVOID) {
        const bool rows = axis == YTA_ROWS;
        queue(msg,
              header ? (rows ? YA_rowheader : YA_colheader) : (rows ? YA_rowcount : YA_colcount));
    }
    return 1;
}
} // namespace ytablefield

void YTableClampAxis(YMessage* msg, int axis) {
    YTablefieldPart* p = partOf(msg->object);
    YTableAxis& a = p->store.axis[axis];
    const bool rows = axis == YTA_ROWS;
    const bool show = !quiet(msg) || msg->number == YM_SETVOID;
    // The header count is cut to the count. This update is queued even when `show` is false.
    if (a.count < a.header) {
        a.header = a.count;
        a.defaults &= ~uint32_t{YTAD_HEADER};
        queue(msg, rows ? YA_rowheader : YA_colheader);
    }
    const uint16_t first = a.first;
    // First is lowered to the count, then moved past the headers when a header line would be
    // visible. With count 8, header 2 and first 1, first becomes 3. With count 3 and header 3,
    // first stays at 3.
    if (a.count < a.first) a.first = a.count;
    if (a.header >= a.first && a.header < a.count) a.first = static_cast<uint16_t>(a.header + 1);
    if (a.first != first) {
        a.defaults &= ~uint32_t{YTAD_FIRST};
        if (show) queue(msg, rows ? YA_rowfirst : YA_colfirst);
    }
    // A single selection beyond the count on this axis clears both coordinates, not just this one.
    if (a.count < a.single) {
        p->store.axis[YTA_ROWS].single = p->store.axis[YTA_COLS].single = 0;
        if (show && p->selstyle == YEN_single) queue(msg, YA_activeitem);
    }
    // Focus is clamped to the count. If both axes still hold a focus, YTableFixFocus gets the
    // clamped coordinate on this axis and 0 on the other; otherwise both are cleared.
    if (a.count < a.focus) {
        a.focus = a.count;
        YTableAxis& r = p->store.axis[YTA_ROWS];
        YTableAxis& c = p->store.axis[YTA_COLS];
        if (r.focus && c.focus)
            YTableFixFocus(msg->object, rows ? a.focus : 0, rows ? 0 : a.focus);
        else
            r.focus = c.focus = 0;
        if (show) YWsiQueueUpdate(msg->object, YA_focus, r.focus, c.focus);
    }
}
