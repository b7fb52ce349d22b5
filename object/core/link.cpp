// The `link` class: creation, the children a link keeps (rules written under it and the
// links of the exported object's own children), its identity and its messages. Queries:
// linkquery.cpp; attributes: linkattr.cpp; rebinding: linkrebind.cpp.
#include <vector>

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/link_int.h"
#include "object/core/rulecode.h"
#include "object/core/types.h"

using namespace ylink;

namespace {
// Gives up a link its parent refused: its label goes, and nothing holds it then.
void* linkAbandon(void* object) {
    PK_ID id = ownId(object);
    if (PK_ID label = part(object)->label) YLabelUnbind(label, id);
    part(object)->label = 0;
    YObjectUnlock(id, object);
    return nullptr;
}

std::vector<PK_ID> linkEntries(const YIdVector& vec) {
    return std::vector<PK_ID>(vec.data, vec.data + vec.count);
}

PK_ID linkRebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdRebased(id, bits) : id;
}

// The links list and then the rules list, by value: a message may change both.
template <typename F>
void linkEachEntry(void* object, F visit) {
    for (PK_ID id : linkEntries(part(object)->links))
        if (YObjectIsLive(id)) visit(id);
    for (PK_ID id : linkEntries(part(object)->rules))
        if (YObjectIsLive(id)) visit(id);
}

// Rules that held the old ID take the new one; then every rule and link replaces its own.
void linkRemap(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    uint32_t replaced = 0;
    for (uint16_t k = 0; k < p->rules.count; ++k) {
        PK_ID& slot = p->rules.data[k];
        if (slot != msg->oldId || msg->oldId == msg->newId || !msg->newId) continue;
        YObjectRef(msg->newId, msg->id);
        YObjectUnref(slot, msg->id);
        slot = msg->newId;
        ++replaced;
    }
    auto remaining = static_cast<int32_t>(msg->remaining - replaced);
    linkEachEntry(msg->object, [&](PK_ID id) {
        replaced += static_cast<uint32_t>(YObjectReplaceRef(
            id, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    });
    msg->resultWord += replaced;
}

// First stage of a delete: the entries drop their references.
void linkReleaseRefs(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseRefsList(&p->links));
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseRefsList(&p->rules));
}

// Second stage: the entries release what they own, the link leaves its parent (and the
// object it is used under), its label goes and the lists let go of their entries.
void linkReleaseData(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->links, msg->id));
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->rules, msg->id));
    for (PK_ID* holder : {&p->parent, &p->useParent}) {
        PK_ID parent = *holder;
        *holder = 0;
        int position = YPOS_REMOVE;
        if (holder == &p->useParent && p->swapped) continue; // the real object's word
        if (parent && YObjectIsLive(parent) && !YObjectIsDying(parent))
            YObjectAcceptChild(parent, msg->id, &position, 0);
    }
    p->swapped = 0;
    if (p->label && YObjectIsLive(YIdModuleObject(msg->id))) YLabelUnbind(p->label, msg->id);
    p->label = 0;
    YIdVecClear(&p->links, &msg->id);
    YIdVecClear(&p->rules, &msg->id);
}

void linkRebase(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    PK_ID bits = msg->moduleBits;
    for (PK_ID* slot : {&p->label, &p->import, &p->parent, &p->useParent})
        *slot = linkRebased(*slot, bits);
    for (YIdVector* vec : {&p->links, &p->rules})
        for (uint16_t k = 0; k < vec->count; ++k) vec->data[k] = linkRebased(vec->data[k], bits);
    linkEachEntry(msg->object, [](PK_ID id) { YObjectRebase(id); });
}

// YM_REBIND: from an import only the links whose slots stay are passed on; the rules that
// stay under the link (or move with it) are passed on in either case.
void linkRebind(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    auto from = static_cast<PK_ID>(msg->arg1);
    bool fromImport =
        from && YObjectIsLive(from) && YClassDerives(YObjectClassRaw(from), &YImportClassRec);
    for (PK_ID id : linkEntries(p->links)) {
        if (!YObjectIsLive(id)) continue;
        PK_ID slot = id;
        if (!fromImport || YLinkRebind(&slot, msg->id, msg, 0, 0))
            YObjectRebindLinks(id, msg->arg1, msg->arg2, msg->arg3);
    }
    for (PK_ID id : linkEntries(p->rules)) {
        PK_ID slot = id;
        if (YObjectIsLive(id) && YLinkRebind(&slot, msg->id, msg, 0, 0))
            YObjectRebindLinks(id, msg->arg1, msg->arg2, msg->arg3);
    }
}

// The value record of a link is its rules list.
void* linkValue(void* object) {
    return &part(object)->rules;
}

void linkDropForeign(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    for (PK_ID* slot : {&p->import, &p->parent, &p->useParent})
        if (*slot && YIdOtherModule(*slot, msg->id)) *slot = 0;
}
} // namespace

