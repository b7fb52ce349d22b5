// Parser actions of operands and expressions. An identifier names a parameter or local
// variable of the rule, or starts a path of object names that stays open for further steps
// (a pending path of the rule, resolved when the module is finished) until the operand is
// used; steps after anything else select children at run time. Constants, operators, calls
// and method calls become nodes of the rule's tree.
#include <cstring>

#include "file/error.h"
#include "format/script/parseact_int.h"
#include "format/script/parserule_int.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/text.h"

namespace {
// The highest occurrence number of a named child, and the highest number a step or object number
// may have.
constexpr int32_t kNumberMax = 65535;
// A call takes at most eight arguments.
constexpr unsigned kParseexprArgsMax = 8;

// An argument list travels in the value of args: the count in n, the node offsets where a
// token keeps its value, which an argument list does not use otherwise.
struct ArgList {
    // Node offsets of the arguments, 16 bits each, so eight of them must fit into argNodes, as the
    // static_assert checks.
    uint16_t nodes[kParseexprArgsMax];
};
static_assert(sizeof(ArgList) <= sizeof(YParseVal::argNodes));

ArgList argsOf(const YParseVal* list) {
    ArgList args{};
    // Without a list all offsets stay zero.
    if (list) std::memcpy(&args, list->argNodes, sizeof args);
    return args;
}

bool isPath(const YParseVal* operand) {
    // A pending value is an open path of names that has not yet become a node.
    return operand->type == DT_pending;
}

int parseexprFailed(YParseContext* ctx) {
    // Reports at level 1 and returns 0, so callers can return its result directly.
    YScanReport(ctx->scanner, 1, "Failed to store the expression");
    return 0;
}

// Appends a named step to an open path (and counts it); 0 after a report.
int appendStep(YParseContext* ctx, YParseVal* out, YParseVal* path, PK_ID label, int index) {
    *out = *path;
    if (!YPendingAppend(out->holder, out->v.u, label, index)) {
        YParseDropPath(ctx, out);
        return parseexprFailed(ctx);
    }
    // Counts the steps appended to paths across the whole rule.
    ++YParseRuleCtx.pathSteps;
    return 1;
}

// A node with an argument list from field `first` on.
int storeCall(YParseContext* ctx, YParseVal* out, YRuleNode node, unsigned first,
              const YParseVal* list) {
    // Each argument offset is written low byte first into field first+k, whose place
    // YRuleNodeFieldAt finds from the node kind in byte 0. Offset 0x0123 gives the bytes 0x23 and
    // 0x01.
    ArgList args = argsOf(list);
    unsigned count = list ? static_cast<unsigned>(list->n) : 0;
    // Even a longer count writes no more than eight offsets.
    for (unsigned k = 0; k < count && k < kParseexprArgsMax; ++k) {
        unsigned width = 0;
        unsigned at = YRuleNodeFieldAt(node.bytes[0], first + k, &width);
        node.bytes[at] = static_cast<uint8_t>(args.nodes[k]);
        node.bytes[at + 1] = static_cast<uint8_t>(args.nodes[k] >> 8);
    }
    return YParseStoreNode(ctx, out, node);
}
} // namespace

int YParseOperandNode(YParseContext* ctx, YParseVal* operand) {
    if (!isPath(operand)) return 1;
    // An open path becomes a constant node of DT_pending that holds its handle. Any other operand
    // is already a node and is left as it is.
    return YParseStoreNode(ctx, operand, YRuleNodeConst(DT_pending, operand->v.u));
}

int YParseIdent(YParseContext* ctx, YParseVal* out, const char* name) {
    PK_ID rule = YParseRuleCtx.rule;
    PK_ID label = YLabelLookup(ctx->module, name);
    // Only a label the module already has can name a variable. A declaration of it in the rule
    // gives a variable node with the declaration's number.
    if (int decl = label ? YRuleFindVar(rule, ctx->module, label) : 0)
        return YParseMake(ctx, out, YN_VAR, static_cast<uint32_t>(decl));
    // Any other name starts a new pending path of the rule with one step and index 0.
    if (!(label = YParseLabel(ctx, name))) return 0;
    uint32_t handle = YPendingNew(rule, 0);
    if (!handle) return parseexprFailed(ctx);
    if (!YPendingAppend(rule, handle, label, 0)) {
        // A failed append drops the new handle, so the rule keeps no empty path.
        YPendingDrop(rule, handle);
        return parseexprFailed(ctx);
    }
    out->type = DT_pending;
    out->v.u = handle;
    // The rule owns the pending path, so holder names it.
    out->holder = rule;
    return 1;
}

