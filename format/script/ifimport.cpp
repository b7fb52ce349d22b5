// The interface-file reader's nested imports and the loading of an implementation that a
// default declaration asks for. A nested import reads its own interface file inside the
// running one, on the parser's import stack, whose depth bounds a chain of imports.
#include "file/error.h"
#include "file/file.h"
#include "format/bile/bile.h"
#include "format/script/iface_int.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// A null answer becomes "", so callers can both print the result and test it with *text.
const char* ifimportStringQuery(PK_ID id, PK_Attribute query) {
    auto text = reinterpret_cast<const char*>(YObjectQuery(id, query, 0));
    return text ? text : "";
}

// The import object is created under the module. On failure the error is raised, the message is
// reported only while the file has not failed yet, and the file then fails.
PK_ID createImport(YIfReader* r, const char* name) {
    YCreateArgs args;
    args.cls = &YImportClassRec;
    args.module = r->module;
    args.parent = r->module;
    args.name = name;
    PK_ID id = YObjectCreate(&args);
    if (!id) {
        YErrorRaiseIndex(YE_CannotOpen, kParseModule, __LINE__, 0);
        if (!r->failed) YScanReport(r->scanner, 1, "Failed to create import");
        YIfFail(r);
        return 0;
    }
    // The parser context's take-comment step runs on the new import; when it fails, the whole file
    // fails.
    if (!YParseTakeComment(r->ctx, id)) {
        YIfFail(r);
        return 0;
    }
    return id;
}

// Reads the new import's interface file on the import stack.
void readNested(YIfReader* r, PK_ID id, YStream* stream, const char* file) {
    YParseContext* ctx = r->ctx;
    // The import is pushed marked as new, parsed, then popped. The pop happens whether or not the
    // parse succeeded, so the stack stays balanced.
    ctx->importNew[ctx->importCount] = 1;
    ctx->imports[ctx->importCount++] = id;
    // A nested file that fails to parse is only reported; the running file goes on.
    if (!YParseImportStream(stream, file, ctx->context, id, ctx->pathObject))
        YScanReport(r->scanner, 0, "Cannot parse $I %s", id, file);
    --ctx->importCount;
}
} // namespace

bool YIfImport(YIfReader* r) {
    // The expected form is `import` IDENT STRINGLIT ";", and anything else fails the file.
    if (YIfPeek(r) != YTOK_IDENT) return YIfFail(r);
    const char* name = r->value.ident;
    YIfNext(r);
    if (YIfPeek(r) != YTOK_STRINGLIT) return YIfFail(r);
    const char* file = r->value.tok.text;
    YIfNext(r);
    if (!YIfExpect(r, ';')) return false;
    // A module that already has an import of this name does not read the file again.
    if (YObjectQuery(r->module, YA_NamedImportModule, reinterpret_cast<intptr_t>(name)))
        return true; // imported already: its file is not read again
    if (r->ctx->importCount > YPARSE_IMPORT_DEPTH)
        return YIfError(r, "Imports nested deeper than %u", YPARSE_IMPORT_DEPTH);
    PK_ID id = createImport(r, name);
    if (!id) return false;
    // Pointing the reference path at the current stream's directory lets a relative import name
    // resolve beside the file being read.
    if (r->scanner->stream && r->scanner->stream->dirPart)
        YFileSetReferencePath(r->scanner->stream->dirPart);
    YStream* stream = YFileOpenIn(file, YSM_DETECT2, nullptr, nullptr);
    if (!stream) return YIfError(r, "Import file %S not found", file);
    const YValue none;
    YValue fileName = YValueStr(file);
    // The file name is recorded before reading so the warning below can name it. Because
    // readNested is not reached on failure, the stream is closed here.
    if (!YObjectSetValue(id, YA_InterfaceName, nullptr, &none, &fileName, YMODE_NOUPDATE, 0, 0)) {
        YStreamClose(stream);
        return YIfFail(r);
    }
    readNested(r, id, stream, file);
    // An import whose default declarations set LoadImmediate is connected now. A failure to
    // connect only warns.
    if (YObjectQuery(id, YA_LoadImmediate, 0) && !YImportLoad(id, 0))
        YScanWarn(r->scanner, 0, "cannot connect $I (interface file %S with module file %S)", id,
                  ifimportStringQuery(id, YA_InterfaceName),
                  ifimportStringQuery(id, YA_ImplementationName));
    return true;
}

bool YIfLoadImplementation(YIfReader* r) {
    // An import that already has an implementation needs nothing more.
    if (YObjectQuery(r->import, YA_Implementation, 0)) return true;
    const char* file = ifimportStringQuery(r->import, YA_ImplementationName);
    int kind = 0;
    // An empty implementation name skips the open and gets the same message as a missing file.
    YStream* stream = *file ? YFileOpenIn(file, YSM_DETECT2, &kind, nullptr) : nullptr;
    if (!stream) return YIfError(r, "Module file not found");
    auto definition = static_cast<PK_ID>(YObjectQuery(r->import, YA_Definition, 0));
    if (!definition) {
        YStreamClose(stream);
        return YIfError(r, "Failed to get defmod (container of module)");
    }
    auto owner = static_cast<PK_ID>(YObjectQuery(r->import, YA_parent, 0));
    // The stream is closed by the loader in every case.
    return YBileLoadStream(stream, file, YBILE_MODULE, kind, owner, definition) || YIfFail(r);
}
