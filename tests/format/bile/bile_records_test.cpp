// A dialog that holds records (nested, a model and its instance, a parameter record), an
// application with passed attributes and a function, and a database with a cursor, written
// as a binary file of one dialog and as a dump: both read back as written, and every damaged
// or cut byte and every failing allocation of the load of the first leaves nothing behind.
#include <cstdlib>
#include <fstream>
#include <string>

#include "../bile_fixture.h"

namespace {

const char* const kDefinitions = "dialog Defs\n"
                                 "application App\n{\n"
                                 "    .transport \"tcp\";\n"
                                 "    .connect \"127.0.0.1\";\n"
                                 "    .username \"clerk\";\n"
                                 "    .password \"secret\";\n"
                                 "    function integer Total(integer N input);\n"
                                 "}\n"
                                 "database Store\n{\n"
                                 "    .username \"clerk\";\n"
                                 "    .database \"orders\";\n"
                                 "    .dbtype \"sql\";\n"
                                 "    dbcursor Rows\n    {\n"
                                 "        .autocommit true;\n"
                                 "        .cachesize 20;\n"
                                 "    }\n"
                                 "}\n"
                                 "model record Line\n{\n"
                                 "    string Item := \"\";\n"
                                 "    integer Qty := 0;\n"
                                 "}\n"
                                 "record Order\n{\n"
                                 "    .configurable true;\n"
                                 "    string Name := \"Smith\";\n"
                                 "    integer Qty[3] := 0;\n"
                                 "    .Qty[2] := 45;\n"
                                 "    record Address\n    {\n"
                                 "        string City := \"Leeds\";\n"
                                 "    }\n"
                                 "}\n"
                                 "Line First\n{\n"
                                 "    .Item := \"nails\";\n"
                                 "}\n";

class BileRecordsTest : public BileFileTest {};

// With PK_WRITE_FUZZ_SEEDS set, both files are written as seeds of the binary load fuzz
// target and (behind the byte that picks the whole-file mode) of the binary record one.
TEST_F(BileRecordsTest, DefinitionsTravelAndDamageLeavesNothing) {
    ExpectRoundTrip(Parse(kDefinitions), 1, "one dialog");
    ExpectRoundTrip(Parse(kDefinitions), 3, "dump");
    const std::string single = DumpScript(kDefinitions, 1), dump = DumpScript(kDefinitions, 3);
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/");
        std::ofstream(corpus + "bileload/definitions.bin", std::ios::binary) << single;
        std::ofstream(corpus + "bileload/definitions_dump.bin", std::ios::binary) << dump;
        std::ofstream(corpus + "bilerec/file-definitions", std::ios::binary) << '\1' << single;
        std::ofstream(corpus + "bilerec/file-definitions-dump", std::ios::binary) << '\1' << dump;
    }
    EveryDamageLeavesNothing(single);
    EveryAllocationFailureFailsCleanly(single);
}

} // namespace
