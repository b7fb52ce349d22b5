// Format of the start server's log lines, and the escaping of the text that peers send
// before it reaches a log line or the window. Portable.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// "%a %d %H:%M:%S (%5d) : %s\n": local time, process number, text (escaped: one line).
std::string log_format_line(const std::tm& when, long pid, std::string_view text);

// The text with every control character (below 0x20, and 0x7F) written as an escape:
// "\r", "\n", "\t", else "\x" and two hex digits. Other bytes, the backslash among them,
// are kept: escaping twice changes nothing.
std::string escape_controls(std::string_view text);
