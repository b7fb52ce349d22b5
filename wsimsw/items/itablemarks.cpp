// The marks a table window draws over its cells outside a paint: the focus frame and the focus
// cell highlight (dotted, by XOR), the drag line of a grid-line drag (a pattern by XOR) and the
// pressed look of a clicked cell. Each XOR mark is kept with where it was drawn, per window,
// so that taking it away draws over the same pixels whatever moved meanwhile.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "object/core/thing.h"
#include "object/items/table.h"
#include "object/items/tablefield.h"
#include "wsi/core/ientries.h"
#include "wsimsw/items/itable.h"

namespace {
// A dotted mark: where and in which colours it was drawn (a dotted line is a pattern in the
// text and background colours, taken away only by the same).
struct ItablemarksDot {
    bool shown = false;
    RECT rect{};
    COLORREF text = 0, back = 0;
};
struct ItablemarksDrawn {
    HWND window;
    ItablemarksDot frame, cell;
};
std::vector<ItablemarksDrawn> drawn;

// The one drag line of the program.
struct ItablemarksDrag {
    HWND window = nullptr;
    RECT rect{};
    bool shown = false;
    HBRUSH brush = nullptr;
} drag;

ItablemarksDrawn& itablemarksOf(HWND window) {
    for (ItablemarksDrawn& d : drawn)
        if (d.window == window) return d;
    return drawn.emplace_back(ItablemarksDrawn{window, {}, {}});
}

HWND itablemarksWindow(const YiTableState* state) {
    return reinterpret_cast<HWND>(state->window);
}

// Draws a dotted mark, or takes it away: it is shown after when it was not before.
void itablemarksDotted(HWND window, ItablemarksDot* dot) {
    dot->shown = !dot->shown;
    const RECT& r = dot->rect;
    if (r.right <= r.left || r.bottom <= r.top || !IsWindow(window)) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    SetTextColor(dc, dot->text);
    SetBkColor(dc, dot->back);
    DrawFocusRect(dc, &r);
    ReleaseDC(window, dc);
}

// The focus frame stands inside the client area: by 1 for a sensitive table with a border up
// to 4 (up to 2 otherwise none), else by half the border.
RECT itablemarksFrameRect(void* table, const YiTableState* state) {
    const int border = YTablefieldPartOf(table)->borderwidth;
    const bool sensitive = YiTableSensitive(table);
    int inset = (border - 1) / 2;
    if (sensitive && border <= 4) inset = 1;
    if (!sensitive && border <= 2) inset = 0;
    const YiTableRect& c = state->client;
    return {c.left + inset, c.top + inset, c.right - inset, c.bottom - inset};
}

// Where the focus cell's highlight goes: around its text, 1 larger and inside the cell; around
// the cell 1 inside (3 with field shadows) when the text is empty. Empty without a focus cell
// that shows.
RECT itablemarksCellRect(void* table, YiTableState* state, bool* selected) {
    YTablefieldPart& p = *YTablefieldPartOf(table);
    const uint16_t row = p.store.axis[YTA_ROWS].focus, col = p.store.axis[YTA_COLS].focus;
    YiTableRect cell{};
    YiTableCellLook look{};
    if (!row || !col ||
        !YiTableCellRect(table, state, row, col, &cell, &look, YI_TCR_CLIP | YI_TCR_QUIET))
        return {};
    *selected = YiTableShownSelected(table, row, col);
    const bool shadow = p.flags & YTF_FIELDSHADOW_VALUE;
    const char* text = YiTableCellText(table, row, col);
    RECT r{cell.left, cell.top, cell.right, cell.bottom};
    if (!*text) {
        InflateRect(&r, shadow ? -3 : -1, shadow ? -3 : -1);
        return r;
    }
    const auto align = [table](int axis, uint16_t index) {
        return (YiTableLines(table, axis).flags(index) >> YTL_ALIGN_SHIFT) & 3u;
    };
    const uint32_t size = YiTableTextSize(table, look.font, text);
    YiTableRect room = cell;
    if (shadow) room = {cell.left + 2, cell.top + 2, cell.right, cell.bottom}; // as painted
    const YiTableRect t =
        YiTableTextRect(room, static_cast<int32_t>(size & 0xFFFF), static_cast<int32_t>(size >> 16),
                        align(YI_TROWS, row), align(YI_TCOLS, col));
    RECT around{t.left - 1, t.top - 1, t.right + 1, t.bottom + 1};
    const RECT inCell{cell.left, cell.top, cell.right, cell.bottom};
    IntersectRect(&r, &around, &inCell);
    return r;
}

void itablemarksPattern(const ItablemarksDrag& d) {
    if (!d.brush || !IsWindow(d.window)) return;
    HDC dc = GetDC(d.window);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, d.brush);
    PatBlt(dc, d.rect.left, d.rect.top, d.rect.right - d.rect.left, d.rect.bottom - d.rect.top,
           PATINVERT);
    SelectObject(dc, old);
    ReleaseDC(d.window, dc);
}
} // namespace

