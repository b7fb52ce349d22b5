// Tree views: levels and parents with the tree methods, closing and revealing items with the
// visible lines and the active item, the list-style line texts, the default record passing
// its values on, the table of sets with their errors, the records following every list
// method, vector and content set, `:reparent`, and the range and memory queries.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/names.h"
#include "object/core/thing.h"
#include "object/core/userdata.h"
#include "object/items/list.h"
#include "object/items/tree.h"

namespace {

constexpr const char* kTreeDialog = "dialog D\n"
                                    "tile Gray \"gray50\";\n"
                                    "tile Dots \"gray25\";\n"
                                    "window W {\n"
                                    "  treeview T { .content[1] \"a\"; .content[2] \"b\";\n"
                                    "    .content[3] \"c\"; .content[4] \"d\";\n"
                                    "    .level[2] 1; .level[3] 1; }\n"
                                    "  treeview E { }\n"
                                    "}\n";

// The change events posted while a test runs: "attribute[index]=value".
std::vector<std::string> treePosted;

int recordTreeChanged(PK_ID, PK_Attribute attr, const YValue* index, const YValue* value) {
    std::string text = YAttributeName(attr);
    if (index && index->type == DT_integer) text += "[" + std::to_string(index->v.i) + "]";
    if (value && (value->type == DT_integer || value->type == DT_boolean))
        text += "=" + std::to_string(value->v.i);
    treePosted.push_back(text);
    return 1;
}

class TreeTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kTreeDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        saved_ = YEventServices;
        YEventServices.changed = recordTreeChanged;
        treePosted.clear();
        tree_ = Find(dialog_, "W.T");
        ASSERT_NE(tree_, 0u);
    }
    void TearDown() override {
        YEventServices = saved_;
        VisibleTest::TearDown();
    }
    static YValue Int(int i) { return YValueInt(i); }
    static YValue Bool(bool b) { return YValueInt(b, DT_boolean); }
    static YValue Enum(uint32_t e) { return YValueInt(static_cast<int32_t>(e), DT_enum); }
    static const YTreePart& Part(PK_ID id) { return *YTreePartOf(YObjectPeek(id)); }

    // One word per record 1..n: "level/parent", with "+" for an open item, "*" for its own
    // picture and "~" for an inherited one.
    static std::string Records(PK_ID id) {
        const YTreePart& p = Part(id);
        std::string out;
        for (uint32_t i = 1; i < p.count; ++i) {
            const YTreeItem& r = p.items[i];
            out += (i > 1 ? " " : "") + std::to_string(r.level) + "/" + std::to_string(r.parent);
            if (r.flags & YTI_OPEN) out += "+";
            if (r.picture) out += (r.flags & YTI_PICTURE_INH) ? "~" : "*";
        }
        return out;
    }
    static std::string Texts(PK_ID id) {
        const YListPart& l = *YListPartOf(YObjectPeek(id));
        std::string out;
        for (unsigned k = 0; k < l.count; ++k)
            out += std::string(k ? " " : "") + (l.items[k].string ? l.items[k].string : "-");
        return out;
    }
    // The visible lines as the list-style walk gives them, "|" after each.
    static std::string Lines(PK_ID id) {
        void* tree = YObjectPeek(id);
        std::string out;
        int next = 0;
        for (int i = 1; i; i = next) {
            const char* line = YTreeItemText(tree, i, &next);
            if (!line) break;
            out += std::string(line) + "|";
        }
        return out;
    }
    // The items on visible lines 1.. until the first line without one.
    static std::vector<int> Visible(PK_ID id) {
        std::vector<int> out;
        for (int line = 1; int item = YTreeLineToItem(YObjectPeek(id), line); ++line)
            out.push_back(item);
        return out;
    }
    using Call = YTestCall;
    static Call Method(PK_ID id, uint32_t method, std::vector<YValue> args) {
        return YTestMethod(id, method, std::move(args));
    }
    int SetVector(PK_ID id, PK_Attribute attr, std::vector<YValue> values, YValue first = {},
                  YValue last = {}) {
        YErrorStackClear();
        return YObjectSetVector(
            id, attr, first.type ? &first : nullptr, last.type ? &last : nullptr,
            reinterpret_cast<YValueList*>(values.data()), 0, static_cast<int>(values.size()));
    }
    PK_ErrorCode Top() {
        const YErrorRecord* records = nullptr;
        const int n = YErrorStackCount(&records);
        return n ? records[n - 1].code : 0;
    }

    PK_ID dialog_ = 0, tree_ = 0;
    YEventOps saved_{};
};

