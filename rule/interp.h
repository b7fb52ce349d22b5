// The p-code interpreter: a stack machine with one frame per active rule call. A frame holds
// a value stack, an execution stack of nested blocks and failure handlers, a parameter stack
// for calls in preparation, the rule's locals and the call's arguments. The dispatcher runs
// the compiled code of the current frame; rule calls open frames and go on in the same loop.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "object/decl/rule.h"
#include "pk.h"
#include "rule/pcode.h"

constexpr unsigned YPCODE_LEVELS = 1000;  // open frames at most
constexpr unsigned YPCODE_STACK = 63;     // value, execution and parameter stack entries
constexpr unsigned YPCODE_ARENA = 0x8000; // bytes of the string arena

enum : uint8_t {
    YPF_RUNNING = 1,
    YPF_NOPRE = 4, // a precondition call of a rule without one: true, nothing runs
};

// An execution-stack entry: a block (kind 0) or a failure handler (kind 1).
struct YPcodeExec {
    uint16_t target;
    uint16_t valueDepth;
    uint16_t paramDepth;
    uint32_t kind;
    uint32_t arenaMark; // the arena's top when the entry was pushed
};

// A parameter entry of a call in preparation: the callee, the argument's declared datatype
// and direction (bit 0 input, bit 1 output), and for an output argument the place it came
// from (access kind, its word, and the object or index value taken off the stack).
struct YPcodeParam {
    PK_ID callee;
    uint8_t type;
    uint8_t direction;
    uint16_t length; // a function's string parameter: its declared length, 0 none
    uint8_t kind;    // access kind of the place, YAK_SELF without one
    uint16_t word, word2;
    uint16_t count, previous; // a call's head entry: its argument count, the previous head
    YValue object;            // the place's object
    YValue index;             // the place's index
};

// A rule call's frame. The fields that each call sets come first (YPcodePushFrame sets them
// all, the ones with a fixed start value together); the stacks follow and only their used
// part is ever read. Frames are allocated in blocks the first time a level is reached and
// kept for reuse.
struct YPcodeFrame {
    // the call
    PK_ID rule;
    YRuleObject* locked; // held for the frame's life (its own lock, or a caller's)
    YValue* args;        // the arguments, in place on the caller's value stack
    YValue* result;
    // The locked rule's code, as the dispatcher reads it: a locked rule's code is neither
    // compiled again nor freed, so these stay valid for the frame's life.
    const YPcodeWord* words;
    const YPcodeStep* steps;
    void* callerData;
    PK_ID self;
    PK_ID module; // the rule's module object
    uint32_t argc;
    uint32_t arenaMark; // the arena's top when the frame opened
    uint16_t mode;      // 1 normal, 2 single-step
    PK_Type expected;
    bool trace, silent, ownLock;
    // the frame's state, all starting at the same values
    uint8_t state;
    bool resultSet;
    uint8_t argOwned; // arguments holding a string of their own (assigned in the callee)
    bool inherited;   // the last attribute read gave an inherited value (`inherited()`)
    uint8_t sqlMode;  // in a host variable's sub-block: 0 the value is read, 1 delivered
    uint16_t handlers;
    uint16_t callHead; // the head entry of the innermost call in preparation + 1, 0 none
    bool bareCall;     // the call that returns to the frame opened no parameter entries
    int error;         // the first error recorded in the frame
    uint32_t sqlExtra; // in a sub-block: the row number that `n` gives
    uint16_t valueDepth, execDepth, execBase, paramDepth, pc;
    uint16_t localCount;
    YValue* locals;
    uint32_t localCapacity;
    YValue values[YPCODE_STACK];
    YPcodeExec exec[YPCODE_STACK];
    YPcodeParam params[YPCODE_STACK];
};

// Frames allocated at once: as many as one heap block holds below the heap's size warning
// (0xFFF0 bytes).
constexpr unsigned YPCODE_FRAME_BLOCK = (0xFFF0 - 1) / sizeof(YPcodeFrame);
static_assert(YPCODE_FRAME_BLOCK >= 8);

