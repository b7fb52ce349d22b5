// The slot store: numbering of modules and objects to their limits, lookup errors, lock and
// reference counts, the order of the destroy, give-back of tables and groups, comments,
// placement by number, statistics, and out-of-memory paths.
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine_test.h"
#include "file/alloc.h"
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "rule/event/evqueue.h"

namespace {
// What the test class and the event services saw, in order: "q526" for a `.Realized`
// query, "m<number>" for a message, "purge".
std::vector<std::string> slotSeen;
// Answer that recordQuery gives to the `.Realized` query; the destroy test runs with both values
// and expects the same order of messages either way.
bool realized = false;

// Instance record of the test class. The header leads because the placement tests set `header.cls`
// on the record itself and pass that same pointer to YObjectPlace; the payload is read under
// guards and checked to survive a resize.
struct SlotTestObject {
    YObjectHeader header;
    int32_t payload;
};

// Logs each message number in order, then passes the message to the thing class so the base
// handling still runs. On the destroy message it checks that the object is already marked dying
// and still holds exactly one lock.
int recordMessage(YMessage* msg) {
    slotSeen.push_back("m" + std::to_string(msg->number));
    if (msg->number == YM_DESTROY) { // a dying object can still be locked
        EXPECT_TRUE(YObjectIsDying(msg->id));
        EXPECT_EQ(YObjectLockCount(msg->id), 1);
    }
    return YThingClassFunc(msg);
}

// Only the realized query is answered here, from `realized`, and logged as "q526"; every other
// query goes to the thing class.
intptr_t recordQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query == YA_Realized) {
        slotSeen.push_back("q526");
        return realized;
    }
    return YThingQuery(object, query, arg);
}

// Installed as the purge event service in SetUp, so tests can see where the purge falls relative
// to the messages.
void recordPurge(PK_ID) {
    slotSeen.push_back("purge");
}

// Registered with YClassInherit in every SetUp; its instance size matches what Make allocates, so
// YObjectSize of a test object reports sizeof(SlotTestObject).
YClassRecord SlotTestClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(SlotTestObject),
    .code = YCode('t', 's'),
    .name = "slottest",
    .classfunc = recordMessage,
    .queryfunc = recordQuery,
};

// Reads the whole error stack; tests compare it to a one-element vector, so any extra or leftover
// error fails the check.
std::vector<PK_ErrorCode> errorCodes() { // bottom first
    const YErrorRecord* rec = nullptr;
    int n = YErrorStackCount(&rec);
    std::vector<PK_ErrorCode> codes;
    for (int i = 0; i < n; ++i) codes.push_back(rec[i].code);
    return codes;
}

// Error codes as the stack reports them; kXXXX is both the code the lookup test seeds itself and
// the code seen for refused placements, a refused resize and a datatype query on a class-less
// slot.
constexpr PK_ErrorCode kXXXX = 10, kAllocFail = 235, kModSlotUnused = 594, kSlotUnused = 602;
constexpr PK_ErrorCode kSlotRange = 610, kSlotFull = 618, kModSlotRange = 626;

// Each test starts with fresh class tables and ends with YSlotStoreReset, which must not throw, so
// every test has to drop every lock and reference it took.
class SlotTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YClassInherit(&SlotTestClass);
        // The defaults are copied first so that only purge is replaced; TearDown copies them back
        // so no other fixture sees recordPurge.
        YEventServices = YEventServicesDefault;
        YEventServices.purge = recordPurge;
        slotSeen.clear();
        realized = false;
    }
    void TearDown() override {
        YEventServices = YEventServicesDefault;
        EXPECT_NO_THROW(YSlotStoreReset()) << "objects left alive";
        EngineTest::TearDown();
    }

    // A new object of the test class (or `cls`), locked once; its ID in *id.
    static void* Make(PK_ID module, PK_ID* id = nullptr, YClassRecord* cls = &SlotTestClass) {
        // The class is set only after YObjectAlloc returns, so passing a null `cls` leaves a
        // class-less object. On failure null comes back and *id is left as it was, which the fill
        // loops depend on.
        void* object = YObjectAlloc(module, sizeof(SlotTestObject));
        if (object) {
            YHeader(object)->cls = cls;
            if (id) *id = YHeader(object)->id;
        }
        return object;
    }
    // Unlocks with the record the slot itself holds, so it never logs a lock mismatch; if that was
    // the last lock and nothing refers to the object, the object is destroyed here.
    static void Drop(PK_ID id) { YObjectUnlock(id, YSlotFind(id)->object); }
};

// ---- numbering -----------------------------------------------------------------------------

TEST_F(SlotTest, FirstModuleIsOneAndItsFirstObjectIsOneOne) {
    PK_ID module = YModuleAlloc(0);
    // The module number sits above the low 16 bits: module 1 is 0x00010000, and its objects are
    // 0x00010001, 0x00010002 and so on.
    EXPECT_EQ(module, 0x00010000u);
    PK_ID a = 0, b = 0;
    Make(module, &a);
    Make(module, &b);
    EXPECT_EQ(a, 0x00010001u);
    EXPECT_EQ(b, 0x00010002u);
    EXPECT_EQ(YObjectLockCount(a), 1);
    EXPECT_EQ(YObjectRefCount(a), 0);
    EXPECT_EQ(YModuleCount(), 1u);
    EXPECT_EQ(YModuleHighest(module), 2u);
    // Numbers 1 to 65535 are usable, so with objects 1 and 2 taken, 65535 - 2 = 65533 remain.
    EXPECT_EQ(YModuleFreeCount(module), 65533u);
    EXPECT_EQ(YModuleAlloc(0), 0x00020000u); // module 1 is taken now
    Drop(a);
    Drop(b);
}

