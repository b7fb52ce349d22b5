// The `rule` class: creation, the messages of a rule's life (release, re-pointing,
// finishing, rebasing, link handling), its queries and its identification.
#include "object/decl/rule.h"

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
YRulePart* rulePart(void* object) {
    return &static_cast<YRuleObject*>(object)->rule;
}
YResrcPart* resrc(void* object) {
    return &static_cast<YRuleObject*>(object)->resrc;
}
int ruleParentClass(YMessage* msg) {
    return YRuleClassRec.parent->classfunc(msg);
}
PK_ID ruleRebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

void ruleDestroy(YMessage* msg) {
    // The release messages, which always come first, dropped the references.
    YRulePart* r = rulePart(msg->object);
    YRuleEventsFree(&r->events);
    YRuleCodeFree(msg->object);
    r->tree.bytes = static_cast<uint8_t*>(YMemFree(r->tree.bytes));
    r->strings.bytes = static_cast<char*>(YMemFree(r->strings.bytes));
    r->sourcePositions = YMemFree(r->sourcePositions);
    r->argFlags = static_cast<uint8_t*>(YMemFree(r->argFlags));
    r->localFlags = static_cast<uint8_t*>(YMemFree(r->localFlags));
    r->debug = YMemFree(r->debug);
    r->tree = YRuleTree{};
    r->strings = YRuleStrings{};
    // A rule kept when its owner released its data dies without the release stage, which
    // would have freed its repository id.
    YObjectHeader* h = YHeader(msg->object);
    h->reposId = static_cast<char*>(YMemFree(h->reposId));
}

// The events that named a dying object are dropped; a rule left without events goes.
int ruleRemap(YMessage* msg) {
    bool emptied = false;
    uint32_t changes = YRuleEventsRemap(msg, &emptied);
    changes +=
        YRuleRemapRefs(msg->id, msg->oldId, msg->newId, msg->remaining, msg->mode != 0 ? 1 : 0);
    msg->resultWord += changes;
    int result = ruleParentClass(msg);
    if (emptied && !YObjectIsDying(msg->id)) YObjectDelete(msg->id, 0, 1, 0, 1);
    return result;
}

// A rule created under a link asks the link to let it go.
void leaveLink(YMessage* msg) {
    PK_ID owner = resrc(msg->object)->parent;
    if (!owner || !YObjectIsLive(owner) || YObjectClassRaw(owner) != &YLinkClassRec) return;
    int position = YPOS_REMOVE;
    YObjectAcceptChild(owner, msg->id, &position, 0);
    resrc(msg->object)->parent = 0;
}

int ruleFinish(YMessage* msg) {
    int events = YRuleEventsFinish(msg->id, rulePart(msg->object)->events);
    int resolved = YRuleResolve(msg->id);
    int parent = ruleParentClass(msg);
    return events && resolved && parent ? 1 : 0;
}

void ruleRebase(YMessage* msg) {
    YRuleEventsRebase(rulePart(msg->object)->events, msg->moduleBits);
    resrc(msg->object)->parent = ruleRebased(resrc(msg->object)->parent, msg->moduleBits);
    resrc(msg->object)->label = ruleRebased(resrc(msg->object)->label, msg->moduleBits);
    YRuleRebaseRefs(msg->id);
}

long ruleMemory(void* object) {
    const YRulePart* r = rulePart(object);
    return static_cast<long>(YRuleCodeBytes(object) + r->strings.capacity + r->argCount +
                             r->localCount + YRuleEventsSize(r->events));
}
} // namespace

YRuleObject* YRuleOf(void* object) {
    if (!object || YHeader(object)->cls != &YRuleClassRec) return nullptr;
    return static_cast<YRuleObject*>(object);
}

void* YRuleCreate(YCreateArgs* args) {
    return YResrcCreate(args);
}

int YRuleClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        *rulePart(msg->object) = YRulePart{};
        rulePart(msg->object)->type = DT_void;
        break;
    case YM_DESTROY: ruleDestroy(msg); break;
    case YM_SETVAL:
        if (int done = YRuleSetAttr(msg); done >= 0) return done;
        break;
    case YM_GETVAL:
        if (int done = YRuleGetAttr(msg); done >= 0) return done;
        break;
    case YM_REMAP: return ruleRemap(msg);
    case YM_RELEASEDATA: leaveLink(msg); break;
    case YM_RELEASEREFS: {
        int result = ruleParentClass(msg);
        YRuleReleaseRefs(msg->id, 1);
        YRuleEventsUnref(msg->id);
        return result;
    }
    case YM_FINISH: return ruleFinish(msg);
    case YM_REBASE: ruleRebase(msg); break;
    case YM_REBIND: YRuleEventsRebind(msg); break;
    case YM_MARKIMPORTS: YRuleEventsMarkImports(rulePart(msg->object)->events); break;
    case YM_DROPFOREIGN: {
        PK_ID& owner = resrc(msg->object)->parent;
        if (owner && YIdModuleBits(owner) != YIdModuleBits(msg->id)) owner = 0;
        break;
    }
    default: break;
    }
    return ruleParentClass(msg);
}

intptr_t YRuleQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_ParentVecAttr: return resrc(object)->label ? YA_NamedRuleVec : YA_RuleVec;
    case YA_UnloadRule: return rulePart(object)->flags & YRF_UNLOAD;
    case YA_Memory:
    case YA_MemoryExec: {
        YRuleCompile(YHeader(object)->id);
        auto* counter = reinterpret_cast<YMemoryCounter*>(arg);
        *counter += ruleMemory(object);
        if (query == YA_MemoryExec) *counter += rulePart(object)->tree.capacity;
        return YResrcQuery(object, YA_Memory, arg);
    }
    default: return YResrcQuery(object, query, arg);
    }
}

// A named rule by its label, after its class name (flag 4) and its owner (flags 1 or 2) when
// it does not belong to a module. An event rule is the rule printer's to show; until that
// exists it shows as any object does.
int YRulePrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    PK_ID label = resrc(object)->label;
    PK_ID owner = resrc(object)->parent;
    if (!label) return YThingPrintId(object, flags, s, rule);
    YClassRecord* ownerClass = owner && YObjectIsLive(owner) ? YObjectClass(owner) : nullptr;
    if (ownerClass && (ownerClass->flags & YCF_LABELS))
        return YResrcPrintId(object, flags, s, rule);
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    if ((flags & 0x3) && ownerClass) {
        YObjectPrintId(owner, flags & ~0x8u, s);
        YStreamPuts(s, ":");
    }
    YStreamPuts(s, YLabelName(label));
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YRuleClassRec = {
    .parent = &YResrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YRuleObject),
    .code = YCode('R', 'U'),
    .name = "rule",
    .datatype = DT_rule,
    .fields = YRuleFields,
    .fieldCount = YRULE_FIELDS,
    .createfunc = YRuleCreate,
    .classfunc = YRuleClassFunc,
    .printidfunc = YRulePrintId,
    .queryfunc = YRuleQuery,
};
