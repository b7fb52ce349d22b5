// Pop-up texts: the table of sets per attribute, `.content` in step with the active item
// while the dialog runs, the item methods with the active item, vectors and content entries
// with their cuts and diagnostics, the list following a model, and a copy's own items.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../linkfix.h"
#include "../methcall.h"
#include "../visfix.h"
#include "object/controls/poptext.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/text.h"
#include "object/core/userdata.h"

namespace {

// Window W holds P (four items "alpha".."delta" in the default style), E (style edittext, one item
// "one") and the empty V; model Letters has two texts and `.showitem` 4, and window M places A,
// which takes everything from the model, and B, which has its own first text. Every test parses
// this afresh and relies on these exact items.
constexpr const char* kPopDialog = "dialog D\n"
                                   "window W {\n"
                                   "  poptext P { .text[1] \"alpha\"; .text[2] \"bravo\";\n"
                                   "    .text[3] \"charlie\"; .text[4] \"delta\"; }\n"
                                   "  poptext E { .style edittext; .text[1] \"one\"; }\n"
                                   "  poptext V { }\n"
                                   "}\n"
                                   "model poptext Letters { .text[1] \"one\"; .text[2] \"two\";\n"
                                   "  .showitem 4; }\n"
                                   "window M { Letters A { } Letters B { .text[1] \"own\"; } }\n";

// Each test gets a fresh parse of kPopDialog in `dialog_`, and the helpers reach objects by path
// or read the poptext part directly.
class PoptextTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kPopDialog);
        // A failed parse stops the test and prints the log and the error window to show why.
        ASSERT_NE(dialog_, 0u) << Log() << ErrWin();
    }
    void TearDown() override {
        // Tests that leave the started mark on still get their dialog torn down, because the mark
        // is cleared here before the base teardown.
        if (dialog_) MarkStarted(false); // a started dialog is not deleted
        VisibleTest::TearDown();
    }
    // Resolves a dotted path such as "W.V" below the parsed dialog.
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Style sets need a DT_class value; the table shows that the same code given as a plain
    // integer is refused with TypeClash.
    static YValue Class(uint32_t code) { return YValueInt(static_cast<int32_t>(code), DT_class); }
    // Reads the record's poptext part directly, with no attribute call, so tests can check the
    // item array, its count and the flag bits as stored.
    static const YPoptextPart& Part(PK_ID id) {
        return static_cast<const YPoptextRecord*>(YObjectPeek(id))->poptext;
    }
    // The items' texts, "-" for an item without one.
    static std::string Texts(PK_ID id) {
        const YPoptextPart& p = Part(id);
        std::string out;
        // The items are joined by single spaces; for example items "1", none, "3" give "1 - 3",
        // and an empty list gives "".
        for (unsigned k = 0; k < p.count; ++k) {
            const PK_ID t = p.items[k].text;
            out += std::string(k ? " " : "") + (t ? YTextGetString(t, -1) : "-");
        }
        return out;
    }
    // Text values are read through the text store. Any other type becomes "<n>" with its type
    // number, so a wrong type shows up in the failure message.
    static std::string Str(const YValue& v) {
        if (v.type == DT_string) return v.v.s ? v.v.s : "";
        if (v.type == DT_text) return v.v.id ? YTextGetString(v.v.id, -1) : "";
        return "<" + std::to_string(v.type) + ">";
    }
    // Marks the dialog started, as the event layer's start message does, or clears the mark.
    void MarkStarted(bool on) {
        // The started bit lives in the flags word the module object's header points to, so it is
        // changed while the object is locked.
        YObjectLockGuard held(YIdModuleObject(dialog_));
        auto* flags = static_cast<uint32_t*>(YHeader(held.object())->wsi);
        *flags = on ? *flags | YWSI_STARTED : *flags & ~uint32_t{YWSI_STARTED};
    }
    // The code on top of the error stack, the one the last failing call raised.
    static PK_ErrorCode TopError() { return YTestTopError(); }
    using Call = YTestCall;
    // Runs one method on the object and gives back both its result and the error it raised.
    static Call Method(PK_ID id, uint32_t method, std::vector<YValue> args) {
        return YTestMethod(id, method, std::move(args));
    }
    // Empties V and gives it items "1".."n" with item `active` active.
    void Fill(int n, int active) {
        // The count is set to 0 first so that items from an earlier round are gone. Each text then
        // goes to index count + 1, which appends, so the items read "1".."n".
        const PK_ID v = Obj("W.V");
        ASSERT_TRUE(Set(v, YA_itemcount, YValueInt(0)).result);
        for (int k = 1; k <= n; ++k)
            ASSERT_TRUE(Set(v, YA_text, YValueStr(std::to_string(k).c_str()), YValueInt(k)).result);
        // An empty list gets no active item set, since setting one there is a RangeErr (see the
        // defaults test).
        if (n) {
            ASSERT_TRUE(Set(v, YA_activeitem, YValueInt(active)).result);
        }
    }
    // The error stack is cleared first so that TopError reflects only this call. The values are
    // written from index 1; a null `last` means no last index, which cuts the list after the
    // values.
    int SetTexts(PK_ID id, std::vector<YValue> values, const YValue* last = nullptr) {
        YErrorStackClear();
        const YValue one = YValueInt(1);
        return YObjectSetVector(id, YA_text, &one, last,
                                reinterpret_cast<YValueList*>(values.data()), 0,
                                static_cast<int>(values.size()));
    }

    // Stays 0 when the parse fails, and TearDown then leaves the started mark alone.
    PK_ID dialog_ = 0;
};