int YParseConst(YParseContext* ctx, YParseVal* out, PK_Type type, uint32_t payload) {
    return YParseStoreNode(ctx, out, YRuleNodeConst(type, payload));
}

int YParseValueConst(YParseContext* ctx, YParseVal* out, const YParseVal* value) {
    return YParseConst(ctx, out, value->type, value->v.u);
}

int YParseTextConst(YParseContext* ctx, YParseVal* out, const char* text) {
    YCreateArgs args;
    args.cls = &YTextClassRec;
    args.module = ctx->module;
    args.name = text;
    void* object = YTextClassRec.createfunc(&args); // the module's text of that string
    if (!object) {
        YScanReport(ctx->scanner, 1, "Cannot store text \"%s\"", text);
        return 0;
    }
    PK_ID id = YHeader(object)->id;
    int ok = YParseConst(ctx, out, DT_text, id); // the rule references it
    // The record from createfunc stays locked until the node holding its id is stored.
    YObjectUnlock(id, object);
    return ok;
}

int YParseLeaf(YParseContext* ctx, YParseVal* out, int kind) {
    return YParseMake(ctx, out, static_cast<uint8_t>(kind));
}

int YParseAttr(YParseContext* ctx, YParseVal* out, YParseVal* object, PK_Attribute attr,
               const YParseVal* index) {
    if (!YParseOperandNode(ctx, object)) return 0;
    // An attribute id with module bits set is a user attribute: the node stores its object part. A
    // built-in attribute is stored as it is.
    bool user = YIdModuleBits(attr) != 0; // a user-defined attribute: its label
    uint32_t code = user ? YIdObject(attr) : attr;
    uint32_t where = YParseOffset(object);
    // A missing index, or one with n of 0, gives a plain attribute node. Otherwise the node also
    // carries the index's offset.
    if (!index || !index->n) return YParseMake(ctx, out, user ? YN_UATTR : YN_ATTR, code, where);
    return YParseMake(ctx, out, user ? YN_IDXUATTR : YN_IDXATTR, code, where, YParseOffset(index));
}

int YParseDotStep(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name) {
    return YParseDotIndex(ctx, out, object, name, 0);
}

// ".name[n]": the n-th child of that name; outside 1..65535 the number is an index.
int YParseDotIndex(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name,
                   int32_t number) {
    PK_ID label = YParseLabel(ctx, name);
    if (!label) return 0;
    // Number 0 means no occurrence and 1..65535 picks one: .a[3] is the third child named a.
    // .a[70000] or .a[-1] becomes a member access with an integer constant as its index.
    bool occurrence = number == 0 || (number >= 1 && number <= kNumberMax);
    if (!occurrence) {
        YParseVal index;
        return YParseConst(ctx, &index, DT_integer, static_cast<uint32_t>(number)) &&
               YParseMember(ctx, out, object, name, &index);
    }
    // On an open path the step is appended at parse time. After anything else, a node selects the
    // child at run time.
    if (isPath(object)) return appendStep(ctx, out, object, label, number);
    return YParseMake(ctx, out, YN_NCHILD, YParseOffset(object), label,
                      static_cast<uint32_t>(number));
}

int YParseDotNumber(YParseContext* ctx, YParseVal* out, YParseVal* object, int32_t number) {
    // A numeric step must lie in 0..65535; -1 and 65536 are reported.
    if (number < 0 || number > kNumberMax) {
        YScanReport(ctx->scanner, 0, "Illegal index '%ld'", static_cast<long>(number));
        return 0;
    }
    if (isPath(object)) return YParsePathNumber(ctx, out, object, number);
    // The child node carries label 0 when a step gives only a number.
    return YParseMake(ctx, out, YN_NCHILD, YParseOffset(object), 0, static_cast<uint32_t>(number));
}

int YParseDotObject(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name,
                    int32_t number) {
    // An object number must lie in 1..65535 and needs an open path before it.
    if (number < 1 || number > kNumberMax) {
        YScanReport(ctx->scanner, 0, "Illegal object number :[%ld]", static_cast<long>(number));
        return 0;
    }
    if (!isPath(object)) {
        YScanReport(ctx->scanner, 0, "Missing object for :[%ld]", static_cast<long>(number));
        return 0;
    }
    // With an empty name the number alone is applied to the path.
    if (!*name) return YParsePathNumber(ctx, out, object, number);
    PK_ID label = YParseLabel(ctx, name);
    return label && appendStep(ctx, out, object, label, number);
}

