// The single-value calls: set, get and reset of one attribute, with an integer index or an
// index value. The trace lines are built only while a trace stream is open: these calls are
// the hot path of an application.
#include "binding/uvalue.h"
#include "binding/frame.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"

namespace {
constexpr const char* kModule = "binding/uvalue";
// Run states admitted for the get calls; set and reset use the run-state warning with states 2 and
// 3 instead.
constexpr unsigned kUvalueGetStates = YRS(2) | YRS(3) | YRS(4) | YRS(6);

// Index 0 means no index and becomes a void value; any other number becomes an integer index
// value.
YValue uvalueIntIndex(int index) {
    return index ? YValueInt(index) : YValue{};
}

YValue valueIndex(const PK_Value* index) {
    return index ? YApiFromPK(*index) : YValue{};
}

// With option 0x4 a string equal to a text of the object's module becomes that text's
// string in the current language.
const char* translate(PK_ID object, const char* s, unsigned options) {
    if (!(options & YAPI_TRANSLATE)) return s;
    // The string is looked up among the texts of the object's module; without a match it passes
    // through unchanged.
    PK_ID text = YTextFindByString(YIdModuleObject(object), s);
    return text ? YTextGetString(text, -1) : s;
}

int uvalueResetValue(PK_ID object, PK_Attribute attr, const YValue& index, unsigned options) {
    if (!YObjectIsLive(object)) {
        Y_RAISE(YE_InvObjID, 1);
        return 0;
    }
    int changed = 0;
    // The call answers the store's result, and changed is only the store's out parameter. Option
    // 0x2 is passed on as the last argument, as it is for a set.
    return YObjectResetValue(object, attr, nullptr, &index, &changed, 0,
                             (options & YAPI_TEXTCUR) ? 1 : 0);
}
// The rest of the frame of the set and get calls and their index twins, after the call line.
PK_Boolean setCall(const char* name, PK_ID object, PK_Attribute attr, const YValue& index,
                   PK_Value* value, unsigned options) {
    PK_Boolean ok = 0;
    // Under the run-state rule, option 0x8 admits the call inside the message loop; a refused call
    // returns 0.
    if (YApiRunStateWarn(YRS(2) | YRS(3), object, options, name)) {
        // A null value raises BadValue and the store is not called.
        if (!value)
            Y_RAISE(YE_BadValue, 0);
        else
            ok = YApiSetValueFrom(object, attr, index, value, options) ? 1 : 0;
    }
    return YApiTraceBool(name, ok);
}

PK_Boolean getCall(const char* name, PK_ID object, PK_Attribute attr, const YValue& index,
                   PK_Value* value, unsigned options) {
    PK_Boolean ok = 0;
    if (YApiCheckState(kUvalueGetStates)) {
        if (!value)
            Y_RAISE(YE_BadValue, 0);
        else
            ok = YApiGetValueInto(object, attr, index, value, options) ? 1 : 0;
    }
    return YApiTraceBool(name, ok);
}
} // namespace

// The set itself: strings pass through the interface code page in the scratch arena.
int YApiSetValueFrom(PK_ID object, PK_Attribute attr, const YValue& index, PK_Value* value,
                     unsigned options) {
    // Cleared first, so a set that fails before the store runs reports no change.
    value->flags &= ~uint32_t{YV_CHANGED};
    YValue v = YApiFromPK(*value);
    int notify = (options & YAPI_TEXTCUR) ? 1 : 0;
    int result = 0;
    if (v.type == DT_string) {
        // The scratch arena is created on first use; if that fails, the set fails with no change
        // reported.
        if (!YScratchArena && !(YScratchArena = YArenaNew(1, 2048))) return 0;
        // The mark bounds the converted string to this one set: the release below frees it whether
        // or not the set succeeded.
        uint32_t mark = YArenaMark(YScratchArena);
        const char* s = YApiTakeString(v.v.s);
        // A failed code page conversion skips the set and leaves result at 0.
        if (s) {
            v.v.s = const_cast<char*>(translate(object, s, options));
            result = YObjectSetValue(object, attr, nullptr, &index, &v, 0, 0, notify);
        }
        YArenaRelease(YScratchArena, mark);
    } else {
        result = YObjectSetValue(object, attr, nullptr, &index, &v, 0, 0, notify);
    }
    // Only the changed bit of the caller's flags is replaced, by the bit the set left in v.flags.
    value->flags = (value->flags & ~uint32_t{YV_CHANGED}) | (v.flags & YV_CHANGED);
    if (YTraceStream) YTrace(YT_IV, "changed = $B", (value->flags & YV_CHANGED) ? 1 : 0);
    return result;
}

