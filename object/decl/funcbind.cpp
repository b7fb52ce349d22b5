// Binding application functions: maps of {name, entry} matched by name against the function
// objects of a module, the map each module keeps, the reports of functions left unbound and
// of entries no function took, and the walk that binds a module with what it imports.
#include "object/decl/funcbind.h"

#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func_int.h"

using yfunc::kModule;

namespace {
constexpr int kWalkDepth = 64; // imports nest far less deep; a loop ends here

// Application objects are recognised by the class code 'A','P'; funcbindWalk makes the same test
// on a locked header.
bool isApplication(PK_ID id) {
    return YObjectClassRaw(id)->code == YCode('A', 'P');
}

// Functions of a CICS application are bound by the transaction monitor, never here.
bool funcbindIsCics(PK_ID module) {
    // Only an application can count as CICS; any other module returns false here.
    if (!isApplication(module)) return false;
    YValue transport;
    // The transport is read quietly, and a read that fails counts as not CICS.
    if (!YObjectGetValue(module, YA_transport, nullptr, nullptr, &transport, YMODE_QUIET))
        return false;
    // Only a non-null string exactly equal to "CICS" qualifies; the comparison is case-sensitive.
    return transport.type == DT_string && transport.v.s && std::strcmp(transport.v.s, "CICS") == 0;
}

// The module's function objects (a copy: binding may run rules that change the list).
std::vector<PK_ID> functionsOf(PK_ID module) {
    // Create flag 0: a module without a function vector gets null back, and nothing is created.
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(module, YA_FuncVec, 0));
    if (!vec || !vec->count) return {};
    return std::vector<PK_ID>(vec->data, vec->data + vec->count);
}

// True as soon as the vector exists, even when it is empty; functionsOf then returns an empty list
// and the callers loop over nothing.
bool hasFunctions(PK_ID module) {
    return YObjectQuery(module, YA_FuncVec, 0) != 0;
}

// Which functions of a module's list a binding looks at: all of them for an application,
// else those that belong to the module itself (not the imported ones).
struct FuncbindScope {
    PK_ID module;
    bool application;
    bool cics;
    // A CICS application counts none of its functions, so YFuncBindMap and YFuncListUnbound bind
    // or list nothing for it. An application counts imported functions too. A plain module counts
    // only functions whose owning module is itself.
    bool counts(PK_ID function) const {
        return !cics && (application || YIdModuleObject(function) == module);
    }
};
FuncbindScope scopeOf(PK_ID module) {
    return {module, isApplication(module), funcbindIsCics(module)};
}

// A list on the error window: the head before the first item, ", " before the others.
struct Listing {
    // Both formats are printf-style and take the arguments given to add; YFuncListUnbound passes
    // an object pointer for its $#1T form.
    const char* first;
    const char* next;
    bool any = false;
    template <typename... Args>
    void add(Args... args) {
        // For example, add("a") then add("b") prints "Missing functions: a, b".
        YStreamPrintf(YErrWinStream, any ? next : first, args...);
        any = true;
    }
};

// Null when the function has no label. YFuncBindMap then skips matching, and funcbindShown prints
// it as "".
const char* funcbindNameOf(void* function) {
    PK_ID label = yfunc::labelOf(function);
    return label ? YLabelName(label) : nullptr;
}

const char* funcbindShown(const char* text) {
    return text ? text : "";
}

// Create is 1 only in YFuncBindFunctions; every other caller passes 0 and gets null when no map
// was stored.
YFuncMapTable* storedMap(PK_ID object, intptr_t create) {
    return reinterpret_cast<YFuncMapTable*>(YObjectQuery(object, YA_FuncMap, create));
}

// Binds `object`'s stored map onto `target`, quietly.
void bindStored(PK_ID object, PK_ID target) {
    YFuncMapTable* map = storedMap(object, 0);
    if (map && map->used) YFuncBindMap(map->entries, map->used, target, YFB_QUIET);
}

// A nonzero answer makes the walk call YFuncListUnbound quietly, which gives unbound COBOL
// functions the COBOL mark.
bool funcbindBindLoader(PK_ID id) {
    return YObjectQuery(id, YA_BindLoader, 0) != 0;
}

// Forgets the stored map: the functions it bound lose their entries. A function that holds
// another entry by now (or an object that took a deleted function's identifier) keeps it.
void clearStored(YFuncMapTable* map) {
    // Skips dead identifiers. The class check leaves alone any non-function that took a freed
    // identifier, and the entry check keeps a binding made since.
    for (uint16_t k = 0; k < map->used; ++k) {
        YFuncMapEntry& e = map->entries[k];
        if (YObjectLockGuard lock = YObjectLockGuard::ifLive(e.bound);
            lock && YHeader(lock.object())->cls == &YFunctionClassRec &&
            yfunc::part(lock.object())->entry == e.entry)
            yfunc::part(lock.object())->entry = nullptr;
        // The names are the copies made by appendStored, so the map owns them.
        YMemFree(e.name);
    }
    map->entries = static_cast<YFuncMapEntry*>(YMemFree(map->entries));
    // Resetting both counts lets the next appendStored grow the map from empty.
    map->allocated = map->used = 0;
}

