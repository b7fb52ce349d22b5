// The ini builtins: typed reads of ini file entries; writing and flushing are refused by
// the ini store.
#include <cstring>

#include "file/inifile.h"
#include "rule/builtin.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {
const char* orEmpty(const char* s) {
    return s ? s : "";
}
} // namespace

// readini(file, section, key [, type]): the entry as the datatype asks (anyvalue: as stored).
int ybuiltin::readIni(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const PK_Type wanted = count > 3 ? static_cast<PK_Type>(args[3].v.i) : PK_Type{DT_anyvalue};
    YValue got;
    if (!YIniRead(orEmpty(args[0].v.s), args[1].v.s, orEmpty(args[2].v.s), wanted, &got))
        return YPcodeError(f, 0, "cannot read inifile entry");
    if (got.type == DT_string && got.v.s)
        return arenaResult(f, result, got.v.s, std::strlen(got.v.s));
    *result = got;
    result->flags = 0;
    return 0;
}

int ybuiltin::writeIni(YPcodeFrame* f, unsigned, YValue* args, YValue*) {
    if (!YIniWrite(orEmpty(args[0].v.s), args[1].v.s, orEmpty(args[2].v.s), &args[3]))
        return YPcodeError(f, 0, "cannot write inifile entry");
    return 0;
}

int ybuiltin::flushIni(YPcodeFrame* f, unsigned, YValue* args, YValue*) {
    if (!YIniFlush(orEmpty(args[0].v.s))) return YPcodeError(f, 0, "cannot flush inifile");
    return 0;
}
