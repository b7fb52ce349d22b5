// Win32 side of program start: processes by CreateProcessA, shell operations by
// ShellExecuteA, and the worker thread that waits on the started processes, its wake and its
// stop event, and talks to the GUI thread only by messages to the user window.
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "file/error.h"
#include "wsi/core/iddelink.h"
#include "wsi/core/iexec.h"
#include "wsi/core/iwake.h"
#include "wsi/wsi.h"

namespace {
// Passed to CreateThread as the worker's initial stack size, 8 KiB.
constexpr SIZE_T kWorkerStack = 8 * 1024;

// The handles are owned here. Both events are auto-reset (bManualReset is FALSE), so each SetEvent
// releases one wait and clears itself.
struct Worker {
    HANDLE wake = nullptr, stop = nullptr, thread = nullptr;
    HWND window = nullptr; // the user window, kept for the worker's posts
};
Worker worker;

// Returns the process handle as a number, or 0 when the process cannot be made. The handle stays
// open for waitAny until iexecClose closes it.
uintptr_t start(const char* line, int show) {
    std::vector<char> command(line, line + lstrlenA(line) + 1); // CreateProcessA writes to it
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &info))
        return 0;
    // Only the process is ever waited on, so its thread handle is closed at once.
    CloseHandle(info.hThread);
    return reinterpret_cast<uintptr_t>(info.hProcess);
}

// ShellExecuteA's answer is handed back raw; by Win32's rule, a value above 32 means success.
intptr_t shell(const char* operation, const char* file, int show) {
    HINSTANCE answer = ShellExecuteA(nullptr, operation, file, nullptr, nullptr, show);
    return reinterpret_cast<intptr_t>(answer);
}

void iexecClose(uintptr_t process) {
    CloseHandle(reinterpret_cast<HANDLE>(process));
}

// The thread runs rounds until YiExecWorkerRound returns 0.
DWORD WINAPI workerBody(void*) {
    while (YiExecWorkerRound()) {
    }
    return 0;
}

// Each handle is set to nullptr after closing, so a second call does nothing. startWorker can
// therefore use it on a half-made worker.
void closeAll() {
    for (HANDLE* h : {&worker.wake, &worker.stop, &worker.thread}) {
        if (*h) CloseHandle(*h);
        *h = nullptr;
    }
}

bool startWorker() {
    worker.window = reinterpret_cast<HWND>(YiEventWindow());
    worker.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    worker.stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The thread is made only when both events exist; otherwise everything made so far is closed.
    if (worker.wake && worker.stop)
        worker.thread = CreateThread(nullptr, kWorkerStack, workerBody, nullptr, 0, nullptr);
    if (worker.thread) return true;
    closeAll();
    return false;
}

// The thread must end before its event handles are closed, so the wait comes between the signal
// and closeAll.
void stopWorker() {
    SetEvent(worker.stop);
    WaitForSingleObject(worker.thread, INFINITE);
    closeAll();
}

void wakeWorker() {
    SetEvent(worker.wake);
}

// The wait list is wake, stop, then the processes, so count must not exceed YI_EXEC_WAITMAX. A
// negative timeout waits without limit. For example, with count 3 the third process ending gives
// got = WAIT_OBJECT_0 + 4, so k = 2, and its exit code is stored.
int waitAny(const uintptr_t* processes, int count, int timeoutMs, int32_t* exitCode) {
    HANDLE list[2 + YI_EXEC_WAITMAX] = {worker.wake, worker.stop};
    for (int k = 0; k < count; ++k) list[2 + k] = reinterpret_cast<HANDLE>(processes[k]);
    const DWORD limit = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
    const DWORD got = WaitForMultipleObjects(static_cast<DWORD>(2 + count), list, FALSE, limit);
    if (got == WAIT_TIMEOUT) return YI_WAIT_TIMEOUT;
    if (got == WAIT_OBJECT_0) return YI_WAIT_WAKE;
    if (got == WAIT_OBJECT_0 + 1) return YI_WAIT_STOP;
    const DWORD k = got - WAIT_OBJECT_0 - 2;
    // WAIT_FAILED and the abandoned codes give a k beyond count and land here.
    if (got < WAIT_OBJECT_0 + 2 || k >= static_cast<DWORD>(count)) return YI_WAIT_FAILED;
    DWORD code = 0;
    GetExitCodeProcess(list[2 + k], &code);
    *exitCode = static_cast<int32_t>(code);
    return static_cast<int>(k);
}

// Posting returns at once. iexecSend instead blocks the worker until the GUI thread's window
// procedure has handled the message, and returns its answer.
void post(unsigned message) {
    PostMessageA(worker.window, message, 0, 0);
}

intptr_t iexecSend(unsigned message) {
    return SendMessageA(worker.window, message, 0, 0);
}

// The functions are listed in the field order of YiProcessOps.
constexpr YiProcessOps kIexecOps = {start,      shell,   iexecClose, startWorker, stopWorker,
                                    wakeWorker, waitAny, post,       iexecSend};
} // namespace

const YiProcessOps& YiProcessInterface() {
    return kIexecOps;
}

// Returns YiExecStart's answer once the DDE hooks for the debugger link are in place.
int YiExecInit() {
    YiDdeLinkInstall(); // the debugger's front end is reached over DDEML
    return YiExecStart();
}

void YiExecExit() {
    YiExecStop();
}
