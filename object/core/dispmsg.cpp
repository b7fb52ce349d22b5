// Method calls, named rules and the messages of an object's life beyond values: start and
// stop, activation, links and partners, and the rule being executed.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch_int.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/types.h"

using namespace ydispatch;

namespace {
PK_ID currentRule = 0;

// The named rules of one object.
const YIdVector* namedRules(PK_ID id) {
    return reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_NamedRuleVec, 0));
}

PK_ID ruleLabel(PK_ID rule) {
    return static_cast<PK_ID>(YObjectQuery(rule, YA_label, 0));
}

// One message with its three pass-through arguments; `onlyFor` limits it to classes with
// one of those flags (0 when the class has none).
int dispmsgSimple(PK_ID id, int16_t number, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0,
                  uint32_t onlyFor = 0) {
    YObjectLockGuard held(id);
    if (onlyFor && !(classOf(held)->flags & onlyFor)) return 0;
    YMessage msg = message(number, held);
    msg.arg1 = a;
    msg.arg2 = b;
    msg.arg3 = c;
    return send(msg);
}
} // namespace

int YObjectCallMethod(PK_ID id, uint32_t method, int argc, YValue* args, YValue* result,
                      uint32_t mode) {
    PK_ID target = YLinkTarget(id);
    YObjectLockGuard held = YObjectLockGuard::tryLock(target);
    if (!held) return 0;
    if ((classOf(held)->flags & YCF_OPERABLE) && (YWsiFlags(held.object()) & YWSI_CUTPENDING)) {
        Y_RAISE(YE_CutPending, 0);
        return 0;
    }
    YMessage msg = message(YM_CALLMETHOD, held);
    msg.attribute = method;
    msg.argc = argc;
    msg.args = args;
    msg.result = result;
    msg.mode = mode;
    return send(msg);
}

int YObjectNamedRules(PK_ID id, PK_ID** rules) {
    *rules = nullptr;
    int total = 0;
    for (PK_ID o = id; o; o = static_cast<PK_ID>(YObjectQuery(o, YA_model, 0)))
        if (const YIdVector* vec = namedRules(o)) total += vec->count;
    if (total == 0) return 0;
    auto* out = static_cast<PK_ID*>(YMemAlloc(sizeof(PK_ID) * static_cast<size_t>(total)));
    if (!out) return 0;
    int kept = 0;
    for (PK_ID o = id; o; o = static_cast<PK_ID>(YObjectQuery(o, YA_model, 0))) {
        const YIdVector* vec = namedRules(o);
        int levelStart = kept; // rules of this object start here
        for (uint16_t k = 0; vec && k < vec->count; ++k) {
            PK_ID rule = vec->data[k], label = ruleLabel(rule);
            int seen = -1;
            for (int j = 0; j < kept && seen < 0; ++j)
                if (YLabelEqual(ruleLabel(out[j]), label)) seen = j;
            if (seen < 0)
                out[kept++] = rule;
            else if (seen >= levelStart)
                out[seen] = rule; // a later duplicate of one object
        }
    }
    *rules = out;
    return kept;
}

PK_ID YObjectFindNamedRule(PK_ID id, PK_ID label) {
    for (PK_ID o = id; o; o = static_cast<PK_ID>(YObjectQuery(o, YA_model, 0))) {
        const YIdVector* vec = namedRules(o);
        for (uint16_t k = 0; vec && k < vec->count; ++k)
            if (YLabelEqual(ruleLabel(vec->data[k]), label)) return vec->data[k];
    }
    return 0;
}

// Locked first: a dead ID is an internal fault here as for every call that locks.
int YObjectStart(PK_ID id) {
    return dispmsgSimple(id, YM_START, 0, 0, 0, YCF_STARTSTOP);
}

int YObjectStop(PK_ID id) {
    return dispmsgSimple(id, YM_STOP, 0, 0, 0, YCF_STARTSTOP);
}

int YObjectActivate(PK_ID id, intptr_t state, intptr_t arg) {
    return dispmsgSimple(id, YM_ACTIVATE, state, arg);
}
int YObjectDropForeignRefs(PK_ID id) {
    return dispmsgSimple(id, YM_DROPFOREIGN);
}
int YObjectMarkImports(PK_ID id) {
    return dispmsgSimple(id, YM_MARKIMPORTS);
}
int YObjectRebindLinks(PK_ID id, intptr_t a, intptr_t b, intptr_t c) {
    return dispmsgSimple(id, YM_REBIND, a, b, c);
}

// The handlers count the items they matched (result word) and the partner's own count of
// items (arg3); the check passes when both agree.
int YObjectCheckPartner(PK_ID id) {
    YObjectLockGuard held(id);
    PK_ID partner = YHeader(held.object())->partner;
    if (!partner) return 1;
    YObjectLockGuard other(partner);
    YMessage msg = message(YM_CHECKPARTNER, held);
    msg.arg1 = YIdModuleObject(id);
    msg.arg2 = reinterpret_cast<intptr_t>(other.object());
    if (!send(msg)) return 0;
    return static_cast<intptr_t>(msg.resultWord) == msg.arg3;
}

PK_ID YSetCurrentRule(PK_ID rule) {
    PK_ID previous = currentRule;
    currentRule = rule;
    return previous;
}

PK_ID YCurrentRule() {
    return currentRule;
}
