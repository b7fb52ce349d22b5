// Spin boxes: the table of sets with the ranges by style, the child kept in step both ways
// (digits and letters typed, common prefixes of item texts, the loop that ends), the one
// child it takes, and the item list it shares with the pop-up text: counts, texts and
// userdata, the list following a model, and the item methods with the active item.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "object/controls/spinbox.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/text.h"
#include "object/core/userdata.h"
#include "object/visual/spinchild.h"

namespace {

constexpr const char* kSpinDialog = "dialog D\n"
                                    "window W {\n"
                                    "  spinbox N { edittext E { } }\n"
                                    "  spinbox S { .style string; .text[1] \"Monday\";\n"
                                    "    .text[2] \"Month\"; .text[3] \"Tuesday\"; .maxvalue 3;\n"
                                    "    statictext T { } }\n"
                                    "  spinbox V { }\n"
                                    "}\n"
                                    "model spinbox Days { .style string; .text[1] \"one\";\n"
                                    "  .text[2] \"two\"; .minvalue 5; }\n"
                                    "window M { Days A { } Days B { .text[1] \"own\"; } }\n";

class SpinboxTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kSpinDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    static YValue Type(int32_t t) { return YValueInt(t, DT_type); }
    // The box's record is read directly to see the item list and flags as stored; the cast holds
    // only for spin box ids.
    static const YSpinboxPart& Part(PK_ID id) {
        return static_cast<const YSpinboxRecord*>(YObjectPeek(id))->spinbox;
    }
    // The items' texts, "-" for an item without one.
    static std::string Texts(PK_ID id) {
        const YSpinboxPart& p = Part(id);
        std::string out;
        // Items are joined by single spaces with "-" for an item without a text. So two empty
        // items inserted at 2 into "1 2 3 4" show as "1 - - 2 3 4".
        for (unsigned k = 0; k < p.count; ++k) {
            const PK_ID t = p.items[k].text;
            out += std::string(k ? " " : "") + (t ? YTextGetString(t, -1) : "-");
        }
        return out;
    }
    // The text a child shows.
    std::string Shown(PK_ID child, PK_Attribute attr) {
        // An edit child gives its content back as a string value and a static child its text as a
        // text id. A null string or a zero id both come back as "".
        const YValue v = Get(child, attr);
        if (v.type == DT_string) return v.v.s ? v.v.s : "";
        return v.v.id ? YTextGetString(v.v.id, -1) : "";
    }
    using Call = YTestCall;
    static Call Method(PK_ID id, uint32_t method, std::vector<YValue> args) {
        return YTestMethod(id, method, std::move(args));
    }

    PK_ID dialog_ = 0;
};

// A fresh box has style integer (inherited, not set), current, minimum and delta values of 1, and
// maximum 100. Wrap is on, the direction is 1, there are no items and the active item is 1.
TEST_F(SpinboxTest, ANewBoxHasTheDefaults) {
    const PK_ID v = Obj("W.V");
    bool inherited = false;
    const YValue style = Get(v, YA_style, &inherited);
    EXPECT_EQ(style.type, DT_type);
    EXPECT_EQ(style.v.i, DT_integer);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(v, YA_curvalue).v.i, 1);
    EXPECT_EQ(Get(v, YA_minvalue).v.i, 1);
    EXPECT_EQ(Get(v, YA_maxvalue).v.i, 100);
    EXPECT_EQ(Get(v, YA_deltavalue).v.i, 1);
    EXPECT_TRUE(IsOn(Get(v, YA_wrap)));
    EXPECT_EQ(Get(v, YA_direction).v.i, 1);
    EXPECT_EQ(Get(v, YA_itemcount).v.i, 0);
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 1);
}

