// The Win32 half of `tablefield`: the window class TPK_Table and its procedure, the resize
// cursors and the drag line's pattern, the GDI painter of the portable paint walk, the frame
// and the marks drawn over the cells (focus frame, focus cell highlight, pressed look, drag
// line), and the screen side the portable code asks (YiTableSide).
// Halves: wsi/items/itable*.cpp (portable), wsimsw/items/itable*.cpp.
#pragma once

#include <windows.h>

#include <cstdint>

#include "pk.h"
#include "wsi/items/itable.h"

// The control ID of a table's two scroll bars.
inline constexpr int YI_TABLE_BAR_ID = 0x8006;

LRESULT CALLBACK YiTableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The resize cursor over the grid lines of an axis (YI_TROWS, YI_TCOLS); null before
// YiTableInit.
HCURSOR YiTableResizeCursor(int axis);
// The 8 x 8 monochrome bitmap the drag line's brush is made from; null before YiTableInit.
HBITMAP YiTableDragPattern();

// --- painting (wsimsw/items/itablepaint.cpp) ------------------------------------------------

// What the painter of one WM_PAINT draws with: the device context and the table's colours
// and font, and the last colour and font objects it looked up (the screen side measures
// texts in its context while it paints).
struct YiTableGdi {
    HDC dc;
    void* table;
    bool grayed;                // the window is disabled: texts in the gray text colour
    HBRUSH grid, empty;         // grid lines; the area without cells
    COLORREF text, back;        // unselected cells without colours of their own
    COLORREF selText, selBack;  // selected cells likewise
    HFONT tableFont, savedFont; // the table's; the context's before the paint
    PK_ID fontId;               // the font object selected last (0: the table's)
    HFONT font;
    PK_ID colourId[2]; // the colour objects looked up last, and their colours
    COLORREF colour[2];
};
// Binds a painter to `dc` for one paint; YiTableGdiEnd gives the context back as it was.
YiTablePainter YiTableGdiBegin(void* table, HWND window, HDC dc, YiTableGdi* gdi);
void YiTableGdiEnd(YiTableGdi* gdi);

// The font handle of a font object (0: the table's own, else the system font).
HFONT YiTableFontOf(void* table, PK_ID font);

// WM_ERASEBKGND: the frame around the cells, then the focus marks again. Answers 1.
LRESULT YiTableEraseFrame(void* table, YiTableState* state, HDC dc);

// The text size of a cell text: width low, height high (see YiTableSideOps::textSize).
uint32_t YiTableTextSize(void* table, PK_ID font, const char* text);

// --- the marks over the cells (wsimsw/items/itablemarks.cpp) --------------------------------

// The marks drawn over the cells by XOR. What is drawn is kept per window, so that a mark is
// always taken away where it was drawn.
void YiTableToggleFrame(void* table, YiTableState* state);
void YiTableToggleCell(void* table, YiTableState* state);
// Take away the focus cell highlight or the focus frame of `window` when it is drawn (before a
// paint covers it).
void YiTableUnmarkCell(HWND window);
void YiTableUnmarkFrame(HWND window);
// The window's marks and its drag line are taken away and forgotten (it goes).
void YiTableMarksForget(HWND window);
void YiTablePressLook(void* table, YiTableState* state, const YiTableRect& cell, bool pressed);
void YiTableDragLine(uintptr_t window, const YiTableRect& rect, bool erase);
// The brush of the drag line drawn in `window`, null when none is.
HBRUSH YiTableDragBrush(HWND window);
