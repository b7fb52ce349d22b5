// Invoking a plain application function: output-only parameters are prepared, the call is
// routed (CICS, unbound, remote, other languages) or made directly with one word per
// parameter (a value, or the address where the function writes its output), and the
// answer word becomes the result value. Every direct call is traced with its arguments,
// outputs and result.
#include "binding/fcall.h"

#include <cstring>

#include "binding/ucalls.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/strings.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/decl/funcbind.h"
#include "rule/interp.h"

namespace {
constexpr const char* kModule = "binding/fcall";
constexpr uint32_t kClassUnknown = 0x3F3F; // the class code of an output-only class parameter

using CallWord = uintptr_t;

template <typename T>
CallWord address(T* p) {
    return reinterpret_cast<CallWord>(p);
}

YFuncPart* fcallPartOf(const YObjectLockGuard& fn) {
    return &fn.as<YFuncObject>()->func;
}
unsigned languageOf(const YFuncPart* f) {
    return f->flags & YFF_LANGUAGE;
}
bool isCobol(unsigned language) {
    return language == 5 || language == 6;
}

// A call that cannot be made as declared: reported with the function's name, raised, and
// the call fails.
int fcallRefuse(const YObjectLockGuard& fn, YErrorIndex error, const char* what, int n) {
    YReport('E', "$T: %s %d", fn.object(), what, n);
    return Y_RAISE(error, 0);
}

// A value held in one word: a number, a pointer or one of the kinds that have names.
bool scalar(PK_Type type) {
    return type == DT_scope || type == DT_integer || type == DT_pointer || YValueNamedKind(type);
}

// What an output-only parameter holds before the call; false for a datatype that cannot be
// handed out.
bool prepare(const YFuncParam& p, YValue* v) {
    switch (p.datatype) {
    case DT_anyvalue: *v = YValue{}; return true;
    case DT_string: return YValueSetWord(v, DT_string, 0);
    case DT_class: return YValueSetWord(v, DT_class, kClassUnknown);
    case DT_type: return YValueSetWord(v, DT_type, DT_void);
    case DT_index: return YValueSetWord(v, DT_index, 0);
    case DT_record: return true;
    case DT_scope:
    case DT_ident:
    case DT_link: return false;
    default:
        if (scalar(p.datatype)) return YValueSetWord(v, p.datatype, 0);
        if (YTypeIsObject(p.datatype)) return YValueSetWord(v, DT_instance, 0);
        return false;
    }
}

// An output-only string of declared size gets a zeroed buffer one longer from the scratch
// arena, for COBOL filled up to the size; false when there is no memory (raised).
bool giveBuffer(const YFuncParam& p, unsigned language, YValue* v) {
    if (p.datatype != DT_string || !p.size) return true;
    auto* buffer =
        YScratchArena ? static_cast<char*>(YArenaAlloc(&YScratchArena, p.size + 1u)) : nullptr;
    if (!buffer) return Y_RAISE_CODE(YERR_AllocFail, 0);
    std::memset(buffer, 0, p.size + 1u);
    if (isCobol(language)) std::memset(buffer, YFcallCobolFill(), p.size);
    v->v.s = buffer;
    return true;
}

// The word of a parameter: its value, or the address of what the function may change.
bool marshal(const YFuncParam& p, YValue* v, CallWord* word) {
    const bool output = p.direction & 2;
    switch (p.datatype) {
    case DT_anyvalue: *word = address(v); return true;
    case DT_string: *word = output ? address(&v->v.s) : address(v->v.s); return true;
    case DT_index: *word = address(&v->v); return true;
    case DT_record: *word = v->v.id; return true;
    case DT_ident: return false;
    default:
        if (!scalar(p.datatype) && !YTypeIsObject(p.datatype)) return false;
        if (output)
            *word = address(&v->v);
        else
            *word = p.datatype == DT_pointer ? address(v->v.p) : CallWord{v->v.u};
        return true;
    }
}

bool resultTypeOk(PK_Type type) {
    return type == DT_void || type == DT_string || scalar(type) || YTypeIsObject(type);
}

// The answer word as the result value; false for an object that is not alive.
bool fcallConvert(const YObjectLockGuard& fn, PK_Type type, CallWord answer, YValue* result) {
    result->flags = (result->flags & ~YV_INHERITED) | YV_CHANGED;
    result->v = YPayload{};
    result->type = type;
    const auto word = static_cast<uint32_t>(answer);
    if (type == DT_void) {
        result->flags &= ~YV_CHANGED;
    } else if (type == DT_boolean) {
        result->v.i = word != 0;
    } else if (type == DT_string) {
        result->v.s = answer ? reinterpret_cast<char*>(answer) : const_cast<char*>("");
    } else if (type == DT_pointer) {
        result->v.p = reinterpret_cast<void*>(answer);
    } else if (YTypeIsObject(type)) {
        if (!word) result->type = DT_instance;
        if (word && !YObjectIsLive(word)) {
            YReport('E', "$T returned bad object ID %d", fn.object(), static_cast<int>(word));
            result->type = DT_instance;
            return Y_RAISE(YE_InvObjID, 0);
        }
        result->v.id = word;
    } else {
        result->v.u = word;
    }
    return true;
}

// The direct call: a plain function, its argument block, the entry, the answer.
int fcallCallDirect(const YObjectLockGuard& fn, unsigned count, YValue* args, YValue* result) {
    const YFuncPart* f = fcallPartOf(fn);
    if (((f->flags & YFF_KIND) >> YFF_KINDSHIFT) != 1)
        return fcallRefuse(fn, YE_BadType, "not a plain function, kind",
                           static_cast<int>((f->flags & YFF_KIND) >> YFF_KINDSHIFT));
    if (!resultTypeOk(f->result))
        return fcallRefuse(fn, YE_BadType, "cannot return datatype", f->result);
    CallWord block[YFUNC_PARAMS] = {};
    for (unsigned k = 0; k < count; ++k)
        if (!marshal(f->params[k], &args[k], &block[k]))
            return fcallRefuse(fn, YE_BadType, "cannot pass datatype", f->params[k].datatype);
    const YFcallConv conv = languageOf(f) == 3 ? YFcallConv::Pascal : YFcallConv::C;
    const CallWord answer = YFcallThunk(f->entry, block, count * sizeof(CallWord), conv);
    return fcallConvert(fn, f->result, answer, result) ? 1 : 0;
}

// By language: FORTRAN and COBOL (without record parameters) go to their bindings.
int callByLanguage(const YObjectLockGuard& fn, unsigned count, YValue* args, YValue* result) {
    const YFuncPart* f = fcallPartOf(fn);
    const unsigned language = languageOf(f);
    if (language == 4)
        return YFortranBinding.call ? YFortranBinding.call(fn.id(), result, count, args) : 0;
    if (isCobol(language) && !(f->flags & YFF_RECORDS))
        return YCobolBinding.call ? YCobolBinding.call(fn.id(), result, count, args) : 0;
    if (language >= 1 && language <= 6) return fcallCallDirect(fn, count, args, result);
    return fcallRefuse(fn, YE_BadType, "unknown language", static_cast<int>(language));
}

void traceCall(const YObjectLockGuard& fn, unsigned count, const YValue* args) {
    const YFuncPart* f = fcallPartOf(fn);
    YTrace(YT_FC | YT_OPEN, "$T (", fn.object());
    for (unsigned k = 0; k < count; ++k) {
        if (k) YTrace(YT_CONT, ", ");
        const YFuncParam& p = f->params[k];
        if ((p.direction & 1) || p.datatype == DT_record)
            YTrace(YT_CONT, "$V", &args[k]);
        else
            YTrace(YT_CONT, "---");
    }
    YTrace(YT_CONT | YT_CLOSE, ")");
}

void traceReturn(const YObjectLockGuard& fn, unsigned count, const YValue* args,
                 const YValue* result, bool called) {
    const YFuncPart* f = fcallPartOf(fn);
    for (unsigned k = 0; called && k < count; ++k)
        if ((f->params[k].direction & 2) && f->params[k].datatype != DT_record)
            YTrace(YT_FA, "Output argument %d = $V", static_cast<int>(k), &args[k]);
    YTrace(YT_FR, "$T = $V", fn.object(), result);
}

// The application a function belongs to: its parent when that is an application.
PK_ID applicationOf(const YObjectLockGuard& fn) {
    const PK_ID parent = fn.as<YFuncObject>()->resrc.parent;
    return parent && YObjectDatatype(parent) == DT_application ? parent : 0;
}

YObjectLockGuard lockFunction(PK_ID function) {
    YObjectLockGuard fn = YObjectLockGuard::ifLive(function);
    if (fn && YHeader(fn.object())->cls != &YFunctionClassRec) fn.unlock();
    return fn;
}

} // namespace

