// The GIF reader: the first image of a GIF file decoded into an 8-bit bottom-up bitmap over
// the global colour table (see idib.h). Every length in the file is checked against the bytes
// that are there; a damaged file gives no image and never reads past the end or loops.
#include <array>
#include <cstring>
#include <memory>

#include "wsi/resources/idib.h"

namespace {
constexpr int kMaxCodes = 4096;         // 12-bit codes
constexpr int kMaxWidth = 4096;         // the row buffer's length
constexpr int64_t kMaxPixels = 1 << 24; // no larger pixel buffer is believed
constexpr uint8_t kExtension = '!';
constexpr uint8_t kImage = ',';

// The file's bytes, read front to back.
struct GifInput {
    std::span<const uint8_t> bytes;
    size_t pos = 0;

    bool byte(uint8_t* b) {
        if (pos >= bytes.size()) return false;
        *b = bytes[pos++];
        return true;
    }
    bool take(size_t n, const uint8_t** at) {
        if (bytes.size() - pos < n) return false;
        *at = bytes.data() + pos;
        pos += n;
        return true;
    }
    bool skip(size_t n) {
        const uint8_t* ignored = nullptr;
        return take(n, &ignored);
    }
};

uint16_t igifLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// One decode: the code tables, the sub-block and bit buffers, and where the rows go.
struct GifDecoder {
    GifInput* in = nullptr;
    std::array<uint8_t, 255> block{};
    int blockPos = 0;
    int blockLeft = 0;
    uint32_t bits = 0;
    int bitsLeft = 0;
    int codeSize = 0;
    int clearCode = 0;
    int endCode = 0;
    int firstFree = 0;
    int nextFree = 0;
    int limit = 0;
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{};
    std::array<uint8_t, kMaxCodes + 1> stack{}; // a chain of every code, and one more
    std::array<uint8_t, kMaxWidth> row{};
    int rowLength = 0;
    int width = 0;
    int height = 0;
    int currentRow = 0;
    int pass = 0; // interlaced: 0..3
    bool interlaced = false;
    YiDib* out = nullptr;
    std::array<uint8_t, 256> used{};
};

void YiGifInitCodes(GifDecoder& d, int minSize) {
    d.clearCode = 1 << minSize;
    d.endCode = d.clearCode + 1;
    d.firstFree = d.clearCode + 2;
    d.nextFree = d.firstFree;
    d.codeSize = minSize + 1;
    d.limit = 1 << d.codeSize;
}

// The next byte of the image data; an empty sub-block or the end of the file fails.
bool nextDataByte(GifDecoder& d, uint8_t* b) {
    if (d.blockLeft == 0) {
        uint8_t size = 0;
        const uint8_t* data = nullptr;
        if (!d.in->byte(&size) || size == 0 || !d.in->take(size, &data)) return false;
        std::memcpy(d.block.data(), data, size);
        d.blockPos = 0;
        d.blockLeft = size;
    }
    *b = d.block[d.blockPos++];
    --d.blockLeft;
    return true;
}

// Codes are packed least significant bit first.
bool YiGifReadCode(GifDecoder& d, int* code) {
    while (d.bitsLeft < d.codeSize) {
        uint8_t b = 0;
        if (!nextDataByte(d, &b)) return false;
        d.bits |= uint32_t{b} << d.bitsLeft;
        d.bitsLeft += 8;
    }
    *code = static_cast<int>(d.bits & ((1u << d.codeSize) - 1));
    d.bits >>= d.codeSize;
    d.bitsLeft -= d.codeSize;
    return true;
}

// Stores a complete row (bottom-up) and moves to the next one, in interlace order when the
// image is interlaced. Rows beyond the image are dropped.
void YiGifPutRow(GifDecoder& d) {
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    if (d.currentRow < d.height) {
        const size_t at = static_cast<size_t>(d.height - 1 - d.currentRow) * YiDibStride(*d.out);
        std::memcpy(d.out->bits.data() + at, d.row.data(), static_cast<size_t>(d.width));
        for (int x = 0; x < d.width; ++x) d.used[d.row[x]] = 1;
    }
    if (!d.interlaced) {
        ++d.currentRow;
        return;
    }
    d.currentRow += kStep[d.pass];
    while (d.currentRow >= d.height && d.pass < 3) d.currentRow = kStart[++d.pass];
}

void igifEmit(GifDecoder& d, int count) {
    while (count > 0) {
        d.row[d.rowLength++] = d.stack[--count];
        if (d.rowLength == d.width) {
            YiGifPutRow(d);
            d.rowLength = 0;
        }
    }
}

// Pushes the string of a code other than the first after a clear: false for a code that is
// not defined yet and not the one being defined.
bool expand(GifDecoder& d, int code, int previous, uint8_t* first, int* count) {
    int n = 0;
    int cur = code;
    if (code > d.nextFree) return false;
    if (code == d.nextFree) { // being defined: the previous string and its first character
        d.stack[n++] = *first;
        cur = previous;
    }
    while (cur >= d.firstFree) {
        if (n >= kMaxCodes) return false;
        d.stack[n++] = d.suffix[cur];
        cur = d.prefix[cur];
    }
    d.stack[n++] = static_cast<uint8_t>(cur);
    *first = static_cast<uint8_t>(cur);
    *count = n;
    return true;
}

// The LZW data of one image: true when the end code is reached.
bool YiGifDecode(GifDecoder& d) {
    uint8_t minSize = 0;
    if (!d.in->byte(&minSize) || minSize < 2 || minSize > 8) return false;
    YiGifInitCodes(d, minSize);
    int previous = -1; // data that do not begin with a clear code start as after one
    uint8_t first = 0;
    for (;;) {
        int code = 0;
        if (!YiGifReadCode(d, &code)) return false;
        if (code == d.clearCode) {
            YiGifInitCodes(d, minSize);
            previous = -1;
            continue;
        }
        if (code == d.endCode) return true;
        int count = 1;
        if (previous < 0) {
            if (code >= d.nextFree) code = 0; // not defined yet: colour 0
            d.stack[0] = first = static_cast<uint8_t>(code);
        } else {
            if (!expand(d, code, previous, &first, &count)) return false;
            if (d.nextFree < kMaxCodes) {
                d.prefix[d.nextFree] = static_cast<uint16_t>(previous);
                d.suffix[d.nextFree] = first;
                ++d.nextFree;
            }
        }
        previous = code;
        if (d.nextFree >= d.limit && d.codeSize < 12) {
            d.limit *= 2;
            ++d.codeSize;
        }
        igifEmit(d, count);
    }
}

// The image descriptor and its data.
bool readImage(GifInput& in, YiDib* out) {
    const uint8_t* desc = nullptr;
    if (!in.take(9, &desc)) return false;
    const int width = igifLe16(desc + 4);
    const int height = igifLe16(desc + 6);
    const uint8_t flags = desc[8];
    if (width == 0 || height == 0 || width > kMaxWidth) return false;
    if (int64_t{width} * height > kMaxPixels) return false;
    if ((flags & 0x80) && !in.skip(size_t{3} << ((flags & 7) + 1))) return false;

    auto d = std::make_unique<GifDecoder>();
    d->in = &in;
    d->width = width;
    d->height = height;
    d->interlaced = (flags & 0x40) != 0;
    d->out = out;
    out->width = width;
    out->height = height;
    out->bitCount = 8;
    out->bits.assign(size_t{YiDibStride(*out)} * height, 0);
    if (!YiGifDecode(*d)) return false;
    out->used.resize(out->colours.size());
    for (size_t k = 0; k < out->used.size(); ++k) out->used[k] = d->used[k];
    return true;
}

// The signature, the logical screen and its global colour table.
bool readScreen(GifInput& in, YiDib* out) {
    const uint8_t* head = nullptr;
    if (!in.take(13, &head)) return false;
    auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    if (std::memcmp(head, "GIF", 3) != 0 || !digit(head[3]) || !digit(head[4]) || head[5] < 'A' ||
        head[5] > 'z')
        return false;
    const uint8_t flags = head[10];
    if (!(flags & 0x80)) return false;
    const size_t count = size_t{2} << (flags & 7); // bit 3 is no part of the size
    const uint8_t* table = nullptr;
    if (!in.take(3 * count, &table)) return false;
    out->colours.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* rgb = table + 3 * k;
        out->colours[k] = uint32_t{rgb[2]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[0]} << 16;
    }
    return true;
}

// Skips an extension: its label, then sub-blocks up to the empty one.
bool skipExtension(GifInput& in) {
    uint8_t b = 0;
    if (!in.byte(&b)) return false;
    for (;;) {
        if (!in.byte(&b)) return false;
        if (b == 0) return true;
        if (!in.skip(b)) return false;
    }
}

bool readGif(GifInput& in, YiDib* out) {
    if (!readScreen(in, out)) return false;
    for (;;) {
        uint8_t introducer = 0;
        if (!in.byte(&introducer)) return false;
        if (introducer == kImage) return readImage(in, out);
        if (introducer != kExtension || !skipExtension(in)) return false;
    }
}
} // namespace

bool YiGifRead(std::span<const uint8_t> file, YiDib* out) {
    *out = YiDib{};
    GifInput in{file};
    if (readGif(in, out)) return true;
    *out = YiDib{};
    return false;
}
