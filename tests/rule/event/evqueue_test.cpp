// Event records and the two event queues: the packed layout, ring order with the wrap
// marker, the full queue, records of destroyed objects, attribute-change records, the
// cut-pending mark and the event log file.
#include <vector>

#include "../rulefix.h"
#include "file/ffao.h"
#include "file/file.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "rule/event/event.h"

namespace {
const char* const kQueueDialog = "dialog D\nwindow W { pushbutton B { } pushbutton C { } }\n";

class EventQueue : public ParsedRuleTest {
  protected:
    void SetUp() override {
        ParsedRuleTest::SetUp();
        YEventLoopReset();
        YEvQueueInit();
    }
    void TearDown() override {
        for (PK_ID id : made_)
            if (YObjectIsLive(id)) YEventStopDialog(id, 0);
        YEventLoop(0);
        YEventLoopReset();
        ParsedRuleTest::TearDown();
    }
    std::vector<YEventRecord> TakeAll(int q) {
        std::vector<YEventRecord> all;
        YEventRecord r;
        while (YEvQueueGet(q, &r)) all.push_back(r);
        return all;
    }
    std::string Diagnostics() const { return Log() + ErrWin(); }
};

// The packed record: fields at their offsets, little-endian; pointer fields in a pointer's
// width (42 and 88 bytes in 32-bit builds).
TEST_F(EventQueue, PackedLayout) {
    YEventRecord r = YEventTemplate();
    r.bits = 0x2000;
    r.id = 0x01020304;
    r.accel = 0x0A0B0C0D;
    r.i = -2;
    r.j = 7;
    r.value = 0x11223344;
    r.del = 1;
    r.modifiers = 5;
    uint8_t b[256] = {};
    ASSERT_EQ(YEventPack(&r, b), YEV_OBJECT_LEN);
    const std::vector<std::pair<unsigned, uint8_t>> bytes = {
        {0, 1},     {1, YEV_OBJECT_LEN}, {2, 0x00},  {3, 0x20},  {6, 0x04}, {9, 0x01},
        {10, 0x0D}, {13, 0x0A},          {16, 0xFE}, {17, 0xFF}, {18, 7},   {20, 0xFF},
        {27, 0xFF}, {28, 0x44},          {31, 0x11}, {32, 1},    {34, 5},   {35, 0}};
    for (auto [at, value] : bytes) EXPECT_EQ(b[at], value) << "offset " << at;
    YEventRecord back;
    YEventUnpack(b, &back);
    EXPECT_EQ(back.id, r.id);
    EXPECT_EQ(back.i, -2);
    EXPECT_EQ(back.x, -1);
    EXPECT_EQ(back.value, r.value);

    YEventRecord ext;
    ext.type = YEV_EXTERNAL;
    ext.argc = 2;
    ext.id = 0x0102;
    ext.event = YValueInt(9);
    ASSERT_EQ(YEventPack(&ext, b), YEV_EXTERNAL_LEN);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[3], 0x02);
    EXPECT_EQ(b[11], DT_integer);
    EXPECT_EQ(b[12], 9);
    EXPECT_EQ(YEventLength(YEV_CHANGED), 10u);
    EXPECT_EQ(YEventLength(YEV_DELETE), 10u);
    if constexpr (sizeof(void*) == 4) {
        EXPECT_EQ(YEV_OBJECT_LEN, 42u);
        EXPECT_EQ(YEV_EXTERNAL_LEN, 88u);
    }
}

// Where a put writes for given write and read offsets and count: at w, after a wrap marker
// at 0, or nowhere (full).
TEST_F(EventQueue, PutWrapsAndFills) {
    const uint32_t len = YEV_OBJECT_LEN, size = YQUEUE_SIZE;
    struct Case {
        const char* name;
        uint32_t w, r, count;
        int ok;
        uint32_t writtenAt;
    } cases[] = {
        {"empty", 0, 0, 0, 1, 0},
        {"fits before the end", size - len - 3, 100, 1, 1, size - len - 3},
        {"no room for a marker after it", size - len - 2, 100, 1, 1, 0},
        {"wraps onto the reader", size - len - 2, len, 1, 0, 0},
        {"below the reader", 0, len + 1, 1, 1, 0},
        {"touching the reader", 0, len, 1, 0, 0},
        {"write = read, not empty", 500, 500, 3, 0, 0},
    };
    YEventQueue& q = YEventQueues[YQUEUE_DIALOG];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YErrorStackClear();
        q.write = c.w;
        q.read = c.r;
        q.count = c.count;
        q.buffer[c.w] = 0;
        YEventRecord r = objectEvent(0x10001);
        EXPECT_EQ(YEvQueuePut(YQUEUE_DIALOG, &r), c.ok);
        if (c.ok) {
            EXPECT_EQ(q.buffer[c.writtenAt], YEV_OBJECT);
            EXPECT_EQ(q.write, c.writtenAt + len);
            EXPECT_EQ(q.count, c.count + 1);
            if (c.writtenAt != c.w) {
                EXPECT_EQ(q.buffer[c.w], YEV_WRAP);
            }
        } else {
            EXPECT_EQ(TopErrorCode(), 330u);
            EXPECT_NE(Diagnostics().find("Queue 1 full"), std::string::npos);
        }
        q.write = q.read = q.count = 0;
    }
}