TEST_F(SlotTest, ObjectNumbersEndAt65535WithSlotFull) {
    PK_ID module = YModuleAlloc(0);
    std::vector<PK_ID> ids;
    // Make writes `id` only on success, so the loop stops at the first null without pushing a
    // stale number.
    for (PK_ID id = 0; Make(module, &id);) ids.push_back(id);
    ASSERT_EQ(ids.size(), 65535u);
    EXPECT_EQ(ids.back(), YIdMake(1, 65535)); // 65536 never comes out
    EXPECT_EQ(YModuleFreeCount(module), 0u);
    // Running out of numbers raises exactly one slot-full error and logs it; object number 0 never
    // comes out, since it is the module's own ID.
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kSlotFull});
    EXPECT_NE(Log().find("[E: No more free object ID for module "), std::string::npos) << Log();
    YErrorStackClear();
    // A number given back is found again by the next-fit search.
    Drop(YIdMake(1, 300));
    // The next-fit search resumes after 65535, wraps around, and finds 300 as the only free
    // number.
    PK_ID again = 0;
    ASSERT_NE(Make(module, &again), nullptr);
    EXPECT_EQ(again, YIdMake(1, 300));
    for (PK_ID id : ids) Drop(id);
    EXPECT_EQ(YModuleCount(), 0u);
}

TEST_F(SlotTest, Module4095IsTheLastAndTheNextEndsTheProgram) {
    std::vector<PK_ID> ids;
    // Each module gets one object, so none of them empties and is given back while the loop is
    // still running.
    for (unsigned m = 1; m <= 4095; ++m) {
        PK_ID module = YModuleAlloc(0), id = 0;
        ASSERT_EQ(module, YIdMake(m, 0));
        ASSERT_NE(Make(module, &id), nullptr);
        ids.push_back(id);
    }
    // Module 4096 does not fail with a return value: the program ends, with code 1 and a fatal log
    // line.
    try {
        YModuleAlloc(0);
        ADD_FAILURE() << "no end";
    } catch (const Terminated& t) {
        EXPECT_EQ(t.code, 1);
    }
    EXPECT_NE(Log().find("[F: No more free modules]"), std::string::npos);
    for (PK_ID id : ids) Drop(id);
    EXPECT_EQ(YModuleCount(), 0u);
}

// The searches go on from where they stopped: a number given back behind that point waits.
TEST_F(SlotTest, NumbersAreNotReusedAtOnce) {
    PK_ID module = YModuleAlloc(0), keep = 0, a = 0, b = 0, c = 0;
    Make(module, &keep);
    Make(module, &a);
    // At this point keep is 1, a is 2 and b is 3; dropping a frees 2, but the search resumes after
    // 3, so c gets 4.
    Make(module, &b);
    Drop(a);
    Make(module, &c);
    EXPECT_EQ(c, YIdMake(1, 4)); // not 2
    PK_ID second = 0, third = 0, fourth = 0;
    Make(YModuleAlloc(0), &second);
    Make(YModuleAlloc(0), &third);
    // Modules 1 and 3 still live in the group, so only module 2's number is freed, and the module
    // search likewise resumes past it.
    Drop(second);                              // module 2 empties and is given back; group 0 stays
    EXPECT_EQ(YModuleAlloc(0), YIdMake(4, 0)); // not 2
    Make(YIdMake(4, 0), &fourth);
    for (PK_ID id : {keep, b, c, third, fourth}) Drop(id);
}

TEST_F(SlotTest, GivenModuleNumbers) {
    PK_ID id = 0;
    // A module can be asked for by number; the first object in it is still numbered 1.
    EXPECT_EQ(YModuleAlloc(YIdMake(9, 0)), YIdMake(9, 0)); // group 1 made for it
    Make(YIdMake(9, 0), &id);
    EXPECT_EQ(id, YIdMake(9, 1));
    // Asking for a number that is already taken ends the program instead of returning 0.
    EXPECT_THROW(YModuleAlloc(YIdMake(9, 0)), Terminated); // taken
    Drop(id);
}

// ---- lookup --------------------------------------------------------------------------------

TEST_F(SlotTest, LookupErrorsNameWhatIsMissing) {
    PK_ID module = YModuleAlloc(0), a = 0, b = 0;
    Make(module, &a);
    Make(module, &b);
    Drop(b);
    // Module 2 exists but has no object table, which gives the "table absent" case below.
    YModuleAlloc(YIdMake(2, 0)); // module 2 taken, without objects
    const struct {
        PK_ID id;
        PK_ErrorCode code;
    } cases[] = {
        {0, kSlotRange},
        {YIdMake(1, 0), kSlotRange},
        {YIdMake(0, 1), kSlotRange},
        {0x10010001, kSlotRange},        // bits 28-31 set
        {YIdMake(9, 1), kModSlotUnused}, // group 1 absent
        {YIdMake(2, 1), kSlotUnused},    // table absent
        {YIdMake(1, 300), kSlotUnused},  // table 1 absent
        {b, kSlotUnused},                // given back
    };
    for (const auto& c : cases) {
        // A seeded error that must be gone afterwards: each lookup leaves only its own code on the
        // stack.
        YErrorRaiseCode(kXXXX, "test", 1, 0);
        EXPECT_EQ(YSlotFind(c.id), nullptr);
        EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{c.code}) << std::hex << c.id;
        EXPECT_EQ(YObjectTryLock(c.id), nullptr);
        EXPECT_FALSE(YObjectIsLive(c.id));
        EXPECT_EQ(YObjectClass(c.id), nullptr);
        EXPECT_EQ(YObjectSize(c.id), 0u);
        // The bad IDs answer with null, false or zero; the datatype is DT_instance for ID 0 and
        // DT_void otherwise, while Lock and Ref end the program.
        EXPECT_EQ(YObjectDatatype(c.id), c.id ? DT_void : DT_instance);
        EXPECT_THROW(YObjectLock(c.id), Terminated);
        EXPECT_THROW(YObjectRef(c.id), Terminated);
    }
    YErrorStackClear();
    // Module lookup keeps the two failures apart: ID 0 is out of range, while module 9 is in range
    // but no longer allocated.
    EXPECT_EQ(YModuleRecordOf(0), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kModSlotRange});
    EXPECT_EQ(YModuleRecordOf(YIdMake(9, 0)), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kModSlotUnused});
    EXPECT_EQ(YObjectDatatype(0), DT_instance);
    EXPECT_EQ(YObjectDatatype(a), SlotTestClass.datatype);
    EXPECT_EQ(YObjectClass(a), &SlotTestClass);
    EXPECT_EQ(YObjectSize(a), sizeof(SlotTestObject));
    Drop(a);
}

