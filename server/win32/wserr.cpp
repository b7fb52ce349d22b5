// Texts of WinSock error codes.
#include "server/win32/wserr.h"

#include <windows.h>

int winsock_error_text(int code, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied before any check so that the early return for codes below 10000 leaves an empty
    // string.
    buffer[0] = 0;
    if (code == 0) code = 10000;
    if (code < 10000) return 0;
    return LoadStringA(GetModuleHandleA(nullptr), UINT(code), buffer, size);
}
