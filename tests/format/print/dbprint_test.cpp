// Databases and cursors in scripts and binary files: a database prints its settings, then its
// cursors inside its block; the print reads back as the same text, and both kinds of binary
// file carry the database, its names and its cursors' settings unchanged.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/decl/database.h"

namespace {

constexpr const char* kDatabases =
    "dialog D\n"
    "database Db { .dbtype \"odbc\"; .username \"me\"; .password \"secret\";\n"
    "  .database \"orders\"; .active true;\n"
    "  dbcursor C { .cachesize 20; .autocommit true; .autoreuse true; .sqlrc 3; }\n"
    "  dbcursor E { }\n}\n"
    "database Empty { }\n";

constexpr const char* kDatabasesPrinted =
    "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\n"
    "database Db\n{\n  .active true;\n  .username \"me\";\n"
    "  .password \"secret\";\n  .database \"orders\";\n"
    "  .dbtype \"odbc\";\n"
    "  dbcursor C\n  {\n    .autoreuse true;\n    .autocommit true;\n"
    "    .cachesize 20;\n  }\n"
    "  dbcursor E\n  {\n  }\n}\n"
    "database Empty\n{\n}\n";

using DatabasePrintTest = BileFileTest;

TEST_F(DatabasePrintTest, ADatabasePrintsItsSettingsThenItsCursors) {
    ExpectPrintReadsBack(kDatabases, kDatabasesPrinted);
}

// Forced, a database prints the cursor's lines first, then its own.
TEST_F(DatabasePrintTest, AForcedDatabasePrintsTheCursorsLinesFirst) {
    PK_ID d = Parse(kDatabases);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(ForcedNames(Find(d, "Empty")),
              (std::vector<std::string>{"autoreuse", "autocommit", "cachesize", "active",
                                        "username", "password", "database", "dbtype"}));
}

TEST_F(DatabasePrintTest, ADatabaseLoadsAsItWasWritten) {
    ExpectRoundTrip(Parse(kDatabases), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kDatabases), 3, "a dump");
}

// Titles and rows come from a binding at run time: a file carries a filled cursor's settings
// only, and the cursor reads back empty.
TEST_F(DatabasePrintTest, AFilledCursorLoadsWithItsSettingsOnly) {
    PK_ID d = Parse(kDatabases);
    ASSERT_NE(d, 0u) << ErrWin();
    YValue one = YValueInt(1), cursor;
    ASSERT_EQ(YObjectGetValue(Find(d, "Db"), YA_dbcursor, nullptr, &one, &cursor, 0), 1);
    const char* titles[] = {"a", "b"};
    ASSERT_EQ(YDbcursorSetTitles(cursor.v.id, titles, 2), 1);
    const YValue row[] = {YValueStr("x"), YValueInt(2)};
    ASSERT_EQ(YDbcursorAppendRow(cursor.v.id, 1, row, 2), 1);
    const std::string bytes = Dump(d);
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin() << Log();
    ASSERT_EQ(YObjectGetValue(Find(again, "Db"), YA_dbcursor, nullptr, &one, &cursor, 0), 1);
    const YDbcursorPart* p = YDbcursorPartOf(YObjectPeek(cursor.v.id));
    EXPECT_EQ(p->cachesize, 20);
    EXPECT_EQ(p->sqlrc, 3);
    EXPECT_EQ(p->colcount, 0u);
    EXPECT_EQ(p->rowcount, 0u);
    EXPECT_EQ(p->titles, nullptr);
    Drop(again);
    Drop(d);
}

// The header forms: "export" and the repository id (set, not written: the declaration takes
// none) in a module; an interface declares the
// database alone; without the type only the block of settings.
TEST_F(DatabasePrintTest, HeaderForms) {
    PK_ID m = Parse("module M\n!! where the orders are\n"
                    "export database Db { .dbtype \"odbc\"; dbcursor C { } }\n",
                    YPARSE_MODULE, "t.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    const PK_ID db = Find(m, "Db");
    ASSERT_NE(db, 0u);
    YValue repos = YValueStr("R-1");
    ASSERT_EQ(YObjectSetValue(db, YA_repos_id, nullptr, nullptr, &repos, 0, 0, 0), 1);
    const struct {
        unsigned flags;
        const char* printed;
    } cases[] = {
        {0, "!! where the orders are\nexport database Db reposid(\"R-1\")\n{\n"
            "  .dbtype \"odbc\";\n  dbcursor C\n  {\n  }\n}\n"},
        {YPF_NOREPOSID | YPF_NOCOMMENT,
         "export database Db\n{\n  .dbtype \"odbc\";\n  dbcursor C\n  {\n  }\n}\n"},
        // (the partial print of an interface ends each object with a line of its own)
        {YPF_INTERFACE | YPF_NOCOMMENT, "database Db reposid(\"R-1\");\n\n"},
        {YPF_NOTYPE, "\n{\n  .dbtype \"odbc\";\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(PrintOne(db, c.flags), c.printed);
    }
}

// Every byte of a file of databases damaged in turn, the file cut anywhere, and each of its
// allocations failing: every load fails or succeeds without leaving anything behind.
TEST_F(DatabasePrintTest, DamagedOrShortFilesLeaveNothing) {
    PK_ID d = Parse(kDatabases);
    ASSERT_NE(d, 0u) << ErrWin();
    const std::string bytes = Dump(d, 3);
    Drop(d);
    EveryDamageLeavesNothing(bytes);
    EveryAllocationFailureFailsCleanly(bytes);
}

} // namespace
