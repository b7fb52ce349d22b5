// YIdVector: positions, growth, removal, the owner's references, and refusals that leave
// the list unchanged.
#include <vector>

#include "../assign_fixture.h"
#include "object/core/idvec.h"

namespace {
using IdVecTest = ValueTest;

// Copies only the live entries, data[0] to data[count - 1]; spare slots past count are left out of
// every comparison.
std::vector<PK_ID> entries(const YIdVector& vec) {
    return std::vector<PK_ID>(vec.data, vec.data + vec.count);
}

// One row of the table below: the position handed to YIdVecInsert, the 1-based position it should
// report, and the whole list afterwards.
struct InsertCase {
    int position;
    int expected; // 0: refused with IndexRange
    std::vector<PK_ID> after;
};

// Accepted positions are 0 to count + 1 and YPOS_APPEND. On {1, 2, 3}, both 0 and 1 put 9 first,
// and 4 (count + 1) appends as YPOS_APPEND does. Positions 5, negatives and YPOS_APPEND + 1 are
// refused.
TEST_F(IdVecTest, InsertPositions) {
    // Each case starts from the list {1, 2, 3}.
    const InsertCase cases[] = {
        {0, 1, {9, 1, 2, 3}},
        {YPOS_APPEND, 4, {1, 2, 3, 9}},
        {1, 1, {9, 1, 2, 3}},
        {2, 2, {1, 9, 2, 3}},
        {4, 4, {1, 2, 3, 9}},
        {5, 0, {1, 2, 3}},
        {-1, 0, {1, 2, 3}},
        {-7, 0, {1, 2, 3}},
        {YPOS_APPEND + 1, 0, {1, 2, 3}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.position);
        YIdVector vec;
        for (PK_ID id : {1, 2, 3}) YIdVecInsert(&vec, nullptr, id, YPOS_APPEND);
        // Empties the error stack after the setup so the checks see only this insert: one
        // IndexRange on a refusal, nothing on success.
        YErrorStackClear();
        EXPECT_EQ(YIdVecInsert(&vec, nullptr, 9, c.position), c.expected);
        EXPECT_EQ(entries(vec), c.after);
        EXPECT_EQ(topCode(), c.expected ? 0 : kIndexRange);
        EXPECT_EQ(YErrorStackCount(), c.expected ? 0 : 1);
        YIdVecClear(&vec, nullptr);
    }
}

// The first insert allocates four slots and the fifth grows them to eight. Removals keep the block
// until the last entry goes; then data, capacity and count return to null and zero.
TEST_F(IdVecTest, GrowsByFourAndFreesWhenEmpty) {
    YIdVector vec;
    EXPECT_EQ(YIdVecInsert(&vec, nullptr, 7, YPOS_FRONT), 1);
    EXPECT_EQ(vec.capacity, 4);
    for (PK_ID id = 1; id <= 3; ++id) YIdVecInsert(&vec, nullptr, id, YPOS_APPEND);
    EXPECT_EQ(vec.capacity, 4);
    EXPECT_EQ(YIdVecInsert(&vec, nullptr, 4, YPOS_APPEND), 5);
    EXPECT_EQ(vec.capacity, 8);
    // With no entry to skip, each removal takes the first entry equal to the id and returns its
    // 1-based position. So removing 4 last reports 1.
    for (PK_ID id : {7, 1, 2, 3}) YIdVecRemove(&vec, nullptr, id, nullptr);
    EXPECT_EQ(vec.capacity, 8) << "no shrinking before the last entry goes";
    EXPECT_EQ(YIdVecRemove(&vec, nullptr, 4, nullptr), 1);
    EXPECT_EQ(vec.data, nullptr);
    EXPECT_EQ(vec.capacity, 0);
    EXPECT_EQ(vec.count, 0);
}

TEST_F(IdVecTest, LongListsReportStepsOfFourWhateverTheBlock) {
    // Long lists move less often than they step, but the capacity they report, and their
    // entries at every position, are those of a list grown four at a time.
    YIdVector vec;
    std::vector<PK_ID> expected;
    for (PK_ID id = 1; id <= 300; ++id) {
        // Cycles through front, append and middle insertions; for id 5, with four entries, the
        // middle position is 4 / 2 + 1 = 3.
        int position = id % 3 == 0 ? YPOS_FRONT : id % 3 == 1 ? YPOS_APPEND : vec.count / 2 + 1;
        int at = YIdVecInsert(&vec, nullptr, id, position);
        ASSERT_GT(at, 0);
        // Repeats each insertion in a std::vector at the reported position minus one, so the final
        // comparison checks placement and reported position together.
        expected.insert(expected.begin() + (at - 1), id);
        // This is count rounded up to a multiple of four: 5 entries report 8, and 300 report 300.
        ASSERT_EQ(vec.capacity, (vec.count + 3) / 4 * 4) << id;
    }
    EXPECT_EQ(entries(vec), expected);
    for (PK_ID id = 1; id <= 150; ++id) YIdVecRemove(&vec, nullptr, id, nullptr);
    EXPECT_EQ(vec.capacity, 300) << "no shrinking before the last entry goes";
    // The 120 appends bring the count to 270, still inside the 300 slots, so the capacity stays.
    for (PK_ID id = 301; id <= 420; ++id) YIdVecInsert(&vec, nullptr, id, YPOS_APPEND);
    EXPECT_EQ(vec.count, 270);
    EXPECT_EQ(vec.capacity, 300);
    // Forty front inserts reach 310, past 300, so capacity becomes (310 + 3) / 4 * 4 = 312. The
    // last front insert, 460, leads the list, and the last append, 420, ends it.
    for (PK_ID id = 421; id <= 460; ++id) YIdVecInsert(&vec, nullptr, id, YPOS_FRONT);
    EXPECT_EQ(vec.count, 310);
    EXPECT_EQ(vec.capacity, 312);
    EXPECT_EQ(vec.data[0], 460u);
    EXPECT_EQ(vec.data[vec.count - 1], 420u);
    YIdVecClear(&vec, nullptr);
    EXPECT_EQ(vec.capacity, 0);
}

TEST_F(IdVecTest, RemoveFindsTheFirstEntryThatIsNotSkipped) {
    YIdVector vec;
    for (PK_ID id : {5, 6, 5, 7}) YIdVecInsert(&vec, nullptr, id, YPOS_APPEND);
    // The skip pointer names the first 5, so the search passes over it and removes the 5 at
    // position 3. The next call, with no skip, takes the 5 at position 1.
    EXPECT_EQ(YIdVecRemove(&vec, nullptr, 5, vec.data), 3);
    EXPECT_EQ(entries(vec), (std::vector<PK_ID>{5, 6, 7}));
    EXPECT_EQ(YIdVecRemove(&vec, nullptr, 5, nullptr), 1);
    EXPECT_EQ(YIdVecRemove(&vec, nullptr, 5, nullptr), 0);
    EXPECT_EQ(topCode(), kRefNotFound);
    EXPECT_EQ(entries(vec), (std::vector<PK_ID>{6, 7}));
    YIdVecClear(&vec, nullptr);
}

// YIdVecUpdate reads the position and writes back the 1-based position it used. It inserts unless
// given YPOS_REMOVE, and points the entry argument at the entry it handled.
TEST_F(IdVecTest, UpdateInsertsRemovesAndPointsAtTheEntry) {
    YIdVector vec;
    PK_ID* entry = nullptr;
    int position = YPOS_APPEND;
    ASSERT_EQ(YIdVecUpdate(&vec, nullptr, 4, &position, &entry), 1);
    EXPECT_EQ(position, 1);
    position = YPOS_FRONT;
    ASSERT_EQ(YIdVecUpdate(&vec, nullptr, 3, &position, &entry), 1);
    EXPECT_EQ(position, 1);
    ASSERT_EQ(entry, vec.data);
    position = 2;
    ASSERT_EQ(YIdVecUpdate(&vec, nullptr, 3, &position, &entry), 1);
    EXPECT_EQ(entries(vec), (std::vector<PK_ID>{3, 3, 4}));
    EXPECT_EQ(entry, vec.data + 1);

    position = YPOS_REMOVE; // skips the entry given: removes the first 3
    entry = vec.data + 1;
    // Afterwards the position reports where the removed 3 stood, and the entry argument points at
    // data[0].
    ASSERT_EQ(YIdVecUpdate(&vec, nullptr, 3, &position, &entry), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(entries(vec), (std::vector<PK_ID>{3, 4}));
    EXPECT_EQ(entry, vec.data);

    // With two entries, count + 1 is 3, so 4, -2 and 40000 are refused with IndexRange. The call
    // returns 0, leaves the position as given and clears the entry pointer.
    for (int bad : {4, -2, 40000}) {
        position = bad;
        EXPECT_EQ(YIdVecUpdate(&vec, nullptr, 8, &position, &entry), 0);
        EXPECT_EQ(topCode(), kIndexRange);
        EXPECT_EQ(position, bad);
        EXPECT_EQ(entry, nullptr);
    }
    position = YPOS_REMOVE;
    // A null entry argument is accepted; removing an absent id returns 0 with RefNotFound and
    // leaves the list as it was.
    EXPECT_EQ(YIdVecUpdate(&vec, nullptr, 8, &position, nullptr), 0);
    EXPECT_EQ(topCode(), kRefNotFound);
    EXPECT_EQ(entries(vec), (std::vector<PK_ID>{3, 4}));
    YIdVecClear(&vec, nullptr);
}

// With an owner, each stored entry holds one reference on its id, so a stored twice counts 2. The
// refused insert at 9 takes none, each removal gives one back, and clearing gives back all of
// them.
TEST_F(IdVecTest, OwnerHoldsOneReferencePerEntry) {
    PK_ID a = make(&YRuleClassRec), b = make(&YRuleClassRec);
    YIdVector vec;
    YIdVecInsert(&vec, &owner_, a, YPOS_APPEND);
    YIdVecInsert(&vec, &owner_, a, YPOS_APPEND);
    YIdVecInsert(&vec, &owner_, b, YPOS_FRONT);
    EXPECT_EQ(refs(a), 2);
    EXPECT_EQ(refs(b), 1);
    EXPECT_EQ(YIdVecInsert(&vec, &owner_, b, 9), 0);
    EXPECT_EQ(refs(b), 1) << "a refused insert takes no reference";
    YIdVecRemove(&vec, &owner_, a, nullptr);
    EXPECT_EQ(refs(a), 1);
    EXPECT_EQ(YIdVecRemove(&vec, &owner_, module_, nullptr), 0);
    YIdVecClear(&vec, &owner_);
    EXPECT_EQ(refs(a), 0);
    EXPECT_EQ(refs(b), 0);
    EXPECT_EQ(vec.data, nullptr);
    EXPECT_EQ(vec.count, 0);
}

TEST_F(IdVecTest, ListStopsBeforeTheAppendPosition) {
    // A list with 32766 entries (the last position that can be named) takes no more: the
    // counters are 16 bits wide and 32767 means "append".
    YIdVector vec;
    // Builds the list by hand with spare capacity, so the refusals below come from the count limit
    // and not from growth.
    vec.capacity = 32768;
    vec.count = 32766;
    vec.data = static_cast<PK_ID*>(YMemCalloc(vec.capacity * sizeof(PK_ID)));
    ASSERT_NE(vec.data, nullptr);
    YErrorStackClear();
    for (int position : {int{YPOS_APPEND}, int{YPOS_FRONT}, 32766}) {
        EXPECT_EQ(YIdVecInsert(&vec, nullptr, 5, position), 0);
        EXPECT_EQ(topCode(), kIndexRange);
        EXPECT_EQ(vec.count, 32766);
    }
    // With one entry fewer, an append lands at 32766, the last position that can be named.
    vec.count = 32765;
    EXPECT_EQ(YIdVecInsert(&vec, nullptr, 5, YPOS_APPEND), 32766);
    YIdVecClear(&vec, nullptr);
}

// Four entries fill the four slots, so the next insert must grow. With the fault configured,
// growth fails, and the list keeps its block, capacity, count and all four owner references.
TEST_F(IdVecTest, FailedGrowthKeepsTheList) {
    PK_ID a = make(&YRuleClassRec);
    YIdVector vec;
    for (int k = 0; k < 4; ++k) YIdVecInsert(&vec, &owner_, a, YPOS_APPEND);
    PK_ID* data = vec.data;
    YMemFaultConfig(0, false);
    EXPECT_EQ(YIdVecInsert(&vec, &owner_, a, YPOS_FRONT), 0);
    EXPECT_EQ(topCode(), kAllocFail);
    EXPECT_EQ(vec.data, data);
    EXPECT_EQ(vec.capacity, 4);
    EXPECT_EQ(vec.count, 4);
    EXPECT_EQ(refs(a), 4);
    // Configures the fault again for an empty list, whose first allocation then fails: nothing is
    // stored and no reference is taken on a.
    YMemFaultConfig(0, false);
    YIdVector empty;
    EXPECT_EQ(YIdVecInsert(&empty, &owner_, a, YPOS_FRONT), 0);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.capacity, 0);
    EXPECT_EQ(refs(a), 4);
    YIdVecClear(&vec, &owner_);
}
} // namespace
