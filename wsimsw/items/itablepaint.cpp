// What a table window paints with GDI: the painter the portable paint walk calls for grid
// lines, cells and the area without cells, the text sizes it asks (measured in the paint's own
// context while it paints), and the frame around the cells.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "object/core/thing.h"
#include "object/items/table.h"
#include "object/items/tablefield.h"
#include "wsi/core/ientries.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/iresource.h"
#include "wsi/windows/istatic.h"
#include "wsimsw/items/itable.h"
#include "wsimsw/windows/istatic.h"

namespace {
// DrawText: no prefix, no clipping (the cell clips), then the alignment 0, 1 or 2.
constexpr UINT kDrawText = DT_NOPREFIX | DT_NOCLIP;
// One line: placed and clipped by DrawText in its room, then the alignments.
constexpr UINT kSingleLine = DT_NOPREFIX | DT_SINGLELINE;

RECT itablepaintRect(const YiTableRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

bool itablepaintInside(const YiTableRect& in, const YiTableRect& out) {
    return in.left >= out.left && in.top >= out.top && in.right <= out.right &&
           in.bottom <= out.bottom;
}

// The colour a colour object gives (its text colour in the context).
COLORREF itablepaintColour(HDC dc, PK_ID colour) {
    const COLORREF before = GetTextColor(dc);
    YiColorSetDC(reinterpret_cast<uintptr_t>(dc), colour, 0, false);
    const COLORREF got = GetTextColor(dc);
    SetTextColor(dc, before);
    return got;
}

// The brush of a colour object, else the stock or system one.
HBRUSH itablepaintBrush(HDC dc, PK_ID colour, HBRUSH otherwise) {
    const COLORREF bk = GetBkColor(dc);
    const uintptr_t brush =
        colour ? YiColorSetDC(reinterpret_cast<uintptr_t>(dc), 0, colour, false) : 0;
    SetBkColor(dc, bk);
    return brush ? reinterpret_cast<HBRUSH>(brush) : otherwise;
}

// A colour object's colour through the painter's two-entry cache (0: `otherwise`).
COLORREF itablepaintCached(YiTableGdi* g, int slot, PK_ID colour, COLORREF otherwise) {
    if (!colour) return otherwise;
    if (g->colourId[slot] != colour) {
        g->colourId[slot] = colour;
        g->colour[slot] = itablepaintColour(g->dc, colour);
    }
    return g->colour[slot];
}

void itablepaintFill(HDC dc, const RECT& r, int sysColour) {
    FillRect(dc, &r, GetSysColorBrush(sysColour));
}

// The cell's body in its background colour (an opaque empty text fills fastest).
void itablepaintBody(HDC dc, const RECT& r, COLORREF back) {
    SetBkColor(dc, back);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A header cell with a shadow comes 4 smaller at right and bottom: the 4 beyond it are the
// table's background with a strip of 3, 3 off the cell, in the shadow colour.
void itablepaintShadow(YiTableGdi* g, const RECT& body) {
    const RECT right{body.right, body.top, body.right + 4, body.bottom + 4};
    const RECT below{body.left, body.bottom, body.right, body.bottom + 4};
    FillRect(g->dc, &right, g->empty);
    FillRect(g->dc, &below, g->empty);
    const RECT shadowRight{body.right, body.top + 3, body.right + 3, body.bottom + 3};
    const RECT shadowBelow{body.left + 3, body.bottom, body.right, body.bottom + 3};
    itablepaintFill(g->dc, shadowRight, COLOR_BTNSHADOW);
    itablepaintFill(g->dc, shadowBelow, COLOR_BTNSHADOW);
}

// A sunken field: dark strips of 2 along the top and the left, light points where they end.
void itablepaintSunken(HDC dc, const RECT& r) {
    const RECT top{r.left, r.top, r.right, std::min(r.top + 2, r.bottom)};
    const RECT left{r.left, r.top, std::min(r.left + 2, r.right), r.bottom};
    itablepaintFill(dc, top, COLOR_BTNSHADOW);
    itablepaintFill(dc, left, COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (r.right - r.left > 2 && r.bottom - r.top > 2) {
        SetPixel(dc, r.right - 1, r.top, light);
        SetPixel(dc, r.left, r.bottom - 1, light);
    }
}

void itablepaintText(YiTableGdi* g, const YiTableCellPaint& c, const RECT& body, COLORREF colour) {
    if (!c.text || !*c.text) return;
    if (g->fontId != c.font || !g->font) {
        g->fontId = c.font;
        g->font = c.font ? YiTableFontOf(g->table, c.font) : g->tableFont;
        SelectObject(g->dc, g->font);
    }
    SetTextColor(g->dc, colour);
    RECT at = itablepaintRect(c.textRect);
    if (c.singleLine) {
        // DrawText places one line in the room and clips it there: nothing to measure.
        constexpr UINT vertical[3] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
        DrawTextA(g->dc, c.text, -1, &at,
                  kSingleLine | std::min(c.align, 2u) | vertical[std::min(c.valign, 2u)]);
        return;
    }
    const UINT flags = kDrawText | std::min(c.align, 2u);
    const YiTableRect bodyRect{body.left, body.top, body.right, body.bottom};
    if (itablepaintInside(c.textRect, bodyRect)) {
        DrawTextA(g->dc, c.text, -1, &at, flags);
        return;
    }
    const int saved = SaveDC(g->dc);
    IntersectClipRect(g->dc, body.left, body.top, body.right, body.bottom);
    DrawTextA(g->dc, c.text, -1, &at, flags);
    RestoreDC(g->dc, saved);
}

void itablepaintGrid(void* ctx, const YiTableRect& line) {
    auto* g = static_cast<YiTableGdi*>(ctx);
    const RECT r = itablepaintRect(line);
    FillRect(g->dc, &r, g->grid);
}

// The walk hands a selected cell's colours over already swapped; without colour objects a
// selected cell is in the highlight colours, another in the window text on the button face.
void itablepaintCell(void* ctx, const YiTableCellPaint& c) {
    auto* g = static_cast<YiTableGdi*>(ctx);
    const RECT body = itablepaintRect(c.rect);
    if (body.right <= body.left || body.bottom <= body.top) return;
    if (c.shadow) itablepaintShadow(g, body);
    COLORREF text = itablepaintCached(g, 0, c.fgc, c.selected ? g->selText : g->text);
    const COLORREF back = itablepaintCached(g, 1, c.bgc, c.selected ? g->selBack : g->back);
    if (g->grayed || c.grayed) text = GetSysColor(COLOR_GRAYTEXT);
    itablepaintBody(g->dc, body, back);
    if (c.sunken) itablepaintSunken(g->dc, body);
    itablepaintText(g, c, body, text);
}

void itablepaintEmpty(void* ctx, const YiTableRect& rest) {
    auto* g = static_cast<YiTableGdi*>(ctx);
    const RECT r = itablepaintRect(rest);
    FillRect(g->dc, &r, g->empty);
}

// The painter of the paint under way: text sizes are measured in its context.
YiTableGdi* painting = nullptr;
} // namespace

HFONT YiTableFontOf(void* table, PK_ID font) {
    const PK_ID id = YiResourceId(font ? font : YiObjectPart(table)->font);
    const auto handle = id ? reinterpret_cast<HFONT>(YiInqval(id, YA_wsidata, 0)) : nullptr;
    return handle ? handle : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

YiTablePainter YiTableGdiBegin(void* table, HWND window, HDC dc, YiTableGdi* g) {
    *g = YiTableGdi{};
    g->dc = dc;
    g->table = table;
    g->grayed = !IsWindowEnabled(window);
    const YObjectPart* part = YiObjectPart(table);
    g->grid = itablepaintBrush(dc, part->fgc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    g->empty = itablepaintBrush(dc, part->bgc, GetSysColorBrush(COLOR_BTNFACE));
    g->text = GetSysColor(COLOR_WINDOWTEXT);
    g->back = GetSysColor(COLOR_BTNFACE);
    g->selText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    g->selBack = GetSysColor(COLOR_HIGHLIGHT);
    g->tableFont = YiTableFontOf(table, 0);
    g->font = g->tableFont;
    g->savedFont = static_cast<HFONT>(SelectObject(dc, g->font));
    SetBkMode(dc, TRANSPARENT);
    painting = g;
    return {g, itablepaintGrid, itablepaintCell, itablepaintEmpty};
}

void YiTableGdiEnd(YiTableGdi* g) {
    if (g->savedFont) SelectObject(g->dc, g->savedFont);
    if (painting == g) painting = nullptr;
}

uint32_t YiTableTextSize(void* table, PK_ID font, const char* text) {
    if (!table || !text) return 0;
    const bool inPaint = painting && painting->table == table;
    HDC dc = inPaint ? painting->dc : GetDC(nullptr);
    if (!dc) return 0;
    // A paint measures in the font it has selected, mostly: selecting a font costs as much as
    // the measuring. One line measures as DrawText would, at less cost.
    const HFONT wanted = YiTableFontOf(table, font);
    const bool selected = inPaint && wanted == painting->font;
    HGDIOBJ old = selected ? nullptr : SelectObject(dc, wanted);
    RECT r{0, 0, 0, 0};
    SIZE line{};
    if (!std::strpbrk(text, "\r\n") &&
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &line))
        r = {0, 0, line.cx, line.cy};
    else
        DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX);
    if (!selected) SelectObject(dc, old);
    if (!inPaint) ReleaseDC(nullptr, dc);
    const auto clamp = [](LONG v) { return static_cast<uint32_t>(std::clamp<LONG>(v, 0, 0xFFFF)); };
    return clamp(r.right - r.left) | clamp(r.bottom - r.top) << 16;
}

// The frame: everything of the client area outside the cells' frame rectangle, with a pen of
// the border's width (at least 3 for a sensitive table, 1 otherwise; none without a border) in
// `.fgc`, filled with `.bgc` (else the button face); a shadow line along the cells' right and
// bottom; three-dimensional edges when the table takes input. The focus frame is taken away
// before, where it was drawn, and drawn again after.
LRESULT YiTableEraseFrame(void* table, YiTableState* state, HDC dc) {
    HWND window = reinterpret_cast<HWND>(state->window);
    if (!window || !dc) return 1;
    YiTableUnmarkFrame(window);
    const YObjectPart* part = YiObjectPart(table);
    const int width = YTablefieldPartOf(table)->borderwidth ? YiTableFrameWidth(table) : 0;
    const bool edges = YiTableReallySensitive(table);
    const RECT frame = itablepaintRect(state->frame);
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
    const uint32_t options = edges ? YIDF_FILL | YIDF_3D : YIDF_FILL;
    YiDrawFrame(table, part->fgc, width, options, state->window, reinterpret_cast<uintptr_t>(dc));
    const RECT right{frame.right, frame.top, frame.right + 1, frame.bottom + 1};
    const RECT below{frame.left, frame.bottom, frame.right + 1, frame.bottom + 1};
    itablepaintFill(dc, right, COLOR_BTNSHADOW);
    itablepaintFill(dc, below, COLOR_BTNSHADOW);
    RestoreDC(dc, saved);
    state->flags &= ~uint16_t{YITS_FRAMEDRAWN};
    YiTableToggleFocus(table, state);
    return 1;
}
