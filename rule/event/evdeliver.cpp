// Delivery of one event record: to the callback or content function of its object, then to
// the event rules of the object and its models. Rules are selected object by object along
// the model chain (key and help events climb to the parent while nothing matched) and run
// in three passes: before-flagged rules from the farthest model back to the object, then
// unflagged rules and after-flagged rules from the object outwards. An unflagged rule
// consumes its events for the models behind its object.
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/decl/rule.h"
#include "rule/event/event.h"

namespace {
constexpr const char* kModule = "rule/event";
constexpr PK_Type kAccelType = 42;

const YEventRecord* evdeliverCurrent = nullptr;
int16_t currentIndex = 0;
YEventHook hook = nullptr;

struct EvdeliverEntry {
    bool before, after;
    PK_ID rule;
};
using Group = std::vector<EvdeliverEntry>; // the selected rules of one object, in list order

// What a record asks for: its object, its event bits and its event-list argument.
struct Wanted {
    const YEventRecord* r;
    PK_ID object = 0;
    uint32_t bits = 0;
};

struct RuleInfo {
    bool has = false;
    uint32_t flags = 0, mask = 0;
};

RuleInfo infoOf(PK_ID rule) {
    RuleInfo info;
    void* object = YObjectIsLive(rule) ? YObjectTryLock(rule) : nullptr;
    if (!object) return info;
    YRuleObject* r = YRuleOf(object);
    if (r && r->rule.events) info = {true, r->rule.events->flags, r->rule.events->mask};
    YObjectUnlock(rule, object);
    return info;
}

// Whether a rule is selected for the record; `pending` the events not consumed yet.
bool selected(const Wanted& w, PK_ID rule, const RuleInfo& info, uint32_t pending,
              bool consumedChange) {
    bool flagged = info.flags & (YREV_BEFORE | YREV_AFTER);
    const YEventRecord* r = w.r;
    switch (r->type) {
    case YEV_OBJECT: {
        if (!(info.mask & (flagged ? w.bits : pending))) return false;
        if (w.bits & YEB_KEY) {
            YValue accel = YValueId(r->accel, kAccelType);
            if (w.bits != YEB_KEY || !YRuleEventsMatch(rule, 14, &accel)) return false;
        }
        break;
    }
    case YEV_CHANGED: {
        YValue attr = YValueInt(static_cast<int32_t>(r->attribute), DT_attribute);
        if ((!flagged && consumedChange) || !YRuleEventsMatch(rule, 0, &attr)) return false;
        break;
    }
    case YEV_EXTERNAL:
        if (!(info.mask & (flagged ? w.bits : pending))) return false;
        if (!YRuleEventsMatch(rule, 24, &r->event)) return false;
        break;
    default: return false;
    }
    return YEvalPrecondition(rule, w.object) != 0;
}

// Selects the rules of one object of the chain into its group.
void selectFrom(const Wanted& w, PK_ID o, uint32_t* pending, bool* consumed, Group* group) {
    auto* rules = static_cast<const YIdVector*>(YObjectValueRef(o));
    if (!rules || !rules->count) return;
    std::vector<PK_ID> ids(rules->data, rules->data + rules->count);
    uint32_t nextPending = *pending;
    bool nextConsumed = *consumed;
    for (PK_ID rule : ids) {
        RuleInfo info = infoOf(rule);
        if (!info.has || !selected(w, rule, info, *pending, *consumed)) continue;
        bool before = info.flags & YREV_BEFORE, after = info.flags & YREV_AFTER;
        group->push_back({before, after, rule});
        if (before || after) continue;
        nextPending &= ~info.mask;
        nextConsumed = true;
    }
    *pending = nextPending;
    *consumed = nextConsumed;
}

// The groups of the first object (or parent, for key and help) whose chain has a match;
// groups[0] is the object's own, then its model's and so on.
std::vector<Group> selectRules(const Wanted& w) {
    bool climbs = w.r->type == YEV_OBJECT && (w.bits & (YEB_KEY | YEB_HELP));
    for (PK_ID cur = w.object; cur;) {
        std::vector<Group> groups;
        uint32_t pending = w.bits;
        bool consumed = false, found = false;
        for (PK_ID o = cur; o; o = static_cast<PK_ID>(YObjectQuery(o, YA_model, 0))) {
            groups.emplace_back();
            selectFrom(w, o, &pending, &consumed, &groups.back());
            found = found || !groups.back().empty();
        }
        if (found) return groups;
        cur = climbs ? static_cast<PK_ID>(YObjectQuery(cur, YA_parent, 0)) : 0;
    }
    return {};
}

void runRules(const std::vector<Group>& groups, PK_ID self, const YEventRecord* r) {
    int argc = r->type == YEV_EXTERNAL ? r->argc : 0;
    YValue args[YEXT_MAXARGS];
    for (int k = 0; k < argc; ++k) args[k] = r->args[k];
    YValue* argv = argc ? args : nullptr;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (const EvdeliverEntry& e : *g)
            if (e.before) self = YEventCallRule(e.rule, self, argc, argv);
    for (const Group& g : groups)
        for (const EvdeliverEntry& e : g)
            if (!e.before && !e.after) self = YEventCallRule(e.rule, self, argc, argv);
    for (const Group& g : groups)
        for (const EvdeliverEntry& e : g)
            if (e.after) self = YEventCallRule(e.rule, self, argc, argv);
}

bool evdeliverEditable(PK_ID id) {
    auto dialog = static_cast<PK_ID>(YObjectQuery(id, YA_dialog, 0));
    return dialog && YObjectQuery(dialog, YA_Editable, 0);
}

// The callback and content function; false when the callback took the event.
bool callFunctions(const YEventArgs* args, PK_ID self) {
    if (args->content && !YFunctionEntry.content(args->content, args->contentArgs))
        YStreamPrintf(YLogStream, "Content $I would be called\n", args->content);
    if (!args->callback) return true;
    int cont = 0;
    if (YFunctionEntry.callback(args->callback, &cont, args->callbackArgs)) return cont != 0;
    if (PK_ID sim = YFunctionEntry.simulationRule(args->callback)) {
        YTrace(YT_SC, "simulated callback $I", args->callback);
        YValue result;
        YEvalCallRule(sim, &self, 0, nullptr, &result);
        if (result.type == DT_string) YMemFree(result.v.s);
        YTrace(YT_SR, "simulated callback $I", args->callback);
    } else {
        YStreamPrintf(YLogStream, "Callback $I would be called\n", args->callback);
    }
    return true;
}

bool evdeliverCutPending(PK_ID id) {
    void* object = id && YObjectIsLive(id) ? YObjectTryLock(id) : nullptr;
    if (!object) return false;
    bool on = (YHeader(object)->cls->flags & YCF_OPERABLE) && (YWsiFlags(object) & YWSI_CUTPENDING);
    YObjectUnlock(id, object);
    return on;
}

void markCutPending(PK_ID id) {
    void* object = id && YObjectIsLive(id) ? YObjectTryLock(id) : nullptr;
    if (!object) return;
    auto* state = static_cast<uint32_t*>(YHeader(object)->wsi);
    if (state && (YHeader(object)->cls->flags & YCF_OPERABLE)) *state |= YWSI_CUTPENDING;
    YObjectUnlock(id, object);
}
} // namespace

