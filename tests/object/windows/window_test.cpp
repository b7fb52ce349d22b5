// Windows: the frame attributes and options of a new window, the option forms with and
// without an index, the menu bar and the one status bar as further children, the size limits,
// `.active` and `.visible` on a window already shown, and values following a model.
#include <string>

#include "../cont_fix.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"
#include "wsiheadless/headless.h"

namespace {

// The fixture adds helpers for windows: enum indices for `.options`, direct access to the stored
// window part, a faked realization that lets changes reach the headless window system, and a
// reader for the updates it received.
class WindowTest : public ContTest {
  protected:
    // The cast keeps the enumerator's bits, and the DT_enum type is what makes `.options` treat
    // the value as the name of one option rather than as the unindexed bit word.
    static YValue Option(uint32_t option) {
        return YValueInt(static_cast<int32_t>(option), DT_enum);
    }
    // Returns a reference into the live record, so a read after a Set sees what was stored; it is
    // valid only while the object exists.
    YWindowPart& PartOfWindow(PK_ID id) {
        return static_cast<YWindowRecord*>(YObjectPeek(id))->window;
    }
    // Marks the window realized (and shown) so that its changes reach the window system.
    bool Realize(PK_ID id, bool shown) {
        // The realized bit is set straight in the header's wsi word without any window-system
        // call, and the shown flag is set in the base part reached through groupbox, aggreg,
        // plain, operable and object.
        void* object = YObjectPeek(id);
        *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_REALIZED;
        auto& flags =
            static_cast<YWindowRecord*>(object)->groupbox.aggreg.plain.operable.object.base.flags;
        if (shown) flags |= YOB_SHOWN;
        // Flushing and then clearing drops whatever creation queued, so the first Updates()
        // reports only the test's own changes.
        YWsiFlush();
        YiHeadlessSetvals().clear();
        return YObjectQuery(id, YA_Realized, 0) != 0;
    }
    // Clears only the realized bit; YOB_SHOWN stays as Realize left it.
    void Unrealize(PK_ID id) {
        *static_cast<uint32_t*>(YHeader(YObjectPeek(id))->wsi) &= ~uint32_t{YWSI_REALIZED};
    }
    // The updates the window system was handed since the last look.
    std::string Updates() {
        // Flushing first hands every queued update to the headless layer; each one becomes
        // "name[i,j] " with a trailing space, and the list is cleared, so a second call with no
        // Set in between returns "".
        YWsiFlush();
        std::string text;
        for (const YiHeadlessSetval& s : YiHeadlessSetvals())
            text += std::string(YAttributeName(s.attribute)) + "[" + std::to_string(s.i) + "," +
                    std::to_string(s.j) + "] ";
        YiHeadlessSetvals().clear();
        return text;
    }
};

// One expected reading of a new window; an index whose type is DT_void, as the loop checks, is
// read with no index at all.
struct Fresh {
    PK_Attribute attr;
    YValue index;
    int value;
};

TEST_F(WindowTest, ANewWindowFollowsTheClassDefaults) {
    PK_ID win = Window();
    ASSERT_NE(win, 0u) << TopError();
    const YValue none = YValue{};
    const Fresh kFresh[] = {
        {YA_closeable, none, 1},
        {YA_moveable, none, 1},
        {YA_sizeable, none, 1},
        {YA_iconifyable, none, 1},
        {YA_titlebar, none, 1},
        {YA_dialogbox, none, 0},
        {YA_iconic, none, 0},
        {YA_userplaced, none, 0},
        {YA_ignorecursor, none, 0},
        {YA_maximized, none, 0},
        {YA_minwidth, none, 0},
        {YA_maxheight, none, 0},
        {YA_options, none, 0},
        {YA_options, Option(YEN_opt_auto_close), 1},
        {YA_options, Option(YEN_opt_keep_window), 0},
        {YA_options, Option(YEN_opt_help), 0},
    };
    for (const Fresh& f : kFresh) {
        // The index's integer goes into the trace so the three indexed `.options` rows can be told
        // apart.
        SCOPED_TRACE(std::string(YAttributeName(f.attr)) + " " + std::to_string(f.index.v.i));
        YValue got;
        ASSERT_TRUE(Get(win, f.attr, &got, f.index.type == DT_void ? nullptr : &f.index));
        EXPECT_EQ(got.v.i, f.value);
        EXPECT_TRUE(got.flags & YV_INHERITED);
    }
    // The raw flag and style words are compared whole, so a change to any class default bit shows
    // here even if no attribute above reads it.
    EXPECT_EQ(PartOfWindow(win).flags, 0x07FFFFFFu);
    EXPECT_EQ(PartOfWindow(win).style, 0xDBu);
}

// `.options` without index is opt_keep_window (bit 0) and opt_preload (bit 1): each changed
// one is shown by itself, and no other option moves.
TEST_F(WindowTest, OptionsWithoutIndexAreTheTwoLowBits) {
    PK_ID win = Window();
    ASSERT_NE(win, 0u);
    // Realize reports whether the object answers `.Realized`; without that, no update would reach
    // Updates() and the expectations below would not hold.
    if (!Realize(win, false)) GTEST_SKIP() << "`object` does not answer .Realized yet";
    // 3 sets both low bits, and each changed option is queued as its own update.
    ASSERT_TRUE(Set(win, YA_options, Int(3)));
    EXPECT_EQ(Updates(), ".options[150,0] .options[151,0] ");
    EXPECT_EQ(GetInt(win, YA_options), 3);
    EXPECT_EQ(GetInt(win, YA_options, ptr(Option(YEN_opt_preload))), 1);
    // 4 has neither low bit, so both options go from 1 to 0 and both are queued again; higher bits
    // are not taken, so opt_no_clipping stays 0 and opt_auto_close keeps its default 1.
    ASSERT_TRUE(Set(win, YA_options, Int(4)));
    EXPECT_EQ(Updates(), ".options[150,0] .options[151,0] ");
    EXPECT_EQ(GetInt(win, YA_options), 0);
    EXPECT_EQ(GetInt(win, YA_options, ptr(Option(YEN_opt_no_clipping))), 0);
    EXPECT_EQ(GetInt(win, YA_options, ptr(Option(YEN_opt_auto_close))), 1);
    YValue got;
    ASSERT_TRUE(Get(win, YA_options, &got));
    EXPECT_FALSE(got.flags & YV_INHERITED) << "both set by the window";
    // Neither bit changes, so nothing is queued.
    ASSERT_TRUE(Set(win, YA_options, Int(4)));
    EXPECT_EQ(Updates(), "") << "nothing changed";
    Unrealize(win);
}

// An option named by its index takes the lowest bit of a boolean or an integer; any other
// value is refused and changes nothing.
TEST_F(WindowTest, AnIndexedOptionTakesABooleanOrAnInteger) {
    PK_ID win = Window();
    ASSERT_NE(win, 0u);
    struct Case {
        uint32_t option;
        YValue value;
        int stored; // -1: refused with TypeClash
    };
    const Case kCases[] = {
        {YEN_opt_help, Bool(true), 1},         {YEN_opt_help, Int(2), 0},
        {YEN_opt_use_3d, Int(7), 1},           {YEN_opt_auto_close, Bool(false), 0},
        {YEN_opt_preload, YValueStr("x"), -1}, {YEN_opt_no_clipping, Attr(YA_menu), -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(YEnumName(c.option));
        const YValue index = Option(c.option);
        // Read first, so a refused set can be checked against the value it must leave unchanged.
        const int before = GetInt(win, YA_options, &index);
        if (c.stored < 0) {
            EXPECT_FALSE(Set(win, YA_options, c.value, &index));
            EXPECT_EQ(TopError(), Err(YE_TypeClash));
            EXPECT_EQ(GetInt(win, YA_options, &index), before);
            continue;
        }
        ASSERT_TRUE(Set(win, YA_options, c.value, &index)) << TopError();
        YValue got;
        ASSERT_TRUE(Get(win, YA_options, &got, &index));
        EXPECT_EQ(got.v.i, c.stored);
        // The read back is boolean even when an integer was set.
        EXPECT_EQ(got.type, DT_boolean);
        EXPECT_FALSE(got.flags & YV_INHERITED);
    }
    // Options that are not the window's go on to the parent classes; other index kinds fail.
    const uint32_t flags = PartOfWindow(win).flags, style = PartOfWindow(win).style;
    // The result is not checked; the test asks only that an option outside the window's own leaves
    // the window part's flags and style untouched.
    Set(win, YA_options, Bool(true), ptr(Option(YEN_opt_accept_child)));
    EXPECT_EQ(PartOfWindow(win).flags, flags);
    EXPECT_EQ(PartOfWindow(win).style, style);
    // A plain integer index, not an enum, fails with IndexType.
    EXPECT_FALSE(Set(win, YA_options, Bool(true), ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
}

TEST_F(WindowTest, MenusAndTheStatusBarAreFurtherChildren) {
    PK_ID win = Window("W");
    PK_ID bare = Window("V");
    ASSERT_TRUE(win && bare);
    PK_ID m1 = Make(&YMenuboxClassRec, win, "M1"), m2 = Make(&YMenuboxClassRec, win, "M2");
    PK_ID bar = Make(&YStatusbarClassRec, win, "S");
    ASSERT_TRUE(m1 && m2 && bar) << TopError();
    EXPECT_EQ(GetInt(win, YA_menucount), 2);
    // `.menu` counts from 1 in the order the menus were made, so index 2 is M2.
    EXPECT_EQ(GetId(win, YA_menu, ptr(Int(2))), m2);
    EXPECT_EQ(GetId(win, YA_firstmenu), m1);
    EXPECT_EQ(GetId(win, YA_lastmenu), m2);
    EXPECT_EQ(GetInt(win, YA_count, ptr(Attr(YA_menu))), 2);
    EXPECT_EQ(GetInt(win, YA_count, ptr(Attr(YA_statusbar))), 1);
    EXPECT_EQ(GetId(win, YA_statusbar), bar);
    EXPECT_EQ(GetId(win, YA_statusbar, ptr(Int(1))), bar);
    // Menus and the status bar are kept apart from the child list, yet Find still reaches them by
    // name.
    EXPECT_TRUE(Children(win).empty()) << "not in the child list";
    EXPECT_EQ(Find(win, "M2"), m2);
    EXPECT_EQ(Find(win, "S"), bar);
    // With two menus only `.menu[1]` and `.menu[2]` are in range; `.statusbar` fails with
    // IndexType for index 2 and on a window with no bar, while `.menu` and `.firstmenu` on a
    // window without menus fail with NoChild.
    const RefusedGet kRefused[] = {
        {".menu[0]", win, YA_menu, Int(0), YE_IndexRange},
        {".menu[3]", win, YA_menu, Int(3), YE_IndexRange},
        {".menu", win, YA_menu, YValue{}, YE_IndexType},
        {".statusbar[2]", win, YA_statusbar, Int(2), YE_IndexType},
        {".menu[1] of none", bare, YA_menu, Int(1), YE_NoChild},
        {".firstmenu of none", bare, YA_firstmenu, YValue{}, YE_NoChild},
        {".statusbar[1] of none", bare, YA_statusbar, Int(1), YE_IndexType},
    };
    ExpectGetsRefused(kRefused);

    // A second bar is refused while the first exists; deleting the first makes room again.
    EXPECT_EQ(Make(&YStatusbarClassRec, win, "T"), 0u);
    EXPECT_EQ(TopError(), Err(YE_OnlyOneStatusbar));
    EXPECT_EQ(GetId(win, YA_statusbar), bar) << "the first stays";
    ASSERT_TRUE(Delete(bar));
    EXPECT_EQ(GetId(win, YA_statusbar), 0u);
    EXPECT_NE(Make(&YStatusbarClassRec, win, "T"), 0u) << "room again";
    ASSERT_TRUE(Delete(m1));
    // Deleting the first menu makes the remaining one the first.
    EXPECT_EQ(GetId(win, YA_firstmenu), m2);
}

TEST_F(WindowTest, SizeLimitsAndReferences) {
    PK_ID win = Window();
    ASSERT_NE(win, 0u);
    for (PK_Attribute a : {YA_minheight, YA_minwidth, YA_maxheight, YA_maxwidth}) {
        SCOPED_TRACE(YAttributeName(a));
        // Each limit takes 0 to 65535; 65536 is out of range, and -1 and a boolean are refused,
        // all leaving 65535 in place.
        ASSERT_TRUE(Set(win, a, Int(65535)));
        EXPECT_FALSE(Set(win, a, Int(65536)));
        EXPECT_EQ(TopError(), Err(YE_RangeErr));
        EXPECT_FALSE(Set(win, a, Int(-1)));
        EXPECT_FALSE(Set(win, a, Bool(true)));
        EXPECT_EQ(TopError(), Err(YE_TypeClash));
        EXPECT_EQ(GetInt(win, a), 65535);
    }
    ASSERT_TRUE(Set(win, YA_title, YValueStr("Main")));
    YValue title;
    ASSERT_TRUE(Get(win, YA_title, &title));
    // A string title is stored as a DT_text value with a nonzero id.
    EXPECT_EQ(title.type, DT_text);
    EXPECT_NE(title.v.id, 0u);
    EXPECT_FALSE(Set(win, YA_titlefgc, YValueStr("red")));
    EXPECT_FALSE(Set(win, YA_closeable, Bool(false), ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
}

// `.active` means nothing for a window the window system does not show; on one it shows, it
// asks for the window to be activated, and `.visible` := true shows it again.
TEST_F(WindowTest, ActiveAndVisibleOfAShownWindow) {
    PK_ID win = Window();
    ASSERT_NE(win, 0u);
    // Before realization the set succeeds but stores nothing, so the read below is still
    // inherited.
    ASSERT_TRUE(Set(win, YA_active, Bool(true)));
    YValue got;
    ASSERT_TRUE(Get(win, YA_active, &got));
    EXPECT_TRUE(got.flags & YV_INHERITED) << "nothing stored";
    if (!Realize(win, true)) GTEST_SKIP() << "`object` does not answer .Realized yet";
    ASSERT_TRUE(Set(win, YA_visible, Bool(true)));
    ASSERT_TRUE(Set(win, YA_active, Bool(true)));
    // Exactly one update each, with no others queued.
    EXPECT_EQ(Updates(), ".visible[0,0] .active[1,0] ") << "one for each, nothing else";
    ASSERT_TRUE(Get(win, YA_visible, &got));
    // `.visible` went to the window system only and was not stored, so the read stays inherited.
    EXPECT_TRUE(got.flags & YV_INHERITED) << "the object part was not asked";
    Unrealize(win);
}

// An instance follows its model's frame and options until it sets its own; a reset takes
// the model's again.
TEST_F(WindowTest, AnInstanceFollowsItsModel) {
    // The model has no parent; the instance below names it through args.model.
    PK_ID model = Make(&YWindowClassRec, 0, "M", 2);
    ASSERT_NE(model, 0u) << TopError();
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = mod_;
    PK_ID inst = YObjectCreate(&args);
    ASSERT_NE(inst, 0u) << TopError();
    const YValue help = Option(YEN_opt_help), autoClose = Option(YEN_opt_auto_close);
    ASSERT_TRUE(Set(model, YA_closeable, Bool(false)));
    ASSERT_TRUE(Set(model, YA_options, Bool(true), &help));
    ASSERT_TRUE(Set(model, YA_options, Bool(false), &autoClose));
    // Unindexed 2 sets only bit 1, opt_preload, and leaves opt_keep_window at 0.
    ASSERT_TRUE(Set(model, YA_options, Int(2)));
    EXPECT_EQ(GetInt(inst, YA_closeable), 0);
    EXPECT_EQ(GetInt(inst, YA_options, &help), 1);
    EXPECT_EQ(GetInt(inst, YA_options, &autoClose), 0);
    EXPECT_EQ(GetInt(inst, YA_options), 2);
    ASSERT_TRUE(Set(inst, YA_options, Bool(false), &help));
    ASSERT_TRUE(Set(model, YA_options, Bool(false), &help));
    ASSERT_TRUE(Set(model, YA_options, Bool(true), &help));
    // Once the instance sets opt_help itself, the model's later changes to it do not reach it.
    EXPECT_EQ(GetInt(inst, YA_options, &help), 0) << "its own";
    int changed = 0;
    // The reset is indexed by opt_help, so only that option goes back to following the model,
    // which now holds 1.
    ASSERT_TRUE(YObjectResetValue(inst, YA_options, nullptr, &help, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetInt(inst, YA_options, &help), 1) << "the model's again";
    ASSERT_TRUE(YObjectResetValue(model, YA_options, nullptr, nullptr, &changed, 0, 0));
    EXPECT_EQ(GetInt(model, YA_options), 0) << "the class default";
    // The instance never set the unindexed options, so it follows the model back to 0.
    EXPECT_EQ(GetInt(inst, YA_options), 0);
}

} // namespace
