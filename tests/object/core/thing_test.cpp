// The root class: the attributes every object has, refusals, links, queries, parents and
// the label visitor.
#include <regex>

#include "../objtest.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/inherit.h"
#include "wsi/wsi.h"

namespace {
class ThingTest : public ObjectTest {
  protected:
    // Reads attribute attr, at index if given, into out with a null selector and zero flags. The
    // tests treat a nonzero result as success.
    int Get(PK_ID id, PK_Attribute attr, YValue* out, const YValue* index = nullptr) {
        return YObjectGetValue(id, attr, nullptr, index, out, 0);
    }
    // The value is taken by copy so callers can pass temporaries such as YValueStr(...), and its
    // address is handed to YObjectSetValue.
    int Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr) {
        return YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
    }
    // Fetches only the first code from the error stack. It stays 0 if nothing is written, so tests
    // call it right after the failing call they check.
    PK_ErrorCode TopError() {
        PK_ErrorCode code = 0;
        YErrorStackCodes(&code, 1);
        return code;
    }
    // A thing-level object held by its creation lock (its class keeps no parent).
    PK_ID Hold(YClassRecord* cls) {
        // Calls the class's create function directly instead of Make, so the object is created
        // under no parent. held_ keeps the pointer for TearDown, and heldId_ is 0 if creation
        // returned null.
        YCreateArgs args;
        args.cls = cls;
        args.module = module_;
        held_ = cls->createfunc(&args);
        heldId_ = held_ ? YHeader(held_)->id : 0;
        return heldId_;
    }
    void TearDown() override {
        // Unlocks only an object created by Hold; held_ is null otherwise.
        if (held_) YObjectUnlock(heldId_, held_);
        ObjectTest::TearDown();
    }
    void* held_ = nullptr;
    PK_ID heldId_ = 0;
};

// Each case presets YV_INHERITED, so a cleared flag after the read shows the value came from the
// object itself.
TEST_F(ThingTest, GenericAttributesOfEveryObject) {
    PK_ID leaf = Make(&TestLeafClass);
    YValue v;
    struct Case {
        PK_Attribute attr;
        PK_Type type;
        int64_t payload;
    };
    // The payload is compared with v.v.u after a cast to uint32_t, so only its low 32 bits count.
    const Case cases[] = {
        {YA_scope, DT_integer, 3},
        {YA_class, DT_class, YCode('t', 'l')},
        {YA_self, DT_instance, leaf},
        {YA_module, 33, module_},
        {YA_dialog, 33, 0},
        {YA_export, DT_boolean, 0},
        {YA_link, 33, 0},
        {YA_parentattr, DT_attribute, 0},
        {YA_index, DT_integer, 1},
    };
    for (const Case& c : cases) {
        // Set again on every pass because the previous read clears it.
        v.flags = YV_INHERITED;
        ASSERT_TRUE(Get(leaf, c.attr, &v)) << c.attr;
        EXPECT_EQ(v.type, c.type) << c.attr;
        EXPECT_EQ(v.v.u, static_cast<uint32_t>(c.payload)) << c.attr;
        EXPECT_FALSE(v.flags & YV_INHERITED);
    }
    // repos_id is checked apart from the table because its payload is a string.
    ASSERT_TRUE(Get(leaf, YA_repos_id, &v));
    EXPECT_EQ(v.type, DT_string);
    EXPECT_STREQ(v.v.s, ""); // a new object reads empty, not void
}

