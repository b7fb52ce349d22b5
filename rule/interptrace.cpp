// The interpreter's trace lines: a rule call with its arguments (RC), its output arguments
// (RA) and result (RR), and each attribute assignment of a rule (SV).
#include "file/file.h"
#include "file/trace.h"
#include "rule/interp_int.h"

// Writes the RC line: the rule's locked record, then each argument. An argument with direction 2
// is output-only and has no value yet, so it prints as "-?-". Only the first eight arguments have
// a known direction, so any later argument prints as a value.
void YPcodeTraceCall(const YPcodeFrame* f) {
    if (!f->trace || !YTraceStream || !f->locked) return;
    uint8_t types[8] = {}, directions[8] = {};
    YRuleArgTypes(f->rule, types, directions);
    YTrace(YT_RC | YT_OPEN, "$#1T (", static_cast<const void*>(f->locked));
    for (unsigned k = 0; k < f->argc; ++k) {
        if (k) YTrace(YT_CONT, ", ");
        if (k < 8 && directions[k] == 2)
            YTrace(YT_CONT, "-?-");
        else
            YTrace(YT_CONT, "$V", &f->args[k]);
    }
    YTrace(YT_CONT | YT_CLOSE, ")");
}

// Writes an RA line for each of the first eight arguments whose direction has bit 2 set, numbered
// from 1. Bit 2 covers both output and input-output arguments. Then one RR line follows, showing
// an empty value when the frame has no result.
void YPcodeTraceReturn(const YPcodeFrame* f) {
    if (!f->trace || !YTraceStream || !f->locked) return;
    uint8_t types[8] = {}, directions[8] = {};
    YRuleArgTypes(f->rule, types, directions);
    for (unsigned k = 0; k < f->argc && k < 8; ++k)
        if (directions[k] & 2) YTrace(YT_RA, "Output argument %d = $V", k + 1, &f->args[k]);
    const YValue none{};
    YTrace(YT_RR, "$#1T = $V", static_cast<const void*>(f->locked), f->result ? f->result : &none);
}

void YPcodeTraceSet(PK_ID object, PK_Attribute attr, const YValue* index, const YValue* value,
                    bool ok) {
    // Depends only on the trace stream, not on a frame's trace flag. A DT_index index prints as
    // its pair, any other non-void index as a value, and a void or null index prints nothing.
    if (!YTraceStream) return;
    YTrace(YT_SV | YT_OPEN, "$#5I$lA", object, attr);
    if (index && index->type == DT_index)
        YTrace(YT_CONT, "[%d,%d]", index->v.idx.first, index->v.idx.second);
    else if (index && index->type != DT_void)
        YTrace(YT_CONT, "[$V]", index);
    YTrace(YT_CONT | YT_CLOSE, " := $V;", value);
    // A failed assignment is still traced first; FAILED follows as a separate SV line.
    if (!ok) YTrace(YT_SV, "FAILED");
}