bool YFcallCallable(PK_EntryFunc entry) {
    // All ones marks a function counted as bound that has no entry (also as read back from
    // a 32-bit image).
    const auto word = reinterpret_cast<CallWord>(entry);
    return word && word != ~CallWord{0} && word != CallWord{0xFFFFFFFFu};
}

YObjectLockGuard YFcallLock(PK_ID function) {
    return lockFunction(function);
}

bool YFcallHasEntry(PK_ID function) {
    const YObjectLockGuard fn = lockFunction(function);
    return fn && YFcallCallable(fcallPartOf(fn)->entry);
}

int YFcallInvoke(PK_ID function, YValue* result, unsigned count, YValue* args) {
    const YObjectLockGuard fn = lockFunction(function);
    if (!fn) return Y_RAISE(YE_NotClassFunc, 0);
    const YFuncPart* f = fcallPartOf(fn);
    if (count != f->count) return fcallRefuse(fn, YE_ArgNumber, "wrong argument count", count);
    for (unsigned k = 0; k < count; ++k) {
        if (f->params[k].direction & 1) continue;
        if (!prepare(f->params[k], &args[k]))
            return fcallRefuse(fn, YE_BadType, "cannot hand out datatype", f->params[k].datatype);
        if (!giveBuffer(f->params[k], languageOf(f), &args[k])) return 0;
    }
    const PK_ID application = applicationOf(fn);
    if (application && YApplIsCics(application))
        return YCicsHook.call ? YCicsHook.call(function, result, count, args) : 0;
    if (!YFcallCallable(f->entry)) return 0;
    if (application && YFcallIsRemote(application))
        return YNetHook.call ? YNetHook.call(function, result, count, args) : 0;
    traceCall(fn, count, args);
    const int called = callByLanguage(fn, count, args, result);
    traceReturn(fn, count, args, result, called);
    return called;
}

