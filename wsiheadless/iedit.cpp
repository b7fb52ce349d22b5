// Headless edit controls: each window's text, selection, limit, read-only state and margins
// are kept as the engine wrote them, and the clipboard is a string.
#include <algorithm>

#include "wsi/controls/ieditable.h"
#include "wsiheadless/headless.h"

namespace {
// operator[] makes a default record for a window seen for the first time, so every operation,
// reads included, leaves an entry in YiHeadlessEdits (empty text, margins -1).
YiHeadlessEdit& at(uintptr_t window) {
    return YiHeadlessEdits()[window];
}

void setText(uintptr_t window, const char* text) {
    YiHeadlessEdit& e = at(window);
    e.text = text;
    // New text puts the selection back at 0..0 and is recorded as a "settext" native call; the
    // limit and read-only state are kept but never checked against the text.
    e.start = e.end = 0;
    YiHeadlessNative().push_back({"settext", window, 0});
}
std::string text(uintptr_t window) {
    return at(window).text;
}
void selection(uintptr_t window, int* start, int* end) {
    *start = at(window).start;
    *end = at(window).end;
}
// As the control does: positions beyond the text stand at its end.
void select(uintptr_t window, int start, int end) {
    // Each end is clamped on its own and the two are not put in order: with text "abc", select(2,
    // 99) keeps 2..3, select(-5, 1) keeps 0..1 and select(3, 1) stays 3..1.
    YiHeadlessEdit& e = at(window);
    const int length = static_cast<int>(e.text.size());
    e.start = std::clamp(start, 0, length);
    e.end = std::clamp(end, 0, length);
}
void limit(uintptr_t window, int chars) {
    at(window).limit = chars;
}
void readOnly(uintptr_t window, bool on) {
    at(window).readOnly = on;
}
void margins(uintptr_t window, int pixels) {
    at(window).margins = pixels;
}
void scrollCaret(uintptr_t window) {
    ++at(window).scrolls;
}

constexpr YiEditOps kIeditOps = {setText, text,     selection, select,
                                 limit,   readOnly, margins,   scrollCaret};
} // namespace

const YiEditOps& YiEditControl(bool) {
    return kIeditOps;
}

// The window is ignored and the range may come in either order: "hello" with from 4, to 1 gives
// first 1, second 4 and holds "ell"; out-of-range ends are clamped, so this never fails.
bool YiClipboardPutText(uintptr_t, std::string_view text, int from, int to) {
    const int length = static_cast<int>(text.size());
    const int first = std::clamp(std::min(from, to), 0, length);
    const int second = std::clamp(std::max(from, to), 0, length);
    YiHeadlessClipboard() =
        std::string(text.substr(static_cast<size_t>(first), static_cast<size_t>(second - first)));
    return true;
}

// A held text longer than YI_CLIPBOARD_MAX sets tooLong and gives none, just as an empty clipboard
// does (with tooLong false); tooLong may be null.
std::optional<std::string> YiClipboardGetText(uintptr_t, bool* tooLong) {
    const auto& held = YiHeadlessClipboard();
    const bool over = held && held->size() > YI_CLIPBOARD_MAX;
    if (tooLong) *tooLong = over;
    if (!held || over) return std::nullopt;
    return held;
}

// Function-local statics: created on first use and kept for the rest of the process.
std::map<uintptr_t, YiHeadlessEdit>& YiHeadlessEdits() {
    static std::map<uintptr_t, YiHeadlessEdit> edits;
    return edits;
}

std::optional<std::string>& YiHeadlessClipboard() {
    static std::optional<std::string> held;
    return held;
}
