// The start server's log file, debugger output, error boxes and the message list of its
// window. Windows side; the line format and the list are portable (logfmt, msglist). Every
// line written to the log, the debugger output or the list has its control characters
// escaped, so text from a peer stays on its line.
#pragma once

#include "arch/win32/spawnhost/msglist.h"

#define SRV_PRINTF(a, b) __attribute__((format(printf, a, b)))

void log_line(const char* format, ...) SRV_PRINTF(1, 2);
void srv_log(const char* format, ...) SRV_PRINTF(1, 2);
void srv_debug_out(const char* prefix, const char* text);
int srv_error(const char* format, ...) SRV_PRINTF(1, 2);
void WMessage(const char* format, ...) SRV_PRINTF(1, 2);
void open_log_file(const char* name);
bool log_is_open();
void log_close();
void log_module_path(const char* word);
void srv_dde_trace(const char* text); // the DDE client's trace hook

const msg_list& srv_messages();
void srv_messages_reserve(int n);
