// Focus navigation over a fake child tree: the tab order across group boxes with its wrap at
// the window, groups of like buttons and the remembered button, the arrows, Home and End,
// the first-character search, what is skipped (insensitive, hidden, not tab stops, links,
// empty containers), notebooks, and the key table that picks the move. Then the tree of the
// object store on the headless side: what it reads from real objects and the window a key
// leads to.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inavi.h"
#include "wsi/wsi.h"

namespace {
// The default state of a fake node, so it can take the focus; tests drop one bit at a time to make
// a node that moves pass over.
constexpr uint32_t kNaviAll = YINS_TABSTOP | YINS_SENSITIVE | YINS_SHOWN;

// Virtual keys.
enum : uint32_t {
    kNvTab = 0x09,
    kNvReturn = 0x0D,
    kNvEnd = 0x23,
    kNvHome = 0x24,
    kNvLeft = 0x25,
    kNvUp = 0x26,
    kNvRight = 0x27,
    kNvDown = 0x28,
};
// Modifier bytes as the keys seam gives them: Shift down sets the shifted bit too, Caps Lock
// alone only that.
constexpr uint8_t kNvShift = YIKM_SHIFT | YIKM_SHIFTED;
// Only the shifted bit, as Caps Lock gives it: the key table shows Tab with it still moves
// forward, so Prev follows YIKM_SHIFT and not this bit.
constexpr uint8_t kNvLock = YIKM_SHIFTED;

// A child tree of named nodes: node n is entry n - 1, 0 is none.
class NaviFake {
  public:
    // Appends a node and returns its ID, its position plus one, so 0 stays free for none; children
    // are listed in the order they are added, which is the order the tree reports them and so the
    // tab order.
    YiNaviNode add(const std::string& name, YiNaviNode parent, YiNaviKind kind,
                   uint32_t state = kNaviAll, std::string text = "") {
        Node n;
        n.name = name;
        n.parent = parent;
        n.info.kind = kind;
        n.info.state = state;
        // Each kind gets a class of its own, so nodes of one kind count as one class for the
        // same-class moves, e.g. a RadioButton never matches a PushButton.
        n.info.cls = static_cast<uint16_t>(0x100 + static_cast<int>(kind));
        // Without a text the name is what the first-character search reads, so "bold" searches as
        // 'b'.
        n.text = text.empty() ? name : text;
        nodes_.push_back(n);
        const YiNaviNode id = static_cast<YiNaviNode>(nodes_.size());
        // A parent of 0 makes a top-level node; nothing holds it as a child.
        if (parent) at(parent).kids.push_back(id);
        // A repeated name would point at the later node, so the tests keep names unique.
        byName_[name] = id;
        return id;
    }
    // Looks up with map::at, so an unknown name throws std::out_of_range and fails the test.
    YiNaviNode operator[](const std::string& name) const { return byName_.at(name); }
    // Gives "(none)" for 0, the string the cases compare against when a move finds nothing.
    std::string name(YiNaviNode n) const { return n ? nodes_[n - 1].name : "(none)"; }
    // Records the button a container remembers for one kind; the remembered callback hands it out,
    // and a second call for the same kind replaces the first.
    void keep(const std::string& container, YiNaviKind kind, const std::string& button) {
        auto& kept = at((*this)[container]).kept;
        kept[static_cast<int>(kind)] = (*this)[button];
    }
    // The callbacks read the nodes live, so a state changed after building counts from the next
    // move on.
    void setState(const std::string& name, uint32_t state) { at((*this)[name]).info.state = state; }
    void setClass(const std::string& name, uint16_t cls) { at((*this)[name]).info.cls = cls; }

    // The callback table with this object as context; each static callback turns the context back
    // into the fake through self, so the fake must outlive any tree it gave.
    YiNaviTree tree() { return {this, count, child, parent, info, firstChar, remembered}; }

    // The named result of a step from a named node.
    std::string take(const std::string& from, const YiNaviStep& step) {
        // Runs one step through YiNaviTake from the named node and names where it lands.
        return name(YiNaviTake(tree(), (*this)[from], step));
    }
    std::string key(const std::string& from, uint32_t vk, uint8_t modifiers = 0) {
        // Translates a key press into a step through the key table first, as a real key would go.
        return take(from, YiNaviKeyDown(vk, modifiers));
    }
    std::string type(const std::string& from, char ch, uint8_t modifiers = 0) {
        // The cast through unsigned char keeps a character above 127 from widening to a huge code.
        return take(from, YiNaviChar(static_cast<unsigned char>(ch), modifiers));
    }

