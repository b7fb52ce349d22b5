// Win32 stand-ins for what the window class will do: until then a window object's frame
// messages are a nodebox's.
#include "wsimsw/iwindow.h"

int YiWindowFrameMessage(void*, YiMsg*, intptr_t*) {
    return 0;
}
