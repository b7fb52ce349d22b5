// Text helpers: conversion of a typed value to text or integer form.
#pragma once

#include "object/value.h"

// Converts `value` to the datatype that `out` holds: DT_integer or DT_string. 1 on success,
// 0 when the value has no such form (a name that does not exist raises IndexRange). A
// string result is borrowed: it lives as long as the value or the name table it came from.
int YValueToText(const YValue* value, YValue* out);
