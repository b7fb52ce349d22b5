// Typed values stored in objects: the slot operations that keep strings and counted
// references right, the assignment functions with which class handlers store a value of
// one expected kind, and the deferred-reference hooks.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

struct YClassRecord;

// Slot operations; the owner is the object that holds the slot.
int YValueAssign(PK_ID owner, PK_Type* type, YPayload* payload, YValue* value, PK_ID source);
void YValueRelease(PK_ID owner, PK_Type* type, YPayload* payload);
void YValueDropRef(PK_ID owner, PK_Type* type, YPayload* payload);
int YValueRemapRef(PK_ID owner, PK_Type* type, YPayload* payload, int keepRefs, PK_ID oldId,
                   PK_ID newId, int dropDying);
inline int YValueAssign(PK_ID owner, YTypedSlot* slot, YValue* value, PK_ID source) {
    return YValueAssign(owner, &slot->type, &slot->v, value, source);
}
inline void YValueRelease(PK_ID owner, YTypedSlot* slot) {
    YValueRelease(owner, &slot->type, &slot->v);
}
// Whether an item's or a cell's userdata can hold a value of this datatype: the plain types
// but ident, and the object references. The range sets store void for any other.
constexpr bool YUserdataStorable(unsigned type) {
    return type != DT_ident && ((type >= DT_anyvalue && type <= DT_method) ||
                                (type >= DT_instance && type <= DT_lastobject));
}

// Assignment functions: 1 on success, 0 after an error (the slot keeps its old content).
int YAssignObject(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignString(char** slot, const YValue* value, PK_ID owner);
int YAssignAny(PK_ID* slot, const YValue* value, PK_ID owner, PK_Type expected, int textToo);
int YAssignResource(PK_ID* slot, const YValue* value, PK_ID owner, PK_Type expected,
                    const YClassRecord* cls, PK_ErrorCode error);
int YAssignColor(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignCursor(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignFont(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignTile(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignFunction(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignRule(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignAccelerator(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignApplication(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignSource(PK_ID* slot, const YValue* value, PK_ID owner);
int YAssignTarget(PK_ID* slot, const YValue* value, PK_ID owner);

// YAssignFormat flags and callback.
enum : uint32_t {
    YAF_NEWOBJECT = 0x1, // make a new unnamed format rather than change the old one
    YAF_DROPOLD = 0x2,   // drop the reference to the old format
    YAF_FUNCTION = 0x4,  // the value sets the format procedure
};
using YAssignFormatCallback = void (*)(PK_ID owner, PK_ID oldFormat, PK_ID newFormat);
int YAssignFormat(PK_ID* slot, const YValue* value, PK_ID owner, uint32_t flags,
                  YAssignFormatCallback callback);

// Plain reference setters for an identifier already known: the right class (or 0) is stored
// with the references moved; another class gives 0 without an error.
int YRefSetColor(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetCursor(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetSource(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetTarget(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetFont(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetTile(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetFunction(PK_ID* slot, PK_ID id, PK_ID owner);
int YRefSetText(PK_ID* slot, PK_ID id, PK_ID owner);

// Hooks for datatype 64 (deferred references). Defaults: nothing resolved, nothing copied.
struct YDeferredRefHooks {
    PK_ID (*resolve)(PK_ID moduleObject, void* handle);
    void* (*copy)(void* handle);
    void (*release)(void* handle);
    int (*check)(void* handle);
};
extern YDeferredRefHooks YDeferredRefs;
extern const YDeferredRefHooks YDeferredRefsDefault; // to put the defaults back
