// Menus of a started dialog under a real window system: the window's menu bar built from its
// menu boxes (a help menu at the right end, a cascade, radio, check, default and greyed
// items), chosen commands turned into the events the rules see with the native marks
// following, attribute changes reaching the entries, and commands or tear-downs that find
// nothing left.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../startedfixture.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/controls/menu.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "object/visual/operable.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"

namespace {
constexpr const char* kMenuDialog =
    "dialog D\n"
    "accelerator Ctl cntrl + 'O';\n"
    "window W { .title \"Menus\"; .xleft 20; .ytop 20; .width 320; .height 160;\n"
    "  menubox File { .title \"&File\";\n"
    "    menuitem Open { .text \"&Open\"; .accelerator Ctl; }\n"
    "    menuitem Save { .text \"&Save\"; .defbutton true; }\n"
    "    menusep S1 { }\n"
    "    menuitem Small { .text \"S&mall\"; .style 1; .active true; }\n"
    "    menuitem Large { .text \"&Large\"; .style 1; }\n"
    "    menusep S2 { }\n"
    "    menuitem Wrap { .text \"&Wrap\"; .style 2; }\n"
    "    menubox Recent { .title \"&Recent\"; menuitem One { .text \"One\"; } }\n"
    "    menuitem Print { .text \"&Print\"; .sensitive false; }\n"
    "  }\n"
    "  menubox Edit { .title \"&Edit\"; menuitem Cut { .text \"Cu&t\"; } }\n"
    "  menubox Help { .title \"&Help\"; .helpmenu true; menuitem About { .text \"&About\"; } }\n"
    "  pushbutton Focus { .text \"Focus\"; .xleft 10; .ytop 10; .width 80; .height 24; }\n"
    "}\n";

struct MenuEvent {
    PK_ID id;
    uint32_t bits;
    bool operator==(const MenuEvent&) const = default;
};

// The menu objects' select, activate and deactivate events taken from the dialog queue. The
// window's own activation comes and goes as the window manager focuses it: it is left out.
std::vector<MenuEvent> menuEvents(PK_ID window) {
    std::vector<MenuEvent> all;
    YEventRecord r;
    while (YEvQueueGet(YQUEUE_DIALOG, &r))
        if ((r.bits & 0x406) && r.id != window) all.push_back({r.id, r.bits});
    return all;
}

class MenuTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        YiProbeVersion(); // the shell of the running system decides the menu calls
        StartedWindowTest::SetUp();
        Start(kMenuDialog);
        window_ = Find(dialog_, "W");
        frame_ = Peer(window_);
        ASSERT_TRUE(IsWindow(frame_)) << Log();
        bar_ = GetMenu(frame_);
        ASSERT_NE(bar_, nullptr);
        menuEvents(window_);
    }
    // A menu object by its path of names from the window.
    PK_ID Menu(std::initializer_list<const char*> path) const {
        PK_ID id = window_;
        for (const char* name : path) id = Find(id, name);
        return id;
    }
    static UINT WsiId(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiWindowDataOf(lock.object())->wsiId;
    }
    // The entry of an object in a menu, found by its identifier.
    struct Info {
        UINT type, state, id;
        HMENU submenu;
        std::string text;
    };
    // The system reports a greyed entry with one bit or both.
    static UINT Greyed(UINT state) { return state & MFS_GRAYED ? state | MFS_GRAYED : state; }
    static Info Entry(HMENU menu, UINT position) {
        char text[128] = "";
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        mii.dwTypeData = text;
        mii.cch = sizeof text;
        EXPECT_TRUE(GetMenuItemInfoA(menu, position, TRUE, &mii));
        return {mii.fType & ~UINT{MFT_STRING}, Greyed(mii.fState), mii.wID, mii.hSubMenu,
                mii.fType & MFT_SEPARATOR ? "" : text};
    }
    UINT StateOf(PK_ID item) const {
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STATE;
        EXPECT_TRUE(GetMenuItemInfoA(Container(item), Position(item), TRUE, &mii));
        return Greyed(mii.fState);
    }
    std::string TextOf(PK_ID item) const {
        char text[128] = "";
        GetMenuStringA(Container(item), Position(item), text, sizeof text, MF_BYPOSITION);
        return text;
    }
    // The menu an entry stands in and its place there (a pop-up entry found by its menu).
    static HMENU Container(PK_ID id) {
        YObjectLockGuard lock(id);
        const YiWindowData* data = YiWindowDataOf(lock.object());
        return reinterpret_cast<HMENU>(YObjectClass(id) == &YMenuboxClassRec ? data->prevProc
                                                                             : data->window);
    }
    static UINT Position(PK_ID id) {
        const HMENU in = Container(id);
        for (int k = 0; k < GetMenuItemCount(in); ++k) {
            const bool box = YObjectClass(id) == &YMenuboxClassRec;
            if (box ? GetSubMenu(in, k) == reinterpret_cast<HMENU>(Peer(id))
                    : GetMenuItemID(in, k) == WsiId(id))
                return static_cast<UINT>(k);
        }
        ADD_FAILURE() << "no entry of " << id;
        return 0xFFFF;
    }
    void Choose(PK_ID item) const {
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(WsiId(item), 0), 0);
    }
    static bool Active(PK_ID id) {
        YObjectLockGuard lock(id);
        return static_cast<YOperableRecord*>(lock.object())->operable.flags & YOP_ACTIVE_VALUE;
    }
    // Sets an attribute as a rule would and lets the change reach the window system.
    static void Set(PK_ID id, PK_Attribute attribute, YValue v) {
        ASSERT_TRUE(YObjectSetValue(id, attribute, nullptr, nullptr, &v, 0, 0, 1));
        YWsiFlushUpdates();
    }
    static uint8_t Update(PK_ID id, uint16_t attribute) {
        YWsiUpdate u{attribute, 0, 0, 0, 0};
        YObjectLockGuard lock(id);
        YiSetvalDirect(lock.object(), &u, 1, 0);
        return u.status;
    }
    PK_ID window_ = 0;
    HWND frame_ = nullptr;
    HMENU bar_ = nullptr;
};

