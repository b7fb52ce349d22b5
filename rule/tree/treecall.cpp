// The tree evaluator's calls: named rules called by value (arguments checked against the
// parameters, output arguments stored back), `perform`, application functions through the
// function service (input strings cut to their declared size, translated to the interface's
// code page, padded for COBOL; strings that come back translated into the arena; a call
// that cannot be made is listed on the error window and fails) and methods (a rule that
// serves the method, else the class's).
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "rule/evalcall.h"
#include "rule/rprint_int.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

constexpr unsigned kTreecallArgsMax = 8;

// A string that came back in a heap copy moves into the arena.
bool treecallKeepHeap(Context* c, uint16_t at, YValue* v) {
    if (v->type != DT_string || !v->v.s) return true;
    char* own = v->v.s;
    v->v.s = keep(own, std::strlen(own));
    YMemFree(own);
    if (!v->v.s) {
        *v = YValue{};
        return fail(c, at, "String buffers exhausted");
    }
    return true;
}

// The locked object of an ID for the "$#1T" and "$#1I" formats; released by the guard.
struct TreecallLock {
    PK_ID id;
    void* object;
    explicit TreecallLock(PK_ID of) : id(of), object(of ? YObjectLock(of) : nullptr) {}
    ~TreecallLock() {
        if (object) YObjectUnlock(id, object);
    }
    TreecallLock(const TreecallLock&) = delete;
    TreecallLock& operator=(const TreecallLock&) = delete;
};

void treecallTraceArgs(unsigned n, const YValue* args, const uint8_t* directions) {
    for (unsigned k = 0; k < n; ++k) {
        if (k) YTrace(YT_CONT, ", ");
        if (directions && directions[k] == 2)
            YTrace(YT_CONT, "-?-");
        else
            YTrace(YT_CONT, "$V", &args[k]);
    }
    YTrace(YT_CONT | YT_CLOSE, ")");
}

// Evaluates the arguments of a call against declared datatypes and directions (input or
// input-output ones; output-only ones start void).
bool treecallArgs(Context* c, uint16_t at, unsigned first, unsigned n, const uint8_t* types,
                  const uint8_t* directions, YValue* args) {
    for (unsigned k = 0; k < n; ++k) {
        args[k] = YValue{};
        const uint16_t node = child(c, at, first + k);
        if (directions && directions[k] == 2) continue;
        if (!eval(c, node, DT_anyvalue, &args[k])) return false;
        if (types && !YEvalAcceptValue(&args[k], types[k]))
            return fail(c, node, "Arg types do not match");
    }
    return true;
}

// Stores the output arguments back into their target expressions.
bool treecallOutputs(Context* c, uint16_t at, unsigned first, unsigned n, const uint8_t* directions,
                     YValue* args) {
    bool ok = true;
    for (unsigned k = 0; k < n; ++k)
        if (directions[k] & 2) ok = store(c, child(c, at, first + k), args[k]) && ok;
    return ok;
}

void treecallPrintTarget(const Context* c, uint16_t node) {
    yrprint::Printer p{YErrWinStream, c->rule, &c->r->rule.tree, &c->r->rule.strings, 0, 0, 0, 0};
    yrprint::expr(p, node);
    YStreamPrintf(YErrWinStream, "\n");
}

// The listing of a function call that could not be made.
Y_TREE_OUTLINE void treecallList(const Context* c, uint16_t at, PK_ID function, unsigned n,
                                 const YValue* args, const uint8_t* types,
                                 const uint8_t* directions) {
    if (!YErrWinStream || tree.quiet) return;
    const TreecallLock lock(function);
    YStreamPrintf(YErrWinStream, "Function $#1T would be called with:\n", lock.object);
    for (unsigned k = 0; k < n; ++k) {
        const int i = static_cast<int>(k);
        if (types[k] == YDT_RECORD || directions[k] == 1)
            YStreamPrintf(YErrWinStream, "%4d: $V -> nil\n", i, &args[k]);
        else if (directions[k] == 2)
            YStreamPrintf(YErrWinStream, "%4d: nil -> ", i),
                treecallPrintTarget(c, child(c, at, 2 + k));
        else if (directions[k] == 3)
            YStreamPrintf(YErrWinStream, "%4d: $V -> ", i, &args[k]),
                treecallPrintTarget(c, child(c, at, 2 + k));
        else
            YStreamPrintf(YErrWinStream, "%4d: nil -> nil\n", i);
    }
}

