// The parser's driver and entry points: opening a scanner for each kind of input, running
// the generated parser (nested inside a running parse for imports), finishing the module that
// a file created, and the diagnostics of the parser itself.
#include <cstring>

#include "file/error.h"
#include "file/file.h"
#include "file/progress.h"
#include "file/stream.h"
#include "format/script/iface.h"
#include "format/script/parseact_int.h"
#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/module.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "parser.tab.h"

// The grammar's token numbers are the scanner's. ORDER TOKENS
static_assert(int{T_DIALOG_START} == int{YTOK_DIALOG_START});
static_assert(int{T_MODULE_START} == int{YTOK_MODULE_START});
static_assert(int{T_RULE_START} == int{YTOK_RULE_START});
static_assert(int{T_BODY_START} == int{YTOK_BODY_START});
static_assert(int{T_IMPORT_START} == int{YTOK_IMPORT_START});
static_assert(int{T_EVENT_START} == int{YTOK_EVENT_START});
static_assert(int{T_OBSOLETE} == int{YTOK_OBSOLETE});
static_assert(int{T_BADTOKEN} == int{YTOK_BADTOKEN});
static_assert(int{T_DIALOG} == int{YTOK_DIALOG});
static_assert(int{T_VARIABLE} == int{YTOK_VARIABLE});
static_assert(int{T_CONSTANT} == int{YTOK_CONSTANT});
static_assert(int{T_FUNCTION} == int{YTOK_FUNCTION});
static_assert(int{T_CONFIG} == int{YTOK_CONFIG});
static_assert(int{T_TEXT} == int{YTOK_TEXT});
static_assert(int{T_NLSCAT} == int{YTOK_NLSCAT});
static_assert(int{T_C} == int{YTOK_C});
static_assert(int{T_PASCAL} == int{YTOK_PASCAL});
static_assert(int{T_FORTRAN} == int{YTOK_FORTRAN});
static_assert(int{T_COBOL} == int{YTOK_COBOL});
static_assert(int{T_CANCEL} == int{YTOK_CANCEL});
static_assert(int{T_CALLBACK} == int{YTOK_CALLBACK});
static_assert(int{T_CANVASFUNC} == int{YTOK_CANVASFUNC});
static_assert(int{T_FORMATFUNC} == int{YTOK_FORMATFUNC});
static_assert(int{T_CONTENTFUNC} == int{YTOK_CONTENTFUNC});
static_assert(int{T_SPINFUNC} == int{YTOK_SPINFUNC});
static_assert(int{T_COLOR} == int{YTOK_COLOR});
static_assert(int{T_RGB} == int{YTOK_RGB});
static_assert(int{T_HLS} == int{YTOK_HLS});
static_assert(int{T_GREY} == int{YTOK_GREY});
static_assert(int{T_BLACK} == int{YTOK_BLACK});
static_assert(int{T_WHITE} == int{YTOK_WHITE});
static_assert(int{T_ALPHA} == int{YTOK_ALPHA});
static_assert(int{T_OFF} == int{YTOK_OFF});
static_assert(int{T_DIMMED} == int{YTOK_DIMMED});
static_assert(int{T_REVERSE} == int{YTOK_REVERSE});
static_assert(int{T_UNDERLINED} == int{YTOK_UNDERLINED});
static_assert(int{T_BLINKING} == int{YTOK_BLINKING});
static_assert(int{T_DEFAULT} == int{YTOK_DEFAULT});
static_assert(int{T_MODEL} == int{YTOK_MODEL});
static_assert(int{T_INSTANCE} == int{YTOK_INSTANCE});
static_assert(int{T_CHILD} == int{YTOK_CHILD});
static_assert(int{T_MENU} == int{YTOK_MENU});
static_assert(int{T_SHADOWS} == int{YTOK_SHADOWS});
static_assert(int{T_FONT} == int{YTOK_FONT});
static_assert(int{T_FORMAT} == int{YTOK_FORMAT});
static_assert(int{T_TILE} == int{YTOK_TILE});
static_assert(int{T_CURSOR} == int{YTOK_CURSOR});
static_assert(int{T_MESSAGE} == int{YTOK_MESSAGE});
static_assert(int{T_APPLICATION} == int{YTOK_APPLICATION});
static_assert(int{T_SOURCE} == int{YTOK_SOURCE});
static_assert(int{T_TARGET} == int{YTOK_TARGET});
static_assert(int{T_ASSIGN} == int{YTOK_ASSIGN});
static_assert(int{T_DOTDOT} == int{YTOK_DOTDOT});
static_assert(int{T_FOR} == int{YTOK_FOR});
static_assert(int{T_LESS} == int{YTOK_LESS});
static_assert(int{T_LESSEQUAL} == int{YTOK_LESSEQUAL});
static_assert(int{T_ISEQUAL} == int{YTOK_ISEQUAL});
static_assert(int{T_NOTEQUAL} == int{YTOK_NOTEQUAL});
static_assert(int{T_GREATEREQUAL} == int{YTOK_GREATEREQUAL});
static_assert(int{T_GREATER} == int{YTOK_GREATER});
static_assert(int{T_AND} == int{YTOK_AND});
static_assert(int{T_OR} == int{YTOK_OR});
static_assert(int{T_NOT} == int{YTOK_NOT});
static_assert(int{T_FAIL} == int{YTOK_FAIL});
static_assert(int{T_NULL_KW} == int{YTOK_NULL});
static_assert(int{T_NOTHING} == int{YTOK_NOTHING});
static_assert(int{T_ON} == int{YTOK_ON});
static_assert(int{T_RULE} == int{YTOK_RULE});
static_assert(int{T_ANY} == int{YTOK_ANY});
static_assert(int{T_BEFORE} == int{YTOK_BEFORE});
static_assert(int{T_AFTER} == int{YTOK_AFTER});
static_assert(int{T_IF} == int{YTOK_IF});
static_assert(int{T_THEN} == int{YTOK_THEN});
static_assert(int{T_ELSE} == int{YTOK_ELSE});
static_assert(int{T_ELSEIF} == int{YTOK_ELSEIF});
static_assert(int{T_ENDIF} == int{YTOK_ENDIF});
static_assert(int{T_END_KW} == int{YTOK_END_KW});
static_assert(int{T_ENDWHILE} == int{YTOK_ENDWHILE});
static_assert(int{T_ENDFOR} == int{YTOK_ENDFOR});
static_assert(int{T_ENDCASE} == int{YTOK_ENDCASE});
static_assert(int{T_WHILE} == int{YTOK_WHILE});
static_assert(int{T_DO_KW} == int{YTOK_DO});
static_assert(int{T_TO} == int{YTOK_TO});
static_assert(int{T_STEP} == int{YTOK_STEP});
static_assert(int{T_CASE} == int{YTOK_CASE});
static_assert(int{T_IN} == int{YTOK_IN});
static_assert(int{T_OTHERWISE} == int{YTOK_OTHERWISE});
static_assert(int{T_THIS} == int{YTOK_THIS});
static_assert(int{T_PRINT} == int{YTOK_PRINT});
static_assert(int{T_TRACE} == int{YTOK_TRACE});
static_assert(int{T_PERFORM} == int{YTOK_PERFORM});
static_assert(int{T_RETURN} == int{YTOK_RETURN});
static_assert(int{T_THISEVENT} == int{YTOK_THISEVENT});
static_assert(int{T_SETUP} == int{YTOK_SETUP});
static_assert(int{T_CLIPBOARD} == int{YTOK_CLIPBOARD});
static_assert(int{T_ACCELERATOR} == int{YTOK_ACCELERATOR});
static_assert(int{T_POS} == int{YTOK_POS});
static_assert(int{T_INPUT} == int{YTOK_INPUT});
static_assert(int{T_OUTPUT} == int{YTOK_OUTPUT});
static_assert(int{T_REPOSID} == int{YTOK_REPOSID});
static_assert(int{T_REPOSREF} == int{YTOK_REPOSREF});
static_assert(int{T_N} == int{YTOK_N});
static_assert(int{T_MODULE} == int{YTOK_MODULE});
static_assert(int{T_IMPORT} == int{YTOK_IMPORT});
static_assert(int{T_EXPORT} == int{YTOK_EXPORT});
static_assert(int{T_USE} == int{YTOK_USE});
static_assert(int{T_LOCAL} == int{YTOK_LOCAL});
static_assert(int{T_INTERFACE} == int{YTOK_INTERFACE});
static_assert(int{T_OF} == int{YTOK_OF});
static_assert(int{T_ALIAS} == int{YTOK_ALIAS});
static_assert(int{T_CONVFORMAT} == int{YTOK_CONVFORMAT});
static_assert(int{T_COLONBRACKET} == int{YTOK_COLONBRACKET});
static_assert(int{T_CLASSNAME} == int{YTOK_CLASSNAME});
static_assert(int{T_BOOLEAN} == int{YTOK_BOOLEAN});
static_assert(int{T_ATTRNAME} == int{YTOK_ATTRNAME});
static_assert(int{T_METHODNAME} == int{YTOK_METHODNAME});
static_assert(int{T_FONTSTYLE} == int{YTOK_FONTSTYLE});
static_assert(int{T_MODKEY} == int{YTOK_MODKEY});
static_assert(int{T_EVENTNAME} == int{YTOK_EVENTNAME});
static_assert(int{T_KEYEVENT} == int{YTOK_KEYEVENT});
static_assert(int{T_CHANGEDEVENT} == int{YTOK_CHANGEDEVENT});
static_assert(int{T_EXTEVENT} == int{YTOK_EXTEVENT});
static_assert(int{T_ENUMNAME} == int{YTOK_ENUMNAME});
static_assert(int{T_STRINGLIT} == int{YTOK_STRINGLIT});
static_assert(int{T_CHARCONST} == int{YTOK_CHARCONST});
static_assert(int{T_NUMBER} == int{YTOK_NUMBER});
static_assert(int{T_IDENT} == int{YTOK_IDENT});
static_assert(int{T_COLONIDENT} == int{YTOK_COLONIDENT});
static_assert(int{T_DOTIDENT} == int{YTOK_DOTIDENT});
static_assert(int{T_WORD} == int{YTOK_WORD});
static_assert(int{T_DATATYPENAME} == int{YTOK_DATATYPENAME});
static_assert(int{T_BUILTIN} == int{YTOK_BUILTIN});
static_assert(int{T_SQLTEXT} == int{YTOK_SQLTEXT});
static_assert(int{T_SQLTEXT_DOLLAR} == int{YTOK_SQLTEXT_DOLLAR});
static_assert(int{T_COMMENT} == int{YTOK_COMMENT});

