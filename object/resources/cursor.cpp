// The `cursor` class: encoding and decoding of cursor entries (a bitmap cursor with its hot
// spot and its mask and image planes, or a predefined cursor by name) and the parser's
// setter. Plane sizes follow from width and height, so every entry is checked against them.
#include "object/resources/cursor.h"

#include <cstring>

#include "file/alloc.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yvaresrc;

namespace {
// The module name given to YVaresrcStore with every store and removal.
constexpr const char* kModule = "object/cursor";

// Both the mask plane and the image plane are this size: the row bytes for `width`, times
// `height`.
unsigned planeBytes(unsigned width, unsigned height) {
    return YBitmapRowBytes(width) * height;
}

// Builds the entry of a descriptor in engine memory; null after an error.
YVaresrcEntry* cursorBuild(const YCursorDesc* desc, const uint8_t* mask, const uint8_t* image) {
    // `size` stays 0 for any kind other than bitmap or named, and the check below rejects that.
    unsigned size = 0, plane = 0;
    size_t length = 0;
    if (desc->kind == YCURSOR_BITMAP) {
        // A bitmap cursor needs both planes, since both are copied whole.
        if (!mask || !image) {
            Y_RAISE(YE_BadValue, 0);
            return nullptr;
        }
        plane = planeBytes(desc->width, desc->height);
        // Bitmap entry layout: header, mask plane, then image plane.
        size = YCURSOR_OFF_PLANES + 2 * plane;
    } else if (desc->kind == YCURSOR_NAMED) {
        const char* name = desc->name ? desc->name : "";
        // The scan stops at YCURSOR_NAME_MAX + 1 bytes, and the check below turns a longer name
        // into BadValue.
        length = strnlen(name, YCURSOR_NAME_MAX + 1);
        size = YCURSOR_OFF_NAME + static_cast<unsigned>(length) + 1;
    }
    if (!size || length > YCURSOR_NAME_MAX) {
        Y_RAISE(YE_BadValue, 0);
        return nullptr;
    }
    auto* e = static_cast<YVaresrcEntry*>(YMemCalloc(size));
    // An allocation failure returns null without raising an error here.
    if (!e) return nullptr;
    YEntryPut16(e, 0, size);
    YEntryPut8(e, YCURSOR_OFF_KIND, desc->kind);
    if (desc->kind == YCURSOR_NAMED) {
        // Only the name's characters are copied; no byte after them is written here.
        std::memcpy(YEntryData(e) + YCURSOR_OFF_NAME, desc->name ? desc->name : "", length);
        // Named entries end here, so the hot spot, size and plane bytes are written only for
        // bitmaps.
        return e;
    }
    YEntryPut8(e, YCURSOR_OFF_HOTX, desc->hotX);
    YEntryPut8(e, YCURSOR_OFF_HOTY, desc->hotY);
    YEntryPut8(e, YCURSOR_OFF_WIDTH, desc->width);
    YEntryPut8(e, YCURSOR_OFF_HEIGHT, desc->height);
    // The mask comes first and the image follows it, at the offsets YCursorEntryRead hands back.
    std::memcpy(YEntryData(e) + YCURSOR_OFF_PLANES, mask, plane);
    std::memcpy(YEntryData(e) + YCURSOR_OFF_PLANES + plane, image, plane);
    return e;
}
} // namespace

// The entry is built on the heap because its size depends on the planes. It is freed after the
// store, whatever the store returns, and a build failure returns 0 before anything is stored.
int YCursorSetVariant(PK_ID id, void* locked, unsigned variant, const YCursorDesc* desc,
                      const uint8_t* mask, const uint8_t* image) {
    if (!desc) return YVaresrcStore(id, locked, &YCursorClassRec, kModule, variant, nullptr);
    YVaresrcEntry* e = cursorBuild(desc, mask, image);
    if (!e) return 0;
    int ok = YVaresrcStore(id, locked, &YCursorClassRec, kModule, variant, e);
    YMemFree(e);
    return ok;
}

// The descriptor and both plane pointers are reset first, so any failure leaves null planes.
// Either pointer argument may be null when the caller does not want that plane.
int YCursorEntryRead(const YVaresrcEntry* entry, YCursorDesc* desc, const uint8_t** mask,
                     const uint8_t** image) {
    *desc = YCursorDesc{};
    if (mask) *mask = nullptr;
    if (image) *image = nullptr;
    unsigned size = YEntrySize(entry);
    // The entry must reach the kind byte.
    if (size <= YCURSOR_OFF_KIND) return 0;
    desc->kind = static_cast<uint8_t>(YEntryGet8(entry, YCURSOR_OFF_KIND));
    if (desc->kind == YCURSOR_NAMED) {
        desc->name = YEntryName(entry, YCURSOR_OFF_NAME, size);
        return desc->name != nullptr;
    }
    // A bitmap needs at least its header. Any other kind is malformed.
    if (desc->kind != YCURSOR_BITMAP || size < YCURSOR_OFF_PLANES) return 0;
    desc->hotX = static_cast<uint8_t>(YEntryGet8(entry, YCURSOR_OFF_HOTX));
    desc->hotY = static_cast<uint8_t>(YEntryGet8(entry, YCURSOR_OFF_HOTY));
    desc->width = static_cast<uint8_t>(YEntryGet8(entry, YCURSOR_OFF_WIDTH));
    desc->height = static_cast<uint8_t>(YEntryGet8(entry, YCURSOR_OFF_HEIGHT));
    unsigned plane = planeBytes(desc->width, desc->height);
    // The size must equal the header plus exactly two planes. Short entries, and entries with
    // trailing bytes, are both rejected.
    if (size != YCURSOR_OFF_PLANES + 2 * plane) return 0;
    // The plane pointers point into the entry itself, so they stay valid only as long as the entry
    // does.
    if (mask) *mask = YEntryBytes(entry, YCURSOR_OFF_PLANES);
    if (image) *image = YEntryBytes(entry, YCURSOR_OFF_PLANES + plane);
    return 1;
}

// Everything is handed to the shared resource helper with this class's record and attribute.
int YCursorClassFunc(YMessage* msg) {
    return yresattr::passOn(msg, YCursorClassRec, YA_cursor);
}

// Queries are handed to the shared resource helper with this class's record and vector attribute.
intptr_t YCursorQuery(void* object, PK_Attribute query, intptr_t arg) {
    return yresattr::queryPassOn(object, query, arg, YCursorClassRec, YA_CursorVec);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YCursorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('C', 'U'),
    .name = "cursor",
    .datatype = DT_cursor,
    .classfunc = YCursorClassFunc,
    .queryfunc = YCursorQuery,
};
