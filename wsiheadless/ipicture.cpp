// Headless pictures: made-up handles that keep their kind and size, so that a tile's `.Size`
// and `.type` answer as on Win32; the program's resources come from the test's configuration.
#include "wsi/resources/idib.h"
#include "wsi/resources/itile.h"
#include "wsiheadless/headless.h"

namespace {
// Handles count up from this value, and each make takes the next one; the counter only grows, so a
// released handle is not handed out again.
uintptr_t lastPicture = 0x50000;

// Records the kind and size under the new handle so that bitmapSize can answer the size later and
// release can remove the entry.
uintptr_t make(uint16_t kind, int width, int height) {
    const uintptr_t handle = ++lastPicture;
    YiHeadlessPictures()[handle] = {kind, width, height};
    return handle;
}

uintptr_t pattern(int width, int height, const uint8_t*) {
    return make(YITK_PATTERN, width, height);
}
uintptr_t fromDib(const YiDib& dib, uintptr_t* palette) {
    // When a palette is asked for, it gets its own entry of kind 0 and size 0×0, and the picture
    // is recorded as a GIF instead of a bitmap; release erases both entries.
    if (palette) *palette = make(0, 0, 0);
    return make(palette ? YITK_GIF : YITK_BITMAP, dib.width, dib.height);
}
uintptr_t icon(const char* name) {
    // An icon exists only when the test configured its name, and every icon is 32×32, which
    // matches what iconSize reports.
    return YiHeadlessConfig().icons.count(name) ? make(YITK_ICON, 32, 32) : 0;
}
uintptr_t bitmap(const char* name, int32_t size[2]) {
    const auto& bitmaps = YiHeadlessConfig().bitmaps;
    const auto at = bitmaps.find(name);
    // An unknown name gives handle 0 and leaves size unwritten.
    if (at == bitmaps.end()) return 0;
    size[0] = at->second.first;
    size[1] = at->second.second;
    return make(YITK_BITMAP, size[0], size[1]);
}
uintptr_t system(int, int32_t size[2]) {
    size[0] = size[1] = 16;
    return make(YITK_SYSTEM, 16, 16);
}
void iconSize(int32_t size[2]) {
    size[0] = size[1] = 32;
}
// Returns false for a handle never made or already released, and then leaves size untouched.
bool bitmapSize(uintptr_t handle, int32_t size[2]) {
    const auto& pictures = YiHeadlessPictures();
    const auto at = pictures.find(handle);
    if (at == pictures.end()) return false;
    size[0] = at->second.width;
    size[1] = at->second.height;
    return true;
}
void release(uintptr_t handle, uintptr_t palette, uint16_t) {
    YiHeadlessPictures().erase(handle);
    if (palette) YiHeadlessPictures().erase(palette);
}

constexpr YiPictureOps kIpictureOps = {pattern, fromDib,  icon,       bitmap,
                                       system,  iconSize, bitmapSize, release};
} // namespace

const YiPictureOps& YiPictures() {
    return kIpictureOps;
}

std::map<uintptr_t, YiHeadlessPicture>& YiHeadlessPictures() {
    static std::map<uintptr_t, YiHeadlessPicture> pictures;
    return pictures;
}
