// The deferred window-system updates: runs of one object handed over in one call, what the
// handler reports back, the index pairs of a change, flushes asked for by the handler
// itself, the headless peers and how an object relates to its peer.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/inherit.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "parsed_dialog.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// What the attribute-changed hook was asked: object, attribute, index and value datatypes.
struct UpdChanged {
    PK_ID id;
    PK_Attribute attr;
    PK_Type index, value;
};
std::vector<UpdChanged>& updChanged() {
    static std::vector<UpdChanged> seen;
    return seen;
}
constexpr int kUpdEventAnswer = 77;

class WsiUpdTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        updChanged().clear();
        YEventServices.changed = [](PK_ID id, PK_Attribute attr, const YValue* index,
                                    const YValue* value) {
            updChanged().push_back({id, attr, index->type, value->type});
            return kUpdEventAnswer;
        };
    }
    void TearDown() override {
        YiHeadlessConfig().setvalHook = nullptr;
        YWsiSetRunning(false);
        YWsiFlushUpdates(); // nothing may wait for the next test
        ParsedDialogTest::TearDown();
    }
    // A module read from script text, realized by the headless side.
    PK_ID Realized(const char* name) {
        PK_ID id = Parse(std::string("module ") + name + "\n", YPARSE_MODULE);
        EXPECT_NE(id, 0u) << Log();
        YObjectLockGuard lock(id);
        EXPECT_EQ(YiCreate(lock.object(), 0), 1);
        return id;
    }
    static int Queue(PK_ID id, PK_Attribute attr, int i = 0, int j = 0) {
        YObjectLockGuard lock(id);
        return YWsiQueueUpdate(lock.object(), attr, i, j);
    }
    // The setval calls so far: object and run length.
    static std::vector<std::pair<PK_ID, int>> Setvals() {
        std::vector<std::pair<PK_ID, int>> runs;
        for (const YiHeadlessCall& c : YiHeadlessCalls())
            if (c.what == "setval") runs.emplace_back(c.id, c.count);
        return runs;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(WsiUpdTest, SixtyFourSetsWaitAndTheNextStartsANewRun) {
    PK_ID a = Realized("A");
    YiHeadlessCalls().clear();
    for (int k = 0; k < 64; ++k) ASSERT_EQ(Queue(a, YA_x, k), k + 1);
    EXPECT_TRUE(Setvals().empty()) << "a full queue waits";
    EXPECT_EQ(Queue(a, YA_y, 99), 1) << "the 65th starts the queue again";
    ASSERT_EQ(Setvals(), (std::vector<std::pair<PK_ID, int>>{{a, 64}}));
    ASSERT_EQ(YiHeadlessSetvals().size(), 64u);
    for (int k = 0; k < 64; ++k) EXPECT_EQ(YiHeadlessSetvals()[k].i, k) << "in order";
    YWsiFlushUpdates();
    EXPECT_EQ(Setvals().back(), std::make_pair(a, 1));
    EXPECT_EQ(YiHeadlessSetvals().back().attribute, YA_y);
    EXPECT_EQ(Log(), "");
}

TEST_F(WsiUpdTest, AnotherObjectsChangeHandsTheWaitingRunOverFirst) {
    PK_ID a = Realized("A"), b = Realized("B");
    YiHeadlessCalls().clear();
    EXPECT_EQ(Queue(a, YA_visible), 1);
    EXPECT_EQ(Queue(a, YA_sensitive), 2);
    EXPECT_EQ(Queue(b, YA_visible), 1);
    EXPECT_EQ(Setvals(), (std::vector<std::pair<PK_ID, int>>{{a, 2}}));
    YWsiFlushUpdates();
    EXPECT_EQ(Setvals(), (std::vector<std::pair<PK_ID, int>>{{a, 2}, {b, 1}}));
    YWsiFlushUpdates();
    EXPECT_EQ(Setvals().size(), 2u) << "an empty queue hands nothing over";
}

TEST_F(WsiUpdTest, ObjectsWithoutPeerQueueNothingAndWaitingRunsOfGonePeersAreDropped) {
    PK_ID a = Parse("module A\n", YPARSE_MODULE), b = Realized("B");
    ASSERT_NE(a, 0u);
    YiHeadlessCalls().clear();
    EXPECT_EQ(Queue(a, YA_visible), 0) << "never realized";
    EXPECT_EQ(Queue(b, YA_visible), 1);
    {
        YObjectLockGuard lock(b);
        YiDestroy(lock.object());
    }
    EXPECT_EQ(Queue(b, YA_sensitive), 0) << "no longer realized";
    YWsiFlushUpdates();
    EXPECT_TRUE(Setvals().empty()) << "the waiting run is dropped without a call";
    EXPECT_EQ(Log(), "");
}

// What the handler marks and answers, and the lines the flush writes about it.
TEST_F(WsiUpdTest, HandlerStatusesAndCountsAreChecked) {
    struct Case {
        const char* name;
        std::set<uint32_t> failed;
        int skew; // added to the count the handler answers
        size_t errorLines;
        const char* discrepancy; // null: none
    };
    const Case cases[] = {
        {"all done", {}, 0, 0, nullptr},
        {"one failed, count right", {YA_x}, 0, 1, nullptr},
        {"two failed", {YA_x, YA_y}, 0, 2, nullptr},
        {"one more than marked", {}, 1, 0, "YiSetval status discrepancy: 1"},
        {"none handled", {YA_y}, -3, 1, "YiSetval status discrepancy: -3"},
    };
    PK_ID a = Realized("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = Log().size();
        YiHeadlessConfig().failAttributes = c.failed;
        static int skew;
        skew = c.skew;
        YiHeadlessConfig().setvalHook = [](void*, int marked) { return marked + skew; };
        Queue(a, YA_y);
        Queue(a, YA_width);
        Queue(a, YA_x);
        YWsiFlushUpdates();
        const std::string log = Log().substr(from);
        EXPECT_EQ(Count(log, "WSI error processing"), c.errorLines) << log;
        if (c.failed.count(YA_x)) {
            EXPECT_NE(log.find(".x"), std::string::npos) << log;
        }
        EXPECT_EQ(Count(log, "discrepancy"), c.discrepancy ? 1u : 0u) << log;
        if (c.discrepancy) {
            EXPECT_NE(log.find(c.discrepancy), std::string::npos) << log;
        }
    }
}

// A change names its index pair; without an index it repeats the last one. The change
// event is posted unless bit 0 asks for none without bit 1.
TEST_F(WsiUpdTest, ChangeNotesQueueIndexPairsAndPostTheEvent) {
    PK_ID a = Realized("A");
    YValue pair = YValueInt(0, DT_index);
    pair.v.idx = {3, 4};
    const YValue integer = YValueInt(7), text = YValueStr("x");
    struct Case {
        const char* name;
        const YValue* index;
        uint32_t flags;
        int i, j;          // queued pair
        bool event;        // posted
        PK_Type eventType; // the event's index datatype
    };
    const Case cases[] = {
        {"integer", &integer, YNOTIFY_UPDATE | YNOTIFY_NOEVENT, 7, 0, false, DT_void},
        {"none: the last pair", nullptr, YNOTIFY_UPDATE, 7, 0, true, DT_void},
        {"index pair", &pair, YNOTIFY_UPDATE | YNOTIFY_NOEVENT | YNOTIFY_EVENT, 3, 4, true,
         DT_index},
        {"none again", nullptr, YNOTIFY_UPDATE | YNOTIFY_NOEVENT, 3, 4, false, DT_void},
        {"other value", &text, YNOTIFY_UPDATE, 0, 0, true, DT_string},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        updChanged().clear();
        YiHeadlessSetvals().clear();
        int answer;
        {
            YObjectLockGuard lock(a);
            answer = YObjectNotifyChange(lock.object(), YA_x, c.index, nullptr, c.flags);
        }
        YWsiFlushUpdates();
        ASSERT_EQ(YiHeadlessSetvals().size(), 1u);
        EXPECT_EQ(YiHeadlessSetvals()[0].i, c.i);
        EXPECT_EQ(YiHeadlessSetvals()[0].j, c.j);
        ASSERT_EQ(updChanged().size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(answer, kUpdEventAnswer);
            EXPECT_EQ(updChanged()[0].id, a);
            EXPECT_EQ(updChanged()[0].index, c.eventType);
            EXPECT_EQ(updChanged()[0].value, DT_void) << "an empty second value";
        } else {
            EXPECT_EQ(answer, 1) << "the queue position";
        }
    }
    updChanged().clear();
    YiHeadlessSetvals().clear();
    YObjectLockGuard lock(a);
    const YValue second = YValueInt(5);
    EXPECT_EQ(YObjectNotifyChange(lock.object(), YA_x, &integer, &second, 0), kUpdEventAnswer);
    EXPECT_EQ(YObjectNotifyChange(lock.object(), YA_x, &integer, &second, YNOTIFY_NOEVENT), 0)
        << "neither queued nor posted";
    YWsiFlushUpdates();
    EXPECT_TRUE(YiHeadlessSetvals().empty());
    ASSERT_EQ(updChanged().size(), 1u);
    EXPECT_EQ(updChanged()[0].value, DT_integer);
}

// A handler that queues and flushes while it runs: its flushes are refused, what it queued
// waits for the next flush, and every flush ends.
TEST_F(WsiUpdTest, UpdatesQueuedByTheHandlerWaitForTheNextFlush) {
    PK_ID a = Realized("A"), b = Realized("B"), c = Realized("C");
    static PK_ID others[2];
    others[0] = b;
    others[1] = c;
    YiHeadlessConfig().setvalHook = [](void*, int marked) {
        for (PK_ID other : others) Queue(other, YA_fgc);
        YWsiFlushUpdates();
        YWsiFlush();
        return marked;
    };
    YWsiSetRunning(true);
    YiHeadlessCalls().clear();
    Queue(a, YA_visible);
    YWsiFlush();
    EXPECT_EQ(Setvals(), (std::vector<std::pair<PK_ID, int>>{{a, 1}}));
    ASSERT_EQ(YiHeadlessCalls().size(), 2u);
    EXPECT_EQ(YiHeadlessCalls()[1].what, "messageloop") << "once, after the updates";

    YiHeadlessConfig().setvalHook = nullptr;
    { // B's peer goes: its waiting run is dropped and C's still goes out
        YObjectLockGuard lock(b);
        YiDestroy(lock.object());
    }
    YiHeadlessCalls().clear();
    YWsiFlushUpdates();
    EXPECT_EQ(Setvals(), (std::vector<std::pair<PK_ID, int>>{{c, 1}}));
    EXPECT_EQ(YiHeadlessCalls().size(), 1u) << "no message loop without YWsiFlush";
}

// A handler that fills the queue: what does not fit is reported, not queued, and the next
// flush hands the rest over.
TEST_F(WsiUpdTest, AHandlerThatFillsTheQueueLosesOnlyWhatDoesNotFit) {
    static PK_ID a;
    a = Realized("A");
    YiHeadlessConfig().setvalHook = [](void*, int marked) {
        for (int k = 0; k < 65; ++k) Queue(a, YA_x, k);
        return marked;
    };
    Queue(a, YA_visible);
    YWsiFlushUpdates();
    EXPECT_EQ(Count(Log(), "not queued: the queue is full"), 1u) << Log();
    YiHeadlessConfig().setvalHook = nullptr;
    YiHeadlessCalls().clear();
    YWsiFlushUpdates();
    EXPECT_EQ(Setvals(), (std::vector<std::pair<PK_ID, int>>{{a, 64}}));
}

TEST_F(WsiUpdTest, FlushPassesOverWindowMessagesOnlyWhenTheWindowSystemRuns) {
    YWsiFlush();
    EXPECT_TRUE(YiHeadlessCalls().empty());
    YWsiSetRunning(true);
    YWsiFlush();
    ASSERT_EQ(YiHeadlessCalls().size(), 1u);
    EXPECT_EQ(YiHeadlessCalls()[0].what, "messageloop");
}

// The headless peer: the realized bit, and `object`'s really visible and really sensitive
// bits, follow create and destroy; a refused create sets nothing.
TEST_F(WsiUpdTest, HeadlessPeersKeepTheRealizedAndReallyBits) {
    PK_ID d = Parse("dialog D\nwindow W\n{\n}\n");
    ASSERT_NE(d, 0u) << Log();
    PK_ID w = Find(d, "W");
    ASSERT_NE(w, 0u);
    constexpr uint32_t kReally = 0x50000;
    YObjectLockGuard win(w), dialog(d);
    auto baseFlags = [&] { return win.as<YObjectRecord>()->base.flags; };
    const uint32_t before = baseFlags();
    ASSERT_EQ(before & kReally, 0u);

    YiHeadlessConfig().create = 0;
    EXPECT_EQ(YiCreate(win.object(), 0), 0);
    EXPECT_EQ(YWsiFlags(win.object()) & YWSI_REALIZED, 0u);
    EXPECT_EQ(baseFlags(), before);

    YiHeadlessConfig().create = 1;
    EXPECT_EQ(YiCreate(win.object(), 0), 1);
    EXPECT_TRUE(YWsiFlags(win.object()) & YWSI_REALIZED);
    EXPECT_EQ(baseFlags(), before | kReally);
    EXPECT_EQ(YiCreate(dialog.object(), 0), 1) << "not a visible object: the realized bit only";
    EXPECT_TRUE(YWsiFlags(dialog.object()) & YWSI_REALIZED);

    YiDestroy(win.object());
    YiDestroy(dialog.object());
    EXPECT_EQ(YWsiFlags(win.object()) & YWSI_REALIZED, 0u);
    EXPECT_EQ(YWsiFlags(dialog.object()) & YWSI_REALIZED, 0u);
    EXPECT_EQ(baseFlags(), before);

    YWsiUpdate run[2] = {{YA_x, 1, 2, 0, w}, {YA_visible, 0, 0, 0, w}};
    YiHeadlessConfig().failAttributes = {YA_visible};
    EXPECT_EQ(YiSetval(win.object(), run, 2), 2);
    EXPECT_EQ(run[0].status, 1);
    EXPECT_EQ(run[1].status, 255);
    ASSERT_EQ(YiHeadlessSetvals().size(), 2u);
    EXPECT_EQ(YiHeadlessSetvals()[0].id, w);
    EXPECT_EQ(YiHeadlessSetvals()[0].attribute, YA_x);
    EXPECT_EQ(YiHeadlessSetvals()[0].i, 1);
    EXPECT_EQ(YiHeadlessSetvals()[0].j, 2);
}

// 0 for classes without instances; 1 for models and for instances of a dialog that is not
// edited; in an edited dialog 2 for its own objects, 0 for one labelled from elsewhere.
TEST_F(WsiUpdTest, PeerModeTellsEditedInstancesApart) {
    const char* text = "dialog D\n"
                       "model window MW\n{\n}\n"
                       "window W\n{\n    groupbox G\n    {\n    }\n}\n";
    PK_ID plain = Parse(text);
    YModuleEditing = {true, true};
    PK_ID edited = Parse(text);
    YModuleEditing = {false, false};
    PK_ID other = Parse("module O\n", YPARSE_MODULE);
    ASSERT_TRUE(plain && edited && other) << Log();
    auto mode = [](PK_ID id) {
        YObjectLockGuard lock(id);
        return YObjectPeerMode(lock.object());
    };
    struct Case {
        PK_ID dialog;
        const char* path;
        int mode;
    };
    const Case cases[] = {
        {plain, "W", 1},  {plain, "W.G", 1},  {plain, "MW", 1},
        {edited, "W", 2}, {edited, "W.G", 2}, {edited, "MW", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog == edited ? "edited " : "") + c.path);
        PK_ID id = Find(c.dialog, c.path);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(mode(id), c.mode);
    }
    EXPECT_EQ(mode(edited), 0) << "a dialog has no instances";

    PK_ID g = Find(edited, "W.G");
    YObjectLockGuard lock(g);
    PK_ID& label = lock.as<YInheritObject>()->inherit.label;
    const PK_ID own = label;
    label = YIdModuleBits(other) | 1;
    EXPECT_EQ(YObjectPeerMode(lock.object()), 0) << "labelled in another module";
    label = own;
}

