// The layer's core on the engine: request paths and their parser, the name and class caches
// (eviction, move to the front, entries whose object a rule destroyed or renamed), the
// dialog slots with the flush before a switch, object paths and the failure report.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "map_fixture.h"

namespace {

constexpr PK_Attribute kCorePathsLabel = 109;

using CorePathsTest = MapTest;

// A window W holding buttons B1..Bn.
std::string corePathsButtons(const char* dialog, int n) {
    std::string text = std::string("dialog ") + dialog + "\n{\n}\nwindow W {\n";
    for (int i = 1; i <= n; ++i) text += " pushbutton B" + std::to_string(i) + " { }\n";
    return text + "}\n";
}

// A label of 31 characters: the letter, the number and filling.
std::string corePathsLabel(char letter, int i) {
    std::string label = letter + std::to_string(i);
    return label + std::string(31 - label.size(), 'x');
}

TEST_F(CorePathsTest, ParseUpperCasesNamesAndFindsTheLastSeparator) {
    struct Case {
        const char* path;
        const char* parsed;
        int separator; // its offset, -1 for none
    };
    const Case cases[] = {
        {"main.ok!visible", "Main.Ok!Visible", 7},
        {"main!a.b", "Main!A.B", 6},
        {"main", "Main", -1},
        {"", "", -1},
        {"w..x", "W..X", 2},
        {"w.", "W.", 1},
        {"w.1b!9", "W.1b!9", 4},
        {"\xe9t\xe9.\xe0la", "\xe9t\xe9.\xe0la", 3}, // bytes from 0x80 up are left as they are
    };
    for (const Case& c : cases) {
        char* separator = reinterpret_cast<char*>(1);
        ASSERT_EQ(path_parse(c.path, &separator), MAP_OK) << c.path;
        EXPECT_STREQ(map_path_buffer(), c.parsed);
        EXPECT_EQ(separator ? separator - map_path_buffer() : -1, c.separator) << c.path;
    }
    EXPECT_EQ(TakeLog(), "");
}

// Names compare as std::tolower folds them in the "C" locale: ASCII letters alike in either
// case, every other byte (the ones between 'Z' and 'a', those beyond 127) by its value.
TEST(CorePathsNames, CompareFoldsAsciiLettersOnly) {
    auto reference = [](const char* a, const char* b) {
        for (;; ++a, ++b) {
            const int ca = std::tolower(static_cast<unsigned char>(*a));
            const int cb = std::tolower(static_cast<unsigned char>(*b));
            if (ca != cb || ca == 0) return ca - cb;
        }
    };
    const char* const names[] = {"",           "a",          "A",      "title", "TITLE",
                                 "TiTlE",      "titl",       "titles", "Z",     "z",
                                 "[",          "_",          "@",      "`",     "{",
                                 "color_type", "colorcount", "\xc0",   "\xe0",  "\xff",
                                 "a\x80\x62",  "A\x80\x42",  "x1",     "X1",    "real_rowlast"};
    for (const char* a : names)
        for (const char* b : names) EXPECT_EQ(name_compare(a, b), reference(a, b)) << a << " " << b;
    for (int c = 1; c < 256; ++c) { // every byte against each case of every letter
        const char one[] = {static_cast<char>(c), 0};
        for (const char* letter : {"a", "A", "m", "M", "z", "Z"})
            EXPECT_EQ(name_compare(one, letter), reference(one, letter)) << c << " " << letter;
    }
}

TEST_F(CorePathsTest, ParseTakesAtMost1022Characters) {
    const std::string longest(1022, 'a');
    ASSERT_EQ(path_parse(longest.c_str()), MAP_OK);
    EXPECT_EQ(std::strlen(map_path_buffer()), 1022u);
    EXPECT_EQ(map_path_buffer()[0], 'A');
    EXPECT_EQ(TakeLog(), "");

    for (size_t n : {1023u, 1024u, 5000u}) {
        const std::string tooLong = std::string(n - 2, 'b') + ".%s%n";
        char* separator = reinterpret_cast<char*>(1);
        EXPECT_EQ(path_parse(tooLong.c_str(), &separator), MAP_NOTFOUND) << n;
        EXPECT_EQ(separator, nullptr);
        const std::string log = TakeLog();
        EXPECT_EQ(log.rfind("ERROR 7: Path too long, (map/m_util:", 0), 0u) << log;
    }
}

// The cache answers a path from the dialog it was resolved in, even when the current dialog
// has an object of that path too: a hit does not walk the path.
TEST_F(CorePathsTest, NameCacheKeeps100PathsMostRecentFirst) {
    const PK_ID first = LoadText(corePathsButtons("First", 101), "first.dlg");
    const PK_ID second = LoadText(corePathsButtons("Second", 3), "second.dlg");
    ASSERT_TRUE(first && second);
    dialog_make_current(first);
    PK_ID firstB[102] = {};
    for (int i = 1; i <= 100; ++i) {
        firstB[i] = Id(("w.b" + std::to_string(i)).c_str());
        ASSERT_NE(firstB[i], 0u) << i;
    }
    EXPECT_EQ(name_cache_count(), 100);
    EXPECT_EQ(Id("W.B1"), firstB[1]) << "a hit moves B1 to the front";
    firstB[101] = Id("W.B101"); // pushes out the oldest: B2
    EXPECT_EQ(name_cache_count(), 100);

    dialog_make_current(second);
    const PK_ID secondB2 = PK_DialogPathToID(second, 0, "W.B2");
    ASSERT_NE(secondB2, 0u);
    EXPECT_EQ(Id("W.B2"), secondB2) << "resolved again, in the current dialog";
    EXPECT_EQ(g_map.current_dialog, second);
    EXPECT_EQ(Id("W.B1"), firstB[1]) << "still cached";
    EXPECT_EQ(g_map.current_dialog, first) << "a hit makes its dialog current";
    EXPECT_EQ(Id("W.B3"), firstB[3]);
    EXPECT_EQ(Id("W.B101"), firstB[101]);

    name_cache_clear();
    EXPECT_EQ(name_cache_count(), 0);
}

// Object numbers are reused and a rule may destroy or rename what a path named: a hit whose
// object no longer carries the path's last label is dropped and the path resolved again.
TEST_F(CorePathsTest, StaleNameCacheEntriesAreResolvedAgain) {
    const PK_ID d = LoadText("dialog S\n{\n}\nwindow W { pushbutton B { } pushbutton C { } }\n");
    ASSERT_NE(d, 0u);
    const PK_ID b = Id("W.B"), c = Id("W.C");
    ASSERT_TRUE(b && c);

    // Renamed behind the layer's back: C now carries B's label.
    ASSERT_TRUE(EngineSet(b, kCorePathsLabel, pk_string("Old")));
    ASSERT_TRUE(EngineSet(c, kCorePathsLabel, pk_string("B")));
    EXPECT_EQ(Id("W.B"), c);
    EXPECT_EQ(Id("W.Old"), b);

    // Destroyed: the path names nothing now, then a new object of that label.
    ASSERT_TRUE(PK_Destroy(c, 1));
    EXPECT_EQ(Id("W.B"), 0u);
    ASSERT_TRUE(EngineSet(b, kCorePathsLabel, pk_string("B")));
    EXPECT_EQ(Id("W.B"), b);
    EXPECT_EQ(Id("W.Old"), 0u);
}

TEST_F(CorePathsTest, ClassCacheKeeps100ObjectsAndAnswersCodes) {
    const PK_ID d = LoadText(corePathsButtons("Classes", 101));
    ASSERT_NE(d, 0u);
    TakeLog();
    uint16_t code = 0;
    ASSERT_EQ(obj_get_class(Id("W"), &code), MAP_OK);
    EXPECT_EQ(code, map_code('W', 'N'));
    ASSERT_EQ(obj_get_class(d, &code), MAP_OK);
    EXPECT_EQ(code, map_code('D', 'I'));
    for (int i = 1; i <= 101; ++i) {
        ASSERT_EQ(obj_get_class(Id(("W.B" + std::to_string(i)).c_str()), &code), MAP_OK);
        EXPECT_EQ(code, map_code('P', 'B'));
    }
    EXPECT_EQ(class_cache_count(), 100);
    class_cache_drop(Id("W.B101"));
    EXPECT_EQ(class_cache_count(), 99);
    class_cache_drop(Id("W.B101")); // not held: nothing changes
    EXPECT_EQ(class_cache_count(), 99);
    class_cache_clear();
    EXPECT_EQ(class_cache_count(), 0);

    EXPECT_EQ(obj_get_class(0x7FFF7FFF, &code), MAP_FAILED);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to get object class, (map/", 0), 0u);
    EXPECT_EQ(class_cache_count(), 0) << "a failure is not cached";
}

// A path found only in another started dialog makes that dialog current; a pending screen
// update is flushed before each switch, and a lookup in the current dialog leaves it pending.
TEST_F(CorePathsTest, SwitchingDialogsFlushesAPendingUpdateFirst) {
    const PK_ID one = LoadText("dialog One\n{\n}\nwindow A { pushbutton P { } }\n", "one.dlg");
    const PK_ID two = LoadText("dialog Two\n{\n}\nwindow Z { pushbutton Q { } }\n", "two.dlg");
    ASSERT_TRUE(one && two);
    ASSERT_EQ(g_map.current_dialog, two);

    screen_update(1);
    EXPECT_NE(Id("Z.Q"), 0u);
    EXPECT_TRUE(screen_update_pending()) << "no switch, no flush";
    EXPECT_NE(Id("A.P"), 0u);
    EXPECT_EQ(g_map.current_dialog, one);
    EXPECT_FALSE(screen_update_pending());

    screen_update(1);
    EXPECT_NE(Id("Z.Q"), 0u) << "a cache hit made in the other dialog";
    EXPECT_EQ(g_map.current_dialog, two);
    EXPECT_FALSE(screen_update_pending());

    EXPECT_EQ(Id("Nowhere.Else"), 0u);
    EXPECT_EQ(g_map.current_dialog, two);
}

TEST_F(CorePathsTest, FiftySlotsThenDialogsStartWithoutASlot) {
    // Slot 0 holds the defaults dialog: 49 more fill the table.
    PK_ID last = 0;
    for (int i = 1; i < kMapDialogSlots; ++i) {
        const std::string name = "Fill" + std::to_string(i);
        last = LoadText("dialog " + name + "\n{\n}\nwindow W" + name + " { }\n", name + ".dlg");
        ASSERT_NE(last, 0u) << i;
        ASSERT_EQ(dialog_slot_of(last), i);
    }
    const PK_ID extra = LoadText("dialog Extra\n{\n}\nwindow X { pushbutton P { } }\n", "x.dlg");
    ASSERT_NE(extra, 0u) << "started all the same";
    EXPECT_EQ(dialog_slot_of(extra), -1);
    EXPECT_EQ(g_map.current_dialog, last);
    EXPECT_EQ(Id("X.P"), 0u) << "not reached through the slots";

    dialog_slot_free(7);
    EXPECT_EQ(g_map.dialog_slots[7], 0u);
    dialog_slot_free(0);
    EXPECT_EQ(g_map.dialog_slots[0], defaults_) << "the defaults dialog keeps its slot";
}

TEST_F(CorePathsTest, ObjectPathRunsFromTheWindowDown) {
    const PK_ID d = LoadText("dialog P\n{\n}\nwindow Main { groupbox Group {\n"
                             " groupbox Inner { pushbutton Button { } } } }\n");
    ASSERT_NE(d, 0u);
    TakeLog();
    PK_Value v{};
    ASSERT_EQ(obj_get_path(Id("Main.Group.Inner.Button"), &v), MAP_OK);
    EXPECT_STREQ(v.v.s, "Main.Group.Inner.Button");
    ASSERT_EQ(obj_get_path(Id("Main"), &v), MAP_OK);
    EXPECT_STREQ(v.v.s, "Main");
    ASSERT_EQ(obj_get_path(0, &v), MAP_OK);
    EXPECT_EQ(v.type, DT_string);
    EXPECT_STREQ(v.v.s, "");
    EXPECT_EQ(TakeLog(), "");

    // Labels of 31 characters (the longest the engine takes): 32 of them with their dots and
    // the terminating zero fill the 1024 bytes exactly; a 33rd does not fit.
    std::string text = "dialog Deep\n{\n}\nwindow " + corePathsLabel('W', 0) + " {\n";
    for (int i = 1; i <= 31; ++i) text += "groupbox " + corePathsLabel('G', i) + " {\n";
    text += "pushbutton " + corePathsLabel('C', 0) + " { }\n}\n";
    text += "pushbutton " + corePathsLabel('B', 0) + " { }\n";
    for (int i = 1; i <= 31; ++i) text += "}\n";
    const PK_ID deep = LoadText(text, "deep.dlg");
    ASSERT_NE(deep, 0u);
    std::string fits = corePathsLabel('W', 0);
    for (int i = 1; i <= 30; ++i) fits += "." + corePathsLabel('G', i);
    const std::string tooLong = fits + "." + corePathsLabel('G', 31) + "." + corePathsLabel('C', 0);
    fits += "." + corePathsLabel('B', 0);
    ASSERT_EQ(fits.size(), 1023u);
    TakeLog();
    ASSERT_EQ(obj_get_path(Find(deep, fits), &v), MAP_OK) << TakeLog();
    EXPECT_EQ(std::string(v.v.s), fits);
    const PK_ID deepest = Find(deep, tooLong); // longer than a request path may be
    ASSERT_NE(deepest, 0u);
    EXPECT_EQ(obj_get_path(deepest, &v), MAP_FAILED);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Attribute path too long, (map/m_obj:", 0), 0u);
}

// The failure line names code, message and place; the engine's errors follow, and host text
// is never taken for a format.
TEST_F(CorePathsTest, FailureReportLinesAndHostText) {
    EXPECT_EQ(map_error("map/m_set", 120, MAP_NOTFOUND, "%s", "No such object"), MAP_NOTFOUND);
    EXPECT_EQ(TakeLog(), "ERROR 7: No such object, (map/m_set:120)\n");

    const char* host = "Main.%s%n%d!x";
    EXPECT_EQ(map_error("map/m_set", 7, MAP_UNDEFINED, "Undefined attribute %s", host), 8);
    EXPECT_EQ(TakeLog(), "ERROR 8: Undefined attribute Main.%s%n%d!x, (map/m_set:7)\n");

    // After an engine failure: one line per entry of the engine's error stack.
    PK_Value v = pk_int(1);
    EXPECT_FALSE(PK_SetValue(0x7FFF7FFF, 1, 0, &v, 0));
    PK_ErrorCode codes[32] = {};
    const int n = PK_QueryError(codes, 32, 0);
    ASSERT_GE(n, 1);
    map_error("map/m_obj", 3, MAP_FAILED, "%s", "Unable to set visible attribute");
    const std::string log = TakeLog();
    EXPECT_EQ(log.rfind("ERROR 1: Unable to set visible attribute, (map/m_obj:3)\n", 0), 0u);
    size_t lines = 0;
    for (size_t at = log.find("\n> "); at != std::string::npos; at = log.find("\n> ", at + 1))
        ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(n)) << log;
}

} // namespace
