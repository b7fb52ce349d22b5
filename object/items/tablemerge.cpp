// Table fields: a model's stored values merged into an instance after the model changed.
// Lines, rows and cells the model has and the instance lacks are made, within the instance's
// own counts; a value the instance still inherits takes the model's own value, or follows its
// source when the model's follows too. Values the instance set itself stay.
#include <cstring>

#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

// The three plain values: each flag's value bit, inherited mark; follows mark 3 higher.
constexpr uint32_t kBits[2][2] = {{YTC_ACTIVE, YTC_INH_ACTIVE}, {YTC_SENSITIVE, YTC_INH_SENSITIVE}};

// For each plain flag the instance still inherits: if the model's value follows its own source,
// the instance only gains the follows mark; otherwise it takes the model's value bit and loses the
// follows mark. Flags without the inherited mark were set by the instance and are skipped.
void mergeFlags(YTableCell* to, const YTableCell* from) {
    for (const auto& b : kBits) {
        if (!(to->flags & b[1])) continue;
        if (YTableFollows(from->flags, b[1], 3)) {
            to->flags |= b[1] << 3;
        } else {
            to->flags = (to->flags & ~(b[0] | b[1] << 3)) | (from->flags & b[0]);
        }
    }
}

void mergeContent(YTableCell* to, const YTableCell* from) {
    if (!(to->flags & YTC_INH_CONTENT)) return;
    // A followed content is a pointer shared with its source (takeOver copies it without
    // duplicating), so only a content the instance owned is freed.
    if (!YTableFollows(to->flags, YTC_INH_CONTENT, 3)) YMemFree(to->content);
    // Cleared before either branch so no freed or shared pointer is left behind; a following
    // content stays null until the defaults are applied.
    to->content = nullptr;
    if (YTableFollows(from->flags, YTC_INH_CONTENT, 3)) {
        to->flags |= YTC_FOL_CONTENT;
        return;
    }
    // The instance gets its own copy, so the model's later frees do not touch it; a null model
    // content stays null.
    to->content = from->content ? YMemStrdup(from->content) : nullptr;
    to->flags &= ~YTC_FOL_CONTENT;
}

// An object reference: the model's own is referenced by the instance too.
void mergeRef(PK_ID owner, PK_ID* to, PK_ID from, uint32_t* xflags, unsigned mark, bool own) {
    // `mark` is a bit number in xflags: the bit is the inherited mark and the bit 6 higher is the
    // follows mark.
    const uint32_t m = 1u << mark;
    if (!(*xflags & m)) return;
    // A followed reference was copied by takeOverExt without a reference of its own, so only a
    // reference the instance held itself is dropped.
    if (!YTableFollows(*xflags, m, 6) && *to) YObjectUnref(*to, owner);
    *to = 0;
    // With `own` false the instance follows its source rather than the model.
    if (!own) {
        *xflags |= m << 6;
        return;
    }
    *to = from;
    // The instance becomes a holder of the model's object, matching the unref above on a later
    // merge.
    if (from) YObjectRef(from, owner);
    *xflags &= ~(m << 6);
}

void mergeUserdata(PK_ID owner, YTableCellEx* to, const YTableCellEx* from, bool own) {
    const uint32_t m = 1u << YTX_USERDATA;
    if (!(to->xflags & m)) return;
    // Only a value the instance held itself is released; a followed value is shared with its
    // source.
    if (!YTableFollows(to->xflags, m, 6)) YValueRelease(owner, &to->udType, &to->userdata);
    // Reset to an empty value first so a failed assignment below leaves nothing stale.
    to->udType = DT_void;
    std::memset(&to->userdata, 0, sizeof to->userdata);
    if (!own) {
        to->xflags |= m << 6;
        return;
    }
    YValue v;
    v.type = from->udType;
    v.v = from->userdata;
    // When the copy fails, the instance follows its source instead of keeping a half value.
    if (YValueAssign(owner, &to->udType, &to->userdata, &v, 0))
        to->xflags &= ~(m << 6);
    else
        to->xflags |= m << 6;
}

void mergeExt(PK_ID owner, YTableCellEx* to, const YTableCellEx* from) {
    // True only when the model has an extended record and its value for that mark is its own; a
    // null `from` makes every extended value follow.
    auto own = [from](unsigned mark) {
        return from && !YTableFollows(from->xflags, 1u << mark, 6);
    };
    mergeRef(owner, &to->format, from ? from->format : 0, &to->xflags, YTX_FORMAT, own(YTX_FORMAT));
    mergeRef(owner, &to->fgc, from ? from->fgc : 0, &to->xflags, YTX_FGC, own(YTX_FGC));
    mergeRef(owner, &to->bgc, from ? from->bgc : 0, &to->xflags, YTX_BGC, own(YTX_BGC));
    mergeRef(owner, &to->font, from ? from->font : 0, &to->xflags, YTX_FONT, own(YTX_FONT));
    mergeUserdata(owner, to, from, own(YTX_USERDATA));
    const uint32_t m = 1u << YTX_MAXCHARS;
    if (!(to->xflags & m)) return;
    // `own` true implies `from` is non-null, so the dereference is covered; maxchars is a plain
    // integer and needs no reference.
    if (own(YTX_MAXCHARS)) {
        to->maxchars = from->maxchars;
        to->xflags &= ~(m << 6);
    } else {
        to->xflags |= m << 6;
    }
}

void mergeCell(PK_ID owner, YTableCell* to, bool toExt, const YTableCell* from, bool fromExt) {
    mergeFlags(to, from);
    mergeContent(to, from);
    // Extended values are merged only into an extended instance record; a plain model record
    // passes null, so they all follow.
    if (toExt)
        mergeExt(owner, static_cast<YTableCellEx*>(to),
                 fromExt ? static_cast<const YTableCellEx*>(from) : nullptr);
}

