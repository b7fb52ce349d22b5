// Calling an application function from a rule. Input strings are handed in zero-filled
// scratch buffers of the parameter's declared length: a longer string is cut there, so the
// function never gets more than it declared. Strings that come back (the result, output
// arguments) are copied into the arena.
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/slot.h"
#include "rule/event/event.h"
#include "rule/interp_int.h"

using namespace yinterp;

namespace {

// The scratch copy of an input string: at most `declared` bytes (the string's length
// without a declaration) in a zero-filled buffer of that size plus the terminator.
int scratchString(YPcodeFrame* f, YValue* v, unsigned declared) {
    const size_t length = v->v.s ? std::strlen(v->v.s) : 0;
    const size_t size = declared ? declared : length;
    char* buffer = arenaAlloc(size + 1);
    if (!buffer) return YPcodeError(f, 0, "tempory memory allocation failed");
    std::memset(buffer, 0, size + 1);
    if (v->v.s) std::memcpy(buffer, v->v.s, length < size ? length : size);
    v->v.s = buffer;
    return 0;
}

// Lists the call of a function that cannot be called.
void listCall(PK_ID function, unsigned count, const YValue* args, const YPcodeParam* params) {
    if (!YLogStream) return;
    void* record = YObjectLock(function);
    YStreamPrintf(YLogStream, "Function $#1T would be called with:\n", record);
    YObjectUnlock(function, record);
    for (unsigned k = 0; k < count; ++k) {
        const unsigned direction = params ? params[k].direction : 1;
        const int n = static_cast<int>(k);
        if (direction == 1)
            YStreamPrintf(YLogStream, "%4d: $V (input)\n", n, &args[k]);
        else if (direction == 3)
            YStreamPrintf(YLogStream, "%4d: $V (input output)\n", n, &args[k]);
        else if (direction == 2)
            YStreamPrintf(YLogStream, "%4d: - (output)\n", n);
        else
            YStreamPrintf(YLogStream, "%4d: - (?)\n", n);
    }
}

} // namespace

int YPcodeCallFunction(YPcodeFrame* f, PK_ID function, unsigned count, YValue* args, YValue* result,
                       YPcodeParam* params) {
    YPcodeState* st = &YPcodeInterp;
    const uint32_t mark = st->arenaTop;
    *result = YValue{};
    YValue prepared[8];
    int err = 0;
    for (unsigned k = 0; k < count && k < 8 && !err; ++k) {
        prepared[k] = args[k];
        if ((err = followLink(f, &prepared[k]))) break;
        const bool input = !params || (params[k].direction & 1);
        if (prepared[k].type == DT_string && input)
            err = scratchString(f, &prepared[k], params ? params[k].length : 0);
    }
    if (err) {
        st->arenaTop = mark;
        return err;
    }
    // Output strings that the function layer hands out live in the scratch arena until they
    // have been copied.
    const uint32_t scratch = YScratchArena ? YArenaMark(YScratchArena) : 0;
    YValue got{};
    const int called = YPcodeServe.invoke(function, count, prepared, &got);
    if (called < 0) {
        if (YScratchArena) YArenaRelease(YScratchArena, scratch);
        st->arenaTop = mark;
        *result = got;
        return YPcodeError(f, 0, "application function failed");
    }
    if (called) {
        // Strings that come back are copied above the scratch space, which goes with the
        // statement's part of the arena.
        if (got.type == DT_string && got.v.s && !(err = YPcodeKeepString(f, &got)))
            *result = got;
        else if (got.type != DT_string)
            *result = got;
        for (unsigned k = 0; k < count && k < 8 && !err; ++k) {
            if (params && !(params[k].direction & 2)) continue;
            args[k] = prepared[k];
            if (args[k].type == DT_string) err = YPcodeKeepString(f, &args[k]);
        }
        if (YScratchArena) YArenaRelease(YScratchArena, scratch);
        return err;
    }
    if (YScratchArena) YArenaRelease(YScratchArena, scratch);
    st->arenaTop = mark;
    if (const PK_ID sim = YFunctionEntry.simulationRule(function)) {
        void* record = YObjectLock(function);
        YTrace(YT_SC, "simulated function $#1T", record);
        PK_ID self = f->self;
        YValue simulated{};
        YEvalCallRule(sim, &self, static_cast<int>(count), args, &simulated);
        *result = simulated;
        if (result->type == DT_string) {
            char* own = result->v.s;
            err = YPcodeKeepString(f, result);
            YMemFree(own);
        }
        YTrace(YT_SR, "simulated function $#1T = $V", record, result);
        YObjectUnlock(function, record);
        return err;
    }
    listCall(function, count, args, params);
    return 0;
}
