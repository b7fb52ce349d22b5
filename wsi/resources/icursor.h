// Cursors without the window system: the stock cursors by name, and the two bit planes of a
// cursor of the system's size made from a bitmap cursor entry. The Win32 side turns a
// YiCursorRecord into a cursor; nothing here calls the system.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct YVaresrcEntry;

// The system's stock cursor of a name (exact, case-sensitive), else 0.
int YiCursorStockOf(std::string_view name);

// Bytes of one row of a system cursor plane: whole 16-bit words.
constexpr unsigned YiCursorRowBytes(unsigned width) {
    return (width + 15) >> 4 << 1;
}

// A cursor image of the system's cursor size: both planes hold `height` rows of
// YiCursorRowBytes(width) bytes. Outside the entry's rows and columns it is transparent
// (AND all ones, XOR zero).
struct YiCursorImage {
    int hotX = 0, hotY = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> andPlane, xorPlane;
};

// Fills the planes from a bitmap cursor entry: the XOR plane from the entry's first plane,
// the AND plane from its second, inverted. False, with BadValue raised, for an entry that is
// no bitmap cursor or holds fewer bytes than its rows and planes need, and for a system
// cursor size out of reason.
bool YiCursorPlanes(const YVaresrcEntry* entry, int sysWidth, int sysHeight, YiCursorImage* image);

enum class YiCursorKind : uint8_t { None, Bitmap, Stock, Resource };
// What the window system makes a cursor from: the image (Bitmap; the cursor is the object's
// own), a stock cursor (shared, never destroyed) or a resource of the program by name (own).
struct YiCursorRecord {
    YiCursorKind kind = YiCursorKind::None;
    int stock = 0;
    const char* name = nullptr; // Resource: in the entry
    YiCursorImage image;
};
// The cursor of an entry (null: none); kind None after an error.
YiCursorRecord YiCursorDescribe(const YVaresrcEntry* entry, int sysWidth, int sysHeight);

// --- the Win32 side (wsimsw/resources/icursor.cpp)
// ------------------------------------------------------

struct YiTask;

// Class slots of `cursor`.
int YiCursorHandler(YiTask* task);
intptr_t YiCursorInqval(void* object, uint32_t attribute, intptr_t arg);
