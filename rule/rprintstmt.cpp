// The rule printer's statements: each statement node with the statement lists it holds,
// one statement after the other along the next offsets. Nested lists are indented by the
// stream ("$4>" / "$4<" for blocks, "$2>" / "$2<" for case branches).
#include <cstring>

#include "file/ffao.h"
#include "file/stream.h"
#include "rule/rprint_int.h"

namespace yrprint {

void comment(Printer& p, uint16_t bytes) {
    if (!bytes || bytes >= p.tree->length) return;
    const char* text = reinterpret_cast<const char*>(p.tree->bytes + bytes);
    size_t room = p.tree->length - bytes;
    size_t length = textLength(text, room);
    for (size_t start = 0; start <= length;) {
        const void* end = std::memchr(text + start, '\n', length - start);
        size_t stop = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : length;
        YStreamPuts(p.s, "!! ");
        for (size_t k = start; k < stop; ++k) YStreamPutc(p.s, text[k]);
        YStreamPuts(p.s, "\n");
        start = stop + 1;
    }
}

namespace {
constexpr const char* kRprintstmtFailOn = "\033[0;7m";
constexpr const char* kRprintstmtFailOff = "\033[0m";

// The end of reverse video after a failing statement's line end: written as it is, so the
// indentation of the next line stays for the next line's text.
void reverseOff(YStream* s) {
    for (const char* c = kRprintstmtFailOff; *c; ++c) YStreamPutRaw(s, *c);
}

// A statement list ends after at most this many statements (a damaged tree cannot loop).
constexpr unsigned kStepsMax = YRULE_TREE_MAX;

// "word e;\n".
void rprintstmtSimple(Printer& p, const char* word, uint16_t value) {
    YStreamPuts(p.s, word);
    if (value) {
        YStreamPuts(p.s, " ");
        expr(p, value);
    }
    YStreamPuts(p.s, ";\n");
}

void assignment(Printer& p, uint16_t at) {
    if (uint16_t target = child(p, at, 1)) {
        expr(p, target);
        YStreamPuts(p.s, " := ");
    }
    expr(p, child(p, at, 2));
    YStreamPuts(p.s, ";\n");
}

// An if and the else-ifs that follow it: "else" joins the next "if" into "elseif".
void conditional(Printer& p, uint16_t at) {
    for (unsigned steps = 0; steps < kStepsMax; ++steps) {
        YStreamPuts(p.s, "if ");
        expr(p, child(p, at, 1));
        YStreamPrintf(p.s, " then$4>\n");
        statements(p, child(p, at, 2));
        uint16_t otherwise = child(p, at, 3);
        if (!otherwise) break;
        if (kindAt(p, otherwise) == YN_ELSEIF) {
            YStreamPrintf(p.s, "$4<else");
            at = otherwise;
            continue;
        }
        YStreamPrintf(p.s, "$4<else$4>\n");
        statements(p, otherwise);
        break;
    }
    YStreamPrintf(p.s, "$4<endif\n");
}

void loop(Printer& p, uint16_t at) {
    YStreamPuts(p.s, "while ");
    expr(p, child(p, at, 1));
    YStreamPrintf(p.s, " do$4>\n");
    statements(p, child(p, at, 2));
    YStreamPrintf(p.s, "$4<endwhile\n");
}

void rprintstmtCount(Printer& p, uint16_t at) {
    YStreamPuts(p.s, "for ");
    expr(p, child(p, at, 1));
    YStreamPuts(p.s, " := ");
    expr(p, child(p, at, 2));
    YStreamPuts(p.s, " to ");
    expr(p, child(p, at, 3));
    if (uint16_t step = child(p, at, 4)) {
        YStreamPuts(p.s, " step ");
        expr(p, step);
    }
    YStreamPrintf(p.s, " do$4>\n");
    statements(p, child(p, at, 5));
    YStreamPrintf(p.s, "$4<endfor\n");
}

// The values of a branch: "a, b..c".
void branchValues(Printer& p, uint16_t at) {
    for (unsigned steps = 0; at && steps < kStepsMax; ++steps) {
        uint8_t kind = kindAt(p, at);
        if (kind != YN_CASELABEL && kind != YN_CASERANGE) {
            expr(p, at);
            return;
        }
        expr(p, child(p, at, 1));
        if (kind == YN_CASERANGE) {
            YStreamPuts(p.s, "..");
            expr(p, child(p, at, 2));
        }
        at = child(p, at, 0);
        if (at) YStreamPuts(p.s, ", ");
    }
}

void rprintstmtSelection(Printer& p, uint16_t at) {
    YStreamPuts(p.s, "case ");
    expr(p, child(p, at, 1));
    YStreamPrintf(p.s, "$2>\n");
    uint16_t branch = child(p, at, 2);
    for (unsigned steps = 0; branch && steps < kStepsMax; ++steps) {
        if (kindAt(p, branch) == YN_OTHERWISE) {
            YStreamPrintf(p.s, "otherwise:$2>\n");
            statements(p, child(p, branch, 0));
            YStreamPrintf(p.s, "$2<");
            break;
        }
        if (kindAt(p, branch) != YN_BRANCH) {
            YStreamPrintf(p.s, "?EXP#%d?\n", static_cast<int>(kindAt(p, branch)));
            break;
        }
        YStreamPuts(p.s, "in ");
        branchValues(p, child(p, branch, 2));
        YStreamPrintf(p.s, ":$2>\n");
        statements(p, child(p, branch, 1));
        YStreamPrintf(p.s, "$2<");
        branch = child(p, branch, 0);
    }
    YStreamPrintf(p.s, "$2<endcase\n");
}

// One statement; its next statement, 0 at the end of the list.
uint16_t rprintstmtStatement(Printer& p, uint16_t at, uint8_t kind) {
    switch (kind) {
    case YN_CALLSTMT: rprintstmtSimple(p, "perform", child(p, at, 1)); break;
    case YN_ASSIGN: assignment(p, at); break;
    case YN_IF:
    case YN_ELSEIF: conditional(p, at); break;
    case YN_WHILE: loop(p, at); break;
    case YN_FOR: rprintstmtCount(p, at); break;
    case YN_CASE: rprintstmtSelection(p, at); break;
    case YN_PRINT: rprintstmtSimple(p, "print", child(p, at, 1)); break;
    case YN_TRACE: rprintstmtSimple(p, "trace", child(p, at, 1)); break;
    case YN_RETURN: rprintstmtSimple(p, "return", child(p, at, 1)); break;
    case YN_SQL:
        YStreamPuts(p.s, "exec sql ");
        sqlText(p, at);
        YStreamPuts(p.s, ";\n");
        break;
    case YN_EMPTY: comment(p, child(p, at, 1)); break;
    default:
        expr(p, at);
        YStreamPuts(p.s, "\n");
        return 0;
    }
    return child(p, at, 0);
}
} // namespace

void statements(Printer& p, uint16_t at) {
    for (unsigned steps = 0; at && steps < kStepsMax; ++steps) {
        uint8_t kind = kindAt(p, at);
        tellNode(p, at);
        bool failing = at == p.failing && kind != YN_EMPTY;
        if (failing) YStreamPuts(p.s, kRprintstmtFailOn);
        uint16_t next = rprintstmtStatement(p, at, kind);
        if (failing) reverseOff(p.s);
        at = next;
    }
}

} // namespace yrprint
