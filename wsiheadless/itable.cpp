// The headless screen side of tables: every call recorded (YiHeadlessTableCalls), the system
// sizes and text sizes answered from the test's configuration (YiHeadlessTable).
#include <algorithm>
#include <cstring>

#include "wsi/items/itable.h"
#include "wsiheadless/headless.h"

namespace {
// Returns the stored copy, so the caller can fill the fields a to d; the reference holds only
// until the next record, because push_back may move the vector. A rect is kept as left, top,
// right, bottom, and a null rect marks the whole window.
YiHeadlessTableCall& itableRecord(const char* what, uintptr_t window, const YiTableRect* rect) {
    YiHeadlessTableCall call;
    call.what = what;
    call.window = window;
    call.whole = rect == nullptr;
    if (rect) {
        call.rect[0] = rect->left;
        call.rect[1] = rect->top;
        call.rect[2] = rect->right;
        call.rect[3] = rect->bottom;
    }
    YiHeadlessTableCalls().push_back(call);
    return YiHeadlessTableCalls().back();
}

// Only two metrics are known: any metric other than the vertical scroll bar's width answers the
// horizontal scroll bar's height.
int itableMetric(YiTableMetric which) {
    const YiHeadlessTableAnswers& a = YiHeadlessTable();
    return which == YI_TM_CXVSCROLL ? a.cxVScroll : a.cyHScroll;
}
void itableInvalidate(uintptr_t window, const YiTableRect* rect, bool erase) {
    itableRecord("invalidate", window, rect).a = erase;
}
// The scroll bar's handle goes in the window field; the range, the position and the arrows go in a
// to d.
void itableSetBar(uintptr_t bar, int minimum, int maximum, int position, unsigned arrows) {
    YiHeadlessTableCall& c = itableRecord("setBar", bar, nullptr);
    c.a = minimum;
    c.b = maximum;
    c.c = position;
    c.d = static_cast<int>(arrows);
}
void itableSetBarPos(uintptr_t bar, int position) {
    itableRecord("setBarPos", bar, nullptr).a = position;
}
void itableScroll(uintptr_t window, const YiTableRect& area, int dx, int dy) {
    YiHeadlessTableCall& c = itableRecord("scroll", window, &area);
    c.a = dx;
    c.b = dy;
}
void itableUpdate(uintptr_t window) {
    itableRecord("update", window, nullptr);
}
void itableBeep() {
    itableRecord("beep", 0, nullptr);
}
void itableCapture(uintptr_t window) {
    itableRecord("capture", window, nullptr);
    // Remembers the captured window so that a later cancelMode can report it; release sets it back
    // to 0.
    YiHeadlessTable().captured = window;
}
void itableRelease() {
    itableRecord("release", 0, nullptr);
    YiHeadlessTable().captured = 0;
}
void itableCancelMode() {
    // Records whichever window holds the capture at that moment, or 0 when none does.
    itableRecord("cancelMode", YiHeadlessTable().captured, nullptr);
}
// A null state is recorded as window 0.
void itableToggleFocus(void*, YiTableState* state, bool frame, bool cell) {
    YiHeadlessTableCall& c = itableRecord("toggleFocus", state ? state->window : 0, nullptr);
    c.a = frame;
    c.b = cell;
}
void itablePressFeedback(void*, YiTableState* state, const YiTableRect& cell, bool pressed) {
    itableRecord("pressFeedback", state ? state->window : 0, &cell).a = pressed;
}
void itableDragLine(uintptr_t window, const YiTableRect& rect, bool erase) {
    itableRecord("dragLine", window, &rect).a = erase;
}
// The point is left unchanged, and the conversion succeeds for any nonzero window.
bool itableToClient(uintptr_t window, int32_t[2]) {
    return window != 0; // every made-up window sits at the screen's origin
}
uint32_t itableTextSize(void*, PK_ID font, const char* text) {
    const YiHeadlessTableAnswers& a = YiHeadlessTable();
    if (a.textSize) return a.textSize(font, text ? text : "");
    size_t widest = 0, lines = 1, run = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        widest = std::max(widest, ++run);
    }
    const auto width = static_cast<uint32_t>(widest * static_cast<size_t>(a.charWidth));
    const auto height = static_cast<uint32_t>(lines * static_cast<size_t>(a.lineHeight));
    return std::min<uint32_t>(height, 0xFFFF) << 16 | std::min<uint32_t>(width, 0xFFFF);
}

// The order here must follow the order of the YiTableSideOps fields, because the entries are
// matched by position.
constexpr YiTableSideOps kItableOps = {
    itableMetric,      itableInvalidate,    itableSetBar,   itableSetBarPos, itableScroll,
    itableUpdate,      itableBeep,          itableCapture,  itableRelease,   itableCancelMode,
    itableToggleFocus, itablePressFeedback, itableDragLine, itableToClient,  itableTextSize};
} // namespace

const YiTableSideOps& YiTableSide() {
    return kItableOps;
}

std::vector<YiHeadlessTableCall>& YiHeadlessTableCalls() {
    static std::vector<YiHeadlessTableCall> calls;
    return calls;
}

// Tests set the answers here; YiHeadlessReset puts back the defaults.
YiHeadlessTableAnswers& YiHeadlessTable() {
    static YiHeadlessTableAnswers answers;
    return answers;
}
