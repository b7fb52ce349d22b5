// Inside the records of the resources with variants: the file form of each class's entries
// and the little-endian byte helpers the three files share.
#pragma once

#include <cstdint>

#include "file/lebytes.h"
#include "object/core/class.h"
#include "object/resources/varesrc.h"

namespace ybileres {

// How the entries of one class travel. Every entry begins with {u16 size, u16 key} in both
// forms; the size of each form is its own. The callers write and read that header, the kind
// the bytes behind it.
struct EntryKind {
    const YClassRecord* cls;
    // The size of a stored entry's file form; 0 when the entry cannot be carried.
    unsigned (*fileSize)(const YVaresrcEntry* e);
    // Writes the file form of a stored entry behind its header.
    void (*encode)(const YVaresrcEntry* e, uint8_t* out);
    // The size a file entry of `size` bytes (header included) takes when stored; 0 when the
    // entry is malformed.
    unsigned (*check)(const uint8_t* in, unsigned size);
    // Stores a checked file entry behind the header of an entry of the checked size.
    void (*decode)(const uint8_t* in, unsigned size, YVaresrcEntry* out);
    // Notes what a decoded entry names for the end of the load (null: nothing).
    void (*note)(YVaresrcEntry* e);
};

// The kind of the entries of a class (its own or its nearest parent's); null for none.
const EntryKind* kindOf(const YClassRecord* cls);

// The file form of a data-exchange entry (20 bytes): presence marks, counts and capacities
// of the type and action lists, whose records follow the object's image record.
enum : unsigned {
    DX_TYPES = 4,         // u32 mark
    DX_TYPE_COUNT = 8,    // u16
    DX_TYPE_CAP = 10,     // u16
    DX_ACTIONS = 12,      // u32 mark
    DX_ACTION_COUNT = 16, // u16
    DX_ACTION_CAP = 18,   // u16
    DX_FILE_SIZE = 20,
};

} // namespace ybileres
