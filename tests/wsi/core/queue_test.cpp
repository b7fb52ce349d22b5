// The event senders: the record each of the six builds and the queue flag it passes, the
// class's say over the event (veto and edit), the dialog's idle timer stopped once for each
// event before it is queued, and the events that cannot be queued.
#include <iterator>
#include <string>
#include <vector>

#include "object/core/class.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/core/iqueue.h"

namespace {
// What the class's inquiry answers, and whether it changes the record's bits.
intptr_t sqAnswer = 1;
uint32_t sqEditBits = 0; // 0: the record is left alone

struct SqInquiry {
    uint32_t attribute;
    YEventRecord seen;
};
std::vector<SqInquiry> sqInquiries;
// Calls of the timer hook and of the queue, in order: "stop <dialog>", "add <queue> <flag>".
std::vector<std::string> sqSteps;

intptr_t sqInqval(void*, uint32_t attribute, intptr_t arg) {
    auto* record = reinterpret_cast<YEventRecord*>(arg);
    sqInquiries.push_back({attribute, *record});
    if (sqEditBits) record->bits = sqEditBits;
    return sqAnswer;
}

void sqStopTimer(PK_ID dialog) {
    sqSteps.push_back("stop " + std::to_string(dialog));
}

int sqAdd(int queue, const YEventRecord* record, int flags, const uint16_t* attrs) {
    sqSteps.push_back("add " + std::to_string(queue) + " " + std::to_string(flags));
    return YEventServicesDefault.add(queue, record, flags, attrs);
}

class SenderTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        ASSERT_TRUE(YEvQueueInit());
        dialog_ = Parse("dialog D\nwindow W { pushbutton B { } }\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        b_ = Find(dialog_, "W.B");
        ASSERT_NE(b_, 0u);
        cls_ = YObjectClass(b_);
        savedInqval_ = cls_->wsiInqval;
        cls_->wsiInqval = sqInqval;
        savedStop_ = YiStopDialogIdleTimer;
        YiStopDialogIdleTimer = sqStopTimer;
        YEventServices.add = sqAdd;
        sqAnswer = 1;
        sqEditBits = 0;
        sqInquiries.clear();
        sqSteps.clear();
    }
    void TearDown() override {
        if (cls_) cls_->wsiInqval = savedInqval_;
        YiStopDialogIdleTimer = savedStop_;
        YEventServices = YEventServicesDefault;
        YEvQueueFree();
        ParsedDialogTest::TearDown();
    }
    std::vector<YEventRecord> Taken(int queue) {
        std::vector<YEventRecord> all;
        YEventRecord r;
        while (YEvQueueGet(queue, &r)) all.push_back(r);
        return all;
    }
    std::string Stop() const { return "stop " + std::to_string(dialog_); }

    PK_ID dialog_ = 0, w_ = 0, b_ = 0;
    YClassRecord* cls_ = nullptr;
    YiInqvalFunc savedInqval_ = nullptr;
    YiDialogTimerStopFunc savedStop_ = nullptr;
};

// One row per sender: the call, and the record fields it must set (the rest stay as the
// blank record has them: no position, no further words, no index, value or second object).
struct SqCase {
    const char* name;
    int (*send)(uint32_t bits, void* object, PK_ID second);
    int flag;
    int16_t i, j, x, y;
    uint32_t value;
    bool second; // the record names the second object
    uint8_t modifiers;
};

const SqCase kSqCases[] = {
    {"plain", [](uint32_t b, void* o, PK_ID) { return YiQueueEvent(b, o); }, 0, 0, 0, -1, -1, 0,
     false, 0},
    {"index", [](uint32_t b, void* o, PK_ID) { return YiQueueEventIndex(b, o, 7); }, 1, 7, 0, -1,
     -1, 0, false, 0},
    {"cell", [](uint32_t b, void* o, PK_ID) { return YiQueueEventCell(b, o, 2, 9); }, 2, 2, 9, -1,
     -1, 0, false, 0},
    {"value", [](uint32_t b, void* o, PK_ID) { return YiQueueEventValue(b, o, 0x12345678); }, 0, 0,
     0, -1, -1, 0x12345678, false, 0},
    // Modifier bits above the three are dropped: 0xD gives 5.
    {"object", [](uint32_t b, void* o, PK_ID s) { return YiQueueEventObject(b, o, s, 0xD); }, 0, 0,
     0, -1, -1, 0, true, 5},
    {"pos", [](uint32_t b, void* o, PK_ID) { return YiQueueEventPos(b, o, -3, 40); }, 4, 0, 0, -3,
     40, 0, false, 0},
};

