// Pictures by name (see itile.h): a GIF87a or BMP file, else a resource of the program, else
// a system bitmap; and the table of system bitmaps, each loaded once and shared.
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "file/file.h"
#include "wsi/resources/idib.h"
#include "wsi/resources/itile.h"

namespace {
constexpr size_t kIpictureMaxFile = size_t{64} << 20; // larger picture files are not read

struct SysBitmap {
    std::string_view name;
    int number;
};
constexpr SysBitmap kSysBitmaps[] = {
    {"UPARROW", 32753},     {"DNARROW", 32752},     {"RGARROW", 32751},     {"LFARROW", 32750},
    {"REDUCE", 32749},      {"ZOOM", 32748},        {"RESTORE", 32747},     {"REDUCED", 32746},
    {"ZOOMD", 32745},       {"RESTORED", 32744},    {"UPARROWD", 32743},    {"DNARROWD", 32742},
    {"RGARROWD", 32741},    {"LFARROWD", 32740},    {"MNARROW", 32739},     {"COMBO", 32738},
    {"UPARROWI", 32737},    {"DNARROWI", 32736},    {"RGARROWI", 32735},    {"LFARROWI", 32734},
    {"SIZE", 32766},        {"OLD_UPARROW", 32765}, {"OLD_DNARROW", 32764}, {"OLD_RGARROW", 32763},
    {"OLD_LFARROW", 32762}, {"BTSIZE", 32761},      {"CHECK", 32760},       {"OLD_REDUCE", 32757},
    {"OLD_ZOOM", 32756},    {"OLD_RESTORE", 32755},
};

struct Loaded {
    uintptr_t handle = 0;
    int32_t size[2] = {0, 0};
};
std::array<Loaded, std::size(kSysBitmaps)> loaded;

// The whole file of a path, up to the cap; false when it cannot be opened, read to its end
// or is larger. The stream's buffer is taken as it is filled.
bool ipictureReadFile(const char* path, std::vector<uint8_t>* bytes) {
    YStream* s = YFileOpenIn(path, YSM_BINARY, nullptr, nullptr);
    if (!s) return false;
    bool ok = true;
    while (ok && (s->avail > 0 || s->ops.fillBlock(s) > 0)) {
        const auto* at = reinterpret_cast<const uint8_t*>(s->ptr);
        ok = bytes->size() + s->avail <= kIpictureMaxFile;
        if (ok) bytes->insert(bytes->end(), at, at + s->avail);
        s->ptr += s->avail;
        s->avail = 0;
    }
    ok = ok && !s->error;
    YStreamClose(s);
    return ok;
}

// A picture file: exactly "GIF87a" a GIF, "BM" a BMP, anything else none.
bool fromFile(const char* path, YiPicture* out) {
    std::vector<uint8_t> bytes;
    if (!ipictureReadFile(path, &bytes)) return false;
    YiDib dib;
    const bool gif = bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF87a", 6) == 0;
    const bool bmp = !gif && bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    if (!(gif ? YiGifRead(bytes, &dib) : bmp && YiBmpRead(bytes, &dib))) return false;
    out->handle = YiPictures().fromDib(dib, gif ? &out->palette : nullptr);
    if (!out->handle) return false;
    out->kind = gif ? YITK_GIF : YITK_BITMAP;
    out->width = dib.width;
    out->height = dib.height;
    return true;
}
} // namespace

int YiSysBitmapOf(std::string_view name) {
    for (const SysBitmap& row : kSysBitmaps)
        if (row.name == name) return row.number;
    return 0;
}

uintptr_t YiSysBitmap(int number, int32_t size[2]) {
    for (size_t k = 0; k < std::size(kSysBitmaps); ++k) {
        if (kSysBitmaps[k].number != number) continue;
        Loaded& row = loaded[k];
        if (!row.handle) row.handle = YiPictures().system(number, row.size);
        size[0] = row.size[0];
        size[1] = row.size[1];
        return row.handle;
    }
    return 0;
}

bool YiImageLoadByName(const char* name, YiPicture* out) {
    *out = YiPicture{};
    if (!name || !*name) return false;
    if (const char* path = YFileFind(name, 0, nullptr)) {
        if (fromFile(path, out)) return true;
        *out = YiPicture{};
        return false;
    }
    const YiPictureOps& ops = YiPictures();
    int32_t size[2] = {0, 0};
    if ((out->handle = ops.icon(name))) {
        ops.iconSize(size);
        out->kind = YITK_ICON;
    } else if ((out->handle = ops.bitmap(name, size))) {
        out->kind = YITK_BITMAP;
    } else if (const int number = YiSysBitmapOf(name)) {
        if ((out->handle = YiSysBitmap(number, size))) out->kind = YITK_SYSTEM;
    }
    out->width = size[0];
    out->height = size[1];
    return out->handle != 0;
}

void YiPictureFree(YiPicture* picture) {
    if (picture->handle && picture->kind != YITK_SYSTEM)
        YiPictures().release(picture->handle, picture->palette, picture->kind);
    *picture = YiPicture{};
}

void YiSysBitmapsFree() {
    for (Loaded& row : loaded) {
        if (row.handle) YiPictures().release(row.handle, 0, YITK_BITMAP);
        row = Loaded{};
    }
}
