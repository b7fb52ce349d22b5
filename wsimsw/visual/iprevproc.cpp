// The previous window procedures of subclassed windows, by window handle. Only the GUI
// thread subclasses windows and sends them messages.
#include "wsimsw/visual/iprevproc.h"

#include <unordered_map>

namespace {
std::unordered_map<HWND, uintptr_t>& table() {
    static std::unordered_map<HWND, uintptr_t> kept;
    return kept;
}
} // namespace

void YiPrevProcKeep(HWND window, uintptr_t prev) {
    table()[window] = prev;
}

uintptr_t YiPrevProcOf(HWND window) {
    const auto& kept = table();
    const auto it = kept.find(window);
    return it == kept.end() ? 0 : it->second;
}

void YiPrevProcForget(HWND window) {
    table().erase(window);
}

size_t YiPrevProcCount() {
    return table().size();
}
