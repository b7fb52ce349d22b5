// Fuzz target for the values read from blocks other programs put on the clipboard or drop:
// the first byte picks the format (text, object, user data, file list), the rest is the
// block, read as the window system hands it over (exactly its size). A converted text or file
// list must be terminated at its size and hold no zero before; a refused one must be empty.
// File lists are also parsed with every wide flag the block may carry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "wsi/resources/idataexch.h"

namespace {
constexpr YiExchFormats kMediumFormats{0xC101, 0xC102};

void mediumCheck(YiMedium got, const YValueList& v, size_t blockSize) {
    if (got != YiMedium::Converted) {
        if (v.data || v.size || v.type) __builtin_trap();
        return;
    }
    switch (v.type) {
    case YVL_TEXT:
    case YVL_FILES: {
        const auto* text = static_cast<const char*>(v.data);
        if (!text || v.size < 1 || std::strlen(text) != static_cast<size_t>(v.size) - 1)
            __builtin_trap();
        if (static_cast<size_t>(v.size) > blockSize + 1) __builtin_trap();
        break;
    }
    case YVL_USERDATA:
        if (!v.data || static_cast<size_t>(v.size) != blockSize) __builtin_trap();
        break;
    default: __builtin_trap(); // no object lives here
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t formats[] = {YI_CF_TEXT, kMediumFormats.object, kMediumFormats.user,
                                YI_CF_HDROP};
    const uint32_t format = formats[data[0] % 4];
    // An exact copy, so that a read past the block is caught.
    std::vector<uint8_t> block(data + 1, data + size);
    const uint8_t* at = block.empty() ? nullptr : block.data();
    YValueList v{};
    mediumCheck(YiValueFromBlock(format, kMediumFormats, at, block.size(), YiWideToAnsiAscii, &v),
                v, block.size());
    YiValueFree(&v);
    if (format == YI_CF_HDROP) {
        int32_t textSize = 0;
        char* names = YiHdropParse(at, block.size(), YiWideToAnsiAscii, &textSize);
        if (names && std::strlen(names) + 1 != static_cast<size_t>(textSize)) __builtin_trap();
        YMemFree(names);
    }
    return 0;
}
