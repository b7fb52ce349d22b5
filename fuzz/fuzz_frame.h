// The frame of the engine's fuzz targets: one input runs with the log and error-window
// streams captured in string streams that are thrown away afterwards, and with the error
// stack cleared after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/error.h"
#include "file/file.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "rule/rule.h"

template <typename Run>
int YFuzzCaptured(Run run) {
    YStream* log = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YStream* errWin = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YLogStream = log;
    YErrWinStream = errWin;

    run();

    YErrorStackClear();
    YLogStream = nullptr;
    YErrWinStream = nullptr;
    YStreamClose(log);
    YStreamClose(errWin);
    return 0;
}

// Compiles every rule of a loaded dialog's module and dumps its code: the compiler, the code
// check and the dispatcher's preparation see every tree the reader accepted.
inline void YFuzzCompileRules(PK_ID dialog) {
    const PK_ID module = YIdModuleObject(dialog);
    const unsigned highest = YModuleHighest(module);
    for (unsigned n = 1; n <= highest; ++n) {
        const PK_ID id = YIdMake(YIdModule(module), n);
        if (!YObjectIsLive(id) || YObjectClassRaw(id) != &YRuleClassRec) continue;
        if (YRuleCompile(id)) YRuleDumpCode(YLogStream, id);
    }
}

// One input loaded as a dialog file of the stream mode given (text or binary) through the
// load dispatcher, in a class table built once, its rules compiled. Whatever was loaded is
// deleted again, and no module may be left behind: a failed load must take back every object
// it placed. A dump of every dialog loads them all and answers one: the others are top
// objects of the root and are deleted too.
inline void YFuzzLoadDialog(const uint8_t* data, size_t size, uint16_t mode, const char* name) {
    static const bool ready = [] {
        YClassInit();
        return true;
    }();
    (void)ready;
    YStream* s = YStreamOpenMemory(data, size, mode);
    PK_ID dialog = s ? YBileLoadDialogStream(s, name, mode) : 0;
    if (dialog) YFuzzCompileRules(dialog);
    if (dialog) YObjectDelete(dialog, 0, 1, 0, 1);
    for (const YIdVector* top = YRootTopObjects(); top->count;)
        YObjectDelete(top->data[top->count - 1], 0, 1, 0, 1);
    if (YModuleCount() != 0) __builtin_trap();
}
