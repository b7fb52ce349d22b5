// User-defined attributes: members of the three forms, lookup on the object and along its
// models, values and their fall-backs, keys, shadows, ranges, definitions passed on to
// instances, reference counts of stored objects and allocation failures.
#include "../userfix.h"
#include "object/core/inherit.h"
#include "object/core/types.h"
#include "rule/event/evqueue.h"

namespace {

// --- indexed members ------------------------------------------------------------------------

TEST_F(UserTest, UnsetElementsFallBackToElementZero) {
    // Define's fourth argument sets `.count`, as the read below shows: "Size" takes indexes 0
    // through 3, so 4 and -1 are out of range further down, and no element holds a value yet.
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "Size", DT_integer, Int(3))) << TopError();
    PK_Attribute a = Attr("Size");
    YValue v;
    ASSERT_TRUE(GetMeta(o, YA_count, "Size", &v));
    EXPECT_EQ(v.v.i, 3);

    // Element 2 and element 0 unset: nothing to read.
    EXPECT_FALSE(GetAt(o, a, 2, &v));
    // A failed read leaves the output void and puts YE_AttrNotSet on top of the error stack.
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
    EXPECT_EQ(v.type, DT_void);
    // The stack is cleared first so that ErrorCount() measures only what the quiet read raises.
    // The read still fails, but it must add nothing.
    YErrorStackClear();
    EXPECT_FALSE(GetAt(o, a, 2, &v, YMODE_QUIET));
    EXPECT_EQ(ErrorCount(), 0);

    // Once element 0 is set, it answers for every unset element. Element 2 reads 5 marked
    // YV_INHERITED until it gets its own 9.
    ASSERT_TRUE(SetAt(o, a, 0, Int(5)));
    ASSERT_TRUE(GetAt(o, a, 2, &v));
    EXPECT_EQ(v.v.i, 5);
    EXPECT_TRUE(v.flags & YV_INHERITED) << "element 0 stands in";
    ASSERT_TRUE(SetAt(o, a, 2, Int(9)));
    ASSERT_TRUE(GetAt(o, a, 2, &v));
    EXPECT_EQ(v.v.i, 9);
    EXPECT_FALSE(v.flags & YV_INHERITED);
    // This read sees 5 and not the 9 just stored, because it reads element 0 and not element 2.
    ASSERT_TRUE(Get(o, a, &v)); // no index: element 0
    EXPECT_EQ(v.v.i, 5);

    // Each bad index must fail the same way in both Get and Set. Integers outside 0..3 give
    // YE_IndexRange. A string or a boolean gives YE_IndexType even when its value would lie in
    // range.
    struct Case {
        YValue index;
        YErrorIndex error;
    };
    const Case bad[] = {
        {Int(4), YE_IndexRange},
        {Int(-1), YE_IndexRange},
        {YValueStr("1"), YE_IndexType},
        {YValueInt(1, DT_boolean), YE_IndexType},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(Get(o, a, &v, &c.index)) << c.index.v.i;
        EXPECT_EQ(TopError(), Err(c.error));
        EXPECT_FALSE(Set(o, a, Int(1), &c.index));
        EXPECT_EQ(TopError(), Err(c.error));
        // Clearing between the loud calls and the quiet call keeps the errors they pushed out of
        // the count below.
        YErrorStackClear();
        EXPECT_FALSE(Get(o, a, &v, &c.index, YMODE_QUIET));
        EXPECT_EQ(ErrorCount(), 0) << "quiet reads raise nothing";
    }

    // `.count` 0 keeps element 0 only.
    ASSERT_TRUE(SetMeta(o, YA_count, "Size", Int(0)));
    // With `.count` 0 the member keeps its element 0 value of 5. Index 1 now fails with
    // YE_IndexRange, not YE_AttrNotSet, because it no longer exists at all.
    ASSERT_TRUE(GetMeta(o, YA_count, "Size", &v));
    EXPECT_EQ(v.v.i, 0);
    EXPECT_FALSE(GetAt(o, a, 1, &v));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    ASSERT_TRUE(GetAt(o, a, 0, &v));
    EXPECT_EQ(v.v.i, 5);
}

// Counts -1 and 65535 are out of range, a string or boolean count is the wrong type, and 65534 and
// 2 are accepted, so 65534 is the largest count taken. The last accepted count is 2, which still
// covers index 1.
TEST_F(UserTest, CountChoosesTheFormOfAMember) {
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "M", DT_integer, Int(2)));
    PK_Attribute a = Attr("M");
    ASSERT_TRUE(SetAt(o, a, 1, Int(4)));
    YValue v;
    struct Case {
        YValue count;
        YErrorIndex error; // YE_COUNT: accepted
    };
    const Case cases[] = {
        {Int(-1), YE_IndexRange},       {Int(65535), YE_IndexRange},
        {YValueStr("3"), YE_IndexType}, {YValueInt(1, DT_boolean), YE_IndexType},
        {Int(65534), YE_COUNT},         {Int(2), YE_COUNT},
    };
    for (const Case& c : cases) {
        int ok = SetMeta(o, YA_count, "M", c.count);
        // YE_COUNT in the table marks a count that must be accepted, so `ok` is compared with that
        // boolean instead of an expected error.
        EXPECT_EQ(ok, c.error == YE_COUNT) << c.count.v.i;
        if (!ok) {
            EXPECT_EQ(TopError(), Err(c.error));
        }
    }
    // The cases end with count 2, so element 1 is still in range and must still read the 4 stored
    // before the loop.
    ASSERT_TRUE(GetAt(o, a, 1, &v)) << "refused counts left the member alone";
    EXPECT_EQ(v.v.i, 4);

    // A datatype makes it keyed; its values go.
    ASSERT_TRUE(SetMeta(o, YA_count, "M", Type(DT_string)));
    // A datatype given as `.count` turns the member into a keyed one. `.count` then reads back as
    // DT_type holding that datatype, and the integer elements are gone, so key "k" is missing
    // until it is set.
    ASSERT_TRUE(GetMeta(o, YA_count, "M", &v));
    EXPECT_EQ(v.type, DT_type);
    EXPECT_EQ(v.v.i, DT_string);
    YValue key = YValueStr("k");
    EXPECT_FALSE(Get(o, a, &v, &key));
    ASSERT_TRUE(Set(o, a, Int(8), &key));
    ASSERT_TRUE(Get(o, a, &v, &key));
    EXPECT_EQ(v.v.i, 8);

    // Void turns it back into element 0 only.
    ASSERT_TRUE(SetMeta(o, YA_count, "M", Type(DT_void)));
    // Void makes the member plain again with `.count` 0. The keyed values were dropped, so element
    // 0 is unset and the plain Get fails with YE_AttrNotSet instead of returning 8.
    ASSERT_TRUE(GetMeta(o, YA_count, "M", &v));
    EXPECT_EQ(v.type, DT_integer);
    EXPECT_EQ(v.v.i, 0);
    EXPECT_FALSE(Get(o, a, &v));
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
}

// --- lookup -----------------------------------------------------------------------------------

