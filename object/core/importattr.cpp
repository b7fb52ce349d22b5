// The attributes of an import: its label and application, whether it loads and stays, the
// interface file it was read from and the names of the definition it shares; and what they
// answer.
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/import_int.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

using namespace yimport;

// The module object's header flag under which a static import may become unstatic again.
constexpr uint32_t kUnstaticAllowed = 0x8;

// Locks the module object that holds the import only if it is live, so a missing or dead module
// answers false rather than failing; running means its window-system flags carry YWSI_RUNNING.
bool yimport::importerRunning(void* object) {
    YObjectLockGuard module = YObjectLockGuard::ifLive(YIdModuleObject(ownId(object)));
    return module && (YWsiFlags(module.object()) & YWSI_RUNNING);
}

// The copy is made before the old string is freed, so when memory runs out the slot keeps its old
// text; a null text frees the slot and leaves it null.
bool yimport::replaceName(char** slot, const char* text) {
    char* copy = nullptr;
    if (text && !(copy = YMemStrdup(text))) return false;
    YMemFree(*slot);
    *slot = copy;
    return true;
}

namespace {
// Marks the message's value as changed, which tells the sender that the set altered the import.
void importattrChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}

void importattrSetBit(YImportPart* p, uint32_t bit, bool on) {
    p->flags = on ? p->flags | bit : p->flags & ~bit;
}

// Only a DT_boolean value is read into *on; any other type raises YE_TypeClash.
bool importattrBoolean(YMessage* msg, bool* on) {
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0) != 0;
    *on = msg->value.v.i != 0;
    return true;
}

// Equal ids do nothing; otherwise the new id is referenced before the slot changes and the old one
// is released only afterwards, with owner as the holder charged for both.
void storeRef(PK_ID* slot, PK_ID id, PK_ID owner) {
    if (*slot == id) return;
    if (id) YObjectRef(id, owner);
    PK_ID old = *slot;
    *slot = id;
    if (old) YObjectUnref(old, owner);
}

// `.application`: the import's and its definition's, which one application connects.
int setApplication(YMessage* msg) {
    const YValue& v = msg->value;
    PK_ID app = v.v.id;
    // A pending value is resolved once and then dropped whether or not it resolved; one that names
    // nothing raises YE_IdentXlat.
    if (v.type == DT_pending) {
        app = YPendingResolve(msg->id, v.v.u, 0, 0);
        YPendingDrop(msg->id, v.v.u);
        if (!app) return Y_RAISE(YE_IdentXlat, 0);
    } else if (!YTypeIsObject(v.type)) {
        return Y_RAISE(YE_TypeClash, 0);
    }
    YImportPart* p = part(msg->object);
    // The definition is shared by every import of the same name, so its connection may be set
    // once: a different application is refused with an error line, while the same one or an empty
    // slot passes.
    if (YObjectLockGuard def = definitionOf(msg->object)) {
        YDefmodPart* d = YDefmodPartOf(def.object());
        if (d->connection && d->connection != app) {
            YReport('E', "Setting $A for $T twice", static_cast<int>(YA_application), msg->object);
            return 0;
        }
        // The definition's reference is held in the definition's own name, the import's below in
        // the import's.
        storeRef(&d->connection, app, p->definition);
    }
    // An unchanged application answers 1 without marking the value changed or queuing a
    // window-system update.
    if (p->application == app) return 1;
    storeRef(&p->application, app, msg->id);
    importattrChanged(msg);
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, YA_application, 0, 0);
    return 1;
}

