// The start server's socket server. One connection is served at a time: connections that
// arrive meanwhile wait in the listen queue and are accepted when it is closed. Whatever
// goes wrong on a connection closes that connection only; the program ends only when
// listening cannot be set up.
#include "arch/win32/spawnhost/sockserv.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "arch/win32/spawnhost/jobs.h"
#include "arch/win32/spawnhost/log.h"
#include "arch/win32/spawnhost/options.h"
#include "arch/win32/spawnhost/replies.h"
#include "arch/win32/spawnhost/spawnhost.h"
#include "server/win32/wsblock.h"
#include "server/win32/wserr.h"

namespace {

// Set by srv_setup; INVALID_SOCKET while not listening.
SOCKET nListen_sd = INVALID_SOCKET;
// The one connection being served; INVALID_SOCKET means none is served, which srv_connect and
// srv_accept_poll test before accepting.
SOCKET nAcc_sd = INVALID_SOCKET;
bool winsock_started;
bool accept_waiting; // a connection arrived while another was served
// Receives WM_SOCKET_SELECT and the timer messages; set at the start of srv_setup.
HWND srv_window;

const char* errtext(int code) {
    // One static buffer: the text stays valid only until the next errtext call.
    static char text[81];
    winsock_error_text(code, text, sizeof text);
    return text;
}

bool connection_waiting() {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(nListen_sd, &set);
    timeval now{};
    // A zero timeval makes select poll and return at once: 1 only when a connection is waiting, so
    // accept will not block. WinSock ignores the first argument.
    return select(0, &set, nullptr, nullptr, &now) == 1;
}

int fail_setup(const char* what) {
    int err = WSAGetLastError();
    srv_error("%s\n error %d: %s", what, err, errtext(err));
    // srv_cleanup closes whatever was opened so far and ends WinSock, so the caller only has to
    // return -1.
    srv_cleanup();
    return -1;
}

int recv_bytes(unsigned char* buf, int n, bool quiet_on_close) {
    int total = 0;
    while (total < n) {
        // At most 1400 bytes go to each recv call; the loop keeps reading until n bytes have
        // arrived, since TCP may deliver a frame in pieces.
        int chunk = n - total < 1400 ? n - total : 1400;
        int got = recv(nAcc_sd, reinterpret_cast<char*>(buf + total), chunk, 0);
        if (got > 0) {
            total += got;
            continue;
        }
        if (got == 0) {
            // quiet_on_close keeps a close that comes before the first byte silent; a close in the
            // middle of the data is always reported.
            if (!quiet_on_close || total > 0)
                WMessage("Recv call failed: connection closed by peer (nTotal = %d)", total);
            // Both a close and an error give -1; the caller then closes the connection.
            return -1;
        }
        int err = WSAGetLastError();
        WMessage("Recv call failed: error %d: %s (nTotal = %d)", err, errtext(err), total);
        return -1;
    }
    return 0;
}

int send_bytes(const unsigned char* buf, size_t n) {
    size_t total = 0;
    while (total < n) {
        int chunk = n - total < 1400 ? int(n - total) : 1400;
        int sent = send(nAcc_sd, reinterpret_cast<const char*>(buf + total), chunk, 0);
        // A result of 0 counts as failure too, so the loop cannot spin without making progress.
        if (sent <= 0) {
            int err = WSAGetLastError();
            WMessage("Send call failed: error %d: %s (nTotal = %ld)", err, errtext(err),
                     long(total));
            return -1;
        }
        total += size_t(sent);
    }
    return 0;
}

void close_socket(SOCKET& s, bool abortive, const char* name) {
    if (s == INVALID_SOCKET) return;
    linger l{};
    // An abortive close (linger on, time 0) resets the connection at once; with linger off,
    // closesocket returns at once and WinSock sends any data still queued in the background.
    l.l_onoff = abortive ? 1 : 0;
    l.l_linger = 0;
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    if (closesocket(s) == SOCKET_ERROR) {
        int err = WSAGetLastError();
        WMessage("Unable to close communication socket. error %d: %s (%s)", err, errtext(err),
                 name);
    }
    // Reset even when closesocket fails, so the handle is never closed twice and the socket reads
    // as closed from here on.
    s = INVALID_SOCKET;
}

uint16_t service_port(const char* service) {
    if (std::strlen(service) > kMaxServiceName) {
        srv_error("%s", srv_outcome_texts(OUT_TOO_LONG, "[spawnhost] Service").box.c_str());
        return 0;
    }
    // A leading digit means a port number; reading stops at the first other character or once v
    // passes 65535, so "7000x" gives 7000, while "70000" and "0" are refused.
    if (*service >= '0' && *service <= '9') {
        unsigned long v = 0;
        for (const char* p = service; *p >= '0' && *p <= '9' && v <= 65535; p++)
            v = v * 10 + unsigned(*p - '0');
        if (v == 0 || v > 65535) {
            srv_error("%s: Invalid port number.", service);
            return 0;
        }
        return uint16_t(v);
    }
    // Otherwise the name is looked up in the system's services database for TCP; s_port is in
    // network byte order.
    servent* se = getservbyname(service, "tcp");
    if (!se) {
        srv_error("Service %s/tcp is not found in your SERVICES file", service);
        return 0;
    }
    return ntohs(se->s_port);
}

} // namespace

