// Stand-ins for the driver's bound callbacks, input gating and help viewer while the
// driver is not built: the callbacks bind nothing, no focus was seen by window hooks, every
// window may take input and help is only logged.
#include "arch/win32/formhost/drvlog.h"
#include "server/callbacks.h"
#include "server/helpview.h"

void bind_callbacks(PK_ID dialog) {
    drv_log(2, "bind_callbacks(%lu): no callbacks in this build",
            static_cast<unsigned long>(dialog));
}

PK_ID focus_object_check(PK_ID) {
    return 0;
}

int attached_window_set(PK_ID, int) {
    return 1;
}

void HelpOnTag(PK_ID object, const char* tag) {
    drv_log(2, "HelpOnTag(%lu, %s): no help viewer in this build",
            static_cast<unsigned long>(object), tag ? tag : "");
}
