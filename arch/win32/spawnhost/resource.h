// Resource ids of the start server (spawnhost.rc).
#pragma once

#define IDI_SPAWNHOST 101
#define IDI_TRAY 102
#define IDM_ABOUT 110
#define IDM_EXIT 111
