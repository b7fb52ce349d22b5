// Log lines of the protocol layer (decoder, encoder, character sets). The server routes
// them into its own log by installing a sink, before the receiver thread starts; without a
// sink nothing is formatted. Levels are the server's: 0 always, up to 3 protocol detail.
#pragma once

#include <cstdarg>
#include <cstdio>

using wire_log_sink = void (*)(int level, const char* line);
using wire_log_level = int (*)(); // the current trace level; null: every line goes out

struct wire_log_hooks {
    wire_log_sink sink = nullptr;
    wire_log_level level = nullptr;
};

inline wire_log_hooks wire_log_current;

inline void wire_log_set(wire_log_sink sink, wire_log_level level) {
    wire_log_current = {sink, level};
}

// True when a line of this level would be written.
inline bool wire_log_on(int level) {
    const wire_log_hooks& h = wire_log_current;
    return h.sink && (!h.level || level <= h.level());
}

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
inline void
wire_log(int level, const char* fmt, ...) {
    if (!wire_log_on(level)) return;
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    wire_log_current.sink(level, line);
}
