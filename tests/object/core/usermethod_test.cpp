// Methods of user-defined attributes (message 19): `:insert`, `:delete`, `:clear`,
// `:exchange` and `:move` on indexed members, `:delete` of a key, `:index` over the keys
// of a keyed member and `:has`; their argument errors, instances and allocation failures.
#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include "../userfix.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/types.h"
#include "object/decl/rule.h"

namespace {

// Marks an unset element both in the vectors `Own` returns and in the inputs to `Filled`. `Filled`
// skips it, so no test can store INT_MIN as a real value, and `Own` reports any slot of type
// DT_void this way.
constexpr int kUnset = INT_MIN;

// Adds helpers to the user-object fixture: one calls a method with a clean error stack, others
// read an object's own member entry directly under its lock, and one builds integer members with
// chosen elements.
class MethodTest : public UserTest {
  protected:
    // Calls a method with its arguments; the result value lands in `result`.
    int Call(PK_ID id, uint32_t method, std::vector<YValue> args, YValue* result = nullptr) {
        // Gives the handler a place to write when the caller does not want the result, so `out` is
        // never null.
        YValue scratch;
        YValue* out = result ? result : &scratch;
        *out = YValue{};
        // Clearing first means `TopError` and `ErrorCount` afterwards describe only this call.
        // `ArgumentErrors` relies on this when it expects exactly one record.
        YErrorStackClear();
        // `args` is taken by value, so its buffer lives for the whole call. The return value is
        // the handler's answer: the tests read nonzero as success, and in the `:has` cases 0 as
        // "not answered here".
        return YObjectCallMethod(id, method, static_cast<int>(args.size()), args.data(), out, 0);
    }
    // Methods take the member as their first argument, in the form of an attribute value that
    // holds its label.
    YValue M(const char* name) { return Attrib(Attr(name)); }

