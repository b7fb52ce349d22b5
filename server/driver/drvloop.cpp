// The driver's main loop on the GUI thread and the receiver thread that reads and decodes
// one request at a time. The two hand the request record and the packet buffer over with
// two manual-reset events: the receiver touches them only between RecvPending and
// DataAvail, the loop only between DataAvail and RecvPending. While a screen update is
// pending, window input is not awaited, and the update is flushed after 200 ms without a
// request. A dialog stop that a request asked for is finished by a pass of the engine's loop
// right after the request: no message would come to start that pass.
#include <memory>
#include <mutex>

#include "map/m_util.h"
#include "server/driver/driver.h"
#include "server/driver/drvlog.h"
#include "server/driver/drvwait.h"
#include "server/driver/gating.h"
#include "server/driver/pkdrv.h"
#include "server/driver/pktmem.h"
#include "server/wire/convrt.h"

namespace {

constexpr const char* kModule = "server/drvloop";
constexpr unsigned kUpdateDelay = 200; // ms without a request before a pending update shows

// What the loop and the receiver share. Both hold it, so the events stay open while either
// may still use them: the receiver can outlive the loop while it sits in a receive.
struct recv_shared {
    drv_link link;                // taken at the start: the receiver never reads the seam
    drv_packet* packet = nullptr; // the server's packet buffer (lives as long as the process)
    drv_event* recv_pending = nullptr;
    drv_event* data_avail = nullptr;
    drv_request request;

    std::mutex lock;        // over the two flags below
    bool quit = false;      // the loop has ended: the receiver ends without another word
    bool receiving = false; // the receiver sits in a receive

    ~recv_shared() {
        if (recv_pending) drv_event_close(recv_pending);
        if (data_avail) drv_event_close(data_avail);
    }
};
using shared_ref = std::shared_ptr<recv_shared>;

// The receiver's step into a receive: false once the loop has ended.
bool receive_begins(recv_shared& s) {
    std::lock_guard<std::mutex> hold(s.lock);
    s.receiving = !s.quit;
    return s.receiving;
}

// The receiver's step out of it: false when the loop ended meanwhile.
bool receive_ends(recv_shared& s) {
    std::lock_guard<std::mutex> hold(s.lock);
    s.receiving = false;
    return !s.quit;
}

// The receiver's body: receives and decodes a packet each time RecvPending is set. When the
// link ends or fails it stops the loop and wakes it.
void receive_loop(recv_shared& s) {
    for (;;) {
        if (!drv_event_wait(s.recv_pending)) break;
        drv_event_reset(s.recv_pending);
        if (!receive_begins(s)) return;
        int32_t length = 0;
        const int rc = s.link.receive(s.packet->payload, s.packet->capacity, &length);
        if (!receive_ends(s)) return;
        if (rc != 1) break;
        s.packet->length = static_cast<uint32_t>(length);
        drv_ntoh(*s.packet, s.request);
        drv_event_set(s.data_avail);
    }
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.quit) return;
    pkdrv_stop();
    drv_event_set(s.data_avail);
}

void AsyncRecv(void* param) {
    const shared_ref s = *static_cast<shared_ref*>(param);
    delete static_cast<shared_ref*>(param);
    receive_loop(*s);
}

// The events and the receiver thread; a failure stops the loop before it begins.
drv_thread* receiver_start(const shared_ref& s) {
    s->recv_pending = drv_event_create(true);
    if (!s->recv_pending) {
        drv_log(0, "pkdrv_main() failed to create RecvPending event");
        pkdrv_stop();
        return nullptr;
    }
    s->data_avail = drv_event_create(false);
    if (!s->data_avail) {
        drv_log(0, "pkdrv_main() failed to create DataAvail event");
        pkdrv_stop();
        return nullptr;
    }
    auto* param = new shared_ref(s);
    drv_thread* thread = drv_thread_start(AsyncRecv, param);
    if (!thread) {
        delete param;
        drv_log(0, "pkdrv_main() failed to create AsyncRecv thread");
        pkdrv_stop();
    }
    return thread;
}

// Ends the receiver: one that waits is woken and joined; one inside a receive is left to
// end with the link (it touches nothing but what it shares and the packet buffer).
void receiver_end(recv_shared& s, drv_thread* thread) {
    bool receiving;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.quit = true;
        receiving = s.receiving;
    }
    if (!thread) return;
    if (receiving) {
        drv_thread_detach(thread);
        return;
    }
    drv_event_set(s.recv_pending);
    drv_thread_join(thread);
}

// A stop the engine queued outside its loop (DEL of a dialog) destroys the dialog's windows
// and deletes it in the loop's next pass; that pass runs now rather than on the next input.
void finish_stops() {
    if (YEventPendingStops() > 0 && !PK_EventLoop(1)) pkdrv_stop();
}

// One wake-up of the loop.
void loop_step(recv_shared& s) {
    const bool pending = screen_update_pending();
    switch (drv_wait(s.data_avail, !pending, pending ? kUpdateDelay : kWaitForever)) {
    case drv_wake::data:
        if (pkdrv_stopping()) return;
        pkdrv_schedule(s.request);
        drv_event_reset(s.data_avail);
        // After STOP nothing more is read: the receiver waits to be ended.
        if (pkdrv_stopping()) return;
        drv_event_set(s.recv_pending);
        finish_stops();
        return;
    case drv_wake::input:
        if (!PK_EventLoop(1)) pkdrv_stop();
        return;
    case drv_wake::timeout:
        if (screen_update(0) != 0) pkdrv_stop();
        return;
    case drv_wake::failed: break;
    }
    drv_log(0, "pkdrv_main() failed on MsgWaitForMultipleObjects()");
    pkdrv_stop();
}

} // namespace

void pkdrv_main() {
    drv_log(2, "pkdrv_main() -- file %s, line %d", kModule, __LINE__);
    drv_cursors_load();
    pkdrv_stop_clear();
    set_in_dlg_do(false);
    drv_hooks_install();

    auto shared = std::make_shared<recv_shared>();
    shared->link = drv_link_get();
    shared->packet = &drv_packet_memory().packet;
    drv_thread* thread = nullptr;
    if (!shared->packet->payload) {
        drv_log(0, "pkdrv_main() has no packet buffer");
        pkdrv_stop();
    } else {
        thread = receiver_start(shared);
    }
    while (!pkdrv_stopping()) loop_step(*shared);

    shared->link.closing();
    receiver_end(*shared, thread);
    shared.reset(); // the events close with the receiver's hold
    drv_hooks_restore();
    drv_log(2, "pkdrv_main() -- terminated");
}
