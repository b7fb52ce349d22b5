// Helpers of the attribute handlers of the resources with variants: index and value checks
// with the errors every resource class gives, and the entry of the current variant.
#pragma once

#include <cstdint>

#include "object/core/dispatch.h"
#include "object/resources/varesrc.h"

namespace yresattr {
constexpr const char* kModule = "object/varesrc"; // the tag of the checks' errors

// Each raises the error and answers false when the check fails.
bool noIndex(const YMessage* msg);
// An enumeration index within first..last (IndexType, IndexRange).
bool enumIndex(const YMessage* msg, unsigned first, unsigned last, unsigned* which);
// An integer value within low..high (TypeClash, BadValue).
bool intValue(const YMessage* msg, int low, int high, int* value);
// An enumeration value within first..last (TypeClash, BadValue).
bool enumValue(const YMessage* msg, unsigned first, unsigned last, unsigned* which);
// A string or the current-language string of a text, at most `max` characters (TypeClash,
// NotClassText, BadValue); null after an error.
const char* textValue(const YMessage* msg, unsigned max);
// The current entry of a kind: the current key's, else key 0's; null when none.
const YVaresrcEntry* current(void* object, YVariantKind kind);
// Stores an entry under the kind's current key; a failure raises CannotAssign.
bool storeCurrent(void* object, YVariantKind kind, const YVaresrcEntry* entry);
// Answers of a get.
int answerInt(YMessage* msg, int value, PK_Type type = DT_integer);
int answerText(YMessage* msg, const char* text);
int unavailable();

// The ends of a resource class's handlers, for what the class leaves to its parent: an
// unindexed `.parentattr` answers `listAttr`, the module's list of the class; the query
// ParentVecAttr answers `listVec`, that list's query.
int passOn(YMessage* msg, const YClassRecord& cls, PK_Attribute listAttr);
intptr_t queryPassOn(void* object, PK_Attribute query, intptr_t arg, const YClassRecord& cls,
                     PK_Attribute listVec);
} // namespace yresattr

// Tells the window system that what the resource draws has changed (its native handle is
// rebuilt and its users redraw).
void YVaresrcChanged(void* object);
