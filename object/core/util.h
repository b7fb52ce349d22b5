// Small helpers shared by many modules: a growable array of fixed-size elements and
// operations on single values that depend on no object (unify, compare, copy, clear).
#pragma once

#include <cstdint>

#include "file/value.h"

// A growable array. Its capacity follows from the count alone (see YArrayCapacity), so no
// capacity is stored.
struct YArray {
    int32_t count;
    int32_t elementSize;
    void* storage;
};

// Elements held for a count: 1, 2, 4 for counts 1 to 3, then the count rounded up to 16;
// -1 for a count too large to hold.
int32_t YArrayCapacity(int32_t count);
YArray* YArrayNew(int32_t elementSize, int32_t count); // null when memory runs out
void YArrayFree(YArray** array);                       // sets *array to null
// n <= 0 empties the array. 0 when memory runs out (the array unchanged).
int YArrayResize(YArray* array, int32_t n);
// Stores a copy of the element (null: nothing copied) at `index`; the count becomes
// index + 1 in every case, so a store below the end shortens the array.
int YArraySet(YArray* array, int32_t index, const void* element);
void* YArrayAt(const YArray* array, int32_t index); // null outside 0..count-1
int YArrayGet(const YArray* array, int32_t index, void* out);

// Brings two values to one datatype; 1 when they share one afterwards. With `toText` the
// non-string side is printed as a string (texts become their current-language string).
int YValueUnify(YValue* a, YValue* b, int toText);
int YValueEqual(const YValue* a, const YValue* b);
// Prints the value into a scratch text and makes it a string holding that text, valid until
// the next call.
const char* YValueToString(YValue* value);
// Copies the value; a string is duplicated (null as ""). 1 only when a string was duplicated.
int YValueCopy(YValue* dst, const YValue* src);
void YValueClear(YValue* value); // frees a string, leaves the value void
void YValueForgetId(YValue* value, PK_ID id);
// As YValueCopy and YValueClear, with the text in memory another module may own and free
// (GlobalAlloc on Windows, the plain heap elsewhere).
int YValueCopyGlobal(YValue* dst, const YValue* src);
void YValueClearGlobal(YValue* value);
