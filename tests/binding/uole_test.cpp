// The automation entries: 0 for success and 1 for failure; the run states 2 to 4 only (also for
// the attribute calls); an index pair from two integers; a named rule called with its
// arguments and its result handed out; and the call lines in the trace.
#include <string>

#include "fcallfix.h"
#include "file/runenv.h"
#include "object/core/label.h"
#include "pk.h"
#include "pkvalue.h"

namespace {

const char* const kOleDialog = "dialog D\n"
                               "window W\n{\n"
                               "    tablefield T { .rowcount 4; .colcount 4;\n"
                               "        .content[2,3] \"two-three\"; }\n"
                               "    integer Count := 4;\n"
                               "    rule string Greet(string Who)\n    {\n"
                               "        return \"hi \" + Who;\n    }\n"
                               "}\n";

class OleEntryTest : public FcallTest {
  protected:
    void SetUp() override {
        FcallTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
        dialog_ = Parse(kOleDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        t_ = Find(dialog_, "W.T");
        // The window's named-rule vector must hold exactly one entry, Greet, and its id becomes
        // the method argument of the CallMethod tests.
        auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(w_, YA_NamedRuleVec, 0));
        ASSERT_TRUE(vec && vec->count == 1);
        greet_ = vec->data[0];
    }
    void TearDown() override {
        // Tests leave the run state changed (RunStates ends in the message-loop state), so it is
        // put back before the base fixture tears down.
        YApiSetRunState(PK_RS_Initialized);
        FcallTest::TearDown();
    }
    PK_ID dialog_ = 0, w_ = 0, t_ = 0, greet_ = 0;
};

// Two integers make the index pair [2,3]; three indexes, or two of another kind, fail.
TEST_F(OleEntryTest, GetAttrWithAnIndexPair) {
    // The third integer is only read when the count is 3; that case must fail, because content
    // takes a pair of indexes only.
    PK_Value pair[3] = {PkInt(2), PkInt(3), PkInt(1)};
    PK_Value value{};
    // The automation entries answer 0 for success, unlike the other interface calls, which answer
    // 1.
    ASSERT_EQ(PK_OLE_GetAttr(t_, YA_content, 2, pair, &value, 0), 0L) << Log();
    ASSERT_EQ(value.type, DT_string);
    EXPECT_STREQ(value.v.s, "two-three");
    EXPECT_EQ(PK_OLE_GetAttr(t_, YA_content, 3, pair, &value, 0), 1L);
    PK_Value mixed[2] = {PkInt(2), PkStr("3")};
    EXPECT_EQ(PK_OLE_GetAttr(t_, YA_content, 2, mixed, &value, 0), 1L);
    // A negative count, or a count of 2 with no index array, fails instead of being read as no
    // index.
    EXPECT_EQ(PK_OLE_GetAttr(t_, YA_content, -1, pair, &value, 0), 1L);
    EXPECT_EQ(PK_OLE_GetAttr(t_, YA_content, 2, nullptr, &value, 0), 1L);
}

TEST_F(OleEntryTest, SetAttrWritesThroughTheStore) {
    PK_Value pair[2] = {PkInt(1), PkInt(4)};
    PK_Value text = PkStr("new");
    // Setting through the pair [1,4] is then read back through the same pair, so the get sees what
    // the store wrote.
    ASSERT_EQ(PK_OLE_SetAttr(t_, YA_content, 2, pair, &text, 0), 0L) << Log();
    PK_Value value{};
    ASSERT_EQ(PK_OLE_GetAttr(t_, YA_content, 2, pair, &value, 0), 0L);
    EXPECT_STREQ(value.v.s, "new");
    // Count is found as a label of the dialog and read unindexed, with count 0 and a null index
    // array.
    const PK_Attribute count = YLabelLookup(dialog_, "Count");
    PK_Value five = PkInt(5);
    ASSERT_EQ(PK_OLE_SetAttr(w_, count, 0, nullptr, &five, 0), 0L);
    ASSERT_EQ(PK_OLE_GetAttr(w_, count, 0, nullptr, &value, 0), 0L);
    EXPECT_EQ(value.v.i, 5);
    // A null value pointer fails the set.
    EXPECT_EQ(PK_OLE_SetAttr(w_, count, 0, nullptr, nullptr, 0), 1L);
}

TEST_F(OleEntryTest, CallMethodRunsTheRule) {
    PK_Value who = PkStr("you");
    // Integer 9 is preset so the check below shows the result really was replaced by the rule's
    // string.
    PK_Value result = PkInt(9);
    ASSERT_EQ(PK_OLE_CallMethod(w_, greet_, 1, &who, &result), 0L) << Log();
    ASSERT_EQ(result.type, DT_string);
    EXPECT_STREQ(result.v.s, "hi you");
    // A dead rule, or an object that is no rule, fails without an error.
    EXPECT_EQ(PK_OLE_CallMethod(w_, YIdMake(YIdModule(dialog_), 999), 0, nullptr, &result), 1L);
    // A failed call leaves the result void, not the preset or an earlier value.
    EXPECT_EQ(result.type, DT_void);
    EXPECT_EQ(PK_OLE_CallMethod(w_, t_, 0, nullptr, &result), 1L);
    // Neither failed call put anything on the error stack.
    EXPECT_EQ(YErrorStackCount(nullptr), 0);
}

// All three refuse outside the run states 2 to 4 (the attribute calls as well).
TEST_F(OleEntryTest, RunStates) {
    PK_Value pair[2] = {PkInt(2), PkInt(3)};
    PK_Value value{};
    PK_Value who = PkStr("x");
    for (PK_RunState state : {PK_RS_Booted, PK_RS_FormatFunction, PK_RS_InputHandler}) {
        SCOPED_TRACE(int{state});
        YApiSetRunState(state);
        EXPECT_EQ(PK_OLE_GetAttr(t_, YA_content, 2, pair, &value, 0), 1L);
        // One refusal puts exactly one error on the stack; the code read after all three refusals
        // is WrongRunState.
        EXPECT_EQ(YErrorStackCount(nullptr), 1);
        EXPECT_EQ(PK_OLE_SetAttr(t_, YA_content, 2, pair, &who, 0), 1L);
        EXPECT_EQ(PK_OLE_CallMethod(w_, greet_, 1, &who, &value), 1L);
        PK_ErrorCode code = 0;
        ASSERT_EQ(YErrorStackCodes(&code, 1), 1);
        EXPECT_EQ(code, YErrorCode(YE_WrongRunState, YSEV_E));
    }
    // The system message-loop state is inside the accepted range, so the same get succeeds there.
    YApiSetRunState(PK_RS_SysMessageLoop);
    EXPECT_EQ(PK_OLE_GetAttr(t_, YA_content, 2, pair, &value, 0), 0L);
}

TEST_F(OleEntryTest, CallLinesInTheTrace) {
    CaptureTrace();
    PK_Value pair[2] = {PkInt(2), PkInt(3)};
    PK_Value value{};
    PK_OLE_GetAttr(t_, YA_content, 2, pair, &value, 0);
    const std::string trace = Trace();
    EXPECT_NE(trace.find("PK_OLE_GetAttr ("), std::string::npos) << trace;
    // The call line shows the index count 2 followed by the index values 2 and 3.
    EXPECT_NE(trace.find(", 2, 2, 3, @"), std::string::npos) << trace;
    EXPECT_NE(trace.find("PK_OLE_GetAttr() = 0"), std::string::npos) << trace;
}

} // namespace
