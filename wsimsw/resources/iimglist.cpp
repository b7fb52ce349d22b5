// Win32 side of image lists: comctl32 lists of masked device-dependent images with the hand
// icon first. A tile's picture goes in as it is when it is an icon of the list's size; any
// other is stretched to the list's size, with the icon's mask, an opaque mask for a bitmap, or
// white as the transparent colour of a bit pattern.
#include <windows.h>

#include <commctrl.h>

#include "wsi/resources/iimglist.h"

namespace {
uintptr_t iimglistCreate(void*, int width, int height, int grow) {
    HIMAGELIST list = ImageList_Create(width, height, ILC_MASK | ILC_COLORDDB, 1, grow);
    if (list) ImageList_AddIcon(list, LoadIconA(nullptr, MAKEINTRESOURCEA(32513))); // IDI_HAND
    return reinterpret_cast<uintptr_t>(list);
}

void iimglistDestroy(void*, uintptr_t list) {
    ImageList_Destroy(reinterpret_cast<HIMAGELIST>(list));
}

// The image and the mask of a picture at the list's size in two new bitmaps.
bool stretch(HDC screen, int width, int height, const YiImageListPicture& p, HBITMAP* image,
             HBITMAP* mask) {
    *image = CreateCompatibleBitmap(screen, width, height);
    *mask = CreateBitmap(width, height, 1, 1, nullptr);
    HDC to = CreateCompatibleDC(screen);
    HDC from = CreateCompatibleDC(screen);
    const bool made = *image && *mask && to && from;
    if (made) {
        HGDIOBJ oldTo = SelectObject(to, *image);
        if (p.kind == YITILE_ICON) {
            const auto icon = reinterpret_cast<HICON>(p.handle);
            DrawIconEx(to, 0, 0, icon, width, height, 0, nullptr, DI_IMAGE);
            SelectObject(to, *mask);
            DrawIconEx(to, 0, 0, icon, width, height, 0, nullptr, DI_MASK);
        } else {
            const bool pattern = p.kind == YITILE_PATTERN;
            HGDIOBJ oldFrom = SelectObject(from, reinterpret_cast<HBITMAP>(p.handle));
            SetStretchBltMode(to, pattern ? STRETCH_ORSCANS : STRETCH_DELETESCANS);
            StretchBlt(to, 0, 0, width, height, from, 0, 0, p.width, p.height,
                       pattern ? NOTSRCCOPY : SRCCOPY);
            SelectObject(from, oldFrom);
            SelectObject(to, *mask);
            PatBlt(to, 0, 0, width, height, BLACKNESS); // opaque
        }
        SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    return made;
}

int add(void*, uintptr_t native, int width, int height, const YiImageListPicture& p) {
    auto list = reinterpret_cast<HIMAGELIST>(native);
    if (p.kind == YITILE_ICON && p.width == width && p.height == height)
        return ImageList_AddIcon(list, reinterpret_cast<HICON>(p.handle));
    if (p.kind != YITILE_ICON && (p.width <= 0 || p.height <= 0)) return -1;
    HDC screen = GetDC(nullptr);
    HBITMAP image = nullptr, mask = nullptr;
    int index = -1;
    if (screen && stretch(screen, width, height, p, &image, &mask))
        index = p.kind == YITILE_PATTERN ? ImageList_AddMasked(list, image, RGB(255, 255, 255))
                                         : ImageList_Add(list, image, mask);
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    if (screen) ReleaseDC(nullptr, screen);
    return index;
}

void smallIcon(void*, int* width, int* height) {
    *width = GetSystemMetrics(SM_CXSMICON);
    *height = GetSystemMetrics(SM_CYSMICON);
}

constexpr YiImageListOps kIimglistOps = {nullptr,   iimglistCreate,     iimglistDestroy,       add,
                                         smallIcon, YiImageListUseTile, YiImageListReleaseTile};
} // namespace

const YiImageListOps& YiImageListSide() {
    return kIimglistOps;
}
