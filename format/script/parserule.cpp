// Parser actions of named rules and of the parts every rule shares: the rule's name or the
// declared method it gives a body, its type, its parameters, opening it as the current
// object (with the comment lines before it), closing its tree (roots and room for its
// paths), the marks of a finished rule and its export from an object block.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "format/script/parserule_int.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

YParseRuleState YParseRuleCtx;

namespace {
YParseRuleState& parseruleState() {
    return YParseRuleCtx;
}

// A live rule locked for the holder's scope; empty for 0, a dead ID or another object.
YObjectLockGuard parseruleLockRule(PK_ID rule) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(rule);
    if (!YRuleOf(held.object())) held.unlock();
    return held;
}

// The declaration record of a rule's parameter with that label; false when there is none.
bool findParam(PK_ID module, PK_ID rule, PK_ID label, YRuleDecl* decl) {
    int at = YRuleFindVar(rule, module, label);
    YObjectLockGuard held = at ? parseruleLockRule(rule) : YObjectLockGuard();
    auto* r = held.as<YRuleObject>();
    return r && YRuleDeclAt(&r->rule.tree, static_cast<uint16_t>(at), decl) &&
           decl->kind == YN_PARAM;
}

// The named rule of an object with the label of a name, or 0.
PK_ID namedRule(YParseContext* ctx, PK_ID object, const char* name) {
    PK_ID label = YLabelLookup(ctx->module, name);
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(object, YA_NamedRuleVec, 0));
    for (uint16_t k = 0; label && vec && k < vec->count; ++k)
        if (static_cast<PK_ID>(YObjectQuery(vec->data[k], YA_label, 0)) == label)
            return vec->data[k];
    return 0;
}

// An object with a name of its own (unnamed objects carry the anonymous label "<dummy>").
bool parseruleNamed(PK_ID object) {
    auto label = static_cast<PK_ID>(YObjectQuery(object, YA_label, 0));
    const char* name = label ? YLabelName(label) : nullptr;
    return name && std::strcmp(name, "<dummy>") != 0;
}

bool hasBody(PK_ID rule) {
    YObjectLockGuard held = parseruleLockRule(rule);
    auto* r = held.as<YRuleObject>();
    return r && (r->rule.tree.body || r->rule.tree.pre);
}

PK_Type typeOf(PK_ID rule) {
    YObjectLockGuard held = parseruleLockRule(rule);
    auto* r = held.as<YRuleObject>();
    return r ? r->rule.type : PK_Type{DT_void};
}
} // namespace

// --- shared by the rule actions ----------------------------------------------------------------

void YParseRuleAbort(YParseContext*) {
    YParseRuleState& s = parseruleState();
    PK_ID rule = s.rule;
    if (YObjectLockGuard held = parseruleLockRule(rule)) {
        auto* r = held.as<YRuleObject>();
        // Nodes that no root reaches yet: their references are the parser's to drop.
        for (size_t k = 0; k < s.heldCount; ++k) {
            uint8_t* node = r->rule.tree.bytes + s.held[k];
            PK_ID id = static_cast<PK_ID>(node[2] | node[3] << 8 | node[4] << 16) |
                       static_cast<PK_ID>(node[5]) << 24;
            std::memset(node + 2, 0, 4);
            if (id) YObjectUnref(id, rule);
        }
        held.unlock();
        if (!s.method && !s.given) YObjectDelete(rule, 0, 1, 0, 1);
    }
    YRuleEventsFree(&s.events);
    YMemFree(s.sql);
    YMemFree(s.piece);
    YMemFree(s.held);
    s = YParseRuleState{};
}

int YParseStoreNode(YParseContext* ctx, YParseVal* out, const YRuleNode& node) {
    YParseRuleState& s = parseruleState();
    bool holds = node.bytes[0] == YN_CONST && YTypeIsObject(node.bytes[1]);
    if (holds && s.heldCount == s.heldCapacity) {
        size_t capacity = s.heldCapacity + 64;
        if (!YMemResize(&s.held, capacity * sizeof *s.held)) return YParseFailedStore(ctx);
        s.heldCapacity = capacity;
    }
    uint16_t at = s.rule ? YRuleTreeAddNode(s.rule, node) : 0;
    if (!at) return YParseFailedStore(ctx);
    if (holds) s.held[s.heldCount++] = at;
    YParseNode(out, at);
    return 1;
}

int YParseFailedStore(YParseContext* ctx) {
    YScanReport(ctx->scanner, 1, "Failed to store the expression");
    return 0;
}

int YParseMake(YParseContext* ctx, YParseVal* out, uint8_t kind, uint32_t a, uint32_t b, uint32_t c,
               uint32_t d, uint32_t e, uint32_t f) {
    return YParseStoreNode(ctx, out, YRuleNodeMake(kind, {a, b, c, d, e, f}));
}

void YParseNode(YParseVal* out, int32_t offset) {
    out->type = DT_void;
    out->holder = 0;
    out->n = offset;
}

int YParseRuleFlag(YParseContext* ctx, PK_ID rule, PK_Attribute attr) {
    YValue yes = YValueInt(1, DT_boolean);
    return YParseSetAttr(ctx, rule, attr, nullptr, &yes);
}

int YParseRuleSetType(YParseContext* ctx, PK_ID rule, PK_Type type) {
    YValue none, value = YValueInt(type, DT_type);
    if (YObjectSetValue(rule, YA_type, nullptr, &none, &value, YMODE_NOUPDATE, 0, 0)) return 1;
    YScanReport(ctx->scanner, 1, "Cannot set rule type");
    return 0;
}

