// Fuzz target of the resource readers of the window system: the input, as text, is a font
// string and a colour name; as entry data behind a header that gives its exact size, in a
// buffer of just that size, it is a font, a colour and a cursor entry. The system cursor
// size and the metric cell come from the first bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_frame.h"
#include "object/core/types.h"
#include "object/resources/varesrc.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/icursor.h"
#include "wsi/resources/ifont.h"

namespace {
void check(bool ok) {
    if (!ok) __builtin_trap();
}

unsigned byteAt(const uint8_t* data, size_t size, size_t at) {
    return at < size ? data[at] : 0;
}

void fontString(std::string_view text, unsigned pointSize, unsigned style) {
    const YiFontName parsed = YiFontParse(text, 0);
    check(std::memchr(parsed.face, 0, sizeof parsed.face) != nullptr);
    const YiFontRecord record = YiFontDescribe(text, pointSize, style, 96);
    check(std::strlen(record.face) <= YI_FACE_MAX);
    if (!YiFontFaceMatches(record, record.face)) __builtin_trap();
    YiFontFallback(record);
}

void colourName(std::string_view text) {
    const int row = YiColorFind(text);
    check(row >= -1 && row < static_cast<int>(YI_COLOR_ROWS));
}

// The input behind an entry header of its size (up to the largest entry).
void entries(const uint8_t* data, size_t size, int sysWidth, int sysHeight) {
    const size_t length = std::min<size_t>(size, 0xFFFF - YENTRY_HEADER);
    const size_t total = YENTRY_HEADER + length;
    auto bytes = std::make_unique<uint8_t[]>(total);
    const auto field = static_cast<uint16_t>(total);
    std::memcpy(bytes.get(), &field, sizeof field);
    bytes[2] = bytes[3] = 0;
    if (length) std::memcpy(bytes.get() + YENTRY_HEADER, data, length);
    const auto* entry = reinterpret_cast<const YVaresrcEntry*>(bytes.get());

    YiFontEntryView view;
    if (YiFontEntryOf(entry, &view)) fontString(view.text, view.pointSize, view.style);
    YiColorDescribe(entry);
    const YiCursorRecord cursor = YiCursorDescribe(entry, sysWidth, sysHeight);
    if (cursor.kind == YiCursorKind::Bitmap) {
        const size_t plane =
            YiCursorRowBytes(static_cast<unsigned>(sysWidth)) * static_cast<size_t>(sysHeight);
        check(cursor.image.andPlane.size() == plane && cursor.image.xorPlane.size() == plane);
    }
}

void metrics(const uint8_t* data, size_t size) {
    YiMetricSource source;
    source.cell = {static_cast<uint16_t>(byteAt(data, size, 0) << 8 | byteAt(data, size, 1)),
                   static_cast<uint16_t>(byteAt(data, size, 2) << 8 | byteAt(data, size, 3))};
    source.systemHeight = byteAt(data, size, 4);
    source.fixed = byteAt(data, size, 5) & 1;
    const YiFontScale scale{byteAt(data, size, 6), byteAt(data, size, 7),
                            static_cast<int8_t>(byteAt(data, size, 8)),
                            static_cast<int8_t>(byteAt(data, size, 9))};
    source.scale = &scale;
    uint32_t arg = 0;
    for (size_t k = 10; k < 14; ++k) arg = arg << 8 | byteAt(data, size, k);
    uint32_t answer = 0;
    for (uint32_t query : {uint32_t{YA_borderwidth}, uint32_t{YA_Size}, uint32_t{YA_Raster}})
        check(YiFontMetricOf(query, arg, source, &answer));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        fontString(text, 0, byteAt(data, size, 0));
        colourName(text);
        const int sysWidth = 1 + static_cast<int>(byteAt(data, size, 0) % 64);
        const int sysHeight = 1 + static_cast<int>(byteAt(data, size, 1) % 64);
        entries(data, size, sysWidth, sysHeight);
        metrics(data, size);
    });
}
