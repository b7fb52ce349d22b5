// The messages of the module class: its part's creation and destruction, the two release
// stages that take the module's objects with it, start and stop, the finish after loading,
// and the messages that re-point, rebase, rebind, check, mark and notify the IDs it keeps.
#include "file/alloc.h"
#include "file/error.h"
#include "object/core/clipboard.h"
#include "object/core/funcmap.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/module_int.h"
#include "object/core/pending.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "wsi/wsi.h"

using namespace ymodule;

namespace {
bool modmsgIsDialog(void* object) {
    return YClassDerives(YHeader(object)->cls, &YDialogClassRec);
}

bool modmsgSameModule(PK_ID a, PK_ID b) {
    return YIdModuleBits(a) == YIdModuleBits(b);
}

// The font reference, unless it still holds a pending path.
PK_ID* reffont(YModulePart* p) {
    return p->reffontPending ? nullptr : &p->reffont;
}

// Stored references other than the lists: `.help` and `.reffont`.
template <typename F>
void forEachRef(YModulePart* p, F f) {
    f(&p->help);
    if (PK_ID* font = reffont(p)) f(font);
}

void modmsgDropRef(PK_ID* slot, PK_ID owner) {
    PK_ID old = *slot;
    *slot = 0;
    if (old) YObjectUnref(old, owner);
}

// --- create, destroy, release ---------------------------------------------------------------

int modmsgDestroy(YMessage* msg) {
    YModulePart* p = part(msg->object);
    for (YIdVector& vec : p->lists) YIdVecClear(&vec, &msg->id); // emptied in release already
    p->strings.data = static_cast<PK_ID*>(YMemFree(p->strings.data));
    p->strings.capacity = p->strings.count = 0;
    YLabelTableFree(p->labels);
    p->labels = nullptr;
    p->defaults = static_cast<PK_ID*>(YMemFree(p->defaults));
    YFuncMapFree(p->funcMap);
    p->funcMap = nullptr;
    parentClass()->classfunc(msg);
    return 0;
}

// First stage of a delete: the module's objects drop their references; so does the module.
int modmsgReleaseRefs(YMessage* msg) {
    void* object = msg->object;
    YModulePart* p = part(object);
    YModuleWsi* w = wsi(object);
    if (w) w->fileLocation = static_cast<char*>(YMemFree(w->fileLocation));
    if (YWsiFlags(object) & YWSI_REALIZED) YiDestroy(object);
    parentClass()->classfunc(msg);
    for (YIdVector& vec : p->lists) msg->resultWord += YObjectReleaseRefsList(&vec);
    YIdVector clipboardRules = YClipboardModuleRules(msg->id);
    msg->resultWord += YObjectReleaseRefsList(&clipboardRules);
    YMemFree(clipboardRules.data);
    modmsgDropRef(&p->help, msg->id);
    if (p->reffontPending) YPendingDrop(msg->id, p->reffont);
    p->reffontPending = 0;
    modmsgDropRef(&p->reffont, msg->id);
    YStringTableDeleteTexts(&p->strings);
    return 0;
}

// Second stage: the objects release what they own and leave the module; the module leaves
// its parent or the root object. References that remain are dropped with the lists.
int modmsgReleaseData(YMessage* msg) {
    void* object = msg->object;
    YModulePart* p = part(object);
    for (L which : kReleaseOrder)
        msg->resultWord +=
            static_cast<uint32_t>(YObjectReleaseDataList(list(object, which), msg->id));
    // The module's rules under the clipboard leave it: nothing else of the module holds them.
    YIdVector clipboardRules = YClipboardModuleRules(msg->id);
    for (uint16_t k = 0; k < clipboardRules.count; ++k)
        msg->resultWord += static_cast<uint32_t>(YObjectReleaseData(clipboardRules.data[k]));
    YMemFree(clipboardRules.data);
    int position = YPOS_REMOVE;
    const bool parent = p->parent && YObjectIsLive(p->parent); // one that is gone let it go
    if (!modmsgIsDialog(object) && p->parent) {
        if (parent) YObjectAcceptChild(p->parent, msg->id, &position, 0);
    } else {
        YRootUnlistModule(&YRoot, msg->id);
        if (parent) YObjectAcceptChild(p->parent, msg->id, &position, 0);
    }
    p->parent = 0;
    if (p->label) YLabelUnbind(p->label, msg->id);
    p->label = 0;
    for (YIdVector& vec : p->lists) YIdVecClear(&vec, &msg->id);
    parentClass()->classfunc(msg);
    return 0;
}

// --- start and stop -------------------------------------------------------------------------

int modmsgStart(YMessage* msg) {
    YModuleWsi* w = wsi(msg->object);
    if (!w || (w->flags & YWSI_STARTED)) return 1;
    for (L which : kStartOrder)
        for (PK_ID id : snapshot(list(msg->object, which)))
            if (YObjectIsLive(id)) YObjectStart(id);
    if (!modmsgIsDialog(msg->object)) YFuncBindModule(msg->id);
    w->flags |= YWSI_STARTED;
    return 1;
}

int modmsgStop(YMessage* msg) {
    YModuleWsi* w = wsi(msg->object);
    if (!w || !(w->flags & YWSI_STARTED)) return 1;
    for (L which : kStopOrder)
        for (PK_ID id : snapshot(list(msg->object, which)))
            if (YObjectIsLive(id)) YObjectStop(id);
    w->flags &= ~uint32_t{YWSI_STARTED};
    return 1;
}

// --- references -----------------------------------------------------------------------------

// `.help` or `.reffont`: the old ID takes the new one; with the drop flag an ID of a dying
// object is dropped.
void remapRef(PK_ID* slot, YMessage* msg) {
    PK_ID old = *slot;
    if (!old) return;
    PK_ID now = old;
    if (old == msg->oldId)
        now = msg->newId;
    else if (msg->mode && YObjectIsDying(old))
        now = 0;
    if (now == old) return;
    if (now) YObjectRef(now, msg->id);
    *slot = now;
    YObjectUnref(old, msg->id);
    ++msg->resultWord;
}

int modmsgRemap(YMessage* msg) {
    YModulePart* p = part(msg->object);
    forEachRef(p, [&](PK_ID* slot) { remapRef(slot, msg); });
    bool drop = msg->mode && msg->oldId && !msg->newId;
    int32_t remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
    for (YIdVector& vec : p->lists) {
        for (PK_ID id : snapshot(&vec)) {
            if (drop && id == msg->oldId && YObjectIsDying(id)) { // still listed: let go
                YIdVecRemove(&vec, &msg->id, id, nullptr);
                ++msg->resultWord;
                --remaining;
            } else if (YObjectIsLive(id)) {
                msg->resultWord += static_cast<uint32_t>(
                    YObjectReplaceRef(id, msg->oldId, msg->newId, &remaining, msg->arg1,
                                      static_cast<int>(msg->mode)));
            }
        }
    }
    for (unsigned k = 0; p->defaults && k < YCLASS_OBJECTS; ++k)
        if (p->defaults[k] && p->defaults[k] == msg->oldId) p->defaults[k] = msg->newId;
    parentClass()->classfunc(msg);
    return 0;
}

// --- after loading --------------------------------------------------------------------------

// A pending `.reffont` path is resolved: only a font is kept.
int modmsgFinish(YMessage* msg) {
    YModulePart* p = part(msg->object);
    int result = 1;
    if (p->reffontPending) {
        uint32_t handle = p->reffont;
        PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        p->reffontPending = 0;
        p->reffont = 0;
        if (found && YObjectClass(found) == &YFontClassRec) {
            YObjectRef(found, msg->id);
            p->reffont = found;
        } else {
            result = 0;
        }
    }
    return parentClass()->classfunc(msg) && result;
}

PK_ID modmsgRebased(PK_ID id, PK_ID bits) {
    return id ? YIdModuleBits(bits) | (id & ~YID_MODULEMASK) : 0;
}

int modmsgRebase(YMessage* msg) {
    YModulePart* p = part(msg->object);
    PK_ID bits = msg->moduleBits;
    if (YIdModule(p->label)) p->label = modmsgRebased(p->label, bits);
    forEachRef(p, [&](PK_ID* slot) { *slot = modmsgRebased(*slot, bits); });
    for (const ListInfo& info : kLists) {
        if (info.which == L::Defmod) continue; // the import binding replaces these
        YIdVector* vec = list(msg->object, info.which);
        for (uint16_t k = 0; k < vec->count; ++k) vec->data[k] = modmsgRebased(vec->data[k], bits);
    }
    // A table just read from a file is checked only at the end of the load: an entry that
    // names no object, or an object that is no text (the module itself, say), is left for
    // that check.
    for (uint16_t k = 0; k < p->strings.count; ++k) {
        const PK_ID entry = p->strings.data[k] = modmsgRebased(p->strings.data[k], bits);
        if (YObjectIsLive(entry) && YClassDerives(YObjectClassRaw(entry), &YTextClassRec))
            YObjectRebase(entry);
    }
    for (unsigned k = 0; p->defaults && k < YCLASS_OBJECTS; ++k)
        p->defaults[k] = modmsgRebased(p->defaults[k], bits);
    YLabelTableRebase(msg->id);
    return parentClass()->classfunc(msg);
}

// --- links, partners and imports ------------------------------------------------------------

int modmsgRebind(YMessage* msg) {
    void* object = msg->object;
    YModulePart* p = part(object);
    bool implementation = msg->arg3 == 0 && msg->arg2 &&
                          YObjectQuery(static_cast<PK_ID>(msg->arg2), YA_Implementation, 0) ==
                              static_cast<intptr_t>(msg->id);
    if (implementation) msg->arg3 = 1;
    forEachRef(p, [&](PK_ID* slot) { YLinkRebind(slot, msg->id, msg); });
    for (const ListInfo& info : kLists) {
        YIdVector* vec = list(object, info.which);
        for (uint16_t k = 0; k < vec->count; ++k) {
            PK_ID* slot = &vec->data[k];
            if (YLinkRebind(slot, msg->id, msg) && info.which != L::Defmod && *slot)
                YObjectRebindLinks(*slot, msg->arg1, msg->arg2, msg->arg3);
        }
    }
    for (uint16_t k = 0; k < p->strings.count; ++k) {
        YLinkRebind(&p->strings.data[k], msg->id, msg, 0, 0); // the table holds no references
        YObjectRebindLinks(p->strings.data[k], msg->arg1, msg->arg2, msg->arg3);
    }
    for (unsigned k = 0; p->defaults && k < YCLASS_OBJECTS; ++k)
        if (p->defaults[k]) YLinkRebind(&p->defaults[k], msg->id, msg, 0, 0); // nor the defaults
    if (implementation) msg->arg3 = 0;
    return parentClass()->classfunc(msg);
}

int modmsgCheckPartners(YMessage* msg) {
    if (!parentClass()->classfunc(msg)) return 0;
    auto module = static_cast<PK_ID>(msg->arg1);
    for (L which : kPartnerOrder)
        for (PK_ID id : snapshot(list(msg->object, which))) {
            if (!modmsgSameModule(id, module)) continue;
            if (!YExportMatch(id, msg) || !YObjectCheckPartner(id)) return 0;
        }
    return 1;
}

// YM_MARKIMPORTS: the links the module holds mark their imports, and so do the links its own
// objects use (a window's children, a model's resources...). A definition's module loads its
// imports itself when it is connected; an import's links are not uses.
int modmsgMarkImports(YMessage* msg) {
    YModulePart* p = part(msg->object);
    forEachRef(p, [](PK_ID* slot) { YLinkMarkImport(*slot); });
    for (const ListInfo& info : kLists)
        for (PK_ID id : snapshot(list(msg->object, info.which))) {
            if (YLinkMarkImport(id) || info.which == L::Defmod || info.which == L::Import) continue;
            if (modmsgSameModule(id, msg->id) && YObjectIsLive(id)) YObjectMarkImports(id);
        }
    for (PK_ID text : snapshot(&p->strings)) {
        YLinkMarkImport(text);
        YObjectMarkImports(text);
    }
    return parentClass()->classfunc(msg);
}

int modmsgDropForeign(YMessage* msg) {
    YModulePart* p = part(msg->object);
    forEachRef(p, [&](PK_ID* slot) {
        if (*slot && !modmsgSameModule(*slot, msg->id)) modmsgDropRef(slot, msg->id);
    });
    for (int k = p->strings.count - 1; k >= 0; --k)
        if (!modmsgSameModule(p->strings.data[k], msg->id)) YStringTableRemove(msg->id, k);
    for (unsigned k = 0; p->defaults && k < YCLASS_OBJECTS; ++k)
        if (p->defaults[k] && !modmsgSameModule(p->defaults[k], msg->id)) p->defaults[k] = 0;
    return parentClass()->classfunc(msg);
}

int modmsgActivate(YMessage* msg) {
    void* object = msg->object;
    for (PK_ID id : snapshot(list(object, L::Import)))
        if (YObjectIsLive(id)) YObjectActivate(id, 0, 0);
    for (L which : {L::Model, L::Child})
        for (PK_ID id : snapshot(list(object, which))) {
            if (!modmsgSameModule(id, msg->id) || !YObjectIsLive(id)) continue;
            auto parent = static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0));
            bool here = !parent || modmsgSameModule(parent, msg->id);
            if (!here) {
                int position = YPOS_APPEND;
                YObjectAcceptChild(parent, id, &position, 0);
            }
            YObjectActivate(id, parent, here);
        }
    return parentClass()->classfunc(msg);
}

