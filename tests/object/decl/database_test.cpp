// Databases and cursors declared in dialog scripts: their attributes and the refusals the
// classes give, cursors made only as instances, filling a cursor as a database binding does,
// and opening and closing through the binding table, whose entries this build leaves at 0
// (a test puts a recording entry in to see the open database's rules).
#include <algorithm>
#include <string>
#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/database.h"
#include "object/decl/dbbind.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"

namespace dbtest {

// Db has `.username` "me" and two cursors, C with `.cachesize` 20 and E with none set; Empty has
// no cursor, for the refusals a database without cursors gives.
constexpr const char* kScript = "dialog D\n"
                                "database Db { .username \"me\";\n"
                                "  dbcursor C { .cachesize 20; }\n  dbcursor E { }\n}\n"
                                "database Empty { }\n";

PK_ErrorCode dbErr(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}

// A DT_index value holding a (row, column) pair, the index a cursor cell is addressed by.
YValue dbIndex(int16_t row, int16_t column) {
    YValue v;
    v.type = DT_index;
    v.v.idx = {row, column};
    return v;
}

// An attribute as a DT_attribute value, used as the index of YA_count to say which list is
// counted.
YValue dbAttr(PK_Attribute attr) {
    return YValueInt(static_cast<int32_t>(attr), DT_attribute);
}

// One get or set: its result, the error it left and the value.
struct Outcome {
    int done = 0;
    PK_ErrorCode error = 0;
    YValue value;
};

Outcome Get(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) {
    YErrorStackClear();
    Outcome o;
    o.done = YObjectGetValue(id, attr, nullptr, index, &o.value, 0);
    o.error = TopErrorCode();
    return o;
}

// Unlike Get, the value passed in is kept after the call, so tests can see flags the set left on
// it, such as YV_CHANGED.
Outcome Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr) {
    YErrorStackClear();
    Outcome o;
    o.done = YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
    o.error = TopErrorCode();
    o.value = value;
    return o;
}

// "(none)" stands for a failed get or a non-string answer, so it cannot be mistaken for a string
// that reads empty.
std::string Text(const Outcome& o) {
    return o.done && o.value.type == DT_string && o.value.v.s ? o.value.v.s : "(none)";
}

// What the recording binding was asked.
std::vector<std::pair<PK_ID, int>> opened;
std::vector<PK_ID> closedCursors;
// What recordOpen answers; a test sets it to 0 to make an open fail and back to 1 afterwards.
int openAnswer = 1;
int recordOpen(PK_ID database, int wanted) {
    opened.emplace_back(database, wanted);
    return openAnswer;
}
// Records each cursor the binding is asked to release.
int recordClose(PK_ID cursor) {
    closedCursors.push_back(cursor);
    return 0;
}

} // namespace dbtest

using namespace dbtest;

