// The portable window-system logic of the pop-up text (see wsi/controls/ipoptext.h).
#include "wsi/controls/ipoptext.h"

#include <algorithm>

#include "file/alloc.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/resources/format.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/itext.h"

namespace {
// This is the size of the buffer an unformatted entry text is copied into. It is also the most of
// the window text that CurSel searches with.
constexpr size_t kTextSize = 512;

// The format work record the entries' display texts are made in, kept between fills.
PK_FmtDisplay work;
// Raised while a user action queues its event.
int userChange = 0;

// The object must be a YPoptextRecord; the cast is not checked.
const YPoptextPart& ipoptextPart(void* object) {
    return static_cast<YPoptextRecord*>(object)->poptext;
}

// The entry's text through the format: its current-language string made a display text.
std::string ipoptextFormatted(PK_ID format, PK_ID text) {
    // A zero or dead text gives null, and the format is then given "".
    const char* value = text && YObjectIsLive(text) ? YTextGetString(text, -1) : nullptr;
    // The shared work record is emptied before each entry, so each entry starts from an empty
    // record.
    work.length = work.cursor = work.anchor = 0;
    if (work.text) work.text[0] = '\0';
    // A failed format, or one that leaves no buffer, makes the entry show "".
    if (!YFormatValueText(format, value ? value : "", 0, &work) || !work.text) return {};
    return work.text;
}
} // namespace

YiPopLook YiPoptextLookOf(uint32_t style) {
    switch (style) {
    case YPT_STYLE_ET: return YiPopLook::Edit;
    case YPT_STYLE_LB: return YiPopLook::List;
    default: return YiPopLook::Drop;
    }
}

// Drop, and any value outside the enum, leaves the switch and gets the drop-down-list bits.
uint32_t YiPoptextComboStyle(YiPopLook look) {
    constexpr uint32_t kVScroll = 0x200000, kSimple = 0x1, kDropDown = 0x2, kDropDownList = 0x3;
    constexpr uint32_t kAutoHScroll = 0x40, kNoIntegralHeight = 0x400;
    switch (look) {
    case YiPopLook::Edit: return kVScroll | kDropDown | kAutoHScroll;
    case YiPopLook::List: return kVScroll | kSimple | kAutoHScroll | kNoIntegralHeight;
    case YiPopLook::Drop: break;
    }
    return kVScroll | kDropDownList;
}

YiPopLook YiPoptextLook(void* object) {
    return YiPoptextLookOf(ipoptextPart(object).style);
}

YiPoptextData* YiPoptextDataOf(void* object) {
    return static_cast<YiPoptextData*>(YWsiPart(object));
}

std::string YiPoptextEntryText(void* object, unsigned i) {
    const YPoptextPart& p = ipoptextPart(object);
    if (i >= p.count || !p.items) return {};
    const PK_ID text = p.items[i].text;
    // The same object is read as a YEditableRecord to find its format.
    const PK_ID format = static_cast<YEditableRecord*>(object)->editable.format;
    if (format) return ipoptextFormatted(format, text);
    char buffer[kTextSize];
    // The marker argument is '&' only when YPT_MNEMONIC_VALUE is set, and '\0' otherwise.
    YiTextShown(text, buffer, sizeof buffer, (p.flags & YPT_MNEMONIC_VALUE) ? '&' : '\0');
    return buffer;
}

void YiPoptextFreeWork() {
    work.text = static_cast<char*>(YMemFree(work.text));
    work.length = work.cursor = work.anchor = 0;
}

int YiPoptextActiveEntry(void* object) {
    YPoptextPart& p = static_cast<YPoptextRecord*>(object)->poptext;
    // This runs only with entries and no active item. Then item 1 is chosen and YPT_ACTIVEITEM is
    // cleared. With no entries, `.active` is left unchanged.
    if (p.count && !p.active) {
        p.active = 1;
        p.flags &= ~uint32_t{YPT_ACTIVEITEM};
    }
    return p.active;
}

bool YiPoptextFill(void* object, const YiComboOps& ops) {
    YPoptextPart& p = static_cast<YPoptextRecord*>(object)->poptext;
    // Redraw is turned off before the list is emptied. It is turned on again after the loop
    // whether or not an add failed.
    ops.redraw(ops.ctx, false);
    ops.reset(ops.ctx);
    if (ops.reserve && p.count) ops.reserve(ops.ctx, p.count);
    // The loop stops at the first entry whose add returns a negative index.
    bool filled = true;
    for (unsigned k = 0; k < p.count && filled; ++k)
        filled = ops.add(ops.ctx, YiPoptextEntryText(object, k).c_str()) >= 0;
    ops.redraw(ops.ctx, true);
    if (!p.count) return filled;
    // The 1-based active item becomes the box's 0-based index: active 3 selects index 2.
    ops.setCurSel(ops.ctx, YiPoptextActiveEntry(object) - 1);
    return filled;
}

int YiPoptextCurSel(const YiComboOps& ops) {
    const int selected = ops.curSel(ops.ctx);
    // The box's index 2 is returned as 3.
    if (selected >= 0) return selected + 1;
    const std::string text = ops.text(ops.ctx);
    if (text.empty()) return 0; // every entry begins with ""
    // With no selection, window text "Ap" and a first match at index 0, the result is 1.
    const int found = ops.findPrefix(ops.ctx, text.substr(0, kTextSize).c_str());
    return found >= 0 ? found + 1 : 0;
}

