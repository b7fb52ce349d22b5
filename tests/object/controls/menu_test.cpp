// The menu classes: a table of sets per class (result, change, error and its module tag, the
// inherited bit, the update shown), the entry list of a menu box (its attributes, what it
// takes as entries), the runs of radio items between separators with what the user's and a
// rule's unchecking post, and values that follow a model.
#include <algorithm>
#include <string>
#include <vector>

#include "../visfix.h"
#include "object/controls/menu.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"

namespace {

constexpr const char* kMenuDialog =
    "dialog D\ntext Open \"Open\";\n"
    "model menuitem Ticked { .style 2; .active true; .text Open; }\n"
    "model menubox Tools { .helpmenu true; menuitem T1 { } }\n"
    "window W {\n"
    "  menubox Bar {\n"
    "    menuitem R1 { .style 1; }\n"
    "    menuitem R2 { .style 1; .active true; }\n"
    "    menuitem R3 { .style 1; }\n"
    "    menusep S { }\n"
    "    menuitem R4 { .style 1; }\n"
    "    menuitem P { }\n"
    "    menuitem R5 { .style 1; .active true; }\n"
    "    Ticked C { }\n"
    "    menubox Sub { }\n"
    "  }\n"
    "  Tools Copy { }\n"
    "  pushbutton B { }\n"
    "}\n";

// What the store posted while a test runs: "object attribute" for attribute changes (the
// internal queue), "object event bits" for object events on the dialog queue.
std::vector<std::string> menuPosts;

int recordMenuChange(PK_ID id, PK_Attribute attr, const YValue*, const YValue*) {
    menuPosts.push_back(std::to_string(id) + " " + YAttributeName(attr));
    return 1;
}
int recordMenuEvent(int queue, const YEventRecord* r, int, const uint16_t*) {
    menuPosts.push_back(std::to_string(r->id) + " event " + std::to_string(r->bits) + " queue " +
                        std::to_string(queue));
    return 1;
}

class MenuTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kMenuDialog);
        ASSERT_NE(dialog_, 0u);
        saved_ = YEventServices;
        YEventServices.changed = recordMenuChange;
        YEventServices.add = recordMenuEvent;
        menuPosts.clear();
    }
    void TearDown() override {
        YEventServices = saved_;
        VisibleTest::TearDown();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // The checked items among the given ones, by name.
    std::string Checked(std::initializer_list<const char*> names) {
        std::string out;
        for (const char* name : names)
            if (IsOn(Get(Obj(name), YA_active))) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    // The newest error on the stack and its module tag.
    static Outcome LastError() {
        Outcome o;
        const YErrorRecord* records = nullptr;
        if (int n = YErrorStackCount(&records)) {
            o.error = records[n - 1].code;
            o.module = records[n - 1].module;
        }
        return o;
    }
    static std::string Change(PK_ID id) { return std::to_string(id) + " .active"; }
    static std::string Deactivated(PK_ID id) {
        return std::to_string(id) + " event 4 queue " + std::to_string(YQUEUE_DIALOG);
    }
    static YValue Enum(uint32_t e) { return YValueInt(static_cast<int32_t>(e), DT_enum); }
    static YValue Class(char a, char b) { return YValueInt(YCode(a, b), DT_class); }

    PK_ID dialog_ = 0;
    YEventOps saved_{};
};

TEST_F(MenuTest, EachClassTakesItsValuesAndRefusesTheRest) {
    const YValue none{};
    const YValue tearoff = Enum(YEN_opt_enable_tearoff), widget = Enum(YEN_opt_use_widget);
    const SetCase kCases[] = {
        // menu box
        {"W.Bar", YA_helpmenu, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".helpmenu[0]"},
        {"W.Bar", YA_helpmenu, none, YValueInt(1), 0, YE_TypeClash, "object/menubox", false, 1, ""},
        {"W.Bar", YA_options, tearoff, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".options[163]"},
        {"W.Bar", YA_options, tearoff, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", false, 1,
         ""},
        {"W.Bar", YA_options, YValueInt(163), YValueInt(0, DT_boolean), 0, YE_TypeClash,
         "object/menubox", false, 1, ""},
        {"W.Bar", YA_options, tearoff, YValueInt(0), 0, YE_TypeClash, "object/menubox", false, 1,
         ""},
        // menu item
        {"W.Bar.P", YA_style, none, YValueInt(2), 1, YErrorIndex{}, "", true, 2, ".style[0]"},
        {"W.Bar.P", YA_style, none, YValueInt(3), 0, YE_RangeErr, "object/menuitem", false, 2, ""},
        {"W.Bar.P", YA_style, none, YValueInt(-1), 0, YE_RangeErr, "object/menuitem", false, 2, ""},
        {"W.Bar.P", YA_style, none, Class('R', 'B'), 1, YErrorIndex{}, "", true, 1, ".style[0]"},
        {"W.Bar.P", YA_style, none, Class('C', 'B'), 1, YErrorIndex{}, "", true, 2, ".style[0]"},
        {"W.Bar.P", YA_style, none, Class('P', 'B'), 1, YErrorIndex{}, "", true, 0, ".style[0]"},
        {"W.Bar.P", YA_style, none, Class('L', 'B'), 0, YE_ClassClash, "object/menuitem", false, 0,
         ""},
        {"W.Bar.P", YA_style, none, YValueStr("1"), 0, YE_TypeClash, "object/menuitem", false, 0,
         ""},
        {"W.Bar.P", YA_style, YValueInt(1), YValueInt(1), 0, YE_IndexType, "object/menuitem", false,
         0, ""},
        {"W.Bar.P", YA_defbutton, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".defbutton[0]"},
        {"W.Bar.P", YA_options, widget, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".options[155]"},
        {"W.Bar.P", YA_options, YValueInt(155), YValueInt(1, DT_boolean), 0, YE_IndexType,
         "object/menuitem", false, 1, ""},
        {"W.Bar.P", YA_active, none, YValueInt(1), 0, YE_TypeClash, "object/menuitem", false, 0,
         ""},
        {"W.Bar.P", YA_active, YValueInt(1), YValueInt(1, DT_boolean), 0, YE_IndexType,
         "object/menuitem", false, 0, ""},
        {"W.Bar.P", YA_active, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".active[0]"},
        {"W.Bar.P", YA_active, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", false, 1, ""},
        // separator
        {"W.Bar.S", YA_style, none, YValueInt(2), 1, YErrorIndex{}, "", true, 2, ".style[0]"},
        {"W.Bar.S", YA_style, none, YValueInt(3), 0, YE_RangeErr, "object/menusep", false, 2, ""},
        {"W.Bar.S", YA_style, none, YValueInt(1, DT_boolean), 0, YE_TypeClash, "object/menusep",
         false, 2, ""},
        {"W.Bar.S", YA_style, YValueInt(1), YValueInt(1), 0, YE_IndexType, "object/menusep", false,
         2, ""},
    };
    for (const SetCase& c : kCases) {
        // Options read back by their own index whatever the set was given.
        const PK_ID id = Obj(c.object);
        const YValue readIndex = c.attr != YA_options ? YValue{}
                                 : id == Obj("W.Bar") ? tearoff
                                                      : widget;
        CheckSet(c, id, readIndex);
    }
    // A get of another option is false without an error; a non-enumeration index clashes.
    const PK_ID bar = Obj("W.Bar");
    bool inherited = false;
    EXPECT_FALSE(IsOn(Get(bar, YA_options, &inherited, widget)));
    EXPECT_EQ(YErrorStackCount(nullptr), 0);
    YValue v;
    const YValue bad = YValueInt(163);
    EXPECT_EQ(YObjectGetValue(bar, YA_options, nullptr, &bad, &v, 0), 0);
    EXPECT_EQ(LastError().error, Code(YE_TypeClash));
}

// The entries answer `.child` and `.menu` alike, as objects of no inherited value; only menu
// classes join the list.
TEST_F(MenuTest, AMenuBoxListsItsEntriesAndTakesOnlyMenuObjects) {
    const PK_ID bar = Obj("W.Bar"), sub = Obj("W.Bar.Sub");
    const YValue two = YValueInt(2), one = YValueInt(1),
                 menuAttr = YValueInt(YA_menu, DT_attribute);
    EXPECT_EQ(Get(bar, YA_menucount).v.i, 9);
    EXPECT_EQ(Get(bar, YA_count, nullptr, menuAttr).v.i, 9);
    EXPECT_EQ(Get(bar, YA_child, nullptr, two).v.id, Obj("W.Bar.R2"));
    EXPECT_EQ(Get(bar, YA_menu, nullptr, two).v.id, Obj("W.Bar.R2"));
    EXPECT_EQ(Get(bar, YA_lastmenu).v.id, sub);
    EXPECT_EQ(Get(bar, YA_firstchild).type, 33);
    EXPECT_EQ(Get(sub, YA_menucount).v.i, 0);
    EXPECT_EQ(Get(sub, YA_childcount).v.i, 0);
    struct Refused {
        PK_Attribute attr;
        YValue index;
        YErrorIndex error;
    } const refused[] = {
        {YA_firstmenu, {}, YE_NoChild},
        {YA_menu, one, YE_NoChild},
        {YA_menu, YValueStr("x"), YE_IndexType},
        {YA_lastchild, one, YE_IndexType},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(YAttributeName(r.attr));
        YValue v;
        EXPECT_EQ(YObjectGetValue(sub, r.attr, nullptr, r.index.type ? &r.index : nullptr, &v, 0),
                  0);
        EXPECT_EQ(LastError().error, Code(r.error));
        EXPECT_EQ(LastError().module, "object/menubox");
    }
    ASSERT_TRUE(Set(sub, YA_lastmenu, YValueId(Obj("W.Bar.P"), DT_object)).result);
    EXPECT_EQ(Get(bar, YA_menucount).v.i, 8);
    YValue v;
    EXPECT_EQ(YObjectGetValue(sub, YA_child, nullptr, &two, &v, 0), 0);
    EXPECT_EQ(LastError().error, Code(YE_IndexRange));
    EXPECT_EQ(YObjectQuery(sub, YA_MenuVec, 0), YObjectQuery(sub, YA_ChildVec, 0));

    // A push button is no entry, offered as a child or moved under the box; the menu box
    // and the button stay as they were.
    const PK_ID button = Obj("W.B");
    YErrorStackClear();
    int position = YPOS_APPEND;
    EXPECT_EQ(YObjectAcceptChild(sub, button, &position, 0), 0);
    EXPECT_EQ(LastError().error, Code(YE_AcceptNoChild));
    EXPECT_FALSE(Set(sub, YA_lastchild, YValueId(button, DT_object)).result);
    EXPECT_EQ(Get(sub, YA_menucount).v.i, 1);
    EXPECT_EQ(Get(button, YA_parent).v.id, Obj("W"));
}

// Three radio items, a separator and two more: checking the fourth unchecks only the fifth;
// items of another style inside a run do not end it. A rule's set posts an attribute change
// for the item it unchecked and for none of the items that were unchecked already.
TEST_F(MenuTest, CheckingARadioItemUnchecksOnlyItsOwnRun) {
    const PK_ID r4 = Obj("W.Bar.R4"), r5 = Obj("W.Bar.R5");
    ASSERT_EQ(Checked({"W.Bar.R1", "W.Bar.R2", "W.Bar.R3", "W.Bar.R4", "W.Bar.R5", "W.Bar.C"}),
              "W.Bar.R2 W.Bar.R5 W.Bar.C");
    for (const char* name : {"W.Bar.R1", "W.Bar.R2", "W.Bar.R3", "W.Bar.R4", "W.Bar.R5"})
        Realize(Obj(name));
    Updates();
    ASSERT_TRUE(Set(r4, YA_active, YValueInt(1, DT_boolean)).changed);
    EXPECT_EQ(Checked({"W.Bar.R1", "W.Bar.R2", "W.Bar.R3", "W.Bar.R4", "W.Bar.R5", "W.Bar.C"}),
              "W.Bar.R2 W.Bar.R4 W.Bar.C");
    EXPECT_EQ(menuPosts, std::vector<std::string>{Change(r5)});
    EXPECT_EQ(Updates(), (std::vector<std::string>{".active[0]", ".active[0]"}));

    // The user's choice: the unchecked item raises a deactivate event; the chosen item's own
    // mark is the window system's already.
    menuPosts.clear();
    {
        YObjectLockGuard held(r5);
        YMenuitemSetActive(held.object(), true, true);
    }
    EXPECT_EQ(Checked({"W.Bar.R2", "W.Bar.R4", "W.Bar.R5"}), "W.Bar.R2 W.Bar.R5");
    EXPECT_EQ(menuPosts, std::vector<std::string>{Deactivated(r4)});
    EXPECT_EQ(Updates(), std::vector<std::string>{".active[0]"}) << "only the unchecked item";

    // In the first run only the checked item posts: its unchecked neighbour did not change.
    menuPosts.clear();
    ASSERT_TRUE(Set(Obj("W.Bar.R1"), YA_active, YValueInt(1, DT_boolean)).changed);
    EXPECT_EQ(Checked({"W.Bar.R1", "W.Bar.R2", "W.Bar.R3", "W.Bar.R5"}), "W.Bar.R1 W.Bar.R5");
    EXPECT_EQ(menuPosts, std::vector<std::string>{Change(Obj("W.Bar.R2"))});

    // Unchecking an item that is not checked posts nothing.
    menuPosts.clear();
    {
        YObjectLockGuard held(r4);
        YMenuitemSetActive(held.object(), false, true);
    }
    EXPECT_TRUE(menuPosts.empty());
}

// A checked item that becomes a radio item clears the other radio items of its run, whether
// a set, a setvoid or its model's change gives it the style.
TEST_F(MenuTest, ARadioStyleGivenToACheckedItemClearsItsRun) {
    const PK_ID c = Obj("W.Bar.C"), r5 = Obj("W.Bar.R5"), model = Find(dialog_, "Ticked");
    ASSERT_TRUE(Set(c, YA_style, Class('R', 'B')).changed);
    EXPECT_EQ(Checked({"W.Bar.R2", "W.Bar.R5", "W.Bar.C"}), "W.Bar.R2 W.Bar.C");
    EXPECT_EQ(menuPosts, std::vector<std::string>{Change(r5)});

    ASSERT_TRUE(Reset(c, YA_style).changed);
    ASSERT_TRUE(Set(r5, YA_active, YValueInt(1, DT_boolean)).changed);
    EXPECT_EQ(Checked({"W.Bar.R5", "W.Bar.C"}), "W.Bar.R5 W.Bar.C")
        << "a check item keeps its mark";
    menuPosts.clear();
    ASSERT_TRUE(Set(model, YA_style, YValueInt(1)).changed);
    EXPECT_EQ(Get(c, YA_style).v.i, 1);
    EXPECT_EQ(Checked({"W.Bar.R5", "W.Bar.C"}), "W.Bar.C");
    EXPECT_EQ(menuPosts, std::vector<std::string>{Change(r5)});
}

// Text, style, default mark, option and the checked state follow the model until set, and
// again after a setvoid; the menu box's tear-off option and title do the same.
TEST_F(MenuTest, ValuesFollowTheModelUntilSetAndAgainAfterASetvoid) {
    const PK_ID c = Obj("W.Bar.C"), model = Find(dialog_, "Ticked");
    bool inherited = false;
    EXPECT_EQ(Get(c, YA_text, &inherited).v.id, Find(dialog_, "Open"));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(c, YA_style, &inherited).v.i, 2);
    EXPECT_TRUE(inherited);
    EXPECT_TRUE(IsOn(Get(c, YA_active, &inherited)));
    EXPECT_TRUE(inherited);

    ASSERT_TRUE(Set(c, YA_active, YValueInt(0, DT_boolean)).changed);
    ASSERT_TRUE(Set(c, YA_text, YValueId(0, DT_text)).result);
    ASSERT_TRUE(Set(model, YA_active, YValueInt(0, DT_boolean)).changed);
    ASSERT_TRUE(Set(model, YA_defbutton, YValueInt(1, DT_boolean)).changed);
    ASSERT_TRUE(Set(model, YA_options, YValueInt(1, DT_boolean), Enum(YEN_opt_use_widget)).changed);
    EXPECT_TRUE(IsOn(Get(c, YA_defbutton)));
    EXPECT_TRUE(IsOn(Get(c, YA_options, nullptr, Enum(YEN_opt_use_widget))));
    ASSERT_TRUE(Set(model, YA_active, YValueInt(1, DT_boolean)).changed);
    EXPECT_FALSE(IsOn(Get(c, YA_active))) << "set here: the model's check does not reach it";
    EXPECT_EQ(Get(c, YA_text).v.id, 0u);

    Realize(c);
    Updates();
    EXPECT_TRUE(Reset(c, YA_active).changed);
    EXPECT_TRUE(Reset(c, YA_text).changed);
    EXPECT_TRUE(IsOn(Get(c, YA_active, &inherited)));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(c, YA_text, &inherited).v.id, Find(dialog_, "Open"));
    EXPECT_EQ(Updates(), (std::vector<std::string>{".active[0]", ".text[0]"}));

    // The menu box built from a model holds its own copies of the model's entries.
    const PK_ID copy = Obj("W.Copy"), tools = Find(dialog_, "Tools");
    EXPECT_TRUE(IsOn(Get(copy, YA_helpmenu, &inherited)));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(copy, YA_menucount).v.i, 1);
    EXPECT_NE(Get(copy, YA_firstmenu).v.id, Get(tools, YA_firstmenu).v.id);
    ASSERT_TRUE(
        Set(tools, YA_options, YValueInt(1, DT_boolean), Enum(YEN_opt_enable_tearoff)).changed);
    EXPECT_TRUE(IsOn(Get(copy, YA_options, &inherited, Enum(YEN_opt_enable_tearoff))));
    EXPECT_TRUE(inherited);
    ASSERT_TRUE(
        Set(copy, YA_options, YValueInt(0, DT_boolean), Enum(YEN_opt_enable_tearoff)).changed);
    EXPECT_TRUE(Reset(copy, YA_options, Enum(YEN_opt_enable_tearoff)).changed);
    EXPECT_TRUE(IsOn(Get(copy, YA_options, nullptr, Enum(YEN_opt_enable_tearoff))));
}

