// The messages of `aggreg`: its part's defaults, the child attributes, and the walks of the
// object store that reach every child (propagation, remapping, the two release stages,
// start and stop, rebasing, links, partners, imports and resource notices).
#include "object/aggreg.h"

#include <vector>

#include "file/error.h"
#include "object/dispatch.h"
#include "object/import.h"
#include "object/slot.h"
#include "object/thing.h"
#include "object/types.h"

const YAggregPart YAggregDefaults = {
    .flags = YAG_BORDERWIDTH | YAG_XRASTER | YAG_YRASTER | YAG_BORDERCOLOR | YAG_REFFONT,
    .borderWidth = 1,
    .xraster = 1,
    .yraster = 1,
    .borderColor = 0,
    .refFont = 0,
    .children = {},
};

namespace {
constexpr const char* kModule = "object/aggreg";

YAggregPart* part(void* object) {
    return &static_cast<YAggregObject*>(object)->aggreg;
}

int passOn(YMessage* msg) {
    return YAggregClassRec.parent->classfunc(msg);
}

bool sameModule(PK_ID a, PK_ID b) {
    return YIdModuleBits(a) == YIdModuleBits(b);
}

// The children at the start of a walk: a child may leave or take others along meanwhile.
std::vector<PK_ID> snapshot(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

// The two references of the part: border colour and reference font.
template <typename F>
void eachRef(YAggregPart* p, F f) {
    f(&p->borderColor);
    f(&p->refFont);
}

void dropRef(PK_ID* slot, PK_ID owner) {
    if (PK_ID old = *slot) {
        *slot = 0;
        YObjectUnref(old, owner);
    }
}

// --- the child attributes -------------------------------------------------------------------

int answerChild(YMessage* msg, const YIdVector& kids, int i) {
    msg->value = YValueId(kids.data[i], 33);
    return 1;
}

// 1 answered, 0 failed, -1 not an attribute of this part.
int getChild(YMessage* msg) {
    const YIdVector& kids = part(msg->object)->children;
    const YValue& index = msg->index;
    switch (msg->attribute) {
    case YA_count:
        if (index.type != DT_attribute || index.v.u != YA_child) return -1;
        msg->value = YValueInt(kids.count);
        return 1;
    case YA_child:
        if (index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
        if (!kids.count) return Y_RAISE(YE_NoChild, 0);
        if (index.v.i < 1 || index.v.i > kids.count) return Y_RAISE(YE_IndexRange, 0);
        return answerChild(msg, kids, index.v.i - 1);
    case YA_firstchild:
    case YA_lastchild:
        if (index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        if (!kids.count) return Y_RAISE(YE_NoChild, 0);
        return answerChild(msg, kids, msg->attribute == YA_firstchild ? 0 : kids.count - 1);
    case YA_childcount:
        if (index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(kids.count);
        return 1;
    case YA_activeobject: {
        if (index.type != DT_void) return Y_RAISE(YE_IndexRange, 0);
        PK_ID active = 0;
        for (uint16_t k = 0; k < kids.count && !active; ++k)
            if (YObjectQuery(kids.data[k], YA_activeobject, 0)) active = kids.data[k];
        msg->value = YValueId(active, DT_instance);
        return 1;
    }
    default: return -1;
    }
}

// --- the walks ------------------------------------------------------------------------------

void propagate(YMessage* msg) {
    if (msg->state != 3 && msg->state != 4) return;
    for (PK_ID child : snapshot(part(msg->object)->children))
        if (YObjectIsLive(child) && (YObjectClassRaw(child)->flags & YCF_INSTANCES))
            YObjectPropagate(child, msg->state);
}

// A reference equal to the old ID takes the new one; with the drop flag one to a dying
// object is dropped.
void remapRef(PK_ID* slot, YMessage* msg) {
    PK_ID old = *slot;
    if (!old || msg->oldId == msg->newId) return;
    PK_ID now = old == msg->oldId ? msg->newId : (msg->mode && YObjectIsDying(old)) ? 0 : old;
    if (now == old) return;
    if (now) YObjectRef(now, msg->id);
    *slot = now;
    YObjectUnref(old, msg->id);
    ++msg->resultWord;
}

int remap(YMessage* msg) {
    YAggregPart* p = part(msg->object);
    eachRef(p, [&](PK_ID* slot) { remapRef(slot, msg); });
    int result = passOn(msg);
    auto remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
    for (PK_ID child : snapshot(p->children))
        if (YObjectIsLive(child))
            msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
                child, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    return result;
}

int releaseRefs(YMessage* msg) {
    YAggregPart* p = part(msg->object);
    int result = passOn(msg);
    YObjectReleaseRefsList(&p->children);
    eachRef(p, [&](PK_ID* slot) { dropRef(slot, msg->id); });
    return result;
}

int startStop(YMessage* msg) {
    for (PK_ID child : snapshot(part(msg->object)->children)) {
        if (!YObjectIsLive(child)) continue;
        if (msg->number == YM_START)
            YObjectStart(child);
        else
            YObjectStop(child);
    }
    return 1;
}

PK_ID rebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

void rebase(YMessage* msg) {
    YAggregPart* p = part(msg->object);
    eachRef(p, [&](PK_ID* slot) { *slot = rebased(*slot, msg->moduleBits); });
    for (uint16_t k = 0; k < p->children.count; ++k) {
        p->children.data[k] = rebased(p->children.data[k], msg->moduleBits);
        YObjectRebase(p->children.data[k]);
    }
}

void rebind(YMessage* msg) {
    YAggregPart* p = part(msg->object);
    eachRef(p, [&](PK_ID* slot) { YLinkRebind(slot, msg->id, msg); });
    for (uint16_t k = 0; k < p->children.count; ++k) {
        PK_ID* slot = &p->children.data[k];
        if (YLinkRebind(slot, msg->id, msg) && *slot)
            YObjectRebindLinks(*slot, msg->arg1, msg->arg2, msg->arg3);
    }
}

void markImports(YMessage* msg) {
    YAggregPart* p = part(msg->object);
    eachRef(p, [](PK_ID* slot) { YLinkMarkImport(*slot); });
    for (PK_ID child : snapshot(p->children)) {
        YLinkMarkImport(child);
        YObjectMarkImports(child);
    }
}

void dropForeign(YMessage* msg) {
    eachRef(part(msg->object), [&](PK_ID* slot) {
        if (*slot && !sameModule(*slot, msg->id)) dropRef(slot, msg->id);
    });
}

// The children of the object's module are paired with their interface entries and
// checked; the first failure ends the walk.
int checkPartners(YMessage* msg) {
    if (!passOn(msg)) return 0;
    for (PK_ID child : snapshot(part(msg->object)->children)) {
        if (!sameModule(child, msg->id)) continue;
        if (!YExportMatch(child, msg) || !YObjectCheckPartner(child)) return 0;
    }
    return 1;
}

// A text notice reaches only children that show texts as resources.
bool takesNotice(PK_ID child, PK_Attribute attribute) {
    return attribute != YA_text ||
           (YObjectClassRaw(child)->flags & (YCF_TEXTRES1 | YCF_TEXTRES2)) != 0;
}

void resourceChanged(YMessage* msg) {
    for (PK_ID child : snapshot(part(msg->object)->children))
        if (YObjectIsLive(child) && takesNotice(child, msg->attribute))
            YObjectResourceNotify(child, msg->attribute);
}
} // namespace

YIdVector* YAggregChildren(void* object) {
    return &part(object)->children;
}

// A set of `.HierModel` goes on to the inherit part, which builds the children of the new
// instance from the model's `.ChildVec`.
int YAggregClassFunc(YMessage* msg) {
    YAggregPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *p = YAggregDefaults;
        break;
    case YM_DESTROY: // the children left in the release; what is left is let go
        YIdVecClear(&p->children, &msg->id);
        passOn(msg);
        return 0;
    case YM_GETVAL:
        if (int answered = getChild(msg); answered >= 0) return answered;
        break;
    case YM_PROPAGATE: propagate(msg); break;
    case YM_REMAP: return remap(msg);
    case YM_RELEASEDATA:
        msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->children, msg->id));
        break;
    case YM_RELEASEREFS: return releaseRefs(msg);
    case YM_START:
    case YM_STOP: return startStop(msg);
    case YM_REBASE: rebase(msg); break;
    case YM_REBIND: rebind(msg); break;
    case YM_CHECKPARTNER: return checkPartners(msg);
    case YM_MARKIMPORTS: markImports(msg); break;
    case YM_DROPFOREIGN: dropForeign(msg); break;
    // YM_ACTIVATE: pairing the children with an export partner waits for module imports.
    case YM_RESOURCE: resourceChanged(msg); break;
    default: break;
    }
    return passOn(msg);
}