TEST_F(SpinboxTest, TheTableOfSets) {
    // A void index, used by every row that sets without one.
    const YValue none{};
    const char* tag = "object/spinbox";
    // Rows run in order on the same box, and each depends on the rows before it. The second set of
    // 100 reports no change because the first stored it. Active item 1 is refused while the box
    // has no items, item 2 is accepted once the count is 2, and item 3 stays beyond it. Style
    // takes type values only: string is accepted, boolean and 7 are out of range, and a plain
    // integer clashes.
    const SetCase kCases[] = {
        {"W.V", YA_curvalue, none, YValueInt(101), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.V", YA_curvalue, none, YValueInt(100), 1, {}, "", true, 100, ".curvalue[0]"},
        {"W.V", YA_curvalue, none, YValueInt(100), 1, {}, "", false, 100, ""},
        {"W.V", YA_curvalue, YValueInt(1), YValueInt(5), 0, YE_IndexType, tag, false, 100, ""},
        {"W.V", YA_curvalue, none, YValueStr("5"), 0, YE_TypeClash, tag, false, 100, ""},
        {"W.V",
         YA_minvalue,
         none,
         YValueInt(INT32_MIN),
         1,
         {},
         "",
         true,
         INT32_MIN,
         ".minvalue[0]"},
        {"W.V", YA_deltavalue, none, YValueInt(5), 1, {}, "", true, 5, ".deltavalue[0]"},
        {"W.V", YA_deltavalue, none, YValueInt(-7), 1, {}, "", true, -7, ".deltavalue[0]"},
        {"W.V", YA_direction, none, YValueInt(2), 1, {}, "", true, 2, ".direction[0]"},
        {"W.V", YA_direction, none, YValueInt(3), 0, YE_RangeErr, tag, false, 2, ""},
        {"W.V", YA_direction, none, YValueInt(0), 0, YE_RangeErr, tag, false, 2, ""},
        {"W.V", YA_wrap, none, YValueInt(0, DT_boolean), 1, {}, "", true, 0, ".wrap[0]"},
        {"W.V", YA_wrap, none, YValueInt(1), 0, YE_TypeClash, tag, false, 0, ""},
        {"W.V", YA_style, none, Type(DT_string), 1, {}, "", true, DT_string, ".style[0]"},
        {"W.V", YA_style, none, Type(DT_boolean), 0, YE_RangeErr, tag, false, DT_string, ""},
        {"W.V", YA_style, none, Type(7), 0, YE_RangeErr, tag, false, DT_string, ""},
        {"W.V", YA_style, none, YValueInt(6), 0, YE_TypeClash, tag, false, DT_string, ""},
        {"W.V", YA_activeitem, none, YValueInt(1), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.V", YA_itemcount, none, YValueInt(32767), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.V", YA_itemcount, none, YValueInt(2), 1, {}, "", true, 2, ".itemcount[0]"},
        {"W.V", YA_activeitem, none, YValueInt(2), 1, {}, "", true, 2, ".activeitem[0]"},
        {"W.V", YA_activeitem, none, YValueInt(3), 0, YE_RangeErr, tag, false, 2, ""},
        {"W.V", YA_userdata, YValueInt(3), YValueInt(9), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.V", YA_userdata, YValueInt(2), YValueInt(9), 1, {}, "", true, 9, ""},
    };
    for (const SetCase& c : kCases) {
        // The third argument is the index the value is read back under. Only userdata is read per
        // item. Every other row is read back without an index, including the curvalue row whose
        // set carried an index and was refused for it.
        const bool indexed = c.attr == YA_userdata;
        CheckSet(c, Obj(c.object), indexed ? c.index : YValue{});
    }
}

// In style integer the value lies between the bounds either way round; in style string in
// 1..`.maxvalue`, whatever `.minvalue` holds.
TEST_F(SpinboxTest, TheRangeOfCurvalueFollowsTheStyle) {
    const PK_ID v = Obj("W.V");
    ASSERT_TRUE(Set(v, YA_minvalue, YValueInt(10)).result);
    ASSERT_TRUE(Set(v, YA_maxvalue, YValueInt(1)).result);
    // With minimum 10 and maximum 1, 5 is accepted and 0 and 11 are refused: the integer range is
    // the span between the bounds, whichever is larger.
    EXPECT_TRUE(Set(v, YA_curvalue, YValueInt(5)).result) << "reversed bounds";
    EXPECT_FALSE(Set(v, YA_curvalue, YValueInt(0)).result);
    EXPECT_FALSE(Set(v, YA_curvalue, YValueInt(11)).result);
    ASSERT_TRUE(Set(v, YA_maxvalue, YValueInt(3)).result);
    // In string style the lower bound is 1, not .minvalue, so with maximum 3 the value 4 is
    // refused and 3 accepted though the minimum is 10.
    ASSERT_TRUE(Set(v, YA_style, Type(DT_string)).result);
    EXPECT_FALSE(Set(v, YA_curvalue, YValueInt(4)).result);
    EXPECT_TRUE(Set(v, YA_curvalue, YValueInt(3)).result) << "1..max though min is 10";
    EXPECT_TRUE(Set(v, YA_curvalue, YValueInt(1)).result);
    EXPECT_FALSE(Set(v, YA_curvalue, YValueInt(0)).result);
    // A maximum below the current value is accepted, and the value stays at 1 without being moved
    // into the new range.
    EXPECT_TRUE(Set(v, YA_maxvalue, YValueInt(-5)).result) << "bounds are not checked again";
    EXPECT_EQ(Get(v, YA_curvalue).v.i, 1);
}

// A new value is written into the child; a text typed into the child sets the value as far
// as it reads as a number.
TEST_F(SpinboxTest, AnIntegerBoxAndItsEditChildBothWays) {
    const PK_ID n = Obj("W.N"), e = Obj("W.N.E");
    // The new value is written into the edit child as its decimal digits.
    ASSERT_TRUE(Set(n, YA_curvalue, YValueInt(50)).result);
    EXPECT_EQ(Shown(e, YA_content), "50");
    struct Typed {
        const char* text;
        int result;
        int32_t value;
        const char* shown;
    } kTyped[] = {
        {"12abc", 1, 12, "12"}, {"  +0007", 1, 7, "7"}, {"33", 1, 33, "33"},    {"-3", 0, 33, "-3"},
        {"abc", 0, 33, "abc"},  {"101", 0, 33, "101"},  {"100", 1, 100, "100"}, {"", 0, 100, ""},
    };
    // Each text is typed into the child in turn. Leading digits are read up to the first other
    // character, and spaces, a plus sign and leading zeros go, so "  +0007" sets 7 and the child
    // is rewritten as "7". "-3", "abc" (read as 0), "101" and "" fall outside 1..100 and are
    // refused: the value stays and the child keeps the typed text.
    for (const Typed& t : kTyped) {
        SCOPED_TRACE(t.text);
        Set(e, YA_content, YValueStr(t.text));
        EXPECT_EQ(Get(n, YA_curvalue).v.i, t.value);
        EXPECT_EQ(Shown(e, YA_content), t.shown) << "a refused text stays as typed";
    }
    // the child read directly: the result of the value set
    Set(e, YA_content, YValueStr("xyz"));
    // YSpinboxReadChild returns the outcome of setting the value it reads. "xyz" reads as 0, which
    // is refused while the minimum is 1 and accepted once it is 0; the child then shows "0".
    EXPECT_EQ(YSpinboxReadChild(n, e, false), 0);
    ASSERT_TRUE(Set(n, YA_minvalue, YValueInt(0)).result);
    EXPECT_EQ(YSpinboxReadChild(n, e, false), 1) << "letters read as 0, now in range";
    EXPECT_EQ(Get(n, YA_curvalue).v.i, 0);
    EXPECT_EQ(Shown(e, YA_content), "0");
}

// In style string the typed text picks the item with the longest common prefix, the first
// of equal ones; a static child shows the active item's text.
TEST_F(SpinboxTest, AStringBoxAndItsStaticChildBothWays) {
    const PK_ID s = Obj("W.S"), t = Obj("W.S.T");
    EXPECT_EQ(Texts(s), "Monday Month Tuesday");
    // Making item 3 active writes its text into the static child.
    ASSERT_TRUE(Set(s, YA_activeitem, YValueInt(3)).result);
    EXPECT_EQ(Shown(t, YA_text), "Tuesday");
    struct Typed {
        const char* text;
        int32_t active;
    } kTyped[] = {{"mo", 1}, {"mont", 2}, {"MONDAY", 1}, {"tx", 3}, {"month", 2}};
    // Matching ignores case and picks the longest common prefix, the first item winning a tie.
    // "mo" shares two letters with both Monday and Month and picks 1. "mont" shares four with
    // Month but three with Monday and picks 2. "tx" shares only the t of Tuesday and picks 3.
    for (const Typed& k : kTyped) {
        SCOPED_TRACE(k.text);
        Set(t, YA_text, YValueStr(k.text));
        EXPECT_EQ(Get(s, YA_activeitem).v.i, k.active);
    }
    Set(t, YA_text, YValueStr("zzz"));
    // A text that matches nothing gives item 0, which is out of range, so the read fails and the
    // active item stays 2.
    EXPECT_EQ(YSpinboxReadChild(s, t, false), 0) << "nothing matched: item 0 refused";
    EXPECT_EQ(Get(s, YA_activeitem).v.i, 2);
    // a new text of the active item is shown; of another item not
    ASSERT_TRUE(Set(s, YA_text, YValueStr("Mittwoch"), YValueInt(2)).result);
    EXPECT_EQ(Shown(t, YA_text), "Mittwoch");
    ASSERT_TRUE(Set(s, YA_text, YValueStr("Dienstag"), YValueInt(3)).result);
    EXPECT_EQ(Shown(t, YA_text), "Mittwoch");
    // style void leaves the child alone; back to integer it shows the value
    ASSERT_TRUE(Set(s, YA_style, Type(DT_void)).result);
    ASSERT_TRUE(Set(s, YA_activeitem, YValueInt(1)).result);
    EXPECT_EQ(Shown(t, YA_text), "Mittwoch");
    EXPECT_EQ(YSpinboxReadChild(s, t, false), 1);
    ASSERT_TRUE(Set(s, YA_style, Type(DT_integer)).result);
    EXPECT_EQ(Shown(t, YA_text), "1");
}

TEST_F(SpinboxTest, TakesOneEntryChildPlacedOverItsArea) {
    const PK_ID n = Obj("W.N"), e = Obj("W.N.E");
    // The entry child is made single-line and loses its width and the position and size flags it
    // would inherit.
    EXPECT_FALSE(IsOn(Get(e, YA_multiline)));
    const YPlainPart& geo = static_cast<const YPlainRecord*>(YObjectPeek(e))->plain;
    EXPECT_EQ(geo.width, 0);
    EXPECT_EQ(geo.flags & (YPL_XLEFT | YPL_WIDTH | YPL_HEIGHT), 0u) << "no longer inherited";
    // The stack is cleared so the scan below sees only what the second create records;
    // OnlyOneChild is looked for among all of them.
    YErrorStackClear();
    YCreateArgs args;
    args.cls = &YEdittextClassRec;
    args.module = YIdModuleObject(n);
    args.parent = n;
    const PK_ID second = YObjectCreate(&args);
    EXPECT_EQ(second, 0u);
    const YErrorRecord* records = nullptr;
    const int count = YErrorStackCount(&records);
    ASSERT_GT(count, 0);
    bool onlyOne = false;
    for (int k = 0; k < count; ++k) onlyOne |= records[k].code == Code(YE_OnlyOneChild);
    EXPECT_TRUE(onlyOne);
    EXPECT_EQ(Get(n, YA_childcount).v.i, 1);
    // The class is asked directly whether a class may be a child: a static text may, another spin
    // box may not.
    const YClassRecord* cls = YHeader(YObjectPeek(n))->cls;
    EXPECT_TRUE(cls->queryfunc(YObjectPeek(n), YA_AcceptAsChild,
                               reinterpret_cast<intptr_t>(&YStatictextClassRec)));
    EXPECT_FALSE(cls->queryfunc(YObjectPeek(n), YA_AcceptAsChild,
                                reinterpret_cast<intptr_t>(&YSpinboxClassRec)));
}

TEST_F(SpinboxTest, TheItemListFollowsItsModel) {
    const PK_ID a = Obj("M.A"), b = Obj("M.B");
    bool inherited = false;
    // A follows Days whole: two items with an inherited count, and the model's .minvalue 5.
    EXPECT_EQ(Get(a, YA_itemcount, &inherited).v.i, 2);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Texts(a), "one two");
    EXPECT_EQ(Texts(b), "own two");
    // B's item 1 is its own and its item 2 is inherited; these reads are made only for the
    // inherited flag.
    Get(b, YA_text, &inherited, YValueInt(1));
    EXPECT_FALSE(inherited);
    Get(b, YA_text, &inherited, YValueInt(2));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(a, YA_minvalue).v.i, 5);
    // the model's new text reaches the items that follow it
    const PK_ID model = Get(a, YA_model).v.id;
    ASSERT_NE(model, 0u);
    // The model's new item 2 reaches A and B because neither set item 2 itself.
    ASSERT_TRUE(Set(model, YA_text, YValueStr("zwei"), YValueInt(2)).result);
    EXPECT_EQ(Texts(a), "one zwei");
    EXPECT_EQ(Texts(b), "own zwei");
    // a reset takes the model's text again
    EXPECT_TRUE(Reset(b, YA_text, YValueInt(1)).result);
    EXPECT_EQ(Texts(b), "one zwei");
    // an own count ends following; a reset of the count follows again
    ASSERT_TRUE(Set(a, YA_itemcount, YValueInt(1)).result);
    EXPECT_EQ(Texts(a), "one");
    EXPECT_TRUE(Reset(a, YA_itemcount).result);
    EXPECT_EQ(Get(a, YA_itemcount, &inherited).v.i, 2);
    EXPECT_TRUE(inherited);
}

