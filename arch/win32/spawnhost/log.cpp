// The start server's log file, debugger output, error boxes and message list.
#include "arch/win32/spawnhost/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "arch/win32/spawnhost/logfmt.h"
#include "arch/win32/spawnhost/spawnhost.h"

namespace {

// Stays null until open_log_file succeeds and again after log_close; every writer tests it first,
// so any logging while no file is open writes nothing to a file.
FILE* log_file;
// Shown in the window; WMessage adds to it, and srv_messages hands it out by reference.
msg_list messages;

// buf must be an array and not a pointer, since sizeof gives its size; vsnprintf cuts longer text
// to that size minus one, so an 8192-byte buffer keeps at most 8191 characters.
#define FORMAT_INTO(buf, format)                                                                   \
    va_list ap;                                                                                    \
    va_start(ap, format);                                                                          \
    std::vsnprintf(buf, sizeof buf, format, ap);                                                   \
    va_end(ap)

void write_line(const char* text) {
    if (!log_file) return;
    std::time_t now = std::time(nullptr);
    std::tm when{};
    // localtime can return null; the zeroed tm is then formatted, so the line is still written.
    if (std::tm* t = std::localtime(&now)) when = *t;
    std::string line = log_format_line(when, long(GetCurrentProcessId()), text);
    std::fputs(line.c_str(), log_file);
    // Flushed at each line so the file holds every line written so far, even if the process ends
    // before log_close.
    std::fflush(log_file);
}

} // namespace

void log_line(const char* format, ...) {
    if (!log_file) return;
    char text[8192];
    FORMAT_INTO(text, format);
    write_line(text);
}

void srv_log(const char* format, ...) {
    // A debug level above 1 also copies the line to the debugger, so the text is formatted even
    // when no file is open.
    if (!log_file && g_cfg.debug <= 1) return;
    char text[8192];
    FORMAT_INTO(text, format);
    write_line(text);
    if (g_cfg.debug > 1) srv_debug_out("", text);
}

void srv_debug_out(const char* prefix, const char* text) {
    if (g_cfg.debug == 0) return;
    if (prefix && *prefix) OutputDebugStringA(prefix);
    OutputDebugStringA(escape_controls(text).c_str());
    OutputDebugStringA("\n");
}

int srv_error(const char* format, ...) {
    char text[8192];
    FORMAT_INTO(text, format);
    write_line(text);
    srv_debug_out("!!Error: ", text);
    // Blocks until the box is closed and passes back the result of MessageBoxA.
    return MessageBoxA(g_main_window, text, "Quorvex Spawn Host", MB_OK | MB_ICONERROR);
}

void WMessage(const char* format, ...) {
    char text[256];
    FORMAT_INTO(text, format);
    // The text goes to the log when one is open, to the debugger and to the window list; it is
    // already cut to 255 characters here, and the list cuts it again to 80.
    srv_log("WMessage: %s", text);
    srv_debug_out("!!Msg: ", text);
    msg_list_add(messages, text);
    if (g_main_window) {
        // Repaints at once, so the new line shows without waiting for the message loop.
        InvalidateRect(g_main_window, nullptr, TRUE);
        UpdateWindow(g_main_window);
    }
}

#undef FORMAT_INTO // local to this file

void open_log_file(const char* name) {
    // Any earlier file is closed first, so a null or empty name just turns file logging off.
    log_close();
    if (!name || !*name) return;
    if (std::strlen(name) > kMaxLogFileName) { // never opened under a cut name
        // Reported only to the window list and the debugger, since no log file is open at this
        // point.
        WMessage("[LogFile] Unable to open '%s'", name);
        WMessage("[LogFile] Name longer than %d characters", int(kMaxLogFileName));
        return;
    }
    log_file = std::fopen(name, "a");
    if (!log_file) {
        // errno is saved before WMessage runs, because the calls inside it may change errno.
        int err = errno;
        WMessage("[LogFile] Unable to open '%s'", name);
        WMessage("[LogFile] %s (errno=%d)", std::strerror(err), err);
    }
}

bool log_is_open() {
    return log_file != nullptr;
}

void log_close() {
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
}

void log_module_path(const char* word) {
    if (!log_file) return;
    char path[MAX_PATH] = "";
    // log_line tests the file again; this early return only saves the path lookup.
    GetModuleFileNameA(nullptr, path, sizeof path);
    log_line("%s %s", word, path);
}

void srv_dde_trace(const char* text) {
    if (log_file) write_line(text);
}

const msg_list& srv_messages() {
    return messages;
}

void srv_messages_reserve(int n) {
    msg_list_reserve(messages, n);
}
