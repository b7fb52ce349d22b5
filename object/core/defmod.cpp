// The `defmodule` class: the definition of a module inside a dialog or module. It hangs under
// its parent with its label, owns the `module` object that implements it, keeps copies of the
// module's interface and implementation file names and forwards the link messages to its
// module.
#include "object/core/defmod.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
constexpr const char* kModule = "object/defmod";

YDefmodPart* defmodPart(void* object) {
    return YDefmodPartOf(object);
}
PK_ID defmodOwnId(void* object) {
    return YHeader(object)->id;
}
YClassRecord* defmodParentClass() {
    return YDefmoduleClassRec.parent;
}
bool defmodVoidIndex(const YMessage* msg) {
    return msg->index.type == DT_void;
}
// A zero ID stays zero rather than being rebased.
PK_ID defmodRebased(PK_ID id, PK_ID bits) {
    return id ? YIdRebased(id, bits) : 0;
}

// Gives up a definition that could not be placed: its label goes, and nothing holds it.
void* defmodAbandon(void* object) {
    // The label is unbound first so its name no longer refers to this object; the null answer
    // reports the failed creation.
    PK_ID id = defmodOwnId(object);
    if (PK_ID label = defmodPart(object)->label) YLabelUnbind(label, id);
    defmodPart(object)->label = 0;
    YObjectUnlock(id, object);
    return nullptr;
}

void defmodUnbindLabel(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    // The label is unbound only while its module object is live, but the field is cleared in any
    // case, so the second of the two release stages finds nothing to do.
    if (p->label && YObjectIsLive(YIdModuleObject(p->label))) YLabelUnbind(p->label, msg->id);
    p->label = 0;
}

// `.label`: a string or a text's string, bound uniquely in the own module.
int defmodSetLabel(YMessage* msg) {
    if (!defmodVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    const YValue& v = msg->value;
    const char* name = nullptr;
    if (v.type == DT_string) {
        // A null string counts as the empty name.
        name = v.v.s ? v.v.s : "";
    } else if ((v.type == DT_text || v.type == DT_instance) && v.v.id && YObjectIsLive(v.v.id) &&
               YClassDerives(YObjectClassRaw(v.v.id), &YTextClassRec)) {
        name = YTextGetString(v.v.id);
    } else {
        return Y_RAISE(YE_TypeClash, 0);
    }
    YDefmodPart* p = defmodPart(msg->object);
    PK_ID module = YIdModuleObject(msg->id);
    // Already bound under this name: nothing changes and the value is not flagged.
    if (p->label && YLabelLookup(module, name) == p->label) return 1;
    PK_ID label = YLabelDefine(module, name, msg->id, 1);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0);
    // The define can answer the current label; only a different one replaces it, the old one being
    // unbound first, and only then is the value flagged as changed.
    if (label == p->label) return 1;
    if (p->label) YLabelUnbind(p->label, msg->id);
    p->label = label;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int defmodGetAttr(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    const YValue& index = msg->index;
    switch (msg->attribute) {
    case YA_label:
        if (!defmodVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        // An unset label is an error, not an empty string.
        if (!p->label) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueStr(YLabelName(p->label)));
    case YA_child:
        if (defmodVoidIndex(msg)) return YAnswer(msg, YValueId(p->child, DT_object));
        // The only index that answers the module is integer 1 with a module present; any other
        // gives IndexType.
        if (index.type == DT_integer && index.v.i == 1 && p->child)
            return YAnswer(msg, YValueId(p->child, DT_object));
        return Y_RAISE(YE_IndexType, 0);
    case YA_count:
        // -1 means not handled here, and the class function then asks the parent class. The count
        // is 0 or 1, as the definition holds at most one module.
        if (index.type != DT_attribute || index.v.u != YA_child) return -1;
        return YAnswer(msg, YValueInt(p->child ? 1 : 0));
    default: return -1;
    }
}

// Stage of a delete in which owned data goes: the module's, then the place in the parent.
void defmodReleaseData(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    // The module's released count is added to the message's result before the definition leaves
    // its parent.
    if (p->child && YObjectIsLive(p->child)) msg->resultWord += YObjectReleaseData(p->child);
    YObjectLeaveParent(msg->id, &p->parent, true);
    defmodUnbindLabel(msg);
}

// Stage in which references go: the module's, and the connection.
void defmodReleaseRefs(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    // The module's references go in the same mode; then the connection is cleared before its
    // reference is dropped.
    if (p->child && YObjectIsLive(p->child))
        msg->resultWord += YObjectReleaseRefs(p->child, static_cast<int>(msg->mode));
    if (PK_ID connection = p->connection) {
        p->connection = 0;
        YObjectUnref(connection, msg->id);
    }
    defmodUnbindLabel(msg);
}

void defmodRebase(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    // The label is rebased only when its ID has a module part; parent and module are rebased
    // unless 0.
    if (YIdModule(p->label)) p->label = defmodRebased(p->label, msg->moduleBits);
    p->parent = defmodRebased(p->parent, msg->moduleBits);
    p->child = defmodRebased(p->child, msg->moduleBits);
}

void defmodRebind(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    // YLinkRebind may change or clear the stored module, so the links inside are rebound only when
    // one remains.
    if (p->child && YLinkRebind(&p->child, msg->id, msg) && p->child)
        YObjectRebindLinks(p->child, msg->arg1, msg->arg2, msg->arg3);
}

int sendToChild(YMessage* msg) {
    PK_ID child = defmodPart(msg->object)->child;
    if (child && YObjectIsLive(child)) {
        switch (msg->number) {
        case YM_STOP: YObjectStop(child); return 1;
        case YM_MARKIMPORTS:
            YLinkMarkImport(child);
            YObjectMarkImports(child);
            break;
        case YM_RESOURCE: YObjectResourceNotify(child, msg->attribute); break;
        default: {
            // The module gets only what is left of the reference budget: with remaining 5 and 2
            // already counted, it may replace 3.
            int32_t remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
            msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
                child, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
            break;
        }
        }
    }
    // Stop answers 1 whether or not a live module exists; every other message goes on to the
    // parent class.
    return msg->number == YM_STOP ? 1 : defmodParentClass()->classfunc(msg);
}

char* defmodCopyOf(const char* name, bool* ok) {
    if (!name) return nullptr;
    // A failed copy clears ok; a null name gives null and leaves ok as it was, so both names can
    // share one flag.
    char* copy = YMemStrdup(name);
    if (!copy) *ok = false;
    return copy;
}
} // namespace

