// The dialog server's TCP link (see tcpclnt.h). The GUI thread connects, sends and closes;
// the receiver thread receives. Blocking sockets let the two use the one socket at once.
#include "server/net/tcpclnt.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "server/driver/drvlog.h"
#include "server/net/tcpsock.h"
#include "server/wire/wire.h"

// When set, send_all calls it with each part's size before that part is sent, so a test can see
// how a frame is split.
void (*clnt_send_observer)(long n);

namespace {

constexpr long kChunk = 8192;     // most bytes of one recv or send call
constexpr uint32_t kFirst = 1024; // first block of a frame: length word and payload start
constexpr int kTextSize = 81;     // error texts are cut to 80 characters

// nSd and closing are atomic because the GUI thread connects, sends and closes while the receiver
// thread reads the same socket.
struct link_state {
    std::atomic<sock_t> nSd{kNoSocket};
    int starts = 0; // socket library start-ups not yet ended
    std::atomic<bool> closing{false};
    void* instance = nullptr;
    void* window = nullptr;
    int trace_level = 0;
};
link_state lnk;

struct error_text {
    char text[kTextSize];
    explicit error_text(int code) { sock_error_text(code, text, kTextSize); }
};

// Ends the library only while starts counts a start-up, so a repeated end_library after abort_link
// does not clean up twice.
void end_library() {
    if (lnk.starts == 0) return;
    sock_cleanup();
    lnk.starts--;
}

// The socket is taken out of lnk.nSd in one step. If two threads close at once, only the one that
// got a real socket closes it; the other sees kNoSocket and returns.
void close_socket(bool reset) {
    sock_t s = lnk.nSd.exchange(kNoSocket);
    if (s == kNoSocket) return;
    if (reset)
        sock_linger_reset(s);
    else
        sock_dont_linger(s);
    // A failing close is only logged verbosely, never shown as an error.
    if (!sock_close(s)) {
        int e = sock_error();
        drv_log_verbose("Unable to close communication socket.\n error %d: %s (nSd)", e,
                        error_text(e).text);
    }
}

// Abortive close: unsent data are dropped and the peer sees a reset.
void abort_link() {
    close_socket(true);
    end_library();
}

// Reads n bytes; quiet: a close by the peer is not reported.
int clnt_recv_bytes(unsigned char* buffer, long n, bool quiet) {
    // Loops until all n bytes are in, since one recv may return fewer. A return of 0 means the
    // peer closed.
    long total = 0;
    while (total < n) {
        long got = sock_recv(lnk.nSd.load(), buffer + total, std::min(n - total, kChunk));
        if (got > 0) {
            total += got;
            continue;
        }
        // After clnt_closing, a failure is expected, so it returns without a report and without
        // abort_link.
        if (lnk.closing.load()) return -1;
        if (got < 0) {
            int e = sock_error();
            drv_error("Recv call failed:\n error %d: %s\n nTotal = %ld", e, error_text(e).text,
                      total);
        } else if (!quiet) {
            drv_error("Recv call failed:\n Connection closed by remote host\n nTotal = %ld", total);
        }
        abort_link();
        return -1;
    }
    return 1;
}

// Sends n bytes in calls of at most kChunk; false after the report and the abortive close.
bool send_all(const unsigned char* data, long n) {
    // Loops because send may accept fewer bytes than asked. A return of 0 or below counts as
    // failure.
    long total = 0;
    while (total < n) {
        long part = std::min(n - total, kChunk);
        if (clnt_send_observer) clnt_send_observer(part);
        long sent = sock_send(lnk.nSd.load(), data + total, part);
        if (sent <= 0) {
            int e = sock_error();
            drv_error("Send call failed:\n error %d: %s\n nTotal = %ld", e, error_text(e).text,
                      total);
            abort_link();
            return false;
        }
        total += sent;
    }
    return true;
}

// A service starting with a digit is a port number: "8080" gives 8080, while "70000" gives 0 and
// an error. Any other service is looked up by name.
bool resolve_port(const char* service, uint16_t& port) {
    if (*service >= '0' && *service <= '9') {
        port = uint16_t(clnt_port_number(service));
        if (port == 0) drv_error("%s: Invalid port number.", service);
        return port != 0;
    }
    if (sock_service_port(service, port)) return true;
    drv_error("Service %s/tcp is not found in your SERVICES file", service);
    return false;
}

// A host starting with a digit must parse as a dotted address, so a name such as "1host" is
// rejected rather than looked up.
bool resolve_host(const char* host, uint32_t& addr) {
    if (!(*host >= '0' && *host <= '9')) {
        if (sock_host_address(host, addr)) return true;
        drv_error("Host %s is not found in your HOSTS file\nor DNS lookup failed", host);
        return false;
    }
    if (sock_dotted_address(host, addr)) return true;
    drv_error("%s: Invalid host address.", host);
    return false;
}

} // namespace

unsigned clnt_port_number(const char* service) {
    unsigned long port = 0;
    // Reading stops at the first non-digit, so "80x" gives 80. The check after each digit returns
    // 0 as soon as the value passes 65535.
    for (const char* p = service; *p >= '0' && *p <= '9'; p++) {
        port = port * 10 + unsigned(*p - '0');
        if (port > 65535) return 0; // a port never wraps round
    }
    return unsigned(port);
}

