// Ranges of items as the vector and content messages address them (the lines of a list, the
// entries of a pop-up text, the records of a tree, the rows and columns of a table): reading
// and checking the indexes of a set and a get, a text or userdata made ready to store, and
// the changed events. For a one-axis item list, YRangeSetVector, YRangeSetContent and
// YRangeGet run a whole message over the item class's own operations (below), resolved at
// compile time: no indirect call per item.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "file/error.h"
#include "file/value.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "pk.h"

// Flag bits of a content entry.
enum : uint32_t {
    YRANGE_ENTRY_SELECTED = 0x1,
    YRANGE_ENTRY_SENSITIVE = 0x2,
};

// How a class numbers its items for a range set.
struct YRangeRules {
    const char* module = nullptr; // the tag of the errors raised
    int64_t count = 0;            // items now
    int64_t firstMost = 0;        // the highest first index: the one where a set appends
    int64_t lastMost = 0;         // the highest last index the items can reach
    // Index 0 names an item (a lower first index counts as 0); else 0 and below are outside.
    bool fromZero = false;
    bool quietZero = false; // a first or last index of 0 fails without an error
};

// The indexes of a set of n values: first (void: 1, stored back) and last (void: first + n - 1,
// and `cut` when that is below `count`: the items end after it once the values are stored).
struct YRangeSpan {
    int64_t from = 0, to = 0;
    bool cut = false;
};
// False after IndexType. With `fromZero` a first index below 0 counts as 0.
bool YRangeIndexes(const char* module, YValue* first, const YValue& last, unsigned n, int64_t count,
                   bool fromZero, YRangeSpan* s);

// The range of a set: first and last item, and whether the items end after it.
struct YRangeSet {
    unsigned first = 0, last = 0;
    bool cut = false;
};
// The indexes of a set of n values read and checked against the rules: false after the error
// (none for a quiet 0). The message's void first index becomes 1.
bool YRangeSetRange(YMessage* msg, const YRangeRules& rules, unsigned n, YRangeSet* r);

// The range of a get: both indexes integers (IndexType) with rules.fromZero ? 0 : 1 <= first
// <= last <= rules.count (IndexRange; with `quiet` a failure without an error).
bool YRangeGetRange(const YMessage* msg, const YRangeRules& rules, bool quiet, unsigned* first,
                    unsigned* last);

// The number of values of a set.
inline unsigned YRangeCount(const YMessage* msg) {
    return static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
}

// A string value converted into the engine's code page while a conversion is active; the
// converted copy lives as long as this.
class YRangeEngineText {
  public:
    explicit YRangeEngineText(YValue* value);
    ~YRangeEngineText();
    YRangeEngineText(const YRangeEngineText&) = delete;
    YRangeEngineText& operator=(const YRangeEngineText&) = delete;

  private:
    char* converted_ = nullptr;
};

// A userdata as a range set stores it: void for a datatype no item holds.
YValue YRangeUserdata(YValue value);
// The userdata of a content entry, as a value.
YValue YRangeEntryUserdata(const PK_ContentEntry& e);

// An attribute-changed event without old and new value.
void YRangePostChanged(PK_ID id, PK_Attribute attribute);

// The diagnostics of a refused text or userdata of a vector set.
inline constexpr const char* kRangeTextForm = "invalid value $V for .content[%d]";
inline constexpr const char* kRangeValueForm = "invalid value $V for .userdata[%d]";

// What the whole-message runs below ask of an item class, in a struct made for one message:
//   const char* module; PK_Attribute textAttribute;     error tag, the items' text attribute
//   YRangeRules rules(bool content) const;              numbering of a vector or content set
//   bool takes(PK_Attribute) const;                     a vector attribute the class stores
//   bool fits(PK_Attribute, const YValue&) const;       an element of the attribute's datatype
//   void begin(); bool grow(unsigned last);             state before the stores; growth
//   void storeText(unsigned i, YValue, const char* form), storeValue(same): a refused one
//       is reported with the form and the item's index
//   void select(unsigned i, bool on), sensitive(unsigned i, bool on)
//   const char* entryValueForm;                         refused userdata of a content entry
//   void finish(const YRangeSet&, bool texts);          cut and updates after the stores
//   static constexpr bool kQuietGet;                    a get out of range fails quietly
//   void read(PK_Attribute, unsigned i, uint32_t options, YValue* or PK_ContentEntry*) const:
//       item i as a vector element or a content entry

