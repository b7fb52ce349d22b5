// Format of the start server's log lines.
#include "arch/win32/spawnhost/logfmt.h"

#include <cstdio>

std::string log_format_line(const std::tm& when, long pid, std::string_view text) {
    char stamp[64];
    // strftime returns 0 when the result does not fit, and the array contents are then not
    // defined, so the stamp is made empty.
    if (std::strftime(stamp, sizeof stamp, "%a %d %H:%M:%S", &when) == 0) stamp[0] = 0;
    char head[96];
    // Example: pid 312 gives "(  312)"; the width of 5 pads shorter numbers and never cuts longer
    // ones.
    std::snprintf(head, sizeof head, "%s (%5ld) : ", stamp, pid);
    return std::string(head) + escape_controls(text) + "\n";
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above count as printable here, so 8-bit and UTF-8 text passes through
        // unchanged.
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char hex[5];
            // Example: byte 0x1B becomes the four characters \x1B; hex holds those four and the
            // NUL.
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}