TEST_F(PoptextTest, ANewPopupTextHasTheDefaults) {
    const PK_ID v = Obj("W.V");
    bool inherited = false;
    // `inherited` reports that the value comes from the class and not from the object.
    const YValue style = Get(v, YA_style, &inherited);
    EXPECT_EQ(style.type, DT_class);
    EXPECT_EQ(style.v.u, YPT_STYLE_PT);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(v, YA_itemcount).v.i, 0);
    EXPECT_EQ(Get(v, YA_activeitem, &inherited).v.i, 1);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(v, YA_showitem).v.i, 0);
    EXPECT_EQ(Get(v, YA_alignment).v.i, 0);
    // The mnemonic option is read with its enum index and is on for a new object.
    EXPECT_TRUE(IsOn(Get(v, YA_options, nullptr, YValueInt(YEN_opt_mnemonic, DT_enum))));
    EXPECT_EQ(Part(v).flags, uint32_t{YPT_FLAGS});
    // The active item reads as 1 here, but setting it is refused because no item exists.
    EXPECT_FALSE(Set(v, YA_activeitem, YValueInt(1)).result) << "nothing on an empty list";
    EXPECT_EQ(TopError(), Code(YE_RangeErr));
}

TEST_F(PoptextTest, TheTableOfSets) {
    const YValue none{};
    const YValue mnemonic = YValueInt(YEN_opt_mnemonic, DT_enum);
    const char* tag = "object/poptext";
    // Rows run in order on the same V, so each stored column is what the previous rows left
    // behind. For example, 65536 and -1 are refused and `.showitem` keeps 40000, and the second
    // set of 40000 is an equal value that queues nothing. `.itemcount` 3 makes `.activeitem` 4 a
    // RangeErr, and userdata index 4 is beyond those three items.
    const SetCase kCases[] = {
        // `.showitem`: 16 bits, read back unsigned
        {"W.V", YA_showitem, none, YValueInt(65535), 1, {}, "", true, 65535, ".showitem[0]"},
        {"W.V", YA_showitem, none, YValueInt(40000), 1, {}, "", true, 40000, ".showitem[0]"},
        {"W.V", YA_showitem, none, YValueInt(40000), 1, {}, "", false, 40000, ""},
        {"W.V", YA_showitem, none, YValueInt(65536), 0, YE_RangeErr, tag, false, 40000, ""},
        {"W.V", YA_showitem, none, YValueInt(-1), 0, YE_RangeErr, tag, false, 40000, ""},
        {"W.V", YA_showitem, YValueInt(1), YValueInt(2), 0, YE_IndexType, tag, false, 40000, ""},
        {"W.V", YA_alignment, none, YValueInt(-32767), 1, {}, "", true, -32767, ".alignment[0]"},
        {"W.V", YA_alignment, none, YValueInt(-32768), 0, YE_RangeErr, tag, false, -32767, ""},
        {"W.V", YA_alignment, none, YValueStr("1"), 0, YE_TypeClash, tag, false, -32767, ""},
        {"W.V", YA_style, none, Class(YPT_STYLE_LB), 1, {}, "", true, YPT_STYLE_LB, ".style[0]"},
        {"W.V", YA_style, none, Class(YPT_STYLE_ET), 1, {}, "", true, YPT_STYLE_ET, ".style[0]"},
        {"W.V", YA_style, none, Class(0x5342), 0, YE_RangeErr, tag, false, YPT_STYLE_ET, ""},
        {"W.V", YA_style, none, YValueInt(YPT_STYLE_PT), 0, YE_TypeClash, tag, false, YPT_STYLE_ET,
         ""},
        {"W.V", YA_itemcount, none, YValueInt(32767), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.V", YA_itemcount, none, YValueInt(3), 1, {}, "", true, 3, ".itemcount[0]"},
        {"W.V", YA_activeitem, none, YValueInt(3), 1, {}, "", true, 3, ".activeitem[0]"},
        {"W.V", YA_activeitem, none, YValueInt(4), 0, YE_RangeErr, tag, false, 3, ""},
        {"W.V", YA_activeitem, none, YValueInt(0), 0, YE_RangeErr, tag, false, 3, ""},
        {"W.V", YA_userdata, YValueInt(4), YValueInt(9), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.V", YA_userdata, YValueInt(2), YValueInt(9), 1, {}, "", true, 9, ""},
    };
    for (const SetCase& c : kCases) {
        // Only the userdata rows pass their own index as the third argument; the others pass a
        // void value.
        const bool indexed = c.attr == YA_userdata;
        CheckSet(c, Obj(c.object), indexed ? c.index : YValue{});
    }
    // `.options`[opt_mnemonic]: a boolean into the flags word, queued as the option
    const PK_ID v = Obj("W.V");
    // Draining the queue here makes any update after the next set come from that set alone.
    Updates();
    // The boolean goes into the flags word under the option's enum index and clears the inherited
    // mark.
    const Outcome off = Set(v, YA_options, YValueInt(0, DT_boolean), mnemonic);
    EXPECT_EQ(off.result, 1);
    EXPECT_TRUE(off.changed);
    bool inherited = true;
    EXPECT_FALSE(IsOn(Get(v, YA_options, &inherited, mnemonic)));
    EXPECT_FALSE(inherited);
    // Switching the option off clears both the mnemonic bit and its value bit.
    EXPECT_EQ(Part(v).flags & (YPT_MNEMONIC | YPT_MNEMONIC_VALUE), 0u);
    // `.options` needs its index, so an unindexed set is refused with IndexType.
    EXPECT_FALSE(Set(v, YA_options, YValueInt(1, DT_boolean)).result) << "no index";
    EXPECT_EQ(TopError(), Code(YE_IndexType));
    // A reset brings back the class value 0 and marks it inherited again.
    EXPECT_TRUE(Reset(v, YA_showitem).result);
    EXPECT_EQ(Get(v, YA_showitem, &inherited).v.i, 0);
    EXPECT_TRUE(inherited);
}

// `.text`[i]: count + 1 appends one item; beyond it IndexRange; reads outside the list.
TEST_F(PoptextTest, ItemTextsAppendAndTheirReads) {
    const PK_ID v = Obj("W.V");
    // Realizing V makes its sets queue updates that Updates() can read back.
    Realize(v);
    Updates();
    // With no items, count + 1 is 1, so index 3 is refused and the count stays 0.
    EXPECT_FALSE(Set(v, YA_text, YValueStr("x"), YValueInt(3)).result);
    EXPECT_EQ(TopError(), Code(YE_IndexRange));
    EXPECT_EQ(Get(v, YA_itemcount).v.i, 0);
    EXPECT_FALSE(Set(v, YA_text, YValueStr("x")).result) << "no index";
    EXPECT_EQ(TopError(), Code(YE_IndexType));
    ASSERT_TRUE(Set(v, YA_text, YValueStr("first"), YValueInt(1)).result);
    const std::vector<std::string> updates = Updates();
    ASSERT_FALSE(updates.empty());
    // Appending the first item queues the count change first.
    EXPECT_EQ(updates.front(), ".itemcount[0]");
    EXPECT_EQ(Get(v, YA_itemcount).v.i, 1);
    EXPECT_EQ(Str(Get(v, YA_text)), "first") << "no index: the active item";
    struct Read {
        YValue index;
        PK_ErrorCode error;
    } kReads[] = {
        {YValueInt(2), Code(YE_AttrGetProhib)},
        {YValueInt(-1), Code(YE_AttrGetProhib)},
        {YValueStr("1"), Code(YE_IndexType)},
    };
    for (const Read& r : kReads) {
        YValue out;
        EXPECT_FALSE(YObjectGetValue(v, YA_text, nullptr, &r.index, &out, 0));
        EXPECT_EQ(TopError(), r.error);
    }
    // Once the list is empty, index 0 (the active item) has nothing to read, which gives
    // IndexRange rather than AttrGetProhib.
    ASSERT_TRUE(Set(v, YA_itemcount, YValueInt(0)).result);
    YValue out;
    const YValue zero = YValueInt(0);
    EXPECT_FALSE(YObjectGetValue(v, YA_text, nullptr, &zero, &out, 0));
    EXPECT_EQ(TopError(), Code(YE_IndexRange)) << "an empty list";
}

// `.content`: by style; set only while the dialog runs, where it makes the matching item
// active; the start and a new active item copy the item's text into the content.
TEST_F(PoptextTest, TheContentFollowsTheActiveItem) {
    const PK_ID p = Obj("W.P"), e = Obj("W.E"), v = Obj("W.V");
    // P has the default style PT, so its content is the active item's own text object, here item
    // 2.
    ASSERT_TRUE(Set(p, YA_activeitem, YValueInt(2)).result);
    const YValue content = Get(p, YA_content);
    EXPECT_EQ(content.type, DT_text) << "style PT: the active item's text";
    EXPECT_EQ(Str(content), "bravo");
    // A list with no items has no content: the read gives void and raises AttrGetProhib.
    EXPECT_EQ(Get(v, YA_content).type, DT_void);
    EXPECT_EQ(TopError(), Code(YE_AttrGetProhib)) << "no items";
    // Before the dialog runs, a content set is refused with PopContent and the active item stays.
    EXPECT_FALSE(Set(p, YA_content, YValueStr("charlie")).result);
    EXPECT_EQ(TopError(), Code(YE_PopContent));
    EXPECT_EQ(Get(p, YA_activeitem).v.i, 2);

    MarkStarted(true);
    // Starting E copies its active item's text "one" into its content.
    ASSERT_EQ(YObjectStart(e), 1);
    EXPECT_EQ(Str(Get(e, YA_content)), "one") << "style ET: the start copied the active text";
    // An edittext content can be any string. Since no item matches "typed", the active item
    // becomes 0 and an unindexed `.text` read then gives the content string.
    ASSERT_TRUE(Set(e, YA_content, YValueStr("typed")).result);
    EXPECT_EQ(Str(Get(e, YA_content)), "typed");
    EXPECT_EQ(Get(e, YA_activeitem).v.i, 0) << "no item matches";
    EXPECT_EQ(Str(Get(e, YA_text)), "typed") << "no active item: the content string";
    // In P the string matches item 3, which becomes the active item as the object's own value.
    ASSERT_TRUE(Set(p, YA_content, YValueStr("charlie")).result);
    EXPECT_EQ(Get(p, YA_activeitem).v.i, 3);
    bool inherited = true;
    Get(p, YA_activeitem, &inherited);
    EXPECT_FALSE(inherited);
    ASSERT_TRUE(Set(p, YA_content, YValueStr("Charlie")).result);
    EXPECT_EQ(Get(p, YA_activeitem).v.i, 0) << "the search is case-sensitive";
    EXPECT_EQ(Get(p, YA_content).type, DT_void) << "style PT without an active item";
    EXPECT_EQ(TopError(), Code(YE_AttrGetProhib));
    // Index 0 reads the content itself, which holds the set string even though no item is active.
    EXPECT_EQ(Str(Get(p, YA_text, nullptr, YValueInt(0))), "Charlie");
    // With YMODE_NOUPDATE the string is stored without a search, so the active item stays 0.
    ASSERT_TRUE(Set(p, YA_content, YValueStr("alpha"), YValue{}, YMODE_NOUPDATE).result);
    EXPECT_EQ(Get(p, YA_activeitem).v.i, 0) << "a set without updates searches nothing";

    // a new active item, and a new text of it, renew the content while the dialog runs
    ASSERT_TRUE(Set(e, YA_text, YValueStr("two"), YValueInt(2)).result);
    ASSERT_TRUE(Set(e, YA_activeitem, YValueInt(2)).result);
    EXPECT_EQ(Str(Get(e, YA_content)), "two");
    // Realizing E and draining the queue lets the check below find the `.content[0]` update that
    // the text change queues.
    Realize(e);
    Updates();
    ASSERT_TRUE(Set(e, YA_text, YValueStr("zwei"), YValueInt(2)).result);
    EXPECT_EQ(Str(Get(e, YA_content)), "zwei");
    const std::vector<std::string> updates = Updates();
    EXPECT_NE(std::find(updates.begin(), updates.end(), ".content[0]"), updates.end());
    // Once the mark is cleared, a new text of the active item no longer reaches the content.
    MarkStarted(false);
    ASSERT_TRUE(Set(e, YA_text, YValueStr("deux"), YValueInt(2)).result);
    EXPECT_EQ(Str(Get(e, YA_content)), "zwei") << "not started: the content stays";
}

// The methods' cases with the active item, and their argument rules.
TEST_F(PoptextTest, ItemMethodsKeepTheActiveItem) {
    const PK_ID v = Obj("W.V");
    using Case = YTestItemCase;
    // Each row fills V with `count` items and `active` active, runs the method, and checks its
    // result and error (-1 with an error when refused), the texts and the active item afterwards.
    // For example, "delete before" removes item 2 of 5 with item 4 active, so the active text "4"
    // moves to index 3. "insert" puts two empty items at 2 and moves the active item from 3 to 5.
    // "move back" moves items 4 and 5 to the front, so the active "2" ends at 4. Refused rows
    // leave the list and the active item as they were.
    const Case kCases[] = {
        {"delete before", 5, 4, YMETH_delete, {YValueInt(2)}, 1, {}, "1 3 4 5", 3},
        {"delete active", 5, 2, YMETH_delete, {YValueInt(2)}, 1, {}, "1 3 4 5", 1},
        {"delete behind", 5, 1, YMETH_delete, {YValueInt(2)}, 1, {}, "1 3 4 5", 1},
        {"delete cut", 5, 1, YMETH_delete, {YValueInt(4), YValueInt(9)}, 1, {}, "1 2 3", 1},
        {"delete 3 args",
         3,
         1,
         YMETH_delete,
         {YValueInt(1), YValueInt(1), YValueInt(1)},
         -1,
         YE_ArgCount,
         "1 2 3",
         1},
        {"delete 0", 3, 1, YMETH_delete, {YValueInt(0)}, -1, YE_InvalidArg_1, "1 2 3", 1},
        {"delete count 0",
         3,
         1,
         YMETH_delete,
         {YValueInt(1), YValueInt(0)},
         -1,
         YE_InvalidArg_2,
         "1 2 3",
         1},
        {"delete count str",
         3,
         1,
         YMETH_delete,
         {YValueInt(1), YValueStr("1")},
         -1,
         YE_BadType,
         "1 2 3",
         1},
        {"insert", 4, 3, YMETH_insert, {YValueInt(2), YValueInt(2)}, 1, {}, "1 - - 2 3 4", 5},
        {"insert at end", 2, 2, YMETH_insert, {YValueInt(0)}, 1, {}, "1 2 -", 2},
        {"insert beyond", 2, 1, YMETH_insert, {YValueInt(4)}, -1, YE_BadValue, "1 2", 1},
        {"insert count str",
         2,
         1,
         YMETH_insert,
         {YValueInt(1), YValueStr("2")},
         -1,
         YE_InvalidArg_2,
         "1 2",
         1},
        {"clear", 3, 2, YMETH_clear, {YValueInt(2), YValueInt(5)}, 1, {}, "1 - -", 2},
        {"exchange", 3, 1, YMETH_exchange, {YValueInt(1), YValueInt(3)}, 1, {}, "3 2 1", 3},
        {"exchange one", 3, 1, YMETH_exchange, {YValueInt(1)}, -1, YE_ArgCount, "1 2 3", 1},
        {"exchange out",
         3,
         1,
         YMETH_exchange,
         {YValueInt(1), YValueInt(4)},
         -1,
         YE_BadValue,
         "1 2 3",
         1},
        {"move", 5, 3, YMETH_move, {YValueInt(2), YValueInt(4)}, 1, {}, "1 3 4 2 5", 2},
        {"move back",
         5,
         2,
         YMETH_move,
         {YValueInt(4), YValueInt(1), YValueInt(2)},
         1,
         {},
         "4 5 1 2 3",
         4},
        {"move out",
         5,
         3,
         YMETH_move,
         {YValueInt(4), YValueInt(1), YValueInt(3)},
         -1,
         YE_BadValue,
         "1 2 3 4 5",
         3},
        {"move one arg", 5, 3, YMETH_move, {YValueInt(4)}, -1, YE_ArgCount, "1 2 3 4 5", 3},
    };
    // SCOPED_TRACE names the failing row; Fill resets V each round so the rows do not depend on
    // each other.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Fill(c.count, c.active);
        const Call call = Method(v, c.method, c.args);
        EXPECT_EQ(call.result, c.result);
        EXPECT_EQ(call.error, c.error ? Code(c.error) : 0);
        EXPECT_EQ(Texts(v), c.texts);
        EXPECT_EQ(Get(v, YA_activeitem).v.i, c.activeAfter);
        // No item method sets YPT_ITEMS, the bit that the model test checks after an own count.
        EXPECT_FALSE(Part(v).flags & YPT_ITEMS);
    }
    // shrinking the count below the active item makes the last item active
    Fill(4, 4);
    ASSERT_TRUE(Set(v, YA_itemcount, YValueInt(2)).result);
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 2);
    ASSERT_TRUE(Set(v, YA_itemcount, YValueInt(0)).result);
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 1);
}

