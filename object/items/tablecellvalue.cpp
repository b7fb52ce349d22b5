// Table fields: checking and copying a cell value before it is stored, and storing it with
// the cell's inherited mark cleared and its old own value released.
#include "object/items/tablecellvalue.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/slot.h"
#include "object/items/tablecell_int.h"

namespace ytcell {

namespace {

// Whether the cell's extended attribute `mark` is the cell's own, not its source's.
bool ownExt(const YTableCursor* cur, unsigned mark) {
    return cur && !cur->foreignExt && !YTableFollows(cur->ext->xflags, 1u << mark, 6);
}

// The format assignment: a string or text changes the cell's own unnamed format, or makes a
// new one when the format is not the cell's (the source's is left alone).
int makeFormat(void* table, const YTableCursor* cur, YValue* value, NewValue* out) {
    const PK_ID owner = idOf(table);
    const bool own = ownExt(cur, YTX_FORMAT);
    const bool inherited = !cur || cur->foreignExt || (cur->ext->xflags & (1u << YTX_FORMAT)) != 0;
    out->oldFormat = cur ? cur->ext->format : store(table)->global.format;
    out->ref = out->oldFormat;
    // With the table's format function the string goes into a new format first, so that a
    // failure to add the function leaves the cell's own format untouched.
    const PK_ID func = part(table)->formatfunc;
    const bool twoSteps = func && (value->type == DT_string || value->type == DT_text);
    const uint32_t how = (inherited || twoSteps ? uint32_t{YAF_NEWOBJECT} : 0u) |
                         (own && !twoSteps ? uint32_t{YAF_DROPOLD} : 0u);
    if (!YAssignFormat(&out->ref, value, owner, how, nullptr)) return 0;
    if (twoSteps) {
        const YValue f = YValueId(func, DT_function);
        if (!YAssignFormat(&out->ref, &f, owner, YAF_FUNCTION, nullptr)) {
            YObjectUnref(out->ref, owner);
            out->ref = 0;
            return 0;
        }
        if (own && out->oldFormat) YObjectUnref(out->oldFormat, owner);
    }
    // The new format is the cell's own reference; an old own one was dropped by the
    // assignment when it was replaced, an inherited one is the source's.
    if (out->ref == out->oldFormat && !own && out->ref) YObjectRef(out->ref, owner);
    out->refHeld = out->ref && !(own && out->ref == out->oldFormat);
    return 1;
}

int makeRef(void* table, PK_Attribute attr, YValue* value, NewValue* out) {
    const PK_ID owner = idOf(table);
    const int ok = attr == YA_font ? YAssignFont(&out->ref, value, owner)
                                   : YAssignColor(&out->ref, value, owner);
    out->refHeld = out->ref != 0;
    return ok;
}

int makeText(void* table, const YTableCursor* cur, YValue* value, NewValue* out) {
    if (cur && !cur->noOwnCell && !YTableFollows(cur->cell->flags, YTC_INH_CONTENT, 3) &&
        value->type == DT_string && value->v.s && value->v.s == cur->cell->content) {
        out->text = value->v.s;
        return 1;
    }
    if (!YAssignString(&out->text, value, idOf(table))) return 0;
    out->ownText = true;
    return 1;
}

} // namespace

int makeValue(void* table, const YTableCursor* cur, PK_Attribute attr, YValue* value,
              NewValue* out) {
    out->attr = attr;
    switch (attr) {
    case YA_active:
    case YA_sensitive:
        if (value->type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        out->bit = value->v.i ? (attr == YA_active ? YTC_ACTIVE : YTC_SENSITIVE) : 0u;
        return 1;
    case YA_maxchars:
        if (value->type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
        out->maxchars = static_cast<uint16_t>(value->v.u); // low 16 bits, no range check
        return 1;
    case YA_content: return makeText(table, cur, value, out);
    case YA_format: return makeFormat(table, cur, value, out);
    case YA_fgc:
    case YA_bgc:
    case YA_font: return makeRef(table, attr, value, out);
    case YA_userdata: return YValueAssign(idOf(table), &out->userdata, value, 0);
    default: return 0;
    }
}

void dropValue(void* table, NewValue* v) {
    const PK_ID owner = idOf(table);
    if (v->ownText) v->text = static_cast<char*>(YMemFree(v->text));
    v->ownText = false;
    if (v->attr == YA_userdata) YValueRelease(owner, &v->userdata);
    if (v->refHeld) YObjectUnref(v->ref, owner);
    v->ref = 0;
    v->refHeld = false;
}

namespace {

bool storeBit(YTableCell* cell, const NewValue* v) {
    const uint32_t valueBit = v->attr == YA_active ? YTC_ACTIVE : YTC_SENSITIVE;
    const uint32_t old = cell->flags;
    cell->flags = (old & ~(valueBit | cellMark(v->attr))) | v->bit;
    return (old & valueBit) != v->bit;
}

bool storeText(YTableCell* cell, NewValue* v) {
    const bool follows = YTableFollows(cell->flags, YTC_INH_CONTENT, 3);
    cell->flags &= ~uint32_t{YTC_INH_CONTENT};
    if (cell->content == v->text) return false;
    if (!follows) YMemFree(cell->content);
    cell->content = v->text;
    v->ownText = false;
    return true;
}

PK_ID* refSlot(YTableCellEx* x, PK_Attribute attr) {
    switch (attr) {
    case YA_format: return &x->format;
    case YA_fgc: return &x->fgc;
    case YA_bgc: return &x->bgc;
    default: return &x->font;
    }
}

// The format assignment has already dropped an own old format it replaced.
bool storeRef(PK_ID owner, YTableCellEx* x, NewValue* v) {
    const uint32_t mark = 1u << extMark(v->attr);
    const bool follows = YTableFollows(x->xflags, mark, 6);
    PK_ID* slot = refSlot(x, v->attr);
    const PK_ID old = *slot;
    x->xflags &= ~mark;
    if (v->attr == YA_format) {
        *slot = v->ref;
        v->ref = 0;
        v->refHeld = false;
        return true;
    }
    if (old && !follows) YObjectUnref(old, owner);
    *slot = v->ref;
    v->ref = 0;
    v->refHeld = false;
    return old != *slot;
}

bool storeExt(PK_ID owner, YTableCellEx* x, NewValue* v) {
    switch (v->attr) {
    case YA_maxchars: {
        x->xflags &= ~(1u << YTX_MAXCHARS);
        const bool changed = x->maxchars != v->maxchars;
        x->maxchars = v->maxchars;
        return changed;
    }
    case YA_userdata:
        if (!YTableFollows(x->xflags, 1u << YTX_USERDATA, 6))
            YValueRelease(owner, &x->udType, &x->userdata);
        x->xflags &= ~(1u << YTX_USERDATA);
        x->udType = v->userdata.type;
        x->userdata = v->userdata.v;
        v->userdata = YTypedSlot{};
        return true;
    default: return storeRef(owner, x, v);
    }
}

} // namespace

bool storeValue(void* table, YTableCell* cell, NewValue* v) {
    switch (v->attr) {
    case YA_active:
    case YA_sensitive: return storeBit(cell, v);
    case YA_content: return storeText(cell, v);
    default: return storeExt(idOf(table), static_cast<YTableCellEx*>(cell), v);
    }
}

} // namespace ytcell
