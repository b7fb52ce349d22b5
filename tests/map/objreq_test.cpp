// The object requests GET, SET, NEW and DEL on the engine: engine attributes by name,
// user-defined ones, objects as paths, the first/next walk, objects and dialogs made and
// deleted with their slots and caches, the value conversions and the engine attribute table.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_new.h"
#include "map/m_set.h"
#include "map/m_util.h"
#include "map_fixture.h"
#include "object/core/types.h"

namespace objreq_test {

// The second dialog that each ObjReqTest loads, placed in slot 1 after defaults. It holds a
// dialog-level Bar, a model Proto for NEW, a window Main with a title, the user attribute Foo and
// the buttons Ok and Cancel, and an empty window Second.
constexpr const char* kOther = "dialog Other\n"
                               "{\n"
                               "    integer Bar := 7;\n"
                               "}\n"
                               "model pushbutton Proto { .text \"Proto\"; }\n"
                               "window Main\n"
                               "{\n"
                               "    .title \"Main title\";\n"
                               "    integer Foo := 3;\n"
                               "    pushbutton Ok { .text \"Ok\"; }\n"
                               "    pushbutton Cancel { }\n"
                               "}\n"
                               "window Second { }\n";

// A reply as one comparable text: "rc kind value" and the first ERROR line written.
std::string Reply(int rc, const map_value& v, const std::string& log) {
    // The value part is added only for MAP_INT and MAP_STRING, so Set, which passes an empty
    // value, gives the code and the error alone.
    std::string text = std::to_string(rc);
    if (v.kind == MAP_INT) text += " int " + std::to_string(v.integer);
    if (v.kind == MAP_STRING) text += " string \"" + std::string(v.string) + "\"";
    // Only the first ERROR line counts, cut before its ", (" tail. If that tail is missing, find
    // gives npos, and substr then keeps the rest of the log.
    const size_t error = log.find("ERROR ");
    if (error != std::string::npos)
        text += " | " + log.substr(error, log.find(", (", error) - error);
    return text;
}

// The log without the failure reports: the trace lines alone.
std::string Traces(const std::string& log) {
    std::string kept;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(at, end - at);
        // A line is dropped when it starts with "ERROR " or "> ". The last line is kept even
        // without a trailing newline, because end falls back to the log's size.
        if (line.rfind("ERROR ", 0) != 0 && line.rfind("> ", 0) != 0) kept += line;
        at = end;
    }
    return kept;
}

class ObjReqTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        // Other becomes current once it starts. Its load log is dropped so that each test's first
        // request sees an empty log.
        other_ = LoadText(kOther);
        ASSERT_NE(other_, 0u);
        TakeLog();
    }
    std::string Get(const char* path) {
        map_value v;
        const int rc = pk_dlg_get(path, &v);
        // The log is taken right after each request, so a reply shows only the error that this
        // request wrote.
        return Reply(rc, v, TakeLog());
    }
    std::string Set(const char* path, const map_value& value) {
        const int rc = pk_dlg_set(path, value);
        return Reply(rc, {}, TakeLog());
    }
    // The parent the engine holds (the value record is packed: copied out).
    static PK_ID ParentOf(PK_ID object) {
        const PK_ID parent = EngineGet(object, 4).v.id;
        return parent;
    }
    PK_ID other_ = 0;
};

// Requests in order, each with its reply and failure line.
struct Step {
    const char* op; // "get" or "set"
    const char* path;
    map_value value;
    // The expected Reply text, return code first.
    const char* reply;
};

