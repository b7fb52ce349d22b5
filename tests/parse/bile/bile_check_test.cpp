// What a binary load checks of the objects it read once the file is whole: an image whose
// identifier fields disagree with the rest of the file (its own label, its parent, a counted
// reference) makes the load fail with a corrupt record and leaves nothing behind.
#include <cstring>
#include <string>

#include "../bile_fixture.h"
#include "file/bile/bileobj.h"
#include "file/lebytes.h"
#include "object/core/types.h"
#include "object/decl/database.h"

namespace {

constexpr const char* kChecked = "dialog C\nwindow W { pushbutton P { string T := \"p\"; }\n"
                                 "pushbutton Q { }\ninteger N := 1; }\n";

class BileCheckTest : public BileFileTest {};

TEST_F(BileCheckTest, AnImageThatDisagreesWithTheFileIsRefused) {
    PK_ID dialog = Parse(kChecked);
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID w = Find(dialog, "W"), p = Find(dialog, "W.P"), q = Find(dialog, "W.Q");
    ASSERT_TRUE(w && p && q);
    const YClassRecord* button = YObjectClass(p);
    auto labelOf = [](PK_ID id) {
        const int at = YBileFactsOf(YObjectClass(id)).label;
        return YBileFieldId(YObjectPeek(id), static_cast<uint16_t>(at));
    };
    const PK_ID labelW = labelOf(w), labelQ = labelOf(q);
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << "the file as written loads" << ErrWin();
    Drop(again);
    struct Case {
        const char* what;
        PK_ID object;
        const char* field;
        PK_ID value;
    } cases[] = {
        {"a button naming the window's label", p, "label", labelW},
        {"a button naming its sibling's label", p, "label", labelQ},
        {"a button naming no label its label is bound to", p, "label", 0},
        {"a button whose parent is its sibling", p, "parent", q},
        {"a button whose parent is no object of the file", p, "parent", YIdModuleBits(p) | 999},
        {"a counted reference to no object of the file", p, "fgc", YIdModuleBits(p) | 999},
        {"a counted reference the count of its object leaves out", p, "fgc", q},
    };
    for (const Case& c : cases) {
        const size_t image = imageOfObject(bytes, c.object);
        const size_t field = fieldInImage(button, c.field);
        ASSERT_NE(image, std::string::npos) << c.what;
        ASSERT_NE(field, std::string::npos) << c.what;
        std::string damaged = bytes;
        YStore32(reinterpret_cast<uint8_t*>(damaged.data()) + image + field, c.value);
        EXPECT_EQ(Load(damaged), 0u) << c.what;
        EXPECT_EQ(Top(), YErrorCode(YE_XBinaryReadFailed, YSEV_E)) << c.what;
        YErrorStackClear();
        EXPECT_EQ(YModuleCount(), 0u) << c.what;
    }
}

// Damaged databases and cursors: a string mark without its record (or a record the image does
// not mark), a string length that disagrees with its text, a cursor count that disagrees with
// the cursor list, and a cursor image that claims titles or rows, which files never carry.
TEST_F(BileCheckTest, ADamagedDatabaseOrCursorIsRefused) {
    PK_ID dialog = Parse("dialog C\ndatabase Db { .username \"me\"; .dbtype \"odbc\";\n"
                         "  dbcursor A { .cachesize 2; } dbcursor B { } }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID db = Find(dialog, "Db");
    ASSERT_NE(db, 0u);
    YValue one = YValueInt(1), first;
    ASSERT_EQ(YObjectGetValue(db, YA_dbcursor, nullptr, &one, &first, 0), 1);
    const PK_ID cursor = first.v.id;
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << "the file as written loads" << ErrWin();
    Drop(again);
    struct Case {
        const char* what;
        PK_ID object;
        const YClassRecord* cls;
        const char* field;
        uint32_t value;
    } cases[] = {
        {"a password marked without its record", db, &YDatabaseClassRec, "password", 1},
        {"a user name record the image does not mark", db, &YDatabaseClassRec, "username", 0},
        {"fewer cursors than the list holds", db, &YDatabaseClassRec, "cursors.count", 1},
        {"more cursors than the list holds", db, &YDatabaseClassRec, "cursors.count", 3},
        {"a cursor with rows", cursor, &YDbcursorClassRec, "rowcount", 1},
        {"a cursor with columns", cursor, &YDbcursorClassRec, "colcount", 2},
        {"a cursor marking titles", cursor, &YDbcursorClassRec, "titles", 1},
        {"a cursor marking rows", cursor, &YDbcursorClassRec, "rows", 1},
    };
    for (const Case& c : cases) {
        const size_t image = imageOfObject(bytes, c.object);
        const size_t field = fieldInImage(c.cls, c.field);
        ASSERT_NE(image, std::string::npos) << c.what;
        ASSERT_NE(field, std::string::npos) << c.what;
        std::string damaged = bytes;
        auto* at = reinterpret_cast<uint8_t*>(damaged.data()) + image + field;
        if (std::strcmp(c.field, "cursors.count") == 0) {
            at[0] = static_cast<uint8_t>(c.value);
            at[1] = 0;
        } else {
            YStore32(at, c.value);
        }
        ExpectRefused(damaged, c.what);
    }
    const size_t name = recordAt(bytes, YTag(',', 'u'));
    ASSERT_NE(name, std::string::npos);
    std::string damaged = bytes;
    auto* value = reinterpret_cast<uint8_t*>(damaged.data()) + name + 4;
    YStore32(value, YLoad32(value) + 1);
    ExpectRefused(damaged, "a user name whose length disagrees");
}

} // namespace
