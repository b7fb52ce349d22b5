// The classes' replay steps on the headless window system: what each kind of object queues
// again for a replayed event, with which index, position or value, and which recorded values
// it sets; and the rows that say what each class records.
#include <string>
#include <vector>

#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ireplay.h"

namespace {
const char* const kStepsDialog = "dialog D\n"
                                 "window W {\n"
                                 "  pushbutton P { }\n"
                                 "  checkbox C { }\n"
                                 "  radiobutton R { }\n"
                                 "  scrollbar S { .maxvalue 100; }\n"
                                 "  statictext A { .text \"a\"; }\n"
                                 "  statictext Z { .text \"z\"; .sensitive false; }\n"
                                 "  rectangle Q { }\n"
                                 "  groupbox G { .vwidth 400; .vheight 400; }\n"
                                 "  listbox L { .content[1] \"one\"; .content[2] \"two\"; }\n"
                                 "  tablefield T { .rowcount 5; .colcount 2; }\n"
                                 "}\n"
                                 "menubox M { menuitem I { .style 1; } }\n";

// One queued event: bits, object, index pair, position and value.
struct StepQueued {
    uint32_t bits;
    PK_ID id;
    int i, j, x, y;
    uint32_t value;
    bool operator==(const StepQueued&) const = default;
};

class ReplayStepTest : public StartedDialogTest {
  protected:
    // Starts the dialog and runs one turn of the event loop, then drains the dialog queue and
    // drops what it held, so that each case sees only the events its own replay queues.
    void SetUp() override {
        StartedDialogTest::SetUp();
        dialog_ = Started(kStepsDialog);
        ASSERT_NE(dialog_, 0u);
        YEventLoop(YEL_ONETURN);
        Taken();
    }
    // Resolves a dotted path such as "W.L" below the started dialog; a failed lookup yields 0,
    // which the loop asserts against.
    PK_ID Id(const std::string& path) const { return Find(dialog_, path); }
    // Replays one event on its object: the events queued again.
    std::vector<StepQueued> Replay(YParseEventRecord& e, int performed) {
        {
            // The lock lives only in this inner block, so the object is released before the queue
            // is drained below.
            YObjectLockGuard lock(e.target);
            // The expected answer is 1 for every case except the insensitive static text, whose
            // replay answers 0.
            EXPECT_EQ(YiReplayEvent(lock.object(), &e), performed);
        }
        return Taken();
    }
    // Pops every record on the dialog queue, oldest first, keeping only the fields a case checks.
    // Each record is released after its fields are copied; an empty queue gives an empty vector.
    static std::vector<StepQueued> Taken() {
        std::vector<StepQueued> out;
        YEventRecord r;
        while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
            out.push_back({r.bits, r.id, r.i, r.j, r.x, r.y, r.value});
            YEventRelease(&r);
        }
        return out;
    }
    // Reads one attribute as an integer, giving -999 when the read fails.
    int32_t Int(const std::string& path, PK_Attribute attr) const {
        YValue v;
        return YObjectGetValue(Id(path), attr, nullptr, nullptr, &v, 0) ? v.v.i : -999;
    }
    PK_ID dialog_ = 0;
};

// One replay per row, filled positionally in field order; the fields from `sets` on keep their
// defaults unless a row names them.
struct StepCase {
    const char* name;
    const char* path;
    uint32_t events;
    uint32_t flags;
    int index, second; // an integer index, or a pair when `second` is set
    int x, y;
    PK_Attribute attr; // a recorded value (0: none)
    int32_t value;
    std::vector<uint32_t> queuedBits; // what is queued again, in order
    uint32_t queuedValue;             // the value the first carries
    int queuedI, queuedJ;             // and its index pair
    bool sets = true;                 // the recorded value is set on the object
    const char* said = "";            // the diagnostics of the replay
    int performed = 1;                // what YiReplayEvent answers
};

