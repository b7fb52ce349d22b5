// Arrays and the value helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_test.h"
#include "object/core/util.h"

namespace {
class UtilTest : public EngineTest {};

// The table checks that capacity is the count itself up to 2, then 4 for 3, then at least 16
// rounded up to a multiple of 16 (17 gives 32, 33 gives 48); a count too large to round up gives
// -1.
TEST_F(UtilTest, CapacityFollowsTheCount) {
    const struct {
        int32_t count, capacity;
    } cases[] = {{0, 0},   {1, 1},   {2, 2},   {3, 4},         {4, 16},
                 {16, 16}, {17, 32}, {33, 48}, {INT32_MAX, -1}};
    for (const auto& c : cases) EXPECT_EQ(YArrayCapacity(c.count), c.capacity) << c.count;
}

TEST_F(UtilTest, SetStoresAndMovesTheEnd) {
    YArray* array = YArrayNew(sizeof(int), 5);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count, 5);
    for (int k = 0; k < 5; ++k) ASSERT_EQ(YArraySet(array, k, &k), 1);
    // The capacity for 5 elements is 16, so appending a sixth element must not move the storage.
    void* storage = array->storage;
    ASSERT_EQ(YArraySet(array, 5, nullptr), 1); // grows the count, storage already big enough
    EXPECT_EQ(array->count, 6);
    EXPECT_EQ(array->storage, storage);
    int value = 41;
    ASSERT_EQ(YArraySet(array, 1, &value), 1); // below the end: the array ends there
    EXPECT_EQ(array->count, 2);
    int out = 0;
    EXPECT_EQ(YArrayGet(array, 1, &out), 1);
    EXPECT_EQ(out, 41);
    // After the truncation the count is 2, so index 6 is past the end and, like a negative index,
    // gives null.
    EXPECT_EQ(YArrayAt(array, 6), nullptr);
    EXPECT_EQ(YArrayAt(array, -1), nullptr);
    // A null destination makes Get fail with 0, even for an index inside the array.
    EXPECT_EQ(YArrayGet(array, 0, nullptr), 0);
    EXPECT_EQ(YArraySet(array, -1, &value), 0);
    ASSERT_EQ(YArraySet(array, 40, &value), 1); // grows to 48 elements
    EXPECT_EQ(*static_cast<int*>(YArrayAt(array, 40)), 41);
    // Resizing to zero releases the storage, leaving a null pointer rather than an empty block.
    ASSERT_EQ(YArrayResize(array, 0), 1);
    EXPECT_EQ(array->count, 0);
    EXPECT_EQ(array->storage, nullptr);
    YArrayFree(&array);
    EXPECT_EQ(array, nullptr);
    YArrayFree(&array); // a null array is ignored
    // Resizing a null array is still reported as success.
    EXPECT_EQ(YArrayResize(nullptr, 3), 1);
}

// Growing to 21 elements would need a capacity of 32 against the 4 held for 3, so the forced
// allocation failure must leave the count and storage untouched.
TEST_F(UtilTest, FailedGrowthLeavesTheArray) {
    YArray* array = YArrayNew(8, 3);
    ASSERT_NE(array, nullptr);
    void* storage = array->storage;
    // Allocations fail from here until YMemFaultConfig(-1, false); clearing the error stack
    // afterwards keeps these failures out of later checks.
    YMemFaultConfig(0, true);
    EXPECT_EQ(YArraySet(array, 20, nullptr), 0);
    EXPECT_EQ(YArrayResize(array, 100), 0);
    EXPECT_EQ(YArrayNew(8, 3), nullptr);
    YMemFaultConfig(-1, false);
    YErrorStackClear();
    EXPECT_EQ(array->count, 3);
    EXPECT_EQ(array->storage, storage);
    EXPECT_EQ(YArraySet(array, INT32_MAX - 1, nullptr), 0); // too large to hold
    // An element size of zero is refused even with a valid count.
    EXPECT_EQ(YArrayNew(0, 1), nullptr);
    YArrayFree(&array);
}

// Shorthand for the string values in the tables below.
YValue Str(const char* s) {
    return YValueStr(s);
}

