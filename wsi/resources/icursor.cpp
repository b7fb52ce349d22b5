// Cursors without the window system: the stock cursor table and the planes of a bitmap
// cursor (see icursor.h).
#include "wsi/resources/icursor.h"

#include <algorithm>
#include <cstring>

#include "file/error.h"
#include "object/resources/cursor.h"

namespace {
constexpr const char* kModule = "wsi/icursor";

// YiCursorPlanes rejects system sizes outside 1..256 before it sizes its planes by them.
constexpr int kIcursorMaxSide = 256; // larger system cursors are not believed

struct StockCursor {
    std::string_view name;
    int id;
};
// YiCursorStockOf compares names exactly, with case. Every id here is nonzero, so its 0 answer can
// mean no stock cursor.
constexpr StockCursor kStockCursors[] = {
    {"ARROW", 32512},    {"IBEAM", 32513},       {"WAIT", 32514},   {"CROSS", 32515},
    {"UPARROW", 32516},  {"SIZE", 32640},        {"ICON", 32641},   {"SIZENWSE", 32642},
    {"SIZENESW", 32643}, {"SIZEWE", 32644},      {"SIZENS", 32645}, {"SIZEALL", 32646},
    {"NO", 32648},       {"APPSTARTING", 32650}, {"HELP", 32651},
};
} // namespace

int YiCursorStockOf(std::string_view name) {
    for (const StockCursor& row : kStockCursors)
        if (row.name == name) return row.id;
    return 0;
}

bool YiCursorPlanes(const YVaresrcEntry* entry, int sysWidth, int sysHeight, YiCursorImage* image) {
    YCursorDesc desc;
    const uint8_t* first = nullptr;
    const uint8_t* second = nullptr;
    // The entry read checks that both planes fit in the entry's size.
    if (!entry || !YCursorEntryRead(entry, &desc, &first, &second) || desc.kind != YCURSOR_BITMAP ||
        sysWidth < 1 || sysWidth > kIcursorMaxSide || sysHeight < 1 || sysHeight > kIcursorMaxSide)
        return Y_RAISE(YE_BadValue, 0);
    // The entry and the system image have rows of different widths, so each is indexed by its own
    // stride; e.g. a 32-pixel system cursor has 4-byte rows.
    const unsigned row = YiCursorRowBytes(static_cast<unsigned>(sysWidth));
    const unsigned entryRow = YBitmapRowBytes(desc.width);
    image->hotX = desc.hotX;
    image->hotY = desc.hotY;
    image->width = sysWidth;
    image->height = sysHeight;
    // Both planes start fully transparent, so whatever the entry does not cover stays clear.
    image->andPlane.assign(row * static_cast<unsigned>(sysHeight), 0xFF);
    image->xorPlane.assign(row * static_cast<unsigned>(sysHeight), 0);
    // Only the overlap is copied: a larger entry is cropped, and a smaller one is padded with
    // transparent pixels.
    const unsigned rows = std::min<unsigned>(desc.height, static_cast<unsigned>(sysHeight));
    const unsigned bytes = std::min(entryRow, row);
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned b = 0; b < bytes; ++b) {
            image->xorPlane[r * row + b] = first[r * entryRow + b];
            image->andPlane[r * row + b] = static_cast<uint8_t>(~second[r * entryRow + b]);
        }
    }
    return true;
}

YiCursorRecord YiCursorDescribe(const YVaresrcEntry* entry, int sysWidth, int sysHeight) {
    YiCursorRecord record;
    YCursorDesc desc;
    // A null or unreadable entry raises BadValue, and the record returns with kind None.
    if (!entry || !YCursorEntryRead(entry, &desc, nullptr, nullptr)) {
        Y_RAISE(YE_BadValue, 0);
        return record;
    }
    // A failed plane fill has already raised inside YiCursorPlanes, so the record stays None.
    if (desc.kind == YCURSOR_BITMAP) {
        if (YiCursorPlanes(entry, sysWidth, sysHeight, &record.image))
            record.kind = YiCursorKind::Bitmap;
        return record;
    }
    // A name that is no stock cursor is taken as a resource name. It points into the entry and is
    // not copied.
    record.stock = YiCursorStockOf(desc.name);
    record.kind = record.stock ? YiCursorKind::Stock : YiCursorKind::Resource;
    if (!record.stock) record.name = desc.name;
    return record;
}
