// Writing binary dialog files (one dialog or module, or a dump of every dialog) and reading
// their objects: the top level, each object's children up to its end marker, and the text
// form of a module for "save". A load either places every object of the file or none: what
// a failed load placed is taken back before it returns. A file of one dialog or module holds
// its imports unconnected; a dump holds them as they were, with the modules they loaded.
#include <cstdint>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/module.h"
#include "object/core/root.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/thing.h"

namespace {

constexpr const char* kModule = "file/bile";
constexpr size_t kBiledumpBufferSize = 8192;

int listPosition(const YIdVector* list, PK_ID id) {
    for (uint16_t k = 0; k < list->count; ++k)
        if (list->data[k] == id) return k + 1;
    return 0;
}

// The objects of the file after its header, up to the end-of-file marker.
int writeObjects(PK_ID id, uint16_t kind) {
    if (kind != 3) {
        return YModuleBinWrite(id, YIdModuleObject(id)) &&
               YBileWriteRecord(YBILE_END_MODULE, 0, nullptr, 0, 1);
    }
    int ok = 1;
    const YIdVector* dialogs = YRootTopObjects();
    for (uint16_t k = 0; k < dialogs->count; ++k) {
        const PK_ID dialog = dialogs->data[k];
        ok &= YModuleBinWrite(dialog, YIdModuleObject(dialog));
        ok &= YBileWriteRecord(YBILE_END_MODULE, 0, nullptr, 0, 1);
    }
    return ok;
}

int writeFile(const char* name, PK_ID id, uint16_t kind) {
    YStream* s = YFileOpenOut(name, YSM_DIALOG, kBiledumpBufferSize);
    if (!s) {
        Y_RAISE(YE_OpenDileFail, 1);
        return 0;
    }
    YBileWriteBegin(s, kind);
    int ok = YBileWriteHeader(id);
    if (ok) {
        ok = writeObjects(id, kind);
        // The end-of-file marker makes the file whole: without it the write failed.
        if (ok && !YBileWriteFileEnd()) ok = Y_RAISE(YE_XXXX, 1);
        if (!ok) Y_RAISE(YE_XXXX, 0);
    }
    YBileWriteEnd();
    if (!YStreamClose(s) && ok) ok = Y_RAISE(YE_XXXX, 0);
    return ok;
}

// A top-level object read: into the root object's list, or to its owner.
int biledumpPlace(PK_ID id, PK_ID owner) {
    const bool dialog = YClassDerives(YObjectClass(id), &YDialogClassRec);
    if (dialog || !owner) {
        return YRootListModule(&YRoot, id, YPOS_APPEND) ? 1 : Y_RAISE(YE_XXXX, 1);
    }
    if (!YObjectIsLive(owner)) return YBileCorrupt(__LINE__);
    int position = YPOS_APPEND;
    if (!YObjectAcceptChild(owner, id, &position, 0)) return Y_RAISE(YE_XXXX, 1);
    if (auto* object = static_cast<YModuleObject*>(YObjectPeek(id))) object->module.parent = owner;
    return 1;
}

// Reads the top-level objects of the file: the last one read (for a dump, the owner, which
// must be one of its dialogs), or 0.
PK_ID readTop(PK_ID owner) {
    PK_ID result = 0;
    bool ownerRead = false;
    while (YBileNextType() != YBILE_END_FILE) {
        YClassRecord* cls = YClassByCode(YBileNextType());
        if (!cls || (cls != &YDialogClassRec && cls != &YModuleClassRec))
            return YBileCorrupt(__LINE__);
        const PK_ID id = cls->readfunc(cls, 0);
        if (!id) {
            YReport('E', "Failed to load '$C'", cls);
            return 0;
        }
        if (!YBileLoadChildren(id)) return Y_RAISE(YE_XXXX, 0);
        if (YBileKind() != 3) YObjectRebaseIfLoaded(id);
        if (!biledumpPlace(id, owner)) return 0;
        ownerRead = ownerRead || id == owner;
        result = YBileKind() == 3 ? owner : id;
    }
    if (YBileKind() == 3 && result && !ownerRead) return YBileCorrupt(__LINE__);
    return result;
}

} // namespace

