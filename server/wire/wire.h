// The host protocol's records: request and reply codes, the wire value types, the packet
// buffer and its memory, the host-order request record filled by drv_ntoh and the reply
// record that drv_hton encodes, and the big-endian word codec that every frame of the link
// and of the start server uses. A payload is 22 big-endian 32-bit words followed by the
// string heap. The buffer and the codec are inline: formhost's start-up and spawnhost use
// them without the converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

constexpr uint32_t kWireWords = 22;
constexpr uint32_t kWireFixed = kWireWords * 4; // payload offset of the string heap
constexpr uint32_t kWireMaxHeap = 65535;        // largest reply heap
constexpr int kWireMaxArgs = 8;                 // RULE and FUNC arguments
constexpr int kWireMaxButtons = 5;              // POPUP button labels

// Client errors of a reply (word 1).
constexpr int32_t kWireHeapFull = 610; // a string did not fit into the heap
constexpr int32_t kWireBadType = 611;  // a value of no wire type

enum pkdrv_code : int32_t {
    PKDRV_STOP = 2,
    PKDRV_DEBUG = 3,
    PKDRV_NEW = 4,
    PKDRV_DEL = 5,
    PKDRV_SET = 6,
    PKDRV_GET = 7,
    PKDRV_LOAD = 8,
    PKDRV_DRAW = 9,
    PKDRV_DO = 10,
    PKDRV_STATUS = 12, // reply only
    PKDRV_POPUP = 13,
    PKDRV_RULE = 14,
    PKDRV_FUNC = 15,
    PKDRV_ASYNC = 16,
    PKDRV_HELP = 17,
};

enum wire_type : int32_t { WIRE_VOID = 0, WIRE_INT = 1, WIRE_STRING = 2 };

// "PKDRV_SET" and its kin, or null for a number that is no request or reply code.
const char* pkdrv_name(int32_t code);
bool pkdrv_is_request(int32_t code);

// A value: the integer of an INT, the string of a STRING (never null after decoding).
struct drv_value {
    int32_t type = WIRE_VOID;
    int32_t integer = 0;
    const char* string = nullptr;
};

// How a request packet decoded. Anything but ok is answered with STATUS -1.
enum class drv_decoded {
    ok,
    unknown_code, // a code that is no request: nothing decoded
    client_error, // word 1 not 0: nothing decoded
    bad_packet,   // offsets or counts out of range: the reason is in error
};

// The request record, in host order. Strings point into the packet buffer's heap and stay
// valid until the next packet is received into it.
struct drv_request {
    int32_t code = 0;
    drv_decoded status = drv_decoded::unknown_code;
    char error[120] = {}; // why it is not served (client error, bad packet)

    struct {
        int32_t level;
    } debug{};
    struct {
        const char* path;
        const char* classnm;
    } create{};
    struct {
        const char* path; // DEL, GET, DRAW, DO
    } obj{};
    struct {
        const char* fname;
    } load{};
    struct {
        const char* path;
        drv_value value;
    } set{};
    struct {
        int32_t style, btn_style;
        const char* parent;
        int32_t x, y;
        const char* title;
        const char* text;
        int32_t btn_cnt; // 0..5: labels beyond the fifth are not kept
        const char* btn[kWireMaxButtons];
        int32_t def_btn;
    } popup{};
    struct {
        const char* name;
        const char* path;
        int32_t argc; // 0..8
        drv_value argv[kWireMaxArgs];
    } rule{};
    struct {
        const char* name;
        int32_t argc; // 0..8
        drv_value argv[kWireMaxArgs];
    } func{};
    struct {
        int32_t mode;
    } async{};
    struct {
        const char* tag;
    } help{};
};

// The reply record: iv is the result code (the mode for ASYNC); value answers GET, RULE and
// FUNC; rule and path answer DO; btn answers POPUP.
struct drv_reply {
    int32_t code = PKDRV_STATUS;
    int32_t iv = 0;
    drv_value value;
    int32_t rule = 0;
    const char* path = nullptr;
    int32_t btn = 0;
};

// The packet buffer: one request received, or one reply being built. The payload area is
// memory of at least capacity + 89 bytes that the packet does not own: a request payload of
// at most capacity bytes, or a reply's fixed part and a heap of at most capacity bytes, and
// one more byte that ends the last string.
constexpr size_t kWireAreaExtra = kWireFixed + 1;

struct drv_packet {
    uint32_t capacity = 0;    // the configured packet size
    int32_t client_error = 0; // word 1 of the last request or of the reply built
    uint32_t length = 0;      // payload length received, or built so far
    unsigned char* payload = nullptr;
};

// Places the packet over size bytes of memory; false when they are fewer than capacity + 89.
inline bool drv_packet_attach(drv_packet& p, unsigned char* memory, size_t size,
                              uint32_t capacity) {
    p = drv_packet{};
    if (!memory || size < kWireAreaExtra || size - kWireAreaExtra < capacity) return false;
    p.capacity = capacity;
    p.payload = memory;
    return true;
}

// The memory of a packet buffer: the capacity (the configured packet size) and 120 bytes
// for the fixed part, the byte that ends the last string and the receiver's bookkeeping.
constexpr uint32_t kWirePacketExtra = 120;
static_assert(kWirePacketExtra >= kWireAreaExtra);

struct packet_memory {
    std::unique_ptr<unsigned char[]> bytes; // zeroed at allocation
    uint32_t capacity = 0;
    uint32_t size = 0; // capacity + kWirePacketExtra

    unsigned char* get() const { return bytes.get(); }
};

// capacity + kWirePacketExtra, or 0 when that does not fit in 32 bits.
inline uint32_t packet_memory_size(uint32_t capacity) {
    uint64_t size = uint64_t(capacity) + kWirePacketExtra;
    return size > UINT32_MAX ? 0 : uint32_t(size);
}

// Allocates the memory for capacity; false (mem left empty) when the size does not fit in
// 32 bits or the memory is not there.
inline bool packet_memory_alloc(packet_memory& mem, uint32_t capacity) {
    mem = packet_memory{};
    uint32_t size = packet_memory_size(capacity);
    if (size == 0) return false;
    mem.bytes.reset(new (std::nothrow) unsigned char[size]());
    if (!mem.bytes) return false;
    mem.capacity = capacity;
    mem.size = size;
    return true;
}

// A packet with its memory: the server's receive buffer, a reply buffer apart from it, tools.
struct drv_packet_buffer {
    packet_memory memory;
    drv_packet packet;
};

// Allocates the memory for capacity and places the packet over it; false (both left
// empty) when the memory cannot be had.
inline bool drv_packet_alloc(drv_packet_buffer& b, uint32_t capacity) {
    b.packet = drv_packet{};
    return packet_memory_alloc(b.memory, capacity) &&
           drv_packet_attach(b.packet, b.memory.get(), b.memory.size, capacity);
}

// The big-endian 32-bit word of the host protocol and of the start server's frames.
inline uint32_t wire_get32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void wire_put32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
