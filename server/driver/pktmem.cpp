// The server's packet buffer (see pktmem.h).
#include "server/driver/pktmem.h"

drv_packet_buffer& drv_packet_memory() {
    static drv_packet_buffer buffer;
    return buffer;
}