int YParseMember(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name,
                 const YParseVal* index) {
    PK_ID label = YParseLabel(ctx, name);
    if (!label || !YParseOperandNode(ctx, object)) return 0;
    // The object is turned into a node first, so an open path ends here.
    return YParseMake(ctx, out, YN_MEMBER, YParseOffset(object), label, YParseOffset(index));
}

int YParseFail(YParseContext* ctx, YParseVal* out, YParseVal* target, const YParseVal* expr) {
    // The target is optional and is turned into a node only when given.
    if (target && !YParseOperandNode(ctx, target)) return 0;
    return YParseMake(ctx, out, YN_FAIL, YParseOffset(target), YParseOffset(expr));
}

int YParseUnary(YParseContext* ctx, YParseVal* out, int op, const YParseVal* operand) {
    return YParseMake(ctx, out, YN_UNARY, static_cast<uint32_t>(op), YParseOffset(operand));
}

int YParseBinary(YParseContext* ctx, YParseVal* out, int op, const YParseVal* left,
                 const YParseVal* right) {
    return YParseMake(ctx, out, YN_BINARY, static_cast<uint32_t>(op), YParseOffset(left),
                      YParseOffset(right));
}

int YParsePair(YParseContext* ctx, YParseVal* out, const YParseVal* first,
               const YParseVal* second) {
    return YParseMake(ctx, out, YN_PAIR, YParseOffset(first), YParseOffset(second));
}

void YParseArgsNone(YParseVal* out) {
    YParseNode(out, 0);
    // An empty list has all its offsets zero.
    std::memset(out->argNodes, 0, sizeof out->argNodes);
}

void YParseArgsFirst(YParseVal* out, const YParseVal* expr) {
    ArgList args{};
    // Offsets are kept in 16 bits; the list gets its first offset and a count of 1.
    args.nodes[0] = static_cast<uint16_t>(YParseOffset(expr));
    YParseArgsNone(out);
    std::memcpy(out->argNodes, &args, sizeof args);
    out->n = 1;
}

int YParseArgsAdd(YParseContext* ctx, YParseVal* out, const YParseVal* list,
                  const YParseVal* expr) {
    // Eight arguments fit, so a list that already holds eight is refused when a ninth comes.
    if (list->n >= static_cast<int32_t>(kParseexprArgsMax)) {
        YScanReport(ctx->scanner, 0, "too many parameters");
        return 0;
    }
    ArgList args = argsOf(list);
    // The earlier offsets are carried over into the new list, and the new offset goes at position
    // n.
    args.nodes[list->n] = static_cast<uint16_t>(YParseOffset(expr));
    YParseArgsNone(out);
    std::memcpy(out->argNodes, &args, sizeof args);
    out->n = list->n + 1;
    return 1;
}

int YParseCall(YParseContext* ctx, YParseVal* out, YParseVal* callee, const YParseVal* args) {
    if (!YParseOperandNode(ctx, callee)) return 0;
    // The node's fields are the argument count and the callee offset, with the arguments from
    // field 2 on.
    YRuleNode node = YRuleNodeMake(YN_CALL, {static_cast<uint32_t>(args->n), YParseOffset(callee)});
    return storeCall(ctx, out, node, 2, args);
}

int YParseBuiltin(YParseContext* ctx, YParseVal* out, int32_t builtin, const YParseVal* args) {
    uint32_t count = args ? static_cast<uint32_t>(args->n) : 0;
    // Without a list the count is 0; the fields are the count and the builtin number, with the
    // arguments from field 2 on.
    YRuleNode node = YRuleNodeMake(YN_BUILTIN, {count, static_cast<uint32_t>(builtin)});
    return storeCall(ctx, out, node, 2, args);
}

int YParseMethodCall(YParseContext* ctx, YParseVal* out, YParseVal* object, const YParseVal* method,
                     const YParseVal* args) {
    // The method's code is read before the object is turned into a node. The fields are the count,
    // the object offset and the code, with the arguments from field 3 on.
    uint32_t code = method->v.u;
    if (!YParseOperandNode(ctx, object)) return 0;
    YRuleNode node =
        YRuleNodeMake(YN_METHOD, {static_cast<uint32_t>(args->n), YParseOffset(object), code});
    return storeCall(ctx, out, node, 3, args);
}
