// Fuzz target for the picture readers: every input is read as a GIF file and as a BMP file.
// A reader that says yes must hand back a bitmap whose rows and colours fit what it says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "wsi/resources/idib.h"

namespace {
void check(bool read, const YiDib& dib) {
    if (!read) {
        if (dib.width || dib.height || !dib.bits.empty() || !dib.colours.empty()) __builtin_trap();
        return;
    }
    if (dib.width < 1 || dib.height < 1) __builtin_trap();
    if (dib.bits.size() != size_t{YiDibStride(dib)} * static_cast<size_t>(dib.height))
        __builtin_trap();
    if (dib.bitCount <= 8 && dib.colours.size() > (size_t{1} << dib.bitCount)) __builtin_trap();
    if (!dib.used.empty() && dib.used.size() != dib.colours.size()) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    YiDib dib;
    check(YiGifRead(file, &dib), dib);
    check(YiBmpRead(file, &dib), dib);
    return 0;
}