// With length 12, the payload is 8 and the result none; length 4 gives 0 and protocol; length 2
// wraps to -2 and protocol. Length 0xFFFFFFFF gives -5 and protocol, not overflow, since the
// overflow test compares signed values.
frame_fault clnt_frame_check(uint32_t length, uint32_t maxsize, int32_t* payload) {
    *payload = int32_t(length - 4);
    if (int64_t(*payload) > int64_t(maxsize)) return frame_fault::overflow;
    if (length == 4 || *payload < 0) return frame_fault::protocol;
    return frame_fault::none;
}

int clnt_connect(void* instance, void* window, const char* host, const char* service,
                 int trace_level) {
    // A live socket makes this fail without touching the existing connection.
    if (lnk.nSd.load() != kNoSocket) {
        drv_error("Internal error: clnt_connect()\nThere is already an active connection");
        return -1;
    }
    lnk.instance = instance;
    lnk.window = window;
    lnk.trace_level = trace_level;
    // Clears an earlier clnt_closing, so receive failures are reported again on the new link.
    lnk.closing = false;
    sock_library lib;
    if (int rc = sock_startup(lib)) {
        drv_error("Unable to setup communication software.\n error %d: %s", rc,
                  error_text(rc).text);
        return -1;
    }
    // Counted only after a successful start-up, so end_library pairs exactly one sock_cleanup with
    // it.
    lnk.starts++;
    drv_log_verbose("WINSOCK.DLL initialized successfully");
    drv_log_verbose(" Version      : %d.%d", lib.version & 0xFF, (lib.version >> 8) & 0xFF);
    drv_log_verbose(" High version : %d.%d", lib.high_version & 0xFF,
                    (lib.high_version >> 8) & 0xFF);
    drv_log_verbose(" Description  : %s", lib.description);
    drv_log_verbose(" System status: %s", lib.status);
    drv_log_verbose(" Max sockets  : %d", lib.max_sockets);
    sock_install_blocking_hook();

    uint16_t port = 0;
    uint32_t addr = 0;
    if (!resolve_port(service, port) || !resolve_host(host, addr)) {
        end_library();
        return -1;
    }
    sock_t s = sock_stream();
    if (s == kNoSocket) {
        int e = sock_error();
        drv_error("Unable to create communication socket.\n error %d: %s", e, error_text(e).text);
        end_library();
        return -1;
    }
    // Stored before connect so that abort_link can close it when the connect fails.
    lnk.nSd = s;
    if (!sock_connect(s, addr, port)) {
        int e = sock_error();
        drv_error("Unable to connect remote host.\n Host = %s, Service = %s\n error %d: %s", host,
                  service, e, error_text(e).text);
        abort_link();
        return -1;
    }
    uint16_t local = 0;
    if (!sock_local_port(s, local)) {
        int e = sock_error();
        drv_error("Unable to read socket address.\n errno %d: %s", e, error_text(e).text);
        abort_link();
        return -1;
    }
    drv_log_verbose("Connected to %s on port %u", host, unsigned(local));
    // A failure to turn off send coalescing is only logged; the connection still counts as made.
    if (!sock_no_delay(s)) {
        int e = sock_error();
        drv_log_verbose("Unable to disable TCP buffering.\n error %d: %s", e, error_text(e).text);
    }
    return 1;
}

int clnt_receive(void* buffer, uint32_t maxsize, int32_t* length) {
    if (length) *length = 0;
    unsigned char word[4];
    // Quiet, so a peer closing between frames is not reported, whereas a close in the middle of a
    // payload is.
    if (clnt_recv_bytes(word, 4, true) < 0) return -1;
    uint32_t frame = wire_get32(word);
    int32_t payload = 0;
    switch (clnt_frame_check(frame, maxsize, &payload)) {
    case frame_fault::overflow:
        drv_error("Recv call failed: Buffer overflow\nblock size: %ld, maxsize: %ld", long(payload),
                  long(maxsize));
        abort_link();
        return -1;
    case frame_fault::protocol:
        drv_error("Recv call failed: Protocol failure\nblock size: %ld", long(payload));
        abort_link();
        return -1;
    case frame_fault::none: break;
    }
    if (payload > 0 && clnt_recv_bytes(static_cast<unsigned char*>(buffer), payload, false) < 0)
        return -1;
    drv_log_verbose("clnt_receive(): packet received (%ld bytes)", long(payload));
    if (length) *length = payload;
    return 1;
}

// The length word and up to 1020 payload bytes go out as one block, then the rest in chunks of
// kChunk. For example, size 20000 is sent as 1024, 8192, 8192 and 2596 bytes.
int clnt_send(const void* payload, uint32_t size) {
    const auto* data = static_cast<const unsigned char*>(payload);
    unsigned char first[kFirst];
    // The length word counts its own four bytes, so a payload of 20000 is framed as 20004.
    wire_put32(first, size + 4);
    uint32_t head = std::min(size, kFirst - 4);
    if (head) std::memcpy(first + 4, data, head);
    if (!send_all(first, long(head) + 4)) return -1;
    if (size > head && !send_all(data + head, long(size - head))) return -1;
    drv_log_verbose("clnt_send(): packet send (%ld bytes)", long(size));
    return 1;
}

// Closes gracefully, but unlike clnt_abort it does not end the socket library, so starts stays
// counted.
void clnt_disconnect() {
    close_socket(false);
}

void clnt_abort() {
    abort_link();
}

void clnt_closing() {
    lnk.closing = true;
}
