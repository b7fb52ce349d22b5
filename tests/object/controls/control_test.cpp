// Control objects: the table of sets with their errors, the one visible child, the values an
// instance takes from its model, the client-mode hand-through to a control function put in
// the class record for the test, and the generic member store in server mode.
#include <string>
#include <vector>

#include "../visfix.h"
#include "object/controls/control.h"
#include "object/core/enums.h"
#include "object/core/label.h"
#include "object/core/names.h"

namespace {

constexpr const char* kControlDialog = "dialog D\n"
                                       "control C { edittext E { } }\n"
                                       "control N { }\n"
                                       "control K { .mode mode_client; integer Extra := 5;\n"
                                       "  statictext T { } }\n"
                                       "control V { .mode mode_server; integer Extra := 5; }\n"
                                       "model control M { .uuid \"{M}\"; statictext S { } }\n"
                                       "M I { }\n";

// Each test parses kControlDialog afresh in SetUp, so no set made in one test is seen by another.
class ControlTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kControlDialog);
        // A fatal failure here ends SetUp, and googletest then skips the test body; ErrWin() shows
        // why the parse gave 0.
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Reads the control part straight from the object's record, so a test can compare the stored
    // child with what Get reports; it dereferences without a check, so the id must name a live
    // control.
    static const YControlPart& Part(PK_ID id) {
        return *YControlPartOf(static_cast<const void*>(YObjectPeek(id)));
    }
    PK_ID dialog_ = 0;
};

TEST_F(ControlTest, ANewControlHasTheDefaults) {
    const PK_ID n = Obj("N");
    ASSERT_NE(n, 0u);
    bool inherited = false;
    // N sets no mode, so the enum comes from the class: YCTL_MODE_NONE, flagged as inherited.
    const YValue mode = Get(n, YA_mode, &inherited);
    EXPECT_EQ(mode.type, DT_enum);
    EXPECT_EQ(mode.v.i, YCTL_MODE_NONE);
    EXPECT_TRUE(inherited);
    for (PK_Attribute a : {YA_uuid, YA_interfaceid, YA_name}) {
        const YValue s = Get(n, a, &inherited);
        EXPECT_EQ(s.type, DT_string);
        EXPECT_STREQ(s.v.s, "");
        EXPECT_TRUE(inherited) << YAttributeName(a);
    }
    EXPECT_EQ(Part(n).child, 0u);
    // The child count is asked through YA_count with the attribute YA_child as its index: 0 for
    // the empty N, 1 for C with its edittext.
    EXPECT_EQ(Get(n, YA_count, nullptr, YValueInt(YA_child, DT_attribute)).v.i, 0);
    EXPECT_EQ(Get(Obj("C"), YA_count, nullptr, YValueInt(YA_child, DT_attribute)).v.i, 1);
}

TEST_F(ControlTest, TheTableOfSets) {
    // A value-initialized YValue stands for "no index" in the rows below.
    const YValue none{};
    const char* tag = "object/control";
    // The rows run in order on the same object, so each row reads back what earlier rows left: the
    // refused modes read back 430, the accepted 432 is repeated and the repeat expects false and
    // no update string, and the refused connect keeps the 1 set just before it.
    const SetCase kCases[] = {
        {"N", YA_mode, none, YValueInt(433, DT_enum), 0, YE_RangeErr, tag, false, 430, ""},
        {"N", YA_mode, none, YValueInt(429, DT_enum), 0, YE_RangeErr, tag, false, 430, ""},
        {"N", YA_mode, none, YValueInt(431), 0, YE_TypeClash, tag, false, 430, ""},
        {"N", YA_mode, YValueInt(1), YValueInt(431, DT_enum), 0, YE_IndexType, tag, false, 430, ""},
        {"N", YA_mode, none, YValueInt(432, DT_enum), 1, {}, "", true, 432, ".mode[0]"},
        {"N", YA_mode, none, YValueInt(432, DT_enum), 1, {}, "", false, 432, ""},
        {"N", YA_connect, none, YValueInt(1, DT_boolean), 1, {}, "", true, 1, ".connect[0]"},
        {"N", YA_connect, none, YValueInt(1), 0, YE_TypeClash, tag, false, 1, ""},
        {"N", YA_container, none, YValueInt(1), 0, YE_SetNotAllowed, tag, false, 0, ""},
        {"N", YA_active, none, YValueStr("x"), 0, YE_TypeClash, tag, false, 0, ""},
    };
    // The last argument stays empty for every row here.
    for (const SetCase& c : kCases) CheckSet(c, Obj(c.object), YValue{});
}

