// The list box as the host drives it: its lines as one text, the active line as a cursor,
// lines added, inserted and deleted, files read and written, the line-count cache; the same
// rows on a pop-up text; the class tables and the class-name lookups.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_set.h"
#include "map/m_util.h"
#include "map_fixture.h"

namespace lstbox_test {

// Engine attribute numbers the tests use to read and write list rows straight through EngineGet
// and EngineSet, around the class hooks, so they can check or disturb what the hooks left behind.
constexpr PK_Attribute kActiveitem = 38, kItemcount = 52, kContent = 86, kTopitem = 101,
                       kUserdata = 124;

// Each case gets a fresh dialog with two list boxes, each declaring an integer QvActiveline, and
// list_ holds the first; tests that need other objects pass their id to the helpers.
class ListBoxTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_NE(LoadText("dialog L\n{\n}\nwindow Main\n{\n"
                           "  listbox List { integer QvActiveline := 0; }\n"
                           "  listbox Other { integer QvActiveline := 0; }\n}\n"),
                  0u);
        list_ = Id("Main.List");
        ASSERT_NE(list_, 0u);
        // Drains what loading logged, so a test's later checks that the log is empty only see its
        // own calls.
        TakeLog();
    }

    // Through the descriptor's hooks, as the mapping layer calls them for a row.
    int Get(const char* name, PK_Value* out, int index = 0, PK_ID object = 0,
            const native_class& cls = native_lstbox) {
        // The row is looked up by name without regard to case. A missing row answers -1, which no
        // hook returns, so it cannot pass for a real result code.
        const native_attr* row = native_attr_find(cls.attrs, name);
        EXPECT_NE(row, nullptr) << name;
        if (!row) return -1;
        *out = pk_void();
        // An object of 0 means list_, so the same helper drives the default list and objects named
        // by the caller, such as the many lists in the cache test.
        return cls.get(object ? object : list_, row->attr, row->own, index, out);
    }
    int Set(const char* name, PK_Value value, int index = 0, PK_ID object = 0,
            const native_class& cls = native_lstbox) {
        const native_attr* row = native_attr_find(cls.attrs, name);
        EXPECT_NE(row, nullptr) << name;
        if (!row) return -1;
        return cls.set(object ? object : list_, row->attr, row->own, index, &value);
    }
    int SetText(const char* name, const char* text, int index = 0) {
        return Set(name, pk_string(text), index);
    }
    int32_t GetInt(const char* name, int index = 0) {
        PK_Value v{};
        // Fails the test on any code but 0 and prints the log to show why, but still returns the
        // integer slot so one bad row does not stop the case.
        EXPECT_EQ(Get(name, &v, index), 0) << name << TakeLog();
        EXPECT_EQ(v.type, DT_integer) << name;
        return v.v.i;
    }
    std::string GetText(const char* name, int index = 0) {
        PK_Value v{};
        EXPECT_EQ(Get(name, &v, index), 0) << name << TakeLog();
        // "(none)" marks a non-string answer, so an empty text and a missing one compare
        // differently.
        return v.type == DT_string && v.v.s ? v.v.s : "(none)";
    }
    static int32_t IntOf(const PK_Value& v) { return v.v.i; }
    static const char* StringOf(const PK_Value& v) { return v.type == DT_string ? v.v.s : ""; }
    static int32_t EngineInt(PK_ID object, PK_Attribute attr, int index = 0) {
        return IntOf(EngineGet(object, attr, index));
    }
    // Empties the line-count cache as the screen flush does.
    static void Flush() { native_lstbox.update(0); }

    // The list's lines as the engine holds them.
    std::vector<std::string> Lines(PK_ID object = 0) {
        const PK_ID o = object ? object : list_;
        std::vector<std::string> lines;
        const PK_Value n = EngineGet(o, kItemcount);
        // Engine items are numbered from 1 through the item count, and each one's text is the
        // content attribute at that index.
        for (int32_t i = 1; i <= n.v.i; ++i) lines.push_back(EngineString(o, kContent, i));
        return lines;
    }
    void Fill(const char* text, int32_t active) {
        // The text goes in through the hook, so the line-count cache learns the count. The active
        // item is then set in the engine directly, as a 1-based number where 0 means no active
        // line.
        ASSERT_EQ(SetText("content", text), 0) << TakeLog();
        ASSERT_TRUE(EngineSet(list_, kActiveitem, pk_int(active)));
        TakeLog();
    }

    PK_ID list_ = 0;
};

