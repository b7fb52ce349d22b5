// The tree evaluator's builtins 1-3, 7 and 9-30: the count and the argument datatypes are
// checked against the builtin's signature, then the shared handler does the work. What
// refuses a call, the signature check or the handler, is reported in the evaluator's own
// words from one table per builtin, which also gives the forms its calls are traced in.
// `toupper`, `tolower`, `copy`, `eval` and the builtins from `trimstr` on are not available
// here.
#include <cstdio>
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

// The forms of a traced call: what it takes (kind BC) and what it gives (kind BR).
enum class TreebuiltinTakes : uint8_t { None, Flag, Pair };
enum class TreebuiltinGives : uint8_t { Value, Flag, Object, Enum, String };

// A refusal in the shared words (exact, or "bad type of parameter" for any position) and
// the evaluator's words for it.
struct TreebuiltinWording {
    const char* shared;
    const char* own;
};

// A check of the evaluator's own before the shared handler runs; false when it refused
// (reported).
using TreebuiltinCheck = bool (*)(Context* c, uint16_t at, unsigned n, const YValue* args);

struct TreebuiltinRow {
    TreebuiltinTakes takes;
    TreebuiltinGives gives;
    TreebuiltinWording words[6];
    TreebuiltinCheck check;
    bool printsFailure; // the handler reports a failure and answers success
};

// `create`: a boolean third or fourth argument is the create flag only in the last place.
bool treebuiltinCreateFlag(Context* c, uint16_t at, unsigned n, const YValue* args) {
    for (unsigned k = 3; k <= n && k <= 4; ++k)
        if (args[k - 1].type == DT_boolean && k != n)
            return fail(c, child(c, at, 2 + k - 1), "illegal boolean value");
    return true;
}

// `run`: a live dialog or module.
bool treebuiltinRunDialog(Context* c, uint16_t at, unsigned, const YValue* args) {
    const PK_ID id = YTypeIsObject(args[0].type) ? args[0].v.id : 0;
    if (!id || !YObjectIsLive(id)) return fail(c, at, "dialog required");
    if (id != YIdModuleObject(id)) return fail(c, at, "'$I' is not a dialog", id);
    return true;
}

constexpr const char* kTreebuiltinAnyParameter = "bad type of parameter";

