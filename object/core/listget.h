// Reading one entry of an object list a container holds (its children, a window's menus): by
// a 1-based index, the first or the last, and the count, as a get message answers them.
#pragma once

#include <cstdint>

struct YMessage;
struct YIdVector;

enum class YListPick : uint8_t { Index, First, Last, Count };

// Answers `msg` with the picked entry typed `datatype`, or the count: 1; 0 with IndexType
// (an index of the wrong type), NoChild (an empty list) or IndexRange raised, tagged with the
// caller's `module`.
int YObjectListGet(YMessage* msg, const YIdVector& list, YListPick pick, uint8_t datatype,
                   const char* module);