TEST_F(SpinboxTest, ItemGetsAndTheirErrors) {
    const PK_ID s = Obj("W.S"), v = Obj("W.V");
    YErrorStackClear();
    YValue out;
    // Reading a text from a box without items fails. Reading item 4 of three fails too, leaving
    // AttrGetProhib as the last record.
    EXPECT_FALSE(YObjectGetValue(v, YA_text, nullptr, nullptr, &out, 0)) << "empty list";
    const YValue i4 = YValueInt(4);
    EXPECT_FALSE(YObjectGetValue(s, YA_text, nullptr, &i4, &out, 0));
    const YErrorRecord* records = nullptr;
    ASSERT_GT(YErrorStackCount(&records), 0);
    EXPECT_EQ(records[YErrorStackCount(&records) - 1].code, Code(YE_AttrGetProhib));
    ASSERT_TRUE(Set(s, YA_activeitem, YValueInt(2)).result);
    // Without an index .text reads the active item's text, here item 2, "Month".
    EXPECT_EQ(Get(s, YA_text).type, DT_text) << "no index: the active item";
    EXPECT_EQ(std::string(YTextGetString(Get(s, YA_text).v.id, -1)), "Month");
    // A text can be set at most one past the count: index 5 of three items is refused, and index 4
    // appends a fourth.
    EXPECT_FALSE(Set(s, YA_text, YValueStr("x"), YValueInt(5)).result) << "beyond count + 1";
    EXPECT_TRUE(Set(s, YA_text, YValueStr("x"), YValueInt(4)).result) << "appends";
    EXPECT_EQ(Get(s, YA_itemcount).v.i, 4);
}