TEST_F(ThingTest, SettableAttributesCheckTheirDatatype) {
    PK_ID leaf = Make(&TestLeafClass);
    YValue v;
    EXPECT_TRUE(Set(leaf, YA_repos_id, YValueStr("repo-1")));
    ASSERT_TRUE(Get(leaf, YA_repos_id, &v));
    EXPECT_STREQ(v.v.s, "repo-1");
    // A plain integer is refused for the boolean .export with TypeClash; the same 1 tagged
    // DT_boolean is then accepted, so the datatype must match, not just the number.
    EXPECT_FALSE(Set(leaf, YA_export, YValueInt(1)));
    EXPECT_EQ(TopError(), YErrorCode(YE_TypeClash, YSEV_E));
    EXPECT_TRUE(Set(leaf, YA_export, YValueInt(1, DT_boolean)));
    // The same module id is refused as DT_instance and accepted only with type 33.
    EXPECT_FALSE(Set(leaf, YA_link, YValueId(module_, DT_instance)));
    EXPECT_EQ(TopError(), YErrorCode(YE_TypeClash, YSEV_E));
    EXPECT_TRUE(Set(leaf, YA_link, YValueId(module_, 33)));
    ASSERT_TRUE(Get(leaf, YA_link, &v));
    EXPECT_EQ(v.v.id, module_);
    // Resets the link to 0 so the object holds no partner.
    EXPECT_TRUE(Set(leaf, YA_link, YValueId(0, 33)));
    YValue index = YValueInt(1);
    // An index on an attribute that takes none fails with IndexType rather than being ignored.
    EXPECT_FALSE(Set(leaf, YA_export, YValueInt(0, DT_boolean), &index));
    EXPECT_EQ(TopError(), YErrorCode(YE_IndexType, YSEV_E));
}

TEST_F(ThingTest, IndexedAttributesAndTheirRefusals) {
    PK_ID leaf = Make(&TestLeafClass);
    YValue v;
    // .count takes an attribute-typed index naming which attribute's entries to count.
    YValue hier = YValueInt(YA_hierattr, DT_attribute);
    ASSERT_TRUE(Get(leaf, YA_count, &v, &hier));
    EXPECT_EQ(v.v.i, 0); // the chain classes hold no children
    // Integer indices 0 and 1 both give IndexRange on .hierattr, while the attribute-typed index
    // YA_child succeeds and reads false.
    for (int i : {0, 1}) {
        YValue index = YValueInt(i);
        EXPECT_FALSE(Get(leaf, YA_hierattr, &v, &index));
        EXPECT_EQ(TopError(), YErrorCode(YE_IndexRange, YSEV_E));
    }
    YValue child = YValueInt(YA_child, DT_attribute);
    ASSERT_TRUE(Get(leaf, YA_hierattr, &v, &child));
    EXPECT_EQ(v.type, DT_boolean);
    EXPECT_EQ(v.v.i, 0);
    // Leaving out the index entirely gives IndexType, not IndexRange.
    EXPECT_FALSE(Get(leaf, YA_hierattr, &v));
    EXPECT_EQ(TopError(), YErrorCode(YE_IndexType, YSEV_E));

    // An integer index on .count is reported as an unknown attribute. The log shows class name,
    // object and the attribute with its index, e.g. .count[3].
    YValue other = YValueInt(3);
    EXPECT_FALSE(Get(leaf, YA_count, &v, &other));
    EXPECT_EQ(TopError(), YErrorCode(YE_UnkAttr, YSEV_E));
    EXPECT_NE(Log().find("getval: testleaf <@"), std::string::npos);
    EXPECT_NE(Log().find("> has no attribute .count[3]]"), std::string::npos) << Log();

    // A two-part DT_index value {1,2} is printed as [1,2] in the setvoid message.
    YValue pair;
    pair.type = DT_index;
    pair.v.idx = {1, 2};
    EXPECT_FALSE(YObjectResetValue(leaf, YA_visible, nullptr, &pair, nullptr, 0, 0));
    EXPECT_NE(Log().find("setvoid: testleaf <@"), std::string::npos);
    EXPECT_NE(Log().find("> has no attribute .visible[1,2]]"), std::string::npos) << Log();
}

TEST_F(ThingTest, IndexNeedsAParent) {
    // Created through Hold, so it has no parent and .index cannot be computed.
    PK_ID orphan = Hold(&TestLeafClass);
    YValue v;
    EXPECT_FALSE(Get(orphan, YA_index, &v));
    EXPECT_EQ(TopError(), YErrorCode(YE_NoParent, YSEV_E));
}