namespace {

class DatabaseTest : public StartedDialogTest {
  protected:
    // Puts back the binding this build has and clears the records, so a test that installed the
    // recording entry leaves nothing for the next one.
    void TearDown() override {
        YDbBinding = YDbBindingNone;
        opened.clear();
        closedCursors.clear();
        openAnswer = 1;
        StartedDialogTest::TearDown();
    }
    // With `start` the dialog is also started, else only parsed.
    void Read(bool start = false) {
        dialog_ = start ? Started(kScript) : Parse(kScript);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        db_ = Find(dialog_, "Db");
        // Cursors are no named children of their database: its `.dbcursor` list gives them.
        const YValue one = YValueInt(1), two = YValueInt(2);
        // The `.dbcursor` index counts from 1: 1 gives C, 2 gives E.
        c_ = Get(db_, YA_dbcursor, &one).value.v.id;
        e_ = Get(db_, YA_dbcursor, &two).value.v.id;
        empty_ = Find(dialog_, "Empty");
        ASSERT_TRUE(db_ && c_ && e_ && empty_);
    }
    // Sets the titles, then appends rows numbered 1 to `rows`, where cell (r, k+1) holds r*10+k;
    // with three titles and two rows, cell (2, 3) is 2*10+2 = 22.
    static void Fill(PK_ID cursor, std::vector<const char*> titles, int rows) {
        ASSERT_EQ(YDbcursorSetTitles(cursor, titles.data(), static_cast<uint32_t>(titles.size())),
                  1);
        for (int r = 1; r <= rows; ++r) {
            std::vector<YValue> row;
            for (size_t k = 0; k < titles.size(); ++k) row.push_back(YValueInt(r * 10 + int(k)));
            ASSERT_EQ(YDbcursorAppendRow(cursor, static_cast<uint32_t>(r), row.data(),
                                         static_cast<uint32_t>(row.size())),
                      1);
        }
    }
    PK_ID dialog_ = 0, db_ = 0, c_ = 0, e_ = 0, empty_ = 0;
};

TEST_F(DatabaseTest, DatabaseAttributesAndTheirRefusals) {
    Read();
    const YValue one = YValueInt(1), two = YValueInt(2), zero = YValueInt(0), five = YValueInt(5);
    const YValue name = YValueStr("x");
    const YValue cursorAttr = dbAttr(YA_dbcursor);
    // A row is a set when `set` is true, else a get; `object` points at the fixture's ID field so
    // one table can address both Db and Empty.
    struct Case {
        const char* what;
        bool set;
        PK_ID* object;
        PK_Attribute attr;
        YValue value;
        const YValue* index;
        PK_ErrorCode error; // 0: succeeds
    } cases[] = {
        {"the type of a closed database", true, &db_, YA_dbtype, YValueStr("odbc"), nullptr, 0},
        {"a name that is no string", true, &db_, YA_username, one, nullptr, dbErr(YE_TypeClash)},
        {"a name with an index", true, &db_, YA_password, name, &one, dbErr(YE_IndexType)},
        {".active that is no boolean", true, &db_, YA_active, one, nullptr, dbErr(YE_TypeClash)},
        {"the first cursor", false, &db_, YA_dbcursor, {}, &one, 0},
        {"the second cursor", false, &db_, YA_dbcursor, {}, &two, 0},
        {"cursor 0", false, &db_, YA_dbcursor, {}, &zero, dbErr(YE_IndexRange)},
        {"cursor 5 of two", false, &db_, YA_dbcursor, {}, &five, dbErr(YE_IndexRange)},
        {"a cursor of a database with none",
         false,
         &empty_,
         YA_dbcursor,
         {},
         &one,
         dbErr(YE_NoChild)},
        {"a cursor without an index", false, &db_, YA_dbcursor, {}, nullptr, dbErr(YE_IndexType)},
        {"the count of cursors", false, &db_, YA_count, {}, &cursorAttr, 0},
        {".active with an index", false, &db_, YA_active, {}, &one, dbErr(YE_IndexType)},
    };
    // Each outcome must answer 1 with no error when `error` is 0, else answer 0 with exactly that
    // error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o =
            c.set ? Set(*c.object, c.attr, c.value, c.index) : Get(*c.object, c.attr, c.index);
        EXPECT_EQ(o.done, c.error ? 0 : 1);
        EXPECT_EQ(o.error, c.error);
    }
    // The gets in the table did not disturb the list: C and E are still first and second, Db
    // counts 2 cursors and Empty 0.
    EXPECT_EQ(Get(db_, YA_dbcursor, &one).value.v.id, c_);
    EXPECT_EQ(Get(db_, YA_dbcursor, &two).value.v.id, e_);
    EXPECT_EQ(Get(db_, YA_count, &cursorAttr).value.v.i, 2);
    EXPECT_EQ(Get(empty_, YA_count, &cursorAttr).value.v.i, 0);
    EXPECT_EQ(Text(Get(db_, YA_dbtype)), "odbc");
    // The refused sets of `.username` and `.password` left the script's name and an unset password
    // reading empty.
    EXPECT_EQ(Text(Get(db_, YA_username)), "me") << "the refused sets left it";
    EXPECT_EQ(Text(Get(db_, YA_password)), "") << "unset: empty";
    EXPECT_EQ(Get(db_, YA_parentattr).value.v.u, YA_database);
    EXPECT_EQ(Get(c_, YA_parentattr).value.v.u, YA_dbcursor);
    // The memory a database reports counts its names.
    YMemoryCounter before = 0, after = 0;
    // Setting the database name to "twelve chars", twelve characters, raises the counted memory by
    // exactly 12.
    YObjectQuery(db_, YA_Memory, reinterpret_cast<intptr_t>(&before));
    ASSERT_EQ(Set(db_, YA_database, YValueStr("twelve chars")).done, 1);
    YObjectQuery(db_, YA_Memory, reinterpret_cast<intptr_t>(&after));
    EXPECT_EQ(after - before, 12);
    // Setting the empty string is accepted and marks the value YV_CHANGED; afterwards the name
    // reads empty.
    const Outcome cleared = Set(db_, YA_username, YValueStr(""));
    EXPECT_EQ(cleared.done, 1);
    EXPECT_TRUE(cleared.value.flags & YV_CHANGED);
    EXPECT_EQ(Text(Get(db_, YA_username)), "");
}

