// The headless window side's record of the calls it was asked for, and the answers it gives:
// tests set and read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/m_winsys.h"

struct map_winsys_call {
    std::string what; // "active", "foreground", "topmost", "textcell"
    uintptr_t handle;
};

struct map_winsys_fake {
    std::vector<map_winsys_call> calls;
    bool foreground_ok = true;
    bool topmost_ok = true;
    int caption_height = 19;
    int32_t cell_width = 8, cell_height = 16;
    int cell_failure = 0; // what text_cell answers
    uintptr_t status_window = 0;
};

map_winsys_fake& map_fake_winsys();
