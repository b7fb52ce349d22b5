// The tree evaluator's builtins: the count and the argument datatypes are checked against
// the builtin's signature in the evaluator's words, then the shared handler runs. `toupper`,
// `tolower`, `copy`, `eval` and the builtins from `trimstr` on are not available here.
#include <cstring>

#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

constexpr unsigned kTreebuiltinLast = 30; // the last builtin the evaluator runs

bool treebuiltinSupported(unsigned number) {
    return number >= 1 && number <= kTreebuiltinLast && number != 4 && number != 5 && number != 6 &&
           number != 8;
}

constexpr unsigned kTreebuiltinSetInherit = 11;

// The old form of `setinherit` with a variable alone: its value goes back to the inherited
// one.
Y_TREE_OUTLINE bool treebuiltinOldSetInherit(Context* c, uint16_t at, YValue* out) {
    const uint16_t arg = child(c, at, 2);
    YValue v{};
    if (kindOf(c, arg) == YN_CONST && YTypeIsObject(static_cast<PK_Type>(field(c, arg, 0))))
        v = YValueId(field(c, arg, 1), static_cast<PK_Type>(field(c, arg, 0)));
    else if (!eval(c, arg, DT_anyvalue, &v))
        return false;
    if (!YTypeIsObject(v.type) || !v.v.id || !YObjectIsLive(v.v.id) ||
        YObjectDatatype(v.v.id) != YDT_VARIABLE)
        return fail(c, at, "No reference to inheritable variable");
    if (YLogStream && !tree.quiet)
        YStreamPrintf(YLogStream, "convert old style call of 'setinherit'\n");
    int changed = 0;
    if (!YObjectResetValue(v.v.id, YA_value, nullptr, nullptr, &changed, 0, 0))
        return fail(c, at, "Cannot alter value");
    *out = YValue{};
    return true;
}

} // namespace

bool ytree::builtin(Context* c, uint16_t at, YValue* out) {
    const unsigned n = field(c, at, 0), number = field(c, at, 1);
    if (!treebuiltinSupported(number) || number >= YBUILTIN_ROWS)
        return fail(c, at, "Unsupported function");
    if (number == kTreebuiltinSetInherit && n == 1) return treebuiltinOldSetInherit(c, at, out);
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