TEST_F(UserTest, AMemberIsNamedByStringLabelOrText) {
    // The member can be named four ways: by its string, by the string with a leading dot, by its
    // attribute label, or by a text object holding the name. Each one must work as the index when
    // reading `.type`.
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "Size", DT_integer));
    PK_ID text = Text("Size");
    ASSERT_NE(text, 0u);
    YValue v;
    for (YValue index :
         {YValueStr("Size"), YValueStr(".Size"), Attrib(Attr("Size")), YValueId(text, DT_text)}) {
        // v is cleared every round so that a result left by the previous spelling cannot satisfy
        // the check.
        v = YValue{};
        ASSERT_TRUE(Get(o, YA_type, &v, &index)) << index.type;
        EXPECT_EQ(v.v.i, DT_integer);
    }
    // An index of the wrong kind gives YE_IndexType: an integer, or an object that is not a text.
    // A name that resolves to no member gives YE_IndexRange. That includes an empty string, a lone
    // dot, a null string, a predefined attribute and an unknown name.
    struct Case {
        YValue index;
        YErrorIndex error;
    };
    const Case bad[] = {
        {Int(1), YE_IndexType},
        {YValueId(Model()), YE_IndexType}, // an object, but no text
        {YValueStr(""), YE_IndexRange},
        {YValueStr("."), YE_IndexRange},
        {YValueStr(nullptr), YE_IndexRange},
        {Attrib(YA_x), YE_IndexRange}, // a predefined attribute names no member
        {YValueStr("Nope"), YE_IndexRange},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(Get(o, YA_type, &v, &c.index)) << c.index.type;
        EXPECT_EQ(TopError(), Err(c.error));
    }

    // A name that cannot be a label makes no member.
    int before = OwnMembers(o);
    // SetMeta on a new name would create the member, but "not a label" is no valid label. It fails
    // with YE_IndexRange, and neither the member count nor the item order "A" changes.
    EXPECT_FALSE(SetMeta(o, YA_type, "not a label", Type(DT_integer)));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    EXPECT_EQ(OwnMembers(o), before);
    EXPECT_EQ(ItemOrder(o), "A");

    // A member may not take the label of a child.
    YCreateArgs args;
    // Creates a pushbutton child labelled Kid under the module. The module may then not take Kid
    // as a member name: the refusal is both raised and written to the log.
    args.cls = &YPushbuttonClassRec;
    args.module = mod_;
    args.parent = mod_;
    args.scope = 2;
    args.name = "Kid";
    ASSERT_TRUE(YObjectCreate(&args));
    EXPECT_FALSE(SetMeta(mod_, YA_type, "Kid", Type(DT_integer)));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    EXPECT_NE(Log().find("has a child label Kid"), std::string::npos) << Log();
    EXPECT_EQ(OwnMembers(mod_), 0);
}

TEST_F(UserTest, UnknownMembersAreNotAvailable) {
    // Ghost is a label that exists but that no object defines as a member. Model, instance and
    // module each refuse get, set and reset with YE_ValueUnavail, and the quiet get stays silent.
    PK_ID m = Model();
    PK_ID i = Instance(m);
    PK_Attribute ghost = YLabelDefine(mod_, "Ghost", 0, 0);
    ASSERT_NE(ghost, 0u);
    YValue v;
    for (PK_ID id : {m, i, mod_}) {
        EXPECT_FALSE(Get(id, ghost, &v));
        EXPECT_EQ(TopError(), Err(YE_ValueUnavail));
        EXPECT_FALSE(Set(id, ghost, Int(1)));
        EXPECT_EQ(TopError(), Err(YE_ValueUnavail));
        EXPECT_FALSE(Reset(id, ghost));
        EXPECT_EQ(TopError(), Err(YE_ValueUnavail));
        YErrorStackClear();
        EXPECT_FALSE(Get(id, ghost, &v, nullptr, YMODE_QUIET));
        EXPECT_EQ(ErrorCount(), 0);
    }
    // Unbinds the label made for this test.
    YLabelUnbind(ghost, 0);
}

TEST_F(UserTest, ValuesMustSuitTheMemberDatatype) {
    // Each case defines a new member of the listed datatype, stores one value and either reads
    // back the stored datatype or checks that the member is still unset. A pointer member takes a
    // null object id but refuses a real object. An instance member stores the value's own type, 33
    // here. An anyvalue member keeps whatever type arrived.
    PK_ID o = Model();
    PK_ID other = Instance();
    PK_ID text = Text("words");
    struct Case {
        const char* name;
        PK_Type type;
        YValue value;
        bool accepted;
        PK_Type stored;
    };
    const Case cases[] = {
        {"Int", DT_integer, YValueInt(3), true, DT_integer},
        {"IntStr", DT_integer, YValueStr("3"), false, DT_void},
        {"Str", DT_string, YValueStr("x"), true, DT_string},
        {"StrText", DT_string, YValueId(text, DT_text), true, DT_string},
        {"StrInt", DT_string, YValueInt(1), false, DT_void},
        {"Ptr", DT_pointer, YValueId(0), true, DT_pointer},
        {"PtrObj", DT_pointer, YValueId(other), false, DT_void},
        {"Obj", DT_instance, YValueId(other, 33), true, 33},
        {"ObjInt", 33, YValueInt(3), false, DT_void},
        {"AnyStr", DT_anyvalue, YValueStr("y"), true, DT_string},
        {"AnyInt", DT_anyvalue, YValueInt(7), true, DT_integer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Define(o, c.name, c.type));
        PK_Attribute a = Attr(c.name);
        EXPECT_EQ(Set(o, a, c.value), c.accepted);
        YValue v;
        if (!c.accepted) {
            EXPECT_EQ(TopError(), Err(YE_BadType));
            EXPECT_FALSE(Get(o, a, &v)) << "a refused value is not stored";
            continue;
        }
        ASSERT_TRUE(Get(o, a, &v));
        EXPECT_EQ(v.type, c.stored);
    }
    YValue v;
    // The StrText case stored the text object's content, so a string comes back and not the id.
    ASSERT_TRUE(Get(o, Attr("StrText"), &v));
    EXPECT_STREQ(v.v.s, "words");

    // An unset anyvalue member reads void without an error.
    ASSERT_TRUE(Define(o, "Any", DT_anyvalue));
    // An unset integer member fails with YE_AttrNotSet, but an unset anyvalue member succeeds with
    // a void value and raises nothing.
    YErrorStackClear();
    ASSERT_TRUE(Get(o, Attr("Any"), &v));
    EXPECT_EQ(v.type, DT_void);
    EXPECT_EQ(ErrorCount(), 0);
}

// --- models and instances ----------------------------------------------------------------

