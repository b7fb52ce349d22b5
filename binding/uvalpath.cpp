// Object paths and formats through the programming interface: a path from a module, from
// every dialog and module in turn, or from a dialog (with the engine's own "setup" and
// "clipboard" objects), and a string formatted by a format object.
#include <cstring>

#include "binding/frame.h"
#include "binding/uvalue.h"
#include "file/error.h"
#include "file/trace.h"
#include "object/core/clipboard.h"
#include "object/core/modsvc.h"
#include "object/core/root.h"
#include "object/core/upath.h"
#include "object/resources/format.h"

namespace {
constexpr unsigned kPathStates = YRS(2) | YRS(3) | YRS(4) | YRS(5) | YRS(6);

// Each dialog, then each module, as the dialog the path starts from.
PK_ID fromEveryRoot(const char* path) {
    for (const YIdVector* list : {&YRoot.dialogs, &YRoot.modules})
        for (int k = 0; k < list->count; ++k)
            if (PK_ID id = YApiPathToID(list->data[k], 0, path, nullptr)) {
                YErrorStackClear();
                return id;
            }
    return 0;
}
} // namespace

PK_ID PK_PathToID(PK_ID module, const char* path) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_PathToID (%lu [$I], %S)", static_cast<unsigned long>(module), module, path);
    PK_ID id = 0;
    if (YApiCheckState(kPathStates))
        id = module ? YApiPathToID(0, module, path, nullptr) : fromEveryRoot(path);
    return YApiTraceID("PK_PathToID", id);
}

PK_ID PK_DialogPathToID(PK_ID dialog, PK_ID module, const char* path) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_DialogPathToID ($I, %lu [$I], %S)", dialog,
           static_cast<unsigned long>(module), module, path);
    PK_ID id = 0;
    if (YApiCheckState(kPathStates)) {
        if (!dialog && !module && path && std::strcmp(path, "setup") == 0)
            id = YSetupObject();
        else if (!dialog && !module && path && std::strcmp(path, "clipboard") == 0)
            id = YClipboardObject();
        else
            id = YApiPathToID(dialog, module, path, nullptr);
    }
    return YApiTraceID("PK_DialogPathToID", id);
}

const char* PK_ApplyFormat(PK_ID format, const char* string, const char* second, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ApplyFormat($I, %S, %S, %04X)", format, string, second, options);
    const char* result = nullptr;
    // No object is named: only option 0x8 admits the call inside the message loop.
    if (YApiRunStateWarn(YRS(2) | YRS(3), 0, options, "PK_ApplyFormat")) {
        // The second string is the format text that says how when there is no format object.
        if (const char* shown = YFormatApply(format, second, string)) {
            YApiStringsPending(options);
            result = YApiHandOut(shown);
        }
    }
    YErrorStackTrace();
    YTrace(YT_IR, "PK_ApplyFormat() = %S", result);
    return result;
}