TEST_F(PoptextTest, FindSearchesByMatchMode) {
    const PK_ID p = Obj("W.P"), v = Obj("W.V");
    // Results are the index of the item found, 0 for no match, and -1 for a refused argument such
    // as an unknown mode or a start beyond the four items.
    const auto text = [](const char* t) { return YValueStr(t); };
    const auto mode = [](uint32_t m) { return YValueInt(static_cast<int32_t>(m), DT_enum); };
    struct Case {
        const char* what;
        std::vector<YValue> args;
        int result;
    } kCases[] = {
        {"exact, any case", {text("BRAVO")}, 2},
        {"exact, case-sensitive", {text("BRAVO"), YValueInt(1, DT_boolean)}, 0},
        {"first: longest prefix", {text("chx"), mode(YEN_match_first)}, 3},
        {"begin", {text("del"), mode(YEN_match_begin)}, 4},
        {"substring", {text("ARL"), mode(YEN_match_substr)}, 3},
        {"substring, case-sensitive",
         {text("ARL"), YValueInt(1, DT_boolean), mode(YEN_match_substr)},
         0},
        {"substring from a start", {text("a"), YValueInt(3), mode(YEN_match_substr)}, 3},
        {"backwards", {text("a"), YValueInt(4), YValueInt(1), mode(YEN_match_substr)}, 4},
        {"an unknown mode", {text("alpha"), YValueInt(1), YValueInt(4), mode(414)}, -1},
        {"start beyond", {text("alpha"), YValueInt(5)}, -1},
        {"another attribute", {YValueInt(YA_text, DT_attribute), text("alpha")}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Method(p, YMETH_find, c.args).result, c.result);
    }
    // An empty list answers 0, no match, rather than an error.
    EXPECT_EQ(Method(v, YMETH_find, {text("x")}).result, 0) << "an empty list";
}

