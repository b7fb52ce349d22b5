// Parser actions of texts and variables: named texts, the anonymous text of a string given
// a parent, language entries, catalogue numbers, and variables and constants with their
// declarations and initial values.
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/decl/var.h"

namespace {
// The module's anonymous text of a string, locked; null after an error.
void* anonymousText(YParseContext* ctx, const char* string) {
    // The string itself is passed as the name, so the text class's create function yields the
    // module's text for that string. The caller must unlock the returned object.
    YCreateArgs args;
    args.cls = &YTextClassRec;
    args.module = ctx->module;
    args.name = string;
    return YTextClassRec.createfunc(&args);
}
} // namespace

int YParseTextName(YParseContext* ctx, const YParseVal* name, const char* string) {
    PK_ID current = YParseCurrent(ctx);
    // With a name, a named text is created and the string is stored as its language entry at index
    // 0. Nothing is pushed in that case. Without a name, the module's anonymous text for the
    // string is used instead.
    if (name->n) {
        PK_ID text = YParseCreate(ctx, &YTextClassRec, 0, name->ident, 0, "Failed to create text");
        YValue index = YValueInt(0), value = YValueStr(string);
        // The `text &&` short-circuit skips the attribute when creation failed, since YParseCreate
        // has already reported that failure.
        int ok = text && YParseSetAttr(ctx, text, YA_language, &index, &value);
        return ok;
    }
    void* object = anonymousText(ctx, string);
    if (!object) {
        YScanReport(ctx->scanner, 1, "Failed to create text");
        return 0;
    }
    PK_ID text = YHeader(object)->id;
    int ok = 0;
    // A text that already has a parent was defined earlier for the same string. It is reported
    // without a dump, and ok stays 0, so it is neither pushed nor given the comment.
    if (YObjectQuery(text, YA_parent, 0)) {
        YScanReport(ctx->scanner, 0, "Text %S multiple defined", YTextGetString(text, 0));
    } else {
        YValue parent = YValueId(current);
        ok = YParseSetAttr(ctx, text, YA_parent, nullptr, &parent);
    }
    // Pushing and taking the pending comment happen only after the parent was set.
    ok = ok && YParsePush(ctx, text) && YParseTakeComment(ctx, text);
    // The unlock runs on every path after a successful create, because the lock taken by
    // anonymousText must be released whatever happened.
    YObjectUnlock(text, object); // the parent holds it now, or nothing does
    return ok;
}

int YParseTextNls(YParseContext* ctx, int32_t language, int32_t number) {
    PK_ID text = YParseCurrent(ctx);
    // A negative language stands for the default number, set through YTextSetDefault. This path
    // leaves ctx->variant unchanged.
    if (language < 0) {
        if (YTextSetDefault(text, static_cast<uint32_t>(number))) return 1;
        YScanReport(ctx->scanner, 1, "Failed to set text nlscat message number");
        return 0;
    }
    // The variant is recorded before the range check, so a rejected language is still what a
    // following repository id is keyed by.
    ctx->variant = language; // for the entry's repository id
    // Only languages 0 to YTEXT_LANGUAGES - 1 are accepted; language == YTEXT_LANGUAGES fails with
    // the report. The null string together with the number stores a catalogue number rather than
    // text.
    if (language < static_cast<int32_t>(YTEXT_LANGUAGES) &&
        YTextSetString(text, nullptr, language, YTEXT_KIND_SET, static_cast<uint32_t>(number)))
        return 1;
    YScanReport(ctx->scanner, 1, "Failed to set language specific nlscat message number");
    return 0;
}

int YParseTextEntry(YParseContext* ctx, int32_t language, const char* string) {
    PK_ID text = YParseCurrent(ctx);
    // Unlike YParseTextNls, a negative language is rejected here, and no catalogue number goes
    // with the string.
    int ok = language >= 0 && language < static_cast<int32_t>(YTEXT_LANGUAGES) &&
             YTextSetString(text, string, language, YTEXT_KIND_SET, 0);
    ctx->variant = language;
    if (!ok) YScanReport(ctx->scanner, 1, "Failed to set language specific string");
    return ok;
}

int YParseTextReposId(YParseContext* ctx, const char* text) {
    // The index is the language of the last Nls or entry action, so a repository id is stored
    // under that language. For example, an entry for language 2 followed by a repos id sets
    // YA_repos_id[2].
    YValue index = YValueInt(ctx->variant), value = YValueStr(text);
    int ok = YParseSetAttr(ctx, YParseCurrent(ctx), YA_repos_id, &index, &value);
    return ok;
}

int YParseVariableName(YParseContext* ctx, const char* name) {
    PK_ID id = YParseMake(ctx, &YVariableClassRec, 0, name, 0, "Failed to create variable");
    // Only the first variable made becomes ctx->result; later ones leave it unchanged.
    if (id && !ctx->result) ctx->result = id;
    ctx->lastClosed = id; // pushed by the mark that follows
    return id != 0;
}

int YParseVariableMark(YParseContext* ctx) {
    // The id comes from YParseVariableName. A failed make left 0 there, which is reported again
    // below.
    PK_ID id = ctx->lastClosed;
    // The flags combine the config and constant settings. A constant that is not config gets
    // YVF_CONSTANT alone.
    YVariableDecl decl{static_cast<PK_Type>(ctx->varType),
                       (ctx->varConfig ? uint32_t{YVF_CONFIG} : 0u) |
                           (ctx->varConstant ? uint32_t{YVF_CONSTANT} : 0u)};
    // Short-circuit order: the variable is pushed only after its declaration was accepted.
    if (!id || !YVariableSetDecl(id, &decl) || !YParsePush(ctx, id)) {
        YScanReport(ctx->scanner, 1, "Failed to create variable");
        return 0;
    }
    return YParseTakeComment(ctx, id);
}

int YParseVariableInit(YParseContext* ctx, YParseVal* value) {
    PK_ID variable = YParseCurrent(ctx);
    // Non-string values are stored directly. YParseValueDone then lets a stored pending value stay
    // with its holder.
    if (value->type != DT_string) {
        YValue v = YParseValueGet(value);
        int ok = YParseSetAttr(ctx, variable, YA_value, nullptr, &v);
        YParseValueDone(ctx, value, ok);
        return ok;
    }
    // A string becomes a reference to the module's text of that string.
    void* object = anonymousText(ctx, value->v.s);
    if (!object) {
        YScanReport(ctx->scanner, 1, "Could not create text resource");
        return 0;
    }
    PK_ID text = YHeader(object)->id;
    // The variable receives the text's id typed DT_text, not the string itself.
    YValue v = YValueId(text, DT_text);
    int ok = YParseSetAttr(ctx, variable, YA_value, nullptr, &v);
    YObjectUnlock(text, object);
    return ok;
}
