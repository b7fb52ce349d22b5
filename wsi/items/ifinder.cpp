// The portable part of list boxes: styles, refresh masks, the selection merge, the fill over
// the control operations and the horizontal position arithmetic.
#include "wsi/items/ifinder.h"

#include <algorithm>

#include "object/core/class.h"
#include "object/core/enums.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/list.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/iwindata.h"

namespace {
// Pairs an attribute with the refresh-mask bit that stands for it.
struct MaskRow {
    uint32_t attribute;
    uint32_t bit;
};
// Searched in order by YiListboxMaskBit; an attribute missing here has bit 0, so its updates are
// neither put into a mask nor marked by YiListboxMarkUpdates.
constexpr MaskRow kMaskRows[] = {
    {YA_topitem, YILB_TOPITEM},       {YA_itemcount, YILB_ITEMCOUNT},
    {YA_active, YILB_ACTIVE},         {YA_activeitem, YILB_ACTIVEITEM},
    {YA_contentvec, YILB_CONTENTVEC}, {YA_content, YILB_CONTENT},
    {YA_firstchar, YILB_FIRSTCHAR},   {YA_open, YILB_OPEN},
    {YA_level, YILB_LEVEL},
};
} // namespace

// Answers the window part only for an object that has window data and a class derived from the
// list box class; anything else gets null.
YiListboxData* YiListboxDataOf(void* object) {
    YObjectHeader* h = YHeader(object);
    if (!h->wsi || !h->cls || !YClassDerives(h->cls, &YListboxClassRec)) return nullptr;
    return static_cast<YiListboxData*>(YWsiPart(object));
}

// The counters are pointers into the list part, so the window side writes its results straight
// back; `selstyle` is copied and later changes to it are not seen.
YiListFields YiListFieldsOf(void* object) {
    YListPart* p = YListPartOf(object);
    return {p->items, &p->count, &p->active, &p->top, &p->firstchar, p->selstyle};
}

// Shrinks the place by one pixel on each side. For example, 0,0 100x20 becomes 1,1 98x18, and
// YiListOutset with the same flag gives 0,0 100x20 back.
void YiListInset(YiGeometry* g, bool inset) {
    if (!inset) return;
    g->x += 1;
    g->y += 1;
    g->cx -= 2;
    g->cy -= 2;
}

void YiListOutset(YiGeometry* g, bool inset) {
    if (!inset) return;
    g->x -= 1;
    g->y -= 1;
    g->cx += 2;
    g->cy += 2;
}

YiSelStyle YiSelStyleOf(uint16_t selstyle) {
    switch (selstyle) {
    case YEN_multiple: return YiSelStyle::Multiple;
    case YEN_extended: return YiSelStyle::Extended;
    default: return YiSelStyle::Single;
    }
}

// The border bit is always set; the two selection bits exclude each other because a style holds
// one value.
uint32_t YiListboxStyle(YiSelStyle style) {
    uint32_t bits = YI_LBS_BASE | YI_LB_WS_BORDER;
    if (style == YiSelStyle::Multiple) bits |= YI_LBS_MULTIPLESEL;
    if (style == YiSelStyle::Extended) bits |= YI_LBS_EXTENDEDSEL;
    return bits;
}

uint32_t YiListboxMaskBit(uint32_t attribute) {
    for (const MaskRow& row : kMaskRows)
        if (row.attribute == attribute) return row.bit;
    return 0;
}

// The font check comes before the skip of handled entries, because `frameChanged` is about a font
// update that was already handled. Only entries whose status is still 0 add to the mask.
YiListboxMask YiListboxMaskOf(std::span<YWsiUpdate> updates) {
    YiListboxMask out{0, false, 0};
    for (YWsiUpdate& u : updates) {
        if (u.attribute == YA_font && u.status) out.frameChanged = true;
        if (u.status) continue;
        // `.bordercolor` is not in the bit table, so after it is failed here it adds nothing to
        // the mask below.
        if (u.attribute == YA_bordercolor) {
            u.status = YUPD_FAILED;
            ++out.marked;
        }
        out.mask |= YiListboxMaskBit(u.attribute);
    }
    return out;
}

