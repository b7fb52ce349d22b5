// Compiled rule code: the instruction words, the opcode and access-kind tables that the
// compiler, the code dump and the interpreter share, and the compiled part of a rule. The
// numbers are also the form compiled code takes in binary dialog files: they never change.
#pragma once

#include <cstdint>
#include <string_view>

#include "file/count.h"
#include "file/value.h"
#include "pk.h"

// An instruction word: low byte the opcode, high byte the operand byte. Some opcodes take
// one or two further words (jump targets, pool indexes, attribute numbers).
using YPcodeWord = uint16_t;

constexpr YPcodeWord YPcodeMake(unsigned opcode, unsigned operand = 0) {
    return static_cast<YPcodeWord>((opcode & 0xFF) | (operand & 0xFF) << 8);
}
constexpr unsigned YPcodeOp(YPcodeWord w) {
    return w & 0xFF;
}
constexpr unsigned YPcodeOperand(YPcodeWord w) {
    return w >> 8;
}

// Opcodes. ORDER OPCODES: YPcodeOps has a row for each number.
enum YPcodeOpcode : uint8_t {
    YOP_NOP = 0,
    YOP_INIFOR = 1,
    YOP_INIFOR_1 = 2,
    YOP_SETFOR = 3,
    YOP_FOR = 4,
    YOP_FOR_1 = 5,
    YOP_FOR_N = 6,
    YOP_FOR_1_N = 7,
    YOP_JMP_T = 8,
    YOP_JMP_F = 9,
    YOP_PP_POP = 10,
    YOP_PP_PUSH = 11,
    YOP_PRINT = 12,
    YOP_RETURN = 13,
    YOP_SETUP = 14,
    YOP_THIS = 15,
    YOP_THISEV = 16,
    YOP_TRACE = 17,
    YOP_GOTO = 18,
    YOP_NOTHING = 19,
    YOP_INT_NEG = 20,
    YOP_INT_POS = 21,
    YOP_TRUE = 22,
    YOP_FALSE = 23,
    YOP_ATTR = 24,
    YOP_OBJNULL = 25,
    YOP_ERROR = 26,
    YOP_POP = 27,
    YOP_BUILTIN_0 = 28, // .. YOP_BUILTIN_0 + 8
    YOP_INDEX = 37,
    YOP_FAIL_PUSH = 38,
    YOP_FAIL_POP = 39,
    YOP_COMP = 40,
    YOP_ARITH = 41,
    YOP_LOGIC = 42,
    YOP_UNARY = 43,
    YOP_QINT_POS = 44,
    YOP_QINT_NEG = 45,
    YOP_METHCALL = 46,
    YOP_CASE = 47,
    YOP_IN_SIMPLE = 48,
    YOP_IN_RANGE = 49,
    YOP_OTHERWISE = 50,
    YOP_INICALL = 51,
    YOP_EXECALL = 52,
    YOP_FINCALL = 53,
    YOP_GET = 54,
    YOP_SET = 55,
    YOP_PAR_0 = 56, // .. YOP_PAR_0 + 7
    YOP_BREAK = 64,
    YOP_N = 65,
    YOP_SQL = 66,
    YOP_SQLSUB = 67, // a host variable's store; with SELF, an input host expression's value
    YOP_CLIPBOARD = 68,
    YOP_COUNT = 69,
};

// Access kinds: the operand byte of SETFOR, GET, SET, PAR_n and SQLSUB names a place.
// ORDER ACCESS: YPcodeAccessKinds has a row for each number.
enum YPcodeAccess : uint8_t {
    YAK_SELF = 0,
    YAK_CONST = 1,
    YAK_OBJVAL = 2,
    YAK_ATTR = 3,
    YAK_IDXATTR = 4,
    YAK_MEMBER = 5,
    YAK_NCHILD = 6,
    YAK_NCHILD_I = 7,
    YAK_ARG_0 = 8,  // .. 15
    YAK_VAR_0 = 16, // .. 23
    YAK_VAR_N = 24,
    YAK_ATTR2 = 25,
    YAK_IDXATTR2 = 26,
    YAK_COUNT = 27,
};

