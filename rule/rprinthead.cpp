// The rule printer's head: "export ", then for a named rule "rule", its result datatype and
// its name ("function" and the function's name for the body rule of a function), for an
// event rule "on", the object it belongs to and its events with their arguments, "before"
// or "after"; then the parameter list. A rule of its owner's rule list (`.local`) printed
// inside the owner's block leaves the object out, as it was written; the body of a rule
// declared there (`.external`) is written elsewhere under its owner's path.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/rprint_int.h"

namespace yrprint {

namespace {
constexpr unsigned kClassKeyword = 0x4; // the class name before the head
constexpr unsigned kTypeOnly = 0x40;    // with it: only the result datatype
constexpr uint8_t kRprintheadChanged = 1;

YClassRecord* rprintheadClassOf(PK_ID id) {
    return id && YObjectIsLive(id) ? YObjectClass(id) : nullptr;
}

// The object of an event rule.
void rprintheadOwner(const Printer& p, PK_ID id) {
    YClassRecord* cls = rprintheadClassOf(id);
    if (!cls)
        YStreamPuts(p.s, " <invalid object>");
    else if (cls == &YModuleClassRec)
        YStreamPuts(p.s, " module");
    else if (cls == &YDialogClassRec)
        YStreamPuts(p.s, " dialog");
    else if (cls == &YClipboardClassRec)
        YStreamPuts(p.s, " clipboard");
    else if (YIdModuleBits(id) == YIdModuleBits(p.rule))
        YStreamPrintf(p.s, " $#2I", id);
    else
        YStreamPrintf(p.s, " $#402I", id);
}

// One event of the list with its argument.
void event(const Printer& p, const YRuleEventEntry& e, const char* separator) {
    const YValue& arg = e.arg;
    if (YTypeIsObject(arg.type)) {
        YStreamPrintf(p.s, "%s $E $#2I", separator, int{e.event}, arg.v.id);
    } else if (e.event == kRprintheadChanged && arg.type == DT_attribute) {
        if (YIdModuleBits(arg.v.u))
            YStreamPrintf(p.s, "%s .%s changed", separator, labelName(arg.v.u));
        else
            YStreamPrintf(p.s, "%s $lA changed", separator, static_cast<unsigned>(arg.v.u));
    } else if (arg.type != DT_void) {
        YStreamPrintf(p.s, "%s $E $#2V", separator, int{e.event}, &arg);
    } else {
        YStreamPrintf(p.s, "%s $E", separator, int{e.event});
    }
}

void eventHead(const Printer& p, const YRuleObject* r, unsigned flags) {
    const YRuleEvents* list = r->rule.events;
    if (!list) {
        YStreamPuts(p.s, "<unknown rule>");
        return;
    }
    YStreamPuts(p.s, "on");
    bool inList = (flags & YPF_RULELIST) && (r->rule.flags & YRF_LOCAL);
    if (!inList) rprintheadOwner(p, r->resrc.parent);
    for (uint16_t k = 0; k < list->count; ++k) event(p, list->entries[k], k ? "," : "");
    if (list->flags & YREV_BEFORE) YStreamPuts(p.s, " before");
    if (list->flags & YREV_AFTER) YStreamPuts(p.s, " after");
}

// A rule declared in its owner's block has its body written under the owner's path.
void name(const Printer& p, const YRuleObject* r, unsigned flags) {
    PK_ID parent = r->resrc.parent;
    bool elsewhere = !(flags & YPF_RULELIST) && (r->rule.flags & YRF_EXTERNAL);
    YClassRecord* cls = rprintheadClassOf(parent);
    if (elsewhere && cls && cls != &YModuleClassRec && cls != &YDialogClassRec)
        YStreamPrintf(p.s, "$#2I:", parent);
    YStreamPuts(p.s, labelName(r->resrc.label));
}
} // namespace

bool functionRule(const YRuleObject* r) {
    return rprintheadClassOf(r->resrc.parent) == &YFunctionClassRec;
}

void head(const Printer& p, const YRuleObject* r, unsigned flags) {
    YPrintExport(p.s, const_cast<YRuleObject*>(r), flags);
    if (flags & kClassKeyword) YStreamPrintf(p.s, "%s ", r->header.cls->name);
    if (!r->resrc.label) {
        eventHead(p, r, flags);
    } else if (flags & kTypeOnly) {
        YStreamPrintf(p.s, "$D", static_cast<int>(r->rule.type));
    } else if (!functionRule(r)) {
        YStreamPrintf(p.s, "rule $D ", static_cast<int>(r->rule.type));
        name(p, r, flags);
    } else {
        PK_ID function = r->resrc.parent;
        YStreamPrintf(p.s, "function $D %s", static_cast<int>(r->rule.type),
                      labelName(static_cast<PK_ID>(YObjectQuery(function, YA_label, 0))));
    }
}

void params(Printer& p) {
    unsigned k = 0;
    unsigned steps = 0;
    YRuleDecl d;
    for (uint16_t at = p.tree->decl; at && YRuleDeclAt(p.tree, at, &d) && ++steps < kDepthMax;
         at = d.next) {
        if (d.kind != YN_PARAM) continue;
        YStreamPuts(p.s, k++ ? ", " : " (");
        tellNode(p, at);
        bool failing = at == p.failing;
        if (failing) YStreamPuts(p.s, "\033[0;7m");
        YStreamPrintf(p.s, "$D %s", static_cast<int>(d.datatype), labelName(d.label));
        if (d.direction & 1) YStreamPuts(p.s, " input");
        if (d.direction & 2) YStreamPuts(p.s, " output");
        if (failing) YStreamPuts(p.s, "\033[0m");
    }
    if (k) YStreamPuts(p.s, ")");
}

} // namespace yrprint
