// Helpers shared by the modules of user-defined attributes: the part of a locked object,
// its model chain, locked models, member storage and the item order string.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/userdata.h"

namespace yuser {

constexpr const char* kModule = "object/userdata";
// The member capacity that files show grows by kGrowth entries; the block itself grows
// geometrically (by half, at least by kMinStep entries, from kFirstRoom), so that an object
// with a few members holds little more than them. Key arrays grow by kGrowth too.
constexpr uint16_t kGrowth = 8;
constexpr uint16_t kFirstRoom = 1;
constexpr uint16_t kMinStep = 2;
constexpr unsigned kFirstOrderRoom = 1; // an item order block holds at least 1 << 1 bytes

inline YUserdataPart* part(void* object) {
    return &static_cast<YUserdataObject*>(object)->userdata;
}
inline PK_ID idOf(void* object) {
    return YHeader(object)->id;
}
// Objects of instance-capable classes have models.
inline bool hasModels(void* object) {
    return YHeader(object)->cls->flags & YCF_INSTANCES;
}
// The model of an object (the object behind a link model); 0 for none.
PK_ID modelOf(void* object);
inline uint32_t shapeOf(const YUserAttrEntry* e) {
    return e->shape & YUA_SHAPEMASK;
}
inline YTypedSlot* slots(YUserAttrEntry* e) {
    return static_cast<YTypedSlot*>(e->storage);
}
inline YShadowDesc* shadow(YUserAttrEntry* e) {
    return static_cast<YShadowDesc*>(e->storage);
}
inline YKeyedHeader* keyed(YUserAttrEntry* e) {
    return static_cast<YKeyedHeader*>(e->storage);
}

// Index of an entry in its object's array.
inline int positionOf(void* object, const YUserAttrEntry* e) {
    return static_cast<int>(e - part(object)->members);
}

// Room for one more member and, with `letter`, for one more letter of the item order (one
// resize of the block at most); 0 after an error (nothing changed).
int reserveMember(YUserdataPart* ud, bool letter);
// The number of entries the member block holds (a part emptied elsewhere holds none).
inline uint16_t memberRoom(const YUserdataPart* ud) {
    if (!ud->members) return 0;
    return ud->memberRoom ? ud->memberRoom : ud->memberCapacity;
}
// Resizes the member block to `room` entries (at least 1), the item order it holds moving
// with them; false after AllocFail (nothing changed).
bool resizeMembers(YUserdataPart* ud, uint16_t room);
// Frees the member block and what is left of the member count; an item order that it holds
// keeps the block as its own.
void freeMembers(YUserdataPart* ud);
// The element storage of an indexed member: room for `count` elements, the first ones kept
// and new ones not set up (one element is kept in the entry itself); false after AllocFail
// (nothing changed).
bool resizeSlots(YUserAttrEntry* e, uint16_t count);
// Frees the element storage of an indexed member (not what the elements hold).
void freeSlots(YUserAttrEntry* e);
// Entries that keep their element in themselves point at it again after they moved.
void relocate(YUserAttrEntry* entries, int n);

// Releases every value, reference and string an entry holds and frees its storage and
// extras; the entry becomes an empty indexed member.
void releaseEntry(PK_ID owner, YUserAttrEntry* e);
// Gives back the use of a label that a member held.
void dropLabel(PK_Attribute attr);
// Fresh storage of a form; null after AllocFail.
void* newShadow();
YKeyedHeader* newKeyed(PK_Type keyType);

// The item order string: append a letter, remove the n-th letter of a kind (0-based). While
// the object has a member block the string lives in it.
int orderAppend(YUserdataPart* ud, char letter);
void orderRemove(YUserdataPart* ud, char letter, int n);
// Replaces the item order string by a block that holds just its text (or by none).
void setOrder(YUserdataPart* ud, char* order);

// The member of the same label on the model chain of an object (the model locked by the
// holder); null when none.
YUserAttrEntry* findOnModels(void* object, PK_Attribute attr, YUserAttrSearch* search,
                             YObjectLockGuard* holder);

// Whether a value may stand where the datatype is declared; a text given for a string is
// turned into its string, a null object for a pointer, attribute or method into a null of
// that datatype.
bool acceptValue(YValue* value, PK_Type declared);

// The keyed form (userkeys.cpp).
int keyedGet(void* object, YUserAttrEntry* e, const YValue* index, YValue* result,
             const YUserAttrSearch* search, int quiet);
int keyedSet(void* object, YUserAttrEntry* e, const YValue* index, YValue* value);
int keyedReset(void* object, YUserAttrEntry* e, const YValue* index, int* changed);
// Removes a key the member holds itself (`removed` tells whether it held it); 0 without an
// error when the value cannot be a key of the member.
int keyedRemove(void* object, YUserAttrEntry* e, const YValue* key, int* removed);

} // namespace yuser
