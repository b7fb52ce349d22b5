// The loading-progress window: its switch, the bar's width, and the updates. The window is
// not built yet (its classes get windows later), so every update finds none.
#include "file/progress.h"

#include <algorithm>

namespace {
constexpr int64_t kBarWidth = 300;
constexpr long kDefaultTotal = 1000000;

bool progressOn = false;
} // namespace

void YProgressEnable(int on) {
    progressOn = on != 0;
}

bool YProgressEnabled() {
    return progressOn;
}

void YProgressCreate() {
    // Nothing can be built yet: the window, static text and rectangles have no windows.
}

int32_t YProgressWidth(long count, long total) {
    if (total <= 0) total = kDefaultTotal;
    int64_t done = std::clamp<int64_t>(count, 0, total);
    // 64-bit: count times the width overflows 32 bits from about 7 million on.
    return static_cast<int32_t>(done * kBarWidth / total);
}

int YProgressUpdate(int, uint32_t, const char*, long) {
    return 0; // no progress window exists
}
