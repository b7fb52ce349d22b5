// Diagnostic streams: log file names and their placeholders, opening and redirecting the
// log, the error-window stream from its option, its variable or a message box, streams that
// serve in two roles, and formatting into a caller's buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "binding/ucalls.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "filetest.h"
#include "sysdep/sysdep.h"
#include "wsiheadless/headless.h"

namespace {
// Starts without engine streams; whatever a test opened is closed after it.
class DiagTest : public FileTest {
  protected:
    // Each test begins with no log or error-window stream hooked in, no message boxes recorded by
    // the headless window system, and neither TPK_LOGFILE nor TPK_ERRWIN in the process
    // environment, so names come only from what the test passes or defines.
    void SetUp() override {
        FileTest::SetUp();
        YLogStream = YErrWinStream = nullptr;
        YiHeadlessBoxes().clear();
        for (const char* name : {"TPK_LOGFILE", "TPK_ERRWIN"}) SetProcessEnv(name, nullptr);
    }
    void TearDown() override {
        // Streams that are the fixture's own log_, errWin_ or trace_ are only unhooked. Any other
        // stream still hooked into a global is closed through YFileCloseDiagnostic, which also
        // sets that global to null, as SharedStreamClosesOnce shows.
        for (YStream** which : {&YErrWinStream, &YLogStream, &YTraceStream, &YScratchStream}) {
            if (*which == log_ || *which == errWin_ || *which == trace_)
                *which = nullptr;
            else
                YFileCloseDiagnostic(which);
        }
        FileTest::TearDown();
    }

    // Expands a name; the file it made is closed. nullopt when no file was made.
    static std::optional<std::string> Expand(const char* name) {
        char out[256];
        // A negative descriptor means no file was made; out then holds the empty string, as
        // NamesThatMakeNoFile shows.
        int fd = YFileExpandName(name, out, sizeof out);
        if (fd < 0) return std::nullopt;
        YSysClose(fd);
        return std::string(out);
    }
    static std::string DefaultLogName() {
        char name[32];
        // The thread id is reduced modulo 100000 and padded with zeros to five digits, so an id of
        // 1234567 gives "TPK34567.LOG" and the name always has twelve characters.
        std::snprintf(name, sizeof name, "TPK%05lu.LOG", YSysThreadId() % 100000);
        return name;
    }
};

TEST_F(DiagTest, ExpandsPlaceholders) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // %T gives "notty" here. An unknown placeholder such as %Q and a lone trailing % vanish, %%
    // drops both signs, and %U gives the user name.
    const Case cases[] = {
        {"plain.log", "plain.log"}, {"a%Tb.log", "anottyb.log"}, {"x%Qy.log", "xy.log"},
        {"end.log%", "end.log"},    {"a%%b.log", "ab.log"},      {"u%U.log", "ualice.log"},
    };
    // The engine definition is what %U finds, whatever the process USER holds.
    ASSERT_TRUE(YEnvDefine("USER=alice"));
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.name), c.expected) << c.name;
        EXPECT_TRUE(dir_.exists(c.expected)) << c.name;
    }
    // With both the engine and the process variable gone, %U falls back to "user". The process
    // value is saved first and put back afterwards, so later tests see the same environment.
    YEnvRemove("USER");
    const char* user = std::getenv("USER");
    std::string saved = user ? user : "";
    SetProcessEnv("USER", nullptr);
    EXPECT_EQ(Expand("u%U.log"), "uuser.log");
    if (user) SetProcessEnv("USER", saved.c_str());
}

TEST_F(DiagTest, ThreadIdentifierHasFiveDigits) {
    // %P is the same five-digit thread number that the default log name uses.
    EXPECT_EQ(Expand("TPK%P.LOG"), DefaultLogName());
    std::string name = DefaultLogName();
    EXPECT_EQ(name.size(), 12u);
}

