// The rule compiler's calls: calls of rules and functions (as expressions and statements),
// method calls, and SQL statements with their host variables.
#include "object/core/names.h"
#include "object/core/slot.h"
#include "rule/compile_int.h"

using namespace ycomp;

namespace {
constexpr unsigned kCompcallArgsMax = 8;

unsigned compcallArgCount(YRuleCompiler* c, uint16_t node) {
    const uint32_t n = field(c, node, 0);
    return n > kCompcallArgsMax ? kCompcallArgsMax : n;
}

// INICALL or FINCALL: two words, the second the method's pool index or 0.
void callWords(YRuleCompiler* c, unsigned op, unsigned n, bool method, uint16_t index,
               uint16_t node) {
    emitWord(c, op, n | (method ? YPCODE_METHOD_FLAG : 0), method ? index : 0, node);
}
} // namespace

void ycomp::callExpr(YRuleCompiler* c, uint16_t node) {
    const unsigned n = compcallArgCount(c, node);
    expression(c, child(c, node, 1), false);
    callWords(c, YOP_INICALL, n, false, 0, node);
    for (unsigned k = 0; k < n; ++k) YRuleCompileArg(c, child(c, node, 2 + k), k);
    emit(c, YOP_EXECALL, n, node);
    callWords(c, YOP_FINCALL, n, false, 0, node);
}

void ycomp::callStatement(YRuleCompiler* c, uint16_t node) {
    expression(c, child(c, node, 1), false);
    callWords(c, YOP_INICALL, 0, false, 0, node);
    emit(c, YOP_EXECALL, 0, node);
    callWords(c, YOP_FINCALL, 0, false, 0, node);
    emit(c, YOP_POP, 1, node);
}

// A method defined by a module, `:super` and `:call` (whose first argument names the method
// to call on the object) are served by named rules: a call prepared like a rule call on the
// object. A predefined method gets the object and its arguments as values.
void ycomp::methodCall(YRuleCompiler* c, uint16_t node) {
    const unsigned n = compcallArgCount(c, node);
    const uint32_t method = field(c, node, 2);
    const uint16_t index = YRuleConstant(c, DT_method, method);
    expression(c, child(c, node, 1), false);
    if (method != YMETH_call && method != YMETH_super && !YIdModuleBits(method)) {
        for (unsigned k = 0; k < n; ++k) expression(c, child(c, node, 3 + k), false);
        return emitWord(c, YOP_METHCALL, n, index, node);
    }
    callWords(c, YOP_INICALL, n, true, index, node);
    for (unsigned k = 0; k < n; ++k) YRuleCompileArg(c, child(c, node, 3 + k), k);
    emitWord(c, YOP_METHCALL, n, index, node);
    callWords(c, YOP_FINCALL, n, true, index, node);
}

// SQL: the count, the statement's string-pool offset, where execution goes on, then a table
// with the start of each host variable's store (entry n - 1 for host variable n, the n-th
// written: the statement's placeholders name them so), then the stores in the order of the
// chain, which holds the last variable first; an input host expression gives its value
// instead (SQLSUB SELF).
void ycomp::sqlStatement(YRuleCompiler* c, uint16_t node) {
    // Host variables past the 255 that the table can name get no store.
    const uint32_t total = field(c, node, 1);
    const uint32_t count = total > 0xFF ? 0xFF : total;
    const uint16_t at = here(c);
    emitWord(c, YOP_SQL, count, field(c, node, 3), node);
    YRuleEmit(c, 0, node);
    const uint16_t table = here(c);
    for (unsigned k = 0; k < count; ++k) YRuleEmit(c, 0, node);
    uint16_t host = child(c, node, 2);
    for (uint32_t number = total; number > 0 && host && !c->failed; --number) {
        if (kindOf(c, host) != YN_SQLHOST) {
            emit(c, YOP_ERROR, 0, host);
            break;
        }
        if (number <= count) {
            patch(c, static_cast<uint16_t>(table + number - 1), here(c));
            // An input host expression, which cannot be assigned, hands its value.
            if (!YRuleCompileStore(c, child(c, host, 1), YOP_SQLSUB)) {
                expression(c, child(c, host, 1), false);
                emit(c, YOP_SQLSUB, YAK_SELF, host);
            }
        }
        host = child(c, host, 0);
    }
    patch(c, static_cast<uint16_t>(at + 2), here(c));
}
