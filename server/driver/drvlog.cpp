// The dialog server's own log (see drvlog.h). The GUI thread and the receiver thread both
// log: each call formats into a buffer of its own and the output of one line is locked,
// so lines of the two threads never mix.
#include "server/driver/drvlog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<int> drvlog_trace_level{0};
drv_log_output output;
std::mutex out_lock; // the log file and the three pieces of a debugger-output line
FILE* log_file;

constexpr const char* kStatusPrefix = "!! Status: ";
constexpr const char* kErrorPrefix = "!!Error: ";

drv_log_output outputs() {
    std::lock_guard<std::mutex> hold(out_lock);
    return output;
}

void write_line(const char* prefix, const char* text) {
    std::lock_guard<std::mutex> hold(out_lock);
    if (log_file) {
        std::fprintf(log_file, "%s%s\n", prefix, text);
        std::fflush(log_file);
        return;
    }
    if (!output.debug_output) return;
    if (*prefix) output.debug_output(prefix);
    output.debug_output(text);
    output.debug_output("\n");
}

#define FORMAT_LINE(line, format)                                                                  \
    char line[kDrvLineSize];                                                                       \
    va_list ap;                                                                                    \
    va_start(ap, format);                                                                          \
    std::vsnprintf(line, sizeof line, format, ap);                                                 \
    va_end(ap)

} // namespace

void drv_log_set_output(const drv_log_output& out) {
    std::lock_guard<std::mutex> hold(out_lock);
    output = out;
}

int drv_trace_level() {
    return drvlog_trace_level.load();
}

void drv_set_trace_level(int level) {
    drvlog_trace_level.store(level);
}

bool drv_log_open(const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::lock_guard<std::mutex> hold(out_lock);
    if (log_file) std::fclose(log_file);
    log_file = f;
    return true;
}

void drv_log_close() {
    std::lock_guard<std::mutex> hold(out_lock);
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
}

void drv_log(int level, const char* format, ...) {
    if (level > drvlog_trace_level.load()) return;
    FORMAT_LINE(line, format);
    write_line("", line);
}

void drv_log_verbose(const char* format, ...) {
    if (3 > drvlog_trace_level.load()) return;
    FORMAT_LINE(line, format);
    write_line("", line);
}

void drv_status(const char* format, ...) {
    FORMAT_LINE(line, format);
    if (drvlog_trace_level.load() != 0) write_line(kStatusPrefix, line);
    if (auto show = outputs().status_line) show(line);
}

int drv_error(const char* format, ...) {
    FORMAT_LINE(line, format);
    if (drvlog_trace_level.load() != 0) write_line(kErrorPrefix, line);
    auto box = outputs().error_box;
    return box ? box(line) : 0;
}

#undef FORMAT_LINE // local to this file