TEST_F(UserTest, InstancesReadTheirModelsValuesUntilTheySetTheirOwn) {
    // The chain runs m, then sub (a model of m), then the instance i. Element 2 set on m reaches
    // both sub and i marked inherited, and reading creates no entry on i.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "Size", DT_integer, Int(3)));
    PK_Attribute a = Attr("Size");
    PK_ID sub = Model(m); // a model of the model
    PK_ID i = Instance(sub);
    ASSERT_TRUE(i);
    ASSERT_TRUE(SetAt(m, a, 2, Int(7)));
    YValue v;
    for (PK_ID id : {sub, i}) {
        ASSERT_TRUE(GetAt(id, a, 2, &v)) << TopError();
        EXPECT_EQ(v.v.i, 7);
        EXPECT_TRUE(v.flags & YV_INHERITED);
    }
    EXPECT_EQ(OwnMembers(i), 0) << "reading makes no copy";

    // The instance's own value, then reset back to the model's.
    ASSERT_TRUE(SetAt(i, a, 2, Int(8)));
    // The set makes exactly one own member on the instance, its local copy. The model keeps its 7.
    EXPECT_EQ(OwnMembers(i), 1);
    ASSERT_TRUE(GetAt(i, a, 2, &v));
    EXPECT_EQ(v.v.i, 8);
    EXPECT_FALSE(v.flags & YV_INHERITED);
    ASSERT_TRUE(GetAt(m, a, 2, &v));
    EXPECT_EQ(v.v.i, 7);
    // Reset with index 2 drops the instance's element and reports through `changed` whether
    // anything was removed. The second reset finds nothing left, so it reports false.
    YValue two = Int(2);
    int changed = 0;
    ASSERT_TRUE(Reset(i, a, &two, &changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(GetAt(i, a, 2, &v));
    EXPECT_EQ(v.v.i, 7);
    EXPECT_TRUE(v.flags & YV_INHERITED);
    ASSERT_TRUE(Reset(i, a, &two, &changed));
    EXPECT_FALSE(changed);

    // Unset elements: the model's element first, then the instance's element 0, then the
    // model's element 0.
    ASSERT_TRUE(SetAt(m, a, 0, Int(1)));
    // Element 1 is unset everywhere, so the model's element 0 (1) answers first. Once the instance
    // sets its element 0 (4), that wins. Once the model sets element 1 (6), that wins over both.
    ASSERT_TRUE(GetAt(i, a, 1, &v));
    EXPECT_EQ(v.v.i, 1);
    ASSERT_TRUE(SetAt(i, a, 0, Int(4)));
    ASSERT_TRUE(GetAt(i, a, 1, &v));
    EXPECT_EQ(v.v.i, 4);
    EXPECT_TRUE(v.flags & YV_INHERITED);
    ASSERT_TRUE(SetAt(m, a, 1, Int(6)));
    ASSERT_TRUE(GetAt(i, a, 1, &v));
    EXPECT_EQ(v.v.i, 6);

    // A definition on the instance: it no longer follows the model.
    ASSERT_TRUE(GetMeta(i, YA_type, "Size", &v));
    EXPECT_TRUE(v.flags & YV_INHERITED);
    ASSERT_TRUE(SetMeta(i, YA_type, "Size", Type(DT_integer)));
    ASSERT_TRUE(GetMeta(i, YA_type, "Size", &v));
    EXPECT_FALSE(v.flags & YV_INHERITED);
    ASSERT_TRUE(GetAt(i, a, 1, &v));
    EXPECT_EQ(v.v.i, 4) << "its own element 0, not the model's element 1";
}

TEST_F(UserTest, DefinitionsReachTheInstancesThatFollow) {
    // Three instances: follows has only a local value copy, overrides has its own definition, and
    // untouched has nothing. The later `.count` 5 and `.size` 12 on m reach follows and untouched.
    // Overrides keeps count 3 from when it was defined and a `.size` of 0.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "Size", DT_integer, Int(3)));
    PK_Attribute a = Attr("Size");
    PK_ID follows = Instance(m), overrides = Instance(m), untouched = Instance(m);
    ASSERT_TRUE(SetAt(follows, a, 1, Int(1))); // a local copy that follows
    ASSERT_TRUE(SetMeta(overrides, YA_type, "Size", Type(DT_integer)));
    ASSERT_TRUE(SetMeta(m, YA_count, "Size", Int(5)));
    ASSERT_TRUE(SetMeta(m, YA_size, "Size", Int(12)));
    struct Expect {
        PK_ID id;
        int count, size;
        bool inherited;
    };
    for (const Expect& e : {Expect{follows, 5, 12, true}, Expect{overrides, 3, 0, false},
                            Expect{untouched, 5, 12, true}}) {
        YValue v;
        ASSERT_TRUE(GetMeta(e.id, YA_count, "Size", &v));
        EXPECT_EQ(v.v.i, e.count);
        ASSERT_TRUE(GetMeta(e.id, YA_size, "Size", &v));
        EXPECT_EQ(v.v.i, e.size);
        ASSERT_TRUE(GetMeta(e.id, YA_type, "Size", &v));
        EXPECT_EQ(static_cast<bool>(v.flags & YV_INHERITED), e.inherited);
    }
    // A new datatype releases the values of the copies that follow.
    ASSERT_TRUE(SetMeta(m, YA_type, "Size", Type(DT_string)));
    // The model's new string type reaches the copy in follows and drops its integer element 1, so
    // that read gives YE_AttrNotSet. Overrides stays integer.
    YValue v;
    ASSERT_TRUE(GetMeta(follows, YA_type, "Size", &v));
    EXPECT_EQ(v.v.i, DT_string);
    EXPECT_FALSE(GetAt(follows, a, 1, &v));
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
    ASSERT_TRUE(GetMeta(overrides, YA_type, "Size", &v));
    EXPECT_EQ(v.v.i, DT_integer);
}

TEST_F(UserTest, DeletingAMember) {
    PK_ID m = Model();
    // m's Size has count 2 with element 1 = 1. Follows holds a local element 1 = 5, and overrides
    // has its own definition with element 1 = 6.
    ASSERT_TRUE(Define(m, "Size", DT_integer, Int(2)));
    PK_Attribute a = Attr("Size");
    ASSERT_TRUE(SetAt(m, a, 1, Int(1)));
    PK_ID follows = Instance(m), overrides = Instance(m);
    ASSERT_TRUE(SetAt(follows, a, 1, Int(5)));
    ASSERT_TRUE(SetMeta(overrides, YA_type, "Size", Type(DT_integer)));
    ASSERT_TRUE(SetAt(overrides, a, 1, Int(6)));
    YValue v;

    // On an instance: its entry goes and reads fall back to the model.
    ASSERT_TRUE(SetMeta(overrides, YA_type, "Size", Type(DT_void)));
    // Void on the instance deletes its own entry, so element 1 reads the model's 1 again, marked
    // inherited.
    EXPECT_EQ(OwnMembers(overrides), 0);
    ASSERT_TRUE(GetAt(overrides, a, 1, &v));
    EXPECT_EQ(v.v.i, 1);
    EXPECT_TRUE(v.flags & YV_INHERITED);
    // A member found only on the model is left alone, and the set succeeds.
    ASSERT_TRUE(SetMeta(overrides, YA_type, "Size", Type(DT_void)));
    // The second void finds only the model's member, leaves it alone and still succeeds, so the
    // model's 1 is still read.
    ASSERT_TRUE(GetAt(overrides, a, 1, &v));
    EXPECT_EQ(v.v.i, 1);

    // On the model that defines it: gone from every instance too.
    ASSERT_TRUE(SetMeta(m, YA_type, "Size", Type(DT_void)));
    // After void on the defining model no holder knows the member. Reads give YE_ValueUnavail
    // rather than YE_AttrNotSet, no own entries remain, the model's item order is empty and the
    // label has no uses left.
    for (PK_ID id : {m, follows, overrides}) {
        EXPECT_FALSE(GetAt(id, a, 1, &v));
        EXPECT_EQ(TopError(), Err(YE_ValueUnavail));
        EXPECT_EQ(OwnMembers(id), 0);
    }
    EXPECT_EQ(ItemOrder(m), "");
    EXPECT_EQ(LabelUses("Size"), 0) << "every holder gave its label back";
}

TEST_F(UserTest, ResetNeedsTheModelsMember) {
    // Own exists only on the instance, so its model has no member to return to, and Reset fails
    // with YE_XXXX. The module has no model at all: its Reset fails too and its value 3 stays.
    PK_ID m = Model();
    PK_ID i = Instance(m);
    ASSERT_TRUE(Define(i, "Own", DT_integer));
    PK_Attribute own = Attr("Own");
    ASSERT_TRUE(Set(i, own, Int(3)));
    EXPECT_FALSE(Reset(i, own));
    EXPECT_EQ(TopError(), Err(YE_XXXX));

    // An object without models resets nothing.
    ASSERT_TRUE(Define(mod_, "Top", DT_integer));
    ASSERT_TRUE(Set(mod_, Attr("Top"), Int(3)));
    EXPECT_FALSE(Reset(mod_, Attr("Top")));
    YValue v;
    ASSERT_TRUE(Get(mod_, Attr("Top"), &v));
    EXPECT_EQ(v.v.i, 3);
}

TEST_F(UserTest, UserdataFollowsTheModelUntilSet) {
    // `.userdata` follows the model like a member: inherited until set, the instance's own after
    // the set, inherited again after Reset.
    PK_ID m = Model();
    PK_ID i = Instance(m);
    ASSERT_TRUE(Set(m, YA_userdata, Int(5)));
    YValue v;
    ASSERT_TRUE(Get(i, YA_userdata, &v));
    EXPECT_EQ(v.v.i, 5);
    EXPECT_TRUE(v.flags & YV_INHERITED);
    ASSERT_TRUE(Set(i, YA_userdata, Int(6)));
    ASSERT_TRUE(Get(i, YA_userdata, &v));
    EXPECT_EQ(v.v.i, 6);
    EXPECT_FALSE(v.flags & YV_INHERITED);
    ASSERT_TRUE(Reset(i, YA_userdata));
    ASSERT_TRUE(Get(i, YA_userdata, &v));
    EXPECT_EQ(v.v.i, 5);
    EXPECT_TRUE(v.flags & YV_INHERITED);
    // `.userdata` takes no index, so even an integer index is refused with YE_IndexType.
    YValue one = Int(1);
    EXPECT_FALSE(Get(i, YA_userdata, &v, &one));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
}

// --- listing and item order --------------------------------------------------------------

TEST_F(UserTest, MembersAreListedModelsFirst) {
    // First comes from the model and Second is the instance's own. The local copy of First is not
    // listed twice, so both `.membercount` and `.count` of `.member` give 2. `.member` is indexed
    // from 1.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "First", DT_integer));
    PK_ID i = Instance(m);
    ASSERT_TRUE(Define(i, "Second", DT_integer));
    ASSERT_TRUE(Set(i, Attr("First"), Int(1))); // a local copy is listed through the model
    YValue v;
    ASSERT_TRUE(Get(i, YA_membercount, &v));
    EXPECT_EQ(v.v.i, 2);
    YValue index = Attrib(YA_member);
    ASSERT_TRUE(Get(i, YA_count, &v, &index));
    EXPECT_EQ(v.v.i, 2);
    const char* names[] = {"First", "Second"};
    for (int k = 1; k <= 2; ++k) {
        YValue at = Int(k);
        ASSERT_TRUE(Get(i, YA_member, &v, &at));
        EXPECT_EQ(v.type, DT_attribute);
        EXPECT_STREQ(YLabelName(v.v.u), names[k - 1]);
        // The attribute value returned by `.member` serves directly as the index for `.label`,
        // which gives the name as a string. `.index` of that name gives back position k.
        YValue member = v;
        ASSERT_TRUE(Get(i, YA_label, &v, &member)) << "a member's name";
        EXPECT_EQ(v.type, DT_string);
        EXPECT_STREQ(v.v.s, names[k - 1]);
        ASSERT_TRUE(GetMeta(i, YA_index, names[k - 1], &v));
        EXPECT_EQ(v.v.i, k);
    }
    // Positions 0 and 3 lie outside 1..2. A member name is a wrong-type index for `.member`.
    for (YValue at : {Int(0), Int(3)}) {
        EXPECT_FALSE(Get(i, YA_member, &v, &at));
        EXPECT_EQ(TopError(), Err(YE_IndexRange));
    }
    YValue name = YValueStr("First");
    EXPECT_FALSE(Get(i, YA_member, &v, &name));
    EXPECT_EQ(TopError(), Err(YE_IndexType));

    EXPECT_EQ(ItemOrder(m), "A");
    EXPECT_EQ(ItemOrder(i), "AA");
    // Each string differs from the current "AA" in a letter, a space or its length. Each is
    // refused with YE_BadValue and the order is left unchanged.
    for (const char* wrong : {"AR", "A", "A A", "AB", "AAA"}) {
        EXPECT_FALSE(Set(i, YA_itemorder, YValueStr(wrong))) << wrong;
        EXPECT_EQ(TopError(), Err(YE_BadValue));
        EXPECT_EQ(ItemOrder(i), "AA");
    }
    // Deleting Second shortens the instance's item order to "A".
    ASSERT_TRUE(SetMeta(i, YA_type, "Second", Type(DT_void)));
    EXPECT_EQ(ItemOrder(i), "A");
}

// --- keyed members ---------------------------------------------------------------------------

TEST_F(UserTest, KeyedMembersKeepSortedKeysAndADefault) {
    // A datatype as Define's fourth argument makes a keyed member with string keys. Keys go in out
    // of order, and "c" goes in as a text. All three read back as own values, and `.itemcount`
    // counts 3.
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "Map", DT_integer, Type(DT_string)));
    PK_Attribute a = Attr("Map");
    PK_ID text = Text("c");
    YValue kb = YValueStr("b"), ka = YValueStr("a"), kc = YValueId(text, DT_text);
    ASSERT_TRUE(Set(o, a, Int(2), &kb));
    ASSERT_TRUE(Set(o, a, Int(1), &ka));
    ASSERT_TRUE(Set(o, a, Int(3), &kc)) << "a text stands for its string";
    YValue v;
    for (auto [key, value] : {std::pair{"a", 1}, std::pair{"b", 2}, std::pair{"c", 3}}) {
        YValue k = YValueStr(key);
        ASSERT_TRUE(Get(o, a, &v, &k)) << key;
        EXPECT_EQ(v.v.i, value);
        EXPECT_FALSE(v.flags & YV_INHERITED);
    }
    ASSERT_TRUE(GetMeta(o, YA_itemcount, "Map", &v));
    EXPECT_EQ(v.v.i, 3);

    // A missing key, and no default: the read fails with an error.
    YValue kz = YValueStr("zz");
    // A missing key fails with YE_IndexRange. A read without a key asks for the default, which is
    // unset here, so it fails with YE_AttrNotSet.
    EXPECT_FALSE(Get(o, a, &v, &kz));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    EXPECT_FALSE(Get(o, a, &v));
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
    YErrorStackClear();
    EXPECT_FALSE(Get(o, a, &v, nullptr, YMODE_QUIET));
    EXPECT_EQ(ErrorCount(), 0);
    // With a default, missing keys read it.
    ASSERT_TRUE(Set(o, a, Int(9)));
    // The keyless set just above stored a default, and the default now answers any missing key:
    // "zz" reads 9.
    ASSERT_TRUE(Get(o, a, &v, &kz));
    EXPECT_EQ(v.v.i, 9);

    // A key of another datatype is refused, nothing inserted.
    YValue wrong = Int(1);
    // An integer key on a string-keyed member is refused with YE_IndexRange, and `.itemcount`
    // stays 3, so nothing was inserted.
    EXPECT_FALSE(Set(o, a, Int(1), &wrong));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    ASSERT_TRUE(GetMeta(o, YA_itemcount, "Map", &v));
    EXPECT_EQ(v.v.i, 3);
    // `.itemcount` is for keyed members only.
    ASSERT_TRUE(Define(o, "Flat", DT_integer));
    // `.itemcount` on a plain member is a prohibited get.
    EXPECT_FALSE(GetMeta(o, YA_itemcount, "Flat", &v));
    EXPECT_EQ(TopError(), Err(YE_AttrGetProhib));
}

