// Command-line options of the start server.
#include "arch/win32/spawnhost/options.h"

namespace {
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

void scan_port_option(std::string_view cmdline, std::string& service) {
    for (std::string_view opt : {"-port", "/port", "-PORT", "/PORT"}) {
        size_t at = cmdline.find(opt); // only the first place counts
        if (at == std::string_view::npos) continue;
        size_t i = at + opt.size();
        // An option glued to more text, as in "-portal", is skipped; the later spellings are still
        // tried.
        if (i < cmdline.size() && !is_space(cmdline[i])) continue;
        while (i < cmdline.size() && is_space(cmdline[i])) i++;
        size_t start = i;
        while (i < cmdline.size() && !is_space(cmdline[i]) && i - start < kMaxServiceName) i++;
        if (i > start) service = std::string(cmdline.substr(start, i - start));
    }
}
