// The declarations of a rule's parameters and local variables, their lookup by label, and
// the copying of a node or of a whole tree.
#include "file/alloc.h"
#include "object/core/label.h"
#include "object/decl/ruletree_int.h"

using namespace yrule;

namespace {
constexpr unsigned kCreddeclLocalsMax = 255; // the index of a declaration is one byte

// The last record of the declaration chain (0 for none); LocVarExists for a record bound to
// the label. Another kind of record in the chain is an internal error.
bool chainEnd(const YRuleTree* tree, PK_ID label, uint16_t* last) {
    *last = 0;
    // The walk is bounded: a chain longer than the number of records that fit in YRULE_TREE_MAX
    // bytes is reported just like a record of another kind.
    unsigned steps = 0;
    for (uint16_t at = tree->decl; at;) {
        YRuleDecl d;
        if (!YRuleDeclAt(tree, at, &d) || (d.kind != YN_LOCAL && d.kind != YN_PARAM) ||
            ++steps > YRULE_TREE_MAX / YRULE_DECL_SIZE)
            YInternalError(kModule, __LINE__, "foreign declaration record");
        // A duplicate label fails whether the existing record is a parameter or a local, so a
        // local cannot reuse a parameter's label.
        if (d.label == label) {
            Y_RAISE(YE_LocVarExists, 0);
            return false;
        }
        *last = at;
        at = d.next;
    }
    return true;
}
} // namespace

int YRuleTreeAddVar(PK_ID rule, int param, PK_ID label, PK_Type datatype, uint8_t direction,
                    uint16_t arraySize, uint16_t init) {
    YObjectLockGuard r = lockRule(rule);
    YRulePart* part = rulePart(r);
    YRuleTree* tree = ruleTree(r);
    uint16_t last = 0;
    if (!chainEnd(tree, label, &last)) return 0;
    // The limits are 8 parameters (ArgNumber) and 255 locals (CantExtend), because the running
    // count is written to a single index byte.
    if (param && part->argCount >= 8) {
        Y_RAISE(YE_ArgNumber, 0);
        return 0;
    }
    if (!param && part->localCount >= kCreddeclLocalsMax) {
        Y_RAISE(YE_CantExtend, 0);
        return 0;
    }
    // For a local, DT_void becomes DT_anyvalue with a warning; a parameter keeps DT_void.
    if (!param && datatype == DT_void) {
        YReport('W',
                "please replace datatype '$D' by new keyword '$D' in definition of local "
                "variable '%s'",
                DT_void, DT_anyvalue, YLabelName(label));
        datatype = DT_anyvalue;
    }
    // Record layout: kind, datatype, index (the count before its increment, so the first parameter
    // gets 0), direction (parameters only), array size, init (locals only), next link at byte 8 (0
    // ends the chain), label at byte 10. A failed allocation answers 0 before any count changes.
    uint16_t at = YRuleTreeAlloc(tree, YRULE_DECL_SIZE, 1);
    if (!at) return 0;
    uint8_t* p = tree->bytes + at;
    p[0] = param ? YN_PARAM : YN_LOCAL;
    p[1] = datatype;
    p[2] = static_cast<uint8_t>(param ? part->argCount++ : part->localCount++);
    p[3] = param ? direction : 0;
    put16(p + 4, arraySize);
    put16(p + 6, param ? 0 : init);
    put16(p + 8, 0);
    put32(p + 10, label);
    // Appending at the end keeps declaration order; the first record becomes the chain head in
    // tree->decl.
    if (last)
        put16(tree->bytes + last + 8, at);
    else
        tree->decl = at;
    return 1;
}

int YRuleFindVar(PK_ID rule, PK_ID module, PK_ID label) {
    // A null rule, or one that cannot be locked, answers 0.
    void* object = rule ? YObjectTryLock(rule) : nullptr;
    if (!object) return 0;
    int found = 0;
    YRuleObject* r = YRuleOf(object);
    // The search runs only in a rule that has a tree and is not binary, whose module matches the
    // one asked and is live. The answer is the record's offset, or 0 when not found; YApplPrintId
    // uses it as a bool.
    if (r && !r->rule.treeless && !YModuleIsBinary(rule) &&
        YIdModuleObject(module) == YIdModuleObject(rule) && YObjectIsLive(module)) {
        const YRuleTree* tree = &r->rule.tree;
        unsigned steps = 0;
        YRuleDecl d;
        for (uint16_t at = tree->decl; at && YRuleDeclAt(tree, at, &d) && !found;
             at = ++steps > YRULE_TREE_MAX / YRULE_DECL_SIZE ? 0 : d.next)
            if (d.label == label) found = at;
    }
    YObjectUnlock(rule, object);
    return found;
}

void YRuleTreeNode(PK_ID rule, uint16_t offset, uint8_t* buffer) {
    YObjectLockGuard r = lockRule(rule);
    const YRuleTree* tree = ruleTree(r);
    // Exactly YRULE_NODE_MAX bytes are always filled; bytes past the tree's length read as 0, so a
    // node near the end is padded.
    for (unsigned k = 0; k < YRULE_NODE_MAX; ++k)
        buffer[k] = offset + k < tree->length ? tree->bytes[offset + k] : 0;
}

namespace {
void referenceConstant(uint8_t* node, void* context) {
    // Only constant nodes of an object type count, and a zero id is skipped. Each id found gets a
    // reference owned by the rule passed as context.
    if (node[0] != YN_CONST || !YTypeIsObject(node[1])) return;
    if (PK_ID id = get32(node + 2)) YObjectRef(id, *static_cast<PK_ID*>(context));
}

bool creddeclCopyBytes(void** to, const void* from, unsigned length) {
    // A zero length allocates nothing and leaves *to null, which still counts as success.
    if (!length) return true;
    void* copy = YMemAlloc(length);
    if (!copy) return false;
    std::memcpy(copy, from, length);
    *to = copy;
    return true;
}
} // namespace

int YRuleTreeCopy(PK_ID source, PK_ID target) {
    YObjectLockGuard from = lockRule(source);
    YObjectLockGuard to = lockRule(target);
    YRulePart* s = rulePart(from);
    YRulePart* t = rulePart(to);
    // The target must still be empty: a tree or string table longer than one byte, or any
    // declaration, is reported as an internal error.
    if (t->tree.length > 1 || t->strings.length > 1 || t->tree.decl)
        YInternalError(kModule, __LINE__, "tree copied onto a tree");
    void* bytes = nullptr;
    void* strings = nullptr;
    // Both buffers are made before the target is touched. If the second allocation fails, the
    // first is freed and the target keeps its old contents.
    if (!creddeclCopyBytes(&bytes, s->tree.bytes, s->tree.length) ||
        !creddeclCopyBytes(&strings, s->strings.bytes, s->strings.length)) {
        YMemFree(bytes);
        return 0;
    }
    YMemFree(t->tree.bytes);
    YMemFree(t->strings.bytes);
    // The whole tree header is copied, including the declaration chain's head. Then the buffer is
    // replaced and the capacity is set to the length, so the copy starts with no spare room; the
    // strings likewise get their length twice.
    t->tree = s->tree;
    t->tree.bytes = static_cast<uint8_t*>(bytes);
    t->tree.capacity = t->tree.length;
    t->strings = YRuleStrings{s->strings.length, s->strings.length, static_cast<char*>(strings)};
    t->argCount = s->argCount;
    t->localCount = s->localCount;
    PK_ID owner = target;
    // Each object constant in the copied tree gets a reference owned by the target rule.
    walkTree(&t->tree, referenceConstant, &owner);
    return 1;
}
