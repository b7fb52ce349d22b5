// The automation entries: an automation server calls a named rule of an object and gets and
// sets attributes with up to two integer indexes. Each answers 0 for success and 1 for
// failure, the way automation methods report.
#include "binding/frame.h"
#include "binding/uargs.h"
#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "rule/interp.h"

namespace {
constexpr const char* kModule = "binding/uole";
constexpr unsigned kUoleStates = YRS(2) | YRS(3) | YRS(4);

// "$V, " per argument or index of a call line.
void uoleTraceValues(int count, const PK_Value* values) {
    for (int k = 0; values && k < count && k < YAPI_MAXARGS; ++k) {
        YValue v = YApiFromPK(values[k]);
        YTrace(YT_CONT, "$V, ", &v);
    }
}

long uoleResult(const char* name, bool ok) {
    const long result = ok ? 0 : 1;
    YErrorStackTrace();
    YTrace(YT_IR, "%s() = %ld", name, result);
    return result;
}

// No index, one value, or two integers as an index pair; false for anything else.
bool uoleIndex(int count, const PK_Value* indexes, YValue* index) {
    *index = YValue{};
    if (count == 0) return true;
    if (!indexes) return false;
    if (count == 1) {
        *index = YApiFromPK(indexes[0]);
        return true;
    }
    if (count != 2 || indexes[0].type != DT_integer || indexes[1].type != DT_integer) return false;
    index->type = DT_index;
    index->v.idx = {static_cast<int16_t>(indexes[0].v.i), static_cast<int16_t>(indexes[1].v.i)};
    return true;
}

// The frame of the attribute calls after their call line: the run state, the index, the
// access through the store, the result line.
template <typename Access>
long uoleAttr(const char* name, long count, const PK_Value* indexes, const PK_Value* value,
              Access access) {
    YValue index;
    bool ok = false;
    if (YApiCheckState(kUoleStates) && value && uoleIndex(static_cast<int>(count), indexes, &index))
        ok = access(index) != 0;
    return uoleResult(name, ok);
}

// The rule called for the object; a dead rule or an object of another class fails quietly.
bool uoleCall(PK_ID object, PK_ID rule, int count, PK_Value* args, YValue* result) {
    if (!rule || !YObjectIsLive(rule) || YObjectClassRaw(rule) != &YRuleClassRec) return false;
    if (count < 0 || count > YAPI_MAXARGS || (count && !args)) return Y_RAISE(YE_ArgCount, 1);
    YValue in[YAPI_MAXARGS];
    for (int k = 0; k < count; ++k) in[k] = YApiValueIn(args[k]);
    PK_ID self = object;
    return YPcodeCallRule(rule, &self, count, in, result) != 0;
}
} // namespace

long PK_OLE_CallMethod(PK_ID object, PK_ID rule, int count, PK_Value* args, PK_Value* result) {
    YErrorStackClear();
    YTrace(YT_IC | YT_OPEN, "PK_OLE_CallMethod ($I, $I, ", object, rule);
    uoleTraceValues(count, args);
    YTrace(YT_CONT | YT_CLOSE, "@%08lX)", YApiPointer(result));
    YValue value;
    bool ok = false;
    if (YApiCheckState(kUoleStates)) ok = uoleCall(object, rule, count, args, &value);
    YValue shown = value;
    if (shown.type == DT_string) {
        YApiStringsPending(0);
        shown.v.s = YApiHandOut(value.v.s);
        ok = ok && shown.v.s;
        YMemFree(value.v.s);
    }
    if (result) *result = YApiValueOut(shown);
    YTrace(YT_IV, "value = $V, inherit = $B\n", &shown,
           static_cast<int>(shown.flags & YV_INHERITED));
    return uoleResult("PK_OLE_CallMethod", ok);
}

long PK_OLE_GetAttr(PK_ID object, PK_Attribute attr, long count, PK_Value* indexes, PK_Value* value,
                    unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC | YT_OPEN, "PK_OLE_GetAttr ($I, $lA, %ld, ", object, attr, count);
    uoleTraceValues(static_cast<int>(count), indexes);
    YTrace(YT_CONT | YT_CLOSE, "@%08lX, %04X)", YApiPointer(value), options);
    return uoleAttr("PK_OLE_GetAttr", count, indexes, value, [&](const YValue& index) {
        return YApiGetValueInto(object, attr, index, value, options);
    });
}

long PK_OLE_SetAttr(PK_ID object, PK_Attribute attr, long count, PK_Value* indexes, PK_Value* value,
                    unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC | YT_OPEN, "PK_OLE_SetAttr ($I, $lA, %ld, ", object, attr, count);
    uoleTraceValues(static_cast<int>(count), indexes);
    YValue shown = value ? YApiFromPK(*value) : YValue{};
    YTrace(YT_CONT | YT_CLOSE, "$V, %04X)", &shown, options);
    return uoleAttr("PK_OLE_SetAttr", count, indexes, value, [&](const YValue& index) {
        return YApiSetValueFrom(object, attr, index, value, options | YAPI_TEXTCUR);
    });
}
