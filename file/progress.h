// The loading-progress window that the dialog loader and the finish pass update.
#pragma once

#include <cstdint>

// The progress switch: the window is built at initialisation only when it is on (off by
// default).
void YProgressEnable(int on);
bool YProgressEnabled();
// Builds the progress window (initialisation, with the switch on). The window's classes get
// their windows later: until then nothing is built.
void YProgressCreate();
// Request 1 opens the window with a total (count), 2 moves it to a count, 3 closes it; the
// title is a text object. Without a progress window nothing happens and the answer is 0.
int YProgressUpdate(int request, uint32_t title, const char* message, long count);
// The bar's width for `count` of `total` (0 counts as 1,000,000): at most 300.
int32_t YProgressWidth(long count, long total);
