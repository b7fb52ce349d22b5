// The interface-file reader: a recursive-descent reader over the parser's scanner. It reads
// the header, which names the module's implementation file, and then one declaration after
// another, each export becoming a `link` stub under the import. The first error ends the
// file; the objects made before it stay.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "file/trace.h"
#include "format/script/iface_int.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"

// Keeps one token of lookahead. A negative token means none is held, so the scanner is asked only
// when a token is actually needed, and r->value then belongs to that token until the next scan.
int YIfPeek(YIfReader* r) {
    if (r->token < 0) r->token = YParseLex(&r->value, r->ctx);
    return r->token;
}

// Consumes the held token only by forgetting it. r->value keeps the consumed token's value until
// the next YIfPeek, which is why callers copy a name out before they look at the next token.
void YIfNext(YIfReader* r) {
    r->token = -1;
}

bool YIfTake(YIfReader* r, int token) {
    if (YIfPeek(r) != token) return false;
    YIfNext(r);
    return true;
}

// Only the first failure of a file is reported. Later calls just return false, so the chain of
// false returns that unwinds the descent adds no further messages.
bool YIfFail(YIfReader* r) {
    if (!r->failed) YScanReport(r->scanner, 0, "Please rebuild the interface file");
    r->failed = true;
    return false;
}

// Either takes the token or fails with that single report; for example, a missing ';' after a name
// ends the whole file.
bool YIfExpect(YIfReader* r, int token) {
    return YIfTake(r, token) || YIfFail(r);
}

