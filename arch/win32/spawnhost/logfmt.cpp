// Format of the start server's log lines.
#include "arch/win32/spawnhost/logfmt.h"

#include <cstdio>

std::string log_format_line(const std::tm& when, long pid, std::string_view text) {
    char stamp[64];
    if (std::strftime(stamp, sizeof stamp, "%a %d %H:%M:%S", &when) == 0) stamp[0] = 0;
    char head[96];
    std::snprintf(head, sizeof head, "%s (%5ld) : ", stamp, pid);
    return std::string(head) + std::string(text) + "\n";
}
