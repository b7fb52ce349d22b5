// The object lists of the userdata part: which list takes a child (records, rules, named
// rules, functions), the place of a child in a list (also for the child lists of other
// classes), the list attributes (`.rule`[i], `.record`[i], `.childcount` ...) and where a
// child sits among them.
#include <cstring>

#include "file/error.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"

using namespace yuser;

namespace {
// Moves an entry that the list holds already: 1 moved, 0 refused (IndexRange), -1 when the
// list does not hold the child.
int useracceptMoveWithin(YIdVector* vec, PK_ID child, int* position) {
    int moved = YIdVecMove(vec, child, position);
    return moved == 0 ? Y_RAISE(YE_IndexRange, 0) : moved;
}

int useracceptPlaceOf(const YIdVector* vec, PK_ID id) {
    for (uint16_t k = 0; k < vec->count; ++k)
        if (vec->data[k] == id) return k + 1;
    return 0;
}

// The lists in the order of the part, with the attribute that names each.
struct ListName {
    YIdVector YUserdataPart::*list;
    PK_Attribute attribute;
};
constexpr ListName kListNames[] = {
    {&YUserdataPart::records, YA_record},
    {&YUserdataPart::rules, YA_rule},
    {&YUserdataPart::namedRules, YA_namedrule},
    {&YUserdataPart::functions, YA_function},
};

// The list that takes a child by the datatype of its class (a link by the class it stands
// for): a record the records, a function the functions, a rule with a label the named
// rules and any other rule the rules; null for other children.
YIdVector* useracceptListFor(YUserdataPart* ud, PK_ID child) {
    const YClassRecord* cls = YObjectClass(child);
    if (!cls) return nullptr;
    if (cls->datatype == YRecordClassRec.datatype) return &ud->records;
    if (cls->datatype == YFunctionClassRec.datatype) return &ud->functions;
    if (cls->datatype != YRuleClassRec.datatype) return nullptr;
    return YObjectQuery(child, YA_label, 0) ? &ud->namedRules : &ud->rules;
}

// A record joins the item order string with an 'R' (the letter first, so that a failure
// leaves both as they were) and leaves it with its own.
int placeRecord(YUserdataPart* ud, PK_ID owner, PK_ID child, int* position) {
    if (*position == YPOS_REMOVE) {
        int at = useracceptPlaceOf(&ud->records, child);
        if (!YChildListUpdate(&ud->records, owner, child, position)) return 0;
        orderRemove(ud, 'R', at - 1);
        return 1;
    }
    if (useracceptPlaceOf(&ud->records, child))
        return YChildListUpdate(&ud->records, owner, child, position);
    int before = ud->records.count;
    if (!orderAppend(ud, 'R')) return 0;
    if (YChildListUpdate(&ud->records, owner, child, position)) return 1;
    orderRemove(ud, 'R', before);
    return 0;
}

// --- the list attributes --------------------------------------------------------------------

int answerAt(YMessage* msg, const YIdVector& vec, int i, PK_Type type) {
    msg->value = YValueId(vec.data[i], type);
    return 1;
}

// `.rule`[i] and its kin: integer index 1..count.
int nth(YMessage* msg, const YIdVector& vec, PK_Type type) {
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    if (!vec.count) return Y_RAISE(YE_NoChild, 0);
    int i = msg->index.v.i;
    if (i < 1 || i > vec.count) return Y_RAISE(YE_IndexRange, 0);
    return answerAt(msg, vec, i - 1, type);
}

int endOf(YMessage* msg, const YIdVector& vec, bool last) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (!vec.count) return Y_RAISE(YE_NoChild, 0);
    return answerAt(msg, vec, last ? vec.count - 1 : 0, 33);
}

int useracceptCount(YMessage* msg, const YIdVector& vec) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    msg->value = YValueInt(vec.count);
    return 1;
}
} // namespace

int YChildListUpdate(YIdVector* vec, PK_ID owner, PK_ID child, int* position) {
    if (*position != YPOS_REMOVE)
        if (int moved = useracceptMoveWithin(vec, child, position); moved >= 0) return moved;
    return YIdVecUpdate(vec, &owner, child, position, nullptr);
}

int YUserdataAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    YUserdataPart* ud = part(object);
    PK_ID owner = idOf(object);
    // A child held already is taken out of, or moved within, the list that holds it.
    YIdVector* vec = nullptr;
    for (const ListName& name : kListNames)
        if (useracceptPlaceOf(&(ud->*name.list), child)) vec = &(ud->*name.list);
    if (!vec && *position != YPOS_REMOVE) vec = useracceptListFor(ud, child);
    if (vec == &ud->records) return placeRecord(ud, owner, child, position);
    if (vec) return YChildListUpdate(vec, owner, child, position);
    return YUserdataClassRec.parent->acceptfunc(object, child, position, arg);
}

int YUserListGet(YMessage* msg) {
    if (msg->number != YM_GETVAL) return -1;
    YUserdataPart* ud = part(msg->object);
    switch (msg->attribute) {
    case YA_function: // without an index it is the function of an operable object
        return msg->index.type == DT_void ? -1
                                          : nth(msg, ud->functions, YFunctionClassRec.datatype);
    case YA_rule: return nth(msg, ud->rules, YRuleClassRec.datatype);
    case YA_namedrule: return nth(msg, ud->namedRules, YRuleClassRec.datatype);
    case YA_record:
    case YA_child: return nth(msg, ud->records, 33);
    case YA_firstchild:
    case YA_firstrecord: return endOf(msg, ud->records, false);
    case YA_lastchild:
    case YA_lastrecord: return endOf(msg, ud->records, true);
    case YA_childcount:
    case YA_recordcount: return useracceptCount(msg, ud->records);
    default: return -1;
    }
}

intptr_t YUserChildIndex(void* object, const YChildPlace* place) {
    YUserdataPart* ud = part(object);
    YLabelCount count = YLabelCountFor(place->child);
    for (const YIdVector* vec : {&ud->records, &ud->namedRules, &ud->functions})
        YLabelCountList(vec, &count);
    return count.position;
}

intptr_t YUserChildObjIdx(void* object, YChildPlace* place) {
    YUserdataPart* ud = part(object);
    for (const ListName& name : kListNames)
        if (int at = useracceptPlaceOf(&(ud->*name.list), place->child)) {
            place->attribute = name.attribute;
            return at;
        }
    return 0;
}