void* YDefmodCreate(YCreateArgs* args) {
    // Working on a copy keeps the caller's arguments unchanged when the parent is redirected.
    YCreateArgs own = *args;
    // With PK_GLOBAL_MODULES set, the definition goes into the dialog of the given parent, which
    // becomes both parent and module; a parent without a dialog is kept.
    if (YEnvGet("PK_GLOBAL_MODULES") && own.parent) {
        auto dialog = static_cast<PK_ID>(YObjectQuery(own.parent, YA_dialog, 0));
        if (dialog) own.parent = own.module = dialog;
    }
    void* object = YThingCreate(&own);
    if (!object) return nullptr;
    PK_ID id = defmodOwnId(object);
    // Only a non-empty name gets a label.
    if (own.name && *own.name) {
        PK_ID label = YLabelDefine(YIdModuleObject(id), own.name, id, 0);
        if (!label) {
            Y_RAISE(YE_XLabelCreateFailed, 0);
            return defmodAbandon(object);
        }
        defmodPart(object)->label = label;
    }
    if (own.parent) {
        int position = YPOS_APPEND;
        // A parent that refuses the definition gets it abandoned, its label unbound.
        if (!YObjectAcceptChild(own.parent, id, &position, 0)) return defmodAbandon(object);
        defmodPart(object)->parent = own.parent;
    }
    return object;
}

int YDefmodSetNames(PK_ID definition, const char* interfaceName, const char* implementationName) {
    bool ok = true;
    // Both copies are made before the lock, so a failed copy leaves the old names in place.
    char* interfaceCopy = defmodCopyOf(interfaceName, &ok);
    char* implementationCopy = defmodCopyOf(implementationName, &ok);
    if (!ok) {
        YMemFree(interfaceCopy);
        YMemFree(implementationCopy);
        return 0;
    }
    YObjectLockGuard held(definition);
    YDefmodPart* p = defmodPart(held.object());
    // The old names are freed only after both new copies exist.
    YMemFree(p->interfaceName);
    YMemFree(p->implementationName);
    p->interfaceName = interfaceCopy;
    p->implementationName = implementationCopy;
    return 1;
}

int YDefmodClassFunc(YMessage* msg) {
    YDefmodPart* p = defmodPart(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        // When msg->source is set the part is left as it is.
        if (!msg->source) *p = YDefmodPart{};
        break;
    case YM_DESTROY:
        // Destroy frees the names and the import list, runs the parent class and answers 0 without
        // the final forwarding.
        p->interfaceName = static_cast<char*>(YMemFree(p->interfaceName));
        p->implementationName = static_cast<char*>(YMemFree(p->implementationName));
        YIdVecClear(&p->imports, nullptr);
        defmodParentClass()->classfunc(msg);
        return 0;
    case YM_SETVAL:
        if (msg->attribute == YA_label) return defmodSetLabel(msg);
        break;
    case YM_GETVAL:
        if (int done = defmodGetAttr(msg); done >= 0) return done;
        break;
    // Remap goes through the reference replacement in sendToChild's default branch, which also
    // passes it to the parent class; that answer is dropped for 0.
    case YM_REMAP: sendToChild(msg); return 0;
    case YM_RELEASEDATA:
        // Data release runs the definition's own stage before the parent class's; reference
        // release below runs it after.
        defmodReleaseData(msg);
        defmodParentClass()->classfunc(msg);
        return 0;
    case YM_RELEASEREFS:
        defmodParentClass()->classfunc(msg);
        defmodReleaseRefs(msg);
        return 0;
    case YM_STOP:
    case YM_MARKIMPORTS:
    case YM_RESOURCE: return sendToChild(msg);
    // Turns the parent's answer into 0 or 1.
    case YM_FINISH: return defmodParentClass()->classfunc(msg) ? 1 : 0;
    case YM_REBASE: defmodRebase(msg); break;
    case YM_REBIND: defmodRebind(msg); break;
    // A definition's stored IDs are its own module's: the writer's clearing of foreign IDs
    // leaves it as it is. Activation goes to the module, never to its definition.
    case YM_DROPFOREIGN: return 1;
    case YM_ACTIVATE: YInternalError(kModule, __LINE__, "activation of a module definition");
    case YM_COPY:
    // Copy and start are answered 0 here without reaching the parent class.
    case YM_START: return 0;
    default: break;
    }
    return defmodParentClass()->classfunc(msg);
}

