// Edit fields between the engine and a native edit control (see wsi/controls/ieditable.h).
#include "wsi/controls/ieditable.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "file/alloc.h"
#include "object/core/codepage.h"
#include "object/core/text.h"
#include "wsi/core/ikeys.h"
#include "wsi/visual/iplain.h"

namespace {
// The window code page: the active one, else the system's.
int windowPage() {
    // YCodePageActive is asked twice. A zero answer means none is active, and the fixed fallback
    // number is used.
    return YCodePageActive() ? YCodePageActive() : 2;
}

// Deleter that releases YTextConvert's results with YMemFree whenever the owning pointer goes out
// of scope, on both the success and the failure path.
struct IeditableMemFree {
    void operator()(char* p) const { YMemFree(p); }
};
using Owned = std::unique_ptr<char, IeditableMemFree>;

// Converts `text` between code pages; callers pass 0 for the content side. A null result from
// YTextConvert answers false and leaves `out` untouched.
bool ieditableConvert(const char* text, int from, int to, std::string* out) {
    Owned converted(YTextConvert(text, nullptr, 0, from, to));
    if (!converted) return false;
    out->assign(converted.get());
    return true;
}

// Every position outside 0..length, negative ones included, becomes length (the end) rather than
// the nearer bound. Example: clampTo(-3, 10) = 10, clampTo(12, 10) = 10, clampTo(4, 10) = 4.
int clampTo(int position, int length) {
    return position < 0 || position > length ? length : position;
}
} // namespace

int YiCountNewlines(const char* text, size_t length) {
    if (!text) return 0;
    int count = 0;
    // Counting stops at `length` or at the first NUL, whichever comes first.
    for (size_t k = 0; k < length && text[k]; ++k) count += text[k] == '\n';
    return count;
}

bool YiEditableToControl(const char* content, int start, int end, int maxChars,
                         YiControlText* out) {
    if (!content) content = "";
    std::string page;
    if (!ieditableConvert(content, 0, windowPage(), &page)) return false;
    out->text.clear();
    // One extra byte is reserved per line end, for the CR inserted before each LF.
    out->text.reserve(page.size() + static_cast<size_t>(YiCountNewlines(page.data(), page.size())));
    for (char c : page) {
        if (c == '\n') out->text.push_back('\r');
        out->text.push_back(c);
    }
    // The cut counts control characters, CRs included. Example: "ab\r\nc" with maxChars 3 has '\r'
    // at 2 and '\n' at 3, so the cut moves to 2 and gives "ab".
    if (maxChars > 0 && out->text.size() > static_cast<size_t>(maxChars)) {
        auto cut = static_cast<size_t>(maxChars);
        if (out->text[cut - 1] == '\r' && out->text[cut] == '\n') --cut; // keep CR-LF whole
        out->text.resize(cut);
    }
    const int length = static_cast<int>(out->text.size());
    // A negative position means the end. Any other is moved right by the '\n' that come before it
    // in the original content (one CR each), then clamped into the cut text. Example: content
    // "a\nb", p = 3 gives 3 + 1 = 4, the end of "a\r\nb".
    const auto shift = [&](int p) {
        if (p < 0) return length;
        return clampTo(p + YiCountNewlines(content, static_cast<size_t>(p)), length);
    };
    out->start = shift(start);
    out->end = shift(end);
    return true;
}

bool YiEditableFromControl(std::string_view control, int start, int end, std::string* content,
                           int* contentStart, int* contentEnd) {
    std::string dense;
    dense.reserve(control.size());
    for (size_t k = 0; k < control.size(); ++k) {
        // Only the CR of a CR-LF pair is dropped; a lone CR stays in the text.
        if (control[k] == '\r' && k + 1 < control.size() && control[k + 1] == '\n') continue;
        dense.push_back(control[k]);
    }
    if (!ieditableConvert(dense.c_str(), windowPage(), 0, content)) return false;
    // The line ends before a position are counted in the control's own text: counting them
    // in the shorter content would miss some where line ends follow each other.
    const int length = static_cast<int>(control.size());
    // Example: control "a\r\nb" with p = 4 counts one LF before it, giving 3, the end of "a\nb". A
    // position outside 0..4 first becomes 4.
    const auto lower = [&](int p) {
        p = clampTo(p, length);
        return p - YiCountNewlines(control.data(), static_cast<size_t>(p));
    };
    *contentStart = lower(start);
    *contentEnd = lower(end);
    return true;
}