TEST_F(SlotTest, ClassLessObjectsAndLinks) {
    PK_ID module = YModuleAlloc(0), keep = 0, bare = 0, link = 0;
    Make(module, &keep);
    // A null class makes a record with no class, whose datatype query logs an error and answers
    // DT_void.
    Make(module, &bare, nullptr);
    EXPECT_EQ(YObjectDatatype(bare), DT_void);
    EXPECT_EQ(Log(), "[E: Querying class-less slot for datatype]\n");
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kXXXX});
    // With no class there is nothing to send destroy messages to; only the purge service is
    // called.
    Drop(bare); // nothing to tell a class-less record
    EXPECT_EQ(slotSeen, std::vector<std::string>{"purge"});

    // A link reports the class whose code it stores.
    const YClassRecord saved = YLinkClassRec;
    // The link answers its link-class query with a pushbutton code; YObjectClass follows that code
    // to YPushbuttonClassRec, while YObjectClassRaw and the datatype still come from the link
    // class.
    YLinkClassRec.queryfunc = [](void*, PK_Attribute q, intptr_t) -> intptr_t {
        return q == YA_LinkClass ? YCode('P', 'B') : 0;
    };
    // Answers every message with 1, so the destroy of the link runs without the link class's own
    // message handling.
    YLinkClassRec.classfunc = [](YMessage*) { return 1; };
    ASSERT_NE(Make(module, &link, &YLinkClassRec), nullptr);
    EXPECT_EQ(YObjectClass(link), &YPushbuttonClassRec);
    EXPECT_EQ(YObjectClassRaw(link), &YLinkClassRec);
    EXPECT_EQ(YObjectDatatype(link), YLinkClassRec.datatype);
    Drop(link);
    YLinkClassRec = saved;
    Drop(keep);
}

// ---- locks, references, death --------------------------------------------------------------

TEST_F(SlotTest, LockCountStopsAt255) {
    PK_ID module = YModuleAlloc(0), id = 0;
    void* object = Make(module, &id);
    // Make already gave one lock; 254 more reach the ceiling of 255.
    for (int k = 1; k < 255; ++k) ASSERT_EQ(YObjectLock(id), object);
    EXPECT_EQ(YObjectLockCount(id), 255);
    // At the ceiling, both Lock and TryLock end the program and the count stays at 255.
    EXPECT_THROW(YObjectLock(id), Terminated);
    EXPECT_THROW(YObjectTryLock(id), Terminated);
    EXPECT_EQ(YObjectLockCount(id), 255);
    // Each unlock returns the count left, and no messages are sent while any lock remains.
    for (int k = 255; k > 1; --k) ASSERT_EQ(YObjectUnlock(id, object), k - 1);
    EXPECT_TRUE(slotSeen.empty());
    EXPECT_EQ(YObjectUnlock(id, object), 0);
    EXPECT_FALSE(YObjectIsLive(id));
}

TEST_F(SlotTest, DeathComesWithTheLastLockOrReference) {
    PK_ID module = YModuleAlloc(0), keep = 0, id = 0;
    Make(module, &keep);
    void* object = Make(module, &id);
    // One reference keeps the object alive after its last lock is gone.
    YObjectRef(id);
    EXPECT_EQ(YObjectUnlock(id, object), 0);
    EXPECT_TRUE(YObjectIsLive(id)); // a reference holds it
    // Locks the object again and adds a second reference, this one counted from `keep`.
    YObjectRefObject(YObjectLock(id), keep);
    EXPECT_EQ(YObjectRefCount(id), 2);
    YObjectUnrefBy(id, object);
    YObjectUnref(id);
    EXPECT_TRUE(YObjectIsLive(id));             // a lock holds it
    // Dropping a reference when the count is already zero ends the program instead of going
    // negative.
    EXPECT_THROW(YObjectUnref(id), Terminated); // no reference left to drop
    EXPECT_TRUE(slotSeen.empty());
    YObjectUnlock(id, object);
    EXPECT_FALSE(YObjectIsLive(id));

    // The reverse order: locks go first, and the last unref is what destroys the object.
    Make(module, &id);
    YObjectRef(id);
    Drop(id);
    YObjectUnref(id); // dies through the reference
    EXPECT_FALSE(YObjectIsLive(id));
    Drop(keep);
}

// The four ways readUnderGuard fills a guard.
enum class GuardTake { Lock, TryLock, IfLive, Adopt };

