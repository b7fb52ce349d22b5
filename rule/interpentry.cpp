// The interpreter's entries from outside (event delivery, named rule calls): running a rule
// (the checks are the call entries'); the services the interpreter calls by default (the
// builtins and methods; no function usable in rules and none bound, until the programming
// interface puts in its own at its start).
#include <cstring>

#include "file/alloc.h"
#include "file/file.h"
#include "object/core/slot.h"
#include "rule/builtin.h"
#include "rule/evalcall.h"
#include "rule/event/event.h"
#include "rule/interp_int.h"
#include "rule/sqlbind.h"

using namespace yinterp;

namespace {

YPcodeFrame outside; // the pseudo-frame of the outermost call: the this object

int noFunctionParams(PK_ID, uint8_t*, uint8_t*, uint16_t*) {
    return -1;
}
int notBound(PK_ID, unsigned, YValue*, YValue*) {
    return 0;
}
uint8_t untranslated() {
    return 0;
}
int unpadded(PK_ID) {
    return -1;
}

} // namespace

const YPcodeServices YPcodeServeDefault = {YBuiltinCall, YPcodeMethod,        noFunctionParams,
                                           notBound,     YSqlResolveHostVars, untranslated,
                                           unpadded};
YPcodeServices YPcodeServe = YPcodeServeDefault;

int YPcodeRunRule(PK_ID self, PK_ID* selfPlace, PK_ID rule, int argc, YValue* args,
                  PK_Type expected, YValue* result, int entry, YValue* outputs) {
    YPcodeState* st = &YPcodeInterp;
    if (!YObjectIsLive(rule) || argc < 0 || argc > 8) return 0;
    if (st->level == 0) {
        st->frames[0] = &outside;
        st->current = &outside;
        if (outside.mode != 2) outside.mode = 1; // 2: the debugger stops in the rule run next
        outside.self = self;
    }
    const uint16_t level = st->level;
    YPcodeFrame* caller = st->current;
    const PK_ID callerSelf = caller->self;
    caller->self = self;
    // The rule works on copies of the arguments: what it assigns to them stays its own.
    YValue copies[8], out;
    for (int k = 0; k < argc; ++k) copies[k] = args[k];
    int err = YPcodePushFrame(st, rule, static_cast<uint32_t>(argc), copies, expected, &out,
                              nullptr, entry == 1, YTraceStream != nullptr);
    if (!err && st->level > level) err = YPcodeRun(st);
    if (st->current == caller) caller->self = callerSelf;
    if (selfPlace && *selfPlace && !YObjectIsLive(*selfPlace)) *selfPlace = 0;
    if (result) {
        *result = err ? YValue{} : out;
        if (result->type == DT_string && result->v.s) result->v.s = YMemStrdup(result->v.s);
    }
    for (int k = 0; outputs && !err && k < argc; ++k) {
        outputs[k] = copies[k];
        if (copies[k].type == DT_string && copies[k].v.s)
            outputs[k].v.s = YMemStrdup(copies[k].v.s);
    }
    if (level == 0) st->arenaTop = 0;
    if (err) YErrorRaiseCode(err, "rule/neweval", __LINE__, 0);
    return err ? 0 : 1;
}
