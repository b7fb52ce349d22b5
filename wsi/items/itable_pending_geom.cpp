// Stand-ins until the Win32 screen side of tables lands: a side that draws nothing and sends
// nothing (weak, so the real one wins once it is linked). The headless side is its own.
#ifdef _WIN32
#include "wsi/items/itable.h"

namespace {
int itablePendingMetric(YiTableMetric) {
    return 17;
}
void itablePendingInvalidate(uintptr_t, const YiTableRect*, bool) {}
void itablePendingSetBar(uintptr_t, int, int, int, unsigned) {}
void itablePendingSetBarPos(uintptr_t, int) {}
void itablePendingScroll(uintptr_t, const YiTableRect&, int, int) {}
void itablePendingWindow(uintptr_t) {}
void itablePendingNone() {}
void itablePendingToggle(void*, YiTableState*, bool, bool) {}
void itablePendingPress(void*, YiTableState*, const YiTableRect&, bool) {}
void itablePendingDrag(uintptr_t, const YiTableRect&, bool) {}
bool itablePendingToClient(uintptr_t, int32_t[2]) {
    return false;
}
uint32_t itablePendingTextSize(void*, PK_ID, const char*) {
    return 0;
}
constexpr YiTableSideOps kItablePendingOps = {
    itablePendingMetric, itablePendingInvalidate, itablePendingSetBar,  itablePendingSetBarPos,
    itablePendingScroll, itablePendingWindow,     itablePendingNone,    itablePendingWindow,
    itablePendingNone,   itablePendingNone,       itablePendingToggle,  itablePendingPress,
    itablePendingDrag,   itablePendingToClient,   itablePendingTextSize};
} // namespace

[[gnu::weak]] const YiTableSideOps& YiTableSide() {
    return kItablePendingOps;
}
#endif
