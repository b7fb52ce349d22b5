// The WinSock blocking hook of both programs.
#include "server/win32/wsblock.h"

BOOL PASCAL blocking_hook() {
    return FALSE;
}
