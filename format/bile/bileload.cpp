// The load dispatcher: file name -> stream -> parser or binary loader.
#include "format/bile/bile.h"

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/module.h"
#include "object/core/slot.h"

namespace {

constexpr const char* kModule = "file/bile";

// The directory of the file goes to the module's window-system part, where .FileLocation
// reads it.
void setFileLocation(PK_ID id, const YStream* s) {
    if (!s->dirPart || !YClassDerives(YObjectClass(id), &YModuleClassRec)) return;
    auto* header = static_cast<YObjectHeader*>(YObjectLock(id));
    if (!header) return;
    if (auto* wsi = static_cast<YModuleWsi*>(YWsiPart(header))) {
        char* copy = YMemStrdup(s->dirPart);
        if (copy) {
            YMemFree(wsi->fileLocation);
            wsi->fileLocation = copy;
        }
    }
    YObjectUnlock(id, header);
}

// A loaded object is no longer "started": bit 1 of its window-system flag word is cleared.
void clearStarted(PK_ID id) {
    auto* header = static_cast<YObjectHeader*>(YObjectLock(id));
    if (!header) return;
    if (auto* flags = static_cast<uint32_t*>(header->wsi)) *flags &= ~0x2u;
    YObjectUnlock(id, header);
}

} // namespace

void (*YBileLoaded)(PK_ID id) = nullptr;

PK_ID YBileLoadStream(YStream* s, const char* name, unsigned mode, int kind, PK_ID importer,
                      PK_ID owner) {
    PK_ID result = 0;
    switch (static_cast<unsigned>(kind) & 0xC07) {
    case YSM_TEXT:
        if (mode == YBILE_DIALOG) {
            result = YParseDialog(s, name);
        } else {
            YTrace(YT_ML, "loading text module %s", name);
            result = YParseModule(s, name, importer, owner, 0);
            YTrace(YT_ME, "text module %s loaded", name);
        }
        // What a failed parse created up to its error is reachable by no one: it goes.
        if (!result) {
            if (PK_ID partial = YParseFailedResult()) YObjectDelete(partial, 0, 1, 0, 1);
        }
        break;
    case YSM_DIALOG:
        if (mode == YBILE_DIALOG) {
            result = YBileLoadBinary(s, 0);
        } else {
            YTrace(YT_ML, "loading binary module %s", name);
            result = YBileLoadBinary(s, owner);
            YTrace(YT_ME, "binary module %s loaded", name);
        }
        if (!result) Y_RAISE(YE_DileLoadFailed, 1);
        // A dialog or module of its own (not a dump) binds its imports again.
        if (result && YBileKind() != 3) YModuleBindImports(result);
        break;
    default: YInternalError(kModule, __LINE__, "bad stream kind"); break;
    }
    if (result) setFileLocation(result, s);
    YStreamClose(s);
    return result;
}

PK_ID YBileLoadDialogStream(YStream* s, const char* name, int kind) {
    return YBileLoadStream(s, name, YBILE_DIALOG, kind, 0, 0);
}

PK_ID YBileLoad(unsigned mode, const char* name, const char* path, PK_ID importer, PK_ID owner) {
    int kind = 0;
    PK_ID result = 0;
    if (name && name[0] == '=') {
        result = YBileExtLoad(name, 1);
    } else if (YStream* s = YFileOpenIn(name, static_cast<uint16_t>(mode), &kind, path)) {
        result = YBileLoadStream(s, name, mode, kind, importer, owner);
    }
    if (!result) {
        Y_RAISE(YE_OpenDileFail, 1);
        return 0;
    }
    clearStarted(result);
    if (YBileLoaded) YBileLoaded(result);
    return result;
}

PK_ID YBileLoadDialog(const char* name, const char* path) {
    return YBileLoad(YBILE_DIALOG, name, path, 0, 0);
}

PK_ID YBileLoadModule(const char* name, const char* path, PK_ID importer, PK_ID owner) {
    if (owner) {
        auto location = YObjectQuery(YIdModuleObject(owner), YA_FileLocation, 0);
        YFileSetReferencePath(reinterpret_cast<const char*>(location));
    }
    return YBileLoad(YBILE_MODULE, name, path, importer, owner);
}
