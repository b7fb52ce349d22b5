// The `font` class: encoding and decoding of font entries (16 bytes plus the face name of
// at most 127 characters), the parser's setter, and the font attributes on the entry of the
// current font key: `.name`, `.size`, `.style`, `.width` and `.height` by scale part.
#include "object/resources/font.h"

#include <cstring>

#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yvaresrc;

namespace {
constexpr const char* kModule = "object/font";
// Masks the six style bits YFONT_BOLD to YFONT_OBLIQUE (1 to 32); YFontEncode drops any higher
// bit, so a style of 0x41 is stored as 0x01.
constexpr uint8_t kStyleBits = 0x3F;
// fontSetValue clears every other flag bit before it re-encodes, so setting any font attribute
// keeps only bits 0 and 1 of the old entry's flags.
constexpr uint32_t kKeptFlags = 0x3; // the flag bits a set takes over from the entry

// The five attributes this class answers itself; any other attribute goes on to the parent through
// passOn.
bool fontOwn(uint32_t attribute) {
    return attribute == YA_name || attribute == YA_size || attribute == YA_style ||
           attribute == YA_width || attribute == YA_height;
}

// `.width` or `.height` by scale part: the factor or offset byte it names.
uint8_t* scalePart(YFontDesc* desc, uint32_t attribute, unsigned which) {
    // Any attribute other than YA_width selects the height bytes, and any part other than the
    // factor selects the offset; fontOwn makes sure only width or height get here.
    bool width = attribute == YA_width, factor = which == YEN_scale_factor;
    if (width) return factor ? &desc->widthFactor : &desc->widthOffset;
    return factor ? &desc->heightFactor : &desc->heightOffset;
}

// Changes one field of the descriptor for the message's attribute. It returns false when the index
// or value is rejected; the descriptor may then be partly changed, but fontSetValue stores
// nothing.
bool fontApply(YMessage* msg, YFontDesc* desc) {
    using namespace yresattr;
    int number = 0;
    unsigned which = 0;
    switch (msg->attribute) {
    case YA_name: {
        // A null name from a missing index or a rejected text fails the set.
        const char* name = noIndex(msg) ? textValue(msg, YFONT_NAME_MAX) : nullptr;
        desc->name = name;
        return name != nullptr;
    }
    case YA_size:
        if (!noIndex(msg) || !intValue(msg, 0, 255, &number)) return false;
        desc->size = static_cast<uint8_t>(number);
        desc->kind = YFONT_SIZED;
        return true;
    case YA_style:
        if (!noIndex(msg) || !enumValue(msg, YEN_face_default, YEN_face_oblique, &which))
            return false;
        // Replaces the whole style with one bit: the face enumeration's distance from
        // YEN_face_bold is the shift, so the face three after bold gives 1 << 3 = 8. fontGetValue
        // maps it back the same way.
        desc->style =
            which == YEN_face_default ? 0 : static_cast<uint8_t>(1u << (which - YEN_face_bold));
        desc->kind = YFONT_SIZED;
        return true;
    default:
        // Only width and height reach here. The index names the scale part, and the value is a
        // byte from 0 to 255.
        if (!enumIndex(msg, YEN_scale_factor, YEN_scale_offset, &which) ||
            !intValue(msg, 0, 255, &number))
            return false;
        *scalePart(desc, msg->attribute, which) = static_cast<uint8_t>(number);
        return true;
    }
}

// Read, modify, write: it starts from the current key's entry, or from the defaults (factors 100,
// kind YFONT_FACE) when there is none, so setting one attribute keeps the others. It re-encodes
// into a stack buffer and stores that for the current key.
int fontSetValue(YMessage* msg) {
    YFontDesc desc;
    if (const YVaresrcEntry* e = yresattr::current(msg->object, YVK_FONT)) YFontEntryRead(e, &desc);
    desc.flags &= kKeptFlags;
    if (!fontApply(msg, &desc)) return 0;
    YFontBuffer buffer;
    if (!YFontEncode(&desc, buffer.entry())) return 0;
    if (!yresattr::storeCurrent(msg->object, YVK_FONT, buffer.entry())) return 0;
    msg->value.flags |= YV_CHANGED;
    YVaresrcChanged(msg->object);
    return 1;
}

// The index is checked before the entry is looked up, so a wrong index fails with 0 even when the
// entry is missing. A missing or unreadable entry answers unavailable().
int fontGetValue(YMessage* msg) {
    using namespace yresattr;
    const YVaresrcEntry* e = current(msg->object, YVK_FONT);
    YFontDesc desc;
    unsigned which = 0;
    if (msg->attribute == YA_width || msg->attribute == YA_height) {
        if (!enumIndex(msg, YEN_scale_factor, YEN_scale_offset, &which)) return 0;
    } else if (!noIndex(msg)) {
        return 0;
    }
    if (!e || !YFontEntryRead(e, &desc)) return unavailable();
    switch (msg->attribute) {
    case YA_name: return answerText(msg, desc.name);
    case YA_size: return answerInt(msg, desc.size);
    case YA_style:
        // Only the lowest set bit is reported: style 9 (bold and italic) answers YEN_face_bold.
        for (unsigned bit = 0; bit < 6; ++bit)
            if (desc.style & 1u << bit) return answerInt(msg, YEN_face_bold + bit, DT_enum);
        return answerInt(msg, YEN_face_default, DT_enum);
    default: return answerInt(msg, *scalePart(&desc, msg->attribute, which));
    }
}
} // namespace