// Only a module, and only one.
int YDefmodAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    // Any child that is not a module is left to the parent class.
    if (!YClassDerives(YObjectClassRaw(child), &YModuleClassRec))
        return defmodParentClass()->acceptfunc(object, child, position, arg);
    YDefmodPart* p = defmodPart(object);
    PK_ID id = defmodOwnId(object);
    // Removal must name the current module; the definition's reference to it is dropped.
    if (*position == YPOS_REMOVE) {
        if (p->child != child) YInternalError(kModule, __LINE__, "not the definition's module");
        p->child = 0;
        YObjectUnref(child, id);
    } else {
        // A second module is refused; the first gets a reference held by the definition.
        if (p->child) return Y_RAISE(YE_XDefmodHasChild, 0);
        YObjectRef(child, id);
        p->child = child;
    }
    // Each change is reported on the child attribute, and the module's position is always 1.
    YWsiQueueUpdate(object, YA_child, 0, 0);
    *position = 1;
    return 1;
}

intptr_t YDefmodQuery(void* object, PK_Attribute query, intptr_t arg) {
    YDefmodPart* p = defmodPart(object);
    switch (query) {
    case YA_parent: return p->parent;
    case YA_count: return p->count;
    // The dialog is the one of the definition's own module object, 0 while that object is not
    // live.
    case YA_dialog: {
        PK_ID module = YIdModuleObject(defmodOwnId(object));
        return YObjectIsLive(module) ? YObjectQuery(module, YA_dialog, 0) : 0;
    }
    case YA_label:
        // A non-zero arg receives 0 alongside the label.
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0;
        return p->label;
    case YA_child:
    // These three queries all answer the one module.
    case YA_importedmodule:
    case YA_Implementation: return p->child;
    case YA_application:
    case YA_Connection: return p->connection;
    // Answers the masked bit, not 0 or 1.
    case YA_static: return p->flags & YDMF_STATIC;
    case YA_InterfaceName: return reinterpret_cast<intptr_t>(p->interfaceName);
    case YA_ImplementationName: return reinterpret_cast<intptr_t>(p->implementationName);
    // Named imports are resolved by the parent; without one the answer is 0.
    case YA_NamedImport: return p->parent ? YObjectQuery(p->parent, YA_NamedImport, arg) : 0;
    case YA_MasterImport: return p->masterImport;
    case YA_ResetLink:
        // Each live import resets its link; the answer is 1 and the parent class is not asked.
        for (uint16_t k = 0; k < p->imports.count; ++k)
            if (YObjectIsLive(p->imports.data[k]))
                YObjectQuery(p->imports.data[k], YA_ResetLink, arg);
        return 1;
    case YA_Memory: {
        auto* counter = reinterpret_cast<YMemoryCounter*>(arg);
        // Counts the name lengths without their NULs and the import list's capacity, then breaks
        // so the parent class adds its own share.
        for (const char* name : {p->interfaceName, p->implementationName})
            if (name) *counter += static_cast<YMemoryCounter>(std::strlen(name));
        *counter += static_cast<YMemoryCounter>(p->imports.capacity * sizeof(PK_ID));
        break;
    }
    default: break;
    }
    return defmodParentClass()->queryfunc(object, query, arg);
}

// Flag 4: the class name first.
int YDefmodPrintId(void* object, unsigned flags, YStream* s, PK_ID) {
    // Without a label the name printed is empty.
    if (flags & 0x4) YStreamPrintf(s, "%s ", YDefmoduleClassRec.name);
    const char* text = defmodPart(object)->label ? YLabelName(defmodPart(object)->label) : nullptr;
    YStreamPuts(s, text ? text : "");
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YDefmoduleClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YDefmodObject),
    .code = 0x444D,
    .name = "defmodule",
    .datatype = DT_defmodule,
    .flags = YCF_STARTSTOP,
    .fields = YDefmodFields,
    .fieldCount = YDEFMOD_FIELDS,
    .createfunc = YDefmodCreate,
    .classfunc = YDefmodClassFunc,
    .printidfunc = YDefmodPrintId,
    .queryfunc = YDefmodQuery,
    .acceptfunc = YDefmodAccept,
};
