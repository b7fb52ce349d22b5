// The window-system calls of the mapping layer, on window and font handles the engine hands
// out. Two sides: the Win32 one, and a headless one that records the calls and answers as a
// test sets (m_winsys_fake.h).
#pragma once

#include <cstdint>

struct map_winsys {
    void (*set_active_window)(uintptr_t window);
    bool (*set_foreground)(uintptr_t window);
    bool (*set_topmost)(uintptr_t window);
    int (*caption_height)();
    // The cell of font: 0, or 1 when the text extent and 2 when the metrics failed.
    int (*text_cell)(uintptr_t font, int32_t* width, int32_t* height);
};

// The side linked into the program.
const map_winsys& map_winsys_get();
// The status window whose device context measures fonts (0: the screen's).
void map_winsys_status_window(uintptr_t window);