int YBileWriteDump(const char* name, PK_ID id, int kind) {
    if (kind < 1 || kind > 3) YInternalError(kModule, __LINE__, "bad file kind");
    YBileSetKind(static_cast<uint16_t>(kind));
    void* object = nullptr;
    int position = 0, detached = 1;
    if (kind != 3) {
        object = YObjectLock(id);
        if (!(YHeader(object)->cls->flags & YCF_LABELS)) YInternalError(kModule, __LINE__, nullptr);
        position = listPosition(YRootTopObjects(), id);
        if (!position) position = listPosition(YRootModules(), id);
        if (position) YRootUnlistModule(&YRoot, id);
        // The file carries the imports unconnected and no definitions: binding them after
        // the load connects them again. Imports that cannot be detached would leave
        // references to their modules' objects, which the file cannot hold.
        detached = YModuleDetachImports(id);
        YBileDefinitionLabelsAside(id);
    }
    if (kind != 3) YRuleDropModuleCode(id);
    for (uint16_t k = 0; kind == 3 && k < YRootTopObjects()->count; ++k)
        YRuleDropModuleCode(YRootTopObjects()->data[k]);
    int ok = detached ? writeFile(name, id, static_cast<uint16_t>(kind)) : Y_RAISE(YE_XXXX, 0);
    if (kind != 3) {
        YBileDefinitionLabelsBack();
        // The live module goes on with its imports as they were before the write.
        if (!YModuleAttachImports(id)) ok = Y_RAISE(YE_XXXX, 1);
        if (position) YRootListModule(&YRoot, id, position);
        YObjectUnlock(id, object);
    }
    return ok;
}

PK_ID YBileLoadDump(PK_ID owner) {
    if (YBileKind() == 3 && YRootTopObjects()->count != 0) {
        YReport('E', "Unable to load dump file");
        return 0;
    }
    YBileLoadBegin();
    PK_ID result = readTop(owner);
    if (!result && YErrorStackCount() == 0) YBileCorrupt(__LINE__);
    return YBileLoadFinish(result != 0) ? result : 0;
}

int YBileLoadChildren(PK_ID parent) {
    while (YBileNextType() != YBILE_END_MODULE) {
        YClassRecord* cls = YClassByCode(YBileNextType());
        // Dialogs and modules begin a file's top level; only there can they be read.
        if (!cls || !cls->readfunc || (cls->flags & YCF_LABELS)) {
            YReport('E', "No loader for '$C'", cls);
            return Y_RAISE(YE_XXXX, 1);
        }
        const PK_ID id = cls->readfunc(cls, parent);
        if (!id) {
            YReport('E', "Failed to load '$C'", cls);
            return Y_RAISE(YE_XXXX, 1);
        }
        // Its reader is done with it: what the end of the load checks is taken now.
        YBileLoadNoteRead(id);
        // In a dump, the module a definition holds follows it.
        if (YBileKind() == 3 && cls == &YDefmoduleClassRec && !YBileReadDefmodModule(id))
            return Y_RAISE(YE_XXXX, 1);
    }
    uint16_t type = 0;
    uint32_t value = 0, length = 0;
    void* end = YBileRead(&type, &value, &length, YBILE_END_MODULE);
    if (!end) return 0;
    YMemFree(end);
    return length == 0 ? 1 : YBileCorrupt(__LINE__);
}

int YBileSaveText(PK_ID id, const char* name, int flag) {
    if (name && name[0] == '=') return YBileExtSave(id, name);
    YStream* s = name ? YFileOpenOut(name, static_cast<uint16_t>(YSM_TEXT), kBiledumpBufferSize)
                      : YLogStream;
    if (!s) return Y_RAISE(YE_XXXX, 0);
    YObjectPrintScript(id, s, 0, flag ? unsigned{YPF_NOREPOSID} : 0u, 0);
    YStreamFlush(s, 0);
    const int ok = s->error == 0;
    if (s != YLogStream) YStreamClose(s);
    return ok;
}
