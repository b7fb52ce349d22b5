// The monitor table: three slots with their defaults, their replacement and their call.
#include "wsi/imonitor.h"

#include <cstdlib>

#include "file/error.h"
#include "file/runenv.h"
#include "wsi/core/ipump.h"
#include "wsi/core/itimer.h"
#include "wsi/visual/iobject.h"

namespace {
constexpr const char* kModule = "wsi/ientries";

constexpr int kImonitorSlots = 3;
constexpr YiMonitor kImonitorDefault[kImonitorSlots + 1] = {nullptr, YiAppMonitor, YiObjMonitor,
                                                            YiObjFrameMonitor};
YiMonitor imonitorTable[kImonitorSlots + 1] = {nullptr, YiAppMonitor, YiObjMonitor,
                                               YiObjFrameMonitor};

bool isSlot(int type) {
    return type >= 1 && type <= kImonitorSlots;
}
} // namespace

int YiSetMonitor(int type, YiMonitor monitor) {
    if (!isSlot(type)) return Y_RAISE(YE_BadValue, 1);
    imonitorTable[type] = monitor ? monitor : kImonitorDefault[type];
    return 1;
}

intptr_t YiMonitorCall(int type, PK_ID object, YiMsg* msg) {
    return isSlot(type) ? imonitorTable[type](object, msg) : 0;
}

// The quit message ends the program: the engine shuts down in the main loop's state first.
[[noreturn]] void quit(uintptr_t exitCode) {
    const unsigned old = YApiSetRunState(PK_RS_MainLoop);
    PK_ShutDown();
    YApiSetRunState(old);
    std::exit(static_cast<int>(exitCode));
}

intptr_t YiAppMonitor(PK_ID, YiMsg* msg) {
    if (msg->message == YI_WM_QUIT) quit(msg->wParam);
    if (YiPumpHook.appTranslate(msg)) return 0;
    if (YiAccelKeyFilter(msg)) return 0;
    if (msg->message == YI_WM_TIMER && YiDialogTimer(msg->wParam)) return 0;
    return YiMessageSource().dispatch(msg);
}
