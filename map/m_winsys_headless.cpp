// The headless side of the mapping layer's window calls: they change nothing; each is
// recorded, and answers as the test set it (map/m_winsys_fake.h).
#include "map/m_winsys_fake.h"

namespace {
map_winsys_fake g_winsys_fake;

void setActive(uintptr_t window) {
    g_winsys_fake.calls.push_back({"active", window});
}
bool setForeground(uintptr_t window) {
    g_winsys_fake.calls.push_back({"foreground", window});
    return g_winsys_fake.foreground_ok;
}
bool setTopmost(uintptr_t window) {
    g_winsys_fake.calls.push_back({"topmost", window});
    return g_winsys_fake.topmost_ok;
}
int captionHeight() {
    return g_winsys_fake.caption_height;
}
int textCell(uintptr_t font, int32_t* width, int32_t* height) {
    g_winsys_fake.calls.push_back({"textcell", font});
    *width = g_winsys_fake.cell_width;
    *height = g_winsys_fake.cell_height;
    return g_winsys_fake.cell_failure;
}

constexpr map_winsys kSide{setActive, setForeground, setTopmost, captionHeight, textCell};
} // namespace

const map_winsys& map_winsys_get() {
    return kSide;
}

void map_winsys_status_window(uintptr_t window) {
    g_winsys_fake.status_window = window;
}

map_winsys_fake& map_fake_winsys() {
    return g_winsys_fake;
}
