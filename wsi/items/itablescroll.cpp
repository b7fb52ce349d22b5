// Scrolling of table fields: the bar codes and the private relative code moving the first
// visible line of an axis by visible lines within the scroll range, and the repaint that
// moves what is on the screen when it can and redraws the rest.
#include <algorithm>

#include "object/core/enums.h"
#include "object/items/tablefield.h"
#include "wsi/core/inative.h"
#include "wsi/items/itableinput_int.h"

using namespace yitableinput;

namespace {
YTableAxis& itablescrollAxis(void* table, int axis) {
    return YTablefieldPartOf(table)->store.axis[axis];
}

unsigned itablescrollFirst(const YTableAxis& a) {
    return std::max<unsigned>(a.first, std::min(a.header, a.count) + 1u);
}

// The bar position of a line: its index lowered by the hidden lines before it.
int itablescrollRank(void* table, const YiTableState* state, int axis, uint16_t line) {
    if (state->flags & (axis == YI_TROWS ? YITS_ROWSALL : YITS_COLSALL)) return line;
    YiTableLines lines(table, axis);
    int rank = line;
    for (uint16_t k = 1; k < line; ++k) rank -= lines.visible(k) ? 0 : 1;
    return rank;
}

// The bar positions the first line may take (the minimum up to the start of the last page)
// and the one it has.
struct ItablescrollRange {
    int lo, hi, at;
};
ItablescrollRange itablescrollRange(void* table, YiTableState* state, int axis) {
    const uint16_t computed = axis == YI_TROWS ? YITS_ROWRANGE : YITS_COLRANGE;
    if (!(state->flags & computed)) YiTableSetBar(table, state, axis);
    const YTableAxis& a = itablescrollAxis(table, axis);
    const int low = std::min(a.header, a.count) + 1;
    const int fit = YiTableFitLines(table, state, a.count, false, axis, false, true);
    const int last = std::max(a.count - fit + 1, low);
    const int lo = state->barMin[axis];
    const int hi = std::max(lo, itablescrollRank(table, state, axis, static_cast<uint16_t>(last)));
    return {lo, hi, std::clamp<int>(state->barPos[axis], lo, hi)};
}

// The line `lines` visible lines after (before) `first`, hidden lines skipped, kept among the
// data lines.
uint16_t itablescrollStep(void* table, int axis, unsigned first, int lines) {
    YiTableLines shown(table, axis);
    unsigned k = first;
    for (; lines > 0 && k < shown.count; ++k)
        if (shown.visible(static_cast<uint16_t>(k + 1))) --lines;
    for (; lines < 0 && k > shown.header + 1u; --k)
        if (shown.visible(static_cast<uint16_t>(k - 1))) ++lines;
    return static_cast<uint16_t>(k);
}

// The first line goes to bar position `to`: the bar follows (only its thumb while it is
// tracked) and the view is repainted.
void itablescrollMove(void* table, YiTableState* state, int axis, int from, int to, bool track) {
    YTableAxis& a = itablescrollAxis(table, axis);
    const unsigned old = itablescrollFirst(a);
    a.first = itablescrollStep(table, axis, old, to - from);
    state->barPos[axis] = static_cast<uint16_t>(to);
    if (track)
        YiTableSide().setBarPos(state->bars[axis], to);
    else
        YiTableSetBar(table, state, axis);
    if (itablescrollFirst(a) != old)
        YiTableScrollRepaint(table, state, axis, static_cast<uint16_t>(old));
}

int32_t itablescrollModulo8(int64_t v) {
    return static_cast<int32_t>(((v % 8) + 8) % 8);
}
} // namespace

bool YiTableScrollLines(void* table, YiTableState* state, int axis, int lines) {
    if (!state || (axis != YI_TROWS && axis != YI_TCOLS)) return false;
    const ItablescrollRange r = itablescrollRange(table, state, axis);
    const int to = static_cast<int>(std::clamp<int64_t>(int64_t{r.at} + lines, r.lo, r.hi));
    if (to == r.at) return false;
    itablescrollMove(table, state, axis, r.at, to, false);
    return true;
}

