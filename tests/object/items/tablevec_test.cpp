// Table vectors and contents on a grid outside the object store: ranges with and without a
// last index (and the cut a void one makes), traversal by direction, options, error texts,
// counts raised and kept under failing allocations, and the vector length.
#include <climits>
#include <string>
#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/userdata.h"
#include "tablegrid.h"

namespace ytable::vec {
intptr_t answerCount(int64_t n, int64_t most);
}

namespace {

// Builds an index-pair value for a cell. Row and column are narrowed to int16_t, so the 0 and -1
// the range cases pass reach the table unchanged.
YValue Idx(int row, int col) {
    YValue v;
    v.type = DT_index;
    v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}
// Passed wherever a case leaves out the first or last index. The cases expect it to act as an
// absent bound: from the first cell when first, and cutting the count when last.
const YValue kVoid{};

class TableVecTest : public TableGridTest {
  protected:
    // Content entries with texts t0, t1, ... ("" for none), selected where `sel` says so.
    int SetContent(YValue first, YValue last, unsigned n, uint32_t options = 0,
                   const std::string& sel = "") {
        // texts_ and entries_ are members because each entry keeps a raw pointer into texts_. Both
        // must stay alive until the table has read them, and both are rebuilt on every call.
        texts_.clear();
        for (unsigned k = 0; k < n; ++k) texts_.push_back("t" + std::to_string(k));
        entries_.assign(n, PK_ContentEntry{});
        for (unsigned k = 0; k < n; ++k) {
            entries_[k].string = texts_[k].data();
            // Every entry gets 0x2, and 0x1 is added where `sel` has '1'. Entries past the end of
            // `sel` stay unselected. With n=4 and "0110" the flags are 2,3,3,2, which is what the
            // option-0 get case reads back.
            entries_[k].flags = 0x2 | (k < sel.size() && sel[k] == '1' ? 0x1u : 0u);
            entries_[k].type = DT_void;
        }
        YMessage msg;
        msg.object = T();
        msg.index = first, msg.index2 = last;
        msg.argc = static_cast<int>(n);
        msg.content = entries_.data();
        msg.contentArg = options;
        // The error stack is cleared first, so TopErrorCode afterwards reports only this set.
        YErrorStackClear();
        return YTableSetContent(T(), &msg);
    }
    int SetVector(PK_Attribute attr, YValue first, YValue last, std::vector<YValue> values) {
        YMessage msg;
        msg.object = T();
        msg.attribute = attr;
        msg.index = first, msg.index2 = last;
        msg.argc = static_cast<int>(values.size());
        // `values` is taken by value, so the array lives until the set returns. Its storage is
        // handed over as the raw value list.
        msg.vector = reinterpret_cast<YValueList*>(values.data());
        YErrorStackClear();
        return YTableSetVector(T(), &msg);
    }
    // A vector get as text: elements joined by ',' (integers and booleans as numbers).
    std::string GetVector(PK_Attribute attr, YValue first, YValue last) {
        YMessage msg;
        msg.object = T();
        msg.attribute = attr;
        msg.index = first, msg.index2 = last;
        YErrorStackClear();
        // A failed get yields the literal "error", which tests compare against directly before
        // checking TopErrorCode.
        if (!YTableGetVector(T(), &msg)) return "error";
        YVectorLenArgs args{attr, first, last};
        // The element count is asked separately, with the same attribute and range, because only a
        // pointer comes back in msg.vector.
        const intptr_t n = YTableVectorLen(T(), reinterpret_cast<intptr_t>(&args));
        const auto* v = reinterpret_cast<const YValue*>(msg.vector);
        std::string out;
        for (intptr_t k = 0; k < n; ++k) {
            out += k ? "," : "";
            // Any non-string element prints v.i, so booleans show as 0/1 and negative alignments
            // as "-1".
            out += v[k].type == DT_string ? std::string(v[k].v.s) : std::to_string(v[k].v.i);
        }
        return out;
    }
    std::string Counts() {
        // The counts read "rowsxcols", for example "3x4".
        return std::to_string(Rows().count) + "x" + std::to_string(Cols().count);
    }
    // Error indexes become codes at severity YSEV_E, the form TopErrorCode returns.
    static PK_ErrorCode Err(YErrorIndex e) { return YErrorCode(e, YSEV_E); }

