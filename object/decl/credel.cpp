// The writers of a rule's statement tree and string pool: the node layouts, the allocator
// of the tree buffer, nodes, raw bytes, strings, reserved room and the roots.
#include <algorithm>

#include "file/alloc.h"
#include "object/decl/ruletree_int.h"

using namespace yrule;

// clang-format off
const YRuleNodeLayout YRuleNodeLayouts[YN_KINDS] = {
    {0, nullptr},               // 0
    {6, "tp"},                  // 1 constant: datatype, payload
    {1, ""},                    // 2 this
    {5, "wn"},                  // 3 attribute, object
    {5, "un"},                  // 4 user attribute (label number), object
    {7, "wnn"},                 // 5 attribute, object, index
    {7, "unn"},                 // 6 user attribute, object, index
    {0, nullptr},               // 7
    {0, nullptr},               // 8
    {4, "bn"},                  // 9 operator, operand
    {6, "bnn"},                 // 10 operator, left, right
    {19, "bbnnnnnnnn"},         // 11 argument count, builtin number, 8 arguments
    {20, "bnnnnnnnnn"},         // 12 argument count, callee, 8 arguments
    {9, "nlw"},                 // 13 object, label, object number
    {3, "d"},                   // 14 declaration record
    {5, "nn"},                  // 15 next, callee
    {7, "nnn"},                 // 16 next, target, value
    {9, "nnnn"},                // 17 next, condition, then, else
    {9, "nnnn"},                // 18 the same for else-if
    {7, "nnn"},                 // 19 next, condition, body
    {13, "nnnnnn"},             // 20 next, variable, init, final, step, body
    {7, "nnn"},                 // 21 next, selector, branches
    {7, "nnn"},                 // 22 next branch, body, labels
    {5, "nn"},                  // 23 next label, value
    {7, "nnn"},                 // 24 next label, low, high
    {3, "n"},                   // 25 body
    {5, "nn"},                  // 26 target, statement
    {5, "nn"},                  // 27 next, value
    {5, "nn"},                  // 28 next, value
    {9, "nwnw"},                // 29 next, host count, host chain, string-pool offset
    {5, "nn"},                  // 30 next host variable, target
    {5, "nw"},                  // 31 next, comment bytes
    {0, nullptr},               // 32 declaration record
    {0, nullptr},               // 33 declaration record
    {5, "nn"},                  // 34 first, second
    {1, ""},                    // 35 setup
    {1, ""},                    // 36 this event
    {9, "nln"},                 // 37 object, label, index
    {5, "nn"},                  // 38 next, value
    {24, "bnmnnnnnnnn"},        // 39 argument count, object, method, 8 arguments
    {1, ""},                    // 40 SQL row number
    {1, ""},                    // 41 clipboard
};
// clang-format on

namespace {
unsigned credelWidthOf(char field) {
    switch (field) {
    case 'b':
    case 't': return 1;
    case 'p':
    case 'l':
    case 'm': return 4;
    default: return 2;
    }
}

// Grows the buffer of a tree or pool: start + max(need, 256), but not past the limit.
bool credelGrow(void** bytes, uint16_t* capacity, unsigned start, unsigned need, unsigned limit) {
    if (start + need > limit) {
        Y_RAISE(YE_CantExtend, 0);
        return false;
    }
    if (start + need <= *capacity) return true;
    unsigned size = std::min(start + std::max(need, 256u), limit);
    void* grown = YMemRealloc(*bytes, size);
    if (!grown) return false;
    if (!*bytes) static_cast<uint8_t*>(grown)[0] = 0; // offset 0 is never used
    *bytes = grown;
    *capacity = static_cast<uint16_t>(size);
    return true;
}

// The integer constant node at an offset, or null.
uint8_t* intConstant(YRuleTree* tree, uint16_t offset) {
    const uint8_t* node = nodeAt(tree, offset);
    if (!node || node[0] != YN_CONST || node[1] != DT_integer) return nullptr;
    return tree->bytes + offset;
}
} // namespace

const uint8_t* yrule::nodeAt(const YRuleTree* tree, uint16_t offset) {
    if (!offset || offset >= tree->length) return nullptr;
    unsigned size = YRuleNodeSize(tree->bytes[offset]);
    if (!size || offset + size > tree->length) return nullptr;
    return tree->bytes + offset;
}

unsigned YRuleNodeSize(uint8_t kind) {
    return kind < YN_KINDS ? YRuleNodeLayouts[kind].size : 0;
}

unsigned YRuleNodeFieldAt(uint8_t kind, unsigned k, unsigned* width) {
    if (!YRuleNodeSize(kind)) return 0;
    const char* fields = YRuleNodeLayouts[kind].fields;
    unsigned at = 1;
    for (unsigned i = 0; fields[i]; ++i) {
        if (i == k) {
            *width = credelWidthOf(fields[i]);
            return at;
        }
        at += credelWidthOf(fields[i]);
    }
    return 0;
}

uint32_t YRuleNodeField(const YRuleTree* tree, uint16_t offset, unsigned k) {
    const uint8_t* node = nodeAt(tree, offset);
    unsigned width = 0;
    unsigned at = node ? YRuleNodeFieldAt(node[0], k, &width) : 0;
    if (!at) return 0;
    return width == 1 ? node[at] : width == 2 ? get16(node + at) : get32(node + at);
}

