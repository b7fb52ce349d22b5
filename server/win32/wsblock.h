// The WinSock blocking hook of both programs. Windows only.
#pragma once

#include <winsock2.h>

#include <windows.h>

// Processes no message while a blocking call waits: returns 0.
BOOL PASCAL blocking_hook();