// Vector and content sets: a void last index cuts after the values, a refused text writes
// its diagnostic and the others are stored.
TEST_F(PoptextTest, VectorsAndContentsOfTheItems) {
    const PK_ID v = Obj("W.V");
    // Four values written from index 1 give a four-item list.
    EXPECT_EQ(SetTexts(v, {YValueStr("a"), YValueStr("b"), YValueStr("c"), YValueStr("d")}), 1);
    EXPECT_EQ(Texts(v), "a b c d");
    ASSERT_TRUE(Set(v, YA_activeitem, YValueInt(4)).result);
    // Two values with no last index leave only two items, and the active item 4 drops to the new
    // last item 2.
    EXPECT_EQ(SetTexts(v, {YValueStr("x"), YValueStr("y")}), 1);
    EXPECT_EQ(Texts(v), "x y") << "no last index: cut after the values";
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 2);
    const YValue three = YValueInt(3), two = YValueInt(2);
    // A last index of 3 covers exactly three values. With one value it asks for three indexes and
    // is refused with IndexRange, and an integer is no text, so it is a TypeClash.
    EXPECT_EQ(SetTexts(v, {YValueStr("p"), YValueStr("q"), YValueStr("r")}, &three), 1);
    EXPECT_EQ(SetTexts(v, {YValueStr("p")}, &three), 0) << "three indexes for one value";
    EXPECT_EQ(TopError(), Code(YE_IndexRange));
    EXPECT_EQ(SetTexts(v, {YValueInt(5)}), 0);
    EXPECT_EQ(TopError(), Code(YE_TypeClash));
    // Neither refused call touched the list.
    EXPECT_EQ(Texts(v), "p q r");
    // a text the store refuses writes its diagnostic; the others are stored
    const PK_ID notAText = Obj("W.P");
    // The poptext P given as a DT_text value is refused by the text store. Its diagnostic names
    // `.content[2]`, the second value, while "s" and "u" are stored; only the first and last items
    // are checked.
    std::vector<YValue> mixed = {YValueStr("s"), YValueId(notAText, DT_text), YValueStr("u")};
    EXPECT_EQ(SetTexts(v, mixed), 1);
    EXPECT_EQ(Texts(v).substr(0, 2), "s ");
    EXPECT_EQ(Texts(v).substr(Texts(v).size() - 1), "u");
    EXPECT_NE((Log() + ErrWin()).find("for .content[2]"), std::string::npos) << Log() << ErrWin();
    std::vector<YValue> data = {YValueInt(7), YValueStr("s")};
    // `.contentvec` cannot be set on a poptext, which gives UnsuppAttr and a result of 0.
    EXPECT_EQ(YObjectSetVector(v, YA_contentvec, &two, nullptr,
                               reinterpret_cast<YValueList*>(data.data()), 0, 2),
              0);
    EXPECT_EQ(TopError(), Code(YE_UnsuppAttr));
    // With void indexes the vector length of `.text` is the item count, 3 after the mixed set.
    YVectorLenArgs len{YA_text, YValue{}, YValue{}};
    EXPECT_EQ(YObjectQuery(v, YA_VectorLen, reinterpret_cast<intptr_t>(&len)), 3);
    // The userdata range 2..4 reaches past the three items, and the query answers 0.
    YVectorLenArgs beyond{YA_userdata, YValueInt(2), YValueInt(4)};
    EXPECT_EQ(YObjectQuery(v, YA_VectorLen, reinterpret_cast<intptr_t>(&beyond)), 0);

    // content entries: a void last index cuts too; the first marked entry is active
    PK_ContentEntry entries[2] = {};
    entries[0].string = const_cast<char*>("one");
    entries[1].string = const_cast<char*>("two");
    entries[1].flags = 0x1;
    const YValue first = YValueInt(1);
    // No last index: the two entries replace the three items, so the list is cut after them.
    EXPECT_EQ(YObjectSetContent(v, &first, nullptr, entries, 0, 0, 2), 1);
    EXPECT_EQ(Texts(v), "one two");
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 2);
    entries[0].type = DT_anyvalue; // no payload to store
    // With DT_anyvalue and 0x200 passed, the entry's userdata is reported invalid in the log. The
    // string is still stored, and the missing last index cuts the list to one item.
    EXPECT_EQ(YObjectSetContent(v, &first, nullptr, entries, 0x200, 0, 1), 1);
    EXPECT_NE((Log() + ErrWin()).find("in userdata[1] invalid"), std::string::npos)
        << Log() << ErrWin();
    EXPECT_EQ(Texts(v), "one");
    void* got = nullptr;
    // Asking for items 1..2 of a one-item list answers 0.
    EXPECT_EQ(YObjectGetContent(v, &first, &two, &got, 0, 0), 0) << "beyond the list";
}