// Each sender queues exactly one record on the dialog queue with its own field set, after the
// class was asked `.SetupEvent` with that record, and passes its queue flag.
TEST_F(SenderTest, EachSenderQueuesItsRecord) {
    YObjectLockGuard held(b_);
    for (const SqCase& c : kSqCases) {
        SCOPED_TRACE(c.name);
        sqInquiries.clear();
        sqSteps.clear();
        ASSERT_EQ(c.send(0x400, held.object(), w_), 1);

        ASSERT_EQ(sqInquiries.size(), 1u);
        EXPECT_EQ(sqInquiries[0].attribute, YA_SetupEvent);
        EXPECT_EQ(sqInquiries[0].seen.id, b_) << "the class sees the filled record";
        EXPECT_EQ(sqInquiries[0].seen.bits, 0x400u);
        EXPECT_EQ(sqSteps, (std::vector<std::string>{Stop(), "add 1 " + std::to_string(c.flag)}));

        EXPECT_TRUE(Taken(YQUEUE_INTERNAL).empty());
        std::vector<YEventRecord> queued = Taken(YQUEUE_DIALOG);
        ASSERT_EQ(queued.size(), 1u);
        const YEventRecord& r = queued[0];
        EXPECT_EQ(r.type, YEV_OBJECT);
        EXPECT_EQ(r.bits, 0x400u);
        EXPECT_EQ(r.id, b_);
        EXPECT_EQ(r.i, c.i);
        EXPECT_EQ(r.j, c.j);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.extra[0], -1);
        EXPECT_EQ(r.extra[1], -1);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.accel, c.second ? w_ : 0u);
        EXPECT_EQ(r.modifiers, c.modifiers);
        EXPECT_EQ(r.word14, 0u);
        EXPECT_EQ(r.del, 0u);
        EXPECT_EQ(r.block, nullptr);
    }
}

// The class decides: an answer of 0 drops the event from every sender (no timer stop, nothing
// queued); a class that changes the record gets the changed record queued.
TEST_F(SenderTest, ClassVetoesOrEditsTheEvent) {
    YObjectLockGuard held(b_);
    sqAnswer = 0;
    for (const SqCase& c : kSqCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send(0x400, held.object(), w_), 0);
    }
    EXPECT_EQ(sqInquiries.size(), std::size(kSqCases)) << "each sender asked the class";
    EXPECT_TRUE(sqSteps.empty()) << "a dropped event neither stops the timer nor is queued";
    EXPECT_TRUE(Taken(YQUEUE_DIALOG).empty());

    // Like a class that keeps the program's selections quiet: `select` taken out of the bits.
    sqAnswer = 1;
    sqEditBits = 0x2;
    ASSERT_EQ(YiQueueEventPos(0x402, held.object(), 5, 6), 1);
    std::vector<YEventRecord> queued = Taken(YQUEUE_DIALOG);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].bits, 0x2u);
    EXPECT_EQ(queued[0].x, 5);
}

// The idle timer of the object's dialog is stopped once per event that gets through, always
// before the record is queued; the dialog of a nested object is the dialog itself.
TEST_F(SenderTest, DialogTimerStoppedOncePerEvent) {
    YObjectLockGuard held(b_);
    ASSERT_EQ(YiQueueEvent(0x20000, held.object()), 1);
    ASSERT_EQ(YiQueueEventValue(0x180, held.object(), 12), 1);
    sqAnswer = 0;
    ASSERT_EQ(YiQueueEventIndex(0x400, held.object(), 1), 0);
    sqAnswer = 1;
    ASSERT_EQ(YiQueueEventPos(0x1000, held.object(), 1, 1), 1);
    EXPECT_EQ(sqSteps,
              (std::vector<std::string>{Stop(), "add 1 0", Stop(), "add 1 0", Stop(), "add 1 4"}));
    EXPECT_EQ(Taken(YQUEUE_DIALOG).size(), 3u);
}

// An event that cannot be queued answers 0 and leaves nothing behind: no object, or event
// queues that are not set up (the class was still asked and the timer still stopped).
TEST_F(SenderTest, UnqueuedEventsAnswerZero) {
    for (const SqCase& c : kSqCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send(0x400, nullptr, w_), 0);
    }
    EXPECT_TRUE(sqInquiries.empty());
    EXPECT_TRUE(sqSteps.empty());

    YEvQueueFree();
    YObjectLockGuard held(b_);
    EXPECT_EQ(YiQueueEventIndex(0x400, held.object(), 3), 0);
    EXPECT_EQ(sqSteps, (std::vector<std::string>{Stop(), "add 1 1"}));
    EXPECT_EQ(TopErrorCode(), 0u);
}
} // namespace
