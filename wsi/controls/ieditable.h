// The portable logic of edit fields' window halves: the text a native edit control shows for
// a field's content (CR-LF line ends, the window code page, the `.maxchars` cut) and back,
// with the selection positions shifted by the line ends before them; the key table that says
// what a key does to a plain or a formatted field; whether leaving a field changed it; and
// the small record through which each side reaches its native edit control. The Win32
// side sends the control messages (wsimsw/controls/ieditable.cpp); the headless side keeps a
// simulated control (wsiheadless/iedit.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Change bits of YiEditableShow.
enum : uint32_t {
    YI_SHOW_MAXCHARS = 0x1,
    YI_SHOW_FORMAT = 0x2,
    YI_SHOW_CONTENT = 0x4,
    YI_SHOW_STARTSEL = 0x8,
    YI_SHOW_ENDSEL = 0x10,
    YI_SHOW_RENEWCOPY = 0x20, // the focus owner's copy is taken again before the text is set
};

// --- line ends and positions ------------------------------------------------------------

// The number of '\n' among the first `length` characters of `text` (stops at its end).
int YiCountNewlines(const char* text, size_t length);

// What a native control shows for a field: the text and the selection in its positions.
struct YiControlText {
    std::string text;
    int start = 0, end = 0;
};
// A field's content (internal character set, '\n' line ends; null as empty) as the control
// shows it: the window code page, CR-LF line ends, cut to `maxChars` characters (0: no limit)
// without ever splitting a CR-LF; the selection shifted by the line ends before each position
// and kept inside the text. False when the text cannot be converted.
bool YiEditableToControl(const char* content, int start, int end, int maxChars, YiControlText* out);
// The control's text and selection back as content: each position lowered by the line ends
// before it in the control's text, CR-LF made '\n'. False when the text cannot be converted.
bool YiEditableFromControl(std::string_view control, int start, int end, std::string* content,
                           int* contentStart, int* contentEnd);

// --- the native edit control ------------------------------------------------------------

// How a side reaches a field's native edit control (the edit part of a combo box for a
// pop-up text). Positions are the control's.
struct YiEditOps {
    void (*setText)(uintptr_t window, const char* text);
    std::string (*text)(uintptr_t window);
    void (*selection)(uintptr_t window, int* start, int* end);
    void (*select)(uintptr_t window, int start, int end);
    void (*limit)(uintptr_t window, int chars); // 0: the control's own maximum
    void (*readOnly)(uintptr_t window, bool on);
    void (*margins)(uintptr_t window, int pixels); // left and right
    void (*scrollCaret)(uintptr_t window);
};
// The ops of an edit control, or of a combo box's edit part.
const YiEditOps& YiEditControl(bool combo);

// The clipboard's text: the characters between two positions of `text` (either order) put
// there as plain text (false when the clipboard could not take it, nothing kept), and the
// plain text it holds (none when absent, or when it is longer than 0xFFFF bytes: then
// `tooLong` is set).
bool YiClipboardPutText(uintptr_t window, std::string_view text, int from, int to);
std::optional<std::string> YiClipboardGetText(uintptr_t window, bool* tooLong = nullptr);
constexpr size_t YI_CLIPBOARD_MAX = 0xFFFF;
// The text a paste inserts: the clipboard's, none when it holds none; a text too long to
// paste is refused with a beep.
std::optional<std::string> YiEditablePasteText(uintptr_t window);

// A field's side margins in pixels for `.xmargin`, or -1 where the margins stay as they are
// (outside 0..99, or the dialog keeps its margins).
int YiEditableMarginOf(int xmargin, bool dialogKeepsMargins);
void YiEditableSetMargins(const YiEditOps& ops, uintptr_t window, int xmargin,
                          bool dialogKeepsMargins);

// A field as YiEditableShow and YiEditableReadBack see it.
struct YiFieldView {
    const char* content; // null as empty
    int startsel, endsel;
    int maxChars;        // 0: no limit
    const char* display; // a formatted field's display text, null for a plain field
    int displayCursor, displayAnchor;
    bool overwrite; // a formatted field in overwrite mode
};
// What YiEditableShow wrote to the control: the text (empty when not written) and whether
// it was written.
struct YiShown {
    bool textWritten = false;
    YiControlText control;
};
// Writes a field's limit (bits 0x3), text (bits 0x7) and selection (any of 0x1F) to its
// control. A formatted field in overwrite mode with an empty selection inside the text
// selects one character. False when the text could not be converted.
bool YiEditableShow(const YiEditOps& ops, uintptr_t window, const YiFieldView& field, uint32_t bits,
                    bool editControl, YiShown* shown = nullptr);
// Reads a plain field's text and selection back from its control.
bool YiEditableReadBack(const YiEditOps& ops, uintptr_t window, std::string* content, int* startsel,
                        int* endsel);

// --- focus ------------------------------------------------------------------------------

// The copy of a field's content taken when it gained the focus: none when it could not be
// taken; a null content is kept apart from an empty one.
struct YiFocusCopy {
    bool taken = false;
    bool null = true;
    std::string text;
};
YiFocusCopy YiFocusCopyOf(const char* content);
// Whether leaving an entered field adds `modified`: its content differs from the copy (null
// and empty differ), it is not the focus owner, or the program changed it since it gained the
// focus. Without a copy only the last two decide.
bool YiEditableModified(const char* content, const YiFocusCopy& copy, bool owner,
                        bool changedByProgram);

// --- keys -------------------------------------------------------------------------------

// What a key pressed in a field does.
enum class YiEditAction : uint8_t {
    Default,          // the control's own procedure
    Refresh,          // the overwrite mode changed: the control shows it
    Paste,            // WM_PASTE per repeat
    Cut,              // WM_CUT per repeat while a selection exists
    Copy,             // WM_COPY likewise
    DeleteBack,       // a selection cleared, else the character before the caret
    DeleteForward,    // a selection cleared, else the character after the caret
    Return,           // a line break, or the field left with Enter
    Escape,           // the selection collapses to its end
    Move,             // caret keys through the format
    CharinputDefault, // `charinput` queued, then the control's procedure
};
// The key (virtual key) with the modifier byte (YI_MOD_ALT, YI_MOD_CTRL, YI_MOD_SHIFTKEY)
// in a formatted or a plain field.
YiEditAction YiEditKeyAction(uint8_t key, uint8_t modifiers, bool formatted);

// The format's cursor step of a caret key: the caret's move by the control (new - old), at
// least one to the right for Right and at most one to the left for Left.
int YiEditMoveStep(uint8_t key, int oldCaret, int newCaret);

// The display range a Backspace or Delete without a selection removes: [first, second), or
// nothing (first < 0) at the start or end of the text, which beeps.
struct YiEditRange {
    int first = -1, second = -1;
};
YiEditRange YiEditDeleteRange(YiEditAction action, int caret, int length);
