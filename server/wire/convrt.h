// Protocol conversion between the host's packets and the server's host-order records:
// drv_ntoh decodes a received request, drv_hton encodes a reply with its string heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "server/wire/wire.h"

// Decodes the request payload in p (p.length bytes, the length the frame announced; word 0
// is not used) into r, and translates the heap into the local character set in place. The
// result is also kept in r.status; anything but ok is to be answered with STATUS -1.
// Missing fixed words of a short payload read as 0. A string offset outside the received
// heap, a negative button count or an argument count outside 0..8 makes a bad packet.
drv_decoded drv_ntoh(drv_packet& p, drv_request& r);

// Encodes the reply into p and sets p.length to the payload length to send. A string that
// does not fit sets client error 610 and leaves its word 0, a value of no wire type sets 611
// and type 0; the reply is still complete. False only for a code that is no reply (or a
// packet without a buffer): nothing may be sent then.
bool drv_hton(const drv_reply& r, drv_packet& p);

// The encoder's steps, hton_reset first. While a reply is built p.length is the payload
// built so far.
void hton_reset(drv_packet& p);
// Reserves n > 0 bytes (rounded up to a multiple of 4) of the heap: the 1-based offset, or
// 0 when the heap would exceed 65535 bytes or the capacity.
uint32_t heap_alloc(drv_packet& p, size_t n);
// Places a string (null as empty) in the local-to-wire translation: its offset, or 0.
uint32_t hton_string(drv_packet& p, const char* s);
void hton_finish(drv_packet& p);
