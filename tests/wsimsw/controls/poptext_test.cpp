// Pop-up texts under a real window system: the combo box in its three looks with its
// children, filled from the items (one through a format); keys and the mouse open, browse
// and close the list, and only the user's choices reach the rules as one `select` with the
// index; messages the box and its children get when they should not (codes without a list,
// messages around and after the object's end, characters in every look) do no harm.
#include <windows.h>

#include <string>
#include <vector>

#include "../groupfixture.h"
#include "format/script/parser.h"
#include "object/controls/poptext.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsimsw/controls/ipoptext.h"
#include "wsimsw/visual/iprevproc.h"

namespace {
// Five pop-up texts share one group box: P in the default look, E with the edittext style, L with
// the listbox style, F whose items pass through the Phone format, and N with no items. Items are
// numbered from 1 in the dialog, while the combo box counts its entries from 0.
constexpr const char* kPopDialog =
    "dialog D\n"
    "format Phone { 0: \"=999-9999\"; }\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 400; .height 300;\n"
    "    poptext P { .xleft 10; .ytop 10; .width 120; .height 24;\n"
    "      .text[1] \"alpha\"; .text[2] \"bravo\"; .text[3] \"charlie\"; }\n"
    "    poptext E { .xleft 150; .ytop 10; .width 120; .height 24; .style edittext;\n"
    "      .text[1] \"one\"; .text[2] \"two\"; }\n"
    "    poptext L { .xleft 10; .ytop 60; .width 120; .height 100; .style listbox;\n"
    "      .text[1] \"red\"; .text[2] \"green\"; .text[3] \"blue\"; }\n"
    "    poptext F { .xleft 150; .ytop 60; .width 120; .height 24; .format Phone;\n"
    "      .text[1] \"5551234\"; .text[2] \"5559876\"; }\n"
    "    poptext N { .xleft 150; .ytop 100; .width 120; .height 24; }\n"
    "  }\n"
    "}\n";

class PoptextTest : public GroupInWindowTest {
  protected:
    // Calls EngineTest::SetUp rather than the group fixture's own, then opens the dialog. Pop-up
    // text support must initialise before Create builds the windows. The final flush and TakeQueue
    // drop whatever creation queued, so every test starts with an empty queue.
    void SetUp() override {
        EngineTest::SetUp();
        Open(kPopDialog, "pop-up texts", 420, 340);
        ASSERT_EQ(YiPoptextInit(), 1);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
        YWsiFlush();
        TakeQueue();
    }
    // Reads at most 127 characters; the buffer starts empty, so a failed read gives "".
    static std::string Text(HWND w) {
        char text[128] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // The object's active item counts from 1, so an active item of 3 is combo index 2. Returns -1
    // when the value cannot be read.
    static int Active(PK_ID id) {
        YValue v;
        return YObjectGetValue(id, YA_activeitem, nullptr, nullptr, &v, 0) ? v.v.i : -1;
    }
    static bool Dropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    // CB_ERR, that is -1, when the box has no selection.
    static int Sel(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }
    // The lParam of 1 is a repeat count of one; each key is followed by Pump(30) so the checks run
    // after it.
    static void Key(HWND w, WPARAM key, UINT message = WM_KEYDOWN) {
        SendMessageA(w, message, key, 1);
        Pump(30);
    }
    // The select events queued, as their indexes.
    static std::vector<int> Selects() {
        // Takes the whole queue, so events other than select are dropped too, and a later call
        // sees only what came after this one.
        std::vector<int> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.bits & YEB_SELECT) out.push_back(r.i);
        return out;
    }
    // Index 0 is the edit part and 1 the list part, which the first test ties to the child IDs
    // 1001 and 1000; index 2 gives no handle.
    static HWND ChildOf(PK_ID id, int which) {
        return reinterpret_cast<HWND>(YiInqval(id, YA_ChildHandles, which));
    }
};

TEST_F(PoptextTest, EachLookIsAComboBoxWithItsChildren) {
    struct Case {
        const char* name;
        DWORD type; // CBS_ type bits
        bool edit, list;
        const char* text;
    };
    // F stores "5551234" but shows "555-1234" through the format "=999-9999"; N has no entry, so
    // its selection and text are empty.
    const Case cases[] = {
        {"P", CBS_DROPDOWNLIST, false, false, "alpha"},
        {"E", CBS_DROPDOWN, true, false, "one"},
        {"L", CBS_SIMPLE, true, true, "red"},
        {"F", CBS_DROPDOWNLIST, false, false, "555-1234"}, // through the format
        {"N", CBS_DROPDOWNLIST, false, false, ""},
    };
    for (const Case& c : cases) {
        HWND w = Peer(Kid(c.name));
        ASSERT_TRUE(IsWindow(w)) << c.name;
        char cls[32] = "";
        GetClassNameA(w, cls, sizeof cls);
        EXPECT_STRCASEEQ(cls, "combobox") << c.name;
        const auto style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
        // The low two bits hold the combo type: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
        // CBS_DROPDOWNLIST 3.
        EXPECT_EQ(style & 0x3, c.type) << c.name;
        EXPECT_EQ(ChildOf(Kid(c.name), 0) != nullptr, c.edit) << c.name;
        EXPECT_EQ(ChildOf(Kid(c.name), 1) != nullptr, c.list) << c.name;
        EXPECT_EQ(ChildOf(Kid(c.name), 2), nullptr) << c.name;
        EXPECT_EQ(ChildOf(Kid(c.name), 0), GetDlgItem(w, 1001)) << c.name;
        EXPECT_EQ(ChildOf(Kid(c.name), 1), GetDlgItem(w, 1000)) << c.name;
        // The selected entry's text; the drop-down list shows it as its own.
        char chosen[64] = "";
        // With no selection this is -1 and chosen stays "", which is what N expects.
        const auto at = SendMessageA(w, CB_GETCURSEL, 0, 0);
        if (at >= 0) SendMessageA(w, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(chosen));
        EXPECT_STREQ(chosen, c.text) << c.name;
        // Only in the drop-down list look is the box's own text its selection; in the edit looks
        // the text belongs to the edit part.
        if (c.type == CBS_DROPDOWNLIST) {
            EXPECT_EQ(Text(w), c.text) << c.name;
        }
        // In the edit looks focus goes to the edit part, not the box.
        const auto focus = reinterpret_cast<HWND>(YiInqval(Kid(c.name), YA_FocusChildHandle, 0));
        if (c.edit) {
            EXPECT_EQ(focus, ChildOf(Kid(c.name), 0)) << c.name;
        }
    }
    EXPECT_EQ(Active(Kid("P")), 1) << "a 'PT' look with entries has an active item";
    EXPECT_EQ(SendMessageA(Peer(Kid("F")), CB_GETCOUNT, 0, 0), 2);
    // The preferred size packs the width in the low 16 bits and the height in the high 16.
    const auto pref = static_cast<uint32_t>(YiInqval(Kid("P"), YA_PrefSize, 0));
    EXPECT_GT(pref & 0xFFFF, 0u);
    EXPECT_GT(pref >> 16, 0u);
}

// The lists opened (CB_SHOWDROPDOWN TRUE sent) while the hook watched.
int showDrops = 0;
// A call-window-procedure hook on this thread: it counts CB_SHOWDROPDOWN sends with wParam TRUE,
// that is opens, and passes every message on.
LRESULT CALLBACK watchDrops(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m && m->message == CB_SHOWDROPDOWN && m->wParam) ++showDrops;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Trace: P starts at index 0, two Downs reach index 2, and Return reports item 3. F4 then Up moves
// to index 1, but Escape puts back index 2 and keeps item 3 active.
TEST_F(PoptextTest, DropDownKeysBrowseWithoutSelectAndCloseWithOne) {
    const PK_ID p = Kid("P");
    HWND w = Peer(p);
    SetFocus(w);
    Key(w, VK_DOWN, WM_SYSKEYDOWN);
    EXPECT_TRUE(Dropped(w)) << "Alt+Down opens";
    Key(w, VK_DOWN);
    Key(w, VK_DOWN);
    EXPECT_EQ(Sel(w), 2) << "the arrows browse";
    EXPECT_TRUE(Selects().empty()) << "browsing queues no select";
    Key(w, VK_RETURN);
    EXPECT_FALSE(Dropped(w)) << "Return closes";
    EXPECT_EQ(Selects(), std::vector<int>{3});
    EXPECT_EQ(Active(p), 3);

    Key(w, VK_F4);
    EXPECT_TRUE(Dropped(w)) << "F4 opens";
    Key(w, VK_UP);
    Key(w, VK_ESCAPE);
    EXPECT_FALSE(Dropped(w)) << "Escape closes";
    EXPECT_EQ(Sel(w), 2) << "and restores the chosen entry";
    EXPECT_TRUE(Selects().empty()) << "Escape queues nothing";
    EXPECT_EQ(Active(p), 3);

    Key(w, VK_F4);
    Key(w, VK_F4);
    EXPECT_FALSE(Dropped(w)) << "F4 toggles";
    Key(w, VK_SPACE);
    EXPECT_TRUE(Dropped(w)) << "Space opens";
    Key(w, VK_SPACE);
    EXPECT_FALSE(Dropped(w)) << "Space closes";
    // Clears what the toggles queued, so the letter's select is checked alone.
    TakeQueue();
    // Wine's list rolls up as soon as its search selects (the system's stays open until
    // Return): whether it opened is seen on the way.
    showDrops = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchDrops, nullptr, GetCurrentThreadId());
    // 'b' matches "bravo" at index 1, so the select reports item 2.
    Key(w, 'b', WM_CHAR);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(showDrops, 1) << "a letter opens";
    EXPECT_EQ(Sel(w), 1) << "and searches";
    // Closes the list only where it is still open; either way the search has already chosen item
    // 2.
    if (Dropped(w)) Key(w, VK_RETURN);
    EXPECT_EQ(Selects(), std::vector<int>{2});
}