void* YLinkCreate(YCreateArgs* args) {
    void* object = parentClass()->createfunc(args);
    if (!object) return nullptr;
    PK_ID id = ownId(object);
    YLinkPart* p = part(object);
    if (args->name && *args->name) {
        PK_ID label = YLabelDefine(YIdModuleObject(id), args->name, id, 0);
        if (!label) {
            Y_RAISE(YE_XLabelCreateFailed, 0);
            return linkAbandon(object);
        }
        p->label = label;
    }
    p->scope = static_cast<uint8_t>(args->scope);
    if (args->parent) {
        int position = YPOS_APPEND;
        if (!YObjectAcceptChild(args->parent, id, &position, 0)) return linkAbandon(object);
        p->parent = args->parent;
    }
    return object;
}

// Rules and the links of exported children; anything else is refused.
int YLinkAccept(void* object, PK_ID child, int* position, intptr_t) {
    YClassRecord* cls = YObjectClassRaw(child);
    YLinkPart* p = part(object);
    YIdVector* vec = cls == &YRuleClassRec   ? &p->rules
                     : cls == &YLinkClassRec ? &p->links
                                             : nullptr;
    if (!vec) return Y_RAISE(YE_AcceptNoChild, 0);
    PK_ID id = ownId(object);
    return YIdVecUpdate(vec, &id, child, position, nullptr);
}

// Flag 4: the kind (in script form the scope word, then the model or the linked class);
// flags 1 and 2: the parent's identity first, as for a label that does not name the link
// alone.
int YLinkPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    const YLinkPart* p = part(object);
    YClassRecord* linked = YClassByCodeLinear(p->classCode);
    const char* className = linked ? linked->name : "";
    if ((flags & 0x4) && (flags & 0x200)) {
        if ((flags & 0x8) && p->scope == YLS_DEFAULT) YStreamPuts(s, "default ");
        if ((flags & 0x8) && p->scope == YLS_MODEL) YStreamPuts(s, "model ");
        if (p->model && YObjectIsLive(p->model))
            YObjectPrintId(p->model, flags & ~0xFu, s);
        else
            YStreamPuts(s, className);
        YStreamPutc(s, ' ');
    } else if (flags & 0x4) {
        YStreamPrintf(s, "%s (%s) ", YLinkClassRec.name, className);
    }
    const char* text = p->label ? YLabelName(p->label) : "";
    bool qualified = flags & 0x1;
    if (!qualified && (flags & 0x2) && p->label)
        qualified = YLabelBoundCount(p->label) >= 2 ||
                    (rule && YRuleFindVar(rule, YIdModuleObject(ownId(object)), p->label));
    if (qualified && p->parent && YObjectIsLive(p->parent)) {
        YObjectPrintId(p->parent, flags & ~0x4u, s);
        YStreamPutc(s, '.');
    }
    YStreamPuts(s, text ? text : "");
    return 1;
}

int YLinkClassFunc(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *p = YLinkPart{};
        break;
    case YM_DESTROY:
        // A link that dies without the release stages (nothing ever held it) unbinds here.
        if (p->label && YObjectIsLive(YIdModuleObject(msg->id))) YLabelUnbind(p->label, msg->id);
        p->label = 0;
        YIdVecClear(&p->links, &msg->id);
        YIdVecClear(&p->rules, &msg->id);
        parentClass()->classfunc(msg);
        return 0;
    case YM_COPY:
    case YM_START:
    case YM_STOP: return 0;
    case YM_SETVAL:
        if (int done = setAttr(msg); done >= 0) return done;
        break;
    case YM_GETVAL:
        if (int done = getAttr(msg); done >= 0) return done;
        break;
    case YM_REMAP:
        linkRemap(msg);
        parentClass()->classfunc(msg);
        return 0;
    case YM_RELEASEREFS:
        parentClass()->classfunc(msg);
        linkReleaseRefs(msg);
        return 0;
    case YM_RELEASEDATA:
        linkReleaseData(msg);
        parentClass()->classfunc(msg);
        return 0;
    case YM_REBASE: linkRebase(msg); break;
    case YM_REBIND: linkRebind(msg); break;
    case YM_DROPFOREIGN: linkDropForeign(msg); break;
    case YM_RESOURCE:
        linkEachEntry(msg->object, [&](PK_ID id) { YObjectResourceNotify(id, msg->attribute); });
        break;
    default: break;
    }
    return parentClass()->classfunc(msg);
}

namespace {
// The vector attributes under which links keep their children, and the typed attributes.
constexpr uint32_t kLinkChildren[] = {YA_link, YA_rule};
constexpr YTypedAttr kLinkAttrs[] = {
    {YA_LinkClass, DT_class, YTA_ACCESS},
    {YA_scope, DT_scope, YTA_ACCESS},
};
} // namespace

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YLinkClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YLinkObject),
    .wsiSize = sizeof(uint32_t),
    .code = YCode('L', 'N'),
    .name = "link",
    .childAttrCount = YChildAttrCount(kLinkChildren),
    .childAttrs = kLinkChildren,
    .attrs = kLinkAttrs,
    .attrCount = 2,
    .datatype = DT_link,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
    .fields = YLinkFields,
    .fieldCount = YLINK_FIELDS,
    .createfunc = YLinkCreate,
    .classfunc = YLinkClassFunc,
    .printidfunc = YLinkPrintId,
    .queryfunc = YLinkQuery,
    .acceptfunc = YLinkAccept,
    .valuefunc = linkValue,
};
