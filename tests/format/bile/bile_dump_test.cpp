// Binary dialog files of parsed dialogs: the bytes of a few small dialogs are pinned by
// golden files; a dump read back gives the same objects, reference counts and printed text;
// damaged files and failing memory make the load fail without leaving anything behind.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../bile_fixture.h"
#include "file/alloc.h"
#include "file/errtab.h"
#include "file/file.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {

// Small dialogs whose files are pinned byte for byte (tests/format/golden/<name>.bin).
struct Golden {
    const char* name;
    const char* script;
};
constexpr Golden kGoldens[] = {
    {"members", "dialog D\nwindow W { integer N := 3; string S := \"x\"; integer A[2] := 4;\n"
                "string K[string]; .K[\"a\"] := \"b\"; }\n"},
    {"children",
     "dialog C\nwindow W { pushbutton P { string T := \"p\"; anyvalue M shadows W.N; }\n"
     "integer N := 1; .userdata := \"u\"; }\nmodel window B { }\nB I { }\n"},
    {"variables", "dialog V\nconfig variable integer Count := 5;\nvariable anyvalue Ref := Count;\n"
                  "window W { .userdata := Ref; }\n"},
    {"functions", "dialog F\nfunction c integer Compute(integer A input, string[4] B output);\n"
                  "function pascal callback OnEvent() for select, activate alias \"cb\";\n"},
    {"controls",
     "dialog K\ntile Dots 16, 2, \"#.#.\", \".#.#\";\ntext Help \"Help\";\n"
     "window W { scrollbar V { .direction 1; .curvalue 10; .maxvalue 20; .proportion 10000; }\n"
     "spinbox N { .minvalue -5; .maxvalue 70000; .curvalue 70000; edittext E { } }\n"
     "spinbox S { .style string; .text[1] \"a\"; .text[2] \"b\"; .userdata[1] \"u\"; }\n"
     "image I { .text \"Open\"; .picture Dots; } }\nqx_softkeys Q { .text[1] Help; }\n"},
};

class BileDumpTest : public BileFileTest {
  protected:
    std::string GoldenBytes(const Golden& g) { return DumpScript(g.script); }
};

