// The TCP link's socket calls over POSIX sockets (see tcpsock.h).
#include "server/net/tcpsock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// Reports version 0x0101 (low byte major, high byte minor) and a fixed description, so the
// start-up log has the same shape as under WinSock. It always returns 0.
int sock_startup(sock_library& lib) {
    lib = sock_library{};
    lib.version = lib.high_version = 0x0101;
    std::snprintf(lib.description, sizeof lib.description, "POSIX sockets");
    std::snprintf(lib.status, sizeof lib.status, "Running");
    lib.max_sockets = 1024;
    return 0;
}

// Does nothing, since POSIX sockets need no library start-up or cleanup.
void sock_cleanup() {}

void sock_install_blocking_hook() {}

int sock_error() {
    return errno;
}

// Writes nothing when size is 0 or below. Otherwise snprintf cuts longer texts to size - 1
// characters plus the NUL.
void sock_error_text(int code, char* text, int size) {
    if (size <= 0) return;
    std::snprintf(text, size_t(size), "[%d] %s", code, std::strerror(code));
}

bool sock_service_port(const char* name, uint16_t& port) {
    servent* se = getservbyname(name, "tcp");
    if (!se) return false;
    // s_port is in network order, so it is turned to host order here and back by htons in
    // sock_connect.
    port = ntohs(uint16_t(se->s_port));
    return true;
}

// Asks for IPv4 stream addresses only and takes the first result. The address, still in network
// order, is copied out before freeaddrinfo releases the list.
bool sock_host_address(const char* name, uint32_t& addr) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
    addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool sock_dotted_address(const char* text, uint32_t& addr) {
    addr = inet_addr(text);
    return addr != INADDR_NONE;
}

sock_t sock_stream() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    return s < 0 ? kNoSocket : sock_t(s);
}

bool sock_connect(sock_t s, uint32_t addr, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = addr;
    return connect(int(s), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool sock_local_port(sock_t s, uint16_t& port) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(int(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    port = ntohs(sa.sin_port);
    return true;
}

bool sock_no_delay(sock_t s) {
    int on = 1;
    return setsockopt(int(s), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool sock_linger_reset(sock_t s) {
    linger l{1, 0};
    return setsockopt(int(s), SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool sock_dont_linger(sock_t s) {
    linger l{0, 0};
    return setsockopt(int(s), SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool sock_close(sock_t s) {
    return close(int(s)) == 0;
}

long sock_recv(sock_t s, void* buffer, long n) {
    return long(recv(int(s), buffer, size_t(n), 0));
}

long sock_send(sock_t s, const void* buffer, long n) {
    // MSG_NOSIGNAL makes a send to a reset peer return -1 with errno set, instead of raising
    // SIGPIPE, which would end the process.
    return long(send(int(s), buffer, size_t(n), MSG_NOSIGNAL)); // a reset peer is an error
}
