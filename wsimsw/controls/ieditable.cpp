// Win32 edit controls of edit fields: the messages that set and read their text, selection,
// limit, read-only state and margins (an edit control's EM_ messages, or a combo box's CB_
// messages for its edit part), the clipboard's plain text, and the messages of a field's
// control: focus, keys and characters in, the clipboard and the mouse's selection.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "object/controls/editable.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "wsi/controls/ieditable.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/controls/iedittext.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ikeys.h"
#include "wsi/imonitor.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

namespace {
HWND ieditableHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

void setText(uintptr_t window, const char* text) {
    SetWindowTextA(ieditableHwnd(window), text);
}

// The buffer has room for the terminator, and the result is cut to the count GetWindowTextA
// copied, clamped to [0,length]. For example, length 5 with 3 copied gives "abc", and a failed
// read gives an empty string.
std::string ieditableText(uintptr_t window) {
    const int length = GetWindowTextLengthA(ieditableHwnd(window));
    if (length <= 0) return {};
    std::string out(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(ieditableHwnd(window), out.data(), length + 1);
    out.resize(static_cast<size_t>(std::clamp(got, 0, length)));
    return out;
}

// EM_GETSEL writes both ends, with the end one past the last selected character: "ell" selected in
// "hello" gives 1 and 4.
void editSelection(uintptr_t window, int* start, int* end) {
    DWORD first = 0, second = 0;
    SendMessageA(ieditableHwnd(window), EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                 reinterpret_cast<LPARAM>(&second));
    *start = static_cast<int>(first);
    *end = static_cast<int>(second);
}
void editSelect(uintptr_t window, int start, int end) {
    SendMessageA(ieditableHwnd(window), EM_SETSEL, static_cast<WPARAM>(start), end);
}
void editLimit(uintptr_t window, int chars) {
    SendMessageA(ieditableHwnd(window), EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}
void editReadOnly(uintptr_t window, bool on) {
    SendMessageA(ieditableHwnd(window), EM_SETREADONLY, on, 0);
}
// The same pixel count goes to both margins, packed as low and high words.
void editMargins(uintptr_t window, int pixels) {
    SendMessageA(ieditableHwnd(window), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(pixels, pixels));
}
void editScrollCaret(uintptr_t window) {
    SendMessageA(ieditableHwnd(window), EM_SCROLLCARET, 0, 0);
}

// CB_GETEDITSEL packs the start into the low word and the end into the high word: 0x00040001 gives
// 1 and 4.
void comboSelection(uintptr_t window, int* start, int* end) {
    const auto both = static_cast<DWORD>(SendMessageA(ieditableHwnd(window), CB_GETEDITSEL, 0, 0));
    *start = LOWORD(both);
    *end = HIWORD(both);
}
// MAKELPARAM keeps only 16 bits of each position.
void comboSelect(uintptr_t window, int start, int end) {
    SendMessageA(ieditableHwnd(window), CB_SETEDITSEL, 0, MAKELPARAM(start, end));
}
void comboLimit(uintptr_t window, int chars) {
    SendMessageA(ieditableHwnd(window), CB_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}
// A combo box's edit part takes neither a read-only state nor margins through the box.
void comboReadOnly(uintptr_t, bool) {}
void comboMargins(uintptr_t, int) {}
// Also a no-op, so callers can use either table without checking the control's kind.
void comboScrollCaret(uintptr_t) {}

constexpr YiEditOps kEdit = {setText,   ieditableText, editSelection, editSelect,
                             editLimit, editReadOnly,  editMargins,   editScrollCaret};
constexpr YiEditOps kCombo = {setText,    ieditableText, comboSelection, comboSelect,
                              comboLimit, comboReadOnly, comboMargins,   comboScrollCaret};
} // namespace

// Both tables share the window-text calls, which work on edit controls and combo boxes alike.
const YiEditOps& YiEditControl(bool combo) {
    return combo ? kCombo : kEdit;
}

// Bounds may be reversed or out of range. For "abcdef" with from 4 and to 1, first is 1, second is
// 4 and n is 3, so "bcd" is copied with its terminator. An empty range puts an empty string. Every
// failure path frees the block and returns false.
bool YiClipboardPutText(uintptr_t window, std::string_view text, int from, int to) {
    const int length = static_cast<int>(text.size());
    const int first = std::clamp(std::min(from, to), 0, length);
    const int second = std::clamp(std::max(from, to), 0, length);
    const auto n = static_cast<size_t>(second - first);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
    if (!block) return false;
    auto* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(p, text.data() + first, n);
    p[n] = '\0';
    GlobalUnlock(block);
    // Opening fails while another window holds the clipboard; the block is still ours then and is
    // freed.
    if (!OpenClipboard(ieditableHwnd(window))) {
        GlobalFree(block);
        return false;
    }
    // Once the clipboard holds the block it is the system's; until then it is ours to free.
    const bool held = EmptyClipboard() && SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    if (!held) GlobalFree(block);
    return held;
}

// Gives nullopt when there is no CF_TEXT, the clipboard or data can't be had, or the text is
// longer than YI_CLIPBOARD_MAX. tooLong is set only in that last case, so callers can tell it
// apart.
std::optional<std::string> YiClipboardGetText(uintptr_t window, bool* tooLong) {
    if (tooLong) *tooLong = false;
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(ieditableHwnd(window)))
        return std::nullopt;
    std::optional<std::string> out;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
            // strnlen stops at the block's size and at one past the limit. With a limit of 10 and
            // 15 characters, room is 11 and n is 11, which is over the limit, so the text is too
            // long.
            const size_t room = std::min<size_t>(GlobalSize(data), YI_CLIPBOARD_MAX + 1);
            const size_t n = strnlen(p, room);
            if (n <= YI_CLIPBOARD_MAX)
                out.emplace(p, n);
            else if (tooLong)
                *tooLong = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return out;
}

// --- the field's messages ------------------------------------------------------------------

namespace {
// Whether the focus came from the window of another engine object.
bool fromOther(void* object, HWND previous) {
    if (!previous) return false;
    // A zero reply counts as no engine object.
    const auto id = static_cast<PK_ID>(SendMessageA(previous, YIM_GETOBJECTID, 0, 0));
    return id && id != YHeader(object)->id;
}

// A formatted field's caret key: the control starts from the engine's selection and moves
// the caret itself; the format then takes the move.
void moveCaret(void* object, const YiFilterArgs* args, bool extend) {
    // The previous window procedure handles the key first, so the control moves the caret natively
    // before the selection is read back.
    const YiMsg* m = args->msg;
    const int anchor = YiEditableCaretFrom(object);
    const int old = YiEditableCaretOf(object);
    CallWindowProcA(reinterpret_cast<WNDPROC>(args->prevProc), ieditableHwnd(m->window), m->message,
                    m->wParam, m->lParam);
    int start = 0, end = 0;
    editSelection(m->window, &start, &end);
    // An empty selection, or one whose start isn't the anchor, puts the caret at the start;
    // otherwise it is at the end. With anchor 3, a selection of 3..5 gives 5, and 2..3 gives 2.
    const int caret = start == end || start != anchor ? start : end;
    YiEditableCaretMoved(object, static_cast<uint8_t>(m->wParam), old, caret, extend);
}

int repeatOf(const YiMsg* m) {
    // Key messages carry the repeat count in the low word of lParam; a count of 0 is taken as 1.
    return std::max(1, static_cast<int>(LOWORD(m->lParam)));
}
} // namespace

intptr_t YiEditableFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    // Windows that aren't subclassed go straight to the plain filter. In the switch, cases that
    // return early keep the message from YiPlainFilter, and those that break hand it on.
    if (!(args->flags & YIFA_SUBCLASSED)) return YiPlainFilter(object, args);
    switch (m->message) {
    case WM_SETFOCUS: {
        const intptr_t result = YiPlainFilter(object, args);
        // The field is told, after the plain filter has seen the focus arrive, whether the focus
        // came from another engine object.
        YiEditableEnter(object, fromOther(object, reinterpret_cast<HWND>(m->wParam)));
        return result;
    }
    case WM_KILLFOCUS: YiEditableLeave(object); break;
    case WM_KEYDOWN: {
        // Keys and characters are swallowed while the field doesn't own the focus.
        if (!YiEditableOwnsFocus(object)) return 0;
        // Only the Alt, Ctrl and Shift bits reach the field.
        const uint8_t mods = YiAccelModifiers() & (YI_MOD_ALT | YI_MOD_CTRL | YI_MOD_SHIFTKEY);
        switch (YiEditableKeyDown(object, static_cast<uint8_t>(m->wParam), mods, repeatOf(m))) {
        case YiKeyOutcome::Used: return 0;
        case YiKeyOutcome::MoveCaret: moveCaret(object, args, mods & YI_MOD_SHIFTKEY); return 0;
        case YiKeyOutcome::Control: break;
        }
        break;
    }
    case WM_CHAR:
        if (!YiEditableOwnsFocus(object)) return 0;
        if (YiEditableChar(object, static_cast<char>(m->wParam), repeatOf(m))) return 0;
        break;
    case WM_SETFONT: {
        const intptr_t result = YiPlainFilter(object, args);
        YiEditableFontChanged(object);
        return result;
    }
    case WM_LBUTTONUP: {
        const intptr_t result = YiPlainFilter(object, args);
        // The selection is read only after the plain filter has handled the release, so it is the
        // one the mouse made.
        YiEditableMouseSelected(object);
        return result;
    }
    case WM_CLEAR:
        // Returns 1 when the field handled the clear itself.
        if (YiEditableClipboard(object, YI_WM_CLEAR)) return 1;
        break;
    default: break;
    }
    return YiPlainFilter(object, args);
}

// `.Raster` (characters low, lines high in the argument) and `.PrefSize` (the characters and
// lines the text prefers) in pixels of the text's font.
intptr_t YiEdittextNativeInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute != YA_PrefSize && attribute != YA_Raster)
        return YiEdittextInqval(object, attribute, arg);
    const auto& record = *static_cast<YEdittextRecord*>(object);
    // .Raster takes its characters and lines from the argument; .PrefSize derives them from
    // maxchars and the multiline flag.
    const intptr_t raster = attribute == YA_Raster
                                ? arg
                                : static_cast<intptr_t>(YiEdittextPrefRaster(
                                      record.editable.editable.maxchars,
                                      record.editable.editable.flags & YED_MULTILINE_VALUE));
    // For .PrefSize with a non-null argument, 1 is written through it.
    if (attribute == YA_PrefSize && arg) *reinterpret_cast<int32_t*>(arg) = 1;
    const PK_ID font = YiObjectPart(object)->font;
    YiEditMeasure m{};
    // With no font of its own, the field is measured in the system font's metrics.
    m.raster = static_cast<uint32_t>(font ? YiInqval(font, YA_Raster, raster)
                                          : YiSysFontMetric(YA_Raster, raster));
    m.border = static_cast<uint32_t>(font ? YiInqval(font, YA_borderwidth, 0)
                                          : YiSysFontMetric(YA_borderwidth, 0));
    m.sysBorder = static_cast<uint32_t>(YiSysFontMetric(YA_borderwidth, 0));
    // A border width of -1 marks a field with no border.
    m.noBorder = record.edittext.borderwidth == -1;
    const YiWindowData* data = YiWindowDataOf(object);
    // Grows when the window has the 3D look or the platform flags carry YI_NEWSHELL.
    m.grow = (data && data->look3d) || (YiPlatformFlags() & YI_NEWSHELL);
    return YiEdittextSizeOf(m);
}
