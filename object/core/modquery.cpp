// The internal queries of the module class: its flags and relations, its lists, the search
// of a child by label and of a child's place, the default object of a class (made on
// demand), imports found by name, and its memory.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"
#include "object/core/funcmap.h"
#include "object/core/import.h"
#include "object/core/link.h"
#include "object/core/module_int.h"
#include "object/core/root.h"
#include "object/core/slot.h"

using namespace ymodule;

namespace {
intptr_t modqueryFlag(void* object, uint32_t bit) {
    return (part(object)->flags & bit) != 0;
}

// Forwards the query to the parent module; 0 without a parent, which callers cannot tell from a
// parent answering 0.
intptr_t ofParent(void* object, PK_Attribute query, intptr_t arg = 0) {
    PK_ID parent = part(object)->parent;
    return parent ? YObjectQuery(parent, query, arg) : 0;
}

PK_ID masterImport(void* object) {
    return static_cast<PK_ID>(ofParent(object, YA_MasterImport));
}

bool started(void* object) {
    return YWsiFlags(object) & YWSI_STARTED;
}

// Each ID of the lists in kSearchOrder is matched against the search in place; the Model list is
// skipped once YCS_DONE is set, possibly by an earlier list. The answer is the parent class's, so
// matches are read from the search.
intptr_t modqueryNamedChild(void* object, YChildSearch* search, intptr_t arg) {
    for (L which : kSearchOrder) {
        if (which == L::Model && (search->flags & YCS_DONE)) continue;
        const YIdVector* vec = list(object, which);
        for (uint16_t k = 0; k < vec->count; ++k) YThingMatchLabel(vec->data[k], search);
    }
    return parentClass()->queryfunc(object, YA_NamedChild, arg);
}

// One label count for the child runs across every list in kPlaceOrder, so the position counts the
// same-label objects of earlier lists as well.
intptr_t modqueryChildIndex(void* object, YChildPlace* place) {
    YLabelCount count = YLabelCountFor(place->child);
    for (L which : kPlaceOrder) YLabelCountList(list(object, which), &count);
    return count.position;
}

// Gives a 1-based index in the first list holding the child and sets the attribute of that list; a
// child third in the Form list gives 3. Defmod is searched only after kPlaceOrder, and 0 means not
// found.
intptr_t modqueryChildObjIdx(void* object, YChildPlace* place) {
    auto placeIn = [&](L which) -> intptr_t {
        const YIdVector* vec = list(object, which);
        for (uint16_t k = 0; k < vec->count; ++k)
            if (vec->data[k] == place->child) {
                // kLists is indexed by the list enum, so its entries must stay in that order.
                place->attribute = kLists[static_cast<unsigned>(which)].attribute;
                return k + 1;
            }
        return 0;
    };
    for (L which : kPlaceOrder)
        if (intptr_t at = placeIn(which)) return at;
    return placeIn(L::Defmod);
}

// The module's default object of a class, made when there is none yet.
PK_ID modqueryDefaultObject(void* object, const YClassRecord* cls) {
    YModulePart* p = part(object);
    // Classes numbered YCLASS_OBJECTS or above have no slot, and a module without a defaults table
    // has none.
    if (!cls || cls->number >= YCLASS_OBJECTS || !p->defaults) return 0;
    PK_ID& slot = p->defaults[cls->number];
    // A dead default is forgotten so a new one is made in its place.
    if (slot && !YObjectIsLive(slot)) slot = 0;
    if (!slot) {
        YCreateArgs args;
        args.cls = const_cast<YClassRecord*>(cls);
        args.module = ownId(object);
        args.parent = ownId(object);
        args.name = cls->keyword;
        args.scope = 1;
        // The class's create function returns the object locked; it is unlocked by its ID before
        // the slot takes it.
        void* made = cls->createfunc(&args);
        if (!made) return 0;
        PK_ID id = YHeader(made)->id;
        YObjectUnlock(id, made);
        if (!YObjectIsLive(id)) return 0; // nothing took it
        slot = id;
    }
    // The caller gets the slot's link target, not always the stored ID.
    return YLinkTarget(slot);
}

bool labelIs(PK_ID id, const char* name) {
    auto label = static_cast<PK_ID>(YObjectQuery(id, YA_label, 0));
    return label && std::strcmp(YLabelName(label), name) == 0;
}

// An import found by name: with the global switch the master imports of the default modules
// first, then the module's own imports; `.NamedImport` then asks the enclosing module.
PK_ID namedImport(void* object, const char* name, bool climb) {
    if (!name) return 0;
    // Only the climbing query consults the environment switch; each enclosing module asked through
    // the parent applies it again.
    if (climb && YEnvGet("PK_GLOBAL_MODULES")) {
        for (PK_ID defmod : snapshot(list(object, L::Defmod))) {
            auto master = static_cast<PK_ID>(YObjectQuery(defmod, YA_MasterImport, 0));
            if (master && labelIs(master, name)) return master;
        }
    }
    for (PK_ID import : snapshot(list(object, L::Import)))
        if (labelIs(import, name)) return import;
    // Climbs with YA_NamedImport, so the search goes up through every enclosing module until one
    // answers.
    if (climb)
        return static_cast<PK_ID>(
            ofParent(object, YA_NamedImport, reinterpret_cast<intptr_t>(name)));
    return 0;
}

intptr_t modqueryMemory(void* object, intptr_t arg) {
    YModulePart* p = part(object);
    auto* counter = reinterpret_cast<YMemoryCounter*>(arg);
    // Capacities, not counts, are charged, and a defaults table costs its full size however many
    // slots are used.
    for (const YIdVector& vec : p->lists)
        *counter += static_cast<YMemoryCounter>(vec.capacity * sizeof(PK_ID));
    *counter += static_cast<YMemoryCounter>(YStringTableBytes(&p->strings));
    if (p->defaults) *counter += static_cast<YMemoryCounter>(YCLASS_OBJECTS * sizeof(PK_ID));
    return parentClass()->queryfunc(object, YA_Memory, arg);
}

intptr_t modqueryBindLoader(void* object, intptr_t arg) {
    YModulePart* p = part(object);
    // Asked with 1, the flag is set for good; any nonzero argument then answers from the flag.
    // With 0, a clear flag and a master import, the master's answer is passed on, e.g. a nested
    // module inherits its loader binding.
    if (arg == 1) p->flags |= YMF_BINDLOADER;
    PK_ID master = masterImport(object);
    if (arg || (p->flags & YMF_BINDLOADER) || !master) return modqueryFlag(object, YMF_BINDLOADER);
    return YObjectQuery(master, YA_BindLoader, arg);
}

// `.FuncMap`: the stored function map; asked with 1, it is made when there is none.
intptr_t funcMap(void* object, intptr_t create) {
    YModulePart* p = part(object);
    // Only an argument of exactly 1 creates the zeroed map; other values just read it and may
    // return 0.
    if (!p->funcMap && create == 1)
        p->funcMap = static_cast<YFuncMapTable*>(YMemCalloc(sizeof(YFuncMapTable)));
    return reinterpret_cast<intptr_t>(p->funcMap);
}

intptr_t firstOf(void* object, L which) {
    const YIdVector* vec = list(object, which);
    return vec->count ? vec->data[0] : 0;
}
} // namespace