// The identifiers: strings only, copied, changed only by another text; `.active` has no
// inherited bit; `.verb` and `.verbtext` take their kinds under an item number and do nothing.
TEST_F(ControlTest, IdentifiersActiveAndVerbs) {
    const PK_ID n = Obj("N");
    Realize(n);
    // Drains the updates left by realizing, so the next Updates() holds only what the uuid set
    // caused.
    Updates();
    Outcome o = Set(n, YA_uuid, YValueStr("{1234}"));
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(o.changed);
    EXPECT_EQ(Updates(), std::vector<std::string>{".uuid[0]"});
    bool inherited = true;
    EXPECT_STREQ(Get(n, YA_uuid, &inherited).v.s, "{1234}");
    EXPECT_FALSE(inherited);
    // The same string again is stored without change, so the set reports changed as false.
    EXPECT_FALSE(Set(n, YA_uuid, YValueStr("{1234}")).changed);
    EXPECT_EQ(Set(n, YA_name, YValueInt(3)).error, Code(YE_TypeClash));
    // Identifiers take no index: a string under index 1 is refused with YE_IndexType.
    EXPECT_EQ(Set(n, YA_name, YValueStr("a"), YValueInt(1)).error, Code(YE_IndexType));
    EXPECT_EQ(Set(n, YA_active, YValueInt(1, DT_boolean)).result, 1);
    EXPECT_TRUE(IsOn(Get(n, YA_active, &inherited)));
    EXPECT_FALSE(inherited);

    // `.verb` is accepted only under an item index; without one the set fails with YE_IndexType.
    EXPECT_EQ(Set(n, YA_verb, YValueId(0, DT_rule), YValueInt(1)).result, 1);
    EXPECT_EQ(Set(n, YA_verb, YValueId(0, DT_rule)).error, Code(YE_IndexType));
    // Under an index `.verbtext` takes a string, not a rule; the string under index 2 is accepted,
    // yet the get under index 2 answers DT_void, so nothing is kept.
    EXPECT_EQ(Set(n, YA_verbtext, YValueId(0, DT_rule), YValueInt(1)).error, Code(YE_TypeClash));
    EXPECT_EQ(Set(n, YA_verbtext, YValueStr("Open"), YValueInt(2)).result, 1);
    EXPECT_EQ(Get(n, YA_verbtext, nullptr, YValueInt(2)).type, DT_void);

    // Back to the class defaults.
    Reset(n, YA_uuid);
    // After the reset the uuid reads the class default again and is flagged as inherited.
    EXPECT_STREQ(Get(n, YA_uuid, &inherited).v.s, "");
    EXPECT_TRUE(inherited);
}

TEST_F(ControlTest, OneVisibleChildAndNoWindow) {
    const PK_ID c = Obj("C"), e = Obj("C.E");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(Part(c).child, e);
    EXPECT_EQ(Get(c, YA_child).v.id, e);
    // Index 1 names the one child; index 2 lies past it and answers DT_void.
    EXPECT_EQ(Get(c, YA_child, nullptr, YValueInt(1)).v.id, e);
    EXPECT_EQ(Get(c, YA_child, nullptr, YValueInt(2)).type, DT_void);
    EXPECT_EQ(Get(e, YA_parent).v.id, c);

    // A second child is refused for both classes; only for the statictext is the top error code
    // checked, and the window case needs only some error on the stack.
    for (YClassRecord* cls : {&YStatictextClassRec, &YWindowClassRec}) {
        SCOPED_TRACE(cls->name);
        // Clears the stack so the count below holds only the errors of this creation.
        YErrorStackClear();
        YCreateArgs args;
        args.cls = cls;
        args.module = dialog_;
        args.parent = c;
        EXPECT_EQ(YObjectCreate(&args), 0u);
        const YErrorRecord* top = nullptr;
        // Returns how many error records are stacked and points top at them.
        const int n = YErrorStackCount(&top);
        ASSERT_GT(n, 0);
        if (cls == &YStatictextClassRec) {
            EXPECT_EQ(top[0].code, Code(YE_OnlyOneChild)) << top[n - 1].module;
        }
        EXPECT_EQ(Part(c).child, e) << "the child stays";
    }

    // A deleted child leaves the control empty; a new one is taken then.
    ASSERT_TRUE(YObjectDelete(e, 0, 1, 0, 1));
    EXPECT_EQ(Part(c).child, 0u);
    YCreateArgs args;
    args.cls = &YStatictextClassRec;
    args.module = dialog_;
    args.parent = c;
    const PK_ID text = YObjectCreate(&args);
    ASSERT_NE(text, 0u) << ErrWin();
    EXPECT_EQ(Part(c).child, text);
}

// An instance follows its model's identifier until it has its own, and gets its own copy of
// the model's child.
TEST_F(ControlTest, AnInstanceFollowsItsModel) {
    const PK_ID m = Obj("M"), i = Obj("I");
    ASSERT_NE(i, 0u);
    bool inherited = false;
    EXPECT_STREQ(Get(i, YA_uuid, &inherited).v.s, "{M}");
    EXPECT_TRUE(inherited);
    // While the instance inherits, a change of the model's uuid shows through it at once.
    ASSERT_EQ(Set(m, YA_uuid, YValueStr("{M2}")).result, 1);
    EXPECT_STREQ(Get(i, YA_uuid).v.s, "{M2}");
    // An own value shields the instance: the later {M3} on the model does not reach it.
    ASSERT_EQ(Set(i, YA_uuid, YValueStr("{own}")).result, 1);
    ASSERT_EQ(Set(m, YA_uuid, YValueStr("{M3}")).result, 1);
    EXPECT_STREQ(Get(i, YA_uuid, &inherited).v.s, "{own}");
    EXPECT_FALSE(inherited);
    // The reset makes it follow again, and it reads the model's latest value, {M3}, not the {M2}
    // it saw before.
    Reset(i, YA_uuid);
    EXPECT_STREQ(Get(i, YA_uuid, &inherited).v.s, "{M3}");
    EXPECT_TRUE(inherited);
}

