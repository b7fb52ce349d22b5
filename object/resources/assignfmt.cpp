// Assignment of an input format: a format object is stored as a reference; a string, a text
// or a function sets the format string or the format procedure of the owner's unnamed
// format, which is made when the owner has none.
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/assign_int.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/resources/varesrc.h"

using namespace yassign;

namespace {
constexpr PK_Type kFunction = 39;
constexpr PK_Type kFormat = 48;
constexpr PK_Type kLink = 50;

// A format object given as it is: stored with the references moved as the flags say.
int storeFormat(PK_ID* slot, PK_ID id, PK_ID owner, uint32_t flags,
                YAssignFormatCallback callback) {
    PK_ID old = *slot;
    if (id == old) return 1;
    if (id && !YObjectIsLive(id)) {
        Y_RAISE(YE_InvObjID, 0);
        return 0;
    }
    if (old && callback) callback(owner, old, id);
    if (id) YObjectRef(id, owner);
    *slot = id;
    if (old && (flags & YAF_DROPOLD)) YObjectUnref(old, owner);
    return 1;
}

// The new half of the default variant and the half carried over from the old format.
struct Variant {
    const char* format = nullptr;
    YValue procedure; // void: none
};

Variant combine(const YValue* value, PK_ID old, uint32_t flags) {
    Variant v;
    const YFormatEntry* entry = old ? YFormatFindEntry(old, 0, 0xFFFF) : nullptr;
    if (flags & YAF_FUNCTION) {
        v.procedure = YValueId(value->v.id, value->type);
        if (entry) v.format = entry->format;
    } else {
        v.format = value->type == DT_string ? value->v.s : YTextGetString(value->v.id);
        if (entry) {
            v.procedure.type = entry->procedure.type;
            v.procedure.v = entry->procedure.v;
        }
    }
    return v;
}

// Sets the string or the procedure of the owner's unnamed format.
int setUnnamed(PK_ID* slot, const YValue* value, PK_ID owner, uint32_t flags,
               YAssignFormatCallback callback) {
    PK_ID old = *slot;
    if (old && YObjectQuery(old, YA_parent, 0)) {
        Y_RAISE(YE_SetNotAllowed, 0);
        return 0;
    }
    Variant v = combine(value, old, flags);
    bool reuse = old && !(flags & YAF_NEWOBJECT) && YObjectClassRaw(old) == &YFormatClassRec;
    PK_ID target = reuse ? old : newUnnamed(&YFormatClassRec, owner, nullptr);
    if (!target) return 0;
    // The variant is set first, so that a failure leaves the slot and its references alone.
    if (!YFormatSetVariant(target, nullptr, 0, v.format, &v.procedure)) {
        if (!reuse) YObjectUnref(target, owner);
        return 0;
    }
    if (callback) callback(owner, old, target);
    *slot = target;
    if (old && old != target && (flags & YAF_DROPOLD)) YObjectUnref(old, owner);
    return 1;
}
} // namespace

int YAssignFormat(PK_ID* slot, const YValue* value, PK_ID owner, uint32_t flags,
                  YAssignFormatCallback callback) {
    YValue v = *value;
    if (v.type == DT_instance) {
        if (v.v.id) v.type = YObjectDatatype(v.v.id);
        if (!YTypeIsObject(v.type)) v.type = DT_instance;
    } else if (v.type == DT_pending) {
        if (PK_ID found = resolvePath(owner, value->v.u))
            v = YValueId(found, YObjectDatatype(found));
    }
    bool function = flags & YAF_FUNCTION;
    if (!function && v.type == DT_text && v.v.id && !isClassOrLink(v.v.id, &YTextClassRec)) {
        Y_RAISE(YE_NotClassText, 0);
        return 0;
    }
    if (!function && (v.type == DT_string || v.type == DT_text))
        return setUnnamed(slot, &v, owner, flags, callback);
    if (!function && (v.type == DT_instance || v.type == kFormat || v.type == kLink))
        return storeFormat(slot, v.v.id, owner, flags, callback);
    if (function && (v.type == DT_instance || v.type == kFunction || v.type == kLink))
        return setUnnamed(slot, &v, owner, flags, callback);
    Y_RAISE(YE_TypeClash, 0);
    return 0;
}
