// What the modules of the list class share: the item store (growing, shrinking, inserting,
// removing, freeing items) and the queuing of window-system updates.
#pragma once

#include <cstdint>

#include "object/items/list.h"

struct YMessage;

namespace ylist {

constexpr const char* kModule = "object/list";
constexpr unsigned kMaxItems = 0xFFFF;

inline YListPart* part(void* object) {
    return YListPartOf(object);
}

// Queues an update of the window-system half unless the message is a load's.
void queue(YMessage* msg, PK_Attribute attribute, int i = 0);

// Frees an item's text and releases its userdata (the item becomes empty, flags kept).
void clearItem(PK_ID owner, YListItem* item);
// A new item: no text, sensitive, not selected, void userdata.
YListItem newItem();

// Grows the array to n items (n > count) with new items: false after CantExtend, nothing
// changed.
bool grow(YListPart* p, unsigned n);
// Frees items n+1..count and shrinks the array to n; the active item and the top item are
// kept inside the new count. Bits of what moved: 1 active item, 2 top item.
unsigned shrink(PK_ID owner, YListPart* p, unsigned n);
// Inserts c new items before the 0-based position `at`: false after CantExtend.
bool insert(YListPart* p, unsigned at, unsigned c);
// Removes c items from the 0-based position `at` (freed first).
void remove(PK_ID owner, YListPart* p, unsigned at, unsigned c);

// Resizes through `.itemcount` with its queued updates: 1, or 0 after CantExtend.
int resize(YMessage* msg, unsigned n);

// Vector and content messages (listrange.cpp), methods (listmeth.cpp).
int setVector(YMessage* msg);
int getVector(YMessage* msg);
int setContent(YMessage* msg);
int getContent(YMessage* msg);
// -1: the call is not the list's (the parent's).
int callMethod(YMessage* msg);

// The search of `:find` (listmeth.cpp): the index of the first match from `start` to `end`
// (backwards when end < start), 0 for none, -1 for an unknown mode.
int find(const YListPart& p, const char* text, unsigned start, unsigned end, bool caseSensitive,
         uint32_t mode);

} // namespace ylist
