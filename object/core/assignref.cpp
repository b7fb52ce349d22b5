// Typed assignment: class handlers store a value into a slot of one expected kind (a text,
// a string, or a reference to an object of one class), taking label paths, links and
// strings as the dialog script and the programming interface hand them over.

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/assign_int.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace yassign {

// False for an identifier that is no longer live, even one whose last class matched; otherwise a
// direct class match or any link passes, so a link's target is never checked here.
bool isClassOrLink(PK_ID id, const YClassRecord* cls) {
    if (!YObjectIsLive(id)) return false;
    return YObjectClass(id) == cls || YObjectClassRaw(id) == &YLinkClassRec;
}

PK_ID resolvePath(PK_ID owner, uint32_t handle) {
    if (!handle) return 0; // no path at all
    PK_ID id = YPendingResolve(owner, handle, 0, 0);
    // The path is dropped whether or not it resolved, so the owner's pending handle is used up on
    // every call and the caller must not drop it again.
    YPendingDrop(owner, handle);
    return id;
}

// Taking the new reference first matters when `id` equals the old value: with one reference held,
// ref then unref leaves the count at one instead of passing through zero.
void storeRef(PK_ID* slot, PK_ID id, PK_ID owner) {
    PK_ID old = *slot;
    if (id) YObjectRef(id, owner);
    *slot = id;
    if (old) YObjectUnref(old, owner);
}

// The class's create hands the record back locked; the owner's reference keeps it alive
// once the creation lock is released.
PK_ID newUnnamed(YClassRecord* cls, PK_ID owner, const char* name) {
    YCreateArgs args;
    args.cls = cls;
    args.module = YIdModuleObject(owner);
    args.scope = 3;
    args.name = name;
    // `createfunc` returns the record still locked or null; on null nothing was referenced, so 0
    // leaves the owner unchanged.
    void* object = cls->createfunc(&args);
    if (!object) return 0;
    PK_ID id = YHeader(object)->id;
    YObjectRef(id, owner);
    YObjectUnlock(id, object);
    return id;
}

} // namespace yassign

using namespace yassign;

