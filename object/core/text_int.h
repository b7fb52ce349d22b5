// Inside the text class: what its sources share. Nothing outside object/text*.cpp and
// object/core/strtab.cpp includes this header.
#pragma once

#include "file/error.h"
#include "object/core/slot.h"
#include "object/core/text.h"

namespace ytext {

constexpr const char* kModule = "object/text";

inline YTextObject* textObject(void* object) {
    return static_cast<YTextObject*>(object);
}
inline YTextPart* textPart(void* object) {
    return &textObject(object)->text;
}
inline bool isText(void* object) {
    return object && YHeader(object)->cls == &YTextClassRec;
}
// An anonymous text: a string literal of its module, without parent or label.
inline bool isAnonymous(void* object) {
    return textObject(object)->resrc.parent == 0;
}

// The string of the first entry when it has language 0, else "".
const char* defaultString(const YTextPart* text);
// The entry of a language, or null.
YTextEntry* findEntry(YTextPart* text, unsigned language);
// Frees the cached translation.
void dropCache(YTextPart* text);

// The string table of the module of an object (null when its module object keeps none),
// with the module object locked for as long as the holder lives.
class ModuleTable {
  public:
    explicit ModuleTable(PK_ID anyId);
    YStringTable* table() const { return table_; }
    PK_ID module() const { return module_.id(); }

  private:
    YObjectLockGuard module_;
    YStringTable* table_ = nullptr;
};

// The 0-based place of a text in its module's table, or -1.
int tablePlace(const YStringTable* table, PK_ID text, const char* string);
// Moves the entry at `from` so that it stands at `to` (both 0-based, in the table as it is).
void tableMove(YStringTable* table, int from, int to);
// After the default string of an anonymous text (locked) changed to `string`: the text moves
// to its sorted place, and a different text with the same string is merged into it (its
// references are moved to this text and it is deleted). `string` must stay valid.
void tableFollow(PK_ID text, const char* string);

// The open YTextBatch of a module object, seen from the table's users (each does nothing and
// answers 0 or false without one): whether there is one; the waiting text with a string; a new text
// made to wait instead of entering the table; how many texts wait; a dying text taken out of the
// batch (a waiting one, or any while the held ones are released); the waiting texts merged now.
// With `known` set the batch also knows the table's texts: no need to search the table itself.
bool batchOpen(PK_ID module);
PK_ID batchFind(PK_ID module, const char* string, bool* known = nullptr);
bool batchAdd(PK_ID module, PK_ID text, const char* string);
unsigned batchWaiting(PK_ID module);
bool batchLeave(PK_ID module, PK_ID text, const char* string);
void batchMerge(PK_ID module);

} // namespace ytext
