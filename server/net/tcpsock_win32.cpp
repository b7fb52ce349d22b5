// The TCP link's socket calls over WinSock 1.1 (see tcpsock.h).
#include "server/net/tcpsock.h"

#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "server/win32/wsblock.h"
#include "server/win32/wserr.h"

// Asks for WinSock 1.1 and copies what the library reports. A non-zero result of WSAStartup is
// returned as the error code.
int sock_startup(sock_library& lib) {
    lib = sock_library{};
    WSADATA wsa{};
    if (int rc = WSAStartup(MAKEWORD(1, 1), &wsa)) return rc;
    lib.version = wsa.wVersion;
    lib.high_version = wsa.wHighVersion;
    // "%.256s" copies at most 256 characters into the 257-byte field, so the NUL fits even when
    // the source text is not terminated within that length.
    std::snprintf(lib.description, sizeof lib.description, "%.256s", wsa.szDescription);
    std::snprintf(lib.status, sizeof lib.status, "%.128s", wsa.szSystemStatus);
    lib.max_sockets = wsa.iMaxSockets;
    return 0;
}

void sock_cleanup() {
    WSACleanup();
}

// Installs blocking_hook for WinSock 1.1 to run while a blocking call waits. The double cast
// passes it through a plain function pointer to FARPROC.
void sock_install_blocking_hook() {
    WSASetBlockingHook(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(blocking_hook)));
}

int sock_error() {
    return WSAGetLastError();
}

void sock_error_text(int code, char* text, int size) {
    winsock_error_text(code, text, size);
}

bool sock_service_port(const char* name, uint16_t& port) {
    servent* se = getservbyname(name, "tcp");
    if (!se) return false;
    port = ntohs(u_short(se->s_port));
    return true;
}

// Accepts only an IPv4 result with at least one address. The first address is copied out in
// network order.
bool sock_host_address(const char* name, uint32_t& addr) {
    hostent* he = gethostbyname(name);
    if (!he || he->h_addrtype != AF_INET || !he->h_addr_list || !he->h_addr_list[0]) return false;
    std::memcpy(&addr, he->h_addr_list[0], sizeof addr);
    return true;
}

bool sock_dotted_address(const char* text, uint32_t& addr) {
    addr = inet_addr(text);
    return addr != INADDR_NONE;
}

sock_t sock_stream() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    return s == INVALID_SOCKET ? kNoSocket : sock_t(s);
}

bool sock_connect(sock_t s, uint32_t addr, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = addr;
    return connect(SOCKET(s), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool sock_local_port(sock_t s, uint16_t& port) {
    sockaddr_in sa{};
    int len = sizeof sa;
    if (getsockname(SOCKET(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    port = ntohs(sa.sin_port);
    return true;
}

bool sock_no_delay(sock_t s) {
    BOOL on = TRUE;
    return setsockopt(SOCKET(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0;
}

bool sock_linger_reset(sock_t s) {
    linger l{1, 0};
    return setsockopt(SOCKET(s), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l),
                      sizeof l) == 0;
}

// Uses SO_DONTLINGER, where the POSIX version turns linger off. Both give a graceful close.
bool sock_dont_linger(sock_t s) {
    BOOL on = TRUE;
    return setsockopt(SOCKET(s), SOL_SOCKET, SO_DONTLINGER, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0;
}

// Uses closesocket, since a WinSock socket is not closed with close.
bool sock_close(sock_t s) {
    return closesocket(SOCKET(s)) == 0;
}

// n is narrowed to int for WinSock. send_all and clnt_recv_bytes pass at most kChunk, 8192 bytes.
long sock_recv(sock_t s, void* buffer, long n) {
    return recv(SOCKET(s), static_cast<char*>(buffer), int(n), 0);
}

long sock_send(sock_t s, const void* buffer, long n) {
    return send(SOCKET(s), static_cast<const char*>(buffer), int(n), 0);
}
