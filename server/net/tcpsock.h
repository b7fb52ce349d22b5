// The few stream-socket calls of the dialog server's TCP link, over WinSock 1.1 on Windows
// (tcpsock_win32.cpp) and over POSIX sockets elsewhere (tcpsock_posix.cpp, where the link
// is tested natively). Error codes are WinSock's on Windows and errno elsewhere.
#pragma once

#include <cstdint>

using sock_t = std::intptr_t;
constexpr sock_t kNoSocket = -1;

// What the socket library says of itself at start-up.
struct sock_library {
    int version = 0, high_version = 0; // low byte major, high byte minor
    char description[257] = {};
    char status[129] = {};
    int max_sockets = 0;
};

int sock_startup(sock_library& lib); // 0, else the error code
void sock_cleanup();
void sock_install_blocking_hook();
int sock_error(); // the last error of this thread
// "[code] description" cut to size - 1 characters (the WinSock texts of the string table).
void sock_error_text(int code, char* text, int size);

bool sock_service_port(const char* name, uint16_t& port); // TCP service by name
bool sock_host_address(const char* name, uint32_t& addr); // first address, network order
bool sock_dotted_address(const char* text, uint32_t& addr);

sock_t sock_stream(); // kNoSocket on failure
bool sock_connect(sock_t s, uint32_t addr, uint16_t port);
bool sock_local_port(sock_t s, uint16_t& port);
bool sock_no_delay(sock_t s);
bool sock_linger_reset(sock_t s); // linger on with time 0: close resets the connection
bool sock_dont_linger(sock_t s);  // graceful close
bool sock_close(sock_t s);
long sock_recv(sock_t s, void* buffer, long n); // bytes, 0 when the peer closed, -1
long sock_send(sock_t s, const void* buffer, long n);
