// Ranges of an item list: vectors of `.text` or `.userdata` and content entries (text, active
// mark and userdata at once), set and read. A set may grow the list, and with no last index
// given cuts it after the values; a single text or value the store refuses is reported and the
// others are stored.
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/codepage.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/visual/popitems_int.h"

using namespace ypop;

namespace {
// Options of the range messages.
enum : uint32_t {
    kNoEvents = 0x1,
    kCurrentLanguage = 0x2,
    kNoText = 0x40,
    kNoActive = 0x80,
    kUserdata = 0x200,
};

// What a get hands out: valid until the next get of its kind.
std::vector<YValue> poprangeVectorOut;
std::vector<PK_ContentEntry> poprangeContentOut;

struct PoprangeRange {
    unsigned first = 0, last = 0;
    bool cut = false;
};

// Steps 1 and 2 of a set of n values: false after the error (none for a 0 in a content set).
bool poprangeSetRange(YMessage* msg, const YPoptextOps& ops, unsigned n, bool quietZero,
                      PoprangeRange* r) {
    const char* kModule = ops.module;
    YValue& first = msg->index;
    YValue& last = msg->index2;
    if (first.type == DT_void) first = YValueInt(1);
    if (first.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    const unsigned count = *ops.listOf(msg->object).count;
    const int64_t from = first.v.i;
    int64_t to = 0;
    if (last.type == DT_void) {
        to = from + n - 1;
        r->cut = to < count;
    } else if (last.type == DT_integer) {
        to = last.v.i;
    } else {
        return Y_RAISE(YE_IndexType, 0);
    }
    if ((from == 0 || to == 0) && quietZero) return false;
    if (from <= 0 || to <= 0 || from > count + 1 || to - from + 1 != n || to > YPOPTEXT_MAXCOUNT)
        return Y_RAISE(YE_IndexRange, 0);
    r->first = static_cast<unsigned>(from);
    r->last = static_cast<unsigned>(to);
    return true;
}

bool poprangeGrowTo(YMessage* msg, const YPoptextOps& ops, unsigned last) {
    const YPoptextList l = ops.listOf(msg->object);
    if (last <= *l.count) return true;
    if (!reserve(l, last)) return false;
    for (unsigned k = *l.count; k < last; ++k) (*l.items)[k] = YPoptextNewItem();
    *l.count = static_cast<uint16_t>(last);
    *l.flags &= ~ops.followBit;
    return true;
}

// Step 6 and the updates of step 8.
void poprangeFinishSet(YMessage* msg, const YPoptextOps& ops, const PoprangeRange& r,
                       unsigned count, unsigned active, bool texts) {
    const YPoptextList l = ops.listOf(msg->object);
    if (r.cut && r.last < *l.count) {
        for (unsigned k = r.last; k < *l.count; ++k) releaseItem(msg->id, &(*l.items)[k]);
        *l.count = static_cast<uint16_t>(r.last);
        fitStorage(l, r.last);
        if (*l.active > r.last) *l.active = static_cast<uint16_t>(r.last ? r.last : 1);
    }
    if (*l.count != count) queue(msg, YA_itemcount);
    if (*l.active != active) queue(msg, YA_activeitem);
    if (texts || *l.count != count) queue(msg, YA_text);
}

void poprangePostChanged(YMessage* msg, PK_Attribute attribute) {
    const YValue none{};
    YEvQueueChanged(msg->id, attribute, &none, &none);
}

// A text into item i, converted from the interface's code page when one is active; the text it
// replaces is let go when the batch ends.
void poprangeStoreText(YMessage* msg, const YPoptextOps& ops, unsigned i, YValue value,
                       const char* form, YTextBatch& batch) {
    YPoptextItem& item = (*ops.listOf(msg->object).items)[i - 1];
    batch.hold(item.text);
    char* converted = nullptr;
    if (value.type == DT_string && value.v.s && YCodePageActive()) {
        converted = YTextConvert(value.v.s, nullptr, 0, YCodePageActive(), 0);
        if (converted) value.v.s = converted;
    }
    if (YAssignObject(&item.text, &value, msg->id))
        item.flags &= ~YPI_TEXT;
    else
        YReport('E', form, &value, static_cast<int>(i));
    YMemFree(converted);
}

// A userdata value into item i: a datatype no item holds stores void.
void poprangeStoreValue(YMessage* msg, const YPoptextOps& ops, unsigned i, YValue value,
                        const char* form) {
    const unsigned t = value.type;
    if (t == DT_ident || !((t >= 2 && t <= 15) || (t >= 32 && t <= 61))) value = YValue{};
    YPoptextItem& item = (*ops.listOf(msg->object).items)[i - 1];
    if (YValueAssign(msg->id, &item.value, &value, 0))
        item.flags &= ~YPI_USERDATA;
    else
        YReport('E', form, &value, static_cast<int>(i));
}

bool poprangeGetRange(YMessage* msg, const YPoptextOps& ops, unsigned* first, unsigned* last) {
    const char* kModule = ops.module;
    if (msg->index.type != DT_integer || msg->index2.type != DT_integer)
        return Y_RAISE(YE_IndexType, 0);
    const int32_t from = msg->index.v.i, to = msg->index2.v.i;
    if (from < 1 || to < from || to > *ops.listOf(msg->object).count) return false;
    *first = static_cast<unsigned>(from);
    *last = static_cast<unsigned>(to);
    return true;
}

const char* poprangeTextOf(PK_ID text, bool current) {
    const char* s = text ? YTextGetString(text, current ? -1 : 0) : nullptr;
    return s ? s : "";
}
} // namespace

int YPoptextSetVector(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const PK_Attribute attribute = msg->attribute;
    const auto n = static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
    const YValue* values = reinterpret_cast<const YValue*>(msg->vector);
    PoprangeRange r;
    if (!poprangeSetRange(msg, ops, n, false, &r)) return 0;
    if (attribute != YA_text && attribute != YA_userdata) return Y_RAISE(YE_UnsuppAttr, 0);
    for (unsigned k = 0; attribute == YA_text && k < n; ++k)
        if (values[k].type != DT_string && values[k].type != DT_text)
            return Y_RAISE(YE_TypeClash, 0);
    const YPoptextList l = ops.listOf(msg->object);
    const unsigned count = *l.count, active = *l.active;
    if (!poprangeGrowTo(msg, ops, r.last)) return 0;
    YTextBatch batch(attribute == YA_text ? msg->id : 0);
    for (unsigned k = 0; k < n; ++k) {
        if (attribute == YA_text)
            poprangeStoreText(msg, ops, r.first + k, values[k], "invalid value $V for .content[%d]",
                              batch);
        else
            poprangeStoreValue(msg, ops, r.first + k, values[k],
                               "invalid value $V for .userdata[%d]");
    }
    poprangeFinishSet(msg, ops, r, count, active, attribute == YA_text);
    if (!(msg->contentArg & kNoEvents)) poprangePostChanged(msg, attribute);
    return 1;
}

int YPoptextGetVector(YMessage* msg, const YPoptextOps& ops) {
    unsigned first = 0, last = 0;
    if (!poprangeGetRange(msg, ops, &first, &last)) return 0;
    const YPoptextList l = ops.listOf(msg->object);
    const bool current = msg->contentArg & kCurrentLanguage;
    poprangeVectorOut.assign(last - first + 1, YValue{});
    for (unsigned i = first; i <= last; ++i) {
        const YPoptextItem& item = (*l.items)[i - 1];
        YValue& v = poprangeVectorOut[i - first];
        if (msg->attribute == YA_userdata)
            v = userdataOut(item.value);
        else if (msg->attribute == YA_text)
            v = YValueStr(poprangeTextOf(item.text, current));
    }
    msg->vector = reinterpret_cast<YValueList*>(poprangeVectorOut.data());
    return 1;
}

int YPoptextSetContent(YMessage* msg, const YPoptextOps& ops) {
    const auto n = static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
    const auto* entries = static_cast<const PK_ContentEntry*>(msg->content);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    PoprangeRange r;
    if (!poprangeSetRange(msg, ops, n, true, &r)) return 0;
    const YPoptextList l = ops.listOf(msg->object);
    const unsigned count = *l.count, active = *l.active;
    if (!poprangeGrowTo(msg, ops, r.last)) return 0;
    bool first = !(options & kNoActive);
    YTextBatch batch(options & kNoText ? 0 : msg->id);
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = r.first + k;
        const PK_ContentEntry& e = entries[k];
        if (!(options & kNoText))
            poprangeStoreText(msg, ops, i, YValueStr(e.string), "invalid value $V for .content[%d]",
                              batch);
        if (first && (e.flags & 0x1)) {
            *l.active = static_cast<uint16_t>(i);
            first = false;
        }
        if (options & kUserdata) {
            YValue v;
            v.type = e.type;
            std::memcpy(&v.v, &e.userdata, sizeof e.userdata);
            poprangeStoreValue(msg, ops, i, v, "Datatype $D in userdata[%d] invalid");
        }
    }
    poprangeFinishSet(msg, ops, r, count, active, true);
    if (!(options & kNoEvents)) {
        if (options & kUserdata) poprangePostChanged(msg, YA_userdata);
        if (!(options & kNoText)) poprangePostChanged(msg, YA_text);
    }
    return 1;
}

