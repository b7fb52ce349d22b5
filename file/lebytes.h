// Little-endian fields of 1, 2 or 4 bytes at any byte address: binary dialog files and the
// images inside them are read and written through these, whatever the host's byte order.
#pragma once

#include <cstdint>

inline uint16_t YLoad16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t YLoad32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline void YStore16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void YStore32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A field of the given width (1, 2 or 4; any other width is read as 4).
inline uint32_t YLoadField(const uint8_t* p, unsigned width) {
    return width == 1 ? p[0] : width == 2 ? YLoad16(p) : YLoad32(p);
}
