// The request driver's own parts: the link it serves, the scheduler that answers one
// decoded request, the end of the user's turn that sends the DO reply, and the stop flag
// the main loop watches. Portable: the link and the wait have a side for each system.
#pragma once

#include <cstdint>

#include "server/wire/wire.h"

// The link as the driver uses it; tests put a fake in (drv_link_set) and take the real one
// back with drv_link_set(drv_link{}).
struct drv_link {
    int (*receive)(void* buffer, uint32_t maxsize, int32_t* length) = nullptr; // clnt_receive
    int (*send)(const void* payload, uint32_t size) = nullptr;                 // clnt_send
    void (*closing)() = nullptr;                                               // clnt_closing
    void (*kill)() = nullptr; // pkdrv_kill; a fake may return, and the send is then given up
};
void drv_link_set(const drv_link& link); // null members take the real calls
const drv_link& drv_link_get();

// The stop flag: set by either thread, read by the GUI thread after each wake-up.
void pkdrv_stop();
bool pkdrv_stopping();
void pkdrv_stop_clear();

// Asynchronous mode (ASYNC): STATUS replies with iv 0 are not sent.
int pkdrv_async_mode();

// The buffer replies are encoded into, apart from the packet buffer the receiver fills:
// allocated for the configured packet size; false when the memory is not there.
bool pkdrv_reply_alloc(uint32_t capacity);
void pkdrv_reply_free();

// Serves one decoded request: STOP, DEBUG and ASYNC here, the rest through the mapping
// layer; sends or skips its reply. True when the reply is left for later (a DO or an
// interactive POPUP handed the turn to the user).
bool pkdrv_schedule(const drv_request& request);
// Encodes and sends a reply (ends the process with 15 when it cannot be sent).
void send_reply(const drv_reply& reply);
// Notes a reply not sent (asynchronous mode).
void reply_skipped();
// Ends the user's turn: sends DO {0, rule, path}. 1 when it went out, 0 when no DO or popup
// was outstanding or the engine window is inhibited.
int pkdrv_main_loop(int32_t rule, const char* path);
// Logs the engine's error list (up to 32, newest first), each also as a user message.
void pkdrv_print_errors();

// Forgets the driver's state (turn, modes, flags): for tests.
void pkdrv_reset();
