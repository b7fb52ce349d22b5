// Printing the declarations of functions and variables: a function's language, kind,
// result, parameters or callback events, alias and body rule; a variable's datatype, name
// and value.
#include "file/ffao.h"
#include "file/stream.h"
#include "file/value.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/rulecode.h"
#include "object/decl/func.h"
#include "object/decl/var.h"

namespace {
// Indexed by the language bits of a function's flags; printHead sends any value above 6 to entry
// 0.
constexpr const char* kOprintdefLanguages[] = {"<InvProto> ", "",       "c ",           "pascal ",
                                               "fortran ",    "cobol ", "cobol cancel "};
// Indexed by kind minus 3, so it serves kinds 3 to 6 only.
constexpr const char* kOprintdefKinds[] = {"canvasfunc", "formatfunc", "contentfunc", "spinfunc"};

YFuncPart* oprintdefFuncPart(void* object) {
    return &static_cast<YFuncObject*>(object)->func;
}
YVariablePart* oprintdefVarPart(void* object) {
    return &static_cast<YVariableObject*>(object)->var;
}

// Writes the comma-separated parameter list, capped at YFUNC_PARAMS entries even when count is
// larger; each entry is its datatype, an optional size in brackets, a record id or a name, then
// the direction words.
void printParams(YStream* s, const YFuncPart* f) {
    for (unsigned k = 0; k < f->count && k < YFUNC_PARAMS; ++k) {
        const YFuncParam& p = f->params[k];
        // A record name that never resolved has lost its path when the load finished.
        bool unresolved = p.datatype == DT_pending;
        // A parameter still at DT_pending prints 47 as its datatype instead of its stored one.
        YStreamPrintf(s, k ? ", $D" : "$D", unresolved ? 47 : static_cast<int>(p.datatype));
        if (p.size) YStreamPrintf(s, "[%d]", static_cast<int>(p.size));
        if (p.datatype == 47 && p.record)
            YStreamPrintf(s, " $#0402I", p.record);
        else if (p.name)
            YStreamPrintf(s, " %s", YLabelName(p.name));
        // Bits 0 and 1 of direction are tested separately, so one parameter can print both "input"
        // and "output".
        if (p.direction & 1) YStreamPuts(s, " input");
        if (p.direction & 2) YStreamPuts(s, " output");
    }
}

void printEvents(YStream* s, uint32_t events) {
    bool first = true;
    for (int e = 0; e <= 28; ++e) {
        // Event e tests bit (e - 1) & 31, so events 1 to 28 map to bits 0 to 27 and event 0 wraps
        // to bit 31; events 0b101 prints "for" with events 1 and 3, separated by a comma.
        if (!(events >> ((e - 1) & 31) & 1)) continue;
        YStreamPrintf(s, "%s $E", first ? "for" : ",", e);
        first = false;
    }
}

void printHead(void* object, YStream* s, unsigned flags) {
    YFuncPart* f = oprintdefFuncPart(object);
    bool named = !(flags & YPF_NOTYPE);
    unsigned language = f->flags & YFF_LANGUAGE, kind = (f->flags & YFF_KIND) >> YFF_KINDSHIFT;
    if (named) YStreamPuts(s, "function ");
    YStreamPuts(s, kOprintdefLanguages[language <= 6 ? language : 0]);
    // Kind 1 prints result type and parameters, kind 2 a callback with its events, kinds 3 to 6
    // their keyword (kind 4 gives "formatfunc"); kind 0 or above 6 prints only the language word.
    if (kind == 1) {
        // Without YPF_NOTYPE the function name follows the result type; with it only the type and
        // the parameters appear.
        YStreamPrintf(s, named ? "$D $#0200T(" : "$D (", static_cast<int>(f->result), object);
        printParams(s, f);
        YStreamPutc(s, ')');
    } else if (kind == 2) {
        YStreamPrintf(s, named ? "callback $#0200T() " : "callback () ", object);
        printEvents(s, f->events);
    } else if (kind >= 3 && kind <= 6) {
        YStreamPrintf(s, named ? "%s $#0200T()" : "%s ()", kOprintdefKinds[kind - 3], object);
    }
    if (f->alias && !(flags & YPF_INTERFACE)) YStreamPrintf(s, " alias %S", f->alias);
    const char* repos = YHeader(object)->reposId;
    // reposid is written only for a non-empty id and when neither YPF_NOTYPE nor YPF_NOREPOSID is
    // set.
    if (repos && *repos && !(flags & (YPF_NOTYPE | YPF_NOREPOSID)))
        YStreamPrintf(s, " reposid(%S)", repos);
}
} // namespace

int YPrintFunction(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    PK_ID id = YHeader(object)->id;
    YFuncPart* f = oprintdefFuncPart(object);
    if (flags & YPF_HEADER) {
        YPrintComment(s, id, flags);
        YPrintExport(s, object, flags);
        printHead(object, s, flags);
        // In interface mode the head ends with ";" at once; otherwise the class print function is
        // called again for the attribute pass, which writes the body rule or the closing ";" from
        // the block below.
        if (flags & YPF_INTERFACE)
            YStreamPuts(s, ";\n");
        else
            YHeader(object)->cls->printfunc(object, s, id, YPrintPass(flags, YPF_ATTRS), module);
    }
    if (flags & YPF_ATTRS) {
        if (f->simrule)
            YRulePrint(f->simrule, s, 0, 0, 0);
        else
            YStreamPuts(s, ";\n");
    }
    // Rules under the function print in the children pass, never in interface mode.
    if ((flags & YPF_CHILDREN) && !(flags & YPF_INTERFACE))
        YPrintList(f->rules, s, context, flags, module);
    return 1;
}

int YPrintVariable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    PK_ID id = YHeader(object)->id;
    YVariablePart* v = oprintdefVarPart(object);
    if (flags & YPF_HEADER) {
        bool named = !(flags & YPF_NOTYPE);
        YPrintComment(s, id, flags);
        YPrintExport(s, object, flags);
        if (v->flags & YVF_CONFIG) YStreamPuts(s, "config ");
        if (named) YStreamPuts(s, "variable ");
        YStreamPrintf(s, "$D", static_cast<int>(v->declared));
        const char* repos = YHeader(object)->reposId;
        if (named) YStreamPrintf(s, " $#200T", object);
        if (named && repos && *repos && !(flags & YPF_NOREPOSID))
            YStreamPrintf(s, " reposid(%S)", repos);
        // Outside interface mode the initial value prints when YPF_FORCE is set or the stored
        // value is not void; type and payload are copied into a YValue for the formatter.
        if (!(flags & YPF_INTERFACE) && ((flags & YPF_FORCE) || v->value.type != DT_void)) {
            YValue value;
            value.type = v->value.type;
            value.v = v->value.v;
            YStreamPrintf(s, " := $#402V", &value);
        }
        YStreamPuts(s, ";\n");
    }
    if ((flags & YPF_CHILDREN) && !(flags & YPF_INTERFACE))
        YPrintList(v->rules, s, context, flags, module);
    return 1;
}