// The list follows its model until the object's own change ends it.
TEST_F(PoptextTest, TheItemListFollowsItsModel) {
    // A has nothing of its own, so its count and texts come from the model. B differs only in its
    // own first text.
    const PK_ID a = Obj("M.A"), b = Obj("M.B");
    bool inherited = false;
    EXPECT_EQ(Get(a, YA_itemcount, &inherited).v.i, 2);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Texts(a), "one two");
    EXPECT_EQ(Texts(b), "own two");
    EXPECT_EQ(Get(a, YA_showitem).v.i, 4);
    const PK_ID model = Get(a, YA_model).v.id;
    ASSERT_NE(model, 0u);
    // A third model item reaches A because A's count is still inherited.
    ASSERT_TRUE(Set(model, YA_text, YValueStr("three"), YValueInt(3)).result);
    EXPECT_EQ(Texts(a), "one two three") << "a longer model list reaches the instances";
    ASSERT_TRUE(Set(model, YA_text, YValueStr("zwei"), YValueInt(2)).result);
    // B takes the model's new second text but keeps its own first one.
    EXPECT_EQ(Texts(b), "own zwei three");
    ASSERT_TRUE(Set(model, YA_showitem, YValueInt(7)).result);
    EXPECT_EQ(Get(b, YA_showitem).v.i, 7);
    // an own count ends following the count; the items still follow their texts
    ASSERT_TRUE(Set(a, YA_itemcount, YValueInt(2)).result);
    EXPECT_FALSE(Part(a).flags & YPT_ITEMS);
    ASSERT_TRUE(Set(model, YA_text, YValueStr("four"), YValueInt(4)).result);
    EXPECT_EQ(Texts(a), "one zwei");
    EXPECT_EQ(Texts(b), "own zwei three four");
    // A has no own texts, so the new first text reaches it, while B's own first text stays.
    ASSERT_TRUE(Set(model, YA_text, YValueStr("eins"), YValueInt(1)).result);
    EXPECT_EQ(Texts(a), "eins zwei");
    EXPECT_EQ(Texts(b), "own zwei three four") << "an own text ends following for its item";
    // Resetting the count makes A follow the model again, with all four model items and the
    // inherited mark.
    EXPECT_TRUE(Reset(a, YA_itemcount).result);
    EXPECT_EQ(Get(a, YA_itemcount, &inherited).v.i, 4);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Texts(a), "eins zwei three four");
}

