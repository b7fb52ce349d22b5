// Win32 halves of static texts and rectangles: owner-drawn "button" controls painted through
// YiDrawFrame, a static text's click and mnemonic, a hollow rectangle that lets clicks through.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

// Paints a frame in the client area of `window` through `dc`: the options YIDF_ of
// wsi/windows/istatic.h; the frame in the colour object `frameColor` (0: the window text colour),
// a fill in the object's `.bgc` (the button face without one).
void YiDrawFrame(void* object, PK_ID frameColor, int width, uint32_t options, uintptr_t window,
                 uintptr_t dc);

int YiStatictextHandler(YiTask* task);
// `.PrefSize`: the text's extent in the object's font (the variable font without one; a pane
// the system font and 4 more each way), 2 more each way with the border; else `plain`'s.
intptr_t YiStatictextInqval(void* object, uint32_t attribute, intptr_t arg);
int YiRectangleHandler(YiTask* task);
intptr_t YiRectangleFilter(void* object, YiFilterArgs* args);
intptr_t YiRectangleInqval(void* object, uint32_t attribute, intptr_t arg);