TEST_F(UserTest, KeysOfMixedDatatypesSortByDatatypeFirst) {
    // Keys of an anyvalue-keyed member may mix datatypes. They are stored by datatype first and by
    // value within a datatype: the boolean, then "b" and "x", then -2 and 5, as the expected types
    // and the two key checks show.
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "Any", DT_integer, Type(DT_anyvalue)));
    ASSERT_TRUE(Define(o, "Ptr", DT_integer, Type(DT_pointer)));
    PK_Attribute a = Attr("Any");
    const YValue keys[] = {Int(5), YValueStr("x"), Int(-2), YValueInt(1, DT_boolean),
                           YValueStr("b")};
    int n = 0;
    for (const YValue& k : keys) ASSERT_TRUE(Set(o, a, Int(++n), &k));
    // The entry is read from the object's memory while it is locked. The YObjectUnlock below
    // releases it before any further message is sent.
    void* object = YObjectLock(o);
    YUserAttrSearch search;
    // The lookup returns the member's own entry. For a keyed member its storage is a YKeyedHeader
    // whose keys array has `count` items.
    YUserAttrEntry* e = YUserAttrFind(object, a, &search, 0);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->count, 5);
    const auto* keyed = static_cast<YKeyedHeader*>(e->storage);
    const PK_Type types[] = {DT_boolean, DT_string, DT_string, DT_integer, DT_integer};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(keyed->keys[k].keyType, types[k]) << k;
    EXPECT_STREQ(keyed->keys[1].key.s, "b");
    EXPECT_EQ(keyed->keys[3].key.i, -2);
    YObjectUnlock(o, object);

    // A pointer key: a null object becomes a null pointer; an integer is refused.
    YValue null = YValueId(0), one = Int(1);
    // A null object used as a pointer key is stored as a null pointer, so the pointer-typed null
    // finds the same entry. An integer key is refused with YE_IndexRange.
    ASSERT_TRUE(Set(o, Attr("Ptr"), Int(3), &null));
    YValue v;
    YValue nullPtr = YValueInt(0, DT_pointer);
    ASSERT_TRUE(Get(o, Attr("Ptr"), &v, &nullPtr));
    EXPECT_EQ(v.v.i, 3);
    EXPECT_FALSE(Set(o, Attr("Ptr"), Int(3), &one));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
}

