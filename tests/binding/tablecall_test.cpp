// Table fields driven from outside, as an application does it: content, vector and indexed
// value calls of the programming interface on a table read from script text, each checked by
// what the grid holds afterwards.
#include <string>
#include <vector>

#include "tablecall.h"

namespace {

// Each case sets `entries` texts e0, e1, … row by row from `first` to `last`, and a refused set
// must leave the start grid. In the rectangle case [2,2]..[3,3], e0 and e1 land in row 2 and e2
// and e3 in row 3. With a void last cell, six entries over three columns fill rows 1 and 2, and
// the row count drops to 2. [4,3]..[5,4] grows the table to five rows and four columns, while a
// first row of 6 on four rows is refused.
TEST_F(TableCallTest, ContentSetsWriteTheirRangeOrChangeNothing) {
    const struct {
        const char* what;
        PK_Value first, last;
        // Number of texts handed to the set; it must cover every cell of the range, as the
        // three-for-four case shows.
        int entries;
        PK_ErrorCode error; // 0: the set succeeds
        // Expected grid as rows x columns, then each row's cells between bars; an empty text shows
        // as nothing between commas.
        const char* grid;
    } cases[] = {
        {"a rectangle", Cell(2, 2), Cell(3, 3), 4, 0, "4x3|11,12,13|21,e0,e1|31,e2,e3|41,42,43"},
        {"a void first cell is [1,1]", Void(), Cell(1, 2), 2, 0,
         "4x3|e0,e1,13|21,22,23|31,32,33|41,42,43"},
        {"a void last cell ends the rows where the entries end", Cell(1, 1), Void(), 6, 0,
         "2x3|e0,e1,e2|e3,e4,e5"},
        {"a range beyond the counts raises them", Cell(4, 3), Cell(5, 4), 4, 0,
         "5x4|11,12,13,|21,22,23,|31,32,33,|41,42,e0,e1|,,e2,e3"},
        {"fewer entries than cells", Cell(1, 1), Cell(2, 2), 3, E(YE_IndexRange), kTableCallStart},
        {"a first row two beyond the count", Cell(6, 1), Cell(6, 1), 1, E(YE_IndexRange),
         kTableCallStart},
        {"an integer index", PkInt(1), Cell(1, 1), 1, E(YE_IndexType), kTableCallStart},
        {"a void last after the last column", Cell(1, 4), Void(), 3, E(YE_IndexRange),
         kTableCallStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from Fresh(), so all expected grids are measured against the same
        // four-by-three start.
        Fresh();
        std::vector<std::string> texts;
        // Texts are numbered from 0 so the grid shows where each entry landed.
        for (int k = 0; k < c.entries; ++k) texts.push_back("e" + std::to_string(k));
        // The set returns 1 on success and 0 on refusal; on a mismatch the ErrWin() text is
        // printed.
        EXPECT_EQ(SetTexts(t_, c.first, c.last, texts, 0x2), c.error ? 0 : 1) << ErrWin();
        // The top of the error stack holds the expected code, or 0 after a success.
        EXPECT_EQ(TopErrorCode(), c.error);
        // A refusal keeps the grid as it was: no part of the range is written.
        EXPECT_EQ(Grid(t_), c.grid);
    }
}

// The selected and sensitive bits travel with the texts, and the content get reads the
// column defaults at index 0.
TEST_F(TableCallTest, ContentEntriesKeepTheirFlags) {
    // a and b are set with flag 0x1 only, into row 2, columns 2 and 3.
    ASSERT_EQ(SetTexts(t_, Cell(2, 2), Cell(2, 3), {"a", "b"}, 0x1), 1) << ErrWin();
    // Row 0 holds the column defaults; [0,1] gets the text default with 0x2.
    ASSERT_EQ(SetTexts(t_, Cell(0, 1), Cell(0, 1), {"default"}, 0x2), 1) << ErrWin();
    PK_Value first = Cell(0, 1), last = Cell(2, 3);
    PK_ContentEntry* entries = nullptr;
    int n = 0;
    // [0,1]..[2,3] spans three rows of three columns, so nine entries come back row by row: the
    // defaults, row 1, then row 2.
    ASSERT_EQ(PK_GetContent(t_, &first, &last, &entries, &n, 0), 1) << ErrWin();
    ASSERT_EQ(n, 9);
    // Cells never set keep 0x2; a and b, set with 0x1, come back without it.
    const uint32_t flags[9] = {0x2, 0x2, 0x2, 0x2, 0x2, 0x2, 0x2, 0x1, 0x1};
    const char* texts[9] = {"default", "", "", "11", "12", "13", "21", "a", "b"};
    for (int k = 0; k < n; ++k) {
        // Only the low two bits are compared.
        EXPECT_EQ(entries[k].flags & 0x3, flags[k]) << k;
        // An empty cell may come back as a null string, which counts as empty here.
        EXPECT_STREQ(entries[k].string ? entries[k].string : "", texts[k]) << k;
    }
    // The entries are allocated by the get and handed back with PK_FreeContent.
    PK_FreeContent(entries, 0);
}

// Vector sets write a whole range at once and, where readAttr is given, read the same range back.
// .field indexes skip one header row and column: field [1,1]..[1,2] lands in cells [2,2] and
// [2,3]. A .rowheight set at 5..6 on four rows grows the table to six rows, the two new ones
// empty, and .colwidth over void indexes covers all three columns without touching any text.
TEST_F(TableCallTest, VectorSetsAndGetsOfCellsAndLines) {
    const struct {
        const char* what;
        PK_Attribute attr;
        PK_Value first, last;
        PK_Type type;
        std::vector<int> values; // integers, or with DT_string the texts "v<n>"
        PK_ErrorCode error;
        const char* grid;
        PK_Attribute readAttr; // read back over the same range (0: none)
    } cases[] = {
        {".content of a rectangle",
         YA_content,
         Cell(3, 2),
         Cell(4, 3),
         DT_string,
         {1, 2, 3, 4},
         0,
         "4x3|11,12,13|21,22,23|31,v1,v2|41,v3,v4",
         YA_content},
        {".field counts after the headers",
         YA_field,
         Cell(1, 1),
         Cell(1, 2),
         DT_string,
         {7, 8},
         0,
         "4x3|11,12,13|21,v7,v8|31,32,33|41,42,43",
         YA_field},
        {".rowheight beyond the rows raises the count",
         YA_rowheight,
         PkInt(5),
         PkInt(6),
         DT_integer,
         {30, 40},
         0,
         "6x3|11,12,13|21,22,23|31,32,33|41,42,43|,,|,,",
         YA_rowheight},
        {".colwidth of every column",
         YA_colwidth,
         Void(),
         Void(),
         DT_integer,
         {5, 6, 7},
         0,
         kTableCallStart,
         YA_colwidth},
        {".content of integers",
         YA_content,
         Cell(1, 1),
         Cell(1, 1),
         DT_integer,
         {1},
         E(YE_TypeClash),
         kTableCallStart,
         0},
        {".contentvec",
         YA_contentvec,
         Cell(1, 1),
         Cell(1, 1),
         DT_string,
         {1},
         E(YE_UnsuppAttr),
         kTableCallStart,
         0},
        {".field from row 0",
         YA_field,
         Cell(0, 1),
         Cell(1, 1),
         DT_string,
         {1, 2},
         E(YE_IndexRange),
         kTableCallStart,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        std::vector<std::string> texts;
        // The texts stay in this vector to the end of the case, so the payload pointers into it
        // stay valid through the set and the read-back.
        for (int v : c.values) texts.push_back("v" + std::to_string(v));
        std::vector<PK_Payload> items(c.values.size());
        for (size_t k = 0; k < items.size(); ++k) {
            items[k].p = nullptr;
            if (c.type == DT_string)
                items[k].s = texts[k].data();
            else
                items[k].i = c.values[k];
        }
        // The vector value names the item type, the item count and the payload array.
        PK_VectorValue vec{c.type, static_cast<uint32_t>(items.size()), items.data()};
        PK_Value first = c.first, last = c.last;
        // A Void() index, whose type is 0, goes in as a null pointer; with both null, .colwidth
        // covers every column.
        EXPECT_EQ(PK_SetVectorValue(t_, c.attr, first.type ? &first : nullptr,
                                    last.type ? &last : nullptr, &vec, 0),
                  c.error ? 0 : 1)
            << ErrWin();
        EXPECT_EQ(TopErrorCode(), c.error);
        EXPECT_EQ(Grid(t_), c.grid);
        // Only successful cases with a read attribute are read back.
        if (!c.readAttr) continue;
        PK_VectorValue* got = nullptr;
        ASSERT_EQ(PK_GetVectorValue(t_, c.readAttr, first.type ? &first : nullptr,
                                    last.type ? &last : nullptr, &got, 0),
                  1)
            << ErrWin();
        // The get returns as many items as were written over the same range.
        ASSERT_EQ(got->count, items.size());
        // items is untyped; it is read as the same payload layout the set took.
        const auto* back = static_cast<const PK_Payload*>(got->items);
        for (size_t k = 0; k < items.size(); ++k)
            if (c.type == DT_string)
                EXPECT_STREQ(back[k].s, texts[k].c_str()) << k;
            else
                EXPECT_EQ(back[k].i, c.values[k]) << k;
        // The vector comes from the get and is released with PK_FreeVectorValue.
        PK_FreeVectorValue(got, 0);
    }
}

// The gets refuse an unsupported attribute and index ranges that run past the last column or
// backwards.
TEST_F(TableCallTest, VectorCallsRefuseWhatTheyCannotAnswer) {
    PK_VectorValue* got = nullptr;
    PK_Value first = Cell(1, 1), last = Cell(1, 1);
    EXPECT_EQ(PK_GetVectorValue(t_, YA_contentvec, &first, &last, &got, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_UnsuppAttr));
    PK_Value zero = PkInt(0), beyond = PkInt(4);
    // Index 0 with no last index reads from the default line to the last column.
    ASSERT_EQ(PK_GetVectorValue(t_, YA_colwidth, &zero, nullptr, &got, 0), 1) << ErrWin();
    EXPECT_EQ(got->count, 4u) << "the default line and the three columns";
    PK_FreeVectorValue(got, 0);
    // Column 4 lies past the three columns, so the whole get is refused.
    EXPECT_EQ(PK_GetVectorValue(t_, YA_colwidth, &zero, &beyond, &got, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_IndexRange));
    PK_Value back = PkInt(2), front = PkInt(1);
    // A first index after the last is refused rather than read backwards.
    EXPECT_EQ(PK_GetVectorValue(t_, YA_rowheight, &back, &front, &got, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_IndexRange));
}

// One value is set at one index, then read back at that index. A row one past the four rows
// appends row 5; row 6 is refused, as are a missing index and a field in row 0. .rowheight takes
// an integer and changes no text, while a boolean clashes.
TEST_F(TableCallTest, IndexedValuesOfCellsAndLines) {
    const struct {
        const char* what;
        PK_Attribute attr;
        PK_Value index, value;
        PK_ErrorCode error;
        const char* grid;
    } cases[] = {
        {".content of a cell", YA_content, Cell(2, 3), PkStr("x"), 0,
         "4x3|11,12,13|21,22,x|31,32,33|41,42,43"},
        {".field after the headers", YA_field, Cell(1, 1), PkStr("f"), 0,
         "4x3|11,12,13|21,f,23|31,32,33|41,42,43"},
        {"a cell just after the rows appends one", YA_content, Cell(5, 1), PkStr("n"), 0,
         "5x3|11,12,13|21,22,23|31,32,33|41,42,43|n,,"},
        {"a cell two beyond", YA_content, Cell(6, 1), PkStr("n"), E(YE_IndexRange),
         kTableCallStart},
        {".content without an index", YA_content, Void(), PkStr("n"), E(YE_IndexType),
         kTableCallStart},
        {".field of row 0", YA_field, Cell(0, 1), PkStr("n"), E(YE_IndexRange), kTableCallStart},
        {".rowheight of a row", YA_rowheight, PkInt(2), PkInt(30), 0, kTableCallStart},
        {".rowheight of a boolean", YA_rowheight, PkInt(2), Bool(true), E(YE_TypeClash),
         kTableCallStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Copies, because the calls take pointers to non-const values.
        PK_Value index = c.index, value = c.value;
        EXPECT_EQ(PK_SetValueIndex(t_, c.attr, index.type ? &index : nullptr, &value, 0),
                  c.error ? 0 : 1);
        EXPECT_EQ(TopErrorCode(), c.error);
        EXPECT_EQ(Grid(t_), c.grid);
        // Refused cases are not read back.
        if (c.error) continue;
        PK_Value back{};
        // Strings are compared by content, other values by their integer member.
        ASSERT_EQ(PK_GetValueIndex(t_, c.attr, &index, &back, 0), 1) << ErrWin();
        if (value.type == DT_string)
            EXPECT_STREQ(back.v.s, value.v.s);
        else
            EXPECT_EQ(back.v.i, value.v.i);
    }
}

} // namespace
