// Event lists: adding with duplicates, sizes and growth, installing into a rule against
// the owner's accepted events, copying back out, and the references event arguments hold.
#include "../rulefix.h"
#include "object/core/assign.h"
#include "object/core/pending.h"

namespace {
// Event numbers as the list stores them; each sets one mask bit, 1 << (event - 1), so changed is
// 0x1, select 0x400 and extevent 0x800000, as checked at 382.
constexpr uint8_t kChanged = 1, kSelect = 11, kKey = 14, kStart = 15, kExtevent = 24;

// Each test builds its list in list_ so that TearDown frees it even after a failed assertion;
// YRuleEventsFree nulls the pointer (checked at 395), so a test that freed it already leaves
// nothing for TearDown.
class EventsTest : public RuleTest {
  protected:
    void TearDown() override {
        YRuleEventsFree(&list_);
        RuleTest::TearDown();
    }
    YRuleEvents* list_ = nullptr;
};

TEST_F(EventsTest, AddingKeepsOneEntryPerEventAndArgument) {
    list_ = YRuleEventsNew();
    ASSERT_NE(list_, nullptr);
    EXPECT_EQ(list_->capacity, 1);
    // The size is a 12-byte head plus 10 bytes per slot of capacity: a new list has capacity 1, so
    // 12 + 10 = 22.
    EXPECT_EQ(YRuleEventsSize(list_), 22u);
    EXPECT_EQ(YRuleEventsSize(nullptr), 0u);

    const YValue none;
    EXPECT_EQ(YRuleEventsAdd(&list_, kSelect, &none), 1);
    EXPECT_EQ(YRuleEventsAdd(&list_, kSelect, &none), 1);
    EXPECT_EQ(list_->count, 1) << "select twice keeps one entry";
    // The duplicate select warns; the next check finds the first "already defined" after the
    // warning equal to the last one in the log, so it was written only once.
    size_t warned = Log().find("[W: Event select[");
    EXPECT_NE(warned, std::string::npos) << Log();
    EXPECT_EQ(Log().find("already defined", warned + 1), Log().rfind("already defined"))
        << "warned once";

    // For changed the attribute is part of the entry's identity: width, height and width again
    // leave two entries, making three in all.
    YValue width = Attr(YA_width), height = Attr(YA_height);
    EXPECT_EQ(YRuleEventsAdd(&list_, kChanged, &width), 1);
    EXPECT_EQ(YRuleEventsAdd(&list_, kChanged, &height), 1);
    EXPECT_EQ(YRuleEventsAdd(&list_, kChanged, &width), 1);
    EXPECT_EQ(list_->count, 3) << "changed with two attributes keeps both";
    YValue text = YValueStr("ping"), same = YValueStr("ping");
    EXPECT_EQ(YRuleEventsAdd(&list_, kExtevent, &text), 1);
    // Two equal strings count as one extevent entry even though their pointers differ; 381 checks
    // that the stored one is a copy, not the caller's pointer.
    EXPECT_EQ(YRuleEventsAdd(&list_, kExtevent, &same), 1);
    EXPECT_EQ(list_->count, 4);
    EXPECT_NE(list_->entries[3].arg.v.s, text.v.s) << "the string is copied";
    EXPECT_EQ(list_->mask, 0x1u | 0x400u | 0x800000u);
    // Adding the second entry to a capacity of 1 grows the list by 16 to 17, and the size becomes
    // 12 + 10 × 17 = 182.
    EXPECT_EQ(list_->capacity, 17) << "grown by 16";
    EXPECT_EQ(YRuleEventsSize(list_), 12u + 170u);

    // 29 lies outside the known events and is refused with a range error instead of setting a bit
    // past the mask.
    EXPECT_EQ(YRuleEventsAdd(&list_, 29, &none), 0);
    EXPECT_EQ(TopError(), Err(YE_RangeErr));

    // Clear drops the entries, the mask and the flags but keeps the list allocated, so it can be
    // filled again.
    list_->flags = YREV_BEFORE;
    YRuleEventsClear(&list_);
    EXPECT_EQ(list_->count, 0);
    EXPECT_EQ(list_->mask, 0u);
    EXPECT_EQ(list_->flags, 0u);
    YRuleEventsFree(&list_);
    EXPECT_EQ(list_, nullptr);
}

TEST_F(EventsTest, GrowingOutOfMemoryKeepsTheList) {
    list_ = YRuleEventsNew();
    YValue key = YValueId(Owner());
    ASSERT_EQ(YRuleEventsAdd(&list_, kSelect, nullptr), 1);
    // The key add needs growth from capacity 1, so each failed allocation must leave one entry and
    // the old capacity.
    EveryAllocationFails([&] { return YRuleEventsAdd(&list_, kKey, &key) == 1; },
                         [&] {
                             EXPECT_EQ(list_->count, 1);
                             EXPECT_EQ(list_->capacity, 1);
                         });
    // Capacity is now 17, so only the copy of the string can fail here; on failure the count stays
    // at 2.
    YValue text = YValueStr("x");
    EveryAllocationFails([&] { return YRuleEventsAdd(&list_, kExtevent, &text) == 1; },
                         [&] { EXPECT_EQ(list_->count, 2); });
}

TEST_F(EventsTest, InstalledListsReferenceTheirObjectsForTheRule) {
    PK_ID owner = Owner();
    PK_ID rule = EventRule(owner);
    PK_ID target = Owner();
    int before = Refs(target);
    list_ = YRuleEventsNew();
    YValue key = YValueId(target);
    ASSERT_EQ(YRuleEventsAdd(&list_, kKey, &key), 1);
    ASSERT_EQ(YRuleEventsAdd(&list_, kSelect, nullptr), 1);
    list_->flags = YREV_AFTER;
    // A list that is not installed holds no references; installing takes one for each object
    // argument.
    EXPECT_EQ(Refs(target), before) << "a free list holds no reference";
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);
    EXPECT_EQ(Refs(target), before + 1);
    EXPECT_EQ(Part(rule)->events->count, 2);
    EXPECT_EQ(Part(rule)->events->capacity, 2) << "sized to the count";
    EXPECT_EQ(Part(rule)->events->flags, uint32_t{YREV_AFTER});
    EXPECT_EQ(YRuleEventsMatch(rule, kKey, &key), 1);
    // Event 0 matches the installed key entry when the key object is given.
    EXPECT_EQ(YRuleEventsMatch(rule, 0, &key), 1);
    // Select was added without an argument, so it matches only when no argument is passed.
    EXPECT_EQ(YRuleEventsMatch(rule, kSelect, &key), 0);
    EXPECT_EQ(YRuleEventsMatch(rule, kSelect, nullptr), 1);

