// Passed attributes by a class's table, on a table with an object member (the `application`
// class's table has none): a value of the wrong class is refused, references are taken and
// given back as the member changes, moves to another object, is rebased or let go, and a
// member that holds a dying object gives back its own reference.
#include <cstddef>

#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/appl.h"
#include "object/decl/passattr.h"
#include "parsed_dialog.h"

namespace {

// An instance block with one object member and its type word.
struct PassBlock {
    PK_ID member = 0;
    uint32_t type = DT_object;
};
const YPassattrEntry kPassObjectMember = {
    YA_userdata,           DT_object, 0, 0, offsetof(PassBlock, type), offsetof(PassBlock, member),
    &YApplicationClassRec, 0,         0};

PK_ErrorCode PassErr(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}

class PassattrTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse("dialog D\napplication H { }\napplication X { }\napplication Y { }\n"
                        "window W { }\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        holder_ = Find(dialog_, "H");
        // The holder's class as far as the table goes: the application's with one object member.
        cls_ = YApplicationClassRec;
        cls_.passCount = 1;
        cls_.passTable = &kPassObjectMember;
    }
    // Runs `step` on the holder, locked and seen as an object of the test class.
    template <typename Step>
    auto OnHolder(Step step) {
        YObjectLockGuard held(holder_);
        YObjectHeader* h = YHeader(held.object());
        YClassRecord* cls = h->cls;
        h->cls = &cls_;
        auto result = step(held.object());
        h->cls = cls;
        return result;
    }
    int SetMember(PK_ID value, PK_Type type = DT_application) {
        YErrorStackClear();
        return OnHolder([&](void* object) {
            YMessage msg;
            msg.value = YValueId(value, type);
            return YPassattrSet(&kPassObjectMember, object, &block_, &msg, 0);
        });
    }
    PK_ID dialog_ = 0, holder_ = 0;
    YClassRecord cls_{};
    PassBlock block_;
};

TEST_F(PassattrTest, AnObjectMemberHoldsOneReference) {
    const PK_ID x = Find(dialog_, "X"), y = Find(dialog_, "Y"), w = Find(dialog_, "W");
    const int xRefs = YObjectRefCount(x), yRefs = YObjectRefCount(y);
    EXPECT_EQ(SetMember(w, DT_object), 0) << "a window is not an application";
    EXPECT_EQ(TopErrorCode(), PassErr(YE_BadType));
    EXPECT_EQ(SetMember(1, DT_integer), 0);
    EXPECT_EQ(TopErrorCode(), PassErr(YE_BadType));
    ASSERT_EQ(SetMember(x), 1);
    EXPECT_EQ(YObjectRefCount(x), xRefs + 1);

    EXPECT_EQ(OnHolder([&](void* o) { return YPassattrReplaceRef(o, &block_, y, x, 0, 1); }), 1);
    EXPECT_EQ(block_.member, y);
    EXPECT_EQ(YObjectRefCount(x), xRefs);
    EXPECT_EQ(YObjectRefCount(y), yRefs + 1);
    EXPECT_EQ(OnHolder([&](void* o) { return YPassattrReplaceRef(o, &block_, w, x, 0, 1); }), 0)
        << "it no longer holds the old one";

    block_.member = YIdMake(999, YIdObject(y));
    OnHolder([&](void* o) {
        YPassattrRebase(o, &block_);
        return 0;
    });
    EXPECT_EQ(block_.member, y) << "back in the holder's module";
    OnHolder([&](void* o) {
        YPassattrReleaseRefs(o, &block_);
        return 0;
    });
    EXPECT_EQ(block_.member, 0u);
    EXPECT_EQ(YObjectRefCount(y), yRefs);
}

// A member whose object is being destroyed lets it go with the reference the member took,
// whatever identifier the message named.
TEST_F(PassattrTest, ADyingMemberGivesBackItsOwnReference) {
    const PK_ID x = Find(dialog_, "X"), y = Find(dialog_, "Y");
    ASSERT_EQ(SetMember(x), 1);
    const int xRefs = YObjectRefCount(x), yRefs = YObjectRefCount(y);
    YObjectMarkDying(x);
    const int changed =
        OnHolder([&](void* o) { return YPassattrReplaceRef(o, &block_, 0, y, 1, 1); });
    YSlotLiveEntry(x)->flags &= ~YSE_DYING;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(block_.member, 0u);
    EXPECT_EQ(YObjectRefCount(x), xRefs - 1);
    EXPECT_EQ(YObjectRefCount(y), yRefs) << "the identifier of the message keeps its count";
}

} // namespace