// How the code dump prints an operand byte or an extra word.
enum class YPcodeShow : uint8_t {
    None,      // operand byte: nothing; extra word: " [%04x]"
    Number,    // " [%04x]"
    Constant,  // the pool entry and its index
    Attribute, // a predefined attribute
    ModAttr,   // a user-defined attribute of the rule's module
    Builtin,   // a builtin's name
    Label,     // a label of the rule's module
    Operator,  // an operator's text
    Access,    // an access kind and its own extra words
    Sql,       // an SQL statement's words and host-variable table
};

struct YPcodeOpInfo {
    const char* name;
    uint16_t extra;     // further words
    YPcodeShow show[3]; // operand byte, extra word 1, extra word 2
};

using YPS = YPcodeShow; // short for the tables below

// The opcode list, one row per opcode. ORDER OPCODES. The columns: the name; the operands
// (the extra words, and how the dump shows the operand byte and each extra word); the
// effect, on the value stack as (before -- after). "The word" is extra word 1, a jump's
// target; "the operand" is the operand byte; a loop keeps (step) final cur go on the stack.
inline constexpr YPcodeOpInfo YPcodeOps[] = {
    {"NOP", 0, {YPS::None}},                       // nothing
    {"INIFOR", 0, {YPS::None}},                    // (init final step -- step final cur go)
    {"INIFOR_1", 0, {YPS::None}},                  // (init final -- final cur go)
    {"SETFOR", 0, {YPS::Access}},                  // cur into the place
    {"FOR", 1, {YPS::None, YPS::Number}},          // steps; at the end pops the loop, jumps
    {"FOR_1", 1, {YPS::None, YPS::Number}},        // FOR by 1
    {"FOR_N", 1, {YPS::None, YPS::Number}},        // steps and jumps; at the end pops the loop
    {"FOR_1_N", 1, {YPS::None, YPS::Number}},      // FOR_N by 1
    {"JMP_T", 1, {YPS::None, YPS::Number}},        // (bool --) jumps when true
    {"JMP_F", 1, {YPS::None, YPS::Number}},        // (bool --) jumps when false
    {"PP_POP", 0, {YPS::None}},                    // leaves the innermost block at its end
    {"PP_PUSH", 1, {YPS::None, YPS::Number}},      // opens a block that ends at the word
    {"PRINT", 0, {YPS::None}},                     // (v --) writes v to the log
    {"RETURN", 0, {YPS::None}},                    // v is the result; the rule ends
    {"SETUP", 0, {YPS::None}},                     // (-- the setup object)
    {"THIS", 0, {YPS::None}},                      // (-- the this object)
    {"THISEV", 0, {YPS::None}},                    // the event: not served, an error
    {"TRACE", 0, {YPS::None}},                     // (v --) writes v to the trace
    {"GOTO", 1, {YPS::None, YPS::Number}},         // jumps
    {"NOTHING", 0, {YPS::None}},                   // (-- void)
    {"INT_NEG", 1, {YPS::None, YPS::Number}},      // (-- -word)
    {"INT_POS", 1, {YPS::None, YPS::Number}},      // (-- word)
    {"TRUE", 0, {YPS::None}},                      // (-- true)
    {"FALSE", 0, {YPS::None}},                     // (-- false)
    {"ATTR", 1, {YPS::None, YPS::Attribute}},      // (-- the attribute of the word)
    {"OBJNULL", 0, {YPS::None}},                   // (-- the null object)
    {"ERROR", 0, {YPS::None}},                     // not translated: an evaluation error
    {"POP", 0, {YPS::Number}},                     // drops operand values
    {"BUILTIN_0", 0, {YPS::Builtin}},              // (-- r) the operand's builtin
    {"BUILTIN_1", 0, {YPS::Builtin}},              // (a -- r)
    {"BUILTIN_2", 0, {YPS::Builtin}},              // (a b -- r)
    {"BUILTIN_3", 0, {YPS::Builtin}},              // (a b c -- r)
    {"BUILTIN_4", 0, {YPS::Builtin}},              // (4 arguments -- r)
    {"BUILTIN_5", 0, {YPS::Builtin}},              // (5 arguments -- r)
    {"BUILTIN_6", 0, {YPS::Builtin}},              // (6 arguments -- r)
    {"BUILTIN_7", 0, {YPS::Builtin}},              // (7 arguments -- r)
    {"BUILTIN_8", 0, {YPS::Builtin}},              // (8 arguments -- r)
    {"INDEX", 0, {YPS::None}},                     // (i j -- index)
    {"FAIL_PUSH", 1, {YPS::None, YPS::Number}},    // opens a failure handler going on at the word
    {"FAIL_POP", 0, {YPS::None}},                  // (-- false) closes it, goes on at its end
    {"COMP", 0, {YPS::Operator}},                  // (a b -- r) the operand's comparison
    {"ARITH", 0, {YPS::Operator}},                 // (a b -- r) the operand's arithmetic
    {"LOGIC", 0, {YPS::Operator}},                 // (a b -- r) the operand's logic
    {"UNARY", 0, {YPS::Operator}},                 // (a -- r) the operand's unary operator
    {"QINT_POS", 0, {YPS::Number}},                // (-- operand)
    {"QINT_NEG", 0, {YPS::Number}},                // (-- -operand)
    {"METHCALL", 1, {YPS::Number, YPS::Constant}}, // (obj args -- r) the method the word names
    {"CASE", 0, {YPS::None}},                      // (-- open)
    {"IN_SIMPLE", 1, {YPS::None, YPS::Number}},    // (sel open v -- sel open) a match jumps
    {"IN_RANGE", 1, {YPS::None, YPS::Number}},     // (sel open lo hi -- sel open) likewise
    {"OTHERWISE", 1, {YPS::None, YPS::Number}},    // jumps when not open
    {"INICALL", 0, {YPS::Number}},                 // (callee -- callee) prepares a call; 2 words
    {"EXECALL", 0, {YPS::Number}},                 // (callee args -- r args) calls
    {"FINCALL", 0, {YPS::Number}},                 // (args --) outputs to their places; 2 words
    {"GET", 0, {YPS::Access}},                     // (-- v) the place's value
    {"SET", 0, {YPS::Access}},                     // (v --) assigns the place
    {"PAR_0", 0, {YPS::Access}},                   // (-- v) argument 0 of the call from its place
    {"PAR_1", 0, {YPS::Access}},                   // argument 1
    {"PAR_2", 0, {YPS::Access}},                   // argument 2
    {"PAR_3", 0, {YPS::Access}},                   // argument 3
    {"PAR_4", 0, {YPS::Access}},                   // argument 4
    {"PAR_5", 0, {YPS::Access}},                   // argument 5
    {"PAR_6", 0, {YPS::Access}},                   // argument 6
    {"PAR_7", 0, {YPS::Access}},                   // argument 7
    {"BREAK", 0, {YPS::Number}},                   // a stop of the rule debugger
    {"N", 0, {YPS::None}},                         // (-- n) of an SQL sub-block
    {"SQL", 2, {YPS::Sql}},                        // runs the statement; goes on at word 2
    {"SQLSUB", 0, {YPS::Access}},                  // a host variable's store or input value
    {"CLIPBOARD", 0, {YPS::None}},                 // the clipboard: not served, an error
};