// Appends copies of the pairs; false (the map unchanged) when memory runs out.
bool appendStored(YFuncMapTable* map, const YFuncMapEntry* entries, int count) {
    // The used count is a uint16_t, so the combined count must fit in 65535.
    if (map->used + count > UINT16_MAX) return Y_RAISE(YE_ArgCount, 1);
    // Every name is copied before the array is grown. A failed copy or reallocation then leaves
    // the map exactly as it was.
    std::vector<char*> names(static_cast<size_t>(count), nullptr);
    bool ok = true;
    for (int k = 0; k < count && ok; ++k)
        ok = !entries[k].name || (names[k] = YMemStrdup(entries[k].name)) != nullptr;
    auto* grown = ok ? static_cast<YFuncMapEntry*>(
                           YMemRealloc(map->entries, (map->used + count) * sizeof(YFuncMapEntry)))
                     : nullptr;
    if (!grown) {
        // Frees the copies made so far; slots that were never filled are still null.
        for (char* name : names) YMemFree(name);
        return false;
    }
    // bound starts at 0 and is set only when YFuncBindMap matches the entry to a function.
    for (int k = 0; k < count; ++k) grown[map->used + k] = {names[k], entries[k].entry, 0};
    map->entries = grown;
    map->used = static_cast<uint16_t>(map->used + count);
    // allocated always equals used, so every append reallocates.
    map->allocated = map->used;
    return true;
}

// A module reached through a master import: its map, and the loader's listing when asked.
void walkImportedModule(PK_ID visited, PK_ID parent, PK_ID target, int depth);

void funcbindWalk(void* object, PK_ID target, int depth) {
    PK_ID id = YHeader(object)->id;
    // Depth grows by one for each dialog of a local application and each module parent, so an
    // import loop stops after 64 steps.
    if (depth > kWalkDepth) return;
    // An application binds its own stored map onto the target. When its local value is nonzero,
    // the walk goes on into its dialog.
    if (YHeader(object)->cls->code == YCode('A', 'P')) {
        bindStored(id, target);
        if (funcbindBindLoader(id)) YFuncListUnbound(target, YFB_QUIET);
        YValue local;
        if (YObjectGetValue(id, YA_local, nullptr, nullptr, &local, YMODE_QUIET) && local.v.i)
            if (YObjectLockGuard dialog =
                    YObjectLockGuard::ifLive(static_cast<PK_ID>(YObjectQuery(id, YA_dialog, 0))))
                funcbindWalk(dialog.object(), target, depth + 1);
        return;
    }
    // A module with a master import takes the map of the master's application when there is one.
    // Otherwise the walk goes up to the master's parent.
    if (auto master = static_cast<PK_ID>(YObjectQuery(id, YA_MasterImport, 0))) {
        if (auto application = static_cast<PK_ID>(YObjectQuery(master, YA_application, 0))) {
            bindStored(application, target);
            if (funcbindBindLoader(application)) YFuncListUnbound(target, YFB_QUIET);
            return;
        }
        walkImportedModule(id, static_cast<PK_ID>(YObjectQuery(master, YA_parent, 0)), target,
                           depth);
        return;
    }
    // Only a plain module checks for target 0; the other branches pass it on as it is.
    if (!target) return;
    bindStored(id, target);
    if (funcbindBindLoader(id)) YFuncListUnbound(target, YFB_QUIET);
}

void walkImportedModule(PK_ID visited, PK_ID parent, PK_ID target, int depth) {
    // A dead or missing parent ends the chain silently.
    if (!parent || !YObjectIsLive(parent)) return;
    // A parent that is not a module has its map bound, and the walk stops there.
    if (YObjectClassRaw(parent) != &YModuleClassRec) {
        bindStored(parent, target);
        if (funcbindBindLoader(visited)) YFuncListUnbound(target, YFB_QUIET);
        return;
    }
    YObjectLockGuard lock(parent);
    bindStored(parent, target);
    // The loader listing runs once for the parent's module flag and once more for the visited
    // object's own answer; each is a quiet call.
    if (lock.as<YModuleObject>()->module.flags & YMF_BINDLOADER)
        YFuncListUnbound(target, YFB_QUIET);
    if (funcbindBindLoader(visited)) YFuncListUnbound(target, YFB_QUIET);
    // The parent stays locked while the walk climbs through its own master import or application.
    funcbindWalk(lock.object(), target, depth + 1);
}
} // namespace

