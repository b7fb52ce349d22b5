// Table fields in binary dialog files. After the parent classes' records: the row lines
// ('#r'), the column lines ('#c') and the row records ('#y'), each as one array when the
// image counts any; then, for the default record and every row in turn, its default cell
// ('#d', one full cell) when it has one, its cells ('#l' full or '#s' plain, by the row's
// kind) when it holds any, and each cell's own text ('#t') and string userdata ('#u').
// A record that disagrees with the image (counts, keys out of order or beyond the grid,
// a mark without its text) is corrupt, and the load fails.
#include <cstring>

#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/biletable_int.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"

using namespace ybiletable;

namespace {

// --- writing --------------------------------------------------------------------------------

int writeLines(uint16_t tag, const YTableAxis& a) {
    if (!a.lineCount) return 1;
    auto* block = static_cast<uint8_t*>(YMemAlloc(a.lineCount * kLineSize));
    if (!block) return 0;
    for (unsigned k = 0; k < a.lineCount; ++k) EncodeLine(a.lines[k], block + k * kLineSize);
    const int ok = YBileWriteArray(tag, a.lineCount, block, kLineSize);
    YMemFree(block);
    return ok;
}

int writeRows(const YTableStore& t) {
    if (!t.rowCount) return 1;
    auto* block = static_cast<uint8_t*>(YMemAlloc(t.rowCount * kRowSize));
    if (!block) return 0;
    for (unsigned k = 0; k < t.rowCount; ++k) EncodeRow(t.rows[k], block + k * kRowSize);
    const int ok = YBileWriteArray(kRows, t.rowCount, block, kRowSize);
    YMemFree(block);
    return ok;
}

int writeStrings(const YTableCell& c, bool full) {
    if (OwnContent(c) && !YBileWriteString(kContent, c.content)) return 0;
    if (!full) return 1;
    const auto& x = static_cast<const YTableCellEx&>(c);
    return !OwnUserdataText(x) || YBileWriteString(kUserdata, x.userdata.s);
}

int writeCells(const YTableRow& r) {
    const bool full = YTableRowExtended(&r);
    const uint32_t size = full ? kFullSize : kShortSize;
    auto* block = static_cast<uint8_t*>(YMemAlloc(r.count * size));
    if (!block) return 0;
    for (unsigned k = 0; k < r.count; ++k) {
        const YTableCell* c = YTableCellAt(&r, k);
        if (full)
            EncodeFullCell(*static_cast<const YTableCellEx*>(c), block + k * size);
        else
            EncodeCell(*c, block + k * size);
    }
    int ok = YBileWriteArray(full ? kFullCells : kShortCells, r.count, block, size);
    YMemFree(block);
    for (unsigned k = 0; ok && k < r.count; ++k) ok = writeStrings(*YTableCellAt(&r, k), full);
    return ok;
}

int writeBlock(const YTableRow& r) {
    if (r.rowDef) {
        uint8_t entry[kFullSize];
        EncodeFullCell(*r.rowDef, entry);
        if (!YBileWriteArray(kDefaultCell, 1, entry, kFullSize) || !writeStrings(*r.rowDef, true))
            return 0;
    }
    return !r.count || writeCells(r);
}

// A cell's own unnamed format lives with the cell: it follows the table in the file.
int writeFormat(const YTableCellEx& c, PK_ID module) {
    if (!c.format || (c.xflags & 1u << YTX_FORMAT) || !YObjectIsLive(c.format) ||
        YObjectClassRaw(c.format) != &YFormatClassRec || YObjectQuery(c.format, YA_parent, 0))
        return 1;
    return YModuleBinWrite(c.format, module);
}

int writeFormats(const YTableRow& r, PK_ID module) {
    if (r.rowDef && !writeFormat(*r.rowDef, module)) return 0;
    if (!YTableRowExtended(&r)) return 1;
    for (unsigned k = 0; k < r.count; ++k)
        if (!writeFormat(*static_cast<const YTableCellEx*>(YTableCellAt(&r, k)), module)) return 0;
    return 1;
}

} // namespace

int YBileTablefieldWrite(void* object, PK_ID id, int pass) {
    if (!YTablefieldClassRec.parent->writefunc(object, id, pass)) return 0;
    const YTableStore& t = YTablefieldPartOf(object)->store;
    if (pass == 1) {
        const PK_ID module = YIdModuleObject(id);
        if (!writeFormats(t.defaults, module)) return 0;
        for (unsigned k = 0; k < t.rowCount; ++k)
            if (!writeFormats(t.rows[k], module)) return 0;
        return 1;
    }
    if (!writeLines(kRowLines, t.axis[YTA_ROWS]) || !writeLines(kColLines, t.axis[YTA_COLS]) ||
        !writeRows(t) || !writeBlock(t.defaults))
        return 0;
    for (unsigned k = 0; k < t.rowCount; ++k)
        if (!writeBlock(t.rows[k])) return 0;
    return 1;
}
