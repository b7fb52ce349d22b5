// Pending label paths and load finishing: resolution of paths through nested, ambiguous and
// missing names, the reports with the position of the reference, consuming walks, the cell
// store across its block boundary, finishing a module, and out-of-memory paths.
#include <string>
#include <vector>

#include "../labelfix.h"
#include "file/alloc.h"
#include "object/core/pending.h"
#include "object/core/slot.h"

namespace {
using Steps = LabelTest::Steps;

class PendingTest : public LabelTest {
  protected:
    void SetUp() override {
        LabelTest::SetUp();
        // module: Win { Ok, Box { Ok } }, A { B { C { D { E { F } } } } }, Dup, Dup; Ghost
        // is a name that nothing is bound to.
        win_ = Node("Win");
        winOk_ = Node("Ok", win_);
        box_ = Node("Box", win_);
        boxOk_ = Node("Ok", box_);
        PK_ID parent = 0;
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            chain_.push_back(parent = Node(name, parent));
        dup1_ = Node("Dup");
        dup2_ = Node("Dup");
        Label("Ghost");
        holder_ = Node(nullptr);
        last_ = chain_.back();
    }

    YModuleRecord* Record() { return YModuleRecordOf(mod_); }
    int PendingCount(PK_ID id) { return YSlotFind(id)->pendingCount; }
    // Resolves every path of the case table on a holder in the module of `bits`, where the
    // fixture's objects have their numbers.
    void ResolveEach(PK_ID holder, PK_ID bits);

  public: // the case tables name these members
    PK_ID win_ = 0, winOk_ = 0, box_ = 0, boxOk_ = 0, dup1_ = 0, dup2_ = 0, holder_ = 0;
    PK_ID last_ = 0;
    std::vector<PK_ID> chain_;
};

using PendingFinishTest = PendingTest;
using PendingMemoryTest = PendingTest;
} // namespace

namespace {
// Label paths and what they resolve to in the fixture's module: the expected object (null:
// none) and a part of the report (null: none).
struct PathCase {
    Steps steps;
    PK_ID PendingTest::*expected;
    const char* report;
};
const PathCase kPathCases[] = {
    {{{"Win", 0}}, &PendingTest::win_, nullptr},
    {{{"Win", 0}, {"Ok", 0}}, &PendingTest::winOk_, nullptr},
    {{{"Win", 0}, {"Box", 0}, {"Ok", 0}}, &PendingTest::boxOk_, nullptr},
    {{{"Box", 0}, {"Ok", 0}}, &PendingTest::boxOk_, nullptr},
    {{{"Ok", 1}}, &PendingTest::boxOk_, nullptr}, // the most recently bound
    {{{"Ok", 2}}, &PendingTest::winOk_, nullptr},
    {{{"Dup", 2}}, &PendingTest::dup1_, nullptr},
    {{{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}}, &PendingTest::last_, nullptr},
    {{{"Ok", 0}}, nullptr, "cannot resolve label 'Ok'\n"}, // two objects bear the name
    {{{"Dup", 0}}, nullptr, "cannot resolve label 'Dup'\n"},
    {{{"Ghost", 0}}, nullptr, "cannot resolve label 'Ghost'\n"},
    {{{"Win", 0}, {"Nope", 0}}, nullptr, "cannot resolve label 'Nope' for parent '"},
    {{{"Win", 0}, {"Box", 0}, {"Box", 0}}, nullptr, "cannot resolve label 'Box' for parent '"},
    {{{"A", 0}, {"B", 0}, {"D", 0}}, nullptr, "cannot resolve label 'D' for parent '"},
    {{{"Dup", 3}}, nullptr, "cannot resolve label 'Dup'\n"},
};
} // namespace

void PendingTest::ResolveEach(PK_ID holder, PK_ID bits) {
    for (const PathCase& c : kPathCases) {
        std::string shown;
        for (const auto& [name, index] : c.steps)
            shown += std::string(".") + name + "[" + std::to_string(index) + "]";
        const size_t before = ErrWin().size();
        uint32_t handle = Path(holder, c.steps);
        PK_ID want = c.expected ? bits | YIdObject(this->*c.expected) : 0;
        EXPECT_EQ(YPendingResolve(holder, handle, 0, 0), want) << shown;
        const std::string report = ErrWin().substr(before);
        if (c.report)
            EXPECT_NE(report.find(c.report), std::string::npos) << shown << "\n" << report;
        else
            EXPECT_EQ(report, "") << shown;
        EXPECT_EQ(YPendingResolve(holder, handle, 0, 0), want) << shown << ": the path is kept";
        YPendingDrop(holder, handle);
    }
}

