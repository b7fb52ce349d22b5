// Ranges of an item list: vectors of `.text` or `.userdata` and content entries (text, active
// mark and userdata at once), set and read. A set may grow the list, and with no last index
// given cuts it after the values; a single text or value the store refuses is reported and the
// others are stored. The steps every item list shares are in itemrange.h; the pop-up list's
// own are here.
#include <cstring>
#include <optional>
#include <vector>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/visual/itemrange.h"
#include "object/visual/popitems_int.h"

using namespace ypop;

namespace {
// What a get hands out: valid until the next get of its kind.
std::vector<YValue> poprangeVectorOut;
std::vector<PK_ContentEntry> poprangeContentOut;

const char* poprangeTextOf(PK_ID text, bool current) {
    const char* s = text ? YTextGetString(text, current ? -1 : 0) : nullptr;
    return s ? s : "";
}

// The pop-up list's items for one range message.
struct PopItems {
    YMessage* msg;
    const YPoptextOps& ops;
    YPoptextList l = ops.listOf(msg->object);
    const char* module = ops.module;
    bool first = true; // no active mark seen yet
    unsigned count = 0, active = 0;
    // The texts a set replaces are let go when it ends.
    std::optional<YTextBatch> batch;

    static constexpr PK_Attribute textAttribute = YA_text;
    static constexpr const char* entryValueForm = "Datatype $D in userdata[%d] invalid";
    static constexpr bool kQuietGet = true;

    YPoptextItem& item(unsigned i) const { return (*l.items)[i - 1]; }

    // A content set's index of 0 fails without an error.
    YRangeRules rules(bool content) const {
        return {module, *l.count, int64_t{*l.count} + 1, YPOPTEXT_MAXCOUNT, false, content};
    }
    bool takes(PK_Attribute attribute) const {
        return attribute == YA_text || attribute == YA_userdata;
    }
    bool fits(PK_Attribute attribute, const YValue& v) const {
        return attribute != YA_text || v.type == DT_string || v.type == DT_text;
    }

    void begin() {
        count = *l.count, active = *l.active;
        const bool texts = msg->number == YM_SETCONTENT ? !(msg->contentArg & YRANGE_NOTEXT)
                                                        : msg->attribute == YA_text;
        batch.emplace(texts ? msg->id : 0);
    }
    bool grow(unsigned last) {
        if (last <= *l.count) return true;
        if (!reserve(l, last)) return false;
        for (unsigned k = *l.count; k < last; ++k) (*l.items)[k] = YPoptextNewItem();
        *l.count = static_cast<uint16_t>(last);
        *l.flags &= ~ops.followBit;
        return true;
    }

    // A text into item i, converted from the interface's code page when one is active.
    void storeText(unsigned i, YValue value, const char* form) {
        YPoptextItem& it = item(i);
        batch->hold(it.text);
        const YRangeEngineText engine(&value);
        if (YAssignObject(&it.text, &value, msg->id))
            it.flags &= ~YPI_TEXT;
        else
            YReport('E', form, &value, static_cast<int>(i));
    }
    void storeValue(unsigned i, YValue value, const char* form) {
        value = YRangeUserdata(value);
        YPoptextItem& it = item(i);
        if (YValueAssign(msg->id, &it.value, &value, 0))
            it.flags &= ~YPI_USERDATA;
        else
            YReport('E', form, &value, static_cast<int>(i));
    }
    // The first marked entry becomes the active item.
    void select(unsigned i, bool on) {
        if (!first || !on) return;
        *l.active = static_cast<uint16_t>(i);
        first = false;
    }
    void sensitive(unsigned, bool) {} // items have no sensitive state

    // The cut, then the updates.
    void finish(const YRangeSet& r, bool texts) {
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

    void read(PK_Attribute attribute, unsigned i, uint32_t options, YValue* v) const {
        if (attribute == YA_userdata)
            *v = userdataOut(item(i).value);
        else if (attribute == YA_text)
            *v = YValueStr(poprangeTextOf(item(i).text, options & YRANGE_CURRENTLANGUAGE));
    }
    void read(PK_Attribute, unsigned i, uint32_t options, PK_ContentEntry* e) const {
        const YPoptextItem& it = item(i);
        e->string =
            options & YRANGE_NOTEXT
                ? nullptr
                : const_cast<char*>(poprangeTextOf(it.text, options & YRANGE_CURRENTLANGUAGE));
        e->flags =
            !(options & YRANGE_NOSELECTED) && i == *l.active ? uint32_t{YRANGE_ENTRY_SELECTED} : 0u;
        e->type = options & YRANGE_USERDATA ? PK_Type{DT_void} : it.value.type;
        if (!(options & YRANGE_USERDATA))
            std::memcpy(&e->userdata, &it.value.v, sizeof e->userdata);
    }
};
} // namespace

int YPoptextSetVector(YMessage* msg, const YPoptextOps& ops) {
    PopItems items{msg, ops};
    return YRangeSetVector(msg, items);
}

int YPoptextGetVector(YMessage* msg, const YPoptextOps& ops) {
    return YRangeGet(msg, PopItems{msg, ops}, poprangeVectorOut);
}

int YPoptextSetContent(YMessage* msg, const YPoptextOps& ops) {
    PopItems items{msg, ops};
    return YRangeSetContent(msg, items);
}

int YPoptextGetContent(YMessage* msg, const YPoptextOps& ops) {
    return YRangeGet(msg, PopItems{msg, ops}, poprangeContentOut);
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