// The methods as the pop-up text's with the spin box's differences.
TEST_F(SpinboxTest, ItemMethodsKeepTheActiveItem) {
    const PK_ID v = Obj("W.V");
    // fill empties the list, sets texts "1".."n" at indexes 1..n and then the active item, so each
    // case starts from its own list.
    const auto fill = [&](int n, int active) {
        ASSERT_TRUE(Set(v, YA_itemcount, YValueInt(0)).result);
        for (int k = 1; k <= n; ++k)
            ASSERT_TRUE(Set(v, YA_text, YValueStr(std::to_string(k).c_str()), YValueInt(k)).result);
        ASSERT_TRUE(Set(v, YA_activeitem, YValueInt(active)).result);
    };
    using Case = YTestItemCase;
    // Each case gives a label, the size and active item to start from, and the method with its
    // arguments. It then gives the expected result and error, and the list and active item
    // afterwards. The active item moves with its text. Deleting item 2 under active 4 leaves it at
    // 3, and inserting two before item 2 under active 3 moves it to 5. Moving item 2 to 4 under
    // active 3 leaves text "3", now at position 2, active.
    const Case kCases[] = {
        {"delete before", 5, 4, YMETH_delete, {YValueInt(2)}, 1, {}, "1 3 4 5", 3},
        {"delete active", 5, 2, YMETH_delete, {YValueInt(2)}, 1, {}, "1 3 4 5", 1},
        {"delete behind", 5, 1, YMETH_delete, {YValueInt(2)}, 1, {}, "1 3 4 5", 1},
        {"delete cut", 5, 1, YMETH_delete, {YValueInt(4), YValueInt(9)}, 1, {}, "1 2 3", 1},
        {"delete extra args",
         3,
         1,
         YMETH_delete,
         {YValueInt(1), YValueInt(1), YValueInt(1)},
         1,
         {},
         "2 3",
         1},
        {"delete 0", 3, 1, YMETH_delete, {YValueInt(0)}, -1, YE_BadValue, "1 2 3", 1},
        {"delete count 0",
         3,
         1,
         YMETH_delete,
         {YValueInt(1), YValueInt(0)},
         -1,
         YE_InvalidArg_2,
         "1 2 3",
         1},
        {"insert", 4, 3, YMETH_insert, {YValueInt(2), YValueInt(2)}, 1, {}, "1 - - 2 3 4", 5},
        {"insert at end", 2, 2, YMETH_insert, {YValueInt(0)}, 1, {}, "1 2 -", 2},
        {"insert beyond", 2, 1, YMETH_insert, {YValueInt(4)}, -1, YE_BadValue, "1 2", 1},
        {"exchange", 3, 1, YMETH_exchange, {YValueInt(1), YValueInt(3)}, 1, {}, "3 2 1", 3},
        {"exchange one", 3, 1, YMETH_exchange, {YValueInt(1)}, -1, YE_ArgCount, "1 2 3", 1},
        {"move", 5, 3, YMETH_move, {YValueInt(2), YValueInt(4)}, 1, {}, "1 3 4 2 5", 2},
        {"move out",
         5,
         3,
         YMETH_move,
         {YValueInt(4), YValueInt(1), YValueInt(3)},
         -1,
         YE_BadValue,
         "1 2 3 4 5",
         3},
    };
    // Results are 1 on success and -1 with an error on refusal. Deleting from 4 with count 9
    // removes only items 4 and 5, and a zero count is refused. Insert at 0 appends one empty item.
    // Inserting at 4 into two items lies past count + 1.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fill(c.count, c.active);
        const Call call = Method(v, c.method, c.args);
        EXPECT_EQ(call.result, c.result);
        // A case without an error expects code 0.
        EXPECT_EQ(call.error, c.error ? Code(c.error) : 0);
        EXPECT_EQ(Texts(v), c.texts);
        EXPECT_EQ(Get(v, YA_activeitem).v.i, c.activeAfter);
    }
}