int YPoptextGetContent(YMessage* msg, const YPoptextOps& ops) {
    unsigned first = 0, last = 0;
    if (!poprangeGetRange(msg, ops, &first, &last)) return 0;
    const YPoptextList l = ops.listOf(msg->object);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    poprangeContentOut.assign(last - first + 1, PK_ContentEntry{});
    for (unsigned i = first; i <= last; ++i) {
        const YPoptextItem& item = (*l.items)[i - 1];
        PK_ContentEntry& e = poprangeContentOut[i - first];
        e.string = options & kNoText
                       ? nullptr
                       : const_cast<char*>(poprangeTextOf(item.text, options & kCurrentLanguage));
        e.flags = !(options & kNoActive) && i == *l.active ? 0x1 : 0;
        e.type = options & kUserdata ? PK_Type{DT_void} : item.value.type;
        if (!(options & kUserdata)) std::memcpy(&e.userdata, &item.value.v, sizeof e.userdata);
    }
    msg->content = poprangeContentOut.data();
    return 1;
}

int YPoptextVectorLen(void* object, const YPoptextOps& ops, YVectorLenArgs* args) {
    const char* kModule = ops.module;
    const PK_Attribute a = args->attribute;
    if (a != YA_text && a != YA_contentvec && a != YA_userdata) return -1;
    const int32_t count = *ops.listOf(object).count;
    for (YValue* bound : {&args->first, &args->last}) {
        if (bound->type == DT_void) *bound = YValueInt(bound == &args->first ? 1 : count);
        if (bound->type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    }
    const int32_t first = args->first.v.i, last = args->last.v.i;
    if (first < 1 || first > last || last > count) return Y_RAISE(YE_IndexRange, 0);
    args->itemType = a == YA_text ? PK_Type{DT_instance} : PK_Type{DT_anyvalue};
    return last - first + 1;
}