TEST_F(DiagTest, TimePlaceholdersUseLocalTime) {
    auto stamp = [] {
        std::tm t{};
        YSysLocalTime(&t);
        char text[64];
        std::snprintf(text, sizeof text, "%02d%02d%02d_%02d%02d%02d_%03d.log", t.tm_year % 100,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_yday);
        return std::string(text);
    };
    // The stamp is taken before and after the expansion, so a second that ticks over between the
    // calls still matches one of the two. %Y is the two-digit year and %O the month. %J is the day
    // of the year counted from zero, in three digits.
    std::string before = stamp();
    std::optional<std::string> got = Expand("%Y%O%D_%H%M%S_%J.log");
    std::string after = stamp();
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == before || *got == after) << *got;
}

TEST_F(DiagTest, NamesThatMakeNoFile) {
    // Each of these returns -1 and writes the empty string over the caller's buffer. %Q expands to
    // nothing and so counts as an empty name.
    for (const char* name : {"stdout", "stderr", "none", "/dev/null", "", "%", "%Q"}) {
        char out[64] = "untouched";
        EXPECT_EQ(YFileExpandName(name, out, sizeof out), -1) << name;
        EXPECT_STREQ(out, "");
    }
    char out[8];
    EXPECT_EQ(YFileExpandName(nullptr, out, sizeof out), -1);
    EXPECT_EQ(YFileExpandName("x.log", nullptr, 0), -1);
    // An eight-byte buffer cannot hold the 13 characters of long-name.log plus its terminator.
    EXPECT_EQ(YFileExpandName("long-name.log", out, sizeof out), -1); // does not fit
    // None of the failures leaves a file behind, not even the one with the short buffer.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(DiagTest, CounterTakesTheFirstNewName) {
    // %C is a three-digit counter starting at 000. Each expansion creates the file with the lowest
    // number not yet taken and leaves existing files such as log002.txt as they were.
    EXPECT_EQ(Expand("log%C.txt"), "log000.txt");
    EXPECT_EQ(Expand("log%C.txt"), "log001.txt");
    dir_.write("log002.txt", "keep");
    dir_.write("log003.txt", "keep");
    EXPECT_EQ(Expand("log%C.txt"), "log004.txt");
    EXPECT_EQ(dir_.read("log002.txt"), "keep");

    dir_.write("a000b000", "");
    EXPECT_EQ(Expand("a%Cb%C"), "a001b001"); // one counter for every %C

    // Any other failure than an existing file ends the search at once.
    EXPECT_EQ(Expand("nodir/log%C.txt"), std::nullopt);
    // The search has to try d000 first; its directory is missing, so the open fails for a reason
    // other than an existing file. d001 is therefore never tried and stays empty.
    std::filesystem::create_directory("d001");
    EXPECT_EQ(Expand("d%C/log.txt"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty("d001"));
}

TEST_F(DiagTest, NameWithoutCounterIsTruncated) {
    // Without %C an existing file is reused and emptied rather than skipped.
    dir_.write("t.log", "old text");
    EXPECT_EQ(Expand("t.log"), "t.log");
    EXPECT_EQ(dir_.read("t.log"), "");
}

TEST_F(DiagTest, DefaultLogLeavesNoFileUnlessWritten) {
    // With neither an argument nor TPK_LOGFILE, the log gets the default thread-numbered name. The
    // file exists while it is open; closing removes it again when nothing was written, but keeps
    // it after a report.
    for (bool write : {false, true}) {
        SCOPED_TRACE(write);
        ASSERT_EQ(YFileOpenLog(nullptr, 0), 1);
        ASSERT_NE(YLogStream, nullptr);
        EXPECT_TRUE(dir_.exists(DefaultLogName()));
        if (write) YReport('I', "hello %d", 5);
        YFileCloseDiagnostic(&YLogStream);
        EXPECT_EQ(dir_.exists(DefaultLogName()), write);
    }
    // Only the round that wrote leaves the file, holding its one report in bracket form.
    EXPECT_EQ(TextOf(DefaultLogName()), "[I: hello 5]\n");
}

TEST_F(DiagTest, NamedLogStaysAndFlushesEachLine) {
    ASSERT_TRUE(YEnvDefine("TPK_LOGFILE=env.log"));
    ASSERT_EQ(YFileOpenLog(nullptr, 0), 1);
    // A named log is flushed at each newline, so "second", which has none, reaches the file only
    // when the stream is closed.
    YStreamPuts(YLogStream, "first\nsecond");
    EXPECT_EQ(TextOf("env.log"), "first\n");
    YFileCloseDiagnostic(&YLogStream);
    EXPECT_EQ(TextOf("env.log"), "first\nsecond");

    ASSERT_EQ(YFileOpenLog("arg.log", 0), 1); // the argument wins over the variable
    YFileCloseDiagnostic(&YLogStream);
    EXPECT_TRUE(dir_.exists("arg.log"));
}

TEST_F(DiagTest, ReopeningRedirectsTheLog) {
    ASSERT_EQ(YFileOpenLog("a.log", 0), 1);
    YStream* first = YLogStream;
    // Opening another name while a log is open makes a new stream and writes a redirection notice
    // into the old file.
    ASSERT_EQ(YFileOpenLog("b.log", 0), 1);
    EXPECT_NE(YLogStream, first);
    EXPECT_STREQ(YLogStream->filePart, "b.log");
    EXPECT_EQ(TextOf("a.log"), "[I: Diagnostic redirected to: b.log]\n");

    // A name that makes no file leaves the open log as it is.
    YStream* second = YLogStream;
    EXPECT_EQ(YFileOpenLog("none", 0), 0);
    EXPECT_EQ(YLogStream, second);
}

TEST_F(DiagTest, LogThatIsTheTraceStaysPut) {
    // When the log and the trace are one stream, a new name is not opened. The call still returns
    // 1, the log stays, and x.log is never made.
    YLogStream = YTraceStream = log_;
    EXPECT_EQ(YFileOpenLog("x.log", 0), 1);
    EXPECT_EQ(YLogStream, log_);
    EXPECT_FALSE(dir_.exists("x.log"));
}

TEST_F(DiagTest, ErrorWindowDefaultsToMessageBox) {
    // Without arguments or variables, the call sets up the scratch stream, a default log and an
    // error window. When flushed, the error window shows its text in a message box titled
    // "Warning".
    ASSERT_EQ(YFileOpenDiagnostics(nullptr, nullptr), 1);
    ASSERT_NE(YScratchStream, nullptr);
    ASSERT_NE(YLogStream, nullptr);
    ASSERT_NE(YErrWinStream, nullptr);
    YStreamPuts(YErrWinStream, "boom\n");
    YStreamFlush(YErrWinStream, 0);
    ASSERT_EQ(YiHeadlessBoxes().size(), 1u);
    EXPECT_EQ(YiHeadlessBoxes()[0].text, "boom\n");
    EXPECT_EQ(YiHeadlessBoxes()[0].title, "Warning");
}

TEST_F(DiagTest, EmptyErrWinVariableMeansNoErrorWindow) {
    YErrWinStream = YStreamOpenMessageBox(); // replaced and closed
    // A variable that is defined but empty turns the error window off, replacing the stream set
    // above.
    ASSERT_TRUE(YEnvDefine("TPK_ERRWIN="));
    YFileOpenDiagnostics(nullptr, nullptr);
    EXPECT_EQ(YErrWinStream, nullptr);
    // Fatal messages then go nowhere, and nothing breaks.
    EXPECT_THROW(YReport('D', "not shown"), Terminated);
    EXPECT_TRUE(YiHeadlessBoxes().empty());
}

TEST_F(DiagTest, ErrorWindowFileFromVariableOrArgument) {
    // TPK_ERRWIN names a file for the error window. A fatal 'D' report writes both the report and
    // the FATAL ERROR line there.
    ASSERT_TRUE(YEnvDefine("TPK_ERRWIN=env-win.txt"));
    ASSERT_EQ(YFileOpenDiagnostics("l.log", nullptr), 1);
    ASSERT_NE(YErrWinStream, nullptr);
    EXPECT_STREQ(YErrWinStream->filePart, "env-win.txt");
    EXPECT_STREQ(YLogStream->filePart, "l.log");
    EXPECT_THROW(YReport('D', "bad %s", "thing"), Terminated);
    EXPECT_EQ(TextOf("env-win.txt"), "[D: bad thing]\nFATAL ERROR: See above\n");

    ASSERT_EQ(YFileOpenDiagnostics(nullptr, "arg-win.txt"), 1); // the argument wins
    EXPECT_STREQ(YErrWinStream->filePart, "arg-win.txt");

    YStream* before = YErrWinStream;
    // An error-window file that cannot be opened makes the call return 0 and keeps the current
    // stream. YFileOpenErrWin gives null for an empty or missing name.
    EXPECT_EQ(YFileOpenDiagnostics(nullptr, "nodir/win.txt"), 0);
    EXPECT_EQ(YErrWinStream, before);
    EXPECT_EQ(YFileOpenErrWin("", 0), nullptr);
    EXPECT_EQ(YFileOpenErrWin(nullptr, 0), nullptr);
}

// One stream in the roles of error window, log and trace is closed once, by the last role.
TEST_F(DiagTest, SharedStreamClosesOnce) {
    ASSERT_EQ(YFileOpenLog("shared.log", 0), 1);
    // The same stream is hooked into three globals. Closing one role clears only that global while
    // the others still hold the stream. Text written afterwards through the log and through the
    // trace both lands in the file, and a null stream may be passed to close.
    YErrWinStream = YTraceStream = YLogStream;
    YFileCloseDiagnostic(&YErrWinStream);
    EXPECT_EQ(YErrWinStream, nullptr);
    YStreamPuts(YLogStream, "log\n");
    YFileCloseDiagnostic(&YLogStream);
    YStreamPuts(YTraceStream, "trace\n");
    YFileCloseDiagnostic(&YTraceStream);
    EXPECT_EQ(TextOf("shared.log"), "log\ntrace\n");
    YStream* none = nullptr;
    YFileCloseDiagnostic(&none);
}

TEST_F(DiagTest, FormatBufferCutsToSize) {
    // The cuts must come out the same with and without the diagnostic streams set up. "none" makes
    // no log file, yet the call returns 1.
    for (bool scratch : {false, true}) {
        SCOPED_TRACE(scratch);
        if (scratch) {
            ASSERT_EQ(YFileOpenDiagnostics("none", nullptr), 1);
        }
        char buf[16];
        // The result counts the characters written, not the terminator.
        EXPECT_EQ(YFormatBuffer(buf, sizeof buf, "%s-%d", "ab", 12), 5);
        EXPECT_STREQ(buf, "ab-12");
        // With room 5 only four characters and the terminator fit, so "abcdefgh" becomes "abcd"
        // and 4 is returned. Room 1 leaves space only for the terminator.
        EXPECT_EQ(YFormatBuffer(buf, 5, "%s", "abcdefgh"), 4);
        EXPECT_STREQ(buf, "abcd");
        EXPECT_EQ(YFormatBuffer(buf, 1, "%s", "abc"), 0);
        EXPECT_STREQ(buf, "");
        EXPECT_EQ(YFormatBuffer(buf, sizeof buf, "line\nnext"), 9); // fresh after a cut
        EXPECT_STREQ(buf, "line\nnext");
        EXPECT_EQ(YFormatBuffer(nullptr, 4, "x"), 0);
    }
}
} // namespace