TEST_F(ObjReqTest, EngineAndUserAttributesThroughTheBang) {
    // The rows share state and run in order. The set of Main!title to "New" is what the next get
    // reads, and foo set to 9 reads back as Foo. A get on a bare object answers 7 while a set on
    // it answers 1; unknown names answer 8 and type mismatches on set answer 1.
    const Step steps[] = {
        {"get", "Main!title", {}, "0 string \"Main title\""},
        {"get", "main!TITLE[0]", {}, "0 string \"Main title\""},
        {"get", "Main!foo", {}, "0 int 3"}, // ".Foo": the first letter upper-cased
        {"get", "Other!Bar", {}, "0 int 7"},
        // The dialog knows the name, Main has no such member.
        {"get", "Main!Bar", {}, "8 | ERROR 8: Unable to get (udef) native attribute"},
        {"get", "Main!Nosuch", {}, "8 | ERROR 8: Unknown (udef) native attribute"},
        // Not a number that fits: the whole text is the name.
        {"get", "Main!Foo[x]", {}, "8 | ERROR 8: Unknown (udef) native attribute"},
        {"get", "Main!Foo[4294967297]", {}, "8 | ERROR 8: Unknown (udef) native attribute"},
        {"get", "Main!Foo[1", {}, "8 | ERROR 8: Unknown (udef) native attribute"},
        {"get", "Main!Foo[1]", {}, "8 | ERROR 8: Unable to get (udef) native attribute"},
        {"get", "Main", {}, "7 | ERROR 7: No attribute"},
        {"set", "Main", map_int(1), "1 | ERROR 1: No attribute"},
        {"get", "Nowhere!title", {}, "7 | ERROR 7: No such object"},
        {"set", "Nowhere!title", map_string("x"), "7 | ERROR 7: No such object"},
        {"set", "Main!title", map_string("New"), "0"},
        {"get", "Main!title", {}, "0 string \"New\""},
        {"set", "Main!title", map_int(5), "1 | ERROR 1: Bad attribute type, STRING expected"},
        {"set", "Main!visible", map_string("yes"),
         "1 | ERROR 1: Bad attribute type, INTEGER expected"},
        {"set", "Main!xleft", {}, "1 | ERROR 1: Bad attribute type, INTEGER expected"},
        {"set", "Main!class", map_int(5), "1 | ERROR 1: Unexpected data type"},
        {"set", "Main!foo", map_int(9), "0"},
        {"get", "Main!Foo", {}, "0 int 9"},
        {"set", "Main!Foo", map_string("s"), "8 | ERROR 8: Unable to set (udef) native attribute"},
        {"set", "Main!Nosuch", map_int(1), "8 | ERROR 8: Unknown (udef) native attribute"},
        {"get", "!nosuch", {}, "8 | ERROR 8: Undefined global attribute"},
    };
    for (const Step& s : steps) {
        // Any op other than "get" runs as a set with the row's value; gets ignore the value.
        const bool get = std::strcmp(s.op, "get") == 0;
        EXPECT_EQ(get ? Get(s.path) : Set(s.path, s.value), s.reply) << s.op << " " << s.path;
    }
}

TEST_F(ObjReqTest, ObjectValuesTravelAsPaths) {
    // Object values go as paths both ways: reading parent gives a name, and setting it to "second"
    // moves Ok under Second. Case in the given path does not matter.
    EXPECT_EQ(Get("Main.Ok!parent"), "0 string \"Main\"");
    EXPECT_EQ(Get("Main!parent"), "0 string \"Other\"");
    EXPECT_EQ(Set("Main.Ok!parent", map_string("second")), "0");
    // After the move, Ok is reached as Second.Ok, so its path follows its parent.
    const PK_ID ok = Id("Second.Ok");
    ASSERT_NE(ok, 0u);
    EXPECT_EQ(ParentOf(ok), Id("Second"));
    // By number as well.
    EXPECT_EQ(Set("Second.Ok!parent", map_int(static_cast<int32_t>(Id("Main")))), "0");
    EXPECT_EQ(ParentOf(ok), Id("Main"));
    // An unknown path answers 7 and an empty value answers 1. Neither moves Ok, which stays where
    // the numeric set put it.
    EXPECT_EQ(Set("Main.Ok!parent", map_string("Nowhere")), "7 | ERROR 7: No such object");
    EXPECT_EQ(Set("Main.Ok!parent", {}), "1 | ERROR 1: Unexpected data type");
    EXPECT_EQ(ParentOf(ok), Id("Main"));
}