TEST_F(UserTest, KeysComeFromTheModelUntilTheInstanceSetsThem) {
    // The instance reads the model's key "a" as inherited. Setting that key on the instance makes
    // a local key with 2 and leaves the model's 1 alone.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "Map", DT_integer, Type(DT_string)));
    PK_Attribute a = Attr("Map");
    YValue ka = YValueStr("a"), kz = YValueStr("z"), kq = YValueStr("q");
    ASSERT_TRUE(Set(m, a, Int(1), &ka));
    PK_ID i = Instance(m);
    YValue v;
    ASSERT_TRUE(Get(i, a, &v, &ka));
    EXPECT_EQ(v.v.i, 1);
    EXPECT_TRUE(v.flags & YV_INHERITED);

    // A key of the model set on the instance: a local key marked as present in the model.
    ASSERT_TRUE(Set(i, a, Int(2), &ka));
    // The local key carries YKEY_INMODEL, and the instance's `.itemcount` counts only its own
    // keys, which is 1.
    ASSERT_TRUE(Get(i, a, &v, &ka));
    EXPECT_EQ(v.v.i, 2);
    EXPECT_FALSE(v.flags & YV_INHERITED);
    ASSERT_TRUE(Get(m, a, &v, &ka));
    EXPECT_EQ(v.v.i, 1);
    // Locks the instance, finds its own entry for Map, returns the flags of the key stored at
    // position `at`, and unlocks before returning.
    auto keyFlags = [&](int at) {
        void* object = YObjectLock(i);
        YUserAttrSearch search;
        YUserAttrEntry* e = YUserAttrFind(object, a, &search, 0);
        uint32_t flags = static_cast<YKeyedHeader*>(e->storage)->keys[at].flags;
        YObjectUnlock(i, object);
        return flags;
    };
    EXPECT_EQ(keyFlags(0), uint32_t{YKEY_INMODEL});
    ASSERT_TRUE(GetMeta(i, YA_itemcount, "Map", &v));
    EXPECT_EQ(v.v.i, 1);

    // A key of the instance alone; when the model gets it too, the instance's key is marked.
    ASSERT_TRUE(Set(i, a, Int(5), &kz));
    // "z" exists only on the instance: flags 0 and two keys. Once the model also gains "z", the
    // instance's key is marked YKEY_INMODEL, and the count stays 2 because no key was added there.
    EXPECT_EQ(keyFlags(1), 0u);
    ASSERT_TRUE(GetMeta(i, YA_itemcount, "Map", &v));
    EXPECT_EQ(v.v.i, 2);
    ASSERT_TRUE(Set(m, a, Int(6), &kz));
    EXPECT_EQ(keyFlags(1), uint32_t{YKEY_INMODEL});
    ASSERT_TRUE(GetMeta(i, YA_itemcount, "Map", &v));
    EXPECT_EQ(v.v.i, 2);

    // Reset removes the local key; the model's value shows again.
    int changed = 0;
    // Reset with key "a" removes the local key and reports the change, so the model's 1 shows
    // again, marked inherited.
    ASSERT_TRUE(Reset(i, a, &ka, &changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(Get(i, a, &v, &ka));
    EXPECT_EQ(v.v.i, 1);
    EXPECT_TRUE(v.flags & YV_INHERITED);
    // The model's default stands in for keys nobody has.
    ASSERT_TRUE(Set(m, a, Int(7)));
    // Neither object holds "q", so the model's default 7 answers, marked inherited.
    ASSERT_TRUE(Get(i, a, &v, &kq));
    EXPECT_EQ(v.v.i, 7);
    EXPECT_TRUE(v.flags & YV_INHERITED);
}

// --- shadows -------------------------------------------------------------------------------

class ShadowTest : public UserTest {
  protected:
    // The source is a held model whose Src has count 2, element 0 = 42 and element 2 = 8. Every
    // shadow in these tests points at it.
    void SetUp() override {
        UserTest::SetUp();
        source_ = Held(Model());
        ASSERT_TRUE(Define(source_, "Src", DT_integer, Int(2)));
        ASSERT_TRUE(Set(source_, Attr("Src"), Int(42)));
        ASSERT_TRUE(SetAt(source_, Attr("Src"), 2, Int(8)));
    }
    // Makes a member of `id` a shadow of the source's "Src".
    int Shadow(PK_ID id, const char* name, PK_Type type, PK_ID object = 0) {
        // Defines the member, then points `.shadowobject` at `object` (or at the source when
        // `object` is 0). It then points `.shadowattr` at the attribute named like the member on
        // `object`, or at Src on the source. The && chain stops at the first step that fails.
        return Define(id, name, type) &&
               SetMeta(id, YA_shadowobject, name, YValueId(object ? object : source_)) &&
               SetMeta(id, YA_shadowattr, name, Attrib(Attr(object ? name : "Src")));
    }
    PK_ID source_ = 0;
};

TEST_F(ShadowTest, AShadowReadsAndWritesTheShadowedAttribute) {
    // Making the shadow adds one reference to the source. Reads and writes go through to Src: it
    // reads 42, and the set changes Src itself to 43. An index given in the message is passed on,
    // so element 2 reads 8.
    PK_ID o = Model();
    int before = Refs(source_);
    ASSERT_TRUE(Shadow(o, "Win", DT_integer)) << TopError();
    EXPECT_EQ(Refs(source_), before + 1);
    PK_Attribute win = Attr("Win"), src = Attr("Src");
    YValue v;
    ASSERT_TRUE(Get(o, win, &v));
    EXPECT_EQ(v.v.i, 42);
    ASSERT_TRUE(Set(o, win, Int(43)));
    ASSERT_TRUE(Get(source_, src, &v));
    EXPECT_EQ(v.v.i, 43);
    ASSERT_TRUE(GetAt(o, win, 2, &v));
    EXPECT_EQ(v.v.i, 8) << "the message's index goes along";
    // Both `.shadowobject` and `.real_shadowobject` report the source for this direct shadow.
    for (PK_Attribute meta : {YA_shadowobject, YA_real_shadowobject}) {
        ASSERT_TRUE(GetMeta(o, meta, "Win", &v));
        EXPECT_EQ(v.v.id, source_);
    }
    ASSERT_TRUE(GetMeta(o, YA_shadowattr, "Win", &v));
    EXPECT_EQ(v.v.u, src);

    // The shadow's own index: the message may give none.
    ASSERT_TRUE(SetMeta(o, YA_shadowindex, "Win", Int(2)));
    // With `.shadowindex` 2, a read without an index gets element 2, which is 8. A message index
    // is then refused with YE_IndexType.
    ASSERT_TRUE(Get(o, win, &v));
    EXPECT_EQ(v.v.i, 8);
    EXPECT_FALSE(GetAt(o, win, 1, &v));
    EXPECT_EQ(TopError(), Err(YE_IndexType));

    // A null object turns it back into element 0; the reference goes.
    ASSERT_TRUE(SetMeta(o, YA_shadowobject, "Win", YValueId(0)));
    // A null shadow object gives back the reference, reads as 0, and makes `.shadowattr`
    // unreadable.
    EXPECT_EQ(Refs(source_), before);
    ASSERT_TRUE(GetMeta(o, YA_shadowobject, "Win", &v));
    EXPECT_EQ(v.v.id, 0u);
    EXPECT_FALSE(GetMeta(o, YA_shadowattr, "Win", &v));
    EXPECT_EQ(TopError(), Err(YE_AttrGetProhib));
}

TEST_F(ShadowTest, ShadowErrors) {
    // "Text" is a string member shadowing the integer Src, so the value read through it is refused
    // with YE_BadType.
    PK_ID o = Model();
    YValue v;
    // A value the member's datatype does not take.
    ASSERT_TRUE(Shadow(o, "Text", DT_string));
    EXPECT_FALSE(Get(o, Attr("Text"), &v));
    EXPECT_EQ(TopError(), Err(YE_BadType));

    // A shadow that lost its object.
    ASSERT_TRUE(Shadow(o, "Lost", DT_integer));
    // Changing Lost's type releases its values together with its shadow reference. After that, get
    // and set through it fail with YE_XXXX.
    int before = Refs(source_);
    ASSERT_TRUE(SetMeta(o, YA_type, "Lost", Type(DT_anyvalue))); // releases its values
    EXPECT_EQ(Refs(source_), before - 1);
    EXPECT_FALSE(Get(o, Attr("Lost"), &v));
    EXPECT_EQ(TopError(), Err(YE_XXXX));
    EXPECT_FALSE(Set(o, Attr("Lost"), Int(1)));
    EXPECT_EQ(TopError(), Err(YE_XXXX));

    // A shadow of itself ends at the busy descriptor, for get, set and reset.
    PK_ID m = Model();
    // On the instance, Self shadows its own member Self. Get, set and reset each fail with YE_XXXX
    // instead of recursing, and the failed get leaves v void.
    ASSERT_TRUE(Define(m, "Self", DT_integer));
    PK_ID i = Instance(m);
    ASSERT_TRUE(SetMeta(i, YA_shadowobject, "Self", YValueId(i)));
    ASSERT_TRUE(SetMeta(i, YA_shadowattr, "Self", Attrib(Attr("Self"))));
    EXPECT_FALSE(Get(i, Attr("Self"), &v));
    EXPECT_EQ(TopError(), Err(YE_XXXX));
    EXPECT_EQ(v.type, DT_void);
    EXPECT_FALSE(Set(i, Attr("Self"), Int(1)));
    EXPECT_EQ(TopError(), Err(YE_XXXX));
    EXPECT_FALSE(Reset(i, Attr("Self")));
    EXPECT_EQ(TopError(), Err(YE_XXXX));

    // Forms that take no shadow settings.
    ASSERT_TRUE(Define(o, "Keys", DT_integer, Type(DT_string)));
    // Keyed members and members with a count refuse a shadow object with YE_ShadowAttr. A value
    // that is not an object gives YE_TypeClash.
    EXPECT_FALSE(SetMeta(o, YA_shadowobject, "Keys", YValueId(source_)));
    EXPECT_EQ(TopError(), Err(YE_ShadowAttr));
    ASSERT_TRUE(Define(o, "Many", DT_integer, Int(2)));
    EXPECT_FALSE(SetMeta(o, YA_shadowobject, "Many", YValueId(source_)));
    EXPECT_EQ(TopError(), Err(YE_ShadowAttr));
    EXPECT_FALSE(SetMeta(o, YA_shadowobject, "Many", Int(1)));
    EXPECT_EQ(TopError(), Err(YE_TypeClash));
    int members = OwnMembers(o);
    // Setting `.shadowattr` on an undefined name is refused without creating the member. The
    // source's count is still one below its value before Lost was retyped.
    EXPECT_FALSE(SetMeta(o, YA_shadowattr, "Fresh", Attrib(Attr("Src"))));
    EXPECT_EQ(TopError(), Err(YE_ShadowAttr));
    EXPECT_EQ(OwnMembers(o), members) << "a refused definition makes no member";
    EXPECT_EQ(Refs(source_), before - 1);
}

TEST_F(ShadowTest, InstancesShareTheModelsShadow) {
    // The shadow lives on the model m. `before` already includes m's reference to the source.
    PK_ID m = Model();
    ASSERT_TRUE(Shadow(m, "Win", DT_integer));
    PK_Attribute win = Attr("Win");
    int before = Refs(source_);
    PK_ID i = Instance(m);
    YValue v;
    // The instance reads 42 through the model's shadow without taking a reference of its own.
    ASSERT_TRUE(Get(i, win, &v));
    EXPECT_EQ(v.v.i, 42);
    EXPECT_EQ(Refs(source_), before) << "reading through the model's shadow copies nothing";

    // A set makes a local copy of the shadow, with its own reference.
    ASSERT_TRUE(Set(i, win, Int(50)));
    // The copy's reference raises the count to before + 1, and the write still lands in the
    // source's Src.
    EXPECT_EQ(Refs(source_), before + 1);
    ASSERT_TRUE(Get(source_, Attr("Src"), &v));
    EXPECT_EQ(v.v.i, 50);
    ASSERT_TRUE(GetMeta(i, YA_shadowobject, "Win", &v));
    EXPECT_EQ(v.v.id, source_);
    EXPECT_TRUE(v.flags & YV_INHERITED) << "the settings were made on the model";

    // New settings of the model reach the copy.
    ASSERT_TRUE(SetMeta(m, YA_shadowindex, "Win", Int(2)));
    // Later shadow settings made on the model reach the copy, so a read without an index now
    // returns element 2, which is 8.
    ASSERT_TRUE(Get(i, win, &v));
    EXPECT_EQ(v.v.i, 8);
    // The model's member becomes indexed: so does the copy, and both references go.
    ASSERT_TRUE(SetMeta(m, YA_count, "Win", Int(2)));
    // Both references go, the model's and the copy's, leaving before - 1. The copy's
    // `.shadowobject` reads 0 and its `.count` reads 2.
    EXPECT_EQ(Refs(source_), before - 1);
    ASSERT_TRUE(GetMeta(i, YA_shadowobject, "Win", &v));
    EXPECT_EQ(v.v.id, 0u);
    ASSERT_TRUE(GetMeta(i, YA_count, "Win", &v));
    EXPECT_EQ(v.v.i, 2);
}

// --- ranges ----------------------------------------------------------------------------------

int changedEvents = 0;

TEST_F(UserTest, VectorsSetAndGetRangesOfElements) {
    // changedEvents is a file-level counter, so it is zeroed before this service is installed to
    // count changed events.
    changedEvents = 0;
    YEventServices.changed = [](PK_ID, PK_Attribute, const YValue*, const YValue*) {
        ++changedEvents;
        return 1;
    };
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "Vec", DT_integer, Int(3)));
    ASSERT_TRUE(Define(o, "Keys", DT_integer, Type(DT_string)));
    ASSERT_TRUE(Define(o, "Scope", DT_scope, Int(1)));
    PK_Attribute a = Attr("Vec");
    // The vector calls work on the locked object's memory. The lock is held until the end of the
    // test.
    void* object = YObjectLock(o);
    YValue values[3] = {Int(1), Int(2), Int(3)};
    // Writing elements 1..3 from three values raises a single changed event for the whole range.
    ASSERT_TRUE(YUserAttrVectorSet(object, a, 1, 3, values, 0));
    EXPECT_EQ(changedEvents, 1) << "one event for the whole range";
    YValue again[2] = {Int(5), Int(6)};
    // The second call writes 5 and 6 into elements 2..3, so the vector now reads 1, 5, 6.
    ASSERT_TRUE(YUserAttrVectorSet(object, a, 2, 3, again, 1));
    EXPECT_EQ(changedEvents, 1) << "flag bit 0: no event";

    YValue out[3];
    ASSERT_TRUE(YUserAttrVectorGet(object, a, 1, 3, out, 0));
    EXPECT_EQ(out[0].v.i, 1);
    EXPECT_EQ(out[1].v.i, 5);
    EXPECT_EQ(out[2].v.i, 6);

    // A value of another datatype anywhere in the range: nothing stored.
    YValue mixed[2] = {Int(7), YValueStr("8")};
    // A mixed range is refused as a whole. Element 1 keeps 1, even though the first value, 7,
    // would have been valid.
    EXPECT_FALSE(YUserAttrVectorSet(object, a, 1, 2, mixed, 0));
    EXPECT_EQ(TopError(), Err(YE_BadType));
    ASSERT_TRUE(YUserAttrVectorGet(object, a, 1, 1, out, 0));
    EXPECT_EQ(out[0].v.i, 1);

    // A range must lie within 0..3 with first not after last. A keyed member gives YE_IndexType,
    // and a DT_scope member gives YE_BadType even with a valid range.
    struct Case {
        PK_Attribute attr;
        int first, last;
        YErrorIndex error;
    };
    const Case bad[] = {
        {a, 2, 4, YE_IndexRange},          {a, -1, 1, YE_IndexRange},
        {a, 3, 2, YE_IndexRange},          {Attr("Keys"), 0, 0, YE_IndexType},
        {Attr("Scope"), 1, 1, YE_BadType},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(YUserAttrVectorGet(object, c.attr, c.first, c.last, out, 0)) << c.first;
        EXPECT_EQ(TopError(), Err(c.error));
    }
    // The set path checks the range the same way.
    EXPECT_FALSE(YUserAttrVectorSet(object, a, 2, 4, values, 0));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    YObjectUnlock(o, object);
    // No refused call raised a changed event, so the count is still the single event from the
    // first range.
    EXPECT_EQ(changedEvents, 1);
}

