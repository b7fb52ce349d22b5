// The class `operable` in dialogs read from script text: `.active`, `.function` and
// `.accelerator` by the rules of every class part, following a model, a function named
// through a link, and the callback a function gives for an event.
#include "../linkfix.h"
#include "../visfix.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "rule/event/evqueue.h"

namespace {

const char* const kOpDialog = "dialog D\n"
                              "color C black;\n"
                              "accelerator A alt + 'q';\n"
                              "function callback OnSel() for select;\n"
                              "function Plain();\n"
                              "model pushbutton M { }\n"
                              "window W { pushbutton B { } M I { } }\n";

class OperableTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        d_ = Parse(kOpDialog);
        ASSERT_NE(d_, 0u) << ErrWin();
        b_ = Find(d_, "W.B");
        i_ = Find(d_, "W.I");
        for (const char* name : {"C", "A", "OnSel", "Plain", "M"})
            ASSERT_NE(Named(name), 0u) << name;
        ASSERT_TRUE(b_ && i_);
    }
    PK_ID Named(const char* name) const {
        PK_ID label = YLabelLookup(YIdModuleObject(d_), name);
        return label ? YLabelResolve(label, 0) : 0;
    }
    // A link of the dialog standing for `partner` (0: not connected), held by the dialog
    // until Drop.
    PK_ID Link(PK_ID partner) { return LinkTo(d_, partner); }
    void Drop(PK_ID link) {
        YObjectUnref(link, d_);
        EXPECT_FALSE(YObjectIsLive(link));
    }
    // The callback `.SetupEvent` names for an event of `b_` with these bits.
    PK_ID Callback(uint32_t bits, PK_CallBackArgs* args) {
        YEventRecord record;
        record.bits = bits;
        record.id = b_;
        record.i = 4;
        PK_ID callback = 0, content = 0;
        PK_ContentArgs contentArgs{};
        YSetupEventRequest request{&record, &callback, &content, args, &contentArgs};
        EXPECT_EQ(YObjectQuery(b_, YA_SetupEvent, reinterpret_cast<intptr_t>(&request)), 0);
        return callback;
    }
    PK_ID d_ = 0, b_ = 0, i_ = 0;
};

TEST_F(OperableTest, SetsCheckTheirInputAndReportChanges) {
    const PK_ID c = Named("C"), a = Named("A"), plain = Named("Plain");
    Realize(b_);
    const YValue none;
    const struct {
        const char* what;
        PK_Attribute attr;
        YValue value, index;
        int result;
        YErrorIndex error;
        bool ownError; // raised with the class's tag (else by the assignment)
        bool changed;
        uint32_t queued;
    } cases[] = {
        {"active on", YA_active, YValueInt(1, DT_boolean), none, 1, YE_XXXX, false, true, 10},
        {"active again", YA_active, YValueInt(1, DT_boolean), none, 1, YE_XXXX, false, false, 0},
        {"active integer", YA_active, YValueInt(1), none, 0, YE_TypeClash, true, false, 0},
        {"active indexed", YA_active, YValueInt(1, DT_boolean), YValueInt(2), 0, YE_IndexType, true,
         false, 0},
        {"function", YA_function, YValueId(plain, DT_function), none, 1, YE_XXXX, false, true,
         YA_function},
        {"function a colour", YA_function, YValueId(c, DT_color), none, 0, YE_TypeClash, false,
         false, 0},
        {"accelerator", YA_accelerator, YValueId(a, DT_accelerator), none, 1, YE_XXXX, false, true,
         YA_accelerator},
        {"accelerator indexed", YA_accelerator, YValueId(a, DT_accelerator), YValueInt(1), 0,
         YE_IndexType, true, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        YiHeadlessCalls().clear();
        Outcome o = Set(b_, k.attr, k.value, k.index);
        EXPECT_EQ(o.result, k.result);
        EXPECT_EQ(o.changed, k.changed);
        if (k.error != YE_XXXX) {
            EXPECT_NE(o.error, 0u);
            if (k.ownError) {
                EXPECT_EQ(o.error, Code(k.error));
                EXPECT_EQ(o.module, "object/operable");
            }
        }
        YWsiFlush();
        std::vector<std::string> queued;
        if (k.queued) queued.push_back(Call(b_, k.queued, 1));
        EXPECT_EQ(Calls("setval"), queued);
    }
    bool inherited = true;
    EXPECT_TRUE(IsOn(Get(b_, YA_active, &inherited)));
    EXPECT_FALSE(inherited);
    YValue fn = Get(b_, YA_function, &inherited);
    EXPECT_EQ(fn.type, DT_function);
    EXPECT_EQ(fn.v.id, plain);
    EXPECT_FALSE(inherited);
    YValue accel = Get(b_, YA_accelerator, &inherited);
    EXPECT_EQ(accel.type, DT_accelerator);
    EXPECT_EQ(accel.v.id, a);
    EXPECT_FALSE(inherited);
}

// An instance takes its model's values until it sets its own; a setvoid takes them back.
TEST_F(OperableTest, InstancesFollowTheirModel) {
    const PK_ID m = Named("M"), a = Named("A");
    bool inherited = false;
    EXPECT_FALSE(IsOn(Get(i_, YA_active, &inherited)));
    EXPECT_TRUE(inherited);
    ASSERT_EQ(Set(m, YA_active, YValueInt(1, DT_boolean)).result, 1);
    ASSERT_EQ(Set(m, YA_accelerator, YValueId(a, DT_accelerator)).result, 1);
    EXPECT_TRUE(IsOn(Get(i_, YA_active, &inherited)));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(i_, YA_accelerator, &inherited).v.id, a);
    EXPECT_TRUE(inherited);

    ASSERT_EQ(Set(i_, YA_active, YValueInt(0, DT_boolean)).result, 1);
    ASSERT_EQ(Set(i_, YA_accelerator, YValueId(0, DT_accelerator)).result, 1);
    ASSERT_EQ(Set(m, YA_active, YValueInt(1, DT_boolean)).result, 1);
    EXPECT_FALSE(IsOn(Get(i_, YA_active, &inherited)));
    EXPECT_FALSE(inherited);
    EXPECT_EQ(Get(i_, YA_accelerator).v.id, 0u);

    Outcome back = Reset(i_, YA_active);
    EXPECT_EQ(back.result, 1);
    EXPECT_TRUE(back.changed);
    EXPECT_TRUE(IsOn(Get(i_, YA_active, &inherited)));
    EXPECT_TRUE(inherited);
    EXPECT_FALSE(Reset(i_, YA_active).changed);
    EXPECT_TRUE(Reset(i_, YA_accelerator).changed);
    EXPECT_EQ(Get(i_, YA_accelerator).v.id, a);
}

