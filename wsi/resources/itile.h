// Tiles on both sides of the seam: the pictures of `tile` objects and of images named by a
// text. The use counts, the kind word, the handles handed in and out, the order in which a
// name is looked up and the system bitmap table are portable (itile.cpp, ipicture.cpp); each
// side makes and frees the native pictures behind YiPictureOps (wsimsw/resources/ipicture.cpp,
// wsiheadless/ipicture.cpp).
#pragma once

#include <cstdint>
#include <string_view>

struct YiDib;
struct YiTask;

// The kind word of a tile: the low bits the kind of the own picture, then what the
// application handed in.
enum : uint16_t {
    YITK_NONE = 0,
    YITK_GIF = 1,     // bitmap from a GIF file (with its own palette)
    YITK_BITMAP = 2,  // bitmap from a BMP file or a bitmap resource of the program
    YITK_SYSTEM = 3,  // system bitmap: shared, never deleted
    YITK_ICON = 4,    // icon resource of the program
    YITK_PATTERN = 8, // monochrome bit pattern
    YITK_KINDMASK = 0x0F,
    YITK_OUTBITMAP = 0x10, // an outside bitmap is set
    YITK_OUTICON = 0x20,   // an outside icon is set
    YITK_HANDED = 0x80,    // a handle was handed out
};

// A picture and what it is.
struct YiPicture {
    uintptr_t handle = 0;  // HBITMAP or HICON
    uintptr_t palette = 0; // HPALETTE (GIF only)
    uint16_t kind = YITK_NONE;
    int32_t width = 0, height = 0;
};

// What each side does to native pictures.
struct YiPictureOps {
    // A monochrome bitmap of `height` rows of whole 16-bit words.
    uintptr_t (*pattern)(int width, int height, const uint8_t* bits);
    // A bitmap from a device-independent one; with a palette made from its colours when
    // `palette` is not null (a GIF's).
    uintptr_t (*fromDib)(const YiDib& dib, uintptr_t* palette);
    // The program's icon or bitmap resource of a name (0: none); a bitmap's size.
    uintptr_t (*icon)(const char* name);
    uintptr_t (*bitmap)(const char* name, int32_t size[2]);
    // A system bitmap by its number, and its size.
    uintptr_t (*system)(int number, int32_t size[2]);
    // The size of icons, and of a bitmap (false: no bitmap).
    void (*iconSize)(int32_t size[2]);
    bool (*bitmapSize)(uintptr_t bitmap, int32_t size[2]);
    // Frees a picture of a kind (an icon destroyed, a bitmap and its palette deleted).
    void (*release)(uintptr_t handle, uintptr_t palette, uint16_t kind);
};
const YiPictureOps& YiPictures();

// The number of the system bitmap of a name (exact, case-sensitive), else 0.
int YiSysBitmapOf(std::string_view name);
// The shared system bitmap of a number, loaded once; 0 when it cannot be loaded.
uintptr_t YiSysBitmap(int number, int32_t size[2]);

// Loads the picture of a name: a GIF87a or BMP file found by the engine's file search, else
// an icon, then a bitmap resource of the program, else a system bitmap. False, with kind
// YITK_NONE, when none is found or the file is damaged.
bool YiImageLoadByName(const char* name, YiPicture* out);
// Frees a picture that is the caller's own (a system bitmap stays) and empties it.
void YiPictureFree(YiPicture* picture);

// Frees the system bitmaps loaded (the Win32 module end, YiTileExit, calls it).
void YiSysBitmapsFree();

// Class slots of `tile`.
int YiTileHandler(YiTask* task);
intptr_t YiTileInqval(void* object, uint32_t attribute, intptr_t arg);