TEST_F(ObjReqTest, SetTracesItsRequestAndTheEngineCall) {
    // At level 2 each request and its engine call are traced, the failing get included. Traces
    // strips the ERROR and "> " lines so only these four lines remain.
    drv_set_trace_level(2);
    map_value v;
    EXPECT_EQ(pk_dlg_get("Main!title[2]", &v), MAP_FAILED);
    // Format specifiers in the value travel as plain characters, and the later get returns them
    // unchanged.
    EXPECT_EQ(pk_dlg_set("Main!title", map_string("%s%n")), MAP_OK);
    EXPECT_EQ(Traces(TakeLog()), "pk_dlg_get(Main!title[2], ...)\n"
                                 "get_native(... ,attr=Title, idx=2, ...)\n"
                                 "pk_dlg_set(Main!title, ...)\n"
                                 "set_native(... ,attr=Title, idx=0, ...)\n");
    EXPECT_EQ(Get("Main!title"), "0 string \"%s%n\"");
    // At level 1 a successful get writes nothing to the log.
    drv_set_trace_level(1);
    EXPECT_EQ(pk_dlg_get("Main!title", &v), MAP_OK);
    EXPECT_EQ(TakeLog(), "");
}

// The walk covers every started dialog's children, slot by slot, then answers "".
TEST_F(ObjReqTest, FirstAndNextWalkTheStartedDialogs) {
    // The first answer comes from .first and the rest from successive .next calls. The two
    // trailing "" show that the end keeps answering the empty string.
    const char* const walk[] = {"QvPopup", "Main", "Second", "", ""};
    EXPECT_EQ(Get(".first"), "0 string \"QvPopup\"");
    for (size_t i = 1; i < std::size(walk); ++i)
        EXPECT_EQ(Get(".next"), "0 string \"" + std::string(walk[i]) + "\"") << i;
    // .first in any case starts the walk again from slot 0.
    EXPECT_EQ(Get(".FIRST"), "0 string \"QvPopup\"") << "first starts again";
    EXPECT_EQ(Get(".next"), "0 string \"Main\"");

    // The walked dialog goes: the walk starts again instead of reading a dead dialog.
    ASSERT_EQ(pk_dlg_del("Other"), MAP_OK);
    // Once Other is deleted, .next restarts at the first child in slot 0 and ends at once, since
    // only defaults remains. An index on .first still gives the first child.
    EXPECT_EQ(Get(".next"), "0 string \"QvPopup\"");
    EXPECT_EQ(Get(".next"), "0 string \"\"");
    EXPECT_EQ(Get(".first[1]"), "0 string \"QvPopup\"");
}

TEST_F(ObjReqTest, NewFromAModel) {
    drv_set_trace_level(2);
    // "main.copy" makes Main.Copy under Main, so case in the parent and in the new label is not
    // kept as typed. The copy takes the model's text.
    ASSERT_EQ(pk_dlg_new("main.copy", "Proto"), MAP_OK) << TakeLog();
    // rfind at position 0 checks that the log begins with the request's trace line.
    EXPECT_EQ(TakeLog().rfind("pk_dlg_new(main.copy, Proto)\n", 0), 0u);
    const PK_ID copy = Id("Main.Copy");
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(ParentOf(copy), Id("Main"));
    EXPECT_EQ(Get("Main.Copy!text"), "0 string \"Proto\"");
    EXPECT_EQ(Id("Copy"), copy) << "cached under its label alone";

    // An unknown model answers MAP_BAD with error 11, and a missing parent answers MAP_FAILED with
    // error 1. Neither leaves an object behind.
    EXPECT_EQ(pk_dlg_new("Main.X", "Nothing"), MAP_BAD);
    EXPECT_NE(TakeLog().find("ERROR 11: Unable to locate model"), std::string::npos);
    EXPECT_EQ(pk_dlg_new("Nowhere.X", "Proto"), MAP_FAILED);
    EXPECT_NE(TakeLog().find("ERROR 1: No such parent object"), std::string::npos);
    EXPECT_EQ(Id("Main.X"), 0u);
}

