// The main loop's waits on Win32: kernel events, a kernel thread, and a wait that also
// wakes for window input. The wait asks for input that is available, not only for input
// that arrived since the queue was last looked at: one pass of the engine's event loop may
// leave messages queued, and the loop would otherwise sleep on them.
#include <windows.h>

#include <iterator>
#include <new>

#include "server/driver/drvlog.h"
#include "server/driver/drvwait.h"
#include "server/driver/gating.h"
#include "wsi/imonitor.h"

struct drv_thread {
    HANDLE handle = nullptr;
};

namespace {

// What the new thread runs: its own, freed by the thread once read.
struct thread_start {
    void (*body)(void*);
    void* arg;
};

HANDLE handle_of(drv_event* event) {
    return reinterpret_cast<HANDLE>(event);
}

DWORD WINAPI thread_entry(LPVOID param) {
    const thread_start start = *static_cast<const thread_start*>(param);
    delete static_cast<thread_start*>(param);
    start.body(start.arg);
    return 0;
}

// The system's shared cursors: loaded when the loop starts, never freed.
HCURSOR arrow_cursor, wait_cursor;

struct hook_row {
    int slot;
    const char* name;
    YiMonitor monitor;
};

constexpr hook_row kHooks[] = {
    {YI_APP_MONITOR, "YI_APP_MONITOR", AppMonitor},
    {YI_OBJ_MONITOR, "YI_OBJ_MONITOR", ObjMonitor},
    {YI_OBJFRAME_MONITOR, "YI_OBJFRAME_MONITOR", ObjFrameMonitor},
};

} // namespace

drv_event* drv_event_create(bool signalled) {
    return reinterpret_cast<drv_event*>(CreateEventA(nullptr, TRUE, signalled, nullptr));
}

void drv_event_set(drv_event* event) {
    SetEvent(handle_of(event));
}

void drv_event_reset(drv_event* event) {
    ResetEvent(handle_of(event));
}

bool drv_event_wait(drv_event* event) {
    return WaitForSingleObject(handle_of(event), INFINITE) == WAIT_OBJECT_0;
}

void drv_event_close(drv_event* event) {
    CloseHandle(handle_of(event));
}

drv_wake drv_wait(drv_event* data, bool input, unsigned timeout_ms) {
    HANDLE h = handle_of(data);
    const DWORD r =
        input ? MsgWaitForMultipleObjectsEx(1, &h, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
              : WaitForSingleObject(h, timeout_ms);
    if (r == WAIT_OBJECT_0) return drv_wake::data;
    if (input && r == WAIT_OBJECT_0 + 1) return drv_wake::input;
    if (r == WAIT_TIMEOUT) return drv_wake::timeout;
    return drv_wake::failed;
}

drv_thread* drv_thread_start(void (*body)(void*), void* arg) {
    drv_thread* t = new (std::nothrow) drv_thread;
    thread_start* start = new (std::nothrow) thread_start{body, arg};
    DWORD id = 0;
    if (t && start) t->handle = CreateThread(nullptr, 0, thread_entry, start, 0, &id);
    if (t && t->handle) return t;
    delete start;
    delete t;
    return nullptr;
}

void drv_thread_join(drv_thread* thread) {
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

void drv_thread_detach(drv_thread* thread) {
    CloseHandle(thread->handle);
    delete thread;
}

void drv_cursors_load() {
    arrow_cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wait_cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
}

void drv_hooks_install() {
    for (const hook_row& h : kHooks) {
        if (YiSetMonitor(h.slot, h.monitor))
            drv_log(3, "pkdrv_main() installed %s", h.name);
        else
            drv_log(0, "pkdrv_main() failed to install %s", h.name);
    }
}

void drv_hooks_restore() {
    for (int i = static_cast<int>(std::size(kHooks)) - 1; i >= 0; --i)
        YiSetMonitor(kHooks[i].slot, nullptr);
}