intptr_t YModuleQuery(void* object, PK_Attribute query, intptr_t arg) {
    YModulePart* p = part(object);
    PK_ID id = ownId(object);
    // List queries are answered before the switch with a pointer to the live vector, so a list
    // attribute hides any case below with the same number.
    for (const ListInfo& info : kLists)
        if (info.vecQuery == query) return reinterpret_cast<intptr_t>(list(object, info.which));
    switch (query) {
    case YA_visible: return modqueryFlag(object, YMF_VISIBLE);
    case YA_real_visible:
        // Reports visible only while the module's window is realized as well.
        return modqueryFlag(object, YMF_REALVISIBLE) && (YWsiFlags(object) & YWSI_REALIZED);
    case YA_sensitive:
    // Both sensitivity queries read the same stored flag.
    case YA_real_sensitive: return modqueryFlag(object, YMF_SENSITIVE);
    case YA_Editable: return modqueryFlag(object, YMF_EDITABLE);
    case YA_EditToolhelp: return modqueryFlag(object, YMF_EDITTOOLHELP);
    case YA_ModuleBehaviour: return YHeader(object)->cls != &YDialogClassRec; // a real dialog: 0
    case YA_parent:
    case YA_Definition: return p->parent;
    // The outermost module, having no parent, answers with its own ID.
    case YA_dialog: return p->parent ? ofParent(object, YA_dialog) : id;
    case YA_label:
        // The optional out-argument is always cleared; the module reports no further label data
        // there.
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0;
        return p->label;
    case YA_module:
        // A module's own ID must have object number 1.
        if (YIdObject(id) != 1) YInternalError(kModule, __LINE__, nullptr);
        return id;
    case YA_aggreg: return id;
    case YA_static: return ofParent(object, YA_static);
    case YA_database: return firstOf(object, L::Database);
    case YA_form: return firstOf(object, L::Form);
    case YA_Realized: return (YWsiFlags(object) & YWSI_REALIZED) != 0;
    case YA_Connection: {
        PK_ID master = masterImport(object);
        return master ? YObjectQuery(master, YA_Connection, 0) : 0;
    }
    case YA_MasterImport: return masterImport(object);
    case YA_ResetLink:
        // Only the exact module class passes the query on; derived classes such as dialogs answer
        // 0.
        return YHeader(object)->cls == &YModuleClassRec ? ofParent(object, YA_ResetLink, arg) : 0;
    // A started module is never destroyable; otherwise the parent class decides.
    case YA_Destroyable: return started(object) ? 0 : parentClass()->queryfunc(object, query, arg);
    case YA_BindLoader: return modqueryBindLoader(object, arg);
    case YA_FuncMap: return funcMap(object, arg);
    case YA_FileLocation: {
        auto* w = wsi(object);
        return reinterpret_cast<intptr_t>(w ? w->fileLocation : nullptr);
    }
    case YA_NamedChild:
        return modqueryNamedChild(object, reinterpret_cast<YChildSearch*>(arg), arg);
    case YA_ChildIndex: return modqueryChildIndex(object, reinterpret_cast<YChildPlace*>(arg));
    case YA_ChildObjIdx: return modqueryChildObjIdx(object, reinterpret_cast<YChildPlace*>(arg));
    case YA_Default:
        return modqueryDefaultObject(object, reinterpret_cast<const YClassRecord*>(arg));
    case YA_NamedImport:
    case YA_NamedImportModule:
        // YA_NamedImportModule searches only this module's imports, without the global switch or
        // the parent.
        return namedImport(object, reinterpret_cast<const char*>(arg), query == YA_NamedImport);
    case YA_Memory: return modqueryMemory(object, arg);
    default: return parentClass()->queryfunc(object, query, arg);
    }
}
