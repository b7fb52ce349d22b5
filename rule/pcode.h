// Compiled rule code: the instruction words, the opcode and access-kind tables that the
// compiler, the code dump and the interpreter share, and the compiled part of a rule. The
// numbers are also the form compiled code takes in binary dialog files: they never change.
#pragma once

#include <cstdint>

#include "object/value.h"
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
inline constexpr YPcodeOpInfo YPcodeOps[YOP_COUNT] = {
    {"NOP", 0, {YPS::None}},
    {"INIFOR", 0, {YPS::None}},
    {"INIFOR_1", 0, {YPS::None}},
    {"SETFOR", 0, {YPS::Access}},
    {"FOR", 1, {YPS::None, YPS::Number}},
    {"FOR_1", 1, {YPS::None, YPS::Number}},
    {"FOR_N", 1, {YPS::None, YPS::Number}},
    {"FOR_1_N", 1, {YPS::None, YPS::Number}},
    {"JMP_T", 1, {YPS::None, YPS::Number}},
    {"JMP_F", 1, {YPS::None, YPS::Number}},
    {"PP_POP", 0, {YPS::None}},
    {"PP_PUSH", 1, {YPS::None, YPS::Number}},
    {"PRINT", 0, {YPS::None}},
    {"RETURN", 0, {YPS::None}},
    {"SETUP", 0, {YPS::None}},
    {"THIS", 0, {YPS::None}},
    {"THISEV", 0, {YPS::None}},
    {"TRACE", 0, {YPS::None}},
    {"GOTO", 1, {YPS::None, YPS::Number}},
    {"NOTHING", 0, {YPS::None}},
    {"INT_NEG", 1, {YPS::None, YPS::Number}},
    {"INT_POS", 1, {YPS::None, YPS::Number}},
    {"TRUE", 0, {YPS::None}},
    {"FALSE", 0, {YPS::None}},
    {"ATTR", 1, {YPS::None, YPS::Attribute}},
    {"OBJNULL", 0, {YPS::None}},
    {"ERROR", 0, {YPS::None}},
    {"POP", 0, {YPS::Number}},
    {"BUILTIN_0", 0, {YPS::Builtin}},
    {"BUILTIN_1", 0, {YPS::Builtin}},
    {"BUILTIN_2", 0, {YPS::Builtin}},
    {"BUILTIN_3", 0, {YPS::Builtin}},
    {"BUILTIN_4", 0, {YPS::Builtin}},
    {"BUILTIN_5", 0, {YPS::Builtin}},
    {"BUILTIN_6", 0, {YPS::Builtin}},
    {"BUILTIN_7", 0, {YPS::Builtin}},
    {"BUILTIN_8", 0, {YPS::Builtin}},
    {"INDEX", 0, {YPS::None}},
    {"FAIL_PUSH", 1, {YPS::None, YPS::Number}},
    {"FAIL_POP", 0, {YPS::None}},
    {"COMP", 0, {YPS::Operator}},
    {"ARITH", 0, {YPS::Operator}},
    {"LOGIC", 0, {YPS::Operator}},
    {"UNARY", 0, {YPS::Operator}},
    {"QINT_POS", 0, {YPS::Number}},
    {"QINT_NEG", 0, {YPS::Number}},
    {"METHCALL", 1, {YPS::Number, YPS::Constant}},
    {"CASE", 0, {YPS::None}},
    {"IN_SIMPLE", 1, {YPS::None, YPS::Number}},
    {"IN_RANGE", 1, {YPS::None, YPS::Number}},
    {"OTHERWISE", 1, {YPS::None, YPS::Number}},
    {"INICALL", 0, {YPS::Number}},
    {"EXECALL", 0, {YPS::Number}},
    {"FINCALL", 0, {YPS::Number}},
    {"GET", 0, {YPS::Access}},
    {"SET", 0, {YPS::Access}},
    {"PAR_0", 0, {YPS::Access}},
    {"PAR_1", 0, {YPS::Access}},
    {"PAR_2", 0, {YPS::Access}},
    {"PAR_3", 0, {YPS::Access}},
    {"PAR_4", 0, {YPS::Access}},
    {"PAR_5", 0, {YPS::Access}},
    {"PAR_6", 0, {YPS::Access}},
    {"PAR_7", 0, {YPS::Access}},
    {"BREAK", 0, {YPS::Number}},
    {"N", 0, {YPS::None}},
    {"SQL", 2, {YPS::Sql}},
    {"SQLSUB", 0, {YPS::Access}},
    {"CLIPBOARD", 0, {YPS::None}},
};

// An access kind: its name, its extra words and their printers (the operand byte's printer
// is unused).
inline constexpr YPcodeOpInfo YPcodeAccessKinds[YAK_COUNT] = {
    {"SELF", 0, {YPS::None}},
    {"CONST", 1, {YPS::None, YPS::Constant}},
    {"OBJVAL", 1, {YPS::None, YPS::Constant}},
    {"ATTR", 1, {YPS::None, YPS::Attribute}},
    {"IDXATTR", 1, {YPS::None, YPS::Attribute}},
    {"MEMBER", 1, {YPS::None, YPS::Label}},
    {"NCHILD", 1, {YPS::None, YPS::Label}},
    {"NCHILD_I", 2, {YPS::None, YPS::Label, YPS::Number}},
    {"ARG_0", 0, {YPS::None}},
    {"ARG_1", 0, {YPS::None}},
    {"ARG_2", 0, {YPS::None}},
    {"ARG_3", 0, {YPS::None}},
    {"ARG_4", 0, {YPS::None}},
    {"ARG_5", 0, {YPS::None}},
    {"ARG_6", 0, {YPS::None}},
    {"ARG_7", 0, {YPS::None}},
    {"VAR_0", 0, {YPS::None}},
    {"VAR_1", 0, {YPS::None}},
    {"VAR_2", 0, {YPS::None}},
    {"VAR_3", 0, {YPS::None}},
    {"VAR_4", 0, {YPS::None}},
    {"VAR_5", 0, {YPS::None}},
    {"VAR_6", 0, {YPS::None}},
    {"VAR_7", 0, {YPS::None}},
    {"VAR_N", 1, {YPS::None, YPS::Number}},
    {"ATTR2", 1, {YPS::None, YPS::ModAttr}},
    {"IDXATTR2", 1, {YPS::None, YPS::ModAttr}},
};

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
// starting there in one step (never across a jump target), and past the end a stop entry.
// Sets `checked`; 1 sound, 0 damaged.
int YPcodePrepare(YRuleCompiled* code, unsigned argCount, unsigned localCount);
// Whether YPcodePrepare combines instructions and the dispatcher takes its fast paths (on;
// off, every instruction runs alone and in full: the tests compare the two).
extern bool YPcodeCombining;
