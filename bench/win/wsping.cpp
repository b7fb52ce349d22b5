// The baseline of the formhost link benchmark (bench/fhost_bench.cpp): a plain WinSock client
// that connects to the benchmark host and answers every frame with a frame of the size the
// dialog server's reply to it has, so that both move the same bytes over the same calls (the
// 4-byte length, then the payload, received apart; the reply sent in one call; no Nagle).
//
// Usage: bench_wsping HOST PORT MODE [SIZES]
//   connect   connects, closes and ends (the start-up baseline)
//   echo      answers each frame on the one thread that receives it
//   handover  receives on a thread of its own and answers on the main thread, handing each
//             frame over with two manual-reset events the way the dialog server's driver does
//             (the main thread waits with MsgWaitForMultipleObjectsEx on its message queue too)
// SIZES lists the reply frame sizes in bytes, comma-separated, used in turn (default 92).
// The program ends when the host closes the connection; exit code 0, or 1 on a failure.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxFrame = 1 << 16;

SOCKET g_sock = INVALID_SOCKET;
std::vector<unsigned long> g_sizes;
size_t g_next = 0; // index of the next reply size

uint32_t get32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void put32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

bool recv_all(unsigned char* p, int n) {
    while (n > 0) {
        int got = recv(g_sock, reinterpret_cast<char*>(p), n, 0);
        if (got <= 0) return false;
        p += got;
        n -= got;
    }
    return true;
}

// One frame into buf: false at the end of the link or on a frame that does not fit.
bool receive_frame(unsigned char* buf) {
    if (!recv_all(buf, 4)) return false;
    uint32_t length = get32(buf);
    if (length < 4 || length > kMaxFrame) return false;
    return recv_all(buf + 4, int(length - 4));
}

bool send_reply() {
    static unsigned char reply[kMaxFrame];
    unsigned long size = g_sizes[g_next];
    g_next = (g_next + 1) % g_sizes.size();
    put32(reply, uint32_t(size));
    const char* p = reinterpret_cast<const char*>(reply);
    for (unsigned long sent = 0; sent < size;) {
        int n = send(g_sock, p + sent, int(size - sent), 0);
        if (n <= 0) return false;
        sent += unsigned(n);
    }
    return true;
}

int run_echo() {
    static unsigned char buf[kMaxFrame];
    while (receive_frame(buf))
        if (!send_reply()) return 1;
    return 0;
}

// ---- the driver's hand-over: a receiver thread and the main thread ----

HANDLE g_recv_pending, g_data_avail;
std::atomic<bool> g_stop{false};

DWORD WINAPI receiver(void*) {
    static unsigned char buf[kMaxFrame];
    for (;;) {
        if (WaitForSingleObject(g_recv_pending, INFINITE) != WAIT_OBJECT_0) break;
        ResetEvent(g_recv_pending);
        if (!receive_frame(buf)) break;
        SetEvent(g_data_avail);
    }
    g_stop = true;
    SetEvent(g_data_avail);
    return 0;
}

int run_handover() {
    g_recv_pending = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    g_data_avail = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, receiver, nullptr, 0, nullptr);
    if (!g_recv_pending || !g_data_avail || !thread) return 1;
    int rc = 0;
    while (!g_stop) {
        DWORD w = MsgWaitForMultipleObjectsEx(1, &g_data_avail, INFINITE, QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE);
        if (w == WAIT_OBJECT_0) {
            if (g_stop) break;
            if (!send_reply()) {
                rc = 1;
                break;
            }
            ResetEvent(g_data_avail);
            SetEvent(g_recv_pending);
        } else if (w == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        } else {
            rc = 1;
            break;
        }
    }
    closesocket(g_sock); // ends a receiver still waiting for a frame
    g_sock = INVALID_SOCKET;
    SetEvent(g_recv_pending);
    WaitForSingleObject(thread, 5000);
    return rc;
}

bool parse_sizes(const char* text) {
    for (const char* p = text; *p;) {
        char* end = nullptr;
        unsigned long size = std::strtoul(p, &end, 10);
        if (end == p || size < 4 || size > kMaxFrame) return false;
        g_sizes.push_back(size);
        p = *end == ',' ? end + 1 : end;
        if (*end && *end != ',') return false;
    }
    return !g_sizes.empty();
}

bool connect_to(const char* host, const char* port) {
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, port, &hints, &found) != 0 || !found) return false;
    g_sock = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    bool ok =
        g_sock != INVALID_SOCKET && connect(g_sock, found->ai_addr, int(found->ai_addrlen)) == 0;
    freeaddrinfo(found);
    BOOL on = TRUE;
    if (ok)
        setsockopt(g_sock, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 3 ? argv[3] : "";
    if ((mode != "connect" && mode != "echo" && mode != "handover") ||
        (argc > 4 && !parse_sizes(argv[4]))) {
        std::fprintf(stderr, "usage: bench_wsping HOST PORT connect|echo|handover [SIZES]\n");
        return 1;
    }
    if (g_sizes.empty()) g_sizes.push_back(92);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
    if (!connect_to(argv[1], argv[2])) {
        std::fprintf(stderr, "bench_wsping: cannot connect to %s:%s (error %d)\n", argv[1], argv[2],
                     WSAGetLastError());
        return 1;
    }
    int rc = mode == "echo" ? run_echo() : mode == "handover" ? run_handover() : 0;
    if (g_sock != INVALID_SOCKET) closesocket(g_sock);
    WSACleanup();
    return rc;
}
