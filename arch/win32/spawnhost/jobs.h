// The requests of the start server: RUN, DLG and DDE. Windows side; the parsing and the
// texts are portable (request.h, replies.h).
#pragma once

#include "arch/win32/spawnhost/replies.h"
#include "arch/win32/spawnhost/sockserv.h"

// Carries out one request, answers it and closes the connection.
void do_job(const srv_packet& record);

// 0, or the Windows error code of a failed start (or of a failed wait for idle).
unsigned long start_process(const char* command, bool wait_idle, bool sleep_after);

// The reply of a RUN or DLG request.
void report_start_result(unsigned long code);
