// The messages of the import class: its part's creation and destruction, the two release
// stages that take it out of its definition and its parent, and the messages that re-point,
// rebase, rebind and mark the IDs it keeps.
#include "file/alloc.h"
#include "object/core/import_int.h"
#include "object/core/label.h"

using namespace yimport;

const YImportPart yimport::kClassDefaults = {.state = YIPS_BOUND};

namespace {
void importmsgDropRef(PK_ID* slot, PK_ID owner) {
    PK_ID old = *slot;
    *slot = 0;
    if (old) YObjectUnref(old, owner);
}

void freeLocation(void* object) {
    if (auto* w = static_cast<Wsi*>(YWsiPartIfMade(object)))
        w->fileLocation = static_cast<char*>(YMemFree(w->fileLocation));
}

void importmsgUnbindLabel(YMessage* msg) {
    YImportPart* p = part(msg->object);
    if (p->label && YObjectIsLive(YIdModuleObject(msg->id))) YLabelUnbind(p->label, msg->id);
    p->label = 0;
}

int importmsgDestroy(YMessage* msg) {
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
int importmsgReleaseData(YMessage* msg) {
    YImportPart* p = part(msg->object);
    leaveDefinition(msg->object);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->links, msg->id));
    YObjectLeaveParent(msg->id, &p->parent);
    importmsgUnbindLabel(msg);
    YIdVecClear(&p->links, &msg->id);
    parentClass()->classfunc(msg);
    return 0;
}

// The stage that drops references: the links drop theirs, the import its application's.
int importmsgReleaseRefs(YMessage* msg) {
    YImportPart* p = part(msg->object);
    freeLocation(msg->object);
    parentClass()->classfunc(msg);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseRefsList(&p->links));
    importmsgUnbindLabel(msg);
    importmsgDropRef(&p->application, msg->id);
    return 0;
}

// `.application` and the links, as the module class re-points its slots and lists.
int importmsgRemap(YMessage* msg) {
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

PK_ID importmsgRebased(PK_ID id, PK_ID bits) {
    return id ? YIdModuleBits(bits) | (id & ~YID_MODULEMASK) : 0;
}

int importmsgRebase(YMessage* msg) {
    YImportPart* p = part(msg->object);
    PK_ID bits = msg->moduleBits;
    if (YIdModule(p->label)) p->label = importmsgRebased(p->label, bits);
    p->parent = importmsgRebased(p->parent, bits);
    p->application = importmsgRebased(p->application, bits);
    for (uint16_t k = 0; k < p->links.count; ++k) {
        PK_ID link = p->links.data[k] = importmsgRebased(p->links.data[k], bits);
        if (YObjectIsLive(link)) YObjectRebase(link);
    }
    return parentClass()->classfunc(msg);
}

// YM_REBIND goes on to the links; when an import sent it, only to those that are to pass
// it on.
int importmsgRebind(YMessage* msg) {
    auto from = static_cast<PK_ID>(msg->arg1);
    bool fromImport = isImport(from);
    for (PK_ID link : snapshot(part(msg->object)->links)) {
        PK_ID slot = link;
        if (YObjectIsLive(link) && (!fromImport || YLinkRebind(&slot, msg->id, msg)))
            YObjectRebindLinks(link, msg->arg1, msg->arg2, msg->arg3);
    }
    return parentClass()->classfunc(msg);
}

int importmsgMarkImports(YMessage* msg) {
    for (PK_ID link : snapshot(part(msg->object)->links))
        if (YObjectIsLive(link)) YObjectMarkImports(link);
    return parentClass()->classfunc(msg);
}

// YM_ACTIVATE: the definition's connection becomes the import's application.
int importmsgActivate(YMessage* msg) {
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
        if (!msg->source) *part(msg->object) = kClassDefaults;
        return parentClass()->classfunc(msg);
    case YM_DESTROY: return importmsgDestroy(msg);
    case YM_COPY: return 0; // imports are not copied
    case YM_SETVAL: return setAttribute(msg);
    case YM_GETVAL: return getAttribute(msg);
    case YM_REMAP: return importmsgRemap(msg);
    case YM_RELEASEREFS: return importmsgReleaseRefs(msg);
    case YM_RELEASEDATA: return importmsgReleaseData(msg);
    case YM_START:
    case YM_STOP: return 1;
    case YM_FINISH: parentClass()->classfunc(msg); return 1;
    case YM_REBASE: return importmsgRebase(msg);
    case YM_REBIND: return importmsgRebind(msg);
    case YM_MARKIMPORTS: return importmsgMarkImports(msg);
    case YM_ACTIVATE: return importmsgActivate(msg);
    default: return parentClass()->classfunc(msg);
    }
}