// `.load`: true connects the import now when its module runs, else at start; false unloads
// it, which a static import refuses (the set still succeeds).
int setLoad(YMessage* msg) {
    bool on = false;
    if (!importattrBoolean(msg, &on)) return 0;
    YImportPart* p = part(msg->object);
    // While the importing module runs, true connects at once; otherwise YIPF_LOADATSTART defers it
    // to the start.
    if (on) {
        if (importerRunning(msg->object))
            YImportConnect(msg->id, 0);
        else
            p->flags |= YIPF_LOADATSTART;
    } else {
        // A static import refuses to unload: the error is raised but 1 is answered and YIPF_LOAD
        // is left as it was.
        if (p->flags & YIPF_STATIC) {
            Y_RAISE(YE_UnloadFailed, 0);
            return 1;
        }
        if (importerRunning(msg->object)) YImportUnload(msg->id, 1);
    }
    // The change mark is set only when the YIPF_LOAD bit actually flips, for example from off to
    // on.
    if (((p->flags & YIPF_LOAD) != 0) != on) importattrChanged(msg);
    importattrSetBit(p, YIPF_LOAD, on);
    return 1;
}

// `.static`: true for the import and its definition (connected now when its module runs);
// false only where the module's header allows it.
int setStatic(YMessage* msg) {
    bool on = false;
    if (!importattrBoolean(msg, &on)) return 0;
    YImportPart* p = part(msg->object);
    if (!on) {
        // Clearing needs the module object to be live and its header to carry kUnstaticAllowed
        // (0x8); otherwise YE_SetNotAllowed is raised.
        YObjectLockGuard module = YObjectLockGuard::ifLive(YIdModuleObject(msg->id));
        if (!module || !(YHeader(module.object())->flags & kUnstaticAllowed))
            return Y_RAISE(YE_SetNotAllowed, 0);
    }
    if (YObjectLockGuard def = definitionOf(msg->object)) {
        YDefmodPart* d = YDefmodPartOf(def.object());
        // The definition's YDMF_STATIC follows the import's bit, so every import sharing it sees
        // the change.
        d->flags = on ? d->flags | YDMF_STATIC : d->flags & ~uint32_t{YDMF_STATIC};
    }
    if (((p->flags & YIPF_STATIC) != 0) != on) importattrChanged(msg);
    importattrSetBit(p, YIPF_STATIC, on);
    // Becoming static while the importer runs connects the import at once.
    if (on && importerRunning(msg->object)) YImportConnect(msg->id, 0);
    return 1;
}

// `.InterfaceName` (kept when the definition has one) and `.ImplementationName`.
int importattrSetName(YMessage* msg) {
    if (msg->value.type != DT_string) return Y_RAISE(YE_TypeClash, 0);
    YObjectLockGuard def = definitionOf(msg->object);
    // Both names live in the definition, so an import without one raises YE_InvObjID.
    if (!def) return Y_RAISE(YE_InvObjID, 0);
    YDefmodPart* d = YDefmodPartOf(def.object());
    char** slot = msg->attribute == YA_InterfaceName ? &d->interfaceName : &d->implementationName;
    // An interface name the definition already holds is kept, and the set answers 1 with no change
    // mark.
    if (msg->attribute == YA_InterfaceName && *slot) return 1;
    // A null string is stored as an empty copy, not as a null slot.
    if (!replaceName(slot, msg->value.v.s ? msg->value.v.s : "")) return 0;
    importattrChanged(msg);
    return 1;
}

int setImmediate(YMessage* msg) {
    bool on = false;
    if (!importattrBoolean(msg, &on)) return 0;
    YImportPart* p = part(msg->object);
    importattrSetBit(p, YIPF_LOADIMMEDIATE, on);
    // YIPF_WASIMMEDIATE is never cleared here, so it records that the attribute was true at least
    // once.
    if (on) p->flags |= YIPF_WASIMMEDIATE;
    return 1;
}

// The attributes this class sets itself; all others go to the parent class.
bool ownSet(PK_Attribute a) {
    switch (a) {
    case YA_label:
    case YA_application:
    case YA_load:
    case YA_static:
    case YA_interfacefile:
    case YA_InterfaceName:
    case YA_ImplementationName:
    case YA_LoadImmediate: return true;
    default: return false;
    }
}
} // namespace

