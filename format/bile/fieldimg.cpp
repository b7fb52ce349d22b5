// Records as 32-bit images after their field tables: how binary dialog files and label
// table images carry the fields of a record whatever the host's pointer size.
#include <cstring>

#include "file/lebytes.h"
#include "object/core/class.h"

namespace {

// An integer field of a record in memory (host order, any alignment).
uint32_t loadField(const uint8_t* at, unsigned width) {
    uint8_t b = 0;
    uint16_t h = 0;
    uint32_t w = 0;
    // Widths other than 1 and 2 read four bytes, so callers cut widths to at most 4 before
    // calling.
    switch (width) {
    case 1: std::memcpy(&b, at, 1); return b;
    case 2: std::memcpy(&h, at, 2); return h;
    default: std::memcpy(&w, at, 4); return w;
    }
}

// Stores the low byte or low half of v in host order; any other width writes all four bytes, so
// 0x12345678 at width 2 leaves 0x5678.
void storeField(uint8_t* at, unsigned width, uint32_t v) {
    auto b = static_cast<uint8_t>(v);
    auto h = static_cast<uint16_t>(v);
    switch (width) {
    case 1: std::memcpy(at, &b, 1); break;
    case 2: std::memcpy(at, &h, 2); break;
    default: std::memcpy(at, &v, 4); break;
    }
}

} // namespace

void YFieldsEncode(uint8_t* image, const void* record, const YFieldDesc* fields, unsigned n) {
    const auto* base = static_cast<const uint8_t*>(record);
    for (unsigned k = 0; k < n; ++k) {
        const YFieldDesc& f = fields[k];
        const unsigned width = f.width < 4 ? f.width : 4;
        uint32_t v = 0;
        if (f.kind == YFieldKind::Pointer) {
            void* p = nullptr;
            std::memcpy(&p, base + f.memOffset, sizeof p);
            // Only whether the pointer is set is carried: a non-null pointer becomes 1 and a null
            // one 0.
            v = p != nullptr;
        } else {
            v = loadField(base + f.memOffset, width);
        }
        // Byte b of the image gets bits 8b and up, so the image is little-endian on any host:
        // 0x1234 at width 2 becomes 34 12.
        for (unsigned b = 0; b < width; ++b)
            image[f.fileOffset + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

void YFieldsDecode(void* record, const uint8_t* image, const YFieldDesc* fields, unsigned n,
                   PK_ID (*rebase)(PK_ID)) {
    auto* base = static_cast<uint8_t*>(record);
    for (unsigned k = 0; k < n; ++k) {
        const YFieldDesc& f = fields[k];
        const unsigned width = f.width < 4 ? f.width : 4;
        if (f.kind == YFieldKind::Pointer) {
            void* none = nullptr;
            // A pointer field always comes back null, since the image holds only its presence
            // mark.
            std::memcpy(base + f.memOffset, &none, sizeof none);
            continue;
        }
        uint32_t v = YLoadField(image + f.fileOffset, width);
        // When rebase is given, each Id field's word passes through it before being stored; with a
        // null rebase the word is kept as read.
        if (f.kind == YFieldKind::Id && rebase) v = rebase(v);
        storeField(base + f.memOffset, width, v);
    }
}
