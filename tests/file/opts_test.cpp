// Command-line options: lookup by kind, compaction, unknown and exclusive options, and the
// configuration file spliced into the argument vector.
#include <cctype>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "binding/ucalls.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/opts.h"
#include "file/stream.h"
#include "support/engine_test.h"

namespace {
// The heading that ErrWin() shows above the lines of a command-line error; tables give only the
// lines after it and prepend this, or expect "" when there was no error.
constexpr const char* kHead = "*** Commandline argument error:\n";
// A null entry stands for one that an earlier lookup already consumed; typed as const char* so it
// fits the vector<const char*> initializers of the tables.
const char* const kNull = nullptr; // a consumed entry in a vector

// A writable argument vector built from literals (null entries allowed) and the YOptArgs
// record of one parse.
class CommandLine {
  public:
    // Each literal is copied into an owned std::string so the vector holds writable char*
    // pointers; a null word still gets "" text, but its pointer stays null.
    explicit CommandLine(const std::vector<const char*>& words) {
        for (const char* w : words) text_.emplace_back(w ? w : "");
        // The pointers are taken only after text_ is complete: emplace_back may reallocate and
        // move short strings held inline, which would leave earlier data() pointers dangling.
        for (size_t i = 0; i < text_.size(); ++i)
            vector_.push_back(words[i] ? text_[i].data() : nullptr);
        // A null after the last entry, as in a C main vector, so argv[argc] is null before any
        // call; terminated() checks it still is afterwards.
        vector_.push_back(nullptr);
        // A snapshot of the pointers before any option call; ownVectorUntouched() compares against
        // it to see whether the engine wrote into the application's array.
        original_ = vector_;
        argc_ = static_cast<int>(text_.size());
        argv_ = vector_.data();
        // args holds the addresses of argc_ and argv_, not copies, so the option calls can change
        // the count and swap in a different vector, as YOptInsertWords does.
        args.argc = &argc_;
        args.argv = &argv_;
    }
    // A copy would keep args pointing at the source object's argc_ and argv_, and its vector at
    // the source's strings.
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    // The entries 0..argc-1; "(null)" for a null entry.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        // Reads argc_ and argv_ as they are now, so after a splice or compaction it shows the
        // engine's view of the command line.
        for (int i = 0; i < argc_; ++i) out.emplace_back(argv_[i] ? argv_[i] : "(null)");
        return out;
    }
    bool terminated() const { return argv_[argc_] == nullptr; }
    // The application's vector still holds what it was built with.
    bool ownVectorUntouched() const { return vector_ == original_; }
    // False once a splice has replaced argv with a vector of the engine's.
    bool usesOwnVector() const { return argv_ == vector_.data(); }

    // Zero-initialized; tests preset fields such as ivalue or errors to see whether a call writes
    // them.
    YOptArgs args{};

  private:
    std::vector<std::string> text_;
    std::vector<char*> vector_, original_;
    int argc_ = 0;
    char** argv_ = nullptr;
};

class OptsTest : public EngineTest {
  protected:
    // The option state is released before the engine's own teardown, so every test starts without
    // a vector from an earlier splice.
    void TearDown() override {
        YOptRelease();
        EngineTest::TearDown();
    }
    // The words of a configuration text spliced into a command line.
    int Insert(CommandLine& line, const std::string& text) {
        // The size is passed explicitly, so the stream covers every byte of the text; the return
        // value counts the words spliced in, which leaves out skipped empty words.
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        int n = YOptInsertWords(&line.args, s);
        YStreamClose(s);
        return n;
    }
    // Searches the whole stack at any depth, since a failing call may leave more than the one
    // error a test looks for.
    bool StackHas(PK_ErrorCode code) {
        PK_ErrorCode codes[YERROR_STACKSIZE];
        int n = YErrorStackCodes(codes, YERROR_STACKSIZE);
        for (int i = 0; i < n; ++i)
            if (codes[i] == code) return true;
        return false;
    }
};

