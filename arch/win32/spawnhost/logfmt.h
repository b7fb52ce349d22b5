// Format of the start server's log lines. Portable.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// "%a %d %H:%M:%S (%5d) : %s\n": local time, process number, text.
std::string log_format_line(const std::tm& when, long pid, std::string_view text);
