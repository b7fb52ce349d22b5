// The rule printer: a rule object written back as dialog script text that the parser reads
// into the same rule. `YRulePrintScript` is the `printfunc` of the class `rule`; it picks the
// rules of the pass it is called for (a user object prints its rule list twice: the rules
// of its block with YPF_RULELIST, the others without) and hands each to `YRulePrint`, which
// the function printer also calls for the body rule of a function.
#include <cstring>

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "rule/rprint_int.h"

YRulePrintHooks YRulePrintHook{};

namespace yrprint {

void tellNode(Printer& p, uint16_t at) {
    if (!YRulePrintHook.node || !at || at == p.told) return;
    p.told = at;
    YRulePrintHook.node(p.rule, p.s, at);
}

uint8_t kindAt(const Printer& p, uint16_t at) {
    if (!at || at >= p.tree->length) return 0;
    uint8_t kind = p.tree->bytes[at];
    unsigned size = YRuleNodeSize(kind);
    return size && at + size <= p.tree->length ? kind : 0;
}

uint32_t field(const Printer& p, uint16_t at, unsigned k) {
    return YRuleNodeField(p.tree, at, k);
}

size_t textLength(const char* text, size_t room) {
    const void* end = std::memchr(text, 0, room);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : room;
}

const char* declName(const Printer& p, uint16_t decl) {
    YRuleDecl d;
    if (!YRuleDeclAt(p.tree, decl, &d) || (d.kind != YN_LOCAL && d.kind != YN_PARAM)) return "?";
    return labelName(d.label);
}

const char* labelName(PK_ID label) {
    const char* name = label ? YLabelName(label) : nullptr;
    return name ? name : "?";
}

} // namespace yrprint

using namespace yrprint;

namespace {
constexpr unsigned kPrintPasses = YPF_HEADER | YPF_CHILDREN;
constexpr unsigned kFunctionHead = 0x2000;

// The local variable declarations, each after its comment lines, an empty line after the
// last.
void rprintLocals(Printer& p) {
    unsigned any = 0;
    YRuleDecl d;
    for (uint16_t at = p.tree->decl; at && YRuleDeclAt(p.tree, at, &d) && any < 0x10000;
         at = d.next) {
        if (d.kind != YN_LOCAL) continue;
        ++any;
        comment(p, d.comment);
        tellNode(p, at);
        bool failing = at == p.failing;
        if (failing) YStreamPuts(p.s, "\033[0;7m");
        YStreamPrintf(p.s, "variable $D %s", static_cast<int>(d.datatype), labelName(d.label));
        if (d.init) {
            YStreamPuts(p.s, " := ");
            expr(p, d.init);
        }
        if (failing) YStreamPuts(p.s, "\033[0m");
        YStreamPuts(p.s, ";\n");
    }
    if (any) YStreamPuts(p.s, "\n");
}

// The precondition and the block of declarations and statements.
void body(Printer& p) {
    if (p.tree->pre) {
        YStreamPuts(p.s, "if (");
        expr(p, p.tree->pre);
        YStreamPuts(p.s, ")\n");
    }
    YStreamPrintf(p.s, "{$4>\n");
    rprintLocals(p);
    statements(p, p.tree->body);
    YStreamPrintf(p.s, "$4<}\n");
}

// The head, between the calls of the head hook when the flags ask for it and it is set.
void hookedHead(Printer& p, const YRuleObject* r, unsigned flags) {
    if (!(flags & kHeadHookFlags) || !YRulePrintHook.head) {
        head(p, r, flags);
        return;
    }
    YRulePrintHook.head(p.rule, p.s, 0);
    head(p, r, flags & ~kHeadHookFlags);
    YRulePrintHook.head(p.rule, p.s, 1);
}

// Everything after the binary test, with the rule locked.
void print(Printer& p, const YRuleObject* r, unsigned flags, int repository) {
    if (!functionRule(r) || (flags & kFunctionHead)) {
        hookedHead(p, r, flags);
        params(p);
        bool declared = (flags & YPF_RULELIST) && (r->rule.flags & YRF_EXTERNAL);
        if ((flags & YPF_INTERFACE) || declared) {
            YStreamPuts(p.s, ";\n");
            return;
        }
        const char* reposId = r->header.reposId;
        if (reposId && !(flags & (YPF_NOREPOSID | YPF_NOTYPE)) && !repository)
            YStreamPrintf(p.s, " reposid(%S)", reposId);
    }
    YStreamPuts(p.s, "\n");
    if (r->rule.treeless) {
        YStreamPuts(p.s, "{\n}\n");
    } else {
        PK_ID previous = YSetCurrentRule(p.rule);
        body(p);
        if (YSetCurrentRule(previous) != p.rule)
            YInternalError(kModule, __LINE__, "current rule changed while printing");
    }
    if (YRulePrintHook.node) YRulePrintHook.node(p.rule, p.s, 0);
}
} // namespace

void YRulePrint(PK_ID rule, YStream* s, uint16_t failing, unsigned flags, int repository) {
    if (YModuleIsBinary(rule)) {
        void* object = YObjectLock(rule);
        YStreamPrintf(s, "<binary rule $#2T>\n", object);
        YObjectUnlock(rule, object);
        return;
    }
    void* object = YObjectLock(rule);
    const YRuleObject* r = YRuleOf(object);
    if (!r) YInternalError(kModule, __LINE__, "not a rule");
    YEventNamesRegister();
    Printer p{s, rule, &r->rule.tree, &r->rule.strings, failing, 0, repository, 0};
    print(p, r, flags, repository);
    YObjectUnlock(rule, object);
}

int YRulePrintScript(void* object, YStream* s, PK_ID, unsigned flags, PK_ID) {
    const YRuleObject* r = YRuleOf(object);
    if (!r || !(flags & kPrintPasses)) return 1;
    bool local = r->rule.flags & YRF_LOCAL;
    bool external = r->rule.flags & YRF_EXTERNAL;
    bool wanted = (flags & YPF_RULELIST) ? local : !local || external;
    if (!wanted) return 1;
    PK_ID id = r->header.id;
    bool end = YRulePrintHook.start && YRulePrintHook.start(id);
    YPrintComment(s, id, flags);
    YRulePrint(id, s, 0, flags, 0);
    if (end && YRulePrintHook.end) YRulePrintHook.end(id);
    return 1;
}
