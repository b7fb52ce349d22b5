// Pictures read from GIF87a and BMP files, the same on both sides of the seam: the bytes of
// the file go in, a device-independent bitmap comes out. The Win32 side makes a bitmap (and,
// for a GIF, a palette) from it; the headless side keeps its kind and size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct YiDib {
    int32_t width = 0;
    int32_t height = 0;            // rows bottom-up
    uint16_t bitCount = 0;         // 1, 4, 8 or 24 (a GIF always 8)
    std::vector<uint32_t> colours; // the colour table as RGBQUADs: blue, green, red, 0
    std::vector<uint8_t> bits;     // height rows of YiDibStride bytes, the bottom row first
    std::vector<uint8_t> used;     // a GIF's colours: 1 for each entry a pixel uses
};

// The bytes of a row: the row's bits rounded up to whole 32-bit words.
inline uint32_t YiDibStride(const YiDib& dib) {
    return ((static_cast<uint32_t>(dib.width) * dib.bitCount + 31) / 32) * 4;
}

// The first image of a GIF file, decoded to 8-bit indexes into the global colour table (the
// loader picks this reader for files that begin with "GIF87a"). False, and `out` empty, for
// anything that is not a whole, sound image.
bool YiGifRead(std::span<const uint8_t> file, YiDib* out);

// A BMP file (the 40-byte header, or the 12-byte one widened to it). False, and `out`
// empty, for a damaged or unsupported file.
bool YiBmpRead(std::span<const uint8_t> file, YiDib* out);
