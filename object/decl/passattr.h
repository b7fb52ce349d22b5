// Passed attributes: typed members that a class keeps in fixed 32-bit slots of its instance
// block instead of as generic values (the `application` class's transport, connection,
// program, user, transaction and call results). A table in the class record names each
// member's attribute, type, slot and, for strings kept in binary dialog files, the record
// code; the functions here get, set, free, re-point, rebase and resolve members by that table.
// Reading the stored strings back from a binary file is format/bile's (YPassattrRead).
#pragma once

#include <cstdint>

#include "object/core/class.h"
#include "pk.h"

struct YMessage;

struct YPassattrEntry {
    PK_Attribute attribute;
    uint32_t type;     // DT_boolean, DT_string, DT_integer or DT_object
    uint16_t code;     // record code of a stored string in binary files, 0 none
    uint32_t stored;   // 1: kept in binary files (and printed); 0: taken from the class defaults
    uint32_t typeWord; // offset of the word that holds DT_pending while an object member still
                       // holds an unresolved name; 0 none
    uint32_t slot;     // offset of the member in the instance block
    const YClassRecord* cls; // object members: the class the object must have; null any
    uint32_t hasInherit;     // 1 when the member has an inherited bit
    uint32_t bitWord;        // offset of the word of inherited bits
};

// The table of a class (null and 0 for a class without passed attributes).
inline const YPassattrEntry* YPassattrTable(const YClassRecord* cls, unsigned* count) {
    *count = cls ? cls->passCount : 0;
    return cls ? static_cast<const YPassattrEntry*>(cls->passTable) : nullptr;
}

// `object` is the locked record of the object, `block` its instance block (the slots are
// offsets in it). The entry of an attribute, or null; *bit is its inherited bit's number.
const YPassattrEntry* YPassattrFind(const YClassRecord* cls, PK_Attribute attribute, int* bit);
// The member as the message's value (a null string as ""), the inherited flag set from its
// bit. 1.
int YPassattrGet(const YPassattrEntry* e, void* object, void* block, YMessage* msg, int bit);
// Stores the message's value; 1, or 0 after a refusal (IndexType, BadType, or the string
// assignment's error). The changed flag is set when the value differs.
int YPassattrSet(const YPassattrEntry* e, void* object, void* block, YMessage* msg, int bit);
void YPassattrFreeStrings(void* object, void* block);
void YPassattrReleaseRefs(void* object, void* block);
// Object members that hold `oldId` take `newId`; with `dropDying` members that hold a dying
// object let it go. Window-system updates are queued unless `quiet`. The members changed.
int YPassattrReplaceRef(void* object, void* block, PK_ID newId, PK_ID oldId, int dropDying,
                        int quiet);
// Object members take the module of the object itself.
void YPassattrRebase(void* object, void* block);
// Unresolved names of object members after loading: the number left at the first failure.
int YPassattrResolve(void* object, void* block);
