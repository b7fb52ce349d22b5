// The test host of the link tests (see fakehost.h).
#include "fakehost.h"

#ifdef _WIN32
#include <winsock2.h>

#include <windows.h>
using sock_len = int;
// Windows closes sockets with closesocket and reports errors through WSAGetLastError; the POSIX
// branch maps both names to close and errno, so the code below uses one spelling.
#define CLOSE_SOCKET closesocket
#define LAST_ERROR WSAGetLastError()
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using sock_len = socklen_t;
#define CLOSE_SOCKET ::close
#define LAST_ERROR errno
#endif

namespace {

#ifdef _WIN32
// WinSock must be started before any socket call; a single static instance, created in the
// constructor, starts it once and cleans up at program exit.
struct winsock_user {
    winsock_user() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
    }
    ~winsock_user() { WSACleanup(); }
};
#endif

// Binds loopback with port 0 so the system chooses a free port, which getsockname reads back into
// port. On any failure the socket is closed and -1 returned with port unchanged; a backlog of 8
// lets connects queue before accept.
intptr_t listen_loopback(uint16_t& port) {
    intptr_t s = intptr_t(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sock_len len = sizeof sa;
    if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        CLOSE_SOCKET(s);
        return -1;
    }
    port = ntohs(sa.sin_port);
    return s;
}

} // namespace

fake_host::fake_host() {
#ifdef _WIN32
    static winsock_user user;
#endif
    // listener_ stays -1 when listening failed.
    listener_ = listen_loopback(port_);
}

fake_host::~fake_host() {
    close();
    if (listener_ != -1) CLOSE_SOCKET(listener_);
}

bool fake_host::accept() {
    // Drops any current connection first, so the host holds one connection at a time.
    close();
    conn_ = intptr_t(::accept(listener_, nullptr, nullptr));
    return conn_ != -1;
}

bool fake_host::send(const bytes& data) {
    // A send may take fewer bytes than asked, so it loops on the rest; a result of zero or less
    // ends with false.
    size_t done = 0;
    while (done < data.size()) {
        auto n = ::send(conn_, reinterpret_cast<const char*>(data.data()) + done,
                        int(data.size() - done), 0);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bytes fake_host::recv(size_t n) {
    bytes out(n);
    size_t done = 0;
    // Stops early at the peer's end or an error; out is then cut to the bytes that arrived.
    while (done < n) {
        auto got = ::recv(conn_, reinterpret_cast<char*>(out.data()) + done, int(n - done), 0);
        if (got <= 0) break;
        done += size_t(got);
    }
    out.resize(done);
    return out;
}

int fake_host::recv_end() {
    char c;
    auto got = ::recv(conn_, &c, 1, 0);
    // Reads one byte: none means the peer closed in order (0), an error gives the platform error
    // code, and an arriving byte gives -1.
    if (got == 0) return 0;
    return got < 0 ? LAST_ERROR : -1;
}

void fake_host::close() {
    if (conn_ != -1) CLOSE_SOCKET(conn_);
    conn_ = -1;
}

void fake_host::reset() {
    // Linger on with time 0 makes the close discard pending data and end the connection with a
    // reset.
    linger l{1, 0};
    setsockopt(conn_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    close();
}

uint16_t fake_host::closed_port() {
    // The temporary host listens on a free port and its destructor closes the listener, so the
    // port returned has nothing listening on it.
    fake_host h;
    return h.port(); // closed with h
}

bytes frame_word(uint32_t length) {
    // Most significant byte first, e.g. 14 gives 00 00 00 0E.
    return {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
}

bytes cat(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bytes filled(size_t n, unsigned char first) {
    bytes out(n);
    // Values cycle through 26 steps from first, e.g. filled(3) gives "abc" and the 27th byte is
    // 'a' again.
    for (size_t i = 0; i < n; i++) out[i] = uint8_t(first + i % 26);
    return out;
}
