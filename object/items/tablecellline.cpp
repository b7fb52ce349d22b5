// Table fields: the row and column attributes (size, line width, alignment, visible,
// sizeable) of one line or, at index 0, of the axis default line that every line without a
// value of its own follows.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablemeth.h"

using ytcell::kModule;

uint32_t ytcell::lineStored(const YTableLine& l, LineKind kind) {
    switch (kind) {
    case ytcell::kSize: return l.size;
    case ytcell::kLineWidth: return l.lineWidth;
    case ytcell::kAlignment: return (l.flags >> YTL_ALIGN_SHIFT) & 3u;
    case ytcell::kVisible: return (l.flags & YTL_VISIBLE) != 0;
    default: return (l.flags & YTL_SIZEABLE) != 0;
    }
}

// Narrows without checking: size keeps its low 16 bits and line width its low 8. Alignment is
// shifted in unmasked, so `v` must fit in two bits; storedValue only yields 0..2 for it. Any kind
// other than the first four writes the sizeable bit.
void ytcell::storeLine(YTableLine* l, LineKind kind, uint32_t v) {
    switch (kind) {
    case ytcell::kSize: l->size = uint16_t(v); break;
    case ytcell::kLineWidth: l->lineWidth = uint8_t(v); break;
    case ytcell::kAlignment:
        l->flags = (l->flags & ~(3u << YTL_ALIGN_SHIFT)) | (v << YTL_ALIGN_SHIFT);
        break;
    case ytcell::kVisible: l->flags = v ? l->flags | YTL_VISIBLE : l->flags & ~YTL_VISIBLE; break;
    default: l->flags = v ? l->flags | YTL_SIZEABLE : l->flags & ~YTL_SIZEABLE; break;
    }
}

namespace {

// The line index of a message (none is 0) within 0..last; false after the error.
bool lineIndex(const YMessage* msg, int last, int* index) {
    *index = 0;
    if (msg->index.type == DT_integer)
        *index = msg->index.v.i;
    else if (msg->index.type != DT_void)
        return Y_RAISE(YE_IndexType, 0);
    // `last` is count + 1 for a set, which allows appending exactly one line, and count for a
    // reset. The 0xFFFF cap matches the uint16_t casts at the call sites.
    if (*index < 0 || *index > last || *index > 0xFFFF) return Y_RAISE(YE_IndexRange, 0);
    return true;
}

// Checks the message's value and gives its stored form; false after the error.
bool storedValue(const YValue& v, ytcell::LineKind kind, uint32_t* out) {
    // Visible and sizeable take a boolean; size, line width and alignment take an integer.
    const bool flag = kind == ytcell::kVisible || kind == ytcell::kSizeable;
    if (v.type != (flag ? DT_boolean : DT_integer)) return Y_RAISE(YE_TypeClash, 0);
    const int32_t i = v.v.i;
    // Alignment -1..1 is stored reversed as 1 - i. For example -1 becomes 2, 0 becomes 1 and 1
    // becomes 0, so all three fit the two flag bits.
    if ((kind == ytcell::kSize && (i < 0 || i > 0xFFFF)) ||
        (kind == ytcell::kLineWidth && (i < 0 || i > 0xFF)) ||
        (kind == ytcell::kAlignment && (i < -1 || i > 1)))
        return Y_RAISE(YE_RangeErr, 0);
    *out = kind == ytcell::kAlignment ? uint32_t(1 - i) : flag ? uint32_t(i != 0) : uint32_t(i);
    return true;
}

// After a change of the axis default every line that follows it takes the new value.
void passOnDefault(YTableAxis* a, ytcell::LineKind kind) {
    // Bit `kind` of a line's flags is its inherited mark for that attribute. A reset to the
    // default sets both this mark and the mark shifted by 5. Lines that YTableFollows reports as
    // following get the default's new value copied in.
    const uint32_t mark = 1u << kind;
    for (unsigned k = 0; k < a->lineCount; ++k)
        if (YTableFollows(a->lines[k].flags, mark, 5))
            ytcell::storeLine(&a->lines[k], kind, ytcell::lineStored(a->def, kind));
}

} // namespace