    // Round trip: the copy holds the same entries and flags, no references.
    YRuleEvents* copy = nullptr;
    // YRuleGetEvents fills a new list, so the copy owns its entries and takes no reference of its
    // own; the count stays at before + 1.
    ASSERT_EQ(YRuleGetEvents(rule, &copy), 1);
    ASSERT_EQ(copy->count, 2);
    EXPECT_EQ(copy->entries[0].event, kKey);
    EXPECT_EQ(copy->entries[0].arg.v.id, target);
    EXPECT_EQ(copy->flags, uint32_t{YREV_AFTER});
    EXPECT_EQ(copy->mask, list_->mask);
    EXPECT_EQ(Refs(target), before + 1);

    // Installing again replaces the list and moves the references.
    YRuleEventsClear(&copy);
    ASSERT_EQ(YRuleEventsAdd(&copy, kSelect, nullptr), 1);
    // Installing a list without the key entry drops the old list's reference to target.
    ASSERT_EQ(YRuleSetEvents(rule, copy), 1);
    EXPECT_EQ(Refs(target), before);
    EXPECT_EQ(YRuleEventsMatch(rule, kKey, &key), 0);
    YRuleEventsFree(&copy);
}

TEST_F(EventsTest, AForbiddenEventLeavesTheOldList) {
    PK_ID owner = Owner();
    PK_ID rule = EventRule(owner);
    list_ = YRuleEventsNew();
    ASSERT_EQ(YRuleEventsAdd(&list_, kSelect, nullptr), 1);
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);

    YRuleEvents* other = YRuleEventsNew();
    ASSERT_EQ(YRuleEventsAdd(&other, kStart, nullptr), 1);
    ASSERT_EQ(YRuleEventsAdd(&other, kKey, nullptr), 1);
    ASSERT_EQ(YRuleEventsAdd(&other, 6, nullptr), 1); // close
    // Installing is all or nothing: start and close are not accepted by the owner's class, so each
    // is warned about and the rule keeps its select-only list, while key, which the class accepts,
    // gets no warning.
    EXPECT_EQ(YRuleSetEvents(rule, other), 0);
    EXPECT_NE(Log().find("[W: Event start is forbidden for object "), std::string::npos) << Log();
    EXPECT_NE(Log().find("[W: Event close is forbidden for object "), std::string::npos);
    EXPECT_EQ(Log().find("Event key is forbidden"), std::string::npos);
    EXPECT_EQ(Part(rule)->events->count, 1);
    EXPECT_EQ(Part(rule)->events->entries[0].event, kSelect);
    YRuleEventsFree(&other);

    // A rule of the module takes the module's events.
    PK_ID moduleRule = EventRule(mod_);
    YRuleEvents* start = nullptr;
    ASSERT_EQ(YRuleEventsAdd(&start, kStart, nullptr), 1);
    EXPECT_EQ(YRuleSetEvents(moduleRule, start), 1);
    YRuleEventsFree(&start);
}

