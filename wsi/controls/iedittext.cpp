// Edit texts' styles, insets and preferred sizes, and the soft-key bar (see
// wsi/controls/iedittext.h).
#include "wsi/controls/iedittext.h"

#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

// Example: borderwidth 2, several lines, a vertical bar, no horizontal bar and alignment -1 give
// BORDER, MULTILINE, AUTOVSCROLL, VSCROLL and RIGHT, with CLIENTEDGE as the extended style. A
// single line returns before alignment is looked at, and alignment > 0 adds no bit.
YiEditStyle YiEdittextStyle(const YiEdittextLook& look) {
    YiEditStyle s{0, 0};
    if (look.borderwidth != -1) {
        s.style |= YI_WS_BORDER;
        s.exStyle |= YI_WS_EX_CLIENTEDGE;
    }
    if (!look.multiline) return {s.style | YI_ES_AUTOHSCROLL, s.exStyle};
    s.style |= YI_ES_MULTILINE | YI_ES_AUTOVSCROLL;
    if (look.vsb) s.style |= YI_WS_VSCROLL;
    if (look.hsb)
        s.style |= YI_WS_HSCROLL | YI_ES_AUTOHSCROLL;
    else if (look.alignment == 0)
        s.style |= YI_ES_CENTER;
    else if (look.alignment < 0)
        s.style |= YI_ES_RIGHT;
    return s;
}

bool YiEdittextInsets(bool look3d, bool newShell, bool win31Sizing) {
    return look3d || (newShell && !win31Sizing);
}

// Moves the origin in by one pixel and takes two off each dimension; YiEdittextOutset reverses it
// exactly.
void YiEdittextInset(YiGeometry& g) {
    g.x += 1;
    g.y += 1;
    g.cx -= 2;
    g.cy -= 2;
}

void YiEdittextOutset(YiGeometry& g) {
    g.x -= 1;
    g.y -= 1;
    g.cx += 2;
    g.cy += 2;
}

uint32_t YiEdittextPrefRaster(int maxChars, bool multiline) {
    // Signed: a limit of 0 (none) must not wrap into millions of lines.
    const int chars = maxChars > 0 ? maxChars : YI_EDIT_DEFAULT_CHARS;
    // Example: no limit gives 1 << 16 | 20, one line of twenty characters.
    if (!multiline) return 1u << 16 | static_cast<uint32_t>(chars);
    // Rounds up to whole 80-character lines: 80 gives 1 line, 81 gives 2, and no limit gives 1.
    const int lines = maxChars > 0 ? (maxChars - 1) / 80 + 1 : 1;
    return static_cast<uint32_t>(lines) << 16 | 80u;
}

intptr_t YiEdittextSizeOf(const YiEditMeasure& m) {
    int width = static_cast<int>(m.raster & 0xFFFF);
    int height = static_cast<int>(m.raster >> 16);
    if (m.noBorder) {
        // Only the heights (high halves) are compared; on equal heights the system font's border
        // is used.
        const uint32_t border = (m.border >> 16) < (m.sysBorder >> 16) ? m.border : m.sysBorder;
        // Each dimension loses the border less two pixels, so a border width of 6 takes 4 off the
        // width.
        width -= static_cast<int>(border & 0xFFFF) - 2;
        height -= static_cast<int>(border >> 16) - 2;
    }
    if (m.grow) {
        width += 2;
        height += 2;
    }
    return YiPackSize(width < 0 ? 0 : width, height < 0 ? 0 : height);
}

int YiQxSoftkeysHandler(YiTask* task) {
    switch (task->code) {
    case YIT_UNMAP:
    case YIT_GETVAL:
    case YIT_RESCHANGED:
    case YIT_QUERYBOX:
    case YIT_SETTOOLKITDATA:
    // Only these requests reach the object handler; every other code answers 0.
    case YIT_GETTOOLKITDATA: return YiObjectHandler(task);
    default: return 0;
    }
}