// --- reference counts ------------------------------------------------------------------------

TEST_F(UserTest, StoredObjectsAreCountedWhileHeld) {
    // Ref holds up to two instance ids. Map is keyed by instance with instance values. X and Y
    // give each object's references above the baseline taken right after Held.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "Ref", DT_instance, Int(2)));
    ASSERT_TRUE(Define(m, "Map", DT_instance, Type(DT_instance)));
    PK_Attribute ref = Attr("Ref"), map = Attr("Map");
    PK_ID i = Instance(m);
    PK_ID x = Held(Instance()), y = Held(Instance());
    // References besides the test's own and the module's.
    const int bx = Refs(x), by = Refs(y);
    // Subtracting the baseline leaves only the references held by i's members and `.userdata`.
    auto X = [&] { return Refs(x) - bx; };
    auto Y = [&] { return Refs(y) - by; };

    // Overwriting element 1 with y releases x. Resetting element 2 releases x again. Shrinking the
    // count to 1 drops element 2 and its reference. Retyping releases the y left in element 1.
    ASSERT_TRUE(SetAt(i, ref, 1, YValueId(x)));
    EXPECT_EQ(X(), 1);
    ASSERT_TRUE(SetAt(i, ref, 1, YValueId(y))); // overwritten
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(Y(), 1);
    ASSERT_TRUE(SetAt(i, ref, 2, YValueId(x)));
    YValue two = Int(2);
    ASSERT_TRUE(Reset(i, ref, &two));
    EXPECT_EQ(X(), 0);
    ASSERT_TRUE(SetAt(i, ref, 2, YValueId(x)));
    ASSERT_TRUE(SetMeta(i, YA_count, "Ref", Int(1))); // element 2 goes
    EXPECT_EQ(X(), 0);
    ASSERT_TRUE(SetMeta(i, YA_type, "Ref", Type(DT_anyvalue))); // retyped: values released
    EXPECT_EQ(Y(), 0);

    // Keys and values of a keyed member, and its default.
    YValue kx = YValueId(x);
    // Both the key x and the value y are counted, and resetting that key releases both.
    ASSERT_TRUE(Set(i, map, YValueId(y), &kx));
    EXPECT_EQ(X(), 1);
    EXPECT_EQ(Y(), 1);
    ASSERT_TRUE(Reset(i, map, &kx));
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(Y(), 0);
    ASSERT_TRUE(Set(i, map, YValueId(y), &kx));
    // After the key x maps to y again and x becomes the default as well, x is held twice: once as
    // a key and once as the default.
    ASSERT_TRUE(Set(i, map, YValueId(x)));
    EXPECT_EQ(X(), 2);

    // `.userdata` and the members go with their owner.
    ASSERT_TRUE(SetAt(i, ref, 1, YValueId(y)));
    // y is now held by the Map value, by Ref element 1 and by `.userdata`, making 3. Deleting i
    // releases every one of them.
    ASSERT_TRUE(Set(i, YA_userdata, YValueId(y)));
    EXPECT_EQ(Y(), 3);
    ASSERT_TRUE(YObjectDelete(i, 0, 1, 0, 1));
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(Y(), 0);
}