using Texts = std::vector<std::string>;

TEST_F(ListBoxTest, ContentSetSplitsTheTextIntoLines) {
    const struct {
        const char* text;
        Texts lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"", {}},
        {"a\rdropped\n\nc", {"a", "", "c"}},
        {"\n", {""}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Five lines first, so every case must replace the old list, shrinking it, rather than add
        // to it.
        Fill("x\ny\nz\nw\nv\n", 1);
        ASSERT_EQ(SetText("content", c.text), 0) << TakeLog();
        EXPECT_EQ(Lines(), c.lines);
        // The first vheight comes from the count the content write cached. After Flush the same
        // number must come from the engine, so the cache and the engine agree.
        EXPECT_EQ(GetInt("vheight"), static_cast<int32_t>(c.lines.size()));
        Flush();
        EXPECT_EQ(GetInt("vheight"), static_cast<int32_t>(c.lines.size())) << "from the engine";
    }
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ListBoxTest, ContentReadsBackAsOneTextAndMeasures) {
    EXPECT_EQ(GetText("content"), "");
    EXPECT_EQ(GetInt("length"), 0);
    EXPECT_EQ(GetInt("vwidth"), 0);
    EXPECT_EQ(GetInt("cy"), 0);
    EXPECT_EQ(Set("cy", pk_int(0)), 0) << "an empty list takes cy 0";
    EXPECT_EQ(TakeLog(), "");

    Fill("a\nb\n", 0);
    // A read joins the lines with a newline after each, the last included. Two one-letter lines
    // give "a\nb\n", length 4.
    EXPECT_EQ(GetText("content"), "a\nb\n");
    EXPECT_EQ(GetInt("length"), 4);
    Fill("abc\n\nlongest\nx", 3);
    EXPECT_EQ(GetText("content"), "abc\n\nlongest\nx\n");
    // Length counts each line plus its newline: 3+1 + 0+1 + 7+1 + 1+1 = 15. vwidth is the longest
    // line, "longest", at 7.
    EXPECT_EQ(GetInt("length"), 15);
    EXPECT_EQ(GetInt("vwidth"), 7);
    // With an index, content and line read that 1-based line. Without one, line reads the active
    // line, item 3 here, which cy reports as 2.
    EXPECT_EQ(GetText("content", 3), "longest");
    EXPECT_EQ(GetText("line", 1), "abc");
    EXPECT_EQ(GetText("line"), "longest") << "the active line";
    EXPECT_EQ(GetInt("cy"), 2);

    PK_Value v{};
    EXPECT_EQ(Get("line", &v, 9), 1);
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to get line value, (map/c_lstbox:"),
              std::string::npos);
}

TEST_F(ListBoxTest, CursorAndTopItemCountFromZero) {
    Fill("a\nb\nc\nd\n", 0);
    EXPECT_EQ(GetInt("cy"), 0) << "no active line";
    // cy counts from 0 and the engine from 1: cy 2 makes item 3 active, and topitem 1 makes engine
    // item 2 the top.
    ASSERT_EQ(Set("cy", pk_int(2)), 0) << TakeLog();
    EXPECT_EQ(EngineInt(list_, kActiveitem), 3);
    EXPECT_EQ(GetInt("cy"), 2);
    ASSERT_EQ(Set("topitem", pk_int(1)), 0) << TakeLog();
    EXPECT_EQ(EngineInt(list_, kTopitem), 2);
    EXPECT_EQ(GetInt("topitem"), 1);

    // The engine line number is value + 1: the largest value has none.
    const struct {
        const char* name;
        int32_t value;
        const char* message;
    } refused[] = {
        {"cy", INT32_MAX, "Unable to set value for activeitem attribute"},
        {"cy", -7, "Unable to set value for activeitem attribute"},
        {"cy", 40, "Unable to set value for activeitem attribute"},
        {"topitem", INT32_MAX, "Unable to set value for topitem attribute"},
        {"topitem", -7, "Unable to set value for topitem attribute"},
    };
    // Every refused value must leave the active item at 3, whether it overflows when 1 is added
    // (INT32_MAX), is negative, or lies past the four lines (40).
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.value));
        EXPECT_EQ(Set(r.name, pk_int(r.value)), 1);
        EXPECT_NE(TakeLog().find(std::string("ERROR 1: ") + r.message), std::string::npos);
        EXPECT_EQ(EngineInt(list_, kActiveitem), 3);
    }
    // A value of the wrong type answers 11 and logs nothing, unlike the range failures above,
    // which answer 1 with a report.
    EXPECT_EQ(Set("cy", pk_string("2")), 11) << "not a number";
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ListBoxTest, LineSetWritesOneLineAndRaisesTheKnownCount) {
    Fill("a\nb\nc\n", 2);
    // Active item 2, so the bare line write replaces "b". Content with an index writes a single
    // line, as line with an index does.
    ASSERT_EQ(SetText("line", "B"), 0) << TakeLog();
    ASSERT_EQ(SetText("line", "C", 3), 0) << TakeLog();
    ASSERT_EQ(SetText("content", "A", 1), 0) << TakeLog();
    EXPECT_EQ(Lines(), (Texts{"A", "B", "C"}));

    EXPECT_EQ(GetInt("vheight"), 3);
    ASSERT_EQ(SetText("line", "d", 4), 0) << TakeLog();
    ASSERT_TRUE(EngineSet(list_, kItemcount, pk_int(6))); // behind the cache's back
    EXPECT_EQ(GetInt("vheight"), 4) << "raised to the new line's number";

    // Writing two past the end fails with 1 and a report; only the line right after the last may
    // be written.
    EXPECT_EQ(SetText("line", "far", 9), 1);
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to set line value"), std::string::npos);
    EXPECT_EQ(Set("line", pk_int(3)), 11) << "not a text";
}

