// The frame of the engine's fuzz targets: one input runs with the log and error-window
// streams captured in string streams that are thrown away afterwards, and with the error
// stack cleared after it.
#pragma once

#include "file/error.h"
#include "file/file.h"
#include "file/stream.h"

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