// The access kinds, one row per kind. ORDER ACCESS. The columns: the name; the extra words
// and their printers (the operand byte's printer is unused); the place, with the operands
// it takes off the value stack.
inline constexpr YPcodeOpInfo YPcodeAccessKinds[] = {
    {"SELF", 0, {YPS::None}},                    // the value itself, on the stack
    {"CONST", 1, {YPS::None, YPS::Constant}},    // a pool constant
    {"OBJVAL", 1, {YPS::None, YPS::Constant}},   // the value of the object a constant names
    {"ATTR", 1, {YPS::None, YPS::Attribute}},    // (obj) an attribute
    {"IDXATTR", 1, {YPS::None, YPS::Attribute}}, // (index obj) an indexed attribute
    {"MEMBER", 1, {YPS::None, YPS::Label}},      // (obj) the member of a label
    {"NCHILD", 1, {YPS::None, YPS::Label}},      // (obj) the child of a label
    {"NCHILD_I", 2, {YPS::None, YPS::Label, YPS::Number}}, // (obj) the child of a label and index
    {"ARG_0", 0, {YPS::None}},                             // argument 0
    {"ARG_1", 0, {YPS::None}},                             // argument 1
    {"ARG_2", 0, {YPS::None}},                             // argument 2
    {"ARG_3", 0, {YPS::None}},                             // argument 3
    {"ARG_4", 0, {YPS::None}},                             // argument 4
    {"ARG_5", 0, {YPS::None}},                             // argument 5
    {"ARG_6", 0, {YPS::None}},                             // argument 6
    {"ARG_7", 0, {YPS::None}},                             // argument 7
    {"VAR_0", 0, {YPS::None}},                             // local 0
    {"VAR_1", 0, {YPS::None}},                             // local 1
    {"VAR_2", 0, {YPS::None}},                             // local 2
    {"VAR_3", 0, {YPS::None}},                             // local 3
    {"VAR_4", 0, {YPS::None}},                             // local 4
    {"VAR_5", 0, {YPS::None}},                             // local 5
    {"VAR_6", 0, {YPS::None}},                             // local 6
    {"VAR_7", 0, {YPS::None}},                             // local 7
    {"VAR_N", 1, {YPS::None, YPS::Number}},                // the local of the word
    {"ATTR2", 1, {YPS::None, YPS::ModAttr}},               // (obj) a module attribute
    {"IDXATTR2", 1, {YPS::None, YPS::ModAttr}},            // (index obj) indexed, of the module
};