// `.function` names the function behind a link; a link whose import is not connected yet
// is answered as it is.
TEST_F(OperableTest, TheFunctionBehindALinkIsAnswered) {
    const PK_ID plain = Named("Plain");
    const PK_ID bound = Link(plain), loose = Link(0);
    ASSERT_TRUE(bound && loose) << ErrWin();
    ASSERT_EQ(Set(b_, YA_function, YValueId(bound, DT_link)).result, 1);
    YValue fn = Get(b_, YA_function);
    EXPECT_EQ(fn.type, DT_function);
    EXPECT_EQ(fn.v.id, plain);
    ASSERT_EQ(Set(b_, YA_function, YValueId(loose, DT_link)).result, 1);
    EXPECT_EQ(Get(b_, YA_function).v.id, loose);
    ASSERT_EQ(Set(b_, YA_function, YValueId(0, DT_function)).result, 1);
    Drop(bound);
    Drop(loose);
}

// A callback function is named for the events it is declared for; a function of another
// kind is reported and named for none.
TEST_F(OperableTest, SetupEventNamesCallbacksOnly) {
    const PK_ID onSel = Named("OnSel"), plain = Named("Plain");
    PK_CallBackArgs args{};
    EXPECT_EQ(Callback(YEB_SELECT, &args), 0u) << "no function";
    ASSERT_EQ(Set(b_, YA_function, YValueId(onSel, DT_function)).result, 1);
    EXPECT_EQ(Callback(YEB_SELECT | YEB_KEY, &args), onSel);
    EXPECT_EQ(args.evbits, uint32_t{YEB_SELECT | YEB_KEY});
    EXPECT_EQ(args.object, b_);
    EXPECT_EQ(args.index, 4);
    EXPECT_EQ(Callback(YEB_KEY, &args), 0u) << "not declared for key";
    const PK_ID link = Link(onSel);
    ASSERT_EQ(Set(b_, YA_function, YValueId(link, DT_link)).result, 1);
    EXPECT_EQ(Callback(YEB_SELECT, &args), onSel) << "through a link";

    ASSERT_EQ(Set(b_, YA_function, YValueId(plain, DT_function)).result, 1);
    EXPECT_EQ(Callback(YEB_SELECT, &args), 0u);
    EXPECT_NE(Log().find("not usable for callback"), std::string::npos) << Log();
    Drop(link);
}

// The references are counted while stored and let go when the object goes.
TEST_F(OperableTest, ReferencesAreLetGoWithTheObject) {
    const PK_ID a = Named("A"), plain = Named("Plain");
    const int accel = YObjectRefCount(a), fn = YObjectRefCount(plain);
    ASSERT_EQ(Set(b_, YA_accelerator, YValueId(a, DT_accelerator)).result, 1);
    ASSERT_EQ(Set(b_, YA_function, YValueId(plain, DT_function)).result, 1);
    EXPECT_EQ(YObjectRefCount(a), accel + 1);
    EXPECT_EQ(YObjectRefCount(plain), fn + 1);
    ASSERT_EQ(YObjectDelete(b_, 1, 1, 0, 1), 1);
    EXPECT_EQ(YObjectRefCount(a), accel);
    EXPECT_EQ(YObjectRefCount(plain), fn);
}

} // namespace
