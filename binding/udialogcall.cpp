// Calling rules, application functions and methods through the programming interface: the
// caller's values are checked against the declarations and passed in engine form; string
// results and output arguments come back in the interface string arena.
#include "binding/fcall.h"
#include "binding/frame.h"
#include "binding/uargs.h"
#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/decl/func.h"
#include "object/decl/rule.h"
#include "rule/interp.h"

namespace {
constexpr const char* kModule = "binding/udialogcall";
constexpr unsigned kInput = 0x1, kOutput = 0x2;

// Everything the call takes from the scratch arena is given back when it ends.
class ScratchMark {
  public:
    ScratchMark() : mark_(YScratchArena ? YArenaMark(YScratchArena) : 0) {}
    ScratchMark(const ScratchMark&) = delete;
    ScratchMark& operator=(const ScratchMark&) = delete;
    ~ScratchMark() {
        if (YScratchArena) YArenaRelease(YScratchArena, mark_);
    }

  private:
    uint32_t mark_;
};

// Heap strings that the rule interpreter hands over, freed when the call ends.
struct OwnedValues {
    YValue result;
    YValue outputs[YAPI_MAXARGS];
    OwnedValues() = default;
    OwnedValues(const OwnedValues&) = delete;
    OwnedValues& operator=(const OwnedValues&) = delete;
    ~OwnedValues() {
        release(result);
        for (YValue& v : outputs) release(v);
    }
    static void release(YValue& v) {
        if (v.type == DT_string) YMemFree(v.v.s);
        v = YValue{};
    }
};

// The rest of a call line: "$V, " per argument and the option word.
void traceArgs(int count, const PK_Value* args, unsigned options) {
    for (int k = 0; args && k < count && k < YAPI_MAXARGS; ++k) {
        YValue v = YApiValueIn(args[k]);
        YTrace(YT_CONT, "$V, ", &v);
    }
    YTrace(YT_CONT | YT_CLOSE, "%04X)", options);
}

// With option 0x1 (language 0) or 0x2 (current language) a text becomes its string.
void udialogcallTextToString(YValue* v, unsigned options) {
    if (v->type != DT_text || !(options & (PKF_TextLanguage0 | PKF_TextCurrentLanguage))) return;
    const int language = (options & PKF_TextLanguage0) ? 0 : -1;
    *v = YValueStr(v->v.id ? YTextGetString(v->v.id, language) : nullptr);
}

// A string value now points into the interface string arena; false when memory runs out.
bool handOut(YValue* v) {
    if (v->type != DT_string) return true;
    const char* copy = YApiHandOut(v->v.s);
    if (!copy) return Y_RAISE(YE_TempAlloc, 1);
    v->v.s = const_cast<char*>(copy);
    return true;
}

// The result and (with `directions`) the output arguments as the caller gets them: texts made
// strings, strings copied into the interface arena. The caller's array changes only when
// every copy succeeded; each argument written back has flag bit 1.
bool handBack(const YValue& result, const YValue* outputs, const uint8_t* directions, int count,
              PK_Value* args, unsigned options, YValue* shown) {
    YValue res = result;
    YValue outs[YAPI_MAXARGS];
    udialogcallTextToString(&res, options);
    bool strings = res.type == DT_string;
    for (int k = 0; directions && k < count; ++k) {
        if (!(directions[k] & kOutput)) continue;
        outs[k] = outputs[k];
        udialogcallTextToString(&outs[k], options);
        strings = strings || outs[k].type == DT_string;
    }
    if (strings) YApiStringsPending(options);
    if (!handOut(&res)) return false;
    for (int k = 0; directions && k < count; ++k)
        if ((directions[k] & kOutput) && !handOut(&outs[k])) return false;
    for (int k = 0; directions && k < count; ++k) {
        if (!(directions[k] & kOutput)) continue;
        args[k] = YApiValueOut(outs[k]);
        args[k].flags = YV_CHANGED;
    }
    *shown = res;
    return true;
}

// Flag bit 1 of the caller's arguments is cleared before the call; the arguments written back
// get it again.
void clearWritten(int count, PK_Value* args) {
    for (int k = 0; args && k < count && k < YAPI_MAXARGS; ++k)
        args[k].flags &= ~uint32_t{YV_CHANGED};
}

// The result to the caller, the value line and the result line.
PK_Boolean udialogcallFinish(const char* name, PK_Boolean ok, const YValue& shown,
                             PK_Value* result) {
    const YValue value = ok ? shown : YValue{};
    if (result) *result = YApiValueOut(value);
    YTrace(YT_IV, "value = $V, inherit = $B", &value, static_cast<int>(value.flags & YV_INHERITED));
    return YApiTraceBool(name, ok);
}

// The input arguments checked against their declared datatypes; non-input ones void. False
// at the first misfit (BadType).
bool passInputs(int count, const PK_Value* args, const uint8_t* types, const uint8_t* directions,
                YValue* in) {
    for (int k = 0; k < count; ++k) {
        in[k] = YValue{};
        if (directions[k] == kOutput) continue; // an output-only argument brings nothing
        in[k] = YApiValueIn(args[k]);
        if (!YPcodeAccept(&in[k], types[k])) return Y_RAISE(YE_BadType, 1);
    }
    return true;
}

// The rest of the frame of the three calls, after the call line: the arguments traced, the
// written marks cleared, the run-state rule, the call itself, and the result handed back.
template <typename Call>
PK_Boolean callFrame(const char* name, int count, PK_Value* args, PK_Value* result,
                     unsigned options, Call call) {
    traceArgs(count, args, options);
    ScratchMark mark;
    YValue shown;
    PK_Boolean ok = 0;
    clearWritten(count, args);
    if (YApiRunStateWarn(YRS(2) | YRS(3), 0, options, name)) ok = call(&shown);
    return udialogcallFinish(name, ok, shown, result);
}

PK_Boolean callRule(PK_ID rule, PK_ID object, int count, PK_Value* args, unsigned options,
                    YValue* shown) {
    if (!rule || !YObjectIsLive(rule)) return 0;
    if (YObjectClassRaw(rule) != &YRuleClassRec) return Y_RAISE(YE_NotClassRule, 1);
    if (!YRuleCompile(rule)) return 0;
    uint8_t types[YAPI_MAXARGS] = {}, directions[YAPI_MAXARGS] = {};
    if (count != YRuleArgTypes(rule, types, directions) || (count && !args))
        return Y_RAISE(YE_ArgCount, 1);
    YValue in[YAPI_MAXARGS];
    if (!passInputs(count, args, types, directions, in)) return 0;
    PK_ID self = object ? object : YIdModuleObject(rule);
    if (!YObjectIsLive(self)) return Y_RAISE(YE_InvObjID, 1);
    OwnedValues owned;
    const int called = YPcodeCallRule(rule, &self, count, in, &owned.result, owned.outputs);
    if (!called) return 0;
    return handBack(owned.result, owned.outputs, directions, count, args, options, shown);
}

PK_Boolean udialogcallCallFunction(PK_ID function, int count, PK_Value* args, unsigned options,
                                   YValue* shown) {
    YFuncDecl decl;
    if (!function || !YObjectIsLive(function) || !YFuncGetDecl(function, &decl)) return 0;
    if (decl.kind != 1 || count != decl.count || (count && !args)) return 0;
    uint8_t types[YAPI_MAXARGS] = {}, directions[YAPI_MAXARGS] = {};
    bool fits = true;
    YValue in[YAPI_MAXARGS];
    for (int k = 0; k < count; ++k) {
        types[k] = decl.params[k].datatype;
        directions[k] = decl.params[k].direction;
        if (!(directions[k] & kInput)) continue;
        in[k] = YApiValueIn(args[k]);
        fits = YPcodeAccept(&in[k], types[k]) && fits;
    }
    if (!fits) return Y_RAISE(YE_BadType, 1);
    YValue result;
    const int called = YFcallInvoke(function, &result, static_cast<unsigned>(count), in);
    if (!called) return 0;
    return handBack(result, in, directions, count, args, options, shown);
}

PK_Boolean udialogcallCallMethod(PK_ID object, PK_Method method, int count, PK_Value* args,
                                 unsigned options, YValue* shown) {
    if ((count && !args) || count < 0 || count > YAPI_MAXARGS) return Y_RAISE(YE_ArgCount, 1);
    YValue in[YAPI_MAXARGS];
    for (int k = 0; k < count; ++k) in[k] = YApiValueIn(args[k]);
    if (!object || !YObjectIsLive(object)) return Y_RAISE(YE_InvObjID, 1);
    OwnedValues owned;
    int called;
    if (PK_ID rule = YIdModuleBits(method) ? YObjectFindNamedRule(object, method) : 0) {
        PK_ID self = object;
        called = YPcodeCallRule(rule, &self, count, in, &owned.result);
    } else {
        YValue result;
        called = YObjectCallMethod(object, method, count, in, &result, 0);
        owned.result = result;
        if (result.type == DT_string && result.v.s) owned.result.v.s = YMemStrdup(result.v.s);
    }
    if (!called) return 0;
    return handBack(owned.result, nullptr, nullptr, count, args, options, shown);
}
// The rule called for the object without arguments; its result is dropped.
PK_Boolean execRule(PK_ID rule, PK_ID object) {
    if (!object || !YObjectIsLive(object)) return Y_RAISE(YE_InvObjID, 1);
    if (!rule || !YObjectIsLive(rule)) return 0;
    if (YObjectClassRaw(rule) != &YRuleClassRec) return Y_RAISE(YE_NotClassRule, 1);
    OwnedValues owned;
    PK_ID self = object;
    return YPcodeCallRule(rule, &self, 0, nullptr, &owned.result) ? 1 : 0;
}
} // namespace

