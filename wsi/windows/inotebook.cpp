// The portable window-system arithmetic of the notebook (see wsi/windows/inotebook.h).
#include "wsi/windows/inotebook.h"

#include <algorithm>

// Only the bits named by `changed` are cleared and rebuilt. For example, ALIGNMENT with
// tabAlignment 0 and fixedSize true keeps FIXEDWIDTH and clears FORCELABELLEFT.
uint32_t YiNotebookTabStyle(uint32_t style, const YiTabLook& look, uint32_t changed) {
    uint32_t mask = 0, bits = 0;
    if (changed & YITL_MULTILINE) {
        mask |= YI_TCS_MULTILINE;
        if (look.multiline) bits |= YI_TCS_MULTILINE;
    }
    if (changed & YITL_ALIGNMENT) {
        mask |= YI_TCS_FIXEDWIDTH | YI_TCS_FORCELABELLEFT;
        if (look.tabAlignment > 0)
            bits |= YI_TCS_FIXEDWIDTH | YI_TCS_FORCELABELLEFT;
        else if (look.fixedSize)
            bits |= YI_TCS_FIXEDWIDTH;
    }
    if (changed & YITL_SHAPE) {
        mask |= YI_TCS_BUTTONS;
        if (look.square) bits |= YI_TCS_BUTTONS;
    }
    return (style & ~mask) | bits;
}

YiTabSize YiNotebookTabSize(const YiTabSizing& s, const std::vector<YiTabTitle>& titles) {
    // One nonzero major size is enough to skip measuring; the other dimension may come out 0.
    if (s.majorWidth || s.majorHeight)
        return {s.majorWidth * s.rasterWidth, s.majorHeight * s.rasterHeight};
    YiTabSize size{0, 0};
    for (const YiTabTitle& t : titles) {
        int width = t.textWidth, height = t.textHeight;
        if (t.hasPicture) {
            // A picture adds its width, plus 4 pixels of gap when there is text too, and makes the
            // tab at least 3 pixels taller than the image.
            width += s.imageWidth + (t.hasText ? 4 : 0);
            height = std::max(height, s.imageHeight + 3);
        }
        size.width = std::max(size.width, width);
        size.height = std::max(size.height, height);
    }
    size.width += s.charWidth;
    size.height += s.buttons ? s.borderHigh - 1 : s.borderHigh / 2;
    return size;
}

int YiNotebookStepTab(int current, int count, bool forward) {
    // A current tab outside 0..count-1 gives -1, like a step past either end.
    if (count <= 0 || current < 0 || current >= count) return -1;
    const int next = forward ? current + 1 : current - 1;
    return next >= 0 && next < count ? next : -1;
}