TEST_F(ObjReqTest, DelObjectsClearsTheCaches) {
    const PK_ID ok = Id("Main.Ok");
    ASSERT_NE(ok, 0u);
    uint16_t code = 0;
    // Reading the class puts an entry in the class cache, so the delete has something there to
    // clear.
    ASSERT_EQ(obj_get_class(ok, &code), MAP_OK);
    ASSERT_GT(name_cache_count(), 0);
    // last_do_window names Main, a window other than the one deleted, so it must survive the
    // delete.
    g_map.last_do_window = Id("Main");

    EXPECT_EQ(pk_dlg_del("main.ok"), MAP_OK) << TakeLog();
    EXPECT_EQ(name_cache_count(), 0);
    EXPECT_EQ(class_cache_count(), 0);
    EXPECT_EQ(Id("Main.Ok"), 0u);
    EXPECT_EQ(g_map.last_do_window, Id("Main")) << "another window was deleted";

    // A second delete of the same path finds nothing.
    EXPECT_EQ(pk_dlg_del("Main.Ok"), MAP_FAILED);
    EXPECT_NE(TakeLog().find("ERROR 1: No such object"), std::string::npos);
}

TEST_F(ObjReqTest, DelOfTheLastWindowStopsItsDialog) {
    ASSERT_EQ(g_map.dialog_slots[1], other_);
    const PK_ID second = Id("Second");
    // Deleting Main leaves Second, so Other keeps slot 1 and stays current.
    EXPECT_EQ(pk_dlg_del("Main"), MAP_OK) << TakeLog();
    EXPECT_EQ(g_map.dialog_slots[1], other_) << "Second is left";
    EXPECT_EQ(g_map.current_dialog, other_);
    // Points last_do_window at Second so the test can see it cleared when the dialog goes.
    g_map.last_do_window = second;
    // At level 1 the deletion's only log line names the freed slot.
    drv_set_trace_level(1);
    TakeLog();
    // Second is Other's last window. Deleting it removes the dialog, empties slot 1, makes
    // defaults current, clears last_do_window and drops Other's name.
    EXPECT_EQ(pk_dlg_del("Second"), MAP_OK);
    EXPECT_EQ(TakeLog(), "del_dialog(): delete slot #1\n");
    EXPECT_EQ(g_map.dialog_slots[1], 0u);
    EXPECT_EQ(g_map.current_dialog, defaults_);
    EXPECT_EQ(g_map.last_do_window, 0u);
    EXPECT_EQ(Id("Other"), 0u);
}

// A window named like the popup template does not keep its dialog.
TEST_F(ObjReqTest, ThePopupWindowIsNoLastWindow) {
    // Third holds a window named QvPopup and one named Only, and it is loaded into slot 2.
    const PK_ID third =
        LoadText("dialog Third\n{\n}\nwindow QvPopup { }\nwindow Only { }\n", "third.dlg");
    ASSERT_EQ(g_map.dialog_slots[2], third);
    g_map.last_do_window = Id("Main");
    // Deleting Only stops Third although its QvPopup window remains. Other in slot 1 and its Main
    // are untouched.
    EXPECT_EQ(pk_dlg_del("Only"), MAP_OK) << TakeLog();
    EXPECT_EQ(g_map.dialog_slots[2], 0u);
    EXPECT_EQ(g_map.dialog_slots[1], other_);
    EXPECT_EQ(g_map.last_do_window, 0u) << "a dialog was deleted";
    EXPECT_NE(Id("Main"), 0u);
}