PK_Boolean PK_ExecRule(PK_ID rule, PK_ID object, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ExecRule ($I, $I, %04X)", rule, object, options);
    PK_Boolean ok = 0;
    if (YApiRunStateWarn(YRS(2) | YRS(3), 0, options, "PK_ExecRule")) ok = execRule(rule, object);
    return YApiTraceBool("PK_ExecRule", ok);
}

PK_Boolean PK_CallRule(PK_ID rule, PK_ID object, int count, PK_Value* args, PK_Value* result,
                       unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC | YT_OPEN, "PK_CallRule ($I, $I, ", rule, object);
    return callFrame("PK_CallRule", count, args, result, options, [&](YValue* shown) {
        return callRule(rule, object, count, args, options, shown);
    });
}

PK_Boolean PK_CallFunction(PK_ID function, int count, PK_Value* args, PK_Value* result,
                           unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC | YT_OPEN, "PK_CallFunction ($I, ", function);
    return callFrame("PK_CallFunction", count, args, result, options, [&](YValue* shown) {
        return udialogcallCallFunction(function, count, args, options, shown);
    });
}

PK_Boolean PK_CallMethod(PK_ID object, PK_Method method, int count, PK_Value* args,
                         PK_Value* result, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC | YT_OPEN, "PK_CallMethod ($I, $M, ", object, static_cast<unsigned>(method));
    return callFrame("PK_CallMethod", count, args, result, options, [&](YValue* shown) {
        return udialogcallCallMethod(object, method, count, args, options, shown);
    });
}