// A model without an active item (its content matched none) gives its instances none, but
// the first item in style 'PT'.
TEST_F(PoptextTest, AnInheritedActiveItemOfNoneIsTheFirstInStylePT) {
    const PK_ID a = Obj("M.A"), b = Obj("M.B");
    const PK_ID model = Get(a, YA_model).v.id;
    // A set followed by a reset leaves A's active item inherited from the model. B is switched to
    // style ET so that the two styles can be compared.
    ASSERT_TRUE(Set(a, YA_activeitem, YValueInt(2)).result);
    ASSERT_TRUE(Reset(a, YA_activeitem).result);
    ASSERT_TRUE(Set(b, YA_style, Class(YPT_STYLE_ET)).result);
    MarkStarted(true);
    // While running, a content that matches no model item leaves the model with active item 0.
    ASSERT_TRUE(Set(model, YA_content, YValueStr("none of them")).result);
    ASSERT_EQ(Get(model, YA_activeitem).v.i, 0);
    // After propagation the PT instance A turns the inherited 0 into item 1, while the ET instance
    // B keeps 0.
    for (const PK_ID id : {a, b}) YObjectPropagate(id, 2);
    EXPECT_EQ(Get(a, YA_activeitem).v.i, 1);
    EXPECT_EQ(Get(b, YA_activeitem).v.i, 0);
}