TEST_F(ListBoxTest, AddInsertAndDeleteLines) {
    const struct {
        const char* name;
        int32_t active;
        const char* op;
        PK_Value value;
        Texts lines;
    } cases[] = {
        {"add two", 2, "add", pk_string("x\ny\n"), {"a", "b", "c", "x", "y"}},
        {"add nothing", 2, "add", pk_string(""), {"a", "b", "c"}},
        {"ins before the active line", 2, "ins", pk_string("x\r\ny"), {"a", "x", "y", "b", "c"}},
        {"ins with no active line", 0, "ins", pk_string("x"), {"x", "a", "b", "c"}},
        {"ins nothing", 2, "ins", pk_string(""), {"a", "b", "c"}},
        {"delln one", 2, "delln", pk_int(1), {"a", "c"}},
        {"delln zero", 2, "delln", pk_int(0), {"a", "b", "c"}},
        {"delln negative", 2, "delln", pk_int(-3), {"a", "b", "c"}},
        {"delln the most negative", 2, "delln", pk_int(INT32_MIN), {"a", "b", "c"}},
        {"delln past the end", 2, "delln", pk_int(5), {"a"}},
        {"delln the largest", 3, "delln", pk_int(INT32_MAX), {"a", "b"}},
        {"delln everything", 1, "delln", pk_int(3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill("a\nb\nc\n", c.active);
        EXPECT_EQ(GetInt("vheight"), 3);
        ASSERT_EQ(Set(c.op, c.value), 0) << TakeLog();
        EXPECT_EQ(Lines(), c.lines);
        // Both the cached count and the engine's item count must match the new line count after
        // every edit, so the cache never falls behind the hooks' own changes.
        EXPECT_EQ(GetInt("vheight"), static_cast<int32_t>(c.lines.size())) << "kept up to date";
        EXPECT_EQ(EngineInt(list_, kItemcount), static_cast<int32_t>(c.lines.size()));
    }
    EXPECT_EQ(TakeLog(), "");

    Fill("", 0);
    // On an empty list delln deletes nothing. ins with no active line puts its text first, and add
    // then appends after it.
    EXPECT_EQ(Set("delln", pk_int(2)), 0) << "nothing to delete";
    EXPECT_EQ(SetText("ins", "first"), 0);
    EXPECT_EQ(SetText("add", "last"), 0);
    EXPECT_EQ(Lines(), (Texts{"first", "last"}));
    EXPECT_EQ(Set("delln", pk_string("1")), 11);
    EXPECT_EQ(Set("add", pk_int(1)), 11);
}

TEST_F(ListBoxTest, InsertAndDeleteKeepTheOtherLinesFlagsAndUserData) {
    Fill("a\nb\nc\n", 0);
    // User data sits on engine items 2 and 3. Inserting before item 2 must move it with its lines
    // to 3 and 4, leaving the new line with none.
    ASSERT_TRUE(EngineSet(list_, kUserdata, pk_int(42), 2));
    ASSERT_TRUE(EngineSet(list_, kUserdata, pk_string("u3"), 3));
    ASSERT_TRUE(EngineSet(list_, kActiveitem, pk_int(2)));
    ASSERT_EQ(SetText("ins", "new"), 0) << TakeLog();
    ASSERT_EQ(Lines(), (Texts{"a", "new", "b", "c"}));
    EXPECT_EQ(EngineInt(list_, kUserdata, 3), 42);
    EXPECT_EQ(EngineString(list_, kUserdata, 4), "u3");
    EXPECT_EQ(EngineGet(list_, kUserdata, 2).type, DT_void) << "a new line has none";

    ASSERT_TRUE(EngineSet(list_, kActiveitem, pk_int(1)));
    // Active item 1 and a count of 2 delete "a" and "new", so the user data follows b and c down
    // to items 1 and 2.
    ASSERT_EQ(Set("delln", pk_int(2)), 0) << TakeLog();
    ASSERT_EQ(Lines(), (Texts{"b", "c"}));
    EXPECT_EQ(EngineInt(list_, kUserdata, 1), 42);
    EXPECT_EQ(EngineString(list_, kUserdata, 2), "u3");
}

TEST_F(ListBoxTest, LineCountCacheSparesReadsUntilEmptied) {
    Fill("a\nb\n", 0);
    // Item count changed behind the cache: vheight keeps the cached 2, and add writes after that
    // count, so "c" lands at item 3 and not at 6.
    ASSERT_TRUE(EngineSet(list_, kItemcount, pk_int(5))); // as a user's change would
    EXPECT_EQ(GetInt("vheight"), 2) << "the cached count";
    ASSERT_EQ(SetText("add", "c"), 0);
    EXPECT_EQ(EngineString(list_, kContent, 3), "c") << "added after the cached count";

    // Clearing the class hooks with 0 also empties the cache, so the next vheight reads the
    // engine's 5. update with 1 does not.
    native_class_hooks(0); // as before a screen flush
    EXPECT_EQ(GetInt("vheight"), 5);
    ASSERT_TRUE(EngineSet(list_, kItemcount, pk_int(1)));
    native_lstbox.update(1);
    EXPECT_EQ(GetInt("vheight"), 5) << "only 0 empties the cache";
    Flush();
    EXPECT_EQ(GetInt("vheight"), 1);
}

TEST_F(ListBoxTest, LineCountCacheDropsTheLeastRecentlyUsed) {
    std::string text = "dialog Many\n{\n}\nwindow W\n{\n";
    // Loads 101 list boxes named L0 to L100 in a second dialog, one more than the cache holds in
    // these expectations.
    for (int k = 0; k <= 100; ++k) text += "  listbox L" + std::to_string(k) + " { }\n";
    ASSERT_NE(LoadText(text + "}\n", "many.dlg"), 0u);
    std::vector<PK_ID> lists;
    for (int k = 0; k <= 100; ++k) {
        lists.push_back(Id(("W.L" + std::to_string(k)).c_str()));
        ASSERT_NE(lists.back(), 0u);
    }
    PK_Value v{};
    // Caches counts for L0 to L99. Reading L0 again makes L1 the least recently used, so caching
    // L100 drops L1.
    for (int k = 0; k < 100; ++k) ASSERT_EQ(Get("vheight", &v, 0, lists[k]), 0);
    ASSERT_EQ(Get("vheight", &v, 0, lists[0]), 0);   // used again: now the most recent
    ASSERT_EQ(Get("vheight", &v, 0, lists[100]), 0); // the 101st takes the oldest's place
    // Every engine count becomes 3. Cached lists keep answering 0, while L1, dropped from the
    // cache, reads the engine's 3.
    for (PK_ID l : lists) ASSERT_TRUE(EngineSet(l, kItemcount, pk_int(3)));

    const struct {
        int list;
        int32_t count;
    } cases[] = {{0, 0}, {100, 0}, {2, 0}, {99, 0}, {1, 3}};
    for (const auto& c : cases) {
        ASSERT_EQ(Get("vheight", &v, 0, lists[c.list]), 0);
        EXPECT_EQ(IntOf(v), c.count) << "L" << c.list;
    }
}

TEST_F(ListBoxTest, ClearEmptiesTheListAndItsActiveLine) {
    Fill("a\nb\nc\n", 2);
    // activeline is the host's own row: it keeps 7 while the engine's active item stays 2.
    ASSERT_EQ(Set("activeline", pk_int(7)), 0) << TakeLog();
    EXPECT_EQ(GetInt("activeline"), 7);
    EXPECT_EQ(EngineInt(list_, kActiveitem), 2) << "activeline is the host's own";
    EXPECT_EQ(GetInt("activeline"), 7);

    // clear empties the lines and resets activeline, the cached count and cy to 0. A second clear
    // on the empty list still answers 0.
    ASSERT_EQ(Set("clear", pk_void()), 0) << TakeLog();
    EXPECT_EQ(Lines(), Texts{});
    EXPECT_EQ(GetInt("activeline"), 0);
    EXPECT_EQ(GetInt("vheight"), 0);
    EXPECT_EQ(GetInt("cy"), 0);
    ASSERT_EQ(Set("clear", pk_void()), 0) << "an empty list clears again";
    EXPECT_EQ(TakeLog(), "");
    // QvPopup belongs to the defaults dialog, not this dialog's lists; writing activeline there
    // through the list box hooks answers 1.
    EXPECT_EQ(Set("activeline", pk_int(1), 0, Id("QvPopup")), 1) << "no such attribute there";
}

TEST_F(ListBoxTest, FileReadsLinesAndWritefileWritesThem) {
    // 17 bytes with a NUL after "three". The read splits on newlines, drops carriage returns and
    // stops at the NUL, so "x" never becomes a line.
    dir_.write("in.txt", std::string("one\r\ntwo\n\nthree\0x", 17));
    ASSERT_EQ(SetText("file", dir_.file("in.txt").c_str()), 0) << TakeLog();
    EXPECT_EQ(Lines(), (Texts{"one", "two", "", "three"}));
    EXPECT_EQ(GetInt("vheight"), 4);
    ASSERT_EQ(SetText("writefile", dir_.file("out.txt").c_str()), 0) << TakeLog();
    // writefile writes each line with a newline after it, so the carriage return read in is gone,
    // compared through TextMode.
    EXPECT_EQ(dir_.read("out.txt"), TextMode("one\ntwo\n\nthree\n"));
    dir_.write("empty.txt", "");
    // An empty file empties the list, and writing an empty list gives an empty file.
    ASSERT_EQ(SetText("file", dir_.file("empty.txt").c_str()), 0) << TakeLog();
    EXPECT_EQ(Lines(), Texts{});
    ASSERT_EQ(SetText("writefile", dir_.file("out.txt").c_str()), 0) << TakeLog();
    EXPECT_EQ(dir_.read("out.txt"), "");
    Fill("kept\n", 1);

    const struct {
        const char* op;
        std::string name;
        const char* message;
    } failures[] = {
        {"file", dir_.file("missing.txt"), "ERROR 2: Unable to open file, (map/c_lstbox:"},
#ifdef _WIN32 // a folder does not open as a file there
        {"file", dir_.path(), "ERROR 2: Unable to open file, (map/c_lstbox:"},
#else
        {"file", dir_.path(), "ERROR 2: Unable to stat file, (map/c_lstbox:"},
#endif
        {"writefile", dir_.file("no/such/dir.txt"), "ERROR 2: Unable to open file, (map/c_lstbox:"},
        {"writefile", dir_.path(), "ERROR 2: Unable to open file, (map/c_lstbox:"},
    };
    // Each failure answers 2 with a report at the very start of the log, and the list keeps its
    // one line.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(SetText(f.op, f.name.c_str()), 2);
        EXPECT_EQ(TakeLog().rfind(f.message, 0), 0u);
        EXPECT_EQ(Lines(), Texts{"kept"});
    }
    EXPECT_EQ(Set("file", pk_int(3)), 11);
}

TEST_F(ListBoxTest, HookRuleAndRowsWithoutEffect) {
    Fill("a\n", 1);
    // Rows with an engine attribute leave the work to the mapping layer.
    for (const char* name : {"border", "cx"}) {
        // border and cx have engine attributes. Their hooks answer 0 and leave the value at 5,
        // leaving the actual read or write to the mapping layer.
        const native_attr* row = native_attr_find(native_lstbox.attrs, name);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->attr, 0u);
        PK_Value v = pk_int(5);
        EXPECT_EQ(native_lstbox.get(list_, row->attr, row->own, 0, &v), 0);
        EXPECT_EQ(native_lstbox.set(list_, row->attr, row->own, 0, &v), 0);
        EXPECT_EQ(IntOf(v), 5) << name;
    }
    // hsb, vsb and title are emulated: reads give 0 or an empty text, and writes are accepted and
    // dropped.
    EXPECT_EQ(GetInt("hsb"), 0);
    EXPECT_EQ(GetInt("vsb"), 0);
    EXPECT_EQ(GetText("title"), "");
    EXPECT_EQ(Set("hsb", pk_bool(true)), 0);
    EXPECT_EQ(SetText("title", "ignored"), 0);

    const char* set_refused[] = {"length", "vheight", "vwidth", "home", "end", "bol", "eol"};
    // Measures and cursor moves take no write, and actions and files take no read. Each answers
    // 11, as does the unknown own code 99 for both hooks.
    for (const char* name : set_refused) EXPECT_EQ(Set(name, pk_int(1)), 11) << name;
    const char* get_refused[] = {"file",  "writefile", "clear", "add", "ins",
                                 "delln", "home",      "end",   "bol", "eol"};
    PK_Value v{};
    for (const char* name : get_refused) EXPECT_EQ(Get(name, &v), 11) << name;
    EXPECT_EQ(native_lstbox.get(list_, 0, 99, 0, &v), 11);
    EXPECT_EQ(native_lstbox.set(list_, 0, 99, 0, &v), 11);
    EXPECT_EQ(TakeLog(), "") << "11 is answered without a report";
    // None of the refused calls touched the list.
    EXPECT_EQ(Lines(), Texts{"a"});
}

