// The loading-progress window that the dialog loader and the finish pass update.
#pragma once

#include <cstdint>

// Request 1 opens the window with a total (count), 2 moves it to a count, 3 closes it; the
// title is a text object. Without a progress window (there is none yet) nothing happens and
// the answer is 0.
int YProgressUpdate(int request, uint32_t title, const char* message, long count);