// Reads the payload under a guard taken the given way and leaves early when asked, as a
// failing path would; the lock count seen while the guard holds goes to *during. 1 read.
int readUnderGuard(PK_ID id, GuardTake take, bool early, int32_t* out, int* during) {
    // Default-constructed guards are empty; each assignment below moves the lock into `held`.
    YObjectLockGuard held;
    switch (take) {
    case GuardTake::Lock: held = YObjectLockGuard(id); break;
    case GuardTake::TryLock: held = YObjectLockGuard::tryLock(id); break;
    case GuardTake::IfLive: held = YObjectLockGuard::ifLive(id); break;
    // Adopt wraps a lock already taken with YObjectLock, so every way adds exactly one lock, which
    // is what the caller checks.
    case GuardTake::Adopt: held = YObjectLockGuard(id, YObjectLock(id)); break;
    }
    *during = YObjectIsLive(id) ? YObjectLockCount(id) : -1;
    // The early return still gives the lock back when `held` goes out of scope.
    if (!held || early) return 0;
    *out = held.as<SlotTestObject>()->payload;
    return 1;
}

TEST_F(SlotTest, LockGuardGivesTheLockBackOnEveryWayOut) {
    PK_ID module = YModuleAlloc(0), keep = 0, id = 0;
    Make(module, &keep); // keeps the module while the others die
    static_cast<SlotTestObject*>(Make(module, &id))->payload = 7;
    // The object now lives on one reference with no locks, so a guard holding its only lock does
    // not destroy it when the guard ends.
    YObjectRef(id); // a reference keeps it alive without a lock
    Drop(id);
    // Runs every way of taking the guard with 0 and then 1 lock held outside it; afterwards the
    // count must be back to exactly that outside value.
    for (int locks : {0, 1}) { // the locks held elsewhere

        if (locks) YObjectLock(id);
        for (GuardTake take :
             {GuardTake::Lock, GuardTake::TryLock, GuardTake::IfLive, GuardTake::Adopt}) {
            for (bool early : {false, true}) {
                SCOPED_TRACE(testing::Message() << "locks " << locks << " take "
                                                << static_cast<int>(take) << " early " << early);
                int32_t read = 0;
                int during = 0;
                EXPECT_EQ(readUnderGuard(id, take, early, &read, &during), early ? 0 : 1);
                EXPECT_EQ(during, locks + 1);
                EXPECT_EQ(read, early ? 0 : 7);
                EXPECT_EQ(YObjectLockCount(id), locks);
            }
        }
        if (locks) Drop(id);
    }
    EXPECT_EQ(YObjectLockCount(id), 0);

    // A moved guard gives the lock back once, where its last holder ends.
    {
        YObjectLockGuard first(id);
        YObjectLockGuard second = std::move(first);
        // A moved-from guard tests false and gives nothing back; unlock() releases early, so the
        // end of `second` does nothing more.
        EXPECT_FALSE(first);
        EXPECT_EQ(YObjectLockCount(id), 1);
        second.unlock();
        EXPECT_EQ(YObjectLockCount(id), 0);
    }
    EXPECT_EQ(YObjectLockCount(id), 0);

    // The guard that holds the last lock of an object nothing refers to destroys it when it
    // ends, early return or not.
    YObjectUnref(id);
    EXPECT_FALSE(YObjectIsLive(id));
    PK_ID last = 0;
    void* made = Make(module, &last);
    int32_t read = 0;
    int during = 0;
    {
        // The guard adopts the lock that creation gave, and the nested guard adds a second one
        // (during is 2); when this scope ends, the last lock goes and the object dies.
        YObjectLockGuard creation(last, made);
        EXPECT_EQ(readUnderGuard(last, GuardTake::Lock, true, &read, &during), 0);
        EXPECT_EQ(during, 2);
        EXPECT_TRUE(YObjectIsLive(last));
    }
    EXPECT_FALSE(YObjectIsLive(last));

    // A dead ID leaves the guard empty: nothing is locked or given back. IfLive raises nothing;
    // TryLock raises the lookup error as YObjectTryLock does.
    YErrorStackClear();
    // On a dead ID, IfLive leaves the guard empty without raising anything, while TryLock raises
    // slot-unused.
    EXPECT_EQ(readUnderGuard(last, GuardTake::IfLive, false, &read, &during), 0);
    EXPECT_EQ(YErrorStackCount(), 0);
    EXPECT_EQ(readUnderGuard(last, GuardTake::TryLock, false, &read, &during), 0);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kSlotUnused});
    EXPECT_EQ(during, -1);
    YErrorStackClear();
    Drop(keep);
}

TEST_F(SlotTest, DestroySendsReleaseStagesThenDestroyThenPurges) {
    PK_ID module = YModuleAlloc(0), keep = 0, id = 0;
    Make(module, &keep);
    // The sequence is the same for both answers of the realized query: the query first, then three
    // messages, and the purge last.
    for (bool wsi : {false, true}) {
        slotSeen.clear();
        realized = wsi;
        Make(module, &id);
        Drop(id);
        EXPECT_EQ(slotSeen, (std::vector<std::string>{"q526", "m10", "m9", "m2", "purge"}));
    }
    // An announced death (YObjectDelete) is not released or purged twice.
    slotSeen.clear();
    Make(module, &id);
    // YObjectDelete runs the two earlier messages and the purge at once; the creation lock keeps
    // the object, and only the last message follows when that lock goes.
    EXPECT_EQ(YObjectDelete(id, 0, 1, 0, 0), 1);
    EXPECT_TRUE(YObjectIsDying(id)); // the creation lock still holds it
    Drop(id);
    EXPECT_FALSE(YObjectIsLive(id));
    EXPECT_EQ(slotSeen, (std::vector<std::string>{"m10", "m9", "purge", "m2"}));
    Drop(keep);
}

