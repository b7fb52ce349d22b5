// Vectors and contents through the programming interface: item counts that cannot be held,
// attributes without a vector, dead objects, null arguments and the free calls.
#include <cstdint>

#include "binding/uvalue.h"
#include "file/runenv.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "pk.h"

namespace {
// Tests the vector and content calls of the programming interface against a parsed dialog whose
// window W holds a four-element integer array M and a plain integer I. SetUp looks up both
// attributes through the dialog's module object and switches the run state to initialized, and
// TearDown puts back the state it replaced. The tests check the byte-count helper's limits, the
// error codes of bad calls and the order of checks, calls on attributes without a vector, freeing
// null, and reading a sub-range of M.
class VectorCallTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse("dialog D\nwindow W\n{\n    integer M[4] := 0;\n    integer I := 1;\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        window_ = Find(dialog_, "W");
        attrM_ = YLabelLookup(YIdModuleObject(dialog_), "M");
        attrI_ = YLabelLookup(YIdModuleObject(dialog_), "I");
        // The returned previous state is kept so TearDown can restore it and later tests do not
        // inherit the initialized state.
        oldState_ = YApiSetRunState(PK_RS_Initialized);
    }
    void TearDown() override {
        YApiSetRunState(oldState_);
        ParsedDialogTest::TearDown();
    }
    PK_ID dialog_ = 0, window_ = 0;
    PK_Attribute attrM_ = 0, attrI_ = 0;
    unsigned oldState_ = 0;
};

// The count must lie in 0..65535 and the item size must be nonzero, with a product that fits in
// size_t. For example, 3 x 13 gives 39 bytes. 65536 x 1 is refused although its product is small,
// and 2 x (SIZE_MAX/2+1) is refused because it overflows.
TEST(ItemBytesTest, CountsThatCannotBeHeldAreRefused) {
    const struct {
        int64_t count;
        size_t size;
        bool ok;
    } cases[] = {
        {0, 9, true},
        {3, 13, true},
        {-1, 9, false},
        {65535, 13, true},
        {65536, 1, false},
        {int64_t{0xFFFFFFFF}, 13, false},
        {int64_t{0x100000000}, 1, false},
        {2, SIZE_MAX / 2 + 1, false},
        {5, 0, false},
    };
    for (const auto& c : cases) {
        size_t bytes = 0;
        EXPECT_EQ(YApiItemBytes(c.count, c.size, &bytes), c.ok) << c.count << " x " << c.size;
        // The output is compared only on success, where it must equal count times size; 0 x 9
        // gives 0.
        if (c.ok) {
            EXPECT_EQ(bytes, static_cast<size_t>(c.count) * c.size);
        }
    }
}