  private:
    struct Node {
        std::string name, text;
        YiNaviNode parent = 0;
        std::vector<YiNaviNode> kids;
        YiNaviInfo info;
        // Remembered buttons keyed by the int value of their kind.
        std::map<int, YiNaviNode> kept;
    };
    // n must be an ID from add; 0 would index before the vector, so only count maps 0 to no
    // children itself.
    Node& at(YiNaviNode n) { return nodes_[n - 1]; }
    static NaviFake& self(void* context) { return *static_cast<NaviFake*>(context); }
    // Node 0 has no children, which lets a move from an orphan or from none end at once.
    static int count(void* c, YiNaviNode n) {
        return n ? static_cast<int>(self(c).at(n).kids.size()) : 0;
    }
    // Uses vector::at, so an index outside the list throws, where the object tree answers 0.
    static YiNaviNode child(void* c, YiNaviNode n, int i) { return self(c).at(n).kids.at(i); }
    // A top-level node answers 0, so moves that climb to the parent find nothing from it.
    static YiNaviNode parent(void* c, YiNaviNode n) { return self(c).at(n).parent; }
    static YiNaviInfo info(void* c, YiNaviNode n) { return self(c).at(n).info; }
    // Reads the first character as YiNaviFirstChar gives it for the node's text, mnemonic marker
    // and case handled there.
    static uint8_t firstChar(void* c, YiNaviNode n) { return YiNaviFirstChar(self(c).at(n).text); }
    // 0 when the container keeps no button for that kind.
    static YiNaviNode remembered(void* c, YiNaviNode n, YiNaviKind kind) {
        const auto& kept = self(c).at(n).kept;
        const auto found = kept.find(static_cast<int>(kind));
        return found == kept.end() ? 0 : found->second;
    }