// Only the deletion of a window looks for the dialog's last window.
TEST_F(ObjReqTest, DelOfAnotherObjectKeepsAWindowlessDialog) {
    // Vars holds two variables and no window at all.
    const PK_ID vars = LoadText("dialog Vars\n{\n}\nvariable integer N := 1;\n"
                                "variable integer M := 2;\n",
                                "vars.dlg");
    ASSERT_EQ(g_map.dialog_slots[2], vars);
    // Deleting the variable N keeps Vars in slot 2, along with its other variable M.
    EXPECT_EQ(pk_dlg_del("N"), MAP_OK) << TakeLog();
    EXPECT_EQ(g_map.dialog_slots[2], vars);
    EXPECT_NE(Id("M"), 0u);
}

TEST_F(ObjReqTest, DelOfDialogs) {
    // Deleting the defaults dialog by name answers MAP_OK but keeps it in slot 0 together with
    // QvPopup. The name cache is still emptied.
    EXPECT_EQ(pk_dlg_del("QvDefaults"), MAP_OK);
    EXPECT_EQ(g_map.dialog_slots[0], defaults_);
    EXPECT_EQ(name_cache_count(), 0);
    EXPECT_NE(Id("QvPopup"), 0u) << "the defaults dialog stays";

    ASSERT_NE(Id("Main"), 0u); // Other becomes current
    // Deleting Other frees slot 1, makes defaults current and makes Main unreachable.
    EXPECT_EQ(pk_dlg_del("Other"), MAP_OK);
    EXPECT_EQ(g_map.dialog_slots[1], 0u);
    EXPECT_EQ(g_map.current_dialog, defaults_);
    EXPECT_EQ(Id("Main"), 0u);
    // The freed slot is taken again.
    const PK_ID again = LoadText(kOther, "again.dlg");
    EXPECT_EQ(g_map.dialog_slots[1], again);
}

// The emulated classes' rows: these run once the class tables stand.
class ObjReqEmulatedTest : public ObjReqTest {
  protected:
    void SetUp() override {
        ObjReqTest::SetUp();
        const native_class* cls = nullptr;
        // GTEST_SKIP inside SetUp skips the body of every test in this class when the class lookup
        // fails or the common table is empty.
        if (native_class_by_code(map_code('P', 'B'), &cls) != MAP_OK || common_attr_table().empty())
            GTEST_SKIP() << "the emulated class tables are not linked in";
    }
};

TEST_F(ObjReqEmulatedTest, CommonAttributesAndTheirCodes) {
    // A dot names a common attribute and a bang an engine one. Both reach the same width: w set to
    // 40 reads back as W and as !width. Setting class or first answers "Internal error", and fgc
    // accepts a number but reads back 0. Once id is set to "okay", the object is found only as
    // Main.Okay, with its label capitalised.
    const Step steps[] = {
        {"get", "Main.Ok.nosuch", {}, "8 | ERROR 8: Undefined attribute"},
        {"set", "Main.Ok.nosuch", map_int(1), "1 | ERROR 1: Undefined attribute"},
        {"get", "Main.content[3", {}, "8 | ERROR 8: Undefined attribute"},
        {"get", "Main.Ok.class", {}, "0 string \"PushButton\""},
        {"get", "Main.class", {}, "0 string \"Dialog\""},
        {"set", "Main.Ok.class", map_string("x"), "1 | ERROR 1: Internal error"},
        {"set", "Main.Ok.first", map_string("x"), "1 | ERROR 1: Internal error"},
        {"set", "Main.Ok.fgc", map_int(12), "0"},
        {"get", "Main.Ok.fgc", {}, "0 int 0"},
        {"set", "Main.Ok.fgc", map_string("red"),
         "1 | ERROR 1: Bad attribute type, INTEGER expected"},
        {"get", "Main.Ok.id", {}, "0 string \"Ok\""},
        {"get", "Main.first", {}, "0 string \"Main.Ok\""},
        {"get", "Main.Ok.next", {}, "0 string \"Main.Cancel\""},
        {"get", "Main.Cancel.next", {}, "0 string \"\""},
        {"set", "Main.Ok.w", map_int(40), "0"},
        {"get", "Main.Ok.W", {}, "0 int 40"},
        {"get", "Main.Ok!width", {}, "0 int 40"},
        {"set", "Main.Ok.visible", map_int(0), "0"},
        {"get", "Main.Ok.visible", {}, "0 int 0"},
        {"set", "Main.Ok.id", map_string("okay"), "0"},
        {"get", "Main.Okay!label", {}, "0 string \"Okay\""},
        {"get", "Main.Ok.id", {}, "7 | ERROR 7: No such object"},
    };
    for (const Step& s : steps) {
        const bool get = std::strcmp(s.op, "get") == 0;
        EXPECT_EQ(get ? Get(s.path) : Set(s.path, s.value), s.reply) << s.op << " " << s.path;
    }
}

