// Queries of the `record` class, and the rule that decides whether a record may become a
// parameter record (exchanged as a whole with the application).
#include "file/error.h"
#include "object/core/idvec.h"
#include "object/decl/record_int.h"

using namespace yrecord;

namespace {
intptr_t recordqueryPassOn(void* object, PK_Attribute query, intptr_t arg) {
    return YRecordClassRec.parent->queryfunc(object, query, arg);
}

// Members of a locked record: its user attributes (its models' included) and child records.
int memberCount(void* object) {
    return YUserAttrCount(object) + userdataOf(object)->records.count;
}

// A default record without members: a model that any record may take.
bool emptyDefault(PK_ID id) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held || !YClassDerives(YHeader(held.object())->cls, &YRecordClassRec)) return false;
    return inheritOf(held.object())->scope == YSCOPE_DEFAULT && memberCount(held.object()) == 0;
}

// A parameter record exchanges its members as fixed fields: no sparse (keyed) member, and
// no indexed member without elements of its own.
bool membersFit(void* object) {
    const YUserdataPart* ud = userdataOf(object);
    for (int k = 0; k < ud->memberCount; ++k) {
        const YUserAttrEntry& e = ud->members[k];
        uint32_t kind = e.shape & YUA_SHAPEMASK;
        if (kind == YUA_KEYED || (kind == YUA_INDEXED && e.count < 2)) return false;
    }
    return true;
}

// What an instance of a model that becomes a parameter record must satisfy.
bool instanceFits(PK_ID id) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held) return true; // gone meanwhile
    void* object = held.object();
    return userdataOf(object)->records.count == 0 && membersFit(object);
}

bool allowed(void* object) {
    const YInheritPart* ih = inheritOf(object);
    if (ih->scope == YSCOPE_DEFAULT || userdataOf(object)->records.count || !ih->model)
        return false;
    if (!isParameter(ih->model) && !emptyDefault(ih->model)) return false;
    if (!membersFit(object)) return false;
    for (uint16_t k = 0; k < ih->instances.count; ++k)
        if (!instanceFits(ih->instances.data[k])) return false;
    return true;
}

intptr_t parentAnswer(void* object, PK_Attribute query) {
    PK_ID parent = part(object)->parent;
    return parent && YObjectIsLive(parent) ? YObjectQuery(parent, query, 0) : 0;
}

// A parameter record takes as model only a parameter record or a default without members.
intptr_t recordqueryCheckModel(void* object, PK_ID candidate) {
    intptr_t answer = recordqueryPassOn(object, YA_CheckModel, static_cast<intptr_t>(candidate));
    if (!answer || !(part(object)->flags & YRF_PARAMETER)) return answer;
    return isParameter(candidate) || emptyDefault(candidate);
}

intptr_t recordqueryParentVecAttr(void* object, PK_ID arg) {
    uint8_t scope = inheritOf(object)->scope;
    if (scope == YSCOPE_INSTANCE || (scope == YSCOPE_MODEL && arg != YIdModuleObject(idOf(object))))
        return YA_RecordVec;
    return recordqueryPassOn(object, YA_ParentVecAttr, static_cast<intptr_t>(arg));
}
} // namespace

int YRecordCanBeParameter(void* object, int on) {
    if (on && allowed(object)) return 1;
    return Y_RAISE(YE_SetNotAllowed, 0);
}

intptr_t YRecordQuery(void* object, PK_Attribute query, intptr_t arg) {
    const YRecordPart* p = part(object);
    switch (query) {
    case YA_parent: return p->parent;
    case YA_itemorder: {
        const char* order = userdataOf(object)->itemOrder;
        return reinterpret_cast<intptr_t>(order ? order : "");
    }
    case YA_configurable: return (p->flags & YRF_CONFIGURABLE) ? 1 : 0;
    case YA_parameter: return (p->flags & YRF_PARAMETER) ? 1 : 0;
    case YA_ParentVecAttr: return recordqueryParentVecAttr(object, static_cast<PK_ID>(arg));
    case YA_window:
    case YA_groupbox:
    case YA_notepage:
    case YA_control: return parentAnswer(object, query);
    case YA_CheckModel: return recordqueryCheckModel(object, static_cast<PK_ID>(arg));
    default: return recordqueryPassOn(object, query, arg);
    }
}
