// Command-line options of the start server. Portable.
#pragma once

#include <string>
#include <string_view>

constexpr size_t kMaxServiceName = 255;

// Applies "-port", "/port", "-PORT" and "/PORT" (in this order, the later one wins) to
// service: the word after an option replaces it. An option counts only when followed by
// the end of the line or white space; without a word it changes nothing.
void scan_port_option(std::string_view cmdline, std::string& service);