// In the defaults dialog x and y of an object directly in a window, or in a group box with
// a border, are stored one lower; anywhere else as given.
TEST_F(ObjReqEmulatedTest, DefaultsDialogOriginCountsFromOne) {
    // Puts a button B straight in the defaults window, a group box G and a button In inside G.
    // Class names match in any case.
    ASSERT_EQ(pk_dlg_new("QvPopup.B", "pushbutton"), MAP_OK) << TakeLog();
    ASSERT_EQ(pk_dlg_new("QvPopup.G", "GroupBox"), MAP_OK) << TakeLog();
    ASSERT_EQ(pk_dlg_new("QvPopup.G.In", "PushButton"), MAP_OK) << TakeLog();
    // For QvPopup.B.x, the value 5 is stored as 4, 1 as 0, 0 stays 0 and -3 stays -3. Inside G, y
    // is lowered only when G's border is 1. QvPopup.x itself, the bang path and Main.Ok in another
    // dialog store the value as given. attr is the engine attribute read back to get stored.
    const struct {
        const char* path;
        int32_t border; // of QvPopup.G
        int32_t value;
        PK_Attribute attr;
        int32_t stored;
    } cases[] = {
        {"QvPopup.B.x", 0, 5, 21, 4},     {"QvPopup.B.y", 0, 5, 25, 4},
        {"QvPopup.B.x", 0, 1, 21, 0},     {"QvPopup.B.x", 0, 0, 21, 0},
        {"QvPopup.B.x", 0, -3, 21, -3},   {"QvPopup.G.In.y", 1, 5, 25, 4},
        {"QvPopup.G.In.y", 0, 5, 25, 5},  {"QvPopup.x", 0, 5, 21, 5},
        {"QvPopup.B!xleft", 0, 5, 21, 5}, {"Main.Ok.x", 0, 5, 21, 5},
    };
    const PK_ID group = Id("QvPopup.G");
    for (const auto& c : cases) {
        // G's border is set before every row, though only the G.In rows depend on it.
        ASSERT_TRUE(EngineSet(group, 51, pk_int(c.border)));
        EXPECT_EQ(Set(c.path, map_int(c.value)), "0") << c.path;
        std::string object = c.path;
        // The object is the path before the last '.' or '!': "QvPopup.G.In.y" gives
        // "QvPopup.G.In".
        object.resize(object.find_last_of(".!"));
        const int32_t stored = EngineGet(Id(object.c_str()), c.attr).v.i;
        EXPECT_EQ(stored, c.stored) << c.path << " " << c.value;
    }
    // B's x was last set through !xleft to 5 with nothing subtracted, and the dot read gives that
    // 5 back unchanged, with nothing added.
    EXPECT_EQ(Get("QvPopup.B.x"), "0 int 5") << "read back as stored";
}

