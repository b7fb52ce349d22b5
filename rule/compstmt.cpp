// The rule compiler's statements and declarations. Each statement runs inside a block
// (PP_PUSH .. PP_POP) whose target is the next statement: an error inside a statement
// abandons it and goes on with the next.
#include "rule/compile_int.h"

using namespace ycomp;

namespace {

constexpr unsigned kChainMax = 0xFFFF; // statements of one list: a bound for damaged trees
// Bound on nested statement lists. Passing it sets failed and tooBig, so the compile raises
// YE_CantExtend.
constexpr unsigned kCompstmtDepthMax = 1000;

// Jumps whose target is not known yet are chained through their target words (0 ends the
// chain: no jump word sits at index 0) and set together.
void addJump(YRuleCompiler* c, uint16_t* chain, unsigned op, unsigned operand, uint16_t source) {
    const uint16_t at = here(c);
    emitWord(c, op, operand, *chain, source);
    if (!c->failed) *chain = static_cast<uint16_t>(at + 1);
}
void compstmtResolve(YRuleCompiler* c, uint16_t chain, uint16_t target) {
    for (unsigned steps = 0; chain && !c->failed && steps < kChainMax; ++steps) {
        // The next link is read before patch overwrites the word with the target.
        const uint16_t next = c->code->words[chain];
        patch(c, chain, target);
        chain = next;
    }
}

// Child 1 is the condition, 2 the then list, 3 the otherwise list. With neither list the condition
// is only popped. With only an otherwise list, JMP_T jumps over it. With both, JMP_F reaches the
// otherwise list and a GOTO ends the then list.
void ifStatement(YRuleCompiler* c, uint16_t at) {
    const uint16_t then = child(c, at, 2), otherwise = child(c, at, 3);
    expression(c, child(c, at, 1), false);
    if (!then && !otherwise) return emit(c, YOP_POP, 1, at);
    const uint16_t test = here(c);
    emitWord(c, then ? YOP_JMP_F : YOP_JMP_T, 0, 0, at);
    if (!then) {
        statements(c, otherwise);
        return patch(c, test + 1, here(c));
    }
    statements(c, then);
    if (!otherwise) return patch(c, test + 1, here(c));
    const uint16_t skip = here(c);
    emitWord(c, YOP_GOTO, 0, 0, at);
    patch(c, test + 1, here(c));
    statements(c, otherwise);
    patch(c, skip + 1, here(c));
}

void whileStatement(YRuleCompiler* c, uint16_t at) {
    const uint16_t loop = here(c);
    expression(c, child(c, at, 1), false);
    const uint16_t body = child(c, at, 2);
    // With no body a single JMP_T back to the test closes the loop.
    if (!body) return emitWord(c, YOP_JMP_T, 0, loop, at);
    const uint16_t test = here(c);
    emitWord(c, YOP_JMP_F, 0, 0, at);
    statements(c, body);
    emitWord(c, YOP_GOTO, 0, loop, at);
    patch(c, test + 1, here(c));
}

// Child 1 is the control variable, 2 and 3 the bounds, 4 an optional step, 5 the body. Each pass
// begins at loop by storing into the variable with SETFOR. FOR/FOR_1 jumps to the patched end.
// Without a body, FOR_N/FOR_1_N targets loop directly.
void forStatement(YRuleCompiler* c, uint16_t at) {
    const uint16_t step = child(c, at, 4), body = child(c, at, 5);
    expression(c, child(c, at, 2), false);
    expression(c, child(c, at, 3), false);
    if (step) expression(c, step, false);
    emit(c, step ? YOP_INIFOR : YOP_INIFOR_1, 0, at);
    const uint16_t loop = here(c);
    YRuleCompileStore(c, child(c, at, 1), YOP_SETFOR);
    if (!body) return emitWord(c, step ? YOP_FOR_N : YOP_FOR_1_N, 0, loop, at);
    const uint16_t test = here(c);
    emitWord(c, step ? YOP_FOR : YOP_FOR_1, 0, 0, at);
    statements(c, body);
    emitWord(c, YOP_GOTO, 0, loop, at);
    patch(c, test + 1, here(c));
}

// The labels of a branch, each jumping into the branch's body when it matches.
void branchLabels(YRuleCompiler* c, uint16_t label, uint16_t* toBody) {
    // Labels are linked through field 0. A CASELABEL holds one value and a CASERANGE two. Each
    // adds a jump to the toBody chain. Any other node is a bare value and ends the labels.
    for (unsigned steps = 0; label && steps < kChainMax && !c->failed; ++steps) {
        switch (kindOf(c, label)) {
        case YN_CASELABEL:
            expression(c, child(c, label, 1), false);
            addJump(c, toBody, YOP_IN_SIMPLE, 0, label);
            break;
        case YN_CASERANGE:
            expression(c, child(c, label, 1), false);
            expression(c, child(c, label, 2), false);
            addJump(c, toBody, YOP_IN_RANGE, 0, label);
            break;
        default: // a bare value
            expression(c, label, false);
            addJump(c, toBody, YOP_IN_SIMPLE, 0, label);
            return;
        }
        label = child(c, label, 0);
    }
}

// Each branch: a GOTO (the first one enters its labels, the others end the case after the
// body before them), the labels, a GOTO to the next branch's labels when none matched, the
// body. An otherwise part runs when no branch was taken.
void caseStatement(YRuleCompiler* c, uint16_t at) {
    // noMatch chains the GOTO after a branch's labels, reached when none matched. toEnd chains the
    // GOTOs that end each earlier body.
    expression(c, child(c, at, 1), false);
    emit(c, YOP_CASE, 0, at);
    uint16_t toEnd = 0, noMatch = 0;
    uint16_t branch = child(c, at, 2);
    for (unsigned steps = 0; branch && steps < kChainMax && !c->failed; ++steps) {
        // Pending no-match jumps land on OTHERWISE, whose target is patched past the otherwise
        // body. Branches linked after an otherwise part are not compiled.
        if (kindOf(c, branch) == YN_OTHERWISE) {
            compstmtResolve(c, noMatch, here(c));
            noMatch = 0;
            const uint16_t test = here(c);
            emitWord(c, YOP_OTHERWISE, 0, 0, branch);
            statements(c, child(c, branch, 0));
            patch(c, test + 1, here(c));
            break;
        }
        // A node that is neither branch nor otherwise gets an ERROR word and ends the case.
        if (kindOf(c, branch) != YN_BRANCH) {
            emit(c, YOP_ERROR, 0, branch);
            break;
        }
        if (steps == 0)
            emitWord(c, YOP_GOTO, 0, here(c) + 2, branch);
        else
            addJump(c, &toEnd, YOP_GOTO, 0, branch);
        compstmtResolve(c, noMatch, here(c));
        noMatch = 0;
        uint16_t toBody = 0;
        branchLabels(c, child(c, branch, 2), &toBody);
        addJump(c, &noMatch, YOP_GOTO, 0, branch);
        compstmtResolve(c, toBody, here(c));
        statements(c, child(c, branch, 1));
        branch = child(c, branch, 0);
    }
    // Without an otherwise part the last no-match jump lands here. Every path out of the case
    // meets at this POP.
    compstmtResolve(c, noMatch, here(c));
    compstmtResolve(c, toEnd, here(c));
    emit(c, YOP_POP, 2, at);
}

void returnStatement(YRuleCompiler* c, uint16_t at) {
    if (const uint16_t value = child(c, at, 1))
        expression(c, value, false);
    else
        emit(c, YOP_NOTHING, 0, at);
    // The BREAK's source is tree->length, an index past every node.
    if (c->debug) emit(c, YOP_BREAK, 0, c->tree->length);
    emit(c, YOP_RETURN, 0, at);
}

void compstmtStatement(YRuleCompiler* c, uint16_t at) {
    switch (kindOf(c, at)) {
    case YN_CALLSTMT: return callStatement(c, at);
    case YN_ASSIGN:
        expression(c, child(c, at, 2), false);
        // The value is computed first. When the target is missing or cannot be stored to, it is
        // popped instead.
        if (!child(c, at, 1) || !YRuleCompileStore(c, child(c, at, 1), YOP_SET))
            emit(c, YOP_POP, 1, at);
        return;
    case YN_IF:
    case YN_ELSEIF: return ifStatement(c, at);
    case YN_WHILE: return whileStatement(c, at);
    case YN_FOR: return forStatement(c, at);
    case YN_CASE: return caseStatement(c, at);
    case YN_PRINT:
    case YN_TRACE:
        expression(c, child(c, at, 1), false);
        return emit(c, kindOf(c, at) == YN_PRINT ? YOP_PRINT : YOP_TRACE, 0, at);
    case YN_SQL: return sqlStatement(c, at);
    case YN_RETURN: return returnStatement(c, at);
    default: // an expression where a statement belongs: its value is dropped
        expression(c, at, false);
        return emit(c, YOP_POP, 1, at);
    }
}

} // namespace

