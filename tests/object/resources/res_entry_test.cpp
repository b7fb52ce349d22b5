// The entry list of the resources with variants: ordered insert, replace and remove by key,
// lookup by (current key, 0), growth failure, copies, the current keys, and the setters'
// refusal of objects of another class.
#include <utility>
#include <vector>

#include "../res_fixture.h"

namespace {
using Keys = std::vector<std::pair<unsigned, unsigned>>;

// A raw entry of `size` bytes whose data bytes are all `fill`.
std::vector<uint8_t> raw(unsigned size, uint8_t fill) {
    std::vector<uint8_t> bytes(size, fill);
    // Only the 16-bit size at offset 0 is written, and the key bytes keep `fill`. YVaresrcSetEntry
    // gives the stored entry its key, as the out-pointer test reads key 2 from an entry built with
    // fill 0.
    YEntryPut16(reinterpret_cast<YVaresrcEntry*>(bytes.data()), 0, size);
    return bytes;
}

// Works on the entry list directly, below the colour setters, to check ordering, sizes and bytes.
class EntryTest : public ResTest {
  protected:
    // Stores a raw entry in a locked colour.
    int put(PK_ID id, unsigned key, unsigned size, uint8_t fill) {
        std::vector<uint8_t> bytes = raw(size, fill);
        // YVaresrcSetEntry takes the locked object pointer, so each helper locks, sets and
        // unlocks. A null entry removes the key.
        void* object = YObjectLock(id);
        int ok =
            YVaresrcSetEntry(object, key, reinterpret_cast<YVaresrcEntry*>(bytes.data()), nullptr);
        YObjectUnlock(id, object);
        return ok;
    }
    int remove(PK_ID id, unsigned key) {
        void* object = YObjectLock(id);
        int ok = YVaresrcSetEntry(object, key, nullptr, nullptr);
        YObjectUnlock(id, object);
        return ok;
    }
    // Every data byte of the entry of a key equals `fill`.
    static bool intact(PK_ID id, unsigned key, uint8_t fill) {
        const YVaresrcEntry* e = YVaresrcFindEntry(id, key, YVARIANT_NONE);
        if (!e) return false;
        // Header bytes are skipped because they hold the size and key, not `fill`.
        for (unsigned k = YENTRY_HEADER; k < YEntrySize(e); ++k)
            if (YEntryData(e)[k] != fill) return false;
        return true;
    }
    static unsigned entryBytes(PK_ID id) {
        // A new resource's totalSize equals instanceSize, so the difference is the bytes taken by
        // entries alone.
        return part(id).totalSize - YColorClassRec.instanceSize;
    }
};

TEST_F(EntryTest, KeysStayOrderedAndPacked) {
    PK_ID c = res(&YColorClassRec);
    EXPECT_EQ(part(c).totalSize, YColorClassRec.instanceSize) << "a new resource has no entries";
    EXPECT_EQ(YVaresrcFindEntry(c, 0, 0), nullptr);
    // Keys are inserted out of order as 3, 0 and 7, and keys() must list them sorted.
    ASSERT_EQ(put(c, 3, 10, 0x33), 1);
    ASSERT_EQ(put(c, 0, 7, 0x00), 1);
    ASSERT_EQ(put(c, 7, 5, 0x77), 1);
    EXPECT_EQ(keys(c), (Keys{{0, 7}, {3, 10}, {7, 5}}));
    EXPECT_EQ(part(c).entryCount, 3);
    // 7 + 10 + 5 = 22.
    EXPECT_EQ(entryBytes(c), 22u) << "entry sizes add up to the total";

    ASSERT_EQ(remove(c, 3), 1);
    EXPECT_EQ(keys(c), (Keys{{0, 7}, {7, 5}}));
    // 22 - 10 = 12, and the entries on either side keep their bytes.
    EXPECT_EQ(entryBytes(c), 12u) << "shrunk by key 3's entry";
    EXPECT_TRUE(intact(c, 0, 0x00));
    EXPECT_TRUE(intact(c, 7, 0x77));

    ASSERT_EQ(remove(c, 4), 1) << "a missing key is no failure";
    EXPECT_EQ(keys(c), (Keys{{0, 7}, {7, 5}}));
    ASSERT_EQ(remove(c, 0), 1);
    ASSERT_EQ(remove(c, 7), 1);
    EXPECT_TRUE(keys(c).empty());
    EXPECT_EQ(part(c).entries, nullptr) << "the buffer goes with the last entry";
}

TEST_F(EntryTest, ReplacingKeepsTheOthers) {
    struct Case {
        const char* what;
        unsigned size;
    } cases[] = {{"longer", 40}, {"shorter", 5}, {"same size", 12}, {"header only", 4}};
    // Each case starts from a fresh resource with keys 1, 2 and 9 of 9, 12 and 6 bytes, then
    // replaces key 2. The 15 is 9 + 6, the sizes of the neighbours.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PK_ID id = res(&YColorClassRec);
        put(id, 1, 9, 0x11);
        put(id, 2, 12, 0x22);
        put(id, 9, 6, 0x99);
        ASSERT_EQ(put(id, 2, c.size, 0xAB), 1);
        EXPECT_EQ(keys(id), (Keys{{1, 9}, {2, c.size}, {9, 6}}));
        EXPECT_EQ(entryBytes(id), 15 + c.size);
        EXPECT_TRUE(intact(id, 1, 0x11));
        EXPECT_TRUE(intact(id, 2, 0xAB));
        EXPECT_TRUE(intact(id, 9, 0x99));
    }
}

