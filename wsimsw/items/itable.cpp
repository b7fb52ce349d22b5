// The window class of table fields: its registration, the resize cursors and the drag line's
// pattern made at start-up, and the window procedure. The procedure makes the two scroll bars,
// lays the table out when its size changes, paints through the portable paint walk, and hands
// scrolling to YiTableScroll and the keys and the mouse to the portable input code.
#include "wsimsw/items/itable.h"

#include <array>
#include <cstdint>

#include "file/error.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/items/itbledit.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/itable";

// The cursor over a column's grid line: a two-headed arrow across a double line ('#' black,
// '.' white, blank transparent). The row cursor is the same turned by a quarter. Hot spot at
// its middle.
constexpr int kCursorSize = 32, kHotSpot = 15;
constexpr std::array<const char*, kCursorSize> kColumnCursor = {
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "             .....              ",
    "             .#.#.              ", "             .#.#.              ",
    "             .#.#.              ", "             .#.#.              ",
    "       ...   .#.#.   ...        ", "      ..#.   .#.#.   .#..       ",
    "     ..##.   .#.#.   .##..      ", "    ..###.   .#.#.   .###..     ",
    "   ..####.....#.#.....####..    ", "   .#######################.    ",
    "   ..####.....#.#.....####..    ", "    ..###.   .#.#.   .###..     ",
    "     ..##.   .#.#.   .##..      ", "      ..#.   .#.#.   .#..       ",
    "       ...   .#.#.   ...        ", "             .#.#.              ",
    "             .#.#.              ", "             .#.#.              ",
    "             .#.#.              ", "             .....              ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// The drag line's pattern: every other pixel, rows of one word.
constexpr std::array<WORD, 8> kDragPattern = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

struct ItableModule {
    HCURSOR cursors[2] = {}; // rows, columns
    HBITMAP pattern = nullptr;
} module;

// A cursor from the picture, read across (columns) or down (rows).
HCURSOR itableMakeCursor(bool turned) {
    constexpr int kRowBytes = kCursorSize / 8;
    std::array<BYTE, kCursorSize * kRowBytes> andMask{}, xorMask{};
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x) {
            const char c = turned ? kColumnCursor[x][y] : kColumnCursor[y][x];
            const auto bit = static_cast<BYTE>(0x80 >> (x % 8));
            const int at = y * kRowBytes + x / 8;
            if (c == ' ') andMask[at] |= bit;
            if (c == '.') xorMask[at] |= bit;
        }
    return CreateCursor(GetModuleHandleA(nullptr), kHotSpot, kHotSpot, kCursorSize, kCursorSize,
                        andMask.data(), xorMask.data());
}
} // namespace

int YiTableRegister() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = YiTableProc;
    wc.cbWndExtra = 8; // the vertical and the horizontal scroll bar
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWFRAME + 1));
    wc.lpszClassName = YI_TABLE_CLASS;
    if (RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return 1;
    return Y_RAISE(YE_RegisterClass, 1);
}

int YiTableInit() {
    if (!module.cursors[YI_TROWS]) module.cursors[YI_TROWS] = itableMakeCursor(true);
    if (!module.cursors[YI_TCOLS]) module.cursors[YI_TCOLS] = itableMakeCursor(false);
    if (!module.pattern) module.pattern = CreateBitmap(8, 8, 1, 1, kDragPattern.data());
    return 1;
}

void YiTableExit() {
    for (HCURSOR& c : module.cursors) {
        if (c) DestroyCursor(c);
        c = nullptr;
    }
    if (module.pattern) DeleteObject(module.pattern);
    module.pattern = nullptr;
    YiTableCellTextRelease();
}

HCURSOR YiTableResizeCursor(int axis) {
    return axis == YI_TROWS || axis == YI_TCOLS ? module.cursors[axis] : nullptr;
}

HBITMAP YiTableDragPattern() {
    return module.pattern;
}