namespace {
// The reference classes: datatype, class, and the error for an object of another class.
struct RefKind {
    PK_Type type;
    YClassRecord* cls;
    YErrorIndex error;
};
// Looked up in order by datatype; each class handler's error names the class it wanted, not the
// one it got.
const RefKind kRefKinds[] = {
    {DT_color, &YColorClassRec, YE_NotClassColor},
    {DT_cursor, &YCursorClassRec, YE_NotClassCursor},
    {DT_font, &YFontClassRec, YE_NotClassFont},
    {DT_tile, &YTileClassRec, YE_NotClassTile},
    {DT_function, &YFunctionClassRec, YE_NotClassFunc},
    {DT_rule, &YRuleClassRec, YE_NotClassRule},
    {DT_accelerator, &YAcceleratorClassRec, YE_NotClassAccel},
    {DT_application, &YApplicationClassRec, YE_NotClassAppl},
    {DT_link, &YLinkClassRec, YE_NotClassLink},
    {DT_source, &YSourceClassRec, YE_NotClassSource},
    {DT_target, &YTargetClassRec, YE_NotClassTarget},
};

// Null for a datatype outside the table. `YAssignAny` checks this before calling `assignKind`, and
// the typed setters below only pass datatypes that are listed.
const RefKind* refKind(PK_Type type) {
    for (const RefKind& kind : kRefKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// The error code is built at severity E here, so every typed setter reports a wrong class the same
// way.
int assignKind(PK_ID* slot, const YValue* value, PK_ID owner, PK_Type type) {
    const RefKind* kind = refKind(type);
    return YAssignResource(slot, value, owner, type, kind->cls, YErrorCode(kind->error, YSEV_E));
}

// Unlike `YAssignResource`, no error is raised: a wrong class just returns 0 with the slot
// untouched, and a 0 identifier clears it.
int assignrefSetKind(PK_ID* slot, PK_ID id, PK_ID owner, const YClassRecord* cls) {
    if (id && !isClassOrLink(id, cls)) return 0;
    storeRef(slot, id, owner);
    return 1;
}

// "From 33 up with payload 0": an empty reference of any kind clears the slot.
bool isEmptyReference(const YValue* value) {
    if (value->type < DT_object) return false;
    // A deferred handle keeps its payload in the pointer member, every other reference in the
    // identifier, so each is tested in its own field.
    return value->type == DT_deferred ? value->v.p == nullptr : value->v.id == 0;
}

// A text for a text slot: 0 after an error (IdentXlat when a path does not resolve).
bool assignrefTextOf(const YValue* value, PK_ID owner, PK_ID* id, YErrorIndex wrongClass) {
    *id = value->v.id;
    // The resolved identifier is written through `id` inside the test, so the class check below
    // runs on the path's target rather than on the handle.
    if (value->type == DT_pending && !(*id = resolvePath(owner, value->v.u))) {
        Y_RAISE(YE_IdentXlat, 0);
        return false;
    }
    if (*id && !isClassOrLink(*id, &YTextClassRec)) {
        Y_RAISE(wrongClass, 0);
        return false;
    }
    return true;
}

// The kinds that can name a text: a resolved object, a text, a link, or a label path still to
// resolve.
bool isTextReference(PK_Type type) {
    return type == DT_instance || type == DT_text || type == DT_link || type == DT_pending;
}
} // namespace

int YAssignObject(PK_ID* slot, const YValue* value, PK_ID owner) {
    if (value->type == DT_string) {
        PK_ID id = 0;
        // A null string gives id 0 and simply clears the slot; a failed create returns 0 before
        // the slot is touched.
        if (value->v.s && !(id = newUnnamed(&YTextClassRec, owner, value->v.s))) return 0;
        PK_ID old = *slot; // the new text carries the owner's reference already
        *slot = id;
        if (old) YObjectUnref(old, owner);
        return 1;
    }
    // Object-like values go through the text check, so a font passed here fails with NotClassText
    // rather than TypeClash.
    if (isTextReference(value->type)) {
        PK_ID id = 0;
        if (!assignrefTextOf(value, owner, &id, YE_NotClassText)) return 0;
        storeRef(slot, id, owner);
        return 1;
    }
    // Reached for the other reference kinds only with payload 0, which empties the slot; any
    // non-empty one falls through to TypeClash.
    if (isEmptyReference(value)) {
        storeRef(slot, 0, owner);
        return 1;
    }
    Y_RAISE(YE_TypeClash, 0);
    return 0;
}

// The slot owns its own heap copy; the old one is freed only after the new copy exists, so a
// failed copy leaves it as it was.
int YAssignString(char** slot, const YValue* value, PK_ID owner) {
    const char* text = nullptr;
    if (value->type == DT_string) {
        // The same buffer is already stored, so there is nothing to copy or free.
        if (value->v.s == *slot) return 1;
        text = value->v.s;
    } else if (isTextReference(value->type)) {
        PK_ID id = 0;
        // A path that resolves to a non-text reports NotClassText; a direct object of another
        // class reports TypeClash.
        YErrorIndex wrongClass = value->type == DT_pending ? YE_NotClassText : YE_TypeClash;
        if (!assignrefTextOf(value, owner, &id, wrongClass)) return 0;
        text = id ? YTextGetString(id) : nullptr;
    } else if (!isEmptyReference(value)) {
        Y_RAISE(YE_TypeClash, 0);
        return 0;
    }
    // A text object with no string, an empty reference, or a null string all leave `text` null and
    // store a null slot.
    char* copy = nullptr;
    if (text && !(copy = YMemStrdup(text))) {
        Y_RAISE(YE_CantCopyData, 1);
        return 0;
    }
    YMemFree(*slot);
    *slot = copy;
    return 1;
}

int YAssignResource(PK_ID* slot, const YValue* value, PK_ID owner, PK_Type expected,
                    const YClassRecord* cls, PK_ErrorCode error) {
    PK_ID id = value->v.id;
    // A label path is accepted whatever its target's datatype; only the class check below can
    // reject it.
    if (value->type == DT_pending) {
        if (!(id = resolvePath(owner, value->v.u))) {
            return Y_RAISE(YE_RefEvalError, 0);
        }
    } else if (value->type != expected && value->type != DT_instance && value->type != DT_link) {
        return Y_RAISE(YE_TypeClash, 0);
    }
    // For example a font identifier sent to a color slot passes the type test as DT_instance but
    // fails here with the caller's error.
    if (id && !isClassOrLink(id, cls)) return Y_RAISE_CODE(error, 0);
    storeRef(slot, id, owner);
    return 1;
}

int YAssignAny(PK_ID* slot, const YValue* value, PK_ID owner, PK_Type expected, int textToo) {
    YValue v = *value;
    // An untyped object is retyped by what it is, so an instance naming a font becomes DT_font and
    // is then judged like a typed font.
    if (v.type == DT_instance || v.type == DT_object) {
        v.type = v.v.id ? YObjectDatatype(v.v.id) : PK_Type{DT_instance};
    } else if (v.type == DT_pending) {
        // The resolved identifier replaces the handle in the local copy only; `value` itself is
        // not changed.
        if (!(v.v.id = resolvePath(owner, value->v.u))) {
            Y_RAISE(YE_RefEvalError, 0);
            return 0;
        }
        v.type = YObjectDatatype(v.v.id);
    }
    // E.g. expected DT_color with a DT_font value: no clause holds, so TypeClash; with `textToo`
    // set a text or string is also taken for any expected kind.
    bool accepted = v.type == expected || v.type == DT_instance || v.type == DT_link ||
                    (v.type == DT_string && expected == DT_text) ||
                    (textToo && (v.type == DT_text || v.type == DT_string));
    // Strings and texts both end in `YAssignObject`, which makes a new unnamed text for a string.
    if (accepted && (v.type == DT_string || v.type == DT_text))
        return YAssignObject(slot, &v, owner);
    // Only an untyped instance can still carry id 0 here, since any non-zero instance was retyped
    // above.
    if (accepted && v.type == DT_instance && !v.v.id) {
        storeRef(slot, 0, owner);
        return 1;
    }
    // A DT_text value with a non-text expected kind and `textToo` clear, or a kind missing from
    // the table, ends here.
    if (!accepted || !refKind(v.type)) {
        Y_RAISE(YE_TypeClash, 0);
        return 0;
    }
    return assignKind(slot, &v, owner, v.type);
}

// Each typed setter below is `assignKind` with its own datatype, taking the class and error from
// the table.
int YAssignColor(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_color);
}
int YAssignCursor(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_cursor);
}
int YAssignFont(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_font);
}
int YAssignTile(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_tile);
}
int YAssignFunction(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_function);
}
int YAssignRule(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_rule);
}
int YAssignAccelerator(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_accelerator);
}
int YAssignApplication(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_application);
}
int YAssignSource(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_source);
}
int YAssignTarget(PK_ID* slot, const YValue* value, PK_ID owner) {
    return assignKind(slot, value, owner, DT_target);
}

// These take a known identifier rather than a value, so there are no paths or strings to resolve,
// only the class check.
int YRefSetColor(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YColorClassRec);
}
int YRefSetCursor(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YCursorClassRec);
}
int YRefSetSource(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YSourceClassRec);
}
int YRefSetTarget(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YTargetClassRec);
}
int YRefSetFont(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YFontClassRec);
}
int YRefSetTile(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YTileClassRec);
}
int YRefSetFunction(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YFunctionClassRec);
}
int YRefSetText(PK_ID* slot, PK_ID id, PK_ID owner) {
    return assignrefSetKind(slot, id, owner, &YTextClassRec);
}
