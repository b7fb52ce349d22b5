// What a binary load checks of the objects it read once the file is whole: an image whose
// identifier fields disagree with the rest of the file (its own label, its parent, a counted
// reference) makes the load fail with a corrupt record and leaves nothing behind.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "file/lebytes.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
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

// The image of an object is read into its record by copied runs, moved identifiers and
// cleared ranges; that agrees with the decode field by field through the class tables, for
// every class, whatever bytes the image holds and whichever module it moves to.
using BileImageTest = BileFileTest;

// Every class of the tables and every class they derive from, once.
std::vector<const YClassRecord*> AllClasses() {
    std::vector<const YClassRecord*> classes;
    auto add = [&](const YClassRecord* c) {
        for (; c; c = c->parent)
            if (std::find(classes.begin(), classes.end(), c) == classes.end()) classes.push_back(c);
    };
    for (const YClassRecord* c : YClassTable1) add(c);
    for (const YClassRecord* c : YClassTable2) add(c);
    return classes;
}

TEST_F(BileImageTest, DecodeAgreesWithTheFieldTables) {
    struct Case {
        const char* name;
        int byte; // every image byte, or -1 for random bytes
        PK_ID module;
    } cases[] = {
        {"zeros", 0, 0},
        {"ones, identifiers kept", 0xFF, 0},
        {"ones, identifiers moved", 0xFF, YIdMake(7, 1)},
        {"random, identifiers kept", -1, 0},
        {"random, identifiers moved", -1, YIdMake(12, 1)},
    };
    std::mt19937 random(51);
    int decoded = 0;
    for (const YClassRecord* cls : AllClasses()) {
        const uint32_t size = YBileImageSize(cls);
        if (size == 0 || cls->instanceSize == 0) continue;
        SCOPED_TRACE(cls->name ? cls->name : "?");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (int round = 0; round < (c.byte < 0 ? 20 : 1); ++round) {
                std::vector<uint8_t> image(size);
                for (uint8_t& b : image) b = static_cast<uint8_t>(c.byte < 0 ? random() : c.byte);
                // Both records start from the same bytes: what no field covers stays.
                std::vector<uint8_t> passes(cls->instanceSize), fields;
                for (uint8_t& b : passes) b = static_cast<uint8_t>(random());
                fields = passes;
                YBileLoadBegin();
                if (c.module) YBileSetReadModule(c.module);
                YBileImageDecode(cls, passes.data(), image.data());
                YBileImageDecodeFields(cls, fields.data(), image.data());
                YBileLoadFinish(0);
                ASSERT_EQ(passes, fields);
                ++decoded;
            }
        }
    }
    EXPECT_GT(decoded, 100);
}

} // namespace
