// Win32 pictures of tiles and images (see wsi/resources/itile.h): monochrome bit patterns,
// bitmaps made from decoded GIF and BMP files (a GIF's with a palette of its colours), the
// program's icon and bitmap resources, and system bitmaps.
#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "wsi/core/inative.h"
#include "wsi/resources/idib.h"
#include "wsi/resources/itile.h"
#include "wsi/wsi.h"

namespace {
// Every resource named through the program's icons and bitmaps is looked up in the module instance
// the native calls report.
HINSTANCE ipictureInstance() {
    return reinterpret_cast<HINSTANCE>(YiNative().instance());
}

// A one-plane, one-bit bitmap made straight from the rows in `bits`; the null handle comes back as
// 0 when the system cannot make it.
uintptr_t pattern(int width, int height, const uint8_t* bits) {
    return reinterpret_cast<uintptr_t>(CreateBitmap(width, height, 1, 1, bits));
}

// The palette of a GIF's colours on the display: the colours the image uses as they are, each
// unused entry the nearest colour of a system palette entry, taken in turn.
HPALETTE makePalette(HDC dc, const YiDib& dib) {
    const int reserved = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)
                             ? GetDeviceCaps(dc, NUMRESERVED)
                             : GetDeviceCaps(dc, NUMCOLORS);
    const auto count = static_cast<WORD>(dib.colours.size());
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = count;
    PALETTEENTRY* entries = log->palPalEntry;
    for (WORD k = 0; k < count; ++k)
        entries[k] = {static_cast<BYTE>(k & 0xFF), static_cast<BYTE>(k >> 8), 0, PC_EXPLICIT};
    // With at least five reserved entries (or a negative count) and more than four colours,
    // entries 1 and 4 trade the system indexes they point at, so the colours that the second loop
    // reads for those two slots trade too.
    if ((reserved < 0 || reserved >= 5) && count > 4) std::swap(entries[1], entries[4]);
    HPALETTE palette = CreatePalette(log);
    if (!palette) return nullptr;
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    // Counts through the system entries used to fill the unused slots. For example, with 20
    // reserved, the 21st unused slot takes entry 0 again.
    int j = 0;
    for (WORD k = 0; k < count; ++k) {
        const uint32_t quad = dib.colours[k];
        // The colours are held as RGBQUAD values, so red is in bits 16 to 23 and blue in the low
        // byte. A slot marked used keeps its own colour, and a missing `used` flag counts as
        // unused.
        if (k < dib.used.size() && dib.used[k]) {
            entries[k] = {static_cast<BYTE>(quad >> 16), static_cast<BYTE>(quad >> 8),
                          static_cast<BYTE>(quad), 0};
            continue;
        }
        const COLORREF nearest = GetNearestColor(dc, PALETTEINDEX(j));
        entries[k] = {GetRValue(nearest), GetGValue(nearest), GetBValue(nearest), 0};
        if (++j >= reserved && reserved > 0) j = 0;
    }
    // The entries now hold real colours in place of explicit indexes. Realizing the palette once
    // more maps them onto the display before the old palette goes back into the device context.
    SetPaletteEntries(palette, 0, count, entries);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    return palette;
}

uintptr_t fromDib(const YiDib& dib, uintptr_t* paletteOut) {
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + dib.colours.size() * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = {sizeof(BITMAPINFOHEADER),
                       dib.width,
                       dib.height,
                       1,
                       dib.bitCount,
                       BI_RGB,
                       0,
                       0,
                       0,
                       static_cast<DWORD>(dib.colours.size()),
                       0};
    if (!dib.colours.empty())
        std::memcpy(info->bmiColors, dib.colours.data(), dib.colours.size() * sizeof(RGBQUAD));
    HDC dc = GetDC(nullptr); // the display's
    if (!dc) return 0;
    // A null `paletteOut` means no palette is wanted, and the bitmap is made with the display's
    // current colours. When a palette is wanted but cannot be made, no bitmap is made either.
    HPALETTE palette = paletteOut ? makePalette(dc, dib) : nullptr;
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    HBITMAP bitmap = nullptr;
    if (!paletteOut || palette)
        bitmap =
            CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, dib.bits.data(), info, DIB_RGB_COLORS);
    if (old) SelectPalette(dc, old, FALSE);
    ReleaseDC(nullptr, dc);
    // A palette whose bitmap failed is deleted, so the caller gets 0 for both.
    if (!bitmap && palette) {
        DeleteObject(palette);
        palette = nullptr;
    }
    if (paletteOut) *paletteOut = reinterpret_cast<uintptr_t>(palette);
    return reinterpret_cast<uintptr_t>(bitmap);
}

uintptr_t icon(const char* name) {
    return reinterpret_cast<uintptr_t>(LoadIconA(ipictureInstance(), name));
}

// `size` is left as it was when the handle is 0 or the system cannot describe it.
bool bitmapSize(uintptr_t handle, int32_t size[2]) {
    BITMAP bm{};
    if (!handle || !GetObjectA(reinterpret_cast<HBITMAP>(handle), sizeof bm, &bm)) return false;
    size[0] = bm.bmWidth;
    size[1] = bm.bmHeight;
    return true;
}

uintptr_t bitmap(const char* name, int32_t size[2]) {
    const auto handle = reinterpret_cast<uintptr_t>(LoadBitmapA(ipictureInstance(), name));
    if (handle) bitmapSize(handle, size);
    return handle;
}

// `number` is one of the system's predefined bitmap identifiers, loaded from no module.
uintptr_t system(int number, int32_t size[2]) {
    const auto handle = reinterpret_cast<uintptr_t>(LoadBitmapA(nullptr, MAKEINTRESOURCEA(number)));
    if (handle) bitmapSize(handle, size);
    return handle;
}

void iconSize(int32_t size[2]) {
    size[0] = GetSystemMetrics(SM_CXICON);
    size[1] = GetSystemMetrics(SM_CYICON);
}

// An icon owns no palette, so `palette` is not looked at for one.
void ipictureRelease(uintptr_t handle, uintptr_t palette, uint16_t kind) {
    if (kind == YITK_ICON) {
        DestroyIcon(reinterpret_cast<HICON>(handle));
        return;
    }
    if (handle) DeleteObject(reinterpret_cast<HGDIOBJ>(handle));
    if (palette) DeleteObject(reinterpret_cast<HGDIOBJ>(palette));
}

// Filled by position, so the order must follow the fields of `YiPictureOps`.
constexpr YiPictureOps kIpictureOps = {pattern, fromDib,  icon,       bitmap,
                                       system,  iconSize, bitmapSize, ipictureRelease};
} // namespace

const YiPictureOps& YiPictures() {
    return kIpictureOps;
}

// The module's end: the shared system bitmaps go.
void YiTileExit() {
    YiSysBitmapsFree();
}
