// Ranges of items: the index steps of the range sets and gets, the text and userdata made
// ready to store, and the changed events (see itemrange.h).
#include "object/visual/itemrange.h"

#include <cstring>

#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/codepage.h"
#include "object/core/evservices.h"
#include "object/core/text.h"

bool YRangeIndexes(const char* kModule, YValue* first, const YValue& last, unsigned n,
                   int64_t count, bool fromZero, YRangeSpan* s) {
    // The void first index is written back into the message as 1.
    if (first->type == DT_void) *first = YValueInt(1);
    if (first->type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    s->from = fromZero && first->v.i < 0 ? 0 : first->v.i;
    s->cut = false;
    if (last.type == DT_void) {
        // With first 2, n 3 and count 10, `to` is 4 and `cut` is true, since items 5 to 10 lie
        // beyond the stored values.
        s->to = s->from + n - 1;
        s->cut = s->to < count;
    } else if (last.type == DT_integer) {
        s->to = last.v.i;
    } else {
        return Y_RAISE(YE_IndexType, 0);
    }
    return true;
}

bool YRangeSetRange(YMessage* msg, const YRangeRules& rules, unsigned n, YRangeSet* r) {
    const char* kModule = rules.module;
    YRangeSpan s;
    if (!YRangeIndexes(kModule, &msg->index, msg->index2, n, rules.count, rules.fromZero, &s))
        return false;
    // The quiet 0 is tested before the range errors, so it fails without raising one.
    if ((s.from == 0 || s.to == 0) && rules.quietZero) return false;
    if (!rules.fromZero && (s.from <= 0 || s.to <= 0)) return Y_RAISE(YE_IndexRange, 0);
    // An explicit last must agree with the number of values: first 2, last 5 and n 3 give
    // IndexRange.
    if (s.from > rules.firstMost || s.to - s.from + 1 != n || s.to > rules.lastMost)
        return Y_RAISE(YE_IndexRange, 0);
    r->first = static_cast<unsigned>(s.from);
    r->last = static_cast<unsigned>(s.to);
    r->cut = s.cut;
    return true;
}

bool YRangeGetRange(const YMessage* msg, const YRangeRules& rules, bool quiet, unsigned* first,
                    unsigned* last) {
    const char* kModule = rules.module;
    if (msg->index.type != DT_integer || msg->index2.type != DT_integer)
        return Y_RAISE(YE_IndexType, 0);
    const int32_t from = msg->index.v.i, to = msg->index2.v.i;
    if (from < (rules.fromZero ? 0 : 1) || to < from || to > rules.count)
        return quiet ? false : Y_RAISE(YE_IndexRange, 0);
    *first = static_cast<unsigned>(from);
    *last = static_cast<unsigned>(to);
    return true;
}

// On success the value's string pointer is replaced by the converted copy, which is freed in the
// destructor, so the value must not be used after this object ends.
YRangeEngineText::YRangeEngineText(YValue* value) {
    if (value->type != DT_string || !value->v.s || !YCodePageActive()) return;
    converted_ = YTextConvert(value->v.s, nullptr, 0, YCodePageActive(), 0);
    if (converted_) value->v.s = converted_;
}

YRangeEngineText::~YRangeEngineText() {
    YMemFree(converted_);
}

YValue YRangeUserdata(YValue value) {
    return YUserdataStorable(value.type) ? value : YValue{};
}

YValue YRangeEntryUserdata(const PK_ContentEntry& e) {
    YValue v;
    v.type = e.type;
    // The userdata bytes are copied raw into the value's union, to be read according to the
    // entry's datatype.
    std::memcpy(&v.v, &e.userdata, sizeof e.userdata);
    return v;
}

void YRangePostChanged(PK_ID id, PK_Attribute attribute) {
    const YValue none{};
    YEvQueueChanged(id, attribute, &none, &none);
}