std::optional<std::string> YiEditablePasteText(uintptr_t window) {
    bool tooLong = false;
    // YiClipboardGetText sets tooLong. The refusal beep is given here, and the caller gets
    // whatever the clipboard call returned.
    auto text = YiClipboardGetText(window, &tooLong);
    if (tooLong) YiPlainRefuse();
    return text;
}

int YiEditableMarginOf(int xmargin, bool dialogKeepsMargins) {
    // Example: xmargin 5 gives 5 pixels. 100 or -1, or a dialog that keeps its margins, gives -1,
    // and YiEditableSetMargins then leaves the control alone.
    if (dialogKeepsMargins || xmargin < 0 || xmargin > 99) return -1;
    return xmargin;
}

void YiEditableSetMargins(const YiEditOps& ops, uintptr_t window, int xmargin,
                          bool dialogKeepsMargins) {
    const int pixels = YiEditableMarginOf(xmargin, dialogKeepsMargins);
    if (pixels >= 0) ops.margins(window, pixels);
}

bool YiEditableShow(const YiEditOps& ops, uintptr_t window, const YiFieldView& field, uint32_t bits,
                    bool editControl, YiShown* shown) {
    // Without any limit, format, content or selection bit the control is not touched; RENEWCOPY
    // alone does nothing here.
    if (!(bits & 0x1F)) return true;
    YiControlText control;
    // A formatted field shows its display text unconverted, with the anchor as start and the
    // cursor as end. A plain field's content goes through the code-page and CR-LF conversion, with
    // its selection shifted.
    if (field.display) {
        control.text = field.display;
        control.start = field.displayAnchor;
        control.end = field.displayCursor;
    } else if (!YiEditableToControl(field.content, field.startsel, field.endsel, field.maxChars,
                                    &control)) {
        return false;
    }
    if (bits & (YI_SHOW_MAXCHARS | YI_SHOW_FORMAT)) ops.limit(window, field.maxChars);
    const bool write = bits & (YI_SHOW_MAXCHARS | YI_SHOW_FORMAT | YI_SHOW_CONTENT);
    if (write) ops.setText(window, control.text.c_str());
    const int length = static_cast<int>(control.text.size());
    // Here positions are clamped to the nearer bound, unlike clampTo, so a negative display
    // position becomes 0.
    int start = std::clamp(control.start, 0, length);
    int end = std::clamp(control.end, 0, length);
    // Example: overwrite mode, caret at 2 in "abcd" selects 2..3, so the next typed character
    // replaces the 'c'. A caret already at the end keeps its empty selection.
    if (field.display && field.overwrite && start == end && end < length) ++end;
    ops.select(window, start, end);
    if (editControl) ops.scrollCaret(window);
    if (shown) *shown = YiShown{write, control};
    return true;
}

bool YiEditableReadBack(const YiEditOps& ops, uintptr_t window, std::string* content, int* startsel,
                        int* endsel) {
    int start = 0, end = 0;
    ops.selection(window, &start, &end);
    return YiEditableFromControl(ops.text(window), start, end, content, startsel, endsel);
}

YiFocusCopy YiFocusCopyOf(const char* content) {
    YiFocusCopy copy;
    copy.taken = true;
    copy.null = !content;
    if (content) copy.text = content;
    return copy;
}

bool YiEditableModified(const char* content, const YiFocusCopy& copy, bool owner,
                        bool changedByProgram) {
    // A field that is not the owner, or one the program changed, always counts as modified.
    // Without a copy, nothing else counts. When either side is null, it counts only if exactly one
    // is. Example: content "" against a null copy gives true.
    if (!owner || changedByProgram) return true;
    if (!copy.taken) return false;
    if (!content || copy.null) return !content != copy.null;
    return copy.text != content;
}

