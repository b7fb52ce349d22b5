// What the record code writers share: a record's rows in the order of `.itemorder`.
#pragma once

#include <cstdint>
#include <vector>

#include "object/decl/recgen.h"

namespace yrecgen {

constexpr const char* kModule = "object/recgen";

// One row of a record's info table: a member or a child record.
struct Item {
    PK_ID child = 0;       // a child record, else 0
    PK_Attribute attr = 0; // a member's label
    const YRecGenType* type = nullptr;
    uint16_t elements = 0; // array size, 0 for a single value
    uint16_t length = 0;   // string length
    bool writable = false; // kind 2, or kind 1 of one element (the COBOL statements)
};

// The live record behind a record or a link to one, 0 for anything else.
PK_ID recordOf(PK_ID id);
// The rows of a record; a sparse member is left out, with a warning when `warn` is set.
std::vector<Item> itemsOf(PK_ID record, bool warn);
// The record whose structure a child is written as: its model when it is named by it.
PK_ID structOf(PK_ID child, bool* byModel);
const char* labelOf(PK_ID record);
std::vector<PK_ID> childrenOf(PK_ID record);

} // namespace yrecgen