struct YPcodeState {
    uint16_t level; // open frames
    YPcodeFrame* current;
    YPcodeFrame* frames[YPCODE_LEVELS + 1]; // [0] the pseudo-frame of the outermost call
    char* arena;
    uint32_t arenaTop;
};
extern YPcodeState YPcodeInterp;

constexpr uint8_t YPCODE_NO_SQL = 0xFF; // sqlMode outside SQL sub-blocks

// Opens a frame for a rule call; 0 or the evaluation error.
int YPcodePushFrame(YPcodeState* st, PK_ID rule, uint32_t argc, YValue* args, PK_Type expected,
                    YValue* result, void* callerData, bool precondition, bool trace);
// Runs the current frame until it ends (rule calls inside run in the same loop); 0 or the
// error of the call.
int YPcodeRun(YPcodeState* st);
// Ends the current frame with an error code (0 none); the first error of the chain.
int YPcodePopFrame(YPcodeState* st, int code);
// Reports an evaluation error of a frame at a word index (0: the program counter).
int YPcodeError(YPcodeFrame* f, unsigned at, const char* format, ...);
// The message of the last error, reported or not (the tree evaluator words it anew).
extern char YPcodeLastMessage[256];

// Runs the sub-block of host variable n (1..count) of the SQL instruction at the current
// frame's program counter: with mode 0 the variable's value (an input expression's value)
// goes to *result, with mode 1 *result is assigned to it (a void value assigns nothing);
// `n` gives the extra word. 1 when the sub-block ran; 0 when there is no frame, n names
// no host variable of the instruction (reported) or the execution stack is full.
int YPcodeRunSubBlock(YPcodeState* st, uint64_t n, YValue* result, unsigned mode, uint32_t extra);
// Assigns (mode 1) or reads (mode 0) a host variable's place in its sub-block and ends the
// sub-block; 0 or the error.
int YPcodeSqlStore(YPcodeState* st, YPcodeFrame* f, unsigned kind);

// The rule debugger's stop point: hands the state to the debugger and gives its answer
// (a frame mode, or 5: go on as before). A break requested from outside stops at the next
// stop point.
int YPcodeDebugHook(YPcodeState* st);
extern bool YPcodeBreakRequest;

// Runs a rule from outside (event rules, named rule calls): the this object, the arguments,
// a result slot (a string result is a heap copy), and optionally the arguments' final values
// (see YPcodeRunRule). 1 done, 0 failed.
int YPcodeCallRule(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result,
                   YValue* outputs = nullptr);
// Whether a rule's precondition holds for an object (true without one).
int YPcodePrecondition(PK_ID rule, PK_ID object);

// Trace lines of a call (RC), of its end (RA, RR) and of an attribute set (SV).
void YPcodeTraceCall(const YPcodeFrame* f);
void YPcodeTraceReturn(const YPcodeFrame* f);
void YPcodeTraceSet(PK_ID object, PK_Attribute attr, const YValue* index, const YValue* value,
                    bool ok);

// --- operators and values (rule/opvalue.cpp) -------------------------------------------------

constexpr PK_Type YDT_FUNCTION = 39, YDT_VARIABLE = 38, YDT_RULE = 41, YDT_RECORD = 47;

int YPcodeAccept(YValue* value, PK_Type expected);
int YPcodeBooleanize(YValue* value);
int YPcodeCompare(YPcodeFrame* f, YValue* left, const YValue* right, unsigned op);
int YPcodeArith(YPcodeFrame* f, YValue* left, const YValue* right, unsigned op);
int YPcodeUnary(YPcodeFrame* f, YValue* value, unsigned op);
int YPcodeLogic(YPcodeFrame* f, YValue* left, YValue* right, unsigned op);
// Copies a string value into the arena (a null string stays null); 0 or the error.
int YPcodeKeepString(YPcodeFrame* f, YValue* value);

// --- value access (rule/opaccess.cpp) ----------------------------------------------------------