namespace {
// Maps the keywords whose declaration is just the keyword, a name and ';' to their class. Every
// other token gives null and is handled by the switch in ifparseDeclaration.
YClassRecord* resourceClass(int token) {
    switch (token) {
    case YTOK_COLOR: return &YColorClassRec;
    case YTOK_FONT: return &YFontClassRec;
    case YTOK_FORMAT: return &YFormatClassRec;
    case YTOK_TILE: return &YTileClassRec;
    case YTOK_CURSOR: return &YCursorClassRec;
    case YTOK_MESSAGE: return &YMessageClassRec;
    case YTOK_SOURCE: return &YSourceClassRec;
    case YTOK_TARGET: return &YTargetClassRec;
    case YTOK_ACCELERATOR: return &YAcceleratorClassRec;
    default: return nullptr;
    }
}

// A name and ";" after the declaration's words: one stub of the class.
bool namedStub(YIfReader* r, YClassRecord* cls) {
    // The name pointer is saved before YIfExpect peeks again and replaces r->value.
    if (YIfPeek(r) != YTOK_IDENT) return YIfFail(r);
    const char* name = r->value.ident;
    YIfNext(r);
    if (!YIfExpect(r, ';')) return false;
    return YIfStub(r, name, 3, cls->code, 0, false) != 0;
}

// ["config"] ("variable" | "constant") DATATYPENAME IDENT ";"
bool ifparseVariable(YIfReader* r) {
    YIfTake(r, YTOK_CONFIG);
    // "config" alone is not a declaration: "variable" or "constant" must follow it.
    if (!YIfTake(r, YTOK_VARIABLE) && !YIfTake(r, YTOK_CONSTANT)) return YIfFail(r);
    if (!YIfExpect(r, YTOK_DATATYPENAME)) return false;
    return namedStub(r, &YVariableClassRec);
}

// "application" IDENT (";" | "{" function declarations "}")
bool application(YIfReader* r) {
    if (YIfPeek(r) != YTOK_IDENT) return YIfFail(r);
    const char* name = r->value.ident;
    YIfNext(r);
    // Without a block the declaration ends in ';', and the stub is all that is made.
    bool block = YIfTake(r, '{');
    if (!block && !YIfExpect(r, ';')) return false;
    PK_ID app = YIfStub(r, name, 3, YApplicationClassRec.code, 0, true);
    if (!app || !block) return app != 0;
    // parents is a fixed stack of YIF_PARENT_DEPTH entries. The check comes before the push, so
    // the stack is never written past its end.
    if (r->depth >= YIF_PARENT_DEPTH) return YIfError(r, "Objects nested deeper than %u", r->depth);
    // The application stays on top of r->parents while its functions are read. It is popped after
    // the loop, whether the loop ended at '}' or at a failure.
    r->parents[r->depth++] = app;
    bool ok = true;
    while (ok && !YIfTake(r, '}')) {
        if (YIfTake(r, YTOK_COMMENT)) continue;
        // Inside the block only comment lines and "function" declarations are allowed; anything
        // else fails the file.
        ok = YIfExpect(r, YTOK_FUNCTION) && YIfFunction(r);
    }
    --r->depth;
    return ok;
}

bool ifparseDeclaration(YIfReader* r) {
    // The token is only peeked here. The variable and object cases leave it unconsumed for their
    // readers, which read it themselves.
    int token = YIfPeek(r);
    if (YClassRecord* cls = resourceClass(token)) {
        YIfNext(r);
        return namedStub(r, cls);
    }
    switch (token) {
    case YTOK_CONFIG:
    case YTOK_VARIABLE:
    case YTOK_CONSTANT: return ifparseVariable(r);
    case YTOK_TEXT: YIfNext(r); return namedStub(r, &YTextClassRec);
    case YTOK_FUNCTION: YIfNext(r); return YIfFunction(r);
    case YTOK_APPLICATION: YIfNext(r); return application(r);
    case YTOK_RULE: YIfNext(r); return YIfRule(r);
    case YTOK_IMPORT: YIfNext(r); return YIfImport(r);
    case YTOK_DEFAULT: YIfNext(r); return YIfObject(r, 1, false);
    case YTOK_MODEL: YIfNext(r); return YIfObject(r, 2, false);
    case YTOK_CLASSNAME:
    case YTOK_IDENT:
    // A class name or identifier starts an object declaration and is not consumed here.
    case YTOK_DOTIDENT: return YIfObject(r, 3, false);
    default: return YIfFail(r);
    }
}

// Comment lines before a declaration; a nested import keeps them as its comment.
bool comments(YIfReader* r) {
    while (YIfPeek(r) == YTOK_COMMENT) {
        // The comment text is handed to the context before the token is dropped, because r->value
        // is replaced at the next peek. A refusal from YParseComment ends the file.
        if (!YParseComment(r->ctx, r->value.tok.text)) return YIfFail(r);
        YIfNext(r);
    }
    return true;
}

// "interface" "of" "module" IDENT STRINGLIT ";": the string is the implementation file.
bool ifparseHeader(YIfReader* r) {
    if (!YIfTake(r, YTOK_IMPORT_START)) return YIfFail(r);
    // Comments between the start marker and the header are skipped without being stored.
    while (YIfTake(r, YTOK_COMMENT)) {
    }
    if (!YIfTake(r, YTOK_INTERFACE) || !YIfTake(r, YTOK_OF) || !YIfTake(r, YTOK_MODULE) ||
        !YIfTake(r, YTOK_IDENT) || YIfPeek(r) != YTOK_STRINGLIT)
        return YIfFail(r);
    YValue file = YValueStr(r->value.tok.text);
    YIfNext(r);
    if (!YIfExpect(r, ';')) return false;
    const YValue none;
    // The string is stored on the import as YA_ImplementationName. A refusal from the object layer
    // counts as a failed file.
    if (!YObjectSetValue(r->import, YA_ImplementationName, nullptr, &none, &file, YMODE_NOUPDATE, 0,
                         0))
        return YIfFail(r);
    return true;
}

bool ifparseReadFile(YIfReader* r) {
    if (!ifparseHeader(r)) return false;
    for (;;) {
        // Comments are collected afresh for each declaration, so a declaration keeps only the
        // lines directly before it. YTOK_END after them ends the file with success.
        YParseCommentReset(r->ctx);
        if (!comments(r)) return false;
        if (YIfTake(r, YTOK_END)) return true;
        if (!ifparseDeclaration(r)) return false;
    }
}
} // namespace

int YIfParse(YParseContext* ctx, YScanner* scanner, PK_ID import) {
    // Without an object of the import class nothing is read and 0 is returned.
    if (!import || YObjectClass(import) != &YImportClassRec) {
        YScanReport(scanner, 0, "An interface file is read under an import only");
        return 0;
    }
    const char* file = scanner->fileName ? scanner->fileName : "";
    YTrace(YT_IF, "reading interface file %s ($I)", file, import);
    const PK_ID outerModule = ctx->module;
    // Inside a running parse the outer module is kept; when read on its own, the reader works in
    // the module that owns the import.
    YIfReader r{ctx, scanner, import, outerModule ? outerModule : YIdModuleObject(import)};
    // The import is the bottom parent, so top-level declarations hang directly under it.
    r.parents[r.depth++] = import;
    ctx->module = r.module;
    // The result is the import itself, which YParseStream returns on success.
    ctx->result = import;
    const bool ok = ifparseReadFile(&r);
    // Comments left over by a failed declaration are cleared, and ctx->module gets its outer value
    // back whatever the outcome.
    YParseCommentReset(ctx);
    ctx->module = outerModule;
    YTrace(YT_FI, "end interface file %s ($I)", file, import);
    return ok ? 1 : 0;
}
