// Functions in binary dialog files: the rules attached to the function ('@F', written after
// it in pass 1) and its alias (',a'). The bound entry point is not carried (it is bound again
// through the function map). The simulation rule (the body of a simulated function) follows
// the function in every kind of file: it is bound to the function's label, so a file without
// it would name an object it does not hold, and the body would be lost. A parameter whose
// record name is still to be resolved cannot be carried: such a function is not written.
#include "file/alloc.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/decl/func.h"

namespace {

constexpr PK_Type kBilefuncRecordName = DT_pending;

YFuncPart* bilefuncFuncPart(void* object) {
    return &static_cast<YFuncObject*>(object)->func;
}

bool carried(const YFuncPart* f) {
    for (const YFuncParam& p : f->params)
        if (p.datatype == kBilefuncRecordName) return false;
    return true;
}

} // namespace

int YBileFunctionWrite(void* object, PK_ID id, int pass) {
    YFuncPart* f = bilefuncFuncPart(object);
    if (!carried(f) || !YFunctionClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 1) {
        const PK_ID module = YIdModuleObject(id);
        if (f->simrule && !YModuleBinWrite(f->simrule, module)) return 0;
        return YBileWriteIdList(f->rules, module);
    }
    return YBileWriteIds(YTag('@', 'F'), f->rules) && YBileWriteString(YTag(',', 'a'), f->alias);
}

PK_ID YBileFunctionRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YFunctionClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YFuncPart* f = bilefuncFuncPart(YObjectPeek(id));
    f->entry = nullptr;
    if (!carried(f) || f->count > YFUNC_PARAMS) return YBileCorrupt(__LINE__);
    const bool alias = YBileImageValue(cls, YBileCurrentImage(), "alias") != 0;
    if (!YBileReadListOf(cls, YTag('@', 'F'), &f->rules, "rules.count") ||
        !YBileReadString(YTag(',', 'a'), &f->alias))
        return 0;
    return alias == (f->alias != nullptr) ? id : YBileCorrupt(__LINE__);
}
