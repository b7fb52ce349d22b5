// PK_LoadDialog: loads a dialog or module file (dialog script text or a binary dialog file).
#include "binding/frame.h"
#include "file/error.h"
#include "file/trace.h"
#include "format/bile/bile.h"

namespace {
constexpr const char* kModule = "binding/uload";
}

PK_ID YApiTraceID(const char* name, PK_ID result) {
    YErrorStackTrace();
    YTrace(YT_IR, "%s() = (PK_ID) %lu ($I)", name, static_cast<unsigned long>(result), result);
    return result;
}

PK_ID PK_LoadDialog(const char* fileName, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_LoadDialog (%S, %04X)", fileName, options);
    PK_ID result = 0;
    if (!fileName) {
        Y_RAISE(YE_CannotOpen, 1);
    } else if (YApiCheckState(YRS(2) | YRS(3))) {
        result = YBileLoadDialog(fileName, nullptr);
    }
    return YApiTraceID("PK_LoadDialog", result);
}