void YiPoptextTakeSelection(void* object, int selection) {
    YPoptextPart& p = static_cast<YPoptextRecord*>(object)->poptext;
    p.flags &= ~uint32_t{YPT_ACTIVEITEM};
    // Values outside 0..65535 are clamped so they fit the 16-bit field: -1 becomes 0.
    p.active = static_cast<uint16_t>(std::clamp(selection, 0, 0xFFFF));
    // The guard lives to the end of the function, so the queued select passes `.SetupEvent` while
    // userChange is raised.
    YiPoptextUserChange user;
    YiQueueEventIndex(YEB_SELECT, object, p.active);
}

// This is a counter, not a flag, so nested guards keep it raised until the outermost one ends.
YiPoptextUserChange::YiPoptextUserChange() {
    ++userChange;
}
YiPoptextUserChange::~YiPoptextUserChange() {
    --userChange;
}

uint32_t YiPoptextGateEvent(uint32_t bits) {
    // Without a guard only the select bit is removed; the other bits pass unchanged.
    return userChange ? bits : bits & ~YEB_SELECT;
}

// --- sizes ----------------------------------------------------------------------------------

int YiPoptextButtonWidth(YiPopLook look, const YiPopMetrics& m) {
    if (!m.newShell) {
        // On the old shell, with sysMetric 8 and button 16, Drop gives 6 + 16 = 22.
        const int metric = m.sysMetric > 2 ? m.sysMetric - 2 : m.sysMetric;
        return metric + (look == YiPopLook::List ? m.hscroll : m.button);
    }
    switch (look) {
    case YiPopLook::List: return m.hscroll + m.sysMetric + 2;
    case YiPopLook::Edit:
        // With sysMetric 8, ownMetric 10 and button 16, Edit gives 8 + 5 + 16 = 29.
        return m.sysMetric + (std::max(m.ownMetric, m.sysMetric) + 1) / 2 + m.button;
    case YiPopLook::Drop: break;
    }
    return m.ownMetric / 2 + m.button;
}

void YiPoptextGrow(YiPopLook look, const YiPopMetrics& m, bool look3d, YiGeometry* g) {
    // With sysMetric 8 and button 16, this adds 50. That is the 2 * (sysMetric + 1 + button) that
    // YiPoptextDropWidth takes away again.
    if (look != YiPopLook::List) g->cx += 2 * (m.sysMetric + m.button) + 2;
    if (!look3d) return;
    // The 3D adjustment adds 1 to x and y and takes 2 from cx and cy. YiPoptextShrink does the
    // exact opposite.
    g->x += 1;
    g->y += 1;
    g->cx -= 2;
    g->cy -= 2;
}

void YiPoptextShrink(bool look3d, YiGeometry* g) {
    if (!look3d) return;
    g->x -= 1;
    g->y -= 1;
    g->cx += 2;
    g->cy += 2;
}

int YiPoptextDropHeight(const YiDropMetrics& d) {
    // The arithmetic is 64-bit, and the result is clamped to 0..INT32_MAX.
    const int64_t line = std::max(d.lineHeight, 1);
    const int64_t closed = int64_t{d.closedHeight} + (d.look3d ? 2 : 0);
    int64_t lines = d.showitem;
    // When showitem is 0, half the dialog height in lines, less one, is shown, and at least one
    // line. Example: a dialog height of 400 with 16-pixel lines gives 11 lines. With 5 entries and
    // a closed height of 20 in 3D, the result is 5*16 + 22 + 1 = 103.
    if (!lines) lines = std::max<int64_t>(d.dialogHeight / line / 2 - 1, 1);
    const int64_t height = line * std::min<int64_t>(d.entries, lines) + closed + 1;
    return static_cast<int>(std::clamp<int64_t>(height, 0, INT32_MAX));
}

int YiPoptextDropWidth(int width, const YiPopMetrics& m) {
    // The result is never negative.
    return std::max(width - 2 * (m.sysMetric + 1 + m.button), 0);
}

YiPrefSize YiPoptextPrefSize(const YiPrefMetrics& p) {
    YiPrefSize s{p.widest + p.buttonWidth, p.rasterHeight, 1};
    if (p.hasFont) {
        // When a < b, the height uses the mean of a and b, and the out value becomes (a - b) / 4 +
        // 1. Example: a = 4 and b = 10 give -6 / 4 + 1 = 0. Otherwise the height uses b, and the
        // out value stays 1.
        s.height = (p.a < p.b ? (p.a + p.b) / 2 : p.b) + p.fontHeight;
        if (p.a < p.b) s.out = (p.a - p.b) / 4 + 1;
    }
    if (p.look3d) {
        s.width += 2;
        s.height += 2;
    }
    return s;
}

intptr_t YiPoptextPortableInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_SetupEvent: {
        auto* record = reinterpret_cast<YEventRecord*>(arg);
        // A null record goes straight to the editable answer.
        if (record) {
            record->bits = YiPoptextGateEvent(record->bits);
            // When gating clears every bit, 0 is returned so the event is dropped.
            if (!record->bits) return 0;
        }
        break;
    }
    case YA_borderwidth: return YiPoptextLook(object) == YiPopLook::List ? 1 : 0x10000;
    default: break;
    }
    return YiEditableInqval(object, attribute, arg);
}

// A replayed select sets the recorded choice and is queued again with its index.
int YiPoptextReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    if (!event || !(event->events & YEB_SELECT)) return 0;
    YiReplayApply(task->object, event);
    // The event is queued with the recorded index, not the object's current one.
    YiQueueEventIndex(event->events, task->object, static_cast<uint16_t>(YiReplayIndex(event)));
    return 1;
}