TEST_F(PendingTest, PathsResolveThroughNestedAmbiguousAndMissingNames) {
    ResolveEach(holder_, YIdModuleBits(mod_));
    // A walk from a start object.
    uint32_t handle = Path(holder_, {{"Ok", 0}});
    EXPECT_EQ(YPendingResolve(holder_, handle, box_, 0), boxOk_);
    handle = Path(holder_, {});
    EXPECT_EQ(YPendingResolve(holder_, handle, box_, 0), box_);
    EXPECT_EQ(PendingCount(holder_), 2);
}

// A module read from a binary file gets the label table written from another module number
// and its objects under the numbers they had: after the rebase every path resolves the same.
TEST_F(PendingTest, PathsResolveTheSameAfterTheTableIsReadAndRebased) {
    LabelRecordFile file;
    ASSERT_EQ(YLabelTableWrite(mod_), 1);
    const PK_ID from = mod_;
    mod_ = NewModule();
    const PK_ID bits = YIdModuleBits(mod_);
    ASSERT_EQ(YLabelTableRead(mod_), 1);
    YLabelTableRebase(mod_);
    EXPECT_EQ(Table()->moduleBits, bits);
    // The same objects under the same numbers, each with its label in the table read.
    for (unsigned n = 2; n <= YIdObject(holder_); ++n) {
        const TestNodeObject* old = NodeOf(YIdMake(YIdModule(from), n));
        PK_ID parent = old->parent == from ? mod_ : bits | YIdObject(old->parent);
        PK_ID made = Node(nullptr, parent);
        ASSERT_EQ(made, bits | n);
        if (old->label) NodeOf(made)->label = bits | YIdObject(old->label);
    }
    ResolveEach(bits | YIdObject(holder_), bits);
}

TEST_F(PendingTest, AReportNamesTheModuleFileAndTheIncludedFile) {
    YScanInfo scan{"main.dlg", 12, "part.inc", 3};
    ASSERT_EQ(YModuleSetParseContext(mod_, &scan), 1);
    uint32_t included = Path(holder_, {{"Nope", 0}});
    scan.includeFile = nullptr;
    scan.line = 20;
    uint32_t own = Path(holder_, {{"Win", 0}, {"Nope", 0}});
    EXPECT_EQ(YPendingResolve(holder_, included, 0, 0), 0u);
    EXPECT_EQ(ErrWin(), "*** Error in file `main.dlg', line 12 (`part.inc', line 3):\n"
                        "    cannot resolve label 'Nope'\n"
                        "    TPK-E-NoLabelRefs: Label has no references\n"
                        "\n");
    const size_t before = ErrWin().size();
    EXPECT_EQ(YPendingResolve(holder_, own, 0, 0), 0u);
    const std::string second = ErrWin().substr(before);
    EXPECT_EQ(
        second.rfind(
            "*** Error in file `main.dlg', line 20:\n    cannot resolve label 'Nope' for parent '",
            0),
        0u)
        << second;

    // A quiet path records no position and reports nothing.
    uint32_t quiet = YPendingNew(holder_, 1);
    ASSERT_EQ(YPendingAppend(holder_, quiet, Label("Nope"), 0), 1);
    const size_t quietBefore = ErrWin().size();
    EXPECT_EQ(YPendingResolve(holder_, quiet, 0, 0), 0u);
    EXPECT_EQ(ErrWin().size(), quietBefore);
    YModuleDropLabelStore(mod_);
}

