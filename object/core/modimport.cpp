// The imports of one module: binding them after a binary file was read, loading those that
// are wanted (and the imports of the modules they bring, once per module even when modules
// import each other), activating the module and its imported modules, starting the modules
// with the dialog, detaching them before the module is written and attaching them again
// afterwards.
#include <algorithm>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/importload_int.h"
#include "object/core/label.h"
#include "object/core/thing.h"
#include "object/core/types.h"

using namespace yimport;

namespace {

// The engine-wide load-all switch: every import of a module loads. Internal and off.
constexpr bool kLoadAll = false;

// Modules whose imports are being loaded; a cycle of imports does not enter one again.
std::vector<PK_ID> loading;

// Above 0 while imports are detached for a write.
int detaching = 0;

uint32_t moduleFlags(PK_ID module) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(module);
    if (!held || !(YHeader(held.object())->cls->flags & YCF_LABELS)) return 0;
    return static_cast<YModuleObject*>(held.object())->module.flags;
}

uint32_t importFlags(PK_ID import) {
    YObjectLockGuard held(import);
    return importOf(held)->flags;
}

void copyName(char*& to, const char* from) {
    YMemFree(to);
    to = from ? YMemStrdup(from) : nullptr;
}

// A new definition in the module for an import of its own.
PK_ID newDefinition(PK_ID module, PK_ID import) {
    YCreateArgs args;
    args.cls = &YDefmoduleClassRec;
    args.module = module;
    args.parent = module;
    args.scope = 3;
    const PK_ID definition = YObjectCreate(&args);
    if (!definition) return 0;
    YObjectLockGuard d(definition), i(import);
    YDefmodPart* def = defmodOf(d);
    const YImportPart* imp = importOf(i);
    def->masterImport = import;
    copyName(def->interfaceName, imp->interfaceName);
    copyName(def->implementationName, imp->implementationName);
    return definition;
}

// Gives the import its definition: the one of an enclosing module's import of the same
// name, else a new one. 0 when none could be made.
PK_ID bindOne(PK_ID module, PK_ID parent, PK_ID import) {
    const auto label = static_cast<PK_ID>(YObjectQuery(import, YA_label, 0));
    const auto found =
        parent && label
            ? static_cast<PK_ID>(YObjectQuery(parent, YA_NamedImport,
                                              reinterpret_cast<intptr_t>(YLabelName(label))))
            : 0;
    const bool shared = found && found != import && isImport(found) && definitionOf(found);
    const PK_ID definition = shared ? definitionOf(found) : newDefinition(module, import);
    if (!definition) return 0;
    YObjectLockGuard i(import), d(definition);
    YImportPart* imp = importOf(i);
    imp->flags = shared ? imp->flags & ~YIPF_OWNDEF : imp->flags | YIPF_OWNDEF;
    imp->definition = definition;
    YIdVecInsert(&defmodOf(d)->imports, nullptr, import, YPOS_APPEND);
    return definition;
}

// Marks the imports to load: all with the load-all switch; else, when one of them wants
// nothing, the links the module uses mark theirs (YM_MARKIMPORTS).
void markWanted(PK_ID module, const std::vector<PK_ID>& imports) {
    bool idle = false;
    for (PK_ID import : imports) {
        YObjectLockGuard held(import);
        uint32_t& flags = importOf(held)->flags;
        if (kLoadAll) {
            flags |= YIPF_LOAD;
        } else if (!(flags & YIPF_WANTS)) {
            idle = true;
            break;
        } else {
            flags |= YIPF_LOADATSTART;
        }
    }
    if (idle) YObjectMarkImports(module);
}

// Loads the wanted imports of a module, then the imports of each module loaded.
int loadWanted(PK_ID module) {
    std::vector<PK_ID> imports;
    for (PK_ID id : moduleList(module, YModuleList::Import))
        if (isImport(id)) imports.push_back(id);
    markWanted(module, imports);
    if (!(moduleFlags(module) & YMF_IMPORTSBOUND)) std::reverse(imports.begin(), imports.end());
    for (PK_ID import : imports) {
        if (!YObjectIsLive(import)) continue;
        const uint32_t flags = importFlags(import);
        if (!(flags & YIPF_WANTS)) continue;
        const int loaded = YImportLoad(import, (flags & YIPF_LOADIMMEDIATE) != 0);
        {
            YObjectLockGuard held(import);
            importOf(held)->flags &= ~uint32_t{YIPF_LOADIMMEDIATE};
        }
        if (!loaded) return 0;
        if (stateOf(import) < YIPS_CONNECTED) continue;
        const PK_ID implementation = implementationOf(definitionOf(import));
        if (!implementation) YInternalError(kModule, __LINE__, "connected import without module");
        if (!YModuleLoadImports(implementation)) return 0;
    }
    return 1;
}

// Raises the module's activation counter: false when it had reached 2.
bool countActivation(PK_ID module) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(module);
    if (!held || !(YHeader(held.object())->cls->flags & YCF_LABELS)) return false;
    auto* wsi = static_cast<YModuleWsi*>(YWsiPart(held.object()));
    if (!wsi || wsi->activations >= 2) return false;
    ++wsi->activations;
    return true;
}

std::vector<PK_ID> implementations(PK_ID module) {
    std::vector<PK_ID> out;
    for (PK_ID definition : moduleList(module, YModuleList::Defmod))
        if (PK_ID implementation = implementationOf(definition)) out.push_back(implementation);
    return out;
}

