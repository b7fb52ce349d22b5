// The `import` class: creation of an import under its module, where it finds the definition
// it shares with the imports of the same name in enclosing modules (or makes its own), its
// messages, its identity, its list of links and its label.
#include "object/core/import.h"

#include <iterator>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/import_int.h"
#include "object/core/label.h"
#include "object/core/types.h"

using namespace yimport;

namespace {
const YImportPart kDefaults = {.state = YIPS_BOUND};

std::vector<PK_ID> snapshot(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

bool isImport(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), &YImportClassRec);
}

// Appends an import to its definition's list of imports. The list holds plain IDs: an import
// takes itself out of it when it goes.
bool joinDefinition(PK_ID def, PK_ID import) {
    YObjectLockGuard held(def);
    return YIdVecInsert(&YDefmodPartOf(held.object())->imports, nullptr, import, YPOS_APPEND) != 0;
}

// The definition of the import of the same name in an enclosing module: the parent's
// parent is asked for it. 0 when there is none.
PK_ID sharedDefinition(PK_ID id, PK_ID parent, const char* name) {
    if (!name || !*name) return 0;
    auto outer = static_cast<PK_ID>(YObjectQuery(parent, YA_parent, 0));
    if (!outer || !YObjectIsLive(outer)) return 0;
    auto found =
        static_cast<PK_ID>(YObjectQuery(outer, YA_NamedImport, reinterpret_cast<intptr_t>(name)));
    if (found == id || !isImport(found)) return 0;
    auto def = static_cast<PK_ID>(YObjectQuery(found, YA_Definition, 0));
    bool usable = def && YObjectIsLive(def) && YObjectClassRaw(def) == &YDefmoduleClassRec;
    return usable && joinDefinition(def, id) ? def : 0;
}

// A definition of its own for a new import: it hangs under the import's parent and names the
// import as its master.
PK_ID ownDefinition(PK_ID id, const YCreateArgs* args) {
    YCreateArgs made;
    made.cls = &YDefmoduleClassRec;
    made.module = YIdModuleObject(id);
    made.parent = args->parent;
    made.scope = 3;
    made.line = args->line;
    PK_ID def = YObjectCreate(&made);
    if (!def) return 0;
    {
        YObjectLockGuard held(def);
        YDefmodPartOf(held.object())->masterImport = id;
    }
    if (joinDefinition(def, id)) return def;
    YObjectDelete(def, 0, 1, 0, 1);
    return 0;
}

// Undoes a creation that failed half-way: the import dies with its creation lock.
void* abandon(void* object, unsigned error = 0) {
    PK_ID id = ownId(object);
    YImportPart* p = part(object);
    if (p->parent && YObjectIsLive(p->parent)) {
        int position = YPOS_REMOVE;
        YObjectAcceptChild(p->parent, id, &position, 0);
    }
    p->parent = 0;
    if (p->label) YLabelUnbind(p->label, id);
    p->label = 0;
    if (error) YErrorRaiseIndex(static_cast<YErrorIndex>(error), kModule, __LINE__, 0);
    YObjectUnlock(id, object);
    return nullptr;
}
} // namespace

void* YImportCreate(YCreateArgs* args) {
    void* object = parentClass()->createfunc(args);
    if (!object) return nullptr;
    PK_ID id = ownId(object);
    YImportPart* p = part(object);
    if (args->name && *args->name) {
        p->label = YLabelDefine(YIdModuleObject(id), args->name, id, 0);
        if (!p->label) return abandon(object, YE_XLabelCreateFailed);
    }
    if (args->parent) {
        int position = YPOS_APPEND;
        if (!YObjectAcceptChild(args->parent, id, &position, 0)) return abandon(object);
        p->parent = args->parent;
        p->definition = sharedDefinition(id, p->parent, args->name);
    }
    if (!p->definition) {
        p->definition = ownDefinition(id, args);
        if (!p->definition) return abandon(object);
        p->flags |= YIPF_OWNDEF;
    }
    return object;
}

// --- messages -------------------------------------------------------------------------------