TEST_F(ObjReqEmulatedTest, NewByClassName) {
    // The class name matches in any case, and the new label comes out capitalised: "fresh" is
    // found as Fresh.
    ASSERT_EQ(pk_dlg_new("Main.fresh", "PUSHBUTTON"), MAP_OK) << TakeLog();
    EXPECT_EQ(Get("Main.Fresh.class"), "0 string \"PushButton\"");
    EXPECT_EQ(ParentOf(Id("Main.Fresh")), Id("Main"));
    // A bare label goes into the defaults dialog, which becomes current.
    ASSERT_EQ(pk_dlg_new("lone", "dialog"), MAP_OK) << TakeLog();
    EXPECT_EQ(g_map.current_dialog, defaults_);
    // Lone's parent is the defaults dialog itself.
    EXPECT_EQ(ParentOf(Id("Lone")), defaults_);
    EXPECT_EQ(Get("Lone.class"), "0 string \"Dialog\"");
}

// Engine values the host receives: numbers, text, object paths, else nothing.
TEST_F(ObjReqTest, ValuesToTheHost) {
    const struct {
        PK_Value value;
        const char* reply;
    } cases[] = {
        {pk_bool(true), "0 int 1"},
        {pk_int(-4), "0 int -4"},
        {pk_int(7, DT_enum), "0 int 7"},
        {pk_int(3, DT_scope), "0 int 3"},
        {pk_int(12, DT_attribute), "0 int 12"},
        {pk_string("t"), "0 string \"t\""},
        {pk_string(nullptr), "0 string \"\""},
        {pk_object(Id("Main.Ok")), "0 string \"Main.Ok\""},
        {pk_object(Id("Main"), DT_text), "0 string \"Main\""},
        {pk_object(0), "0 string \"\""},
        {pk_int(9, DT_pointer), "0"},
        {pk_int(9, DT_index), "0"},
        {pk_void(), "0"},
    };
    for (const auto& c : cases) {
        // out starts as int 99, so the rows that reply "0" alone show that value_to_wire replaced
        // out with a value that is neither int nor string. The null string and object 0 both
        // answer "", and true answers 1.
        map_value out = map_int(99);
        const int rc = value_to_wire(c.value, &out);
        // The streamed type number names the failing row.
        EXPECT_EQ(Reply(rc, out, TakeLog()), c.reply) << int{c.value.type};
    }
}

