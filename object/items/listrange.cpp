// Ranges of list items: vectors of one attribute (`.sensitive`, `.active`, `.content`,
// `.userdata`) and content entries (text, flags and userdata at once), set and read. A set
// may grow the list, and with no last index given cuts it after the values; a single text or
// value the store refuses is reported and the others are stored. The steps every item list
// shares are in object/visual/itemrange.h; the list's own are here.
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/list_int.h"
#include "object/visual/itemrange.h"

namespace ylist {
namespace {

// What a get hands out: valid until the next get of its kind.
std::vector<YValue> listrangeVectorOut;
std::vector<PK_ContentEntry> listrangeContentOut;

// The list's items for one range message.
struct ListItems {
    YMessage* msg;
    YListPart* p = part(msg->object);
    bool first = true; // no selected item seen yet
    uint16_t count = 0, active = 0, top = 0;

    static constexpr const char* module = kModule;
    static constexpr PK_Attribute textAttribute = YA_content;
    static constexpr const char* entryValueForm = "invalid value $V for userdata[%d]";
    static constexpr bool kQuietGet = false;

    YRangeRules rules(bool) const {
        return {kModule, p->count, int64_t{p->count} + 1, kMaxItems, false, false};
    }
    bool takes(PK_Attribute attribute) const { return attribute != YA_contentvec; }
    bool fits(PK_Attribute attribute, const YValue& v) const {
        switch (attribute) {
        case YA_sensitive:
        case YA_active: return v.type == DT_boolean;
        case YA_content: return v.type == DT_string || v.type == DT_text || v.type == DT_pending;
        default: return true;
        }
    }

    // The positions before a set, to tell the window system what moved.
    void begin() { count = p->count, active = p->active, top = p->top; }
    bool grow(unsigned last) { return last <= p->count || ylist::grow(p, last); }

    // A text into item i, converted from the interface's code page when one is active.
    void storeText(unsigned i, YValue value, const char* form) {
        YListItem& item = p->items[i - 1];
        if (value.type == DT_string && value.v.s == item.string) return;
        const YRangeEngineText engine(&value);
        char* text = nullptr;
        if (!YAssignString(&text, &value, msg->id)) {
            YReport('E', form, &value, static_cast<int>(i));
        } else {
            YMemFree(item.string);
            item.string = text;
        }
    }
    void storeValue(unsigned i, YValue value, const char* form) {
        value = YRangeUserdata(value);
        YListItem& item = p->items[i - 1];
        YTypedSlot slot = YListValue(item);
        if (!YValueAssign(msg->id, &slot, &value, 0))
            YReport('E', form, &value, static_cast<int>(i));
        YListSetValue(&item, slot);
    }
    // In style single the first selected item becomes the active item.
    void select(unsigned i, bool on) {
        YListSetFlags(&p->items[i - 1], YLI_SELECTED, on);
        if (on && first && p->selstyle == YEN_single) {
            p->active = static_cast<uint16_t>(i);
            first = false;
        }
    }
    void sensitive(unsigned i, bool on) { YListSetFlags(&p->items[i - 1], YLI_SENSITIVE, on); }

    void finish(const YRangeSet& r, bool) {
        if (r.cut && r.last < p->count) shrink(msg->id, p, r.last);
        if (p->count != count) queue(msg, YA_itemcount);
        if (p->active != active) queue(msg, YA_activeitem);
        if (p->top != top) queue(msg, YA_topitem);
        queue(msg, YA_contentvec);
    }

    void read(PK_Attribute attribute, unsigned i, uint32_t, YValue* v) const {
        const YListItem& item = p->items[i - 1];
        switch (attribute) {
        case YA_sensitive: *v = YValueInt((item.flags & YLI_SENSITIVE) != 0, DT_boolean); break;
        case YA_active: *v = YValueInt(YListSelected(*p, i), DT_boolean); break;
        case YA_content: *v = YValueStr(item.string); break;
        case YA_userdata: {
            const YTypedSlot slot = YListValue(item);
            *v = YValue{0, slot.type, slot.v};
            break;
        }
        default: break; // `.contentvec` fills no element
        }
    }
    void read(PK_Attribute, unsigned i, uint32_t options, PK_ContentEntry* e) const {
        const YListItem& item = p->items[i - 1];
        *e = item;
        e->flags = 0;
        if (options & YRANGE_NOTEXT) e->string = nullptr;
        if (!(options & YRANGE_NOSELECTED) && YListSelected(*p, i)) e->flags |= YLI_SELECTED;
        if (!(options & YRANGE_NOSENSITIVE)) e->flags |= item.flags & YLI_SENSITIVE;
        if (options & YRANGE_USERDATA) {
            e->type = DT_void;
            std::memset(&e->userdata, 0, sizeof e->userdata);
        }
    }
};

} // namespace

int setVector(YMessage* msg) {
    ListItems items{msg};
    return YRangeSetVector(msg, items);
}

int getVector(YMessage* msg) {
    return YRangeGet(msg, ListItems{msg}, listrangeVectorOut);
}

int setContent(YMessage* msg) {
    ListItems items{msg};
    return YRangeSetContent(msg, items);
}

int getContent(YMessage* msg) {
    return YRangeGet(msg, ListItems{msg}, listrangeContentOut);
}

} // namespace ylist