// Records come out in the order they went in, across the end of the buffer, until the queue
// is full; what did not fit is lost.
TEST_F(EventQueue, OrderAcrossTheWrapUntilFull) {
    uint32_t n = 0, taken = 0;
    std::vector<PK_ID> out;
    auto put = [&] {
        YEventRecord r = objectEvent(++n);
        return YEvQueuePut(YQUEUE_INTERNAL, &r);
    };
    for (int round = 0; round < 3; ++round) {
        while (put()) {
        }
        --n; // the refused one
        for (int k = 0; k < 100; ++k) {
            YEventRecord r;
            ASSERT_EQ(YEvQueueGet(YQUEUE_INTERNAL, &r), 1);
            ASSERT_EQ(r.id, ++taken);
        }
    }
    for (const YEventRecord& r : TakeAll(YQUEUE_INTERNAL)) ASSERT_EQ(r.id, ++taken);
    EXPECT_EQ(taken, n);
    EXPECT_GT(n, YQUEUE_SIZE / YEV_OBJECT_LEN) << "the writer went round";
}

TEST_F(EventQueue, AddBeforeTheQueuesExistIsRefused) {
    YEvQueueFree();
    YEventRecord r = objectEvent(0x10001);
    EXPECT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 0);
    EXPECT_EQ(YEvQueueAdd(YQUEUE_DIALOG, &r, 0, nullptr), 0);
    EXPECT_EQ(YEvQueueInit(), 1);
    EXPECT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
}

// An attribute change is queued only while the object's dialog is started.
TEST_F(EventQueue, ChangeRecordsOnlyForStartedDialogs) {
    PK_ID d = Parse(kQueueDialog), b = Find(d, "W.B");
    ASSERT_NE(b, 0u) << ErrWin();
    YValue v = YValueInt(1);
    EXPECT_EQ(YEvQueueChanged(b, YA_visible, &v, &v), 1);
    EXPECT_EQ(YEventQueues[YQUEUE_INTERNAL].count, 0u);
    ASSERT_EQ(YEventStartDialog(d), 1);
    EXPECT_EQ(YEvQueueChanged(b, YA_visible, &v, &v), 1);
    std::vector<YEventRecord> all = TakeAll(YQUEUE_INTERNAL);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, YEV_CHANGED);
    EXPECT_EQ(all[0].id, b);
    EXPECT_EQ(all[0].attribute, static_cast<PK_Attribute>(YA_visible));
    EXPECT_EQ(all[0].length, 10);
}

// Records that name an object destroyed while they wait are skipped by the reader; an
// external event keeps going when only an object argument died.
TEST_F(EventQueue, RecordsOfDestroyedObjectsAreSkipped) {
    PK_ID d = Parse(kQueueDialog), w = Find(d, "W"), b = Find(d, "W.B"), c = Find(d, "W.C");
    ASSERT_NE(b, 0u) << ErrWin();
    ASSERT_EQ(YEventStartDialog(d), 1);
    YEventRecord key = objectEvent(w, YEB_KEY);
    key.accel = b;
    YEventRecord changed;
    changed.type = YEV_CHANGED;
    changed.id = b;
    YEventRecord del;
    del.type = YEV_DELETE;
    del.id = b;
    YValue ref = YValueId(b, YObjectDatatype(b)), text = YValueStr("kept");
    YValue args[2] = {YValueId(b, YObjectDatatype(b)), text};
    std::vector<YEventRecord> in = {objectEvent(b), key, changed, del, objectEvent(c)};
    for (const YEventRecord& r : in) ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
    ASSERT_EQ(YEvQueueExternal(w, &ref, 0, nullptr), 1);  // value names B: cancelled
    ASSERT_EQ(YEvQueueExternal(b, &text, 0, nullptr), 1); // object B: cancelled
    ASSERT_EQ(YEvQueueExternal(w, &text, 2, args), 1);    // argument B: cleared
    ASSERT_EQ(YObjectDelete(b, 0, 1, 0, 1), 1);
    std::vector<YEventRecord> dialog = TakeAll(YQUEUE_DIALOG);
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].id, c);
    std::vector<YEventRecord> internal = TakeAll(YQUEUE_INTERNAL);
    ASSERT_EQ(internal.size(), 1u);
    EXPECT_EQ(internal[0].id, w);
    EXPECT_EQ(internal[0].args[0].v.id, 0u);
    EXPECT_STREQ(internal[0].args[1].v.s, "kept");
    YEventRelease(&internal[0]);
}

