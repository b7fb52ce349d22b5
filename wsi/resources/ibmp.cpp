// The BMP reader: an uncompressed BMP file with the 40-byte header, or the 12-byte one
// widened to it, read into a bottom-up bitmap (see idib.h). The file header's sizes and
// offsets, the colour table and the rows are checked against the bytes of the file.
#include <algorithm>
#include <cstring>

#include "wsi/resources/idib.h"

namespace {
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr size_t kCoreHeader = 12;
constexpr uint32_t kIbmpMaxFile = 64u << 20; // no larger picture file is believed
constexpr int32_t kIbmpMaxSide = 32767;
constexpr uint32_t kRgb = 0; // the one compression read: none

uint16_t ibmpLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// What the header says, whichever header it is.
struct BmpHeader {
    int32_t width = 0;
    int32_t height = 0; // negative: rows top-down
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colourCount = 0; // entries in the table
    size_t entrySize = 0;     // 4 (RGBQUAD) or 3 (RGBTRIPLE)
};

bool readHeader(std::span<const uint8_t> file, BmpHeader* h) {
    const uint8_t* p = file.data() + kFileHeader;
    const uint32_t size = le32(p);
    if (size == kInfoHeader && file.size() >= kFileHeader + kInfoHeader) {
        h->width = static_cast<int32_t>(le32(p + 4));
        h->height = static_cast<int32_t>(le32(p + 8));
        h->planes = ibmpLe16(p + 12);
        h->bitCount = ibmpLe16(p + 14);
        h->compression = le32(p + 16);
        h->colourCount = le32(p + 32);
        h->entrySize = 4;
    } else if (size == kCoreHeader) {
        h->width = ibmpLe16(p + 4);
        h->height = ibmpLe16(p + 6);
        h->planes = ibmpLe16(p + 8);
        h->bitCount = ibmpLe16(p + 10);
        h->entrySize = 3;
    } else {
        return false;
    }
    if (h->planes != 1 || h->compression != kRgb) return false;
    if (h->bitCount != 1 && h->bitCount != 4 && h->bitCount != 8 && h->bitCount != 24) return false;
    if (h->width < 1 || h->width > kIbmpMaxSide || h->height == 0 || h->height < -kIbmpMaxSide ||
        h->height > kIbmpMaxSide)
        return false;
    if (h->bitCount == 24) {
        h->colourCount = 0; // an optional table for palette devices is not needed
    } else {
        const uint32_t full = 1u << h->bitCount;
        if (h->entrySize == 3 || h->colourCount == 0) h->colourCount = full;
        if (h->colourCount > full) return false;
    }
    return true;
}

bool readBmp(std::span<const uint8_t> file, YiDib* out) {
    if (file.size() < kFileHeader + kCoreHeader || file[0] != 'B' || file[1] != 'M') return false;
    const uint32_t fileSize = le32(file.data() + 2);
    const uint32_t bitsAt = le32(file.data() + 10);
    if (fileSize < kFileHeader + kCoreHeader || fileSize > file.size() || fileSize > kIbmpMaxFile)
        return false;
    file = file.first(fileSize);
    BmpHeader h;
    if (!readHeader(file, &h)) return false;

    const size_t tableAt = kFileHeader + (h.entrySize == 4 ? kInfoHeader : kCoreHeader);
    const size_t tableEnd = tableAt + size_t{h.colourCount} * h.entrySize;
    if (tableEnd > fileSize || bitsAt < tableAt || bitsAt > fileSize) return false;
    out->width = h.width;
    out->height = h.height < 0 ? -h.height : h.height;
    out->bitCount = h.bitCount;
    const size_t stride = YiDibStride(*out);
    const size_t bytes = stride * static_cast<size_t>(out->height);
    if (bytes > fileSize - bitsAt) return false;

    out->colours.resize(h.colourCount);
    for (uint32_t k = 0; k < h.colourCount; ++k) {
        const uint8_t* e = file.data() + tableAt + k * h.entrySize; // blue, green, red
        out->colours[k] = uint32_t{e[0]} | uint32_t{e[1]} << 8 | uint32_t{e[2]} << 16;
    }
    const uint8_t* bits = file.data() + bitsAt;
    out->bits.assign(bits, bits + bytes);
    if (h.height < 0) { // top-down rows turned bottom-up
        for (size_t top = 0, bottom = out->height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(out->bits.begin() + top * stride,
                             out->bits.begin() + (top + 1) * stride,
                             out->bits.begin() + bottom * stride);
    }
    return true;
}
} // namespace

bool YiBmpRead(std::span<const uint8_t> file, YiDib* out) {
    *out = YiDib{};
    if (readBmp(file, out)) return true;
    *out = YiDib{};
    return false;
}
