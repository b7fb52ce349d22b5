// The WinSock blocking hook of both programs.
#include "server/wsblock.h"

BOOL PASCAL blocking_hook() {
    return FALSE;
}
