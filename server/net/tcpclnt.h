// The dialog server's TCP link to the host: one connection, made once at start-up, over
// which whole packets pass, each framed by a 32-bit big-endian length that counts its own
// four bytes. Every failure is reported in an error box and closes the connection.
#pragma once

#include <cstdint>

// Connects to host (a name or a dotted address) on service (a port number or a TCP
// service name); instance, window and trace level are kept. 1 connected, -1 failed.
int clnt_connect(void* instance, void* window, const char* host, const char* service,
                 int trace_level);
// Receives one packet; its payload goes to the start of buffer (at most maxsize bytes) and
// its size to *length (0 until a packet arrived). 1, or -1 on failure or a closed link.
int clnt_receive(void* buffer, uint32_t maxsize, int32_t* length);
// Sends payload as one frame. 1, or -1 on failure.
int clnt_send(const void* payload, uint32_t size);
void clnt_disconnect(); // graceful close at the normal end
void clnt_abort();      // abortive close and end of the socket library
void clnt_closing();    // the server ends the link: failing receives are no longer reported

// The port of a service that begins with a digit: its leading digits, 1 to 65535; 0 for
// a port of 0 or beyond 65535.
unsigned clnt_port_number(const char* service);

enum class frame_fault { none, overflow, protocol };
// Checks a received length word: *payload is its size less 4 (signed 32-bit); overflow
// when that exceeds maxsize, protocol when the length is 4 or the size negative.
frame_fault clnt_frame_check(uint32_t length, uint32_t maxsize, int32_t* payload);

// For tests: called with the size of every send call.
extern void (*clnt_send_observer)(long n);
