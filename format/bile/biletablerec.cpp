// The packed entries of a table field's records in binary dialog files, field by field in
// the 32-bit little-endian layout: lines (9 bytes), rows (18), plain cells (10) and cells
// with attributes of their own (37). Pointers travel as marks: 1 when a record follows.
#include "file/lebytes.h"
#include "format/bile/biletable_int.h"
#include "object/core/class.h"
#include "object/core/types.h"

namespace ybiletable {

namespace {

bool follows(uint32_t xflags, unsigned attribute) {
    return YTableFollows(xflags, 1u << attribute, 6);
}

// An identifier as the file carries it: a follower's is its source's and goes as 0.
uint32_t idWord(const YTableCellEx& c, unsigned attribute, PK_ID id) {
    return follows(c.xflags, attribute) ? 0 : id;
}

// What of a userdata value can live in a file: the datatype and its word.
bool storable(PK_Type type) {
    return (type >= DT_void && type <= 15) || YTypeIsObject(type);
}
bool transient(PK_Type type) {
    return type == DT_pointer || type == DT_deferred || type == DT_pending;
}

void encodeUserdata(const YTableCellEx& c, uint8_t* out) {
    PK_Type type = c.udType;
    uint32_t word = c.userdata.u;
    if (follows(c.xflags, YTX_USERDATA) || transient(type)) {
        type = DT_void;
        word = 0;
    } else if (type == DT_string) {
        word = c.userdata.s != nullptr;
    }
    out[0] = type;
    YStore32(out + 19, word);
}

} // namespace

bool OwnContent(const YTableCell& c) {
    return c.content && !YTableFollows(c.flags, YTC_INH_CONTENT, 3);
}

bool OwnUserdataText(const YTableCellEx& c) {
    return c.udType == DT_string && c.userdata.s && !follows(c.xflags, YTX_USERDATA);
}

void EncodeLine(const YTableLine& l, uint8_t* out) {
    YStore32(out, l.flags);
    out[4] = l.lineWidth;
    YStore16(out + 5, l.size);
    YStore16(out + 7, l.index);
}

void EncodeRow(const YTableRow& r, uint8_t* out) {
    YStore32(out, r.flags);
    YStore16(out + 4, r.row);
    YStore16(out + 6, r.capacity);
    YStore16(out + 8, r.count);
    YStore32(out + 10, r.cells != nullptr);
    YStore32(out + 14, r.rowDef != nullptr);
}

void EncodeCell(const YTableCell& c, uint8_t* out) {
    YStore32(out, c.flags);
    YStore16(out + 4, c.col);
    YStore32(out + 6, OwnContent(c));
}

void EncodeFullCell(const YTableCellEx& c, uint8_t* out) {
    EncodeCell(c, out);
    YStore32(out + 10, c.xflags);
    encodeUserdata(c, out + 14);
    YStore16(out + 15, c.maxchars);
    YStore32(out + 17, idWord(c, YTX_FORMAT, c.format));
    YStore32(out + 21, idWord(c, YTX_FGC, c.fgc));
    YStore32(out + 25, idWord(c, YTX_BGC, c.bgc));
    YStore32(out + 29, idWord(c, YTX_FONT, c.font));
}

bool DecodeLine(const uint8_t* in, YTableLine* l) {
    l->flags = YLoad32(in) & (YTL_ALL_MARKS | YTL_VISIBLE | YTL_SIZEABLE | 3u << YTL_ALIGN_SHIFT);
    l->lineWidth = in[4];
    l->size = YLoad16(in + 5);
    l->index = YLoad16(in + 7);
    return (l->flags >> YTL_ALIGN_SHIFT & 3) != 3; // the codes of -1, 0 and 1 only
}

void DecodeRow(const uint8_t* in, YTableRow* r, bool* rowDef, uint16_t* cells) {
    r->flags = YLoad32(in) & YTR_EXTENDED;
    r->row = YLoad16(in + 4);
    r->capacity = r->count = 0; // the stored capacity is not kept
    *cells = YLoad16(in + 8);
    r->cells = nullptr;
    r->rowDef = nullptr;
    *rowDef = YLoad32(in + 14) != 0;
}

void DecodeCell(const uint8_t* in, YTableCell* c, bool* text) {
    c->flags = YLoad32(in) & (YTC_ALL_MARKS | YTC_ACTIVE | YTC_SENSITIVE);
    c->col = YLoad16(in + 4);
    c->content = nullptr;
    *text = YLoad32(in + 6) != 0 && !YTableFollows(c->flags, YTC_INH_CONTENT, 3);
}

bool DecodeFullCell(const uint8_t* in, YTableCellEx* c, bool* text, bool* string) {
    DecodeCell(in, c, text);
    c->xflags = YLoad32(in + 10) & YTX_ALL_MARKS;
    c->maxchars = YLoad16(in + 15);
    // A follower's identifiers and value are its source's: they come with the defaults.
    c->format = follows(c->xflags, YTX_FORMAT) ? 0 : YLoad32(in + 17);
    c->fgc = follows(c->xflags, YTX_FGC) ? 0 : YLoad32(in + 21);
    c->bgc = follows(c->xflags, YTX_BGC) ? 0 : YLoad32(in + 25);
    c->font = follows(c->xflags, YTX_FONT) ? 0 : YLoad32(in + 29);
    const PK_Type type = in[14];
    const uint32_t word = YLoad32(in + 33);
    const bool own = !follows(c->xflags, YTX_USERDATA);
    *string = own && type == DT_string && word;
    c->udType = DT_void;
    c->userdata.p = nullptr;
    if (!storable(type)) {
        c->format = c->fgc = c->bgc = c->font = 0;
        return false;
    }
    if (!own || type == DT_string || transient(type)) return true;
    c->udType = type;
    c->userdata.u = word;
    return true;
}

void NoteFullCell(YTableCellEx* c) {
    YBileNoteId(&c->format, true, &YFormatClassRec);
    YBileNoteId(&c->fgc, true, &YColorClassRec);
    YBileNoteId(&c->bgc, true, &YColorClassRec);
    YBileNoteId(&c->font, true, &YFontClassRec);
    if (YTypeIsObject(c->udType))
        YBileNoteValue(&c->udType, &c->userdata);
    else if (c->udType == DT_attribute)
        c->userdata.u = YBileRebase(c->userdata.u);
}

} // namespace ybiletable