    // The elements the object holds itself for a member (kUnset for an unset one); empty
    // when the object holds no such member.
    std::vector<int> Own(PK_ID id, const char* name) {
        std::vector<int> out;
        void* object = YObjectLock(id);
        YUserAttrSearch search;
        // The search record tells where the entry was found, which the next check needs.
        YUserAttrEntry* e = YUserAttrFind(object, Attr(name), &search, 0);
        // YUS_HERE limits this to the object's own entry, so an instance with no local copy yields
        // an empty vector. Keyed and other shapes also yield empty.
        if (e && (search.flags & YUS_HERE) && (e->shape & YUA_SHAPEMASK) == YUA_INDEXED) {
            // Indexed storage is read as one typed slot per element, `e->count` of them.
            auto* s = static_cast<YTypedSlot*>(e->storage);
            // `e->count` is the element count, one more than the `.count` meta. For example, {0,
            // 1, 2} is three slots with `.count` 2, as the edit cases check.
            for (uint16_t k = 0; k < e->count; ++k)
                out.push_back(s[k].type == DT_void ? kUnset : s[k].v.i);
        }
        // The entry pointer is only used while the object is locked.
        YObjectUnlock(id, object);
        return out;
    }
    // An integer member with `.count` = values.size() - 1 and these elements (kUnset left).
    PK_ID Filled(const char* name, std::vector<int> values, PK_ID id = 0) {
        // Without an id a fresh model is made, so each call can start from a clean object.
        if (!id) id = Model();
        // `.count` is the last index. Four values such as {1, 2, 3, 4} therefore give `.count` 3.
        EXPECT_TRUE(Define(id, name, DT_integer, Int(static_cast<int>(values.size()) - 1)));
        for (size_t k = 0; k < values.size(); ++k) {
            // Skipped positions stay unset, so they read through element 0 or the model.
            if (values[k] == kUnset) continue;
            EXPECT_TRUE(SetAt(id, Attr(name), static_cast<int>(k), Int(values[k])));
        }
        return id;
    }
    int Count(PK_ID id, const char* name) {
        YValue v;
        // -1 is reported when the meta cannot be read. That value is distinct from every real
        // count, which is 0 or more.
        return GetMeta(id, YA_count, name, &v) ? v.v.i : -1;
    }
    bool Follows(PK_ID id, const char* name) {
        void* object = YObjectLock(id);
        YUserAttrSearch search;
        YUserAttrEntry* e = YUserAttrFind(object, Attr(name), &search, 0);
        // True only for an entry the object holds itself that carries YUA_FOLLOWS. A member seen
        // only through the model gives false.
        bool follows = e && (search.flags & YUS_HERE) && (e->flags & YUA_FOLLOWS);
        YObjectUnlock(id, object);
        return follows;
    }
    PK_ID NamedRule(PK_ID parent, const char* name) {
        YCreateArgs args;
        args.cls = &YRuleClassRec;
        args.module = mod_;
        args.parent = parent;
        args.name = name;
        // Returns 0 when creation is refused. `AMembersLabelIsTakenForChildren` checks this for a
        // name a member already holds.
        return YObjectCreate(&args);
    }
};

// --- element edits -------------------------------------------------------------------------

TEST_F(MethodTest, ElementEditsOfAnIndexedMember) {
    // A short alias that keeps the element tables readable.
    const int U = kUnset;
    struct Case {
        const char* what;
        std::vector<int> before;
        uint32_t method;
        std::vector<YValue> args; // after the member
        std::vector<int> after;
    };
    // Each case starts from `before` and must end with exactly `after`. Take the first case: four
    // elements (`.count` 3), with position 0 appending two unset ones, gives six elements and
    // `.count` 5.
    const Case cases[] = {
        // `:insert`: position 0 appends, 1..count+1 inserts before that element.
        {"insert at 0, count 2, on .count 3 appends two",
         {0, 1, 2, 3},
         YMETH_insert,
         {Int(0), Int(2)},
         {0, 1, 2, 3, U, U}},
        {"insert one before element 1", {0, 1, 2}, YMETH_insert, {Int(1)}, {0, U, 1, 2}},
        {"insert before the position after the last",
         {0, 1, 2},
         YMETH_insert,
         {Int(3), Int(2)},
         {0, 1, 2, U, U}},
        {"insert on element 0 alone", {5}, YMETH_insert, {Int(0), Int(3)}, {5, U, U, U}},
        // `:delete`: count elements from the position on, at most up to the last.
        {"delete one", {0, 1, 2, 3}, YMETH_delete, {Int(2)}, {0, 1, 3}},
        {"delete two", {0, 1, 2, 3}, YMETH_delete, {Int(1), Int(2)}, {0, 3}},
        {"delete beyond the last is clipped", {0, 1, 2, 3}, YMETH_delete, {Int(2), Int(9)}, {0, 1}},
        {"delete element 0", {0, 1, 2}, YMETH_delete, {Int(0)}, {1, 2}},
        {"delete all", {0, 1}, YMETH_delete, {Int(0), Int(2)}, {}},
        // `:clear`: elements become unset.
        {"clear one", {0, 1, 2, 3}, YMETH_clear, {Int(2)}, {0, 1, U, 3}},
        {"clear to the end", {0, 1, 2, 3}, YMETH_clear, {Int(1), Int(7)}, {0, U, U, U}},
        // `:exchange`: both set, and an unset element that takes element 0 first.
        {"exchange set elements", {0, 1, 2, 3}, YMETH_exchange, {Int(1), Int(3)}, {0, 3, 2, 1}},
        {"exchange with an unset element", {7, U, 3}, YMETH_exchange, {Int(1), Int(2)}, {7, 3, 7}},
        {"exchange two unset elements", {7, U, U}, YMETH_exchange, {Int(2), Int(1)}, {7, 7, 7}},
        {"exchange with itself", {7, U, 3}, YMETH_exchange, {Int(1), Int(1)}, {7, U, 3}},
        {"exchange with element 0 unset too",
         {U, U, 3},
         YMETH_exchange,
         {Int(1), Int(2)},
         {U, 3, U}},
        // `:move`: the block is taken out and put back to start at `to`.
        {"move one forward", {0, 1, 2, 3, 4}, YMETH_move, {Int(1), Int(3)}, {0, 2, 3, 1, 4}},
        {"move one backward", {0, 1, 2, 3, 4}, YMETH_move, {Int(4), Int(1)}, {0, 4, 1, 2, 3}},
        {"move a block forward",
         {0, 1, 2, 3, 4},
         YMETH_move,
         {Int(1), Int(3), Int(2)},
         {0, 3, 4, 1, 2}},
        {"move a block backward",
         {0, 1, 2, 3, 4},
         YMETH_move,
         {Int(3), Int(0), Int(2)},
         {3, 4, 0, 1, 2}},
        {"move a clipped block to its own place",
         {0, 1, 2, 3},
         YMETH_move,
         {Int(2), Int(2), Int(5)},
         {0, 1, 2, 3}},
        {"move to the last place", {0, 1, 2, 3}, YMETH_move, {Int(0), Int(3)}, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model per case, so no edit carries over to the next case.
        PK_ID o = Filled("L", c.before);
        std::vector<YValue> args{M("L")};
        // The member comes first and the case's positions and counts follow it.
        args.insert(args.end(), c.args.begin(), c.args.end());
        YValue result;
        ASSERT_TRUE(Call(o, c.method, args, &result)) << TopError();
        EXPECT_EQ(ErrorCount(), 0);
        // The edits answer through their return value and leave `result` void.
        EXPECT_EQ(result.type, DT_void) << "the edits give no result value";
        EXPECT_EQ(Own(o, "L"), c.after);
        // An empty element list reads as `.count` 0, as after "delete all". Otherwise `.count` is
        // the size less one, e.g. {0, 3} gives 1.
        EXPECT_EQ(Count(o, "L"), c.after.empty() ? 0 : static_cast<int>(c.after.size()) - 1);
        // The member is still the object's only item, because the edits never add or remove
        // members.
        EXPECT_EQ(ItemOrder(o), "A");
    }
}

TEST_F(MethodTest, InsertAtZeroAppendsAndCountReadsFive) {
    // Four elements, so `.count` is 3 before the insert.
    PK_ID o = Filled("Size", {1, 2, 3, 4});
    ASSERT_EQ(Count(o, "Size"), 3);
    // Position 0 appends, here 2 elements: six in all, so `.count` reads 5.
    ASSERT_TRUE(Call(o, YMETH_insert, {M("Size"), Int(0), Int(2)}));
    EXPECT_EQ(Count(o, "Size"), 5);
    YValue v;
    // The appended element 5 is unset, so it reads element 0's value 1, flagged as inherited.
    ASSERT_TRUE(GetAt(o, Attr("Size"), 5, &v)) << "an appended element reads element 0";
    EXPECT_EQ(v.v.i, 1);
    EXPECT_TRUE(v.flags & YV_INHERITED);
}

TEST_F(MethodTest, ExchangeGivesAnUnsetElementItsEffectiveValue) {
    // Element 1 unset, element 0 holds 7: element 2 then holds 7.
    PK_ID o = Filled("E", {7, kUnset, 2});
    // Exchanging 1 and 2 stores 7 into element 2 and 2 into element 1.
    ASSERT_TRUE(Call(o, YMETH_exchange, {M("E"), Int(1), Int(2)}));
    YValue v;
    ASSERT_TRUE(GetAt(o, Attr("E"), 2, &v));
    EXPECT_EQ(v.v.i, 7);
    // After the exchange the value is stored in element 2 itself rather than looked up through
    // element 0.
    EXPECT_FALSE(v.flags & YV_INHERITED) << "it is the element's own value now";
    ASSERT_TRUE(GetAt(o, Attr("E"), 1, &v));
    EXPECT_EQ(v.v.i, 2);

    // On an instance the effective value comes from the model.
    PK_ID m = Filled("F", {0, 5, 6});
    PK_ID i = Instance(m);
    // The instance gets a local copy with only element 2 set, to 9.
    ASSERT_TRUE(SetAt(i, Attr("F"), 2, Int(9)));
    // Element 1 is unset on the instance, so its effective value 5 comes from the model. The
    // instance's element 2 takes 5, element 1 takes 9, and element 0 stays unset.
    ASSERT_TRUE(Call(i, YMETH_exchange, {M("F"), Int(1), Int(2)}));
    EXPECT_EQ(Own(i, "F"), (std::vector<int>{kUnset, 9, 5}));
    // The model's own elements are untouched by an edit made on the instance.
    EXPECT_EQ(Own(m, "F"), (std::vector<int>{0, 5, 6}));
}

TEST_F(MethodTest, MoveRefusesABlockThatDoesNotFit) {
    struct Case {
        const char* what;
        std::vector<YValue> args;
    };
    // These run against four elements, 0..3. From 0 to 3 with count 2 needs places 3 and 4. From 2
    // with count 9 clips to the two elements 2..3, yet at 3 it would still need place 4.
    const Case cases[] = {
        {"to + count beyond the last", {Int(0), Int(3), Int(2)}},
        {"a clipped block that still does not fit", {Int(2), Int(3), Int(9)}},
        {"to beyond the last", {Int(0), Int(4)}},
        {"from beyond the last", {Int(4), Int(0)}},
        {"a negative to", {Int(1), Int(-1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PK_ID o = Filled("L", {0, 1, 2, 3});
        std::vector<YValue> args{M("L")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A refused move answers 0 with BadType on top, and the elements stay in place.
        EXPECT_FALSE(Call(o, YMETH_move, args));
        EXPECT_EQ(TopError(), Err(YE_BadType));
        EXPECT_EQ(Own(o, "L"), (std::vector<int>{0, 1, 2, 3})) << "nothing moved";
    }
}

// --- errors --------------------------------------------------------------------------------

TEST_F(MethodTest, ArgumentErrors) {
    // `L` has three elements, so `.count` is 2 and the last index is 2.
    PK_ID o = Filled("L", {0, 1, 2});
    // An integer member keyed by strings, with no keys set yet.
    ASSERT_TRUE(Define(o, "K", DT_integer, Type(DT_string)));
    ASSERT_TRUE(Define(o, "S", DT_integer));
    PK_ID target = Model();
    // `S` becomes a shadow of a predefined attribute on another object. The edits refuse shadows.
    ASSERT_TRUE(SetMeta(o, YA_shadowobject, "S", YValueId(target)));
    ASSERT_TRUE(SetMeta(o, YA_shadowattr, "S", Attrib(YA_width)));
    struct Case {
        const char* what;
        uint32_t method;
        std::vector<YValue> args;
        YErrorIndex error;
    };
    const YValue L = M("L"), K = M("K"), S = M("S");
    // A defined label that no member holds.
    const YValue missing = Attrib(YLabelDefine(mod_, "Nowhere", 0, 0));
    // Positions are checked against `.count` 2. `:insert` accepts 0..3, so 4 fails. `:delete`,
    // `:clear` and `:exchange` stop at index 2, so 3 fails. `:index` counts keys from 1, and `K`
    // has none, so both 0 and 1 are BadValue.
    const Case cases[] = {
        {"insert without arguments", YMETH_insert, {}, YE_ArgCount},
        {"insert with the member only", YMETH_insert, {L}, YE_ArgCount},
        {"insert with four", YMETH_insert, {L, Int(0), Int(1), Int(1)}, YE_ArgCount},
        {"delete with the member only", YMETH_delete, {L}, YE_ArgCount},
        {"clear with four", YMETH_clear, {L, Int(0), Int(1), Int(1)}, YE_ArgCount},
        {"exchange with one index", YMETH_exchange, {L, Int(1)}, YE_ArgCount},
        {"move with one index", YMETH_move, {L, Int(1)}, YE_ArgCount},
        {"move with five", YMETH_move, {L, Int(1), Int(0), Int(1), Int(1)}, YE_ArgCount},
        {"index with the member only", YMETH_index, {K}, YE_ArgCount},
        {"has without arguments", YMETH_has, {}, YE_ArgCount},
        {"delete of a key with a count", YMETH_delete, {K, YValueStr("a"), Int(1)}, YE_ArgCount},
        // The first argument names a user-defined attribute.
        {"a predefined attribute", YMETH_insert, {Attrib(YA_width), Int(0)}, YE_BadType},
        {"an integer first", YMETH_delete, {Int(1), Int(0)}, YE_BadType},
        {"a string first", YMETH_clear, {YValueStr("L"), Int(0)}, YE_BadType},
        {"has of an integer", YMETH_has, {Int(3)}, YE_BadType},
        // Positions: integers within their range.
        {"insert beyond count + 1", YMETH_insert, {L, Int(4)}, YE_BadType},
        {"insert at -1", YMETH_insert, {L, Int(-1)}, YE_BadType},
        {"insert at a string", YMETH_insert, {L, YValueStr("1")}, YE_BadType},
        {"delete beyond the last", YMETH_delete, {L, Int(3)}, YE_BadType},
        {"clear beyond the last", YMETH_clear, {L, Int(3)}, YE_BadType},
        {"exchange beyond the last", YMETH_exchange, {L, Int(0), Int(3)}, YE_BadType},
        {"exchange with a boolean",
         YMETH_exchange,
         {L, YValueInt(1, DT_boolean), Int(0)},
         YE_BadType},
        {"index with a string", YMETH_index, {K, YValueStr("1")}, YE_BadType},
        {"index 0", YMETH_index, {K, Int(0)}, YE_BadValue},
        {"index beyond the keys", YMETH_index, {K, Int(1)}, YE_BadValue},
        // Missing members and forms a method does not take.
        {"insert into a missing member", YMETH_insert, {missing, Int(0)}, YE_AttrGetProhib},
        {"index of a missing member", YMETH_index, {missing, Int(1)}, YE_AttrGetProhib},
        {"index of an indexed member", YMETH_index, {L, Int(1)}, YE_AttrGetProhib},
        {"clear of a keyed member", YMETH_clear, {K, Int(0)}, YE_AttrGetProhib},
        {"insert into a shadow", YMETH_insert, {S, Int(0)}, YE_AttrGetProhib},
        {"exchange on a shadow", YMETH_exchange, {S, Int(0), Int(0)}, YE_AttrGetProhib},
        {"delete of a key of another datatype", YMETH_delete, {K, Int(1)}, YE_BadType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YValue result;
        // Each bad call answers 0 and leaves exactly one error record, of the expected kind.
        EXPECT_FALSE(Call(o, c.method, c.args, &result));
        EXPECT_EQ(TopError(), Err(c.error));
        EXPECT_EQ(ErrorCount(), 1);
        // `L` is checked after every case, whichever member the call named.
        EXPECT_EQ(Own(o, "L"), (std::vector<int>{0, 1, 2})) << "nothing changed";
    }
    // `L`, `K` and `S` are the only members. Failing calls on a missing label made none.
    EXPECT_EQ(OwnMembers(o), 3) << "no member was made";
}

TEST_F(MethodTest, KeyedMembersTakeTheEditsWithoutChange) {
    PK_ID o = Model();
    ASSERT_TRUE(Define(o, "K", DT_integer, Type(DT_string)));
    PK_Attribute k = Attr("K");
    YValue ka = YValueStr("a"), kb = YValueStr("b");
    ASSERT_TRUE(Set(o, k, Int(1), &ka));
    ASSERT_TRUE(Set(o, k, Int(2), &kb));
    // Insert, exchange and move succeed on a keyed member without an error and leave its keys as
    // they are.
    for (uint32_t method : {YMETH_insert, YMETH_exchange, YMETH_move}) {
        SCOPED_TRACE(method);
        std::vector<YValue> args{M("K"), Int(0), Int(0)};
        // `:insert` takes one position here, so the second 0 is dropped.
        if (method == YMETH_insert) args.pop_back();
        EXPECT_TRUE(Call(o, method, args));
        EXPECT_EQ(ErrorCount(), 0);
    }
    YValue v;
    // Both keys survive the three edits.
    ASSERT_TRUE(GetMeta(o, YA_itemcount, "K", &v));
    EXPECT_EQ(v.v.i, 2);

    // `:delete` of a key.
    ASSERT_TRUE(Call(o, YMETH_delete, {M("K"), ka}));
    ASSERT_TRUE(GetMeta(o, YA_itemcount, "K", &v));
    EXPECT_EQ(v.v.i, 1);
    // Deleting a key the member no longer holds still succeeds and changes nothing.
    ASSERT_TRUE(Call(o, YMETH_delete, {M("K"), ka})) << "a key it does not hold: nothing";
    ASSERT_TRUE(GetMeta(o, YA_itemcount, "K", &v));
    EXPECT_EQ(v.v.i, 1);
    // The other key keeps its value.
    ASSERT_TRUE(Get(o, k, &v, &kb));
    EXPECT_EQ(v.v.i, 2);
}

TEST_F(MethodTest, ACountThatIsNoPositiveIntegerActsOnOneElement) {
    // Kept as it has always been: BadType is raised, the method still acts on one element and the
    // call answers 1 with the BadType record left on the stack.
    struct Case {
        const char* what;
        uint32_t method;
        std::vector<YValue> args;
        std::vector<int> after;
    };
    const int U = kUnset;
    // Each bad count is taken as 1. "insert count 0" at 1 thus inserts one unset element before
    // element 1. The 65533 case would make 4 + 65533 = 65537 elements, beyond 65535, so it too
    // becomes one. "move count 0" moves element 1 alone to 3.
    const Case cases[] = {
        {"insert count 0", YMETH_insert, {Int(1), Int(0)}, {0, U, 1, 2, 3}},
        {"insert count -2", YMETH_insert, {Int(0), Int(-2)}, {0, 1, 2, 3, U}},
        {"insert count as a string", YMETH_insert, {Int(0), YValueStr("2")}, {0, 1, 2, 3, U}},
        {"insert count beyond 65535 elements", YMETH_insert, {Int(0), Int(65533)}, {0, 1, 2, 3, U}},
        {"delete count 0", YMETH_delete, {Int(1), Int(0)}, {0, 2, 3}},
        {"clear count -1", YMETH_clear, {Int(1), Int(-1)}, {0, U, 2, 3}},
        {"move count 0", YMETH_move, {Int(1), Int(3), Int(0)}, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PK_ID o = Filled("L", {0, 1, 2, 3});
        std::vector<YValue> args{M("L")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The call answers nonzero even though BadType was pushed.
        EXPECT_TRUE(Call(o, c.method, args));
        EXPECT_EQ(TopError(), Err(YE_BadType));
        EXPECT_EQ(Own(o, "L"), c.after);
    }
}

TEST_F(MethodTest, InsertStopsAtTheLargestElementCount) {
    PK_ID o = Model();
    // `.count` 65534 is 65535 elements, the largest count the tests reach.
    ASSERT_TRUE(Define(o, "Big", DT_integer, Int(65534))); // 65535 elements
    // One more element is refused with BadType, and the count stays as it was.
    EXPECT_FALSE(Call(o, YMETH_insert, {M("Big"), Int(0)}));
    EXPECT_EQ(TopError(), Err(YE_BadType));
    EXPECT_EQ(Count(o, "Big"), 65534);
    // After one element is removed there is room for one, and the insert brings `.count` back to
    // 65534.
    ASSERT_TRUE(Call(o, YMETH_delete, {M("Big"), Int(1)}));
    ASSERT_TRUE(Call(o, YMETH_insert, {M("Big"), Int(0), Int(1)}));
    EXPECT_EQ(Count(o, "Big"), 65534);
}

// --- `:index` and `:has` -------------------------------------------------------------------

TEST_F(MethodTest, IndexListsTheKeysModelsFirst) {
    PK_ID m = Model();
    ASSERT_TRUE(Define(m, "K", DT_integer, Type(DT_string)));
    PK_Attribute k = Attr("K");
    // The model's keys are set as m2 then m1, yet `:index` lists m1 first, so the listing does not
    // follow the order in which keys were set.
    for (const char* key : {"m2", "m1"}) {
        YValue kv = YValueStr(key);
        ASSERT_TRUE(Set(m, k, Int(1), &kv));
    }
    PK_ID i = Instance(m);
    // The instance adds i1 and a local m2. The model's keys are listed first, then the instance's
    // keys the model lacks, which gives m1, m2, i1.
    for (const char* key : {"i1", "m2"}) { // m2 is the model's key too: listed once
        YValue kv = YValueStr(key);
        ASSERT_TRUE(Set(i, k, Int(2), &kv));
    }
    struct Case {
        PK_ID id;
        int n;
        const char* key;
    };
    const Case cases[] = {{m, 1, "m1"}, {m, 2, "m2"}, {i, 1, "m1"}, {i, 2, "m2"}, {i, 3, "i1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        YValue result;
        // `:index` answers the key itself, as a string.
        ASSERT_TRUE(Call(c.id, YMETH_index, {M("K"), Int(c.n)}, &result)) << TopError();
        ASSERT_EQ(result.type, DT_string);
        EXPECT_STREQ(result.v.s, c.key);
    }
    YValue v;
    ASSERT_TRUE(GetMeta(i, YA_itemcount, "K", &v));
    // m2 is counted once even though both objects hold it, so the item count is 3.
    EXPECT_EQ(v.v.i, 3);
    // With three keys, index 4 is BadValue.
    EXPECT_FALSE(Call(i, YMETH_index, {M("K"), Int(4)}));
    EXPECT_EQ(TopError(), Err(YE_BadValue));
}

TEST_F(MethodTest, HasAnswersForMembersValuesAndNamedRules) {
    // Element 0 is unset, so element 2 has nothing to fall back to and counts as absent for
    // `:has`.
    PK_ID m = Filled("L", {kUnset, 1, kUnset});
    ASSERT_TRUE(Define(m, "K", DT_integer, Type(DT_string)));
    YValue ka = YValueStr("a");
    ASSERT_TRUE(Set(m, Attr("K"), Int(1), &ka));
    // A rule child named `Check`. Its label is what `:has` looks up as a method.
    ASSERT_NE(NamedRule(m, "Check"), 0u) << TopError();
    PK_ID i = Instance(m);
    // A label with no member and no rule behind it.
    PK_Attribute label = YLabelDefine(mod_, "Absent", 0, 0);
    struct Case {
        const char* what;
        PK_ID id;
        std::vector<YValue> args;
        // Whether the handler answers (1) or leaves the question to others (0).
        int answered; // the handler's result
        bool answer;
    };
    const YValue L = M("L"), K = M("K");
    // A method value carries the rule's label as an integer, tagged DT_method.
    const YValue method = YValueInt(static_cast<int32_t>(Attr("Check")), DT_method);
    const YValue noMethod = YValueInt(static_cast<int32_t>(label), DT_method);
    const Case cases[] = {
        {"a member of the object", m, {L}, 1, true},
        {"a member of the model", i, {L}, 1, true},
        {"a missing member", m, {Attrib(label)}, 1, false},
        {"a set element", m, {L, Int(1)}, 1, true},
        {"an unset element without element 0", m, {L, Int(2)}, 1, false},
        {"an element out of range", m, {L, Int(7)}, 1, false},
        {"a key", i, {K, ka}, 1, true},
        {"a missing key without default", i, {K, YValueStr("z")}, 1, false},
        {"a key of a missing member", i, {Attrib(label), ka}, 1, false},
        {"a named rule", m, {method}, 1, true},
        {"a named rule of the model", i, {method}, 1, true},
        {"no such named rule", i, {noMethod}, 1, false},
        // Not answered here: result 0 without an error.
        {"a predefined attribute", m, {Attrib(YA_width)}, 0, false},
        {"a predefined method", m, {YValueInt(YMETH_insert, DT_method)}, 0, false},
        {"a method with a key", m, {method, ka}, 0, false},
        {"three arguments", m, {L, Int(1), Int(1)}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YValue result;
        // Unanswered questions return 0 without pushing an error, so `ErrorCount` stays 0 in every
        // case.
        EXPECT_EQ(Call(c.id, YMETH_has, c.args, &result), c.answered);
        EXPECT_EQ(ErrorCount(), 0);
        // `result` is only meaningful when the question was answered.
        if (c.answered) {
            EXPECT_EQ(result.type, DT_boolean);
            EXPECT_EQ(result.v.i, c.answer ? 1 : 0);
        }
    }
    // Questions on the instance about the model's `L` and `K` created no local copies.
    EXPECT_EQ(OwnMembers(i), 0) << "questions make no copies";
}

// --- instances and failures ----------------------------------------------------------------

TEST_F(MethodTest, EditsOnAnInstanceMakeItsOwnMember) {
    PK_ID m = Filled("L", {0, 1, 2});
    // `i` is derived from `m` and then serves as the model of `below`.
    PK_ID i = Model(m); // a model of the model, with an instance below
    PK_ID below = Instance(i);
    ASSERT_TRUE(below);
    // `below` gets a local copy of `L` that keeps following `i`.
    ASSERT_TRUE(SetAt(below, Attr("L"), 1, Int(3))); // a copy that follows i's member
    // Inserting at 0 appends one element. To do so, `i` gets a member of its own with four slots,
    // all unset: the model's values are not copied in.
    ASSERT_TRUE(Call(i, YMETH_insert, {M("L"), Int(0)}));
    EXPECT_EQ(Own(i, "L"), (std::vector<int>{kUnset, kUnset, kUnset, kUnset}));
    // A changed element count ends following the model, so `i` now defines `L` itself.
    EXPECT_FALSE(Follows(i, "L")) << "a new element count is the instance's definition";
    EXPECT_EQ(Count(i, "L"), 3);
    EXPECT_EQ(Count(m, "L"), 2);
    EXPECT_EQ(Own(m, "L"), (std::vector<int>{0, 1, 2}));
    // `below` follows `i`, so it takes the new count and keeps its own element 1.
    EXPECT_EQ(Count(below, "L"), 3) << "the new count reaches what follows i";
    EXPECT_EQ(Own(below, "L"), (std::vector<int>{kUnset, 3, kUnset, kUnset}));
    // A later `.count` on the model does not reach the instance.
    ASSERT_TRUE(SetMeta(m, YA_count, "L", Int(5)));
    EXPECT_EQ(Count(i, "L"), 3);

    // An edit that keeps the count (`:clear`) keeps the copy following the model.
    PK_ID j = Instance(m);
    ASSERT_TRUE(SetAt(m, Attr("L"), 1, Int(4)));
    // Clearing element 1 on `j` makes a local copy but keeps the count, so `j` still follows `m`
    // and reads `m`'s 4 as inherited.
    ASSERT_TRUE(Call(j, YMETH_clear, {M("L"), Int(1)}));
    EXPECT_TRUE(Follows(j, "L"));
    YValue v;
    ASSERT_TRUE(GetAt(j, Attr("L"), 1, &v));
    EXPECT_EQ(v.v.i, 4);
    EXPECT_TRUE(v.flags & YV_INHERITED);
}

TEST_F(MethodTest, ACountChangeOnAModelReachesTheInstancesThatFollow) {
    PK_ID m = Filled("L", {0, 1, 2});
    PK_ID i = Instance(m);
    ASSERT_TRUE(SetAt(i, Attr("L"), 1, Int(8))); // a local copy that follows the model
    ASSERT_TRUE(Follows(i, "L"));
    // Appending two gives the model five elements, `.count` 4, and the following instance takes
    // the same count.
    ASSERT_TRUE(Call(m, YMETH_insert, {M("L"), Int(0), Int(2)}));
    EXPECT_EQ(Count(i, "L"), 4);
    // Deleting three from element 1 leaves two elements, `.count` 1, on both objects.
    ASSERT_TRUE(Call(m, YMETH_delete, {M("L"), Int(1), Int(3)}));
    EXPECT_EQ(Count(i, "L"), 1);
}

TEST_F(MethodTest, AllocationFailuresLeaveTheMemberAsItWas) {
    PK_ID o = Filled("L", {0, 1, 2});
    // The first lambda is the call attempted while allocations fail. The second states what must
    // still hold after a failed attempt. The lines after the helper check the state once the call
    // has gone through.
    EveryAllocationFails(
        [&] {
            // Forty unset elements before element 1: three become 43, so `.count` is 42.
            return Call(o, YMETH_insert, {M("L"), Int(1), Int(40)}) != 0;
        },
        [&] {
            EXPECT_EQ(Own(o, "L"), (std::vector<int>{0, 1, 2}));
        });
    EXPECT_EQ(Count(o, "L"), 42);

    // A member on element 0 alone, not stored yet.
    ASSERT_TRUE(SetMeta(o, YA_type, "Bare", Type(DT_integer)));
    EveryAllocationFails(
        [&] {
            return Call(o, YMETH_insert, {M("Bare"), Int(0)}) != 0;
        },
        [&] { EXPECT_EQ(Count(o, "Bare"), 0); });
    EXPECT_EQ(Count(o, "Bare"), 1);

    // The local copy an edit on an instance makes.
    PK_ID i = Instance(o);
    EveryAllocationFails(
        [&] {
            // Clearing on an instance first needs the local copy. When that copy cannot be made,
            // the instance holds no member at all.
            return Call(i, YMETH_clear, {M("L"), Int(1)}) != 0;
        },
        [&] { EXPECT_EQ(OwnMembers(i), 0); });
    EXPECT_EQ(OwnMembers(i), 1);

    // An exchange that copies a string value into an unset element.
    PK_ID s = Model();
    // Three string elements, with element 1 left unset.
    ASSERT_TRUE(Define(s, "S", DT_string, Int(2)));
    ASSERT_TRUE(SetAt(s, Attr("S"), 0, YValueStr("zero")));
    ASSERT_TRUE(SetAt(s, Attr("S"), 2, YValueStr("two")));
    EveryAllocationFails(
        [&] {
            // Element 1 takes "two", and element 2 needs a copy of element 0's "zero". A failed
            // copy must leave element 2 as "two".
            return Call(s, YMETH_exchange, {M("S"), Int(1), Int(2)}) != 0;
        },
        [&] {
            YValue v;
            ASSERT_TRUE(GetAt(s, Attr("S"), 2, &v));
            EXPECT_STREQ(v.v.s, "two");
        });
    YValue v;
    ASSERT_TRUE(GetAt(s, Attr("S"), 1, &v));
    EXPECT_STREQ(v.v.s, "two");
    ASSERT_TRUE(GetAt(s, Attr("S"), 2, &v));
    EXPECT_STREQ(v.v.s, "zero");
}

TEST_F(MethodTest, TheItemOrderCannotGrowWithoutMemory) {
    // A new member needs its letter: when the string cannot grow the member is not made
    // (AllocFail), and the process goes on.
    PK_ID o = Filled("L", {0});
    // Adds member `A` (n = 0) and then `B` (n = 1). With `L`, that makes three items.
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(SetMeta(o, YA_type, n ? "B" : "A", Type(DT_integer)));
    ASSERT_EQ(ItemOrder(o), "AAA");
    // Each new member needs one more letter in the order string. While that string cannot grow,
    // neither the letter nor the member appears.
    EveryAllocationFails([&] { return SetMeta(o, YA_type, "New", Type(DT_integer)) != 0; },
                         [&] {
                             EXPECT_EQ(ItemOrder(o), "AAA");
                             EXPECT_EQ(OwnMembers(o), 3);
                         });
    EXPECT_EQ(ItemOrder(o), "AAAA");
}

// --- queries of the class beyond the methods -------------------------------------------------

TEST_F(MethodTest, VectorLenChecksARangeOfAMember) {
    PK_ID o = Filled("L", {0, 1, 2, 3}); // elements 0..3
    ASSERT_TRUE(Define(o, "K", DT_string, Type(DT_string)));
    // A string shadow with only its object set, used for the shadow cases below.
    ASSERT_TRUE(Define(o, "S", DT_string));
    ASSERT_TRUE(SetMeta(o, YA_shadowobject, "S", YValueId(Model())));
    // A void bound means "not given": 1 for the first, the last index for the last.
    const YValue V{};
    struct Case {
        const char* what;
        const char* member;
        YValue first, last;
        intptr_t answer;
        // YE_COUNT serves here as "no error expected".
        YErrorIndex error; // YE_COUNT: none
        // The bounds the query writes back into `args`. 0 skips the check.
        int firstBack, lastBack;
    };
    // For `L`, elements 1..3 answer 3 and 2..2 answers 1. A first bound of 0, a last bound past 3,
    // and a first after the last are all IndexRange. A shadow counts as the single index 1, and a
    // keyed member is refused with its bounds left at 1..1.
    const Case cases[] = {
        {"1..3", "L", Int(1), Int(3), 3, YE_COUNT, 1, 3},
        {"void bounds: 1..last", "L", V, V, 3, YE_COUNT, 1, 3},
        {"2..2", "L", Int(2), Int(2), 1, YE_COUNT, 2, 2},
        {"0..2", "L", Int(0), Int(2), 0, YE_IndexRange, 0, 2},
        {"beyond the last", "L", Int(1), Int(4), 0, YE_IndexRange, 1, 4},
        {"first after last", "L", Int(3), Int(2), 0, YE_IndexRange, 3, 2},
        {"a string bound", "L", YValueStr("1"), V, 0, YE_IndexType, 0, 0},
        {"a shadow: index 1", "S", V, V, 1, YE_COUNT, 1, 1},
        {"a shadow: 1..2", "S", Int(1), Int(2), 0, YE_IndexRange, 1, 2},
        {"a keyed member", "K", V, V, 0, YE_IndexRange, 1, 1},
        {"a missing member", "Nowhere", V, V, 0, YE_AttrGetProhib, 0, 0},
    };
    // Defined before the loop, so "Nowhere" names an existing label with no member behind it.
    YLabelDefine(mod_, "Nowhere", 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YVectorLenArgs args{Attr(c.member), c.first, c.last};
        YErrorStackClear();
        // The query receives the argument block as an integer and answers the number of indices in
        // the range, or 0 on an error.
        EXPECT_EQ(YObjectQuery(o, YA_VectorLen, reinterpret_cast<intptr_t>(&args)), c.answer);
        if (c.error == YE_COUNT) {
            EXPECT_EQ(ErrorCount(), 0);
            // On success the query also reports the member's element type: integer for `L`, string
            // for the shadow `S`.
            EXPECT_EQ(args.itemType, std::string(c.member) == "L" ? DT_integer : DT_string);
        } else {
            EXPECT_EQ(TopError(), Err(c.error));
        }
        if (c.firstBack) {
            EXPECT_EQ(args.first.v.i, c.firstBack);
        }
        if (c.lastBack) {
            EXPECT_EQ(args.last.v.i, c.lastBack);
        }
    }
}

TEST_F(MethodTest, AMembersLabelIsTakenForChildren) {
    PK_ID o = Filled("Taken", {0});
    PK_ID i = Instance(o);
    YChildSearch search;
    // No child is found, yet the search is marked done, because the member holds the label and the
    // search ends there.
    EXPECT_EQ(YObjectFindChild(o, Attr("Taken"), 0, 0, 1, &search, 0, 0), 0u);
    EXPECT_TRUE(search.flags & YCS_DONE) << "the member holds the label";
    // CheckChild answers 0 for a label that is taken and 1 for a free one.
    EXPECT_EQ(YObjectQuery(o, YA_CheckChild, static_cast<intptr_t>(Attr("Taken"))), 0);
    PK_ID free = YLabelDefine(mod_, "Free", 0, 0);
    EXPECT_EQ(YObjectQuery(o, YA_CheckChild, static_cast<intptr_t>(free)), 1);
    // A rule cannot take the label of a member.
    EXPECT_EQ(NamedRule(o, "Taken"), 0u);
    ASSERT_NE(NamedRule(o, "Free"), 0u) << TopError();
    // The instance holds no member of its own: its label is free there.
    EXPECT_EQ(YObjectQuery(i, YA_CheckChild, static_cast<intptr_t>(Attr("Taken"))), 1);
}

TEST_F(MethodTest, ExpandAttrGivesAccessRecords) {
    PK_ID o = Filled("L", {0, 1, 2});
    ASSERT_TRUE(Define(o, "One", DT_integer));
    ASSERT_TRUE(Define(o, "K", DT_integer, Type(DT_string)));
    YValue ka = YValueStr("a");
    ASSERT_TRUE(Set(o, Attr("K"), Int(1), &ka));
    // A target member with five elements, `.count` 4, for the shadows to resolve to.
    PK_ID target = Filled("T", {0, 1, 2, 3, 4});
    ASSERT_TRUE(Define(o, "S", DT_integer));
    ASSERT_TRUE(SetMeta(o, YA_shadowobject, "S", YValueId(target)));
    ASSERT_TRUE(SetMeta(o, YA_shadowattr, "S", M("T")));
    ASSERT_TRUE(Define(o, "F", DT_integer));
    ASSERT_TRUE(SetMeta(o, YA_shadowobject, "F", YValueId(target)));
    ASSERT_TRUE(SetMeta(o, YA_shadowattr, "F", M("T")));
    // A fixed shadow index turns the access into one marked YXA_FIXED.
    ASSERT_TRUE(SetMeta(o, YA_shadowindex, "F", Int(2)));
    struct Case {
        const char* member;
        PK_ID object;
        const char* attr;
        PK_Type indexType;
        uint16_t count;
        uint32_t flags;
    };
    // Each record names where the value really lives. `L` counts its three elements, and `One` and
    // `K` count one. The shadows resolve to `T` on the target with its five elements.
    const Case cases[] = {
        {"L", o, "L", DT_integer, 3, 0},
        {"One", o, "One", DT_void, 1, 0},
        {"K", o, "K", DT_string, 1, 0},
        {"S", target, "T", DT_integer, 5, 0},
        {"F", target, "T", DT_integer, 5, YXA_FIXED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        YUserAccess records[2] = {};
        // Room is given for two records, yet each member expands to exactly one.
        ASSERT_EQ(YUserExpandAttr(o, Attr(c.member), records, 2), 1) << TopError();
        EXPECT_EQ(records[0].object, c.object);
        EXPECT_EQ(records[0].attribute, Attr(c.attr));
        EXPECT_EQ(records[0].indexType, c.indexType);
        EXPECT_EQ(records[0].count, c.count);
        EXPECT_EQ(records[0].flags, c.flags);
    }
    // A predefined attribute: one record for the object itself.
    YUserAccess record{};
    ASSERT_EQ(YUserExpandAttr(o, YA_width, &record, 1), 1);
    EXPECT_EQ(record.object, o);
    EXPECT_EQ(record.attribute, uint32_t{YA_width});
    // A member the object does not have.
    EXPECT_EQ(YUserExpandAttr(o, YLabelDefine(mod_, "Nowhere", 0, 0), &record, 1), 0);
    EXPECT_EQ(TopError(), Err(YE_ValueUnavail));
}

// --- shadow resolution ---------------------------------------------------------------------

TEST_F(MethodTest, ARelativeShadowFindsItsObjectInTheInstancesTree) {
    auto make = [&](YClassRecord* cls, PK_ID parent, int scope, PK_ID model = 0) {
        YCreateArgs args;
        // With a model given, the class is left null and the object is created from that model.
        args.cls = model ? nullptr : cls;
        args.model = model;
        args.module = mod_;
        args.parent = parent;
        args.scope = scope;
        return YObjectCreate(&args);
    };
    // A model box with two buttons; the first shadows a member of the second.
    PK_ID box = make(&YGroupboxClassRec, mod_, 2);
    ASSERT_NE(box, 0u) << TopError();
    PK_ID holder = make(&YPushbuttonClassRec, box, 0);
    PK_ID shown = make(&YPushbuttonClassRec, box, 0);
    ASSERT_TRUE(holder && shown) << TopError();
    ASSERT_TRUE(Define(shown, "Val", DT_integer));
    ASSERT_TRUE(Set(shown, Attr("Val"), Int(3)));
    ASSERT_TRUE(Define(holder, "Mirror", DT_integer));
    ASSERT_TRUE(SetMeta(holder, YA_shadowobject, "Mirror", YValueId(shown)));
    ASSERT_TRUE(SetMeta(holder, YA_shadowattr, "Mirror", M("Val")));
    // The relative flag makes the shadow look for its object in the holder's own tree rather than
    // using the stored one.
    ASSERT_TRUE(SetMeta(holder, YA_shadowinstance, "Mirror", YValueInt(1, DT_boolean)));

    // An instance of the box: its buttons are built after the model's.
    PK_ID inst = make(nullptr, mod_, 3, box);
    ASSERT_NE(inst, 0u) << TopError();
    // The query answers a pointer to the instance's child ids. These come in the model's order, so
    // index 0 is the holder's copy.
    auto* kids = reinterpret_cast<const YIdVector*>(YObjectQuery(inst, YA_ChildVec, 0));
    ASSERT_TRUE(kids && kids->count == 2);
    PK_ID holderI = kids->data[0], shownI = kids->data[1];
    // The instance's button now differs from the model's, which tells the two apart below.
    ASSERT_TRUE(Set(shownI, Attr("Val"), Int(5)));

    YValue v;
    ASSERT_TRUE(Get(holder, Attr("Mirror"), &v)) << TopError();
    EXPECT_EQ(v.v.i, 3) << "the model's own tree";
    ASSERT_TRUE(Get(holderI, Attr("Mirror"), &v)) << TopError();
    EXPECT_EQ(v.v.i, 5) << "the instance's button, not the model's";
    // The resolved object is the instance's button. The `.shadowobject` meta keeps reporting the
    // model's button.
    ASSERT_TRUE(GetMeta(holderI, YA_real_shadowobject, "Mirror", &v));
    EXPECT_EQ(v.v.id, shownI);
    ASSERT_TRUE(GetMeta(holderI, YA_shadowobject, "Mirror", &v));
    EXPECT_EQ(v.v.id, shown) << "the stored object stays the model's";
    // A write goes to the instance's button as well.
    ASSERT_TRUE(Set(holderI, Attr("Mirror"), Int(8)));
    ASSERT_TRUE(Get(shownI, Attr("Val"), &v));
    EXPECT_EQ(v.v.i, 8);
    ASSERT_TRUE(Get(shown, Attr("Val"), &v));
    EXPECT_EQ(v.v.i, 3);

    // Without the relative flag the stored object is read.
    ASSERT_TRUE(SetMeta(holderI, YA_shadowinstance, "Mirror", YValueInt(0, DT_boolean)));
    ASSERT_TRUE(Get(holderI, Attr("Mirror"), &v));
    EXPECT_EQ(v.v.i, 3);

    // An object outside every tree of the holder: NoParent.
    PK_ID apart = Model();
    ASSERT_TRUE(Define(apart, "Val", DT_integer));
    PK_ID lone = Model();
    ASSERT_TRUE(Define(lone, "Far", DT_integer));
    ASSERT_TRUE(SetMeta(lone, YA_shadowobject, "Far", YValueId(apart)));
    ASSERT_TRUE(SetMeta(lone, YA_shadowattr, "Far", M("Val")));
    // `apart` is in no tree of `lone`, so the relative lookup cannot find it.
    ASSERT_TRUE(SetMeta(lone, YA_shadowinstance, "Far", YValueInt(1, DT_boolean)));
    // Cleared so that the top record comes from this read alone.
    YErrorStackClear();
    EXPECT_FALSE(Get(lone, Attr("Far"), &v));
    EXPECT_EQ(TopError(), Err(YE_NoParent));
}

TEST_F(MethodTest, OtherMethodsGoToTheRootClass) {
    PK_ID o = Filled("L", {0});
    // `:commit` is not handled by this class. The call answers 0 but leaves the error stack empty.
    EXPECT_FALSE(Call(o, YMETH_commit, {M("L")}));
    EXPECT_EQ(ErrorCount(), 0) << "the root class writes a warning and pushes nothing";
}

} // namespace