// How the strings of one function call cross the application's interface: the code page
// they take there (0: not translated) and the fill character of a COBOL function (-1 none).
struct TreecallStrings {
    uint8_t page;
    int fill;
};

// Input strings go in zero-filled buffers of their declared size (their length without
// one), twice that when they are translated: the function never gets more than that. A
// COBOL function gets them padded with its fill character up to the declared size.
bool treecallScratch(Context* c, uint16_t at, YValue* v, unsigned declared,
                     const TreecallStrings& how) {
    char* translated = how.page && v->v.s ? YTextConvert(v->v.s, nullptr, 0, 0, how.page) : nullptr;
    const char* text = translated ? translated : v->v.s;
    const size_t length = text ? std::strlen(text) : 0;
    const size_t size = (declared ? declared : length) * (how.page ? 2 : 1);
    char* buffer = yinterp::arenaAlloc(size + 1);
    if (!buffer) {
        YMemFree(translated);
        return fail(c, at, "String buffers exhausted");
    }
    std::memset(buffer, 0, size + 1);
    const size_t kept = length < size ? length : size;
    if (kept) std::memcpy(buffer, text, kept);
    if (how.fill >= 0 && declared && kept < declared)
        std::memset(buffer + kept, how.fill, declared - kept);
    YMemFree(translated);
    v->v.s = buffer;
    return true;
}

// A string that came back from the function, in the evaluator's arena (translated back
// when strings are translated; a COBOL string at most its declared size).
bool treecallBack(YValue* v, unsigned declared, const TreecallStrings& how) {
    if (v->type != DT_string || !v->v.s) return true;
    char* translated = how.page ? YTextConvert(v->v.s, nullptr, 0, how.page, 0) : nullptr;
    const char* text = translated ? translated : v->v.s;
    size_t length = std::strlen(text);
    if (how.fill >= 0 && declared && length > declared) length = declared;
    v->v.s = keep(text, length);
    YMemFree(translated);
    return v->v.s != nullptr;
}

Y_TREE_OUTLINE bool treecallFunction(Context* c, uint16_t at, PK_ID function, unsigned n,
                                     YValue* out) {
    uint8_t types[kTreecallArgsMax] = {}, directions[kTreecallArgsMax] = {};
    uint16_t lengths[kTreecallArgsMax] = {};
    const int declared = YPcodeServe.functionParams(function, types, directions, lengths);
    if (declared < 0) return fail(c, at, "Function cannot be used in rules");
    if (declared != static_cast<int>(n))
        return fail(c, at, "Bad no. of arguments to function (needs %d, gets %d)", declared,
                    static_cast<int>(n));
    YValue args[kTreecallArgsMax];
    if (!treecallArgs(c, at, 2, n, types, directions, args)) return false;
    const TreecallStrings how{YPcodeServe.interfacePage(), YPcodeServe.stringFill(function)};
    for (unsigned k = 0; k < n; ++k)
        if ((directions[k] & 1) && args[k].type == DT_string &&
            !treecallScratch(c, child(c, at, 2 + k), &args[k], lengths[k], how))
            return false;
    const uint32_t scratch = YScratchArena ? YArenaMark(YScratchArena) : 0;
    YValue got{};
    const int called = YPcodeServe.invoke(function, n, args, &got);
    bool ok = called > 0;
    if (ok && !treecallBack(&got, 0, how)) ok = fail(c, at, "String buffers exhausted");
    for (unsigned k = 0; ok && k < n; ++k)
        if ((directions[k] & 2) && !treecallBack(&args[k], lengths[k], how))
            ok = fail(c, at, "String buffers exhausted");
    if (YScratchArena) YArenaRelease(YScratchArena, scratch);
    if (called == 0) treecallList(c, at, function, n, args, types, directions);
    if (!ok) return false;
    *out = got;
    for (unsigned k = 0; k < n; ++k)
        if (types[k] == YDT_RECORD) directions[k] = 0; // records are not stored back
    return treecallOutputs(c, at, 2, n, directions, args);
}

} // namespace

