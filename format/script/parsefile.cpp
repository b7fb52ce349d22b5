// Parser actions of the file structure: the dialog and module headers, the end of a file,
// exports of top-level objects, repository ids and imports.
#include <cstring>

#include "file/error.h"
#include "file/file.h"
#include "file/progress.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
void raiseCannotOpen(unsigned line) {
    YErrorRaiseIndex(YE_CannotOpen, kParseModule, line, 1);
}

// The header's object: the first header of a file makes a new module (object 1), to which
// the scanner is attached for the positions of pending paths.
PK_ID createHeader(YParseContext* ctx, YClassRecord* cls, const char* name, PK_ID parent) {
    YCreateArgs args;
    args.cls = cls;
    args.module = ctx->fileObject ? ctx->module : 0;
    args.parent = parent;
    args.name = name;
    args.scope = 3;
    PK_ID id = YObjectCreate(&args);
    if (id && !ctx->fileObject) YModuleSetParseContext(id, &ctx->scanner->info);
    return id;
}

// A module, or a dialog that a module header made (a module dialog).
bool isModule(const YParseContext* ctx, PK_ID object) {
    YClassRecord* cls = object ? YObjectClass(object) : nullptr;
    return cls == &YModuleClassRec || (cls == &YDialogClassRec && object == ctx->moduleDialog);
}

bool isModuleLike(const YParseContext* ctx, PK_ID object) {
    return isModule(ctx, object) || (object && YObjectClass(object) == &YApplicationClassRec);
}

// Unnamed resources carry the module's anonymous label "<dummy>".
bool hasName(PK_ID object) {
    auto label = static_cast<PK_ID>(YObjectQuery(object, YA_label, 0));
    return label && std::strcmp(YLabelName(label), "<dummy>") != 0;
}

// The file object opens the object stack: as its bottom entry in the outermost parse, pushed
// on it in a parse nested in another.
int openFileObject(YParseContext* ctx, PK_ID id) {
    if (YParseDepth() > 1) return YParsePush(ctx, id);
    ctx->objects[0] = id;
    ctx->objectCount = 1;
    ctx->target = id;
    return 1;
}

const char* parsefileStringQuery(PK_ID id, PK_Attribute query) {
    auto text = reinterpret_cast<const char*>(YObjectQuery(id, query, 0));
    return text ? text : "";
}

bool isExported(PK_ID object) {
    void* record = YObjectLock(object);
    bool exported = record && (YHeader(record)->flags & YOH_EXPORTED);
    if (record) YObjectUnlock(object, record);
    return exported;
}
} // namespace

int YParseDialogHead(YParseContext* ctx, const char* name) {
    PK_ID id = createHeader(ctx, &YDialogClassRec, name, 0);
    if (!id) {
        raiseCannotOpen(__LINE__);
        YScanReport(ctx->scanner, 1, "Failed to create dialog");
        return 0;
    }
    ctx->fileObject = id;
    if (!ctx->result) ctx->result = id;
    ctx->module = id;
    ctx->scanner->context = id;
    return openFileObject(ctx, id);
}

int YParseModuleHead(YParseContext* ctx, const char* name) {
    if (ctx->moduleCount > YPARSE_MODULE_DEPTH) {
        YScanReport(ctx->scanner, 0, "Modules nested deeper than %u", YPARSE_MODULE_DEPTH);
        return 0;
    }
    YClassRecord* cls =
        ctx->loadParent || !YParseModuleDialogs ? &YModuleClassRec : &YDialogClassRec;
    PK_ID id = createHeader(ctx, cls, name, ctx->loadParent);
    if (!id) {
        raiseCannotOpen(__LINE__);
        YScanReport(ctx->scanner, 1, "Failed to create module");
        return 0;
    }
    if (!ctx->result) ctx->result = id;
    if (cls == &YDialogClassRec) ctx->moduleDialog = id;
    if (ctx->fileObject) {
        if (!YParsePush(ctx, id)) {
            YScanReport(ctx->scanner, 1, "Failed to create module");
            return 0;
        }
    } else {
        ctx->fileObject = id;
        ctx->scanner->context = id;
        if (!openFileObject(ctx, id)) return 0;
    }
    ctx->modules[ctx->moduleCount++] = id;
    ctx->module = id;
    return 1;
}

void YParseModuleMark(YParseContext* ctx) {
    ctx->fileObject = 0;
}

void YParseFileDone(YParseContext* ctx, int module) {
    ctx->result = ctx->fileObject;
    if (!module || ctx->moduleCount <= 1) return;
    PK_ID closed = ctx->modules[--ctx->moduleCount];
    if (ctx->objectCount > 1 && YParseCurrent(ctx) == closed) YParsePop(ctx);
    if (ctx->moduleCount > 1) ctx->module = ctx->modules[ctx->moduleCount - 1];
}