// Each class's step: events it queues again as recorded, events it leaves to its parent
// class, and the recorded values it sets.
TEST_F(ReplayStepTest, EachClassQueuesWhatItsUsersClickQueued) {
    // Example: "list select with its line" sets YPEV_INDEX with index 2 and records .activeitem 2.
    // It expects one queued 0x400 on the list with i 2 and j 0, the active item read back as 2,
    // and two diagnostics for .topitem and .firstchar. Those are the list's other recorded
    // attributes, which this event does not carry.
    const std::vector<StepCase> kCases = {
        {"button select", "W.P", 0x400, 0, 0, 0, 0, 0, 0, 0, {0x400}, 0, 0, 0},
        {"check box select sets the state",
         "W.C",
         0x402,
         0,
         0,
         0,
         0,
         0,
         YA_active,
         1,
         {0x402},
         0,
         0,
         0},
        {"a check alone is left", "W.C", 0x2, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0},
        {"radio uncheck alone is left", "W.R", 0x4, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0},
        {"scroll carries the value", "W.S", 0x80, 0, 0, 0, 0, 0, YA_curvalue, 44, {0x80}, 44, 0, 0},
        {"static text click", "W.A", 0x400, 0, 0, 0, 0, 0, 0, 0, {0x400}, 0, 0, 0},
        {"insensitive static text goes up to the root",
         "W.Z",
         0x400,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         {},
         0,
         0,
         0,
         true,
         "[E: THING YIHANDLER CALLED FOR: statictext D.W.Z (task: 10)]\n",
         0},
        {"rectangle double click", "W.Q", 0x1000, 0, 0, 0, 0, 0, 0, 0, {0x1000}, 0, 0, 0},
        {"group box click keeps its place",
         "W.G",
         0x400,
         YPEV_POS,
         0,
         0,
         7,
         9,
         0,
         0,
         {0x400},
         0,
         0,
         0},
        {"group box scroll carries the origin",
         "W.G",
         0x180,
         0,
         0,
         0,
         0,
         0,
         YA_yorigin,
         20,
         {0x180},
         20,
         0,
         0,
         false},
        {"list select with its line",
         "W.L",
         0x400,
         YPEV_INDEX,
         2,
         0,
         0,
         0,
         YA_activeitem,
         2,
         {0x400},
         0,
         2,
         0,
         true,
         "[E: Missing attribute .topitem on replay file]\n"
         "[E: Missing attribute .firstchar on replay file]\n"},
        {"list scroll carries its top line",
         "W.L",
         0x180,
         0,
         0,
         0,
         0,
         0,
         YA_topitem,
         1,
         {0x180},
         1,
         0,
         0,
         true,
         "[E: Missing attribute .activeitem on replay file]\n"
         "[E: Missing attribute .firstchar on replay file]\n"},
        {"table select with its cell", "W.T", 0x400, YPEV_PAIR, 3, 2, 0, 0, 0, 0, {0x400}, 0, 3, 2},
        {"window close", "W", 0x20, 0, 0, 0, 0, 0, YA_iconic, 0, {0x20}, 0, 0, 0},
        {"window deactivate is left", "W", 0x4, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0},
        {"window iconify queues deiconify",
         "W",
         0x40,
         0,
         0,
         0,
         0,
         0,
         YA_iconic,
         0,
         {0x80000},
         0,
         0,
         0},
        {"a list's activate goes as recorded", "W.L", 0x2, 0, 0, 0, 0, 0, 0, 0, {0x2}, 0, 0, 0},
        {"a rectangle's help goes as recorded",
         "W.Q",
         0x20000,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         {0x20000},
         0,
         0,
         0},
        {"a button's move is queued again", "W.P", 0x8, 0, 0, 0, 0, 0, 0, 0, {0x8}, 0, 0, 0},
        {"a button's focus is given, not queued", "W.P", 0x40000, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0},
        {"menu item select sets the check",
         "I",
         0x400,
         0,
         0,
         0,
         0,
         0,
         YA_active,
         1,
         {0x400},
         0,
         0,
         0},
    };
    // Each case runs on the same started dialog, so a value set by one case stays on the object
    // for the cases after it.
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.name);
        YParseEventRecord e;
        e.events = c.events;
        // The menu item sits under the menu box, not under the window, so the short path "I" is
        // mapped to "M.I".
        e.target = c.path == std::string("I") ? Find(dialog_, "M.I") : Id(c.path);
        ASSERT_NE(e.target, 0u);
        e.flags = c.flags;
        // A pair is tested before a single index, so a row with both flags is replayed as a pair.
        // The two halves are narrowed to 16 bits.
        if (c.flags & YPEV_PAIR) {
            e.index.type = DT_index;
            e.index.v.idx = {static_cast<int16_t>(c.index), static_cast<int16_t>(c.second)};
        } else if (c.flags & YPEV_INDEX) {
            e.index = YValueInt(c.index);
        }
        e.x = c.x;
        e.y = c.y;
        // At most one recorded attribute is given. .active and .iconic are typed as booleans; the
        // others are plain integers.
        if (c.attr) {
            e.count = 1;
            e.attrs[0].attribute = c.attr;
            e.attrs[0].value = c.attr == YA_active || c.attr == YA_iconic
                                   ? YValueInt(c.value, DT_boolean)
                                   : YValueInt(c.value);
        }
        // The combined length of the error window and the log before the replay, so only the text
        // this replay adds is compared at the end.
        const size_t errors = ErrWin().size() + Log().size();
        const std::vector<StepQueued> got = Replay(e, c.performed);
        std::vector<uint32_t> bits;
        for (const StepQueued& q : got) bits.push_back(q.bits);
        EXPECT_EQ(bits, c.queuedBits);
        // Beyond the bits, only the first queued event is checked. A zero queuedValue or queuedI
        // means "not checked", so a case cannot assert a queued value or row of 0. queuedJ is
        // checked only together with queuedI.
        if (!got.empty()) {
            EXPECT_EQ(got[0].id, e.target);
            if (c.queuedValue) {
                EXPECT_EQ(got[0].value, c.queuedValue);
            }
            if (c.queuedI) {
                EXPECT_EQ(got[0].i, c.queuedI);
                EXPECT_EQ(got[0].j, c.queuedJ);
            }
            // Positions are compared only when the row asks for YPEV_POS. In the group box click,
            // x 7 and y 9 must come back unchanged.
            if (c.flags & YPEV_POS) {
                EXPECT_EQ(got[0].x, c.x);
                EXPECT_EQ(got[0].y, c.y);
            }
        }
        // The recorded value is read back unless the row says it is not set. .iconic is never read
        // back: both window cases record 0 for it, and the iconify case queues 0x80000 instead.
        if (c.attr && c.sets && c.attr != YA_iconic) {
            YValue v;
            ASSERT_EQ(YObjectGetValue(e.target, c.attr, nullptr, nullptr, &v, 0), 1);
            EXPECT_EQ(v.v.i, c.value);
        }
        // Both strings are joined before the earlier length is cut off. This works as long as a
        // replay only appends to them.
        EXPECT_EQ((ErrWin() + Log()).substr(errors), c.said);
    }
}