// Test names from the cases' descriptions.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    // Test names may hold only letters, digits and underscores, so each other character becomes
    // '_': "value after =" gives "value_after__".
    std::string name;
    for (const char* p = param.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// --- YOptGet ------------------------------------------------------------------------------

using Value = std::variant<std::monostate, int, std::string>;

// kind is the option's form as the tables use it: 'S' string, 'I' integer, 'B' boolean, 'F' flag,
// 'D' word matched in any case after -, + or /. position is the index of the occurrence taken, -1
// when none; a monostate value is not checked.
struct GetCase {
    const char* what;
    std::vector<const char*> line;
    const char* name;
    char kind;
    bool firstOnly;
    int result;
    int found;
    int position;
    Value value;
    std::vector<std::string> left; // entries after YOptCompact
    std::string errWin;            // the line after the heading, "" for none
};

// clang-format off
const GetCase kGetCases[] = {
    {"value after =", {"p", "+TPKtracefile=t.log", "x"},
     "TPKtracefile", 'S', false, 1, 1, 1, std::string("t.log"), {"p", "x"}, ""},
    {"value in the next entry", {"p", "-TPKtracefile", "t.log", "x"},
     "TPKtracefile", 'S', false, 1, 1, 1, std::string("t.log"), {"p", "x"}, ""},
    {"next entry taken whatever it is", {"p", "-TPKerrfile", "-TPKshowerror"},
     "TPKerrfile", 'S', false, 1, 1, 1, std::string("-TPKshowerror"), {"p"}, ""},
    {"last occurrence wins", {"p", "-TPKtracefile=a", "x", "+TPKtracefile", "b"},
     "TPKtracefile", 'S', false, 1, 1, 3, std::string("b"), {"p", "x"}, ""},
    {"first-only stops at the first", {"p", "-TPKtracefile=a", "+TPKtracefile", "b"},
     "TPKtracefile", 'S', true, 1, 1, 1, std::string("a"), {"p", "+TPKtracefile", "b"}, ""},
    {"longer name does not match", {"p", "-TPKtracefilex", "y"},
     "TPKtracefile", 'S', false, 1, 0, -1, {}, {"p", "-TPKtracefilex", "y"}, ""},
    {"case matters", {"p", "-tpktracefile=y"},
     "TPKtracefile", 'S', false, 1, 0, -1, {}, {"p", "-tpktracefile=y"}, ""},
    {"no sign, no option", {"p", "TPKtracefile=y", "/TPKtracefile=y"},
     "TPKtracefile", 'S', false, 1, 0, -1, {}, {"p", "TPKtracefile=y", "/TPKtracefile=y"}, ""},
    {"entry 0 is never an option", {"-TPKshowerror"},
     "TPKshowerror", 'F', false, 1, 0, -1, {}, {"-TPKshowerror"}, ""},
    {"null entries are skipped", {"p", kNull, "+TPKshowerror", kNull},
     "TPKshowerror", 'F', false, 1, 1, 2, {}, {"p"}, ""},
    {"missing value at the end", {"p", "-TPKtracefile"},
     "TPKtracefile", 'S', false, 0, 1, 1, {}, {"p"},
     "    Missing argument to option `-TPKtracefile'\n"},
    {"empty value after =", {"p", "-TPKtracefile=", "x"},
     "TPKtracefile", 'S', false, 0, 1, 1, {}, {"p", "x"},
     "    Missing argument to option `-TPKtracefile'\n"},
    {"empty next entry", {"p", "-TPKtracefile", ""},
     "TPKtracefile", 'S', false, 0, 1, 1, {}, {"p"},
     "    Missing argument to option `-TPKtracefile'\n"},
    {"consumed next entry", {"p", "-TPKtracefile", kNull, "x"},
     "TPKtracefile", 'S', false, 0, 1, 1, {}, {"p", "x"},
     "    Missing argument to option `-TPKtracefile'\n"},
    {"flag with a value", {"p", "-TPKshowerror=1"},
     "TPKshowerror", 'F', false, 0, 1, 1, {}, {"p"},
     "    Invalid value specification for `-TPKshowerror=1'\n"},
    {"integer after =", {"p", "-TPKtracetime=3"},
     "TPKtracetime", 'I', false, 1, 1, 1, 3, {"p"}, ""},
    {"integer in the next entry", {"p", "-TPKtracetime", "0012"},
     "TPKtracetime", 'I', false, 1, 1, 1, 12, {"p"}, ""},
    {"integer not digits", {"p", "-TPKtracetime=x"},
     "TPKtracetime", 'I', false, 0, 1, 1, {}, {"p"},
     "    Bad numeric value `x' for `-TPKtracetime'\n"},
    {"integer with a sign", {"p", "-TPKtracetime", "-1"},
     "TPKtracetime", 'I', false, 0, 1, 1, {}, {"p"},
     "    Bad numeric value `-1' for `-TPKtracetime'\n"},
    {"integer beyond 32 bits", {"p", "-TPKwait=99999999999"},
     "TPKwait", 'I', false, 0, 1, 1, {}, {"p"},
     "    Bad numeric value `99999999999' for `-TPKwait'\n"},
    {"error stops the scan", {"p", "-TPKtracetime=x", "-TPKtracetime=2"},
     "TPKtracetime", 'I', false, 0, 1, 1, {}, {"p", "-TPKtracetime=2"},
     "    Bad numeric value `x' for `-TPKtracetime'\n"},
    {"boolean yes", {"p", "-ROVADOautostart=yes"},
     "ROVADOautostart", 'B', false, 1, 1, 1, 1, {"p"}, ""},
    {"boolean off", {"p", "+ROVADOautostart", "off"},
     "ROVADOautostart", 'B', false, 1, 1, 1, 0, {"p"}, ""},
    {"boolean true, then false", {"p", "-ROVADOautostart=true", "-ROVADOautostart=false"},
     "ROVADOautostart", 'B', false, 1, 1, 2, 0, {"p"}, ""},
    {"boolean words are lower case", {"p", "-ROVADOautostart=Yes"},
     "ROVADOautostart", 'B', false, 0, 1, 1, {}, {"p"},
     "    Bad argument `Yes' to option `-ROVADOautostart'\n"},
    {"boolean 1 is no word", {"p", "-ROVADOautostart", "1"},
     "ROVADOautostart", 'B', false, 0, 1, 1, {}, {"p"},
     "    Bad argument `1' to option `-ROVADOautostart'\n"},
    {"word any case after /", {"p", "x", "/AutoMation", "-automation"},
     "automation", 'D', false, 1, 1, 2, {}, {"p", "x", "-automation"}, ""},
    {"word after +", {"p", "+embedding"},
     "embedding", 'D', false, 1, 1, 1, {}, {"p"}, ""},
    {"word must be whole", {"p", "-regserverx", "regserver", "--regserver"},
     "regserver", 'D', false, 1, 0, -1, {}, {"p", "-regserverx", "regserver", "--regserver"}, ""},
};
// clang-format on

class OptGetTable : public OptsTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(OptGetTable, ValueConsumedEntriesAndErrorLine) {
    const GetCase& c = GetParam();
    CommandLine line(c.line);
    // A sentinel, so a case expecting an integer sees that YOptGet really stored one.
    line.args.ivalue = -7;
    EXPECT_EQ(YOptGet(&line.args, c.name, c.kind, c.firstOnly), c.result);
    EXPECT_EQ(line.args.found, c.found);
    EXPECT_EQ(line.args.position, c.position);
    if (const int* i = std::get_if<int>(&c.value)) {
        EXPECT_EQ(line.args.ivalue, *i);
    }
    if (const std::string* s = std::get_if<std::string>(&c.value)) {
        ASSERT_NE(line.args.svalue, nullptr);
        EXPECT_EQ(line.args.svalue, *s);
    }
    // Compaction removes the entries the lookup consumed. In "last occurrence wins", {"p",
    // "-TPKtracefile=a", "x", "+TPKtracefile", "b"}, both occurrences and the value "b" go:
    // position is 3, the value is "b", and {"p", "x"} is left.
    YOptCompact(&line.args);
    EXPECT_EQ(line.entries(), c.left);
    EXPECT_TRUE(line.terminated());
    EXPECT_EQ(ErrWin(), c.errWin.empty() ? "" : kHead + c.errWin);
    // Each failed lookup adds exactly one to the errors counter; a successful one adds none.
    EXPECT_EQ(line.args.errors, c.result ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OptGetTable, ::testing::ValuesIn(kGetCases), CaseName<GetCase>);

TEST_F(OptsTest, EmptyVectorsAreNoOptions) {
    int argc = 0;
    char** argv = nullptr;
    // The aggregate initializer fills argc and argv, the first two members, with a count of zero
    // and a null vector; no lookup or check may touch the vector then.
    YOptArgs args{&argc, &argv};
    EXPECT_EQ(YOptGet(&args, "TPKshowerror", 'F', false), 1);
    EXPECT_EQ(args.found, 0);
    YOptCompact(&args);
    EXPECT_EQ(YOptCheckUnknown(&args, "TPK"), 1);
    EXPECT_EQ(argc, 0);

    CommandLine one({"p"});
    EXPECT_EQ(YOptGet(&one.args, "automation", 'D', false), 1);
    EXPECT_EQ(one.args.found, 0);
    YOptCompact(&one.args);
    EXPECT_EQ(one.entries(), std::vector<std::string>{"p"});
}

// Nulls inside the vector and after the program name are removed.
TEST_F(OptsTest, CompactKeepsOrderAndNullsTheTail) {
    CommandLine line({"p", kNull, "a", kNull, kNull, "b", kNull});
    // The array is captured before the call: compaction works in place, moving the three survivors
    // to the front and nulling slots 3 through 7, the last of which is the original terminator.
    char** v = *line.args.argv;
    YOptCompact(&line.args);
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "a", "b"}));
    for (int i = 3; i <= 7; ++i) EXPECT_EQ(v[i], nullptr) << i;
}