TEST_F(ThingTest, LabelTurnsNamesIntoValues) {
    PK_ID leaf = Make(&TestLeafClass);
    YValue v;
    // A text starting with '.' resolves to an attribute number. An unknown ':' name gives
    // IndexRange, and a missing or non-text index gives IndexType.
    YValue name = YValueStr(".visible");
    ASSERT_TRUE(Get(leaf, YA_label, &v, &name));
    EXPECT_EQ(v.type, DT_attribute);
    EXPECT_EQ(v.v.u, uint32_t{YA_visible});
    YValue none = YValueStr(":nosuchmethod");
    EXPECT_FALSE(Get(leaf, YA_label, &v, &none));
    EXPECT_EQ(TopError(), YErrorCode(YE_IndexRange, YSEV_E));
    EXPECT_FALSE(Get(leaf, YA_label, &v)); // an index is required
    EXPECT_EQ(TopError(), YErrorCode(YE_IndexType, YSEV_E));
    YValue object = YValueId(leaf, DT_instance);
    EXPECT_FALSE(Get(leaf, YA_label, &v, &object)); // an object other than a text
    EXPECT_EQ(TopError(), YErrorCode(YE_IndexType, YSEV_E));
}

TEST_F(ThingTest, UnknownMethodWarnsWithoutAnError) {
    PK_ID leaf = Make(&TestLeafClass);
    // Cleared first, so a count of 0 proves that calling unknown method 7 only logged a warning.
    YErrorStackClear();
    EXPECT_FALSE(YObjectCallMethod(leaf, 7, 0, nullptr, nullptr, 0));
    EXPECT_EQ(YErrorStackCount(), 0);
    EXPECT_NE(Log().find("[W: callmethod: testleaf <@"), std::string::npos) << Log();
}

TEST_F(ThingTest, LinksForwardToTheirPartner) {
    // Held without a parent, so the link has no module loaded.
    PK_ID link = Hold(&YLinkClassRec);
    PK_ID leaf = Make(&TestLeafClass);
    YValue v;
    // Hiding a link neither loads nor forwards; showing it needs the module.
    EXPECT_TRUE(Set(link, YA_visible, YValueInt(0, DT_boolean)));
    EXPECT_FALSE(Set(link, YA_visible, YValueInt(1, DT_boolean)));
    EXPECT_EQ(TopError(), YErrorCode(YE_ModNotLoaded, YSEV_E));
    EXPECT_EQ(YObjectQuery(link, YA_NamedChild, 0), 0);
    EXPECT_EQ(TopError(), YErrorCode(YE_ModNotLoaded, YSEV_E));

    // Once .link names leaf, x is read and written on leaf, and a type error there surfaces as the
    // link's TypeClash.
    ASSERT_TRUE(Set(link, YA_link, YValueId(leaf, 33)));
    EXPECT_TRUE(Set(link, YA_x, YValueInt(12)));
    ASSERT_TRUE(Get(link, YA_x, &v));
    EXPECT_EQ(v.v.i, 12);
    // A failure of the partner is the link's failure too.
    EXPECT_FALSE(Set(link, YA_x, YValueStr("no")));
    EXPECT_EQ(TopError(), YErrorCode(YE_TypeClash, YSEV_E));
    ASSERT_TRUE(Get(link, YA_self, &v)); // the link's own attributes stay its own
    EXPECT_EQ(v.v.id, link);
    // Clears the partner again before teardown.
    ASSERT_TRUE(Set(link, YA_link, YValueId(0, 33)));
}

TEST_F(ThingTest, RootQueries) {
    PK_ID leaf = Make(&TestLeafClass);
    EXPECT_EQ(YObjectQuery(leaf, YA_scope, 0), 3);
    // With argument 0, ChildScope gives the same 3 as scope; with argument 2 it gives 2.
    EXPECT_EQ(YObjectQuery(leaf, YA_ChildScope, 0), 3);
    EXPECT_EQ(YObjectQuery(leaf, YA_ChildScope, 2), 2);
    EXPECT_EQ(YObjectQuery(leaf, YA_module, 0), module_);
    EXPECT_EQ(YObjectQuery(leaf, YA_Destroyable, 0), 1);
    EXPECT_EQ(YObjectQuery(leaf, YA_Realized, 0), 0);
    EXPECT_EQ(YObjectQuery(leaf, YA_Geometry, 0), 0);
    // Memory adds to the counter passed by pointer and returns 1, e.g. 10 + instanceSize +
    // wsiSize.
    YMemoryCounter bytes = 10;
    EXPECT_EQ(YObjectQuery(leaf, YA_Memory, reinterpret_cast<intptr_t>(&bytes)), 1);
    EXPECT_EQ(bytes,
              static_cast<YMemoryCounter>(10 + TestLeafClass.instanceSize + TestLeafClass.wsiSize));
}

