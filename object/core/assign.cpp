// Typed slots: storing a value into the datatype and payload that an object keeps, releasing
// and re-pointing them, so that every stored string is owned exactly once and every stored
// object reference is paired with one counted reference taken for the owner.
#include "object/core/assign.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/strings.h"
#include "object/core/pending.h"
#include "object/core/slot.h"

namespace {
constexpr const char* kModule = "object/userdata";

PK_ID resolveNothing(PK_ID, void*) {
    return 0;
}
void* copyNothing(void*) {
    return nullptr;
}
void releaseNothing(void*) {}
int checkNothing(void*) {
    return 1;
}

// Datatypes whose payload is a plain 32-bit word.
bool isWordType(PK_Type type) {
    return type == DT_scope || type == DT_integer || YValueNamedKind(type);
}

// The payload of a plain value as it is stored: only the bytes that the datatype uses.
YPayload plainPayload(PK_Type type, const YPayload& v) {
    YPayload p{};
    if (type == DT_pointer)
        p.p = v.p;
    else if (type == DT_index)
        p.idx = v.idx;
    else
        p.i = v.i;
    return p;
}

bool samePlain(PK_Type type, const YPayload& a, const YPayload& b) {
    if (type == DT_pointer) return a.p == b.p;
    if (type == DT_index) return a.idx.first == b.idx.first && a.idx.second == b.idx.second;
    return a.i == b.i;
}

void assignStore(PK_ID owner, PK_Type* type, YPayload* payload, PK_Type newType,
                 YPayload newPayload, YValue* value) {
    YValueRelease(owner, type, payload);
    *type = newType;
    *payload = newPayload;
    value->flags |= YV_CHANGED;
}

int assignString(PK_ID owner, PK_Type* type, YPayload* payload, YValue* value) {
    const char* text = value->v.s ? value->v.s : "";
    if (*type == DT_string && payload->s && std::strcmp(payload->s, text) == 0) return 1;
    YPayload copy{};
    copy.s = YMemStrdup(text); // before the release: a failure leaves the slot as it was
    if (!copy.s) return 0;
    assignStore(owner, type, payload, DT_string, copy, value);
    return 1;
}

int assignReference(PK_ID owner, PK_Type* type, YPayload* payload, YValue* value) {
    PK_ID id = value->v.id;
    if (id && !YObjectIsLive(id)) {
        Y_RAISE(YE_InvObjID, 0);
        return 0;
    }
    if (*type == value->type && payload->id == id) return 1;
    PK_Type newType = value->type;
    if (!id) {
        newType = DT_instance;
    } else if (newType == DT_instance) {
        newType = YObjectDatatype(id);
        if (!YTypeIsObject(newType)) newType = DT_instance;
    }
    // The new reference is taken before the old one goes: both may name the same object.
    if (id) YObjectRef(id, owner);
    YPayload p{};
    p.id = id;
    assignStore(owner, type, payload, newType, p, value);
    return 1;
}

// Datatypes 63 and 64: a handle that a source object's copy turns into the owner's own.
int assignHandle(PK_ID owner, PK_Type* type, YPayload* payload, YValue* value, PK_ID source) {
    YPayload p{};
    if (value->type == DT_pending) {
        p.u = source ? YPendingCopy(owner, source, value->v.u) : value->v.u;
        if (*type == DT_pending && payload->u == p.u) return 1;
    } else {
        p.p = source ? YDeferredRefs.copy(value->v.p) : value->v.p;
        if (*type == DT_deferred && payload->p == p.p) return 1;
    }
    assignStore(owner, type, payload, value->type, p, value);
    return 1;
}
} // namespace

const YDeferredRefHooks YDeferredRefsDefault = {resolveNothing, copyNothing, releaseNothing,
                                                checkNothing};
YDeferredRefHooks YDeferredRefs = YDeferredRefsDefault;

int YValueAssign(PK_ID owner, PK_Type* type, YPayload* payload, YValue* value, PK_ID source) {
    value->flags &= ~YV_CHANGED;
    PK_Type vt = value->type;
    if (vt == DT_void) {
        if (*type != DT_void) assignStore(owner, type, payload, DT_void, YPayload{}, value);
        return 1;
    }
    if (isWordType(vt) || vt == DT_pointer || vt == DT_index) {
        if (*type == vt && samePlain(vt, *payload, value->v)) return 1;
        assignStore(owner, type, payload, vt, plainPayload(vt, value->v), value);
        return 1;
    }
    if (vt == DT_string) return assignString(owner, type, payload, value);
    if (YTypeIsObject(vt)) return assignReference(owner, type, payload, value);
    if (vt == DT_pending || vt == DT_deferred)
        return assignHandle(owner, type, payload, value, source);
    Y_RAISE(YE_BadType, 0);
    return 0;
}

void YValueRelease(PK_ID owner, PK_Type* type, YPayload* payload) {
    if (*type == DT_string) {
        YMemFree(payload->s);
    } else if (YTypeIsObject(*type) && payload->id) {
        PK_ID id = payload->id;
        payload->id = 0; // the slot is empty before the object can die
        *type = DT_void;
        YObjectUnref(id, owner);
    }
    *type = DT_void;
    *payload = YPayload{};
}

void YValueDropRef(PK_ID owner, PK_Type* type, YPayload* payload) {
    if (YTypeIsObject(*type)) YValueRelease(owner, type, payload);
}

int YValueRemapRef(PK_ID owner, PK_Type* type, YPayload* payload, int keepRefs, PK_ID oldId,
                   PK_ID newId, int dropDying) {
    if (!YTypeIsObject(*type)) return 0;
    PK_ID held = payload->id;
    if (held == oldId) {
        *type = DT_instance;
        payload->id = newId;
        if (!keepRefs) {
            if (newId) YObjectRef(newId, owner);
            if (oldId) YObjectUnref(oldId, owner);
        }
        return 1;
    }
    if (dropDying && held && YObjectIsDying(held)) {
        *type = DT_instance;
        payload->id = 0;
        YObjectUnref(held, owner);
        return 1;
    }
    return 0;
}