// Only objects that take the notice are sent it: a text notice goes to objects that
// show texts (and to modules and default modules, which pass it on).
bool modmsgTakesNotice(PK_ID id, PK_Attribute attribute) {
    YClassRecord* cls = YObjectClassRaw(id);
    if (attribute != YA_text || (cls->flags & YCF_LABELS) || cls == &YDefmoduleClassRec)
        return true;
    return cls->flags & (YCF_TEXTRES1 | YCF_TEXTRES2);
}

int modmsgResourceChanged(YMessage* msg) {
    void* object = msg->object;
    YModulePart* p = part(object);
    auto notify = [&](PK_ID id) {
        if (id && YObjectIsLive(id) && modmsgTakesNotice(id, msg->attribute))
            YObjectResourceNotify(id, msg->attribute);
    };
    for (L which : kResourceOrder)
        for (PK_ID id : snapshot(list(object, which))) notify(id);
    // Defaults that are not listed as such (a link's partner) are told as well.
    const YIdVector* listed = list(object, L::Default);
    for (unsigned k = 0; p->defaults && k < YCLASS_OBJECTS; ++k) {
        PK_ID id = p->defaults[k];
        bool inList = false;
        for (uint16_t j = 0; j < listed->count && !inList; ++j) inList = listed->data[j] == id;
        if (!inList) notify(id);
    }
    return parentClass()->classfunc(msg);
}
} // namespace

int YModuleClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *part(msg->object) = YModuleClassDefaults;
        return parentClass()->classfunc(msg);
    case YM_DESTROY: return modmsgDestroy(msg);
    case YM_COPY: return 0; // modules are not copied
    case YM_SETVAL: return setAttribute(msg);
    case YM_GETVAL: return getAttribute(msg);
    case YM_REMAP: return modmsgRemap(msg);
    case YM_RELEASEREFS: return modmsgReleaseRefs(msg);
    case YM_RELEASEDATA: return modmsgReleaseData(msg);
    case YM_START: return modmsgStart(msg);
    case YM_STOP: return modmsgStop(msg);
    case YM_FINISH: return modmsgFinish(msg);
    case YM_REBASE: return modmsgRebase(msg);
    case YM_REBIND: return modmsgRebind(msg);
    case YM_CHECKPARTNER: return modmsgCheckPartners(msg);
    case YM_MARKIMPORTS: return modmsgMarkImports(msg);
    case YM_DROPFOREIGN: return modmsgDropForeign(msg);
    case YM_ACTIVATE: return modmsgActivate(msg);
    case YM_RESOURCE: return modmsgResourceChanged(msg);
    default: return parentClass()->classfunc(msg);
    }
}