// A vector set: range, attribute and datatypes checked, growth, the stores, cut and updates,
// then the changed event (none for a selection).
template <typename Items>
int YRangeSetVector(YMessage* msg, Items& items) {
    const char* kModule = items.module;
    const PK_Attribute attribute = msg->attribute;
    const unsigned n = YRangeCount(msg);
    const YValue* values = reinterpret_cast<const YValue*>(msg->vector);
    YRangeSet r;
    if (!YRangeSetRange(msg, items.rules(false), n, &r)) return 0;
    if (!items.takes(attribute)) return Y_RAISE(YE_UnsuppAttr, 0);
    for (unsigned k = 0; k < n; ++k)
        if (!items.fits(attribute, values[k])) return Y_RAISE(YE_TypeClash, 0);
    items.begin();
    if (!items.grow(r.last)) return 0;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = r.first + k;
        const YValue& v = values[k];
        if (attribute == items.textAttribute)
            items.storeText(i, v, kRangeTextForm);
        else if (attribute == YA_userdata)
            items.storeValue(i, v, kRangeValueForm);
        else if (attribute == YA_active)
            items.select(i, v.v.i != 0);
        else
            items.sensitive(i, v.v.i != 0);
    }
    items.finish(r, attribute == items.textAttribute);
    if (!(msg->contentArg & YRANGE_NOEVENTS) && attribute != YA_active)
        YRangePostChanged(msg->id, attribute);
    return 1;
}

// A content set: range, growth, each entry's parts as the options say, cut and updates, then
// the changed events of the userdata and the texts.
template <typename Items>
int YRangeSetContent(YMessage* msg, Items& items) {
    const unsigned n = YRangeCount(msg);
    const auto* entries = static_cast<const PK_ContentEntry*>(msg->content);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    YRangeSet r;
    if (!YRangeSetRange(msg, items.rules(true), n, &r)) return 0;
    items.begin();
    if (!items.grow(r.last)) return 0;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = r.first + k;
        const PK_ContentEntry& e = entries[k];
        if (!(options & YRANGE_NOTEXT)) items.storeText(i, YValueStr(e.string), kRangeTextForm);
        if (!(options & YRANGE_NOSELECTED)) items.select(i, e.flags & YRANGE_ENTRY_SELECTED);
        if (!(options & YRANGE_NOSENSITIVE)) items.sensitive(i, e.flags & YRANGE_ENTRY_SENSITIVE);
        if (options & YRANGE_USERDATA)
            items.storeValue(i, YRangeEntryUserdata(e), items.entryValueForm);
    }
    items.finish(r, true);
    if (!(options & YRANGE_NOEVENTS)) {
        if (options & YRANGE_USERDATA) YRangePostChanged(msg->id, YA_userdata);
        if (!(options & YRANGE_NOTEXT)) YRangePostChanged(msg->id, items.textAttribute);
    }
    return 1;
}

// A vector get (elements YValue) or a content get (PK_ContentEntry) into `out`, valid until
// the next get into it.
template <typename Items, typename Element>
int YRangeGet(YMessage* msg, const Items& items, std::vector<Element>& out) {
    constexpr bool content = std::is_same_v<Element, PK_ContentEntry>;
    unsigned first = 0, last = 0;
    if (!YRangeGetRange(msg, items.rules(content), Items::kQuietGet, &first, &last)) return 0;
    const auto options = static_cast<uint32_t>(msg->contentArg);
    out.assign(last - first + 1, Element{});
    for (unsigned i = first; i <= last; ++i)
        items.read(msg->attribute, i, options, &out[i - first]);
    if constexpr (content)
        msg->content = out.data();
    else
        msg->vector = reinterpret_cast<YValueList*>(out.data());
    return 1;
}
