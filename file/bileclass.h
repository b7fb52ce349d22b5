// The record writers and readers of the classes whose parts binary dialog files carry beyond
// the object image (the `writefunc` and `readfunc` slots of their class records).
#pragma once

#include <cstdint>

#include "object/class.h"
#include "pk.h"

struct YUserdataPart;
struct YUserAttrEntry;

// The member table of a userdata part and each member's values (bilemember.cpp); 1, or 0
// after a write error or a corrupt record. A member read is freed without its label.
int YBileWriteMembers(YUserdataPart* ud);
int YBileReadMembers(const YClassRecord* cls, YUserdataPart* ud);
void YBileFreeMember(YUserAttrEntry* e);

int YBileUserdataWrite(void* object, PK_ID id, int pass);
PK_ID YBileUserdataRead(YClassRecord* cls, PK_ID parent);
// Frees the members of an object read by a failed load without giving back their labels
// (the module's label table goes with it) and forgets an object value.
void YBileUserdataDrop(void* object);
// Puts the presence mark of a string `.userdata` into an encoded image.
void YBileUserdataFix(const void* object, uint8_t* image);
int YBileInheritWrite(void* object, PK_ID id, int pass);
PK_ID YBileInheritRead(YClassRecord* cls, PK_ID parent);
int YBileAggregWrite(void* object, PK_ID id, int pass);
PK_ID YBileAggregRead(YClassRecord* cls, PK_ID parent);
int YBileModuleWrite(void* object, PK_ID id, int pass);
PK_ID YBileModuleRead(YClassRecord* cls, PK_ID parent);
int YBileDialogWrite(void* object, PK_ID id, int pass);
PK_ID YBileDialogRead(YClassRecord* cls, PK_ID parent);
int YBileTextWrite(void* object, PK_ID id, int pass);
PK_ID YBileTextRead(YClassRecord* cls, PK_ID parent);
// The entries of a text as they follow its image (into out unless null); their length.
uint32_t YBileTextExtra(const void* object, uint8_t* out);
int YBileVariableWrite(void* object, PK_ID id, int pass);
PK_ID YBileVariableRead(YClassRecord* cls, PK_ID parent);
// Puts the presence mark of a string value into an encoded image (set in a dump only).
void YBileVariableFix(const void* object, uint8_t* image);
int YBileFunctionWrite(void* object, PK_ID id, int pass);
PK_ID YBileFunctionRead(YClassRecord* cls, PK_ID parent);
// Leaves the simulation rule out of an encoded image but in kind 2.
void YBileFunctionFix(const void* object, uint8_t* image);