bool ytree::callRuleValue(Context* c, uint16_t at, PK_ID rule, unsigned n, uint16_t first,
                          YValue* out) {
    uint8_t types[kTreecallArgsMax] = {}, directions[kTreecallArgsMax] = {};
    const int declared = YRuleArgTypes(rule, types, directions);
    if (declared != static_cast<int>(n))
        return fail(c, at, "Bad no. of arguments to function (needs %d, gets %d)", declared,
                    static_cast<int>(n));
    YValue args[kTreecallArgsMax];
    if (!treecallArgs(c, at, first, n, types, directions, args)) return false;
    PK_ID self = c->self;
    YValue result{};
    const int ok = YTreeCallRule(rule, &self, static_cast<int>(n), args, &result);
    if (!ok) {
        if (result.type == DT_string) YMemFree(result.v.s);
        return false;
    }
    if (!treecallKeepHeap(c, at, &result)) return false;
    bool outputs = false;
    for (unsigned k = 0; k < n; ++k) outputs = outputs || (directions[k] & 2);
    if (outputs) {
        YTrace(YT_FA, "Output assignment phase");
        if (!treecallOutputs(c, at, first, n, directions, args)) return false;
    }
    *out = result;
    return true;
}

bool ytree::callExpr(Context* c, uint16_t at, YValue* out) {
    const unsigned n = field(c, at, 0);
    if (n > kTreecallArgsMax) return fail(c, at, "Undefined expression");
    YValue callee;
    if (!eval(c, child(c, at, 1), DT_anyvalue, &callee)) return false;
    if (!YTypeIsObject(callee.type) || !YObjectIsLive(callee.v.id)) {
        if (YTypeIsObject(callee.type) && !callee.v.id)
            return fail(c, at, "Expecting function or rule, got 'null'");
        return fail(c, at, "Expecting function or rule");
    }
    const PK_Type type = YObjectDatatype(callee.v.id);
    if (type == YDT_RULE) return callRuleValue(c, at, callee.v.id, n, 2, out);
    if (type == YDT_FUNCTION) return treecallFunction(c, at, callee.v.id, n, out);
    return fail(c, at, "Expecting function or rule");
}

bool ytree::perform(Context* c, uint16_t at) {
    YValue callee;
    if (!eval(c, child(c, at, 1), YDT_RULE, &callee)) return false;
    if (!callee.v.id || !YObjectIsLive(callee.v.id))
        return fail(c, at, "Expecting function or rule");
    const TreecallLock lock(YTraceStream ? callee.v.id : 0);
    YTrace(YT_PR, "$#1T", lock.object);
    PK_ID self = c->self;
    const int ok = YTreeCallRule(callee.v.id, &self, 0, nullptr, nullptr);
    YTrace(YT_PD, "$#1T", lock.object);
    return ok != 0;
}

bool ytree::methodCall(Context* c, uint16_t at, YValue* out) {
    const unsigned n = field(c, at, 0);
    const uint32_t method = field(c, at, 2);
    if (n > kTreecallArgsMax) return fail(c, at, "Undefined expression");
    YValue object, args[kTreecallArgsMax];
    if (!eval(c, child(c, at, 1), DT_anyvalue, &object)) return false;
    if (!treecallArgs(c, at, 3, n, nullptr, nullptr, args)) return false;
    if (!YTypeIsObject(object.type) || !object.v.id || !YObjectIsLive(object.v.id))
        return fail(c, at, "cannot call method for 'null'");
    YPcodeFrame* f = helperFrame(c);
    const bool named = method == YMETH_call || method == YMETH_super || YIdModuleBits(method);
    const PK_ID rule = named ? YPcodeFindMethodRule(f, object.v.id, method, n, args) : 0;
    if (!rule) {
        const YValue name = YValueInt(static_cast<int32_t>(method), DT_method);
        if (YPcodeServe.method(f, &name, &object, n, args, out))
            return fail(c, at, "error in method call");
        return true;
    }
    const unsigned skip = method == YMETH_call ? 1 : 0; // `:call` drops the method value
    const bool traced = YTraceStream != nullptr;
    if (traced) {
        YTrace(YT_MC | YT_OPEN, "$#1I:$M (", object.v.id, method);
        treecallTraceArgs(n - skip, args + skip, nullptr);
    }
    PK_ID self = object.v.id;
    YValue result{};
    if (!YTreeCallRule(rule, &self, static_cast<int>(n - skip), args + skip, &result)) {
        if (result.type == DT_string) YMemFree(result.v.s);
        return fail(c, at, "error in method call");
    }
    if (!treecallKeepHeap(c, at, &result)) return false;
    if (traced) YTrace(YT_MR, "$#1I:$M = $V", object.v.id, method, &result);
    *out = result;
    return true;
}