int yimport::setAttribute(YMessage* msg) {
    PK_Attribute a = msg->attribute;
    if (YAttrIsUser(a) || !ownSet(a)) return parentClass()->classfunc(msg);
    // None of the import's own attributes takes an index.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (a) {
    case YA_label: {
        const char* name = YLabelValueText(msg, true, kModule);
        // A label text that cannot be read fails the set before YImportSetLabel runs.
        return name && YImportSetLabel(msg->id, name, msg);
    }
    case YA_application: return setApplication(msg);
    case YA_load: return setLoad(msg);
    case YA_static: return setStatic(msg);
    case YA_interfacefile: return setInterfaceFile(msg);
    case YA_LoadImmediate: return setImmediate(msg);
    // Only .InterfaceName and .ImplementationName reach the default, because ownSet filtered the
    // rest.
    default: return importattrSetName(msg); // .InterfaceName, .ImplementationName
    }
}

// --- get --------------------------------------------------------------------------------------

namespace {
// The i-th link.
int linkAt(YMessage* msg) {
    const YIdVector& links = part(msg->object)->links;
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    // An empty list raises YE_NoChild before the range check; with 3 links, index 1 answers
    // data[0] and index 4 raises YE_IndexRange.
    if (links.count == 0) return Y_RAISE(YE_NoChild, 0);
    int i = msg->index.v.i;
    if (i < 1 || i > links.count) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueId(links.data[i - 1], DT_link));
}

// Asks the definition's class query function for the attribute; an import without a definition
// answers 0.
intptr_t importattrOfDefinition(void* object, PK_Attribute query) {
    YObjectLockGuard def = definitionOf(object);
    return def ? YHeader(def.object())->cls->queryfunc(def.object(), query, 0) : 0;
}

bool ownGet(PK_Attribute a) {
    switch (a) {
    case YA_label:
    case YA_application:
    case YA_load:
    case YA_static:
    case YA_importedmodule:
    case YA_interfacefile: return true;
    default: return false;
    }
}
} // namespace

int yimport::getAttribute(YMessage* msg) {
    PK_Attribute a = msg->attribute;
    YImportPart* p = part(msg->object);
    if (YAttrIsUser(a)) return parentClass()->classfunc(msg);
    // Without an index, .count is the definition's count; indexed by the attribute .link, it is
    // the number of links; any other index goes to the parent.
    if (a == YA_count) {
        if (msg->index.type == DT_void)
            return YAnswer(msg, YValueInt(static_cast<int32_t>(
                                    importattrOfDefinition(msg->object, YA_count))));
        if (msg->index.type == DT_attribute && msg->index.v.u == YA_link)
            return YAnswer(msg, YValueInt(p->links.count));
        return parentClass()->classfunc(msg);
    }
    if (a == YA_link) return linkAt(msg);
    // An indexed label is the parent class's concern, unlike the plain label below.
    if (a == YA_label && msg->index.type != DT_void) return parentClass()->classfunc(msg);
    if (!ownGet(a)) return parentClass()->classfunc(msg);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (a) {
    case YA_label:
        // An unset label raises YE_AttrNotSet rather than answering an empty string.
        if (!p->label) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueStr(YLabelName(p->label)));
    case YA_application: return YAnswer(msg, YValueId(p->application, DT_application));
    case YA_load: return YAnswer(msg, YValueInt((p->flags & YIPF_LOAD) != 0, DT_boolean));
    case YA_static: return YAnswer(msg, YValueInt((p->flags & YIPF_STATIC) != 0, DT_boolean));
    case YA_importedmodule:
        return YAnswer(
            msg, YValueId(static_cast<PK_ID>(importattrOfDefinition(msg->object, a)), DT_object));
    // The answer comes from the definition's interface name, not from the window-system part's
    // fileLocation, and is an empty string when there is none.
    default: { // YA_interfacefile
        auto name =
            reinterpret_cast<const char*>(importattrOfDefinition(msg->object, YA_InterfaceName));
        return YAnswer(msg, YValueStr(name ? name : ""));
    }
    }
}
