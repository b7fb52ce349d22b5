// Values of sources and targets: on lines of their own, the actions (".action" and their
// enumeration names) and the data types (".type" and their values), each list closed by
// ";" (the last one by the declaration's).
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/resprint.h"
#include "object/core/class.h"
#include "object/core/types.h"
#include "object/resources/dataexch.h"

namespace {
constexpr const char* kModule = "object/oprint";
} // namespace

int YPrintDataexchValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned) {
    if (!YClassDerives(YHeader(object)->cls, &YDataexchClassRec))
        YInternalError(kModule, __LINE__, "not a source or target");
    const auto* d = reinterpret_cast<const YDataexchEntry*>(entry);
    YStreamPutc(s, '\n');
    if (d->actionCount) {
        YStreamPrintf(s, "\t $A", static_cast<int>(YA_action));
        for (unsigned k = 0; k < d->actionCount; ++k)
            YStreamPrintf(s, "%s $N", k ? "," : "", static_cast<int>(d->actions[k]));
    }
    if (d->typeCount) {
        if (d->actionCount) YStreamPuts(s, ";\n");
        YStreamPrintf(s, "\t $A", static_cast<int>(YA_type));
        for (unsigned k = 0; k < d->typeCount; ++k) {
            YValue value;
            value.type = d->types[k].type;
            value.v = d->types[k].v;
            YStreamPrintf(s, "%s $V", k ? "," : "", &value);
        }
    }
    return 1;
}