void YiTableToggleFrame(void* table, YiTableState* state) {
    HWND window = itablemarksWindow(state);
    if (!window) return;
    ItablemarksDot& dot = itablemarksOf(window).frame;
    if (!dot.shown)
        dot = {false, itablemarksFrameRect(table, state), GetSysColor(COLOR_WINDOWTEXT),
               GetSysColor(COLOR_BTNFACE)};
    itablemarksDotted(window, &dot);
}

void YiTableToggleCell(void* table, YiTableState* state) {
    HWND window = itablemarksWindow(state);
    if (!window) return;
    ItablemarksDot& dot = itablemarksOf(window).cell;
    if (!dot.shown) {
        bool selected = false;
        dot.rect = itablemarksCellRect(table, state, &selected);
        dot.text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        dot.back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    }
    itablemarksDotted(window, &dot);
}

void YiTableUnmarkCell(HWND window) {
    for (ItablemarksDrawn& d : drawn)
        if (d.window == window && d.cell.shown) itablemarksDotted(window, &d.cell);
}

void YiTableUnmarkFrame(HWND window) {
    for (ItablemarksDrawn& d : drawn)
        if (d.window == window && d.frame.shown) itablemarksDotted(window, &d.frame);
}

void YiTableMarksForget(HWND window) {
    YiTableUnmarkCell(window);
    YiTableUnmarkFrame(window);
    std::erase_if(drawn, [window](const ItablemarksDrawn& d) { return d.window == window; });
    if (drag.window == window) YiTableDragLine(0, {}, true);
}

// Strips of 2 along the cell's edges: light above and left, dark below and right; the other
// way round when pressed.
void YiTablePressLook(void*, YiTableState* state, const YiTableRect& cell, bool pressed) {
    HWND window = itablemarksWindow(state);
    if (!window || cell.right - cell.left < 4 || cell.bottom - cell.top < 4) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT), dark = GetSysColorBrush(COLOR_BTNSHADOW);
    const RECT top{cell.left, cell.top, cell.right, cell.top + 2};
    const RECT left{cell.left, cell.top, cell.left + 2, cell.bottom};
    const RECT bottom{cell.left, cell.bottom - 2, cell.right, cell.bottom};
    const RECT right{cell.right - 2, cell.top, cell.right, cell.bottom};
    FillRect(dc, &top, pressed ? dark : light);
    FillRect(dc, &left, pressed ? dark : light);
    FillRect(dc, &bottom, pressed ? light : dark);
    FillRect(dc, &right, pressed ? light : dark);
    ReleaseDC(window, dc);
}

// The line drawn last is taken away first; taking it away (`erase`) also deletes the brush.
void YiTableDragLine(uintptr_t window, const YiTableRect& rect, bool erase) {
    if (drag.shown) itablemarksPattern(drag);
    drag.shown = false;
    if (erase || !window) {
        if (drag.brush) DeleteObject(drag.brush);
        drag = ItablemarksDrag{};
        return;
    }
    if (!drag.brush && YiTableDragPattern()) drag.brush = CreatePatternBrush(YiTableDragPattern());
    drag.window = reinterpret_cast<HWND>(window);
    drag.rect = {rect.left, rect.top, rect.right, rect.bottom};
    drag.shown = drag.brush != nullptr;
    itablemarksPattern(drag);
}

HBRUSH YiTableDragBrush(HWND window) {
    return drag.shown && drag.window == window ? drag.brush : nullptr;
}
