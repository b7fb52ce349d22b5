// A rule's statement tree: the node kinds and their layouts, the size limits, and the
// writers that the dialog script parser and the binary reader fill a rule's tree, string
// pool and declarations with (object/decl/credel.cpp, creddecl.cpp). The rule engine
// (rule/rule.h) reads, walks and compiles what they write.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "file/value.h"
#include "object/core/rulecode.h"
#include "pk.h"

struct YRuleTree;

// --- nodes ---------------------------------------------------------------------------------

// Node kinds.
enum : uint8_t {
    YN_CONST = 1,
    YN_THIS = 2,
    YN_ATTR = 3,
    YN_UATTR = 4,
    YN_IDXATTR = 5,
    YN_IDXUATTR = 6,
    YN_UNARY = 9,
    YN_BINARY = 10,
    YN_BUILTIN = 11,
    YN_CALL = 12,
    YN_NCHILD = 13,
    YN_VAR = 14,
    YN_CALLSTMT = 15,
    YN_ASSIGN = 16,
    YN_IF = 17,
    YN_ELSEIF = 18,
    YN_WHILE = 19,
    YN_FOR = 20,
    YN_CASE = 21,
    YN_BRANCH = 22,
    YN_CASELABEL = 23,
    YN_CASERANGE = 24,
    YN_OTHERWISE = 25,
    YN_FAIL = 26,
    YN_PRINT = 27,
    YN_TRACE = 28,
    YN_SQL = 29,
    YN_SQLHOST = 30,
    YN_EMPTY = 31, // next statement, offset of the comment bytes before it
    // 32 and 33: declaration records (YN_LOCAL, YN_PARAM, object/core/rulecode.h)
    YN_PAIR = 34,
    YN_SETUP = 35,
    YN_THISEVENT = 36,
    YN_MEMBER = 37,
    YN_RETURN = 38,
    YN_METHOD = 39,
    YN_SQLROW = 40,
    YN_CLIPBOARD = 41,
    YN_KINDS = 42,
};
// The operators of unary and binary operation nodes (also the operand byte of the compiled
// operations).
constexpr uint8_t YOP_MINUS = 142; // unary minus
constexpr uint8_t YOP_NOT = 155;
enum : uint8_t {
    YOP_ADD = 73,
    YOP_SUB = 74,
    YOP_MUL = 75,
    YOP_DIV = 76,
    YOP_MOD = 77,
    YOP_LESS = 81,
    YOP_LESSEQ = 82,
    YOP_EQ = 83,
    YOP_NE = 84,
    YOP_GREATER = 85,
    YOP_GREATEREQ = 86,
    YOP_AND = 89,
    YOP_OR = 90,
};

// The fields of a node after its kind byte, one letter each, packed in this order:
//   'b' 8-bit number    't' 8-bit datatype   'n' u16 node offset   'w' u16 number
//   'u' u16 label number in the rule's module   'd' u16 offset of a declaration record
//   'p' u32 constant payload   'l' u32 label   'm' u32 method
// u16 and u32 fields are little-endian. A kind without layout is refused.
struct YRuleNodeLayout {
    uint8_t size; // bytes with the kind byte
    const char* fields;
};
extern const YRuleNodeLayout YRuleNodeLayouts[YN_KINDS];
constexpr unsigned YRULE_NODE_MAX = 24; // the largest node (a method call)

// A node as it is handed to YRuleTreeAddNode: the kind, then its fields.
struct YRuleNode {
    uint8_t bytes[YRULE_NODE_MAX];
};
// A node of a kind with its fields in layout order (missing fields 0).
YRuleNode YRuleNodeMake(uint8_t kind, std::initializer_list<uint32_t> fields);
// A constant node (kind 1) of a value's datatype and payload.
YRuleNode YRuleNodeConst(PK_Type type, uint32_t payload);
// The size of a node kind, 0 for a refused kind.
unsigned YRuleNodeSize(uint8_t kind);
// The byte offset of field k (0-based, after the kind) of a kind and its width; 0 when the
// kind has no such field.
unsigned YRuleNodeFieldAt(uint8_t kind, unsigned k, unsigned* width);
// Field k of a node in a tree (0 when the node or the field is not there).
uint32_t YRuleNodeField(const YRuleTree* tree, uint16_t offset, unsigned k);

// The largest tree: offsets are 16 bits.
constexpr unsigned YRULE_TREE_MAX = 64999;
constexpr unsigned YRULE_STRINGS_MAX = 0xFFFF;

// --- writers (the parser's) ------------------------------------------------------------------

// Each returns 0 on failure with the error stacked (AllocFail, or CantExtend when the rule's
// tree or string pool is full).
uint16_t YRuleTreeAddNode(PK_ID rule, const YRuleNode& node);
uint16_t YRuleTreeAddBytes(PK_ID rule, const void* bytes, unsigned length);
uint16_t YRuleTreeAddString(PK_ID rule, const char* text, unsigned length);
// Room for n 9-byte values without changing the length (1 for n = 0).
int YRuleTreeReserve(PK_ID rule, unsigned n);
// The start of `size` bytes appended at an alignment; 0 when the tree cannot take them.
uint16_t YRuleTreeAlloc(YRuleTree* tree, unsigned size, unsigned alignment);
// which bit 0: the precondition root, bit 1: the body root. A precondition of a named rule
// is refused (0, the root 0).
int YRuleTreeSetRoots(PK_ID rule, unsigned which, uint16_t pre, uint16_t body);
// A parameter (param 1) or local variable declaration; 0 after LocVarExists, ArgNumber or
// a failed allocation. For a local, arraySize is the offset of its comment bytes (0 none).
int YRuleTreeAddVar(PK_ID rule, int param, PK_ID label, PK_Type datatype, uint8_t direction,
                    uint16_t arraySize, uint16_t init);
// Copies 24 bytes of the tree at an offset (zeros beyond its end).
void YRuleTreeNode(PK_ID rule, uint16_t offset, uint8_t* buffer);
// Copies the whole tree, string pool and declarations of one rule into another, whose
// tree is empty; the target references the objects its constants name. 0 on failure.
int YRuleTreeCopy(PK_ID source, PK_ID target);
