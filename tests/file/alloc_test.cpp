// Engine heap, fault injection and arenas.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine_test.h"
#include "file/alloc.h"
#include "file/error.h"

namespace {
// The fixture adds nothing to EngineTest; the tests use its Log() capture and the Terminated
// exception it surfaces for internal errors.
class AllocTest : public EngineTest {};

// Reads only the topmost error code through a one-element buffer; the code stays 0 if nothing is
// written into it.
PK_ErrorCode topCode() {
    PK_ErrorCode code = 0;
    YErrorStackCodes(&code, 1);
    return code;
}

// Zero-size requests all get one shared block, so freeing it is a no-op, reallocating it to 10
// bytes gives a real block, and reallocating that back to 0 frees it and returns the shared block
// again.
TEST_F(AllocTest, SizeZeroGivesTheSharedEmptyBlock) {
    void* a = YMemAlloc(0);
    void* b = YMemAlloc(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(YMemIsEmptyBlock(a));
    EXPECT_EQ(YMemFree(a), nullptr); // ignored
    void* c = YMemRealloc(a, 10);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(YMemIsEmptyBlock(c));
    EXPECT_TRUE(YMemIsEmptyBlock(YMemRealloc(c, 0))); // frees c
}

// 0x10000 bytes passes the size limit, but the request still succeeds; the only effect is one
// warning naming the file and line given to YMemAllocAt.
TEST_F(AllocTest, LargeRequestsOnlyWarn) {
    void* big = YMemAllocAt(0x10000, "x.cpp", 12);
    EXPECT_NE(big, nullptr);
    YMemFree(big);
    EXPECT_EQ(Log(), "[W: ALLOC in file x.cpp line 12: MS-Windows sizelimit exceeded.]\n");
}

// A reallocation warns with the file and line of the code that asked for it, directly or
// through the resize of a block pointer.
TEST_F(AllocTest, LargeReallocationsNameTheirCaller) {
    // Builds the expected warning for a line of this file, because YMemRealloc and YMemResize
    // report their caller's location.
    auto warning = [](int line) {
        return "[W: ALLOC in file " + std::string(__FILE__) + " line " + std::to_string(line) +
               ": MS-Windows sizelimit exceeded.]\n";
    };
    void* block = YMemAlloc(16);
    // Taking __LINE__ + 1 records the line of the call that follows.
    const int reallocLine = __LINE__ + 1;
    void* moved = YMemRealloc(block, 0x10000);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Log(), warning(reallocLine));
    const int resizeLine = __LINE__ + 1;
    EXPECT_EQ(YMemResize(&moved, 0x20000), 1);
    EXPECT_EQ(Log(), warning(reallocLine) + warning(resizeLine));
    YMemFree(moved);
}

// The log is a string stream here: once it has grown past the limit, its own growth while
// writing a warning must not warn again (that recursed until the stack ran out).
TEST_F(AllocTest, ALogThatGrowsPastTheLimitWarnsOncePerRequest) {
    // Each of the 2000 oversized requests logs one line, so exactly 2000 newlines shows that the
    // log's own growth past 0x10000 bytes added no warnings.
    for (int k = 0; k < 2000; ++k) YMemFree(YMemAllocAt(0x10000, "x.cpp", 12));
    std::string log = Log();
    EXPECT_GT(log.size(), 0x10000u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2000);
}

TEST_F(AllocTest, FailureRaisesAllocFailOnAnEmptiedStack) {
    // A code is pushed first so the test can show that a failed allocation clears the stack:
    // afterwards only one record remains, code 235 from file/alloc.
    YErrorRaiseCode(26, "t", 1, 0);
    YMemFaultConfig(0, false);
    EXPECT_EQ(YMemAlloc(16), nullptr);
    const YErrorRecord* rec = nullptr;
    ASSERT_EQ(YErrorStackCount(&rec), 1);
    EXPECT_EQ(rec[0].code, 235u);
    EXPECT_STREQ(rec[0].module, "file/alloc");
    EXPECT_EQ(YMemFaultCount(), 1);
    void* ok = YMemAlloc(16); // one-shot: the next request succeeds
    EXPECT_NE(ok, nullptr);
    YMemFree(ok);
}

// A failed reallocation must leave the old block and its contents alone; YMemResize reports
// failure with 0 and leaves the pointer unchanged, while resizing to 0 reports 1 and nulls the
// pointer.
TEST_F(AllocTest, FailedReallocKeepsTheOldBlock) {
    auto* block = static_cast<char*>(YMemAlloc(8));
    std::strcpy(block, "keep");
    YMemFaultConfig(0, false);
    EXPECT_EQ(YMemRealloc(block, 4096), nullptr);
    EXPECT_STREQ(block, "keep");
    void* p = block;
    YMemFaultConfig(0, false);
    EXPECT_EQ(YMemResize(&p, 4096), 0);
    EXPECT_EQ(p, block);
    EXPECT_EQ(YMemResize(&p, 0), 1);
    EXPECT_EQ(p, nullptr);
}

TEST_F(AllocTest, CountdownAndPersistentFaults) {
    // A countdown of 2 lets two requests succeed, and the persistent flag then fails every later
    // one; the count of 2 covers the YMemAlloc and YMemStrdup failures only.
    YMemFaultConfig(2, true);
    void* a = YMemAlloc(1);
    void* b = YMemAlloc(1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(YMemAlloc(1), nullptr);
    EXPECT_EQ(YMemStrdup("x"), nullptr);
    EXPECT_EQ(YMemFaultCount(), 2);
    EXPECT_EQ(YMemAlloc(0), YMemAlloc(0)); // the empty block never fails
    YMemFree(a);
    YMemFree(b);
}

TEST_F(AllocTest, StrdupAndCalloc) {
    EXPECT_EQ(YMemStrdup(nullptr), nullptr);
    char* s = YMemStrdup("text");
    EXPECT_STREQ(s, "text");
    YMemFree(s);
    auto* z = static_cast<unsigned char*>(YMemCalloc(64));
    EXPECT_EQ(std::count(z, z + 64, 0), 64);
    YMemFree(z);
}

// The guard frees the arena even when an ASSERT returns early. It holds the pointer as a field so
// YArenaAlloc(&g.arena) can replace it.
struct ArenaGuard {
    YArena* arena;
    ~ArenaGuard() { YArenaFree(arena); }
};

// Two 1-byte requests are 4 bytes apart and the mark is 8, so each request is rounded up to a
// multiple of 4.
TEST_F(AllocTest, ArenaBumpsInStepsOfFour) {
    ArenaGuard g{YArenaNew(1, 2048)};
    auto* first = static_cast<char*>(YArenaAlloc(&g.arena, 1));
    auto* second = static_cast<char*>(YArenaAlloc(&g.arena, 1));
    EXPECT_EQ(second - first, 4);
    EXPECT_EQ(YArenaMark(g.arena), 8u);
}

// After 1 byte (offset 4), 3000 bytes cannot fit the 2044 bytes left of 2048. A second block of
// doubled size 4096 opens at index 1 with offset 3000, and the slot table has grown to 33 entries.
TEST_F(AllocTest, ArenaGrowsItsSlotsAndBlockSize) {
    ArenaGuard g{YArenaNew(1, 2048)};
    YArenaAlloc(&g.arena, 1);
    void* big = YArenaAlloc(&g.arena, 3000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(g.arena->slotCount, 33);
    EXPECT_EQ(g.arena->blockSize, 4096);
    EXPECT_EQ(g.arena->index, 1);
    EXPECT_EQ(g.arena->slots[1].size, 4096);
    EXPECT_EQ(g.arena->offset, 3000);
}

// 70000 bytes is beyond a 16-bit offset, so it gets a block of exactly that size. The offset is
// pinned at 0xFFFF to mark that block full, and the next request moves on to index 2.
TEST_F(AllocTest, HugeArenaRequestFillsItsOwnBlock) {
    ArenaGuard g{YArenaNew(4, 1024)};
    YArenaAlloc(&g.arena, 10);
    void* huge = YArenaAlloc(&g.arena, 70000);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(g.arena->offset, 0xFFFF);
    EXPECT_EQ(g.arena->slots[1].size, 70000);
    void* next = YArenaAlloc(&g.arena, 10);
    EXPECT_EQ(g.arena->index, 2);
    EXPECT_NE(next, huge);
}

// A request just below 0xFFFF used to wrap the 16-bit offset to 0 ("unused"), so the next
// request got the same memory again.
TEST_F(AllocTest, ArenaOffsetNeverWrapsIntoTheUnusedMark) {
    // Both 65533 and 65534 round up to 65536, which would be 0 in 16 bits; the 16-byte request
    // after them must not overlap them.
    ArenaGuard g{YArenaNew(2, 1024)};
    for (size_t size : {65533u, 65534u}) {
        auto* a = static_cast<char*>(YArenaAlloc(&g.arena, size));
        auto* b = static_cast<char*>(YArenaAlloc(&g.arena, 16));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(b >= a + size || b + 16 <= a) << size;
    }
}

// Releasing to a mark keeps the blocks; the same sizes requested again land on identical
// addresses.
TEST_F(AllocTest, ReleaseRewindsAndReusesTheSameBlocks) {
    ArenaGuard g{YArenaNew(1, 2048)};
    YArenaAlloc(&g.arena, 100);
    uint32_t mark = YArenaMark(g.arena);
    std::vector<void*> first;
    for (size_t n : {1000u, 1500u, 5000u, 40u}) first.push_back(YArenaAlloc(&g.arena, n));
    YArenaRelease(g.arena, mark);
    EXPECT_EQ(YArenaMark(g.arena), mark);
    std::vector<void*> again;
    for (size_t n : {1000u, 1500u, 5000u, 40u}) again.push_back(YArenaAlloc(&g.arena, n));
    EXPECT_EQ(first, again);
}

// Zero slots or a zero block size are refused. So are marks past the bytes in use (12 after 8) and
// marks outside 16 bits.
TEST_F(AllocTest, BadArenaUseIsAnInternalError) {
    EXPECT_THROW(YArenaNew(0, 100), Terminated);
    EXPECT_THROW(YArenaNew(1, 0), Terminated);
    ArenaGuard g{YArenaNew(1, 2048)};
    YArenaAlloc(&g.arena, 8);
    EXPECT_THROW(YArenaRelease(g.arena, 12), Terminated);
    EXPECT_THROW(YArenaRelease(g.arena, 1u << 16), Terminated);
}

// Every allocation of a growing arena can fail; the arena stays usable after each failure.
TEST_F(AllocTest, ArenaSurvivesEveryAllocationFailure) {
    // n chooses which heap request fails. The loop ends at the first pass with no failure and
    // gives up after 100. Injection is turned off before the guard frees the arena.
    for (long n = 0;; ++n) {
        ArenaGuard g{YArenaNew(1, 64)};
        YMemFaultConfig(n, false);
        std::set<void*> seen;
        bool failed = false;
        for (size_t size : {40u, 100u, 3000u, 70000u, 8u}) {
            void* p = YArenaAlloc(&g.arena, size);
            if (!p) {
                failed = true;
                EXPECT_EQ(topCode(), 235u);
                continue;
            }
            std::memset(p, 0xAB, size); // ASan catches a block that is too small
            EXPECT_TRUE(seen.insert(p).second);
        }
        YMemFaultConfig(-1, false);
        if (!failed) break;
        ASSERT_LT(n, 100);
    }
}
} // namespace