// The get itself: a failed get leaves the value void; strings are handed out in the
// interface string arena.
int YApiGetValueInto(PK_ID object, PK_Attribute attr, const YValue& index, PK_Value* value,
                     unsigned options) {
    YValue v;
    int result = YObjectGetValue(object, attr, nullptr, &index, &v, 0);
    // A failed get hands out a void value, never whatever the store left in v.
    if (!result) v = YValue{};
    YApiTextToString(&v, options);
    // A null string is handed out as an empty string. If the copy fails, the call reports 0 with a
    // null string.
    if (v.type == DT_string) {
        // Without option 0x8, this hand-out first releases every string handed out before it.
        YApiStringsPending(options);
        char* copy = YApiHandOut(v.v.s);
        if (!copy) result = 0;
        v.v.s = copy;
    }
    YApiToPK(v, value);
    if (YTraceStream)
        YTrace(YT_IV, "value = $V, inherit = $B", &v, (v.flags & YV_INHERITED) ? 1 : 0);
    return result;
}

PK_Boolean PK_SetValue(PK_ID object, PK_Attribute attr, int index, PK_Value* value,
                       unsigned options) {
    YErrorStackClear();
    // The value is converted for the trace only while a stream is open; setCall builds the rest of
    // the frame.
    if (YTraceStream) {
        YValue shown = value ? YApiFromPK(*value) : YValue{};
        YTrace(YT_IC, "PK_SetValue ($I, $lA, %d, $V, %04X)", object, attr, index, &shown, options);
    }
    return setCall("PK_SetValue", object, attr, uvalueIntIndex(index), value, options);
}

PK_Boolean PK_SetValueIndex(PK_ID object, PK_Attribute attr, PK_Value* index, PK_Value* value,
                            unsigned options) {
    YErrorStackClear();
    YValue shownIndex = valueIndex(index);
    if (YTraceStream) {
        YValue shown = value ? YApiFromPK(*value) : YValue{};
        YTrace(YT_IC, "PK_SetValueIndex ($I, $lA, $V, $V, %04X)", object, attr, &shownIndex, &shown,
               options);
    }
    return setCall("PK_SetValueIndex", object, attr, shownIndex, value, options);
}

PK_Boolean PK_GetValue(PK_ID object, PK_Attribute attr, int index, PK_Value* value,
                       unsigned options) {
    YErrorStackClear();
    if (YTraceStream)
        YTrace(YT_IC, "PK_GetValue ($I, $lA, %d, @%08lX, %04X)", object, attr, index,
               YApiPointer(value), options);
    return getCall("PK_GetValue", object, attr, uvalueIntIndex(index), value, options);
}

PK_Boolean PK_GetValueIndex(PK_ID object, PK_Attribute attr, PK_Value* index, PK_Value* value,
                            unsigned options) {
    YErrorStackClear();
    YValue shownIndex = valueIndex(index);
    if (YTraceStream)
        YTrace(YT_IC, "PK_GetValueIndex ($I, $lA, $V, @%08lX, %04X)", object, attr, &shownIndex,
               YApiPointer(value), options);
    return getCall("PK_GetValueIndex", object, attr, shownIndex, value, options);
}

PK_Boolean PK_ResetValue(PK_ID object, PK_Attribute attr, int index, unsigned options) {
    YErrorStackClear();
    if (YTraceStream)
        YTrace(YT_IC, "PK_ResetValue ($I, $lA, %d, %04X)", object, attr, index, options);
    PK_Boolean ok = 0;
    if (YApiRunStateWarn(YRS(2) | YRS(3), object, options, "PK_ResetValue"))
        ok = uvalueResetValue(object, attr, uvalueIntIndex(index), options) ? 1 : 0;
    return YApiTraceBool("PK_ResetValue", ok);
}

PK_Boolean PK_ResetValueIndex(PK_ID object, PK_Attribute attr, PK_Value* index, unsigned options) {
    YErrorStackClear();
    YValue shownIndex = valueIndex(index);
    if (YTraceStream)
        YTrace(YT_IC, "PK_ResetValueIndex ($I, $lA, $V, %04X)", object, attr, &shownIndex, options);
    PK_Boolean ok = 0;
    if (YApiRunStateWarn(YRS(2) | YRS(3), object, options, "PK_ResetValueIndex"))
        ok = uvalueResetValue(object, attr, shownIndex, options) ? 1 : 0;
    return YApiTraceBool("PK_ResetValueIndex", ok);
}
