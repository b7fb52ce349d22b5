// Inside the tree evaluator: the evaluation contexts, the evaluator's global state and what
// its files (contexts and entries, expressions, operators, statements, calls, assignments,
// builtins) share. The evaluator walks a rule's statement tree directly; the value helpers
// of the p-code side (acceptance, attribute access, traces, method and function services)
// are used through a scratch frame that reports nothing, and the evaluator reports in its
// own words at the failing node.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "object/decl/rule.h"
#include "rule/interp_int.h"
#include "rule/rule.h"

// Keeps a rarely taken step out of the frame of the walk that calls it, so that the frames
// of a deep recursion stay small.
#if defined(__GNUC__)
#define Y_TREE_OUTLINE [[gnu::noinline]]
#else
#define Y_TREE_OUTLINE
#endif

namespace ytree {

constexpr const char* kModule = "rule/eval";
// Nested preconditions and rule calls at most: the p-code interpreter's limit, which a
// recursive walk of the tree fits into a 1 MB thread stack with.
constexpr unsigned kDepthMax = YPCODE_LEVELS;
// Nesting of expressions and statement lists inside one rule (the compiler's bound).
constexpr unsigned kNestMax = 1000;
constexpr unsigned kArenaSize = 1024;

// The wanted datatypes of an evaluation that are not a value's datatype.
constexpr PK_Type kStatements = DT_void;

// One running precondition or rule call.
struct Context {
    Context* below;
    PK_ID rule;
    PK_ID self;
    const YRuleObject* r; // locked for the call
    uint16_t root;
    int argc;
    YValue* args;
    uint8_t argTypes[8], argDirections[8];
    uint8_t argOwned; // arguments holding a heap string of their own
    YValue* result;
    YValue* locals;
    uint8_t* localTypes;
    unsigned localCount;
    PK_Type declared; // the rule's result datatype
    bool returned;
    unsigned nest;
};

struct State {
    Context* current;
    uint16_t depth;
    unsigned quiet; // error reports are off while not 0 (`fail`)
    char* arena;
    uint16_t arenaTop;
};
extern State tree;

// --- contexts and reports (treectx.cpp) -----------------------------------------------------

// Reports an evaluation error at a node of the current rule on the error-window stream
// ("***ERROR IN EVAL: " and the rule with the node in reverse video) unless quiet; answers 0
// (the failing expression's answer). The p-code interpreter reports on the log instead.
int fail(const Context* c, uint16_t node, const char* format, ...);
// The same with the message the p-code helper that refused last gave, in the evaluator's
// words.
int failHelper(const Context* c, uint16_t node, const char* context);
// The scratch frame the p-code helpers run in for a context: silent, its rule unset (so a
// helper never reports), self and module those of the context.
YPcodeFrame* helperFrame(const Context* c);
// Room for size bytes in the evaluator's arena, and a copy of a string there; null when
// it is full.
char* room(size_t size);
char* keep(const char* text, size_t length);
// The tree field k of a node of the context's rule.
uint32_t field(const Context* c, uint16_t at, unsigned k);
inline uint16_t child(const Context* c, uint16_t at, unsigned k) {
    return static_cast<uint16_t>(field(c, at, k));
}
uint8_t kindOf(const Context* c, uint16_t at);

// --- expressions (treeexpr.cpp) -----------------------------------------------------------

// Evaluates an expression to a value of the wanted datatype (anyvalue: any); false when it
// failed (reported).
bool eval(Context* c, uint16_t at, PK_Type want, YValue* out);
// The named child or member that a node names on the object of its first operand: *source
// tells whether that operand is an object, *found the child (0 none). False when the operand
// failed (reported).
bool childOf(Context* c, uint16_t at, bool* source, PK_ID* found);
// Converts a value to a datatype with the assignment conversion of locals.
bool convert(YValue* v, PK_Type want);
// Booleanizes a value, reporting "Can't booleanize" at the node.
bool truth(Context* c, uint16_t at, const YValue& v, bool* on);

// --- operators (treeop.cpp) ---------------------------------------------------------------

bool unary(Context* c, uint16_t at, YValue* v);
bool binary(Context* c, uint16_t at, YValue* out);

// --- statements (treestmt.cpp) ------------------------------------------------------------

// Runs a statement list; errors end only their statement.
void statements(Context* c, uint16_t at);

// --- calls (treecall.cpp) -----------------------------------------------------------------

bool callExpr(Context* c, uint16_t at, YValue* out);
bool callRuleValue(Context* c, uint16_t at, PK_ID rule, unsigned n, uint16_t first, YValue* out);
bool methodCall(Context* c, uint16_t at, YValue* out);
bool perform(Context* c, uint16_t at);

// --- assignments (treeassign.cpp) ---------------------------------------------------------

// Stores a value into a target expression; false when refused (reported).
bool store(Context* c, uint16_t target, const YValue& value);
// The slot and declared datatype of a variable node (argument or local); null when none.
YValue* variable(Context* c, uint16_t at, PK_Type* declared, bool* isArg, unsigned* number);

// --- builtins (treebuiltin.cpp) -----------------------------------------------------------

bool builtin(Context* c, uint16_t at, YValue* out);

} // namespace ytree

// The tree paths of the rule entries, installed in YTreeEntry.
int YTreeCallRule(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result);
int YTreePrecondition(PK_ID rule, PK_ID object);
// Whether the evaluator accepts a value for a declared datatype; the value may change
// (a text object becomes its string, a null object takes the declared datatype).
int YEvalAcceptValue(YValue* value, PK_Type declared);