YRuleNode YRuleNodeMake(uint8_t kind, std::initializer_list<uint32_t> fields) {
    YRuleNode node{};
    node.bytes[0] = kind;
    unsigned k = 0;
    for (uint32_t value : fields) {
        unsigned width = 0;
        unsigned at = YRuleNodeFieldAt(kind, k++, &width);
        if (!at) break;
        if (width == 1)
            node.bytes[at] = static_cast<uint8_t>(value);
        else if (width == 2)
            put16(node.bytes + at, value);
        else
            put32(node.bytes + at, value);
    }
    return node;
}

YRuleNode YRuleNodeConst(PK_Type type, uint32_t payload) {
    return YRuleNodeMake(YN_CONST, {type, payload});
}

bool YRuleDeclAt(const YRuleTree* tree, uint16_t offset, YRuleDecl* decl) {
    if (!offset || offset + YRULE_DECL_SIZE > tree->length) return false;
    const uint8_t* p = tree->bytes + offset;
    decl->kind = p[0];
    decl->datatype = p[1];
    decl->index = p[2];
    decl->direction = p[3];
    decl->arraySize = get16(p + 4);
    decl->init = get16(p + 6);
    decl->next = get16(p + 8);
    decl->label = get32(p + 10);
    return true;
}

uint16_t YRuleTreeAlloc(YRuleTree* tree, unsigned size, unsigned alignment) {
    unsigned start = std::max<unsigned>(tree->length, 1);
    if (alignment > 1) start = (start + alignment - 1) / alignment * alignment;
    void* bytes = tree->bytes;
    if (!credelGrow(&bytes, &tree->capacity, start, size, YRULE_TREE_MAX)) return 0;
    tree->bytes = static_cast<uint8_t*>(bytes);
    tree->length = static_cast<uint16_t>(start + size);
    return static_cast<uint16_t>(start);
}

uint16_t YRuleTreeAddNode(PK_ID rule, const YRuleNode& node) {
    YObjectLockGuard r = lockRule(rule);
    const uint8_t kind = node.bytes[0];
    const unsigned size = YRuleNodeSize(kind);
    if (!size) YInternalError(kModule, __LINE__, "refused node kind");
    YRuleTree* tree = ruleTree(r);
    // "-5" is one constant: the operand is negated where it stands.
    if (kind == YN_UNARY && node.bytes[1] == YOP_MINUS) {
        uint16_t operand = get16(node.bytes + 2);
        if (uint8_t* constant = intConstant(tree, operand)) {
            put32(constant + 2, 0u - get32(constant + 2));
            return operand;
        }
    }
    PK_ID object = 0;
    if (kind == YN_CONST) {
        if (pointerPayload(node.bytes[1])) {
            Y_RAISE(YE_BadType, 0);
            return 0;
        }
        if (YTypeIsObject(node.bytes[1])) object = get32(node.bytes + 2);
        if (object && !YObjectIsLive(object)) {
            Y_RAISE(YE_InvObjID, 0);
            return 0;
        }
    }
    uint16_t at = YRuleTreeAlloc(tree, size, 1);
    if (!at) return 0;
    std::memcpy(tree->bytes + at, node.bytes, size);
    if (object) YObjectRef(object, rule);
    return at;
}

uint16_t YRuleTreeAddBytes(PK_ID rule, const void* bytes, unsigned length) {
    YObjectLockGuard r = lockRule(rule);
    uint16_t at = YRuleTreeAlloc(ruleTree(r), length, 1);
    if (at && length) std::memcpy(ruleTree(r)->bytes + at, bytes, length);
    return at;
}

uint16_t YRuleTreeAddString(PK_ID rule, const char* text, unsigned length) {
    YObjectLockGuard r = lockRule(rule);
    YRuleStrings* pool = &rulePart(r)->strings;
    unsigned start = std::max<unsigned>(pool->length, 1);
    void* bytes = pool->bytes;
    if (!credelGrow(&bytes, &pool->capacity, start, length + 1, YRULE_STRINGS_MAX)) return 0;
    pool->bytes = static_cast<char*>(bytes);
    if (length) std::memcpy(pool->bytes + start, text, length);
    pool->bytes[start + length] = 0;
    pool->length = static_cast<uint16_t>(start + length + 1);
    return static_cast<uint16_t>(start);
}

int YRuleTreeReserve(PK_ID rule, unsigned n) {
    if (n == 0) return 1;
    YObjectLockGuard r = lockRule(rule);
    YRuleTree* tree = ruleTree(r);
    unsigned start = std::max<unsigned>(tree->length, 1);
    void* bytes = tree->bytes;
    if (n > YRULE_TREE_MAX / 9 ||
        !credelGrow(&bytes, &tree->capacity, start, 9 * n, YRULE_TREE_MAX)) {
        if (n > YRULE_TREE_MAX / 9) Y_RAISE(YE_CantExtend, 0);
        return 0;
    }
    tree->bytes = static_cast<uint8_t*>(bytes);
    return 1;
}

int YRuleTreeSetRoots(PK_ID rule, unsigned which, uint16_t pre, uint16_t body) {
    YObjectLockGuard r = lockRule(rule);
    YRulePart* part = rulePart(r);
    if (part->treeless) YInternalError(kModule, __LINE__, "rule without tree code");
    bool refused = (which & 1) && pre && r.as<YRuleObject>()->resrc.label;
    if (which & 1) part->tree.pre = refused ? 0 : pre;
    if (which & 2) part->tree.body = body;
    return refused ? 0 : 1;
}