TEST_F(MenuTest, TheMenuBarHoldsTheMenuBoxesWithTheHelpMenuAtTheRight) {
    ASSERT_EQ(GetMenuItemCount(bar_), 3);
    struct Case {
        const char* name;
        UINT type;
        const char* text;
    } const bar[] = {
        {"File", 0, "&File"},
        {"Edit", 0, "&Edit"},
        {"Help", MFT_RIGHTJUSTIFY, "&Help"},
    };
    for (UINT k = 0; k < 3; ++k) {
        SCOPED_TRACE(bar[k].name);
        const Info e = Entry(bar_, k);
        EXPECT_EQ(e.type, bar[k].type);
        EXPECT_EQ(e.state, 0u);
        EXPECT_EQ(e.submenu, reinterpret_cast<HMENU>(Peer(Menu({bar[k].name}))));
        EXPECT_EQ(e.text, bar[k].text);
        EXPECT_TRUE(IsMenu(e.submenu));
    }
    // The client area leaves room for the bar.
    RECT client{}, outer{};
    GetClientRect(frame_, &client);
    GetWindowRect(frame_, &outer);
    EXPECT_EQ(client.bottom, 160);

    // The key text names the modifier as the system's keyboard does ("Ctrl", "Control" ...).
    char ctrl[32] = "";
    GetKeyNameTextA(static_cast<LONG>(MapVirtualKeyA(VK_CONTROL, 0) << 16), ctrl, sizeof ctrl);
    const std::string open = std::string("&Open\t") + ctrl + "+O";

    const HMENU file = Entry(bar_, 0).submenu;
    ASSERT_EQ(GetMenuItemCount(file), 9);
    struct Item {
        const char* name;
        UINT type, state;
        const char* text;
    } const items[] = {
        {"Open", 0, 0, open.c_str()},
        {"Save", 0, MFS_DEFAULT, "&Save"},
        {"S1", MFT_SEPARATOR, 0, ""},
        {"Small", MFT_RADIOCHECK, MFS_CHECKED, "S&mall"},
        {"Large", MFT_RADIOCHECK, 0, "&Large"},
        {"S2", MFT_SEPARATOR, 0, ""},
        {"Wrap", 0, 0, "&Wrap"},
        {"Recent", 0, 0, "&Recent"},
        {"Print", 0, MFS_GRAYED, "&Print"},
    };
    for (UINT k = 0; k < 9; ++k) {
        SCOPED_TRACE(items[k].name);
        const Info e = Entry(file, k);
        EXPECT_EQ(e.type, items[k].type);
        EXPECT_EQ(e.state, items[k].state);
        if (!(e.type & MFT_SEPARATOR) && !e.submenu) {
            EXPECT_EQ(e.id, WsiId(Menu({"File", items[k].name})));
        }
        EXPECT_EQ(e.text, items[k].text);
    }
    // The cascade is a pop-up entry with its own menu; a help menu inside another is a cascade.
    const HMENU recent = Entry(file, 7).submenu;
    ASSERT_TRUE(IsMenu(recent));
    EXPECT_EQ(GetMenuItemCount(recent), 1);
    EXPECT_EQ(Entry(recent, 0).text, "One");
}

