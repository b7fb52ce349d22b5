// Text helpers: conversion of a typed value to text or integer form, bounded copies,
// case-insensitive comparison and a doubly linked list.
#pragma once

#include <cstddef>

#include "file/value.h"

// Converts `value` to the datatype that `out` holds: DT_integer or DT_string. 1 on success,
// 0 when the value has no such form (a name that does not exist raises IndexRange, an object
// that is not alive InvObjID). An object reference gives its label name, a text its string
// in the current language. A string result is borrowed: it lives as long as the value, the
// name table or the text it came from.
int YValueToText(const YValue* value, YValue* out);
// Turns a name into a value: an attribute name (".visible") gives an attribute, a class
// name a class value holding the class code, then datatype names, enumeration names,
// method names (":insert") and event names, and "true" and "false" a boolean; the first exact match
// wins. 1 when a value was made into *out, 0 (and *out untouched) for an unknown name.
int YValueFromText(const char* name, YValue* out);

// Kinds of values that have names: boolean, class, event, attribute, datatype, enum and
// method.
bool YValueNamedKind(PK_Type type);
// The name of such a value, or null when it has none.
const char* YValueName(const YValue* value);

// Copies at most n characters of `source` and fills the rest of the n with `fill`;
// `destination` holds n + 1 characters, the terminator at position n.
void YStrCopyPad(const char* source, char* destination, size_t n, char fill);
// Copies at most n characters of `source`, up to the first `stop` or the end, and
// terminates (`destination` holds n + 1 characters); `trim` removes trailing blanks and
// tabs. Answers the length of the copy.
size_t YStrCopyUntil(const char* source, char* destination, size_t n, char stop, bool trim);
// Compare with lower-case letters taken as upper case: the difference of the first
// differing characters so converted, 0 when equal. YStrNCaseCmp looks at most at n.
// A null source or text counts as empty in these copies and comparisons.
int YStrCaseCmp(const char* a, const char* b);
int YStrNCaseCmp(const char* a, const char* b, size_t n);

// A node of a doubly linked list that ends in null both ways; a record kept in such a list
// starts with one.
struct YListNode {
    YListNode* next = nullptr;
    YListNode* prev = nullptr;
};
// Links `node` in after `at`.
void YListInsertAfter(YListNode* at, YListNode* node);
// Takes `node` out of its list and clears its two links.
void YListUnlink(YListNode* node);
