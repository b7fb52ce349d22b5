// Ini files: the line grammar and the typed lookups, conversion in place, the cache of files
// read, the failures (one error, tagged with the reader) and the reports of lines that could
// not be read or kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "file/inifile.h"
#include "filetest.h"

namespace {
constexpr const char* kIniName = "app.ini";

class IniTest : public FileTest {
  protected:
    void TearDown() override {
        YIniRelease();
        FileTest::TearDown();
    }
    // A fresh file `kIniName` of that text; the cache forgets what it read.
    void Ini(const std::string& text) {
        YIniRelease();
        dir_.write(kIniName, text);
    }
    // The text of a lookup as a string, nullopt when it fails.
    static std::optional<std::string> Text(const char* section, const char* key,
                                           const char* file = kIniName) {
        YValue v;
        if (!YIniRead(file, section, key, DT_string, &v)) return std::nullopt;
        EXPECT_EQ(v.type, DT_string);
        return std::string(v.v.s);
    }
    static std::optional<int32_t> Word(const char* section, const char* key, PK_Type wanted) {
        YValue v;
        if (!YIniRead(kIniName, section, key, wanted, &v)) return std::nullopt;
        EXPECT_EQ(v.type, wanted);
        return v.v.i;
    }
    // The failure leaves exactly one error on the stack: XXXX from the reader.
    static void ExpectOnlyIniError() {
        const YErrorRecord* records = nullptr;
        ASSERT_EQ(YErrorStackCount(&records), 1);
        EXPECT_EQ(records[0].code, YERR_XXXX);
        EXPECT_STREQ(records[0].module, "file/inifile");
    }
};

// One line of an ini file (with a key "k" in [s] after it, to see that the line did not
// disturb what follows) and one lookup.
struct IniLineCase {
    const char* title;
    std::string text;
    const char* section;
    const char* key;
    PK_Type wanted;
    std::optional<std::string> expected; // text of a string, decimal of a boolean or integer
    bool syntaxError = false;
};

std::string IniDescribe(const YValue& v) {
    if (v.type == DT_string) return v.v.s;
    return std::to_string(v.v.i);
}

TEST_F(IniTest, LinesAndLookups) {
    const std::string longValue(1020, 'v'); // "a=" and this fill a line to the limit
    const std::string longName(1100, 's');
    const IniLineCase cases[] = {
        {"blanks around = and trailing blanks", "k = value  \n", nullptr, "k", DT_string, "value"},
        {"value keeps inner blanks and symbols", "k=a b;#[x]=\t\n", "", "k", DT_string,
         "a b;#[x]="},
        {"leading blanks", "  \t k=1\n", nullptr, "k", DT_integer, "1"},
        {"empty value", "k=\n", nullptr, "k", DT_string, ""},
        {"empty value is integer 0", "k=\n", nullptr, "k", DT_integer, "0"},
        {"section and key ignore case", "[Sect]\nMyKey=x\n", "sECT", "MYKEY", DT_string, "x"},
        {"blanks inside the brackets", "[ s ]\nk=x\n", "s", "k", DT_string, "x"},
        {"section name may start with a digit", "[1s]\nk=x\n", "1S", "k", DT_string, "x"},
        {"trailing blanks after a header", "[s] \t\nk=x\n", "s", "k", DT_string, "x"},
        {"key of letters and digits", "[s]\nk2b=x\n", "s", "K2B", DT_string, "x"},
        {"keys before a header are nameless", "k=x\n[s]\nk=y\n", nullptr, "k", DT_string, "x"},
        {"named section is not the nameless", "k=x\n[s]\nk=y\n", "s", "k", DT_string, "y"},
        {"first of two equal keys", "[s]\nk=1\nK=2\n", "s", "k", DT_string, "1"},
        {"a header again continues the lookup", "[s]\na=1\n[t]\n[S]\nk=2\n", "s", "k", DT_string,
         "2"},
        {"comments are no keys", ";k=1\n# k=2\n", nullptr, "k", DT_string, std::nullopt},
        {"true", "k=true\n", nullptr, "k", DT_boolean, "1"},
        {"false", "k=false\n", nullptr, "k", DT_boolean, "0"},
        {"True is no boolean", "k=True\n", nullptr, "k", DT_boolean, std::nullopt},
        {"TRUE is no boolean", "k=TRUE\n", nullptr, "k", DT_boolean, std::nullopt},
        {"1 is no boolean", "k=1\n", nullptr, "k", DT_boolean, std::nullopt},
        {"digits", "k=0042\n", nullptr, "k", DT_integer, "42"},
        {"largest integer", "k=2147483647\n", nullptr, "k", DT_integer, "2147483647"},
        {"integer too large", "k=2147483648\n", nullptr, "k", DT_integer, std::nullopt},
        {"sign is no digit", "k=-5\n", nullptr, "k", DT_integer, std::nullopt},
        {"letters are no digits", "k=12a\n", nullptr, "k", DT_integer, std::nullopt},
        {"void gives the stored string", "k=7\n", nullptr, "k", DT_void, "7"},
        {"anyvalue gives the stored string", "k=7\n", nullptr, "k", DT_anyvalue, "7"},
        {"no other datatype", "k=7\n", nullptr, "k", DT_pointer, std::nullopt},
        {"no such key", "[s]\nj=1\n", "s", "k", DT_string, std::nullopt},
        {"no such section", "[t]\nk=1\n", "s", "k", DT_string, std::nullopt},
        {"key without =", "k 1\n", nullptr, "k", DT_string, std::nullopt, true},
        {"underscore in a key", "my_key=1\n", nullptr, "my", DT_string, std::nullopt, true},
        {"key starting with a digit", "1k=1\n", nullptr, "1k", DT_string, std::nullopt, true},
        {"hyphen in a section", "[my-sect]\nk=1\n", "my-sect", "k", DT_string, std::nullopt, true},
        {"text after a header", "[s] x\nk=1\n", "s", "k", DT_string, std::nullopt, true},
        {"empty section name", "[]\nk=1\n", "", "k", DT_string, std::nullopt, true},
        {"header without ]", "[s\nk=1\n", "s", "k", DT_string, std::nullopt, true},
        // The keys after a header that could not be read belong to no section, not to the
        // one before it.
        {"bad header keeps its keys from the one before", "[s]\n[t-u]\nk=1\n", "s", "k", DT_string,
         std::nullopt, true},
        {"the next header is read again", "[s-]\nj=1\n[s]\nk=1\n", "s", "k", DT_string, "1", true},
        {"a bad line leaves the rest usable", "[s]\n=1\nk=2\n", "s", "k", DT_string, "2", true},
        {"last line without newline", "[s]\nk=2", "s", "k", DT_string, "2"},
        {"a zero byte ends a line", std::string("[s]\nj=1\0k=2\n", 12), "s", "k", DT_string, "2"},
        {"empty lines", "\n\n  \n[s]\n\nk=2\n", "s", "k", DT_string, "2"},
        {"line at the length limit", "a=" + longValue + "\nk=1\n", nullptr, "a", DT_string,
         longValue},
        // One more character makes the line too long: it is dropped whole, and its end never
        // reads as a line of its own.
        {"line beyond the limit is dropped", "a=" + longValue + "k=1\n", nullptr, "a", DT_string,
         std::nullopt, true},
        {"rest of a long line is no key", "a=" + longValue + "k=1\n", nullptr, "k", DT_string,
         std::nullopt, true},
        {"the line after a long one counts", "a=" + longValue + "xy\nk=1\n", nullptr, "k",
         DT_string, "1", true},
        {"long header is dropped with its keys", "[" + longName + "]\nk=1\n", longName.c_str(), "k",
         DT_string, std::nullopt, true},
        {"long header keeps its keys from the one before", "[s]\n[" + longName + "\nk=1\n", "s",
         "k", DT_string, std::nullopt, true},
    };
    for (const IniLineCase& c : cases) {
        SCOPED_TRACE(c.title);
        Ini(c.text);
        size_t logBefore = Log().size();
        YErrorRaiseCode(YERR_BuffTrunc, "test", 1, 0); // a failure must empty the stack
        YValue v = YValueInt(-99, DT_void);
        int ok = YIniRead(kIniName, c.section, c.key, c.wanted, &v);
        if (c.expected) {
            ASSERT_EQ(ok, 1);
            EXPECT_EQ(v.type, c.wanted == DT_void || c.wanted == DT_anyvalue ? PK_Type{DT_string}
                                                                             : c.wanted);
            EXPECT_EQ(IniDescribe(v), *c.expected);
        } else {
            EXPECT_EQ(ok, 0);
            ExpectOnlyIniError();
            EXPECT_EQ(v.type, DT_void) << "the value is untouched";
            EXPECT_EQ(v.v.i, -99);
        }
        std::string log = Log().substr(logBefore);
        EXPECT_EQ(log.find("[W: Syntax error in inifile: ") != std::string::npos, c.syntaxError)
            << log;
    }
}

TEST_F(IniTest, SyntaxErrorReportsShowTheLine) {
    Ini("[s] x\nk=1\n  bad line\n" + std::string("a=") + std::string(1030, 'v') + "\n");
    YValue v;
    EXPECT_FALSE(YIniRead(kIniName, "s", "k", DT_string, &v));
    EXPECT_EQ(Log(), "[W: Syntax error in inifile: [s] x]\n"
                     "[W: Syntax error in inifile:   bad line]\n"
                     "[W: Syntax error in inifile: a=" +
                         std::string(1020, 'v') + "]\n");
}

TEST_F(IniTest, TypedLookupsConvertTheEntryInPlace) {
    Ini("[s]\nn=012\nb=true\nf=false\n");
    // Integer first: later a string is its decimal text, and a boolean is refused.
    EXPECT_EQ(Word("s", "n", DT_integer), 12);
    EXPECT_EQ(Text("s", "n"), "12");
    YValue stored;
    ASSERT_TRUE(YIniRead(kIniName, "s", "n", DT_anyvalue, &stored));
    EXPECT_EQ(stored.type, DT_integer) << "the entry is an integer now";
    EXPECT_EQ(stored.v.i, 12);
    EXPECT_EQ(Word("s", "n", DT_boolean), std::nullopt);
    ExpectOnlyIniError();
    // Boolean first: an integer is refused, the string is the name.
    EXPECT_EQ(Word("s", "b", DT_boolean), 1);
    EXPECT_EQ(Word("s", "b", DT_integer), std::nullopt);
    ExpectOnlyIniError();
    EXPECT_EQ(Text("s", "b"), "true");
    EXPECT_EQ(Word("s", "f", DT_boolean), 0);
    EXPECT_EQ(Text("s", "f"), "false");
    // A failed conversion leaves the string as it was.
    Ini("[s]\nn=12x\n");
    EXPECT_EQ(Word("s", "n", DT_integer), std::nullopt);
    EXPECT_EQ(Text("s", "n"), "12x");
}

TEST_F(IniTest, IntegerTextLivesUntilTheNextOne) {
    Ini("[s]\na=1\nb=22\n");
    ASSERT_TRUE(Word("s", "a", DT_integer));
    ASSERT_TRUE(Word("s", "b", DT_integer));
    YValue a, b;
    ASSERT_TRUE(YIniRead(kIniName, "s", "a", DT_string, &a));
    EXPECT_STREQ(a.v.s, "1");
    ASSERT_TRUE(YIniRead(kIniName, "s", "b", DT_string, &b));
    EXPECT_STREQ(b.v.s, "22");
    EXPECT_EQ(a.v.s, b.v.s) << "one buffer for the integer texts";
}

TEST_F(IniTest, FileReadOnceStaysCached) {
    Ini("[s]\nk=old\n[bad-]\n");
    EXPECT_EQ(Text("s", "k"), "old");
    EXPECT_NE(Log().find("Syntax error"), std::string::npos);
    size_t logAfterFirstRead = Log().size();

    dir_.write(kIniName, "[s]\nk=new\n");
    EXPECT_EQ(Text("s", "k"), "old") << "changes on disk are not seen";
    std::filesystem::remove(dir_.file(kIniName));
    EXPECT_EQ(Text("s", "k"), "old");
    // The file name matches without regard to case, whatever the file system does.
    EXPECT_EQ(Text("s", "k", "APP.INI"), "old");
    EXPECT_EQ(Log().size(), logAfterFirstRead) << "a file with errors is read once";

    // A file that could not be read is not kept: once it is there, it is read.
    EXPECT_EQ(Text("s", "k", "later.ini"), std::nullopt);
    ExpectOnlyIniError();
    dir_.write("later.ini", "[s]\nk=now\n");
    EXPECT_EQ(Text("s", "k", "later.ini"), "now");
    EXPECT_EQ(Text("s", "k"), "old") << "the other file stays";
}

TEST_F(IniTest, FileIsFoundThroughASearchList) {
    std::filesystem::create_directory("conf");
    dir_.write("conf/app.ini", "k=conf\n");
    SetProcessEnv("TPKINITEST", "none;conf");
    EXPECT_EQ(Text(nullptr, "k", "TPKINITEST:app.ini"), "conf");
    // Unset, the list is the current directory, /usr/etc and /etc.
    SetProcessEnv("TPKINITEST", nullptr);
    dir_.write("here.ini", "k=here\n");
    EXPECT_EQ(Text(nullptr, "k", "TPKINITEST:here.ini"), "here");
    EXPECT_EQ(Text(nullptr, "k", "TPKINITEST:nowhere.ini"), std::nullopt);
    ExpectOnlyIniError();
}

TEST_F(IniTest, EveryFailureIsOneErrorOfTheReader) {
    Ini("[s]\nk=x\n");
    std::filesystem::create_directory("folder.ini");
    struct Failure {
        const char* title;
        int (*run)(YValue* v);
    };
    const Failure failures[] = {
        {"missing file",
         [](YValue* out) { return YIniRead("none.ini", "s", "k", DT_string, out); }},
        {"a folder", [](YValue* out) { return YIniRead("folder.ini", "s", "k", DT_string, out); }},
        {"null file", [](YValue* out) { return YIniRead(nullptr, "s", "k", DT_string, out); }},
        {"null key", [](YValue* out) { return YIniRead(kIniName, "s", nullptr, DT_string, out); }},
        {"null out", [](YValue*) { return YIniRead(kIniName, "s", "k", DT_string, nullptr); }},
        {"missing section",
         [](YValue* out) { return YIniRead(kIniName, "t", "k", DT_string, out); }},
        {"wrong form", [](YValue* out) { return YIniRead(kIniName, "s", "k", DT_integer, out); }},
        {"write", [](YValue* out) { return YIniWrite(kIniName, "s", "k", out); }},
        {"flush", [](YValue*) { return YIniFlush(kIniName); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.title);
        YErrorRaiseCode(YERR_BuffTrunc, "test", 1, 0);
        YValue v = YValueStr("x");
        EXPECT_EQ(f.run(&v), 0);
        ExpectOnlyIniError();
    }
    EXPECT_EQ(Log(), "") << "failed lookups are not reported";
    // Writing changed nothing.
    EXPECT_EQ(Text("s", "k"), "x");
}

// With the n-th heap request failing, for every n: either the whole read fails with the
// reader's error alone, or the lines that could not be kept are reported and the others
// still answer. Nothing leaks (the sanitizer build checks).
TEST_F(IniTest, AllocationFailuresLoseOnlyTheirLines) {
    const char* text = "top=0\n[s]\na=1\n; note\nb=2\n";
    std::set<std::string> reported;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 100);
        Ini(text);
        size_t logBefore = Log().size();
        YErrorStackClear();
        YMemFaultConfig(n, false);
        YValue v;
        int ok = YIniRead(kIniName, "s", "b", DT_string, &v);
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        std::string log = Log().substr(logBefore);
        if (!failed) {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(log, "");
            break;
        }
        if (log.empty()) {
            // The file itself could not be read.
            EXPECT_EQ(ok, 0);
            ExpectOnlyIniError();
            continue;
        }
        const std::string head = "[W: Allocation failure in inifile: ";
        ASSERT_EQ(log.rfind(head, 0), 0u) << log;
        std::string line = log.substr(head.size(), log.find("]\n", head.size()) - head.size());
        reported.insert(line);
        // Every key answers but the one whose line, or whose section's header, was lost.
        struct Key {
            const char* section;
            const char* key;
            const char* line;
            const char* header;
        };
        for (const Key& k : {Key{"", "top", "top=0", ""}, Key{"s", "a", "a=1", "[s]"},
                             Key{"s", "b", "b=2", "[s]"}}) {
            bool lost = line == k.line || line == k.header;
            EXPECT_EQ(Text(k.section, k.key).has_value(), !lost) << k.key << " after " << line;
            if (k.key[0] == 'b') {
                EXPECT_EQ(ok, lost ? 0 : 1);
            }
        }
    }
    EXPECT_EQ(reported, (std::set<std::string>{"top=0", "[s]", "a=1", "; note", "b=2"}));
}
} // namespace