namespace {
void dropRef(PK_ID* slot, PK_ID owner) {
    PK_ID old = *slot;
    *slot = 0;
    if (old) YObjectUnref(old, owner);
}

void freeLocation(void* object) {
    if (auto* w = static_cast<Wsi*>(YHeader(object)->wsi))
        w->fileLocation = static_cast<char*>(YMemFree(w->fileLocation));
}

void unbindLabel(YMessage* msg) {
    YImportPart* p = part(msg->object);
    if (p->label && YObjectIsLive(YIdModuleObject(msg->id))) YLabelUnbind(p->label, msg->id);
    p->label = 0;
}

int destroy(YMessage* msg) {
    YImportPart* p = part(msg->object);
    p->interfaceName = static_cast<char*>(YMemFree(p->interfaceName));
    p->implementationName = static_cast<char*>(YMemFree(p->implementationName));
    freeLocation(msg->object);
    YIdVecClear(&p->links, &msg->id); // emptied in the release already
    parentClass()->classfunc(msg);
    return 0;
}

// The definition forgets the import; it no longer names it as its master either.
void leaveDefinition(void* object) {
    YImportPart* p = part(object);
    YObjectLockGuard def = definitionOf(object);
    if (!def) return;
    YDefmodPart* d = YDefmodPartOf(def.object());
    PK_ID id = ownId(object);
    for (uint16_t k = 0; k < d->imports.count; ++k)
        if (d->imports.data[k] == id) {
            YIdVecRemove(&d->imports, nullptr, id, nullptr);
            break;
        }
    if (d->masterImport == id) d->masterImport = 0;
    p->definition = 0;
}

// The stage that releases owned data: the links are detached, the import leaves its
// definition and its parent.
int releaseData(YMessage* msg) {
    YImportPart* p = part(msg->object);
    leaveDefinition(msg->object);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->links, msg->id));
    if (PK_ID parent = p->parent) {
        p->parent = 0;
        int position = YPOS_REMOVE;
        if (YObjectIsLive(parent)) YObjectAcceptChild(parent, msg->id, &position, 0);
    }
    unbindLabel(msg);
    YIdVecClear(&p->links, &msg->id);
    parentClass()->classfunc(msg);
    return 0;
}

// The stage that drops references: the links drop theirs, the import its application's.
int releaseRefs(YMessage* msg) {
    YImportPart* p = part(msg->object);
    freeLocation(msg->object);
    parentClass()->classfunc(msg);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseRefsList(&p->links));
    unbindLabel(msg);
    dropRef(&p->application, msg->id);
    return 0;
}

// `.application` and the links, as the module class re-points its slots and lists.
int remap(YMessage* msg) {
    YImportPart* p = part(msg->object);
    if (PK_ID old = p->application) {
        PK_ID now = old == msg->oldId ? msg->newId : (msg->mode && YObjectIsDying(old) ? 0 : old);
        if (now != old) {
            if (now) YObjectRef(now, msg->id);
            p->application = now;
            YObjectUnref(old, msg->id);
            ++msg->resultWord;
        }
    }
    bool drop = msg->mode && msg->oldId && !msg->newId;
    int32_t remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
    for (PK_ID link : snapshot(p->links)) {
        if (drop && link == msg->oldId && YObjectIsDying(link)) {
            YIdVecRemove(&p->links, &msg->id, link, nullptr);
            ++msg->resultWord;
            --remaining;
        } else if (YObjectIsLive(link)) {
            msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
                link, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
        }
    }
    parentClass()->classfunc(msg);
    return 0;
}

PK_ID rebased(PK_ID id, PK_ID bits) {
    return id ? YIdModuleBits(bits) | (id & ~YID_MODULEMASK) : 0;
}

int rebase(YMessage* msg) {
    YImportPart* p = part(msg->object);
    PK_ID bits = msg->moduleBits;
    if (YIdModule(p->label)) p->label = rebased(p->label, bits);
    p->parent = rebased(p->parent, bits);
    p->application = rebased(p->application, bits);
    for (uint16_t k = 0; k < p->links.count; ++k) {
        PK_ID link = p->links.data[k] = rebased(p->links.data[k], bits);
        if (YObjectIsLive(link)) YObjectRebase(link);
    }
    return parentClass()->classfunc(msg);
}

// Message 20 goes on to the links; when an import sent it, only to those that are to pass
// it on.
int rebind(YMessage* msg) {
    auto from = static_cast<PK_ID>(msg->arg1);
    bool fromImport = isImport(from);
    for (PK_ID link : snapshot(part(msg->object)->links)) {
        PK_ID slot = link;
        if (YObjectIsLive(link) && (!fromImport || YLinkRebind(&slot, msg->id, msg)))
            YObjectRebindLinks(link, msg->arg1, msg->arg2, msg->arg3);
    }
    return parentClass()->classfunc(msg);
}

