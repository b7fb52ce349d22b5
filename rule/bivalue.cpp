// The value builtins: datatypes, index components, and attribute access by attribute value
// (setvalue, setinherit, getvalue) with the inherited mark that getvalue and the
// interpreter's own attribute reads leave for `inherited`.
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/builtin.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {

// The index and send-event flag of the arguments from position `from` (1-based) on: a
// boolean in the last place is the flag (when allowed); one value left is the index, two
// integers the index pair.
int indexAndFlag(YPcodeFrame* f, YValue* args, unsigned from, unsigned count, bool allowFlag,
                 YValue* index, bool* flag) {
    *index = YValue{};
    *flag = true;
    unsigned last = count;
    if (allowFlag && last >= from && args[last - 1].type == DT_boolean) {
        *flag = args[last - 1].v.i != 0;
        --last;
    }
    if (last < from) return 0;
    if (last == from) {
        *index = args[from - 1];
        return 0;
    }
    for (unsigned k = from; k <= last; ++k)
        if (args[k - 1].type != DT_integer || k > from + 1) return badParameter(f, k);
    index->type = DT_index;
    index->v.idx =
        YIndex{static_cast<int16_t>(args[from - 1].v.i), static_cast<int16_t>(args[from].v.i)};
    return 0;
}

// The live object of an object argument, a link replaced by its target; 0 after a report.
PK_ID target(YPcodeFrame* f, const YValue& v) {
    if (!isObjectRef(v) || !v.v.id || !YObjectIsLive(v.v.id)) {
        YPcodeError(f, 0, "invalid object");
        return 0;
    }
    YValue behind = v;
    return followLink(f, &behind) ? 0 : behind.v.id;
}

const YValue* indexOrNull(const YValue& index) {
    return index.type == DT_void ? nullptr : &index;
}

uint32_t quietMode(const YPcodeFrame* f) {
    return f->silent ? uint32_t{YMODE_QUIET} : 0u;
}

} // namespace

// typeof(x): every object datatype is object; the engine's own datatypes above are void.
int ybuiltin::typeOf(YPcodeFrame*, unsigned, YValue* args, YValue* result) {
    PK_Type t = args[0].type;
    if (t > DT_lastobject)
        t = DT_void;
    else if (t > DT_instance)
        t = DT_instance;
    *result = YValueInt(t, DT_type);
    return 0;
}

int ybuiltin::first(YPcodeFrame*, unsigned, YValue* args, YValue* result) {
    *result = YValueInt(static_cast<uint16_t>(args[0].v.idx.first));
    return 0;
}

int ybuiltin::second(YPcodeFrame*, unsigned, YValue* args, YValue* result) {
    *result = YValueInt(static_cast<uint16_t>(args[0].v.idx.second));
    return 0;
}

// setvalue(obj, attr, value [, i1 [, i2]] [, sendevent]): the interpreter's assignment.
int ybuiltin::setValue(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    YValue index;
    bool notify;
    if (int err = indexAndFlag(f, args, 4, count, true, &index, &notify)) return err;
    const PK_ID id = target(f, args[0]);
    if (!id) return kEvalError;
    const auto attr = static_cast<PK_Attribute>(args[1].v.u);
    YValue v = args[2];
    const bool ok = YObjectSetValue(id, attr, nullptr, indexOrNull(index), &v, quietMode(f), 0,
                                    notify ? 1 : 0) != 0;
    YPcodeTraceSet(id, attr, indexOrNull(index), &args[2], ok);
    if (!ok) return YPcodeError(f, 0, "cannot set value");
    *result = YValueInt(1, DT_boolean);
    return 0;
}

// setinherit(obj, attr [, i1 [, i2]] [, sendevent]): back to the inherited or default value.
int ybuiltin::setInherit(YPcodeFrame* f, unsigned count, YValue* args, YValue*) {
    YValue index;
    bool notify;
    if (int err = indexAndFlag(f, args, 3, count, true, &index, &notify)) return err;
    const PK_ID id = target(f, args[0]);
    if (!id) return kEvalError;
    const auto attr = static_cast<PK_Attribute>(args[1].v.u);
    int changed = 0;
    const bool ok = YObjectResetValue(id, attr, nullptr, indexOrNull(index), &changed, quietMode(f),
                                      notify ? 1 : 0) != 0;
    if (YTraceStream) {
        YTrace(YT_VV, "$#5I$lA", id, attr);
        if (!ok) YTrace(YT_VV, "FAILED");
    }
    return ok ? 0 : YPcodeError(f, 0, "cannot reset value");
}

// getvalue(obj, attr [, i1 [, i2]]): `.self` is the object itself.
int ybuiltin::getValue(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const auto attr = static_cast<PK_Attribute>(args[1].v.u);
    if (attr == YA_self) {
        const PK_ID id = target(f, args[0]);
        if (!id) return kEvalError;
        f->inherited = false;
        *result = objectValue(id);
        return 0;
    }
    YValue index;
    if (count == 3) index = args[2];
    if (count == 4) {
        if (args[2].type != DT_integer) return badParameter(f, 4);
        index.type = DT_index;
        index.v.idx = YIndex{static_cast<int16_t>(args[2].v.i), static_cast<int16_t>(args[3].v.i)};
    }
    const PK_ID id = target(f, args[0]);
    if (!id) return kEvalError;
    YValue got;
    if (!YObjectGetValue(id, attr, nullptr, indexOrNull(index), &got, quietMode(f)))
        return YPcodeError(f, 0, "cannot get attribute");
    f->inherited = got.flags & YV_INHERITED;
    if (got.type == DT_instance && got.v.id && YObjectIsLive(got.v.id))
        got.type = YObjectDatatype(got.v.id);
    *result = got;
    result->flags = 0;
    return YPcodeKeepString(f, result);
}

int ybuiltin::inherited(YPcodeFrame* f, unsigned, YValue*, YValue* result) {
    *result = YValueInt(f->inherited ? 1 : 0, DT_boolean);
    return 0;
}
