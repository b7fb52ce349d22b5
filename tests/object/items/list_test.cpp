// The list classes: a table of sets (result, change, error and its module tag, the update
// shown), the edge cases of counts and positions, the selection styles, vector and content
// ranges with their cuts and diagnostics, the item methods with their argument errors and
// how each keeps the active item, the range length and memory queries and the export text.
#include <string>
#include <utility>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "object/core/clipboard.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/names.h"
#include "object/core/thing.h"
#include "object/core/userdata.h"
#include "object/items/list.h"

namespace {

// The dialog every test parses anew: W.L has three texts, W.E has no items, W.M holds five items
// in style multiple, and the model Pick (style extended) has an instance P that inherits its style
// and an instance Q that sets style single itself.
constexpr const char* kListDialog = "dialog D\ntext Hello \"hello\";\n"
                                    "source Txt { 0: .type type_text; }\n"
                                    "window W {\n"
                                    "  listbox L { .source Txt; .content[1] \"one\";\n"
                                    "    .content[2] \"two\";\n"
                                    "    .content[3] \"three\"; }\n"
                                    "  listbox E { }\n"
                                    "  listbox M { .selstyle multiple; .itemcount 5; }\n}\n"
                                    "model listbox Pick { .selstyle extended; }\n"
                                    "window V { Pick P { } Pick Q { .selstyle single; } }\n";

// The change events posted while a test runs: "attribute".
std::vector<std::string> listPosted;

// Stands in for the change-event hook, so tests can compare the order of posted attributes; it
// reports success so the set goes on.
int recordListChanged(PK_ID, PK_Attribute attr, const YValue*, const YValue*) {
    listPosted.push_back(YAttributeName(attr));
    return 1;
}

// Each test gets a fresh dialog and a hook that records change events, and the hook is restored
// afterwards.
class ListTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kListDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        // The services are saved before `changed` is replaced, so TearDown can put back every
        // entry and later tests do not record into `listPosted`.
        saved_ = YEventServices;
        YEventServices.changed = recordListChanged;
        // Events posted while parsing are dropped; tests only see what their own sets post.
        listPosted.clear();
    }
    void TearDown() override {
        YEventServices = saved_;
        VisibleTest::TearDown();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    static YValue Enum(uint32_t e) { return YValueInt(static_cast<int32_t>(e), DT_enum); }
    static YValue Bool(bool b) { return YValueInt(b, DT_boolean); }
    // Reads the list's own storage, which bypasses attribute access; this is how tests see the
    // active item even in styles where `.activeitem` cannot be read.
    static const YListPart& Part(PK_ID id) { return *YListPartOf(YObjectPeek(id)); }

    // The items' texts, "-" for an item without one.
    static std::string Texts(PK_ID id) {
        // For W.L after the dialog is parsed this gives "one two three"; an item grown by
        // `.itemcount` shows as "-".
        const YListPart& p = Part(id);
        std::string out;
        for (unsigned k = 0; k < p.count; ++k)
            out += std::string(k ? " " : "") + (p.items[k].string ? p.items[k].string : "-");
        return out;
    }
    // Calls a method: its result (an integer or boolean's word, -1 after a failure) and the
    // error raised.
    using Call = YTestCall;
    static Call Method(PK_ID id, uint32_t method, std::vector<YValue> args) {
        return YTestMethod(id, method, std::move(args));
    }
    // Fills a list with texts by one vector set of `.content`.
    void Fill(PK_ID id, const std::vector<const char*>& texts) {
        // With no first and no last index the set starts at item 1 and ends the list after the
        // values, so the list holds exactly these texts whatever it held before.
        std::vector<YValue> values;
        for (const char* t : texts) values.push_back(YValueStr(t));
        ASSERT_EQ(YObjectSetVector(id, YA_content, nullptr, nullptr,
                                   reinterpret_cast<YValueList*>(values.data()), 0,
                                   static_cast<int>(values.size())),
                  1);
    }

    PK_ID dialog_ = 0;
    YEventOps saved_{};
};