int srv_setup(HINSTANCE, HWND window, const char* service, int) {
    srv_log("srv_setup(service='%s')", service);
    srv_window = window;
    WSADATA wsa{};
    // WSAStartup returns its error code directly rather than through WSAGetLastError.
    if (int rc = WSAStartup(MAKEWORD(1, 1), &wsa)) {
        srv_error("Unable to setup communication software.\n error %d: %s", rc, errtext(rc));
        return -1;
    }
    winsock_started = true;
    srv_log("WINSOCK.DLL initialized successfully");
    srv_log(" Version      : %d.%d", LOBYTE(wsa.wVersion), HIBYTE(wsa.wVersion));
    srv_log(" High version : %d.%d", LOBYTE(wsa.wHighVersion), HIBYTE(wsa.wHighVersion));
    srv_log(" Description  : %.256s", wsa.szDescription);
    srv_log(" System status: %.128s", wsa.szSystemStatus);
    srv_log(" Max sockets  : %d", int(wsa.iMaxSockets));
    WSASetBlockingHook(reinterpret_cast<FARPROC>(
        reinterpret_cast<void (*)()>(blocking_hook))); // no-op on WinSock 2
    uint16_t port = service_port(service);
    // service_port has already shown its own error box; only cleanup remains.
    if (!port) {
        srv_cleanup();
        return -1;
    }
    nListen_sd = socket(AF_INET, SOCK_STREAM, 0);
    if (nListen_sd == INVALID_SOCKET) return fail_setup("Unable to create communication socket.");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(nListen_sd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR)
        return fail_setup("Unable to bind address.");
    // A queue of the system's size: hosts that connect at once wait there, never refused.
    if (listen(nListen_sd, SOMAXCONN) == SOCKET_ERROR)
        return fail_setup("Unable to setup listen queue.");
    // From here on, connections are taken when WM_SOCKET_SELECT reaches the window; WSAAsyncSelect
    // also makes the listen socket non-blocking.
    if (WSAAsyncSelect(nListen_sd, window, WM_SOCKET_SELECT, FD_ACCEPT) == SOCKET_ERROR)
        return fail_setup("Unable to initiate an async select\non the listen socket (FD_ACCEPT).");
    // Periodic timer that runs srv_accept_poll, a second path for taking a waiting connection
    // while none is served.
    SetTimer(window, kAcceptPollTimer, kAcceptPollMs, nullptr);
    return 1;
}

