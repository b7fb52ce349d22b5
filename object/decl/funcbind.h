// Binding application functions: the application hands over tables of {name, entry} pairs;
// they are matched by name against the function objects of a dialog or module, and the
// entry is stored in each function that matched. A module keeps the maps it was given
// (`.FuncMap`) so that its functions can be bound again when it starts.
#pragma once

#include <cstdint>

#include "object/core/funcmap.h"
#include "pk.h"

enum : uint32_t {
    YFB_CLEAR = 0x1,    // YFuncBindFunctions: forget the stored map first
    YFB_QUIET = 0x1000, // list neither missing nor superfluous functions
};

// The entry of a COBOL function that counts as bound without an entry of its own.
inline PK_EntryFunc YFuncCobolMark() {
    return reinterpret_cast<PK_EntryFunc>(~uintptr_t{0});
}

// Binds the functions of `module` (all of them for an application) to the entries of a map
// by name; unless quiet, lists the functions left unbound and the entries no function took
// on the error window. 0 when the module is gone or has no functions.
int YFuncBindMap(YFuncMapEntry* entries, int count, PK_ID module, uint32_t flags);
// Appends a map to the module's stored map (forgetting the stored one first with YFB_CLEAR,
// which unbinds what it had bound), binds the whole stored map quietly, then binds `target`
// when it is another live module. 0 when the module is gone or memory runs out.
int YFuncBindFunctions(const YFuncMapEntry* entries, int count, PK_ID module, PK_ID target,
                       uint32_t options);
// Raises MissingFuncs for every function of the module without entry and, unless quiet,
// lists them; 1 when there is none.
int YFuncCheckMissing(PK_ID module, uint32_t flags);
// Clears the entry of every function of the module.
int YFuncUnbindAll(PK_ID module);
// COBOL functions without entry count as bound from now on; unless quiet, the functions
// still unbound are listed. 0 when the module is gone or has no functions.
int YFuncListUnbound(PK_ID module, uint32_t flags);
// The walk of YFuncBindModule (object/core/funcmap.h) from a locked object, binding onto
// `target`.
void YFuncBindWalk(void* object, PK_ID target);

// Declaration parts, one at a time. Operations of YFuncSetDeclPart: 1 kind, 2 language,
// 3 result type, 4 parameter datatype and size at a position (appends at count + 1,
// truncates with datatype 0), 5 callback event bit (value 1 sets, 0 clears), 6 parameter
// direction, 7 parameter name or record; `name` is a label (a record label for records).
// 1 done, 0 refused.
int YFuncSetDeclPart(PK_ID function, int operation, int position, int value, int extra,
                     const char* name);
// Operations of YFuncGetDeclPart: 1 kind, 2 language, 3 result type, 4 datatype of
// parameter `index` (0 outside) with its size and name, 5 callback event bit, 6 direction
// of parameter `index` with its size. `size` and `name` may be null.
int YFuncGetDeclPart(PK_ID function, int operation, int index, int* size, const char** name);
