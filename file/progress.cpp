// The loading-progress window. It is built only on request at initialisation, and nothing
// asks for it yet: every update finds no window and does nothing.
#include "file/progress.h"

int YProgressUpdate(int, uint32_t, const char*, long) {
    return 0;
}
