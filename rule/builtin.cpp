// The builtin dispatch: the handler table by builtin number and the helpers the handlers
// share.
#include "rule/builtin.h"

#include <iterator>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/types.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {

// Row k is the handler of builtin k.
constexpr Handler kHandlers[] = {
    YBuiltinUnsupported, // 0
    length,
    intToText,
    textToInt,
    toUpper,
    toLower,
    YBuiltinUnsupported, // copy
    destroy,
    YBuiltinUnsupported, // eval
    exitAll,
    inherited,
    setInherit,
    YBuiltinUnsupported, // clone
    create,
    load,
    typeOf,
    parsePath,
    updateScreen,
    setValue,
    getValue,
    queryBox,
    run,
    stop,
    save,
    first,
    second,
    beep,
    readIni,
    writeIni,
    flushIni,
    applyFormat,
    trimStr,
    strCmp,
    substring,
    stringPos,
    sendEvent,
    dump,
    execute,
    formatText,
    debug,
};

// The table must hold exactly one row per builtin number, so adding a handler without raising
// YBUILTIN_ROWS, or the reverse, fails to compile. The position of a row is its builtin number, so
// a new handler goes at the end unless every later number moves with it.
static_assert(std::size(kHandlers) == YBUILTIN_ROWS);

} // namespace

int YBuiltinUnsupported(YPcodeFrame* f, unsigned, YValue*, YValue*) {
    return YPcodeError(f, 0, "unsupported builtin function");
}

// The result is cleared before dispatch, so a handler that returns 0 without writing it
// (setInherit, for one) hands back a void value.
int YBuiltinCall(YPcodeFrame* f, unsigned number, unsigned count, YValue* args, YValue* result) {
    *result = YValue{};
    // A number at or past YBUILTIN_ROWS goes to the unsupported handler instead of reading past
    // the table.
    const Handler h = number < YBUILTIN_ROWS ? kHandlers[number] : YBuiltinUnsupported;
    return h(f, count, args, result);
}

int ybuiltin::badParameter(YPcodeFrame* f, unsigned position) {
    return YPcodeError(f, 0, "bad type of parameter %d", position);
}

int ybuiltin::arenaResult(YPcodeFrame* f, YValue* result, const char* text, size_t length) {
    char* kept = arenaCopy(text, length);
    if (!kept) return YPcodeError(f, 0, "string buffers exhausted");
    *result = YValueStr(kept);
    return 0;
}

PK_ID ybuiltin::selfDialog(const YPcodeFrame* f) {
    // A rule with no self, or whose self is no longer live, gets 0 without a query.
    if (!f->self || !YObjectIsLive(f->self)) return 0;
    return static_cast<PK_ID>(YObjectQuery(f->self, YA_dialog, 0));
}

YValue ybuiltin::objectValue(PK_ID id) {
    // Id 0 gives the null object reference without asking for a datatype.
    return id ? YValueId(id, YObjectDatatype(id)) : YValueId(0);
}

bool ybuiltin::isDialogOrModule(PK_ID id) {
    if (!id || !YObjectIsLive(id)) return false;
    const YClassRecord* cls = YObjectClass(id);
    // An object whose class record is missing counts as neither.
    return cls && (cls->flags & YCF_LABELS);
}