// A copy takes copies of the items: the source's death leaves the copy's items whole.
TEST_F(PoptextTest, ACopyOwnsItsItems) {
    const PK_ID p = Obj("W.P"), v = Obj("W.V");
    // Item 2 gets a userdata and item 3 becomes active, so the copy can be checked for both.
    ASSERT_TRUE(Set(p, YA_userdata, YValueStr("note"), YValueInt(2)).result);
    ASSERT_TRUE(Set(p, YA_activeitem, YValueInt(3)).result);
    YObjectCopyPart(v, p); // answered 0, as for every visible class; the parts are copied
    // The copy's item array is its own storage, not the source's.
    EXPECT_NE(Part(v).items, Part(p).items);
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 3);
    // Deleting all four items of P leaves V's texts and the userdata of its item 2 whole.
    ASSERT_EQ(Method(p, YMETH_delete, {YValueInt(1), YValueInt(4)}).result, 1);
    EXPECT_EQ(Texts(p), "");
    EXPECT_EQ(Texts(v), "alpha bravo charlie delta");
    EXPECT_EQ(Str(Get(v, YA_userdata, nullptr, YValueInt(2))), "note");
    // The copy's list can be cut on its own, like any other list.
    ASSERT_TRUE(Set(v, YA_itemcount, YValueInt(1)).result);
    EXPECT_EQ(Texts(v), "alpha");
}

// A copy whose storage cannot be had holds no items and no active item beyond them.
TEST_F(PoptextTest, ACopyWithoutStorageHoldsNoItems) {
    const PK_ID p = Obj("W.P"), v = Obj("W.V");
    ASSERT_TRUE(Set(p, YA_activeitem, YValueInt(3)).result);
    // The copy is made with the memory fault configuration switched on, and it is switched off
    // again right after.
    YMemFaultConfig(0, true);
    YObjectCopyPart(v, p);
    YMemFaultConfig(-1, false);
    // The copy has no items, and the active item 3 from the source does not survive; it reads as
    // 1, as on an empty list.
    EXPECT_EQ(Part(v).count, 0);
    EXPECT_EQ(Get(v, YA_activeitem).v.i, 1);
}

