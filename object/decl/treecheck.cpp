// The check of a statement tree from outside. The declaration chain is followed first, then
// every node reachable from the roots and the declarations' initialisers with an explicit
// stack. Each offset is pushed once and each node's bytes are marked as taken, so a cycle,
// a shared node or nodes that overlap are found, and the walk ends after at most one step
// per byte of the tree. The bit sets cover the tree's own length, so a small tree costs a
// small check.
#include "object/decl/treecheck.h"

#include <array>
#include <cstring>

#include "file/alloc.h"
#include "file/value.h"
#include "object/decl/ruletree_int.h"

using namespace yrule;

namespace {
constexpr unsigned kTreecheckArgsMax = 8;     // arguments of a call, a builtin or a method
constexpr unsigned kTreecheckLocalsMax = 255; // a declaration's index is one byte
constexpr uint8_t kUnary[] = {YOP_MINUS, YOP_NOT};
constexpr uint8_t kBinary[] = {73, 74, 75, 76, 77, 81, 82, 83, 84, 85, 86, 89, 90};

// The byte positions of the node offsets inside a node of each kind, taken once from the
// node layouts.
struct Links {
    uint8_t count;
    uint8_t at[10];
};

const Links* linksOf(uint8_t kind) {
    static const auto table = [] {
        std::array<Links, YN_KINDS> links{};
        for (unsigned k0 = 0; k0 < YN_KINDS; ++k0) {
            const char* layout = YRuleNodeLayouts[k0].fields;
            for (unsigned k = 0; layout && layout[k]; ++k) {
                unsigned width = 0;
                const unsigned field = YRuleNodeFieldAt(static_cast<uint8_t>(k0), k, &width);
                if (layout[k] == 'n') links[k0].at[links[k0].count++] = static_cast<uint8_t>(field);
            }
        }
        return links;
    }();
    return &table[kind];
}

template <size_t N>
bool among(uint8_t code, const uint8_t (&codes)[N]) {
    for (uint8_t c : codes)
        if (c == code) return true;
    return false;
}

// The walk's memory: two bit sets over the tree's offsets and the stack of offsets.
struct TreecheckWalk {
    YRuleTree* tree;
    const YRuleStrings* strings;
    const YRuleTreeCheckArgs* check;
    uint8_t* pushed; // offsets pushed once
    uint8_t* taken;  // bytes of nodes and declaration records
    uint8_t* decls;  // offsets of declaration records of the chain
    uint16_t* stack;
    unsigned depth;
};

bool treecheckBit(const uint8_t* set, unsigned at) {
    return set[at >> 3] & (1u << (at & 7));
}
void treecheckSetBit(uint8_t* set, unsigned at) {
    set[at >> 3] = static_cast<uint8_t>(set[at >> 3] | 1u << (at & 7));
}

// Marks size bytes from at as taken; false when one of them already is.
bool treecheckTake(TreecheckWalk& w, unsigned at, unsigned size) {
    for (unsigned k = at; k < at + size; ++k) {
        if (treecheckBit(w.taken, k)) return false;
        treecheckSetBit(w.taken, k);
    }
    return true;
}

// A node offset held by a node: 0, or one not pushed before.
bool push(TreecheckWalk& w, uint16_t offset) {
    if (!offset) return true;
    if (offset >= w.tree->length || treecheckBit(w.pushed, offset)) return false;
    treecheckSetBit(w.pushed, offset);
    w.stack[w.depth++] = offset;
    return true;
}

// Raw bytes that end with a NUL inside the tree (comments).
bool textInTree(const YRuleTree* tree, uint16_t offset) {
    if (!offset) return true;
    if (offset >= tree->length) return false;
    return std::memchr(tree->bytes + offset, 0, tree->length - offset) != nullptr;
}

// The pool's strings all end inside it: its last byte is a NUL.
bool stringInPool(const YRuleStrings* pool, uint32_t offset) {
    return offset && offset < pool->length && pool->bytes[pool->length - 1] == 0;
}

bool treecheckNamed(TreecheckWalk& w, YRuleTreeName what, uint8_t* field, unsigned width) {
    return w.check->name(what, field, width, w.check->context);
}

// Datatypes a constant may hold: none whose payload is a pointer, a pending path or a
// deferred reference, and only datatypes a value can have.
bool constantType(unsigned type) {
    return type == DT_void || type == DT_scope || type == DT_boolean || type == DT_integer ||
           (type >= DT_class && type <= DT_method) || YTypeIsObject(type);
}

bool treecheckConstant(TreecheckWalk& w, uint8_t* node) {
    const unsigned type = node[1];
    if (!constantType(type)) return false;
    const PK_ID payload = get32(node + 2);
    if (YTypeIsObject(type))
        return !payload || treecheckNamed(w, YRuleTreeName::Object, node + 2, 4);
    if ((type == DT_attribute || type == DT_method) && YIdModuleBits(payload))
        return treecheckNamed(w, YRuleTreeName::Label, node + 2, 4);
    return true;
}

// The numbers, labels and offsets of a node that are no node offsets.
bool treecheckFields(TreecheckWalk& w, uint16_t at, uint8_t* node) {
    const uint8_t kind = node[0];
    switch (kind) {
    case YN_CONST: return treecheckConstant(w, node);
    case YN_UATTR:
    case YN_IDXUATTR:
        return get16(node + 1) && treecheckNamed(w, YRuleTreeName::LabelUse, node + 1, 2);
    case YN_UNARY: return among(node[1], kUnary);
    case YN_BINARY: return among(node[1], kBinary);
    case YN_BUILTIN:
    case YN_CALL:
    case YN_METHOD:
        if (node[1] > kTreecheckArgsMax) return false;
        break;
    case YN_NCHILD: return !get32(node + 3) || treecheckNamed(w, YRuleTreeName::Label, node + 3, 4);
    case YN_VAR: return get16(node + 1) < w.tree->length && treecheckBit(w.decls, get16(node + 1));
    case YN_SQL: return stringInPool(w.strings, YRuleNodeField(w.tree, at, 3));
    case YN_EMPTY: return textInTree(w.tree, get16(node + 3));
    case YN_MEMBER:
        return get32(node + 3) && treecheckNamed(w, YRuleTreeName::LabelUse, node + 3, 4);
    default: break;
    }
    if (kind == YN_METHOD && YIdModuleBits(get32(node + 4)))
        return treecheckNamed(w, YRuleTreeName::Label, node + 4, 4);
    return true;
}

bool treecheckNode(TreecheckWalk& w, uint16_t at) {
    const uint8_t* known = nodeAt(w.tree, at);
    if (!known) return false; // no kind of node, or not wholly inside the tree
    const uint8_t kind = known[0];
    uint8_t* bytes = w.tree->bytes + at;
    if (!treecheckTake(w, at, YRuleNodeSize(kind)) || !treecheckFields(w, at, bytes)) return false;
    const Links* links = linksOf(kind);
    for (unsigned k = 0; k < links->count; ++k)
        if (!push(w, get16(bytes + links->at[k]))) return false;
    return true;
}

// The declaration chain: each record once, parameters and locals numbered 0.. without gaps
// as the counts say; a local's initialiser is an expression to check.
bool declarations(TreecheckWalk& w) {
    const YRuleTreeCheckArgs& c = *w.check;
    if (c.argCount > kTreecheckArgsMax || c.localCount > kTreecheckLocalsMax) return false;
    uint8_t params[kTreecheckArgsMax] = {}, locals[kTreecheckLocalsMax] = {};
    unsigned records = 0;
    for (uint16_t at = w.tree->decl; at;) {
        YRuleDecl d;
        if (!YRuleDeclAt(w.tree, at, &d) || !treecheckTake(w, at, YRULE_DECL_SIZE)) return false;
        treecheckSetBit(w.decls, at);
        if (++records > c.argCount + c.localCount) return false;
        if (!YIdModuleBits(d.label) ||
            !treecheckNamed(w, YRuleTreeName::Label, w.tree->bytes + at + 10, 4))
            return false;
        if (d.kind == YN_PARAM) {
            if (d.index >= c.argCount || params[d.index]++ || d.direction > 3 || d.init)
                return false;
        } else if (d.kind == YN_LOCAL) {
            if (d.index >= c.localCount || locals[d.index]++ || d.direction ||
                !textInTree(w.tree, d.comment) || !push(w, d.init))
                return false;
        } else {
            return false;
        }
        at = d.next;
    }
    return records == unsigned{c.argCount} + c.localCount;
}

int treecheckWalk(TreecheckWalk& w) {
    const YRuleTree* tree = w.tree;
    if (w.check->named && tree->pre) return YRTC_DAMAGED;
    if (!declarations(w) || !push(w, tree->pre) || !push(w, tree->body)) return YRTC_DAMAGED;
    while (w.depth)
        if (!treecheckNode(w, w.stack[--w.depth])) return YRTC_DAMAGED;
    return YRTC_SOUND;
}
} // namespace

int YRuleTreeCheck(YRuleTree* tree, const YRuleStrings* strings, const YRuleTreeCheckArgs& args) {
    if ((strings->length && !strings->bytes) || (tree->length && !tree->bytes)) return YRTC_DAMAGED;
    if (!tree->length) {
        const bool empty = !tree->pre && !tree->body && !tree->decl;
        return empty && args.argCount == 0 && args.localCount == 0 ? YRTC_SOUND : YRTC_DAMAGED;
    }
    // The stack first (each offset is pushed at most once), then the three bit sets, cleared.
    const unsigned stack = sizeof(uint16_t) * tree->length, set = (tree->length + 7u) / 8;
    auto* memory = static_cast<uint8_t*>(YMemAlloc(stack + 3 * set));
    if (!memory) return YRTC_NOMEMORY;
    uint8_t* sets = memory + stack;
    std::memset(sets, 0, 3 * set);
    TreecheckWalk w{
        tree, strings, &args, sets, sets + set, sets + 2 * set, reinterpret_cast<uint16_t*>(memory),
        0};
    const int result = treecheckWalk(w);
    YMemFree(memory);
    return result;
}
