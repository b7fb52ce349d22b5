// Tree views under a real window system: the control's styles and items from the tree's
// levels, open states and pictures; keys, clicks on buttons and items, Return and double
// clicks turned into the events the rules see; refills in place; the fill's own
// notifications kept from the rules; and messages the control may still get when its item or
// its tree is gone.
#include <windows.h>

#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

#include "../groupfixture.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/list.h"
#include "object/items/tree.h"
#include "wsi/core/ientries.h"
#include "wsi/items/itreeview.h"
#include "wsimsw/items/itreeview.h"

namespace {
constexpr const char* kTreeDialog =
    "dialog D\n"
    "tile Dots 8, 8, \"#.#.#.#.\", \".#.#.#.#\", \"#.#.#.#.\", \".#.#.#.#\",\n"
    "                \"#.#.#.#.\", \".#.#.#.#\", \"#.#.#.#.\", \".#.#.#.#\";\n"
    // The second tile of a module is not shown: the image tests hand in a picture for the
    // tile of that number, which the window side keeps after the tile is gone.
    "tile Spare 1, 1, \"#\";\n"
    "tile Bars 8, 8, \"########\", \"........\", \"########\", \"........\",\n"
    "                \"########\", \"........\", \"########\", \"........\";\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 420; .height 260;\n"
    "    treeview T { .xleft 10; .ytop 10; .width 200; .height 220;\n"
    "      .content[1] \"One\"; .content[2] \"Two\"; .content[3] \"Three\"; .content[4] "
    "\"Four\";\n"
    "      .style[style_lines] true; .style[style_buttons] true; .style[style_root] true;\n"
    "      .level[2] 1; .level[3] 1; .picture[0] Dots; .picture[4] Bars; }\n"
    "    treeview Plain { .xleft 220; .ytop 10; .width 180; .height 100;\n"
    "      .content[1] \"a\"; .content[2] \"b\"; }\n"
    "  }\n"
    "}\n";

struct TreeEvent {
    uint32_t bits;
    int index;
    bool operator==(const TreeEvent&) const = default;
};
void PrintTo(const TreeEvent& e, std::ostream* os) {
    *os << std::hex << "{0x" << e.bits << std::dec << ", " << e.index << "}";
}

class TreeviewTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kTreeDialog, "trees", 440, 300);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
    }
    HWND Tree(const char* name = "T") const { return Peer(Kid(name)); }
    // The tree events queued for `name`, taken off the queue.
    std::vector<TreeEvent> Events(const char* name = "T") {
        std::vector<TreeEvent> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.id == Kid(name) && (r.bits & 0x8001426)) out.push_back({r.bits, r.i});
        return out;
    }
    const YiTreeState& State(const char* name = "T") const { return *YiTreeStateOf(Kid(name)); }
    HTREEITEM Handle(int item) const {
        return reinterpret_cast<HTREEITEM>(State().handles.at(static_cast<size_t>(item) - 1));
    }
    const YTreeItem& Record(int item) {
        YObjectLockGuard lock(Kid("T"));
        return *YTreeItemOf(lock.object(), item);
    }
    uint16_t Active() {
        YObjectLockGuard lock(Kid("T"));
        return YListPartOf(lock.object())->active;
    }
    // A press and release of the left button at a point of the control: the release is
    // waiting when the press comes, as the control follows the mouse until it sees one.
    void Click(HWND w, POINT at, bool twice = false) {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageA(w, WM_LBUTTONUP, 0, where);
        SendMessageA(w, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, where);
        Pump(100);
    }
    // The middle of an item's text, or a point left of it on its button.
    POINT OnItem(int item, bool button = false) {
        RECT r{};
        *reinterpret_cast<HTREEITEM*>(&r) = Handle(item);
        SendMessageA(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        if (!button) return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The button sits left of the picture, one indentation before the text.
        TVHITTESTINFO hit{};
        for (int x = r.left - 1; x >= 0; --x) {
            hit.pt = {x, (r.top + r.bottom) / 2};
            SendMessageA(Tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags & TVHT_ONITEMBUTTON) return hit.pt;
        }
        ADD_FAILURE() << "no button left of item " << item;
        return {};
    }
    void Key(UINT key) {
        SendMessageA(Tree(), WM_KEYDOWN, key, 0);
        SendMessageA(Tree(), WM_KEYUP, key, 0);
        Pump(50);
    }
    bool Expanded(int item) {
        return SendMessageA(Tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Handle(item)),
                            TVIS_EXPANDED) &
               TVIS_EXPANDED;
    }
};

