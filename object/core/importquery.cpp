// The internal queries of an import: its flags and relations, what its definition knows, the
// search of a child among its links and in its module, the binding loader, the reset of its
// links and its memory.
#include <cstring>

#include "object/core/import_int.h"
#include "object/core/types.h"

using namespace yimport;

namespace {
// Answers 1 when the bit is set in the import's flags and 0 otherwise, so each flag query returns
// a plain truth value rather than the masked bit.
intptr_t importqueryFlag(void* object, uint32_t bit) {
    return (part(object)->flags & bit) != 0;
}

// Hands the query to the definition's own query function while the definition is locked; an import
// without a definition answers 0.
intptr_t importqueryOfDefinition(void* object, PK_Attribute query, intptr_t arg) {
    YObjectLockGuard def = definitionOf(object);
    return def ? YHeader(def.object())->cls->queryfunc(def.object(), query, arg) : 0;
}

// The search is fed each live link first, then the definition's implementation module when it is
// live, and last the parent class's own search.
intptr_t importqueryNamedChild(void* object, intptr_t arg) {
    auto* search = reinterpret_cast<YChildSearch*>(arg);
    for (PK_ID link : snapshot(part(object)->links))
        if (YObjectIsLive(link)) YThingMatchLabel(link, search);
    auto module = static_cast<PK_ID>(importqueryOfDefinition(object, YA_Implementation, 0));
    if (module && YObjectIsLive(module)) YThingMatchLabel(module, search);
    return parentClass()->queryfunc(object, YA_NamedChild, arg);
}

// The import that made its definition asks its application (or else its parent); the others
// ask that import. A chain of imports that leads back to itself answers 0.
intptr_t importqueryBindLoader(void* object, intptr_t arg) {
    // Shared by every call, it counts how deeply forwarded queries are nested, so a loop through
    // several imports ends after 64 steps instead of recursing without end.
    static int depth = 0;
    constexpr int kMaxDepth = 64;
    YImportPart* p = part(object);
    PK_ID next = 0;
    if (p->flags & YIPF_OWNDEF)
        next = p->application ? p->application : p->parent;
    else
        next = static_cast<PK_ID>(importqueryOfDefinition(object, YA_MasterImport, 0));
    // A direct self-reference, a dead or missing target and a depth of 64 all answer 0.
    if (!next || next == ownId(object) || !YObjectIsLive(next) || depth >= kMaxDepth) return 0;
    ++depth;
    intptr_t answer = YObjectQuery(next, YA_BindLoader, arg);
    --depth;
    return answer;
}

// Sends YA_ResetLink with the same argument to each live link, using a snapshot of the list, and
// always answers 1.
intptr_t resetLinks(void* object, intptr_t arg) {
    for (PK_ID link : snapshot(part(object)->links))
        if (YObjectIsLive(link)) YObjectQuery(link, YA_ResetLink, arg);
    return 1;
}

intptr_t importqueryMemory(void* object, intptr_t arg) {
    YImportPart* p = part(object);
    auto* counter = reinterpret_cast<YMemoryCounter*>(arg);
    *counter += static_cast<YMemoryCounter>(p->links.capacity * sizeof(PK_ID));
    for (const char* name : {p->interfaceName, p->implementationName})
        if (name) *counter += static_cast<YMemoryCounter>(std::strlen(name));
    return parentClass()->queryfunc(object, YA_Memory, arg);
}
} // namespace

intptr_t YImportQuery(void* object, PK_Attribute query, intptr_t arg) {
    YImportPart* p = part(object);
    switch (query) {
    case YA_parent: return p->parent;
    case YA_count:
    case YA_dialog:
    case YA_application:
    case YA_importedmodule:
    case YA_Connection:
    case YA_InterfaceName:
    case YA_ImplementationName:
    case YA_MasterImport:
    // Answered by the definition, so these read 0 while the import has none.
    case YA_Implementation: return importqueryOfDefinition(object, query, arg);
    case YA_aggreg: return ownId(object);
    case YA_label:
        // When the caller passes somewhere to write, it receives 0 beside the label.
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0;
        return p->label;
    case YA_load: return importqueryFlag(object, YIPF_LOAD);
    case YA_static: return importqueryFlag(object, YIPF_STATIC);
    case YA_LoadAtStart: return importqueryFlag(object, YIPF_LOADATSTART);
    case YA_LoadImmediate: return importqueryFlag(object, YIPF_LOADIMMEDIATE);
    case YA_Definition: return p->definition;
    case YA_NamedChild: return importqueryNamedChild(object, arg);
    case YA_BindLoader: return importqueryBindLoader(object, arg);
    case YA_ResetLink: return resetLinks(object, arg);
    case YA_Memory: return importqueryMemory(object, arg);
    default: return parentClass()->queryfunc(object, query, arg);
    }
}