// The pop-up text as the host drives it: one burst of requests on a real pop-up text, each
// with its result, the value a GET answers and the start of the report a failure logs.
class PopTextTest : public MapTest {
  protected:
    // One pop-up text Pop, which declares QvActiveline as the lists do.
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_NE(LoadText("dialog P\n{\n}\nwindow Main\n{\n"
                           "  poptext Pop { integer QvActiveline := 0; }\n}\n"),
                  0u);
        TakeLog();
    }
};

TEST_F(PopTextTest, RequestsAndReplies) {
    const std::string out = dir_.file("pop.txt"), missing = dir_.file("missing.txt");
    // A default map_value marks a GET; a step whose value has any kind is sent as a SET.
    const map_value get{}; // a GET; any other value is SET
    const auto s = map_string;
    const auto i = map_int;
    const struct {
        const char* path;
        map_value value;
        int rc;
        map_value reply; // what a GET answers
        const char* report = "";
    } steps[] = {
        // The lines of a text become the items; read back whole, measured, counted.
        {"content", s("alpha\r\nbravo\ncharlie\n"), 0, {}},
        {"content", get, 0, s("alpha\nbravo\ncharlie\n")},
        {"vheight", get, 0, i(3)},
        {"length", get, 0, i(20)},
        {"vwidth", get, 0, i(7)},
        // A line without an index is the active item's text; with one, that item's.
        {"line", get, 0, s("alpha")},
        {"line[3]", get, 0, s("charlie")},
        {"content[2]", get, 0, s("bravo")},
        {"line[4]", get, 1, {}, "ERROR 1: Unable to get line value"},
        // topitem and cy are both the active item, counted from 0.
        {"topitem", i(2), 0, {}},
        {"cy", get, 0, i(2)},
        {"line", get, 0, s("charlie")},
        {"cy", i(0), 0, {}},
        {"topitem", get, 0, i(0)},
        {"topitem", i(3), 1, {}, "ERROR 1: Unable to set value for activeitem attribute"},
        {"cy", i(-5), 1, {}, "ERROR 1: Unable to set value for activeitem attribute"},
        {"topitem", get, 0, i(0)},
        // Lines written by index; the one after the last appends an item; a line without an
        // index names no item to write.
        {"line[2]", s("BRAVO"), 0, {}},
        {"content[2]", get, 0, s("BRAVO")},
        {"content[4]", s("delta"), 0, {}},
        {"vheight", get, 0, i(4)},
        {"line[6]", s("x"), 1, {}, "ERROR 1: Unable to set line value"},
        {"line", s("x"), 1, {}, "ERROR 1: Unable to set line value"},
        // Added after the last line, inserted before the active one, deleted from it on.
        {"add", s("echo\nfoxtrot"), 0, {}},
        {"vheight", get, 0, i(6)},
        {"topitem", i(2), 0, {}},
        {"ins", s("x\ny\n"), 0, {}},
        {"content", get, 0, s("alpha\nBRAVO\nx\ny\ncharlie\ndelta\necho\nfoxtrot\n")},
        {"line", get, 0, s("charlie")},
        {"delln", i(2), 0, {}},
        {"content", get, 0, s("alpha\nBRAVO\nx\ny\necho\nfoxtrot\n")},
        {"delln", i(-1), 0, {}},
        {"delln", i(INT32_MAX), 0, {}},
        {"content", get, 0, s("alpha\nBRAVO\nx\ny\n")},
        {"add", s(""), 0, {}},
        {"ins", s(""), 0, {}},
        {"vheight", get, 0, i(4)},
        // The host's own active line; clear empties the list and it.
        {"activeline", i(3), 0, {}},
        {"activeline", get, 0, i(3)},
        {"clear", i(0), 0, {}},
        {"content", get, 0, s("")},
        {"vheight", get, 0, i(0)},
        {"activeline", get, 0, i(0)},
        {"cy", get, 0, i(0)},
        {"line", get, 1, {}, "ERROR 1: Unable to get line value"},
        {"cy", i(0), 0, {}},
        {"clear", i(0), 0, {}},
        // Files: the content written out and read back in.
        {"content", s("one\ntwo\n"), 0, {}},
        {"writefile", s(out.c_str()), 0, {}},
        {"content", s(""), 0, {}},
        {"file", s(out.c_str()), 0, {}},
        {"content", get, 0, s("one\ntwo\n")},
        {"file", s(missing.c_str()), 2, {}, "ERROR 2: Unable to open file, (map/c_lstbox:"},
        {"content", get, 0, s("one\ntwo\n")},
        // Emulated rows without effect; rows that take no set or no get.
        {"border", i(4), 0, {}},
        {"border", get, 0, i(0)},
        {"cx", i(4), 0, {}},
        {"cx", get, 0, i(0)},
        {"hsb", get, 0, i(0)},
        {"title", get, 0, s("")},
        {"vwidth", i(3), 11, {}, "ERROR 11: PopText does not take vwidth"},
        {"home", i(0), 11, {}, "ERROR 11: PopText does not take home"},
        {"writefile", get, 11, {}, "ERROR 11: PopText does not take writefile"},
    };
    for (const auto& step : steps) {
        const std::string path = std::string("Main.Pop.") + step.path;
        // A GET is any step whose value kind is MAP_NONE; every other step is sent as a SET with
        // its value.
        const bool isGet = step.value.kind == MAP_NONE;
        SCOPED_TRACE((isGet ? "GET " : "SET ") + path);
        map_value got;
        const int rc =
            isGet ? pk_dlg_get(path.c_str(), &got) : pk_dlg_set(path.c_str(), step.value);
        // The request's own trace line, then what went wrong.
        std::string log = TakeLog();
        EXPECT_EQ(rc, step.rc) << log;
        // Drops the request's own first trace line. If the log has no newline, find gives npos and
        // npos + 1 is 0, so nothing is erased.
        log.erase(0, log.find('\n') + 1);
        if (*step.report)
            EXPECT_EQ(log.find(step.report), 0u) << log;
        else
            EXPECT_EQ(log, "");
        // Replies are compared only for GETs that succeeded; SETs and failures are checked by code
        // and report alone.
        if (!isGet || rc != 0) continue;
        ASSERT_EQ(got.kind, step.reply.kind);
        if (got.kind == MAP_STRING)
            EXPECT_STREQ(got.string, step.reply.string);
        else
            EXPECT_EQ(got.integer, step.reply.integer);
    }
    // The pop-up text's own border and cx rows have no engine attribute behind them.
    for (const char* name : {"border", "cx"})
        EXPECT_EQ(native_attr_find(native_poptext.attrs, name)->attr, 0u) << name;
}