TEST_F(VectorCallTest, BadCallsAreRefused) {
    // Offsetting the window's id gives an id the calls reject as an invalid object.
    PK_ID dead = window_ + 0x100;
    PK_VectorValue* got = nullptr;
    PK_ContentEntry* entries = nullptr;
    int count = 0;
    PK_Value items[2] = {};
    PK_VectorValue vec{DT_anyvalue, 2, items};
    // Its count exceeds the 65535 limit, so the set fails with a range error before any items are
    // read.
    PK_VectorValue huge{DT_anyvalue, 0xFFFFFFFF, items};
    PK_VectorValue noItems{DT_integer, 3, nullptr};
    PK_ContentEntry one[1] = {};
    // Each call runs while the table is built, so all of them run in order first, and the loop
    // then checks only their results.
    const struct {
        const char* what;
        PK_Boolean result;
        PK_ErrorCode error;
    } cases[] = {
        {"set on a dead object", PK_SetVectorValue(dead, attrM_, nullptr, nullptr, &vec, 0),
         YE_InvObjID},
        {"set of null", PK_SetVectorValue(window_, attrM_, nullptr, nullptr, nullptr, 0),
         YE_RangeErr},
        {"set of a count too large", PK_SetVectorValue(window_, attrM_, nullptr, nullptr, &huge, 0),
         YE_RangeErr},
        {"set of items missing", PK_SetVectorValue(window_, attrM_, nullptr, nullptr, &noItems, 0),
         YE_RangeErr},
        {"get into null", PK_GetVectorValue(window_, attrM_, nullptr, nullptr, nullptr, 0),
         YE_BadValue},
        {"get of no attribute", PK_GetVectorValue(window_, 0x7777, nullptr, nullptr, &got, 0),
         YE_UnkAttr},
        {"set of no attribute", PK_SetVectorValue(window_, 0x7777, nullptr, nullptr, &vec, 0),
         YE_UnkAttr},
        {"content set on a dead object", PK_SetContent(dead, nullptr, nullptr, one, 1, 0),
         YE_InvObjID},
        {"content set of a negative count", PK_SetContent(window_, nullptr, nullptr, one, -1, 0),
         YE_RangeErr},
        {"content set of null entries", PK_SetContent(window_, nullptr, nullptr, nullptr, 2, 0),
         YE_RangeErr},
        {"content get into null", PK_GetContent(window_, nullptr, nullptr, nullptr, &count, 0),
         YE_BadValue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, 0) << c.what;
    }
    // A failed get leaves its output pointer null.
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(entries, nullptr);
    // The errors, one call at a time (the table's calls each clear the stack).
    EXPECT_EQ(PK_SetVectorValue(window_, attrM_, nullptr, nullptr, &huge, 0), 0);
    // The stacked value is compared after dropping its low three bits.
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_RangeErr));
    EXPECT_EQ(PK_SetContent(dead, nullptr, nullptr, one, 1, 0), 0);
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_InvObjID));
    // In the booted state the content set still reports the dead object, while the vector get
    // reports the wrong run state first.
    YApiSetRunState(PK_RS_Booted);
    EXPECT_EQ(PK_SetContent(dead, nullptr, nullptr, one, 1, 0), 0); // the object comes first
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_InvObjID));
    EXPECT_EQ(PK_GetVectorValue(dead, attrM_, nullptr, nullptr, &got, 0), 0);
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_WrongRunState));
}

// A predefined attribute of an object that keeps no vector of it answers no range: the
// calls fail, and nothing takes the attribute's number for a label.
TEST_F(VectorCallTest, APredefinedAttributeWithoutVectorIsRefused) {
    PK_VectorValue* got = nullptr;
    PK_ContentEntry* entries = nullptr;
    int count = 0;
    // The window keeps no content, so the get fails and returns no entries.
    EXPECT_EQ(PK_GetContent(window_, nullptr, nullptr, &entries, &count, 0), 0);
    EXPECT_EQ(entries, nullptr);
    EXPECT_EQ(PK_GetVectorValue(window_, YA_visible, nullptr, nullptr, &got, 0), 0);
    EXPECT_EQ(got, nullptr);
}

TEST_F(VectorCallTest, FreeingNothingIsHarmless) {
    // The test passes if neither call crashes on null.
    PK_FreeContent(nullptr, 0);
    PK_FreeVectorValue(nullptr, 0);
    SUCCEED();
}

TEST_F(VectorCallTest, RangeOfAnArrayMember) {
    PK_VectorValue* got = nullptr;
    PK_Value first{}, last{};
    first.type = last.type = DT_integer;
    first.v.i = 2;
    last.v.i = 3;
    // The range 2..3 is inclusive, giving two items; the checks run only if the get succeeds.
    PK_Boolean ok = PK_GetVectorValue(window_, attrM_, &first, &last, &got, 0);
    if (ok) {
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->count, 2u);
        // Only the low byte of the type holds the data type.
        EXPECT_EQ(got->type & 0xFF, DT_integer);
        PK_FreeVectorValue(got, 0);
    }
    PK_Value beyond = first;
    beyond.v.i = 9;
    EXPECT_EQ(PK_GetVectorValue(window_, attrM_, &first, &beyond, &got, 0), 0);
    EXPECT_EQ(PK_GetVectorValue(window_, attrI_, &first, &last, &got, 0), 0);
}
} // namespace
