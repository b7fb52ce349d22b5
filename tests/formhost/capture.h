// Catches what the server's log shows the user (error boxes, status lines, debugger
// output) instead of showing it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "server/driver/drvlog.h"

struct captured {
    std::vector<std::string> boxes, status, debug;
};

inline std::mutex capture_lock;
inline captured capture_now;

// Installs the catchers with the given trace level and forgets what was caught.
inline void capture_start(int trace_level = 0) {
    drv_log_close();
    drv_set_trace_level(trace_level);
    {
        std::lock_guard<std::mutex> hold(capture_lock);
        capture_now = captured{};
    }
    drv_log_output out;
    out.debug_output = [](const char* t) {
        std::lock_guard<std::mutex> hold(capture_lock);
        capture_now.debug.push_back(t);
    };
    out.status_line = [](const char* t) {
        std::lock_guard<std::mutex> hold(capture_lock);
        capture_now.status.push_back(t);
    };
    out.error_box = [](const char* t) {
        std::lock_guard<std::mutex> hold(capture_lock);
        capture_now.boxes.push_back(t);
        return 1;
    };
    drv_log_set_output(out);
}

inline captured capture_take() {
    std::lock_guard<std::mutex> hold(capture_lock);
    captured c = capture_now;
    capture_now = captured{};
    return c;
}
