// The file form of the entries of each resource class with variants. Colours, fonts, cursors,
// tiles and accelerators keep plain bytes: their file form is the stored entry with its 16-
// and 32-bit fields little-endian. A format entry is {procedure ID, procedure datatype, format
// string with its NUL} (13 bytes and the string). The datatype takes the place of the pending
// procedure name of a live entry: a pending name cannot be carried (such a format is not
// written), and the procedure's object may come later in the file than the format, so its
// datatype is carried rather than asked. A data-exchange entry carries its two lists in records of
// their own (bileresdx.cpp). Messages keep no variants. A file entry is taken only when it is
// exactly what the class itself stores: a known kind, the size that kind requires, a name ending
// with the entry, flags and key numbers within what the setters allow.
#include <cstddef>
#include <cstring>

#include "format/bile/bileobj.h"
#include "format/bile/bileres_int.h"
#include "object/resources/accel.h"
#include "object/resources/color.h"
#include "object/resources/cursor.h"
#include "object/resources/dataexch.h"
#include "object/resources/font.h"
#include "object/resources/message.h"
#include "object/resources/tile.h"

namespace {
using namespace ybileres;

constexpr unsigned kBileresentMaxEntry = 0xFFFF;
constexpr uint32_t kColorFlags =
    YCOLOR_ALPHA | YCOLOR_BW | YCOLOR_GREY | YCOLOR_SPEC | YCOLOR_WHITE;
constexpr unsigned kBileresentFontStyles =
    YFONT_BOLD | YFONT_MEDIUM | YFONT_NORMAL | YFONT_ITALIC | YFONT_ROMAN | YFONT_OBLIQUE;
constexpr unsigned kBileresentModifiers = YACCEL_ALT | YACCEL_CONTROL | YACCEL_SHIFT;

// Whether the entry ends with a name at `offset` of at most `max` characters and its NUL.
bool nameFills(const uint8_t* in, unsigned size, unsigned offset, unsigned max) {
    if (size <= offset) return false;
    return std::memchr(in + offset, 0, size - offset) == in + size - 1 && size - 1 - offset <= max;
}

// --- plain entries ---------------------------------------------------------------------------

// A 16- or 32-bit field of a plain entry.
struct Wide {
    unsigned offset, width;
};
struct ColorWide {
    static constexpr Wide fields[] = {{YCOLOR_OFF_FLAGS, 4}, {YCOLOR_OFF_ALPHA, 4}};
};
struct FontWide {
    static constexpr Wide fields[] = {{YFONT_OFF_FLAGS, 4}};
};
struct TileWide {
    static constexpr Wide fields[] = {{YTILE_OFF_HEIGHT, 2}, {YTILE_OFF_WIDTH, 2}};
};
struct NoWide {
    static constexpr Wide fields[1] = {{0, 0}};
};

unsigned plainSize(const YVaresrcEntry* e) {
    return YEntrySize(e);
}

template <typename W>
void plainEncode(const YVaresrcEntry* e, uint8_t* out) {
    const unsigned size = YEntrySize(e);
    std::memcpy(out + YENTRY_HEADER, YEntryData(e) + YENTRY_HEADER, size - YENTRY_HEADER);
    for (const Wide& w : W::fields) {
        if (!w.width || w.offset + w.width > size) continue;
        if (w.width == 2) YStore16(out + w.offset, YEntryGet16(e, w.offset));
        if (w.width == 4) YStore32(out + w.offset, YEntryGet32(e, w.offset));
    }
}

template <typename W>
void plainDecode(const uint8_t* in, unsigned size, YVaresrcEntry* out) {
    std::memcpy(YEntryData(out) + YENTRY_HEADER, in + YENTRY_HEADER, size - YENTRY_HEADER);
    for (const Wide& w : W::fields) {
        if (w.width == 2) YEntryPut16(out, w.offset, YLoad16(in + w.offset));
        if (w.width == 4) YEntryPut32(out, w.offset, YLoad32(in + w.offset));
    }
}

unsigned checkColor(const uint8_t* in, unsigned size) {
    if (size < YCOLOR_ENTRY_BASE) return 0;
    const uint32_t flags = YLoad32(in + YCOLOR_OFF_FLAGS);
    const unsigned kind = in[YCOLOR_OFF_KIND];
    if ((flags & ~kColorFlags) || YLoad32(in + YCOLOR_OFF_ALPHA) > 0xFF) return 0;
    bool sound = false;
    if (!(flags & YCOLOR_SPEC))
        sound = kind == 0 && size == YCOLOR_ENTRY_BASE;
    else if (kind == YCOLOR_RGB || kind == YCOLOR_HLS)
        sound = size == YCOLOR_ENTRY_BASE + 3;
    else
        sound = kind == YCOLOR_NAME && nameFills(in, size, YCOLOR_OFF_SPEC, YCOLOR_NAME_MAX);
    return sound ? size : 0;
}

unsigned checkFont(const uint8_t* in, unsigned size) {
    if (size < YFONT_ENTRY_BASE) return 0;
    const unsigned kind = in[YFONT_OFF_KIND];
    const bool sound = (kind == YFONT_FACE || kind == YFONT_SIZED) &&
                       !(in[YFONT_OFF_STYLE] & ~kBileresentFontStyles) &&
                       nameFills(in, size, YFONT_OFF_NAME, YFONT_NAME_MAX);
    return sound ? size : 0;
}

unsigned checkCursor(const uint8_t* in, unsigned size) {
    if (size <= YCURSOR_OFF_KIND) return 0;
    const unsigned kind = in[YCURSOR_OFF_KIND];
    if (kind == YCURSOR_NAMED)
        return nameFills(in, size, YCURSOR_OFF_NAME, YCURSOR_NAME_MAX) ? size : 0;
    if (kind != YCURSOR_BITMAP || size < YCURSOR_OFF_PLANES) return 0;
    const unsigned plane = YBitmapRowBytes(in[YCURSOR_OFF_WIDTH]) * in[YCURSOR_OFF_HEIGHT];
    return size == YCURSOR_OFF_PLANES + 2 * plane ? size : 0;
}

unsigned checkTile(const uint8_t* in, unsigned size) {
    if (size <= YTILE_OFF_KIND) return 0;
    const unsigned kind = in[YTILE_OFF_KIND];
    if (kind == YTILE_NAMED) return nameFills(in, size, YTILE_OFF_NAME, YTILE_NAME_MAX) ? size : 0;
    const size_t bits =
        size_t{YBitmapRowBytes(YLoad16(in + YTILE_OFF_WIDTH))} * YLoad16(in + YTILE_OFF_HEIGHT);
    return kind == YTILE_BITMAP && size == YTILE_OFF_BITS + bits ? size : 0;
}

unsigned checkAccel(const uint8_t* in, unsigned size) {
    if (size < YACCEL_OFF_KEY || (in[YACCEL_OFF_MODIFIERS] & ~kBileresentModifiers)) return 0;
    bool sound = false;
    switch (in[YACCEL_OFF_KIND]) {
    case YACCEL_MNEMONIC: sound = size == YACCEL_OFF_KEY; break;
    case YACCEL_CHAR: sound = size == YACCEL_OFF_KEY + 1; break;
    case YACCEL_KEY:
        sound = size == YACCEL_OFF_KEY + 1 && in[YACCEL_OFF_KEY] >= 1 &&
                in[YACCEL_OFF_KEY] <= YACCEL_KEY_LAST;
        break;
    case YACCEL_STRING: sound = nameFills(in, size, YACCEL_OFF_KEY, YACCEL_NAME_MAX); break;
    default: break;
    }
    return sound ? size : 0;
}

// --- formats ---------------------------------------------------------------------------------

enum : unsigned { kFmtId = 4, kFmtType = 8, kFmtString = 12 };
constexpr unsigned kStoredString = offsetof(YFormatEntry, format);

const YFormatEntry* formatOf(const YVaresrcEntry* e) {
    return reinterpret_cast<const YFormatEntry*>(e);
}

// As the format class stores them: whole multiples of 8 bytes.
size_t storedFormatSize(size_t length) {
    return (kStoredString + length + 1 + 7) / 8 * 8;
}

// The procedure as carried: {ID, datatype}, both 0 for the built-in procedure; false for a
// procedure that cannot be carried (a label still pending).
bool procedureWords(const YTypedSlot& slot, uint32_t* id, uint32_t* type) {
    *id = *type = 0;
    if (slot.type == DT_void) return true;
    if (!YTypeIsObject(slot.type)) return false;
    if (slot.v.id) {
        *id = slot.v.id;
        *type = slot.type;
    }
    return true;
}

unsigned formatSize(const YVaresrcEntry* e) {
    const unsigned size = YEntrySize(e);
    uint32_t id = 0, type = 0;
    if (size <= kStoredString || !procedureWords(formatOf(e)->procedure, &id, &type)) return 0;
    const size_t length = strnlen(YEntryText(e, kStoredString), size - kStoredString);
    if (length == size - kStoredString) return 0; // no NUL inside the entry
    return static_cast<unsigned>(kFmtString + length + 1);
}

void formatEncode(const YVaresrcEntry* e, uint8_t* out) {
    uint32_t id = 0, type = 0;
    procedureWords(formatOf(e)->procedure, &id, &type);
    YStore32(out + kFmtId, id);
    YStore32(out + kFmtType, type);
    const char* text = YEntryText(e, kStoredString);
    std::memcpy(out + kFmtString, text, std::strlen(text) + 1);
}

unsigned checkFormat(const uint8_t* in, unsigned size) {
    if (size <= kFmtString || std::memchr(in + kFmtString, 0, size - kFmtString) != in + size - 1)
        return 0;
    const uint32_t id = YLoad32(in + kFmtId), type = YLoad32(in + kFmtType);
    if (id ? !YTypeIsObject(type) : type != 0) return 0;
    const size_t stored = storedFormatSize(size - kFmtString - 1);
    return stored <= kBileresentMaxEntry ? static_cast<unsigned>(stored) : 0;
}

void formatDecode(const uint8_t* in, unsigned size, YVaresrcEntry* out) {
    std::memset(YEntryData(out) + YENTRY_HEADER, 0, YEntrySize(out) - YENTRY_HEADER);
    auto* f = reinterpret_cast<YFormatEntry*>(out);
    const PK_ID id = YLoad32(in + kFmtId);
    f->procedure = YTypedSlot{};
    if (id) {
        f->procedure.type = static_cast<PK_Type>(YLoad32(in + kFmtType));
        f->procedure.v.id = id;
    }
    std::memcpy(YEntryData(out) + kStoredString, in + kFmtString, size - kFmtString);
}

void formatNote(YVaresrcEntry* e) {
    YTypedSlot& slot = reinterpret_cast<YFormatEntry*>(e)->procedure;
    YBileNoteValue(&slot.type, &slot.v);
}

// --- data exchange ---------------------------------------------------------------------------

const YDataexchEntry* dxOf(const YVaresrcEntry* e) {
    return reinterpret_cast<const YDataexchEntry*>(e);
}

unsigned dxSize(const YVaresrcEntry*) {
    return DX_FILE_SIZE;
}

void dxEncode(const YVaresrcEntry* e, uint8_t* out) {
    const YDataexchEntry* d = dxOf(e);
    YStore32(out + DX_TYPES, d->typeCount != 0);
    YStore16(out + DX_TYPE_COUNT, d->typeCount);
    YStore16(out + DX_TYPE_CAP, d->typeCapacity);
    YStore32(out + DX_ACTIONS, d->actionCount != 0);
    YStore16(out + DX_ACTION_COUNT, d->actionCount);
    YStore16(out + DX_ACTION_CAP, d->actionCapacity);
}

unsigned checkDx(const uint8_t* in, unsigned size) {
    if (size != DX_FILE_SIZE) return 0;
    const unsigned types = YLoad16(in + DX_TYPE_COUNT), actions = YLoad16(in + DX_ACTION_COUNT);
    const bool sound =
        YLoad32(in + DX_TYPES) == (types != 0) && YLoad16(in + DX_TYPE_CAP) >= types &&
        YLoad32(in + DX_ACTIONS) == (actions != 0) && YLoad16(in + DX_ACTION_CAP) >= actions;
    return sound ? sizeof(YDataexchEntry) : 0;
}

// The lists are read from their records into the empty entry.
void dxDecode(const uint8_t*, unsigned, YVaresrcEntry* out) {
    std::memset(YEntryData(out) + YENTRY_HEADER, 0, sizeof(YDataexchEntry) - YENTRY_HEADER);
}

// --- messages --------------------------------------------------------------------------------

unsigned noSize(const YVaresrcEntry*) {
    return 0;
}
unsigned noCheck(const uint8_t*, unsigned) {
    return 0;
}

const EntryKind kBileresentKinds[] = {
    {&YColorClassRec, plainSize, plainEncode<ColorWide>, checkColor, plainDecode<ColorWide>,
     nullptr},
    {&YFontClassRec, plainSize, plainEncode<FontWide>, checkFont, plainDecode<FontWide>, nullptr},
    {&YCursorClassRec, plainSize, plainEncode<NoWide>, checkCursor, plainDecode<NoWide>, nullptr},
    {&YTileClassRec, plainSize, plainEncode<TileWide>, checkTile, plainDecode<TileWide>, nullptr},
    {&YAcceleratorClassRec, plainSize, plainEncode<NoWide>, checkAccel, plainDecode<NoWide>,
     nullptr},
    {&YFormatClassRec, formatSize, formatEncode, checkFormat, formatDecode, formatNote},
    {&YDataexchClassRec, dxSize, dxEncode, checkDx, dxDecode, nullptr},
    {&YMessageClassRec, noSize, nullptr, noCheck, nullptr, nullptr},
};

} // namespace

const ybileres::EntryKind* ybileres::kindOf(const YClassRecord* cls) {
    for (; cls; cls = cls->parent)
        for (const EntryKind& k : kBileresentKinds)
            if (k.cls == cls) return &k;
    return nullptr;
}