// The one parse context shared by every parse. A nested parse saves and restores the parts it
// changes instead of using a context of its own.
YParseContext YParseCtx;
int YParseModuleDialogs = 0;

namespace {
int parseDepth = 0;     // parses running
PK_ID failedResult = 0; // what a failed file parse created, for its caller

// Raises ParseError in this module's error index, with the given number as the location.
void raiseParseError(unsigned line) {
    YErrorRaiseIndex(YE_ParseError, kParseModule, line, 1);
}

// Opens the scanner of a parse and makes it current; null after ParseError.
YScanner* openScanner(YStream* stream, const char* fileName, int mode, unsigned line) {
    // The current scanner is captured before the new one opens, so the new scanner can point back
    // at the one that was active, such as the module file whose import is being read.
    YScanner* importer = YScanCurrent();
    YScanner* scanner = YScanOpen(stream, fileName, mode);
    // A scanner that cannot be opened raises ParseError with the caller's number and returns null,
    // leaving the current scanner unchanged.
    if (!scanner) {
        raiseParseError(line);
        return nullptr;
    }
    scanner->importer = importer;
    YScanSetCurrent(scanner);
    return scanner;
}

// Reads an interface file under an import; it counts as a running parse, so that a nested
// import's file is read inside it.
int readInterface(YParseContext* ctx, YScanner* scanner, PK_ID import) {
    // Counting the interface read as a running parse makes a nested YParseStream see itself as not
    // outermost, so it keeps the shared context rather than resetting it. It also makes YParseRule
    // and YParseReplayEvent refuse to start.
    ++parseDepth;
    int ok = YIfParse(ctx, scanner, import);
    --parseDepth;
    return ok;
}

// Runs the grammar for a file: its header creates the module (object 1 of a new module)
// and attaches the scanner to it; the module is finished after the parse. 1 on success.
int parseModule(YParseContext* ctx) {
    const PK_ID outerModule = ctx->module;
    // module is zeroed so that the grammar's header makes a new module rather than adding to the
    // outer one; the outer value is restored straight after.
    ctx->module = 0;
    int ok = YParseNested();
    ctx->module = outerModule;
    PK_ID first = ctx->result;
    // If the grammar created nothing, there is no module to finish and the parse outcome is passed
    // on.
    if (!first) return ok;
    YProgressUpdate(2, 0, nullptr, YParseStreamQuery(ctx->scanner->stream, YSQ_SIZE));
    // Success needs both the parse and the finishing of the module that owns the first object, so
    // a failed finish turns a good parse into 0.
    return YModuleFinish(YIdModuleObject(first), 1) && ok;
}

// After a module or dialog was read its imports are matched again: those that were connected
// go back to "module loaded".
void rematchImports(PK_ID result) {
    // The object is held locked for the whole loop; an id that locks to nothing ends the function.
    YObjectLockGuard held(result);
    YClassRecord* cls = held.object() ? YHeader(held.object())->cls : nullptr;
    // Only labelled classes derived from the module class are handled; anything else is left
    // alone.
    if (!cls || !(cls->flags & YCF_LABELS) || !YClassDerives(cls, &YModuleClassRec)) return;
    auto* module = &static_cast<YModuleObject*>(held.object())->module;
    const YIdVector& imports = module->lists[static_cast<unsigned>(YModuleList::Import)];
    for (unsigned k = 0; k < imports.count; ++k) {
        YObjectLockGuard import(imports.data[k]);
        // Entries that fail to lock or are not imports are skipped.
        if (!import.object() || YHeader(import.object())->cls != &YImportClassRec) continue;
        YImportPart* p = YImportPartOf(import.object());
        // States above matched drop back to module-loaded; states at or below matched are kept.
        if (p->state > YIPS_MATCHED) p->state = YIPS_MODULE;
    }
}

// The imports of a dialog just read are loaded and activated: pass 1, then pass 0.
bool startImports(PK_ID dialog) {
    // Stops at the first step that fails, so activation pass 1 runs only after all imports have
    // loaded, and pass 0 only after pass 1.
    return YModuleLoadImports(dialog) && YModuleActivate(dialog, 1) && YModuleActivate(dialog, 0);
}
} // namespace