// The rows run in order against the same objects, and later rows depend on earlier ones: the
// active item 3 set early is what the refused value 4 leaves behind, and `.selstyle multiple` must
// come before the row that sets `.active[1]` and the row where `.activeitem` is refused.
TEST_F(ListTest, TheTableOfSets) {
    const YValue none{};
    const char* tag = "object/list";
    // Each row names the object, the attribute, an index, the value, the expected result, error
    // and module tag, whether a change is reported, the value read back and the update shown.
    const SetCase kCases[] = {
        {"W.L", YA_borderwidth, none, YValueInt(255), 1, {}, "", true, 255, ".borderwidth[0]"},
        {"W.L", YA_borderwidth, none, YValueInt(256), 0, YE_RangeErr, tag, false, 255, ""},
        {"W.L", YA_style, none, YValueInt(7), 1, {}, "", true, 7, ".style[0]"},
        {"W.L", YA_style, YValueInt(1), YValueInt(7), 0, YE_IndexType, tag, false, 7, ""},
        {"W.L", YA_itemcount, none, YValueInt(3), 1, {}, "", false, 3, ""},
        {"W.L", YA_itemcount, none, YValueInt(65536), 0, YE_RangeErr, tag, false, 3, ""},
        {"W.L", YA_itemcount, none, YValueStr("4"), 0, YE_TypeClash, tag, false, 3, ""},
        {"W.L", YA_itemcount, YValueInt(1), YValueInt(4), 0, YE_IndexType, tag, false, 3, ""},
        {"W.L", YA_activeitem, none, YValueInt(3), 1, {}, "", true, 3, ".activeitem[0]"},
        {"W.L", YA_activeitem, none, YValueInt(4), 0, YE_RangeErr, tag, false, 3, ""},
        {"W.L", YA_topitem, none, YValueInt(0), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.L", YA_topitem, none, YValueInt(3), 1, {}, "", true, 3, ".topitem[0]"},
        {"W.L", YA_firstchar, none, YValueInt(65535), 1, {}, "", true, 65535, ".firstchar[0]"},
        {"W.L", YA_firstchar, none, YValueInt(-1), 0, YE_RangeErr, tag, false, 65535, ""},
        {"W.L", YA_sensitiveitem, YValueInt(1), YValueInt(0), 0, YE_UnsuppAttr, tag, false, 1, ""},
        {"W.L", YA_sensitive, YValueInt(2), Bool(false), 1, {}, "", true, 0, ".sensitive[2]"},
        {"W.L", YA_sensitive, YValueInt(4), Bool(false), 0, YE_IndexRange, tag, false, 0, ""},
        {"W.L", YA_sensitive, YValueInt(2), YValueInt(0), 0, YE_TypeClash, tag, false, 0, ""},
        {"W.L", YA_active, YValueInt(1), Bool(true), 0, YE_AttrGetProhib, tag, false, 0, ""},
        {"W.L", YA_userdata, YValueInt(4), YValueInt(9), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.L", YA_userdata, YValueInt(2), YValueInt(9), 1, {}, "", true, 9, ""},
        {"W.L", YA_selstyle, none, Enum(YEN_extended + 1), 0, YE_RangeErr, tag, false, 290, ""},
        {"W.L", YA_selstyle, none, YValueInt(291), 0, YE_TypeClash, tag, false, 290, ""},
        {"W.L", YA_options, YValueInt(1), Bool(true), 0, YE_IndexType, tag, false, 0, ""},
        {"W.L",
         YA_options,
         Enum(YEN_opt_old_select),
         Bool(true),
         1,
         {},
         "",
         true,
         1,
         ".options[160]"},
        {"W.L", YA_selstyle, none, Enum(YEN_multiple), 1, {}, "", true, 291, ".selstyle[0]"},
        {"W.L", YA_activeitem, none, YValueInt(0), 0, YE_AttrGetProhib, tag, false, 0, ""},
        {"W.L", YA_active, YValueInt(1), Bool(true), 1, {}, "", true, 1, ".active[1]"},
        {"W.E", YA_topitem, none, YValueInt(2), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.E", YA_topitem, none, YValueInt(1), 1, {}, "", false, 1, ""},
        {"W.E", YA_activeitem, none, YValueInt(1), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.E", YA_activeitem, none, YValueInt(0), 1, {}, "", false, 0, ""},
        {"W.E", YA_focusitem, none, YValueInt(1), 0, YE_RangeErr, tag, false, 0, ""},
    };
    for (const SetCase& c : kCases) {
        // Only these attributes, and `.options` with an enum index, get the row's index as the
        // index argument; the rest get an empty value.
        const bool indexed = c.attr == YA_sensitive || c.attr == YA_active ||
                             c.attr == YA_userdata || c.attr == YA_sensitiveitem ||
                             (c.attr == YA_options && c.index.type == DT_enum);
        CheckSet(c, Obj(c.object), indexed ? c.index : YValue{});
    }
}

// Growing and shrinking through `.itemcount` and appending through `.content`: new items are
// empty and sensitive; a shrink below the active or the top item moves them, and says so.
TEST_F(ListTest, CountsAndPositionsStayInsideTheList) {
    const PK_ID l = Obj("W.L"), e = Obj("W.E");
    Realize(l);
    Realize(e);
    // An empty list takes item 1 as an append, so it grows to one item.
    EXPECT_EQ(Set(e, YA_content, YValueStr("first"), YValueInt(1)).result, 1);
    EXPECT_EQ(Texts(e), "first");
    // Index 3 leaves a gap after a one-item list and is refused; a set without an index is refused
    // as the wrong index type.
    EXPECT_EQ(Set(e, YA_content, YValueStr("x"), YValueInt(3)).error, Code(YE_IndexRange));
    EXPECT_EQ(Set(e, YA_content, YValueStr("x")).error, Code(YE_IndexType));
    // A new item is sensitive and not selected.
    EXPECT_EQ(uint32_t{Part(e).items[0].flags}, YLI_SENSITIVE);

    ASSERT_EQ(Set(l, YA_activeitem, YValueInt(3)).result, 1);
    ASSERT_EQ(Set(l, YA_topitem, YValueInt(3)).result, 1);
    ASSERT_EQ(Set(l, YA_itemcount, YValueInt(5)).result, 1);
    // Growing from three to five items adds two items without text.
    EXPECT_EQ(Texts(l), "one two three - -");
    // Drains the updates so far, so the next call shows only those caused by the shrink.
    Updates();
    // Shrinking to 2 drops the active item 3, so no item stays active (0), and moves the top item
    // from 3 to the last item, 2; the shrink reports both moves before the count.
    const Outcome cut = Set(l, YA_itemcount, YValueInt(2));
    EXPECT_TRUE(cut.changed);
    EXPECT_EQ(Texts(l), "one two");
    EXPECT_EQ(Get(l, YA_activeitem).v.i, 0);
    EXPECT_EQ(Get(l, YA_topitem).v.i, 2);
    EXPECT_EQ(Updates(),
              (std::vector<std::string>{".activeitem[0]", ".topitem[0]", ".itemcount[0]"}));
    // With no items left the top item falls back to 1 and the item storage is freed.
    ASSERT_EQ(Set(l, YA_itemcount, YValueInt(0)).result, 1);
    EXPECT_EQ(Get(l, YA_topitem).v.i, 1);
    EXPECT_EQ(Part(l).items, nullptr);

    // A text object gives its string; the same text again changes nothing.
    ASSERT_EQ(Set(l, YA_content, YValueId(Find(dialog_, "Hello"), DT_text), YValueInt(1)).result,
              1);
    EXPECT_EQ(Texts(l), "hello");
    // Writing back the exact string already stored must report no change.
    const YValue same = YValueStr(Part(l).items[0].string);
    EXPECT_FALSE(Set(l, YA_content, same, YValueInt(1)).changed);
    // An integer is no text for `.content`; the refused set leaves the item as it was.
    EXPECT_EQ(Set(l, YA_content, YValueInt(4), YValueInt(1)).error, Code(YE_TypeClash));
    EXPECT_EQ(Texts(l), "hello");
}

// Single selection: the active item alone is selected; other styles keep a bit per item.
// `.nextactive` walks what is selected; `.multisel` is the boolean view of the style, and a
// change of either posts the other when the set asks for events.
TEST_F(ListTest, SelectionStyles) {
    // In style single, making item 2 active also selects it and no other item.
    const PK_ID l = Obj("W.L"), m = Obj("W.M");
    ASSERT_EQ(Set(l, YA_activeitem, YValueInt(2)).result, 1);
    EXPECT_TRUE(IsOn(Get(l, YA_active, nullptr, YValueInt(2))));
    EXPECT_FALSE(IsOn(Get(l, YA_active, nullptr, YValueInt(1))));
    // `.nextactive` without an index starts from the top; from item 1 in style single nothing
    // follows, so 0.
    EXPECT_EQ(Get(l, YA_nextactive).v.i, 2);
    EXPECT_EQ(Get(l, YA_nextactive, nullptr, YValueInt(1)).v.i, 0);

    // In style multiple there is no single active item, so the read gives void.
    EXPECT_EQ(Get(m, YA_activeitem).type, DT_void);
    for (int i : {2, 4, 5}) ASSERT_EQ(Set(m, YA_active, Bool(true), YValueInt(i)).result, 1);
    // With items 2, 4 and 5 selected, the walk goes 2, then 4 after 2, and after the last one, 5,
    // ends with 0.
    EXPECT_EQ(Get(m, YA_nextactive).v.i, 2);
    EXPECT_EQ(Get(m, YA_nextactive, nullptr, YValueInt(2)).v.i, 4);
    EXPECT_EQ(Get(m, YA_nextactive, nullptr, YValueInt(5)).v.i, 0);
    EXPECT_TRUE(IsOn(Get(m, YA_multisel)));

    YValue off = Bool(false);
    // Switching `.multisel` off turns the style into single, and the set posts both `.selstyle`
    // and `.multisel`, in that order.
    ASSERT_EQ(YObjectSetValue(m, YA_multisel, nullptr, nullptr, &off, 0, 0, 1), 1);
    EXPECT_EQ(Get(m, YA_selstyle).v.u, YEN_single);
    EXPECT_EQ(listPosted, (std::vector<std::string>{".selstyle", ".multisel"}));
    // Starts at true so that the read below must overwrite it; a value set on the object itself is
    // not inherited.
    bool inherited = true;
    Get(m, YA_selstyle, &inherited);
    EXPECT_FALSE(inherited);
    // After a reset the style comes from elsewhere again, so the read reports it as inherited.
    ASSERT_EQ(Reset(m, YA_selstyle).result, 1);
    Get(m, YA_selstyle, &inherited);
    EXPECT_TRUE(inherited);
}

// A vector set with no last index ends the list after the values; values of the wrong
// datatype refuse the whole set; a text or value the store refuses is reported and the others
// are stored; events and updates follow what was written.
TEST_F(ListTest, VectorSets) {
    // The list is shown first so that updates are produced.
    const PK_ID l = Obj("W.L");
    Realize(l);
    Fill(l, {"a", "b", "c", "d", "e"});
    // Item 5 is made active so that the cut below removes it.
    ASSERT_EQ(Set(l, YA_activeitem, YValueInt(5)).result, 1);
    Updates();
    listPosted.clear();
    YValue first = YValueInt(2);
    std::vector<YValue> two = {YValueStr("B"), YValueStr("C")};
    // Values written from item 2 with no last index replace items 2 and 3 and cut the list after
    // them: five items become "a B C", and the active item 5 is dropped.
    ASSERT_EQ(YObjectSetVector(l, YA_content, &first, nullptr,
                               reinterpret_cast<YValueList*>(two.data()), 0, 2),
              1);
    EXPECT_EQ(Texts(l), "a B C");
    EXPECT_EQ(Get(l, YA_activeitem).v.i, 0);
    EXPECT_EQ(Updates(),
              (std::vector<std::string>{".itemcount[0]", ".activeitem[0]", ".contentvec[0]"}));
    // Only one event is posted for the whole vector set, naming `.content`.
    EXPECT_EQ(listPosted, (std::vector<std::string>{".content"}));

    // An explicit last index past the end grows the list; option 0x1 posts nothing.
    YValue last = YValueInt(5);
    first = YValueInt(4);
    listPosted.clear();
    // First 4 and last 5 on three items append both values after the end: "a B C" becomes "a B C B
    // C".
    ASSERT_EQ(YObjectSetVector(l, YA_content, &first, &last,
                               reinterpret_cast<YValueList*>(two.data()), 0, 2, 0x1),
              1);
    EXPECT_EQ(Texts(l), "a B C B C");
    EXPECT_TRUE(listPosted.empty());

    // Each refused set must leave an error as the last record on the stack and leave the five
    // texts unchanged.
    struct Refusal {
        const char* what;
        PK_Attribute attr;
        YValue first, last, value;
        YErrorIndex error;
    } const refusals[] = {
        {"first 0", YA_content, YValueInt(0), YValue{}, YValueStr("x"), YE_IndexRange},
        {"a gap after the list", YA_content, YValueInt(7), YValue{}, YValueStr("x"), YE_IndexRange},
        {"last not first + n - 1", YA_content, YValueInt(1), YValueInt(2), YValueStr("x"),
         YE_IndexRange},
        {"a string index", YA_content, YValueStr("1"), YValue{}, YValueStr("x"), YE_IndexType},
        {"an integer text", YA_content, YValueInt(1), YValue{}, YValueInt(1), YE_TypeClash},
        {"an integer flag", YA_active, YValueInt(1), YValue{}, YValueInt(1), YE_TypeClash},
        {".contentvec", YA_contentvec, YValueInt(1), YValue{}, YValueInt(1), YE_UnsuppAttr},
    };
    for (const Refusal& r : refusals) {
        // The stack is cleared for each case, so the last record belongs to that case alone.
        YErrorStackClear();
        YValue f = r.first, t = r.last, v = r.value;
        // A last index is passed only when the case gives one, since an empty value has type 0.
        EXPECT_EQ(YObjectSetVector(l, r.attr, &f, t.type ? &t : nullptr,
                                   reinterpret_cast<YValueList*>(&v), 0, 1),
                  0)
            << r.what;
        const YErrorRecord* records = nullptr;
        const int n = YErrorStackCount(&records);
        ASSERT_GT(n, 0) << r.what;
        EXPECT_EQ(records[n - 1].code, Code(r.error)) << r.what;
        EXPECT_EQ(Texts(l), "a B C B C") << r.what;
    }

    // A text reference to an object that is no text is reported; the others are stored.
    std::vector<YValue> mixed = {YValueStr("p"), YValueId(Obj("W.E"), DT_text), YValueStr("r")};
    // The middle value names W.E, a listbox and not a text object: it is reported for item 2,
    // which keeps "B", while items 1 and 3 take "p" and "r".
    first = YValueInt(1);
    last = YValueInt(3);
    ASSERT_EQ(YObjectSetVector(l, YA_content, &first, &last,
                               reinterpret_cast<YValueList*>(mixed.data()), 0, 3),
              1);
    EXPECT_EQ(Texts(l), "p B r B C");
    // The report may go to the log or to the error window, so both are searched.
    EXPECT_NE((Log() + ErrWin()).find("for .content[2]"), std::string::npos) << Log() << ErrWin();

    // Userdata: a value of an ident vector stores void, a dead object is reported.
    std::vector<YValue> data = {YValueInt(7), YValueInt(3, DT_ident), YValueId(0x7FFF0001)};
    // The first value is stored as it is; the ident value leaves item 2 void; the third value is
    // reported for item 3 and leaves it void too.
    ASSERT_EQ(YObjectSetVector(l, YA_userdata, &first, &last,
                               reinterpret_cast<YValueList*>(data.data()), 0, 3),
              1);
    EXPECT_EQ(Get(l, YA_userdata, nullptr, YValueInt(1)).v.i, 7);
    EXPECT_EQ(Get(l, YA_userdata, nullptr, YValueInt(2)).type, DT_void);
    EXPECT_EQ(Get(l, YA_userdata, nullptr, YValueInt(3)).type, DT_void);
    EXPECT_NE((Log() + ErrWin()).find("for .userdata[3]"), std::string::npos);

    // In style single the first true value of `.active` makes its item the active one.
    std::vector<YValue> flags = {Bool(false), Bool(true), Bool(true)};
    // Flags false, true, true for items 1 to 3 in style single: item 2 gets the first true and
    // becomes the active item.
    ASSERT_EQ(YObjectSetVector(l, YA_active, &first, &last,
                               reinterpret_cast<YValueList*>(flags.data()), 0, 3),
              1);
    EXPECT_EQ(Get(l, YA_activeitem).v.i, 2);
}

// Vector and content reads of a range, and the range lengths `.VectorLen` gives.
TEST_F(ListTest, VectorAndContentReads) {
    const PK_ID l = Obj("W.L");
    // These sets give item 2 the selection and make item 3 insensitive with string userdata, so
    // the reads below can tell items apart.
    ASSERT_EQ(Set(l, YA_activeitem, YValueInt(2)).result, 1);
    ASSERT_EQ(Set(l, YA_sensitive, Bool(false), YValueInt(3)).result, 1);
    ASSERT_EQ(Set(l, YA_userdata, YValueStr("u"), YValueInt(3)).result, 1);

    // With no bounds given, the length query fills in the last index (3 for three items) and the
    // item type of `.content`.
    YVectorLenArgs args{YA_content, YValue{}, YValue{}};
    EXPECT_EQ(YObjectQuery(l, YA_VectorLen, reinterpret_cast<intptr_t>(&args)), 3);
    EXPECT_EQ(args.itemType, DT_string);
    EXPECT_EQ(args.last.v.i, 3);
    // A range that reaches item 4 of a three-item list gives length 0 and type void; so does a
    // string first index.
    YVectorLenArgs beyond{YA_active, YValueInt(2), YValueInt(4)};
    EXPECT_EQ(YObjectQuery(l, YA_VectorLen, reinterpret_cast<intptr_t>(&beyond)), 0);
    EXPECT_EQ(beyond.itemType, DT_void);
    YVectorLenArgs wrong{YA_userdata, YValueStr("1"), YValue{}};
    EXPECT_EQ(YObjectQuery(l, YA_VectorLen, reinterpret_cast<intptr_t>(&wrong)), 0);

    YValue first = YValueInt(1), last = YValueInt(3);
    YValueList* list = nullptr;
    ASSERT_EQ(YObjectGetVector(l, YA_active, &first, &last, &list, 0), 1);
    const auto* values = reinterpret_cast<const YValue*>(list);
    // Weights 1, 2 and 4 turn the three flags into one number; 2 means that only item 2 is
    // selected.
    EXPECT_EQ(values[0].v.i + 2 * values[1].v.i + 4 * values[2].v.i, 2);
    YValue zero = YValueInt(0);
    // First index 0 is below the list, so the read fails.
    EXPECT_EQ(YObjectGetVector(l, YA_active, &zero, &last, &list, 0), 0);

    void* data = nullptr;
    ASSERT_EQ(YObjectGetContent(l, &first, &last, &data, 0, 0), 1);
    const auto* entries = static_cast<const PK_ContentEntry*>(data);
    EXPECT_STREQ(entries[0].string, "one");
    // Item 2 is selected and sensitive; item 3 is neither, since it was made insensitive and is
    // not active.
    EXPECT_EQ(uint32_t{entries[1].flags}, YLI_SELECTED | YLI_SENSITIVE);
    EXPECT_EQ(uint32_t{entries[2].flags}, 0u);
    EXPECT_EQ(PK_Type{entries[2].type}, DT_string);
    // With these flags the expected entries hold no string, no selection bit and void userdata,
    // while sensitivity still comes through.
    ASSERT_EQ(YObjectGetContent(l, &first, &last, &data, 0x40 | 0x80 | 0x200, 0), 1);
    entries = static_cast<const PK_ContentEntry*>(data);
    EXPECT_EQ(static_cast<const char*>(entries[1].string), nullptr);
    EXPECT_EQ(uint32_t{entries[1].flags}, YLI_SENSITIVE);
    EXPECT_EQ(PK_Type{entries[2].type}, DT_void);

    // A content set: texts, selection and sensitivity, userdata only with 0x200.
    PK_ContentEntry in[2] = {};
    in[0].string = const_cast<char*>("X");
    in[0].flags = YLI_SELECTED | YLI_SENSITIVE;
    in[0].type = DT_integer;
    in[0].userdata.i = 5;
    in[1].string = const_cast<char*>("Y");
    in[1].flags = 0;
    in[1].type = DT_integer;
    first = YValueInt(3);
    // Writing from item 3 replaces item 3 and appends item 4; the list grows from three to four
    // items.
    ASSERT_EQ(YObjectSetContent(l, &first, nullptr, in, 0, 0, 2), 1);
    EXPECT_EQ(Texts(l), "one two X Y");
    // The selected flag of the first entry makes item 3 active; the second entry has no sensitive
    // bit, so item 4 is insensitive.
    EXPECT_EQ(Get(l, YA_activeitem).v.i, 3);
    EXPECT_FALSE(IsOn(Get(l, YA_sensitive, nullptr, YValueInt(4))));
    // Without 0x200 the entries' userdata is ignored, so item 3 keeps its string userdata.
    EXPECT_EQ(Get(l, YA_userdata, nullptr, YValueInt(3)).type, DT_string);
    first = YValueInt(1);
    // Here the list ends after item 1; the text stays "one" though the entry holds "X", while the
    // integer userdata 5 is stored.
    ASSERT_EQ(YObjectSetContent(l, &first, nullptr, in, 0x40 | 0x200, 0, 1), 1);
    EXPECT_EQ(Texts(l), "one");
    EXPECT_EQ(Get(l, YA_userdata, nullptr, YValueInt(1)).v.i, 5);
}

// `:find` reads its arguments in order; the search runs forwards or backwards, per mode, with
// or without case.
TEST_F(ListTest, FindSearchesBothWaysPerMode) {
    const PK_ID l = Obj("W.L");
    // The texts differ in case and in where "ab" occurs, so each mode and direction finds a
    // different item.
    Fill(l, {"Apple", "ab", "abc", "AB", "xabx", "a"});
    const YValue exact = Enum(YEN_match_exact), first = Enum(YEN_match_first),
                 begin = Enum(YEN_match_begin), substr = Enum(YEN_match_substr);
    struct Case {
        const char* what;
        std::vector<YValue> args;
        int result;
    } const cases[] = {
        {"exact, no case", {YValueStr("AB")}, 2},
        {"exact, case", {YValueStr("AB"), Bool(true)}, 4},
        {"exact, backwards", {YValueStr("ab"), YValueInt(6), YValueInt(1)}, 4},
        {"exact, from 3", {YValueStr("ab"), YValueInt(3)}, 4},
        {"exact, 5 down to 2", {YValueStr("abc"), YValueInt(5), YValueInt(2), exact}, 3},
        {"none", {YValueStr("zz")}, 0},
        {"first: the longest prefix", {YValueStr("abz"), first}, 2},
        {"first: a whole text ends it", {YValueStr("ab"), YValueInt(3), first}, 4},
        {"first: with case", {YValueStr("AB"), Bool(true), first}, 4},
        {"begin", {YValueStr("app"), begin}, 1},
        {"begin, case", {YValueStr("app"), Bool(true), begin}, 0},
        {"begin, backwards", {YValueStr("ab"), YValueInt(6), YValueInt(1), begin}, 4},
        {"substring", {YValueStr("BX"), substr}, 5},
        {"substring, case", {YValueStr("BX"), Bool(true), substr}, 0},
        {"substring, backwards", {YValueStr("b"), YValueInt(6), YValueInt(1), substr}, 5},
        {"another attribute", {YValueInt(YA_userdata, DT_attribute), YValueStr("ab")}, 0},
        {"a text object", {YValueId(Find(dialog_, "Hello"), DT_text)}, 0},
        {"start beyond", {YValueStr("ab"), YValueInt(7)}, -1},
        {"end beyond", {YValueStr("ab"), YValueInt(1), YValueInt(0)}, -1},
        {"an unknown mode", {YValueStr("ab"), Enum(YEN_match_substr + 1)}, -1},
        {"too many", {YValueStr("ab"), exact, exact}, -1},
        {"no text", {YValueInt(1, DT_boolean)}, -1},
    };
    // Every case, including those that return -1, must raise no error.
    for (const Case& c : cases) {
        const Call r = Method(l, YMETH_find, c.args);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.error, 0) << c.what;
    }
    // "abc" at item 1 also starts with "ab", but mode first prefers the whole text at item 2.
    Fill(l, {"abc", "ab", "a"});
    EXPECT_EQ(Method(l, YMETH_find, {YValueStr("ab"), first}).result, 2);
}

// `:move` takes a block out and puts its first item at the target; the active item moves
// with the block, or makes room for it, in every selection style.
TEST_F(ListTest, MoveKeepsTheActiveItemInEveryStyle) {
    const PK_ID l = Obj("W.L");
    struct Case {
        int from, to, count, active, moved;
        const char* texts;
    } const cases[] = {
        {2, 4, 1, 2, 4, "1 3 4 2 5 6"}, {2, 4, 2, 3, 5, "1 4 5 2 3 6"},
        {2, 4, 2, 5, 3, "1 4 5 2 3 6"}, {4, 1, 2, 2, 4, "4 5 1 2 3 6"},
        {4, 1, 2, 6, 6, "4 5 1 2 3 6"}, {1, 5, 2, 1, 5, "3 4 5 6 1 2"},
    };
    for (uint32_t style : {YEN_single, YEN_multiple, YEN_extended}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(style) + " " + c.texts);
            // The style is set to single first because `.activeitem` can only be set in that
            // style; the target style comes after.
            ASSERT_EQ(Set(l, YA_selstyle, Enum(YEN_single)).result, 1);
            Fill(l, {"1", "2", "3", "4", "5", "6"});
            ASSERT_EQ(Set(l, YA_activeitem, YValueInt(c.active)).result, 1);
            ASSERT_EQ(Set(l, YA_selstyle, Enum(style)).result, 1);
            const Call r =
                Method(l, YMETH_move, {YValueInt(c.from), YValueInt(c.to), YValueInt(c.count)});
            EXPECT_EQ(r.result, 1);
            EXPECT_EQ(Texts(l), c.texts);
            // The stored active item is read directly, since in multiple and extended
            // `.activeitem` cannot be read.
            EXPECT_EQ(Part(l).active, c.moved);
        }
    }
}

// The argument checks of the item methods, and what each does to the active item.
TEST_F(ListTest, ItemMethods) {
    const PK_ID l = Obj("W.L");
    // Builds an integer argument, which keeps the rows short.
    const auto i = [](int v) { return YValueInt(v); };
    struct Case {
        const char* what;
        uint32_t method;
        std::vector<YValue> args;
        YErrorIndex error;
    } const refusals[] = {
        {"insert at 7", YMETH_insert, {i(7)}, YE_BadValue},
        {"insert 0 items", YMETH_insert, {i(1), i(0)}, YE_BadValue},
        {"insert past 65535", YMETH_insert, {i(1), i(65531)}, YE_BadValue},
        {"insert a text count", YMETH_insert, {i(1), YValueStr("2")}, YE_InvalidArg_2},
        {"delete 3 arguments", YMETH_delete, {i(1), i(1), i(1)}, YE_ArgCount},
        {"delete item 0", YMETH_delete, {i(0)}, YE_InvalidArg_1},
        {"delete item 6", YMETH_delete, {i(6)}, YE_InvalidArg_1},
        {"delete a text count", YMETH_delete, {i(1), YValueStr("1")}, YE_BadType},
        {"delete 0 items", YMETH_delete, {i(1), i(0)}, YE_InvalidArg_2},
        {"clear item 6", YMETH_clear, {i(6)}, YE_InvalidArg_1},
        {"clear -1 items", YMETH_clear, {i(1), i(-1)}, YE_InvalidArg_2},
        {"exchange 1 argument", YMETH_exchange, {i(1)}, YE_ArgCount},
        {"exchange a text", YMETH_exchange, {i(1), YValueStr("2")}, YE_TypeClash},
        {"exchange with 6", YMETH_exchange, {i(1), i(6)}, YE_BadValue},
        {"move 1 argument", YMETH_move, {i(1)}, YE_ArgCount},
        {"move to a text", YMETH_move, {i(1), YValueStr("2")}, YE_InvalidArg_2},
        {"move a text count", YMETH_move, {i(1), i(2), YValueStr("2")}, YE_InvalidArg_3},
        {"move past the end", YMETH_move, {i(4), i(1), i(3)}, YE_BadValue},
        {"move onto the end", YMETH_move, {i(1), i(5), i(2)}, YE_BadValue},
    };
    Fill(l, {"1", "2", "3", "4", "5"});
    for (const Case& c : refusals) {
        const Call r = Method(l, c.method, c.args);
        EXPECT_EQ(r.result, -1) << c.what;
        EXPECT_EQ(r.error, Code(c.error)) << c.what;
        EXPECT_EQ(Texts(l), "1 2 3 4 5") << c.what;
    }
    // Item 4 is made active so each call below shows how the active item follows its item.
    ASSERT_EQ(Set(l, YA_activeitem, i(4)).result, 1);
    // Exchanging 4 with 2 carries the active item to 2; exchanging back returns it to 4.
    EXPECT_EQ(Method(l, YMETH_exchange, {i(4), i(2)}).result, 1);
    EXPECT_EQ(Texts(l), "1 4 3 2 5");
    EXPECT_EQ(Part(l).active, 2);
    EXPECT_EQ(Method(l, YMETH_exchange, {i(2), i(4)}).result, 1);
    EXPECT_EQ(Part(l).active, 4);
    // Clearing removes only the text, so item 4 stays active.
    EXPECT_EQ(Method(l, YMETH_clear, {i(2)}).result, 1);
    EXPECT_EQ(Texts(l), "1 - 3 4 5");
    EXPECT_EQ(Part(l).active, 4);
    // Deleting item 2 shifts the active item from 4 to 3.
    EXPECT_EQ(Method(l, YMETH_delete, {i(2)}).result, 1);
    EXPECT_EQ(Texts(l), "1 3 4 5");
    EXPECT_EQ(Part(l).active, 3);
    // Two empty items inserted before item 1 shift the active item from 3 to 5.
    EXPECT_EQ(Method(l, YMETH_insert, {i(1), i(2)}).result, 1);
    EXPECT_EQ(Texts(l), "- - 1 3 4 5");
    EXPECT_EQ(Part(l).active, 5);
    // Position 0 appends one empty item after the last one.
    EXPECT_EQ(Method(l, YMETH_insert, {i(0)}).result, 1);
    EXPECT_EQ(Texts(l), "- - 1 3 4 5 -");
    // A count past the end is cut back to the end: items 4 to 7 go, including the active one, so
    // none is active.
    EXPECT_EQ(Method(l, YMETH_delete, {i(4), i(100)}).result, 1);
    EXPECT_EQ(Texts(l), "- - 1");
    EXPECT_EQ(Part(l).active, 0);
    // The count 9 is cut back the same way, so items 3 onward lose their texts.
    EXPECT_EQ(Method(l, YMETH_clear, {i(3), i(9)}).result, 1);
    EXPECT_EQ(Texts(l), "- - -");
    // A first argument that is no integer is not the list's call.
    EXPECT_EQ(Method(l, YMETH_delete, {YValueStr("1")}).result, -1);
}

// The focus item is not stored: shown lists get an update, others refuse without an error.
TEST_F(ListTest, TheFocusItemGoesToTheWindowSystemOnly) {
    const PK_ID l = Obj("W.L");
    // While the list is not shown the set reports 0 without raising an error.
    const Outcome hidden = Set(l, YA_focusitem, YValueInt(2));
    EXPECT_EQ(hidden.result, 0);
    EXPECT_EQ(hidden.error, 0);
    // Shown but not sensitive, the set still reports 0.
    Realize(l, YOB_REAL_VISIBLE);
    EXPECT_EQ(Set(l, YA_focusitem, YValueInt(2)).result, 0) << "not sensitive";
    Realize(l, YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE);
    Updates();
    EXPECT_EQ(Set(l, YA_focusitem, YValueInt(2)).result, 1);
    // The value reaches the window system only as an update; a read afterwards still gives 0
    // because nothing is stored.
    EXPECT_EQ(Updates(), (std::vector<std::string>{".focusitem[2]"}));
    EXPECT_EQ(Get(l, YA_focusitem).v.i, 0);
}

// A model's selection style and option reach the instances that inherit them, and only
// those; a reset takes the model's value again.
TEST_F(ListTest, InstancesFollowTheirModel) {
    const PK_ID model = Find(dialog_, "Pick"), p = Obj("V.P"), q = Obj("V.Q");
    // P sets no style, so it shows the model's extended.
    EXPECT_EQ(Get(p, YA_selstyle).v.u, YEN_extended);
    ASSERT_EQ(Set(model, YA_selstyle, Enum(YEN_multiple)).result, 1);
    ASSERT_EQ(Set(model, YA_options, Bool(true), Enum(YEN_opt_old_select)).result, 1);
    // The model's border width is set as well, so the check covers a plain attribute next to style
    // and option.
    ASSERT_EQ(Set(model, YA_borderwidth, YValueInt(4)).result, 1);
    EXPECT_EQ(Get(p, YA_selstyle).v.u, YEN_multiple);
    EXPECT_TRUE(IsOn(Get(p, YA_options, nullptr, Enum(YEN_opt_old_select))));
    EXPECT_EQ(Get(p, YA_borderwidth).v.i, 4);
    // Q set its own style, so the model's change does not reach it until the reset.
    EXPECT_EQ(Get(q, YA_selstyle).v.u, YEN_single);
    ASSERT_EQ(Reset(q, YA_selstyle).result, 1);
    EXPECT_EQ(Get(q, YA_selstyle).v.u, YEN_multiple);
}

// The memory of the items, and the selected texts as clipboard data: the active item's in
// style single, the selected ones joined otherwise; converted to "\r\n" line ends the entry
// counts the line feeds inside the texts as well.
TEST_F(ListTest, MemoryAndExport) {
    const PK_ID l = Obj("W.L");
    YMemoryCounter before = 0, after = 0;
    // The memory counts are taken before and after a string userdata is stored, so their
    // difference is what the string costs.
    YObjectQuery(l, YA_Memory, reinterpret_cast<intptr_t>(&before));
    ASSERT_EQ(Set(l, YA_userdata, YValueStr("12345"), YValueInt(1)).result, 1);
    YObjectQuery(l, YA_Memory, reinterpret_cast<intptr_t>(&after));
    // Five characters of "12345" add 5.
    EXPECT_EQ(after - before, 5);

    // Runs one export of the list and keeps its text entry and size; a failed export gives
    // "(failed)", which no item text could give.
    const auto exported = [&](intptr_t page, int32_t* size) {
        YValueList* list = nullptr;
        void* object = YObjectPeek(l);
        // The export list is freed whether or not it succeeded, after the text has been copied
        // out.
        const int ok = YObjectExchange(object, 1, &list, 0, 0, page, 0, 1);
        std::string text;
        for (YValueList* e = list; ok && e && e->type != YVL_END; ++e)
            if (e->type == YVL_TEXT) {
                text = static_cast<const char*>(e->data);
                *size = e->size;
            }
        YValueListFree(list);
        return ok ? text : std::string("(failed)");
    };
    int32_t size = 0;
    // In style single with no active item there is nothing to export, so it fails.
    EXPECT_EQ(exported(0, &size), "(failed)");
    ASSERT_EQ(Set(l, YA_activeitem, YValueInt(2)).result, 1);
    EXPECT_EQ(exported(0, &size), "two");
    // Size 4 for "two" is one more than the three characters.
    EXPECT_EQ(size, 4);
    ASSERT_EQ(Set(l, YA_selstyle, Enum(YEN_multiple)).result, 1);
    // In style multiple with nothing selected the export succeeds with an empty text.
    EXPECT_EQ(exported(0, &size), "");
    Fill(l, {"a\nb", "c", "d"});
    for (int k : {1, 3}) ASSERT_EQ(Set(l, YA_active, Bool(true), YValueInt(k)).result, 1);
    EXPECT_EQ(exported(0, &size), "a\nb\nd");
    // Items 1 and 3 joined by a line feed give five characters, size 6.
    EXPECT_EQ(size, 6);
    // Page 6 converts each of the two line feeds to "\r\n", so seven characters give size 8.
    EXPECT_EQ(exported(6, &size), "a\r\nb\r\nd");
    EXPECT_EQ(size, 8);
}

} // namespace