TEST_F(MenuTest, ChosenCommandsBecomeEventsAndTheMarksFollow) {
    const PK_ID save = Menu({"File", "Save"}), small = Menu({"File", "Small"}),
                large = Menu({"File", "Large"}), wrap = Menu({"File", "Wrap"});
    struct Step {
        const char* what;
        PK_ID item;
        std::vector<MenuEvent> events;
        bool small, large, wrap; // checked afterwards
    } const steps[] = {
        {"a plain item selects", save, {{save, 0x400}}, true, false, false},
        {"a check item checks", wrap, {{wrap, 0x402}}, true, false, true},
        {"and unchecks", wrap, {{wrap, 0x404}}, true, false, false},
        {"a radio item clears its run", large, {{small, 0x4}, {large, 0x402}}, false, true, false},
        {"a checked radio item only selects", large, {{large, 0x400}}, false, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Choose(s.item);
        YWsiFlushUpdates();
        std::vector<MenuEvent> got = menuEvents(window_);
        std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.bits < b.bits; });
        EXPECT_EQ(got, s.events);
        EXPECT_EQ(Active(small), s.small);
        EXPECT_EQ(Active(large), s.large);
        EXPECT_EQ(Active(wrap), s.wrap);
        EXPECT_EQ((StateOf(small) & MFS_CHECKED) != 0, s.small);
        EXPECT_EQ((StateOf(large) & MFS_CHECKED) != 0, s.large);
        EXPECT_EQ((StateOf(wrap) & MFS_CHECKED) != 0, s.wrap);
    }
    // A greyed item's command is not the user's: nothing happens.
    Choose(Menu({"File", "Print"}));
    EXPECT_TRUE(menuEvents(window_).empty());
}

TEST_F(MenuTest, AttributeChangesReachTheEntries) {
    const PK_ID save = Menu({"File", "Save"}), wrap = Menu({"File", "Wrap"});
    const PK_ID edit = Menu({"Edit"}), cut = Menu({"Edit", "Cut"});

    Set(save, YA_text, YValueStr("Save &as"));
    EXPECT_EQ(TextOf(save), "Save &as");

    Set(wrap, YA_active, YValueInt(1, DT_boolean));
    EXPECT_TRUE(StateOf(wrap) & MFS_CHECKED);

    // An insensitive menu box greys its entry and its items follow.
    Set(edit, YA_sensitive, YValueInt(0, DT_boolean));
    EXPECT_EQ(StateOf(edit) & MFS_GRAYED, UINT{MFS_GRAYED});
    EXPECT_EQ(StateOf(cut) & MFS_GRAYED, UINT{MFS_GRAYED});
    EXPECT_EQ(YObjectQuery(cut, YA_real_sensitive, 0), 0);
    Set(edit, YA_sensitive, YValueInt(1, DT_boolean));
    EXPECT_EQ(StateOf(edit) & MFS_GRAYED, 0u);
    EXPECT_EQ(StateOf(cut) & MFS_GRAYED, 0u);
    // So do the window's menus when the window becomes insensitive.
    Set(window_, YA_sensitive, YValueInt(0, DT_boolean));
    EXPECT_EQ(StateOf(edit) & MFS_GRAYED, UINT{MFS_GRAYED});
    Set(window_, YA_sensitive, YValueInt(1, DT_boolean));
    EXPECT_EQ(StateOf(edit) & MFS_GRAYED, 0u);

    struct Case {
        const char* what;
        PK_ID id;
        uint16_t attribute;
        uint8_t status;
    } const cases[] = {
        {"a menu has no font", save, YA_font, 255},
        {"nor a cursor", edit, YA_cursor, 255},
        {"a separator has no style of its own", Menu({"File", "S1"}), YA_style, 255},
        {"nor sensitivity", Menu({"File", "S1"}), YA_sensitive, 255},
        {"a help menu under a window", Menu({"Help"}), YA_helpmenu, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Update(c.id, c.attribute), c.status) << c.what;

    // A plain item shows no check mark: refused, and the mark stays off.
    {
        YObjectLockGuard lock(save);
        static_cast<YOperableRecord*>(lock.object())->operable.flags |= YOP_ACTIVE_VALUE;
    }
    EXPECT_EQ(Update(save, YA_active), 255);
    EXPECT_FALSE(Active(save));
    EXPECT_EQ(StateOf(save) & MFS_CHECKED, 0u);
}

// Ctrl+O, posted with the Ctrl key down to a control of the window, runs the item of that
// accelerator as a chosen command.
TEST_F(MenuTest, TheAcceleratorKeyRunsItsItem) {
    auto keyboard = [](bool control) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = keys[VK_MENU] = 0;
        SetKeyboardState(keys);
    };
    const HWND focus = Peer(Find(window_, "Focus"));
    ASSERT_TRUE(IsWindow(focus));
    keyboard(true);
    ASSERT_TRUE(PostMessageA(focus, WM_KEYDOWN, 'O', 1));
    YiPumpMessages(0, 0);
    keyboard(false);
    EXPECT_EQ(menuEvents(window_), (std::vector<MenuEvent>{{Menu({"File", "Open"}), 0x400}}))
        << Log();
}