TEST_F(PendingTest, ConsumingKeepsWhatDoesNotResolveYet) {
    YScanInfo scan{"main.dlg", 7, nullptr, 0};
    YModuleSetParseContext(mod_, &scan);
    uint32_t handle = Path(holder_, {{"Win", 0}, {"Box", 0}, {"Late", 0}});
    int count = -1;
    int32_t line = 0, fileLine = -1;
    const char* file = "x";
    EXPECT_EQ(YPendingConsume(holder_, handle, &count, &line, &fileLine, &file, 0), box_);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(fileLine, 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(ErrWin(), ""); // a partial walk reports nothing
    int index = -1;
    EXPECT_EQ(YPendingLast(holder_, handle, &index), YLabelLookup(mod_, "Late"));
    // What is left resolves under the deepest object found, once it is there.
    EXPECT_EQ(YPendingResolve(holder_, handle, box_, 0), 0u);
    EXPECT_NE(ErrWin().find("cannot resolve label 'Late' for parent '"), std::string::npos);
    PK_ID late = Node("Late", box_);
    EXPECT_EQ(YPendingResolve(holder_, handle, box_, 0), late);
    // Consumed alone, the step left is a top label, bound now.
    EXPECT_EQ(YPendingConsume(holder_, handle, &count, nullptr, nullptr, nullptr, 0), late);
    EXPECT_EQ(count, 0);

    uint32_t missing = Path(holder_, {{"Nope", 0}, {"Win", 0}});
    const size_t before = ErrWin().size();
    EXPECT_EQ(YPendingConsume(holder_, missing, &count, nullptr, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(count, 2);
    EXPECT_NE(ErrWin().find("cannot resolve label 'Nope'\n", before), std::string::npos);
    YModuleDropLabelStore(mod_);
}

TEST_F(PendingTest, StepsComeOffTheFrontAndTheLastIsReadInPlace) {
    uint32_t handle = Path(holder_, {{"Win", 0}, {"Dup", 2}});
    int index = -1;
    EXPECT_EQ(YPendingLast(holder_, handle, &index), YLabelLookup(mod_, "Dup"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(YPendingPop(holder_, handle, &index), YLabelLookup(mod_, "Win"));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(YPendingPop(holder_, handle, &index), YLabelLookup(mod_, "Dup"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(YPendingPop(holder_, handle, &index), 0u);
    EXPECT_THROW(YPendingLast(holder_, handle, &index), Terminated); // no step left
}

TEST_F(PendingTest, MisuseIsAnInternalFault) {
    uint32_t older = Path(holder_, {{"Win", 0}});
    uint32_t newer = Path(win_, {{"Ok", 0}});
    PK_ID ok = YLabelLookup(mod_, "Ok");
    EXPECT_THROW(YPendingAppend(holder_, older, ok, 0), Terminated); // a path is built whole
    EXPECT_EQ(YPendingAppend(win_, newer, ok, 0), 1);
    EXPECT_THROW(YPendingResolve(holder_, older + 1, 0, 0), Terminated); // no such path
    EXPECT_THROW(YPendingResolve(box_, older, 0, 0), Terminated);        // another's
    EXPECT_THROW(YPendingResolve(holder_, older | 0x10000000, 0, 0), Terminated);
    uint32_t quiet = YPendingCopy(box_, holder_, older);
    EXPECT_THROW(YPendingConsume(box_, quiet, nullptr, nullptr, nullptr, nullptr, 0), Terminated);
    uint32_t empty = YPendingNew(holder_, 0);
    EXPECT_THROW(YPendingConsume(holder_, empty, nullptr, nullptr, nullptr, nullptr, 0),
                 Terminated);
    EXPECT_THROW(YModuleDropLabelStore(mod_), Terminated); // no context attached
}

TEST_F(PendingTest, ACopyIsQuietAndKeepsItsSteps) {
    uint32_t source = Path(holder_, {{"Win", 0}, {"Nope", 0}});
    uint32_t copy = YPendingCopy(box_, holder_, source);
    ASSERT_NE(copy, 0u);
    YPendingDrop(holder_, source);
    EXPECT_EQ(PendingCount(holder_), 0);
    int index = 0;
    EXPECT_EQ(YPendingLast(box_, copy, &index), YLabelLookup(mod_, "Nope"));
    EXPECT_EQ(YPendingResolve(box_, copy, 0, 0), 0u);
    EXPECT_EQ(ErrWin(), "");
    EXPECT_EQ(YPendingCopy(box_, holder_, 0), 0u);
}

// Dropping the newest path gives its cells back; a record goes only when it is the last.
TEST_F(PendingTest, DroppingGivesCellsAndRecordsBackFromTheEnd) {
    uint32_t first = Path(holder_, {{"Win", 0}});
    uint32_t second = Path(holder_, {{"Win", 0}, {"Box", 0}});
    Path(win_, {{"Ok", 1}});
    EXPECT_EQ(Record()->pendingObjects, 2);
    EXPECT_EQ(Record()->cells.nextFree, 4);
    YPendingDrop(holder_, second); // not the last cells of the store
    EXPECT_EQ(Record()->cells.nextFree, 4);
    EXPECT_EQ(PendingCount(holder_), 1);
    YPendingDrop(holder_, first);
    EXPECT_EQ(PendingCount(holder_), 0);
    EXPECT_EQ(Record()->pendingObjects, 1);
    uint32_t again = Path(holder_, {{"Win", 0}});
    EXPECT_EQ(again, first); // the position is free again
    YPendingDrop(holder_, again);
    EXPECT_EQ(Record()->cells.nextFree, 4);
}

TEST_F(PendingTest, TheCellAfter4096StartsASecondBlock) {
    uint32_t filler = YPendingNew(win_, 1);
    const PK_ID ok = YLabelLookup(mod_, "Ok");
    for (int k = 0; k < 4094; ++k) ASSERT_EQ(YPendingAppend(win_, filler, ok, 0), 1);
    EXPECT_EQ(Record()->cells.blocksUsed, 1);
    uint32_t handle = Path(holder_, {{"Win", 0}, {"Box", 0}, {"Ok", 0}}); // cells 4094-4096
    EXPECT_EQ(Record()->cells.blocksUsed, 2);
    EXPECT_EQ(Record()->cells.nextFree, 4097);
    EXPECT_EQ(YPendingResolve(holder_, handle, 0, 0), boxOk_);
    YPendingDrop(holder_, handle);
    EXPECT_EQ(Record()->cells.nextFree, 4094);
    EXPECT_EQ(YPendingResolve(win_, filler, win_, 0), 0u); // Ok.Ok.Ok... has no second step
}

TEST_F(PendingFinishTest, AForwardReferenceResolvesWhenTheModuleIsFinished) {
    YScanInfo scan{"main.dlg", 30, nullptr, 0};
    ASSERT_EQ(YModuleSetParseContext(mod_, &scan), 1);
    NodeOf(holder_)->path = Path(holder_, {{"Later", 0}, {"Inner", 0}});
    PK_ID later = Node("Later");
    PK_ID inner = Node("Inner", later);
    NodeOf(inner)->growTo = sizeof(TestNodeObject) + 16;
    NodeOf(inner)->path = Path(inner, {{"Win", 0}});
    EXPECT_EQ(Record()->pendingObjects, 2);
    EXPECT_EQ(YModuleFinish(mod_, 1), 1);
    EXPECT_EQ(NodeOf(holder_)->found, inner);
    EXPECT_EQ(NodeOf(inner)->found, win_);
    EXPECT_EQ(YObjectSize(inner), sizeof(TestNodeObject) + 16);
    EXPECT_EQ(NodeOf(win_)->finishCalls, 0); // nothing pending: not finished
    EXPECT_EQ(PendingCount(holder_), 0);
    EXPECT_EQ(Record()->cells.blocks, nullptr);
    EXPECT_EQ(Record()->parseFlag, 0);
    EXPECT_EQ(Record()->pendingObjects, 0);
    EXPECT_EQ(ErrWin(), "");
}

// Finishing stops at the first object that fails; the later objects' paths go with the
// store, so nothing is left that points into freed cells.
TEST_F(PendingFinishTest, AFailingObjectStopsTheFinishAndEveryPathGoes) {
    YScanInfo scan{"main.dlg", 40, nullptr, 0};
    YModuleSetParseContext(mod_, &scan);
    NodeOf(holder_)->path = Path(holder_, {{"Missing", 0}});
    PK_ID after = Node(nullptr);
    NodeOf(after)->path = Path(after, {{"Win", 0}});
    uint32_t extra = Path(after, {{"Box", 0}});
    EXPECT_EQ(YModuleFinish(mod_, 1), 0);
    EXPECT_NE(ErrWin().find("line 40:\n    cannot resolve label 'Missing'\n"), std::string::npos)
        << ErrWin();
    EXPECT_EQ(NodeOf(after)->finishCalls, 0);
    EXPECT_EQ(PendingCount(after), 0);
    EXPECT_EQ(YSlotFind(after)->pending, nullptr);
    EXPECT_THROW(YPendingResolve(after, extra, 0, 0), Terminated);
    EXPECT_EQ(Record()->cells.blocks, nullptr);
}

TEST_F(PendingFinishTest, AModuleWithoutPathsFinishesAndStillDropsItsStore) {
    YScanInfo scan{"main.dlg", 1, nullptr, 0};
    YModuleSetParseContext(mod_, &scan);
    YPendingDrop(holder_, Path(holder_, {{"Win", 0}}));
    ASSERT_NE(Record()->cells.blocks, nullptr);
    EXPECT_EQ(Record()->pendingObjects, 0);
    EXPECT_EQ(YModuleFinish(mod_, 1), 1);
    EXPECT_EQ(NodeOf(holder_)->finishCalls, 0);
    EXPECT_EQ(Record()->cells.blocks, nullptr);
    EXPECT_EQ(Record()->parseFlag, 0);
    // A binary load attaches no parse context and finishes all the same.
    EXPECT_EQ(YModuleFinish(mod_, 1), 1);
}

TEST_F(PendingFinishTest, FinishingOneObject) {
    EXPECT_EQ(YObjectFinish(0, 1, 1), 0);
    EXPECT_EQ(YObjectFinish(YIdMake(YIdModule(mod_), 4000), 1, 1), 1); // nothing there
    EXPECT_EQ(YObjectFinish(win_, 1, 0), 1);                           // nothing pending
    EXPECT_EQ(NodeOf(win_)->finishCalls, 0);
    EXPECT_EQ(YObjectFinish(win_, 1, 1), 1); // forced
    EXPECT_EQ(NodeOf(win_)->finishCalls, 1);
    NodeOf(holder_)->path = Path(holder_, {{"Nope", 0}});
    EXPECT_EQ(YObjectFinish(holder_, 0, 0), 1); // without the message: the paths just go
    EXPECT_EQ(NodeOf(holder_)->finishCalls, 0);
    EXPECT_EQ(PendingCount(holder_), 0);
    EXPECT_EQ(Record()->pendingObjects, 0);
}

// A failed allocation adds no record and no cell; the path keeps its steps and resolves.
TEST_F(PendingMemoryTest, FailedAllocationsLeaveThePathsAsTheyWere) {
    YScanInfo scan{"main.dlg", 5, "part.inc", 2};
    YModuleSetParseContext(mod_, &scan);
    const PK_ID win = YLabelLookup(mod_, "Win"), box = YLabelLookup(mod_, "Box");
    // A new path: the included file's name, the record array.
    for (long fault = 0;; ++fault) {
        YMemFaultConfig(fault, false);
        uint32_t handle = YPendingNew(holder_, 0);
        YMemFaultConfig(-1, false);
        if (handle) {
            ASSERT_EQ(fault, 2);
            break;
        }
        EXPECT_EQ(TopError(), YERR_AllocFail);
        EXPECT_EQ(PendingCount(holder_), 0);
        EXPECT_EQ(Record()->pendingObjects, 0);
    }
    // Appending: the first cell needs the block array and a block; cell 4096 a block.
    uint32_t handle = 1 | YIdModuleBits(mod_);
    for (int32_t at : {0, 4096}) {
        while (Record()->cells.nextFree < at) ASSERT_EQ(YPendingAppend(holder_, handle, win, 0), 1);
        for (long fault = 0;; ++fault) {
            YMemFaultConfig(fault, false);
            int appended = YPendingAppend(holder_, handle, box, 0);
            YMemFaultConfig(-1, false);
            if (appended) break;
            EXPECT_EQ(Record()->cells.nextFree, at);
            ASSERT_LT(fault, 3);
        }
        EXPECT_EQ(Record()->cells.nextFree, at + 1);
    }
    YPendingDrop(holder_, handle);
    // Copying: a failure leaves no record on the target.
    uint32_t source = Path(holder_, {{"Win", 0}, {"Box", 0}});
    for (long fault = 0;; ++fault) {
        YMemFaultConfig(fault, true);
        uint32_t copy = YPendingCopy(win_, holder_, source);
        YMemFaultConfig(-1, false);
        if (copy) {
            EXPECT_EQ(YPendingResolve(win_, copy, 0, 0), box_);
            break;
        }
        EXPECT_EQ(PendingCount(win_), 0);
        EXPECT_EQ(YPendingResolve(holder_, source, 0, 0), box_);
        ASSERT_LT(fault, 5);
    }
    YModuleDropLabelStore(mod_);
}
