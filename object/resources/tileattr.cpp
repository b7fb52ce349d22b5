// The attributes of a tile on the entry of the current tile key: `.name` (a predefined
// tile), `.width` and `.height` (the pattern keeps what fits), and `.pattern`, the bit
// pattern as text ("#" a set bit), as a whole or one row at a time.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/types.h"
#include "object/resources/tile.h"
#include "object/resources/varesrcattr.h"

using namespace yresattr;

namespace {
constexpr unsigned kMaxText = 0xFFFF;

// A tile's pattern, decoded from the current entry or being built.
struct TileattrPattern {
    YTileDesc desc;
    const uint8_t* bits = nullptr;
};

// Rows start every YBitmapRowBytes(width) bytes and column 0 is the top bit of a row's first byte;
// column 10 reads byte 1 of the row with mask 0x80 >> 2 = 0x20.
bool tileattrBitAt(const uint8_t* bits, unsigned width, unsigned row, unsigned column) {
    return bits[row * YBitmapRowBytes(width) + column / 8] & (0x80u >> (column % 8));
}
void tileattrSetBit(uint8_t* bits, unsigned width, unsigned row, unsigned column) {
    bits[row * YBitmapRowBytes(width) + column / 8] |= static_cast<uint8_t>(0x80u >> (column % 8));
}

// Looks up the current tile key, then key 0. When no entry is found, p keeps its defaults: kind
// YTILE_NAMED, size 0x0 and null bits. The callers rely on those defaults. The bits point into the
// object's entry list and stay valid only until the entries change.
bool currentPattern(void* object, TileattrPattern* p) {
    const YVaresrcEntry* e = current(object, YVK_TILE);
    return e && YTileEntryRead(e, &p->desc, &p->bits);
}

// Stores a tile under the current key and rebuilds it; false after an error.
bool tileattrStore(YMessage* msg, const YTileDesc& desc, const uint8_t* bits) {
    // The built entry is copied into the list, since storeCurrent passes no `out`. So it is freed
    // whether or not the store worked. The change flag and notification follow only a successful
    // store.
    YVaresrcEntry* e = YTileBuild(&desc, bits);
    bool ok = e && storeCurrent(msg->object, YVK_TILE, e);
    YMemFree(e);
    if (!ok) return false;
    msg->value.flags |= YV_CHANGED;
    YVaresrcChanged(msg->object);
    return true;
}

// A cleared bitmap of the new size with the bits of the old pattern that fit.
uint8_t* resized(const TileattrPattern& old, unsigned width, unsigned height) {
    // The extra byte keeps the request non-zero for a 0-wide or 0-high pattern. The calloc leaves
    // every bit clear.
    auto* bits = static_cast<uint8_t*>(YMemCalloc(size_t{YBitmapRowBytes(width)} * height + 1));
    // A named tile, or no tile at all, yields an all-clear bitmap.
    if (!bits || old.desc.kind != YTILE_BITMAP) return bits;
    // Only the overlap is copied. Going from 10x4 to 6x8 keeps columns 0..5 of rows 0..3; the new
    // rows stay clear.
    for (unsigned r = 0; r < height && r < old.desc.height; ++r)
        for (unsigned c = 0; c < width && c < old.desc.width; ++c)
            if (tileattrBitAt(old.bits, old.desc.width, r, c)) tileattrSetBit(bits, width, r, c);
    return bits;
}

// Handles both `.width` and `.height`; the attribute picks which field gets the new number.
int tileattrSetSize(YMessage* msg) {
    int number = 0;
    if (!noIndex(msg) || !intValue(msg, 0, 0xFFFF, &number)) return 0;
    TileattrPattern old;
    // The result is ignored on purpose. Without a bitmap entry, old keeps kind YTILE_NAMED, so the
    // new pattern starts at 0x0 and only the set dimension is non-zero.
    currentPattern(msg->object, &old);
    YTileDesc desc;
    desc.kind = YTILE_BITMAP;
    desc.width = old.desc.kind == YTILE_BITMAP ? old.desc.width : 0;
    desc.height = old.desc.kind == YTILE_BITMAP ? old.desc.height : 0;
    (msg->attribute == YA_width ? desc.width : desc.height) = static_cast<uint16_t>(number);
    // The size is checked before anything is allocated. An entry that could not be stored raises
    // BadValue.
    if (YTileEntrySize(&desc) > 0xFFFF) return Y_RAISE(YE_BadValue, 0);
    uint8_t* bits = resized(old, desc.width, desc.height);
    bool ok = bits && tileattrStore(msg, desc, bits);
    YMemFree(bits);
    return ok;
}

// Row k (1..height) or, without index (k 0), every row from the first.
int setPattern(YMessage* msg) {
    TileattrPattern old;
    // A pattern can only be written over an existing bitmap tile; set the width or height first.
    if (!currentPattern(msg->object, &old) || old.desc.kind != YTILE_BITMAP) return unavailable();
    unsigned width = old.desc.width, height = old.desc.height, row = 0;
    // The row index is 1-based.
    if (msg->index.type == DT_integer) {
        if (msg->index.v.i < 1 || msg->index.v.i > static_cast<int>(height))
            return Y_RAISE(YE_IndexRange, 0);
        row = static_cast<unsigned>(msg->index.v.i);
    } else if (!noIndex(msg)) {
        return 0;
    }
    const char* text = textValue(msg, kMaxText);
    if (!text) return 0;
    uint8_t* bits = resized(old, width, height);
    if (!bits) return 0;
    unsigned first = row ? row - 1 : 0, rows = row ? 1 : height;
    // Only the target rows are cleared first, so text shorter than those rows leaves the rest
    // clear. Rows outside the target keep their old bits.
    std::memset(bits + first * YBitmapRowBytes(width), 0, size_t{rows} * YBitmapRowBytes(width));
    size_t length = std::strlen(text);
    // The text fills the target rows row by row. For width 3, "#  ##" sets column 0 of row first,
    // then columns 0 and 1 of row first+1. Any character other than '#' leaves a bit clear. Text
    // beyond the target rows is ignored, and a width of 0 sets nothing.
    for (size_t k = 0; width && k < length && k < size_t{width} * rows; ++k)
        if (text[k] == '#')
            tileattrSetBit(bits, width, first + static_cast<unsigned>(k / width), k % width);
    bool ok = tileattrStore(msg, old.desc, bits);
    YMemFree(bits);
    return ok;
}

// Replaces the whole entry with a named one, so any bit pattern under this key is dropped.
int tileattrSetName(YMessage* msg) {
    const char* name = noIndex(msg) ? textValue(msg, YTILE_NAME_MAX) : nullptr;
    if (!name) return 0;
    YTileDesc desc;
    desc.kind = YTILE_NAMED;
    desc.name = name;
    return tileattrStore(msg, desc, nullptr);
}

// The rows as text, in a buffer that the next answer overwrites.
const char* patternText(const TileattrPattern& p, unsigned first, unsigned rows) {
    // One buffer is shared by all calls and grows as needed. When the realloc fails, the old
    // buffer stays in place.
    static char* buffer = nullptr;
    // The text has one character per bit and no row separators: width 4 and 3 rows give 12
    // characters.
    size_t length = size_t{p.desc.width} * rows;
    char* grown = static_cast<char*>(YMemRealloc(buffer, length + 1));
    if (!grown) return nullptr;
    buffer = grown;
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < p.desc.width; ++c)
            buffer[size_t{r} * p.desc.width + c] =
                tileattrBitAt(p.bits, p.desc.width, first + r, c) ? '#' : ' ';
    buffer[length] = 0;
    return buffer;
}