// --- the window procedure ---------------------------------------------------------------------

namespace {
// The editor closes when the table moves or changes its size, if it shows only while editing.
constexpr uintptr_t kCloseMoved = uintptr_t{YI_CEC_MOVED} | YI_CEB_SHOWN;

// The scroll bar of an axis, kept in the window's words 0 and 4. Window handles are 32-bit
// values in 64-bit programs too.
HWND itableBar(HWND window, int axis) {
    return static_cast<HWND>(LongToHandle(GetWindowLongA(window, axis * 4)));
}

void itablePlaceBar(HWND bar, const YiTableRect& r) {
    if (!bar) return;
    MoveWindow(bar, r.left, r.top, r.right > r.left ? r.right - r.left : 0,
               r.bottom > r.top ? r.bottom - r.top : 0, TRUE);
}

// WM_CREATE: the regions, the two bars where they stand and their ranges; -1 when a bar cannot
// be made.
LRESULT itableCreate(HWND window, void* table, YiTableState* state) {
    state->window = reinterpret_cast<uintptr_t>(window);
    RECT client{};
    GetClientRect(window, &client);
    YiTableLayout(table, state, client.right, client.bottom);
    constexpr DWORD kStyles[2] = {WS_CHILD | WS_VISIBLE | SBS_VERT,
                                  WS_CHILD | WS_VISIBLE | SBS_HORZ};
    HWND bars[2] = {};
    for (int axis : {YI_TROWS, YI_TCOLS}) {
        bars[axis] = CreateWindowExA(0, "scrollbar", nullptr, kStyles[axis], 0, 0, 0, 0, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(YI_TABLE_BAR_ID)),
                                     GetModuleHandleA(nullptr), nullptr);
        if (!bars[axis]) {
            if (bars[YI_TROWS]) DestroyWindow(bars[YI_TROWS]);
            return -1;
        }
        SetWindowLongA(window, axis * 4, HandleToLong(bars[axis]));
        state->bars[axis] = reinterpret_cast<uintptr_t>(bars[axis]);
    }
    itablePlaceBar(bars[YI_TROWS], state->vbar);
    itablePlaceBar(bars[YI_TCOLS], state->hbar);
    YiTableSetBar(table, state, YI_TROWS);
    YiTableSetBar(table, state, YI_TCOLS);
    return 0;
}

// WM_SIZE: the editor closes (it stood over a cell that may move); unless minimized the table
// is laid out again and its bars follow.
void itableSize(HWND window, void* table, YiTableState* state, WPARAM how, LPARAM size) {
    YiCellEditMessage(table, YI_CE_CLOSE, kCloseMoved, 0);
    if (how == SIZE_MINIMIZED) return;
    YiTableLayout(table, state, LOWORD(size), HIWORD(size));
    itablePlaceBar(itableBar(window, YI_TROWS), state->vbar);
    itablePlaceBar(itableBar(window, YI_TCOLS), state->hbar);
    YiTableSetBar(table, state, YI_TROWS);
    YiTableSetBar(table, state, YI_TCOLS);
}

// Patterns line up with the screen, moved along by what the table scrolled.
void itableBrushOrigin(HWND window, const YiTableState* state, HDC dc) {
    POINT at{state->brushX, state->brushY};
    ClientToScreen(window, &at);
    SetBrushOrgEx(dc, (at.x % 8 + 8) % 8, (at.y % 8 + 8) % 8, nullptr);
}

// WM_PAINT: the cells in the clip box through the portable walk. The focus cell highlight is
// taken away first: the walk draws it again over the new cells.
void itablePaint(HWND window, void* table, YiTableState* state) {
    YiTableUnmarkCell(window);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc && !IsRectEmpty(&ps.rcPaint)) {
        itableBrushOrigin(window, state, dc);
        RECT box{};
        GetClipBox(dc, &box);
        YiTableGdi gdi;
        const YiTablePainter painter = YiTableGdiBegin(table, window, dc, &gdi);
        YiTablePaint(table, state, {box.left, box.top, box.right, box.bottom}, painter);
        YiTableGdiEnd(&gdi);
    }
    EndPaint(window, &ps);
}