long YParseStreamQuery(YStream* stream, int what) {
    // Only text files know their size and position; other streams answer 0.
    if (!stream || stream->fd < 0 || (stream->mode & YSM_KINDMASK) != YSM_TEXT) return 0;
    return stream->ops.query(stream, what);
}

int YParseLex(YParseVal* value, YParseContext* ctx) {
    int token = YScanToken(ctx->scanner);
    if (token < 0) token = 0; // "exec" or "sql" alone: end of input
    // The value is cleared first, so no field left from the previous token's union survives into
    // this one.
    std::memset(value, 0, sizeof *value);
    switch (token) {
    case YTOK_IDENT:
    case YTOK_COLONIDENT:
    case YTOK_DOTIDENT: {
        // The parser keeps its own copy, so the scanner's slot is free again at once.
        value->ident = "";
        if (const char* text = YScanValue.text) {
            // The identifier's length is the distance to its terminating zero within the first
            // YSCAN_IDENT_SIZE - 1 bytes, or that full count when there is no zero; "count" gives
            // 5.
            const void* end = std::memchr(text, 0, YSCAN_IDENT_SIZE - 1);
            size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - text)
                                : size_t{YSCAN_IDENT_SIZE - 1};
            const char* kept = YParseKeep(ctx, text, length);
            // A copy that cannot be made turns the token into YTOK_BADTOKEN, and ident becomes ""
            // rather than null.
            if (!kept) token = YTOK_BADTOKEN;
            value->ident = kept ? kept : "";
        }
        // The scanner has two identifier slots, numbered 1 and 2, and the one used is marked free
        // once its text is copied. Any other slot number frees nothing.
        if (YScanValue.slot >= 1 && YScanValue.slot <= 2)
            ctx->scanner->identBusy[YScanValue.slot - 1] = 0;
        break;
    }
    case YTOK_STRINGLIT:
        // Strings too: a construct may hold one string while the next is scanned.
        if (!(value->tok.text = YParseKeepString(ctx, YScanValue.text))) token = YTOK_BADTOKEN;
        ctx->scanner->stringBusy = 0;
        break;
    case YTOK_CLASSNAME: value->tok.classRec = YScanValue.classRec; break;
    case YTOK_CHARCONST: value->tok.ch = YScanValue.ch; break;
    case YTOK_WORD:
    case YTOK_SQLTEXT:
    case YTOK_SQLTEXT_DOLLAR:
    // These texts are not copied: the value points at the scanner's own text.
    case YTOK_COMMENT: value->tok.text = YScanValue.text; break;
    // Every other token, keywords and numbers included, carries the scanner's number; for
    // YTOK_DATATYPENAME that is the datatype code the interface reader stores.
    default: value->tok.number = YScanValue.number; break;
    }
    return token;
}

