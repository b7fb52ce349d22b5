// Small GIF and BMP files made in memory for the picture readers' tests: an LZW encoder, a
// packer that writes any list of codes at the widths the decoder reads them, and the files'
// headers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dibfiles {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The codes of pixels: a clear code first (unless asked not to), the end code last.
inline std::vector<int> LzwCodes(int minSize, const Bytes& pixels, bool clearFirst = true) {
    const int clear = 1 << minSize;
    int next = clear + 2;
    std::map<std::pair<int, uint8_t>, int> table;
    std::vector<int> codes;
    if (clearFirst) codes.push_back(clear);
    int w = -1;
    for (uint8_t k : pixels) {
        if (w < 0) {
            w = k;
            continue;
        }
        auto found = table.find({w, k});
        if (found != table.end()) {
            w = found->second;
            continue;
        }
        codes.push_back(w);
        if (next < 4096) table[{w, k}] = next++;
        w = k;
    }
    if (w >= 0) codes.push_back(w);
    codes.push_back(clear + 1);
    return codes;
}

// The image data: the code size byte, the codes in sub-blocks, the empty block unless
// `terminate` is false. `widest` gets the widest code written.
inline Bytes PackCodes(int minSize, const std::vector<int>& codes, bool terminate = true,
                       int* widest = nullptr) {
    const int clear = 1 << minSize;
    int size = minSize + 1, next = clear + 2, limit = 1 << size;
    bool afterClear = true;
    Bytes packed;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= static_cast<uint32_t>(code) << count;
        count += size;
        if (widest && size > *widest) *widest = size;
        while (count >= 8) {
            packed.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
        if (code == clear) {
            size = minSize + 1, next = clear + 2, limit = 1 << size, afterClear = true;
            continue;
        }
        if (code == clear + 1) continue;
        if (!afterClear && next < 4096) ++next;
        afterClear = false;
        if (next >= limit && size < 12) limit <<= 1, ++size;
    }
    if (count > 0) packed.push_back(static_cast<uint8_t>(bits));
    Bytes out{static_cast<uint8_t>(minSize)};
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
    }
    if (terminate) out.push_back(0);
    return out;
}

struct Gif {
    std::string signature = "GIF87a";
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t screenFlags = 0x81; // a global table of 4 colours
    std::vector<uint32_t> rgb = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    Bytes before; // blocks before the image descriptor
    uint8_t imageFlags = 0;
    Bytes local; // a local colour table
    Bytes data;  // from PackCodes
};

inline Bytes GifFile(const Gif& g) {
    Bytes b(g.signature.begin(), g.signature.end());
    put16(b, g.width);
    put16(b, g.height);
    b.push_back(g.screenFlags);
    b.push_back(0);
    b.push_back(0);
    for (uint32_t c : g.rgb) {
        b.push_back(static_cast<uint8_t>(c >> 16));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c));
    }
    b.insert(b.end(), g.before.begin(), g.before.end());
    b.push_back(',');
    put16(b, 0);
    put16(b, 0);
    put16(b, g.width);
    put16(b, g.height);
    b.push_back(g.imageFlags);
    b.insert(b.end(), g.local.begin(), g.local.end());
    b.insert(b.end(), g.data.begin(), g.data.end());
    b.push_back(';');
    return b;
}

struct Bmp {
    bool core = false; // the 12-byte header
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 8;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> rgb; // the colour table, 0xRRGGBB
    std::vector<Bytes> rows;   // as stored, each padded here to whole words
};

inline uint32_t BmpStride(const Bmp& m) {
    return ((m.width * m.bitCount + 31) / 32) * 4;
}

// Offsets of the fields a test may spoil.
enum : size_t { kBfSize = 2, kBfOffBits = 10, kHeaderSize = 14 };

inline Bytes BmpFile(const Bmp& m) {
    Bytes head;
    if (m.core) {
        put32(head, 12);
        put16(head, static_cast<uint32_t>(m.width));
        put16(head, static_cast<uint32_t>(m.height));
        put16(head, 1);
        put16(head, m.bitCount);
    } else {
        put32(head, 40);
        put32(head, static_cast<uint32_t>(m.width));
        put32(head, static_cast<uint32_t>(m.height));
        put16(head, 1);
        put16(head, m.bitCount);
        put32(head, 0); // compression
        put32(head, 0); // image size
        put32(head, 0);
        put32(head, 0);
        put32(head, m.clrUsed);
        put32(head, 0);
    }
    for (uint32_t c : m.rgb) {
        head.push_back(static_cast<uint8_t>(c));
        head.push_back(static_cast<uint8_t>(c >> 8));
        head.push_back(static_cast<uint8_t>(c >> 16));
        if (!m.core) head.push_back(0);
    }
    Bytes bits;
    for (Bytes row : m.rows) {
        row.resize(BmpStride(m), 0);
        bits.insert(bits.end(), row.begin(), row.end());
    }
    Bytes b{'B', 'M'};
    put32(b, static_cast<uint32_t>(14 + head.size() + bits.size()));
    put32(b, 0);
    put32(b, static_cast<uint32_t>(14 + head.size()));
    b.insert(b.end(), head.begin(), head.end());
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

inline void Patch32(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

} // namespace dibfiles