// --- YOptCheckUnknown and YOptExclusive -----------------------------------------------------

TEST_F(OptsTest, UnknownEngineOptionsAreReportedAndRemoved) {
    // Only entries with a sign and the prefix are unknown: "-other" lacks the prefix and "TPKbare"
    // the sign. "x" after an unknown option is not taken as its value.
    CommandLine line({"p", "-TPKunknownthing", "x", "+TPKother=1", "-other", "TPKbare"});
    // Starts at 1 to show that the check adds one per unknown option (1 + 2 = 3) and does not
    // reset the count.
    line.args.errors = 1;
    EXPECT_EQ(YOptCheckUnknown(&line.args, "TPK"), 0);
    EXPECT_EQ(line.args.errors, 3);
    EXPECT_EQ(ErrWin(), std::string(kHead) + "    Option `-TPKunknownthing' unknown to TPK\n"
                                             "    Option `+TPKother=1' unknown to TPK\n");
    YOptCompact(&line.args);
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "x", "-other", "TPKbare"}));

    // After compaction nothing unknown is left, so the check passes and leaves the count alone.
    EXPECT_EQ(YOptCheckUnknown(&line.args, "TPK"), 1);
    EXPECT_EQ(line.args.errors, 3);
}

class OptExclusiveTest : public OptsTest {
  protected:
    // Members are numbered from 1 in which (1 for TPKrecord, 3 for TPKEDdde) and 0 means none,
    // while the error report lists them from 0.
    static constexpr YOptSpec kGroup[] = {
        {"TPKrecord", 'S'}, {"TPKplayback", 'S'}, {"TPKEDdde", 'F'}};
    // Starts at -1, so a result of 0 proves the call wrote it.
    int which = -1;
};

