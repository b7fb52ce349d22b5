// Table fields: content entries (text, selected and sensitive state, userdata) over a
// rectangle of cells, set and read in the table's traversal order.
#include <cstring>
#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/items/tablevec_int.h"

namespace ytable::vec {
namespace {

constexpr AttrInfo kContent = {YA_content, Dim::Cells, false, false, DT_string};

// What a content get hands out: valid until the next content get.
std::vector<PK_ContentEntry> contentOut;

// What the stores of a set wrote, for the events and updates after it.
struct Written {
    // `singleRow` and `singleCol` hold the first selected entry written, for a single selection
    // style.
    bool text = false, state = false, userdata = false;
    int32_t singleRow = 0, singleCol = 0;
};

void storeEntry(const Tab& t, const PK_ContentEntry& e, uint32_t options, int row, int col,
                CellWalk* walk, Written* w) {
    // The cell's own record; `walk` is carried from cell to cell across the traversal.
    YTableCell* cell = ownCell(&t.store(), row, col, walk);
    if (!(options & YRANGE_NOTEXT)) {
        storeText(t, cell, YValueStr(e.string), "invalid value $V for .content[%d,%d]", row, col);
        w->text = true;
    }
    if (!(options & YRANGE_NOSELECTED)) {
        const bool on = (e.flags & YRANGE_ENTRY_SELECTED) != 0;
        setBit(cell, YTC_ACTIVE, YTC_INH_ACTIVE, on);
        // Only the first selected entry in traversal order is recorded; later ones are ignored.
        if (on && !w->singleRow && !w->singleCol) w->singleRow = row, w->singleCol = col;
        w->state = true;
    }
    if (!(options & YRANGE_NOSENSITIVE)) {
        setBit(cell, YTC_SENSITIVE, YTC_INH_SENSITIVE, (e.flags & YRANGE_ENTRY_SENSITIVE) != 0);
        w->state = true;
    }
    if (options & YRANGE_USERDATA) {
        storeUserdata(t, static_cast<YTableCellEx*>(cell), YRangeEntryUserdata(e),
                      "invalid value $V for userdata[%d,%d]", row, col);
        w->userdata = true;
    }
}

} // namespace
} // namespace ytable::vec

using namespace ytable::vec;
using ytable::Tab;

int YTableSetContent(void* table, YMessage* msg) {
    const Tab t = ytable::tabOf(table, msg);
    // A negative entry count is taken as zero.
    const auto n = static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
    const auto* entries = static_cast<const PK_ContentEntry*>(msg->content);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    Rect r;
    if (!setRange(t, kContent, msg->index, msg->index2, n, &r)) return 0;
    // The counts are taken before the cells are made, so that undoSet can put them back when that
    // fails.
    const Counts before = countsOf(t);
    // All records of the rectangle are made before any store, with extended records only when
    // userdata is set.
    if (!YTableEnsureCells(&t.store(), r.r0, r.r1, r.c0, r.c1, (options & YRANGE_USERDATA) != 0)) {
        undoSet(t, before);
        return 0;
    }
    raiseCounts(t, r, false);
    Written w;
    unsigned k = 0;
    ytable::CellWalk walk;
    // Entries are consumed in the table's traversal order, one per cell.
    traverse(&t.store(), r,
             [&](int row, int col) { storeEntry(t, entries[k++], options, row, col, &walk, &w); });
    // The axis singles move only in single style and only when a selected entry was written.
    const bool single = t.p->selstyle == YEN_single && (w.singleRow || w.singleCol);
    if (single) {
        t.axis(YTA_ROWS).single = static_cast<uint16_t>(w.singleRow);
        t.axis(YTA_COLS).single = static_cast<uint16_t>(w.singleCol);
    }
    const bool dir2 = t.store().direction == 2;
    finishSet(t, msg, r, before, dir2 ? r.c0 == 0 : r.r0 == 0);
    if (!(options & YRANGE_NOEVENTS)) {
        if (w.text) YRangePostChanged(t.id, YA_content);
        // The sensitive event is posted whenever sensitive states were not excluded.
        if (!(options & YRANGE_NOSENSITIVE)) YRangePostChanged(t.id, YA_sensitive);
        if (w.userdata) YRangePostChanged(t.id, YA_userdata);
    }
    // A userdata-only set queues no content vector update.
    if (w.text || w.state) ytable::queue(t, YA_contentvec);
    if (single) ytable::queueSingle(t, YA_activeitem);
    return 1;
}

int YTableGetContent(void* table, YMessage* msg) {
    const Tab t = ytable::tabOf(table, msg);
    const auto options = static_cast<uint32_t>(msg->contentArg);
    Rect r;
    if (!getRange(t, kContent, msg->index, msg->index2, &r)) return 0;
    YTableStore* s = &t.store();
    // Every field of every entry is written below: the entries of the last get are reused.
    if (contentOut.size() != static_cast<size_t>(r.cells()) && !sizeOut(&contentOut, r.cells()))
        return 0;
    unsigned k = 0;
    YTableCursor lookup{};
    ytable::CellWalk walk;
    traverse(s, r, [&](int row, int col) {
        const auto i = static_cast<uint16_t>(row), j = static_cast<uint16_t>(col);
        ytable::CellSource c;
        // Data cells resolve through the walk; cells in row 0 or column 0 use a plain lookup.
        if (i && j) {
            c = ytable::YTableWalkCell(s, &walk, i, j);
        } else {
            YTableLookupCell(s, i, j, &lookup);
            c = {lookup.cell, lookup.ext};
        }
        PK_ContentEntry& e = contentOut[k++];
        const uint32_t flags = c.cell->flags;
        e.flags = flags & YTC_SENSITIVE ? YRANGE_ENTRY_SENSITIVE : 0u;
        if (!(options & YRANGE_NOSELECTED)) {
            // In single style the selected state comes from the axis singles, not from the cell
            // flag.
            const bool on = t.p->selstyle == YEN_single ? ytable::singleSelected(s, row, col)
                                                        : (flags & YTC_ACTIVE) != 0;
            if (on) e.flags = e.flags | YRANGE_ENTRY_SELECTED;
        }
        e.string = options & YRANGE_NOTEXT ? nullptr : c.cell->content;
        e.type = DT_void;
        std::memset(&e.userdata, 0, sizeof e.userdata);
        if (!(options & YRANGE_USERDATA) && c.ext) {
            e.type = c.ext->udType;
            std::memcpy(&e.userdata, &c.ext->userdata, sizeof e.userdata);
        }
    });
    // Points into the shared vector, valid until the next content get.
    msg->content = contentOut.data();
    return 1;
}
