// The soft-key bar: `.text` by key number (sets refused by index, value and range, each shown
// under its own key), keys without a text, and keys that follow the model until set and again
// after a setvoid.
#include <string>

#include "../visfix.h"
#include "object/controls/softkeys.h"

namespace {

// Keys is a model whose keys 3 and 4 show Help and Save. Bar derives from Keys and sets only key
// 4, to Quit. Plain starts with no key set. So Bar's key 3 follows the model while its key 4 does
// not.
constexpr const char* kKeysDialog =
    "dialog D\n"
    "text Help \"Help\";\ntext Save \"Save\";\ntext Quit \"Quit\";\n"
    "model qx_softkeys Keys { .text[3] Help; .text[4] Save; }\n"
    "Keys Bar { .text[4] Quit; }\n"
    "qx_softkeys Plain { }\n";

class SoftkeysTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kKeysDialog);
        // Parse yields 0 when the dialog text is refused, and the assertion ends the test before
        // any lookup runs against it.
        ASSERT_NE(dialog_, 0u);
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Key numbers go in as integer-typed index values; the cases below show 1 and 9 accepted and 0
    // and 10 refused as out of range.
    static YValue Key(int i) { return YValueInt(i, DT_integer); }
    PK_ID dialog_ = 0;
};

TEST_F(SoftkeysTest, SetsByKeyNumber) {
    const PK_ID help = Obj("Help");
    const auto h = static_cast<int32_t>(help);
    // Keys 1 and 9 are the ends that take a text. A void index fails on its type, and 0 and 10
    // fail on the range. A plain integer where a text is wanted fails with cannot-assign.
    const SetCase cases[] = {
        {"Plain", YA_text, Key(1), YValueId(help, DT_text), 1, YErrorIndex{}, "", true, h,
         ".text[1]"},
        {"Plain", YA_text, Key(9), YValueId(help, DT_text), 1, YErrorIndex{}, "", true, h,
         ".text[9]"},
        {"Plain", YA_text, YValue{}, YValueId(help, DT_text), 0, YE_IndexType, "object/qxskeys",
         false, h, ""},
        {"Plain", YA_text, Key(0), YValueId(help, DT_text), 0, YE_IndexRange, "object/qxskeys",
         false, h, ""},
        {"Plain", YA_text, Key(10), YValueId(help, DT_text), 0, YE_IndexRange, "object/qxskeys",
         false, h, ""},
        {"Plain", YA_text, Key(2), YValueInt(5, DT_integer), 0, YE_CannotAssign, "object/qxskeys",
         false, 0, ""},
    };
    for (const SetCase& c : cases) {
        // A refused index cannot be used to read the key back, so the two index-error cases pass
        // key 1 with refusedIndex as the last argument. Every other case reads back under its own
        // index, so the integer refused at key 2 is checked under key 2.
        const bool refusedIndex = c.error == YE_IndexType || c.error == YE_IndexRange;
        CheckSet(c, Obj(c.object), refusedIndex ? Key(1) : c.index, refusedIndex);
    }
}

TEST_F(SoftkeysTest, KeyWithoutATextIsNotSet) {
    // A key that never got a text reads as void.
    EXPECT_EQ(Get(Obj("Plain"), YA_text, nullptr, Key(5)).type, DT_void);
    Get(Obj("Plain"), YA_text, nullptr, Key(5));
    const YErrorRecord* records = nullptr;
    ASSERT_EQ(YErrorStackCount(&records), 1);
    EXPECT_EQ(records[0].code, Code(YE_IndexNotSet));
    // Key 0 lies outside the key range, so a reset there fails with a range error rather than
    // not-set.
    EXPECT_EQ(Reset(Obj("Plain"), YA_text, Key(0)).error, Code(YE_IndexRange));
}

TEST_F(SoftkeysTest, KeysFollowTheModelUntilSet) {
    const PK_ID bar = Obj("Bar"), keys = Obj("Keys");
    bool inherited = false;
    // Bar never set key 3, so it reads the model's Help and reports it as inherited; key 4 is
    // Bar's own Quit.
    EXPECT_EQ(Get(bar, YA_text, &inherited, Key(3)).v.id, Obj("Help"));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(bar, YA_text, &inherited, Key(4)).v.id, Obj("Quit"));
    EXPECT_FALSE(inherited);

    // The updates are drained once after realizing, so the list read later holds only what the two
    // model sets cause.
    Realize(bar);
    Updates();
    // Bar takes the model's new key 3 because it still follows it, keeps its own key 4, and only
    // key 3 is announced.
    ASSERT_EQ(Set(keys, YA_text, YValueId(Obj("Save"), DT_text), Key(3)).result, 1);
    ASSERT_EQ(Set(keys, YA_text, YValueId(Obj("Help"), DT_text), Key(4)).result, 1);
    EXPECT_EQ(Get(bar, YA_text, nullptr, Key(3)).v.id, Obj("Save")); // followed
    EXPECT_EQ(Get(bar, YA_text, nullptr, Key(4)).v.id, Obj("Quit")); // its own
    EXPECT_EQ(Updates(), (std::vector<std::string>{".text[3]"}));

    // Resetting Bar's key 4 drops its own Quit and takes the model's current key 4, which the set
    // above made Help.
    const Outcome reset = Reset(bar, YA_text, Key(4));
    EXPECT_EQ(reset.result, 1);
    EXPECT_TRUE(reset.changed);
    EXPECT_EQ(Get(bar, YA_text, &inherited, Key(4)).v.id, Obj("Help"));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Updates(), (std::vector<std::string>{".text[4]"}));
    // A second reset finds the key already following the model and reports no change.
    EXPECT_FALSE(Reset(bar, YA_text, Key(4)).changed); // inherited already
}
TEST_F(SoftkeysTest, ResourceNoticeShowsEachKeyWithAText) {
    const PK_ID plain = Obj("Plain");
    // The keys are set in the order 7 then 2, yet the notice below announces them in key order.
    for (int key : {7, 2})
        ASSERT_EQ(Set(plain, YA_text, YValueId(Obj("Quit"), DT_text), Key(key)).result, 1);
    Realize(plain);
    Updates();
    YObjectResourceNotify(plain, YA_text);
    EXPECT_EQ(Updates(), (std::vector<std::string>{".text[2]", ".text[7]"}));
    // A font resource notice announces nothing on the key bar.
    YObjectResourceNotify(plain, YA_font);
    EXPECT_TRUE(Updates().empty());
}

TEST_F(SoftkeysTest, ReplacedTextIsShownUnderItsKey) {
    const PK_ID bar = Obj("Bar");
    Realize(bar);
    Updates();
    int32_t remaining = 0;
    // Quit is held only by Bar's key 4, so replacing it with Save changes that key and announces
    // it alone.
    YObjectReplaceRef(bar, Obj("Quit"), Obj("Save"), &remaining, 0, 0);
    EXPECT_EQ(Get(bar, YA_text, nullptr, Key(4)).v.id, Obj("Save"));
    EXPECT_EQ(Updates(), (std::vector<std::string>{".text[4]"}));
}
} // namespace