// A changed text reaches the menu box's title and, through the entry list, the entries that
// show one; an entry's place in the list is reported as a `.menu`.
TEST_F(MenuTest, ATextNoticeReachesTheTitleAndTheEntries) {
    const PK_ID bar = Obj("W.Bar"), c = Obj("W.Bar.C");
    ASSERT_TRUE(Set(bar, YA_title, YValueId(Find(dialog_, "Open"), DT_text)).result);
    Realize(bar);
    Realize(c);
    Updates();
    YObjectResourceNotify(bar, YA_text);
    std::vector<std::string> updates = Updates();
    std::sort(updates.begin(), updates.end());
    EXPECT_EQ(updates, (std::vector<std::string>{".text[0]", ".title[0]"}));

    YChildPlace place{c, 0, 0};
    EXPECT_EQ(YObjectQuery(bar, YA_ChildObjIdx, reinterpret_cast<intptr_t>(&place)), 8);
    EXPECT_EQ(place.attribute, uint32_t{YA_menu});
}

// Deleting a menu box lets its entries go with it; a cascade's entries go too.
TEST_F(MenuTest, DeletingAMenuBoxTakesItsEntries) {
    const PK_ID bar = Obj("W.Bar"), r1 = Obj("W.Bar.R1"), sub = Obj("W.Bar.Sub");
    ASSERT_TRUE(Set(sub, YA_lastmenu, YValueId(Obj("W.Bar.P"), DT_object)).result);
    const PK_ID p = Obj("W.Bar.Sub.P");
    ASSERT_NE(p, 0u);
    ASSERT_TRUE(YObjectDelete(bar, 0, 1, 0, 1));
    for (PK_ID gone : {bar, r1, sub, p}) EXPECT_FALSE(YObjectIsLive(gone) && !YObjectIsDying(gone));
}

} // namespace