// For example, a single-selection fill drops YILB_ACTIVE, so a waiting `.active` update is marked
// failed while a waiting `.content` update is marked done.
int YiListboxMarkUpdates(std::span<YWsiUpdate> updates, uint32_t mask) {
    int marked = 0;
    for (YWsiUpdate& u : updates) {
        const uint32_t bit = YiListboxMaskBit(u.attribute);
        if (u.status || !bit) continue;
        u.status = mask & bit ? YUPD_DONE : YUPD_FAILED;
        ++marked;
    }
    return marked;
}

// A two-cursor walk that needs `selected` in ascending order. With count 4 and selected {1,1,3,7},
// items 1 and 3 end up set and 0 and 2 end up cleared. The repeated 1 is passed over, and 7 is
// never reached. An item that already has the state it should have is left untouched.
int YiSelectionMerge(const YiListItems& list, std::span<const int> selected, bool firstOnly,
                     uint32_t* bits) {
    size_t next = 0;
    for (unsigned k = 0; k < list.count; ++k) {
        while (next < selected.size() && selected[next] < static_cast<int>(k)) ++next;
        const bool now = next < selected.size() && selected[next] == static_cast<int>(k);
        if (now == list.selected(k)) continue;
        list.mark(k, now);
        *bits |= now ? YEB_ACTIVATE : YEB_DEACTIVATE;
        // The item is marked and its bit added before the return; the items after it keep their
        // old flags.
        if (firstOnly) return static_cast<int>(k);
    }
    return -1;
}

// The order matters. On a new version the top is set first, redraw goes off before the reset,
// every line is added, and then the horizontal extent is fitted to the lines. The mask starts from
// YILB_FILLED and gains the top, active-item and first-column bits only as each step succeeds.
uint32_t YiListboxFillWith(const YiListboxFillIn& in, const YiListboxOps& ops, int* currentLine) {
    const bool single = in.style == YiSelStyle::Single;
    const auto count = static_cast<int>(in.list.count);
    uint32_t mask = YILB_FILLED;
    if (in.newVersion) ops.setTop(ops.ctx, 0);
    ops.redraw(ops.ctx, false);
    ops.reset(ops.ctx);
    for (int k = 0; k < count; ++k) {
        const char* text = in.list.items[k].string;
        if (ops.add(ops.ctx, text ? text : "") != k) {
            // The control is out of memory: nothing it shows can be trusted, but it must
            // paint again.
            ops.redraw(ops.ctx, true);
            // The fill answers 0, so YiListboxMarkUpdates fails every waiting update of the list
            // box.
            ops.invalidate(ops.ctx, in.newVersion);
            return 0;
        }
        // A selection the control refuses only drops the active bit; the fill goes on.
        if (!single && !ops.setSel(ops.ctx, k, in.list.selected(k))) mask &= ~YILB_ACTIVE;
    }
    ops.fitHScroll(ops.ctx);
    // A remembered line beyond the new lines is forgotten.
    if (*currentLine >= count) *currentLine = -1;
    if (single) {
        mask &= ~YILB_ACTIVE;
        if (in.activeitem <= in.list.count) {
            *currentLine = static_cast<int>(in.activeitem) - 1;
            if (ops.setCurSel(ops.ctx, *currentLine) || *currentLine == -1) mask |= YILB_ACTIVEITEM;
        }
    }
    // After the reset the first line is on top already; a top line of 0 asks for none.
    if (in.topitem == 1 && !single)
        mask |= YILB_TOPITEM;
    else if (in.topitem == 0 || ops.setTop(ops.ctx, static_cast<int>(in.topitem) - 1))
        mask |= YILB_TOPITEM;
    // A `firstchar` of 0 is not shown and leaves the bit clear.
    if (in.firstchar && ops.setFirstChar(ops.ctx)) mask |= YILB_FIRSTCHAR;
    ops.redraw(ops.ctx, true);
    // Repaints erase only on a new system version.
    ops.invalidate(ops.ctx, in.newVersion);
    return mask;
}

