// The member table as it grows and shrinks: the capacity that binary files show keeps
// growing by 8 entries whatever the block itself holds, values stay with their members
// while the table moves and while a member's element count changes, and the item order,
// kept in the same block, moves with it.
#include <string>

#include "../userfix.h"
#include "object/decl/record.h"

namespace {

class MembersTest : public UserTest {
  protected:
    static std::string Name(int k) { return "M" + std::to_string(k); }
    // The member capacity the object's record holds (the "members.cap" of its file image).
    int Capacity(PK_ID id) {
        void* object = YObjectLock(id);
        int capacity = static_cast<YUserdataObject*>(object)->userdata.memberCapacity;
        YObjectUnlock(id, object);
        return capacity;
    }
    // A record made under an object.
    PK_ID Record(PK_ID parent, const std::string& name) {
        YCreateArgs args;
        args.cls = &YRecordClassRec;
        args.module = mod_;
        args.parent = parent;
        args.name = name.c_str();
        return YObjectCreate(&args);
    }
    // Whether members M0 .. M<count - 1> hold their numbers.
    bool Hold(PK_ID id, int count) {
        for (int k = 0; k < count; ++k) {
            YValue v;
            if (!Get(id, Attr(Name(k).c_str()), &v) || v.v.i != k) return false;
        }
        return true;
    }
};

TEST_F(MembersTest, TheCapacityInFilesGrowsByEightAndShrinksAsBefore) {
    PK_ID o = Model();
    ASSERT_NE(o, 0u);
    // Members made one by one up to `count`, or deleted from the last one down to it.
    struct Step {
        int count;
        int capacity;
    };
    const Step steps[] = {{1, 8}, {8, 8}, {9, 16}, {20, 24}, {8, 24},
                          {7, 7}, {1, 7}, {0, 0},  {1, 8},   {17, 24}};
    int count = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        for (; count < step.count; ++count) {
            ASSERT_TRUE(Define(o, Name(count).c_str(), DT_integer));
            ASSERT_TRUE(Set(o, Attr(Name(count).c_str()), Int(count)));
        }
        for (; count > step.count; --count)
            ASSERT_TRUE(SetMeta(o, YA_type, Name(count - 1).c_str(), Type(DT_void)));
        EXPECT_EQ(OwnMembers(o), step.count);
        EXPECT_EQ(Capacity(o), step.capacity);
        EXPECT_EQ(ItemOrder(o), std::string(static_cast<size_t>(step.count), 'A'));
        EXPECT_TRUE(Hold(o, step.count));
    }
}

// A member that moves with the table (its neighbours deleted, local copies added on an
// instance) and whose element count changes keeps its values.
TEST_F(MembersTest, ValuesStayWithTheirMembers) {
    PK_ID m = Model();
    ASSERT_NE(m, 0u);
    for (int k = 0; k < 6; ++k) {
        ASSERT_TRUE(Define(m, Name(k).c_str(), DT_integer));
        ASSERT_TRUE(Set(m, Attr(Name(k).c_str()), Int(k)));
    }
    ASSERT_TRUE(SetMeta(m, YA_type, "M0", Type(DT_void))); // the others move down
    ASSERT_TRUE(SetMeta(m, YA_type, "M0", Type(DT_integer)));
    ASSERT_TRUE(Set(m, Attr("M0"), Int(0)));
    EXPECT_TRUE(Hold(m, 6));

    // Local copies on an instance, made one by one while the instance's table grows.
    PK_ID i = Instance(m);
    ASSERT_NE(i, 0u);
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(Set(i, Attr(Name(k).c_str()), Int(10 + k)));
    for (int k = 0; k < 6; ++k) {
        YValue v;
        ASSERT_TRUE(Get(i, Attr(Name(k).c_str()), &v));
        EXPECT_EQ(v.v.i, 10 + k) << k;
    }
    EXPECT_TRUE(Hold(m, 6));

    // Element 0 through element counts 1 -> 4 -> 1 -> 3, and with no elements left.
    PK_Attribute a = Attr("M2");
    YValue v;
    ASSERT_TRUE(SetMeta(m, YA_count, "M2", Int(3)));
    ASSERT_TRUE(SetAt(m, a, 3, Int(33)));
    ASSERT_TRUE(SetMeta(m, YA_count, "M2", Int(0)));
    ASSERT_TRUE(Get(m, a, &v));
    EXPECT_EQ(v.v.i, 2);
    ASSERT_TRUE(SetMeta(m, YA_count, "M2", Int(2)));
    ASSERT_TRUE(GetAt(m, a, 0, &v));
    EXPECT_EQ(v.v.i, 2);
    ASSERT_TRUE(GetAt(m, a, 2, &v));
    EXPECT_EQ(v.v.i, 2) << "an unset element shows element 0";
    EXPECT_TRUE(Hold(m, 6));
}