TEST_F(SpinboxTest, FindIsTheListsSearchAndClearIsNotTheBoxs) {
    const PK_ID s = Obj("W.S"), v = Obj("W.V");
    const auto text = [](const char* t) { return YValueStr(t); };
    const YValue first = YValueInt(YEN_match_first, DT_enum);
    // find returns the item number, 0 when nothing matches and -1 when its arguments are refused.
    // "month" finds Month by default but not with a true boolean as second argument, and "mo" with
    // match_first finds Monday. The unknown enum 414 and an attribute argument other than .content
    // are refused. A start at 3 with a third argument of 1 searches backwards to Month.
    EXPECT_EQ(Method(s, YMETH_find, {text("month")}).result, 2);
    EXPECT_EQ(Method(s, YMETH_find, {text("month"), YValueInt(1, DT_boolean)}).result, 0);
    EXPECT_EQ(Method(s, YMETH_find, {text("mo"), first}).result, 1);
    EXPECT_EQ(Method(s, YMETH_find, {text("Tue"), YValueInt(YEN_match_begin, DT_enum)}).result, 3);
    EXPECT_EQ(Method(s, YMETH_find, {text("on"), YValueInt(YEN_match_substr, DT_enum)}).result, 0)
        << "accepted, matches nothing";
    EXPECT_EQ(Method(s, YMETH_find, {text("on"), YValueInt(414, DT_enum)}).result, -1);
    EXPECT_EQ(Method(s, YMETH_find, {YValueInt(YA_text, DT_attribute), text("Month")}).result, -1)
        << "an attribute other than .content fails";
    EXPECT_EQ(Method(s, YMETH_find, {text("Month"), YValueInt(3), YValueInt(1)}).result, 2)
        << "backwards";
    // An empty list finds nothing rather than failing.
    EXPECT_EQ(Method(v, YMETH_find, {text("x")}).result, 0) << "an empty list";
    EXPECT_EQ(Texts(s), "Monday Month Tuesday");
    // clear with an argument is not handled by the spin box, so the items stay.
    Method(s, YMETH_clear, {YValueInt(1)});
    EXPECT_EQ(Texts(s), "Monday Month Tuesday") << "answered by the parent classes";
}

