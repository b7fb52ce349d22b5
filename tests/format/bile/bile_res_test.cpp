// Resources with variants in binary dialog files: a dialog with one resource of each class,
// two variants where the script allows them, is pinned by a golden file and reads back as it
// was written; records whose entries disagree with themselves, with the image or with the
// rest of the file are refused, and damaged bytes, cut files and failing memory leave nothing
// behind.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "file/alloc.h"
#include "file/errtab.h"
#include "format/bile/bile.h"
#include "object/core/slot.h"
#include "object/resources/message.h"

namespace {

// The first variant of the source has no actions and the second has: each entry's lists are
// read only when its counts say they were written.
constexpr const char* kScript = R"(dialog R
color C { 0: "red", grey(100), alpha(dimmed := on); 1: rgb(1, 2, 3), white; }
font F { 0: "Courier"; 1: "Times", 10, bold x := * 90 % + 2; }
cursor K { 0: "wait"; 1: 2, 2, "+X", "o#"; }
tile T { 0: "gray50"; 1: 3, 1, "#.#"; }
accelerator A { 0: alt + 'S'; 1: shift + F1; }
function formatfunc P();
format M { 0: "%d"; 1: "%x" P; }
message G (integer Count, string);
source S { 0: .type type_text, "file"; 1: .type type_object; .action action_copy; }
target D .type type_file;
)";

class BileResTest : public BileFileTest {};

TEST_F(BileResTest, TheDialogWritesTheGoldenBytes) {
    const std::string path = DataPath("../golden/resources.bin");
    // With PK_WRITE_GOLDEN set the file is written anew (after a deliberate format change).
    if (std::getenv("PK_WRITE_GOLDEN"))
        std::ofstream(path, std::ios::binary) << DumpScript(kScript);
    const std::string golden = readFile(path);
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(DumpScript(kScript) == golden);
}

TEST_F(BileResTest, ADumpReadsBackAsItWasWritten) {
    for (int kind : {1, 3}) ExpectRoundTrip(Parse(kScript), kind, "kind " + std::to_string(kind));
}

// Offsets count from the record header; the payload begins 10 bytes in. A resource's image is
// 40 bytes (48 for a message): its total size at 32, entry count at 34, entries mark at 36;
// its entries follow at 40.
constexpr size_t P = YBILE_RECORD_HEADER_SIZE;

TEST_F(BileResTest, RecordsThatDisagreeAreRefused) {
    const std::string bytes = DumpScript(kScript);
    struct Case {
        const char* what;
        uint16_t type;
        size_t at;
        char op; // '+' adds the value to the byte, '=' sets it
        int value;
    } cases[] = {
        {"an entry that runs past the end", YCode('C', 'O'), P + 58, '+', 1},
        {"an entry shorter than its header", YCode('C', 'O'), P + 40, '=', 2},
        {"a key given twice", YCode('C', 'O'), P + 60, '=', 0},
        {"keys out of order", YCode('C', 'O'), P + 42, '=', 2},
        {"an entry count one too high", YCode('C', 'O'), P + 34, '+', 1},
        {"an entry count one too low", YCode('C', 'O'), P + 34, '+', -1},
        {"a total size one too high", YCode('C', 'O'), P + 32, '+', 1},
        {"a total size one too low", YCode('C', 'O'), P + 32, '+', -1},
        {"entries without their mark", YCode('C', 'O'), P + 36, '=', 0},
        {"a colour name without its NUL", YCode('C', 'O'), P + 57, '=', 'x'},
        {"a colour of no known kind", YCode('C', 'O'), P + 49, '=', 4},
        {"a font name without its NUL", YCode('F', 'O'), P + 62, '=', 'x'},
        {"an entry not the size its kind requires", YCode('A', 'C'), P + 44, '=', 1},
        {"a key number the key table does not have", YCode('A', 'C'), P + 53, '=', 200},
        {"a format procedure of no object type", YCode('F', 'M'), P + 63, '=', 5},
        {"a format procedure naming no object of the file", YCode('F', 'M'), P + 59, '=', 0x70},
        {"a type count that is not the '!t' count", YCode('S', 'O'), P + 48, '+', -1},
        {"a '!t' record whose count is not its length", YCode('!', 't'), 4, '+', 1},
        {"a data type that is no type", YCode('!', 't'), P + 4, '=', DT_integer},
        {"an action that is no action", YCode('!', 'a'), P, '+', 10},
        {"a message with more parameters than follow", YCode('M', 'E'), P + 44, '+', 1},
        {"a message parameter without datatype", YCode('M', 'E'), P + 48, '=', 0},
        {"a message parameter label the table does not have", YCode('M', 'E'), P + 52, '=', 0xF0},
    };
    for (const Case& c : cases) {
        const size_t at = recordAt(bytes, c.type);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::string damaged = bytes;
        char& byte = damaged[at + c.at];
        byte = static_cast<char>(c.op == '+' ? byte + c.value : c.value);
        ExpectRefused(damaged, c.what);
    }
}

TEST_F(BileResTest, EveryDamagedByteAndEveryTruncationLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript(kScript));
}

TEST_F(BileResTest, EveryFailingAllocationFailsTheLoadCleanly) {
    EveryAllocationFailureFailsCleanly(DumpScript(kScript));
}

// What the reader would refuse is not written: a message keeps no variants.
TEST_F(BileResTest, TheWriterRefusesWhatCannotBeReadBack) {
    PK_ID dialog = Parse("dialog W\nmessage G (integer);\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID message = Find(dialog, "G");
    void* object = YObjectLock(message);
    YVaresrcEntry entry{};
    YEntryPut16(&entry, 0, YENTRY_HEADER);
    ASSERT_EQ(YVaresrcSetEntry(object, 0, &entry, nullptr), 1);
    YObjectUnlock(message, object);
    EXPECT_EQ(YBileWriteDump(dir_.file("refused.bin").c_str(), dialog, 1), 0);
    EXPECT_EQ(Top(), YERR_XXXX);
    YErrorStackClear();
}

} // namespace