// The item order shares the member block: it moves in when the block is made, moves with
// the block as it grows and shrinks, and stays when the last member goes while records
// remain. Records, members and a new order given by `.itemorder` are mixed in every order.
TEST_F(MembersTest, TheItemOrderMovesWithTheMemberBlock) {
    PK_ID o = Model();
    ASSERT_NE(o, 0u);
    int records = 0;
    enum Op { kRecord, kMembersTo, kOrder };
    struct Step {
        Op op;
        int count;         // kMembersTo: members M0 .. M<count - 1>
        const char* order; // kOrder: the order given; then the order expected
    };
    const Step steps[] = {
        {kRecord, 0, "R"},
        {kMembersTo, 1, "RA"},
        {kMembersTo, 5, "RAAAAA"},
        {kRecord, 0, "RAAAAAR"},
        {kMembersTo, 0, "RR"},
        {kMembersTo, 2, "RRAA"},
        {kOrder, 0, "ARAR"},
        {kMembersTo, 3, "ARARA"},
        {kRecord, 0, "ARARAR"},
        {kMembersTo, 20, "ARARARAAAAAAAAAAAAAAAAA"},
        {kMembersTo, 7, "ARARARAAAA"},
        {kRecord, 0, "ARARARAAAAR"},
        {kOrder, 0, "RRRRAAAAAAA"},
        {kMembersTo, 0, "RRRR"},
        {kMembersTo, 1, "RRRRA"},
    };
    int count = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.order);
        switch (step.op) {
        case kRecord: ASSERT_NE(Record(o, "R" + std::to_string(records++)), 0u); break;
        case kOrder: ASSERT_TRUE(Set(o, YA_itemorder, YValueStr(step.order))); break;
        case kMembersTo:
            for (; count < step.count; ++count) {
                ASSERT_TRUE(Define(o, Name(count).c_str(), DT_integer));
                ASSERT_TRUE(Set(o, Attr(Name(count).c_str()), Int(count)));
            }
            for (; count > step.count; --count)
                ASSERT_TRUE(SetMeta(o, YA_type, Name(count - 1).c_str(), Type(DT_void)));
            break;
        }
        EXPECT_EQ(ItemOrder(o), step.order);
        EXPECT_EQ(OwnMembers(o), count);
        EXPECT_TRUE(Hold(o, count));
    }
}

// A member added while the order has a block of its own (given by `.itemorder`, or left
// when the last member went) fails as a whole when memory runs out.
TEST_F(MembersTest, AnOrderOfItsOwnStaysWhenTheBlockCannotBeHad) {
    PK_ID o = Model();
    ASSERT_NE(o, 0u);
    ASSERT_NE(Record(o, "R"), 0u);
    ASSERT_TRUE(Define(o, "M0", DT_integer));
    ASSERT_TRUE(Set(o, YA_itemorder, YValueStr("AR")));
    EveryAllocationFails([&] { return Define(o, "M1", DT_integer) != 0; },
                         [&] {
                             EXPECT_EQ(ItemOrder(o), "AR");
                             EXPECT_EQ(OwnMembers(o), 1);
                         });
    EXPECT_EQ(ItemOrder(o), "ARA");
    ASSERT_TRUE(SetMeta(o, YA_type, "M0", Type(DT_void)));
    ASSERT_TRUE(SetMeta(o, YA_type, "M1", Type(DT_void)));
    EXPECT_EQ(ItemOrder(o), "R");
    EveryAllocationFails([&] { return Define(o, "M2", DT_integer) != 0; },
                         [&] {
                             EXPECT_EQ(ItemOrder(o), "R");
                             EXPECT_EQ(OwnMembers(o), 0);
                         });
    EXPECT_EQ(ItemOrder(o), "RA");
}

} // namespace
