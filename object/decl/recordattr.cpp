// Attributes of the `record` class: its parent, `.configurable` (void while it follows the
// model), `.parameter`, the refusals that keep a parameter record's members fixed, and the
// members in the order of `.itemorder` (`.item`).
#include "file/error.h"
#include "object/core/userdata_int.h"
#include "object/core/wsiupd.h"
#include "object/decl/record_int.h"

using namespace yrecord;

namespace {
bool modelIsParameter(void* object) {
    return isParameter(inheritOf(object)->model);
}

int recordattrSetParent(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (!YTypeIsObject(msg->value.type)) return Y_RAISE(YE_TypeClash, 0);
    PK_ID parent = msg->value.v.id;
    if (!parent) return Y_RAISE(YE_BadValue, 0);
    int position = YPOS_APPEND;
    if (!YRecordSetParent(msg->object, parent, &position, 1)) return 0;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int setConfigurable(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YRecordPart* p = part(msg->object);
    p->flags &= ~uint32_t{YRF_CONFIG_VOID};
    bool on = msg->value.v.i != 0;
    if (bool(p->flags & YRF_CONFIGURABLE) == on) return 1;
    p->flags = on ? p->flags | YRF_CONFIGURABLE : p->flags & ~uint32_t{YRF_CONFIGURABLE};
    msg->value.flags |= YV_CHANGED;
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, YA_configurable, 0, 0);
    return 1;
}

int setParameter(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YRecordPart* p = part(msg->object);
    bool on = msg->value.v.i != 0;
    if (bool(p->flags & YRF_PARAMETER) == on) return 1;
    if (!YRecordCanBeParameter(msg->object, on)) return 0;
    p->flags |= YRF_PARAMETER; // switching off is always refused
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// A default record one of whose instances is a parameter record.
bool instanceIsParameter(void* object) {
    const YInheritPart* ih = inheritOf(object);
    if (ih->scope != YSCOPE_DEFAULT) return false;
    for (uint16_t k = 0; k < ih->instances.count; ++k)
        if (isParameter(ih->instances.data[k])) return true;
    return false;
}

// The definitions of a parameter record's members stay as the application sees them. A
// file being loaded defines them after the record's own attributes (`.parameter` first), so
// its settings are not refused.
int refuseMemberChange(YMessage* msg) {
    if (YNoIndex(msg) || (msg->mode & YMODE_NOUPDATE)) return -1;
    bool parameter = part(msg->object)->flags & YRF_PARAMETER;
    bool refused = false;
    switch (msg->attribute) {
    case YA_count: refused = parameter; break;
    case YA_type:
        refused = instanceIsParameter(msg->object) || (parameter && modelIsParameter(msg->object));
        break;
    case YA_size: refused = parameter && modelIsParameter(msg->object); break;
    default: return -1;
    }
    return refused ? Y_RAISE(YE_SetNotAllowed, 0) : -1;
}

// A hierarchical record that takes a new model gives up the place its parent record's
// order string keeps for it.
void leaveParentOrder(YMessage* msg) {
    if (!(inheritOf(msg->object)->flags & YIF_HIERMODEL)) return;
    PK_ID parent = part(msg->object)->parent;
    if (!isRecord(parent)) return;
    YObjectLockGuard held(parent);
    yuser::orderRemove(userdataOf(held.object()), 'R', 0);
}

int recordattrSet(YMessage* msg) {
    switch (msg->attribute) {
    case YA_parent: return recordattrSetParent(msg);
    case YA_configurable: return setConfigurable(msg);
    case YA_parameter: return setParameter(msg);
    case YA_HierModel: leaveParentOrder(msg); return -1;
    default: return refuseMemberChange(msg);
    }
}

// `.configurable` follows the model again (the class defaults without one).
int recordattrSetVoid(YMessage* msg) {
    if (msg->attribute != YA_configurable) return -1;
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    YRecordPart* p = part(msg->object);
    if (p->flags & YRF_CONFIG_VOID) return 1;
    const YRecordPart* from = msg->modelObject ? part(msg->modelObject) : &kDefaults;
    bool was = p->flags & YRF_CONFIGURABLE;
    p->flags = (p->flags & ~uint32_t{YRF_CONFIGURABLE}) | YRF_CONFIG_VOID |
               (from->flags & YRF_CONFIGURABLE);
    if (was != bool(p->flags & YRF_CONFIGURABLE)) {
        msg->value.flags |= YV_CHANGED;
        YWsiQueueUpdate(msg->object, YA_configurable, 0, 0);
    }
    return 1;
}

// The i-th member in `.itemorder` order: the first i letters are walked ('A' counts
// attributes, 'R' records); when all were walked, the count of the last letter's kind
// names the member.
int getItem(YMessage* msg) {
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    void* object = msg->object;
    const YUserdataPart* ud = userdataOf(object);
    int i = msg->index.v.i;
    int attrs = YUserAttrCount(object), records = ud->records.count;
    if (const char* order = ud->itemOrder; order && i > 0) {
        int walked = 0, a = 0, r = 0;
        char last = 0;
        for (; walked < i && (order[walked] == 'A' || order[walked] == 'R'); ++walked) {
            last = order[walked];
            ++(last == 'A' ? a : r);
        }
        if (walked == i) i = last == 'A' ? a : attrs + r;
    }
    if (i >= 1 && i <= attrs) {
        int position = i - 1;
        YUserAttrEntry* entry = YUserAttrAt(object, &position, nullptr);
        if (!entry) return 0;
        return YAnswer(msg, YValueInt(static_cast<int32_t>(entry->attribute), DT_attribute));
    }
    if (i > attrs && i <= attrs + records)
        return YAnswer(msg, YValueId(ud->records.data[i - attrs - 1], DT_instance));
    return YAnswer(msg, YValue{});
}

int getEnclosing(YMessage* msg) {
    PK_ID parent = part(msg->object)->parent;
    auto found = parent && YObjectIsLive(parent)
                     ? static_cast<PK_ID>(YObjectQuery(parent, msg->attribute, 0))
                     : 0;
    if (!found) return Y_RAISE(YE_ValueUnavail, 0);
    return YAnswer(msg, YValueId(found, DT_object));
}

int recordattrGet(YMessage* msg) {
    const YRecordPart* p = part(msg->object);
    PK_Attribute attr = msg->attribute;
    if (attr == YA_item) return getItem(msg);
    bool own = attr == YA_parent || attr == YA_itemcount || attr == YA_window ||
               attr == YA_groupbox || attr == YA_notepage || attr == YA_control ||
               attr == YA_configurable || attr == YA_parameter ||
               (attr == YA_parentattr && inheritOf(msg->object)->scope == YSCOPE_INSTANCE);
    if (!own) return -1;
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    switch (attr) {
    case YA_parent:
        if (!p->parent) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueId(p->parent, DT_object));
    case YA_itemcount:
        return YAnswer(
            msg, YValueInt(YUserAttrCount(msg->object) + userdataOf(msg->object)->records.count));
    case YA_configurable: {
        YValue value = YValueInt((p->flags & YRF_CONFIGURABLE) ? 1 : 0, DT_boolean);
        if (p->flags & YRF_CONFIG_VOID) value.flags |= YV_INHERITED;
        return YAnswer(msg, value);
    }
    case YA_parameter:
        return YAnswer(msg, YValueInt((p->flags & YRF_PARAMETER) ? 1 : 0, DT_boolean));
    case YA_parentattr: return YAnswer(msg, YValueInt(YA_record, DT_attribute));
    default: return getEnclosing(msg);
    }
}
} // namespace

int yrecord::attributes(YMessage* msg) {
    if (YAttrIsUser(msg->attribute)) return -1;
    switch (msg->number) {
    case YM_GETVAL: return recordattrGet(msg);
    case YM_SETVAL: return recordattrSet(msg);
    default: return recordattrSetVoid(msg);
    }
}
