// Parser actions of object definitions and their items: heads of defaults, models and
// instances, application blocks, opened children, attribute settings, use clauses and
// unknown words.
#include <cstring>

#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parser.tab.h"

namespace {
// Scope kinds 1 and 2 only at top level; elsewhere the kind in force is kept.
int32_t scopeHere(YParseContext* ctx, int32_t scope) {
    if (scope == 3 || YParseCurrent(ctx) == ctx->module) return scope;
    YScanReport(ctx->scanner, 0, "Specification of scope only valid at top level");
    return ctx->scope;
}

// The item is done: the path target goes back to the current object.
void itemDone(YParseContext* ctx) {
    YParsePrefixEmpty(ctx);
}

void dropValue(YParseContext* ctx, YParseVal* value) {
    YParseDropValue(ctx, value);
}
} // namespace

int YParseObjectHead(YParseContext* ctx, int32_t scope, const YParseVal* cls, YParseVal* path,
                     const char* name) {
    scope = scopeHere(ctx, scope);
    const char* text = name;
    if (cls) {
        // The failure text is picked by scope - 1: scope 1 reports a default, 2 a model and 3 an
        // instance, so scope must be 1..3 at this point.
        static const char* const kFailures[] = {"Cannot specify default %s %S",
                                                "Cannot create model %s %S", "Cannot create %s %S"};
        auto* record = const_cast<YClassRecord*>(cls->tok.classRec);
        return YParseCreate(ctx, record, 0, text, scope, kFailures[scope - 1]) != 0;
    }
    // With no class word the path names the model to instantiate; resolving it also drops the
    // pending path, so the path is spent either way.
    PK_ID model = YParsePathResolve(ctx, path);
    if (!model) {
        // The reported class is given as "?" and the name as empty text when none was given, since
        // no model was found to name.
        YScanReport(ctx->scanner, 1, "Cannot instanciate %s as %S", "?", text ? text : "");
        return 0;
    }
    return YParseCreate(ctx, nullptr, model, text, scope, "Cannot instanciate %s as %S") != 0;
}

int YParseApplication(YParseContext* ctx, const YParseVal* name) {
    // An application block met at top level sets the context's scope to 3 for what follows, not
    // just for this block; a name with no length creates an unnamed application.
    if (YParseCurrent(ctx) == ctx->module) ctx->scope = 3;
    return YParseCreate(ctx, &YApplicationClassRec, 0, name->n ? name->ident : nullptr, ctx->scope,
                        "Cannot create $C %S") != 0;
}

int YParseChildPath(YParseContext* ctx) {
    PK_ID target = ctx->target;
    // A prefix that ended on a member name has no object to open, so the item is refused.
    if (ctx->member) {
        YScanReport(ctx->scanner, 0, "$#1I has no child '%s'", target, YLabelName(ctx->member));
        return 0;
    }
    // A child that the YA_SetModComplex query reports as modified before is refused, so its block
    // cannot be opened a second time.
    if (YObjectQuery(target, YA_SetModComplex, 0)) {
        YScanReport(ctx->scanner, 0, "'$I' has been modified before", target);
        return 0;
    }
    // Pushing makes the target the current object; the annotation read before the block goes to
    // it.
    return YParsePush(ctx, target) && YParseTakeComment(ctx, target);
}

int YParseChildEnd(YParseContext* ctx, int exported) {
    YParsePop(ctx);
    // The object just popped is in lastClosed; it is exported only when asked, else the result is
    // 1.
    return !exported || YParseExport(ctx, ctx->lastClosed);
}

int YParseAttrItem(YParseContext* ctx, PK_Attribute attr, YParseVal* index, YParseVal* value) {
    PK_ID target = ctx->target;
    int ok = 1;
    if (ctx->member) {
        YScanReport(ctx->scanner, 0, "$#1I has no child '%s'", target, YLabelName(ctx->member));
        ok = 0;
    } else if (attr == YA_label || attr == YA_export) {
        YScanReport(ctx->scanner, 0, "Cannot define $lA in attribute section", attr);
    } else if (attr == YA_model) {
        // The model value is a path, resolved to an object id here; an unresolved path gives id 0
        // to YParseSetAttr.
        YValue model = YValueId(YParsePathResolve(ctx, value));
        ok = YParseSetAttr(ctx, target, attr, nullptr, &model);
    } else {
        YValue v = YParseValueGet(value);
        YValue i = index ? YParseValueGet(index) : YValue{};
        ok = YParseSetAttr(ctx, target, attr, &i, &v);
        // YParseValueDone is told whether the attribute was set, so it can keep or release what
        // the value holds.
        YParseValueDone(ctx, value, ok);
    }
    // Value and index are dropped on every branch, then the path target goes back to the current
    // object for the next item.
    dropValue(ctx, value);
    if (index) dropValue(ctx, index);
    itemDone(ctx);
    return ok;
}

int YParseUse(YParseContext* ctx, YParseVal* path) {
    PK_ID object = YParsePathResolve(ctx, path);
    PK_ID current = YParseCurrent(ctx);
    if (!object) return 0;
    YValue parent = YValueId(current);
    // The used object gets the current object as its YA_UseParent; the pending annotation then
    // goes to the current object.
    int ok = YParseSetAttr(ctx, object, YA_UseParent, nullptr, &parent);
    itemDone(ctx);
    return ok && YParseTakeComment(ctx, current);
}

// An unknown lower-case word where an attribute was expected: the rest of the setting, up
// to the next ";", is skipped.
void YParseUnknownWord(YParseContext* ctx, const char* word, int* lookahead) {
    YScanReport(ctx->scanner, 0, "Unknown attribute '%s' ignored", word);
    int token = *lookahead;
    if (token == T_YYEOF) return;
    // A ';' already read as lookahead ends the setting: it is taken here and T_YPARSEEMPTY handed
    // back in its place.
    if (token == ';') {
        *lookahead = T_YPARSEEMPTY;
        return;
    }
    YScanner* s = ctx->scanner;
    for (;;) {
        // The busy marks of the scanner's string and identifier buffers are cleared before each
        // skipped token, since none of the skipped text is kept.
        s->stringBusy = 0;
        s->identBusy[0] = s->identBusy[1] = 0;
        token = YScanToken(s);
        // A token of 0 or less (end of input or a scanner failure) ends the skip with T_YYEOF as
        // the lookahead.
        if (token <= 0) {
            *lookahead = T_YYEOF;
            return;
        }
        if (token == ';') {
            s->stringBusy = 0;
            *lookahead = T_YPARSEEMPTY;
            return;
        }
    }
}