void YParseBisonError(YParseContext*, const char* message) {
    // Bison's words for a stack that cannot grow are the engine's "yacc stack overflow".
    YParseSyntaxMessage(std::strcmp(message, "memory exhausted") == 0 ? "yacc stack overflow"
                                                                      : message);
}

void YParseSyntaxMessage(const char* text) {
    // Messages go to the scanner of the running parse if there is one, else to the current
    // scanner. The error window is flushed so the message shows at once.
    YScanSyntaxMessage(YParseCtx.scanner ? YParseCtx.scanner : YScanCurrent(), text);
    YStreamFlush(YErrWinStream, 0);
}

int YParse() {
    // Returns 0 on success and 1 on failure, the reverse of YParseNested.
    return yparseparse(&YParseCtx) == 0 ? 0 : 1;
}

int YParseNested() {
    ++parseDepth;
    // Depth is counted for the time of the grammar run, so YParseDepth is nonzero for any code the
    // grammar's actions call.
    int failed = YParse();
    --parseDepth;
    return failed ? 0 : 1;
}

int YParseDepth() {
    return parseDepth;
}

// Sets the shared context's comment, held-comment and plane buffers to null, with zero length and
// capacity.
void YParseResetBuffers() {
    YParseContext& ctx = YParseCtx;
    ctx.comment = nullptr;
    ctx.commentLength = ctx.commentCapacity = 0;
    ctx.heldComment = nullptr;
    ctx.heldLength = ctx.heldCapacity = 0;
    ctx.planes[0] = ctx.planes[1] = nullptr;
    ctx.planeCapacity = 0;
}

