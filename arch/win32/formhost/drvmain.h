// The dialog server's real main: configuration, log, link, then the driver. Windows only.
#pragma once

#include "server/driver/drvconf.h"

// Returns 0 after a failure that a message box explained; otherwise the process ends with
// code 15 when the driver is done.
int server_main(int argc, char** argv);
// The exit handler, registered once the link stands.
void cleanup();