int YApplIsCics(PK_ID object) {
    if (!object || YObjectDatatype(object) != DT_application) return 0;
    YValue transport;
    if (!YObjectGetValue(object, YA_transport, nullptr, nullptr, &transport, 0)) return 0;
    return transport.type == DT_string && transport.v.s && std::strcmp(transport.v.s, "CICS") == 0;
}

int YFcallIsRemote(PK_ID object) {
    if (!object || !YObjectIsLive(object)) return 0;
    if (YObjectDatatype(object) == DT_application) {
        YValue local;
        return YObjectGetValue(object, YA_local, nullptr, nullptr, &local, 0) && !local.v.i;
    }
    if (YObjectClass(object) != &YModuleClassRec || !YObjectQuery(object, YA_parent, 0)) return 0;
    const auto master = static_cast<PK_ID>(YObjectQuery(object, YA_MasterImport, 0));
    const auto application =
        master ? static_cast<PK_ID>(YObjectQuery(master, YA_application, 0)) : 0;
    return application && application != object && YFcallIsRemote(application);
}

// --- the interpreter's entries ------------------------------------------------------------------

namespace {

int functionParams(PK_ID function, uint8_t* types, uint8_t* directions, uint16_t* lengths) {
    YFuncDecl decl;
    if (!YFuncGetDecl(function, &decl) || decl.kind != 1) return -1;
    for (unsigned k = 0; k < decl.count; ++k) {
        types[k] = decl.params[k].datatype;
        directions[k] = decl.params[k].direction;
        lengths[k] = decl.params[k].size;
    }
    return decl.count;
}

// An unbound function gets its module bound once before the call is given up.
int invoke(PK_ID function, unsigned count, YValue* args, YValue* result) {
    if (!YFcallHasEntry(function)) {
        YFuncBindModule(YIdModuleObject(function));
        if (!YFcallHasEntry(function)) return 0;
    }
    return YFcallInvoke(function, result, count, args) ? 1 : -1;
}

uint8_t interfacePage() {
    return YApiSetting.codePage;
}

int stringFill(PK_ID function) {
    YFuncDecl decl;
    if (!YFuncGetDecl(function, &decl) || (decl.language != 5 && decl.language != 6)) return -1;
    return YFcallCobolFill();
}

} // namespace

void YFcallInstallRules() {
    YPcodeServe.functionParams = functionParams;
    YPcodeServe.invoke = invoke;
    YPcodeServe.interfacePage = interfacePage;
    YPcodeServe.stringFill = stringFill;
}
