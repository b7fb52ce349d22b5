// The helpers of the loading files: class tests, the fields of imports and definitions, and
// the partner words of matched pairs with the journal that lets a failed match clear them.
#include "file/error.h"
#include "object/core/importload_int.h"
#include "object/core/thing.h"

namespace yimport {

namespace {
PairJournal* openJournal = nullptr;

void clearPartner(PK_ID id, PK_ID was) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (held && YHeader(held.object())->partner == was) YHeader(held.object())->partner = 0;
}
} // namespace

bool isImport(PK_ID id) {
    YClassRecord* cls = id ? YObjectClassRaw(id) : nullptr;
    return cls && YClassDerives(cls, &YImportClassRec);
}

bool isLink(PK_ID id) {
    return id && YObjectClassRaw(id) == &YLinkClassRec;
}

std::vector<PK_ID> moduleList(PK_ID module, YModuleList which) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(module);
    if (!held || !(YHeader(held.object())->cls->flags & YCF_LABELS)) return {};
    return copyOf(*YModuleListOf(held.object(), which));
}

PK_ID implementationOf(PK_ID definition) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(definition);
    if (!held || YHeader(held.object())->cls != &YDefmoduleClassRec) return 0;
    PK_ID child = defmodOf(held)->child;
    return YObjectIsLive(child) ? child : 0;
}

PK_ID definitionOf(PK_ID import) {
    YObjectLockGuard held(import);
    return importOf(held)->definition;
}

uint16_t stateOf(PK_ID import) {
    YObjectLockGuard held(import);
    return importOf(held)->state;
}

void setState(PK_ID import, uint16_t state) {
    YObjectLockGuard held(import);
    importOf(held)->state = state;
}

void pair(PK_ID object, PK_ID link) {
    {
        YObjectLockGuard a(object), b(link);
        YHeader(a.object())->partner = link;
        YHeader(b.object())->partner = object;
    }
    if (openJournal) {
        openJournal->pairs.push_back(object);
        openJournal->pairs.push_back(link);
    }
}

PairJournal::PairJournal() : outer(openJournal) {
    openJournal = this;
}

PairJournal::~PairJournal() {
    // What an inner match paired belongs to the outer one too.
    if (outer) outer->pairs.insert(outer->pairs.end(), pairs.begin(), pairs.end());
    openJournal = outer;
}

void PairJournal::undo() {
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        clearPartner(pairs[k], pairs[k + 1]);
        clearPartner(pairs[k + 1], pairs[k]);
    }
    pairs.clear();
}

} // namespace yimport