// Opens a statement's block. Its PP_PUSH target word stays 0 until close patches it to the word
// after PP_POP, where the next statement begins. In debug mode a BREAK follows, one per statement.
uint16_t ycomp::open(YRuleCompiler* c, uint16_t at) {
    const uint16_t opened = here(c);
    emitWord(c, YOP_PP_PUSH, 0, 0, at);
    if (c->debug) emit(c, YOP_BREAK, 0, at);
    return opened;
}

void ycomp::close(YRuleCompiler* c, uint16_t opened, uint16_t at) {
    emit(c, YOP_PP_POP, 0, at);
    patch(c, opened + 1, here(c));
}

void ycomp::statements(YRuleCompiler* c, uint16_t at) {
    // depth rises for each nested list and falls on every exit, including when the limit stops the
    // loop.
    if (++c->depth > kCompstmtDepthMax) c->failed = c->tooBig = true;
    for (unsigned steps = 0; at && steps < kChainMax && !c->failed; ++steps) {
        const uint8_t kind = kindOf(c, at);
        if (kind != YN_EMPTY) {
            const uint16_t opened = open(c, at);
            compstmtStatement(c, at);
            close(c, opened, at);
        }
        // Field 0 is followed only for statement kinds, so a node of another kind ends the list
        // after itself. An empty statement emits nothing, but its link is still followed.
        at = YRuleStatementKind(kind) ? child(c, at, 0) : 0;
    }
    --c->depth;
}