TEST_F(BileDumpTest, SmallDialogsWriteTheGoldenBytes) {
    for (const Golden& g : kGoldens) {
        const std::string path = DataPath("../golden/" + std::string(g.name) + ".bin");
        // With PK_WRITE_GOLDEN set the files are written anew (after a deliberate format change).
        if (std::getenv("PK_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << GoldenBytes(g);
        const std::string golden = readFile(path);
        ASSERT_FALSE(golden.empty()) << g.name;
        EXPECT_TRUE(GoldenBytes(g) == golden) << g.name;
    }
}

TEST_F(BileDumpTest, ADumpReadsBackAsItWasWritten) {
    for (const Golden& g : kGoldens) ExpectRoundTrip(Parse(g.script), 1, g.name);
}

// Every file of the corpus, written as a file of one dialog or module and (a dialog) as a
// dump, reads back with the same printed text and the same reference counts.
TEST_F(BileDumpTest, TheCorpusRoundTrips) {
    for (std::string name :
         {"objects.dlg", "module.mod", "resources.dlg", "rules.dlg", "rule_forms.dlg"}) {
        ExpectRoundTrip(ParseFile(name), 1, name);
        if (!name.ends_with(".mod")) ExpectRoundTrip(ParseFile(name), 3, name + " in a dump");
    }
}

TEST_F(BileDumpTest, EveryDamagedByteAndEveryTruncationLeavesNothing) {
    EveryDamageLeavesNothing(GoldenBytes(kGoldens[1]));
}

// Records that disagree with the images or with each other: the load fails.
TEST_F(BileDumpTest, RecordsThatDisagreeFailTheLoad) {
    const std::string bytes = GoldenBytes(kGoldens[0]);
    struct Case {
        const char* what;
        uint16_t type;
        size_t offset; // in the record header: 0 length, 4 value
        int delta;
    } cases[] = {
        {"a reference count one too high", YCode('W', 'N'), 4, 1},
        {"a reference count one too low", YCode('W', 'N'), 4, -1},
        {"a member count that is not the image's", YCode('.', 'm'), 4, -1},
        {"a string whose value is not its length", YCode(';', 'e'), 4, 1},
        {"an array whose count is not its length", YCode(';', 'a'), 4, 1},
        {"a list whose count is not its length", YCode('$', 'C'), 4, 1},
    };
    for (const Case& c : cases) {
        const size_t at = recordAt(bytes, c.type);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::string damaged = bytes;
        damaged[at + c.offset] = static_cast<char>(damaged[at + c.offset] + c.delta);
        ExpectRefused(damaged, c.what);
    }
    // Records in a list of records: the list and the image of its holder disagree.
    const std::string records = DumpScript("dialog R\nrecord P { integer A; record Q { } }\n");
    const Case recordCases[] = {
        {"a list of records longer than its image says", YCode('@', 'I'), 4, 1},
        {"a list of records shorter than its image says", YCode('@', 'I'), 4, -1},
    };
    for (const Case& c : recordCases) {
        const size_t at = recordAt(records, c.type);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::string damaged = records;
        damaged[at + c.offset] = static_cast<char>(damaged[at + c.offset] + c.delta);
        ExpectRefused(damaged, c.what);
    }
}

// Damaged files that once stopped the process (tests/format/damaged): a shadow member whose
// cleared index kept half a pointer (built by clang; the fuzz run replays these files), a
// string table that named its own module, one whose texts did not agree with it, models and
// parents tied in a knot, a child its container did not list; and images a load refuses: a
// group box whose image marks a child list the file does not carry, one anchored outside -1..1,
// a window that holds a menu box as its popup menu beside its menu bar, and a dump whose
// header names an object of the file that is not one of its dialogs.
TEST_F(BileDumpTest, DamagedFilesFoundByFuzzingLeaveNothing) {
    for (const char* name :
         {"member_storage.bin", "string_table_cycle.bin", "string_table_order.bin",
          "model_knot.bin", "parent_knot.bin", "child_mark.bin", "anchoring.bin",
          "pending_mark.bin", "orphan_child.bin", "window_popup.bin", "dump_owner.bin"}) {
        const std::string bytes = DataText(std::string("../damaged/") + name);
        ASSERT_FALSE(bytes.empty()) << name;
        LoadLeavesNothing(bytes, name);
    }
}

TEST_F(BileDumpTest, EveryFailingAllocationFailsTheLoadCleanly) {
    EveryAllocationFailureFailsCleanly(GoldenBytes(kGoldens[1]));
}

TEST_F(BileDumpTest, ADumpHoldsEveryDialogAndLoadsOnlyIntoAnEmptyEngine) {
    PK_ID first = Parse(kGoldens[0].script);
    PK_ID second = Parse(kGoldens[1].script, YPARSE_DIALOG, "u.dlg");
    ASSERT_TRUE(first && second) << ErrWin();
    const std::string printedFirst = Print(first), printedSecond = Print(second);
    const std::string bytes = Dump(first, 3);
    ASSERT_GT(bytes.size(), 140u);
    EXPECT_EQ(bytes.substr(126, 4), std::string(reinterpret_cast<const char*>(&first), 4));
    EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string("\0\0\0\0\0\0\0\0\x5d\x2d", 10));
    EXPECT_EQ(Load(bytes), 0u);
    EXPECT_EQ(YRootTopObjects()->count, 2) << "nothing more was loaded";
    Drop(first);
    Drop(second);
    ASSERT_EQ(Load(bytes), first) << ErrWin();
    ASSERT_EQ(YRootTopObjects()->count, 2);
    made_.push_back(YRootTopObjects()->data[1]);
    EXPECT_EQ(Print(YRootTopObjects()->data[0]), printedFirst);
    EXPECT_EQ(Print(YRootTopObjects()->data[1]), printedSecond);
}

// A string a variable holds (a rule's assignment, not a text of the script) is carried by a
// dump alone.
TEST_F(BileDumpTest, AStringValueOfAVariableTravelsInADumpOnly) {
    PK_ID dialog = Parse("dialog S\nvariable anyvalue T;\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    YValue text = YValueStr("t");
    ASSERT_EQ(YObjectSetValue(Find(dialog, "T"), YA_value, nullptr, nullptr, &text, 0, 0, 0), 1);
    const std::string single = Dump(dialog, 1), dump = Dump(dialog, 3);
    Drop(dialog);
    for (const auto& [bytes, value] : {std::pair{single, ""}, std::pair{dump, "t"}}) {
        PK_ID again = Load(bytes);
        ASSERT_NE(again, 0u) << ErrWin();
        EXPECT_EQ(GetString(Find(again, "T"), YA_value), value);
        Drop(again);
    }
}

TEST_F(BileDumpTest, SaveWritesTheScriptWithOrWithoutRepositoryIds) {
    PK_ID dialog = Parse("dialog R reposid(\"D-1\")\nwindow W { }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    for (int flag : {0, 1}) {
        const std::string path = dir_.file("saved.dlg");
        ASSERT_EQ(YBileSaveText(dialog, path.c_str(), flag), 1);
        const std::string saved = readFile(path);
        EXPECT_EQ(saved.find("D-1") != std::string::npos, flag == 0) << saved;
        EXPECT_NE(saved.find("window W"), std::string::npos) << saved;
    }
    EXPECT_EQ(YBileSaveText(dialog, "=repository(x)", 0), 0);
}

TEST_F(BileDumpTest, AFileThatCannotBeWrittenWholeIsAFailure) {
    PK_ID dialog = Parse(kGoldens[0].script);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(YBileWriteDump("/dev/full", dialog, 1), 0);
    EXPECT_EQ(Top(), YERR_XXXX);
    YErrorStackClear();
    EXPECT_EQ(YRootTopObjects()->count, 1) << "the dialog is listed again";
    EXPECT_EQ(YBileWriteDump(dir_.file("no/such/dir.bin").c_str(), dialog, 1), 0);
    EXPECT_EQ(Top(), YErrorCode(YE_OpenDileFail, YSEV_E));
}

} // namespace