TEST_F(SlotTest, UnlockWithTheWrongRecordWarnsAndStillUnlocks) {
    PK_ID module = YModuleAlloc(0), a = 0, b = 0;
    void* first = Make(module, &a);
    void* second = Make(module, &b);
    YObjectLock(a);
    // Unlocking `a` with `b`'s record logs a mismatch but still unlocks `a`, which had two locks
    // and now has one; the log below shows that only this call warned.
    EXPECT_EQ(YObjectUnlock(a, second), 1);
    EXPECT_EQ(Log(), "[E: Lock mismatch]\n");
    EXPECT_EQ(YObjectUnlock(b, second), 0);
    EXPECT_EQ(YObjectUnlock(a, first), 0);
    EXPECT_EQ(Log(), "[E: Lock mismatch]\n");
}

TEST_F(SlotTest, UserWordMustBeClearAtDeath) {
    PK_ID module = YModuleAlloc(0), id = 0;
    void* object = Make(module, &id);
    YObjectSetUserWord(id, 7);
    EXPECT_EQ(YObjectUserWord(id), 7u);
    // A nonzero user word at death ends the program partway through; the object is left marked
    // dying but still live.
    EXPECT_THROW(YObjectUnlock(id, object), Terminated);
    EXPECT_TRUE(YObjectIsLive(id)); // held by the destroy that stopped
    YObjectSetUserWord(id, 0);
    slotSeen.clear();
    // The earlier stages already ran when the first destroy stopped, so only the last message is
    // sent now.
    EXPECT_EQ(YObjectUnlock(id, object), 0); // announced now: only the destroy message
    EXPECT_EQ(slotSeen, std::vector<std::string>{"m2"});
}

// ---- give-back of tables, modules and groups -----------------------------------------------

TEST_F(SlotTest, EmptyTablesModulesAndGroupsAreFreed) {
    PK_ID module = YModuleAlloc(0);
    // Object tables hold 256 numbers each, so 257 objects span table 0 (1 to 256) and table 1 (257
    // to 512).
    std::vector<PK_ID> ids(257);
    for (PK_ID& id : ids) Make(module, &id);
    PK_ID k = 0;
    // Module 2 keeps the group alive, so module 1's record stays readable after it empties.
    Make(YModuleAlloc(0), &k); // module 2 keeps group 0
    YModuleRecord* rec = YModuleRecordOf(module);
    ASSERT_NE(rec->tables[1], nullptr);
    Drop(ids[256]);
    // Dropping object 257 empties table 1, which is freed, and its free count then reads 0.
    EXPECT_EQ(rec->tables[1], nullptr); // the table of 257..512 emptied
    EXPECT_EQ(rec->freeCounts[1], 0);
    for (int i = 0; i < 256; ++i) Drop(ids[i]);
    EXPECT_EQ(rec->tables[0], nullptr);
    EXPECT_EQ(rec->highest, 0); // the record is free again
    EXPECT_EQ(YModuleFreeCount(module), 65535u);
    EXPECT_EQ(YModuleCount(), 1u);
    // Taken again by number, the module starts with a fresh table at object 1.
    EXPECT_EQ(YModuleAlloc(module), module);
    PK_ID again = 0;
    Make(module, &again);
    EXPECT_EQ(again, YIdMake(1, 1));
    Drop(again);
    // Dropping the group's last module frees the group, so lookups of module 1 then fail as
    // unused.
    Drop(k); // the group's last module
    EXPECT_EQ(YModuleRecordOf(module), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kModSlotUnused});
    EXPECT_EQ(YModuleCount(), 0u);
    // With the group freed, the search hints start over and module 1 comes out first again.
    EXPECT_EQ(YModuleAlloc(0), YIdMake(1, 0)); // a fresh group, hints reset
}

TEST_F(SlotTest, LastTableAndLastGroupServeOneLess) {
    std::vector<PK_ID> ids;
    for (unsigned m = 4089; m <= 4094; ++m) {
        ASSERT_EQ(YModuleAlloc(YIdMake(m, 0)), YIdMake(m, 0));
        ids.push_back(0);
        Make(YIdMake(m, 0), &ids.back());
    }
    PK_ID module = YModuleAlloc(0), low = 0, high = 65535;
    // After modules 4089 to 4094 are taken by number, the search moves on to 4095; the next search
    // wraps around to module 1.
    EXPECT_EQ(module, YIdMake(4095, 0)); // the group's one free module
    Make(module, &low);
    EXPECT_EQ(YModuleAlloc(0), YIdMake(1, 0)); // never 4096
    auto* object = static_cast<SlotTestObject*>(YMemCalloc(sizeof(SlotTestObject)));
    object->header.cls = &SlotTestClass;
    ASSERT_EQ(YObjectPlace(module, &high, object, sizeof(SlotTestObject), 0), 1);
    EXPECT_EQ(high, YIdMake(4095, 65535));
    YModuleRecord* rec = YModuleRecordOf(module);
    // Table 255 covers numbers 65281 to 65536, but 65536 does not exist, so it has 255 numbers and
    // one taken leaves 254.
    EXPECT_EQ(rec->freeCounts[255], 254); // 255 numbers, one taken
    YObjectUnlock(high, object);
    // The table is freed when its free count reaches 255, its real size, instead of 256.
    EXPECT_EQ(rec->tables[255], nullptr); // freed at 255, not 256
    Drop(low);
    for (PK_ID id : ids) Drop(id);
    EXPECT_EQ(YModuleRecordOf(module), nullptr); // group 511 freed with 7 free modules
}

// ---- placement, resize, comments -----------------------------------------------------------

