// The WSI-id table: identifiers in order from 0x1000, growth by 1000 up to 32000 entries,
// reuse of released identifiers, the gap of the system commands, the way back to the object,
// refused releases, block mode and the table's end.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "wsi/core/iinit.h"
#include "wsi/core/iwsiid.h"
#include "wsiheadless/headless.h"

namespace {
// Objects 1, 2, ... of the tests (any nonzero ID will do: the table only stores them).
PK_ID WsiObj(unsigned n) {
    return 0x10000 + n;
}

// The object as reports name it.
std::string WsiObjText(PK_ID id) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YStreamPrintf(s, "$I", id);
    std::string text = StreamText(s);
    YStreamClose(s);
    return text;
}

// The test objects are bare numbers: reports name them by number, whether or not an earlier
// test of the program put the object store's printer in place (it would look them up).
void WsiPrintNumber(YStream* s, PK_ID id, unsigned) {
    YStreamPrintf(s, "<@%08lX>", static_cast<unsigned long>(id));
}

class WsiIdTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedNames_ = YFormatGetNames();
        YFormatNames names{};
        names.printId = WsiPrintNumber;
        YFormatSetNames(names);
        YiWsiIdTableFree();
    }
    void TearDown() override {
        YiWsiIdTableFree();
        YFormatSetNames(savedNames_);
        EngineTest::TearDown();
    }
    // Gives objects first .. first + n - 1 identifiers in ids_[first ...].
    void AllocRange(unsigned first, unsigned n) {
        if (ids_.size() < first + n) ids_.resize(first + n);
        for (unsigned k = first; k < first + n; ++k)
            ASSERT_EQ(YiWsiIdAlloc(WsiObj(k), &ids_[k]), 1) << k;
    }
    uint16_t Alloc(unsigned n) {
        if (ids_.size() <= n) ids_.resize(n + 1);
        EXPECT_EQ(YiWsiIdAlloc(WsiObj(n), &ids_[n]), 1) << n;
        return ids_[n];
    }
    void Free(unsigned n) { YiWsiIdFree(WsiObj(n), &ids_[n]); }

    std::vector<uint16_t> ids_; // the identifier slot of object n
    YFormatNames savedNames_{};
};

TEST_F(WsiIdTest, IdentifiersRunFrom0x1000AndTheTableGrowsByAThousand) {
    AllocRange(0, 1000);
    for (unsigned k = 0; k < 1000; ++k) {
        EXPECT_EQ(ids_[k], 0x1000 + k);
        EXPECT_EQ(YiWsiIdToObject(ids_[k]), WsiObj(k));
    }
    EXPECT_EQ(ids_[999], 0x13E7);
    YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_EQ(info.capacity, 1000u);
    EXPECT_EQ(info.firstFree, 1000u);
    EXPECT_EQ(info.highWater, 1000u);

    EXPECT_EQ(Alloc(1000), 0x13E8);
    info = YiWsiIdTableInfo();
    EXPECT_EQ(info.capacity, 2000u);
    EXPECT_EQ(info.highWater, 1001u);
    EXPECT_EQ(YiWsiIdToObject(0x13E8), WsiObj(1000));
    EXPECT_EQ(YiWsiIdToObject(0x13E9), 0u); // a new entry is free
    EXPECT_EQ(Log(), "");
}

TEST_F(WsiIdTest, AnObjectWithAnIdentifierKeepsIt) {
    AllocRange(0, 3);
    uint16_t slot = ids_[1];
    EXPECT_EQ(YiWsiIdAlloc(WsiObj(1), &slot), 1);
    EXPECT_EQ(slot, 0x1001);
    EXPECT_EQ(YiWsiIdTableInfo().highWater, 3u);
    EXPECT_EQ(Alloc(3), 0x1003);
}

