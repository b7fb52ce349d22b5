// Text helpers: conversion of a typed value to text or integer form.
#pragma once

#include "file/value.h"

// Converts `value` to the datatype that `out` holds: DT_integer or DT_string. 1 on success,
// 0 when the value has no such form (a name that does not exist raises IndexRange). A
// string result is borrowed: it lives as long as the value or the name table it came from.
int YValueToText(const YValue* value, YValue* out);
// Turns a name into a value: an attribute name (".visible") gives an attribute, a class
// name a class value holding the class code, then datatype names, enumeration names, and
// "true" and "false" a boolean; the first exact match wins. 1 when a value was made into
// *out, 0 (and *out untouched) for an unknown name.
int YValueFromText(const char* name, YValue* out);

// Kinds of values that have names: boolean, class, event, attribute, datatype, enum and
// method.
bool YValueNamedKind(PK_Type type);
// The name of such a value, or null when it has none.
const char* YValueName(const YValue* value);