// The built-in default cell: sensitive, everything else empty and inherited.
YTableCellEx builtinCell() {
    // Value-initialised so every pointer, reference and number starts at zero before the marks are
    // set.
    YTableCellEx c{};
    c.flags = YTC_SENSITIVE | YTC_ALL_MARKS;
    c.xflags = YTX_ALL_MARKS;
    c.udType = DT_void;
    return c;
}

// Copies the model line's value of `kind` (a line mark number).
void copyLineValue(YTableLine* to, const YTableLine* from, unsigned kind) {
    // Kinds 0..4 match the line marks; alignment is a two-bit field at YTL_ALIGN_SHIFT, and any
    // other kind past lineWidth, alignment and sizeable is treated as visible.
    switch (kind) {
    case ytcell::kSize: to->size = from->size; break;
    case ytcell::kLineWidth: to->lineWidth = from->lineWidth; break;
    default: {
        const uint32_t mask = kind == ytcell::kAlignment  ? 3u << YTL_ALIGN_SHIFT
                              : kind == ytcell::kSizeable ? uint32_t{YTL_SIZEABLE}
                                                          : uint32_t{YTL_VISIBLE};
        // Only the masked bits change, so the line's marks and other values stay.
        to->flags = (to->flags & ~mask) | (from->flags & mask);
    }
    }
}

} // namespace

// The same rule as for cells, with five line values: mark bit `kind`, follows mark 5 higher.
void YTableMergeLine(YTableLine* instance, const YTableLine* model) {
    for (unsigned kind = 0; kind < 5; ++kind) {
        const uint32_t m = 1u << kind;
        if (!(instance->flags & m)) continue;
        if (YTableFollows(model->flags, m, 5)) {
            instance->flags |= m << 5;
            continue;
        }
        instance->flags &= ~(m << 5);
        copyLineValue(instance, model, kind);
    }
}

void YTableMergeLines(YTableAxis* instance, const YTableAxis* model) {
    for (unsigned k = 0; k < model->lineCount; ++k) {
        const YTableLine& from = model->lines[k];
        // The loop stops at the first model line past the instance's count; the model lines after
        // it are not looked at.
        if (from.index > instance->count) break; // beyond the instance's own lines
        const unsigned had = instance->lineCount;
        YTableLine* to = YTableAddLine(instance, from.index);
        if (!to) return;
        // A grown lineCount means the record was just made, so it starts with every value
        // inherited, visible, width 1 and size 0.
        if (instance->lineCount != had) {
            to->flags = YTL_ALL_MARKS | YTL_VISIBLE;
            to->lineWidth = 1;
            to->size = 0;
        }
        YTableMergeLine(to, &from);
    }
    // Second pass, after all merges: for example, a model line whose size follows leaves the
    // instance line following, and its size becomes the axis default's size here.
    for (unsigned k = 0; k < instance->lineCount; ++k) // what follows takes the axis default
        for (unsigned kind = 0; kind < 5; ++kind)
            if (YTableFollows(instance->lines[k].flags, 1u << kind, 5))
                copyLineValue(&instance->lines[k], &instance->def, kind);
}

int YTableMergeRow(void* table, YTableStore* instance, YTableRow* to, const YTableRow* from) {
    const PK_ID owner = YHeader(table)->id;
    // An instance row default is created only when the model has one; the built-in cell starts
    // with everything inherited, so the merge fills it.
    if (from->rowDef) {
        if (!to->rowDef) {
            auto* cell = static_cast<YTableCellEx*>(YMemAlloc(sizeof(YTableCellEx)));
            if (!cell) return 0;
            *cell = builtinCell();
            to->rowDef = cell;
        }
        mergeCell(owner, to->rowDef, true, from->rowDef, true);
    }
    // The instance row is widened first so the model's extended values have room.
    if (YTableRowExtended(from) && !YTableWidenRow(to, &instance->defaults, instance->direction))
        return 0;
    for (unsigned k = 0; k < from->count; ++k) {
        const YTableCell* cell = YTableCellAt(from, k);
        // As for lines, the first model cell beyond the instance's column count ends the row.
        if (cell->col > instance->axis[YTA_COLS].count) break;
        YTableCell* mine = YTableAddCell(instance, to, cell->col);
        if (!mine) return 0;
        mergeCell(owner, mine, YTableRowExtended(to), cell, YTableRowExtended(from));
    }
    return 1;
}

void YTableInheritCells(void* table, YTablefieldPart* instance, const YTablefieldPart* model) {
    YTableStore* t = &instance->store;
    const YTableStore* m = &model->store;
    YTableMergeLines(&t->axis[YTA_ROWS], &m->axis[YTA_ROWS]);
    YTableMergeLines(&t->axis[YTA_COLS], &m->axis[YTA_COLS]);
    // Rows are merged only when the default record merged; a failed row add or merge stops the row
    // loop, keeping the rows already done.
    if (YTableMergeRow(table, t, &t->defaults, &m->defaults)) {
        for (unsigned i = 0; i < m->rowCount && m->rows[i].row <= t->axis[YTA_ROWS].count; ++i) {
            YTableRow* r = YTableAddRow(t, m->rows[i].row, false);
            if (!r || !YTableMergeRow(table, t, r, &m->rows[i])) break;
        }
    }
    // Pushes the defaults into every value left following, including contents mergeContent left
    // null.
    YTableApplyDefaults(t);
    const Tab tab = tabOf(table, nullptr);
    queue(tab, YA_rowcount);
    queue(tab, YA_colcount);
}