TEST_F(ListBoxTest, RequestsReachTheHooksByName) {
    // One burst of requests as the host sends them: each set, then the get that reads it.
    const struct {
        const char* path;
        map_value value;
        int set_rc;
        const char* get; // the attribute read afterwards
        map_value got;
    } steps[] = {
        {"Main.List.content", map_string("a\r\nb\nc\n"), 0, "Main.List.content",
         map_string("a\nb\nc\n")},
        {"main.list.CY", map_int(1), 0, "Main.List.line", map_string("b")},
        {"Main.List.line[3]", map_string("C"), 0, "Main.List.content[3]", map_string("C")},
        {"Main.List.ins", map_string("x"), 0, "Main.List.vheight", map_int(4)},
        {"Main.List.delln", map_int(-1), 0, "Main.List.length", map_int(8)},
        {"Main.List.delln", map_int(INT32_MAX), 0, "Main.List.content", map_string("a\nx\n")},
        {"Main.List.activeline", map_int(3), 0, "Main.List.activeline", map_int(3)},
        {"Main.List.vwidth", map_int(3), 11, "Main.List.cy", map_int(0)},
        {"Main.List.home", map_int(0), 11, "Main.List.hsb", map_int(0)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.path);
        EXPECT_EQ(pk_dlg_set(s.path, s.value), s.set_rc) << TakeLog();
        map_value got;
        ASSERT_EQ(pk_dlg_get(s.get, &got), 0) << TakeLog();
        ASSERT_EQ(got.kind, s.got.kind);
        if (got.kind == MAP_STRING)
            EXPECT_STREQ(got.string, s.got.string);
        else
            EXPECT_EQ(got.integer, s.got.integer);
    }
}