int markImports(YMessage* msg) {
    for (PK_ID link : snapshot(part(msg->object)->links))
        if (YObjectIsLive(link)) YObjectMarkImports(link);
    return parentClass()->classfunc(msg);
}

// Message 24: the definition's connection becomes the import's application.
int activate(YMessage* msg) {
    YImportPart* p = part(msg->object);
    if (YObjectLockGuard def = definitionOf(msg->object)) {
        YDefmodPart* d = YDefmodPartOf(def.object());
        if (d->connection != p->application) {
            if (p->application) YObjectRef(p->application, p->definition);
            PK_ID old = d->connection;
            d->connection = p->application;
            if (old) YObjectUnref(old, p->definition);
        }
    }
    return parentClass()->classfunc(msg);
}
} // namespace

int YImportClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *part(msg->object) = kDefaults;
        return parentClass()->classfunc(msg);
    case YM_DESTROY: return destroy(msg);
    case YM_COPY: return 0; // imports are not copied
    case YM_SETVAL: return setAttribute(msg);
    case YM_GETVAL: return getAttribute(msg);
    case YM_REMAP: return remap(msg);
    case YM_RELEASEREFS: return releaseRefs(msg);
    case YM_RELEASEDATA: return releaseData(msg);
    case YM_START:
    case YM_STOP: return 1;
    case YM_FINISH: parentClass()->classfunc(msg); return 1;
    case YM_REBASE: return rebase(msg);
    case YM_REBIND: return rebind(msg);
    case YM_MARKIMPORTS: return markImports(msg);
    case YM_ACTIVATE: return activate(msg);
    default: return parentClass()->classfunc(msg);
    }
}

// --- identity, children, label --------------------------------------------------------------

int YImportPrintId(void* object, unsigned flags, YStream* s, PK_ID) {
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    YStreamPuts(s, YLabelName(part(object)->label));
    return 1;
}

// A link joins the links at the given position (or leaves them with -1); anything else goes
// to the parent class.
int YImportAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    YClassRecord* cls = YObjectIsLive(child) ? YObjectClassRaw(child) : nullptr;
    if (cls && YClassDerives(cls, &YLinkClassRec)) {
        PK_ID owner = ownId(object);
        int at = *position;
        if (YIdVecUpdate(&part(object)->links, &owner, child, &at, nullptr)) {
            *position = at;
            return 1;
        }
    }
    return parentClass()->acceptfunc(object, child, position, arg);
}

int YImportSetLabel(PK_ID import, const char* name, YMessage* msg) {
    if (!isImport(import)) return Y_RAISE(YE_NotClassImport, 0);
    YObjectLockGuard held(import);
    YImportPart* p = part(held.object());
    PK_ID module = YIdModuleObject(import);
    if (p->label && YLabelLookup(module, name) == p->label) return 1;
    PK_ID label = YLabelDefine(module, name, import, 1);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0);
    if (label == p->label) return 1;
    if (p->label) YLabelUnbind(p->label, import);
    p->label = label;
    if (msg) msg->value.flags |= YV_CHANGED;
    return 1;
}

namespace {
// The vector attribute under which an import keeps its children.
constexpr uint32_t kImportChildren[] = {YA_link};
constexpr YTypedAttr kImportAttrs[] = {
    {YA_InterfaceName, DT_string, 0},    {YA_ImplementationName, DT_string, 0},
    {YA_static, DT_boolean, 0},          {YA_load, DT_boolean, 0},
    {YA_count, DT_integer, 0},           {YA_importedmodule, DT_object, 0},
    {YA_application, DT_application, 0},
};
} // namespace

// The class record; the format side puts its read, write and print slots at start.
YClassRecord YImportClassRec = {
    .parent = &YUserdataClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YImportObject),
    .wsiSize = sizeof(Wsi),
    .code = YCode('I', 'P'),
    .name = "import",
    .keyword = "IMPORT",
    .childAttrCount = YChildAttrCount(kImportChildren),
    .childAttrs = kImportChildren,
    .attrs = kImportAttrs,
    .attrCount = static_cast<uint16_t>(std::size(kImportAttrs)),
    .datatype = DT_import,
    .flags = YCF_STARTSTOP,
    .fields = YImportFields,
    .fieldCount = YIMPORT_FIELDS,
    .createfunc = YImportCreate,
    .classfunc = YImportClassFunc,
    .printidfunc = YImportPrintId,
    .queryfunc = YImportQuery,
    .acceptfunc = YImportAccept,
    .classdefaults = &kDefaults,
};
