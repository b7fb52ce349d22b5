// The main loop's waits without a window system (the unit tests): events on a mutex and a
// condition variable, a plain thread; no window input, so a wait ends on the event or the
// time-out; no cursors and no hooks to install.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "server/driver/drvwait.h"

struct drv_event {
    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
};

struct drv_thread {
    std::thread thread;
};

drv_event* drv_event_create(bool signalled) {
    drv_event* event = new (std::nothrow) drv_event;
    if (event) event->signalled = signalled;
    return event;
}

void drv_event_set(drv_event* event) {
    {
        std::lock_guard<std::mutex> hold(event->lock);
        event->signalled = true;
    }
    event->changed.notify_all();
}

void drv_event_reset(drv_event* event) {
    std::lock_guard<std::mutex> hold(event->lock);
    event->signalled = false;
}

bool drv_event_wait(drv_event* event) {
    std::unique_lock<std::mutex> hold(event->lock);
    event->changed.wait(hold, [event] { return event->signalled; });
    return true;
}

void drv_event_close(drv_event* event) {
    delete event;
}

drv_wake drv_wait(drv_event* data, bool, unsigned timeout_ms) {
    if (timeout_ms == kWaitForever) return drv_event_wait(data) ? drv_wake::data : drv_wake::failed;
    std::unique_lock<std::mutex> hold(data->lock);
    const bool set = data->changed.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                            [data] { return data->signalled; });
    return set ? drv_wake::data : drv_wake::timeout;
}

drv_thread* drv_thread_start(void (*body)(void*), void* arg) {
    drv_thread* t = new (std::nothrow) drv_thread;
    if (!t) return nullptr;
    try {
        t->thread = std::thread(body, arg);
    } catch (...) { // std::system_error: no thread to be had
        delete t;
        return nullptr;
    }
    return t;
}

void drv_thread_join(drv_thread* thread) {
    thread->thread.join();
    delete thread;
}

void drv_thread_detach(drv_thread* thread) {
    thread->thread.detach();
    delete thread;
}

void drv_cursors_load() {}
void drv_hooks_install() {}
void drv_hooks_restore() {}