TEST(ClassTableTest, ClassNamesAndCodesFindTheirDescriptors) {
    const struct {
        const char* name;
        const native_class* descriptor;
    } names[] = {
        {"PushButton", &native_pushbn},
        {"dialog", &native_dialog},
        {"HELPTEXT", &native_lstbox},
        {"listbox", &native_lstbox},
        {"PopText", &native_poptext},
        {"EditText", &native_editxt},
        {"imagebutton", &native_imagebn},
        {"pushbuttons", nullptr},
        {"list", nullptr},
        {"", nullptr},
    };
    // Names match without regard to case. HELPTEXT shares the list box descriptor. Plurals,
    // prefixes, the empty name and null find nothing.
    for (const auto& n : names) EXPECT_EQ(native_class_find(n.name), n.descriptor) << n.name;
    EXPECT_EQ(native_class_find(nullptr), nullptr);

    const native_class* found = nullptr;
    EXPECT_EQ(native_class_by_code(map_code('L', 'B'), &found), 0);
    EXPECT_EQ(found, &native_lstbox);
    EXPECT_EQ(native_class_by_code(map_code('P', 'T'), &found), 0);
    EXPECT_EQ(found, &native_poptext);
    // map_code builds a class code from two letters. The scroll bar code answers 11 and sets found
    // back to null, although it held the pop-up text descriptor.
    EXPECT_EQ(native_class_by_code(map_code('S', 'B'), &found), 11) << "a scroll bar";
    EXPECT_EQ(found, nullptr);
}

