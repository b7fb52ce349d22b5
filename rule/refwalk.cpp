// The reference walks over a rule's statement tree (and its compiled code): remapping one
// object to another, releasing every reference, and rebasing stored identifiers into the
// rule's module.
#include <array>

#include "file/alloc.h"
#include "object/core/label.h"
#include "rule/rule_int.h"

using namespace yrule;

namespace {
constexpr unsigned kStackStep = 128;

// An explicit stack of node offsets: the first block inline, then on the heap.
class OffsetStack {
  public:
    OffsetStack() = default;
    OffsetStack(const OffsetStack&) = delete;
    OffsetStack& operator=(const OffsetStack&) = delete;
    ~OffsetStack() {
        if (data_ != inline_.data()) YMemFree(data_);
    }
    bool push(uint16_t offset) {
        if (!offset) return true;
        if (count_ == capacity_ && !grow()) return false;
        data_[count_++] = offset;
        return true;
    }
    bool empty() const { return count_ == 0; }
    uint16_t pop() { return data_[--count_]; }

  private:
    bool grow() {
        unsigned size = capacity_ + kStackStep;
        auto* bigger = static_cast<uint16_t*>(data_ == inline_.data()
                                                  ? YMemAlloc(size * sizeof(uint16_t))
                                                  : YMemRealloc(data_, size * sizeof(uint16_t)));
        if (!bigger) return false;
        if (data_ == inline_.data()) std::memcpy(bigger, data_, count_ * sizeof(uint16_t));
        data_ = bigger;
        capacity_ = size;
        return true;
    }
    std::array<uint16_t, kStackStep> inline_{};
    uint16_t* data_ = inline_.data();
    unsigned count_ = 0;
    unsigned capacity_ = kStackStep;
};

// Pushes the node offsets of a node (for a declaration record: its initialiser and next).
bool pushChildren(OffsetStack& stack, const uint8_t* node) {
    if (node[0] == YN_LOCAL || node[0] == YN_PARAM)
        return stack.push(get16(node + 6)) && stack.push(get16(node + 8));
    const char* fields = YRuleNodeLayouts[node[0]].fields;
    for (unsigned k = 0; fields[k]; ++k) {
        unsigned width = 0;
        unsigned at = YRuleNodeFieldAt(node[0], k, &width);
        if (fields[k] == 'n' && !stack.push(get16(node + at))) return false;
    }
    return true;
}
} // namespace

bool yrule::walkTree(YRuleTree* tree, Visitor visit, void* context) {
    if (!tree->bytes || tree->length <= 1) return true;
    std::array<uint8_t, 65536 / 8> seen{}; // each offset is visited once
    OffsetStack stack;
    bool ok = stack.push(tree->pre) && stack.push(tree->body) && stack.push(tree->decl);
    while (ok && !stack.empty()) {
        uint16_t at = stack.pop();
        if (seen[at >> 3] & (1u << (at & 7))) continue;
        seen[at >> 3] |= static_cast<uint8_t>(1u << (at & 7));
        uint8_t kind = tree->bytes[at];
        bool decl = (kind == YN_LOCAL || kind == YN_PARAM) && at + YRULE_DECL_SIZE <= tree->length;
        if (!decl && !nodeAt(tree, at)) continue; // not a node: skipped
        visit(tree->bytes + at, context);
        ok = pushChildren(stack, tree->bytes + at);
    }
    if (!ok) Y_RAISE_CODE(YERR_AllocFail, 1);
    return ok;
}

namespace {
struct Walk {
    PK_ID rule;
    YRuleWalkMode mode;
    PK_ID oldId, newId;
    bool clearDying;
    uint32_t changes;
};

PK_ID rebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

void releaseLabel(PK_ID label) {
    if (label && YObjectIsLive(YIdModuleObject(label))) YLabelUnbind(label, 0);
}

void remapConstant(Walk* w, uint8_t* node) {
    PK_ID held = get32(node + 2);
    if (held && held == w->oldId) {
        ++w->changes;
        if (w->oldId == w->newId) return;
        if (w->newId) YObjectRef(w->newId, w->rule);
        put32(node + 2, w->newId);
        if (!w->newId) node[1] = DT_instance;
        YObjectUnref(held, w->rule);
    } else if (held && w->clearDying && YObjectIsDying(held)) {
        ++w->changes;
        put32(node + 2, 0);
        node[1] = DT_instance;
        YObjectUnref(held, w->rule);
    }
}

void releaseNode(Walk* w, uint8_t* node) {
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
void rebaseNode(Walk* w, uint8_t* node) {
    if (node[0] == YN_CONST) {
        bool named = node[1] == DT_attribute || node[1] == DT_method;
        if (named || YTypeIsObject(node[1])) put32(node + 2, rebased(get32(node + 2), w->rule));
        return;
    }
    if (node[0] == YN_LOCAL || node[0] == YN_PARAM) {
        put32(node + 10, rebased(get32(node + 10), w->rule));
        return;
    }
    const char* fields = YRuleNodeLayouts[node[0]].fields;
    for (unsigned k = 0; fields[k]; ++k) {
        unsigned width = 0;
        unsigned at = YRuleNodeFieldAt(node[0], k, &width);
        if (fields[k] == 'l' || fields[k] == 'm')
            put32(node + at, rebased(get32(node + at), w->rule));
    }
}

void visitNode(uint8_t* node, void* context) {
    auto* w = static_cast<Walk*>(context);
    switch (w->mode) {
    case YRW_REMAP:
        if (node[0] == YN_CONST && YTypeIsObject(node[1])) remapConstant(w, node);
        break;
    case YRW_RELEASE: releaseNode(w, node); break;
    case YRW_REBASE: rebaseNode(w, node); break;
    }
}

uint32_t walk(PK_ID rule, YRuleWalkMode mode, PK_ID oldId, PK_ID newId, int clearDying,
              bool withCode) {
    YObjectLockGuard r = lockRule(rule);
    Walk w{rule, mode, oldId, newId, clearDying != 0, 0};
    walkTree(ruleTree(r), visitNode, &w);
    if (withCode) w.changes += YRuleCodeWalk(r.as<YRuleObject>(), mode, oldId, newId, clearDying);
    return w.changes;
}
} // namespace

void YRuleReleaseRefs(PK_ID rule, int withCode) {
    walk(rule, YRW_RELEASE, 0, 0, 0, withCode != 0);
}

uint32_t YRuleRemapRefs(PK_ID rule, PK_ID oldId, PK_ID newId, int32_t, int clearDying) {
    return walk(rule, YRW_REMAP, oldId, newId, clearDying, true);
}

void YRuleRebaseRefs(PK_ID rule) {
    walk(rule, YRW_REBASE, 0, 0, 0, true);
}