void YParseSetFileObject(PK_ID object) {
    YParseCtx.fileObject = object;
}

// Set by YParseStream and YParseDialog; it is 0 after a successful parse and after any interface
// read.
PK_ID YParseFailedResult() {
    return failedResult;
}

PK_ID YParseStream(YStream* stream, const char* fileName, uint32_t context, PK_ID parent,
                   PK_ID pathObject, int mode) {
    YParseContext* ctx = &YParseCtx;
    // Whether this is the outermost parse decides whether the shared context is reset and freed
    // here, and whether progress is reported.
    const bool outermost = parseDepth == 0;
    // Only dialogs, modules and interface files come through here. Other modes raise ParseError
    // and return 0 before any scanner is opened.
    if (mode != YPARSE_DIALOG && mode != YPARSE_MODULE && mode != YPARSE_INTERFACE) {
        raiseParseError(4615); // rules and replay statements have entries of their own
        return 0;
    }
    YScanner* scanner = openScanner(stream, fileName, mode, 4615);
    if (!scanner) return 0;
    // A nested parse has a result and a file object of its own; what it opens on the stacks
    // is closed when it ends.
    YScanner* outerScanner = ctx->scanner;
    // The outer parse's state is saved in every case. Counts, target, parent, path and context are
    // written back only after a nested parse, since the outermost one resets them.
    const PK_ID outerResult = ctx->result, outerFile = ctx->fileObject;
    const PK_ID outerTarget = ctx->target;
    const unsigned outerObjects = ctx->objectCount, outerModules = ctx->moduleCount;
    const PK_ID outerParent = ctx->loadParent, outerPath = ctx->pathObject;
    const uint32_t outerContext = ctx->context;
    if (outermost) YParseContextReset(ctx, parent, pathObject, context);
    // A nested parse loads under its own parent (a module under its definition).
    ctx->loadParent = parent;
    ctx->pathObject = pathObject;
    ctx->context = context;
    ctx->scanner = scanner;
    ctx->result = 0;
    ctx->fileObject = 0;
    scanner->context = context;
    // Only the outermost parse of a text file reports progress: 1 with the file's size at the
    // start and 3 at the end, while parseModule reports 2 in between.
    long length = outermost ? YParseStreamQuery(stream, YSQ_SIZE) : 0;
    if (length > 0) YProgressUpdate(1, 0, fileName, length);

    // Interface files go to the hand-written reader under the import given as parent; dialogs and
    // modules go through the grammar.
    int ok = mode == YPARSE_INTERFACE ? readInterface(ctx, scanner, parent) : parseModule(ctx);
    PK_ID result = ctx->result;
    // A parse that succeeded yet produced no result is also reported as a ParseError.
    if (!ok || !result) raiseParseError(4597);
    if (length > 0) YProgressUpdate(3, 0, nullptr, 0);
    if (outermost) YParseContextFree(ctx);
    YScanClose(scanner);
    ctx->scanner = outerScanner;
    YScanSetCurrent(outerScanner);
    ctx->result = outerResult;
    ctx->fileObject = outerFile;
    if (!outermost) {
        ctx->objectCount = outerObjects;
        ctx->moduleCount = outerModules;
        ctx->target = outerTarget;
        ctx->loadParent = outerParent;
        ctx->pathObject = outerPath;
        ctx->context = outerContext;
    }
    // An interface file's result is the import it was read under, which was there before.
    failedResult = ok || mode == YPARSE_INTERFACE ? 0 : result;
    // Imports are rematched only after a successful dialog or module parse.
    if (ok && mode != YPARSE_INTERFACE) rematchImports(result);
    return ok ? result : 0;
}

