// Printing a table field's stored records: the line records of both axes and the cells, each
// value by its record's own inherited bit. Alignment is stored as 1 - alignment (0, 1, 2 for
// 1, 0, -1); a cell's own unnamed format is written as its pattern.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "format/print/tableprint.h"
#include "object/core/dispatch.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/table.h"
#include "object/resources/varesrc.h"

namespace {

// Holds one axis's attribute names, so a single printLine serves both columns and rows.
struct LineNames {
    PK_Attribute visible, size, sizeable, alignment, linewidth;
};
constexpr LineNames kColLines{YA_colvisible, YA_colwidth, YA_colsizeable, YA_colalignment,
                              YA_collinewidth};
constexpr LineNames kRowLines{YA_rowvisible, YA_rowheight, YA_rowsizeable, YA_rowalignment,
                              YA_rowlinewidth};

// Line flags: the inherited marks of visibility, sizeability, alignment, line width, size.
enum : uint32_t { kVisible = 0x1, kSizeable = 0x2, kAlign = 0x4, kLineWidth = 0x8, kSize = 0x10 };

// Each attribute is printed only when l.Want accepts its inherited mark in the line's flags. The
// order is visibility, size, sizeability, alignment, line width.
void printLine(const YTableLine& line, unsigned index, const LineNames& n, const YPrintLines& l) {
    const uint32_t f = line.flags;
    if (l.Want(f & kVisible))
        YStreamPrintf(l.s, "$A[%u] $B;\n", n.visible, index, (f & YTL_VISIBLE) != 0);
    if (l.Want(f & kSize)) YStreamPrintf(l.s, "$A[%u] %u;\n", n.size, index, line.size);
    if (l.Want(f & kSizeable))
        YStreamPrintf(l.s, "$A[%u] $B;\n", n.sizeable, index, (f & YTL_SIZEABLE) != 0);
    // The two alignment bits at YTL_ALIGN_SHIFT hold 1 - alignment. For example, a stored field of
    // 2 prints as 1 - 2 = -1, and 0 prints as 1.
    if (l.Want(f & kAlign))
        YStreamPrintf(l.s, "$A[%u] %d;\n", n.alignment, index,
                      1 - static_cast<int>(f >> YTL_ALIGN_SHIFT & 3));
    if (l.Want(f & kLineWidth))
        YStreamPrintf(l.s, "$A[%u] %u;\n", n.linewidth, index, line.lineWidth);
}

// The axis's common record always prints as index 0. Stored lines print under their own index
// field, not their position, so a line stored first with index 5 prints as [5].
void printAxisLines(const YTableAxis& a, const LineNames& n, const YPrintLines& l) {
    printLine(a.def, 0, n, l);
    for (unsigned k = 0; k < a.lineCount; ++k) printLine(a.lines[k], a.lines[k].index, n, l);
}

// Tests bit `attribute` of the extended cell's xflags; callers pass a YTX_ mark.
bool inherited(const YTableCellEx& c, unsigned attribute) {
    return (c.xflags & 1u << attribute) != 0;
}

// `.format`: a cell's own unnamed format (one without a parent, a link followed first) as
// its pattern, any other as a reference.
void printFormat(const YTableCellEx& c, unsigned r, unsigned col, const YPrintLines& l) {
    if (!l.Want(inherited(c, YTX_FORMAT))) return;
    // The decision is made on the link's target, but the reference branch below prints the cell's
    // own c.format value, not the target.
    const PK_ID f = YLinkTarget(c.format);
    const bool own = f && YObjectIsLive(f) && YObjectClassRaw(f) == &YFormatClassRec &&
                     !YObjectQuery(f, YA_parent, 0);
    // When no entry is found for an own format, the line falls back to a reference just like a
    // shared or parented format.
    const YFormatEntry* entry = own ? YFormatFindEntry(f, 0, 0xFFFF) : nullptr;
    if (entry)
        YStreamPrintf(l.s, "$A[%u,%u] %S;\n", YA_format, r, col, entry->format);
    else
        YStreamPrintf(l.s, "$A[%u,%u] $#402I;\n", YA_format, r, col, c.format);
}

// The format line comes first, then the three references, maxchars and userdata, each gated by its
// own inherited bit.
void printFull(const YTableCellEx& c, unsigned r, unsigned col, const YPrintLines& l) {
    printFormat(c, r, col, l);
    // Foreground colour, background colour and font differ only in attribute, mark and value, so
    // one loop prints all three.
    const struct {
        PK_Attribute attribute;
        unsigned mark;
        PK_ID value;
    } refs[] = {{YA_fgc, YTX_FGC, c.fgc}, {YA_bgc, YTX_BGC, c.bgc}, {YA_font, YTX_FONT, c.font}};
    for (const auto& ref : refs)
        if (l.Want(inherited(c, ref.mark)))
            YStreamPrintf(l.s, "$A[%u,%u] $#402I;\n", ref.attribute, r, col, ref.value);
    if (l.Want(inherited(c, YTX_MAXCHARS)))
        YStreamPrintf(l.s, "$A[%u,%u] %u;\n", YA_maxchars, r, col, c.maxchars);
    if (l.Want(inherited(c, YTX_USERDATA))) {
        // A YValue is built from the stored type and value so that $V formats the user data by its
        // type.
        YValue value;
        value.type = c.udType;
        value.v = c.userdata;
        YStreamPrintf(l.s, "$A[%u,%u] $#402V;\n", YA_userdata, r, col, &value);
    }
}

// Active, sensitive and content are checked for every cell. The extended attributes are printed
// only when `full` is set, which casts to YTableCellEx, so the caller must know the cell is
// extended.
void printCell(const YTableCell& c, bool full, unsigned r, unsigned col, const YPrintLines& l) {
    if (l.Want(c.flags & YTC_INH_ACTIVE))
        YStreamPrintf(l.s, "$A[%u,%u] $B;\n", YA_active, r, col, (c.flags & YTC_ACTIVE) != 0);
    if (l.Want(c.flags & YTC_INH_SENSITIVE))
        YStreamPrintf(l.s, "$A[%u,%u] $B;\n", YA_sensitive, r, col, (c.flags & YTC_SENSITIVE) != 0);
    // A null content prints as an empty quoted string.
    if (l.Want(c.flags & YTC_INH_CONTENT))
        YStreamPrintf(l.s, "$A[%u,%u] %S;\n", YA_content, r, col, c.content ? c.content : "");
    if (full) printFull(static_cast<const YTableCellEx&>(c), r, col, l);
}

void printRow(const YTableRow& row, const YPrintLines& l) {
    // The row's common cell prints as column 0 with the full extended set. Stored cells use their
    // own col and are extended only when YTableRowExtended says so.
    if (row.rowDef) printCell(*row.rowDef, true, row.row, 0, l);
    for (unsigned k = 0; k < row.count; ++k) {
        const YTableCell& c = *YTableCellAt(&row, k);
        printCell(c, YTableRowExtended(&row), row.row, c.col, l);
    }
}

} // namespace

void YPrintTableCols(const YTableStore& t, const YPrintLines& l) {
    // Columns print before rows, and each axis prints its common record first.
    printAxisLines(t.axis[YTA_COLS], kColLines, l);
    printAxisLines(t.axis[YTA_ROWS], kRowLines, l);
}

void YPrintTableCells(const YTableStore& t, const YPrintLines& l) {
    // The default row comes before every stored row, which follow in storage order.
    printRow(t.defaults, l);
    for (unsigned k = 0; k < t.rowCount; ++k) printRow(t.rows[k], l);
}
