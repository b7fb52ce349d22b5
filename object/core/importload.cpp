// Loading, connecting and unloading the module of an import. The module is read once per
// definition; each import that connects to it pairs its links with the module's exports and
// has the references to its links rebound to the objects behind them. The last import that
// was connected without force stops the module when it unloads.
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "file/trace.h"
#include "object/core/importload_int.h"
#include "object/core/thing.h"
#include "object/core/types.h"

using namespace yimport;

namespace {

// Reads the definition's implementation file; the module read, or 0 after the error line.
PK_ID readModule(PK_ID import, PK_ID definition) {
    const char* name = nullptr;
    {
        YObjectLockGuard held(definition);
        name = defmodOf(held)->implementationName;
    }
    const auto dialog = static_cast<PK_ID>(YObjectQuery(import, YA_dialog, 0));
    PK_ID module =
        name && *name ? YImportServices.loadModule(name, nullptr, dialog, definition) : 0;
    if (!module) {
        YStreamPrintf(YErrWinStream, "Error: Unable to load module %S\n", name ? name : "");
        YStreamFlush(YErrWinStream, 0);
        return 0;
    }
    // The loader hangs the module under its owner; one read some other way is placed here.
    if (implementationOf(definition) != module) {
        int position = YPOS_APPEND;
        YObjectAcceptChild(definition, module, &position, 0);
    }
    return module;
}

// The importing module is started (the started bit of its window-system part).
bool importerStarted(PK_ID import) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(YIdModuleObject(import));
    return held && (YWsiFlags(held.object()) & YWSI_STARTED);
}

// YM_REBIND to the import and to its module object: references between the links and the
// objects behind them go the way of the connect flag.
void importloadRebind(PK_ID import, int connect) {
    const PK_ID module = YIdModuleObject(import);
    YObjectRebindLinks(import, import, import, connect);
    YObjectRebindLinks(module, module, import, connect);
}

void importloadSetFlag(PK_ID import, uint32_t bits, bool on) {
    YObjectLockGuard held(import);
    uint32_t& flags = importOf(held)->flags;
    flags = on ? flags | bits : flags & ~bits;
}

// The definition's count of imports connected without force.
uint32_t importloadCountOf(PK_ID definition) {
    YObjectLockGuard held(definition);
    return defmodOf(held)->count;
}

// Enters or leaves the count; an import counts at most once.
void enterCount(PK_ID import, PK_ID definition, bool enter) {
    YObjectLockGuard held(import), def(definition);
    bool& counted = importOf(held)->counted;
    if (enter == counted) return;
    uint32_t& n = defmodOf(def)->count;
    if (!enter && n == 0) YInternalError(kModule, __LINE__, "definition count 0 at unload");
    n = enter ? n + 1 : n - 1;
    counted = enter;
}

bool isCounted(PK_ID import) {
    YObjectLockGuard held(import);
    return importOf(held)->counted;
}

// Loads the module's imports and activates it; 1 when all succeeded.
int prepareModule(PK_ID module) {
    return YModuleLoadImports(module) && YModuleActivate(module, 1) && YModuleActivate(module, 0);
}

} // namespace

PK_ID YImportLoadModule(PK_ID import, int force) {
    const PK_ID definition = definitionOf(import);
    PK_ID module = implementationOf(definition);
    uint16_t state = stateOf(import);
    if (state <= YIPS_BOUND) {
        if (!module && !(module = readModule(import, definition))) return 0;
        setState(import, state = YIPS_MODULE);
    }
    if (force || state == YIPS_MODULE) {
        if (!YImportMatch(import, module)) return 0;
        setState(import, YIPS_MATCHED);
    }
    return module;
}

int YImportLoad(PK_ID import, int force) {
    if (!definitionOf(import)) YInternalError(kModule, __LINE__, "import without definition");
    if (!YImportLoadModule(import, force)) return 0;
    if (force || stateOf(import) == YIPS_MATCHED) {
        importloadRebind(import, 1);
        YImportPropagate(YIdModuleObject(import), 1);
        setState(import, YIPS_CONNECTED);
        if (!force) enterCount(import, definitionOf(import), true);
    }
    return 1;
}

int YImportConnect(PK_ID import, int immediate) {
    if (!isImport(import)) return Y_RAISE(YE_NotClassImport, 1);
    int result = YImportLoad(import, 0);
    if (result && stateOf(import) == YIPS_CONNECTED) {
        const PK_ID module = implementationOf(definitionOf(import));
        if (!module) YInternalError(kModule, __LINE__, "connected import without module");
        result = prepareModule(module);
        if (result && importerStarted(import)) {
            YImportServices.startDialog(module);
            setState(import, YIPS_STARTED);
        }
    }
    importloadSetFlag(import, YIPF_LOAD, result != 0);
    if (immediate) importloadSetFlag(import, YIPF_LOADIMMEDIATE, result != 0);
    YObjectStart(import);
    return result;
}

// The last import connected without force stops the module; an import loaded with force
// never entered the count and stops it only when no counted import holds it.
int YImportUnload(PK_ID import, int deleteFlag) {
    if (!isImport(import)) return Y_RAISE(YE_NotClassImport, 1);
    const PK_ID definition = definitionOf(import);
    if (!definition) YInternalError(kModule, __LINE__, "import without definition");
    if (stateOf(import) >= YIPS_CONNECTED) {
        const PK_ID module = implementationOf(definition);
        const bool counted = isCounted(import);
        if (module && importloadCountOf(definition) == (counted ? 1u : 0u)) {
            YTrace(YT_MU, "module $I", module);
            YImportServices.stopDialog(module, deleteFlag);
        }
        // A module gone meanwhile took its references with it: nothing is left to rebind.
        if (module) {
            if (!YImportMatch(import, module)) return 0;
            importloadRebind(import, 0);
            YImportPropagate(YIdModuleObject(import), 0);
        }
        setState(import, YIPS_MATCHED);
        enterCount(import, definition, false);
    }
    YObjectQuery(import, YA_ResetLink, 0);
    setState(import, YIPS_BOUND);
    importloadSetFlag(import, YIPF_LOAD, false);
    return 1;
}