int getPattern(YMessage* msg, const TileattrPattern& p) {
    unsigned first = 0, rows = p.desc.height;
    if (msg->index.type == DT_integer) {
        if (msg->index.v.i < 1 || msg->index.v.i > static_cast<int>(rows))
            return Y_RAISE(YE_IndexRange, 0);
        first = static_cast<unsigned>(msg->index.v.i) - 1;
        rows = 1;
    } else if (!noIndex(msg)) {
        return 0;
    }
    const char* text = patternText(p, first, rows);
    return text ? answerText(msg, text) : 0;
}

int tileattrGetValue(YMessage* msg) {
    TileattrPattern p;
    bool held = currentPattern(msg->object, &p);
    bool bitmap = held && p.desc.kind == YTILE_BITMAP;
    // `.pattern` checks its own optional row index; the other attributes accept none.
    if (msg->attribute == YA_pattern) {
        if (!bitmap) return unavailable();
        return getPattern(msg, p);
    }
    if (!noIndex(msg)) return 0;
    if (msg->attribute == YA_name)
        return held && p.desc.kind == YTILE_NAMED ? answerText(msg, p.desc.name) : unavailable();
    if (!bitmap) return unavailable();
    return answerInt(msg, msg->attribute == YA_width ? p.desc.width : p.desc.height);
}

bool tileattrOwn(uint32_t attribute) {
    return attribute == YA_name || attribute == YA_width || attribute == YA_height ||
           attribute == YA_pattern;
}
} // namespace

int YTileClassFunc(YMessage* msg) {
    // User attributes and attributes this class does not own go to passOn.
    bool mine = !YAttrIsUser(msg->attribute) && tileattrOwn(msg->attribute);
    if (msg->number == YM_GETVAL && mine) return tileattrGetValue(msg);
    if (msg->number == YM_SETVAL && mine) {
        if (msg->attribute == YA_name) return tileattrSetName(msg);
        if (msg->attribute == YA_pattern) return setPattern(msg);
        return tileattrSetSize(msg);
    }
    // Answers the parent-attribute query with YA_tile; every other message goes to the parent
    // class.
    return yresattr::passOn(msg, YTileClassRec, YA_tile);
}
