// Headless side of the window-system seam: nothing is drawn; what would be shown is
// recorded so that tests can look at it.
#include "wsi/wsi.h"

#include "wsiheadless/headless.h"

std::vector<YiShownBox>& YiHeadlessBoxes() {
    static std::vector<YiShownBox> boxes;
    return boxes;
}

int YiMessageBox(const char* text, const char* title, YiBoxKind kind) {
    YiHeadlessBoxes().push_back({text ? text : "", title ? title : "", kind});
    return 1;
}
