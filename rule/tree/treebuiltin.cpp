// The tree evaluator's builtins: the count and the argument datatypes are checked against
// the builtin's signature in the evaluator's words, then the shared handler runs. `toupper`,
// `tolower`, `copy`, `eval` and the builtins from `trimstr` on are not available here.
#include <cstring>

#include "file/file.h"
#include "file/trace.h"
#include "object/core/names.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

constexpr unsigned kTreebuiltinLast = 30; // the last builtin the evaluator runs

bool treebuiltinSupported(unsigned number) {
    return number >= 1 && number <= kTreebuiltinLast && number != 4 && number != 5 && number != 6 &&
           number != 8;
}

} // namespace

bool ytree::builtin(Context* c, uint16_t at, YValue* out) {
    const unsigned n = field(c, at, 0), number = field(c, at, 1);
    if (!treebuiltinSupported(number) || number >= YBUILTIN_ROWS)
        return fail(c, at, "Unsupported function");
    const YBuiltinInfo& info = YBuiltinInfoTable[number];
    if (n > 8 || n < info.min || n > info.max) return fail(c, at, "Bad argcount");
    YValue args[8];
    for (unsigned k = 0; k < n; ++k) {
        const uint16_t node = child(c, at, 2 + k);
        if (!eval(c, node, DT_anyvalue, &args[k])) return false;
        const bool text = args[k].type == DT_text;
        if (info.argType[k] && !YEvalAcceptValue(&args[k], info.argType[k]))
            return fail(c, node, "Bad type");
        // a text's string may change with the next text asked for: the call keeps a copy
        if (text && args[k].type == DT_string && args[k].v.s) {
            args[k].v.s = keep(args[k].v.s, std::strlen(args[k].v.s));
            if (!args[k].v.s) return fail(c, node, "String buffers exhausted");
        }
    }
    const bool traced = info.trace && YTraceStream;
    if (traced) {
        YTrace(YT_BC | YT_OPEN, "%s (", YBuiltinName(number));
        for (unsigned k = 0; k < n; ++k) YTrace(YT_CONT, k ? ", $V" : "$V", &args[k]);
        YTrace(YT_CONT | YT_CLOSE, ")");
    }
    YValue result{};
    YPcodeFrame* f = helperFrame(c);
    const int err = YPcodeServe.builtin(f, number, n, args, &result);
    if (traced) YTrace(YT_BR, "%s = $V", YBuiltinName(number), &result);
    if (err) return failHelper(c, at, nullptr);
    *out = result;
    return true;
}