// Queueing a cut on the dialog queue marks the object cut-pending; taking it clears the mark.
TEST_F(EventQueue, CutPendingMark) {
    PK_ID d = Parse(kQueueDialog), b = Find(d, "W.B");
    ASSERT_NE(b, 0u) << ErrWin();
    ASSERT_EQ(YEventStartDialog(d), 1);
    YEventRecord r = objectEvent(b, YEB_CUT);
    ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
    EXPECT_TRUE(YWsiFlags(YObjectPeek(b)) & YWSI_CUTPENDING);
    YEventRecord out;
    ASSERT_EQ(YEvQueueGet(YQUEUE_DIALOG, &out), 1);
    EXPECT_FALSE(YWsiFlags(YObjectPeek(b)) & YWSI_CUTPENDING);
}

// One log line per dialog-queue event: object, events, accelerator of a key, index,
// position, the listed attributes, ";" and a newline.
TEST_F(EventQueue, EventLogLines) {
    PK_ID d = Parse(kQueueDialog), b = Find(d, "W.B");
    ASSERT_NE(b, 0u) << ErrWin();
    char obj[64], acc[64];
    YFormatBuffer(obj, sizeof obj, "$#5I", b);
    YFormatBuffer(acc, sizeof acc, " $#2I", b);
    const std::string o = obj;
    TempDir dir;
    ASSERT_EQ(YEvQueueRecordFile(dir.file("ev.log").c_str()), 1);
    EXPECT_EQ(YEvQueueIsRecording(), 1);
    const uint16_t attrs[] = {YA_visible, YA_export, 0};
    struct Case {
        uint32_t bits;
        PK_ID accel;
        int flags;
        const uint16_t* attrs;
        std::string line;
    } cases[] = {
        {YEB_SELECT, 0, 0, nullptr, o + " select;\n"},
        {YEB_SELECT | YEB_HELP, 0, YEVQ_INDEX, nullptr, o + " select help; index := 3;\n"},
        {YEB_KEY, b, YEVQ_PAIR | YEVQ_POS, nullptr,
         o + " key" + acc + "; index := [3,4]; pos := (5,6);\n"},
        {YEB_SELECT, 0, 0, attrs, o + " select; .visible := true; .export := false;\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        YEventRecord r = objectEvent(b, c.bits);
        r.accel = c.accel;
        r.i = 3, r.j = 4, r.x = 5, r.y = 6;
        ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, c.flags, c.attrs), 1);
        expected += c.line;
    }
    ASSERT_EQ(YEvQueueRecordFile(nullptr), 1);
    std::string log = dir.read("ev.log");
    std::erase(log, '\r'); // a text file: its lines end in CR LF on Windows
    EXPECT_EQ(log, expected);
}

TEST_F(EventQueue, LogFileMisuseIsAnInternalError) {
    TempDir dir;
    YErrorStackClear();
    EXPECT_EQ(YEvQueueRecordFile(nullptr), 0) << "none open";
    EXPECT_EQ(TopErrorCode(), 10u);
    ASSERT_EQ(YEvQueueRecordFile(dir.file("a.log").c_str()), 1);
    EXPECT_EQ(YEvQueueRecordFile(dir.file("b.log").c_str()), 0) << "one is open";
    EXPECT_EQ(YEvQueueRecordFile(nullptr), 1);
    EXPECT_EQ(YEvQueueRecordFile(dir.file("no/such/dir/c.log").c_str()), 0);
    EXPECT_EQ(YEvQueueIsRecording(), 0);
}
} // namespace
