// The `rule` class: event rules, which belong to an object and fire on the events of their
// event list, and named rules, which have a label, a return type and parameters and are
// called by name. A rule keeps its statement tree and string pool (written by the parser
// through rule/rule.h), its compiled code and its event list.
// Halves: object/decl/rule*.cpp, rule/comp*.cpp (its code), rule/rprint*.cpp (its printer),
// format/bile/bilerule*.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "object/core/class.h"
#include "object/core/evnames.h"
#include "object/core/resrc.h"
#include "object/core/thing.h"
#include "pk.h"

struct YStream;
struct YRuleCompiled; // compiled code: the compiler's

// One entry of an event list: an event number (1..28) and its argument (void when none; an
// accelerator for `key`, an attribute for `changed`, any value for `extevent`).
struct YRuleEventEntry {
    uint8_t event;
    YValue arg;
};

// An event list. A list held by a rule references the objects its arguments name on behalf
// of the rule; a free list (the parser's) holds no references. Strings are owned.
struct YRuleEvents {
    uint32_t flags; // YREV_BEFORE, YREV_AFTER
    uint16_t count;
    uint16_t capacity;
    uint32_t mask; // bit i-1 for each event i present
    YRuleEventEntry* entries;
};

enum : uint32_t {
    YREV_BEFORE = 0x1, // the rule runs in the before pass and does not consume the event
    YREV_AFTER = 0x2,  // the same for the after pass
};
constexpr uint16_t YREV_GROWTH = 16;

// The statement tree: nodes packed back to back, addressed by 16-bit offsets; offset 0 is
// never a node.
struct YRuleTree {
    uint16_t pre;  // precondition root
    uint16_t body; // body root
    uint16_t decl; // first declaration record
    uint16_t length;
    uint16_t capacity;
    uint8_t* bytes;
};

// The string pool (SQL texts): strings with their NUL; offset 0 is never a string.
struct YRuleStrings {
    uint16_t length;
    uint16_t capacity;
    char* bytes;
};

// Rule flags.
enum : uint32_t {
    YRF_UNLOAD = 0x1,   // `.UnloadRule`: released with its module's data
    YRF_LOCAL = 0x2,    // `.local`
    YRF_EXTERNAL = 0x4, // `.external`
};

// The rule part. The owner is the resource parent and the label the resource label.
struct YRulePart {
    uint32_t flags;
    PK_Type type; // return datatype of a named rule
    uint16_t argCount;
    uint16_t localCount;
    bool treeless; // the tree was dropped (a rule of a binary dialog file)
    YRuleEvents* events;
    YRuleTree tree;
    YRuleStrings strings;
    YRuleCompiled* code;
    void* sourcePositions; // the code's source positions (the compiler's), null at first
    uint8_t* argFlags;     // per argument: datatype bits 0-5, direction bits 6-7
    uint8_t* localFlags;
    void* debug; // the rule debugger's block, freed with the rule
};

struct YRuleObject {
    YObjectHeader header;
    YResrcPart resrc;
    YRulePart rule;
};

// The part in the 32-bit image (43 bytes). The event list, the tree, the string pool, the
// compiled code and the two flag arrays are presence marks whose records follow the image;
// the tree's and the pool's lengths say how many bytes their records hold.
#define YRU_OFF(f) static_cast<uint16_t>(offsetof(YRuleObject, rule.f))
constexpr uint16_t YRULE_FIELDS = 15;
inline constexpr YFieldDesc YRuleFields[YRULE_FIELDS] = {
    {"ruleflags", YRU_OFF(flags), 0, 4, YFieldKind::Int},
    {"type", YRU_OFF(type), 4, 1, YFieldKind::Int},
    {"argcount", YRU_OFF(argCount), 5, 2, YFieldKind::Int},
    {"localcount", YRU_OFF(localCount), 7, 2, YFieldKind::Int},
    {"events", YRU_OFF(events), 9, 4, YFieldKind::Pointer},
    {"pre", YRU_OFF(tree.pre), 13, 2, YFieldKind::Int},
    {"body", YRU_OFF(tree.body), 15, 2, YFieldKind::Int},
    {"decl", YRU_OFF(tree.decl), 17, 2, YFieldKind::Int},
    {"tree", YRU_OFF(tree.bytes), 19, 4, YFieldKind::Pointer},
    {"tree.length", YRU_OFF(tree.length), 23, 2, YFieldKind::Int},
    {"strings", YRU_OFF(strings.bytes), 25, 4, YFieldKind::Pointer},
    {"strings.length", YRU_OFF(strings.length), 29, 2, YFieldKind::Int},
    {"code", YRU_OFF(code), 31, 4, YFieldKind::Pointer},
    {"argflags", YRU_OFF(argFlags), 35, 4, YFieldKind::Pointer},
    {"localflags", YRU_OFF(localFlags), 39, 4, YFieldKind::Pointer},
};
#undef YRU_OFF
static_assert(YFieldImageSize(YRuleFields, YRULE_FIELDS) == 43);

// The rule part of a locked rule; null for an object of another class.
YRuleObject* YRuleOf(void* object);

// --- event lists ---------------------------------------------------------------------------

// Bytes of a list's image: 0 without a list, else 12 + 10 x capacity (22 for capacity 0).
size_t YRuleEventsSize(const YRuleEvents* list);
// A new empty list of capacity 1; null when memory runs out.
YRuleEvents* YRuleEventsNew();
// Releases every argument (strings freed) and empties the list; flags and mask become 0.
void YRuleEventsClear(YRuleEvents** holder);
void YRuleEventsFree(YRuleEvents** holder);
// Adds an event with a copy of its argument; a duplicate is reported and ignored (1). 0 when
// memory runs out (the list unchanged).
int YRuleEventsAdd(YRuleEvents** holder, uint8_t event, const YValue* value);
// 1 when the rule's list holds the event (any event for 0) with an argument equal to value.
int YRuleEventsMatch(PK_ID rule, uint8_t event, const YValue* value);
// Installs a copy of a list into an event rule; 0 when the owner's class forbids one of its
// events (each is reported) or memory runs out; the old list stays then.
int YRuleSetEvents(PK_ID rule, const YRuleEvents* list);
// Copies a rule's list into the holder's list (made when null); 0 when memory runs out.
int YRuleGetEvents(PK_ID rule, YRuleEvents** holder);
// Drops the references that the rule's event arguments hold.
void YRuleEventsUnref(PK_ID rule);
// The arguments' datatypes and directions (bits 0-5 and 6-7 of each argument byte); the
// number of arguments. The arrays hold 8 entries.
int YRuleArgTypes(PK_ID rule, uint8_t* types, uint8_t* directions);
int YRulePartArgTypes(const YRulePart* r, uint8_t* types, uint8_t* directions);
// Prints the identification of a rule.
int YRulePrintId(void* object, unsigned flags, YStream* s, PK_ID rule);

// Class slots of `rule`.
void* YRuleCreate(YCreateArgs* args);
int YRuleClassFunc(YMessage* msg);
intptr_t YRuleQuery(void* object, PK_Attribute query, intptr_t arg);

// Inside the class: attributes (ruleattr.cpp) and the event-list messages (ruleevents.cpp).
int YRuleGetAttr(YMessage* msg);
int YRuleSetAttr(YMessage* msg);
uint32_t YRuleEventsRemap(YMessage* msg, bool* emptied);
int YRuleEventsFinish(PK_ID rule, YRuleEvents* list);
void YRuleEventsRebase(YRuleEvents* list, PK_ID bits);
void YRuleEventsRebind(YMessage* msg);
void YRuleEventsMarkImports(const YRuleEvents* list);
