// The mapping layer's result codes and its one error report: the failure line with the
// place it was raised and the engine's error list below it, to the engine's trace and to
// the server's log.
#pragma once

#if defined(__GNUC__)
#define MAP_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define MAP_PRINTF(f, a)
#endif

// Result codes of every operation; the host receives them as the reply's status.
enum map_rc : int {
    MAP_OK = 0,
    MAP_FAILED = 1,    // an engine call failed, an inconsistency, a value of the wrong type
    MAP_NOLOAD = 2,    // a dialog or text file could not be read or written
    MAP_NOMEM = 5,     // a record buffer could not be had
    MAP_NOTFOUND = 7,  // no such path, object, function or rule; path too long
    MAP_UNDEFINED = 8, // an attribute name is not known
    MAP_BAD = 11,      // bad model, value, type or record text; internally: not emulated
};

// Writes "ERROR code: message, (module:line)" and one "> text" line per engine error,
// newest first, and returns code. The message is a printf format: host text only ever
// goes in as an argument.
int map_error(const char* module, int line, int code, const char* format, ...) MAP_PRINTF(4, 5);

// map_error with the calling module's kModule and this line.
#define MAP_ERROR(code, ...) map_error(kModule, __LINE__, (code), __VA_ARGS__)
