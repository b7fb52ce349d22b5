// The request driver of a build without one: the server connects, says so and ends as at
// the end of the link.
#include "arch/win32/formhost/drvlog.h"
#include "server/pkdrv.h"

void pkdrv_setup(int*, char***, const char*) {
    drv_log(0, "pkdrv_setup(): no request driver in this build");
}

void pkdrv_main() {}

void pkdrv_cleanup() {}