// A link in a userdata is read as the object behind it, with that object's datatype.
TEST_F(PoptextTest, AUserdataLinkReadsAsTheObjectBehindIt) {
    const PK_ID p = Obj("W.P"), target = Obj("W.V");
    // The link is made under the dialog; its own reference is dropped right after storing it, so
    // the item's reference keeps it alive.
    const PK_ID link = LinkTo(dialog_, target);
    ASSERT_NE(link, 0u);
    ASSERT_TRUE(Set(p, YA_userdata, YValueId(link, DT_link), YValueInt(2)).result);
    YObjectUnref(link, dialog_);
    ASSERT_TRUE(Set(p, YA_activeitem, YValueInt(2)).result);
    // Index 0 reads the active item, which is 2 here, so both reads go through the link to V and
    // take V's datatype.
    for (const YValue& index : {YValueInt(2), YValueInt(0)}) {
        const YValue v = Get(p, YA_userdata, nullptr, index);
        EXPECT_EQ(v.v.id, target);
        EXPECT_EQ(v.type, YObjectDatatype(target));
    }
    YValueList* out = nullptr;
    const YValue two = YValueInt(2);
    // A vector read of the range 2..2 resolves the link in the same way.
    ASSERT_EQ(YObjectGetVector(p, YA_userdata, &two, &two, &out, 0), 1);
    EXPECT_EQ(reinterpret_cast<const YValue*>(out)[0].v.id, target);
    // Storing void in item 2 lets go of the last reference, and the link object is then gone.
    ASSERT_TRUE(Set(p, YA_userdata, YValue{}, YValueInt(2)).result);
    EXPECT_FALSE(YObjectIsLive(link)) << "the item held the only reference";
}

// The store's walks: a replaced text object is queued under its item's index; a changed
// text resource shows every item that has a text again.
TEST_F(PoptextTest, ReplacedAndChangedTextsAreShownUnderTheirItems) {
    const PK_ID p = Obj("W.P"), e = Obj("W.E");
    // `old` is P's third text object and `now` is E's first. Both must exist for the swap to mean
    // anything.
    const PK_ID old = Get(p, YA_text, nullptr, YValueInt(3)).v.id;
    const PK_ID now = Get(e, YA_text, nullptr, YValueInt(1)).v.id;
    ASSERT_TRUE(old && now);
    Realize(p);
    Updates();
    int32_t remaining = 0;
    // After the swap P's third item shows "one", and the only queued update is the one for
    // `.text[3]`.
    YObjectReplaceRef(p, old, now, &remaining, 0, 0);
    EXPECT_EQ(Texts(p), "alpha bravo one delta");
    EXPECT_EQ(Updates(), (std::vector<std::string>{".text[3]"}));
    // Clearing item 4 takes its text away, so the resource notice below shows only items 1 to 3
    // again.
    ASSERT_EQ(Method(p, YMETH_clear, {YValueInt(4)}).result, 1) << "an item without a text";
    Updates();
    YObjectResourceNotify(p, YA_text);
    EXPECT_EQ(Updates(), (std::vector<std::string>{".text[1]", ".text[2]", ".text[3]"}));
}

// A storage failure while the list grows or moves fails the call and leaves it as it was.
TEST_F(PoptextTest, GrowthSurvivesEveryAllocationFailure) {
    const PK_ID p = Obj("W.P");
    struct {
        const char* what;
        std::function<bool()> step;
        const char* after;
    } const kCases[] = {
        {"append", [&] { return Set(p, YA_text, YValueStr("echo"), YValueInt(5)).result != 0; },
         "alpha bravo charlie delta echo"},
        {"insert",
         [&] {
             return Method(p, YMETH_insert, {YValueInt(1), YValueInt(2)}).result == 1;
         },
         "- - alpha bravo charlie delta echo"},
        {"move",
         [&] {
             return Method(p, YMETH_move, {YValueInt(1), YValueInt(6)}).result == 1;
         },
         "- alpha bravo charlie delta - echo"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string before = Texts(p);
        // Item 2 is made active each round so that the check after each failed step can compare it
        // with 2.
        ASSERT_TRUE(Set(p, YA_activeitem, YValueInt(2)).result);
        // After each failed attempt the second callback checks that the texts and the active item
        // are as they were before. The last line checks the list once the step has gone through.
        EveryAllocationFails(c.step, [&] {
            EXPECT_EQ(Texts(p), before);
            EXPECT_EQ(Get(p, YA_activeitem).v.i, 2);
        });
        EXPECT_EQ(Texts(p), c.after);
    }
}

TEST_F(PoptextTest, MemoryCountsTheItems) {
    const PK_ID v = Obj("W.V");
    YMemoryCounter before = 0;
    YObjectQuery(v, YA_Memory, reinterpret_cast<intptr_t>(&before));
    Fill(2, 1);
    // The growth is measured over two one-character texts and the userdata string "abc" on item 1.
    ASSERT_TRUE(Set(v, YA_userdata, YValueStr("abc"), YValueInt(1)).result);
    YMemoryCounter after = 0;
    YObjectQuery(v, YA_Memory, reinterpret_cast<intptr_t>(&after));
    EXPECT_EQ(after - before, 2 * 13 + 4u);
}

// `.maxchars` belongs to no row of the poptext's table and is handled by the parent class. The
// same happens to a userdata set with no integer index, which the parent accepts.
TEST_F(PoptextTest, AttributesOfNoRowGoToTheParent) {
    const PK_ID v = Obj("W.V");
    EXPECT_TRUE(Set(v, YA_maxchars, YValueInt(12)).result);
    EXPECT_EQ(Get(v, YA_maxchars).v.i, 12);
    EXPECT_TRUE(Set(v, YA_userdata, YValueInt(5)).result) << "no integer index: the parent's";
}

} // namespace