// In the edit look Space does not open the list; only Alt+Down and F4 do.
TEST_F(PoptextTest, SpaceTogglesOnlyTheDropDownList) {
    HWND e = Peer(Kid("E"));
    Key(e, VK_SPACE);
    EXPECT_FALSE(Dropped(e));
    Key(e, VK_DOWN, WM_SYSKEYDOWN);
    EXPECT_TRUE(Dropped(e)) << "Alt+Down opens an edit look too";
    Key(e, VK_F4);
    EXPECT_FALSE(Dropped(e));
}

// The list look has no drop-down. Down from index 0 reports items 2 and 3, then a click in entry 0
// reports item 1: three selects in that order.
TEST_F(PoptextTest, ListLookQueuesSelectForEachChange) {
    const PK_ID l = Kid("L");
    HWND list = ChildOf(l, 1);
    ASSERT_TRUE(IsWindow(list));
    SetFocus(list);
    Key(list, VK_DOWN);
    Key(list, VK_DOWN);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Four pixels in from the left edge, at half the entry's height, so the click lands inside
    // entry 0.
    const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    Pump(30);
    EXPECT_EQ(Selects(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Active(l), 1);
}

TEST_F(PoptextTest, TheProgramsChoiceMovesTheSelectionWithoutSelect) {
    for (const char* name : {"P", "L"}) {
        const PK_ID id = Kid(name);
        YValue three = YValueInt(3);
        // Item 3 is index 2. The flush carries the set to the window, and a set made by the
        // program must not look like the user's choice.
        ASSERT_EQ(YObjectSetValue(id, YA_activeitem, nullptr, nullptr, &three, 0, 0, 0), 1);
        YWsiFlush();
        EXPECT_EQ(Sel(Peer(id)), 2) << name;
        EXPECT_TRUE(Selects().empty()) << name;
    }
}

// Trace: focus on E's edit part gives one focus event for E. Selecting all with EM_SETSEL 0,-1
// lets "three" replace the text. Moving focus to the parent window then gives a deselect with the
// modified bit, and the content becomes "three".
TEST_F(PoptextTest, EditLookTakesTypedTextAndLeavingGivesModified) {
    const PK_ID e = Kid("E");
    HWND edit = ChildOf(e, 0);
    ASSERT_TRUE(IsWindow(edit));
    SetFocus(edit);
    Pump(30);
    int focusEvents = 0;
    // Counts only E's focus events; events for other objects are ignored.
    for (const YEventRecord& r : TakeQueue())
        if (r.id == e && (r.bits & YEB_FOCUS)) ++focusEvents;
    EXPECT_EQ(focusEvents, 1) << "one focus event for the box and its edit part";
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : std::string("three")) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(Text(Peer(e)), "three");
    TakeQueue();
    SetFocus(parent_);
    Pump(30);
    bool left = false;
    // Each deselect for E overwrites left, so the last one decides.
    for (const YEventRecord& r : TakeQueue())
        if (r.id == e && (r.bits & YEB_DESELECT)) left = (r.bits & YEB_MODIFIED) != 0;
    EXPECT_TRUE(left) << "deselect with modified";
    YValue content;
    ASSERT_EQ(YObjectGetValue(e, YA_content, nullptr, nullptr, &content, 0), 1);
    EXPECT_STREQ(content.v.s, "three");
    // The program's selection reaches the box's edit part.
    YValue one = YValueInt(1), three = YValueInt(3);
    ASSERT_EQ(YObjectSetValue(e, YA_startsel, nullptr, nullptr, &one, 0, 0, 0), 1);
    ASSERT_EQ(YObjectSetValue(e, YA_endsel, nullptr, nullptr, &three, 0, 0, 0), 1);
    YWsiFlush();
    // CB_GETEDITSEL packs the start in the low word and the end in the high word: 1 and 3 here.
    const auto sel = static_cast<DWORD>(SendMessageA(Peer(e), CB_GETEDITSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 1);
    EXPECT_EQ(HIWORD(sel), 3);
}

// The engine's object questions sent to one window while the hook watched.
HWND askedWindow = nullptr;
int objectQuestions = 0;
// Counts YIM_GETOBJECTID only when it is sent to the watched combo window.
LRESULT CALLBACK watchQuestions(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m && m->hwnd == askedWindow && m->message == YIM_GETOBJECTID)
        ++objectQuestions;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Text, mouse and character messages to L's edit and list parts must find their object without a
// YIM_GETOBJECTID being sent to the box.
TEST_F(PoptextTest, AChildFindsItsObjectWithoutAskingTheBox) {
    HWND combo = Peer(Kid("L"));
    askedWindow = combo;
    objectQuestions = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchQuestions, nullptr, GetCurrentThreadId());
    for (HWND child : {ChildOf(Kid("L"), 0), ChildOf(Kid("L"), 1)}) {
        SendMessageA(child, WM_GETTEXTLENGTH, 0, 0);
        SendMessageA(child, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        SendMessageA(child, WM_CHAR, 'x', 1);
    }
    UnhookWindowsHookEx(hook);
    askedWindow = nullptr;
    EXPECT_EQ(objectQuestions, 0);
}

// A procedure put on a child before the box subclasses it: it counts its messages and hands
// them to the child's class.
WNDPROC classProc = nullptr;
int ownMessages = 0;
// Counts every message; the class procedure read from the window class does the work.
LRESULT CALLBACK countingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    ++ownMessages;
    return CallWindowProcA(classProc, w, message, wParam, lParam);
}

