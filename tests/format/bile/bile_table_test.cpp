// Table fields in binary dialog files: a small table's file is pinned byte for byte by a
// golden file; tables read back as they were written, an instance of a model table among
// them; records that disagree with the image or with each other make the load fail and
// leave nothing, as does every damaged byte and every failing allocation.
#include <cstdlib>
#include <fstream>
#include <string>

#include "../bile_fixture.h"
#include "format/bile/bileobj.h"
#include "object/items/tablefield.h"

namespace {

// Line records on both axes; the default record's column default and global default; a row
// of plain cells, a row of full cells with a row default and string and integer userdata,
// and a row whose only cell follows its column default's text.
constexpr const char* kTables =
    "dialog G\ncolor Red \"red\";\n"
    "window W { tablefield T { .rowcount 3; .colcount 3; .rowheader 1;\n"
    "  .colwidth[2] 50; .colwidth[3] 7; .rowheight[3] 12; .content[0,1] \"col\";\n"
    "  .content[1,1] \"a\"; .content[1,2] \"b\"; .sensitive[1,3] false;\n"
    "  .content[2,0] \"row\"; .fgc[2,2] Red; .userdata[2,2] \"u\"; .userdata[2,3] 5;\n"
    "  .active[3,1] false; } }\n";

// A model table with cells and an instance that changes one of them and keeps the rest.
constexpr const char* kModelTables =
    "dialog M\ncolor Red \"red\";\n"
    "model tablefield Grid { .rowcount 2; .colcount 2; .content[1,1] \"m\"; .bgc[2,2] Red;\n"
    "  .colwidth[1] 30; }\n"
    "window W { Grid I { .content[1,2] \"own\"; .content[1,1] \"changed\"; } }\n";

class BileTableTest : public BileFileTest {
  protected:
    // The bytes with one record (its header and payload) taken out.
    static std::string without(const std::string& bytes, size_t at) {
        return bytes.substr(0, at) + bytes.substr(at + 10 + YLoad32(byteAt(bytes, at)));
    }
    static const uint8_t* byteAt(const std::string& bytes, size_t at) {
        return reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    }
};

TEST_F(BileTableTest, ASmallTableWritesTheGoldenBytes) {
    const std::string path = DataPath("../golden/tables.bin");
    // With PK_WRITE_GOLDEN set the file is written anew (after a deliberate format change).
    if (std::getenv("PK_WRITE_GOLDEN"))
        std::ofstream(path, std::ios::binary) << DumpScript(kTables);
    const std::string golden = readFile(path);
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(DumpScript(kTables) == golden);
}

TEST_F(BileTableTest, TablesReadBackAsTheyWereWritten) {
    for (const char* script : {kTables, kModelTables}) {
        ExpectRoundTrip(Parse(script), 1, script);
        ExpectRoundTrip(Parse(script), 3, std::string(script) + " in a dump");
    }
}

// Each damage alone makes the file refused, with the load's own error, and leaves nothing.
TEST_F(BileTableTest, RecordsThatDisagreeWithTheImageAreCorrupt) {
    const PK_ID d = Parse(kTables);
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID t = Find(d, "W.T");
    const std::string bytes = Dump(d);
    Drop(d);
    const size_t image = imageOfObject(bytes, t);
    ASSERT_NE(image, std::string::npos);
    // A word of a record: its header's value (offset 4) or a field of one of its entries.
    struct Damage {
        const char* what;
        uint16_t tag;
        size_t at; // from the record's header
        unsigned width;
        uint32_t value;
    } damages[] = {
        {"a row line array whose count is not its length", YTag('#', 'r'), 4, 4, 2},
        {"a column line array whose count is not its length", YTag('#', 'c'), 4, 4, 1},
        {"a row array whose length is not count x 18", YTag('#', 'y'), 4, 4, 4},
        {"a full cell array whose length is not count x 37", YTag('#', 'l'), 4, 4, 1},
        {"a plain cell array whose length is not count x 10", YTag('#', 's'), 4, 4, 4},
        {"a default cell block of two cells", YTag('#', 'd'), 4, 4, 2},
        {"column lines out of order", YTag('#', 'c'), 10 + 9 + 7, 2, 2},
        {"a line beyond the count", YTag('#', 'r'), 10 + 7, 2, 4},
        {"a line numbered 0", YTag('#', 'r'), 10 + 7, 2, 0},
        {"an alignment code of 3", YTag('#', 'r'), 10, 4, 3u << YTL_ALIGN_SHIFT},
        {"rows out of order", YTag('#', 'y'), 10 + 18 + 4, 2, 1},
        {"a row beyond the row count", YTag('#', 'y'), 10 + 4, 2, 4},
        {"a row counting more cells than its array holds", YTag('#', 'y'), 10 + 8, 2, 4},
        {"a row counting fewer cells than its array holds", YTag('#', 'y'), 10 + 8, 2, 1},
        {"cells out of order", YTag('#', 's'), 10 + 10 + 4, 2, 1},
        {"a cell beyond the column count", YTag('#', 's'), 10 + 4, 2, 4},
        {"a userdata datatype no value has", YTag('#', 'l'), 10 + 14, 1, 20},
    };
    auto put = [](std::string& s, size_t at, unsigned width, uint32_t value) {
        auto* p = reinterpret_cast<uint8_t*>(s.data()) + at;
        if (width == 1) p[0] = static_cast<uint8_t>(value);
        if (width == 2) YStore16(p, value);
        if (width == 4) YStore32(p, value);
    };
    for (const Damage& c : damages) {
        const size_t at = recordAt(bytes, c.tag);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::string damaged = bytes;
        put(damaged, at + c.at, c.width, c.value);
        ExpectRefused(damaged, c.what);
    }
    struct ImageDamage {
        const char* what;
        const char* field;
        unsigned width;
        uint32_t value;
    } images[] = {
        {"an image counting a row line the file does not carry", "rowlinecount", 2, 2},
        {"an image counting rows the file does not carry", "recordcount", 2, 0},
        {"an image without the global default", "def.global", 4, 0},
        {"an image counting column defaults the file does not carry", "def.count", 2, 2},
        {"a direction of 3", "direction", 1, 3},
        {"a selection style the class does not know", "selstyle", 2, 293},
        {"an edit type the class does not know", "edittype", 2, 69},
        {"a flag the class does not know", "flags", 4, 1u << 29},
        {"a selection mode neither on nor off", "selection2", 4, 2},
        {"a header count above the row count", "rowheader", 2, 4},
        {"a first column beyond the column count", "colfirst", 2, 5},
        {"a focus row beyond the row count", "rowfocus", 2, 4},
        {"an active column beyond the column count", "colsingle", 2, 4},
        {"an axis default bit the class does not know", "coldefault", 4, 0x100},
        {"an axis flag the class does not know", "rowflags", 4, 4},
        {"a common line with an alignment code of 3", "coldef.flags", 4, 3u << YTL_ALIGN_SHIFT},
    };
    for (const ImageDamage& c : images) {
        size_t field = fieldInImage(&YTablefieldClassRec, c.field, &YTablefieldClassRec);
        ASSERT_NE(field, std::string::npos) << c.what;
        std::string damaged = bytes;
        put(damaged, image + field, c.width, c.value);
        ExpectRefused(damaged, c.what);
    }
    for (uint16_t tag : {YTag('#', 't'), YTag('#', 'u'), YTag('#', 'd'), YTag('#', 'l')}) {
        const size_t at = recordAt(bytes, tag);
        ASSERT_NE(at, std::string::npos) << tag;
        ExpectRefused(without(bytes, at), "a record left out");
    }
    const PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin();
    Drop(again);
}

// With PK_WRITE_FUZZ_SEEDS set, the files are written as seeds of the binary load fuzz target
// (fuzz/corpus/bileload).
TEST_F(BileTableTest, EveryDamagedByteOrFailedAllocationLeavesNothing) {
    const std::string bytes = DumpScript(kTables);
    EveryDamageLeavesNothing(bytes);
    EveryAllocationFailureFailsCleanly(bytes);
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/bileload/");
        std::ofstream(corpus + "tables.bin", std::ios::binary) << bytes;
        std::ofstream(corpus + "tables_dump.bin", std::ios::binary) << DumpScript(kTables, 3);
        std::ofstream(corpus + "model_tables.bin", std::ios::binary) << DumpScript(kModelTables);
    }
}

TEST_F(BileTableTest, AnInstanceOfAModelTableFailsCleanlyAtEveryAllocation) {
    EveryAllocationFailureFailsCleanly(DumpScript(kModelTables));
}

} // namespace
