// Helpers shared by the files of the function class: the part of a record and the fields
// of its flag word.
#pragma once

#include "object/decl/func.h"

namespace yfunc {

constexpr const char* kModule = "object/func";
constexpr PK_Type kRecord = 47;
constexpr PK_Type kLink = 50;
constexpr PK_Type kApplication = 46;

inline YFuncPart* part(void* object) {
    return &static_cast<YFuncObject*>(object)->func;
}
inline unsigned kindOf(const YFuncPart* f) {
    return (f->flags & YFF_KIND) >> YFF_KINDSHIFT;
}
inline unsigned languageOf(const YFuncPart* f) {
    return f->flags & YFF_LANGUAGE;
}
inline bool isCobol(const YFuncPart* f) {
    return languageOf(f) == 5 || languageOf(f) == 6;
}
// The label that names the function, 0 for none.
inline PK_ID labelOf(void* object) {
    return static_cast<YFuncObject*>(object)->resrc.label;
}

// The attribute handlers of `classfunc`: 1 handled, 0 failed, -1 for the parent class.
int getAttribute(YMessage* msg);
int setAttribute(YMessage* msg);

} // namespace yfunc
