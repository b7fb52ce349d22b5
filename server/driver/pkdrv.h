// Entry points of the request driver, which sets the engine up for the server and runs
// its main loop once the link to the host stands.
#pragma once

// Connection state: 0 before the link stands, 1 idle (every reply sent or skipped).
extern int clnt_state;

// Sets the engine up with the arguments the start-up left (the engine may change them)
// and the wire character set; ends the process with code 1 when the engine cannot start.
void pkdrv_setup(int* argc, char*** argv, const char* charset);
// Serves the host's requests until the main loop ends.
void pkdrv_main();
// Shuts the engine down (exit handler).
void pkdrv_cleanup();
// Logs "pkdrv_kill()" and ends the process with code 15.
[[noreturn]] void pkdrv_kill();
