// The loading-progress window that the dialog loader and the finish pass update: its switch,
// the bar's arithmetic, and the entry the loaders call. The window itself is built above
// the runtime, which installs its update function here once the window exists.
#pragma once

#include <cstdint>

// The progress switch: the window is built at initialisation only when it is on (off by
// default).
void YProgressEnable(int on);
bool YProgressEnabled();
// Request 1 opens the window with a total (count), 2 moves it to a count, 3 closes it; the
// title is a text object. Without a progress window nothing happens and the answer is 0.
int YProgressUpdate(int request, uint32_t title, const char* message, long count);
// The function behind YProgressUpdate, installed by whoever built the window (null: none).
using YProgressUpdateFunc = int (*)(int request, uint32_t title, const char* message, long count);
void YProgressSetUpdater(YProgressUpdateFunc update);
// The bar's width for `count` of `total` (0 counts as 1,000,000): at most 300.
int32_t YProgressWidth(long count, long total);