// Levels 0, 1, 1, 0: items 2 and 3 are children of item 1; the tree methods and `.parent`.
TEST_F(TreeTest, LevelsGiveParentsAndTheTreeMethodsAnswer) {
    EXPECT_EQ(Records(tree_), "0/0 1/1 1/1 0/0");
    struct Case {
        uint32_t method;
        std::vector<YValue> args;
        int result;
    };
    const Case kCases[] = {
        {YMETH_childcount, {Int(1)}, 2},
        {YMETH_childcount, {Int(0)}, 4},
        {YMETH_childcount, {Int(0), Int(1)}, 2},
        {YMETH_childcount, {Int(4)}, 0},
        {YMETH_childcount, {Int(-1)}, 0},
        {YMETH_childindex, {Int(0), Int(2)}, 4},
        {YMETH_childindex, {Int(1), Int(2)}, 3},
        {YMETH_childindex, {Int(1), Int(3)}, 0},
        {YMETH_childindex, {Int(2), Int(1)}, 0},
        {YMETH_parent, {Int(3)}, 1},
        {YMETH_parent, {Int(4)}, 0},
        {YMETH_parent, {Int(9)}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(YMethodName(c.method)) + " " + std::to_string(c.args[0].v.i));
        const Call call = Method(tree_, c.method, c.args);
        EXPECT_EQ(call.result, c.result);
        EXPECT_EQ(call.error, 0u);
    }
    EXPECT_EQ(Get(tree_, YA_parent, nullptr, Int(3)).v.i, 1);
    EXPECT_EQ(Get(tree_, YA_parent, nullptr, Int(4)).v.i, 0);
    EXPECT_EQ(Get(tree_, YA_parent, nullptr, Int(5)).type, DT_void);
    // A deeper level: childcount counts by depth.
    ASSERT_EQ(Set(tree_, YA_level, Int(2), Int(3)).result, 1);
    EXPECT_EQ(Records(tree_), "0/0 1/1 2/2 0/0");
    EXPECT_EQ(Method(tree_, YMETH_childcount, {Int(1), Int(1)}).result, 1);
    EXPECT_EQ(Method(tree_, YMETH_childcount, {Int(1)}).result, 2);
}