TEST_F(PoptextTest, EachChildKeepsItsOwnProcedure) {
    HWND edit = ChildOf(Kid("E"), 0), other = ChildOf(Kid("L"), 0);
    ASSERT_TRUE(IsWindow(edit));
    ASSERT_TRUE(IsWindow(other));
    classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(edit, GCLP_WNDPROC));
    // Puts countingProc on E's edit part before the box subclasses it, so the box must keep it as
    // the procedure it hands messages on to.
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc));
    {
        YObjectLockGuard lock(Kid("E"));
        // Subclasses E's children again under the object's lock.
        YiPoptextSubclassChildren(lock.object());
    }
    ownMessages = 0;
    SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    // The edit part handles VK_UP itself, so the message passes through countingProc.
    SendMessageA(edit, WM_KEYDOWN, VK_UP, 1); // left to the child
    EXPECT_GE(ownMessages, 2) << "the procedure the child had is its own";
    ownMessages = 0;
    SendMessageA(other, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_EQ(ownMessages, 0) << "another box's child keeps its own";
    EXPECT_NE(YiPrevProcOf(edit), 0u);
    // Destroying the group ends the children's windows; afterwards no earlier procedure is
    // recorded for either child.
    YiDestroyById(g_);
    g_ = 0;
    EXPECT_EQ(YiPrevProcOf(edit), 0u) << "a child's procedure is forgotten with it";
    EXPECT_EQ(YiPrevProcOf(other), 0u);
}

