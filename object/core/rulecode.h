// What the object store and the rule class (object/decl/rule.cpp and its neighbours) call of
// the rule engine: the declaration records of a rule's tree, the reference walks, the rule
// printer and the compiled code. The object store declares them here; object/decl and rule/
// define them, so the dependency points from them down to the store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/evnames.h"
#include "pk.h"

struct YStream;
struct YRuleTree;

// --- declaration records ---------------------------------------------------------------------

// The kinds of a declaration record; node kinds (object/decl/ruletree.h) skip these numbers.
enum : uint8_t {
    YN_LOCAL = 32,
    YN_PARAM = 33,
};

// A declaration record (kind 32 local, 33 parameter), 14 bytes: kind, datatype, index,
// direction, u16 array size of a parameter or comment bytes of a local, u16 initialiser
// node, u16 next record, u32 label.
constexpr unsigned YRULE_DECL_SIZE = 14;
struct YRuleDecl {
    uint8_t kind;
    uint8_t datatype;
    uint8_t index; // parameter or local number, in order of declaration
    uint8_t direction;
    union {
        uint16_t arraySize; // a parameter's
        uint16_t comment;   // a local's: the comment written before it (raw bytes), 0 none
    };
    uint16_t init;
    uint16_t next;
    PK_ID label;
};
// The record at an offset; false when there is none.
bool YRuleDeclAt(const YRuleTree* tree, uint16_t offset, YRuleDecl* decl);

// The offset of the declaration bound to a label when the rule belongs to the module
// object's module and has a tree; else 0.
int YRuleFindVar(PK_ID rule, PK_ID module, PK_ID label);

// --- reference walks -------------------------------------------------------------------------

// Releases every reference the tree (and with code, the compiled code) holds.
void YRuleReleaseRefs(PK_ID rule, int withCode);
// The number of references replaced (or, with clearDying, dropped for dying objects).
uint32_t YRuleRemapRefs(PK_ID rule, PK_ID oldId, PK_ID newId, int32_t count, int clearDying);
void YRuleRebaseRefs(PK_ID rule);

// --- the rule printer -----------------------------------------------------------------------

// Writes one rule as dialog script text: "<binary rule $#2T>" for a rule of a binary-loaded
// module, else its head, parameters and body (the failing node, when not 0, in reverse
// video). Print flags as format/print/oprint.h; repository mode leaves out " reposid(%S)".
void YRulePrint(PK_ID rule, YStream* s, uint16_t failing, unsigned flags, int repository);
// The `printfunc` of the class `rule` (the header and children passes; YPF_RULELIST picks
// the rules of the owner's block, without it the others).
int YRulePrintScript(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);

// Hooks into the printing of rules, each called only when set (none is by default; the rule
// debugger sets `node` while it lists a rule).
struct YRulePrintHooks {
    // Before the printfunc prints a rule; a non-zero answer has `end` called after it.
    int (*start)(PK_ID rule);
    void (*end)(PK_ID rule);
    // Before (after = 0) and after (after = 1) the head, when the print flags hold 0x180.
    void (*head)(PK_ID rule, YStream* s, int after);
    // Before each node and declaration is printed, with its offset in the tree; with 0
    // when the rule has been printed.
    void (*node)(PK_ID rule, YStream* s, uint16_t at);
};
extern YRulePrintHooks YRulePrintHook;

// --- the compiled code ------------------------------------------------------------------------

// Compiles the tree when the rule has no code yet; 0 on failure.
int YRuleCompile(PK_ID rule);
// Resolves the symbolic references of the tree after loading; 0 on failure.
int YRuleResolve(PK_ID rule);
// Frees compiled code; its bytes.
void YRuleCodeFree(void* object);
size_t YRuleCodeBytes(const void* object);
// Writes the compiled code of a rule object on the stream.
void YRuleDumpCode(YStream* s, PK_ID rule);
// Drops the compiled code of the module's rules that are not in use (before a binary write).
void YRuleDropModuleCode(PK_ID module);