TEST_F(TreeTest, MethodArgumentErrors) {
    struct Case {
        uint32_t method;
        std::vector<YValue> args;
        YErrorIndex error;
    };
    const Case kCases[] = {
        {YMETH_reparent, {Int(1), Int(1), Int(0)}, YE_ArgCount},
        {YMETH_reparent, {Int(1), Int(1), Int(0), YValueStr("x")}, YE_InvalidArg_4},
        {YMETH_reparent, {Int(1), Bool(true), Int(0), Int(0)}, YE_InvalidArg_2},
        {YMETH_childcount, {Int(1), Int(1), Int(1)}, YE_ArgCount},
        {YMETH_childcount, {Int(1), YValueStr("x")}, YE_InvalidArg_2},
        {YMETH_childindex, {Int(1)}, YE_ArgCount},
        {YMETH_childindex, {Int(1), Bool(true)}, YE_InvalidArg_2},
        {YMETH_parent, {Int(1), Int(2)}, YE_ArgCount},
        {YMETH_parent, {YValueStr("1")}, YE_InvalidArg_1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(YMethodName(c.method));
        const Call call = Method(tree_, c.method, c.args);
        EXPECT_EQ(call.result, -1);
        EXPECT_EQ(call.error, Code(c.error));
    }
}

// Closing item 1 hides items 2 and 3: lines show items 1 and 4, a hidden item maps to the
// line of its closed ancestor, and the active item 2 moves to item 1 with an event.
TEST_F(TreeTest, ClosingAnItemHidesItsChildrenAndMovesTheActiveItem) {
    ASSERT_EQ(Set(tree_, YA_open, Bool(true), Int(0)).result, 1);
    EXPECT_EQ(Visible(tree_), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(Set(tree_, YA_activeitem, Int(2)).result, 1);
    Realize(tree_);
    Updates();
    treePosted.clear();
    const Outcome closed = Set(tree_, YA_open, Bool(false), Int(1), 0);
    EXPECT_EQ(closed.result, 1);
    EXPECT_TRUE(closed.changed);
    EXPECT_EQ(Visible(tree_), (std::vector<int>{1, 4}));
    void* tree = YObjectPeek(tree_);
    EXPECT_EQ(YTreeItemToLine(tree, 3), 1);
    EXPECT_EQ(YTreeItemToLine(tree, 4), 2);
    EXPECT_EQ(YTreeItemToLine(tree, 5), 0);
    EXPECT_EQ(YTreeLineToItem(tree, 2), 4);
    EXPECT_EQ(YTreeLineToItem(tree, 3), 0);
    EXPECT_EQ(Get(tree_, YA_activeitem).v.i, 1);
    EXPECT_EQ(Updates(), (std::vector<std::string>{".activeitem[0]", ".open[1]"}));
    bool inherited = true;
    EXPECT_FALSE(IsOn(Get(tree_, YA_open, &inherited, Int(1))));
    EXPECT_FALSE(inherited);
    EXPECT_TRUE(IsOn(Get(tree_, YA_open, &inherited, Int(2))));
    EXPECT_TRUE(inherited);
}

// The same through a setvoid: item 1 takes record 0's closed state back, and the active item
// leaves the subtree it closes as with a set.
TEST_F(TreeTest, ASetvoidThatClosesAnAncestorMovesTheActiveItemToo) {
    ASSERT_EQ(Set(tree_, YA_open, Bool(true), Int(1)).result, 1);
    ASSERT_EQ(Set(tree_, YA_activeitem, Int(3)).result, 1);
    const Outcome reset = Reset(tree_, YA_open, Int(1));
    EXPECT_EQ(reset.result, 1);
    EXPECT_TRUE(reset.changed);
    EXPECT_EQ(Visible(tree_), (std::vector<int>{1, 4}));
    EXPECT_EQ(Get(tree_, YA_activeitem).v.i, 1);
    bool inherited = false;
    Get(tree_, YA_open, &inherited, Int(1));
    EXPECT_TRUE(inherited);
}

// Two closed siblings in a row: the second one's children are hidden too.
TEST_F(TreeTest, TwoClosedSiblingsHideBothSubtrees) {
    ASSERT_EQ(SetVector(tree_, YA_level, {Int(0), Int(1), Int(0), Int(1), Int(2), Int(0)}), 1);
    EXPECT_EQ(Records(tree_), "0/0 1/1 0/0 1/3 2/4 0/0");
    EXPECT_EQ(Visible(tree_), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(YTreeItemToLine(YObjectPeek(tree_), 5), 2);
    ASSERT_EQ(Set(tree_, YA_open, Bool(true), Int(3)).result, 1);
    EXPECT_EQ(Visible(tree_), (std::vector<int>{1, 3, 4, 6}));
}

// Setting `.activeitem` to a hidden item opens each closed ancestor: an update of `.open`
// with the item's index and a posted change for each.
TEST_F(TreeTest, ActivatingAHiddenItemRevealsIt) {
    ASSERT_EQ(SetVector(tree_, YA_level, {Int(0), Int(1), Int(2), Int(0)}), 1);
    Realize(tree_);
    Updates();
    treePosted.clear();
    const Outcome set = Set(tree_, YA_activeitem, Int(3));
    EXPECT_EQ(set.result, 1);
    EXPECT_TRUE(set.changed);
    EXPECT_EQ(Records(tree_), "0/0+ 1/1+ 2/2 0/0");
    EXPECT_EQ(Updates(), (std::vector<std::string>{".open[3]", ".open[3]", ".activeitem[0]"}));
    EXPECT_EQ(treePosted, (std::vector<std::string>{".open[2]=1", ".open[1]=1"}));
    EXPECT_EQ(Visible(tree_), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Set(tree_, YA_activeitem, Int(5)).error, Code(YE_RangeErr));
    EXPECT_EQ(Set(tree_, YA_activeitem, Bool(true)).error, Code(YE_TypeClash));
    EXPECT_EQ(YTreeRevealItem(YObjectPeek(tree_), 5, 0), 0);
    EXPECT_EQ(YTreeRevealItem(YObjectPeek(tree_), 0, YTR_UPDATE), 1);
    EXPECT_EQ(Get(tree_, YA_activeitem).v.i, 0);
}

// The list-style lines: two blanks per depth and, with `style_buttons`, "-" for an open item
// with children, "+" for a closed one, "." for an item without.
TEST_F(TreeTest, LineTextsIndentAndMarkTheItems) {
    ASSERT_EQ(SetVector(tree_, YA_level, {Int(0), Int(1), Int(2), Int(0)}), 1);
    EXPECT_EQ(Lines(tree_), "a|d|");
    ASSERT_EQ(Set(tree_, YA_open, Bool(true), Int(1)).result, 1);
    EXPECT_EQ(Lines(tree_), "a|  b|d|");
    ASSERT_EQ(Set(tree_, YA_style, Bool(true), Enum(YEN_style_buttons)).result, 1);
    EXPECT_EQ(Lines(tree_), "- a|  + b|. d|");
    ASSERT_EQ(Set(tree_, YA_open, Bool(true), Int(2)).result, 1);
    EXPECT_EQ(Lines(tree_), "- a|  - b|    . c|. d|");
    void* tree = YObjectPeek(tree_);
    EXPECT_EQ(YTreeHasChildren(tree, 2), 1);
    EXPECT_EQ(YTreeHasChildren(tree, 3), 0);
    EXPECT_EQ(YTreeHasChildren(tree, 4), 0);
    EXPECT_EQ(YTreeHasChildren(tree, 0), 1);
    int next = 7;
    EXPECT_EQ(YTreeItemText(tree, 0, &next), nullptr);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(YTreeItemText(tree, 9, &next), nullptr);
    EXPECT_EQ(Lines(Find(dialog_, "W.E")), "");
}

// Record 0's picture reaches the items that inherit theirs; an item with its own keeps it,
// and a setvoid takes record 0's back.
TEST_F(TreeTest, TheDefaultPictureReachesInheritedItemsOnly) {
    const PK_ID gray = Find(dialog_, "Gray"), dots = Find(dialog_, "Dots");
    ASSERT_EQ(Set(tree_, YA_picture, YValueId(dots, DT_tile), Int(2)).result, 1);
    Realize(tree_);
    Updates();
    ASSERT_EQ(Set(tree_, YA_picture, YValueId(gray, DT_tile), Int(0)).result, 1);
    EXPECT_EQ(Records(tree_), "0/0~ 1/1* 1/1~ 0/0~");
    EXPECT_EQ(Part(tree_).items[2].picture, dots);
    EXPECT_EQ(Part(tree_).items[3].picture, gray);
    EXPECT_EQ(Updates(), (std::vector<std::string>{".picture[0]", ".picture[1]", ".picture[3]",
                                                   ".picture[4]"}));
    const int held = YObjectRefCount(gray);
    ASSERT_EQ(Reset(tree_, YA_picture, Int(2)).result, 1);
    EXPECT_EQ(Records(tree_), "0/0~ 1/1~ 1/1~ 0/0~");
    EXPECT_EQ(YObjectRefCount(gray), held + 1);
    ASSERT_EQ(Reset(tree_, YA_picture, Int(0)).result, 1);
    EXPECT_EQ(Records(tree_), "0/0 1/1 1/1 0/0");
    EXPECT_EQ(YObjectRefCount(gray), held - 4);
}

TEST_F(TreeTest, TheTableOfSets) {
    const YValue none{};
    const char* tag = "object/tree";
    const SetCase kCases[] = {
        {"W.T", YA_level, Int(2), Int(3), 1, {}, "", true, 3, ".level[2]"},
        {"W.T", YA_level, Int(5), Int(1), 0, YE_IndexRange, tag, false, 0, ""},
        {"W.T", YA_level, Int(-1), Int(1), 0, YE_IndexRange, tag, false, 0, ""},
        {"W.T", YA_level, Int(2), Bool(true), 0, YE_TypeClash, tag, false, 3, ""},
        {"W.T", YA_level, YValueStr("x"), Int(1), 0, YE_IndexType, tag, false, 0, ""},
        {"W.T", YA_open, Int(4), Int(1), 0, YE_TypeClash, tag, false, 0, ""},
        {"W.T", YA_open, Int(4), Bool(true), 1, {}, "", true, 1, ".open[4]"},
        {"W.T", YA_picture, Int(1), Int(1), 0, YE_TypeClash, "object/assign", false, 0, ""},
        {"W.T", YA_sensitive, Int(1), Bool(false), 0, YE_IndexType, tag, false, 0, ""},
        {"W.T", YA_style, none, Bool(true), 0, YE_IndexType, tag, false, 0, ""},
        {"W.T", YA_style, Enum(YEN_style_lines), Int(3), 1, {}, "", true, 1, ".style[370]"},
        {"W.T", YA_style, Enum(YEN_style_root), YValueStr("x"), 0, YE_TypeClash, tag, false, 0, ""},
        {"W.T", YA_multisel, none, Bool(true), 0, YE_UnkAttr, tag, false, 0, ""},
        {"W.T", YA_nextactive, none, Int(1), 0, YE_UnkAttr, tag, false, 0, ""},
    };
    for (const SetCase& c : kCases) CheckSet(c, Find(dialog_, c.object), c.index);
    EXPECT_EQ(Get(tree_, YA_nextactive).type, DT_void);
    EXPECT_EQ(Top(), Code(YE_UnkAttr));
    EXPECT_EQ(Get(tree_, YA_sensitive, nullptr, Int(1)).type, DT_void);
    EXPECT_EQ(Top(), Code(YE_IndexType));
    // `.style` of a style enum follows the model again after a setvoid.
    const Outcome reset = Reset(tree_, YA_style, Enum(YEN_style_lines));
    EXPECT_TRUE(reset.changed);
    bool inherited = false;
    EXPECT_FALSE(IsOn(Get(tree_, YA_style, &inherited, Enum(YEN_style_lines))));
    EXPECT_TRUE(inherited);
}

// Rules take the items' opening and closing besides the list's events.
TEST_F(TreeTest, RulesMayWaitForItemsOpeningAndClosing) {
    const PK_ID d = Parse("dialog R\nwindow W { treeview T { on open, close, select { } } }\n");
    EXPECT_NE(d, 0u) << ErrWin();
}

// Levels above 1 are levels: the class declares `.level` an integer, as its set and get take
// and give it, so that what reads the declarations does not carry a level as a boolean.
TEST_F(TreeTest, LevelIsDeclaredAnInteger) {
    const YTypedAttr* level = nullptr;
    for (uint16_t k = 0; k < YTreeviewClassRec.attrCount; ++k)
        if (YTreeviewClassRec.attrs[k].attribute == YA_level) level = &YTreeviewClassRec.attrs[k];
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->datatype, DT_integer);
    EXPECT_EQ(level->flags & YTA_INDEX_BITS, uint32_t{YTA_INDEX_INTEGER});
    ASSERT_EQ(Set(tree_, YA_level, Int(7), Int(4)).result, 1);
    EXPECT_EQ(Get(tree_, YA_level, nullptr, Int(4)).v.i, 7);
}

// `.level`[0] passes its value on to the items that inherit it; their parents follow.
TEST_F(TreeTest, TheDefaultLevelPassesOn) {
    ASSERT_EQ(Set(tree_, YA_level, Int(1), Int(0)).result, 1);
    EXPECT_EQ(Records(tree_), "1/0 1/0 1/0 1/0");
    ASSERT_EQ(Set(tree_, YA_level, Int(2), Int(3)).result, 1);
    EXPECT_EQ(Records(tree_), "1/0 1/0 2/2 1/0");
    ASSERT_EQ(Reset(tree_, YA_level, Int(0)).result, 1);
    EXPECT_EQ(Records(tree_), "0/0 1/1 2/2 0/0");
}

// Each list method, then the records: they move, go and come with the items they belong to.
TEST_F(TreeTest, TheRecordsFollowEveryListMethod) {
    ASSERT_EQ(Set(tree_, YA_open, Bool(true), Int(2)).result, 1);
    struct Case {
        uint32_t method;
        std::vector<YValue> args;
        const char* texts;
        const char* records;
    };
    const Case kCases[] = {
        {YMETH_insert, {Int(2), Int(2)}, "a - - b c d", "0/0 0/0 0/0 1/3+ 1/3 0/0"},
        {YMETH_delete, {Int(2), Int(2)}, "a b c d", "0/0 1/1+ 1/1 0/0"},
        {YMETH_insert, {Int(0)}, "a b c d -", "0/0 1/1+ 1/1 0/0 0/0"},
        {YMETH_delete, {Int(4), Int(9)}, "a b c", "0/0 1/1+ 1/1"},
        {YMETH_exchange, {Int(1), Int(2)}, "b a c", "1/0+ 0/0 1/2"},
        {YMETH_move, {Int(1), Int(3)}, "a c b", "0/0 1/1 1/1+"},
        {YMETH_clear, {Int(3)}, "a c -", "0/0 1/1 0/0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(YMethodName(c.method));
        const Call call = Method(tree_, c.method, c.args);
        EXPECT_EQ(call.error, 0u);
        EXPECT_EQ(Texts(tree_), c.texts);
        EXPECT_EQ(Records(tree_), c.records);
        EXPECT_EQ(Part(tree_).count, YListPartOf(YObjectPeek(tree_))->count + 1u);
    }
    // A list method that fails leaves the records as they were.
    EXPECT_EQ(Method(tree_, YMETH_move, {Int(1), Int(9)}).error, Code(YE_BadValue));
    EXPECT_EQ(Records(tree_), "0/0 1/1 0/0");
}

// Vector and content sets through the list, and the tree's own vectors: the records follow
// the item count; a tree vector may grow the list and, without a last index, cut it.
TEST_F(TreeTest, VectorAndContentSetsKeepTheRecordsInStep) {
    const PK_ID e = Find(dialog_, "W.E");
    ASSERT_EQ(SetVector(e, YA_content, {YValueStr("x"), YValueStr("y"), YValueStr("z")}), 1);
    EXPECT_EQ(Records(e), "0/0 0/0 0/0");
    ASSERT_EQ(Set(e, YA_content, YValueStr("w"), Int(4)).result, 1);
    ASSERT_EQ(SetVector(e, YA_level, {Int(1), Int(2)}, Int(3)), 1);
    EXPECT_EQ(Records(e), "0/0 0/0 1/2 2/3");
    ASSERT_EQ(SetVector(e, YA_open, {Bool(true), Bool(true), Bool(false)}, Int(0), Int(2)), 1);
    EXPECT_EQ(Records(e), "0/0+ 0/0 1/2 2/3");
    EXPECT_TRUE(Part(e).items[0].flags & YTI_OPEN) << "record 0 set";
    EXPECT_TRUE(Part(e).items[3].flags & YTI_OPEN_INH) << "record 0 not passed on";
    ASSERT_EQ(SetVector(e, YA_level, {Int(0), Int(1), Int(1), Int(1), Int(0)}), 1);
    EXPECT_EQ(Texts(e), "x y z w -");
    EXPECT_EQ(Records(e), "0/0+ 1/1 1/1 1/1 0/0+") << "a new record copies record 0";
    ASSERT_EQ(SetVector(e, YA_level, {Int(3)}, Int(2)), 1);
    EXPECT_EQ(Texts(e), "x y") << "cut after the values";
    EXPECT_EQ(Records(e), "0/0+ 3/1");
    ASSERT_EQ(Set(e, YA_itemcount, Int(0)).result, 1);
    EXPECT_EQ(Part(e).count, 1u);
    std::vector<PK_ContentEntry> entries(3, PK_ContentEntry{});
    char text[] = "p";
    for (PK_ContentEntry& entry : entries) entry.string = text;
    ASSERT_EQ(YObjectSetContent(e, nullptr, nullptr, entries.data(), 0, 0, 3), 1);
    EXPECT_EQ(Texts(e), "p p p");
    EXPECT_EQ(Records(e), "0/0+ 0/0+ 0/0+") << "new records copy record 0";

    EXPECT_EQ(SetVector(tree_, YA_level, {Int(1)}, Int(6)), 0);
    EXPECT_EQ(Top(), Code(YE_IndexRange));
    EXPECT_EQ(SetVector(tree_, YA_level, {Int(1), Int(1)}, Int(1), Int(3)), 0);
    EXPECT_EQ(Top(), Code(YE_IndexRange));
    EXPECT_EQ(SetVector(tree_, YA_open, {Int(1)}, Int(1), Int(1)), 0);
    EXPECT_EQ(Top(), Code(YE_TypeClash));
    EXPECT_EQ(Records(tree_), "0/0 1/1 1/1 0/0");

    YValueList* out = nullptr;
    const YValue first = Int(0), last = Int(4);
    ASSERT_EQ(YObjectGetVector(tree_, YA_level, &first, &last, &out, 0), 1);
    const auto* levels = reinterpret_cast<const YValue*>(out);
    EXPECT_EQ(levels[2].v.i, 1);
    EXPECT_EQ(levels[4].v.i, 0);
    const YValue beyond = Int(5);
    EXPECT_EQ(YObjectGetVector(tree_, YA_level, &first, &beyond, &out, 0), 0);
}

// `:reparent` moves a block under a new parent after an item; out-of-range arguments answer
// false and succeed.
TEST_F(TreeTest, ReparentMovesABlockUnderANewParent) {
    struct Case {
        std::vector<int> args; // item, count, new parent, after
        int result;
        const char* texts;
        const char* records;
    };
    const Case kCases[] = {
        {{4, 1, 1, 1}, 1, "a d b c", "0/0 1/1 1/1 1/1"},
        {{2, 1, 0, 4}, 1, "a b c d", "0/0 1/1 1/1 0/0"},
        {{1, 3, 4, 4}, 1, "d a b c", "0/0 1/1 2/2 2/2"},
        {{1, 9, 0, 0}, 0, "d a b c", "0/0 1/1 2/2 2/2"},
        {{1, 1, 5, 0}, 0, "d a b c", "0/0 1/1 2/2 2/2"},
        {{0, 1, 0, 0}, 0, "d a b c", "0/0 1/1 2/2 2/2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.args[0]) + "," + std::to_string(c.args[1]));
        const Call call = Method(tree_, YMETH_reparent,
                                 {Int(c.args[0]), Int(c.args[1]), Int(c.args[2]), Int(c.args[3])});
        EXPECT_EQ(call.result, c.result);
        EXPECT_EQ(call.error, 0u);
        EXPECT_EQ(Texts(tree_), c.texts);
        EXPECT_EQ(Records(tree_), c.records);
    }
    EXPECT_EQ(Method(tree_, YMETH_reparent, {Int(1), Int(0), Int(0), Int(0)}).error,
              Code(YE_BadValue));
}

// Growing the list past the records' room with the n-th heap request failing, for n = 0, 1,
// ... until none fails: the records stay one per item and the default, and a call that failed
// left the list and its records as they were.
TEST_F(TreeTest, AGrowthThatRunsOutOfMemoryLeavesListAndRecordsInStep) {
    const auto everyFailure = [&](PK_ID id, const std::function<bool()>& step) {
        const std::string records = Records(id), texts = Texts(id);
        for (long n = 0; n < 50; ++n) {
            SCOPED_TRACE(n);
            YMemFaultConfig(n, false);
            const bool ok = step();
            const bool failed = YMemFaultCount() > 0;
            YMemFaultConfig(-1, false);
            YErrorStackClear();
            EXPECT_EQ(Part(id).count, YListPartOf(YObjectPeek(id))->count + 1u);
            if (!failed) {
                EXPECT_TRUE(ok);
                return;
            }
            if (ok) continue; // a text the store refused is reported, the rest stored
            EXPECT_EQ(Records(id), records);
            EXPECT_EQ(Texts(id), texts);
        }
        ADD_FAILURE() << "never ran without a failure";
    };
    everyFailure(tree_, [&] { return Method(tree_, YMETH_insert, {Int(2), Int(40)}).result == 1; });
    EXPECT_EQ(Part(tree_).count, 45u);
    const PK_ID e = Find(dialog_, "W.E");
    everyFailure(e, [&] { return Set(e, YA_itemcount, Int(40)).result == 1; });
    EXPECT_EQ(Part(e).count, 41u);
    everyFailure(e, [&] { return SetVector(e, YA_content, {YValueStr("x")}, Int(41)) == 1; });
    EXPECT_EQ(Part(e).count, 42u);
}

TEST_F(TreeTest, RangeLengthAndMemory) {
    void* tree = YObjectPeek(tree_);
    YVectorLenArgs args{YA_level, YValue{}, YValue{}};
    EXPECT_EQ(YObjectQuery(tree_, YA_VectorLen, reinterpret_cast<intptr_t>(&args)), 4);
    EXPECT_EQ(args.first.v.i, 1);
    EXPECT_EQ(args.last.v.i, 4);
    EXPECT_EQ(args.itemType, DT_integer);
    YVectorLenArgs beyond{YA_picture, Int(0), Int(5)};
    EXPECT_EQ(YObjectQuery(tree_, YA_VectorLen, reinterpret_cast<intptr_t>(&beyond)), 0);
    YVectorLenArgs typed{YA_open, YValueStr("x"), YValue{}};
    EXPECT_EQ(YObjectQuery(tree_, YA_VectorLen, reinterpret_cast<intptr_t>(&typed)), 0);
    EXPECT_EQ(Top(), Code(YE_IndexType));

    YMemoryCounter plain = 0, total = 0;
    YPlainClassRec.queryfunc(tree, YA_Memory, reinterpret_cast<intptr_t>(&plain));
    YObjectQuery(tree_, YA_Memory, reinterpret_cast<intptr_t>(&total));
    Visible(tree_); // builds the line cache
    YMemoryCounter cached = 0;
    YObjectQuery(tree_, YA_Memory, reinterpret_cast<intptr_t>(&cached));
    EXPECT_EQ(total - plain, 4 + 16 * 32);
    EXPECT_EQ(cached - total, 4 * 32);
}

} // namespace
