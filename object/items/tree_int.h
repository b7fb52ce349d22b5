// What the modules of the tree view share: the record store (resizing, new and dropped
// records, the parents from the levels), the line cache's invalidation and the queuing of
// window-system updates.
#pragma once

#include <cstdint>

#include "object/core/dispatch.h"
#include "object/items/list.h"
#include "object/items/tree.h"

namespace ytree {

constexpr const char* kModule = "object/tree";

inline YTreePart* part(void* object) {
    return YTreePartOf(object);
}
inline YListPart* list(void* object) {
    return YListPartOf(object);
}
// The number of items of the list part.
inline uint32_t items(void* object) {
    return YListPartOf(object)->count;
}

// Hands a message to `list`.
inline int passToList(YMessage* msg) {
    return YTreeviewClassRec.parent->classfunc(msg);
}

// Queues an update of the window-system half unless the message is a load's.
void queue(YMessage* msg, PK_Attribute attribute, int i = 0);

// Puts a picture into a record's slot, the references moved.
void setPicture(PK_ID owner, YTreeItem* r, PK_ID picture);
// Makes *r a copy of record 0 with its three inherited bits set (one picture reference).
void newRecord(PK_ID owner, const YTreePart* p, YTreeItem* r);

// Resizes the records to n (item count + 1): false after AllocFail, nothing changed. New
// records are copies of record 0; records beyond n drop their pictures; 0 frees everything.
bool resize(PK_ID owner, YTreePart* p, uint32_t n);
// Room for n records without resizing them: false after AllocFail. Taken before the list
// grows, so that the records can always follow it.
bool reserve(YTreePart* p, uint32_t n);
// The records resized to the list's item count + 1.
bool follow(YMessage* msg);
// Frees the records, the line cache and the shared buffers.
void freeAll(PK_ID owner, YTreePart* p);

// The parent of every item from the levels; also forgets the line cache.
bool reparent(YTreePart* p);
// Forgets the line cache: the visible lines changed.
void staleLines(YTreePart* p);

// Passes record 0's value of one attribute (an inherited bit) on to every record that still
// inherits it; pictures change their references. Updates are queued for those that changed.
void passOn(YMessage* msg, uint32_t bit);

// Sets the open state of record i as a set does: closing an ancestor of the active item
// (or record 0 while an item is active) moves the active item there, queued with an event
// when `events`; the inherited bit is cleared.
void setOpen(YMessage* msg, uint32_t i, bool open, bool events);

// Vectors (treevec.cpp), methods (treemeth.cpp).
int setVector(YMessage* msg);
int getVector(YMessage* msg);
// -1: the call is not the tree's (the list's).
int callMethod(YMessage* msg);

} // namespace ytree