// Each look gets every notification code, including the unknown 0x7777, and the characters x, CR,
// Escape, 0 and 0xFF, sent to the box and to each child it has; no select may be queued.
TEST_F(PoptextTest, BadMessagesDoNoHarm) {
    // Codes of a list that is not there, and codes nobody knows, in every look.
    for (const char* name : {"P", "E", "L", "N"}) {
        for (const int code : {CBN_SELCHANGE, CBN_CLOSEUP, CBN_DROPDOWN, CBN_SETFOCUS,
                               CBN_KILLFOCUS, CBN_EDITCHANGE, 0x7777}) {
            HWND w = Peer(Kid(name));
            YiNotify(Kid(name), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), code),
                     reinterpret_cast<LPARAM>(w));
        }
        for (WPARAM c : {WPARAM{'x'}, WPARAM{'\r'}, WPARAM{0x1B}, WPARAM{0}, WPARAM{0xFF}}) {
            SendMessageA(Peer(Kid(name)), WM_CHAR, c, 1);
            if (HWND edit = ChildOf(Kid(name), 0)) SendMessageA(edit, WM_CHAR, c, 1);
            if (HWND list = ChildOf(Kid(name), 1)) SendMessageA(list, WM_CHAR, c, 1);
        }
        Pump(30);
    }
    SendMessageA(Peer(Kid("P")), WM_KEYDOWN, VK_ESCAPE, 1);
    // N has no entries, so nothing sent to it may select one.
    EXPECT_EQ(Sel(Peer(Kid("N"))), -1) << "an empty box stays empty";
    TakeQueue();

    // A child whose box names a dead object (by the control ID the dead one's box had) goes
    // to its own procedure.
    HWND edit = ChildOf(Kid("L"), 0), list = ChildOf(Kid("L"), 1);
    // N's control ID is read before N is deleted. The STATIC window then reuses that ID, so L's
    // children, moved under it, see a parent whose ID belongs to a dead object.
    const PK_ID dead = Kid("N");
    const auto deadId = static_cast<intptr_t>(GetDlgCtrlID(Peer(dead)));
    YObjectDelete(dead, 1, 1, 0, 1);
    ASSERT_FALSE(YObjectIsLive(dead));
    HWND holder = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent_,
                                  reinterpret_cast<HMENU>(deadId), nullptr, nullptr);
    ASSERT_TRUE(holder);
    SetParent(edit, holder);
    SetParent(list, holder);
    // Each message carries 'a' as wParam and 1 as lParam, whatever the message.
    for (UINT m : {UINT{WM_CHAR}, UINT{WM_KEYDOWN}, UINT{WM_SETFOCUS}, UINT{WM_LBUTTONDOWN}}) {
        SendMessageA(edit, m, 'a', 1);
        SendMessageA(list, m, 'a', 1);
    }
    DestroyWindow(holder); // the children end under a dead object
    // Messages during the end of the objects' windows, and after it, to what they had.
    const HWND gone[] = {ChildOf(Kid("E"), 0), Peer(Kid("E")), Peer(Kid("P"))};
    YiDestroyById(Kid("L"));
    YiDestroyById(g_);
    // The handles in gone were read while the objects lived; these sends reach them after their
    // windows were destroyed.
    for (HWND w : gone) {
        SendMessageA(w, WM_CHAR, 'a', 1);
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), 0);
    }
    g_ = 0;
    EXPECT_TRUE(Selects().empty());
}

// A recorded select is queued again with its index.
TEST_F(PoptextTest, AReplayedSelectIsQueuedAgain) {
    // A recorded select aimed at P with index 2; YiReplayEvent runs under P's lock and must return
    // 1.
    const PK_ID p = Kid("P");
    YParseEventRecord record;
    record.events = YEB_SELECT;
    record.target = p;
    record.flags = YPEV_INDEX;
    record.index = YValueInt(2);
    YObjectLockGuard lock(p);
    EXPECT_EQ(YiReplayEvent(lock.object(), &record), 1);
    EXPECT_EQ(Selects(), std::vector<int>{2});
}
} // namespace