int YParseExportFlag(YParseContext* ctx) {
    if (isModule(ctx, ctx->module)) return 1;
    YScanReport(ctx->scanner, 0, "Export in dialog not allowed");
    return 0;
}

int YParseExportOpt(YParseContext* ctx, int exported) {
    ctx->lastClosed = 0;
    ctx->exportNext = exported ? 1 : 0;
    return exported;
}

namespace {
// An enclosing object whose block is still open and that was written with "export": it is
// exported when its block closes, after the objects inside it.
bool exportsLater(const YParseContext* ctx, PK_ID object) {
    for (unsigned k = 0; k < ctx->objectCount; ++k)
        if (ctx->objects[k] == object) return ctx->exporting[k];
    return false;
}
} // namespace

int YParseExport(YParseContext* ctx, PK_ID object) {
    if (!object || !YObjectIsLive(object)) return 1;
    auto parent = static_cast<PK_ID>(YObjectQuery(object, YA_parent, 0));
    if (parent && !isExported(parent) && !exportsLater(ctx, parent) && !isModuleLike(ctx, parent)) {
        YScanWarn(ctx->scanner, 0, "Cannot export $I because parent $I is not exported", object,
                  parent);
        return 1;
    }
    if (!hasName(object)) {
        YScanReport(ctx->scanner, 0, "Cannot export $I without any identifier", object);
        return 1;
    }
    YValue on = YValueInt(1, DT_boolean);
    return YParseSetAttr(ctx, object, YA_export, nullptr, &on);
}

void YParseTopItem(YParseContext* ctx, int exported) {
    if (exported) YParseExport(ctx, ctx->lastClosed);
    if (long at = YParseStreamQuery(ctx->scanner->stream, YSQ_POSITION))
        YProgressUpdate(2, 0, nullptr, at);
}

int YParseReposId(YParseContext* ctx, const char* text) {
    YValue value = YValueStr(text);
    int ok = YParseSetAttr(ctx, YParseCurrent(ctx), YA_repos_id, nullptr, &value);
    return ok;
}

// An import: reused when the module has one of that name, else created and its interface
// file read at once (a nested parse on the import stack).
int YParseImportHead(YParseContext* ctx, int, const char* name, const char* file) {
    if (ctx->importCount > YPARSE_IMPORT_DEPTH) {
        YScanReport(ctx->scanner, 0, "Imports nested deeper than %u", YPARSE_IMPORT_DEPTH);
        return 0;
    }
    auto found = static_cast<PK_ID>(
        YObjectQuery(ctx->module, YA_NamedImportModule, reinterpret_cast<intptr_t>(name)));
    if (found) {
        if (void* record =
                YObjectQuery(found, YA_InterfaceName, 0) ? YObjectLock(found) : nullptr) {
            YScanReport(ctx->scanner, 0, "Name of import must be unique: $T", record);
            YObjectUnlock(found, record);
        }
        if (!YParsePush(ctx, found)) return 0;
        ctx->importNew[ctx->importCount] = 0;
        ctx->imports[ctx->importCount++] = found;
        return 1;
    }
    PK_ID id = YParseCreate(ctx, &YImportClassRec, 0, name, 0, "Failed to create import");
    if (!id) {
        raiseCannotOpen(__LINE__);
        return 0;
    }
    YStream* stream = YFileOpenIn(file, YSM_TEXT, nullptr, nullptr);
    if (!stream) {
        YScanReport(ctx->scanner, 1, "Import file %S not found", file);
        return 0;
    }
    YValue fileName = YValueStr(file);
    int ok = YParseSetAttr(ctx, id, YA_InterfaceName, nullptr, &fileName);
    if (!ok) {
        YStreamClose(stream);
        return 0;
    }
    ctx->importNew[ctx->importCount] = 1;
    ctx->imports[ctx->importCount++] = id;
    if (!YParseImportStream(stream, file, ctx->context, id, ctx->pathObject))
        YScanReport(ctx->scanner, 1, "Cannot parse $I %s", id, file);
    return 1;
}

// A new import marked `.LoadImmediate` is loaded when its statement ends; when that fails
// the parse goes on with a warning.
int YParseImportEnd(YParseContext* ctx) {
    if (ctx->importCount <= 1) YInternalError(kParseModule, 5560, "import stack empty");
    YParsePop(ctx);
    PK_ID id = ctx->imports[ctx->importCount - 1];
    if (ctx->importNew[ctx->importCount - 1] && YObjectIsLive(id) &&
        YObjectQuery(id, YA_LoadImmediate, 0) && !YImportLoad(id, 0))
        YScanWarn(ctx->scanner, 0, "cannot connect $I (interface file %S with module file %S)", id,
                  parsefileStringQuery(id, YA_InterfaceName),
                  parsefileStringQuery(id, YA_ImplementationName));
    --ctx->importCount;
    return 1;
}
