// The "trees" scene: a window with a tree view of three levels, drawn with lines, buttons and
// lines at the root, a default picture and pictures of their own on some items; item 1 is
// open. It is photographed once; then a click on item 4's button must open it, a click on an
// item activate and then select it, and Return dbselect it, the events reaching the rules.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Trees
{
}
tile Dots 16, 16, "................", ".######..######.", ".#....#..#....#.", ".#.##.#..#.##.#.",
                  ".#.##.#..#.##.#.", ".#....#..#....#.", ".######..######.", "................",
                  "................", ".######..######.", ".#....#..#....#.", ".#.##.#..#.##.#.",
                  ".#.##.#..#.##.#.", ".#....#..#....#.", ".######..######.", "................";
tile Leaf 16, 16, "................", "......####......", "....########....", "...##########...",
                  "..############..", "..############..", ".##############.", ".##############.",
                  ".##############.", "..############..", "..############..", "...##########...",
                  "....########....", "......####......", ".......##.......", ".......##.......";
window W
{
    .title "Tree views";
    .xleft 40; .ytop 40; .width 300; .height 280;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    treeview T { .xleft 10; .ytop 10; .width 270; .height 220;
        .content[1] "Fruit"; .content[2] "Apples"; .content[3] "Cox"; .content[4] "Pears";
        .content[5] "Conference"; .content[6] "Vegetables"; .content[7] "Leeks";
        .style[style_lines] true; .style[style_buttons] true; .style[style_root] true;
        .level[2] 1; .level[3] 2; .level[4] 1; .level[5] 2; .level[7] 1;
        .open[1] true; .open[2] true;
        .picture[0] Dots; .picture[3] Leaf; .picture[5] Leaf; .picture[7] Leaf;
        on open { print "T open"; }
        on close { print "T close"; }
        on activate { print "T activate"; }
        on select { print "T select"; }
        on dbselect { print "T dbselect"; } }
}
)";

// The visible item whose text is `text`.
HTREEITEM itemCalled(HWND tree, const char* text) {
    for (auto item =
             reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
         item; item = reinterpret_cast<HTREEITEM>(SendMessageA(
                   tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
        char buffer[64] = "";
        TVITEMA tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = sizeof buffer;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        if (lstrcmpA(buffer, text) == 0) return item;
    }
    return nullptr;
}

// A point on an item's text, or on its button.
POINT pointOn(HWND tree, HTREEITEM item, bool button) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    const int y = (r.top + r.bottom) / 2;
    if (!button) return {(r.left + r.right) / 2, y};
    for (int x = r.left - 1; x >= 0; --x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, y};
        SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.flags & TVHT_ONITEMBUTTON) return hit.pt;
    }
    return {-1, -1};
}

// The control follows the mouse after a press until it sees the release: it is waiting.
void click(HWND tree, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageA(tree, WM_LBUTTONUP, 0, where);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ShotStage::run(200);
}

int valueOf(const ShotStage& s, const char* path, PK_Attribute attr) {
    PK_Value v{};
    return PK_GetValue(s.at(path), attr, 0, &v, 0) ? v.v.i : -1;
}
} // namespace

int sceneTrees(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "trees", kDialog, "Tree views");
    if (!w) return 1;
    const HWND tree = ShotStage::ofClass(w, WC_TREEVIEWA);
    s.expect(tree != nullptr, "the window holds a tree view");
    if (!tree) return 1;
    s.expect(SendMessageA(tree, TVM_GETCOUNT, 0, 0) == 7, "the tree shows its seven items");
    s.expect(itemCalled(tree, "Cox") != nullptr, "the open items show their children");
    s.expect(itemCalled(tree, "Conference") == nullptr, "a closed item hides its children");
    ShotPause("tree");

    const HTREEITEM pears = itemCalled(tree, "Pears");
    s.expect(pears != nullptr, "Pears shows");
    if (pears) {
        click(tree, pointOn(tree, pears, true));
        s.expectEvents({"T open", "T select"},
                       "a click on Pears' button opens it, then selects the caret item");
        s.expect(itemCalled(tree, "Conference") != nullptr, "Pears shows its child");
    }
    const HTREEITEM veg = itemCalled(tree, "Vegetables");
    s.expect(veg != nullptr, "Vegetables shows");
    if (veg) {
        click(tree, pointOn(tree, veg, false));
        s.expectEvents({"T activate", "T select"},
                       "a click on Vegetables activates, then selects it");
        s.expect(valueOf(s, "W.T", YA_activeitem) == 6, "Vegetables is the active item");
        SetFocus(tree);
        SendMessageA(tree, WM_KEYDOWN, VK_RETURN, 0);
        SendMessageA(tree, WM_KEYUP, VK_RETURN, 0);
        ShotStage::run(200);
        s.expectEvents({"T dbselect"}, "Return on Vegetables reaches the rules as dbselect");
    }
    ShotPause("clicked");
    return s.ok ? 0 : 1;
}