void YiTableScroll(void* table, int code, int pos, int axis, bool fromKey) {
    YiTableState* state = YiTableStateOf(table);
    if (!state) {
        YiTableAssert("itable", __LINE__);
        return;
    }
    if (axis != YI_TROWS && axis != YI_TCOLS) return;
    if (YTablefieldPartOf(table)->edittype == YEN_edit_locking && (state->flags & YITS_EDITFOCUS)) {
        YiTableSide().beep();
        return;
    }
    YiNative().focus(state->window);
    const ItablescrollRange r = itablescrollRange(table, state, axis);
    const YTableAxis& a = itablescrollAxis(table, axis);
    const auto first = static_cast<uint16_t>(itablescrollFirst(a));
    const int page = YiTableFitLines(table, state, first, true, axis, false, false);
    int64_t to = r.at;
    switch (code) {
    case YI_TSB_LINEUP: to -= 1; break;
    case YI_TSB_LINEDOWN: to += 1; break;
    case YI_TSB_PAGEUP: to -= std::max(page, 1); break; // one line at least
    case YI_TSB_PAGEDOWN: to += page; break;
    case YI_TSB_THUMBPOSITION:
    case YI_TSB_THUMBTRACK: to = pos; break;
    case YI_TSB_TOP: to = r.lo; break;
    case YI_TSB_BOTTOM: to = r.hi; break;
    case YI_TSB_ENDSCROLL: break;
    case YI_TSB_BY: to += pos; break;
    default: return; // no code of ours
    }
    to = std::clamp<int64_t>(to, r.lo, r.hi);
    if (to == r.at && code != YI_TSB_THUMBPOSITION) return;
    itablescrollMove(table, state, axis, r.at, static_cast<int>(to), code == YI_TSB_THUMBTRACK);
    if (fromKey) focusAfterScroll(table, state, axis);
}

void YiTableScrollRepaint(void* table, YiTableState* state, int axis, uint16_t oldFirst) {
    if (!state) {
        YiTableAssert("itable", __LINE__);
        return;
    }
    const unsigned now = itablescrollFirst(itablescrollAxis(table, axis));
    state->drawnFirst[axis] = static_cast<uint16_t>(now);
    const YiTableRect& d = state->data;
    const int64_t extent = axis == YI_TROWS ? d.bottom - d.top : d.right - d.left;
    // The room of the lines between the two first lines, counted until it passes the extent.
    const auto lo = static_cast<uint16_t>(std::min<unsigned>(oldFirst, now));
    const auto hi = static_cast<uint16_t>(std::max<unsigned>(oldFirst, now));
    const int64_t room =
        hi > lo ? YiTableLines(table, axis).span(lo, static_cast<uint16_t>(hi - 1), extent) : 0;
    if (!room) return;
    // The data region and the header strip that moves with it.
    const YiTableRect area = axis == YI_TROWS
                                 ? YiTableRect{state->headCols.left, d.top, d.right, d.bottom}
                                 : YiTableRect{d.left, state->headRows.top, d.right, d.bottom};
    if (room > extent) {
        YiTableSide().invalidate(state->window, &area, false);
        yitableinput::forgetSelectionDrawn(state);
        return;
    }
    yitableinput::eraseFocusCell(table, state);
    const int64_t by = now > oldFirst ? -room : room;
    if (axis == YI_TROWS)
        state->brushY = itablescrollModulo8(state->brushY + by);
    else
        state->brushX = itablescrollModulo8(state->brushX + by);
    const auto shift = static_cast<int>(by);
    YiTableSide().scroll(state->window, area, axis == YI_TCOLS ? shift : 0,
                         axis == YI_TROWS ? shift : 0);
    YiTableToggleFocus(table, state);
}