TEST_F(WsiIdTest, The32001stIdentifierIsRefusedWithMaxCount) {
    AllocRange(0, 32000);
    EXPECT_EQ(ids_[31999], 0x1000 + 31999); // 0x8CFF: the gap of 0xF000 is never reached
    EXPECT_EQ(YiWsiIdTableInfo().capacity, 32000u);
    EXPECT_EQ(TopErrorCode(), 0u);

    uint16_t slot = 0;
    EXPECT_EQ(YiWsiIdAlloc(WsiObj(32000), &slot), 0);
    EXPECT_EQ(slot, 0);
    const YErrorRecord* records = nullptr;
    ASSERT_EQ(YErrorStackCount(&records), 1);
    EXPECT_EQ(records[0].code, YErrorCode(YE_SysError, YSEV_E));
    EXPECT_EQ(records[0].code, 18u);
    EXPECT_STREQ(records[0].module, "wsi/iobject");
    const std::string report =
        "[E: Cannot get WSI-id for " + WsiObjText(WsiObj(32000)) + ": max-count]\n";
    EXPECT_NE(Log().find(report), std::string::npos) << Log();
    EXPECT_EQ(YiWsiIdTableInfo().capacity, 32000u);

    // A released identifier is there again for the same request.
    Free(12345);
    EXPECT_EQ(YiWsiIdAlloc(WsiObj(32000), &slot), 1);
    EXPECT_EQ(slot, 0x1000 + 12345);
}

TEST_F(WsiIdTest, AFailedGrowthLeavesTheTableAsItWas) {
    AllocRange(0, 1000);
    YMemFaultConfig(0, false);
    uint16_t slot = 0;
    EXPECT_EQ(YiWsiIdAlloc(WsiObj(1000), &slot), 0);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(slot, 0);
    PK_ErrorCode codes[3] = {};
    ASSERT_EQ(YErrorStackCodes(codes, 3), 2);
    EXPECT_EQ(codes[0], YErrorCode(YE_SysError, YSEV_E));
    EXPECT_EQ(codes[1], YERR_AllocFail); // the cause stays below it
    const std::string report =
        "[E: Cannot get WSI-id for " + WsiObjText(WsiObj(1000)) + ": alloc failed]\n";
    EXPECT_NE(Log().find(report), std::string::npos) << Log();
    const YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_EQ(info.capacity, 1000u);
    EXPECT_EQ(info.firstFree, 1000u);
    EXPECT_EQ(YiWsiIdToObject(0x13E7), WsiObj(999));

    EXPECT_EQ(YiWsiIdAlloc(WsiObj(1000), &slot), 1);
    EXPECT_EQ(slot, 0x13E8);
}

TEST_F(WsiIdTest, AReleasedIdentifierIsGivenOutAgainLowestFirst) {
    AllocRange(0, 10);
    Free(5);
    EXPECT_EQ(ids_[5], 0);
    EXPECT_EQ(YiWsiIdToObject(0x1005), 0u);
    EXPECT_EQ(YiWsiIdTableInfo().firstFree, 5u);
    Free(7);
    Free(2);
    EXPECT_EQ(YiWsiIdTableInfo().firstFree, 2u);
    EXPECT_EQ(Alloc(10), 0x1002);
    EXPECT_EQ(Alloc(11), 0x1005);
    EXPECT_EQ(Alloc(12), 0x1007);
    EXPECT_EQ(Alloc(13), 0x100A);
    EXPECT_EQ(YiWsiIdToObject(0x1005), WsiObj(11));
    EXPECT_EQ(Log(), "");
}

TEST_F(WsiIdTest, TheHighWaterMarkFallsOverTrailingFreeEntries) {
    AllocRange(0, 6);
    Free(3);
    EXPECT_EQ(YiWsiIdTableInfo().highWater, 6u);
    Free(5);
    EXPECT_EQ(YiWsiIdTableInfo().highWater, 5u);
    Free(4); // 3 is free already: the mark falls to it
    EXPECT_EQ(YiWsiIdTableInfo().highWater, 3u);
    for (unsigned k : {0u, 1u, 2u}) Free(k);
    const YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_EQ(info.highWater, 0u);
    EXPECT_EQ(info.firstFree, 0u);
    EXPECT_EQ(info.capacity, 1000u);
}