TEST_F(MenuTest, CommandsAndTearDownsThatFindNothingAreHarmless) {
    const PK_ID cut = Menu({"Edit", "Cut"});
    const UINT stale = WsiId(cut);
    {
        YObjectLockGuard lock(cut);
        YiDestroyNative(lock.object(), 0);
    }
    // The entry is gone by its identifier; its command now points nowhere.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar_, 1)), 0);
    SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(stale, 0), 0);
    SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(0xFFFF, 0), 0);
    EXPECT_TRUE(menuEvents(window_).empty());

    // The window goes with its menus: no menu is left and nothing was built on the way.
    const HMENU file = GetSubMenu(bar_, 0);
    const PK_ID file_id = Menu({"File"});
    YErrorStackClear();
    ASSERT_EQ(YEventStopDialog(dialog_, 0), 1);
    YEventLoop(0);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_FALSE(IsMenu(bar_));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(YiWsiIdToObject(WsiId(file_id)), 0u);
    EXPECT_EQ(TopErrorCode(), 0u) << Log();
}

// A system with the older shell gets the same menus through the position-based calls.
int menuOldShell(YiVersion* v) {
    *v = YiVersion{YI_PLATFORM_NT, 3, 51};
    return 1;
}

class MenuOldShellTest : public MenuTest {
  protected:
    void SetUp() override {
        previous_ = YiSetVersionProbe(menuOldShell);
        MenuTest::SetUp();
    }
    void TearDown() override {
        MenuTest::TearDown();
        YiSetVersionProbe(previous_);
        YiProbeVersion();
    }
    YiVersionProbe previous_ = nullptr;
};

TEST_F(MenuOldShellTest, ThePositionCallsBuildChangeAndRemoveTheEntries) {
    ASSERT_EQ(YiPlatformFlags() & YI_OLDSHELL, YI_OLDSHELL);
    ASSERT_EQ(GetMenuItemCount(bar_), 3);
    const HMENU file = GetSubMenu(bar_, 0);
    ASSERT_EQ(GetMenuItemCount(file), 9);
    EXPECT_EQ(Entry(bar_, 0).text, "&File");
    EXPECT_EQ(Entry(file, 3).state & MFS_CHECKED, UINT{MFS_CHECKED}) << "Small";
    EXPECT_EQ(Entry(file, 8).state & MFS_GRAYED, UINT{MFS_GRAYED}) << "Print";

    const PK_ID wrap = Menu({"File", "Wrap"}), edit = Menu({"Edit"});
    Choose(wrap);
    EXPECT_EQ(menuEvents(window_), (std::vector<MenuEvent>{{wrap, 0x402}}));
    EXPECT_EQ(Entry(file, 6).state & MFS_CHECKED, UINT{MFS_CHECKED});
    Set(edit, YA_sensitive, YValueInt(0, DT_boolean));
    EXPECT_EQ(Entry(bar_, 1).state & MFS_GRAYED, UINT{MFS_GRAYED});
    Set(wrap, YA_text, YValueStr("&Wrap lines"));
    EXPECT_EQ(Entry(file, 6).text, "&Wrap lines");
    {
        YObjectLockGuard lock(Menu({"File", "Save"}));
        YiDestroyNative(lock.object(), 0);
    }
    ASSERT_EQ(GetMenuItemCount(file), 8);
    EXPECT_EQ(Entry(file, 1).type, UINT{MFT_SEPARATOR}) << "the entry after it moved up";
}
} // namespace
