// The rule call entries: which interpreter runs rules, calling a rule with its arguments
// checked against its parameters, and testing a rule's precondition. Errors found before
// the rule's first frame exists are printed against the called rule.
#include "rule/evalcall.h"
#include "file/alloc.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/interp_int.h"
#include "rule/rule.h"
#include "rule/tree/tree_int.h"

using namespace yinterp;

namespace {

constexpr const char* kModule = "rule/neweval";
int useNew = -1;

// The error context of a call whose frame does not exist yet: it names the called rule and
// its module and is as quiet as the frame the call comes from.
YPcodeFrame* rootContext(PK_ID rule) {
    static YPcodeFrame root;
    root.rule = rule;
    root.module = YIdModuleObject(rule);
    root.locked = nullptr;
    root.mode = 1;
    root.silent = YPcodeInterp.level && YPcodeInterp.current && YPcodeInterp.current->silent;
    return &root;
}

PK_Type declaredType(PK_ID rule) {
    void* object = YObjectLock(rule);
    const PK_Type type = object ? YRuleOf(object)->rule.type : PK_Type{DT_anyvalue};
    if (object) YObjectUnlock(rule, object);
    return type ? type : PK_Type{DT_anyvalue};
}

// Whether the tree evaluator is asked for.
bool treeEvaluator() {
    return !YEvalUseNew() && YTreeEntry.call && YTreeEntry.precondition;
}

} // namespace

YRuleEntries YTreeEntry = {YTreeCallRule, YTreePrecondition};

int YEvalUseNew() {
    if (useNew < 0) {
        useNew = YEnvGet("TPK_EVAL_OLD") ? 0 : 1; // any value, even empty, asks for the old one
        YTrace(YT_RI, "Using %s rule interpreter", useNew ? "new" : "old");
    }
    return useNew;
}

void YEvalUseNewReset() {
    useNew = -1;
}

int YPcodeCheckArgs(YPcodeFrame* f, PK_ID rule, int argc, YValue* args) {
    uint8_t types[8] = {}, directions[8] = {};
    const int declared = YRuleArgTypes(rule, types, directions);
    if (argc != declared)
        return YPcodeError(f, 0, "rule expects %d args, but got %d", declared, argc);
    int err = 0;
    for (int k = 0; k < argc; ++k) {
        if (directions[k] == 2) continue; // an output-only argument brings no value
        YValue copy = args[k];
        if (YPcodeAccept(&copy, types[k])) continue;
        char names[80] = {}; // the stream writes at most 79 bytes
        YStream* s = YStreamOpenString(names, sizeof names, YSM_TEXT);
        if (s) {
            YStreamPrintf(s, "expected $D got $D", static_cast<unsigned>(types[k]),
                          static_cast<unsigned>(args[k].type));
            YStreamClose(s);
        }
        err = YPcodeError(f, 0, "argument clash in argument %d, %s", k, s ? names : "");
    }
    return err;
}

int YPcodeCallRule(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result,
                   YValue* outputs) {
    if (!YObjectIsLive(rule)) return 0;
    const PK_Type expected = result ? declaredType(rule) : PK_Type{DT_void};
    YPcodeFrame* root = rootContext(rule);
    const PK_ID previous = YSetCurrentRule(rule);
    int err = 0;
    uint8_t types[8], directions[8];
    if (argc < 0 || argc > 8)
        err = YPcodeError(root, 0, "rule expects %d args, but got %d",
                          YRuleArgTypes(rule, types, directions), argc);
    else if (!YRuleCompile(rule))
        err = YPcodeError(root, 0, "cannot call rule: out of memory");
    else
        err = YPcodeCheckArgs(root, rule, argc, args);
    int ok = 0;
    if (err) {
        if (result) *result = YValue{};
        Y_RAISE_CODE(err, 0);
    } else {
        ok = YPcodeRunRule(self ? *self : 0, self, rule, argc, args, expected, result, 0, outputs);
    }
    if (YSetCurrentRule(previous) != rule)
        YInternalError(kModule, __LINE__, "current rule not restored");
    return ok;
}

int YPcodePrecondition(PK_ID rule, PK_ID object) {
    if (!YObjectIsLive(rule)) return 0;
    YPcodeFrame* root = rootContext(rule);
    YValue result;
    if (!YPcodeRunRule(object, nullptr, rule, 0, nullptr, DT_anyvalue, &result, 1)) return 0;
    YValue b = result;
    if (result.type == DT_string) YMemFree(result.v.s);
    if (!YPcodeBooleanize(&b)) {
        return Y_RAISE_CODE(YPcodeError(root, 0, "cannot booleanize precondition"), 0);
    }
    return b.v.i != 0;
}

int YEvalCallRuleEntry(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result) {
    if (treeEvaluator()) return YTreeEntry.call(rule, self, argc, args, result);
    return YPcodeCallRule(rule, self, argc, args, result);
}

int YEvalPreconditionEntry(PK_ID rule, PK_ID object) {
    if (treeEvaluator()) return YTreeEntry.precondition(rule, object);
    return YPcodePrecondition(rule, object);
}