int srv_connect(const access_list& list) {
    srv_log("srv_connect()");
    if (nAcc_sd != INVALID_SOCKET) {
        accept_waiting = true; // taken when the current connection is closed
        return 0;
    }
    accept_waiting = false;
    for (;;) {
        // This check also ends the loop once every waiting connection has been taken or dropped.
        if (!connection_waiting()) return 0; // never block in accept
        sockaddr_in peer{};
        int len = sizeof peer;
        SOCKET s = accept(nListen_sd, reinterpret_cast<sockaddr*>(&peer), &len);
        if (s == INVALID_SOCKET) {
            int err = WSAGetLastError();
            if (err != WSAEWOULDBLOCK)
                WMessage("Accept call failed: error %d: %s", err, errtext(err));
            return 0;
        }
        nAcc_sd = s;
        // access_check gets the address in host byte order, and any nonzero result refuses; the
        // socket is stored first so that srv_close can close it.
        if (access_check(list, ntohl(peer.sin_addr.s_addr)) != 0) {
            WMessage("Access denied - dropping connection from %s", inet_ntoa(peer.sin_addr));
            srv_close();
            continue; // more may be waiting
        }
        if (WSAAsyncSelect(nAcc_sd, srv_window, WM_SOCKET_SELECT, FD_READ | FD_CLOSE) ==
            SOCKET_ERROR) {
            int err = WSAGetLastError();
            WMessage("Unable to initiate an async select on the accepted socket (FD_READ): "
                     "error %d: %s",
                     err, errtext(err));
            srv_close();
            continue;
        }
        // The idle timer closes a connection that sends nothing; srv_recv stops it once reading
        // starts.
        SetTimer(srv_window, kIdleTimer, kIdleTimeoutMs, nullptr);
        srv_log("srv_connect() -- connected to %s", inet_ntoa(peer.sin_addr));
        return 1;
    }
}