// The classes of the engine accept what their objects raise.
TEST_F(EventsTest, EngineClassesAcceptTheirEvents) {
    // Each class's eventMask must contain every listed bit, in the same one-bit-per-event layout;
    // 491 checks that bit 0x20, close by that layout, is not a static text's.
    const struct {
        const YClassRecord* cls;
        uint32_t bits;
    } cases[] = {
        {&YDialogClassRec, 0x4000 | 0x8000},       {&YModuleClassRec, 0x4000 | 0x8000},
        {&YWindowClassRec, 0x20 | 0x2 | 0x40},     {&YPushbuttonClassRec, 0x400 | 0x2000},
        {&YListboxClassRec, 0x400 | 0x1000},       {&YTreeviewClassRec, 0x400},
        {&YStatictextClassRec, 0x40000 | 0x20000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.cls->eventMask & c.bits, c.bits) << c.cls->name;
    EXPECT_EQ(YStatictextClassRec.eventMask & 0x20u, 0u) << "close is a window's";
}

TEST_F(EventsTest, DeletingTheOnlyKeyObjectDeletesTheRule) {
    PK_ID owner = Owner();
    PK_ID rule = EventRule(owner);
    PK_ID keep = EventRule(owner);
    PK_ID target = Owner();
    list_ = YRuleEventsNew();
    YValue key = YValueId(target);
    ASSERT_EQ(YRuleEventsAdd(&list_, kKey, &key), 1);
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);
    // list_ is a free list, so this add does not change what rule holds: rule has key only, while
    // keep gets key and select.
    ASSERT_EQ(YRuleEventsAdd(&list_, kSelect, nullptr), 1);
    ASSERT_EQ(YRuleSetEvents(keep, list_), 1);
    ASSERT_EQ(Refs(target), 3); // the module and the two rules

    // Deleting target removes its entries from both rules: rule has no event left and goes, keep
    // keeps select with mask 0x400.
    ASSERT_EQ(YObjectDelete(target, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(target));
    EXPECT_FALSE(YObjectIsLive(rule)) << "its last event is gone";
    ASSERT_TRUE(YObjectIsLive(keep)) << "select is left";
    EXPECT_EQ(Part(keep)->events->count, 1);
    EXPECT_EQ(Part(keep)->events->mask, 0x400u);
    EXPECT_EQ(YRuleEventsMatch(keep, kKey, nullptr), 0);
}

TEST_F(EventsTest, RemappingAnArgumentMovesItsReference) {
    PK_ID rule = EventRule();
    PK_ID a = Owner(), b = Owner();
    list_ = YRuleEventsNew();
    YValue key = YValueId(a);
    ASSERT_EQ(YRuleEventsAdd(&list_, kKey, &key), 1);
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);
    // Replacing a by b inside the rule uses up one of the five allowed replacements; a is left
    // with the module's reference and b gains the rule's.
    int32_t remaining = 5;
    EXPECT_EQ(YObjectReplaceRef(rule, a, b, &remaining, 0, 0), 1);
    EXPECT_EQ(remaining, 4);
    EXPECT_EQ(Refs(a), 1);
    EXPECT_EQ(Refs(b), 2);
    YValue now = YValueId(b);
    EXPECT_EQ(YRuleEventsMatch(rule, kKey, &now), 1);
    EXPECT_EQ(YObjectRefChanged(rule, b), 0);
    EXPECT_EQ(Refs(b), 2) << "a changed object keeps its reference";
}
} // namespace

