// The reference walks over a rule's statement tree (and its compiled code): remapping one
// object to another, releasing every reference, and rebasing stored identifiers into the
// rule's module.
#include "object/core/label.h"
#include "rule/rule_int.h"

using namespace yrule;

namespace {
struct RefwalkWalk {
    PK_ID rule;
    YRuleWalkMode mode;
    PK_ID oldId, newId;
    bool clearDying;
    uint32_t changes;
};

// An id that carries module bits keeps its object part and takes the module bits of `bits`, so it
// moves into that module; an id with no module bits is returned unchanged.
PK_ID refwalkRebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

// A zero label is skipped, and a label is unbound only while its module's object is live.
void releaseLabel(PK_ID label) {
    if (label && YObjectIsLive(YIdModuleObject(label))) YLabelUnbind(label, 0);
}

// A match is counted even when oldId equals newId, but then the reference counts are left alone.
// The new object is referenced before the old one is released. A zero newId leaves a null
// constant, retyped as a plain instance.
void remapConstant(RefwalkWalk* w, uint8_t* node) {
    PK_ID held = get32(node + 2);
    if (held && held == w->oldId) {
        ++w->changes;
        if (w->oldId == w->newId) return;
        if (w->newId) YObjectRef(w->newId, w->rule);
        put32(node + 2, w->newId);
        if (!w->newId) node[1] = DT_instance;
        YObjectUnref(held, w->rule);
    } else if (held && w->clearDying && YObjectIsDying(held)) {
        // Without a remap match, a dying object is still dropped when clearDying is set; each drop
        // adds one to the changes returned.
        ++w->changes;
        put32(node + 2, 0);
        node[1] = DT_instance;
        YObjectUnref(held, w->rule);
    }
}

// Each field is zeroed before its reference is released, so a second release walk over the same
// tree finds nothing left to release.
void releaseNode(RefwalkWalk* w, uint8_t* node) {
    switch (node[0]) {
    case YN_CONST:
        if (PK_ID held = YTypeIsObject(node[1]) ? get32(node + 2) : 0) {
            put32(node + 2, 0);
            YObjectUnref(held, w->rule);
        }
        break;
    case YN_UATTR:
    case YN_IDXUATTR:
        if (uint16_t number = get16(node + 1)) {
            put16(node + 1, 0);
            // These nodes store only a label number; the rule's module bits complete it into a
            // label id.
            releaseLabel(YIdModuleBits(w->rule) | number);
        }
        break;
    case YN_MEMBER:
        if (PK_ID label = get32(node + 3)) {
            put32(node + 3, 0);
            releaseLabel(label);
        }
        break;
    default: break;
    }
}

// Constants of objects, user-defined attributes and methods, and the labels and methods of
// nodes and declarations, take the rule's module bits.
void rebaseNode(RefwalkWalk* w, uint8_t* node) {
    if (node[0] == YN_CONST) {
        // Attribute and method constants carry ids without being object types, so they are rebased
        // as well.
        bool named = node[1] == DT_attribute || node[1] == DT_method;
        if (named || YTypeIsObject(node[1]))
            put32(node + 2, refwalkRebased(get32(node + 2), w->rule));
        return;
    }
    if (node[0] == YN_LOCAL || node[0] == YN_PARAM) {
        // A declaration record keeps its label at byte 10, outside the layout table that the loop
        // below reads.
        put32(node + 10, refwalkRebased(get32(node + 10), w->rule));
        return;
    }
    const char* fields = YRuleNodeLayouts[node[0]].fields;
    for (unsigned k = 0; fields[k]; ++k) {
        unsigned width = 0;
        unsigned at = YRuleNodeFieldAt(node[0], k, &width);
        // The layout letters 'l' and 'm' mark label and method fields; the width is not needed
        // here.
        if (fields[k] == 'l' || fields[k] == 'm')
            put32(node + at, refwalkRebased(get32(node + at), w->rule));
    }
}

void visitNode(uint8_t* node, void* context) {
    auto* w = static_cast<RefwalkWalk*>(context);
    switch (w->mode) {
    case YRW_REMAP:
        // A remap walk changes only constants whose type is an object type.
        if (node[0] == YN_CONST && YTypeIsObject(node[1])) remapConstant(w, node);
        break;
    case YRW_RELEASE: releaseNode(w, node); break;
    case YRW_REBASE: rebaseNode(w, node); break;
    }
}

uint32_t refwalkWalk(PK_ID rule, YRuleWalkMode mode, PK_ID oldId, PK_ID newId, int clearDying,
                     bool withCode) {
    // The rule stays locked across the tree walk and the code walk, and the changes of both are
    // added up.
    YObjectLockGuard r = lockRule(rule);
    RefwalkWalk w{rule, mode, oldId, newId, clearDying != 0, 0};
    walkTree(ruleTree(r), visitNode, &w);
    if (withCode) w.changes += YRuleCodeWalk(r.as<YRuleObject>(), mode, oldId, newId, clearDying);
    return w.changes;
}
} // namespace

void YRuleReleaseRefs(PK_ID rule, int withCode) {
    refwalkWalk(rule, YRW_RELEASE, 0, 0, 0, withCode != 0);
}

uint32_t YRuleRemapRefs(PK_ID rule, PK_ID oldId, PK_ID newId, int32_t, int clearDying) {
    return refwalkWalk(rule, YRW_REMAP, oldId, newId, clearDying, true);
}

void YRuleRebaseRefs(PK_ID rule) {
    refwalkWalk(rule, YRW_REBASE, 0, 0, 0, true);
}