// WM_VSCROLL, WM_HSCROLL: from the table's own bar (or none) to the scrolling code.
void itableScroll(HWND window, void* table, int axis, WPARAM code, LPARAM from) {
    if (from && reinterpret_cast<HWND>(from) != itableBar(window, axis)) return;
    YiTableScroll(table, LOWORD(code), HIWORD(code), axis, false);
}

// WM_SETCURSOR: the resize cursor over a sizeable grid line.
bool itableCursor(HWND window, YiTableState* state, WPARAM over, LPARAM hit) {
    if (reinterpret_cast<HWND>(over) != window || LOWORD(hit) != HTCLIENT) return false;
    POINT at{};
    if (!GetCursorPos(&at) || !ScreenToClient(window, &at)) return false;
    const int32_t zone = YiTableHitBorder(state, at.x, at.y);
    if (zone == -1) return false;
    HCURSOR cursor = YiTableResizeCursor(zone & 0xFFFF ? YI_TROWS : YI_TCOLS);
    if (!cursor) return false;
    SetCursor(cursor);
    return true;
}

// WM_DESTROY: a drag in the table ends, its marks go, and the state forgets the window.
void itableDestroyed(HWND window, void* table, YiTableState* state) {
    const YiMsg m{reinterpret_cast<uintptr_t>(window), WM_DESTROY, 0, 0};
    intptr_t ignored = 0;
    YiTableInput(table, state, m, &ignored);
    YiTableMarksForget(window);
    state->window = 0;
    state->bars[YI_TROWS] = state->bars[YI_TCOLS] = 0;
}

// Messages the portable input code takes: keys, characters, the mouse, the end of a capture
// and the hit test.
bool itableIsInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
    case WM_NCHITTEST: return true;
    default: return false;
    }
}

// The table of a window and its state, or null: a window whose table is gone answers as a
// plain window; a table without a state, or whose state names another window, is an
// inconsistency.
YiTableState* itableStateOf(HWND window, void* table) {
    if (!table) return nullptr;
    YiTableState* state = YiTableStateOf(table);
    if (!state || (state->window && state->window != reinterpret_cast<uintptr_t>(window))) {
        YiTableAssert("itable", __LINE__);
        return nullptr;
    }
    return state;
}
} // namespace

LRESULT CALLBACK YiTableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    const PK_ID id = YiWsiIdToObject(static_cast<unsigned>(GetDlgCtrlID(window)) & 0xFFFF);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    void* table = lock.object();
    YiTableState* state = itableStateOf(window, table);
    if (!state) {
        if (message == WM_CREATE) return -1;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: return itableCreate(window, table, state);
    case WM_SIZE: itableSize(window, table, state, wParam, lParam); return 0;
    case WM_MOVE: YiCellEditMessage(table, YI_CE_CLOSE, kCloseMoved, 0); return 0;
    case WM_PAINT: itablePaint(window, table, state); return 0;
    case WM_ERASEBKGND: return YiTableEraseFrame(table, state, reinterpret_cast<HDC>(wParam));
    case WM_VSCROLL: itableScroll(window, table, YI_TROWS, wParam, lParam); return 0;
    case WM_HSCROLL: itableScroll(window, table, YI_TCOLS, wParam, lParam); return 0;
    case WM_SETCURSOR:
        if (itableCursor(window, state, wParam, lParam)) return TRUE;
        break;
    case WM_DESTROY: itableDestroyed(window, table, state); return 0;
    default:
        if (itableIsInput(message)) {
            YiMsg m{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
            intptr_t result = 0;
            if (YiTableInput(table, state, m, &result)) return result;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
