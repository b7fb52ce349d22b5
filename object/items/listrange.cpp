// Ranges of list items: vectors of one attribute (`.sensitive`, `.active`, `.content`,
// `.userdata`) and content entries (text, flags and userdata at once), set and read. A set
// may grow the list, and with no last index given cuts it after the values; a single text or
// value the store refuses is reported and the others are stored.
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/codepage.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/items/list_int.h"

namespace ylist {
namespace {

// Content options.
enum : uint32_t {
    kNoEvents = 0x1,
    kNoText = 0x40,
    kNoSelected = 0x80,
    kNoSensitive = 0x100,
    kUserdata = 0x200,
};

// What a get hands out: valid until the next get of its kind.
std::vector<YValue> listrangeVectorOut;
std::vector<PK_ContentEntry> listrangeContentOut;

// The range of a set: first and last item, and whether the list ends after it.
struct ListrangeRange {
    unsigned first = 0, last = 0;
    bool cut = false;
};

// Steps 1 and 2 of a set of n values: false after the error.
bool listrangeSetRange(YMessage* msg, unsigned n, ListrangeRange* r) {
    YValue& first = msg->index;
    YValue& last = msg->index2;
    if (first.type == DT_void) first = YValueInt(1);
    if (first.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    const YListPart* p = part(msg->object);
    const int64_t from = first.v.i;
    int64_t to = 0;
    if (last.type == DT_void) {
        to = from + n - 1;
        r->cut = to < p->count;
    } else if (last.type == DT_integer) {
        to = last.v.i;
    } else {
        return Y_RAISE(YE_IndexType, 0);
    }
    if (from <= 0 || to <= 0 || from > p->count + 1 || to - from + 1 != n)
        return Y_RAISE(YE_IndexRange, 0);
    r->first = static_cast<unsigned>(from);
    r->last = static_cast<unsigned>(to);
    return r->last <= kMaxItems ? true : Y_RAISE(YE_IndexRange, 0);
}

// The positions before a set, to tell the window system what moved.
struct Before {
    uint16_t count, active, top;
};

// Steps 4 (grow), then after the stores 6 (cut) and 8 (updates).
bool listrangeGrowTo(YListPart* p, unsigned last) {
    return last <= p->count || grow(p, last);
}

void listrangeFinishSet(YMessage* msg, const ListrangeRange& r, const Before& b) {
    YListPart* p = part(msg->object);
    if (r.cut && r.last < p->count) shrink(msg->id, p, r.last);
    if (p->count != b.count) queue(msg, YA_itemcount);
    if (p->active != b.active) queue(msg, YA_activeitem);
    if (p->top != b.top) queue(msg, YA_topitem);
    queue(msg, YA_contentvec);
}

void listrangePostChanged(YMessage* msg, PK_Attribute attribute) {
    const YValue none{};
    YEvQueueChanged(msg->id, attribute, &none, &none);
}

// A text into item i, converted from the interface's code page when one is active; a
// refused one is reported.
void listrangeStoreText(YMessage* msg, unsigned i, YValue value, const char* form) {
    YListItem& item = part(msg->object)->items[i - 1];
    if (value.type == DT_string && value.v.s == item.string) return;
    char* converted = nullptr;
    if (value.type == DT_string && value.v.s && YCodePageActive()) {
        converted = YTextConvert(value.v.s, nullptr, 0, YCodePageActive(), 0);
        if (converted) value.v.s = converted;
    }
    char* text = nullptr;
    if (!YAssignString(&text, &value, msg->id)) {
        YReport('E', form, &value, static_cast<int>(i));
    } else {
        YMemFree(item.string);
        item.string = text;
    }
    YMemFree(converted);
}

// A userdata value into item i; a datatype no item holds stores void, a refused value is
// reported.
void listrangeStoreValue(YMessage* msg, unsigned i, YValue value, const char* form) {
    const unsigned t = value.type;
    if (t == DT_ident || !((t >= 2 && t <= 15) || (t >= 32 && t <= 61))) value = YValue{};
    YListItem& item = part(msg->object)->items[i - 1];
    YTypedSlot slot = YListValue(item);
    if (!YValueAssign(msg->id, &slot, &value, 0)) YReport('E', form, &value, static_cast<int>(i));
    YListSetValue(&item, slot);
}

void listrangeSelect(YListPart* p, unsigned i, bool on, bool* first) {
    YListSetFlags(&p->items[i - 1], YLI_SELECTED, on);
    if (on && *first && p->selstyle == YEN_single) {
        p->active = static_cast<uint16_t>(i);
        *first = false;
    }
}

bool valueFits(PK_Attribute attribute, const YValue& v) {
    switch (attribute) {
    case YA_sensitive:
    case YA_active: return v.type == DT_boolean;
    case YA_content: return v.type == DT_string || v.type == DT_text || v.type == DT_pending;
    default: return true;
    }
}

// The range of a get: both indexes integers inside the list.
bool listrangeGetRange(YMessage* msg, unsigned* first, unsigned* last) {
    if (msg->index.type != DT_integer || msg->index2.type != DT_integer)
        return Y_RAISE(YE_IndexType, 0);
    const int32_t from = msg->index.v.i, to = msg->index2.v.i;
    if (from < 1 || to < from || to > part(msg->object)->count) return Y_RAISE(YE_IndexRange, 0);
    *first = static_cast<unsigned>(from);
    *last = static_cast<unsigned>(to);
    return true;
}
} // namespace

int setVector(YMessage* msg) {
    const PK_Attribute attribute = msg->attribute;
    const auto n = static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
    const YValue* values = reinterpret_cast<const YValue*>(msg->vector);
    ListrangeRange r;
    if (!listrangeSetRange(msg, n, &r)) return 0;
    if (attribute == YA_contentvec) return Y_RAISE(YE_UnsuppAttr, 0);
    for (unsigned k = 0; k < n; ++k)
        if (!valueFits(attribute, values[k])) return Y_RAISE(YE_TypeClash, 0);
    YListPart* p = part(msg->object);
    const Before b{p->count, p->active, p->top};
    if (!listrangeGrowTo(p, r.last)) return 0;
    bool first = true;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = r.first + k;
        const YValue& v = values[k];
        switch (attribute) {
        case YA_sensitive: YListSetFlags(&p->items[i - 1], YLI_SENSITIVE, v.v.i != 0); break;
        case YA_active: listrangeSelect(p, i, v.v.i != 0, &first); break;
        case YA_content: listrangeStoreText(msg, i, v, "invalid value $V for .content[%d]"); break;
        default: listrangeStoreValue(msg, i, v, "invalid value $V for .userdata[%d]"); break;
        }
    }
    listrangeFinishSet(msg, r, b);
    if (!(msg->contentArg & kNoEvents) && attribute != YA_active)
        listrangePostChanged(msg, attribute);
    return 1;
}

int getVector(YMessage* msg) {
    unsigned first = 0, last = 0;
    if (!listrangeGetRange(msg, &first, &last)) return 0;
    const YListPart* p = part(msg->object);
    listrangeVectorOut.assign(last - first + 1, YValue{});
    for (unsigned i = first; i <= last; ++i) {
        const YListItem& item = p->items[i - 1];
        YValue& v = listrangeVectorOut[i - first];
        switch (msg->attribute) {
        case YA_sensitive: v = YValueInt((item.flags & YLI_SENSITIVE) != 0, DT_boolean); break;
        case YA_active: v = YValueInt(YListSelected(*p, i), DT_boolean); break;
        case YA_content: v = YValueStr(item.string); break;
        case YA_userdata: {
            const YTypedSlot slot = YListValue(item);
            v = YValue{0, slot.type, slot.v};
            break;
        }
        default: break; // `.contentvec` fills no element
        }
    }
    msg->vector = reinterpret_cast<YValueList*>(listrangeVectorOut.data());
    return 1;
}

int setContent(YMessage* msg) {
    const auto n = static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
    const auto* entries = static_cast<const PK_ContentEntry*>(msg->content);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    ListrangeRange r;
    if (!listrangeSetRange(msg, n, &r)) return 0;
    YListPart* p = part(msg->object);
    const Before b{p->count, p->active, p->top};
    if (!listrangeGrowTo(p, r.last)) return 0;
    bool first = true;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = r.first + k;
        const PK_ContentEntry& e = entries[k];
        if (!(options & kNoText))
            listrangeStoreText(msg, i, YValueStr(e.string), "invalid value $V for .content[%d]");
        if (!(options & kNoSelected)) listrangeSelect(p, i, e.flags & YLI_SELECTED, &first);
        if (!(options & kNoSensitive)) {
            YListSetFlags(&p->items[i - 1], YLI_SENSITIVE, e.flags & YLI_SENSITIVE);
        }
        if (options & kUserdata) {
            YValue v;
            v.type = e.type;
            std::memcpy(&v.v, &e.userdata, sizeof e.userdata);
            listrangeStoreValue(msg, i, v, "invalid value $V for userdata[%d]");
        }
    }
    listrangeFinishSet(msg, r, b);
    if (!(options & kNoEvents)) {
        if (options & kUserdata) listrangePostChanged(msg, YA_userdata);
        if (!(options & kNoText)) listrangePostChanged(msg, YA_content);
    }
    return 1;
}

int getContent(YMessage* msg) {
    unsigned first = 0, last = 0;
    if (!listrangeGetRange(msg, &first, &last)) return 0;
    const YListPart* p = part(msg->object);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    listrangeContentOut.assign(last - first + 1, newItem());
    for (unsigned i = first; i <= last; ++i) {
        const YListItem& item = p->items[i - 1];
        PK_ContentEntry& e = listrangeContentOut[i - first];
        e = item;
        e.flags = 0;
        if (options & kNoText) e.string = nullptr;
        if (!(options & kNoSelected) && YListSelected(*p, i)) e.flags |= YLI_SELECTED;
        if (!(options & kNoSensitive)) e.flags |= item.flags & YLI_SENSITIVE;
        if (options & kUserdata) {
            e.type = DT_void;
            std::memset(&e.userdata, 0, sizeof e.userdata);
        }
    }
    msg->content = listrangeContentOut.data();
    return 1;
}

} // namespace ylist
