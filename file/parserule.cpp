// Parser actions of functions, rules, statements and expressions: the places where the
// declarations of functions and rules are stored and where rule bodies become statement
// trees. Until those actions are written, functions and rules are read and checked by the
// grammar only: nothing is created, and every statement and expression has the node 0.
#include "file/parseact_int.h"

int YParseFuncName(YParseContext*, const char*) {
    return 1;
}

int YParseFuncHead(YParseContext*) {
    return 1;
}

int YParseFuncEnd(YParseContext*) {
    return 1;
}

int YParseBodyMark(YParseContext*) {
    return 1;
}

int YParseBodyEnd(YParseContext*, const YParseVal*) {
    return 1;
}

int YParseRuleName(YParseContext*, const char*) {
    return 1;
}

int YParseRuleMark(YParseContext*) {
    return 1;
}

// An event rule's head: a path prefix before the event moved the path target.
int YParseOnClause(YParseContext* ctx) {
    YParsePrefixEmpty(ctx);
    return 1;
}

int YParseRuleBody(YParseContext*, const YParseVal*, const YParseVal*) {
    return 1;
}

int YParseRuleNoBody(YParseContext*) {
    return 1;
}

int YParseRuleEnd(YParseContext*) {
    return 1;
}

void YParseNode(YParseVal* out, int32_t offset) {
    out->type = DT_void;
    out->holder = 0;
    out->n = offset;
}