TEST_F(DatabaseTest, CursorAttributesAndTheirRefusals) {
    Read();
    const YValue zero = YValueInt(0), one = YValueInt(1), three = YValueInt(3), five = YValueInt(5);
    const YValue titleB = YValueStr("b"), titleZ = YValueStr("z");
    const YValue cell11 = dbIndex(1, 1), cell23 = dbIndex(2, 3), cell32 = dbIndex(3, 2);
    const YValue titles = dbAttr(YA_title), values = dbAttr(YA_value);
    // `value` is checked only for rows with `error` 0; the table is built before the cursor is
    // filled, but every get runs after Fill.
    struct Case {
        const char* what;
        PK_ID* object;
        PK_Attribute attr;
        const YValue* index;
        PK_ErrorCode error; // 0: succeeds
        int32_t value;      // of an integer or boolean answer
    } gets[] = {
        {"a value of an empty cursor", &e_, YA_value, &cell11, dbErr(YE_IndexRange), 0},
        {"a title of an empty cursor", &e_, YA_title, &one, dbErr(YE_IndexRange), 0},
        {"a value", &c_, YA_value, &cell23, 0, 22},
        {"a value past the rows", &c_, YA_value, &cell32, dbErr(YE_IndexRange), 0},
        {"a value without a pair", &c_, YA_value, &one, dbErr(YE_IndexType), 0},
        {"the column of a title", &c_, YA_title, &titleB, 0, 2},
        {"the column of no title", &c_, YA_title, &titleZ, dbErr(YE_IndexRange), 0},
        {"a title past the columns", &c_, YA_title, &five, dbErr(YE_IndexRange), 0},
        {"a title by a pair", &c_, YA_title, &cell11, dbErr(YE_IndexType), 0},
        {"a title without an index", &c_, YA_title, nullptr, dbErr(YE_IndexType), 0},
        {"the count of titles", &c_, YA_count, &titles, 0, 3},
        {"the count of rows", &c_, YA_count, &values, 0, 2},
        {".rowcount", &c_, YA_rowcount, nullptr, 0, 2},
        {".colcount", &c_, YA_colcount, nullptr, 0, 3},
        {".cachesize", &c_, YA_cachesize, nullptr, 0, 20},
        {".autoreuse", &c_, YA_autoreuse, nullptr, 0, 0},
        {".rowcount with an index", &c_, YA_rowcount, &one, dbErr(YE_IndexType), 0},
    };
    // Columns a, b, c and two rows, so cell (2, 3) holds 22, title "b" is column 2, and the counts
    // are 3 titles and 2 rows.
    Fill(c_, {"a", "b", "c"}, 2);
    for (const Case& c : gets) {
        SCOPED_TRACE(c.what);
        const Outcome o = Get(*c.object, c.attr, c.index);
        EXPECT_EQ(o.done, c.error ? 0 : 1);
        EXPECT_EQ(o.error, c.error);
        if (!c.error) {
            EXPECT_EQ(o.value.v.i, c.value);
        }
    }
    EXPECT_EQ(Text(Get(c_, YA_title, &three)), "c");

    // A count of 0 is refused with YE_RangeErr, and a wrong type with YE_TypeClash, each answering
    // 0.
    struct SetCase {
        const char* what;
        PK_Attribute attr;
        YValue value;
        PK_ErrorCode error;
    } sets[] = {
        {".rowcount 0", YA_rowcount, zero, dbErr(YE_RangeErr)},
        {".colcount 0", YA_colcount, zero, dbErr(YE_RangeErr)},
        {".rowcount not an integer", YA_rowcount, YValueStr("5"), dbErr(YE_TypeClash)},
        {".autocommit not a boolean", YA_autocommit, one, dbErr(YE_TypeClash)},
        {".sqlrc not an integer", YA_sqlrc, YValueInt(1, DT_boolean), dbErr(YE_TypeClash)},
        {".autocommit", YA_autocommit, YValueInt(1, DT_boolean), 0},
        {".dbrc", YA_dbrc, YValueInt(-7), 0},
    };
    for (const SetCase& c : sets) {
        SCOPED_TRACE(c.what);
        const Outcome o = Set(c_, c.attr, c.value);
        EXPECT_EQ(o.done, c.error ? 0 : 1);
        EXPECT_EQ(o.error, c.error);
    }
    // The refused count sets left the two rows in place.
    EXPECT_EQ(Get(c_, YA_rowcount).value.v.i, 2) << "the refused counts left the rows";
    EXPECT_EQ(Get(c_, YA_autocommit).value.v.i, 1);
    EXPECT_EQ(Get(c_, YA_dbrc).value.v.i, -7);

    // Any other count empties the cursor: `.rowcount` its rows, `.colcount` its titles too.
    const Outcome rows = Set(c_, YA_rowcount, five);
    EXPECT_EQ(rows.done, 1);
    EXPECT_TRUE(rows.value.flags & YV_CHANGED);
    EXPECT_EQ(Get(c_, YA_rowcount).value.v.i, 0);
    EXPECT_EQ(Get(c_, YA_colcount).value.v.i, 3);
    EXPECT_EQ(Get(c_, YA_value, &cell11).error, dbErr(YE_IndexRange));
    EXPECT_EQ(Set(c_, YA_colcount, five).done, 1);
    EXPECT_EQ(Get(c_, YA_colcount).value.v.i, 0);
    EXPECT_EQ(Get(c_, YA_title, &one).error, dbErr(YE_IndexRange));
}

