// The index steps of the range sets and gets under the numbering of each item class: a list
// box's lines (1-based, a set may append), a pop-up text's content set (an index of 0 fails
// quietly) and a tree's records (record 0 included, a lower first index counts as 0).
#include <gtest/gtest.h>

#include "file/error.h"
#include "object/visual/itemrange.h"

namespace {

// The three rule sets differ only where the cases need them: kPopContent has a lower maximum and
// its last flag set, which makes an index of 0 fail quietly; kTree has its first flag set and a
// smaller fourth field, which admits record 0 and forbids appending.
constexpr YRangeRules kList{"test/range", 3, 4, 0xFFFF, false, false};
constexpr YRangeRules kPopContent{"test/range", 3, 4, 0x7FFF, false, true};
constexpr YRangeRules kTree{"test/range", 3, 3, 0xFFFF, true, false};

// The last error raised, 0 for none.
PK_ErrorCode LastError() {
    // YErrorStackCount points records at the stack and returns its size; the newest error is the
    // last entry, at n - 1.
    const YErrorRecord* records = nullptr;
    const int n = YErrorStackCount(&records);
    return n ? records[n - 1].code : 0;
}

// The range functions raise errors of severity YSEV_E, so expected codes are built the same way.
constexpr PK_ErrorCode Code(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}

TEST(ItemRangeTest, SetRangesUnderEachNumbering) {
    const YValue none{};
    struct Case {
        const char* what;
        const YRangeRules& rules;
        YValue first, last;
        unsigned n;
        PK_ErrorCode error; // 0: success unless `quiet`
        bool quiet;
        YRangeSet range;
    };
    const Case cases[] = {
        {"void first and last", kList, none, none, 2, 0, false, {1, 2, true}},
        {"past the count: no cut", kList, none, none, 4, 0, false, {1, 4, false}},
        {"appended", kList, YValueInt(4), none, 1, 0, false, {4, 4, false}},
        {"a gap", kList, YValueInt(5), none, 1, Code(YE_IndexRange), false, {}},
        {"first 0", kList, YValueInt(0), none, 1, Code(YE_IndexRange), false, {}},
        {"last 0", kList, YValueInt(1), YValueInt(0), 0, Code(YE_IndexRange), false, {}},
        {"count mismatch", kList, YValueInt(2), YValueInt(5), 3, Code(YE_IndexRange), false, {}},
        {"beyond the most", kList, YValueInt(2), none, 0xFFFF, Code(YE_IndexRange), false, {}},
        {"a string first", kList, YValueStr("1"), none, 1, Code(YE_IndexType), false, {}},
        {"a string last", kList, YValueInt(1), YValueStr("1"), 1, Code(YE_IndexType), false, {}},
        {"content first 0", kPopContent, YValueInt(0), none, 1, 0, true, {}},
        {"content last 0", kPopContent, YValueInt(1), YValueInt(0), 0, 0, true, {}},
        {"content first -1", kPopContent, YValueInt(-1), none, 3, Code(YE_IndexRange), false, {}},
        {"record 0", kTree, YValueInt(0), YValueInt(2), 3, 0, false, {0, 2, false}},
        {"below 0 counts as 0", kTree, YValueInt(-5), none, 2, 0, false, {0, 1, true}},
        {"tree: no append", kTree, YValueInt(4), none, 1, Code(YE_IndexRange), false, {}},
    };
    for (const Case& c : cases) {
        // Clearing the stack per case means LastError sees only this call's error, or 0.
        YErrorStackClear();
        YMessage msg;
        msg.index = c.first;
        msg.index2 = c.last;
        YRangeSet r;
        const bool ok = YRangeSetRange(&msg, c.rules, c.n, &r);
        // A call succeeds only when it raises no error and is not a quiet case; a quiet failure
        // returns false with nothing on the stack.
        EXPECT_EQ(ok, !c.error && !c.quiet) << c.what;
        EXPECT_EQ(LastError(), c.error) << c.what;
        // The range is filled in only on success, so a failed case checks nothing further.
        if (!ok) continue;
        EXPECT_EQ(r.first, c.range.first) << c.what;
        EXPECT_EQ(r.last, c.range.last) << c.what;
        EXPECT_EQ(r.cut, c.range.cut) << c.what;
        // A void first index is written back into the message as 1, so later steps see a real
        // index.
        if (c.first.type == DT_void) {
            EXPECT_EQ(msg.index.v.i, 1) << c.what << ": stored back";
        }
    }
}

TEST(ItemRangeTest, GetRangesUnderEachNumbering) {
    struct Case {
        const char* what;
        const YRangeRules& rules;
        bool quiet;
        YValue first, last;
        PK_ErrorCode error; // 0: success unless `quiet` fails it
        bool fails;
    };
    const Case cases[] = {
        {"the whole list", kList, false, YValueInt(1), YValueInt(3), 0, false},
        {"first 0", kList, false, YValueInt(0), YValueInt(1), Code(YE_IndexRange), true},
        {"reversed", kList, false, YValueInt(2), YValueInt(1), Code(YE_IndexRange), true},
        {"past the count", kList, false, YValueInt(1), YValueInt(4), Code(YE_IndexRange), true},
        {"a void index", kList, false, YValue{}, YValueInt(1), Code(YE_IndexType), true},
        {"quietly past the count", kList, true, YValueInt(1), YValueInt(4), 0, true},
        {"from record 0", kTree, false, YValueInt(0), YValueInt(3), 0, false},
    };
    for (const Case& c : cases) {
        YErrorStackClear();
        YMessage msg;
        msg.index = c.first;
        msg.index2 = c.last;
        // Both outputs start at 9, so a success that wrote nothing would not match the expected
        // indices.
        unsigned first = 9, last = 9;
        // With quiet set, past the count fails without raising an error; without it the same range
        // raises YE_IndexRange.
        EXPECT_EQ(YRangeGetRange(&msg, c.rules, c.quiet, &first, &last), !c.fails) << c.what;
        EXPECT_EQ(LastError(), c.error) << c.what;
        if (!c.fails) {
            // On success the range equals the indices given, so record 0 under kTree comes back as
            // 0.
            EXPECT_EQ(first, static_cast<unsigned>(c.first.v.i)) << c.what;
            EXPECT_EQ(last, static_cast<unsigned>(c.last.v.i)) << c.what;
        }
    }
}

} // namespace
