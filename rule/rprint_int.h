// Inside the rule printer: what rule/rprint*.cpp share. A print walks one locked rule's
// statement tree and writes dialog script text; every offset it follows is checked against
// the tree (YRuleNodeField answers 0 outside it), and statement lists are followed with a
// step limit, so a damaged tree prints oddly but never loops or reads outside the tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/decl/rule.h"
#include "rule/rule.h"

namespace yrprint {

constexpr const char* kModule = "rule/rprint";
// Deeper expressions than this are not followed (the stack stays bounded).
constexpr unsigned kDepthMax = 2000;

struct Printer {
    YStream* s;
    PK_ID rule;
    const YRuleTree* tree;
    const YRuleStrings* strings;
    uint16_t failing; // the node shown in reverse video, 0 for none
    unsigned depth;   // expression nesting
    int repository;   // object constants go to the repository's print slot
    uint16_t told;    // the node the print-node hook heard of last
};

// Tells the print-node hook, when one is set, of the node about to be printed.
void tellNode(Printer& p, uint16_t at);

// The kind of the node at an offset; 0 when no node lies wholly there.
uint8_t kindAt(const Printer& p, uint16_t at);
// Field k of a node (0 when it has none), and a field that is a node offset.
uint32_t field(const Printer& p, uint16_t at, unsigned k);
inline uint16_t child(const Printer& p, uint16_t at, unsigned k) {
    return static_cast<uint16_t>(field(p, at, k));
}
// The length of a NUL-terminated text within room bytes (room when it has no NUL there).
size_t textLength(const char* text, size_t room);
// The label name of a declaration record ("?" for a damaged one).
const char* declName(const Printer& p, uint16_t decl);
// The name of a user-defined attribute or method label ("?" when it has none).
const char* labelName(PK_ID label);

// One expression (rprintexpr.cpp); an index in brackets ("[a]", or "[a, b]" for a pair).
void expr(Printer& p, uint16_t at);
void index(Printer& p, uint16_t at);
// A statement list, from its first statement along the next offsets (rprintstmt.cpp).
void statements(Printer& p, uint16_t at);
// "!! " and each line of a comment kept in the tree at an offset (nothing for 0).
void comment(Printer& p, uint16_t bytes);
// The embedded SQL text with each placeholder replaced by its host expression.
void sqlText(Printer& p, uint16_t at);

// The rule's head and parameter list (rprinthead.cpp). The body rule of a function has
// its head printed only on request (the function printer writes the function's head).
bool functionRule(const YRuleObject* r);
void head(const Printer& p, const YRuleObject* r, unsigned flags);
// The print flags that have the head hook called around the head.
constexpr unsigned kHeadHookFlags = 0x180;
void params(Printer& p);

} // namespace yrprint