// Vectors and content entries set and read the items; a set without a last index cuts the
// list after its values; a refused element type or attribute fails whole.
TEST_F(SpinboxTest, VectorsAndContentsOfTheItems) {
    const PK_ID v = Obj("W.V");
    // Each call clears the error stack and sets from index 1; with no last index the list is cut
    // after the values given.
    const auto setTexts = [&](std::vector<YValue> values, const YValue* last = nullptr) {
        YErrorStackClear();
        const YValue one = YValueInt(1);
        return YObjectSetVector(v, YA_text, &one, last,
                                reinterpret_cast<YValueList*>(values.data()), 0,
                                static_cast<int>(values.size()));
    };
    EXPECT_EQ(setTexts({YValueStr("a"), YValueStr("b"), YValueStr("c"), YValueStr("d")}), 1);
    EXPECT_EQ(Texts(v), "a b c d");
    EXPECT_FALSE(Part(v).flags & YSP_ITEMS);
    ASSERT_TRUE(Set(v, YA_activeitem, YValueInt(4)).result);
    // Cutting to two items moves active item 4 down to 2, the new last item.
    EXPECT_EQ(setTexts({YValueStr("x"), YValueStr("y")}), 1);
    EXPECT_EQ(Texts(v), "x y") << "no last index: cut after the values";
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 2);
    const YValue three = YValueInt(3);
    // With last index 3, three values fill items 1..3 exactly.
    EXPECT_EQ(setTexts({YValueStr("p"), YValueStr("q"), YValueStr("r")}, &three), 1);
    EXPECT_EQ(Texts(v), "p q r");
    // One integer in a text vector refuses the whole set, and the list keeps "p q r".
    EXPECT_EQ(setTexts({YValueInt(5)}), 0) << "a text vector takes texts only";
    EXPECT_EQ(Texts(v), "p q r");
    std::vector<YValue> data = {YValueInt(7), YValueStr("s")};
    const YValue two = YValueInt(2);
    // A userdata vector from index 2 takes an integer and a string alike, so item 2 holds 7; the
    // same two values are refused as a content vector.
    EXPECT_EQ(YObjectSetVector(v, YA_userdata, &two, nullptr,
                               reinterpret_cast<YValueList*>(data.data()), 0, 2),
              1);
    EXPECT_EQ(Get(v, YA_userdata, nullptr, YValueInt(2)).v.i, 7);
    EXPECT_EQ(YObjectSetVector(v, YA_contentvec, &two, nullptr,
                               reinterpret_cast<YValueList*>(data.data()), 0, 2),
              0);
    YValueList* out = nullptr;
    const YValue first = YValueInt(1), last = YValueInt(3);
    ASSERT_EQ(YObjectGetVector(v, YA_text, &first, &last, &out, 0), 1);
    const auto* texts = reinterpret_cast<const YValue*>(out);
    EXPECT_STREQ(texts[0].v.s, "p");
    EXPECT_STREQ(texts[2].v.s, "r");
    // The vector length of userdata without bounds is the item count, 3.
    YVectorLenArgs len{YA_userdata, YValue{}, YValue{}};
    EXPECT_EQ(YObjectQuery(v, YA_VectorLen, reinterpret_cast<intptr_t>(&len)), 3);
    // content entries: texts, the first marked entry active
    PK_ContentEntry entries[2] = {};
    entries[0].string = const_cast<char*>("one");
    entries[1].string = const_cast<char*>("two");
    // Flag 0x1 marks an entry, and the first marked one becomes active, here entry 2. Reading the
    // entries back marks only the active one.
    entries[1].flags = 0x1;
    EXPECT_EQ(YObjectSetContent(v, &first, nullptr, entries, 0, 0, 2), 1);
    EXPECT_EQ(Texts(v), "one two");
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 2);
    void* got = nullptr;
    ASSERT_EQ(YObjectGetContent(v, &first, &two, &got, 0, 0), 1);
    const auto* back = static_cast<const PK_ContentEntry*>(got);
    EXPECT_STREQ(back[0].string, "one");
    EXPECT_EQ(back[0].flags, 0u);
    EXPECT_EQ(back[1].flags, 1u) << "the active entry";
}

// A changed text resource shows every item that has a text again.
TEST_F(SpinboxTest, ATextResourceShowsTheItemsAgain) {
    const PK_ID s = Obj("W.S");
    Realize(s);
    Updates();
    // Other updates may come too, so each expected item update is searched for, in any order.
    YObjectResourceNotify(s, YA_text);
    const std::vector<std::string> updates = Updates();
    for (const char* u : {".text[1]", ".text[2]", ".text[3]"})
        EXPECT_NE(std::find(updates.begin(), updates.end(), u), updates.end()) << u;
}

TEST_F(SpinboxTest, AttributesOfNoRowGoToTheParent) {
    const PK_ID v = Obj("W.V");
    // Border width is no spin box attribute; the set and the read back both succeed through the
    // parent classes.
    EXPECT_TRUE(Set(v, YA_borderwidth, YValueInt(3)).result);
    EXPECT_EQ(Get(v, YA_borderwidth).v.i, 3);
}

} // namespace