    std::vector<Node> nodes_;
    std::map<std::string, YiNaviNode> byName_;
};

// One move: the starting node's name, the key or character, the modifier byte and the name it
// should reach.
struct NaviCase {
    const char* from;
    uint32_t key;
    uint8_t modifiers;
    const char* to;
};

// A window: a control, a group box with two controls, a control.
void NaviGroupBoxWindow(NaviFake& f) {
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("A", w, YiNaviKind::Control);
    const YiNaviNode g = f.add("G", w, YiNaviKind::Container);
    f.add("B", g, YiNaviKind::Control);
    f.add("C", g, YiNaviKind::Control);
    f.add("D", w, YiNaviKind::Control);
}

TEST(NaviTest, TabCrossesGroupBoxesAndWrapsAtTheWindow) {
    NaviFake f;
    NaviGroupBoxWindow(f);
    const NaviCase cases[] = {
        {"A", kNvTab, 0, "B"},                 // into the group box
        {"B", kNvTab, 0, "C"},                 //
        {"C", kNvTab, 0, "D"},                 // out of it: the first tab stop after it
        {"D", kNvTab, 0, "A"},                 // the window's last to its first
        {"D", kNvTab, kNvLock, "A"},           // Caps Lock changes nothing
        {"W", kNvTab, 0, "A"},                 // the window itself: its first tab stop
        {"A", kNvTab, kNvShift, "D"},          // back from the first to the last
        {"D", kNvTab, kNvShift, "C"},          // into the group box from its end
        {"B", kNvTab, kNvShift, "A"},          // out of it backwards
        {"C", kNvReturn, 0, "D"},              // Return moves on like Tab
        {"D", kNvTab, YIKM_CONTROL, "(none)"}, // Ctrl+Tab is for the parent window
    };
    // Each case starts from the same unchanged tree, so the order of cases does not matter.
    for (const NaviCase& c : cases)
        EXPECT_EQ(f.key(c.from, c.key, c.modifiers), c.to)
            << c.from << " key " << c.key << " modifiers " << int(c.modifiers);
    // Without the wrap the window is the end.
    EXPECT_EQ(f.name(YiNaviNext(f.tree(), f["D"], false)), "(none)");
    EXPECT_EQ(f.name(YiNaviPrev(f.tree(), f["A"], false)), "(none)");
    // Inside the window the stop after a group box's last child is found without the wrap.
    EXPECT_EQ(f.name(YiNaviNext(f.tree(), f["C"], false)), "D");
}

TEST(NaviTest, NodesThatCannotTakeTheFocusAreSkipped) {
    NaviFake f;
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("A", w, YiNaviKind::Control);
    // Tab stop and shown but not sensitive.
    f.add("insensitive", w, YiNaviKind::Control, YINS_TABSTOP | YINS_SHOWN);
    f.add("link", w, YiNaviKind::Link);
    // Sensitive and a tab stop but not shown.
    f.add("hidden", w, YiNaviKind::Control, YINS_TABSTOP | YINS_SENSITIVE);
    // Sensitive and shown but no tab stop.
    f.add("notab", w, YiNaviKind::Control, YINS_SENSITIVE | YINS_SHOWN);
    f.add("empty", w, YiNaviKind::Container);
    const YiNaviNode dead = f.add("deadbox", w, YiNaviKind::Container);
    // The only child of deadbox is not sensitive, so the box itself, though a full tab stop, holds
    // nothing to focus.
    f.add("inside", dead, YiNaviKind::Control, YINS_TABSTOP | YINS_SHOWN);
    // offbox is no tab stop, so Tab never enters it although its child has every state bit.
    const YiNaviNode off = f.add("offbox", w, YiNaviKind::Container, YINS_SENSITIVE | YINS_SHOWN);
    f.add("offchild", off, YiNaviKind::Control);
    f.add("B", w, YiNaviKind::Control);

    EXPECT_EQ(f.key("A", kNvTab), "B");
    EXPECT_EQ(f.key("B", kNvTab, kNvShift), "A");
    // From the last stop Tab wraps to A, passing every node in between.
    EXPECT_EQ(f.key("B", kNvTab), "A");
    // A container's focusable child: its first tab stop, else any child that may be focused.
    EXPECT_EQ(f.name(YiNaviGroupEdge(f.tree(), f["W"], YINE_FOCUSABLE)), "A");
    EXPECT_EQ(f.name(YiNaviGroupEdge(f.tree(), f["offbox"], YINE_FOCUSABLE)), "offchild");
    EXPECT_EQ(f.name(YiNaviGroupEdge(f.tree(), f["empty"], YINE_FOCUSABLE)), "(none)");
    EXPECT_EQ(f.name(YiNaviGroupEdge(f.tree(), f["deadbox"], YINE_FOCUSABLE)), "(none)");
    // On a node without children the node itself is checked: notab may take the focus though it is
    // no tab stop.
    EXPECT_EQ(f.name(YiNaviGroupEdge(f.tree(), f["notab"], YINE_FOCUSABLE)), "notab");
    EXPECT_EQ(f.name(YiNaviGroupEdge(f.tree(), f["insensitive"], YINE_FOCUSABLE)), "(none)");
}

TEST(NaviTest, EmptyContainersAndLoneControls) {
    NaviFake f;
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("E1", w, YiNaviKind::Container);
    const YiNaviNode only = f.add("G", w, YiNaviKind::Container);
    f.add("E2", w, YiNaviKind::Container);
    f.add("A", only, YiNaviKind::Control);
    // A window with no children at all.
    f.add("V", 0, YiNaviKind::Window);
    // No parent, so there is no order to move in.
    f.add("orphan", 0, YiNaviKind::Control);

    EXPECT_EQ(f.key("A", kNvTab), "A"); // the only tab stop wraps to itself
    EXPECT_EQ(f.key("A", kNvTab, kNvShift), "A");
    EXPECT_EQ(f.key("E1", kNvTab), "A");
    EXPECT_EQ(f.key("E2", kNvTab, kNvShift), "A");
    EXPECT_EQ(f.key("V", kNvTab), "(none)"); // an empty window
    EXPECT_EQ(f.key("V", kNvTab, kNvShift), "(none)");
    EXPECT_EQ(f.key("orphan", kNvTab), "(none)"); // no parent
    EXPECT_EQ(f.key("orphan", kNvHome, YIKM_CONTROL), "(none)");
    // No start node finds nothing, even with the wrap.
    EXPECT_EQ(f.name(YiNaviNext(f.tree(), 0, true)), "(none)");
}

// A window with a push button, three radio buttons, a push button.
void NaviRadioWindow(NaviFake& f) {
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("A", w, YiNaviKind::PushButton);
    f.add("R1", w, YiNaviKind::RadioButton);
    f.add("R2", w, YiNaviKind::RadioButton);
    f.add("R3", w, YiNaviKind::RadioButton);
    f.add("B", w, YiNaviKind::PushButton);
}

TEST(NaviTest, TabEntersARadioGroupAtTheRememberedButtonAndLeavesItAsAWhole) {
    NaviFake f;
    NaviRadioWindow(f);
    // W remembers R2 for its radio buttons, so that is where Tab enters the group from either
    // side.
    f.keep("W", YiNaviKind::RadioButton, "R2");
    const NaviCase cases[] = {
        {"A", kNvTab, 0, "R2"},        {"R1", kNvTab, 0, "B"},        {"R2", kNvTab, 0, "B"},
        {"R3", kNvTab, 0, "B"},        {"B", kNvTab, kNvShift, "R2"}, {"R3", kNvTab, kNvShift, "A"},
        {"R1", kNvTab, kNvShift, "A"},
    };
    // Tab from any radio button goes to B, and Shift+Tab from one goes to A: the group is left as
    // one stop.
    for (const NaviCase& c : cases) EXPECT_EQ(f.key(c.from, c.key, c.modifiers), c.to) << c.from;
}

TEST(NaviTest, ARememberedButtonThatCannotTakeTheFocusGivesTheGroupsFirst) {
    struct {
        uint32_t rememberedState;
        uint32_t firstState;
        const char* entry;
    } const cases[] = {
        {kNaviAll, kNaviAll, "R3"},
        {YINS_TABSTOP | YINS_SHOWN, kNaviAll, "R1"},     // insensitive
        {YINS_TABSTOP | YINS_SENSITIVE, kNaviAll, "R1"}, // hidden
        {YINS_SENSITIVE | YINS_SHOWN, kNaviAll, "R1"},   // not a tab stop
        {YINS_SENSITIVE | YINS_SHOWN, YINS_SHOWN, "R2"}, // and the first insensitive
    };
    // A fresh fake for each case, since the states set below would carry over.
    for (const auto& c : cases) {
        NaviFake f;
        NaviRadioWindow(f);
        f.keep("W", YiNaviKind::RadioButton, "R3");
        f.setState("R3", c.rememberedState);
        f.setState("R1", c.firstState);
        EXPECT_EQ(f.key("A", kNvTab), c.entry) << c.rememberedState;
        EXPECT_EQ(f.key("B", kNvTab, kNvShift), c.entry) << c.rememberedState;
    }
    // Without a remembered button: the first; a button remembered in another group does not
    // count for this one.
    NaviFake f;
    // R1 and R2 form one group and S1 and S2 another, split by the push button A between them.
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("R1", w, YiNaviKind::RadioButton);
    f.add("R2", w, YiNaviKind::RadioButton);
    f.add("A", w, YiNaviKind::PushButton);
    f.add("S1", w, YiNaviKind::RadioButton);
    f.add("S2", w, YiNaviKind::RadioButton);
    EXPECT_EQ(f.key("A", kNvTab, kNvShift), "R1");
    EXPECT_EQ(f.key("A", kNvTab), "S1");
    f.keep("W", YiNaviKind::RadioButton, "S2");
    // The remembered S2 lies in the other group, so the first group is still entered at R1.
    EXPECT_EQ(f.key("A", kNvTab, kNvShift), "R1");
    EXPECT_EQ(f.key("A", kNvTab), "S2");
    // S2 is in the same group as S1, so Tab wraps past it to the first group.
    EXPECT_EQ(f.key("S1", kNvTab), "R1");
}

TEST(NaviTest, CheckBoxesAndLinksInAGroup) {
    NaviFake f;
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("A", w, YiNaviKind::PushButton);
    f.add("C1", w, YiNaviKind::CheckBox);
    f.add("L", w, YiNaviKind::Link);
    f.add("C2", w, YiNaviKind::CheckBox);
    f.add("B", w, YiNaviKind::PushButton);
    f.keep("W", YiNaviKind::CheckBox, "C2");
    // A radio button kept for a group of check boxes is not read for them.
    f.keep("W", YiNaviKind::RadioButton, "C1"); // the kind matters
    EXPECT_EQ(f.key("A", kNvTab), "C2");
    // From C1 Tab skips L and C2 together, so the check boxes around the link are one group.
    EXPECT_EQ(f.key("C1", kNvTab), "B"); // the link does not end the group
    EXPECT_EQ(f.key("C2", kNvTab, kNvShift), "A");
    // The arrow steps from C1 to C2 over the link between them.
    EXPECT_EQ(f.key("C1", kNvRight), "C2");
}

TEST(NaviTest, ArrowsMoveInsideTheGroupOfLikeButtons) {
    NaviFake f;
    NaviRadioWindow(f);
    const NaviCase cases[] = {
        {"R1", kNvRight, 0, "R2"},
        {"R1", kNvDown, 0, "R2"},
        {"R3", kNvRight, 0, "R1"}, // wraps, and never reaches the push buttons
        {"R1", kNvLeft, 0, "R3"},
        {"R2", kNvUp, 0, "R1"},
        {"A", kNvRight, 0, "B"}, // push buttons are one class too
        {"R1", kNvRight, YIKM_CONTROL, "(none)"},
        {"R1", kNvRight, kNvShift, "(none)"},
    };
    for (const NaviCase& c : cases)
        EXPECT_EQ(f.key(c.from, c.key, c.modifiers), c.to)
            << c.from << " key " << c.key << " modifiers " << int(c.modifiers);
    // R2 is now insensitive, so the arrow passes over it.
    f.setState("R2", YINS_TABSTOP | YINS_SHOWN);
    EXPECT_EQ(f.key("R1", kNvRight), "R3");
    f.setState("R3", YINS_SENSITIVE | YINS_SHOWN); // not a tab stop
    // With R2 insensitive and R3 no tab stop no other button of the class is left.
    EXPECT_EQ(f.key("R1", kNvRight), "(none)");
    // YINF_ANY lets the move land on a button that is no tab stop, here R3, reached backwards by
    // the wrap.
    EXPECT_EQ(f.name(YiNaviSameClassNext(f.tree(), f["R1"], 0, YINF_WRAP | YINF_ANY)), "R3");
    // Without the wrap there is nothing before the first button of the class.
    EXPECT_EQ(f.name(YiNaviSameClassPrev(f.tree(), f["R1"], 0, 0)), "(none)");
    // Only buttons have a class to move in.
    NaviFake g;
    NaviGroupBoxWindow(g);
    // B in the group box window is a plain control, so there is no class to move in.
    EXPECT_EQ(g.key("B", kNvRight), "(none)");
}

TEST(NaviTest, HomeAndEndGoToTheEdgesOfTheClassOrOfTheTabOrder) {
    NaviFake f;
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("T", w, YiNaviKind::Control);
    f.add("P1", w, YiNaviKind::PushButton);
    f.add("R1", w, YiNaviKind::RadioButton);
    f.add("P2", w, YiNaviKind::PushButton);
    f.add("R2", w, YiNaviKind::RadioButton);
    f.add("P3", w, YiNaviKind::PushButton);
    f.add("P4", w, YiNaviKind::PushButton, YINS_TABSTOP | YINS_SHOWN);
    const YiNaviNode g = f.add("G", w, YiNaviKind::Container);
    f.add("X", g, YiNaviKind::Control);
    f.add("Y", g, YiNaviKind::Control);
    f.add("U", w, YiNaviKind::Control);
    const NaviCase cases[] = {
        {"P2", kNvHome, 0, "P1"},
        {"P2", kNvEnd, 0, "P3"}, // P4 is insensitive
        {"P1", kNvHome, 0, "P1"},
        {"R2", kNvHome, 0, "R1"},
        {"R1", kNvEnd, 0, "R2"},
        {"P2", kNvHome, YIKM_CONTROL, "T"},
        {"P2", kNvEnd, YIKM_CONTROL, "U"},
        {"Y", kNvHome, YIKM_CONTROL, "X"}, // the tab order of the group box
        {"X", kNvEnd, YIKM_CONTROL, "Y"},
        {"P2", kNvHome, kNvShift, "(none)"},
        {"W", kNvHome, YIKM_CONTROL, "(none)"}, // not for windows
    };
    for (const NaviCase& c : cases)
        EXPECT_EQ(f.key(c.from, c.key, c.modifiers), c.to)
            << c.from << " key " << c.key << " modifiers " << int(c.modifiers);
    // X is no tab stop now: the window's order still starts at T, and the group box's order starts
    // at Y.
    f.setState("X", YINS_SENSITIVE | YINS_SHOWN);
    EXPECT_EQ(f.key("P2", kNvHome, YIKM_CONTROL), "T");
    // Ctrl+Home from Y looks in the group box only, whose only tab stop is now Y itself.
    EXPECT_EQ(f.key("Y", kNvHome, YIKM_CONTROL), "Y");
}

TEST(NaviTest, FirstCharacterFindsTheNextButtonOfTheClassWithThatCharacter) {
    NaviFake f;
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("Apply", w, YiNaviKind::PushButton);
    f.add("bold", w, YiNaviKind::PushButton);
    f.add("box", w, YiNaviKind::CheckBox);
    f.add("Cancel", w, YiNaviKind::PushButton);
    f.add("Back", w, YiNaviKind::PushButton);
    // Blind is insensitive, so the search passes over it.
    f.add("Blind", w, YiNaviKind::PushButton, YINS_TABSTOP | YINS_SHOWN);
    f.add("bar", w, YiNaviKind::PushButton, kNaviAll, "&Bar");
    f.add("go", w, YiNaviKind::PushButton, kNaviAll, "Go &back");
    f.add("edit", w, YiNaviKind::Control, kNaviAll, "bee");
    const NaviCase cases[] = {
        {"Apply", 'b', 0, "bold"},
        {"bold", 'b', 0, "Back"},
        {"Back", 'B', kNvShift, "bar"},         // either case; the mnemonic marker passed over
        {"bar", 'b', 0, "bold"},                // wraps
        {"Cancel", 'g', kNvLock, "go"},         // the first character, not the mnemonic
        {"bold", 'x', 0, "(none)"},             //
        {"Apply", 'b', YIKM_CONTROL, "(none)"}, // only Shift or Caps Lock allowed
        {"Apply", 'b', YIKM_ALT, "(none)"},     //
        {"edit", 'b', 0, "(none)"},             // only buttons
        {"box", 'b', 0, "(none)"},              // the only check box
    };
    // Each case types the character through YiNaviChar with its modifiers, as a character message
    // would arrive.
    for (const NaviCase& c : cases)
        EXPECT_EQ(f.type(c.from, static_cast<char>(c.key), c.modifiers), c.to)
            << c.from << " '" << char(c.key) << "'";
    // Backwards from Back with the wrap: Cancel does not match and box is of another class, so
    // bold is next.
    EXPECT_EQ(f.name(YiNaviSameClassPrev(f.tree(), f["Back"], 'b', YINF_WRAP)), "bold");
    // After bar only go is left, whose text begins with 'g'; without the wrap there is no other
    // match.
    EXPECT_EQ(f.name(YiNaviSameClassNext(f.tree(), f["bar"], 'b', 0)), "(none)");
}

TEST(NaviTest, FirstCharacterOfATextAndTheCharactersThatAreNoSearch) {
    const struct {
        const char* text;
        uint8_t ch;
    } texts[] = {{"Bold", 'b'}, {"&Bold", 'b'},  {"&&x", '&'},    {"", 0},
                 {"&", 0},      {"Go &on", 'g'}, {"9 lives", '9'}};
    // A single '&' is passed over as a marker, a doubled one stands for the character itself, and
    // an empty text gives 0.
    for (const auto& t : texts) EXPECT_EQ(YiNaviFirstChar(t.text), t.ch) << t.text;

    // Ctrl with these characters is swallowed rather than left without a move.
    for (uint32_t ch : {3u, 22u, 24u}) // Ctrl+C, Ctrl+V, Ctrl+X: dropped
        EXPECT_EQ(YiNaviChar(ch, YIKM_CONTROL).move, YiNaviMove::Swallow) << ch;
    // These codes give no move at all.
    for (uint32_t ch : {8u, 13u, 27u, 0x7Fu, 0x100u})
        EXPECT_EQ(YiNaviChar(ch, 0).move, YiNaviMove::None) << ch;
    const YiNaviStep step = YiNaviChar('Q', kNvShift);
    EXPECT_EQ(step.move, YiNaviMove::SameClassNext);
    // Shift+Q searches lowercased, so either case of the first character matches.
    EXPECT_EQ(step.ch, 'q');
    EXPECT_TRUE(step.wrap);
}

TEST(NaviTest, KeyTable) {
    const struct {
        uint32_t key;
        uint8_t modifiers;
        YiNaviMove move;
        int edge;
        bool wrap;
    } cases[] = {
        {kNvTab, 0, YiNaviMove::Next, 0, true},
        {kNvTab, kNvLock, YiNaviMove::Next, 0, true},
        {kNvTab, kNvShift, YiNaviMove::Prev, 0, true},
        {kNvTab, YIKM_SHIFT, YiNaviMove::Prev, 0, true}, // Shift with Caps Lock on
        {kNvTab, YIKM_CONTROL, YiNaviMove::ToParent, 0, false},
        {kNvTab, YIKM_CONTROL | kNvShift, YiNaviMove::ToParent, 0, false},
        {kNvTab, YIKM_ALT, YiNaviMove::None, 0, false},
        {kNvReturn, 0, YiNaviMove::Next, 0, true},
        {kNvReturn, kNvShift, YiNaviMove::None, 0, false},
        {kNvHome, 0, YiNaviMove::Edge, YINE_FIRSTCLASS, false},
        {kNvEnd, kNvLock, YiNaviMove::Edge, YINE_LASTCLASS, false},
        {kNvHome, YIKM_CONTROL, YiNaviMove::Edge, YINE_FIRSTTAB, false},
        {kNvEnd, YIKM_CONTROL | kNvLock, YiNaviMove::Edge, YINE_LASTTAB, false},
        {kNvEnd, kNvShift, YiNaviMove::None, 0, false},
        {kNvLeft, 0, YiNaviMove::SameClassPrev, 0, true},
        {kNvUp, 0, YiNaviMove::SameClassPrev, 0, true},
        {kNvRight, 0, YiNaviMove::SameClassNext, 0, true},
        {kNvDown, kNvLock, YiNaviMove::SameClassNext, 0, true},
        {kNvDown, YIKM_ALT, YiNaviMove::None, 0, false},
        {0x41, 0, YiNaviMove::None, 0, false}, // a letter key: the character comes later
        {0x21, 0, YiNaviMove::None, 0, false}, // page up: the control's
    };
    // Every row checks the three parts of the step: the move, the edge for Home and End, and
    // whether it wraps.
    for (const auto& c : cases) {
        const YiNaviStep step = YiNaviKeyDown(c.key, c.modifiers);
        EXPECT_EQ(step.move, c.move) << c.key << " modifiers " << int(c.modifiers);
        EXPECT_EQ(step.edge, c.edge) << c.key << " modifiers " << int(c.modifiers);
        EXPECT_EQ(step.wrap, c.wrap) << c.key << " modifiers " << int(c.modifiers);
    }
}

TEST(NaviTest, TabEntersANotebookPageAndShiftTabLeavesItForTheNotebook) {
    NaviFake f;
    const YiNaviNode w = f.add("W", 0, YiNaviKind::Window);
    f.add("A", w, YiNaviKind::Control);
    const YiNaviNode nb = f.add("NB", w, YiNaviKind::Notebook);
    const YiNaviNode p1 = f.add("P1", nb, YiNaviKind::Notepage);
    f.add("X", p1, YiNaviKind::Control);
    f.add("Y", p1, YiNaviKind::Control);
    // P2 is not shown, so neither it nor Z is reached.
    const YiNaviNode p2 = f.add("P2", nb, YiNaviKind::Notepage, YINS_TABSTOP | YINS_SENSITIVE);
    f.add("Z", p2, YiNaviKind::Control, YINS_TABSTOP | YINS_SENSITIVE);
    f.add("B", w, YiNaviKind::Control);
    const NaviCase cases[] = {
        {"A", kNvTab, 0, "NB"},        {"NB", kNvTab, 0, "X"},        {"Y", kNvTab, 0, "B"},
        {"X", kNvTab, kNvShift, "NB"}, {"NB", kNvTab, kNvShift, "A"}, {"B", kNvTab, kNvShift, "NB"},
    };
    // The notebook is a stop of its own: Tab from it enters the shown page, and Shift+Tab from
    // that page's first control goes back to it.
    for (const NaviCase& c : cases)
        EXPECT_EQ(f.key(c.from, c.key, c.modifiers), c.to) << c.from << " " << int(c.modifiers);
    // A page that is not a tab stop is not searched.
    f.setState("P1", YINS_SENSITIVE | YINS_SHOWN);
    // With P1 no tab stop the page is not searched, so Tab from the notebook goes on to B.
    EXPECT_EQ(f.key("NB", kNvTab), "B");
}

// Two radio buttons and a push button inside a group box, between two push buttons of the window.
constexpr const char* kNaviDialog = "dialog D\n"
                                    "window W {\n"
                                    "  pushbutton A { }\n"
                                    "  groupbox G {\n"
                                    "    radiobutton R1 { }\n"
                                    "    radiobutton R2 { }\n"
                                    "    pushbutton B { }\n"
                                    "  }\n"
                                    "  pushbutton C { }\n"
                                    "}\n";

class NaviObjectsTest : public ParsedDialogTest {
  protected:
    // Each object is found by its dotted path and must exist before any test runs.
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse(kNaviDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        for (const char* path : {"W", "W.A", "W.G", "W.G.R1", "W.G.R2", "W.G.B", "W.C"}) {
            ids_[path] = Find(dialog_, path);
            ASSERT_NE(ids_[path], 0u) << path;
        }
    }
    void TearDown() override {
        // Children are destroyed before their parents, and only those still live.
        for (const char* path : {"W.C", "W.G.B", "W.G.R2", "W.G.R1", "W.G", "W.A", "W"})
            if (ids_[path] && YObjectIsLive(ids_[path])) YiDestroyById(ids_[path]);
        ParsedDialogTest::TearDown();
    }
    PK_ID id(const std::string& path) { return ids_.at(path); }
    // The window makes the peers of everything in it.
    void realize() {
        {
            // The braces end W's lock before the children are locked one at a time.
            YObjectLockGuard lock(id("W"));
            ASSERT_EQ(YiCreateNative(lock.object(), 0, 0), 1);
        }
        for (const char* path : {"W.A", "W.G", "W.G.R1", "W.G.R2", "W.G.B", "W.C"}) {
            YObjectLockGuard lock(id(path));
            ASSERT_TRUE(YiWindowDataOf(lock.object())->flags & YWSI_REALIZED) << path;
        }
    }
    void setBool(const std::string& path, PK_Attribute attr, bool on) {
        YValue v = YValueInt(on, DT_boolean);
        // The assertion fails the test if the value is refused.
        ASSERT_TRUE(YObjectSetValue(id(path), attr, nullptr, nullptr, &v, 0, 0, 1)) << path;
        YWsiFlushUpdates(); // the tree reads what the window system was told
    }
    uintptr_t window(const std::string& path) {
        YObjectLockGuard lock(id(path));
        return YiWindowDataOf(lock.object())->window;
    }
    // A linear reverse lookup of the path map: 0 gives "(none)", an ID outside it "?".
    std::string path(YiNaviNode n) {
        for (const auto& [p, i] : ids_)
            if (i == n) return p;
        return n ? "?" : "(none)";
    }
    std::string key(const std::string& from, uint32_t vk, uint8_t modifiers = 0) {
        // The object tree's nodes are the object IDs themselves, so an ID is passed straight as
        // the start.
        return path(YiNaviTake(YiNaviObjects(), id(from), YiNaviKeyDown(vk, modifiers)));
    }
    PK_ID dialog_ = 0;
    std::map<std::string, PK_ID> ids_;
};

TEST_F(NaviObjectsTest, TheTreeReadsTheChildListsClassesAndStates) {
    const YiNaviTree& t = YiNaviObjects();
    // A, G and C, in order.
    ASSERT_EQ(t.count(t.context, id("W")), 3);
    EXPECT_EQ(path(t.child(t.context, id("W"), 1)), "W.G");
    // Past the end and below zero the object tree answers 0 rather than failing.
    EXPECT_EQ(path(t.child(t.context, id("W"), 3)), "(none)");
    EXPECT_EQ(path(t.child(t.context, id("W"), -1)), "(none)");
    EXPECT_EQ(t.count(t.context, id("W.A")), 0);
    EXPECT_EQ(t.parent(t.context, id("W.G.B")), id("W.G"));
    EXPECT_EQ(t.info(t.context, id("W")).kind, YiNaviKind::Window);
    EXPECT_EQ(t.info(t.context, id("W.G")).kind, YiNaviKind::Container);
    EXPECT_EQ(t.info(t.context, id("W.G.R1")).kind, YiNaviKind::RadioButton);
    EXPECT_EQ(t.info(t.context, id("W.A")).kind, YiNaviKind::PushButton);
    // A push button's class is YCode('P', 'B').
    EXPECT_EQ(t.info(t.context, id("W.A")).cls, YCode('P', 'B'));
    // Without peers nothing is shown; a dead ID is an empty node.
    EXPECT_EQ(t.info(t.context, id("W.A")).state & YINS_SHOWN, 0u);
    EXPECT_EQ(t.count(t.context, 0), 0);
    EXPECT_EQ(t.info(t.context, 0).state, 0u);
    // Nothing is shown before realize, so Tab finds no stop.
    EXPECT_EQ(key("W.A", kNvTab), "(none)");

    realize();
    // Realized, the button is a tab stop, sensitive and shown.
    EXPECT_EQ(t.info(t.context, id("W.A")).state, kNaviAll);
    setBool("W.A", YA_navigable, false);
    setBool("W.C", YA_sensitive, false);
    EXPECT_EQ(t.info(t.context, id("W.A")).state, YINS_SENSITIVE | YINS_SHOWN);
    EXPECT_EQ(t.info(t.context, id("W.C")).state, YINS_TABSTOP | YINS_SHOWN);
    // `.navigable` false takes the button out of the tab order.
    EXPECT_EQ(key("W.G.B", kNvTab), "W.G.R1");
    // From B, Ctrl+Home looks in the group box's order, whose first is R1.
    EXPECT_EQ(key("W.G.B", kNvHome, YIKM_CONTROL), "W.G.R1");
}

TEST_F(NaviObjectsTest, KeysLeadToTheWindowsOfRealObjects) {
    realize();
    // Nothing is remembered, so Tab enters the radio group at its first button, and from R1 leaves
    // it for B.
    EXPECT_EQ(key("W.A", kNvTab), "W.G.R1");
    EXPECT_EQ(key("W.G.R1", kNvTab), "W.G.B");
    EXPECT_EQ(key("W.G.B", kNvTab), "W.C");
    EXPECT_EQ(key("W.C", kNvTab), "W.A");
    EXPECT_EQ(key("W.A", kNvTab, kNvShift), "W.C");
    // The arrow wraps inside the two radio buttons.
    EXPECT_EQ(key("W.G.R2", kNvDown), "W.G.R1");
    // Home goes to the first push button of the window, A; B in the group box is not among its
    // siblings.
    EXPECT_EQ(key("W.C", kNvHome), "W.A");
    // YiNaviTarget gives the peer window of the object the move reaches.
    EXPECT_EQ(YiNaviTarget(id("W.G.B"), YiNaviKeyDown(kNvTab, 0)), window("W.C"));
    EXPECT_NE(window("W.C"), 0u);

    // A hidden group box hides what it holds; an insensitive button is passed over.
    setBool("W.G", YA_visible, false);
    EXPECT_EQ(key("W.A", kNvTab), "W.C");
    setBool("W.C", YA_sensitive, false);
    // With G hidden and C insensitive, A is the only stop left and wraps to itself.
    EXPECT_EQ(key("W.A", kNvTab), "W.A");
    // Ctrl+Tab is left to the parent, so no window of the dialog is the target.
    EXPECT_EQ(YiNaviTarget(id("W.A"), YiNaviKeyDown(kNvTab, YIKM_CONTROL)), 0u);
}
} // namespace
