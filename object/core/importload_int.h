// Helpers shared by the files that load, match and unload imports: class tests, the parts of
// an import and of its definition, and copies of the lists the walks go through (a walk
// sends messages that may change the list it walks).
#pragma once

#include <vector>

#include "object/core/defmod.h"
#include "object/core/import.h"
#include "object/core/module.h"
#include "object/core/slot.h"

namespace yimport {

constexpr const char* kModule = "object/import";

bool isImport(PK_ID id);
bool isLink(PK_ID id);

// The parts of locked objects.
inline YImportPart* importOf(const YObjectLockGuard& held) {
    return YImportPartOf(held.object());
}
inline YDefmodPart* defmodOf(const YObjectLockGuard& held) {
    return YDefmodPartOf(held.object());
}

// A copy of a list.
inline std::vector<PK_ID> copyOf(const YIdVector& vec) {
    return {vec.data, vec.data + vec.count};
}
// A copy of one list of a module object (empty for a dead one).
std::vector<PK_ID> moduleList(PK_ID module, YModuleList which);

// The module a definition holds (0 when none).
PK_ID implementationOf(PK_ID definition);
// The import's definition and state.
PK_ID definitionOf(PK_ID import);
uint16_t stateOf(PK_ID import);
void setState(PK_ID import, uint16_t state);

// Pairs an object with a link: each becomes the other's partner. A match that fails clears
// the pairs it made: while a journal is open, each pair is written into it.
void pair(PK_ID object, PK_ID link);
struct PairJournal {
    PairJournal();
    ~PairJournal();
    PairJournal(const PairJournal&) = delete;
    PairJournal& operator=(const PairJournal&) = delete;
    // Clears the partner words of every pair made while the journal was open.
    void undo();
    std::vector<PK_ID> pairs; // object, link, object, link ...
    PairJournal* outer;
};

} // namespace yimport
