// Inside the `import` class: the part accessors, the window-system part and the attribute
// handlers shared by its files.
#pragma once

#include <vector>

#include "object/core/import.h"
#include "object/core/slot.h"

namespace yimport {
inline constexpr const char* kModule = "object/import";

// The window-system part: the flag word, then where the interface file was read from.
struct Wsi {
    uint32_t flags;
    uint32_t word;
    char* fileLocation; // owned, or null
};

inline YImportPart* part(void* object) {
    return YImportPartOf(object);
}
inline PK_ID ownId(void* object) {
    return YHeader(object)->id;
}
inline YClassRecord* parentClass() {
    return YImportClassRec.parent;
}
// The class defaults of the import part (state 1, all else 0).
extern const YImportPart kClassDefaults;

inline bool isImport(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), &YImportClassRec);
}
// A copy of a list's entries, so that a walk survives changes of the list.
inline std::vector<PK_ID> snapshot(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

// The definition of an import, locked for as long as the guard lives; empty when the import
// has none (or what it names is no definition).
inline YObjectLockGuard definitionOf(void* object) {
    PK_ID def = part(object)->definition;
    if (!def || !YObjectIsLive(def) || YObjectClassRaw(def) != &YDefmoduleClassRec) return {};
    return YObjectLockGuard(def);
}
// The module object that holds the import runs (window-system flag bit 2).
bool importerRunning(void* object);
// Replaces an owned string by a copy of `text` (null clears it); false when memory ran out.
bool replaceName(char** slot, const char* text);

// The attribute handlers of `classfunc`: 1 done, 0 failed.
int setAttribute(YMessage* msg);
int getAttribute(YMessage* msg);
int setInterfaceFile(YMessage* msg); // `.interfacefile`
} // namespace yimport