void ycomp::declarations(YRuleCompiler* c, uint16_t at) {
    YRuleDecl decl{};
    for (unsigned steps = 0; at && steps < kChainMax && !c->failed; ++steps) {
        // The walk stops at the first node that YRuleDeclAt cannot read. Indices past argCount or
        // localCount are skipped.
        if (!YRuleDeclAt(c->tree, at, &decl)) return;
        const YRulePart& r = c->object->rule;
        if (decl.kind == YN_PARAM && decl.index < r.argCount) {
            // Low 6 bits hold the datatype, bits 6-7 the direction. Example: datatype 5, direction
            // 1 gives 5 | 64 = 69.
            c->argFlags[decl.index] =
                static_cast<uint8_t>((decl.datatype & 0x3F) | decl.direction << 6);
        } else if (decl.kind == YN_LOCAL && decl.index < r.localCount) {
            c->localFlags[decl.index] = decl.datatype;
            if (decl.init) {
                // An initializer runs in its own block, like a statement. Locals 0-7 use
                // YAK_VAR_0+index; locals from 8 up use YAK_VAR_N with the index in an extra word.
                const uint16_t opened = open(c, at);
                expression(c, decl.init, false);
                if (decl.index < 8)
                    emit(c, YOP_SET, YAK_VAR_0 + decl.index, at);
                else
                    emitWord(c, YOP_SET, YAK_VAR_N, decl.index, at);
                close(c, opened, at);
            }
        }
        at = decl.next;
    }
}

// statements uses this to decide whether field 0 links the next statement.
bool YRuleStatementKind(uint8_t kind) {
    switch (kind) {
    case YN_CALLSTMT:
    case YN_ASSIGN:
    case YN_IF:
    case YN_ELSEIF:
    case YN_WHILE:
    case YN_FOR:
    case YN_CASE:
    case YN_PRINT:
    case YN_TRACE:
    case YN_SQL:
    case YN_EMPTY:
    case YN_RETURN: return true;
    default: return false;
    }
}
