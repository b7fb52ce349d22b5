// Inside the label tables: the locked module that every operation works under and the storage
// steps (entries, name pools, the sorted index, bound-list nodes) that the label sources share.
// Nothing outside object/label*.cpp includes this header.
#pragma once

#include <cstdint>

#include "object/core/label.h"
#include "object/core/slot.h"
#include "pk.h"

namespace ylabel {

constexpr const char* kModule = "object/label";
constexpr unsigned kMaxLabels = 0xFFFF; // label numbers are 16 bits
constexpr unsigned kMaxNodes = 0xFFFF;  // node numbers 0..0xFFFE; 0xFFFF ends a list

// The module object of a label or module ID, locked while the holder lives, and the slot of
// its label table. A module object whose class owns no label table is an internal error; a
// module-like object without the module's record layout has no table (slot null).
class ModuleLabels {
  public:
    explicit ModuleLabels(PK_ID id);
    YLabelTable* table() const { return slot_ ? *slot_ : nullptr; }
    YLabelTable** slot() const { return slot_; }
    PK_ID module() const { return held_.id(); }

  private:
    YObjectLockGuard held_;
    YLabelTable** slot_ = nullptr;
};

// The entry of a label number; a number outside 1..capacity or a free entry is an internal
// error.
YLabelEntry& entryOf(YLabelTable* table, unsigned number);
const char* nameOf(const YLabelTable* table, const YLabelEntry& entry);
// Binary search of the sorted index: the label number, or 0 when absent and then the place
// where the name belongs.
unsigned findName(const YLabelTable* table, const char* name, unsigned* place);

// Storage steps of a new label. The first two only make room and change no label; the third
// commits the name; the last cannot fail.
int reserveEntry(YLabelTable** slot, PK_ID moduleBits); // 0: AllocFail or the table is full
int reserveIndex(YLabelTable* table);                   // 0: AllocFail or the index is full
int storeName(YLabelTable* table, const char* name, uint16_t* ref); // 0: LabelsFull
unsigned commitEntry(YLabelTable* table, unsigned place, uint16_t nameRef, uint16_t uses,
                     uint8_t unique);

// Bound-list nodes: pool number & 3 of the label. reserveNodes makes sure `count` nodes can
// be taken (0: no node to be had).
int reserveNodes(YLabelTable* table, unsigned number, unsigned count);
uint16_t takeNode(YLabelTable* table, unsigned number, uint16_t object, uint16_t next);
void giveNode(YLabelTable* table, unsigned number, uint16_t node);
inline YLabelNode& nodeAt(YLabelTable* table, unsigned number, uint16_t node) {
    return table->nodePools[number & 3].nodes[node];
}

// Whether an object is a `link` (its own class, not the one it stands for).
bool isLink(PK_ID object);

} // namespace ylabel