TEST_F(SlotTest, PlacedObjectsMarkTheModuleAsLoaded) {
    PK_ID module = YModuleAlloc(0), first = 0;
    Make(module, &first);
    EXPECT_FALSE(YModuleIsBinary(module));
    slotSeen.clear();
    // A module filled only through allocation is not binary, so the rebase sends nothing.
    YObjectRebaseIfLoaded(first);
    EXPECT_TRUE(slotSeen.empty());

    auto* object = static_cast<SlotTestObject*>(YMemCalloc(sizeof(SlotTestObject)));
    object->header.cls = &SlotTestClass;
    // Only the low 16 bits count, so this becomes object 700 of module 1.
    PK_ID number = 0x7FFF0000 | 700; // only the low 16 bits count
    ASSERT_EQ(YObjectPlace(module, &number, object, sizeof(SlotTestObject), 2), 1);
    EXPECT_EQ(number, YIdMake(1, 700));
    EXPECT_EQ(object->header.id, number);
    // The reference count passed to YObjectPlace is taken as is, and placement adds one lock.
    EXPECT_EQ(YObjectRefCount(number), 2);
    EXPECT_EQ(YObjectLockCount(number), 1);
    EXPECT_TRUE(YModuleIsBinary(module));
    // Placing jumps the highest number to 700 and marks the module binary; two numbers are taken,
    // leaving 65533.
    EXPECT_EQ(YModuleHighest(module), 700u);
    EXPECT_EQ(YModuleFreeCount(module), 65533u);
    YObjectRebaseIfLoaded(first);
    // Now that the module is binary, the rebase sends one message to `first`.
    EXPECT_EQ(slotSeen, std::vector<std::string>{"m14"});

    // Bad placements are refused and change nothing.
    auto* spare = static_cast<SlotTestObject*>(YMemCalloc(sizeof(SlotTestObject)));
    // Each case is refused for a single field: a taken number, 0, 65536, a size beyond 16 bits, a
    // size of 8, or a negative reference count; each raises kXXXX only and takes no number.
    for (auto [n, size, refs] :
         {std::tuple{700u, 40u, 0}, std::tuple{0u, 40u, 0}, std::tuple{65536u, 40u, 0},
          std::tuple{5u, 70000u, 0}, std::tuple{5u, 8u, 0}, std::tuple{5u, 40u, -1}}) {
        PK_ID at = n;
        EXPECT_EQ(YObjectPlace(module, &at, spare, size, refs), 0) << n;
        EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kXXXX});
    }
    // The spare record was never placed, so the test still owns it and frees it.
    YMemFree(spare);
    EXPECT_EQ(YModuleFreeCount(module), 65533u);

    // The two references and the one lock from placement must all go before the object dies.
    YObjectUnref(number);
    YObjectUnref(number);
    YObjectUnlock(number, object);
    Drop(first);
}

TEST_F(SlotTest, ResizeOnlyUnderASingleLockAndWithin16Bits) {
    PK_ID module = YModuleAlloc(0), id = 0;
    void* object = Make(module, &id);
    static_cast<SlotTestObject*>(object)->payload = 42;
    // Resizing may move the record; *object is updated to the new address, and the payload is
    // carried over.
    void* moved = YObjectResize(id, &object, 1000);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(object, moved);
    EXPECT_EQ(YObjectSize(id), 1000u);
    EXPECT_EQ(static_cast<SlotTestObject*>(object)->payload, 42);
    // 70000 does not fit in 16 bits and is refused as an allocation failure.
    EXPECT_EQ(YObjectResize(id, &object, 70000), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kAllocFail});
    // With the first allocation made to fail, the resize reports the failure and leaves the
    // pointer and size unchanged.
    YMemFaultConfig(0, false);
    EXPECT_EQ(YObjectResize(id, &object, 4000), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kAllocFail});
    EXPECT_EQ(object, moved);
    EXPECT_EQ(YObjectSize(id), 1000u);
    YObjectLock(id);
    // With two locks held, the resize is refused with kXXXX.
    EXPECT_EQ(YObjectResize(id, &object, 2000), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kXXXX});
    YObjectUnlock(id, object);
    void* stranger = nullptr;
    // Passing a record pointer that is not the object's ends the program.
    EXPECT_THROW(YObjectResize(id, &stranger, 2000), Terminated);
    YObjectUnlock(id, object);
}

TEST_F(SlotTest, CommentsPrintLineByLine) {
    PK_ID module = YModuleAlloc(0), id = 0;
    Make(module, &id);
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"first\nsecond", "!! first\n!! second\n"},
        {"one line\n", "!! one line\n"},
        {"a\n\nb", "!! a\n!! \n!! b\n"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        // Setting "old" first means every case checks that a new text replaces the existing one.
        YObjectSetComment(id, "old"); // replaced, not leaked
        YObjectSetComment(id, c.text);
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        // Every line is printed with "!! " in front; a trailing newline adds no empty line, and
        // empty or null text prints nothing.
        YObjectPrintComment(id, s);
        EXPECT_EQ(StreamText(s), c.printed);
        YStreamClose(s);
    }
    EXPECT_EQ(YObjectComment(id), nullptr);
    YObjectSetComment(id, "dies with the object");
    // The comment goes with the object; setting one on the dead ID ends the program.
    Drop(id);
    EXPECT_EQ(YObjectComment(id), nullptr);
    EXPECT_THROW(YObjectSetComment(id, "x"), Terminated);
}

// ---- side data of loading ------------------------------------------------------------------

