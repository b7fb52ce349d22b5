// Printing table fields: the option, the table-wide lines in the kit's places, `.edittext`,
// `.selection`, the counts and the axis lines, then the line records and the cells, then
// `.reffont`, the rasters and, in style single, `.activeitem` (the selected cell [row,column]).
#include "format/print/tableprint.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"

namespace {

struct AxisNames {
    PK_Attribute headshadow, headvisible, header, headfont, headfgc, lookahead;
};
constexpr AxisNames kRowNames{YA_rowheadshadow, YA_rowheadvisible, YA_rowheader,
                              YA_rowheadfont,   YA_rowheadfgc,     YA_rowlookahead};
constexpr AxisNames kColNames{YA_colheadshadow, YA_colheadvisible, YA_colheader,
                              YA_colheadfont,   YA_colheadfgc,     YA_collookahead};

// An axis's header lines and its lookahead, each by the axis's own default bits.
void printAxis(const YTableAxis& a, const AxisNames& n, const YPrintLines& l) {
    l.Bool(n.headshadow, a.defaults & YTAD_HEADSHADOW, a.flags & YTAF_HEADSHADOW);
    l.Bool(n.headvisible, a.defaults & YTAD_HEADVISIBLE, a.flags & YTAF_HEADVISIBLE);
    l.UInt(n.header, a.defaults & YTAD_HEADER, a.header);
    l.Ref(n.headfont, a.defaults & YTAD_HEADFONT, a.headFont);
    l.Ref(n.headfgc, a.defaults & YTAD_HEADFGC, a.headFgc);
    l.UInt(n.lookahead, a.defaults & YTAD_LOOKAHEAD, a.lookahead);
}

void printSelection(const YTablefieldPart& p, const YPrintLines& l) {
    for (int k = 0; k < YTF_SELMODES; ++k)
        if (l.Want(p.selDefault[k] != 0))
            YStreamPrintf(l.s, "$A[$N] $B;\n", YA_selection, YTF_SELFIRST + k, p.selection[k] != 0);
}

} // namespace

int YPrintTablefield(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YTablefieldClassRec, object, s, context, flags, module)) return 1;
    const YTablefieldPart& p = *YTablefieldPartOf(object);
    const YTableStore& t = p.store;
    const YTableAxis& rows = t.axis[YTA_ROWS];
    const YTableAxis& cols = t.axis[YTA_COLS];
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKitOptions(YTablefieldOptions, p.flags, l);
    YPrintKitLines({&YTablefieldKit}, object, l, 1, 13);
    if (!p.pendingEdittext) l.Ref(YA_edittext, p.flags & YTF_EDITTEXT, p.edittext);
    printSelection(p, l);
    l.UInt(YA_colcount, cols.defaults & YTAD_COUNT, cols.count);
    l.UInt(YA_rowcount, rows.defaults & YTAD_COUNT, rows.count);
    printAxis(rows, kRowNames, l);
    printAxis(cols, kColNames, l);
    l.UInt(YA_colfirst, cols.defaults & YTAD_FIRST, cols.first);
    l.UInt(YA_rowfirst, rows.defaults & YTAD_FIRST, rows.first);
    YPrintTableCols(t, l);
    YPrintTableCells(t, l);
    YPrintKitLines({&YTablefieldKit}, object, l, 14, 16);
    // No selected cell reads [0,0], which the class holds from its creation; the position
    // belongs to style single only (the other styles refuse it on reading). It comes after
    // the cells, whose `.active` lines in style single would otherwise move it.
    if (p.selstyle == YEN_single && l.When(rows.single || cols.single))
        YStreamPrintf(s, "$A [%u,%u];\n", YA_activeitem, rows.single, cols.single);
    return 1;
}