static_assert(YCount(YPcodeOps) == YOP_COUNT, "ORDER OPCODES: one row per opcode");
static_assert(YCount(YPcodeAccessKinds) == YAK_COUNT, "ORDER ACCESS: one row per kind");
// Rows and numbers agree where the numbering steps over a range.
static_assert(std::string_view(YPcodeOps[YOP_INDEX].name) == "INDEX");
static_assert(std::string_view(YPcodeOps[YOP_BREAK].name) == "BREAK");
static_assert(std::string_view(YPcodeOps[YOP_CLIPBOARD].name) == "CLIPBOARD");
static_assert(std::string_view(YPcodeAccessKinds[YAK_VAR_N].name) == "VAR_N");

// INICALL and FINCALL occupy two words: the second holds the method's pool index when bit 7
// of the operand byte is set, else 0.
constexpr unsigned YPCODE_METHOD_FLAG = 0x80;

// What the dispatcher runs at an instruction start: the opcode or a combined instruction
// (see YPcodePrepare), the operand byte and the words of the (first) instruction.
struct YPcodeStep {
    uint8_t op;
    uint8_t operand;
    uint16_t size;
};

// The compiled part of a rule.
struct YRuleCompiled {
    uint16_t count; // words
    uint16_t capacity;
    YPcodeWord* words;
    uint16_t* source;    // the tree node of each word (same capacity)
    uint16_t entry;      // where the body's code begins
    uint16_t constraint; // where the precondition's code begins, 0 without one
    uint16_t constCount;
    uint16_t constCapacity;
    YValue* constants;
    uint8_t checked;   // YPcodePrepare's verdict: 0 not yet asked, 1 sound, 2 damaged
    YPcodeStep* steps; // what the dispatcher runs at each word (count + 1 entries), see below
};
constexpr uint16_t YPCODE_GROWTH = 256;
constexpr uint16_t YPCODE_CONST_GROWTH = 16;
constexpr unsigned YPCODE_CONST_BYTES = 9; // a constant's size in files and statistics

// Set while a rule debugger link is up: rules compiled then stop at every statement.
extern bool YRuleDebugLink;

// Checks compiled code before it first runs: every instruction and its words lie inside the
// code, jump targets and the entry and constraint starts are instruction starts (a jump may
// also go to the end of the code), pool indexes lie in the pool, argument and local numbers
// below the counts, builtin numbers and access kinds are known. 1 sound, 0 damaged.
int YPcodeCheck(const YRuleCompiled* code, unsigned argCount, unsigned localCount);
// Checks the code once and prepares it for the dispatcher: `steps` holds, per instruction
// start, its opcode or the number of a combined instruction that runs a common sequence
// starting there in one step (never across a jump target, but for a block's end and the
// GOTO that is its target), and past the end a stop entry.
// Sets `checked`; 1 sound, 0 damaged.
int YPcodePrepare(YRuleCompiled* code, unsigned argCount, unsigned localCount);
// Whether YPcodePrepare combines instructions and the dispatcher takes its fast paths (on;
// off, every instruction runs alone and in full: the tests compare the two).
extern bool YPcodeCombining;