TEST_F(EntryTest, LookupTakesTheFirstKeyThenTheSecond) {
    PK_ID both = res(&YColorClassRec), noDefault = res(&YColorClassRec);
    put(both, 0, 6, 0x00);
    put(both, 3, 6, 0x33);
    put(noDefault, 3, 6, 0x33);
    struct Case {
        PK_ID id;
        unsigned key1, key2;
        int expected; // key of the entry found, -1: none
    } cases[] = {
        {both, 3, 0, 3},
        {both, 5, 0, 0},
        {noDefault, 5, 0, -1},
        {both, YVARIANT_NONE, 0, 0},
        {both, 3, YVARIANT_NONE, 3},
        {both, YVARIANT_NONE, YVARIANT_NONE, -1},
        {noDefault, 2, 4, -1},
        {noDefault, 0, 3, 3},
    };
    // On `both`, (5, 0) misses 5 and finds 0. YVARIANT_NONE as either key skips that key, so
    // (NONE, NONE) finds nothing. On `noDefault`, (0, 3) misses 0 and finds 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key1 << "," << c.key2);
        const YVaresrcEntry* e = YVaresrcFindEntry(c.id, c.key1, c.key2);
        EXPECT_EQ(e ? static_cast<int>(YEntryKey(e)) : -1, c.expected);
    }
    // Id 0 and a text, which keeps no entry list, both give null.
    EXPECT_EQ(YVaresrcFindEntry(0, 0, 0), nullptr);
    EXPECT_EQ(YVaresrcFindEntry(res(&YTextClassRec, nullptr), 0, 0), nullptr) << "no varesrc";
}