// Pushes the value of a place (access kind, its words at the program counter); 0 or the error.
int YPcodeGet(YPcodeFrame* f, unsigned kind);
// Assigns the value that lies below the place's operands (and `below` further values) to the
// place, and pops the operands; 0 or the error.
int YPcodeSet(YPcodeFrame* f, unsigned kind, unsigned below);
// The same with the value given (not on the stack): only the place's operands are popped.
int YPcodeSetValue(YPcodeFrame* f, unsigned kind, const YValue* value);
// Assigns a value to a place given by its kind, its words and its operands.
int YPcodeStore(YPcodeFrame* f, unsigned kind, unsigned w1, unsigned w2, const YValue* value,
                const YValue* object, const YValue* index);
// Operand values a place takes off the stack (object, index).
unsigned YPcodePlaceOperands(unsigned kind);
int YPcodeSetVar(YPcodeFrame* f, YValue* slot, PK_Type declared, const YValue* value, bool* owned);
int YPcodeSetAttr(YPcodeFrame* f, const YValue* target, PK_Attribute attr, const YValue* index,
                  const YValue* value);
int YPcodeGetAttr(YPcodeFrame* f, const YValue* source, PK_Attribute attr, const YValue* index,
                  YValue* out);

// --- calls (rule/opcall.cpp) -----------------------------------------------------------------

int YPcodeIniCall(YPcodeState* st, YPcodeFrame* f, unsigned operand);
int YPcodePar(YPcodeFrame* f, unsigned n, unsigned kind);
// 0 the call was done in place; 1 a frame was opened; else the error.
int YPcodeExeCall(YPcodeState* st, YPcodeFrame* f, unsigned n);
int YPcodeFinCall(YPcodeFrame* f, unsigned operand);
// A method (pool constant `name`) on the object below n arguments; the result takes the
// object's place.
int YPcodeMethCall(YPcodeFrame* f, unsigned n, unsigned name);

// What the interpreter needs of the builtins, methods and application functions. The
// defaults run the builtin handlers and the methods; for functions they report that the
// call cannot be made and fail (no function is bound).
struct YPcodeServices {
    // Builtin number with count arguments at args, already held against the builtin's
    // signature; the result in *result.
    int (*builtin)(YPcodeFrame* f, unsigned number, unsigned count, YValue* args, YValue* result);
    // Method (pool constant) on the object below count arguments.
    int (*method)(YPcodeFrame* f, const YValue* name, YValue* object, unsigned count, YValue* args,
                  YValue* result);
    // The parameters of a function usable in rules: datatype, direction and declared string
    // length (0 none) of each; the parameter count, or -1 when it cannot be used in rules.
    int (*functionParams)(PK_ID function, uint8_t* types, uint8_t* directions, uint16_t* lengths);
    // Calls a bound function with prepared arguments: 1 called, 0 when it is not bound (the
    // caller simulates or lists the call), -1 when it was called or tried and failed (the
    // failure has been reported).
    int (*invoke)(PK_ID function, unsigned count, YValue* args, YValue* result);
    // Runs an SQL statement of a rule (its host variables through YPcodeRunSubBlock); 0
    // when it failed.
    int (*sql)(PK_ID rule, YPcodeState* st, const char* text);
    // The code page of strings at the application's interface (0: they are not translated).
    uint8_t (*interfacePage)();
    // The character that pads a function's string arguments to their declared size (COBOL
    // functions); -1 when they are not padded.
    int (*stringFill)(PK_ID function);
};
extern YPcodeServices YPcodeServe;
extern const YPcodeServices YPcodeServeDefault;

// Calls an application function from a rule: input strings go in scratch buffers of their
// parameter's declared length (never longer), string results and output strings come back
// in the arena; a function that cannot be called runs its simulation rule or is listed in
// the log. 0 or the error.
int YPcodeCallFunction(YPcodeFrame* f, PK_ID function, unsigned count, YValue* args, YValue* result,
                       YPcodeParam* params);
