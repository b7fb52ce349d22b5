// Method calls of rules: a method that a named rule serves (a method defined by a module,
// `:super`, `:call` with a method value first) runs that rule for the object in a new frame;
// any other method is the object's class method.
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/rule.h"
#include "rule/evalcall.h"
#include "rule/interp_int.h"

using namespace yinterp;

namespace {

bool isMethodValue(unsigned count, const YValue* first) {
    return count > 0 && first && first->type == DT_method;
}

// The rule with the current rule's label on the model of the object it was found on.
PK_ID superRule(YPcodeFrame* f) {
    if (!f->rule || !YObjectIsLive(f->rule)) return 0;
    void* object = YObjectLock(f->rule);
    const YRuleObject* r = object ? YRuleOf(object) : nullptr;
    const PK_ID owner = r ? r->resrc.parent : 0, label = r ? r->resrc.label : 0;
    if (object) YObjectUnlock(f->rule, object);
    if (!owner || !label || !YObjectIsLive(owner)) return 0;
    const auto model = static_cast<PK_ID>(YObjectQuery(owner, YA_model, 0));
    return model ? YObjectFindNamedRule(model, label) : 0;
}

// Runs a method's rule for the object with the arguments in a frame of the same
// interpreter; the rule's result in *result.
int runMethodRule(YPcodeFrame* f, PK_ID rule, PK_ID object, unsigned count, YValue* args,
                  YValue* result) {
    if (int err = YPcodeCheckArgs(f, rule, static_cast<int>(count), args)) return err;
    YPcodeState* st = &YPcodeInterp;
    const uint16_t level = st->level;
    const PK_ID self = f->self;
    f->self = object; // the new frame runs for the object
    int err =
        YPcodePushFrame(st, rule, count, args, DT_anyvalue, result, f->callerData, false, f->trace);
    f->self = self;
    if (!err && st->level > level) err = YPcodeRun(st);
    return err;
}

} // namespace

PK_ID YPcodeFindMethodRule(YPcodeFrame* f, PK_ID object, uint32_t method, unsigned count,
                           const YValue* first) {
    if (method == YMETH_call) {
        if (!isMethodValue(count, first) || !YIdModuleBits(first->v.u)) return 0;
        return YObjectFindNamedRule(object, first->v.u);
    }
    if (method == YMETH_super) {
        const PK_ID rule = superRule(f);
        if (!rule) YPcodeError(f, 0, "no super method defined");
        return rule;
    }
    return YIdModuleBits(method) ? YObjectFindNamedRule(object, method) : 0;
}

int YPcodeCallMethod(YPcodeFrame* f, PK_ID object, uint32_t method, unsigned count, YValue* args,
                     YValue* result) {
    *result = YValue{};
    if (f->trace && YTraceStream) {
        YTrace(YT_MC | YT_OPEN, "$#1I$M (", object, static_cast<unsigned>(method));
        for (unsigned k = 0; k < count; ++k) YTrace(YT_CONT, k ? ", $V" : "$V", &args[k]);
        YTrace(YT_CONT | YT_CLOSE, ")");
    }
    int err = 0;
    if (method == YMETH_call && isMethodValue(count, args)) {
        YPcodeFindMethodRule(f, object, method, count, args); // looked up only
    } else if (method == YMETH_super && !superRule(f)) {
        err = YPcodeError(f, 0, "no super method defined");
    } else if (!YObjectCallMethod(object, method, static_cast<int>(count), args, result,
                                  f->silent ? uint32_t{YMODE_QUIET} : 0u)) {
        err = YPcodeError(f, 0, "error in method call");
    }
    if (!err && f->trace && YTraceStream)
        YTrace(YT_MR, "$#1I$M = $V", object, static_cast<unsigned>(method), result);
    return err;
}

int YPcodeMethod(YPcodeFrame* f, const YValue* name, YValue* object, unsigned count, YValue* args,
                 YValue* result) {
    *result = YValue{};
    const uint32_t method = name->v.u;
    const PK_ID id = object->v.id;
    const bool named = method == YMETH_call || method == YMETH_super || YIdModuleBits(method);
    if (!named) return YPcodeCallMethod(f, id, method, count, args, result);
    if (method == YMETH_super) {
        const PK_ID rule = YPcodeFindMethodRule(f, id, method, count, args);
        return rule ? runMethodRule(f, rule, id, count, args, result) : kEvalError;
    }
    if (const PK_ID rule = YPcodeFindMethodRule(f, id, method, count, args)) {
        const unsigned skip = method == YMETH_call ? 1 : 0; // `:call` drops the method value
        return runMethodRule(f, rule, id, count - skip, args + skip, result);
    }
    if (method == YMETH_call && isMethodValue(count, args))
        return YPcodeCallMethod(f, id, args[0].v.u, count - 1, args + 1, result);
    if (method == YMETH_call) return YPcodeError(f, 0, "unkown method");
    return YPcodeCallMethod(f, id, method, count, args, result);
}