// By builtin number. Refusals a row does not word are "Bad argcount", "Bad type" and the
// evaluator's common wording (treectx.cpp).
constexpr TreebuiltinRow kTreebuiltinRows[kTreebuiltinLast + 1] = {
    /* 0 */ {},
    /* length */
    {TreebuiltinTakes::None,
     TreebuiltinGives::Value,
     {{kTreebuiltinAnyParameter, "Can't take length"}}},
    /* itoa */ {},
    /* atoi */
    {TreebuiltinTakes::None,
     TreebuiltinGives::Value,
     {{kTreebuiltinAnyParameter, "Bad argument to atoi()"},
      {"cannot convert to integer", "Can't convert to integer"}}},
    /* toupper, tolower, copy */ {},
    {},
    {},
    /* destroy */ {TreebuiltinTakes::Pair, TreebuiltinGives::Flag},
    /* eval */ {},
    /* exit */ {TreebuiltinTakes::Flag, TreebuiltinGives::Value},
    /* inherited */ {},
    /* setinherit */
    {TreebuiltinTakes::None,
     TreebuiltinGives::Value,
     {{"cannot reset value", "Cannot alter value"}}},
    /* clone */
    {TreebuiltinTakes::None,
     TreebuiltinGives::Value,
     {{"unsupported builtin function", "Not available"}}},
    /* create */
    {TreebuiltinTakes::Pair,
     TreebuiltinGives::Object,
     {{"bad argcount", "Unacceptable arity for create"},
      {"bad type of parameter 3", "illegal value"},
      {"bad type of parameter 4", "illegal value"},
      {"value out of range", "Value out of range"},
      {"not a dialog or module", "Not a dialog or module"},
      {"cannot create object", "couldn't create object"}},
     treebuiltinCreateFlag,
     true},
    /* load */
    {TreebuiltinTakes::None,
     TreebuiltinGives::Object,
     {{kTreebuiltinAnyParameter, "Type clash - Need string object"}}},
    /* typeof, parsepath */ {},
    {},
    /* updatescreen */ {TreebuiltinTakes::None, TreebuiltinGives::Value},
    /* setvalue */ {},
    /* getvalue */
    {TreebuiltinTakes::None,
     TreebuiltinGives::Value,
     {{"cannot get attribute", "Can't get attribute"}}},
    /* querybox */
    {TreebuiltinTakes::Pair, TreebuiltinGives::Enum, {{"bad value", "Bad value"}}},
    /* run */ {TreebuiltinTakes::Pair, TreebuiltinGives::Value, {}, treebuiltinRunDialog},
    /* stop */ {TreebuiltinTakes::Pair, TreebuiltinGives::Value},
    /* save */ {TreebuiltinTakes::Pair, TreebuiltinGives::Flag},
    /* first, second */ {},
    {},
    /* beep */
    {TreebuiltinTakes::Pair,
     TreebuiltinGives::Value,
     {{"bad type of parameter 1", "Bad type for beep code/volume"},
      {"bad value for beep code", "Bad value for beep code"},
      {"volume must be in [-100..100]", "Volume must be in [-100..100]"},
      {"duration must be in [0..60000]", "Duration must be in [0..60000]"},
      {"frequency must be in [0..20000]", "Frequency must be in [0..20000]"}}},
    /* readini */
    {TreebuiltinTakes::Pair,
     TreebuiltinGives::Value,
     {{"cannot read inifile entry", "can't read inifile entry"}}},
    /* writeini */
    {TreebuiltinTakes::Pair,
     TreebuiltinGives::Value,
     {{"cannot write inifile entry", "can't write inifile entry"}}},
    /* flushini */
    {TreebuiltinTakes::Pair,
     TreebuiltinGives::Value,
     {{"cannot flush inifile", "can't flush inifile"}}},
    /* applyformat */
    {TreebuiltinTakes::Pair,
     TreebuiltinGives::String,
     {{"bad type of parameter 2", "Type clash - Need string"},
      {"bad type of parameter 3", "Type clash - Need string"},
      {"cannot format string", "can't format string"}}},
};

// Reports a refusal given in the shared words ("bad argcount", "bad type of parameter 2",
// a handler's message) in the evaluator's words for the builtin.
Y_TREE_OUTLINE bool treebuiltinRefuse(Context* c, uint16_t at, unsigned number, const char* why) {
    const size_t anyLength = std::strlen(kTreebuiltinAnyParameter);
    const bool parameter = !std::strncmp(why, kTreebuiltinAnyParameter, anyLength);
    for (const TreebuiltinWording& w : kTreebuiltinRows[number].words)
        if (w.shared && (!std::strcmp(w.shared, why) ||
                         (parameter && !std::strcmp(w.shared, kTreebuiltinAnyParameter))))
            return fail(c, at, "%s", w.own);
    if (!std::strcmp(why, "bad argcount")) return fail(c, at, "Bad argcount");
    if (parameter) return fail(c, at, "Bad type");
    return failHelper(c, at, nullptr);
}

// The node of argument k (from 0) for a report at the argument.
uint16_t treebuiltinArg(const Context* c, uint16_t at, unsigned k) {
    return child(c, at, 2 + k);
}

// Refuses argument k (from 0) of a call in the shared words, and so in the row's.
bool treebuiltinBadParameter(Context* c, uint16_t at, unsigned number, unsigned k) {
    char why[48];
    std::snprintf(why, sizeof why, "%s %u", kTreebuiltinAnyParameter, k + 1);
    return treebuiltinRefuse(c, treebuiltinArg(c, at, k), number, why);
}

