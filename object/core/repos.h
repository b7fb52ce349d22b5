// The repository interface: the operations through which the object store, the dialog file
// reader and writer, the rule printer and the label resolver ask a model repository. This
// build has no repository behind it; every slot answers at once (see repos.cpp). A binding
// may put its own functions into the table.
#pragma once

#include <array>
#include <cstdint>

#include "pk.h"

struct YStream;

// What a caller hands to a repository operation; each operation reads what it needs.
struct YReposArgs {
    PK_ID object = 0;              // the object asked about
    const char* reposId = nullptr; // a repository identification text
    YStream* stream = nullptr;     // where a print operation writes
    intptr_t arg = 0;              // anything else the operation takes
};

using YReposFunc = intptr_t (*)(const YReposArgs& args);

// The slots by their users.
enum class YReposSlot : uint8_t {
    Inherit = 0,   // class inheritance
    FileRead1 = 1, // dialog file reader and writer (1 to 5)
    FileRead2 = 2,
    FileNote = 3,
    FileWrite1 = 4,
    FileWrite2 = 5,
    Slot6 = 6,
    Slot7 = 7,
    Slot8 = 8,
    Slot9 = 9,
    Release = 10,  // reference release
    Parse = 11,    // script parser
    FindById = 12, // the object of a repository ID (0: none)
    Assign = 13,   // value assignment
    PrintRef = 14, // writes an object's repository reference on a stream
    Delete1 = 15,  // object deletion
    Delete2 = 16,
    Slot17 = 17,
};
constexpr unsigned YREPOS_SLOTS = 18;

// The table the callers go through.
extern std::array<YReposFunc, YREPOS_SLOTS> YReposInterface;

// Calls one slot.
inline intptr_t YReposCall(YReposSlot slot, const YReposArgs& args) {
    return YReposInterface[static_cast<unsigned>(slot)](args);
}
// Puts the answering functions of this build back into every slot.
void YReposReset();