// Type 0 matches a default value, a null string differs from an empty one, and object ids compare
// by id whatever their kinds (33 and 34). A null object equals a pointer value, while identifiers
// never compare equal, even to themselves.
TEST_F(UtilTest, EqualityByDatatype) {
    YIndex pair{2, 3}, other{2, 4};
    YValue idx1, idx2, idx3;
    idx1.type = idx2.type = idx3.type = DT_index;
    idx1.v.idx = pair;
    idx2.v.idx = pair;
    idx3.v.idx = other;
    YValue voidZero;
    voidZero.type = 0;
    const struct {
        const char* what;
        YValue a, b;
        int equal;
    } cases[] = {
        {"void and void", YValue{}, YValue{}, 1},
        {"void 0 and void 1", voidZero, YValue{}, 1},
        {"null and empty string", Str(nullptr), Str(""), 0},
        {"two null strings", Str(nullptr), Str(nullptr), 1},
        {"equal strings", Str("ab"), Str("ab"), 1},
        {"different strings", Str("ab"), Str("aB"), 0},
        {"object kinds 33 and 34", YValueId(0x10005, 33), YValueId(0x10005, 34), 1},
        {"object kinds, other ids", YValueId(0x10005, 33), YValueId(0x10006, 34), 0},
        {"integers", YValueInt(7), YValueInt(7), 1},
        {"integer and boolean", YValueInt(1), YValueInt(1, DT_boolean), 0},
        {"integer and string", YValueInt(7), Str("7"), 0},
        {"index pairs", idx1, idx2, 1},
        {"index pairs differ", idx1, idx3, 0},
        {"same attribute", YValueInt(23, DT_attribute), YValueInt(23, DT_attribute), 1},
        {"null object and pointer", YValueId(0, 33), YValue{0, DT_pointer, {}}, 1},
        {"identifiers are not compared", YValueInt(3, DT_ident), YValueInt(3, DT_ident), 0},
    };
    // Each pair is checked in both orders, so the equality must be symmetric.
    for (const auto& c : cases) {
        EXPECT_EQ(YValueEqual(&c.a, &c.b), c.equal) << c.what;
        EXPECT_EQ(YValueEqual(&c.b, &c.a), c.equal) << c.what << " (swapped)";
    }
}

// With 1, the side that is not a string becomes its text. With 0, two ids of different kinds (39
// and 50) both become DT_instance.
TEST_F(UtilTest, UnifyPrintsTheOtherSideAsText) {
    YValue a = YValueInt(7), b = Str("x");
    ASSERT_EQ(YValueUnify(&a, &b, 1), 1);
    EXPECT_EQ(a.type, DT_string);
    EXPECT_STREQ(a.v.s, "7");
    YValue c = YValueInt(7), d = YValueInt(1, DT_boolean);
    EXPECT_EQ(YValueUnify(&c, &d, 1), 0); // neither side is a string
    EXPECT_EQ(YValueUnify(&c, &d, 0), 0);
    YValue e = YValueId(5, 40 - 1), f = YValueId(6, 50);
    ASSERT_EQ(YValueUnify(&e, &f, 0), 1);
    EXPECT_EQ(e.type, DT_instance);
    EXPECT_EQ(f.type, DT_instance);
}

// Copy returns 1 only when it duplicated a string; other types are copied as they are and give 0.
TEST_F(UtilTest, CopyDuplicatesStringsOnly) {
    YValue src = YValueInt(9), dst;
    EXPECT_EQ(YValueCopy(&dst, &src), 0);
    EXPECT_EQ(dst.type, DT_integer);
    EXPECT_EQ(dst.v.i, 9);
    char text[] = "abc";
    src = Str(text);
    ASSERT_EQ(YValueCopy(&dst, &src), 1);
    EXPECT_NE(dst.v.s, text);
    EXPECT_STREQ(dst.v.s, "abc");
    YValueClear(&dst);
    EXPECT_EQ(dst.type, DT_void);
    src = Str(nullptr);
    ASSERT_EQ(YValueCopyGlobal(&dst, &src), 1);
    EXPECT_STREQ(dst.v.s, ""); // a null string becomes an empty one
    YValueClearGlobal(&dst);
    EXPECT_EQ(dst.type, DT_void);
    src = Str(text);
    YValue kept = YValueInt(4);
    YMemFaultConfig(0, true);
    EXPECT_EQ(YValueCopy(&kept, &src), 0);
    YMemFaultConfig(-1, false);
    YErrorStackClear();
    EXPECT_EQ(kept.type, DT_integer); // unchanged after a failed copy
    // ForgetId zeroes the reference only when its id matches the one given; 0x20004 leaves it
    // alone.
    YValue ref = YValueId(0x20003, 35);
    YValueForgetId(&ref, 0x20004);
    EXPECT_EQ(ref.v.id, 0x20003u);
    YValueForgetId(&ref, 0x20003);
    EXPECT_EQ(ref.v.id, 0u);
}
} // namespace
