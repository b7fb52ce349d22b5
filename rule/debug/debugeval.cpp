// Evaluation in a stopped frame: typed text becomes a rule of the frame's module that takes
// the frame's arguments and locals as its parameters, and runs on top of the stopped
// interpreter with the frame's values.
#include <cstdio>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"

bool YDebugEvaluating = false;

namespace {
long debugevalLabel = 0; // the last "A%ld" label taken

struct DebugevalDecl {
    uint8_t kind, index, datatype, direction;
    PK_ID label;
};

// The parameters, then the locals, of a rule, each in order of its number.
std::vector<DebugevalDecl> debugevalDecls(const YRuleObject* r) {
    std::vector<DebugevalDecl> params(r->rule.argCount), locals(r->rule.localCount);
    YRuleDecl d;
    unsigned steps = 0;
    for (uint16_t at = r->rule.tree.decl;
         at && YRuleDeclAt(&r->rule.tree, at, &d) && ++steps < 4096; at = d.next) {
        std::vector<DebugevalDecl>& list = d.kind == YN_PARAM ? params : locals;
        if ((d.kind == YN_PARAM || d.kind == YN_LOCAL) && d.index < list.size())
            list[d.index] = {d.kind, d.index, d.datatype, d.direction, d.label};
    }
    params.insert(params.end(), locals.begin(), locals.end());
    return params;
}

// A label "A%ld" of the module that names nothing yet.
std::string debugevalFreeLabel(PK_ID module) {
    for (;;) {
        char name[24];
        std::snprintf(name, sizeof name, "A%ld", debugevalLabel++);
        const PK_ID label = YLabelLookup(module, name);
        if (!label || !YLabelBoundCount(label)) return name;
    }
}

// The rule text: the source rule's parameters and locals, all as parameters.
void debugevalWrite(YStream* s, const YRuleObject* r, const std::string& name, const char* text,
                    PK_Type result) {
    YStreamPrintf(s, "rule $D %s", static_cast<int>(result), name.c_str());
    const char* sep = " (";
    for (const DebugevalDecl& d : debugevalDecls(r)) {
        YStreamPrintf(s, "%s$D %s input output", sep, static_cast<int>(d.datatype),
                      d.label ? YLabelName(d.label) : "?");
        sep = ", ";
    }
    if (*sep == ',') YStreamPuts(s, ")");
    YStreamPrintf(s, "\n{\n%s%s;\n}\n", result == DT_void ? "" : "return ", text);
}

const YRuleObject* debugevalRule(PK_ID rule) {
    if (!rule || YObjectClassRaw(rule) != &YRuleClassRec) return nullptr;
    return static_cast<const YRuleObject*>(YObjectPeek(rule));
}

// A string value of the frame's own: a heap copy (a null string stays null).
void debugevalOwn(YValue* v) {
    if (v->type == DT_string && v->v.s) v->v.s = YMemStrdup(v->v.s);
}
} // namespace

PK_ID YDebugCompile(PK_ID rule, const char* text, PK_Type result) {
    const YRuleObject* r = debugevalRule(rule);
    if (!r || !text) return 0;
    const PK_ID module = YIdModuleObject(rule);
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (!s) return 0;
    debugevalWrite(s, r, debugevalFreeLabel(module), text, result);
    size_t length = 0;
    const char* made = YStreamStringText(s, &length);
    const std::string source = made ? std::string(made, length) : std::string();
    YStreamClose(s);
    YStream* in = YStreamOpenMemory(source.data(), source.size(), YSM_TEXT);
    if (!in) return 0;
    const PK_ID parsed = YParseRule(in, module, 0, 1);
    YStreamClose(in);
    return parsed;
}

void YDebugDeleteRule(PK_ID evalRule) {
    if (evalRule && YObjectIsLive(evalRule)) YObjectDelete(evalRule, 0, 1, 0, 1);
}

int YDebugEvalRule(PK_ID evalRule, int frame, YValue* value, PK_Type result) {
    YPcodeState* st = YDebug.interp;
    if (!st || frame < 1 || frame > st->level || !debugevalRule(evalRule)) return 0;
    YPcodeFrame* src = st->frames[frame];
    const unsigned argc = src->argc, locals = src->localCount;
    if (debugevalRule(evalRule)->rule.argCount != argc + locals) return 0;
    std::vector<YValue> args(argc + locals);
    for (unsigned k = 0; k < argc; ++k) args[k] = src->args[k];
    for (unsigned k = 0; k < locals; ++k) args[argc + k] = src->locals[k];
    YPcodeFrame* caller = st->current;
    const PK_ID callerSelf = caller->self;
    caller->self = src->self;
    const uint16_t level = st->level;
    YValue out{};
    YDebugEvaluating = true;
    int err = YPcodePushFrame(st, evalRule, argc + locals, args.data(), result, &out, nullptr,
                              false, false);
    if (!err && st->level > level) err = YPcodeRun(st);
    YDebugEvaluating = false;
    caller->self = callerSelf;
    if (err) {
        YErrorRaiseCode(err, "rule/debug", __LINE__, 1);
        return 0;
    }
    // what the text assigned goes back to the frame (strings as copies of its own)
    for (unsigned k = 0; k < argc; ++k)
        if (args[k].type != DT_string) src->args[k] = args[k];
    for (unsigned k = 0; k < locals; ++k) {
        YValue* slot = &src->locals[k];
        if (slot->type == DT_string && args[argc + k].type == DT_string &&
            slot->v.s == args[argc + k].v.s)
            continue;
        if (slot->type == DT_string) YMemFree(slot->v.s);
        *slot = args[argc + k];
        debugevalOwn(slot);
    }
    *value = out;
    return 1;
}

int YDebugRun(int frame, const char* text, YValue* value, PK_Type result) {
    const PK_ID rule = YDebugCompile(YDebugFrameRule(frame), text, result);
    if (!rule) return 1;
    YValue v{};
    const int ok = YDebugEvalRule(rule, frame, &v, result);
    // the value is the caller's: a string of its own, an object referenced
    if (ok && v.type == DT_string && v.v.s) v.v.s = YMemStrdup(v.v.s);
    if (ok && result != DT_void && YTypeIsObject(v.type) && v.v.id) YObjectRef(v.v.id);
    YDebugDeleteRule(rule);
    if (value) *value = v;
    return ok ? 0 : 2;
}
