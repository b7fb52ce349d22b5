// The dialog server's own log: numbered levels (0 always written, up to 3 protocol detail)
// against the trace level, one line per call into the log file or the debugger output,
// status lines and error boxes. Portable: the Windows side installs the outputs.
#pragma once

#if defined(__GNUC__)
#define DRV_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define DRV_PRINTF(f, a)
#endif

constexpr int kDrvLineSize = 8192; // a longer line is cut to 8191 characters

// Where lines go besides the log file. Unset outputs drop their text.
struct drv_log_output {
    void (*debug_output)(const char* text) = nullptr; // one piece of a line
    void (*status_line)(const char* text) = nullptr;  // the status window's line
    int (*error_box)(const char* text) = nullptr;     // beep and error box; its answer
};
void drv_log_set_output(const drv_log_output& out);

int drv_trace_level();
void drv_set_trace_level(int level);

// Opens path for writing (an existing file is truncated); false when it cannot.
bool drv_log_open(const char* path);
void drv_log_close();

// Writes the line when level <= the trace level.
void drv_log(int level, const char* format, ...) DRV_PRINTF(2, 3);
// drv_log at level 3.
void drv_log_verbose(const char* format, ...) DRV_PRINTF(1, 2);
// Logs "!! Status: " and the text (trace level not 0) and shows it in the status line.
void drv_status(const char* format, ...) DRV_PRINTF(1, 2);
// Logs "!!Error: " and the text (trace level not 0) and shows it in an error box; returns
// the box's answer.
int drv_error(const char* format, ...) DRV_PRINTF(1, 2);