TEST_F(WsiIdTest, ASecondReleaseOfTheSameObjectDoesNothing) {
    AllocRange(0, 3);
    const uint16_t id = ids_[1];
    Free(1);
    EXPECT_EQ(ids_[1], 0);
    EXPECT_EQ(Alloc(3), id); // another object takes the identifier
    Free(1);                 // the object's slot says it has none
    EXPECT_EQ(YiWsiIdToObject(id), WsiObj(3));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(TopErrorCode(), 0u);
}

TEST_F(WsiIdTest, AReleaseOfAForeignOrUnknownIdentifierIsReportedAndChangesNothing) {
    AllocRange(0, 4);
    struct Case {
        const char* what;
        unsigned id;
        const char* why; // the end of the report; null: "held by" the entry's object
    };
    const Case cases[] = {
        {"below the first", 0x0FFF, "not a WSI-id"},
        {"a system command", 0xF000, "not a WSI-id"},
        {"last system command", 0xF200, "not a WSI-id"},
        {"beyond the table", 0x1000 + 1000, "not in use"},
        {"largest", 0xFFFF, "not in use"},
        {"a free entry", 0x1000 + 500, "not in use"},
        {"another object's", 0x1002, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YiWsiIdInfo before = YiWsiIdTableInfo();
        const PK_ID holder = YiWsiIdToObject(c.id);
        uint16_t slot = static_cast<uint16_t>(c.id);
        const size_t logged = Log().size();
        YiWsiIdFree(WsiObj(1), &slot);
        EXPECT_EQ(slot, 0);
        const std::string why = c.why ? c.why : "held by " + WsiObjText(holder);
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", c.id);
        const std::string report = std::string("[E: Cannot release WSI-id ") + hex + " of " +
                                   WsiObjText(WsiObj(1)) + ": " + why + "]\n";
        EXPECT_EQ(Log().substr(logged), report);
        const YiWsiIdInfo after = YiWsiIdTableInfo();
        EXPECT_EQ(after.firstFree, before.firstFree);
        EXPECT_EQ(after.highWater, before.highWater);
        for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(YiWsiIdToObject(ids_[k]), WsiObj(k));
    }
    EXPECT_EQ(TopErrorCode(), 0u);
}

TEST_F(WsiIdTest, IdentifiersSkipTheSystemCommandsAndMapBack) {
    struct Case {
        unsigned index, id;
    };
    const Case cases[] = {
        {0, 0x1000},      {1, 0x1001},      {31999, 0x8CFF},  {0xDFFE, 0xEFFE},
        {0xDFFF, 0xEFFF}, {0xE000, 0xF201}, {0xE001, 0xF202}, {0xEDFE, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YiWsiIdOfIndex(c.index), c.id) << c.index;
        EXPECT_EQ(YiWsiIndexOfId(c.id), c.index) << c.id;
    }
    for (unsigned id : {0u, 0xFFFu, 0xF000u, 0xF001u, 0xF100u, 0xF1FFu, 0xF200u})
        EXPECT_EQ(YiWsiIndexOfId(id), YI_WSIID_NOINDEX) << id;
    for (unsigned index = 0; index <= 0xEDFE; ++index) {
        const unsigned id = YiWsiIdOfIndex(index);
        ASSERT_FALSE(id >= YI_WSIID_SYSFIRST && id <= YI_WSIID_SYSLAST) << index;
        ASSERT_EQ(YiWsiIndexOfId(id), index);
    }
}

TEST_F(WsiIdTest, TheWayBackStopsAtTheTableBounds) {
    EXPECT_EQ(YiWsiIdToObject(0x1000), 0u); // no table yet
    AllocRange(0, 1000);
    struct Case {
        unsigned id;
        PK_ID object;
    };
    const Case cases[] = {
        {0, 0},      {0x0FFF, 0},  {0x1000, WsiObj(0)}, {0x13E7, WsiObj(999)},
        {0x13E8, 0}, {0x8CFF, 0},  {0xF000, 0},         {0xF201, 0},
        {0xFFFF, 0}, {0x11000, 0}, {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(YiWsiIdToObject(c.id), c.object) << c.id;
}

TEST_F(WsiIdTest, BlockModeHandsOutARowAndKeepsItUntilTheBlockEnds) {
    AllocRange(0, 5);
    Free(1); // a hole below the block: block mode does not fill it
    YiWsiIdBlock(true);
    YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_TRUE(info.block);
    EXPECT_EQ(info.blockStart, 5u);
    EXPECT_EQ(info.blockEnd, 5u);
    EXPECT_EQ(Alloc(10), 0x1005);
    EXPECT_EQ(Alloc(11), 0x1006);
    EXPECT_EQ(Alloc(12), 0x1007);
    info = YiWsiIdTableInfo();
    EXPECT_EQ(info.blockEnd, 8u);
    EXPECT_EQ(info.highWater, 8u);
    EXPECT_EQ(info.firstFree, 1u);

    // Released inside the block: the entry stays taken until the block ends.
    Free(11);
    EXPECT_EQ(ids_[11], 0);
    EXPECT_EQ(YiWsiIdToObject(0x1006), WsiObj(11));
    // Released outside it: free at once, but the block goes on at its end.
    Free(3);
    EXPECT_EQ(YiWsiIdToObject(0x1003), 0u);
    EXPECT_EQ(Alloc(13), 0x1008);

    // Off: identifiers come from the first free index again; the block's entries stay.
    YiWsiIdBlock(false);
    EXPECT_FALSE(YiWsiIdTableInfo().block);
    EXPECT_EQ(Alloc(14), 0x1001);
    EXPECT_EQ(Alloc(15), 0x1003);
    EXPECT_EQ(Alloc(16), 0x1009);
    EXPECT_EQ(YiWsiIdToObject(0x1006), WsiObj(11));

    // On again: the old block [5, 9) is cleared, the first free index comes down to it and
    // the new block starts at the high-water mark.
    Free(10);
    Free(12);
    Free(13);
    YiWsiIdBlock(true);
    info = YiWsiIdTableInfo();
    for (unsigned id = 0x1005; id < 0x1009; ++id) EXPECT_EQ(YiWsiIdToObject(id), 0u) << id;
    EXPECT_EQ(info.firstFree, 5u);
    EXPECT_EQ(info.highWater, 10u);
    EXPECT_EQ(info.blockStart, 10u);
    EXPECT_EQ(Alloc(17), 0x100A);
    YiWsiIdBlock(false);
    EXPECT_EQ(Alloc(18), 0x1005);
    EXPECT_EQ(YiWsiIdToObject(0x1009), WsiObj(16));
    EXPECT_EQ(Log(), "");
}

TEST_F(WsiIdTest, ABlockAtTheTopEndsOneAboveItsStart) {
    AllocRange(0, 3);
    YiWsiIdBlock(true);
    EXPECT_EQ(Alloc(3), 0x1003);
    EXPECT_EQ(Alloc(4), 0x1004);
    Free(3);
    Free(4);
    YiWsiIdBlock(true); // the old block ended at the mark: the mark becomes its start + 1
    YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_EQ(info.highWater, 4u);
    EXPECT_EQ(info.firstFree, 3u);
    EXPECT_EQ(info.blockStart, 4u);
    EXPECT_EQ(Alloc(5), 0x1004);
    YiWsiIdBlock(false);
    EXPECT_EQ(Alloc(6), 0x1003);
}

TEST_F(WsiIdTest, EmptyBlocksAtAFullTableStayWithinIt) {
    // Each empty block at the top raises the mark by one, past the end of the table.
    AllocRange(0, 1000);
    for (int k = 0; k < 1500; ++k) YiWsiIdBlock(true);
    YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_EQ(info.blockStart, 2499u);
    EXPECT_EQ(info.highWater, 2499u);
    // The table grows far enough for the block's first identifier.
    EXPECT_EQ(Alloc(1000), YiWsiIdOfIndex(2499));
    EXPECT_EQ(YiWsiIdTableInfo().capacity, 3000u);
    EXPECT_EQ(YiWsiIdToObject(ids_[1000]), WsiObj(1000));

    // A release with the mark past the table's end brings it back within the table.
    YiWsiIdTableFree();
    ids_.clear();
    AllocRange(0, 1000);
    for (int k = 0; k < 5; ++k) YiWsiIdBlock(true);
    YiWsiIdBlock(false);
    EXPECT_EQ(YiWsiIdTableInfo().highWater, 1004u);
    Free(999);
    info = YiWsiIdTableInfo();
    EXPECT_EQ(info.highWater, 999u);
    EXPECT_EQ(info.firstFree, 999u);
    EXPECT_EQ(Alloc(1000), 0x1000 + 999);
    EXPECT_EQ(Log(), "");
}

TEST_F(WsiIdTest, TheTableFreeEmptiesItAndItStartsAgain) {
    AllocRange(0, 1001);
    YiWsiIdBlock(true);
    YiWsiIdTableFree();
    const YiWsiIdInfo info = YiWsiIdTableInfo();
    EXPECT_EQ(info.capacity, 0u);
    EXPECT_EQ(info.firstFree, 0u);
    EXPECT_EQ(info.highWater, 0u);
    EXPECT_FALSE(info.block);
    EXPECT_EQ(YiWsiIdToObject(0x1000), 0u);
    EXPECT_EQ(Alloc(2000), 0x1000);
    EXPECT_EQ(YiWsiIdTableInfo().capacity, 1000u);
}

TEST_F(WsiIdTest, TheWindowSystemEndFreesTheTable) {
    AllocRange(0, 10);
    YiExit();
    YiHeadlessReset();
    EXPECT_EQ(YiWsiIdTableInfo().capacity, 0u);
    EXPECT_EQ(YiWsiIdToObject(0x1000), 0u);
}

// Random allocations and releases against a plain record of who holds what.
TEST_F(WsiIdTest, RandomUseKeepsIdentifiersUniqueAndTheBookkeepingExact) {
    std::mt19937 random(20);
    constexpr unsigned kObjects = 2500;
    ids_.assign(kObjects, 0);
    for (int step = 0; step < 20000; ++step) {
        const unsigned n = random() % kObjects;
        if (ids_[n] && random() % 2)
            Free(n);
        else if (!ids_[n])
            Alloc(n);
        if (step % 500) continue;
        std::vector<PK_ID> holder(YiWsiIdTableInfo().capacity, 0);
        for (unsigned k = 0; k < kObjects; ++k) {
            if (!ids_[k]) continue;
            const unsigned index = YiWsiIndexOfId(ids_[k]);
            ASSERT_LT(index, holder.size());
            ASSERT_EQ(holder[index], 0u) << "identifier given twice: " << ids_[k];
            holder[index] = WsiObj(k);
        }
        unsigned lowestFree = 0, highest = 0;
        while (lowestFree < holder.size() && holder[lowestFree]) ++lowestFree;
        for (unsigned k = 0; k < holder.size(); ++k) {
            ASSERT_EQ(YiWsiIdToObject(YiWsiIdOfIndex(k)), holder[k]) << k;
            if (holder[k]) highest = k + 1;
        }
        const YiWsiIdInfo info = YiWsiIdTableInfo();
        ASSERT_EQ(info.firstFree, lowestFree) << step;
        ASSERT_EQ(info.highWater, highest) << step;
    }
    EXPECT_EQ(Log(), "");
}
} // namespace