TEST_F(ThingTest, SetParentAsksBothParents) {
    PK_ID orphan = Hold(&TestLeafClass);
    // The pointer to the module's child vector is read again after each call, so the count seen is
    // the current one.
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(module_, YA_ChildVec, 0));
    uint16_t before = children->count;
    PK_ID slot = 0;
    int position = YPOS_APPEND;
    // Appending writes module_ into slot, adds one child and leaves the reference count at 1;
    // YPOS_REMOVE with parent 0 undoes both.
    ASSERT_EQ(YThingSetParent(held_, &slot, module_, &position), 1);
    EXPECT_EQ(slot, module_);
    EXPECT_EQ(children->count, before + 1);
    EXPECT_EQ(RefCount(orphan), 1);
    int detach = YPOS_REMOVE;
    ASSERT_EQ(YThingSetParent(held_, &slot, 0, &detach), 1);
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(children->count, before);
    // A null slot fails with YE_XXXX, and appending to parent 0 throws Terminated.
    EXPECT_EQ(YThingSetParent(held_, nullptr, module_, &position), 0);
    EXPECT_EQ(TopError(), YErrorCode(YE_XXXX, YSEV_E));
    EXPECT_THROW(YThingSetParent(held_, &slot, 0, &position), Terminated); // attach needs a parent
}

TEST_F(ThingTest, LabelVisitorCountsOccurrences) {
    // Both leaves get the same label, built from the module and number 7.
    PK_ID label = YIdMake(YIdModule(module_), 7);
    PK_ID a = Make(&TestLeafClass), b = Make(&TestLeafClass);
    for (PK_ID id : {a, b}) {
        void* o = YObjectLock(id);
        static_cast<TestChainObject*>(o)->label = label;
        YObjectUnlock(id, o);
    }
    // The search returns the first match a; an unused label returns 0.
    EXPECT_EQ(YObjectFindChild(module_, label, 0, 0, 1, nullptr, 0, 0), a); // first occurrence
    YChildSearch result;
    EXPECT_EQ(YObjectFindChild(module_, label + 1, 0, 0, 1, &result, 0, 0), 0u);
    // CheckChild answers 0 when the label is already taken and 1 when it is free.
    EXPECT_EQ(YObjectQuery(module_, YA_CheckChild, static_cast<intptr_t>(label)), 0);
    EXPECT_EQ(YObjectQuery(module_, YA_CheckChild, static_cast<intptr_t>(label + 1)), 1);
}

TEST_F(ThingTest, ExchangeAndWindowSystemSlotsOnlyReport) {
    PK_ID leaf = Make(&TestLeafClass);
    void* o = YObjectLock(leaf);
    // Exchange code 6 returns 1; code 4 returns 0 and logs a warning ending in (task: 4).
    EXPECT_EQ(YObjectExchange(o, 6, nullptr, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(YObjectExchange(o, 4, nullptr, 0, 0, 0, 0, 0), 0);
    // The destroy task and both inquiries return 0, but only .Size is logged; .wsidata must not
    // appear.
    YiTask task{};
    task.code = YIT_DESTROY;
    task.object = o;
    EXPECT_EQ(YiThingHandler(&task), 0);
    EXPECT_EQ(YiThingInqval(o, YA_wsidata, 0), 0);
    EXPECT_EQ(YiThingInqval(o, YA_Size, 0), 0);
    YObjectUnlock(leaf, o);
    std::string log = Log();
    EXPECT_NE(log.find("[W: No clipboard or drag & drop action on testleaf <@"), std::string::npos)
        << log;
    EXPECT_NE(log.find("(task: 4)]"), std::string::npos) << log;
    EXPECT_NE(log.find("(attr: .Size)]"), std::string::npos) << log;
    EXPECT_EQ(log.find(".wsidata"), std::string::npos) << log;
}
} // namespace