TEST_F(UserTest, ADeletedObjectLeavesTheMembersThatHeldIt) {
    // x is held by o in Ref element 1, as a Map key and in `.userdata`.
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "Ref", DT_instance, Int(1)));
    ASSERT_TRUE(Define(o, "Map", DT_integer, Type(DT_instance)));
    PK_ID x = Instance();
    ASSERT_TRUE(SetAt(o, Attr("Ref"), 1, YValueId(x)));
    YValue key = YValueId(x);
    ASSERT_TRUE(Set(o, Attr("Map"), Int(3), &key));
    ASSERT_TRUE(Set(o, YA_userdata, YValueId(x)));
    // After x is deleted, Ref element 1 and `.userdata` read 0 instead of the dead id.
    ASSERT_TRUE(YObjectDelete(x, 0, 1, 0, 1));
    EXPECT_FALSE(YObjectIsLive(x));
    YValue v;
    ASSERT_TRUE(GetAt(o, Attr("Ref"), 1, &v));
    EXPECT_EQ(v.v.id, 0u);
    ASSERT_TRUE(Get(o, YA_userdata, &v));
    EXPECT_EQ(v.v.id, 0u);
}

// --- allocation failures ---------------------------------------------------------------------

TEST_F(UserTest, AllocationFailuresLeaveMembersAsTheyWere) {
    // Each EveryAllocationFails call pairs an operation with checks that must hold whenever it
    // fails for lack of memory. Afterwards the operation has taken effect, as the later reads
    // confirm.
    PK_ID o = Model(); // no instances: nothing is passed on after a change
    ASSERT_TRUE(Define(o, "Size", DT_string, Int(1)));

    // A new member.
    EveryAllocationFails([&] { return SetMeta(o, YA_type, "Fresh", Type(DT_integer)); },
                         [&] {
                             // A failed new member leaves no entry, does not change the item order
                             // and takes no use of the label.
                             EXPECT_EQ(OwnMembers(o), 1);
                             EXPECT_EQ(ItemOrder(o), "A");
                             EXPECT_EQ(LabelUses("Fresh"), 0);
                         });
    // After the helper returns, Fresh exists and the item order has grown to "AA".
    EXPECT_EQ(ItemOrder(o), "AA");
    // A new member whose `.count` cannot be had.
    EveryAllocationFails([&] { return SetMeta(o, YA_count, "Wide", Int(300)); },
                         [&] {
                             // A new member with count 300 that cannot be allocated leaves
                             // likewise nothing behind.
                             EXPECT_EQ(OwnMembers(o), 2);
                             EXPECT_EQ(ItemOrder(o), "AA");
                             EXPECT_EQ(LabelUses("Wide"), 0);
                         });
    // Growing an existing member.
    EveryAllocationFails([&] { return SetMeta(o, YA_count, "Size", Int(40)); },
                         [&] {
                             // A failed growth to 40 elements keeps the member at count 1.
                             YValue v;
                             ASSERT_TRUE(GetMeta(o, YA_count, "Size", &v));
                             EXPECT_EQ(v.v.i, 1);
                         });
    // Inserting a key.
    ASSERT_TRUE(Define(o, "Map", DT_string, Type(DT_string)));
    YValue key = YValueStr("key");
    EveryAllocationFails([&] { return Set(o, Attr("Map"), YValueStr("value"), &key); },
                         [&] {
                             // A failed key insert leaves the keyed member with no items.
                             YValue v;
                             ASSERT_TRUE(GetMeta(o, YA_itemcount, "Map", &v));
                             EXPECT_EQ(v.v.i, 0);
                         });
    YValue v;
    // The insert finally succeeded, so the key reads its value.
    ASSERT_TRUE(Get(o, Attr("Map"), &v, &key));
    EXPECT_STREQ(v.v.s, "value");

    // A local copy of the model's member on an instance.
    PK_ID i = Instance(o);
    // A failed local copy on the instance leaves it with no own member. Once the copy succeeds,
    // element 1 reads "text".
    EveryAllocationFails([&] { return SetAt(i, Attr("Size"), 1, YValueStr("text")); },
                         [&] { EXPECT_EQ(OwnMembers(i), 0); });
    ASSERT_TRUE(GetAt(i, Attr("Size"), 1, &v));
    EXPECT_STREQ(v.v.s, "text");
}

