// Win32 stand-ins for what the window class will do: until then a window object's system
// menu is the system's.
#include "wsimsw/iwindow.h"

void YiWindowSysMenu(void*) {}
void YiWindowSysMenuPopup(void*, uintptr_t) {}