void treebuiltinTraceCall(unsigned number, unsigned n, const YValue* args) {
    const char* name = YBuiltinName(number);
    const YValue none{};
    switch (kTreebuiltinRows[number].takes) {
    case TreebuiltinTakes::None: YTrace(YT_BC, "%s ()", name); break;
    case TreebuiltinTakes::Flag: YTrace(YT_BC, "%s ($B)", name, n ? args[0].v.i : 1); break;
    case TreebuiltinTakes::Pair:
        YTrace(YT_BC, "%s ($V, $V)", name, n > 0 ? &args[0] : &none, n > 1 ? &args[1] : &none);
        break;
    }
}

void treebuiltinTraceResult(unsigned number, const YValue& result) {
    const char* name = YBuiltinName(number);
    switch (kTreebuiltinRows[number].gives) {
    case TreebuiltinGives::Value: YTrace(YT_BR, "%s = $V", name, &result); break;
    case TreebuiltinGives::Flag: YTrace(YT_BR, "%s = $B", name, result.v.i); break;
    case TreebuiltinGives::Object: YTrace(YT_BR, "%s = $I", name, result.v.id); break;
    case TreebuiltinGives::Enum: YTrace(YT_BR, "%s = $N", name, result.v.i); break;
    case TreebuiltinGives::String:
        YTrace(YT_BR, "%s = %S", name, result.type == DT_string ? result.v.s : nullptr);
        break;
    }
}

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

// Evaluates the arguments and holds them against the builtin's signature.
bool treebuiltinArgs(Context* c, uint16_t at, unsigned number, unsigned n, YValue* args) {
    const YBuiltinInfo& info = YBuiltinInfoTable[number];
    for (unsigned k = 0; k < n; ++k) {
        const uint16_t node = treebuiltinArg(c, at, k);
        if (!eval(c, node, DT_anyvalue, &args[k])) return false;
        const bool text = args[k].type == DT_text;
        if (info.argType[k] && !YEvalAcceptValue(&args[k], info.argType[k]))
            return treebuiltinBadParameter(c, at, number, k);
        // a text's string may change with the next text asked for: the call keeps a copy
        if (text && args[k].type == DT_string && args[k].v.s) {
            args[k].v.s = keep(args[k].v.s, std::strlen(args[k].v.s));
            if (!args[k].v.s) return fail(c, node, "String buffers exhausted");
        }
    }
    return true;
}

} // namespace

bool ytree::builtin(Context* c, uint16_t at, YValue* out) {
    const unsigned n = field(c, at, 0), number = field(c, at, 1);
    if (!treebuiltinSupported(number) || number >= YBUILTIN_ROWS)
        return fail(c, at, "Unsupported function");
    if (number == kTreebuiltinSetInherit && n == 1) return treebuiltinOldSetInherit(c, at, out);
    const YBuiltinInfo& info = YBuiltinInfoTable[number];
    const TreebuiltinRow& row = kTreebuiltinRows[number];
    if (n > 8 || n < info.min || n > info.max)
        return treebuiltinRefuse(c, at, number, "bad argcount");
    YValue args[8];
    if (!treebuiltinArgs(c, at, number, n, args)) return false;
    if (row.check && !row.check(c, at, n, args)) return false;
    const bool traced = info.trace && YTraceStream;
    if (traced) treebuiltinTraceCall(number, n, args);
    YValue result{};
    YPcodeFrame* f = helperFrame(c);
    YPcodeLastMessage[0] = 0;
    int err = YPcodeServe.builtin(f, number, n, args, &result);
    // a handler that prints its failure answers with the null object (a message left by a
    // rule the work ran does not count)
    if (!err && row.printsFailure && YPcodeLastMessage[0] && !result.v.id) err = 1;
    if (traced) treebuiltinTraceResult(number, result);
    if (err) return treebuiltinRefuse(c, at, number, YPcodeLastMessage);
    *out = result;
    return true;
}