int srv_recv(srv_packet& record, uint32_t maxsize, uint32_t* length) {
    srv_log("srv_recv()");
    KillTimer(srv_window, kIdleTimer);
    // The body is zeroed, so the bytes past the received length read as NUL.
    std::memset(record.body, 0, sizeof record.body);
    u_long blocking = 0;
    DWORD timeout = kRecvTimeoutMs;
    // The accepted socket carries the async selection; it has to be cleared before FIONBIO can
    // make the socket blocking, so the reads below wait up to the time-out instead of failing with
    // WSAEWOULDBLOCK.
    if (WSAAsyncSelect(nAcc_sd, srv_window, 0, 0) == SOCKET_ERROR ||
        ioctlsocket(nAcc_sd, FIONBIO, &blocking) == SOCKET_ERROR) {
        int err = WSAGetLastError();
        WMessage("Unable to make the accepted socket blocking: error %d: %s", err, errtext(err));
        srv_close();
        return -1;
    }
    // The time-outs bound each recv and send, so one peer cannot hold the only connection without
    // limit.
    setsockopt(nAcc_sd, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    setsockopt(nAcc_sd, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    unsigned char word[4];
    if (recv_bytes(word, 4, true) != 0) {
        srv_close();
        return -1;
    }
    // The length word is big-endian and counts itself: n 20 means 16 body bytes follow.
    uint32_t n = wire_get32(word);
    switch (srv_check_length(n, maxsize)) {
    case frame_check::too_long:
        WMessage("Recv call failed: buffer overflow, read size: %lu, maxsize: %lu",
                 (unsigned long)n, (unsigned long)maxsize);
        srv_close();
        return -1;
    case frame_check::too_short:
        WMessage("Recv call failed: bad packet length %lu", (unsigned long)n);
        srv_close();
        return -1;
    case frame_check::ok: break;
    }
    // maxsize - 4 must fit in record.body, because up to that many bytes are read into it here.
    if (recv_bytes(record.body, int(n - 4), false) != 0) {
        srv_close();
        return -1;
    }
    if (length) *length = n - 4;
    srv_log("srv_recv(): packet received (%ld bytes)", long(n - 4));
    return 1;
}

int srv_send(const char* text, size_t size) {
    unsigned char block[1024];
    // The length word counts itself and the text; the first block carries up to 1020 text bytes,
    // so with the word it fills the 1024-byte buffer, and any rest is sent straight from text.
    wire_put32(block, uint32_t(size + 4));
    size_t first = size < 1020 ? size : 1020;
    std::memcpy(block + 4, text, first);
    if (send_bytes(block, first + 4) != 0 ||
        send_bytes(reinterpret_cast<const unsigned char*>(text) + first, size - first) != 0)
        return -1;
    srv_log("srv_send(): packet sent (%ld bytes)", long(size));
    return 1;
}

int srvResponse(const char* format, ...) {
    char text[kMaxPacket + 1];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap); // cut to 1023 characters
    va_end(ap);
    srv_log("srvResponse('%s')", text);
    // The size includes the terminating NUL, so the peer receives a C string.
    return srv_send(text, std::strlen(text) + 1);
}

void srv_close() {
    srv_log("srv_close()");
    KillTimer(srv_window, kIdleTimer);
    close_socket(nAcc_sd, false, "nAcc_sd");
    // A connection that waited meanwhile is taken now.
    if (accept_waiting && nListen_sd != INVALID_SOCKET)
        PostMessageA(srv_window, WM_SOCKET_SELECT, WPARAM(nListen_sd), FD_ACCEPT);
    accept_waiting = false;
}

void srv_cleanup() {
    srv_log("srv_cleanup()");
    if (srv_window) KillTimer(srv_window, kAcceptPollTimer);
    close_socket(nListen_sd, true, "nListen_sd");
    close_socket(nAcc_sd, true, "nAcc_sd");
    // WSACleanup runs only after a WSAStartup that succeeded.
    if (winsock_started) WSACleanup();
    winsock_started = false;
}

void srv_accept_poll() {
    if (nListen_sd != INVALID_SOCKET && nAcc_sd == INVALID_SOCKET && connection_waiting())
        srv_connect(g_access);
}

void srv_idle_timeout() {
    KillTimer(srv_window, kIdleTimer);
    // A timer message can still arrive after the connection has closed; nothing is done then.
    if (nAcc_sd == INVALID_SOCKET) return;
    WMessage("Connection idle - closed");
    srv_close();
}

int srv_socket_event(WPARAM socket, LPARAM event) {
    int evnt = WSAGETSELECTEVENT(event), err = WSAGETSELECTERROR(event);
    srv_log("WM_SOCKET_SELECT: evnt=%d, err=%d", evnt, err);
    SOCKET s = SOCKET(socket);
    if (s == INVALID_SOCKET || (s != nListen_sd && s != nAcc_sd)) return 0; // closed since
    if (s == nListen_sd) {
        if (evnt != FD_ACCEPT) return 0;
        if (err)
            WMessage("Socket operation failed (evnt=%d) error %d: %s", evnt, err, errtext(err));
        srv_connect(g_access); // a failed accept ends only that connection
        return 0;
    }
    // An error on the served socket ends only that connection.
    if (err) {
        WMessage("Socket operation failed (evnt=%d) error %d: %s", evnt, err, errtext(err));
        srv_close();
        return 0;
    }
    // A peer may send its request and close at once: FD_CLOSE reads what is there.
    if (evnt != FD_READ && evnt != FD_CLOSE) return 0;
    // Static, so the packet buffer is not placed on the stack; every request reuses it.
    static srv_packet record;
    // srv_recv closes the connection itself on any failure, so only success is handled here;
    // do_job answers and closes.
    if (srv_recv(record, kMaxPacket, nullptr) == 1) do_job(record);
    return 0;
}