// Layout: the size at byte 0 is 16 plus the name length, bytes 2 and 3 are zero, and the name at
// byte 15 is followed by a terminator. "Arial" gives size 21 with the terminator at byte 20; a
// 127-character name ends at byte 142, the last byte of YFontBuffer.
int YFontEncode(const YFontDesc* desc, YVaresrcEntry* entry) {
    const char* name = desc->name ? desc->name : "";
    // Scanning at most 128 characters is enough to tell a name too long without reading further.
    size_t length = strnlen(name, YFONT_NAME_MAX + 1);
    if (length > YFONT_NAME_MAX || (desc->kind != YFONT_FACE && desc->kind != YFONT_SIZED))
        return Y_RAISE(YE_BadValue, 0);
    YEntryPut16(entry, 0, YFONT_ENTRY_BASE + static_cast<unsigned>(length));
    YEntryPut16(entry, 2, 0);
    YEntryPut8(entry, YFONT_OFF_WFACTOR, desc->widthFactor);
    YEntryPut8(entry, YFONT_OFF_HFACTOR, desc->heightFactor);
    YEntryPut8(entry, YFONT_OFF_WOFFSET, desc->widthOffset);
    YEntryPut8(entry, YFONT_OFF_HOFFSET, desc->heightOffset);
    YEntryPut8(entry, YFONT_OFF_KIND, desc->kind);
    YEntryPut8(entry, YFONT_OFF_SIZE, desc->size);
    YEntryPut8(entry, YFONT_OFF_STYLE, desc->style & kStyleBits);
    YEntryPut32(entry, YFONT_OFF_FLAGS, desc->flags);
    std::memcpy(YEntryData(entry) + YFONT_OFF_NAME, name, length);
    YEntryData(entry)[YFONT_OFF_NAME + length] = 0;
    return 1;
}

// Resets the descriptor to defaults first. It rejects entries shorter than 16 bytes or failing the
// name check, and the name it returns points into the entry itself.
int YFontEntryRead(const YVaresrcEntry* entry, YFontDesc* desc) {
    *desc = YFontDesc{};
    unsigned size = YEntrySize(entry);
    if (size < YFONT_ENTRY_BASE || !YEntryName(entry, YFONT_OFF_NAME, size)) return 0;
    desc->widthFactor = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_WFACTOR));
    desc->heightFactor = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_HFACTOR));
    desc->widthOffset = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_WOFFSET));
    desc->heightOffset = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_HOFFSET));
    desc->kind = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_KIND));
    desc->size = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_SIZE));
    desc->style = static_cast<uint8_t>(YEntryGet8(entry, YFONT_OFF_STYLE));
    desc->flags = YEntryGet32(entry, YFONT_OFF_FLAGS);
    desc->name = YEntryText(entry, YFONT_OFF_NAME);
    return 1;
}

// A null descriptor is passed on as a null entry; otherwise the descriptor is encoded into a stack
// buffer before it is stored.
int YFontSetVariant(PK_ID id, void* locked, unsigned variant, const YFontDesc* desc) {
    if (!desc) return YVaresrcStore(id, locked, &YFontClassRec, kModule, variant, nullptr);
    YFontBuffer buffer;
    if (!YFontEncode(desc, buffer.entry())) return 0;
    return YVaresrcStore(id, locked, &YFontClassRec, kModule, variant, buffer.entry());
}

int YFontClassFunc(YMessage* msg) {
    // User attributes are never handled here, even when their number matches one of the font
    // attributes.
    bool mine = !YAttrIsUser(msg->attribute) && fontOwn(msg->attribute);
    if (msg->number == YM_SETVAL && mine) return fontSetValue(msg);
    if (msg->number == YM_GETVAL && mine) return fontGetValue(msg);
    return yresattr::passOn(msg, YFontClassRec, YA_font);
}

intptr_t YFontQuery(void* object, PK_Attribute query, intptr_t arg) {
    return yresattr::queryPassOn(object, query, arg, YFontClassRec, YA_FontVec);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YFontClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('F', 'O'),
    .name = "font",
    .datatype = DT_font,
    .classfunc = YFontClassFunc,
    .queryfunc = YFontQuery,
};