// An answer belongs to the object asked, not to its record: a model made in the place of a
// deleted instance is answered as a model.
TEST_F(WsiUpdTest, PeerModeOfAReusedRecordIsTheNewObjects) {
    YModuleEditing = {true, true};
    PK_ID d = Parse("dialog D\nwindow W\n{\n}\n");
    YModuleEditing = {false, false};
    ASSERT_NE(d, 0u) << Log();
    PK_ID w = Find(d, "W");
    ASSERT_NE(w, 0u);
    auto mode = [](PK_ID id) {
        YObjectLockGuard lock(id);
        return YObjectPeerMode(lock.object());
    };
    EXPECT_EQ(mode(w), 2);
    ASSERT_EQ(YObjectDelete(w, 1, 1, 0, 1), 1) << Log();
    // Models until the object number comes round to the freed one.
    PK_ID m = 0;
    for (int k = 0; k < 300 && m != w; ++k) {
        const std::string name = "M" + std::to_string(k);
        YCreateArgs args;
        args.cls = &YWindowClassRec;
        args.module = d;
        args.parent = d;
        args.name = name.c_str();
        args.scope = YSCOPE_MODEL;
        m = YObjectCreate(&args);
        ASSERT_NE(m, 0u) << Log();
    }
    ASSERT_EQ(m, w) << "the freed object number again";
    EXPECT_EQ(mode(m), 1);
}
} // namespace