    // The text record of cell [row,col], or null when it has no record.
    char* ownText(int row, int col) {
        YTableCursor c{};
        YTableLookupCell(&Store(), static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
        // The returned pointer is the cell's live text. The replacing test uses it to aim a new
        // entry into the very text being replaced.
        return c.noOwnCell ? nullptr : c.cell->content;
    }

    std::vector<std::string> texts_;
    std::vector<PK_ContentEntry> entries_;
};

// One content-set scenario. `direction` is written into the store before the set. A null `grid`
// means the untouched empty 3x4 grid is expected.
struct ContentCase {
    const char* what;
    int direction;
    YValue first, last;
    unsigned n;
    YErrorIndex error;
    const char* counts;
    const char* grid;
};

TEST_F(TableVecTest, ContentSetsAddressTheirRanges) {
    const YErrorIndex ok{};
    // Direction 1 fills row by row, 2 column by column. Row-wise, eight entries from [1,1] fill
    // two rows of four, so a void last cuts the row count from 3 to 2. Column-wise, six entries
    // fill two columns of three, giving "3x2".
    const ContentCase kCases[] = {
        {"void last cuts after two rows", 1, Idx(1, 1), kVoid, 8, ok, "2x4",
         "t0,t1,t2,t3|t4,t5,t6,t7"},
        {"void last by columns", 2, Idx(1, 1), kVoid, 6, ok, "3x2", "t0,t3|t1,t4|t2,t5"},
        {"void first and last fill all", 1, kVoid, kVoid, 12, ok, "3x4",
         "t0,t1,t2,t3|t4,t5,t6,t7|t8,t9,t10,t11"},
        {"a block", 1, Idx(2, 2), Idx(3, 3), 4, ok, "3x4", "-,-,-,-|-,t0,t1,-|-,t2,t3,-"},
        {"a block by columns", 2, Idx(2, 2), Idx(3, 3), 4, ok, "3x4",
         "-,-,-,-|-,t0,t2,-|-,t1,t3,-"},
        {"a row appended", 1, Idx(4, 1), Idx(4, 4), 4, ok, "4x4",
         "-,-,-,-|-,-,-,-|-,-,-,-|t0,t1,t2,t3"},
        {"void last from the column after the last", 1, Idx(1, 5), kVoid, 4, YE_IndexRange, "3x4",
         nullptr},
        {"void last from the row after the last", 2, Idx(4, 1), kVoid, 4, YE_IndexRange, "3x4",
         nullptr},
        {"too few entries", 1, Idx(2, 2), Idx(3, 3), 3, YE_IndexRange, "3x4", nullptr},
        {"first beyond count + 1", 1, Idx(5, 1), Idx(5, 1), 1, YE_IndexRange, "3x4", nullptr},
        {"last before first", 1, Idx(2, 2), Idx(1, 2), 0, YE_IndexRange, "3x4", nullptr},
        {"an integer first", 1, YValueInt(1), kVoid, 4, YE_IndexType, "3x4", nullptr},
        {"a string last", 1, Idx(1, 1), YValueStr("x"), 4, YE_IndexType, "3x4", nullptr},
    };
    for (const ContentCase& c : kCases) {
        // The fixture is rebuilt for each case so no case sees what an earlier one stored.
        TearDown();
        SetUp();
        Size(3, 4);
        Store().direction = static_cast<uint8_t>(c.direction);
        const int done = SetContent(c.first, c.last, c.n);
        // A set answers 1 on success and 0 when it reports an error.
        EXPECT_EQ(done, c.error ? 0 : 1) << c.what;
        EXPECT_EQ(TopErrorCode(), c.error ? Err(c.error) : 0) << c.what;
        EXPECT_EQ(Counts(), c.counts) << c.what;
        EXPECT_EQ(Grid(), c.grid ? c.grid : "-,-,-,-|-,-,-,-|-,-,-,-") << c.what;
        // A rejected range must leave no cell records at all, not just unchanged texts.
        if (c.error) {
            EXPECT_EQ(Stored(), "") << c.what << ": nothing made on failure";
        }
    }
}

TEST_F(TableVecTest, AContentSetOfColumnDefaultsReachesTheCellsFollowingThem) {
    Size(3, 2);
    Put(2, 2, "own");
    // Row index 0 addresses column defaults. Cells without their own text show them, while [2,2]
    // keeps "own".
    ASSERT_EQ(SetContent(Idx(0, 1), Idx(0, 2), 2), 1);
    EXPECT_EQ(Grid(), "t0,t1|t0,own|t0,t1");
    EXPECT_EQ(Counts(), "3x2");
}

// Texts replacing texts of every length: shorter, longer, empty, and one taken from the cell's
// own text further on. Each cell ends with exactly the new text and a record of its own.
TEST_F(TableVecTest, ContentSetsReplaceTextsOfEveryLength) {
    Size(1, 4);
    // Each of the four cells first gets a text of its own, so the later sets replace existing
    // records.
    ASSERT_EQ(SetContent(kVoid, kVoid, 4), 1);
    std::vector<std::string> longer = {"a longer text", "second text", "x", "fourth"};
    std::vector<PK_ContentEntry> e(4, PK_ContentEntry{});
    for (size_t k = 0; k < e.size(); ++k) e[k].string = longer[k].data(), e[k].flags = 0x2;
    YMessage msg;
    msg.object = T();
    // The same message is sent twice. Only the entry texts change between the two sets.
    msg.index = Idx(1, 1), msg.index2 = Idx(1, 4);
    msg.argc = 4;
    msg.content = e.data();
    ASSERT_EQ(YTableSetContent(T(), &msg), 1);
    EXPECT_EQ(Grid(), "a longer text,second text,x,fourth");
    std::vector<std::string> shorter = {"short", "", "yz", ""};
    for (size_t k = 0; k < e.size(); ++k) e[k].string = shorter[k].data();
    // This text overlaps the record it replaces: offset 2 into "fourth" reads "urth". The set must
    // take the text before releasing the old one.
    e[3].string = ownText(1, 4) + 2; // "urth", from the text it replaces
    ASSERT_EQ(YTableSetContent(T(), &msg), 1);
    EXPECT_EQ(Grid(), "short,-,yz,urth");
    // Each cell keeps a record of its own, and no two cells share a text pointer.
    for (int col = 1; col <= 4; ++col) {
        EXPECT_NE(ownText(1, col), nullptr) << col;
        for (int other = col + 1; other <= 4; ++other)
            EXPECT_NE(ownText(1, col), ownText(1, other)) << col << " and " << other;
    }
}

TEST_F(TableVecTest, ContentGetsReadStatesAndHonourTheOptions) {
    Size(2, 2);
    // Multiple selection lets entries 2 and 3 both stay selected.
    P().selstyle = YEN_multiple;
    ASSERT_EQ(SetContent(kVoid, kVoid, 4, 0, "0110"), 1);
    const struct {
        uint32_t options;
        const char* expect; // per entry: text or '-', then flags
    } kCases[] = {
        {0, "t0:2 t1:3 t2:3 t3:2"},
        {0x40, "-:2 -:3 -:3 -:2"},
        {0x80, "t0:2 t1:2 t2:2 t3:2"},
    };
    for (const auto& c : kCases) {
        YMessage msg;
        msg.index = Idx(1, 1), msg.index2 = Idx(2, 2);
        msg.contentArg = c.options;
        ASSERT_EQ(YTableGetContent(T(), &msg), 1);
        const auto* e = static_cast<const PK_ContentEntry*>(msg.content);
        std::string got;
        for (int k = 0; k < 4; ++k)
            got += (k ? " " : "") + std::string(e[k].string ? e[k].string : "-") + ":" +
                   std::to_string(e[k].flags);
        EXPECT_EQ(got, c.expect) << c.options;
    }
    YMessage bad;
    // Row 3 lies beyond the two rows, so the whole get fails with a range error.
    bad.index = Idx(1, 1), bad.index2 = Idx(3, 1);
    EXPECT_EQ(YTableGetContent(T(), &bad), 0);
    EXPECT_EQ(TopErrorCode(), Err(YE_IndexRange));
}

TEST_F(TableVecTest, StyleSingleReportsTheSelectedRowAndTheFirstSelectedEntry) {
    Size(2, 3);
    // "000011" selects [2,2] and [2,3]. The single style records row 2, and column 2 as the first
    // selected entry.
    ASSERT_EQ(SetContent(Idx(1, 1), Idx(2, 3), 6, 0, "000011"), 1);
    EXPECT_EQ(Rows().single, 2);
    EXPECT_EQ(Cols().single, 2) << "the first selected entry";
    // With column 0, every entry of row 2 reads as selected.
    Cols().single = 0; // the whole row 2
    YMessage msg;
    msg.index = Idx(1, 1), msg.index2 = Idx(2, 3);
    ASSERT_EQ(YTableGetContent(T(), &msg), 1);
    const auto* e = static_cast<const PK_ContentEntry*>(msg.content);
    std::string sel;
    for (int k = 0; k < 6; ++k) sel += (e[k].flags & 1) ? '1' : '0';
    EXPECT_EQ(sel, "000111");
}

TEST_F(TableVecTest, UserdataTravelsOnlyWithTheOption) {
    Size(1, 2);
    texts_ = {"a", "b"};
    entries_.assign(2, PK_ContentEntry{});
    for (int k = 0; k < 2; ++k) {
        entries_[k].string = texts_[k].data();
        entries_[k].type = DT_integer;
        const int32_t v = 40 + k;
        // The integer is copied bytewise into the entry's userdata.
        std::memcpy(&entries_[k].userdata, &v, sizeof v);
    }
    YMessage set;
    set.index = Idx(1, 1), set.index2 = Idx(1, 2), set.argc = 2;
    set.content = entries_.data();
    // The set passes option 0x200 with the integer-typed entries.
    set.contentArg = 0x200;
    ASSERT_EQ(YTableSetContent(T(), &set), 1);
    // A get without options returns type integer and 41 for entry 2. A get with 0x200 reports type
    // void for it.
    for (uint32_t options : {0u, 0x200u}) {
        YMessage get;
        get.index = Idx(1, 1), get.index2 = Idx(1, 2), get.contentArg = options;
        ASSERT_EQ(YTableGetContent(T(), &get), 1);
        const auto* e = static_cast<const PK_ContentEntry*>(get.content);
        int32_t v = 0;
        std::memcpy(&v, &e[1].userdata, sizeof v);
        if (options) {
            EXPECT_EQ(e[1].type, DT_void);
        } else {
            EXPECT_EQ(e[1].type, DT_integer);
            EXPECT_EQ(v, 41);
        }
    }
}

TEST_F(TableVecTest, AContentSetThatRunsOutOfMemoryKeepsTheCounts) {
    Size(2, 2);
    Put(1, 1, "kept");
    bool done = false;
    // Each pass makes the n-th allocation fail. The loop ends at the first pass in which no fault
    // fired.
    for (long n = 0; n < 40 && !done; ++n) {
        YMemFaultConfig(n, false);
        // Rows 2-4 by columns 1-3 on a 2x2 table: nine entries, growing the table to 4x3.
        const int ok = SetContent(Idx(2, 1), Idx(4, 3), 9);
        const bool failed = YMemFaultCount() > 0;
        // Faults are switched off before checking, so the checks' own allocations succeed.
        YMemFaultConfig(-1, false);
        if (!failed) {
            EXPECT_EQ(ok, 1);
            done = true;
        } else if (!ok) { // the records could not be made: the table is as it was
            EXPECT_EQ(Counts(), "2x2") << n;
            EXPECT_EQ(Grid(), "kept,-|-,-") << n;
            // A failed set must not leave row records past the old count of 2.
            for (unsigned i = 0; i < Store().rowCount; ++i)
                EXPECT_LE(Store().rows[i].row, 2) << n << ": a row beyond the count";
        } else { // a text could not be copied: reported, the others stored
            EXPECT_EQ(Counts(), "4x3") << n;
            EXPECT_NE(Log().find("invalid value"), std::string::npos) << n;
        }
        // After a partial success the table is rebuilt, so the next pass starts from the same 2x2
        // state. A clean failure already left it unchanged.
        if (ok && !done) {
            TearDown();
            SetUp();
            Size(2, 2);
            Put(1, 1, "kept");
        }
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(Counts(), "4x3");
    EXPECT_EQ(Grid(), "kept,-,-|t0,t1,t2|t3,t4,t5|t6,t7,t8");
}

TEST_F(TableVecTest, VectorSetsCheckTypesAndRanges) {
    Size(4, 3);
    // Headers occupy rows 1-2 and column 1. Field indexes 0 and below must be refused rather than
    // land in them.
    Rows().header = 2, Cols().header = 1; // an index below 1 must not reach them
    const YValue t = YValueInt(1, DT_boolean);
    const struct {
        const char* what;
        PK_Attribute attr;
        YValue first, last;
        std::vector<YValue> values;
        YErrorIndex error;
    } kCases[] = {
        {"a string as .sensitive",
         YA_sensitive,
         Idx(1, 1),
         Idx(1, 1),
         {YValueStr("x")},
         YE_TypeClash},
        {".contentvec", YA_contentvec, Idx(1, 1), Idx(1, 1), {t}, YE_UnsuppAttr},
        {"an attribute without vectors", YA_visible, Idx(1, 1), Idx(1, 1), {t}, YE_UnsuppAttr},
        {"an index pair for rows", YA_rowheight, Idx(1, 1), kVoid, {YValueInt(3)}, YE_IndexType},
        {".field from row 0", YA_field, Idx(0, 1), kVoid, {YValueStr("x")}, YE_IndexRange},
        {".field from row -1", YA_field, Idx(-1, 1), Idx(-1, 1), {YValueStr("x")}, YE_IndexRange},
        {".field to column 0", YA_field, Idx(1, 1), Idx(1, 0), {YValueStr("x")}, YE_IndexRange},
        {".fieldactive from column -1", YA_fieldactive, Idx(1, -1), Idx(1, 1), {t}, YE_IndexRange},
        {"rows from the lowest integer, none given",
         YA_rowheight,
         YValueInt(INT32_MIN),
         kVoid,
         {},
         YE_IndexRange},
        {"rows from the highest integer",
         YA_rowheight,
         YValueInt(INT32_MAX),
         kVoid,
         {YValueInt(3), YValueInt(4)},
         YE_IndexRange},
        {"a void last past the columns",
         YA_content,
         Idx(1, 4),
         kVoid,
         {YValueStr("x")},
         YE_IndexRange},
    };
    // Every case fails with its own error.
    for (const auto& c : kCases) {
        EXPECT_EQ(SetVector(c.attr, c.first, c.last, c.values), 0) << c.what;
        EXPECT_EQ(TopErrorCode(), Err(c.error)) << c.what;
    }
    // None of the failed sets may change the counts or store anything.
    EXPECT_EQ(Counts(), "4x3");
    EXPECT_EQ(Stored(), "");
}

TEST_F(TableVecTest, VectorsOfLinesAndCellsRoundTrip) {
    Size(4, 3);
    // Rows 5 and 6 lie past the four rows and are appended. Row 4, never set, reads height 0.
    ASSERT_EQ(SetVector(YA_rowheight, YValueInt(5), YValueInt(6), {YValueInt(20), YValueInt(30)}),
              1);
    EXPECT_EQ(Counts(), "6x3") << "rows 5 and 6 appended";
    EXPECT_EQ(GetVector(YA_rowheight, YValueInt(4), YValueInt(6)), "0,20,30");
    // Column index 0 is the column default. Columns 1-3 inherit its -1.
    ASSERT_EQ(SetVector(YA_colalignment, YValueInt(0), YValueInt(0), {YValueInt(-1)}), 1);
    EXPECT_EQ(GetVector(YA_colalignment, YValueInt(0), YValueInt(3)), "-1,-1,-1,-1");
    // A void last cuts the columns right after the values: one value from column 2 leaves two
    // columns.
    ASSERT_EQ(SetVector(YA_colwidth, YValueInt(2), kVoid, {YValueInt(7)}), 1);
    EXPECT_EQ(Counts(), "6x2") << "a void last cuts the columns";
    // First 2 after last 1 is a range error.
    EXPECT_EQ(GetVector(YA_colwidth, YValueInt(2), YValueInt(1)), "error");
    EXPECT_EQ(TopErrorCode(), Err(YE_IndexRange));
    Rows().header = 1, Cols().header = 1;
    // With one header row and one header column, field [1,1] is cell [2,2], so fields [1,1]-[2,1]
    // fill content [2,2]-[3,2].
    ASSERT_EQ(SetVector(YA_field, Idx(1, 1), Idx(2, 1), {YValueStr("a"), YValueStr("b")}), 1);
    EXPECT_EQ(GetVector(YA_content, Idx(2, 2), Idx(3, 2)), "a,b") << "after the headers";
    EXPECT_EQ(GetVector(YA_field, Idx(1, 1), Idx(2, 1)), "a,b");
    // Activating field [2,1] marks cell [3,2] through the headers' offset.
    ASSERT_EQ(SetVector(YA_fieldactive, Idx(2, 1), Idx(2, 1), {YValueInt(1, DT_boolean)}), 1);
    EXPECT_EQ(Rows().single, 3);
    EXPECT_EQ(Cols().single, 2);
    EXPECT_EQ(GetVector(YA_contentvec, Idx(1, 1), Idx(1, 1)), "error");
    EXPECT_EQ(TopErrorCode(), Err(YE_UnsuppAttr));
}

TEST_F(TableVecTest, TheVectorLengthCountsInSixtyFourBits) {
    // 65535 x 65535 is 4294836225, past 32 bits. The length is compared as int64_t.
    Size(65535, 65535);
    YVectorLenArgs args{YA_content, kVoid, kVoid};
    EXPECT_EQ(static_cast<int64_t>(YTableVectorLen(T(), reinterpret_cast<intptr_t>(&args))),
              int64_t{65535} * 65535);
    EXPECT_EQ(args.itemType, DT_string);
    // A count above `most` gives 0 and a range error.
    EXPECT_EQ(ytable::vec::answerCount(int64_t{65535} * 65535, INT32_MAX), 0)
        << "a 32-bit caller cannot hold it";
    EXPECT_EQ(TopErrorCode(), Err(YE_RangeErr));
    Size(4, 3);
    const struct {
        PK_Attribute attr;
        YValue first, last;
        intptr_t count;
        YErrorIndex error;
    } kCases[] = {
        {YA_colwidth, YValueInt(0), kVoid, 4, {}},
        {YA_colwidth, YValueInt(2), YValueInt(1), 0, YE_IndexRange},
        {YA_rowheight, Idx(2, 9), Idx(3, 9), 2, {}},
        {YA_content, YValueInt(1), kVoid, 0, YE_IndexType},
        {YA_active, Idx(0, 0), Idx(4, 3), 20, {}},
        {YA_field, Idx(0, 1), kVoid, 0, YE_IndexRange},
        {YA_visible, kVoid, kVoid, -1, {}},
    };
    for (const auto& c : kCases) {
        // Each query starts with an empty stack, so a case expecting no error sees 0.
        YErrorStackClear();
        YVectorLenArgs a{c.attr, c.first, c.last};
        EXPECT_EQ(YTableVectorLen(T(), reinterpret_cast<intptr_t>(&a)), c.count) << c.attr;
        EXPECT_EQ(TopErrorCode(), c.error ? Err(c.error) : 0) << c.attr;
    }
}
} // namespace
