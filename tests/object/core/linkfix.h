// A fixture for links and module definitions: dialog module D with a definition `NDef` whose
// module N holds a real object `Button`, and in D a stand-in import of N (answering N's
// definition, holding its links with counted references) with the link `Button`. Tests pair
// a link and its object by hand, as a loaded import would.
#pragma once

#include <string>

#include "../modfix.h"
#include "file/stream.h"
#include "object/core/defmod.h"
#include "object/core/link.h"

// The stand-in import: its links, and the definition it answers to `.Definition`.
struct FakeImportObject {
    YObjectHeader header;
    YIdVector links;
    PK_ID definition;
    int32_t isStatic; // `.static`, set by a link used under a parent of its own
};
extern YClassRecord FakeImportClass;

// Whether an ID list holds the object.
inline bool Holds(const YIdVector* vec, PK_ID id) {
    for (uint16_t k = 0; vec && k < vec->count; ++k)
        if (vec->data[k] == id) return true;
    return false;
}

class LinkTest : public ModuleTest {
  protected:
    void SetUp() override;

    // A link of D under the stand-in import (or `parent`), of class `code` and a scope.
    PK_ID NewLink(const char* name, uint16_t code, int scope = YLS_INSTANCE, PK_ID parent = 0);
    // Sets the partner words of a link and of the object it stands for.
    void Pair(PK_ID link, PK_ID real);
    PK_ID PartnerOf(PK_ID id);
    std::string Id(PK_ID id, unsigned flags);
    // Message 20 as an import sends it to an object: from `from`, for the import.
    void Rebind(PK_ID to, PK_ID from, int connect) {
        YObjectRebindLinks(to, static_cast<intptr_t>(from), static_cast<intptr_t>(imp_), connect);
    }

    PK_ID d_ = 0, def_ = 0, n_ = 0, real_ = 0, imp_ = 0, link_ = 0;
};