// A binding fills a cursor: titles replace titles and rows; a row must come as the next
// number with one value per column; strings are the cursor's own copies.
TEST_F(DatabaseTest, FillingACursor) {
    Read();
    // Two columns, the second with no title, which reads back empty below.
    const char* titles[] = {"name", nullptr};
    ASSERT_EQ(YDbcursorSetTitles(c_, titles, 2), 1);
    char text[] = "first";
    const YValue row[] = {YValueStr(text), YValueInt(4)};
    // Order matters: a row is taken only as the next number with one value per column. With no
    // rows, row 2 and row 0 are refused, as is row 1 with one value of two; row 1 is then taken,
    // row 1 again refused, and row 2 taken. Each refusal is YE_IndexRange.
    struct Case {
        const char* what;
        uint32_t row, count;
        int done;
    } cases[] = {
        {"row 2 of none", 2, 2, 0}, {"row 0", 0, 2, 0},       {"one value of two columns", 1, 1, 0},
        {"row 1", 1, 2, 1},         {"row 1 again", 1, 2, 0}, {"row 2", 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YErrorStackClear();
        EXPECT_EQ(YDbcursorAppendRow(c_, c.row, row, c.count), c.done);
        if (!c.done) {
            EXPECT_EQ(TopErrorCode(), dbErr(YE_IndexRange));
        }
    }
    // Changing the caller's buffer after the append shows the cursor kept its own copy, still
    // "first".
    text[0] = 'F';
    const YValue cell11 = dbIndex(1, 1), cell22 = dbIndex(2, 2), two = YValueInt(2);
    EXPECT_EQ(Text(Get(c_, YA_value, &cell11)), "first") << "the cursor's own copy";
    EXPECT_EQ(Get(c_, YA_value, &cell22).value.v.i, 4);
    EXPECT_EQ(Get(c_, YA_rowcount).value.v.i, 2);
    EXPECT_EQ(Text(Get(c_, YA_title, &two)), "") << "an unset title reads empty";

    YMemoryCounter before = 0, after = 0;
    YObjectQuery(c_, YA_Memory, reinterpret_cast<intptr_t>(&before));
    const char* longer[] = {"a much longer title than before", "b"};
    // New titles drop every row and change the counted memory.
    ASSERT_EQ(YDbcursorSetTitles(c_, longer, 2), 1);
    EXPECT_EQ(Get(c_, YA_rowcount).value.v.i, 0) << "new titles drop the rows";
    EXPECT_EQ(Get(c_, YA_title, &two).value.v.s, std::string("b"));
    YObjectQuery(c_, YA_Memory, reinterpret_cast<intptr_t>(&after));
    EXPECT_GT(after, 0);
    EXPECT_NE(after, before);

    // A copy of a filled cursor has its own titles and rows (both go without a double free).
    Fill(c_, {"x", "y"}, 3);
    ASSERT_EQ(YObjectCopyPart(e_, c_), 1);
    EXPECT_EQ(Get(e_, YA_rowcount).value.v.i, 3);
    EXPECT_EQ(Get(e_, YA_cachesize).value.v.i, 20);
    EXPECT_EQ(Text(Get(e_, YA_title, &two)), "y");
}

// A cursor is made only as an instance: a default or a model cursor is refused.
TEST_F(DatabaseTest, CursorsAreOnlyInstances) {
    Read();
    // Only scope 3 makes a cursor; scopes 1 and 2 answer 0 with YE_CreateFailed.
    for (int32_t scope : {1, 2, 3}) {
        SCOPED_TRACE(scope);
        YErrorStackClear();
        YCreateArgs args;
        args.cls = &YDbcursorClassRec;
        args.module = dialog_;
        args.parent = db_;
        args.scope = scope;
        const PK_ID made = YObjectCreate(&args);
        if (scope == 3) {
            EXPECT_NE(made, 0u);
            // YA_count without an index is refused, while the new cursor becomes the third in Db's
            // `.dbcursor` list.
            EXPECT_EQ(Get(db_, YA_count, nullptr).done, 0);
            const YValue three = YValueInt(3);
            EXPECT_EQ(Get(db_, YA_dbcursor, &three).value.v.id, made);
        } else {
            EXPECT_EQ(made, 0u);
            EXPECT_EQ(TopErrorCode(), dbErr(YE_CreateFailed));
        }
    }
    YErrorStackClear();
    // A default cursor declared in a script fails the parse; "reate" matches the report whether it
    // says Create or create.
    EXPECT_EQ(Parse("dialog P\ndefault dbcursor C { }\n"), 0u);
    EXPECT_NE(ErrWin().find("reate"), std::string::npos) << ErrWin();
}

// In a running dialog `.active` goes through the binding: this build's entry answers 0, so
// the set succeeds and the database stays closed.
TEST_F(DatabaseTest, ActiveInARunningDialogStaysFalse) {
    // Started with this build's binding, whose entries are 0: the open set answers 1 with no
    // error, yet `.active` reads 0 and the database still takes a new `.dbtype`.
    Read(true);
    const Outcome o = Set(db_, YA_active, YValueInt(1, DT_boolean));
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(o.error, 0u);
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 0);
    EXPECT_EQ(Set(db_, YA_dbtype, YValueStr("odbc")).done, 1) << "a closed database takes it";
}

