// Parser actions of function declarations: language, kind and result type, parameters,
// callback events and alias fill the declaration that is stored on the function object; a
// body makes the function a simulated one, whose statements go into a rule under it.
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "format/script/parserule_int.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr uint8_t kParsefuncChanged = 1, kParsefuncExtevent = 24;
constexpr PK_Type kRecordPath = DT_pending; // a record parameter's path, resolved later

YFuncDecl& decl() {
    return YParseRuleCtx.decl;
}

// A new parameter descriptor; null when the list is full (reported, the parse goes on) or
// the function takes none (reported, failure in *ok).
YFuncParam* newParam(YParseContext* ctx, bool* ok) {
    *ok = decl().kind == 1;
    if (!*ok) {
        YScanReport(ctx->scanner, 0, "Illegal to specify parameters for this function");
        return nullptr;
    }
    if (decl().count >= YFUNC_PARAMS) {
        YScanReport(ctx->scanner, 0, "Too many arguments to function");
        return nullptr;
    }
    return &decl().params[decl().count++];
}

// The label that names a parameter of a simulated function: its name, or for a record
// parameter the last name of its record's path; 0 when it has none.
PK_ID paramLabel(PK_ID function, const YFuncParam& p) {
    if (p.datatype != kRecordPath || !p.record) return p.name;
    int index = 0;
    return YPendingLast(function, p.record, &index);
}

// The declared parameters as parameters of the body rule; 0 after a report.
int addParams(YParseContext* ctx, PK_ID rule) {
    for (unsigned k = 0; k < decl().count; ++k) {
        const YFuncParam& p = decl().params[k];
        PK_ID label = paramLabel(YParseRuleCtx.function, p);
        if (!label) {
            YScanReport(ctx->scanner, 0,
                        "Missing parameter label(s) in simulated application function");
            return 0;
        }
        PK_Type type = p.datatype == kRecordPath ? PK_Type{DT_instance} : PK_Type{p.datatype};
        if (!YRuleTreeAddVar(rule, 1, label, type, p.direction, p.size, 0)) {
            YScanReport(ctx->scanner, 1, "Error storing rule parameter descriptor");
            return 0;
        }
    }
    return 1;
}

// The body rule of a simulated function: 0 after a report. It carries the module's
// anonymous label, which makes it a named rule (the function's simulation rule) that no
// name finds: a call by the function's name reaches the function.
PK_ID createBodyRule(YParseContext* ctx, PK_ID function) {
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = ctx->module;
    args.parent = function;
    args.flags = YCREATE_FLAG0;
    PK_ID rule = YObjectCreate(&args);
    if (!rule) YScanReport(ctx->scanner, 1, "Can't create rule");
    return rule;
}
} // namespace

void YParseFuncLanguage(YParseContext*, int language) {
    decl() = YFuncDecl{};
    decl().language = static_cast<uint8_t>(language);
    YParseRuleCtx.function = 0;
}

void YParseFuncKind(YParseContext*, int kind, int32_t result) {
    decl().kind = static_cast<uint8_t>(kind);
    decl().result = static_cast<uint8_t>(kind == 1 ? result : DT_void);
}

int YParseFuncName(YParseContext* ctx, const char* name) {
    PK_ID function = YParseMake(ctx, &YFunctionClassRec, 0, name, 0, "Can't create function");
    if (!function || !YParseTakeComment(ctx, function)) return 0;
    if (!ctx->result) ctx->result = function;
    YParseRuleCtx.function = function;
    ctx->target = function; // record paths of the parameters are the function's
    return 1;
}

int YParseFuncParam(YParseContext* ctx, int32_t type, int32_t size, const YParseVal* name,
                    int32_t direction) {
    bool ok = true;
    YFuncParam* p = newParam(ctx, &ok);
    if (!p) return ok;
    PK_ID label = 0;
    if (name->ident[0] && !(label = YParseLabel(ctx, name->ident))) return 0;
    *p = YFuncParam{static_cast<uint16_t>(size), static_cast<uint8_t>(type),
                    static_cast<uint8_t>(direction), label, 0};
    return 1;
}

int YParseFuncRecordParam(YParseContext* ctx, const YParseVal* cls, YParseVal* path,
                          int32_t direction) {
    if (cls->tok.classRec != &YRecordClassRec) {
        YScanReport(ctx->scanner, 0, "Only class 'record' allowed: found '$C'", cls->tok.classRec);
        YParseDropPath(ctx, path);
        return 0;
    }
    bool ok = true;
    YFuncParam* p = path->type == DT_pending ? newParam(ctx, &ok) : nullptr;
    if (!p) {
        YParseDropPath(ctx, path);
        return ok;
    }
    *p = YFuncParam{0, kRecordPath, static_cast<uint8_t>(direction), 0, path->v.u};
    path->type = DT_void; // the function holds it now
    return 1;
}

int YParseFuncEvent(YParseContext* ctx, const YParseVal* word) {
    if (decl().kind != 2) {
        YScanReport(ctx->scanner, 0, "Illegal to specify events for this function");
        return 0;
    }
    auto event = static_cast<unsigned>(word->v.i);
    if (event == kParsefuncChanged || event == kParsefuncExtevent) {
        YEventNamesRegister();
        YScanReport(ctx->scanner, 0, "event '$E' invalid for callback function",
                    static_cast<int>(event));
        return 0;
    }
    if (event >= 1 && event <= 32) decl().events |= 1u << (event - 1);
    return 1;
}

void YParseFuncAlias(YParseContext*, const char* alias) {
    decl().alias = alias; // kept until the end of the parse; the function copies it
}

int YParseFuncHead(YParseContext* ctx) {
    PK_ID function = YParseRuleCtx.function;
    if (!function || !YFuncSetDecl(function, &decl()) || !YParsePush(ctx, function)) {
        YScanReport(ctx->scanner, 1, "Failed to create function");
        return 0;
    }
    return 1;
}

int YParseFuncEnd(YParseContext* ctx) {
    YParseRuleCtx.function = 0;
    return YParsePop(ctx);
}

int YParseBodyMark(YParseContext* ctx) {
    YParseRuleState& s = YParseRuleCtx;
    PK_ID current = YParseCurrent(ctx);
    s.hasBody = s.method = s.eventRule = false;
    s.given = current && YObjectClass(current) == &YRuleClassRec;
    if (s.given) return YParseRuleOpen(ctx, current); // a rule body read on its own
    if (decl().kind != 1 && decl().kind != 2) {
        YScanReport(ctx->scanner, 0, "Function cannot be simulated");
        return 0;
    }
    PK_ID rule = createBodyRule(ctx, current);
    if (!rule) return 0;
    PK_Type type = decl().kind == 1 ? PK_Type{decl().result} : PK_Type{DT_boolean};
    bool ok = YParseRuleSetType(ctx, rule, type) && (decl().kind != 1 || addParams(ctx, rule));
    if (!ok) {
        YObjectDelete(rule, 0, 1, 0, 1);
        return 0;
    }
    return YParseRuleOpen(ctx, rule);
}

int YParseBodyEnd(YParseContext* ctx, const YParseVal* body) {
    return YParseRuleClose(ctx, 2, nullptr, body);
}
