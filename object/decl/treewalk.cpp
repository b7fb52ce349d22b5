// The walk over a rule's statement tree that the copy and the reference walks share: every
// node and declaration record reachable from the roots, each once, with an explicit stack.
#include <array>

#include "file/alloc.h"
#include "object/decl/ruletree_int.h"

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
