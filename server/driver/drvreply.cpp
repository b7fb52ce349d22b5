// The driver's side of the link: the link calls it goes through (a test puts a fake in),
// the connection state, the buffer replies are encoded into (apart from the packet buffer
// the receiver fills, so a reply built while a request is served never overwrites that
// request's strings), and the sending or skipping of a reply.
#include <cstdlib>

#include "server/driver/driver.h"
#include "server/driver/drvlog.h"
#include "server/driver/pkdrv.h"
#include "server/net/tcpclnt.h"
#include "server/wire/convrt.h"

int clnt_state;

namespace {

constexpr drv_link with_real_calls(drv_link link) {
    if (!link.receive) link.receive = clnt_receive;
    if (!link.send) link.send = clnt_send;
    if (!link.closing) link.closing = clnt_closing;
    if (!link.kill) link.kill = pkdrv_kill;
    return link;
}

constinit drv_link g_link = with_real_calls(drv_link{});
drv_packet_buffer g_reply;

} // namespace

void pkdrv_kill() {
    drv_log(1, "pkdrv_kill()");
    std::exit(15);
}

void drv_link_set(const drv_link& link) {
    g_link = with_real_calls(link);
}

const drv_link& drv_link_get() {
    return g_link;
}

bool pkdrv_reply_alloc(uint32_t capacity) {
    return drv_packet_alloc(g_reply, capacity);
}

void pkdrv_reply_free() {
    g_reply = drv_packet_buffer{};
}

void send_reply(const drv_reply& reply) {
    drv_packet& p = g_reply.packet;
    if (!drv_hton(reply, p)) {
        // No reply buffer, or a code that is no reply: nothing that could be sent.
        drv_log(0, "send_reply(): reply %d not encoded -- not sent", static_cast<int>(reply.code));
        return;
    }
    if (g_link.send(p.payload, p.length) != 1) {
        g_link.kill();
        return; // a fake kill returns: the reply is given up
    }
    drv_log(2, "---");
    clnt_state = 1;
}

void reply_skipped() {
    drv_log(2, "---");
    clnt_state = 1;
}
