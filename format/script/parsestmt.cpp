// Parser actions of statements: each statement becomes one node of the rule's tree that
// carries the node of the statements after it (statement lists are right-recursive), so a
// body is one chain from its first statement. Comments before a statement are kept in the
// tree; local variables are declared on the rule, the comment before a declaration with
// its first variable.
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "format/script/parserule_int.h"
#include "object/core/label.h"

namespace {
// The node offset of a value, as its low 16 bits, with 0 for a null pointer, which the tree treats
// as no node.
uint32_t parsestmtAt(const YParseVal* value) {
    return YParseOffset(value);
}
} // namespace

int YParseStatementComment(YParseContext* ctx, YParseVal* out) {
    // Without a pending comment the result is a node value with offset 0, which YParseCommented
    // passes straight through.
    YParseNode(out, 0);
    if (!ctx->commentLength) return 1;
    // With a comment length of 12, 13 bytes are stored so the text keeps its NUL terminator.
    auto length = static_cast<unsigned>(ctx->commentLength + 1); // with the NUL
    uint16_t offset = YRuleTreeAddBytes(YParseRuleCtx.rule, ctx->comment, length);
    // The comment buffer is cleared even when the store fails, so the text never attaches to a
    // later statement.
    YParseCommentReset(ctx);
    if (!offset) {
        YScanReport(ctx->scanner, 1, "Failed to store the expression");
        return 0;
    }
    out->n = offset;
    return 1;
}

int YParseCommented(YParseContext* ctx, YParseVal* out, const YParseVal* comment,
                    const YParseVal* statement) {
    // With no comment, the statement's own node stands for itself; otherwise a YN_EMPTY node comes
    // first in the chain, holding the statement as its next node and the comment bytes as its
    // second field.
    if (!parsestmtAt(comment)) {
        YParseNode(out, static_cast<int32_t>(parsestmtAt(statement)));
        return 1;
    }
    return YParseMake(ctx, out, YN_EMPTY, parsestmtAt(statement), parsestmtAt(comment));
}

void YParseLocalType(YParseContext*, const YParseVal* comment, int32_t type) {
    // The type and comment wait in the shared rule state until YParseLocal declares each variable
    // of the declaration.
    YParseRuleCtx.localType = static_cast<PK_Type>(type);
    YParseRuleCtx.localComment = static_cast<uint16_t>(parsestmtAt(comment));
}

int YParseLocalName(YParseContext* ctx, YParseVal* out, const char* name) {
    PK_ID label = YLabelDefine(ctx->module, name, 0, 0);
    if (!label) {
        YScanReport(ctx->scanner, 1, "Error in name of local variable");
        return 0;
    }
    // The label travels in v.u to YParseLocal, which reads it as name->v.u.
    out->v.u = label;
    return 1;
}

int YParseLocal(YParseContext* ctx, const YParseVal* name, const YParseVal* init) {
    uint16_t comment = YParseRuleCtx.localComment;
    // The comment is cleared before the variable is added, so in "int a, b" only a gets the
    // comment and b gets 0.
    YParseRuleCtx.localComment = 0;
    // 0 marks a local where rule parameters pass 1; the initializer offset is 0 when there is
    // none.
    if (YRuleTreeAddVar(YParseRuleCtx.rule, 0, name->v.u, YParseRuleCtx.localType, 0, comment,
                        static_cast<uint16_t>(parsestmtAt(init))))
        return 1;
    YScanReport(ctx->scanner, 1, "Error storing local variable descriptor");
    return 0;
}

int YParseAssign(YParseContext* ctx, YParseVal* out, YParseVal* target, const YParseVal* value,
                 const YParseVal* next) {
    // An optional target is first made into an operand node; next always comes first in a
    // statement node, ahead of the statement's own operands.
    if (target && !YParseOperandNode(ctx, target)) return 0;
    return YParseMake(ctx, out, YN_ASSIGN, parsestmtAt(next), parsestmtAt(target),
                      parsestmtAt(value));
}

int YParseIf(YParseContext* ctx, YParseVal* out, int kind, const YParseVal* cond,
             const YParseVal* then, const YParseVal* otherwise, const YParseVal* next) {
    // The grammar passes the node kind, so one action builds every conditional form.
    return YParseMake(ctx, out, static_cast<uint8_t>(kind), parsestmtAt(next), parsestmtAt(cond),
                      parsestmtAt(then), parsestmtAt(otherwise));
}

int YParseWhile(YParseContext* ctx, YParseVal* out, const YParseVal* cond, const YParseVal* body,
                const YParseVal* next) {
    return YParseMake(ctx, out, YN_WHILE, parsestmtAt(next), parsestmtAt(cond), parsestmtAt(body));
}

int YParseFor(YParseContext* ctx, YParseVal* out, YParseVal* var, const YParseVal* start,
              const YParseVal* end, const YParseVal* step, const YParseVal* body,
              const YParseVal* next) {
    // The loop variable is required and is made into an operand node before the YN_FOR node is
    // built.
    if (!YParseOperandNode(ctx, var)) return 0;
    return YParseMake(ctx, out, YN_FOR, parsestmtAt(next), parsestmtAt(var), parsestmtAt(start),
                      parsestmtAt(end), parsestmtAt(step), parsestmtAt(body));
}

int YParseCase(YParseContext* ctx, YParseVal* out, const YParseVal* expr, const YParseVal* arms,
               const YParseVal* next) {
    return YParseMake(ctx, out, YN_CASE, parsestmtAt(next), parsestmtAt(expr), parsestmtAt(arms));
}

int YParseArm(YParseContext* ctx, YParseVal* out, const YParseVal* labels, const YParseVal* body,
              const YParseVal* nextArm) {
    // Arms chain through nextArm, and each arm holds its own list of case labels.
    return YParseMake(ctx, out, YN_BRANCH, parsestmtAt(nextArm), parsestmtAt(body),
                      parsestmtAt(labels));
}

int YParseOtherwise(YParseContext* ctx, YParseVal* out, const YParseVal* body) {
    return YParseMake(ctx, out, YN_OTHERWISE, parsestmtAt(body));
}

int YParseCaseLabel(YParseContext* ctx, YParseVal* out, const YParseVal* low, const YParseVal* high,
                    const YParseVal* next) {
    // A null high gives a single-value label; otherwise the label is a range from low to high.
    if (!high) return YParseMake(ctx, out, YN_CASELABEL, parsestmtAt(next), parsestmtAt(low));
    return YParseMake(ctx, out, YN_CASERANGE, parsestmtAt(next), parsestmtAt(low),
                      parsestmtAt(high));
}

int YParseSimple(YParseContext* ctx, YParseVal* out, int kind, const YParseVal* value,
                 const YParseVal* next) {
    // A generic statement with one operand, whose kind comes from the grammar.
    return YParseMake(ctx, out, static_cast<uint8_t>(kind), parsestmtAt(next), parsestmtAt(value));
}
