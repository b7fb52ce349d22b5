// The portable window-system logic of table fields: the state one table keeps while its window
// exists, the geometry (line sizes, layout, cell rectangles, the lines that fit, scroll bar
// ranges), the paint walk over the lines in the clip box, focus movement, scrolling, selection,
// hit tests, grid-line drags and the requests of class `tablefield`. Everything that needs a
// screen goes through YiTableSide(): the Win32 side (wsimsw/items/itable*.cpp) draws and sends
// the messages, the headless side (wsiheadless/itable.cpp) records them and answers from the
// test's configuration.
// Halves: wsi/items/itable*.cpp, wsimsw/items/itable*.cpp, wsiheadless/itable.cpp; the cell
// editor is wsi/items/itbledit.h.
#pragma once

#include <cstdint>
#include <vector>

#include "object/items/table.h"
#include "pk.h"
#include "wsi/itask.h"
#include "wsi/iwindata.h"

struct YTablefieldPart;

// A rectangle shaped like the system's: right and bottom are outside.
struct YiTableRect {
    int32_t left, top, right, bottom;
};

// Whether a point lies in a rectangle (right and bottom outside).
inline bool YiTableRectHas(const YiTableRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A resize zone: the grid line of a sizeable row or column as last painted.
struct YiTableZone {
    YiTableRect rect;
    uint16_t index;
};

// State flags of a table (YiTableState::flags).
enum : uint16_t {
    YITS_APPLYING = 0x1,    // the table is applying cell-editor attributes
    YITS_OPENKEY = 0x2,     // an edit is being opened by a key, a double click or 4860
    YITS_DEFERRED = 0x4,    // a scroll repaint waits for SB_ENDSCROLL
    YITS_FOCUS = 0x8,       // the table has the keyboard focus
    YITS_EDITFOCUS = 0x10,  // the cell editor has the keyboard focus
    YITS_FRAMEDRAWN = 0x20, // the focus frame is drawn
    YITS_CELLDRAWN = 0x40,  // the focus cell highlight is drawn
    YITS_ROWSALL = 0x80,    // no row is hidden
    YITS_COLSALL = 0x100,   // no column is hidden
    YITS_ROWRANGE = 0x200,  // the row scroll range is computed
    YITS_COLRANGE = 0x400,  // the column scroll range is computed
    YITS_OPENING = 0x800,   // the cell editor is being opened
    YITS_LINEMARKS = 0x780, // cleared when counts, header counts or visibility change
};

// The axes of a table, as in the cell storage: 0 rows, 1 columns.
enum { YI_TROWS = 0, YI_TCOLS = 1 };

// What the window side keeps of one table from create to destroy; the table's window data
// points to it (YiTableStateOf).
struct YiTableState {
    YiTableRect client, frame;
    YiTableRect corner, headRows, headCols, data; // the four regions
    YiTableRect vbar, hbar;                       // where the scroll bars stand
    YiTableRect focusRect;                        // the focus cell's rectangle
    uint16_t selRow[2], selCol[2];                // lowest and highest of the selection drawn last
    std::vector<YiTableZone> zones[2];            // resize zones of rows and columns
    YiTableMark edited;                           // the cell being edited, [0,0] none
    uint16_t flags;                               // YITS_
    bool buttonDown;                              // a click is being tracked
    YiTableMark downCell;                         // the cell the tracked click went down on
    // Per axis: the stored scroll range (valid while YITS_ROWRANGE / YITS_COLRANGE is set)
    // and the first line drawn last (what a scroll repaint measures from).
    uint16_t barMin[2], barMax[2], barPos[2];
    uint16_t drawnFirst[2];
    int32_t brushX, brushY; // brush origin offsets that keep patterns aligned while scrolling
    uintptr_t window;       // the table's window
    uintptr_t bars[2];      // the vertical and the horizontal scroll bar
};

// The state of a table object, or null (no window yet, or not a table).
YiTableState* YiTableStateOf(void* table);
// The diagnostic of an inconsistent internal call: "ASSERTION FAILED in \"%s\" line %d".
void YiTableAssert(const char* source, int line);
// The state made for a table when its window is made (false: no memory; the table keeps
// none), and freed when it goes.
bool YiTableStateMake(void* table);
void YiTableStateFree(void* table);

// --- the screen side ------------------------------------------------------------------------

// System sizes the portable code asks for.
enum YiTableMetric { YI_TM_CXVSCROLL, YI_TM_CYHSCROLL };

// Arrow states of a scroll bar (YiTableSide().setBar).
enum : unsigned {
    YI_TBAR_BOTH = 0,     // both arrows enabled
    YI_TBAR_NOUP = 1,     // the up or left arrow disabled
    YI_TBAR_NODOWN = 2,   // the down or right arrow disabled
    YI_TBAR_DISABLED = 3, // both disabled
};

// What the portable code asks of a screen. `window` is the table's window; the rest as named.
struct YiTableSideOps {
    int (*metric)(YiTableMetric which);
    // Invalidate a rectangle of the client area (null: all of it).
    void (*invalidate)(uintptr_t window, const YiTableRect* rect, bool erase);
    // SetScrollRange without redraw, SetScrollPos with redraw, then the arrows.
    void (*setBar)(uintptr_t bar, int minimum, int maximum, int position, unsigned arrows);
    // SetScrollPos only (a tracked thumb).
    void (*setBarPos)(uintptr_t bar, int position);
    // Moves `area` by dx, dy, invalidating what it uncovers, then updates the window at once.
    void (*scroll)(uintptr_t window, const YiTableRect& area, int dx, int dy);
    void (*update)(uintptr_t window);
    void (*beep)();
    // Mouse capture: take it, release it; whether `window` has it.
    void (*capture)(uintptr_t window);
    void (*release)();
    // WM_CANCELMODE to the window that has the capture, when one has.
    void (*cancelMode)();
    // Redraws the focus marks of the table whose state differs from what is drawn: the focus
    // frame around `frame`, and the focus cell highlight (its rectangle and text measured by
    // the side).
    void (*toggleFocus)(void* table, YiTableState* state, bool frame, bool cell);
    // The pressed look of a cell (or its released look).
    void (*pressFeedback)(void* table, YiTableState* state, const YiTableRect& cell, bool pressed);
    // The XOR line of a grid-line drag: drawn at `rect`, or erased when `erase`.
    void (*dragLine)(uintptr_t window, const YiTableRect& rect, bool erase);
    // Client point of a screen point: false without a window.
    bool (*toClient)(uintptr_t window, int32_t point[2]);
    // Text size of a cell text in a font object (0: the table's): width low, height high.
    uint32_t (*textSize)(void* table, PK_ID font, const char* text);
};
const YiTableSideOps& YiTableSide();

// --- geometry (wsi/items/itablegeom.cpp) ----------------------------------------------------

// The table's raster, width low and height high, as the `.Raster` inquiry answers.
uint32_t YiTableRaster(void* table);
// Pixel size of line `index` of an axis without its grid line, and the room it takes with it
// (0 for a hidden line). Summed in 32 bits by the callers.
int32_t YiTableLineSize(void* table, int axis, uint16_t index);
int32_t YiTableLineRoom(void* table, int axis, uint16_t index);
// Regions and bars for a client of width x height (-1, -1: the state's client rectangle).
void YiTableLayout(void* table, YiTableState* state, int32_t width, int32_t height);

// Colours and font of a cell as painting uses them (0: the table's own).
struct YiTableCellLook {
    PK_ID font, fgc, bgc;
};
// YiTableCellRect flags.
enum : unsigned {
    YI_TCR_ORIGIN = 0x1, // a cell outside the visible lines gets the rectangle at the data origin
    YI_TCR_CLIP = 0x2,   // a cell running past its region's end is clipped instead of failing
    YI_TCR_QUIET = 0x4,  // no diagnostic for hidden lines
};
// The rectangle of cell [row,col] in client coordinates and, when `look` is given, its font and
// colours. False when the cell is not shown (see the flags).
bool YiTableCellRect(void* table, YiTableState* state, uint16_t row, uint16_t col, YiTableRect* out,
                     YiTableCellLook* look, unsigned flags);
// The lines of an axis that fit in the data region from `line` on (forward) or back from it;
// with `store` the first visible line is adjusted so the lines shown fill the region; with
// `countHidden` hidden lines passed count too.
int YiTableFitLines(void* table, YiTableState* state, uint16_t line, bool forward, int axis,
                    bool store, bool countHidden);
// Range and position of an axis's scroll bar, then the bar set and the first line re-fitted.
void YiTableSetBar(void* table, YiTableState* state, int axis);
// Whether a cell is drawn selected (the selection predicate of painting).
bool YiTableShownSelected(void* table, uint16_t row, uint16_t col);
// The `.PrefSize` answer: width low, height high, each at most 0xFFFE.
uint32_t YiTablePrefSize(void* table);

// Coordinates the screen takes: every position and size the geometry hands out lies within
// -YI_TCOORD .. YI_TCOORD, whatever the lines add up to.
constexpr int32_t YI_TCOORD = 32767;
// `.sensitive`, and whether the table takes input (really sensitive).
bool YiTableSensitive(void* table);
bool YiTableReallySensitive(void* table);
// Width of the table's frame: `.borderwidth`, at least 3 when `.sensitive`, else at least 1.
int32_t YiTableFrameWidth(void* table);
// The data region's extent along an axis (rows: top and bottom, columns: left and right).
void YiTableDataSpan(const YiTableState* state, int axis, int32_t* from, int32_t* to);

// A walk along the lines of one axis of a table: one lookup cursor, and what the line sizes
// depend on read once (raster unit, shadow extras), for the loops over many lines. Indexes
// above the count are answered as hidden lines of no size.
struct YiTableLines {
    YiTableLines(void* table, int axis);
    const YTableAxis* axis;
    uint16_t count;  // lines of the axis
    uint16_t header; // header lines, at most the count
    uint32_t first;  // first visible data line: above the header lines (count + 1: none)
    bool headShown;  // the header part is shown
    bool visible(uint16_t index);
    uint32_t flags(uint16_t index);
    int32_t size(uint16_t index); // in pixels, without the grid line
    int32_t room(uint16_t index); // with the grid line; 0 for a hidden line
    // Sum of the rooms of lines from .. to (inclusive), stopping once above `limit`.
    int64_t span(uint32_t from, uint32_t to, int64_t limit = INT64_MAX);

  private:
    const YTableLine* line(uint16_t index);
    YTableLineCursor cursor_{};
    bool raster_;
    int32_t unit_, extra_;
};

// --- painting (wsi/items/itablepaint.cpp) ---------------------------------------------------

// One cell as the painter draws it.
// With `shadow` the rectangle is already 4 smaller at right and bottom: a 3-pixel shadow strip
// goes along its right and bottom edges, offset by 3. A selected cell's colours are already
// swapped (0: the system's highlight text and highlight colours).
struct YiTableCellPaint {
    YiTableRect rect;     // the cell without its grid lines
    YiTableRect textRect; // where the text goes: for one line the room it is aligned in
    const char* text;     // in the display code page
    bool singleLine;      // no line break: not measured, the painter aligns it in textRect
    PK_ID font, fgc, bgc; // resolved: the cell's, the header's, else the table's (0: system)
    unsigned align;       // DrawText alignment: 0 left, 1 centre, 2 right
    unsigned valign;      // 0 top, 1 centre, 2 bottom
    bool selected, sunken, shadow, header, grayed;
};
// What a paint draws, bound by the side to one device context.
struct YiTablePainter {
    void* ctx;
    void (*grid)(void* ctx, const YiTableRect& line); // a grid line across or down a region
    void (*cell)(void* ctx, const YiTableCellPaint& cell);
    void (*empty)(void* ctx, const YiTableRect& rest); // area with no cells
};
// Paints the regions that meet `clip` (client coordinates): only the lines that intersect it,
// and rebuilds the resize zones.
void YiTablePaint(void* table, YiTableState* state, const YiTableRect& clip,
                  const YiTablePainter& painter);
// The text a cell shows: through the cell's format, else its `.content`; in the module's one
// reused buffer (valid until the next call). Never null.
const char* YiTableCellText(void* table, uint16_t row, uint16_t col);
// Where a text of size w x h goes in a cell for the row and column alignments.
YiTableRect YiTableTextRect(const YiTableRect& cell, int32_t w, int32_t h, unsigned rowAlign,
                            unsigned colAlign);
// Redraws the focus marks that differ from the focus state.
void YiTableToggleFocus(void* table, YiTableState* state);

// One region as the paint walks it: its rectangle, the lines it shows of each axis, the
// header look it gives its cells and the resize zones it adds.
struct YiTablePaintArea {
    YiTableRect box;
    uint16_t rows[2], cols[2]; // first and last line of each axis
    bool header, shadow;       // a header region; cells drawn with a shadow
    PK_ID headFont, headFgc;   // 0: none
    bool rowZones, colZones;   // its sizeable rows / columns add resize zones
};
void YiTablePaintRegion(void* table, YiTableState* state, const YiTablePaintArea& area,
                        const YiTableRect& clip, const YiTablePainter& painter);
// Frees the cell text buffer (at shut-down).
void YiTableCellTextRelease();

// --- input (wsi/items/itableinput.cpp, itablemove.cpp, itablescroll.cpp) --------------------

// Whether a cell can take the focus.
bool YiTableFocusable(void* table, uint16_t row, uint16_t col);
// The next or previous focusable cell of a row or column; 0 when there is none. With `move`
// the cell found becomes the focus (YiTableGotoCell).
uint16_t YiTableCellRight(void* table, uint16_t row, uint16_t col, bool skipScrolled, bool move);
uint16_t YiTableCellDown(void* table, uint16_t row, uint16_t col, bool skipScrolled, bool move);
uint16_t YiTableCellLeft(void* table, uint16_t row, uint16_t col, uint16_t bound, bool move);
uint16_t YiTableCellUp(void* table, uint16_t row, uint16_t col, uint16_t bound, bool move);
// 0 Home, 1 End, 2 Ctrl+Home, 3 Ctrl+End, 4 the first focusable visible cell. Whether a cell
// was found.
bool YiTableGotoEdge(void* table, int edge);
// Scrolls the cell into view, tells the parent its rectangle, makes it the focus cell.
void YiTableGotoCell(void* table, uint16_t row, uint16_t col);
void YiTableSetFocusCell(void* table, uint16_t row, uint16_t col, bool select);
// Scrolling: bar code (SB_ values, 4321 relative by `pos`), position, axis, from a key.
void YiTableScroll(void* table, int code, int pos, int axis, bool fromKey);
void YiTableScrollRepaint(void* table, YiTableState* state, int axis, uint16_t oldFirst);
// Selection on a click or Space; queues the events.
void YiTableSelect(void* table, uint16_t row, uint16_t col, bool selected, bool shift, bool ctrl);
// Hit tests in client coordinates: the cell (false: none) and its rectangle; the zone index
// (row low word, column high word) or -1.
bool YiTablePointToCell(void* table, YiTableState* state, int32_t x, int32_t y, YiTableMark* cell,
                        YiTableRect* rect);
int32_t YiTableHitBorder(YiTableState* state, int32_t x, int32_t y);
// The size a dragged line gets: in the line's units, clamped to 0..65535.
uint16_t YiTableDragSize(void* table, int axis, uint16_t index, int32_t moved);

// The bar codes of YiTableScroll (the system's SB_ values) and the relative one of our own.
enum : int {
    YI_TSB_LINEUP = 0,
    YI_TSB_LINEDOWN = 1,
    YI_TSB_PAGEUP = 2,
    YI_TSB_PAGEDOWN = 3,
    YI_TSB_THUMBPOSITION = 4,
    YI_TSB_THUMBTRACK = 5,
    YI_TSB_TOP = 6,
    YI_TSB_BOTTOM = 7,
    YI_TSB_ENDSCROLL = 8,
    YI_TSB_BY = 4321, // by `pos` lines
};

// Moves the first visible line of an axis by `lines` visible lines (hidden ones skipped),
// held within the scroll range, sets the bar and repaints. Whether it moved.
bool YiTableScrollLines(void* table, YiTableState* state, int axis, int lines);
// The focus line along an axis after a scroll: a visible one stays, one above the lines shown
// goes to the first focusable line shown, one below to the last; 0 without a focus cell.
uint16_t YiTableFirstFocusable(void* table, YiTableState* state, int axis);
// The pressed look of the focus cell: drawn or taken back when it differs from what the
// table shows (one table at a time is pressed).
void YiTablePressFeedback(void* table, YiTableState* state, bool pressed);

// The table window's input messages (the window procedure hands them over with the table's
// state): WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_CANCELMODE, WM_CAPTURECHANGED, WM_NCHITTEST and WM_DESTROY; others are left alone. True
// when the message was handled, with the procedure's answer in `*result`; false: the default
// processing. A grid-line drag runs from the button going down on a resize zone to the button
// going up (the new size is set), or to cancel mode, a capture change or the window's
// destruction (nothing is set); there is one in the program at a time.
bool YiTableInput(void* table, YiTableState* state, const YiMsg& msg, intptr_t* result);

// --- the class slots (wsi/items/itable.cpp) -------------------------------------------------

int YiTablefieldHandler(YiTask* task);
intptr_t YiTablefieldFilter(void* object, YiFilterArgs* args);
intptr_t YiTablefieldInqval(void* object, uint32_t attribute, intptr_t arg);

// The window class of tables.
constexpr const char* YI_TABLE_CLASS = "TPK_Table";
// Setval of a shown table (wsi/items/itableset.cpp): the plain handler first, then the action
// mask of the updates and its actions in their order, the editor's queue applied last.
int YiTableSetval(YiTask* task);
// The cell-editor calls the table's requests make: YiCellEditMessage and YiCellEditQueueAttr,
// unless a test records them in their place.
struct YiTableEditorCalls {
    intptr_t (*message)(void* table, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void (*queue)(void* table, uint32_t attribute, uint16_t row, uint16_t col);
};
YiTableEditorCalls& YiTableEditor();
