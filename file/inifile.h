// Ini files: a reader that keeps every file it has read and answers typed lookups by file,
// section and key. Writing ini files is not available.
#pragma once

#include "file/value.h"

// Looks up `key` in `section` of the ini file `file` and puts its value in *out (datatype and
// payload; the flags stay). A null or empty section names the lines before the first section
// header. Names of files, sections and keys match without regard to case. `wanted`:
// - DT_void or DT_anyvalue: the value as it is stored (a string until a typed lookup
//   converted it);
// - DT_boolean: exactly "true" or "false"; the entry becomes a boolean;
// - DT_integer: decimal digits only (the empty text is 0), up to 2147483647; the entry
//   becomes an integer;
// - DT_string: a string as it is, a boolean as "true" or "false", an integer as its decimal
//   text in a buffer that the next such lookup overwrites.
// A string result is borrowed from the cache: it lives until a typed lookup converts that
// entry or the cache is freed. The file is found through YFileFind, with the current
// directory, /usr/etc and /etc for a search list that is not set, and read once: later
// changes on disk are not seen. Lines the reader cannot take are reported ('W') and skipped.
// Answers 1, or 0 with error XXXX alone on the stack (no such file, section or key, or a
// value of another form).
int YIniRead(const char* file, const char* section, const char* key, PK_Type wanted, YValue* out);
// Not available: raise error XXXX and answer 0.
int YIniWrite(const char* file, const char* section, const char* key, const YValue* value);
int YIniFlush(const char* file);
// Frees every file read (at shut-down).
void YIniRelease();