// A stopped dialog only marks `.active`; the start opens what is marked.
TEST_F(DatabaseTest, OpenDatabaseThroughABinding) {
    // Installed before the dialog is read, so every open and close of Db below reaches the
    // recording entries.
    YDbBinding = {recordOpen, recordClose};
    Read();
    EXPECT_EQ(Set(db_, YA_active, YValueInt(1, DT_boolean)).done, 1);
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 1) << "marked for the start";
    EXPECT_TRUE(opened.empty()) << "nothing opens before the start";
    // The start opens what was marked, calling the open entry once with (Db, 1).
    ASSERT_EQ(YEventStartDialog(dialog_), 1) << Log();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(db_, 1));
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 1);

    // Open in a running dialog: the names are refused.
    const Outcome refused = Set(db_, YA_username, YValueStr("other"));
    EXPECT_EQ(refused.done, 0);
    EXPECT_EQ(refused.error, dbErr(YE_SetNotAllowed));
    EXPECT_EQ(Text(Get(db_, YA_username)), "me");

    // Closing goes through the entry; opening again, answered 0, leaves it closed.
    EXPECT_EQ(Set(db_, YA_active, YValueInt(0, DT_boolean)).done, 1);
    EXPECT_EQ(opened.back(), std::make_pair(db_, 0));
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 0);
    EXPECT_EQ(Set(db_, YA_username, YValueStr("other")).done, 1);
    // With the entry answering 0 the open fails quietly: the set answers 1 and `.active` stays 0.
    openAnswer = 0;
    EXPECT_EQ(Set(db_, YA_active, YValueInt(1, DT_boolean)).done, 1);
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 0);
    openAnswer = 1;
    EXPECT_EQ(Set(db_, YA_active, YValueInt(1, DT_boolean)).done, 1);

    // A stop closes it and keeps it marked; the next start opens it again.
    YObjectStop(db_);
    EXPECT_EQ(opened.back(), std::make_pair(db_, 0));
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 1);
    YObjectStart(db_);
    EXPECT_EQ(opened.back(), std::make_pair(db_, 1));
    EXPECT_EQ(Get(db_, YA_active).value.v.i, 1);

    // Deleting the database closes it and releases its cursors through the close entry.
    const size_t calls = opened.size();
    // Deleting an open database makes exactly one more call, a close, and C and E each reach the
    // close entry and are no longer live.
    ASSERT_EQ(YObjectDelete(db_, 0, 1, 0, 1), 1);
    ASSERT_EQ(opened.size(), calls + 1);
    EXPECT_EQ(opened.back(), std::make_pair(db_, 0));
    EXPECT_FALSE(YObjectIsLive(c_));
    EXPECT_NE(std::find(closedCursors.begin(), closedCursors.end(), c_), closedCursors.end());
    EXPECT_NE(std::find(closedCursors.begin(), closedCursors.end(), e_), closedCursors.end());
}