// Host values taken for each engine datatype.
TEST_F(ObjReqTest, ValuesFromTheHost) {
    const PK_ID main = Id("Main");
    // Lower case on purpose: the row for type 42 resolves it to Main's id regardless of case.
    const std::string mainPath = "main";
    const struct {
        PK_Type type;
        map_value value;
        int rc;
        PK_Type type_out;
        int32_t integer; // the payload of a number or an object
        const char* error;
    } cases[] = {
        {DT_anyvalue, map_int(5), 0, DT_integer, 5, ""},
        {DT_anyvalue, map_string("s"), 0, DT_string, 0, ""},
        {DT_anyvalue, {}, 1, DT_void, 0, "Unexpected data type"},
        {DT_boolean, map_int(7), 0, DT_boolean, 1, ""},
        {DT_boolean, map_int(0), 0, DT_boolean, 0, ""},
        {DT_boolean, map_string("1"), 1, DT_void, 0, "Bad attribute type, INTEGER expected"},
        {DT_integer, map_int(-3), 0, DT_integer, -3, ""},
        {DT_integer, {}, 1, DT_void, 0, "Bad attribute type, INTEGER expected"},
        {DT_string, map_string("s"), 0, DT_string, 0, ""},
        {DT_string, map_int(1), 1, DT_void, 0, "Bad attribute type, STRING expected"},
        {DT_enum, map_int(4), 0, DT_enum, 4, ""},
        {DT_scope, {}, 0, DT_scope, 0, ""},
        {DT_event, map_string("x"), 1, DT_void, 0, "Bad attribute type, INTEGER expected"},
        {DT_class, map_int(1), 1, DT_void, 0, "Unexpected data type"},
        {DT_pointer, map_int(1), 1, DT_void, 0, "Unexpected data type"},
        {DT_void, map_int(1), 1, DT_void, 0, "Unexpected data type"},
        {DT_instance, map_int(static_cast<int32_t>(main)), 0, DT_instance,
         static_cast<int32_t>(main), ""},
        {42, map_string(mainPath.c_str()), 0, 42, static_cast<int32_t>(main), ""},
        {33, map_string("Main.Nowhere"), 7, DT_void, 0, "No such object"},
        {43, map_int(1), 1, DT_void, 0, "Unexpected data type"},
    };
    for (const auto& c : cases) {
        // out starts as int 99, so every failing row must have set it to void to pass the type_out
        // check.
        PK_Value out = pk_int(99);
        EXPECT_EQ(value_from_wire(c.type, c.value, &out), c.rc) << int{c.type};
        EXPECT_EQ(out.type, c.type_out) << int{c.type};
        const std::string log = TakeLog();
        // An empty expected error is found in any log, so this check matters only for rows with a
        // message. The next check then requires the log to be empty exactly when no message is
        // expected.
        EXPECT_EQ(log.find(c.error) != std::string::npos, true) << log;
        EXPECT_EQ(log.empty(), !*c.error) << int{c.type};
        // Strings are compared by content. Other successful rows are compared by payload read as
        // int32, which for object types is the id.
        if (c.type_out == DT_string) {
            EXPECT_STREQ(out.v.s, c.value.string);
        } else if (c.rc == 0) {
            const int32_t payload = out.v.i;
            EXPECT_EQ(payload, c.integer) << int{c.type};
        }
    }
    // An integer argument stays an integer, a string keeps its text, and an empty value becomes
    // void.
    EXPECT_EQ(value_argument(map_int(3)).type, DT_integer);
    EXPECT_STREQ(value_argument(map_string("a")).v.s, "a");
    EXPECT_EQ(value_argument({}).type, DT_void);
}

// Every row names the engine's own attribute by its own name and number.
TEST(ObjReqTable, EngineAttributeTableMatchesTheEngine) {
    const auto table = engine_attr_table();
    ASSERT_EQ(table.size(), 225u);
    std::set<std::string> names;
    for (const native_attr& row : table) {
        // Every row's number must be known to the engine, and the engine's name must be the row's
        // name with a leading dot.
        const char* engine = YAttributeName(row.attr);
        ASSERT_NE(engine, nullptr) << row.name;
        EXPECT_EQ(std::string(engine), "." + std::string(row.name)) << row.attr;
        EXPECT_EQ(row.own, 0) << row.name;
        EXPECT_NE(row.type, 0) << row.name;
        // Lower-cased copy for the case-blind uniqueness check.
        std::string lower;
        for (const char* c = row.name; *c; ++c)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        // Unique without regard to case: the first match of the linear search is the only one.
        EXPECT_TRUE(names.insert(lower).second) << row.name;
        // Looking a row up by its own name returns that same row, so no earlier row shadows it.
        EXPECT_EQ(engine_attr_find(row.name), &row);
    }
    // Lookups ignore case, as "TITLE" shows, and need the whole name, as "titl" shows.
    EXPECT_EQ(engine_attr_find("TITLE")->attr, 13u);
    EXPECT_EQ(engine_attr_find("x")->attr, 19u);
    EXPECT_EQ(engine_attr_find("value")->type, DT_anyvalue);
    EXPECT_EQ(engine_attr_find("nosuch"), nullptr);
    EXPECT_EQ(engine_attr_find("titl"), nullptr);

    // first and next, used by the walk test, live in this separate global table rather than in the
    // engine table.
    const auto global = global_attr_table();
    ASSERT_EQ(global.size(), 2u);
    EXPECT_STREQ(global[0].name, "first");
    EXPECT_EQ(global[0].own, 6);
    EXPECT_STREQ(global[1].name, "next");
    EXPECT_EQ(global[1].own, 7);
}

} // namespace objreq_test