PK_ID YParseDialog(YStream* stream, const char* fileName) {
    PK_ID dialog = YParseStream(stream, fileName, 0, 0, 0, YPARSE_DIALOG);
    // A dialog whose imports fail to load or activate is returned as 0 and left in failedResult,
    // the same as after a failed parse.
    if (!dialog || startImports(dialog)) return dialog;
    failedResult = dialog; // left for the caller to delete, as after a failed parse
    return 0;
}

PK_ID YParseModule(YStream* stream, const char* fileName, uint32_t context, PK_ID parent,
                   PK_ID pathObject) {
    return YParseStream(stream, fileName, context, parent, pathObject, YPARSE_MODULE);
}

PK_ID YParseImportStream(YStream* stream, const char* fileName, uint32_t context, PK_ID parent,
                         PK_ID pathObject) {
    PK_ID result = YParseStream(stream, fileName, context, parent, pathObject, YPARSE_INTERFACE);
    // The stream is closed whatever the parse returned.
    YStreamClose(stream);
    return result;
}

PK_ID YParseRule(YStream* stream, PK_ID module, PK_ID rule, int finish) {
    // Rules are parsed only outside any other parse, because the shared context is reset below.
    if (parseDepth) YInternalError(kParseModule, 4663, "rule parse inside a parse");
    YParseContext* ctx = &YParseCtx;
    // When a rule is given, the scanner reads only its body and the rule becomes the first object.
    // Otherwise a whole rule is read into the module.
    YScanner* scanner = openScanner(stream, nullptr, rule ? YPARSE_BODY : YPARSE_RULE, 4615);
    if (!scanner) return 0;
    YParseContextReset(ctx, module, 0, 0);
    ctx->scanner = scanner;
    ctx->module = YIdModuleObject(module);
    ctx->objects[0] = rule ? rule : ctx->module;
    // The module holds the scanner's info during the parse. It is cleared again below unless the
    // result is finished, because the scanner is closed at the end.
    YModuleSetParseContext(module, &scanner->info);
    int ok = YParseNested();
    PK_ID result = ok ? ctx->result : 0;
    // With finish set, a successful result is finished and the module's label store is dropped.
    if (result && finish) {
        YObjectFinish(result, 1, 0);
        YModuleDropLabelStore(module);
    } else {
        YModuleSetParseContext(module, nullptr); // the scanner goes now
    }
    if (!result) {
        YReport('E', "Syntax error in rule");
        raiseParseError(4719);
        // A failed parse deletes a partial object it created, but never the rule that was passed
        // in.
        if (ctx->result && ctx->result != rule) YObjectDelete(ctx->result, 0, 1, 0, 1);
    }
    YParseContextFree(ctx);
    YScanClose(scanner);
    ctx->scanner = nullptr;
    YScanSetCurrent(nullptr);
    return result;
}