// A reference to a cursor replaced by none takes it out of its database's list.
TEST_F(DatabaseTest, ARemappedCursorLeavesTheList) {
    Read();
    // Replacing every reference to C with 0 removes it from Db's list, so E moves up to index 1
    // and the count drops to 1.
    int32_t remaining = YObjectRefCount(c_);
    EXPECT_EQ(YObjectReplaceRef(db_, c_, 0, &remaining, 0, 0), 1);
    const YValue one = YValueInt(1), cursors = dbAttr(YA_dbcursor);
    EXPECT_EQ(Get(db_, YA_count, &cursors).value.v.i, 1);
    EXPECT_EQ(Get(db_, YA_dbcursor, &one).value.v.id, e_);
}

// A cursor anywhere but in a database, a database in a database, and a setting of the wrong
// type: each script is refused with the object and the reason named.
TEST_F(DatabaseTest, MisplacedDeclarationsAreRefused) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"dialog P\ndbcursor C { }\n", "Cannot create dbcursor \"C\""},
        {"dialog P\nwindow W { dbcursor C { } }\n", "Cannot create dbcursor \"C\""},
        {"dialog P\ndatabase A { database B { } }\n", "Cannot create database \"B\""},
        {"dialog P\ndatabase A { .active 3; }\n", "Could not set database P.A.active to 3"},
        {"dialog P\ndatabase A { dbcursor C { .cachesize \"x\"; } }\n", "cachesize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Only the error window text written during this parse is searched, from the length it had
        // before.
        const size_t before = ErrWin().size();
        EXPECT_EQ(Parse(c.script), 0u);
        const std::string said = ErrWin().substr(before);
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // Cleared after each script so the errors of one case do not carry into the next.
        YErrorStackClear();
    }
}

} // namespace