int YTableSetRowColAttr(YMessage* msg, void* table, int axisNo, bool noUpdate) {
    // Cleared first, so that the caller sees YV_CHANGED only for a change made by this call.
    msg->value.flags &= ~uint32_t{YV_CHANGED};
    const ytcell::LineKind kind = ytcell::lineKind(msg->attribute);
    YTableAxis* a = &ytcell::store(table)->axis[axisNo];
    int index = 0;
    if (!lineIndex(msg, a->count + 1, &index)) return 0;
    uint32_t v = 0;
    // The value is checked before any line is added, so a wrong value leaves the axis untouched.
    if (!storedValue(msg->value, kind, &v)) return 0;
    // An index one past the count appends a line. For example, with count 3 a set at index 4 makes
    // count 4 and queues the count attribute.
    const bool append = index == a->count + 1;
    YTableLine* line = index == 0 ? &a->def : YTableAddLine(a, uint16_t(index));
    // YTableAddLine failing returns 0 without a raise here.
    if (!line) return 0;
    if (append) {
        a->defaults &= ~uint32_t{YTAD_COUNT};
        ++a->count;
        ytcell::queue(table, ytcell::countAttr(axisNo), 0, 0, noUpdate);
    }
    // Compared before the store, so that a set to the same value changes only the marks and sends
    // no notice.
    const bool changed = ytcell::lineStored(*line, kind) != v;
    // Clearing the mark makes the value the line's own, even when unchanged, so a later change of
    // the default skips this line.
    line->flags &= ~(1u << kind);
    ytcell::storeLine(line, kind, v);
    if (!changed) return 1;
    if (kind == ytcell::kVisible) YTableClearMarks(table);
    msg->value.flags |= YV_CHANGED;
    ytcell::queue(table, msg->attribute, index, 0, noUpdate);
    // Only a change of the default is passed on to the lines that follow it.
    if (index == 0) passOnDefault(a, kind);
    return 1;
}

int YTableResetRowColAttr(YMessage* msg, void* table, int axisNo) {
    const ytcell::LineKind kind = ytcell::lineKind(msg->attribute);
    YTableAxis* a = &ytcell::store(table)->axis[axisNo];
    int index = 0;
    if (!lineIndex(msg, a->count, &index)) return 0;
    YTableLineCursor cur{};
    YTableLookupRowCol(a, uint16_t(index), &cur);
    // A line without its own record already follows the default: there is nothing to reset.
    if (index && cur.noOwnRecord) return 1;
    auto* line = const_cast<YTableLine*>(cur.line);
    const YTableLine* model = nullptr;
    if (msg->modelObject) {
        const YTableAxis* m = &YTablefieldPartOf(msg->modelObject)->store.axis[axisNo];
        YTableLineCursor mc{};
        // The model's line is looked up only within the model's count. Otherwise `mc` stays zeroed
        // and no model is used.
        if (index <= m->count) YTableLookupRowCol(m, uint16_t(index), &mc);
        if (mc.valid && (index == 0 || !mc.noOwnRecord)) model = mc.line;
    }
    const uint32_t mark = 1u << kind;
    // The model is copied only when its value is its own rather than followed.
    const bool fromModel = model && !YTableFollows(model->flags, mark, 5);
    const uint32_t old = ytcell::lineStored(*line, kind);
    // The default line without a model keeps its stored value; only its marks change.
    if (fromModel || index)
        ytcell::storeLine(line, kind, ytcell::lineStored(fromModel ? *model : a->def, kind));
    // A model copy sets the mark and clears the shifted one, so the line holds its own copy.
    // Otherwise both are set, and the line follows the default again.
    line->flags = fromModel ? (line->flags | mark) & ~(mark << 5) : line->flags | mark | mark << 5;
    if (ytcell::lineStored(*line, kind) == old) return 1;
    msg->value.flags |= YV_CHANGED;
    ytcell::queue(table, msg->attribute, index, 0, false);
    if (index == 0) passOnDefault(a, kind);
    return 1;
}
