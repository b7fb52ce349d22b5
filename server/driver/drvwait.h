// What the driver's main loop needs of the system: manual-reset events, the receiver
// thread, the GUI thread's wait for data or window input, the cursors and the window hooks.
// Two sides: Win32 (drvwait_win32.cpp) and a plain-thread one without a window system
// (drvwait_posix.cpp), whose wait sees only the event and the time-out.
#pragma once

// A manual-reset event: set stays set until reset.
struct drv_event;
// Null when the event cannot be had.
drv_event* drv_event_create(bool signalled);
void drv_event_set(drv_event* event);
void drv_event_reset(drv_event* event);
// Waits without time-out until the event is set; false when the wait failed.
bool drv_event_wait(drv_event* event);
void drv_event_close(drv_event* event);

constexpr unsigned kWaitForever = 0xFFFFFFFFu;

enum class drv_wake {
    data,    // the event is set
    input,   // window input waits in the thread's queue
    timeout, // neither came within the time-out
    failed,
};
// Waits for the event, and with input also for window input queued for the calling thread
// (input already queued counts, even when it was looked at before), for at most timeout_ms.
drv_wake drv_wait(drv_event* data, bool input, unsigned timeout_ms);

// A thread running body(arg); null when it cannot be started.
struct drv_thread;
drv_thread* drv_thread_start(void (*body)(void*), void* arg);
// Waits for the thread's end; the handle is gone after either call.
void drv_thread_join(drv_thread* thread);
// Lets the thread run on alone.
void drv_thread_detach(drv_thread* thread);

// Loads the system's arrow and hourglass cursors.
void drv_cursors_load();
// Puts the gating's hooks into the engine's three monitor slots (each logged), and the
// engine's own back, slot 3 first.
void drv_hooks_install();
void drv_hooks_restore();