void YEventDispatch(const YEventRecord* r, YEventArgs* args) {
    Wanted w{r};
    switch (r->type) {
    case YEV_OBJECT: w.object = r->id, w.bits = r->bits; break;
    case YEV_CHANGED: w.object = r->id, w.bits = YEB_CHANGED; break;
    case YEV_EXTERNAL: w.object = r->id, w.bits = YEB_EXTEVENT; break;
    case YEV_DELETE: return;
    default: YInternalError(kModule, __LINE__, "event type");
    }
    if (w.object && hook && evdeliverEditable(w.object) && !hook(w.object, r)) return;
    if (args && !callFunctions(args, w.object)) return;
    std::vector<Group> groups = selectRules(w);
    if (!groups.empty()) runRules(groups, w.object, r);
}

PK_ID YEventCallRule(PK_ID rule, PK_ID self, int argc, YValue* args) {
    if (!YObjectIsLive(rule)) return self;
    YTrace(YT_XR, "$I (this=$I)", rule, self);
    bool cut = evdeliverCutPending(self);
    YValue result;
    YEvalCallRule(rule, &self, argc, args, &result);
    if (result.type == DT_string) YMemFree(result.v.s);
    if (cut) markCutPending(self);
    YTrace(YT_XD, "$I", rule);
    return self;
}

void YEventSetCurrent(const YEventRecord* record, int index, const YEventRecord** oldRecord,
                      int16_t* oldIndex) {
    if (oldRecord) *oldRecord = evdeliverCurrent;
    if (oldIndex) *oldIndex = currentIndex;
    evdeliverCurrent = record;
    currentIndex = static_cast<int16_t>(index);
}

const YEventRecord* YEventCurrent(int16_t* index) {
    if (index) *index = currentIndex;
    return evdeliverCurrent;
}

YEventHook YEventSetHook(YEventHook next) {
    YEventHook old = hook;
    hook = next;
    return old;
}

int YEventSetupArgs(const YEventRecord* record, YEventArgs* args) {
    *args = YEventArgs{};
    args->callbackArgs = &args->callbackRecord;
    args->contentArgs = &args->contentRecord;
    return YFunctionEntry.setupArgs(record, args);
}

void YEventDeliverNow(PK_ID id, int start) {
    YEventRecord r;
    r.bits = start ? YEB_START : YEB_FINISH;
    r.id = id;
    YEvQueueTrace(&r, YT_AC);
    const YEventRecord* old = nullptr;
    int16_t oldIndex = 0;
    YEventSetCurrent(&r, -1, &old, &oldIndex);
    YEventDispatch(&r, nullptr);
    YEventSetCurrent(old, oldIndex, nullptr, nullptr);
}

namespace {
// Whether an object of a chain has a function or a rule for the events.
bool handles(PK_ID o, uint32_t bits) {
    YEventRecord r;
    r.bits = bits;
    r.id = o;
    YEventArgs args;
    if (YEventSetupArgs(&r, &args) && (args.callback || args.content)) return true;
    auto* rules = static_cast<const YIdVector*>(YObjectValueRef(o));
    for (uint16_t k = 0; rules && k < rules->count; ++k)
        if (infoOf(rules->data[k]).mask & bits) return true;
    return false;
}
} // namespace

int YEventHasHandler(PK_ID id, uint32_t bits) {
    if (!id) YInternalError(kModule, __LINE__, "no object");
    if (evdeliverEditable(id)) return 0;
    bool climbs = bits & (YEB_KEY | YEB_HELP);
    for (PK_ID cur = id; cur;
         cur = climbs ? static_cast<PK_ID>(YObjectQuery(cur, YA_parent, 0)) : 0)
        for (PK_ID o = cur; o; o = static_cast<PK_ID>(YObjectQuery(o, YA_model, 0)))
            if (handles(o, bits)) return 1;
    return 0;
}