// Pending paths of objects in other tables still index into the label-cell store when a
// table empties: it goes only with the module.
TEST_F(SlotTest, LabelCellStoreLivesUntilTheModuleEmpties) {
    PK_ID k = 0;
    Make(YModuleAlloc(0), &k); // module 1 keeps group 0
    PK_ID module = YModuleAlloc(0);
    std::vector<PK_ID> ids(257);
    for (PK_ID& id : ids) Make(module, &id);
    YModuleRecord* rec = YModuleRecordOf(module);
    // Builds a cell store by hand: 256 block pointers, with one block of 4096 cells in use.
    rec->cells.blocks = static_cast<YLabelCell**>(YMemCalloc(256 * sizeof(YLabelCell*)));
    rec->cells.blocks[0] = static_cast<YLabelCell*>(YMemCalloc(4096 * sizeof(YLabelCell)));
    rec->cells.blocksUsed = 1;
    rec->cells.capacity = 256;
    // The object in table 1 holds a path with an included file's name.
    YSlotEntry* entry = YSlotFind(ids[256]);
    // Gives object 257 a pending path whose file name is heap-allocated, so the drop below must
    // free it along with the object.
    entry->pending = static_cast<YPendingPath*>(YMemCalloc(2 * sizeof(YPendingPath)));
    entry->pending[0].file = YMemStrdup("included.inc");
    entry->pendingCap = 2;
    entry->pendingCount = 1;
    // Table 1 empties, but the cell store stays, since other objects in the module can still have
    // paths that point into it.
    Drop(ids[256]); // table 1 empties; its pending path goes with the object
    EXPECT_EQ(rec->tables[1], nullptr);
    ASSERT_NE(rec->cells.blocks, nullptr);
    EXPECT_EQ(rec->cells.blocksUsed, 1);
    // Once the module's last object goes, the store is freed as well.
    for (int i = 0; i < 256; ++i) Drop(ids[i]);
    EXPECT_EQ(rec->cells.blocks, nullptr);
    EXPECT_EQ(rec->cells.blocksUsed, 0);
    Drop(k);
}

// ---- out of memory -------------------------------------------------------------------------

TEST_F(SlotTest, FailedObjectAllocationGivesTheNumberBack) {
    PK_ID module = YModuleAlloc(0);
    std::vector<PK_ID> ids;
    // Object 1 needs a record and a table, object 257 a record and a second table.
    for (unsigned want : {1u, 2u, 257u}) {
        // Fills the module up to the number just below `want`, so the next object gets exactly
        // `want`.
        for (PK_ID id = 0; YModuleHighest(module) + 1 < want; ids.push_back(id)) Make(module, &id);
        for (long k = 0;; ++k) {
            const unsigned freeBefore = YModuleFreeCount(module);
            const unsigned highestBefore = YModuleHighest(module);
            YMemFaultConfig(k, false);
            PK_ID id = 0;
            void* object = Make(module, &id);
            YMemFaultConfig(-1, false);
            if (object) {
                EXPECT_EQ(id, YIdMake(1, want));
                ids.push_back(id);
                break;
            }
            EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kAllocFail});
            // A failed allocation gives its number back, so both the free count and the highest
            // number are as they were.
            EXPECT_EQ(YModuleFreeCount(module), freeBefore);
            EXPECT_EQ(YModuleHighest(module), highestBefore);
        }
    }
    // A size of 65536 is refused; if it were cut to 16 bits it would become 0.
    EXPECT_EQ(YObjectAlloc(module, 65536), nullptr); // never truncated to 0
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kAllocFail});
    // 257 objects are taken by now: 65535 - 257 remain.
    EXPECT_EQ(YModuleFreeCount(module), 65535u - 257u);
    for (PK_ID id : ids) Drop(id);
}

TEST_F(SlotTest, FailedModuleAllocationTakesNoNumber) {
    // Failing each allocation in turn shows that a failed module allocation leaves no module
    // behind, so the first one to succeed is still module 1.
    for (long k = 0;; ++k) {
        YMemFaultConfig(k, false);
        PK_ID module = YModuleAlloc(0);
        YMemFaultConfig(-1, false);
        if (module) {
            EXPECT_EQ(module, YIdMake(1, 0));
            break;
        }
        EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kAllocFail});
        EXPECT_EQ(YModuleCount(), 0u);
    }
    PK_ID id = 0;
    YMemFaultConfig(0, true);
    // With the first allocation failing, no object is made and no number is used: the next object
    // is still 1:1.
    EXPECT_EQ(Make(YIdMake(1, 0), &id), nullptr);
    YMemFaultConfig(-1, false);
    ASSERT_NE(Make(YIdMake(1, 0), &id), nullptr);
    EXPECT_EQ(id, YIdMake(1, 1));
    YMemFaultConfig(0, false);
    // The copy of the text fails, so the object keeps no comment, and the error is left on the
    // stack.
    YObjectSetComment(id, "lost");
    EXPECT_EQ(YObjectComment(id), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<PK_ErrorCode>{kAllocFail});
    Drop(id);
}

// ---- statistics ----------------------------------------------------------------------------

// Objects of a patched pushbutton (instance-capable) and rule class: the payload picks the
// scope, the model and the memory they report.
struct StatObject {
    YObjectHeader header;
    int32_t scope;
    PK_ID model;
    YIdVector instances;
    long memory;
};

// `arg` is a memory counter only for the memory queries: an object adds its own `memory`, 1 for
// user and 1000 for execution. The four pushbuttons therefore report 100+200+300+400 = 1000
// allocated and 4 user.
intptr_t statQuery(void* object, PK_Attribute query, intptr_t arg) {
    auto* o = static_cast<StatObject*>(object);
    auto* counter = reinterpret_cast<YMemoryCounter*>(arg);
    switch (query) {
    case YA_scope: return o->scope;
    case YA_model: return o->model;
    case YA_InstVec: return reinterpret_cast<intptr_t>(&o->instances);
    case YA_Memory: *counter += o->memory; return 1;
    case YA_MemoryUser: *counter += 1; return 1;
    case YA_MemoryExec: *counter += 1000; return 1;
    default: return 0;
    }
}

int statClass(YMessage*) {
    return 1;
}

