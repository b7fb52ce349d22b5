// The memory of the packet buffer: the configured packet capacity (MemSz) and 120 bytes
// for the packet's fixed part and bookkeeping, allocated once at start-up. Portable.
#pragma once

#include <cstdint>
#include <memory>

constexpr uint32_t kPacketExtra = 120;

struct packet_memory_free {
    void operator()(unsigned char* p) const;
};

struct packet_memory {
    std::unique_ptr<unsigned char[], packet_memory_free> bytes; // zeroed at allocation
    uint32_t capacity = 0;                                      // MemSz
    uint32_t size = 0;                                          // capacity + kPacketExtra
};

// capacity + kPacketExtra, or 0 when that does not fit in 32 bits.
uint32_t packet_memory_size(uint32_t capacity);

// Allocates the buffer for capacity; false (mem left empty) when the size does not fit in
// 32 bits or the memory is not there.
bool packet_memory_alloc(packet_memory& mem, uint32_t capacity);

// The server's one packet buffer, for the driver.
packet_memory& drv_packet_memory();
