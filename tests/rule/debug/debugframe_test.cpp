// The framed output and the connection: categories and continued lines, the connection made
// at the first module start and what a failed one does, the front end's command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "binding/ucalls.h"
#include "debugpair.h"
#include "file/opts.h"
#include "format/bile/bile.h"
#include "rule/debug/debuglink.h"
#include "rule/event/event.h"

namespace {
const std::string kFrameDialog = "dialog D\nrule integer One()\n{\n    return 1;\n}\n";

class DebugFrameTest : public DebugPairTest {};

// Each message opens with its category; each of its lines starts with "-"; a message of
// category 0 continues an open line, and a new category closes it first.
TEST_F(DebugFrameTest, MessagesAreFramed) {
    ASSERT_NE(Load(kFrameDialog), 0u) << ErrWin();
    Sent();
    struct Case {
        std::vector<std::pair<int, const char*>> messages;
        const char* framed;
    } cases[] = {
        {{{YDC_PROMPT, ">"}}, ":3\n->\n"},
        {{{YDC_ERROR, "a\nb\n"}}, ":2\n-a\n-b\n"},
        {{{YDC_VALUE, "open"}, {YDC_MORE, " still"}, {YDC_MORE, " line\nnext\n"}},
         ":8\n-open still line\n-next\n"},
        {{{YDC_VALUE, "open"}, {YDC_ERROR, "x\n"}}, ":8\n-open\n:2\n-x\n"},
        {{{YDC_BREAKPOINTS, ""}, {YDC_MORE, "Bp 1\n"}}, ":12\n-Bp 1\n"},
        {{{YDC_END, "\n"}}, ":17\n-\n"},
    };
    for (const Case& c : cases) {
        for (const auto& [category, text] : c.messages) YDebugEmit(category, text);
        EXPECT_EQ(Sent(), c.framed) << c.messages.front().second;
    }
    const YValue nine = YValueInt(9);
    YDebugSay(YDC_VALUE, "%ld: $V\n", 4L, &nine);
    EXPECT_EQ(Sent(), ":8\n-4: 9\n");
}

// The first module start connects (over "DDE:" to the rest of the connection text) and sends
// the module's number and path; its stop sends the number and forgets its rules.
TEST_F(DebugFrameTest, ModuleNoticesAndRules) {
    const PK_ID d = Load(kFrameDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(service_, "pair");
    EXPECT_EQ(attempts_, YDEBUG_DDE_ATTEMPTS);
    EXPECT_TRUE(notice_);
    EXPECT_EQ(RuleWord("One"), "r1");
    EXPECT_STREQ(YDebugRuleTitle(1), "D.One");
    YDebugModuleStopped(d);
    EXPECT_EQ(Sent(), ":18\n-m1: D\n:19\n-1\n");
    EXPECT_EQ(YDebugFindRule(1), nullptr);
    YDebugExitNotice();
    EXPECT_EQ(Sent(), ":17\n-\n");
}

// The loader tells the debugger of each dialog it loaded, the event loop of each it stopped.
TEST_F(DebugFrameTest, LoaderAndLoopTellOfModules) {
    const auto file = std::filesystem::temp_directory_path() / "debugframe_load.dlg";
    std::ofstream(file) << kFrameDialog;
    const PK_ID d = YBileLoadDialog(file.string().c_str(), nullptr);
    std::filesystem::remove(file);
    ASSERT_NE(d, 0u) << ErrWin();
    made_.push_back(d);
    EXPECT_EQ(Sent(), ":18\n-m1: D\n");
    ASSERT_NE(YLoopEntry.moduleStopped, nullptr);
    YLoopEntry.moduleStopped(d);
    EXPECT_EQ(Sent(), ":19\n-1\n");
    YDebugSetOptions(YDebugOptions{});
    EXPECT_EQ(YLoopEntry.moduleStopped, nullptr);
    EXPECT_EQ(YBileLoaded, nullptr);
}

// Rules are collected through the objects' hierarchy: event rules of nested objects are
// titled by their head (its object and event), named rules and functions' rules by their path.
TEST_F(DebugFrameTest, RulesOfTheHierarchy) {
    ASSERT_NE(Load(inWindow("    on select\n    {\n        print 1;\n    }\n") +
                   "rule integer Named()\n{\n    return 2;\n}\n"),
              0u)
        << ErrWin();
    std::vector<std::string> titles;
    for (const YDebugRuleEntry* e = YDebug.rules; e; e = e->next) {
        EXPECT_EQ(e->number, static_cast<long>(titles.size() + 1));
        EXPECT_EQ(e->module, 1);
        titles.push_back(e->title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"D.Named", "on W select"}));
    long number = 0;
    EXPECT_TRUE(YDebugParseRule("Named", &number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(YDebugParseRule("D.Named", &number));
    EXPECT_TRUE(YDebugParseRule("on W select", &number));
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(YDebugParseRule("r2", &number));
    EXPECT_FALSE(YDebugParseRule("named", &number));
    EXPECT_FALSE(YDebugParseRule("D.", &number));
}

// A connection that fails ends the program with code 1 after shutting the engine down (a
// failure is not a success), each step reported.
TEST_F(DebugFrameTest, FailedConnectionExitsWithOne) {
    struct Case {
        const char* where;
        bool refuse;
        const char* reports;
    } cases[] = {
        {"DDE:pair", true,
         "Could not connect to pair via DDE.|"
         "Could not connect to debugger via `DDE:pair' (have available: DDE:)|"},
        {"PIPE:x", false, "Could not connect to debugger via `PIPE:x' (have available: DDE:)|"},
        {"DDE", false, "Could not connect to debugger via `DDE' (have available: DDE:)|"},
    };
    for (const Case& c : cases) {
        YDebug = YDebugState{};
        exits_.clear();
        shutdowns_ = 0;
        refuse_ = c.refuse;
        YDebugOptions options;
        options.connection = c.where;
        YDebugSetOptions(options);
        const size_t before = Log().size();
        YDebugModuleStarted(Parse(kFrameDialog));
        EXPECT_EQ(exits_, std::vector<int>{1}) << c.where;
        EXPECT_EQ(shutdowns_, 1) << c.where;
        EXPECT_FALSE(YDebugIsOn()) << c.where;
        const std::string log = Log().substr(before);
        for (const std::string& want :
             {std::string(c.reports), std::string("Aborting debugger: cannot connect to user "
                                                  "interface.|Could not initialize user "
                                                  "interface of debugger|")}) {
            for (size_t at = 0, bar; (bar = want.find('|', at)) != std::string::npos; at = bar + 1)
                EXPECT_NE(log.find(want.substr(at, bar - at)), std::string::npos)
                    << c.where << ": " << want.substr(at, bar - at) << " in " << log;
        }
    }
    EXPECT_EQ(Output(), "");
}

// Output the front end does not take ends the session as a lost connection.
TEST_F(DebugFrameTest, FailedOutputEndsTheSession) {
    ASSERT_NE(Load(kFrameDialog), 0u) << ErrWin();
    outputFlushesLeft_ = 0;
    YDebugEmit(YDC_PROMPT, ">");
    EXPECT_EQ(exits_, std::vector<int>{1});
    EXPECT_FALSE(YDebugIsOn());
    EXPECT_FALSE(notice_);
    EXPECT_NE(Log().find("Lost connection to debugger user interface."), std::string::npos);
    EXPECT_NE(ErrWin().find("Lost connection to debugger user interface !"), std::string::npos);
    YDebugEmit(YDC_PROMPT, ">"); // nothing more is sent
    EXPECT_EQ(exits_.size(), 1u);
}

// With autostart the front end is found in TPK_HOMEDIR and started with the service, the
// script and the further arguments on its command line.
TEST_F(DebugFrameTest, AutostartFindsAndStartsTheFrontEnd) {
    static std::string launched;
    const auto dir = std::filesystem::temp_directory_path() / "debugframe_home";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "rovado.exe") << "x";
    SetProcessEnv("TPK_HOMEDIR", dir.string().c_str());
    YDebugDde.launch = [](const char* line) {
        launched = line;
        return 1;
    };
    YDebugOptions options;
    options.connection = "DDE:svc";
    options.autostart = true;
    options.script = "s.dlg";
    options.args = "-x 1";
    YDebugSetOptions(options);
    ASSERT_NE(Load(kFrameDialog), 0u) << ErrWin();
    // the path as the file search writes it: either separator on Windows
    std::string path = launched.substr(0, launched.find(' '));
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string want = (dir / "rovado.exe").string();
    std::replace(want.begin(), want.end(), '\\', '/');
    EXPECT_EQ(path, want);
    EXPECT_EQ(launched.substr(launched.find(' ')),
              " -service svc -stayalive=false -dialog s.dlg -x 1");
    EXPECT_EQ(service_, "svc");
    options.script.clear();
    options.args.clear();
    YDebugSetOptions(options);
    EXPECT_EQ(YDebugFrontEndCommand("p.exe", "q"), "p.exe -service q -stayalive=false");
    SetProcessEnv("TPK_HOMEDIR", nullptr);
    std::filesystem::remove_all(dir);
}

// The front end that cannot be started: the connection fails without trying DDE.
TEST_F(DebugFrameTest, AutostartWithoutFrontEndFails) {
    SetProcessEnv("TPK_HOMEDIR", "/nonexistent-debugframe");
    const char* path = getenv("PATH");
    const std::string savedPath = path ? path : "";
    SetProcessEnv("PATH", "/nonexistent-debugframe");
    YDebugOptions options;
    options.connection = "DDE:svc";
    options.autostart = true;
    YDebugSetOptions(options);
    YDebugModuleStarted(Parse(kFrameDialog));
    SetProcessEnv("PATH", savedPath.c_str());
    SetProcessEnv("TPK_HOMEDIR", nullptr);
    EXPECT_EQ(service_, "");
    EXPECT_EQ(exits_, std::vector<int>{1});
    EXPECT_NE(Log().find("Could not connect to svc via DDE."), std::string::npos);
}
// The start options: a later `ROVADO` replaces `TPKdebugger`; without either the debugger
// is off again.
TEST_F(DebugFrameTest, StartOptions) {
    struct Case {
        std::vector<std::string> words;
        const char* connection;
        bool autostart;
        const char* script;
        const char* args;
    } cases[] = {
        {{"-TPKdebugger=DDE:one", "-ROVADO=DDE:two", "-ROVADOautostart=on", "-ROVADOscript=s",
          "-ROVADOargs=a b"},
         "DDE:two",
         true,
         "s",
         "a b"},
        {{"-ROVADO=DDE:two", "-TPKdebugger=DDE:one"}, "DDE:two", false, "", ""},
        {{"-TPKdebugger=DDE:one"}, "DDE:one", false, "", ""},
        {{}, "", false, "", ""},
    };
    for (const Case& c : cases) {
        YApiStart = YApiStartOptions{};
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "prog");
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        char** list = argv.data();
        YOptArgs args{&argc, &list};
        EXPECT_TRUE(YApiReadOptions(&args)) << c.connection;
        const YDebugOptions& o = YDebugGetOptions();
        EXPECT_EQ(o.connection, c.connection);
        EXPECT_EQ(YDebugIsOn(), *c.connection != 0);
        EXPECT_EQ(o.autostart, c.autostart) << c.connection;
        EXPECT_EQ(o.script, c.script) << c.connection;
        EXPECT_EQ(o.args, c.args) << c.connection;
    }
    YApiStart = YApiStartOptions{};
}
} // namespace
