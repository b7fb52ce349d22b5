// The reference walk over a rule's compiled constants: the pool references the objects its
// constants name on behalf of the rule, so remapping, releasing and rebasing a rule's
// references (rule/refwalk.cpp) reach them here.
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/pcode.h"
#include "rule/rule.h"

namespace {

PK_ID codewalkRebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

uint32_t codewalkRemap(PK_ID rule, YValue& v, PK_ID oldId, PK_ID newId, bool clearDying) {
    const PK_ID held = v.v.id;
    if (!held) return 0;
    if (held == oldId) {
        if (oldId == newId) return 1;
        if (newId) YObjectRef(newId, rule);
        v.v.id = newId;
        if (!newId) v.type = DT_instance;
        YObjectUnref(held, rule);
        return 1;
    }
    if (clearDying && YObjectIsDying(held)) {
        v.v.id = 0;
        v.type = DT_instance;
        YObjectUnref(held, rule);
        return 1;
    }
    return 0;
}

} // namespace

uint32_t YRuleCodeWalk(void* object, YRuleWalkMode mode, PK_ID oldId, PK_ID newId, int clearDying) {
    YRuleObject* r = YRuleOf(object);
    YRuleCompiled* code = r ? r->rule.code : nullptr;
    if (!code) return 0;
    const PK_ID rule = YHeader(object)->id;
    uint32_t changes = 0;
    for (uint16_t k = 0; k < code->constCount; ++k) {
        YValue& v = code->constants[k];
        const bool isObject = YTypeIsObject(v.type);
        switch (mode) {
        case YRW_REMAP:
            if (isObject) changes += codewalkRemap(rule, v, oldId, newId, clearDying != 0);
            break;
        case YRW_RELEASE:
            if (isObject && v.v.id) {
                const PK_ID held = v.v.id;
                v.v.id = 0;
                YObjectUnref(held, rule);
            }
            break;
        case YRW_REBASE:
            if (isObject || v.type == DT_attribute || v.type == DT_method)
                v.v.id = codewalkRebased(v.v.id, rule);
            break;
        }
    }
    return changes;
}

// Binary dialog files carry rules as trees for now, and compiled code would be counted in
// the references the file records: the code of the module's rules goes before a write and
// comes back from the tree when it is needed. A rule in use (locked) keeps its code.
void YRuleDropModuleCode(PK_ID module) {
    const unsigned highest = YModuleHighest(module);
    for (unsigned n = 1; n <= highest; ++n) {
        const PK_ID id = YIdMake(YIdModule(module), n);
        if (!YObjectIsLive(id) || YObjectClassRaw(id) != &YRuleClassRec || YObjectLockCount(id))
            continue;
        void* object = YObjectLock(id);
        YRuleCodeWalk(object, YRW_RELEASE, 0, 0, 0);
        YRuleCodeFree(object);
        YObjectUnlock(id, object);
    }
}