TEST_F(OptExclusiveTest, OneMemberGivesItsValueAndNumber) {
    // The first member found must survive the lookups of the later ones.
    CommandLine line({"p", "x", "-TPKrecord=r.log"});
    EXPECT_EQ(YOptExclusive(&line.args, kGroup, 3, &which), 1);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(line.args.found, 1);
    EXPECT_EQ(line.args.position, 2);
    EXPECT_STREQ(line.args.svalue, "r.log");

    CommandLine last({"p", "+TPKEDdde"});
    EXPECT_EQ(YOptExclusive(&last.args, kGroup, 3, &which), 1);
    EXPECT_EQ(which, 3);
    EXPECT_EQ(last.args.position, 1);
}

TEST_F(OptExclusiveTest, NoMemberGivesZero) {
    CommandLine line({"p", "x"});
    EXPECT_EQ(YOptExclusive(&line.args, kGroup, 3, &which), 1);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(line.args.found, 0);
    EXPECT_EQ(line.args.errors, 0);
}

TEST_F(OptExclusiveTest, TwoMembersAreReported) {
    CommandLine line({"p", "-TPKplayback", "a", "-TPKEDdde"});
    EXPECT_EQ(YOptExclusive(&line.args, kGroup, 3, &which), 0);
    EXPECT_EQ(line.args.errors, 1);
    // Both members are found, so the whole group is reported in the log, one line per member,
    // rather than in the error window.
    EXPECT_EQ(Log(), "[E: The following options are mutually exclusive:]\n"
                     "[E:     0: TPKrecord]\n"
                     "[E:     1: TPKplayback]\n"
                     "[E:     2: TPKEDdde]\n");
}