// Any of the item count, active, active item, content or tree bits (YILB_REFILL) means a full
// fill, whose mask replaces the incoming one. Otherwise only the top and first-column bits can be
// cleared, when they fail, and the other bits pass through.
uint32_t YiListboxRefreshWith(uint32_t mask, const YiListboxFillIn& in, const YiListboxOps& ops,
                              int* currentLine) {
    if (mask & YILB_REFILL) return YiListboxFillWith(in, ops, currentLine);
    if (mask & YILB_TOPITEM) {
        if (!in.topitem || !ops.setTop(ops.ctx, static_cast<int>(in.topitem) - 1))
            mask &= ~YILB_TOPITEM;
    }
    if ((mask & YILB_FIRSTCHAR) && !ops.setFirstChar(ops.ctx)) mask &= ~YILB_FIRSTCHAR;
    return mask;
}

// Bytes are read as unsigned char, so values from 0x80 up index 128..255. The sum is 64-bit so
// that long texts do not overflow it. An empty span answers 0.
int64_t YiWidestByBytes(std::span<const PK_ContentEntry> items,
                        std::span<const int32_t, 256> widths) {
    int64_t widest = 0;
    for (const PK_ContentEntry& item : items) {
        int64_t width = 0;
        if (item.string)
            for (const char* c = item.string; *c; ++c)
                width += widths[static_cast<unsigned char>(*c)];
        widest = std::max(widest, width);
    }
    return widest;
}

// For example, firstchar 5 with width 8 gives column 4 and position 32, ok.
YiHScrollTo YiFirstCharPixels(unsigned firstchar, int charWidth) {
    const int column = firstchar ? static_cast<int>(firstchar) - 1 : 0;
    return {column * std::max(charWidth, 1), firstchar != 0};
}

// column * width100 / range is pixels * 100 / range, a percent rounded to nearest. firstchar 11,
// width100 800, extent 1000, client 600: (8000 + 200) / 400 = 20. With no range, any column past
// the first gives 100. A negative range gives a negative p, clamped to 0 and not ok.
YiHScrollTo YiFirstCharPercent(unsigned firstchar, int width100, int extent, int client) {
    const int64_t column = firstchar ? firstchar - 1 : 0;
    const int64_t range = static_cast<int64_t>(extent) - client;
    int64_t p = 0;
    if (range)
        p = (column * width100 + range / 2) / range;
    else if (column)
        p = 100;
    return {static_cast<int>(std::clamp<int64_t>(p, 0, 100)), p >= 0 && p <= 100};
}

int YiColumnOfPixels(int position, int charWidth) {
    return position / std::max(charWidth, 1);
}

// The inverse of YiFirstCharPercent: 20 percent with range 400 and width100 800 gives (8000 + 400)
// / 800 = 10, the column of firstchar 11. The product is computed in 64 bits.
int YiColumnOfPercent(int percent, int width100, int extent, int client) {
    const int64_t w = std::max(width100, 1);
    const int64_t range = static_cast<int64_t>(extent) - client;
    return static_cast<int>((percent * range + w / 2) / w);
}

// A replayed select or double click sets the recorded state and is queued again with its
// index; a replayed scroll carries the recorded first line or column, as the user's did.
int YiListReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    // Without a record, or for an edited click or an event other than a select, double click or
    // scroll, 0 is answered.
    if (!event) return 0;
    void* object = task->object;
    const uint32_t bits = event->events;
    if (bits & (YEB_SELECT | YEB_DBSELECT)) {
        if (YiReplayEditedClick(object, event)) return 0;
        // Whether a click carries its line depends on the selection style and on the line
        // the control reports: the record says.
        YiReplayApply(object, event, static_cast<int>(event->flags & YPEV_INDEX));
        // An index of 0 or below queues the event without one.
        if (const int index = YiReplayIndex(event); index > 0)
            YiQueueEventIndex(bits, object, static_cast<uint16_t>(index));
        else
            YiQueueEvent(bits, object);
        return 1;
    }
    if (!(bits & YEB_SCROLL)) return 0;
    YiReplayApply(object, event, 0);
    const bool across = bits & YEB_HSCROLL;
    // A horizontal scroll carries the first column and a vertical one the top line; a missing
    // value gives 0.
    const int32_t value = YiReplayValue(event, across ? YA_firstchar : YA_topitem, 0);
    YiQueueEventValue(bits, object, static_cast<uint32_t>(value));
    return 1;
}