std::vector<PK_ID> recordsOf(PK_ID module) {
    YObjectLockGuard held(module);
    return copyOf(static_cast<YUserdataObject*>(held.object())->userdata.records);
}

} // namespace

int YModuleBindImports(PK_ID module) {
    module = YIdModuleObject(module);
    PK_ID parent = 0;
    {
        YObjectLockGuard held(module);
        YModulePart* p = &static_cast<YModuleObject*>(held.object())->module;
        p->flags |= YMF_IMPORTSBOUND;
        YModuleListOf(held.object(), YModuleList::Defmod)->count = 0; // stale ids of the file
        parent = p->parent;
    }
    std::vector<PK_ID> imports;
    for (PK_ID id : moduleList(module, YModuleList::Import))
        if (isImport(id)) imports.push_back(id);
    for (PK_ID import : imports) {
        YObjectLockGuard held(import);
        YImportPart* imp = importOf(held);
        imp->definition = 0;
        imp->state = YIPS_BOUND;
        imp->counted = false;
    }
    int result = 1;
    for (PK_ID import : imports)
        if (!bindOne(module, parent, import)) result = 0;
    for (PK_ID import : imports)
        if (definitionOf(import) && (importFlags(import) & YIPF_CONNECT) &&
            !YImportConnect(import, 0))
            result = 0;
    if (YClassDerives(YObjectClassRaw(module), &YDialogClassRec))
        result = YModuleActivate(module, 1) && YModuleActivate(module, 0) && result;
    return result;
}

int YModuleLoadImports(PK_ID module) {
    module = YIdModuleObject(module);
    if (std::find(loading.begin(), loading.end(), module) != loading.end()) return 1;
    loading.push_back(module);
    const int result = loadWanted(module);
    loading.erase(std::find(loading.begin(), loading.end(), module));
    return result;
}

int YModuleActivate(PK_ID module, int pass) {
    if (!module) return 1;
    if (!countActivation(module)) return 1;
    if (pass) {
        if (moduleList(module, YModuleList::Import).empty()) return 1;
        for (PK_ID implementation : implementations(module))
            if (!YModuleActivate(implementation, 1)) return 0;
        if (moduleFlags(module) & YMF_IMPORTSBOUND) YObjectActivate(module, 0, 0);
        return 1;
    }
    int result = 1;
    for (PK_ID implementation : implementations(module))
        if (!YModuleActivate(implementation, 0)) result = 0;
    std::vector<PK_ID> objects = moduleList(module, YModuleList::Model);
    for (PK_ID id : moduleList(module, YModuleList::Child)) objects.push_back(id);
    for (PK_ID id : recordsOf(module)) objects.push_back(id);
    for (PK_ID id : objects)
        if (YObjectIsLive(id)) YObjectPropagate(id, 4);
    return result;
}

int YModuleStartImports(PK_ID module) {
    for (PK_ID import : moduleList(YIdModuleObject(module), YModuleList::Import)) {
        if (!isImport(import) || stateOf(import) != YIPS_CONNECTED) continue;
        if (PK_ID implementation = implementationOf(definitionOf(import))) {
            YImportServices.startDialog(implementation);
            setState(import, YIPS_STARTED);
        }
    }
    return 1;
}

int YModuleDetachImports(PK_ID module) {
    module = YIdModuleObject(module);
    std::vector<PK_ID> imports = moduleList(module, YModuleList::Import);
    std::reverse(imports.begin(), imports.end());
    ++detaching;
    int result = 1;
    for (PK_ID import : imports) {
        if (!isImport(import)) continue;
        const PK_ID definition = definitionOf(import);
        const PK_ID implementation = implementationOf(definition);
        if (stateOf(import) >= YIPS_CONNECTED && implementation) {
            // Unmatched, the references would stay on the module's objects, which a file of
            // this module cannot hold.
            if (YImportMatch(import, implementation)) {
                YObjectRebindLinks(module, module, import, 0);
                YObjectRebindLinks(import, import, import, 0);
            } else {
                result = 0;
            }
        }
        YObjectLockGuard d = YObjectLockGuard::ifLive(definition);
        if (d && YHeader(d.object())->cls == &YDefmoduleClassRec)
            YIdVecRemoveLast(&defmodOf(d)->imports, nullptr, import);
    }
    --detaching;
    return result;
}

int YModuleAttachImports(PK_ID module) {
    module = YIdModuleObject(module);
    int result = 1;
    for (PK_ID import : moduleList(module, YModuleList::Import)) {
        if (!isImport(import)) continue;
        const PK_ID definition = definitionOf(import);
        {
            YObjectLockGuard d = YObjectLockGuard::ifLive(definition);
            if (!d || YHeader(d.object())->cls != &YDefmoduleClassRec) continue;
            YIdVector& users = defmodOf(d)->imports;
            if (std::find(users.data, users.data + users.count, import) ==
                    users.data + users.count &&
                !YIdVecInsert(&users, nullptr, import, YPOS_APPEND))
                result = 0;
        }
        const PK_ID implementation = implementationOf(definition);
        if (stateOf(import) < YIPS_CONNECTED || !implementation) continue;
        if (!YImportMatch(import, implementation)) {
            result = 0;
            continue;
        }
        YObjectRebindLinks(import, import, import, 1);
        YObjectRebindLinks(module, module, import, 1);
    }
    return result;
}

bool YModuleDetaching() {
    return detaching > 0;
}
