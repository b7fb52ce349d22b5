// The server's packet buffer: the configured packet capacity (MemSz) and the extra bytes of
// every packet buffer (server/wire/wire.h), allocated once at start-up. Portable.
#pragma once

#include "server/wire/wire.h"

// The server's one packet buffer, for the driver.
drv_packet_buffer& drv_packet_memory();