// --- definition data -------------------------------------------------------------------------

TEST_F(UserTest, ExtrasCarryDefinitionData) {
    // `.size` starts at 0, accepts 65535, refuses 65536 with YE_RangeErr and refuses a string with
    // YE_TypeClash.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "Size", DT_integer));
    PK_ID i = Instance(m);
    YValue v;
    ASSERT_TRUE(GetMeta(m, YA_size, "Size", &v));
    EXPECT_EQ(v.v.i, 0);
    EXPECT_FALSE(SetMeta(m, YA_size, "Size", Int(65536)));
    EXPECT_EQ(TopError(), Err(YE_RangeErr));
    EXPECT_FALSE(SetMeta(m, YA_size, "Size", YValueStr("2")));
    EXPECT_EQ(TopError(), Err(YE_TypeClash));
    ASSERT_TRUE(SetMeta(m, YA_size, "Size", Int(65535)));
    ASSERT_TRUE(SetMeta(m, YA_repos_id, "Size", YValueStr("repo")));
    ASSERT_TRUE(SetMeta(m, YA_convformat, "Size", YValueStr("fmt")));
    YValue name = YValueStr("Size"), out;
    // `.convformat` is set here through the member name as index with an output value. YV_CHANGED
    // stays clear because the string equals the one stored.
    ASSERT_TRUE(Set(m, YA_convformat, YValueStr("fmt"), &name, &out));
    EXPECT_FALSE(out.flags & YV_CHANGED) << "an equal string changes nothing";

    // A local copy takes `.size` and `.convformat`, never `.repos_id`.
    ASSERT_TRUE(Set(i, Attr("Size"), Int(1)));
    // The local copy shows 65535 and "fmt" but an empty `.repos_id`, while the model keeps "repo".
    ASSERT_TRUE(GetMeta(i, YA_size, "Size", &v));
    EXPECT_EQ(v.v.i, 65535);
    ASSERT_TRUE(GetMeta(i, YA_convformat, "Size", &v));
    EXPECT_STREQ(v.v.s, "fmt");
    ASSERT_TRUE(GetMeta(i, YA_repos_id, "Size", &v));
    EXPECT_STREQ(v.v.s, "");
    ASSERT_TRUE(GetMeta(m, YA_repos_id, "Size", &v));
    EXPECT_STREQ(v.v.s, "repo");
}

// Both memory queries count what members hold: a string value, definition extras.
TEST_F(UserTest, MemoryCountsWhatMembersHold) {
    // Both queries are checked the same way, each on a new model whose Str member has count 1.
    for (PK_Attribute query : {YA_Memory, YA_MemoryUser}) {
        SCOPED_TRACE(query);
        PK_ID o = Model();
        ASSERT_TRUE(Define(o, "Str", DT_string, Int(1)));
        auto memory = [&] {
            YMemoryCounter bytes = 0;
            YObjectQuery(o, query, reinterpret_cast<intptr_t>(&bytes));
            return bytes;
        };
        YMemoryCounter before = memory();
        EXPECT_GT(before, 0);
        ASSERT_TRUE(SetAt(o, Attr("Str"), 1, YValueStr("0123456789")));
        // The ten-character string adds 11 bytes: its characters plus the terminator.
        EXPECT_EQ(memory() - before, 11);
        before = memory();
        ASSERT_TRUE(SetMeta(o, YA_convformat, "Str", YValueStr("abc")));
        // The first `.convformat` adds one extras block plus the 4 bytes of "abc" with its
        // terminator.
        EXPECT_EQ(memory() - before, static_cast<YMemoryCounter>(sizeof(YUserAttrExtras) + 4));
    }
}

TEST_F(UserTest, QueriesAboutMembers) {
    // Only m holds a real member. i's Own is a copy that follows the model, so YA_HasRealChildren
    // gives 1 for m and 0 for i.
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "Own", DT_integer));
    PK_Attribute own = Attr("Own");
    PK_ID i = Instance(m);
    ASSERT_TRUE(Set(i, own, Int(1))); // a copy that follows the model
    EXPECT_EQ(YObjectQuery(m, YA_HasRealChildren, 0), 1);
    EXPECT_EQ(YObjectQuery(i, YA_HasRealChildren, 0), 0);

    // The labels an instance would clash with: members that do not follow a model.
    YChildLabelList labels;
    // The instance lists no labels, and the model lists Own as a member label. The same list is
    // then checked against other models and freed at the end.
    ASSERT_EQ(YObjectQuery(i, YA_GetChildLabels, reinterpret_cast<intptr_t>(&labels)), 1);
    EXPECT_EQ(labels.count, 0);
    ASSERT_EQ(YObjectQuery(m, YA_GetChildLabels, reinterpret_cast<intptr_t>(&labels)), 1);
    ASSERT_EQ(labels.count, 1);
    EXPECT_EQ(labels.items[0].label, own);
    EXPECT_EQ(labels.items[0].kind, YCL_MEMBER);
    PK_ID same = Model(), other = Model();
    ASSERT_TRUE(Define(same, "Own", DT_string));
    ASSERT_TRUE(Define(other, "Else", DT_string));
    // A model that also has Own clashes with the list and gets 0. One with only Else gets 1.
    EXPECT_EQ(YObjectQuery(same, YA_CheckChildLabels, reinterpret_cast<intptr_t>(&labels)), 0);
    EXPECT_EQ(YObjectQuery(other, YA_CheckChildLabels, reinterpret_cast<intptr_t>(&labels)), 1);
    YChildLabelFree(&labels);

    // The repository flag of a member held by the object.
    EXPECT_EQ(YObjectQuery(m, YA_ReposModifiable, own), 1);
    // Marking the model's member unmodifiable afterwards does not reach the copy, which keeps 1.
    EXPECT_EQ(YObjectQuery(i, YA_ReposModifiable, own), 1) << "copied into the local copy";
    YObjectQuery(m, YA_ReposSetUnmodifiable, own);
    EXPECT_EQ(YObjectQuery(m, YA_ReposModifiable, own), 0);
    EXPECT_EQ(YObjectQuery(i, YA_ReposModifiable, own), 1);

    // What follows the model goes; the instance's own definitions stay.
    ASSERT_TRUE(Define(i, "Mine", DT_integer));
    EXPECT_EQ(OwnMembers(i), 2);
    // Removing what is inherited drops the copy of Own and keeps Mine. Mine reads `.index` 2, and
    // the item order stays "AA".
    YObjectQuery(i, YA_RemoveInherited, 0);
    EXPECT_EQ(OwnMembers(i), 1);
    YValue v;
    ASSERT_TRUE(GetMeta(i, YA_index, "Mine", &v));
    EXPECT_EQ(v.v.i, 2);
    EXPECT_EQ(ItemOrder(i), "AA");
}

} // namespace