std::string textOf(HWND w, HTREEITEM item) {
    char text[64] = "";
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(w, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

TEST_F(TreeviewTest, StylesItemsAndPictures) {
    struct Case {
        const char* name;
        LONG styles;
    } const cases[] = {{"T", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT}, {"Plain", 0}};
    for (const Case& c : cases) {
        const LONG style = GetWindowLongA(Tree(c.name), GWL_STYLE);
        EXPECT_EQ(style & (TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT), c.styles) << c.name;
        EXPECT_EQ(style & (TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER),
                  TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER)
            << c.name;
        EXPECT_TRUE(GetWindowLongA(Tree(c.name), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << c.name;
    }
    HWND w = Tree();
    ASSERT_EQ(SendMessageA(w, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(textOf(w, Handle(1)), "One");
    // Items 2 and 3 lie under item 1.
    EXPECT_EQ(SendMessageA(w, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(Handle(3))),
              reinterpret_cast<LRESULT>(Handle(1)));
    EXPECT_EQ(SendMessageA(w, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(Handle(4))),
              0);
    // The default picture and item 4's own: two images beside the hand icon.
    auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(w, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 3);
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_PARAM;
    tv.hItem = Handle(4);
    SendMessageA(w, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    EXPECT_EQ(tv.iImage, 2);
    EXPECT_EQ(tv.lParam, 3);
    // A tree without pictures has no image list.
    EXPECT_EQ(SendMessageA(Tree("Plain"), TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
}

TEST_F(TreeviewTest, KeysAndButtonsOpenAndClose) {
    SetFocus(Tree());
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Handle(1)));
    Pump(50);
    TakeQueue();
    Key(VK_RIGHT);
    EXPECT_EQ(Events(), (std::vector<TreeEvent>{{0x8000000, 1}}));
    EXPECT_TRUE(Record(1).flags & YTI_OPEN);
    Key(VK_LEFT);
    EXPECT_EQ(Events(), (std::vector<TreeEvent>{{0x20, 1}}));
    EXPECT_FALSE(Record(1).flags & YTI_OPEN);

    // A click on the button opens the item; as every click, it selects the caret item after.
    Click(Tree(), OnItem(1, true));
    EXPECT_EQ(Events(), (std::vector<TreeEvent>{{0x8000000, 1}, {0x400, 1}}));
    EXPECT_TRUE(Expanded(1));
}

TEST_F(TreeviewTest, ClickActivatesThenSelectsAndReturnDbselects) {
    SendMessageA(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Handle(1)));
    Pump(50);
    TakeQueue();
    Click(Tree(), OnItem(3));
    EXPECT_EQ(Events(), (std::vector<TreeEvent>{{0x2, 3}, {0x400, 3}}));
    EXPECT_EQ(Active(), 3);
    // Again on the same item: only the select.
    Click(Tree(), OnItem(3));
    EXPECT_EQ(Events(), (std::vector<TreeEvent>{{0x400, 3}}));

    Key(VK_RETURN);
    EXPECT_EQ(Events(), (std::vector<TreeEvent>{{0x1000, 3}}));
    Click(Tree(), OnItem(3), true);
    const std::vector<TreeEvent> twice = Events();
    ASSERT_FALSE(twice.empty());
    EXPECT_EQ(twice.front(), (TreeEvent{0x1000, 3}));
}

TEST_F(TreeviewTest, RefillWithTheSameCountKeepsTheHandlesAndQueuesNothing) {
    const std::vector<uintptr_t> handles = State().handles;
    TakeQueue();
    // Texts and an open state change, then the active item: the items are updated in place,
    // and what the control reports meanwhile reaches no rule.
    YValue text = YValueStr("Changed"), on = YValueInt(1, DT_boolean), three = YValueInt(3);
    const YValue one = YValueInt(1), two = YValueInt(2);
    ASSERT_EQ(YObjectSetValue(Kid("T"), YA_content, nullptr, &two, &text, 0, 0, 0), 1) << Log();
    ASSERT_EQ(YObjectSetValue(Kid("T"), YA_open, nullptr, &one, &on, 0, 0, 0), 1) << Log();
    ASSERT_EQ(YObjectSetValue(Kid("T"), YA_activeitem, nullptr, nullptr, &three, 0, 0, 0), 1)
        << Log();
    YWsiFlush();
    Pump(50);
    EXPECT_EQ(State().handles, handles);
    EXPECT_EQ(textOf(Tree(), Handle(2)), "Changed");
    EXPECT_TRUE(Expanded(1));
    EXPECT_EQ(SendMessageA(Tree(), TVM_GETNEXTITEM, TVGN_CARET, 0),
              reinterpret_cast<LRESULT>(Handle(3)));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(State().filling, 0);
    // A selection the control reports while the counter is up reaches no rule either.
    YiTreeStateOf(Kid("T"))->filling = 1;
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Handle(2)));
    YiTreeStateOf(Kid("T"))->filling = 0;
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Active(), 3);

    // Another count: made again.
    YValue five = YValueInt(5);
    ASSERT_EQ(YObjectSetValue(Kid("T"), YA_itemcount, nullptr, nullptr, &five, 0, 0, 0), 1)
        << Log();
    YWsiFlush();
    EXPECT_EQ(SendMessageA(Tree(), TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(State().handles.size(), 5u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(TreeviewTest, BadMessagesAreIgnored) {
    TakeQueue();
    HWND w = Tree();
    const PK_ID tree = Kid("T");
    // Notifications with an item the tree never made, or none.
    NMTREEVIEWA nm{};
    nm.hdr.hwndFrom = w;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(w));
    nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(0x7777);
    nm.action = TVE_EXPAND;
    const UINT codes[] = {TVN_ITEMEXPANDEDA, TVN_ITEMEXPANDEDW, TVN_SELCHANGEDA, TVN_SELCHANGEDW};
    for (const UINT code : codes) {
        nm.hdr.code = code;
        YiNotify(tree, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        nm.itemNew.hItem = nullptr;
        YiNotify(tree, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(0x7777);
    }
    YiNotify(tree, WM_NOTIFY, nm.hdr.idFrom, 0);
    EXPECT_TRUE(Events().empty());

    // After the control is gone: its notifications and a posted select find no tree.
    PostMessageA(w, YIM_TREESELECT, 0, 0);
    YiDestroyById(tree);
    EXPECT_EQ(YiTreeStateOf(tree), nullptr);
    nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(0x7777);
    for (const UINT code : codes) {
        nm.hdr.code = code;
        YiNotify(tree, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
    nm.hdr.code = static_cast<UINT>(NM_DBLCLK);
    YiNotify(tree, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    Pump(50);
    EXPECT_TRUE(Events().empty());
}

} // namespace