int YFuncBindMap(YFuncMapEntry* entries, int count, PK_ID module, uint32_t flags) {
    // Returns 0 without touching the entries when the module is gone or has no function vector.
    if (!module || !YObjectIsLive(module) || !hasFunctions(module)) return 0;
    const bool quiet = flags & YFB_QUIET;
    const FuncbindScope scope = scopeOf(module);
    // One flag per map entry. When count is zero or negative, no entry is looked at and none is
    // reported superfluous.
    std::vector<uint8_t> matched(count > 0 ? static_cast<size_t>(count) : 0, 0);
    Listing missing{"Missing functions: %s", ", %s"};
    for (PK_ID function : functionsOf(module)) {
        if (!scope.counts(function)) continue;
        YObjectLockGuard lock = YObjectLockGuard::ifLive(function);
        if (!lock) continue;
        YFuncPart* f = yfunc::part(lock.object());
        const char* name = funcbindNameOf(lock.object());
        // The first entry with an equal name wins. With two entries named "f", only the first
        // binds, and the second is listed as superfluous.
        for (size_t k = 0; name && k < matched.size(); ++k) {
            if (!entries[k].name || std::strcmp(entries[k].name, name) != 0) continue;
            f->entry = entries[k].entry;
            // Recording the bound function lets clearStored later undo exactly this binding.
            entries[k].bound = function;
            matched[k] = 1;
            break;
        }
        // A function already bound by an earlier map is not listed, because the test is on
        // f->entry and not on this map's match.
        if (!quiet && !f->entry) missing.add(funcbindShown(name));
    }
    // Quiet returns 1 before any superfluous entry is listed.
    if (quiet) return 1;
    if (missing.any) YStreamPutc(YErrWinStream, '\n');
    // An entry with a null name never matches, so it is listed as "".
    Listing superfluous{"Superfluous functions: %s", ", %s"};
    for (size_t k = 0; k < matched.size(); ++k)
        if (!matched[k]) superfluous.add(funcbindShown(entries[k].name));
    if (superfluous.any) YStreamPutc(YErrWinStream, '\n');
    if (missing.any || superfluous.any) YStreamFlush(YErrWinStream, 0);
    return 1;
}

int YFuncBindFunctions(const YFuncMapEntry* entries, int count, PK_ID module, PK_ID target,
                       uint32_t options) {
    if (!module || !YObjectIsLive(module)) return 0;
    // Create 1: the map is created on first use; null means it could not be.
    YFuncMapTable* map = storedMap(module, 1);
    if (!map) return 0;
    // YFB_CLEAR with count 0 only clears, which unbinds whatever the stored map had bound.
    if ((options & YFB_CLEAR) && map->used) clearStored(map);
    if (count > 0) {
        if (!appendStored(map, entries, count)) return 0;
        // The whole stored map, old pairs included, is rebound onto the module itself, never onto
        // target.
        YFuncBindMap(map->entries, map->used, module, YFB_QUIET);
    }
    // Target is bound through YFuncBindModule's walk, so it picks up the maps of what it imports.
    if (target && target != module && YObjectIsLive(target)) YFuncBindModule(target);
    return 1;
}

int YFuncCheckMissing(PK_ID module, uint32_t flags) {
    if (!module || !YObjectIsLive(module)) return 0;
    // CICS modules report success without looking at their functions.
    if (funcbindIsCics(module)) return 1;
    Listing missing{"Missing functions: %s", ", %s"};
    bool any = false;
    // Unlike YFuncListUnbound, every function in the vector is checked, imported ones included,
    // whatever the module kind.
    for (PK_ID function : functionsOf(module)) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(function);
        if (!lock || yfunc::part(lock.object())->entry) continue;
        any = true;
        // Raised once for each unbound function, even when quiet.
        Y_RAISE(YE_MissingFuncs, 1);
        if (!(flags & YFB_QUIET)) missing.add(funcbindShown(funcbindNameOf(lock.object())));
    }
    if (missing.any) {
        YStreamPutc(YErrWinStream, '\n');
        YStreamFlush(YErrWinStream, 0);
    }
    return any ? 0 : 1;
}

int YFuncUnbindAll(PK_ID module) {
    // A gone module still reports 1.
    if (!module || !YObjectIsLive(module)) return 1;
    for (PK_ID function : functionsOf(module))
        if (YObjectLockGuard lock = YObjectLockGuard::ifLive(function))
            yfunc::part(lock.object())->entry = nullptr;
    return 1;
}

int YFuncListUnbound(PK_ID module, uint32_t flags) {
    if (!module || !YObjectIsLive(module) || !hasFunctions(module)) return 0;
    const FuncbindScope scope = scopeOf(module);
    Listing missing{"Missing functions: $#1T", ", $#1T"};
    for (PK_ID function : functionsOf(module)) {
        if (!scope.counts(function)) continue;
        YObjectLockGuard lock = YObjectLockGuard::ifLive(function);
        if (!lock) continue;
        YFuncPart* f = yfunc::part(lock.object());
        // The mark stays in the function, so later checks by entry see COBOL functions as bound.
        if (!f->entry && yfunc::isCobol(f)) f->entry = YFuncCobolMark();
        if (!f->entry && !(flags & YFB_QUIET)) missing.add(lock.object());
    }
    if (missing.any) YStreamPutc(YErrWinStream, '\n');
    return 1;
}

void YFuncBindModule(PK_ID object) {
    // The object is both walked and the target, so a module binds its own map and the maps of what
    // it imports onto itself.
    if (YObjectLockGuard lock = YObjectLockGuard::ifLive(object))
        funcbindWalk(lock.object(), object, 0);
}

void YFuncBindWalk(void* object, PK_ID target) {
    funcbindWalk(object, target, 0);
}