int YParseRuleOpen(YParseContext* ctx, PK_ID rule) {
    parseruleState().rule = rule;
    parseruleState().pathSteps = 0;
    parseruleState().heldCount = 0;
    if (!rule || !YParsePush(ctx, rule)) {
        YScanReport(ctx->scanner, 1, "Can't create rule");
        YParseRuleAbort(ctx);
        return 0;
    }
    if (!ctx->result) ctx->result = rule;
    return 1;
}

int YParseRuleClose(YParseContext* ctx, unsigned which, const YParseVal* pre,
                    const YParseVal* body) {
    PK_ID rule = parseruleState().rule;
    if (!YRuleTreeSetRoots(rule, which, static_cast<uint16_t>(YParseOffset(pre)),
                           static_cast<uint16_t>(YParseOffset(body)))) {
        YScanReport(ctx->scanner, 1, "constraints not allowed for named rules");
        return 0;
    }
    // Each path step gets a resolved value when the rule is finished.
    if (!YRuleTreeReserve(rule, parseruleState().pathSteps)) {
        YScanReport(ctx->scanner, 1, "not enough memory to create rule");
        return 0;
    }
    parseruleState().hasBody = true;
    parseruleState().rule = 0;
    parseruleState().heldCount = 0; // every node hangs from a root now
    return YParsePop(ctx);
}

// --- named rules ---------------------------------------------------------------------------------

void YParseRuleType(YParseContext*, int32_t type) {
    YParseRuleState& s = parseruleState();
    s.resultType = static_cast<PK_Type>(type);
    s.method = s.eventRule = s.hasBody = s.given = false;
    s.rule = 0;
}

int YParseRuleName(YParseContext* ctx, const char* name) {
    PK_ID rule = YParseMake(ctx, &YRuleClassRec, 0, name, 0, "Can't create rule");
    if (!rule) return 0;
    parseruleState().rule = rule;
    return 1;
}

int YParseMethodName(YParseContext* ctx, YParseVal* path, const char* method) {
    PK_ID object = YParsePathResolve(ctx, path);
    YErrorStackClear(); // an object that is not there is the method's failure
    PK_ID rule = object ? namedRule(ctx, object, method) : 0;
    if (!rule) {
        YScanReport(ctx->scanner, 0, "No such method declared");
        return 0;
    }
    parseruleState().rule = rule;
    parseruleState().method = true;
    return 1;
}

// The rule is open: the comment lines written before its definition are its own.
int YParseRuleMark(YParseContext* ctx) {
    PK_ID rule = parseruleState().rule;
    if (!YParseRuleOpen(ctx, rule)) return 0;
    if (YParseTakeHeldComment(ctx, rule)) return 1;
    YParseRuleAbort(ctx);
    return 0;
}

int YParseNamedRuleMark(YParseContext* ctx) {
    PK_ID rule = parseruleState().rule;
    if (!parseruleState().method) {
        if (YParseRuleSetType(ctx, rule, parseruleState().resultType)) return 1;
        YParseRuleAbort(ctx);
        return 0;
    }
    if (hasBody(rule)) {
        YScanReport(ctx->scanner, 0, "Method body already defined");
        return 0;
    }
    if (typeOf(rule) != parseruleState().resultType) {
        YScanReport(ctx->scanner, 0, "Return type mismatch in method declaration");
        return 0;
    }
    return 1;
}

int YParseRuleParam(YParseContext* ctx, int32_t type, const char* name, int32_t direction) {
    PK_ID label = YLabelDefine(ctx->module, name, 0, 0);
    if (!label) {
        YScanReport(ctx->scanner, 1, "Error in name of rule parameter");
        return 0;
    }
    PK_ID rule = parseruleState().rule;
    if (parseruleState().method) {
        YRuleDecl decl;
        if (findParam(ctx->module, rule, label, &decl) && decl.datatype == type) return 1;
        YScanReport(ctx->scanner, 0, "Parameter type mismatch in method declaration");
        return 0;
    }
    if (YRuleTreeAddVar(rule, 1, label, static_cast<PK_Type>(type), static_cast<uint8_t>(direction),
                        0, 0))
        return 1;
    YScanReport(ctx->scanner, 1, "Error storing rule parameter descriptor");
    return 0;
}

int YParseRuleBody(YParseContext* ctx, const YParseVal* pre, const YParseVal* body) {
    return YParseRuleClose(ctx, 3, pre, body);
}

int YParseRuleNoBody(YParseContext* ctx) {
    parseruleState().rule = 0;
    return YParsePop(ctx);
}

// "export" before a rule or function in an object block exports it as a child object is.
int YParseExportClosed(YParseContext* ctx, int exported) {
    return !exported || YParseExport(ctx, ctx->lastClosed);
}

// The marks of a finished rule. An event rule without a body can get one only through a
// path to the object that encloses it; an enclosing object without a label has none.
int YParseRuleEnd(YParseContext* ctx) {
    YParseRuleState& s = parseruleState();
    PK_ID rule = ctx->lastClosed;
    PK_ID current = YParseCurrent(ctx);
    bool body = s.hasBody;
    s.hasBody = false;
    if (s.eventRule) {
        s.eventRule = false;
        if (!body && !parseruleNamed(current)) {
            YScanReport(ctx->scanner, 0, "event rule without body not allowed");
            return 0;
        }
        return 1;
    }
    auto parent = static_cast<PK_ID>(YObjectQuery(rule, YA_parent, 0));
    s.method = false;
    // A rule text read on its own has no file object: its module is its top level.
    PK_ID top = ctx->fileObject ? ctx->fileObject : ctx->module;
    if (!parent || parent == top) return 1;
    if (!YParseRuleFlag(ctx, rule, YA_local)) return 0;
    if (!body || parent != current) return YParseRuleFlag(ctx, rule, YA_external);
    return 1;
}