TEST_F(EntryTest, OutPointerLeavesTheDataToTheCaller) {
    PK_ID c = res(&YColorClassRec);
    put(c, 8, 6, 0x88);
    std::vector<uint8_t> head = raw(9, 0);
    void* object = YObjectLock(c);
    YVaresrcEntry* out = nullptr;
    // With `out`, the setter stores the 9-byte entry and hands back a pointer to the stored copy,
    // keyed 2.
    ASSERT_EQ(YVaresrcSetEntry(object, 2, reinterpret_cast<YVaresrcEntry*>(head.data()), &out), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(YEntrySize(out), 9u);
    EXPECT_EQ(YEntryKey(out), 2u);
    for (unsigned k = YENTRY_HEADER; k < 9; ++k) YEntryData(out)[k] = 0x22;
    YObjectUnlock(c, object);
    EXPECT_TRUE(intact(c, 2, 0x22));
    EXPECT_TRUE(intact(c, 8, 0x88));
}

TEST_F(EntryTest, BadSizesAreRefused) {
    PK_ID c = res(&YColorClassRec);
    put(c, 1, 6, 0x11);
    EXPECT_EQ(put(c, 2, 3, 0), 0) << "shorter than its header";
    EXPECT_EQ(topIndex(), unsigned{YE_RangeErr});
    EXPECT_EQ(put(c, 2, 0xFFF0, 0), 0) << "the total would pass 64K";
    EXPECT_EQ(topIndex(), unsigned{YE_RangeErr});
    EXPECT_EQ(put(c, YVARIANT_NONE, 6, 0), 0) << "the skip key";
    // A key above 16 bits gives YE_IndexRange.
    EXPECT_EQ(put(c, 0x10001, 6, 0), 0) << "keys have 16 bits";
    EXPECT_EQ(topIndex(), unsigned{YE_IndexRange});
    // None of the refused puts left an entry behind.
    EXPECT_EQ(keys(c), (Keys{{1, 6}}));
}

TEST_F(EntryTest, GrowthFailureLeavesTheObjectAsItWas) {
    PK_ID c = res(&YColorClassRec);
    put(c, 1, 6, 0x11);
    put(c, 5, 6, 0x55);
    // Key 3 is inserted between 1 and 5 under failing allocations. Each refusal must keep both
    // entries and key 5's bytes, with the internal error on top and "object/varesrc" as the module
    // of the record below it.
    EveryAllocationFails([&] { return put(c, 3, 20, 0x33) == 1; },
                         [&] {
                             EXPECT_EQ(keys(c), (Keys{{1, 6}, {5, 6}}));
                             EXPECT_TRUE(intact(c, 5, 0x55));
                             PK_ErrorCode codes[2] = {};
                             ASSERT_EQ(YErrorStackCodes(codes, 2), 2);
                             EXPECT_EQ(codes[0], YERR_XXXX) << "the internal error on top";
                             const YErrorRecord* records = nullptr;
                             YErrorStackCount(&records);
                             EXPECT_STREQ(records[1].module, "object/varesrc");
                         });
    // Key 5 grows from 6 to 30 bytes, and a refusal keeps its old bytes.
    EveryAllocationFails([&] { return put(c, 5, 30, 0x5A) == 1; },
                         [&] { EXPECT_TRUE(intact(c, 5, 0x55)); });
    // After both helpers, the insert and the growth have both gone through.
    EXPECT_EQ(keys(c), (Keys{{1, 6}, {3, 20}, {5, 30}}));
}

TEST_F(EntryTest, CopiesOwnTheirEntries) {
    PK_ID from = res(&YColorClassRec), to = res(&YColorClassRec);
    put(from, 0, 8, 0x10);
    put(from, 4, 9, 0x14);
    put(to, 2, 7, 0x22);
    ASSERT_EQ(YObjectCopyPart(to, from), 1);
    // Key 2 of `to` is gone, because the copy replaces the whole list rather than merging into it.
    EXPECT_EQ(keys(to), (Keys{{0, 8}, {4, 9}}));
    EXPECT_EQ(part(to).totalSize, part(from).totalSize);
    remove(from, 4);
    EXPECT_TRUE(intact(to, 4, 0x14)) << "not shared with the source";
}

TEST_F(EntryTest, CurrentKeysPerKind) {
    for (unsigned k = 0; k < YVK_COUNT; ++k)
        EXPECT_EQ(YVariantKey(static_cast<YVariantKind>(k)), 0u) << "all 0 at start";
    YVariantSetKey(YVK_COLOR, 3);
    YVariantSetKey(YVK_FONT, 9);
    EXPECT_EQ(YVariantKey(YVK_COLOR), 3u);
    EXPECT_EQ(YVariantKey(YVK_FONT), 9u);
    EXPECT_EQ(YVariantKey(YVK_TILE), 0u);
    YVariantSetKey(YVK_TEXT, 4);
    EXPECT_EQ(YTextLanguage(), 4) << "texts take the current language";
    // Sets the text key back to 0.
    YVariantSetKey(YVK_TEXT, 0);
}

// A setter fed from a file gets any object: another class is an error, never the end.
TEST_F(EntryTest, SettersRefuseOtherClasses) {
    PK_ID font = res(&YFontClassRec), color = res(&YColorClassRec);
    YColorDesc cd;
    YFontDesc fd;
    YTileDesc td;
    YCursorDesc ud;
    YAccelDesc ad;
    YValue type = YValueInt(YEN_type_text, DT_enum);
    // Each setter handed an object of the wrong class returns 0.
    EXPECT_EQ(YColorSetVariant(font, nullptr, 0, &cd), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_ClassClash});
    EXPECT_EQ(YFontSetVariant(color, nullptr, 0, &fd), 0);
    EXPECT_EQ(YTileSetVariant(color, nullptr, 0, &td, nullptr), 0);
    EXPECT_EQ(YCursorSetVariant(color, nullptr, 0, &ud, nullptr, nullptr), 0);
    EXPECT_EQ(YAccelSetVariant(color, nullptr, 0, &ad), 0);
    EXPECT_EQ(YFormatSetVariant(color, nullptr, 0, "x", nullptr), 0);
    EXPECT_EQ(YSourceAddValue(color, 0, YA_type, &type), 0);
    EXPECT_EQ(YTargetAddValue(res(&YSourceClassRec), 0, YA_type, &type), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_ClassClash});
    EXPECT_EQ(YColorSetVariant(0, nullptr, 0, &cd), 0) << "no object";
    void* locked = YObjectLock(font);
    EXPECT_EQ(YColorSetVariant(font, locked, 0, &cd), 0) << "a locked object of another class";
    YObjectUnlock(font, locked);
    // The right class with the skip key gives YE_IndexRange, not YE_ClassClash.
    EXPECT_EQ(YColorSetVariant(color, nullptr, YVARIANT_NONE, &cd), 0) << "the skip key";
    EXPECT_EQ(topIndex(), unsigned{YE_IndexRange});
    EXPECT_TRUE(keys(color).empty());
    EXPECT_TRUE(keys(font).empty());
}
} // namespace