// What the control function in the class record was asked, and what it answers.
struct FakeControl {
    struct Request {
        int request;
        std::vector<YValue> args;
    };
    static std::vector<Request>& Log() {
        // A function-local static, built on first use; each fixture SetUp clears it.
        static std::vector<Request> log;
        return log;
    }
    static intptr_t Answer(void*, int request, intptr_t arg) {
        // The request's arguments arrive as a YControlCall pointer packed into arg.
        auto* call = reinterpret_cast<YControlCall*>(arg);
        Log().push_back({request, std::vector<YValue>(call->args, call->args + call->count)});
        call->result = YValueInt(77);
        return request == YCTL_REQ_SET ? 0 : 1;
    }
};

// Swaps the control class record's controlfunc for the fake in SetUp and puts the saved one back
// in TearDown; the record is global, so without the restore every later test would reach the fake.
class ControlCallTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        saved_ = YControlClassRec.controlfunc;
        YControlClassRec.controlfunc = FakeControl::Answer;
        FakeControl::Log().clear();
    }
    void TearDown() override {
        YControlClassRec.controlfunc = saved_;
        ControlTest::TearDown();
    }
    // The attribute id of the user member Extra, found through the dialog's label table.
    PK_Attribute Extra() { return YLabelLookup(dialog_, "Extra"); }
    YControlFunc saved_ = nullptr;
};

// In client mode the member's get, set and reset go to the embedded control with the
// attribute, the index and the value; a refused set still succeeds, reporting false.
TEST_F(ControlCallTest, ClientModeHandsMembersThrough) {
    const PK_ID k = Obj("K");
    const PK_Attribute extra = Extra();
    ASSERT_TRUE(YAttrIsUser(extra));
    EXPECT_EQ(Get(k, extra).v.i, 77);
    // The fake returns 0 for a set, yet the set still reports 1.
    EXPECT_EQ(Set(k, extra, YValueInt(9), YValueInt(2)).result, 1) << "refused, yet it succeeds";
    EXPECT_EQ(Set(k, extra, YValueInt(9)).result, 1);
    Reset(k, extra);

    const auto& log = FakeControl::Log();
    // Four requests: the get, the two sets and the reset.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].request, YCTL_REQ_GET);
    ASSERT_EQ(log[0].args.size(), 1u);
    EXPECT_EQ(log[0].args[0].type, DT_attribute);
    EXPECT_EQ(log[0].args[0].v.u, extra);
    EXPECT_EQ(log[1].request, YCTL_REQ_SET);
    // A set carries the attribute, then the index, then the value.
    ASSERT_EQ(log[1].args.size(), 3u);
    EXPECT_EQ(log[1].args[1].v.i, 2) << "the index";
    EXPECT_EQ(log[1].args[2].v.i, 9) << "the value";
    EXPECT_EQ(log[3].request, YCTL_REQ_RESET);
    EXPECT_EQ(log[3].args.size(), 1u);

    // Predefined attributes stay the control's own.
    EXPECT_EQ(Get(k, YA_mode).v.i, YCTL_MODE_CLIENT);
    EXPECT_EQ(log.size(), 4u);
}

// In server mode Extra lives in the object's own store: the initial 5 reads back, a 6 replaces it,
// and the control function is never called.
TEST_F(ControlCallTest, ServerModeKeepsMembersInTheStore) {
    const PK_ID v = Obj("V");
    const PK_Attribute extra = Extra();
    EXPECT_EQ(Get(v, extra).v.i, 5);
    EXPECT_EQ(Set(v, extra, YValueInt(6)).result, 1);
    EXPECT_EQ(Get(v, extra).v.i, 6);
    EXPECT_TRUE(FakeControl::Log().empty());
}

TEST_F(ControlCallTest, ClientModeCallsMethodsThrough) {
    const PK_ID k = Obj("K");
    const PK_Attribute method = Extra() + 0; // any user-defined identifier names a method here
    YValue args[2] = {YValueInt(1), YValueStr("two")};
    YValue result;
    // Two arguments go in; the result is the fake's 77.
    EXPECT_EQ(YObjectCallMethod(k, method, 2, args, &result, 0), 1);
    EXPECT_EQ(result.v.i, 77);
    const auto& log = FakeControl::Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request, YCTL_REQ_METHOD);
    // The method id comes first, as DT_method, followed by the two arguments, so "two" is the
    // third entry.
    ASSERT_EQ(log[0].args.size(), 3u);
    EXPECT_EQ(log[0].args[0].type, DT_method);
    EXPECT_STREQ(log[0].args[2].v.s, "two");
}

} // namespace