// A member that is present but fails its own lookup makes the exclusive check fail, with that
// lookup's error line.
TEST_F(OptExclusiveTest, FailedLookupFails) {
    CommandLine line({"p", "-TPKrecord"});
    EXPECT_EQ(YOptExclusive(&line.args, kGroup, 3, &which), 0);
    EXPECT_EQ(line.args.errors, 1);
    EXPECT_EQ(ErrWin(), std::string(kHead) + "    Missing argument to option `-TPKrecord'\n");
}

// --- configuration words ------------------------------------------------------------------

struct WordCase {
    const char* what;
    std::string text;
    std::vector<std::string> words;
    std::string log;
};

// Longer than the 1024-character cut, so the word is shortened and its remaining 476 characters do
// not come back as a word of their own.
const std::string kLong(1500, 'x');

// Quoting groups blanks into a word, and adjacent quoted and bare parts join. An unclosed quote
// drops the word it opens and ends the reading: in "a\nb\"c d'" only "a" comes back.
const WordCase kWordCases[] = {
    {"quotes", "-TPKshowerror 'a b'\n\"c'd\"", {"-TPKshowerror", "a b", "c'd"}, ""},
    {"quoted parts inside a word", "x'y z'w\"\"v", {"xy zwv"}, ""},
    {"all blanks", " \t\r\n\f ", {}, ""},
    {"empty file", "", {}, ""},
    {"unclosed single quote",
     "a 'b c",
     {"a"},
     "[E: syntax error in config file, missing quote (')]\n"},
    {"unclosed double quote",
     "a\nb\"c d'",
     {"a"},
     "[E: syntax error in config file, missing quote (\")]\n"},
    {"empty words are skipped",
     "a '' b \"\" c",
     {"a", "b", "c"},
     "[W: empty word in config file ignored]\n[W: empty word in config file ignored]\n"},
    {"long word is cut", kLong + " next", {kLong.substr(0, 1024), "next"}, ""},
    {"binary bytes are ordinary", std::string("\x01\xff\x7f z", 5), {"\x01\xff\x7f", "z"}, ""},
};

class OptWordTable : public OptsTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(OptWordTable, WordsOfAConfigText) {
    const WordCase& c = GetParam();
    YStream* s = YStreamOpenMemory(c.text.data(), c.text.size(), YSM_TEXT);
    std::vector<std::string> words;
    // Each word is a heap string the caller frees with YMemFree; a null result ends the loop, both
    // at the end of the text and after an error.
    while (char* w = YOptReadWord(s)) {
        words.emplace_back(w);
        YMemFree(w);
    }
    YStreamClose(s);
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(Log(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Config, OptWordTable, ::testing::ValuesIn(kWordCases), CaseName<WordCase>);

TEST_F(OptsTest, WordsGoAfterTheProgramAndBeforeTheOptions) {
    CommandLine line({"p", "-TPKtracefile=t", "app"});
    // The empty '' is skipped with a warning, so four words in the text give a count of 3.
    EXPECT_EQ(Insert(line, "-TPKshowerror 'a b' '' +TPKtracefile=c"), 3);
    EXPECT_EQ(line.entries(),
              (std::vector<std::string>{"p", "-TPKshowerror", "a b", "+TPKtracefile=c",
                                        "-TPKtracefile=t", "app"}));
    EXPECT_TRUE(line.terminated());
    EXPECT_FALSE(line.usesOwnVector());
    EXPECT_TRUE(line.ownVectorUntouched());
    // The application's later option wins over the file's.
    EXPECT_EQ(YOptGet(&line.args, "TPKtracefile", 'S', false), 1);
    EXPECT_STREQ(line.args.svalue, "t");
    EXPECT_EQ(YOptGet(&line.args, "TPKshowerror", 'F', false), 1);
    EXPECT_EQ(line.args.found, 1);
    // The string lookup consumed both TPKtracefile entries and the flag its own entry; "a b" was
    // never taken, so it stays.
    YOptCompact(&line.args);
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "a b", "app"}));
}