namespace {
PK_ID resolvedTo = 0;
// Only the handle the test stores resolves, to resolvedTo; any other handle gives 0.
PK_ID resolveTo(PK_ID, void* handle) {
    return handle == reinterpret_cast<void*>(0x1234) ? resolvedTo : 0;
}

// References stored as deferred handles become objects when the module is finished; one
// that does not resolve fails the finish.
TEST_F(EventsTest, FinishingResolvesDeferredArguments) {
    PK_ID rule = EventRule();
    resolvedTo = Owner();
    YDeferredRefs.resolve = resolveTo;
    YValue later;
    later.type = DT_deferred;
    later.v.p = reinterpret_cast<void*>(0x1234);
    list_ = YRuleEventsNew();
    ASSERT_EQ(YRuleEventsAdd(&list_, kKey, &later), 1);
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);
    // Finishing turns the deferred handle into resolvedTo, which then holds two references: the
    // module's and the rule's.
    EXPECT_EQ(YObjectFinish(rule, 1, 1), 1);
    YValue now = YValueId(resolvedTo);
    EXPECT_EQ(YRuleEventsMatch(rule, kKey, &now), 1);
    EXPECT_EQ(Refs(resolvedTo), 2);

    PK_ID other = EventRule();
    // 0x99 does not resolve, so finishing the second rule fails.
    later.v.p = reinterpret_cast<void*>(0x99);
    YRuleEventsClear(&list_);
    ASSERT_EQ(YRuleEventsAdd(&list_, kKey, &later), 1);
    ASSERT_EQ(YRuleSetEvents(other, list_), 1);
    EXPECT_EQ(YObjectFinish(other, 1, 1), 0);
    YDeferredRefs = YDeferredRefsDefault;
}

TEST_F(EventsTest, RebasingGivesArgumentsTheNewModuleBits) {
    PK_ID rule = EventRule();
    // An attribute id in another module, three above the rule's, with number 9.
    PK_ID foreign = YIdMake(YIdModule(rule) + 3, 9);
    YValue member = Attr(foreign), plain = Attr(YA_width);
    list_ = YRuleEventsNew();
    ASSERT_EQ(YRuleEventsAdd(&list_, kChanged, &member), 1);
    ASSERT_EQ(YRuleEventsAdd(&list_, kChanged, &plain), 1);
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);
    // Rebasing gives the member attribute the rule's module bits but leaves the predefined width
    // as it is.
    YObjectRebase(rule);
    YValue own = Attr(YIdModuleBits(rule) | 9);
    EXPECT_EQ(YRuleEventsMatch(rule, kChanged, &own), 1);
    EXPECT_EQ(YRuleEventsMatch(rule, kChanged, &plain), 1) << "a predefined attribute stays";
}

TEST_F(EventsTest, AnEmptyListHasTheSizeOfOneEntry) {
    PK_ID rule = EventRule();
    list_ = YRuleEventsNew();
    ASSERT_EQ(YRuleSetEvents(rule, list_), 1);
    // An empty list is installed with capacity 0, yet its size is still reported as 22, the size
    // of one entry.
    EXPECT_EQ(Part(rule)->events->capacity, 0);
    EXPECT_EQ(YRuleEventsSize(Part(rule)->events), 22u);
}
} // namespace
