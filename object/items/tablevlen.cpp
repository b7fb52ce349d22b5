// Table fields: how the class hands vectors, contents and methods over, and the length of a
// vector request (`.VectorLen`), counted in 64 bits: 65,535 x 65,535 cells do not fit 32.
#include <cstdint>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/userdata.h"
#include "object/items/tablevec_int.h"

namespace ytable::vec {
namespace {

// A resolved bound stored back for the get that follows: an integer, or an index pair.
YValue boundOf(const AttrInfo& a, int32_t row, int32_t col) {
    if (a.dim != Dim::Cells) return YValueInt(row);
    YValue v;
    v.type = DT_index;
    v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}

} // namespace

intptr_t answerCount(int64_t n, int64_t most) {
    if (n > most) return Y_RAISE(YE_RangeErr, 0);
    return static_cast<intptr_t>(n);
}

} // namespace ytable::vec

using namespace ytable::vec;

intptr_t YTableVectorLen(void* table, intptr_t arg) {
    auto* args = reinterpret_cast<YVectorLenArgs*>(arg);
    const AttrInfo* a = attrInfo(args->attribute);
    if (!a) return -1;
    const ytable::Tab t = ytable::tabOf(table, nullptr);
    Rect r;
    if (!getRange(t, *a, args->first, args->last, &r, true)) return 0;
    const int32_t hr = a->field ? t.axis(YTA_ROWS).header : 0;
    const int32_t hc = a->field ? t.axis(YTA_COLS).header : 0;
    if (args->first.type == DT_void) args->first = boundOf(*a, r.r0 - hr, r.c0 - hc);
    if (args->last.type == DT_void) args->last = boundOf(*a, r.r1 - hr, r.c1 - hc);
    args->itemType = a->element;
    return answerCount(r.cells());
}

int YTableVectorMessage(YMessage* msg) {
    switch (msg->number) {
    case YM_SETVECTOR:
    case YM_GETVECTOR:
        if (!attrInfo(msg->attribute)) return -1;
        return msg->number == YM_SETVECTOR ? YTableSetVector(msg->object, msg)
                                           : YTableGetVector(msg->object, msg);
    case YM_SETCONTENT: return YTableSetContent(msg->object, msg);
    case YM_GETCONTENT: return YTableGetContent(msg->object, msg);
    default: return -1;
    }
}

int YTableMethodMessage(YMessage* msg) {
    if (msg->argc < 1 || msg->args[0].type != DT_integer) return -1;
    switch (msg->attribute) {
    case YMETH_insert: return YTableInsert(msg->object, msg);
    case YMETH_delete: return YTableDelete(msg->object, msg, 1);
    case YMETH_clear: return YTableDelete(msg->object, msg, 0);
    case YMETH_exchange: return YTableExchange(msg->object, msg);
    case YMETH_move: return YTableMove(msg->object, msg);
    default: return -1;
    }
}
