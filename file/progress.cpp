// The loading-progress window's runtime half: its switch, the bar's width, and the update
// entry, which forwards to the function of the built window and answers 0 while there is none.
#include "file/progress.h"

#include <algorithm>

namespace {
constexpr int64_t kBarWidth = 300;
constexpr long kProgressDefaultTotal = 1000000;

bool progressOn = false;
YProgressUpdateFunc updater = nullptr;
} // namespace

void YProgressEnable(int on) {
    progressOn = on != 0;
}

bool YProgressEnabled() {
    return progressOn;
}

void YProgressSetUpdater(YProgressUpdateFunc update) {
    updater = update;
}

int32_t YProgressWidth(long count, long total) {
    if (total <= 0) total = kProgressDefaultTotal;
    int64_t done = std::clamp<int64_t>(count, 0, total);
    // 64-bit: count times the width overflows 32 bits from about 7 million on.
    return static_cast<int32_t>(done * kBarWidth / total);
}

int YProgressUpdate(int request, uint32_t title, const char* message, long count) {
    return updater ? updater(request, title, message, count) : 0;
}