int YParseReplayEvent(YScanner* scanner, YParseEventRecord* record) {
    // Like rules, a replayed event must not start inside another parse, because it resets the
    // shared context.
    if (parseDepth) YInternalError(kParseModule, 4760, "replay event inside a parse");
    YParseContext* ctx = &YParseCtx;
    YParseEventClear(record);
    YParseContextReset(ctx, 0, 0, 0);
    ctx->event = record;
    ctx->scanner = scanner;
    YScanSetCurrent(scanner);
    int read = 0;
    // Each pass parses one line after setting the pending event marker, and lines that give no
    // target are skipped. The loop ends on a syntax error, on the first line with a target, or
    // when the scanner stopped other than at a newline.
    for (;;) {
        YScanSetPending(scanner, YPARSE_EVENT);
        YScanSetLineMode(scanner);
        if (!YParseNested()) break;
        if (record->target) {
            read = 1;
            break;
        }
        if (!scanner->stoppedAtNewline) break; // the end of the replay file
    }
    YParseContextFree(ctx);
    ctx->event = nullptr;
    ctx->scanner = nullptr;
    YScanSetCurrent(nullptr);
    // The target is finished after the context is freed, and only if it is still a live object.
    if (record->target && YObjectIsLive(record->target)) YObjectFinish(record->target, 1, 0);
    if (ctx->eventModule) YModuleDropLabelStore(ctx->eventModule);
    ctx->eventModule = 0;
    // When nothing was read the record is cleared, so the caller never gets a partly filled one.
    if (!read) YParseEventClear(record);
    return read;
}