// Right-aligns text in `width` columns; longer text is left as it is.
std::string pad(const std::string& text, size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}
// One table row: 20 blank columns, the label in 10, then four numbers in 9 columns each.
std::string row(const char* label, long a, long b, long c, long d) {
    return pad("", 20) + pad(label, 10) + pad(std::to_string(a), 9) + pad(std::to_string(b), 9) +
           pad(std::to_string(c), 9) + pad(std::to_string(d), 9) + "\n";
}

TEST_F(SlotTest, StatisticsOfASmallModule) {
    // Both class records are globals, so they are patched here and restored at the end.
    const YClassRecord savedButton = YPushbuttonClassRec, savedRule = YRuleClassRec;
    for (YClassRecord* r : {&YPushbuttonClassRec, &YRuleClassRec}) {
        r->queryfunc = statQuery;
        r->classfunc = statClass;
        r->instanceSize = sizeof(StatObject);
        r->wsiSize = 8;
    }
    YPushbuttonClassRec.flags |= YCF_INSTANCES;
    YRuleClassRec.flags &= ~YCF_INSTANCES;

    PK_ID module = YModuleAlloc(0);
    std::vector<PK_ID> ids;
    auto make = [&](YClassRecord* cls, int scope, PK_ID model, long memory) {
        auto* o = static_cast<StatObject*>(YObjectAlloc(module, sizeof(StatObject)));
        o->header.cls = cls;
        o->scope = scope;
        o->model = model;
        o->memory = memory;
        ids.push_back(o->header.id);
        if (model) {
            auto* m = static_cast<StatObject*>(YSlotFind(model)->object);
            // Only the count is raised, which is all the statistics read from the instance vector.
            m->instances.count++; // counted only
        }
        return o->header.id;
    };
    // The scopes map to the rows: 1 is default (400), 2 is model (m1 and m2, 100+200 = 300), 3 is
    // instance (300), and the rule's 0 is a resource (50).
    PK_ID m1 = make(&YPushbuttonClassRec, 2, 0, 100);
    PK_ID m2 = make(&YPushbuttonClassRec, 2, m1, 200);
    make(&YPushbuttonClassRec, 3, m2, 300);
    make(&YPushbuttonClassRec, 1, 0, 400);
    make(&YRuleClassRec, 0, 0, 50);
    PK_ID other = 0;
    Make(module, &other); // of an unregistered class: not counted
    ids.push_back(other);

    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YModuleStats(s, module);
    std::string text = StreamText(s);
    YStreamClose(s);
    // Each counted object reports its struct size plus the wsiSize of 8 set above.
    const long unit = sizeof(StatObject) + 8;
    // Six slots are taken (five counted objects plus the test object), so 65535 - 6 = 65529 are
    // free.
    const std::string head = "[0001:0001]:\n"
                             "    6 slots used\n"
                             "65529 slots free\n"
                             "    1 slot tables used\n"
                             "labels:\n"
                             "    0 bytes used\n"
                             "    0 strings\n"
                             "Used objects:\n" +
                             pad("class", 20) + pad("scope", 10) + pad("number", 10) +
                             pad("struct", 10) + pad("alloc", 10) + pad("user", 10) + "\n" +
                             "Objects:\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string button = pad("pushbutton", 20) + "\n" + row("default", 1, unit, 400, 1) +
                               row("model", 2, 2 * unit, 300, 2) +
                               row("instance", 1, unit, 300, 1) + row("all", 4, 4 * unit, 1000, 4);
    EXPECT_NE(text.find(button), std::string::npos) << text;
    const std::string rule = pad("rule", 20) + "\n" + row("resource", 1, unit, 50, 1000);
    EXPECT_NE(text.find("Resources:\n"), std::string::npos);
    EXPECT_NE(text.find(rule), std::string::npos) << text;
    auto depthRow = [](const char* label, long n) {
        return pad("", 20) + pad(label, 9) + pad(std::to_string(n), 9) + "\n";
    };
    auto depth = [&](int d, long def, long model, long inst) {
        char line[40];
        std::snprintf(line, sizeof line, "%20s %3d:\n", "Depth", d);
        return line + depthRow("default", def) + depthRow("model", model) +
               depthRow("instance", inst);
    };
    // The complete rows add both classes: alloc 1000 + 50 = 1050 and user 4 + 1000 = 1004, with
    // the struct column 0. The instance depths follow the model chain m1, m2, then the scope-3
    // object.
    const std::string tail = pad("complete", 20) + "\n" + row("resource", 1, 0, 50, 1000) +
                             row("default", 1, 0, 400, 1) + row("model", 2, 0, 300, 2) +
                             row("instance", 1, 0, 300, 1) + row("all", 5, 0, 1050, 1004) +
                             "instances\n" + depth(0, 1, 1, 0) + depth(1, 0, 1, 0) +
                             depth(2, 0, 0, 1) + "references\n" + "    0:  2\n" + "    1:  2\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;

    s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YModuleStatsAll(s);
    text = StreamText(s);
    YStreamClose(s);
    const std::string allHead = "Used modules:\n"
                                "[0001:0001]:\n"
                                "       6 slots used\n"
                                "   65529 slots free\n"
                                "       1 slot tables used\n"
                                "  labels:\n"
                                "       0 bytes used\n"
                                "       0 strings\n"
                                "Complete:\n"
                                "     4094 modules\n"
                                "Used objects:\n";
    EXPECT_EQ(text.substr(0, allHead.size()), allHead);
    EXPECT_NE(text.find(button), std::string::npos);

    // Dropped before the class records are restored, so each destroy still reaches the patched
    // class functions.
    for (PK_ID id : ids) Drop(id);
    YPushbuttonClassRec = savedButton;
    YRuleClassRec = savedRule;
}
} // namespace