TEST_F(OptsTest, SplicingTwiceAndIntoEmptyVectors) {
    CommandLine line({"p", "x"});
    EXPECT_EQ(Insert(line, "b"), 1);
    // A second splice again goes right after entry 0, so its word lands before the first splice's
    // word: "a", then "b".
    EXPECT_EQ(Insert(line, "a"), 1); // replaces the engine's first vector
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "a", "b", "x"}));

    CommandLine none(std::vector<const char*>{});
    EXPECT_EQ(Insert(none, "w"), 1);
    // With argc 0 there is no entry 0; the spliced vector still keeps slot 0 for it, as a null,
    // and puts the word after it.
    EXPECT_EQ(none.entries(), (std::vector<std::string>{"(null)", "w"}));

    CommandLine program({"p"});
    // Only blanks means no words, and then the application's vector is neither replaced nor
    // written.
    EXPECT_EQ(Insert(program, "  "), 0);
    EXPECT_TRUE(program.usesOwnVector() && program.ownVectorUntouched());
    EXPECT_EQ(program.entries(), std::vector<std::string>{"p"});
}

TEST_F(OptsTest, AllocationFailureLeavesTheCommandLine) {
    // Heap requests: the memory stream, the words "a" and "b", then the new vector.
    for (long countdown : {1, 2, 3}) {
        CommandLine line({"p", "x"});
        YErrorStackClear();
        YMemFaultConfig(countdown, false);
        EXPECT_EQ(Insert(line, "a b"), 0) << countdown;
        EXPECT_TRUE(line.usesOwnVector() && line.ownVectorUntouched()) << countdown;
        EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "x"})) << countdown;
        EXPECT_TRUE(StackHas(YERR_AllocFail)) << countdown;
    }
}

// --- the configuration file ---------------------------------------------------------------

class OptConfigFileTest : public OptsTest {
  protected:
    // Two configuration files in a directory of the fixture's own: a.cfg splices a flag and a
    // quoted word, b.cfg an integer option.
    void SetUp() override {
        OptsTest::SetUp();
        dir.write("a.cfg", "-TPKshowerror 'a b'\n");
        dir.write("b.cfg", "+TPKtracetime=2\n");
    }
    // The engine's own table comes before the process environment.
    void SetConfigEnv(const std::string& value) { YEnvDefine(("TPK_CONFIGFILE=" + value).c_str()); }
    TempDir dir;
};

// The option is given twice, so only b.cfg, named last, is read; the option beats the environment,
// which names a.cfg. Both option entries and their values are consumed and the file's word goes
// after the program.
TEST_F(OptConfigFileTest, OptionNamesTheFileLastOneWins) {
    std::string first = "-TPKconfigfile=" + dir.file("a.cfg");
    std::string second = dir.file("b.cfg");
    CommandLine line({"p", first.c_str(), "app", "+TPKconfigfile", second.c_str()});
    SetConfigEnv(dir.file("a.cfg"));
    YOptReadConfigFile(&line.args);
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "+TPKtracetime=2", "app"}));
    EXPECT_EQ(YErrorStackCount(), 0);
    EXPECT_EQ(line.args.errors, 0);
}

TEST_F(OptConfigFileTest, EnvironmentNamesTheFile) {
    CommandLine line({"p", "app"});
    // Checked only when the process environment does not name a file already, since that variable
    // would make the expected result depend on the host.
    if (!std::getenv("TPK_CONFIGFILE")) {
        YOptReadConfigFile(&line.args);
        EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "app"}));
        EXPECT_EQ(YErrorStackCount(), 0);
    }

    SetConfigEnv(dir.file("a.cfg"));
    YOptReadConfigFile(&line.args);
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "-TPKshowerror", "a b", "app"}));
}

// The failed open is on the error stack, with severity E; the option and its value are still
// removed from the command line.
TEST_F(OptConfigFileTest, MissingFileIsAnError) {
    std::string option = "-TPKconfigfile=" + dir.file("none.cfg");
    CommandLine line({"p", option.c_str(), "app"});
    YOptReadConfigFile(&line.args);
    EXPECT_TRUE(StackHas(YErrorCode(YE_OpenCileFailed, YSEV_E)));
    EXPECT_EQ(line.entries(), (std::vector<std::string>{"p", "app"}));
}

// A missing value counts as an argument error but pushes nothing onto the error stack; the option
// is consumed and no file is read.
TEST_F(OptConfigFileTest, OptionWithoutValueReadsNothing) {
    CommandLine line({"p", "-TPKconfigfile"});
    YOptReadConfigFile(&line.args);
    EXPECT_EQ(line.args.errors, 1);
    EXPECT_EQ(line.entries(), std::vector<std::string>{"p"});
    EXPECT_EQ(YErrorStackCount(), 0);
}
} // namespace
