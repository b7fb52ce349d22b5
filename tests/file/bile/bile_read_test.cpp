// Reading the records of binary dialog files: one record read ahead, one held back for a
// reader that asked for a record the writer skipped; cut and lying files; no memory.
#include <iterator>

#include "../biletest.h"

namespace {

using BileReadTest = BileTest;

struct Got {
    uint16_t type;
    uint32_t value;
    std::string payload;
    bool operator==(const Got&) const = default;
};
void PrintTo(const Got& g, std::ostream* os) {
    *os << std::hex << g.type << std::dec << "/" << g.value << "/'" << g.payload << "'";
}

// One read; a failed one answers type 0xFFFF.
Got Read(uint16_t expected) {
    uint16_t type = 0;
    uint32_t value = 0, length = 0;
    void* data = YBileRead(&type, &value, &length, expected);
    if (!data) return {0xFFFF, 0, ""};
    Got g{type, value, std::string(static_cast<char*>(data), length)};
    YMemFree(data);
    return g;
}

constexpr uint16_t kA = 0x4141, kB = 0x4242, kC = 0x4343;

TEST_F(BileReadTest, LookAheadAndHeldRecordFollowTheRequests) {
    const std::string file = Rec(kA, 1, "a") + Rec(kB, 2, "bb") + Rec(kC, 3, "ccc") + EndOfFile();
    struct Step {
        uint16_t expected;
        Got got;
        uint16_t nextType; // after the read
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"in the writer's order",
         {{kA, {kA, 1, "a"}, kB}, {kB, {kB, 2, "bb"}, kC}, {kC, {kC, 3, "ccc"}, YBILE_END_FILE}}},
        {"any type",
         {{0, {kA, 1, "a"}, kB}, {0, {kB, 2, "bb"}, kC}, {0, {kC, 3, "ccc"}, YBILE_END_FILE}}},
        {"a skipped record comes back empty and the next one stays",
         {{kC, {kC, 0, ""}, kA}, {kA, {kA, 1, "a"}, kB}, {kB, {kB, 2, "bb"}, kC}}},
        {"the held record waits through several skipped ones",
         {{kA, {kA, 1, "a"}, kB},
          {kA, {kA, 0, ""}, kB},
          {kC, {kC, 0, ""}, kB},
          {kB, {kB, 2, "bb"}, kC},
          {kC, {kC, 3, "ccc"}, YBILE_END_FILE}}},
        {"any type takes the held record",
         {{kC, {kC, 0, ""}, kA}, {0, {kA, 1, "a"}, kB}, {0, {kB, 2, "bb"}, kC}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Begin(file), 1);
        EXPECT_EQ(YBileNextType(), kA);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Read(c.steps[i].expected), c.steps[i].got);
            EXPECT_EQ(YBileNextType(), c.steps[i].nextType);
        }
        EXPECT_EQ(YErrorStackCount(), 0);
    }
}

TEST_F(BileReadTest, EmptyRecordIsTheSharedEmptyBlock) {
    ASSERT_EQ(Begin(Rec(kA, 0, "") + Rec(kB, 5, "hello") + EndOfFile()), 1);
    uint16_t type = 0;
    uint32_t value = 9, length = 9;
    void* data = YBileRead(&type, &value, &length, kA);
    EXPECT_TRUE(YMemIsEmptyBlock(data));
    EXPECT_EQ(type, kA);
    EXPECT_EQ(length, 0u);
    data = YBileRead(&type, &value, &length, kC);
    EXPECT_TRUE(YMemIsEmptyBlock(data));
    EXPECT_EQ(type, kC);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(Read(kB), (Got{kB, 5, "hello"}));
}

// Cut at every byte: the reads up to the cut succeed, the one that meets it fails with the
// read error on top and the report, and nothing leaks.
TEST_F(BileReadTest, CutFileFailsAtTheCut) {
    const std::string file = Rec(kA, 1, "first") + Rec(kB, 0, "") + Rec(kC, 2, "xy") + EndOfFile();
    for (size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        YErrorStackClear();
        if (!Begin(file.substr(0, cut))) {
            EXPECT_LT(cut, YBILE_RECORD_HEADER_SIZE);
            continue;
        }
        int failed = 0;
        for (uint16_t type : {kA, kB, kC}) {
            Got g = Read(type);
            if (g.type == 0xFFFF) {
                ++failed;
                break;
            }
        }
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(TopErrorCode(), Err(YE_XBinaryReadFailed));
        EXPECT_NE(Log().find("YBileRead FAILS"), std::string::npos);
    }
}

// A length the file claims is not taken on trust: beyond what any record needs it is
// refused unread, below that the memory follows the bytes that really come.
TEST_F(BileReadTest, LyingLengthFailsWithoutTheMemory) {
    for (uint32_t length : {0xFFFFFFFFu, YBILE_MAX_RECORD + 1, YBILE_MAX_RECORD, 1000000u}) {
        SCOPED_TRACE(length);
        YErrorStackClear();
        ASSERT_EQ(Begin(Le32(length) + Le32(1) + Le16(kA) + "short"), 1);
        EXPECT_EQ(Read(kA).type, 0xFFFF);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{Err(YE_XBinaryReadFailed)});
    }
}

TEST_F(BileReadTest, NoFileToReadFails) {
    EXPECT_EQ(Read(kA).type, 0xFFFF);
    EXPECT_EQ(TopErrorCode(), Err(YE_XBinaryReadFailed));
    EXPECT_EQ(YBileReadBegin(nullptr), 0);
}

// With the n-th heap request failing, a read answers null with the allocation failure alone
// and the report; once the memory is there every request is delivered. A payload longer
// than one read step grows its block as the bytes come.
TEST_F(BileReadTest, OutOfMemoryWhileReading) {
    const std::string big(40000, 'z');
    const std::string file = Rec(kA, 1, "a") + Rec(kB, 2, big) + Rec(kC, 3, "c") + EndOfFile();
    const Got wants[] = {{kA, 1, "a"}, {kC, 0, ""}, {kB, 2, big}};
    for (long fault = 0;; ++fault) {
        SCOPED_TRACE(fault);
        ASSERT_LT(fault, 10);
        ASSERT_EQ(Begin(file), 1);
        YErrorStackClear();
        YMemFaultConfig(fault, false);
        size_t delivered = 0;
        while (delivered < std::size(wants) && Read(wants[delivered].type) == wants[delivered])
            ++delivered;
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        if (!failed) {
            EXPECT_EQ(delivered, std::size(wants));
            EXPECT_EQ(fault, 4) << "one block for 'a', three steps for the long payload";
            break;
        }
        EXPECT_LT(delivered, std::size(wants));
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_AllocFail});
        EXPECT_NE(Log().find("YBileRead FAILS"), std::string::npos);
    }
}

} // namespace