TEST(ClassTableTest, AttributeRowsAreFoundWithoutRegardToCase) {
    const struct {
        std::span<const native_attr> table;
        const char* name;
        PK_Attribute attr;
        int own;
        PK_Type type;
    } rows[] = {
        {common_attr_table(), "X", 21, 0, DT_integer},
        {common_attr_table(), "h", 27, 0, DT_integer},
        {common_attr_table(), "udata", 124, 0, DT_anyvalue},
        {common_attr_table(), "Visible", 0, 8, DT_boolean},
        {common_attr_table(), "KBIND", 0, 1, DT_integer},
        {common_attr_table(), "focusobj", 0, 10, DT_string},
        {common_attr_table(), "next", 0, 7, DT_string},
        {native_lstbox.attrs, "CX", 130, 0, DT_integer},
        {native_lstbox.attrs, "Border", 51, 0, DT_integer},
        {native_lstbox.attrs, "delln", 0, 16, DT_integer},
        {native_lstbox.attrs, "ActiveLine", 0, 10, DT_integer},
        {native_poptext.attrs, "cx", 0, 1, DT_integer},
    };
    for (const auto& r : rows) {
        const native_attr* row = native_attr_find(r.table, r.name);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->attr, r.attr) << r.name;
        EXPECT_EQ(row->own, r.own) << r.name;
        EXPECT_EQ(row->type, r.type) << r.name;
    }
    // Common rows and class rows live in separate tables, so neither finds the other's names. A
    // trailing space defeats the match, and null finds nothing.
    EXPECT_EQ(native_attr_find(common_attr_table(), "content"), nullptr);
    EXPECT_EQ(native_attr_find(native_lstbox.attrs, "x"), nullptr) << "common rows are apart";
    EXPECT_EQ(native_attr_find(native_lstbox.attrs, "line "), nullptr);
    EXPECT_EQ(native_attr_find(native_lstbox.attrs, nullptr), nullptr);
    // The row counts hold the tables to their present size: 19 common rows and 23 rows for each of
    // the two list classes.
    EXPECT_EQ(common_attr_table().size(), 19u);
    EXPECT_EQ(native_lstbox.attrs.size(), 23u);
    EXPECT_EQ(native_poptext.attrs.size(), 23u);
}

} // namespace lstbox_test
