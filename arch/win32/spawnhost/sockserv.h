// The start server's socket server: the listening socket, one accepted connection at a
// time, the request packet and the reply. Windows side; framing checks are in request.h.
#pragma once

#include <winsock2.h>

#include <windows.h>

#include "arch/win32/spawnhost/access.h"
#include "arch/win32/spawnhost/request.h"

// Receive record: type and data of one request, cleared before each packet.
struct srv_packet {
    unsigned char body[kMaxPacket + 1];
};

int srv_setup(HINSTANCE instance, HWND window, const char* service, int debug);
int srv_connect(const access_list& list);
int srv_recv(srv_packet& record, uint32_t maxsize, uint32_t* length);
int srv_send(const char* text, size_t size);
int srvResponse(const char* format, ...) __attribute__((format(printf, 1, 2)));
void srv_close();
void srv_cleanup();

// WM_SOCKET_SELECT: 0 on, -1 ends the program (only the listening socket's failure).
int srv_socket_event(WPARAM socket, LPARAM event);
// The idle timer of the accepted connection ran out.
void srv_idle_timeout();
// The accept poll timer: takes a connection that waits without notification.
void srv_accept_poll();
