// The rule call entries (choosing the interpreter, calling a rule with its arguments checked,
// testing a precondition) and the method calls that the p-code interpreter hands out.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "rule/event/event.h"
#include "rule/interp.h"

// 1 when rules run in the p-code interpreter, 0 when `TPK_EVAL_OLD` asks for the tree
// evaluator; decided on the first call and kept for the life of the process.
int YEvalUseNew();
// Forgets the choice (tests): the next call looks at the environment again.
void YEvalUseNewReset();

// The tree evaluator's entries (rule/tree/); tests may replace them.
extern YRuleEntries YTreeEntry;

// The default rule entries: the tree evaluator or the p-code interpreter, as chosen.
int YEvalCallRuleEntry(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result);
int YEvalPreconditionEntry(PK_ID rule, PK_ID object);

// Runs a rule's body (entry 0) or precondition (entry 1) for an object in a frame of its
// own; when the object died during the run, *selfPlace (when given) becomes 0. The result's
// string is a heap copy. With `outputs`, a successful run leaves there the final values of
// the arguments (argc entries, strings as heap copies). 1 done; 0 failed (the error raised at
// "rule/neweval").
int YPcodeRunRule(PK_ID self, PK_ID* selfPlace, PK_ID rule, int argc, YValue* args,
                  PK_Type expected, YValue* result, int entry, YValue* outputs = nullptr);
// Checks a call's arguments against the rule's parameters (count, then each typed
// parameter), reporting each mismatch against frame f; 0 or the evaluation error.
int YPcodeCheckArgs(YPcodeFrame* f, PK_ID rule, int argc, YValue* args);

// The named rule that serves a method on an object (`:call` with a method value first,
// `:super`, a method defined by a module), or 0.
PK_ID YPcodeFindMethodRule(YPcodeFrame* f, PK_ID object, uint32_t method, unsigned count,
                           const YValue* first);
// Calls an object's class method (traced MC/MR); 0 or the evaluation error.
int YPcodeCallMethod(YPcodeFrame* f, PK_ID object, uint32_t method, unsigned count, YValue* args,
                     YValue* result);
// The interpreter's method service: a named rule when one serves the method, else the class
// method.
int YPcodeMethod(YPcodeFrame* f, const YValue* name, YValue* object, unsigned count, YValue* args,
                 YValue* result);
