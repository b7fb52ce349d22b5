// Win32 frame windows of the engine (windows and nodeboxes) and their client windows.
#pragma once

#include <windows.h>

#include "wsi/imonitor.h"

constexpr const char* YI_FRAME_NODEBOX = "TPK_FrameNodebox";
constexpr const char* YI_CLIENT_NODEBOX = "TPK_ClientNodebox";

LRESULT CALLBACK YiFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int YiNodeboxRegister();
// Registers a window class of engine frames (procedure YiFrameProc) with the system colour
// `background` and `icon`: false when the system refused it.
bool YiFrameClassRegister(const char* name, int background, HICON icon);

struct YiTask;
struct YiFilterArgs;
// Class slots of `groupbox`: the frame, the client window the children live in, scrolling.
int YiGroupboxHandler(YiTask* task);
intptr_t YiGroupboxFilter(void* object, YiFilterArgs* args);
intptr_t YiGroupboxInqval(void* object, uint32_t attribute, intptr_t arg);
// A scroll command (YI_SB_) on an axis (0 horizontal, 1 vertical): the change in pixels.
int YiGroupboxScroll(void* object, int axis, int command, int position);
