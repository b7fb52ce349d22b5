// What the parser actions of functions, rules, statements and expressions share: the
// declaration of the function being read, the rule whose tree is being written, the trigger
// being built and the embedded SQL text. One rule or function is read at a time; the state
// is set afresh by each declaration, and its buffers go at the end of each outermost parse.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/script/parse_int.h"
#include "object/decl/func.h"
#include "object/decl/rule.h"
#include "object/decl/ruletree.h"

struct YParseRuleState {
    YFuncDecl decl;                // the declaration being read
    PK_ID function = 0;            // the function being declared
    PK_ID rule = 0;                // the rule whose tree is being written
    PK_Type resultType = 1;        // result datatype of a named rule
    bool method = false;           // the rule is the body of a declared method
    bool eventRule = false;        // the rule is an event rule
    bool hasBody = false;          // the rule got a body
    bool given = false;            // the rule whose body is read was there before the parse
    uint32_t pathSteps = 0;        // steps appended to the rule's paths after their first name
    PK_ID source = 0;              // the event source of an on clause (0: the current object)
    YRuleEvents* events = nullptr; // the trigger being built
    uint8_t firstEvent = 0;        // the first event and its argument, until the rule is open
    YValue firstArg;
    PK_Type localType = 1;     // datatype of the local declaration being read
    uint16_t localComment = 0; // its comment bytes, until its first variable takes them
    char* sql = nullptr;       // the embedded SQL text being built
    size_t sqlLength = 0, sqlCapacity = 0;
    char* piece = nullptr;    // the latest SQL piece, until it joins the text
    int marker = ':';         // the host marker after the text so far
    int pieceMarker = ':';    // the host marker after the latest piece
    int hosts = 0;            // host expressions so far
    uint16_t hostChain = 0;   // the newest host expression node
    uint16_t* held = nullptr; // constant nodes of the open rule that reference objects
    size_t heldCount = 0, heldCapacity = 0;
};
extern YParseRuleState YParseRuleCtx;

// Appends a node to the current rule's tree: its offset in out (a node value), 0 after
// "Failed to store the expression".
int YParseStoreNode(YParseContext* ctx, YParseVal* out, const YRuleNode& node);
// Reports "Failed to store the expression": 0.
int YParseFailedStore(YParseContext* ctx);
// A node of a kind with its fields in the tree's layout order.
int YParseMake(YParseContext* ctx, YParseVal* out, uint8_t kind, uint32_t a = 0, uint32_t b = 0,
               uint32_t c = 0, uint32_t d = 0, uint32_t e = 0, uint32_t f = 0);
// The node offset of a value that is a node (0 for none).
inline uint32_t YParseOffset(const YParseVal* value) {
    return value ? static_cast<uint16_t>(value->n) : 0u;
}
// Sets a boolean attribute of a rule (.local, .external); 0 after a report.
int YParseRuleFlag(YParseContext* ctx, PK_ID rule, PK_Attribute attr);
// Sets a rule's .type; 0 after "Cannot set rule type".
int YParseRuleSetType(YParseContext* ctx, PK_ID rule, PK_Type type);
// Opens a rule: pushed as the current object, its path steps counted from 0.
int YParseRuleOpen(YParseContext* ctx, PK_ID rule);
// Closes a rule's tree: its roots set, room for its path steps reserved, popped.
int YParseRuleClose(YParseContext* ctx, unsigned which, const YParseVal* pre,
                    const YParseVal* body);
