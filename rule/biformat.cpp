// The formatting builtins: sprintf (the engine's value formatter) and applyformat (format
// objects, format functions and format strings). Their results live in the call's arena.
#include <cstring>

#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/resources/format.h"
#include "rule/builtin.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {
constexpr PK_Type kFormatType = 48;
// sprintf writes into a buffer of the arena's size: a text that would not fit the arena is
// never built (widths of 65535 on 7 values would otherwise grow a stream step by step).
char formatBuffer[YPCODE_ARENA];

// A text object (a string constant of a rule) stands for its string in the current
// language.
void textAsString(YValue* v) {
    if (v->type == DT_text) *v = YValueStr(v->v.id ? YTextGetString(v->v.id) : nullptr);
}

} // namespace

// sprintf(format, values...): a bad format or too few values is reported, and the call goes
// on with whatever text was written (unset after a stream error).
int ybuiltin::formatText(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const YValue* values[7];
    const unsigned n = count - 1;
    for (unsigned k = 0; k < n && k < 7; ++k) {
        textAsString(&args[k + 1]);
        values[k] = &args[k + 1];
    }
    YStream* s = YStreamOpenString(formatBuffer, sizeof formatBuffer, YSM_TEXT);
    if (!s) return YPcodeError(f, 0, "string buffers exhausted");
    const char* format = args[0].v.s ? args[0].v.s : "";
    const bool formatted = YStreamFormatValues(s, format, static_cast<int>(n), values);
    const bool cut = s->error == YERR_BuffTrunc;
    if (!formatted && !cut) YPcodeError(f, 0, "format string error");
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    int err = 0;
    if (cut)
        err = YPcodeError(f, 0, "string buffers exhausted");
    else if (text)
        err = arenaResult(f, result, text, length);
    else
        *result = YValueStr(nullptr);
    YStreamClose(s);
    return err;
}

// applyformat(format, x [, s]): by the datatype of the format: a format string or a format
// object applied to x; a text object whose string is the format string; a format function
// given the format string x and the text s.
int ybuiltin::applyFormat(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    YValue how = args[0];
    if (how.type == DT_instance && how.v.id && YObjectIsLive(how.v.id))
        how.type = YObjectDatatype(how.v.id);
    PK_ID format = 0;
    const char* formatText = nullptr;
    unsigned valueAt = 2; // position of the text to format
    switch (how.type) {
    case DT_string: formatText = how.v.s; break;
    case YDT_FUNCTION:
        if (count != 3) return YPcodeError(f, 0, "bad argcount");
        textAsString(&args[1]);
        if (args[1].type != DT_string) return badParameter(f, 2);
        format = how.v.id;
        formatText = args[1].v.s;
        valueAt = 3;
        break;
    case DT_text: formatText = how.v.id ? YTextGetString(how.v.id) : nullptr; break;
    case kFormatType: format = how.v.id; break;
    default: return badParameter(f, 1);
    }
    YValue& value = args[valueAt - 1];
    textAsString(&value);
    if (value.type != DT_string) return badParameter(f, valueAt);
    const char* text = YFormatApply(format, formatText, value.v.s ? value.v.s : "");
    if (!text) return YPcodeError(f, 0, "cannot format string");
    return arenaResult(f, result, text, std::strlen(text));
}