// The rows: a class takes its own, or its nearest ancestor's; every list ends with 0.
TEST_F(ReplayStepTest, RowsAreFoundUpTheClassChain) {
    // Expected values are the row's flags and the first entry of its attribute list. A first entry
    // of 0 means the class's list is empty.
    struct Case {
        const YClassRecord* cls;
        int flags;
        PK_Attribute first;
    } const kCases[] = {
        {&YTablefieldClassRec, YEVQ_PAIR, 0},
        {&YListboxClassRec, YEVQ_INDEX, YA_activeitem},
        {&YCheckboxClassRec, 0, YA_active},
        {&YPushbuttonClassRec, 0, 0},
        {&YScrollbarClassRec, 0, YA_curvalue},
        {&YWindowClassRec, 0, YA_iconic},
        {&YGroupboxClassRec, 0, YA_xorigin},
        {&YEdittextClassRec, 0, YA_content},
        {&YDialogClassRec, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cls->name);
        // The row is looked up by class record. Pushbutton and dialog expect an empty list, and
        // edit text expects .content.
        const YiReplayRow& row = YiReplayRowOf(c.cls);
        EXPECT_EQ(row.flags, c.flags);
        // Every row must carry a list, even an empty one, so reading element 0 is always defined
        // here.
        ASSERT_NE(row.attrs, nullptr);
        EXPECT_EQ(row.attrs[0], c.first);
    }
}
} // namespace
