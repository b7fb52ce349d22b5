// The binding code written for tests/gencode/order.dlg, compiled into this program with the
// application function of app.cpp: the glue binds the record function, a rule calls it with
// the record, the function sees the record as its structure and its changes come back to
// the record.
#include <fstream>
#include <sstream>

#include "app.h"
#include "fcallfix.h"
#include "file/runenv.h"
#include "glue.h" // the record structures that bind.h names

#include "bind.h"

namespace {

class GencodeTest : public FcallTest {
  protected:
    void SetUp() override {
        FcallTest::SetUp();
        // Each test runs in the main-loop run state; the state found before is kept in old_ and
        // put back in TearDown before the fixture's own teardown.
        old_ = YApiSetRunState(PK_RS_MainLoop);
        // appSeen is a global that Fill and Touch write, so it is reset for every test.
        appSeen = AppSeen{};
    }
    void TearDown() override {
        YApiSetRunState(old_);
        FcallTest::TearDown();
    }
    static std::string DialogText() {
        // Reads the whole dialog file named by PK_GENCODE_DIALOG; a file that cannot be opened
        // yields an empty string.
        std::ifstream in(PK_GENCODE_DIALOG);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    YValue Member(PK_ID record, const char* name, int index = 0) {
        const PK_ID attr = YLabelLookup(YIdModuleObject(record), name);
        // An index of 0 passes no index at all, so array members are addressed from 1, as the Qty
        // loop does.
        YValue at = YValueInt(index, DT_integer);
        YValue v{};
        YObjectGetValue(record, attr, nullptr, index ? &at : nullptr, &v, 0);
        return v;
    }
    void SetMember(PK_ID record, const char* name, YValue value, int index = 0) {
        const PK_ID attr = YLabelLookup(YIdModuleObject(record), name);
        YValue at = YValueInt(index, DT_integer);
        ASSERT_TRUE(YObjectSetValue(record, attr, nullptr, index ? &at : nullptr, &value, 0, 0, 0))
            << name << Log();
    }
    unsigned old_ = 0;
};

TEST_F(GencodeTest, ARuleCallsTheRecordFunctionThroughTheGlue) {
    const PK_ID d = Parse(DialogText());
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    const PK_ID order = Child(d, "Order");
    const PK_ID ship = Find(d, "Order.Ship");
    ASSERT_NE(ship, 0u);
    SetMember(order, "Name", YValueStr("Abc"));
    // Qty becomes 1, 2, 3; the expected results 12 and 4, 6 mean the rule calls Fill with times 2:
    // each is doubled and 2 + 4 + 6 is returned.
    for (int k = 1; k <= 3; ++k) SetMember(order, "Qty", YValueInt(k, DT_integer), k);
    SetMember(order, "Urgent", YValueInt(1, DT_boolean));
    SetMember(ship, "Street", YValueStr("Main"));
    SetMember(ship, "Zip", YValueInt(1000, DT_integer));
    ASSERT_TRUE(RecInitD(d)) << Log();
    ASSERT_TRUE(BindFunctions_D(d, 0, 0)) << Log();

    // W has two named rules: the first reaches Fill, the second Touch, as the two tests show.
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(Child(d, "W"), YA_NamedRuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 2);
    PK_ID self = Child(d, "W");
    YValue result{};
    ASSERT_TRUE(YEvalCallRule(vec->data[0], &self, 0, nullptr, &result)) << Log();
    EXPECT_EQ(ShowValue(result), "12") << "2 + 4 + 6";

    EXPECT_EQ(appSeen.calls, 1);
    EXPECT_EQ(appSeen.name, "Abc");
    // appSeen keeps the values from before Fill changed them; record index 1 is qty[0] of the
    // structure.
    EXPECT_EQ(appSeen.qty[0], 1);
    EXPECT_EQ(appSeen.qty[2], 3);
    EXPECT_EQ(appSeen.urgent, 1);
    EXPECT_EQ(appSeen.street, "Main") << "the nested record";
    EXPECT_EQ(appSeen.zip, 1000);

    // Fill's changes come back to the record: Name becomes "Changed", Urgent 1 turns to 0 and Zip
    // 1000 to 1001.
    EXPECT_EQ(ShowValue(Member(order, "Name")), "\"Changed\"");
    EXPECT_EQ(Member(order, "Qty", 2).v.i, 4);
    EXPECT_EQ(Member(order, "Qty", 3).v.i, 6);
    EXPECT_EQ(Member(order, "Urgent").v.i, 0);
    EXPECT_EQ(Member(ship, "Zip").v.i, 1001);
}

} // namespace

namespace {

// A record with every member datatype the generator knows is handed over as well.
TEST_F(GencodeTest, EveryMemberDatatypeReachesTheStructure) {
    const PK_ID d = Parse(DialogText());
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    const PK_ID kinds = Child(d, "Kinds");
    YValue cell{};
    cell.type = DT_index;
    // The index cell (2, 5) arrives as Ix.first and Ix.second.
    cell.v.idx = {2, 5};
    SetMember(kinds, "Ix", cell);
    // Ob points at the Kinds record itself, so Touch sees its id.
    SetMember(kinds, "Ob", YValueId(kinds, DT_instance));
    ASSERT_TRUE(RecInitD(d)) << Log();
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(Child(d, "W"), YA_NamedRuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 2);
    PK_ID self = Child(d, "W");
    YValue result{};
    ASSERT_TRUE(YEvalCallRule(vec->data[1], &self, 0, nullptr, &result)) << Log();
    EXPECT_EQ(appSeen.touched, 1);
    EXPECT_EQ(appSeen.index[0], 2);
    EXPECT_EQ(appSeen.index[1], 5);
    EXPECT_EQ(appSeen.object, kinds);
}

} // namespace