// --- keys -------------------------------------------------------------------------------

namespace {
// Virtual-key codes of the keys named in the table.
enum : uint8_t {
    kBack = 0x08,
    kReturn = 0x0D,
    kEscape = 0x1B,
    kLeft = 0x25,
    kRight = 0x27,
    kInsert = 0x2D,
    kDelete = 0x2E,
};
// The mask of all three modifiers: rows with this mask require exactly their `required` modifiers
// and no others.
constexpr uint8_t kMods = YI_MOD_ALT | YI_MOD_CTRL | YI_MOD_SHIFTKEY;

// A key matches a row when (modifiers & mask) == required; the first match counts.
struct IeditableKeyRow {
    uint8_t key;
    uint8_t required, mask;
    YiEditAction formatted, plain;
};
using A = YiEditAction;
// The first matching row wins. Rows with mask 0 match any modifiers, and the caret rows only
// exclude Alt. Example: Ctrl+Insert stops at the third row (Copy when formatted, Default when
// plain). Shift+Ctrl+Insert matches no Insert row and gives Default.
constexpr IeditableKeyRow kIeditableKeys[] = {
    {kInsert, 0, kMods, A::Refresh, A::Default},
    {kInsert, YI_MOD_SHIFTKEY, kMods, A::Paste, A::CharinputDefault},
    {kInsert, YI_MOD_CTRL, kMods, A::Copy, A::Default},
    {'V', YI_MOD_CTRL, kMods, A::Paste, A::Default},
    {kDelete, YI_MOD_SHIFTKEY, kMods, A::Cut, A::CharinputDefault},
    {'X', YI_MOD_CTRL, kMods, A::Cut, A::Default},
    {'C', YI_MOD_CTRL, kMods, A::Copy, A::Default},
    {kBack, 0, 0, A::DeleteBack, A::Default},
    {kDelete, 0, 0, A::DeleteForward, A::Default},
    {kReturn, 0, 0, A::Return, A::Return},
    {kEscape, 0, 0, A::Escape, A::Default},
    {0x21, 0, YI_MOD_ALT, A::Move, A::Default}, // Page up
    {0x22, 0, YI_MOD_ALT, A::Move, A::Default}, // Page down
    {0x23, 0, YI_MOD_ALT, A::Move, A::Default}, // End
    {0x24, 0, YI_MOD_ALT, A::Move, A::Default}, // Home
    {kLeft, 0, YI_MOD_ALT, A::Move, A::Default},
    {0x26, 0, YI_MOD_ALT, A::Move, A::Default}, // Up
    {kRight, 0, YI_MOD_ALT, A::Move, A::Default},
    {0x28, 0, YI_MOD_ALT, A::Move, A::Default}, // Down
};
} // namespace

YiEditAction YiEditKeyAction(uint8_t key, uint8_t modifiers, bool formatted) {
    for (const IeditableKeyRow& row : kIeditableKeys)
        if (row.key == key && (modifiers & row.mask) == row.required)
            return formatted ? row.formatted : row.plain;
    return A::Default;
}

int YiEditMoveStep(uint8_t key, int oldCaret, int newCaret) {
    const int step = newCaret - oldCaret;
    // Example: Left when the control did not move the caret (at the start) gives -1. Right that
    // jumped 3 gives 3. Any other key passes the raw difference through.
    if (key == kLeft) return std::min(step, -1);
    if (key == kRight) return std::max(step, 1);
    return step;
}

YiEditRange YiEditDeleteRange(YiEditAction action, int caret, int length) {
    // Example: DeleteBack at caret 0, or DeleteForward at caret 5 in a 5-character text, gives the
    // empty range {-1, -1}, as does any other action.
    if (action == A::DeleteBack && caret > 0) return {caret - 1, caret};
    if (action == A::DeleteForward && caret < length) return {caret, caret + 1};
    return {};
}
