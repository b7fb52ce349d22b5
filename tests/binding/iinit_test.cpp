// Window-system start and end on the headless side: the start-up chain stops at the first
// failing checked step, the shut-down chain runs in its order, the boot guard boots once,
// the shell decision, the message boxes' run state and the command-line splitter.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/runenv.h"
#include "pk.h"
#include "wsi/core/iinit.h"
#include "wsi/core/iwake.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// Each test starts from an empty headless call list and instance (0, 0), so YiInit also runs the
// class registrations.
class WsiStartTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YiHeadlessReset();
        YiSetInstance(0, 0);
    }
    void TearDown() override {
        YiSetVersionProbe(nullptr);
        YiEventStop(); // a start without its end leaves the loop waiting in the pump
        YiHeadlessReset();
        EngineTest::TearDown();
    }
    // The recorded headless calls in the order they happened, reduced to their names.
    static std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const auto& c : YiHeadlessCalls()) names.push_back(c.what);
        return names;
    }
};

// These registration steps run only without a previous instance, while kStarts runs in every case.
const std::vector<std::string> kRegistrations = {
    "YiFontInit",        "YiWindowRegister", "YiNodeboxRegister",
    "YiCanvasRegister",  "YiTableRegister",  "YiUserRegister",
    "YiSpinboxRegister", "YiScrollRegister", "YiControlRegister"};
const std::vector<std::string> kStarts = {
    "YiOleInit",   "YiUserCreateWindow", "YiAccelInit", "YiEventInit",  "InitCommonControls",
    "YiPlainInit", "YiButtonInit",       "YiColorInit", "YiWindowInit", "YiDataExcInit",
    "YiTableInit", "YiPoptextInit",      "YiExecInit"};

// The full YiInit order: the registrations followed by the starts.
std::vector<std::string> initChain() {
    std::vector<std::string> all = kRegistrations;
    all.insert(all.end(), kStarts.begin(), kStarts.end());
    return all;
}

TEST_F(WsiStartTest, InitRunsEveryStepInOrder) {
    EXPECT_EQ(YiInit(), 1);
    EXPECT_EQ(Calls(), initChain());
    EXPECT_EQ(TopErrorCode(), 0u);
}

TEST_F(WsiStartTest, InitWithAPreviousInstanceRegistersNoClasses) {
    YiSetInstance(1, 7);
    EXPECT_EQ(YiInit(), 1);
    EXPECT_EQ(Calls(), kStarts);
}

// Each failing step: where the chain stops, and whether YiInit itself raises error 10.
TEST_F(WsiStartTest, InitStopsAtTheFirstFailingCheckedStep) {
    // InitCommonControls is skipped in the loop. A failure in one of the three unchecked steps
    // lets YiInit finish and return 1. A failure in any other step returns 0 and stops the chain
    // at that step.
    const std::vector<std::string> chain = initChain();
    const std::vector<std::string> unchecked = {"YiAccelInit", "YiPlainInit", "YiButtonInit"};
    for (size_t n = 0; n < chain.size(); ++n) {
        if (chain[n] == "InitCommonControls") continue;
        SCOPED_TRACE(chain[n]);
        // Resetting per step keeps Calls and the error stack limited to this run.
        YiHeadlessReset();
        YErrorStackClear();
        YiHeadlessConfig().failStep = chain[n];
        const bool isUnchecked =
            std::find(unchecked.begin(), unchecked.end(), chain[n]) != unchecked.end();
        const bool registration = n < kRegistrations.size();
        EXPECT_EQ(YiInit(), isUnchecked ? 1 : 0);
        std::vector<std::string> expected = chain;
        // The chain is cut just after the failing step; for example, failing YiTableRegister at n
        // = 4 expects the first five names.
        if (!isUnchecked) expected.resize(n + 1);
        EXPECT_EQ(Calls(), expected);
        // Only a failed registration pushes error code YErrorCode(1, YSEV_E) from module
        // "wsi/iinit"; a failed start step leaves the stack empty.
        if (registration) {
            const YErrorRecord* records = nullptr;
            ASSERT_EQ(YErrorStackCount(&records), 1);
            EXPECT_EQ(records[0].code, YErrorCode(1, YSEV_E)); // error 10
            EXPECT_STREQ(records[0].module, "wsi/iinit");
        } else {
            EXPECT_EQ(TopErrorCode(), 0u); // the module's own error, none from the stand-in
        }
    }
}

// Shut-down runs its fixed order, ending with the editor, Ctl3d and text-buffer releases, and then
// resets the app data to 0.
TEST_F(WsiStartTest, ExitRunsTheChainThenTheLinksAndClearsTheAppData) {
    YiSetAppData(1234);
    YiExit();
    const std::vector<std::string> expected = {
        "YiDialogDestroyAll", "YiTableExit", "YiWindowExit",    "YiColorExit",
        "YiTileExit",         "YiExecExit",  "YiPlainExit",     "YiPoptextExit",
        "YiControlExit",      "YiEventExit", "YiUserExit",      "YiOleExit",
        "YiEditorDisconnect", "YiCtl3dFree", "YiTextBufferFree"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(YiAppData(), 0);
}

TEST_F(WsiStartTest, BootStrapOnceBootsOnlyTheFirstTime) {
    YLogStream = YErrWinStream = nullptr; // boot opens its own
    int argc = 1;
    char name[] = "prog";
    char* words[] = {name, nullptr};
    char** argv = words;
    ASSERT_EQ(YBootStrapOnce(&argc, &argv), 0);
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Booted});
    // The state is moved past Booted, so a second boot would show up as a state change or a raised
    // error.
    YApiSetRunState(PK_RS_Initialized);
    // A second PK_BootStrap would raise WrongRunState; the guard does not call it.
    EXPECT_EQ(YBootStrapOnce(&argc, &argv), 0);
    EXPECT_EQ(TopErrorCode(), 0u);
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Initialized});
    // Ends the boot performed above.
    PK_ShutDown();
}

// Each row maps {platform, major, minor} to flags; for example, {2, 3, 51} gives 0x102 while {2,
// 4, 0} gives 0x202. The probed version word puts the major version in the high byte and the minor
// in the low byte: 3 and 51 give 0x0333.
TEST_F(WsiStartTest, ShellDecisionAndVersionWord) {
    struct Case {
        YiVersion version;
        unsigned flags;
    };
    const Case cases[] = {
        {{1, 4, 0}, 0x201},  {{1, 4, 10}, 0x201}, {{2, 3, 51}, 0x102}, {{2, 4, 0}, 0x202},
        {{2, 10, 0}, 0x202}, {{0, 5, 0}, 0x100},  {{3, 4, 0}, 0x103},
    };
    for (const Case& c : cases) {
        // The trace key packs the version; for example, {2, 3, 51} becomes 20351.
        SCOPED_TRACE(c.version.platform * 10000 + c.version.major * 100 + c.version.minor);
        EXPECT_EQ(YiShellFlags(c.version), c.flags);
    }
    YiSetVersionProbe([](YiVersion* out) {
        *out = {2, 3, 51};
        return 1;
    });
    YiProbeVersion();
    EXPECT_EQ(YiVersionWord(), 0x0333u);
    EXPECT_EQ(YiPlatformFlags(), 0x102u);
    // Without a probe, YiProbeVersion falls back to YI_OLDSHELL.
    YiSetVersionProbe(nullptr);
    YiProbeVersion(); // no Windows here
    EXPECT_EQ(YiPlatformFlags(), unsigned{YI_OLDSHELL});
}

// While a box is shown, the run state becomes SysMessageLoop when it was Initialized or MainLoop,
// but FormatFunction is kept. The earlier state is back after each box.
TEST_F(WsiStartTest, BoxesHoldTheSystemMessageLoopState) {
    struct Case {
        unsigned before, during;
    };
    for (Case c :
         {Case{PK_RS_Initialized, PK_RS_SysMessageLoop}, Case{PK_RS_MainLoop, PK_RS_SysMessageLoop},
          Case{PK_RS_FormatFunction, PK_RS_FormatFunction}}) {
        YiHeadlessReset();
        YApiSetRunState(c.before);
        YiPanicBox("bad");
        YiWarningBox("careful");
        ASSERT_EQ(YiHeadlessBoxes().size(), 2u);
        EXPECT_EQ(YiHeadlessBoxes()[0].title, "PANIC");
        EXPECT_EQ(YiHeadlessBoxes()[0].kind, YIBOX_PANIC);
        EXPECT_EQ(YiHeadlessBoxes()[1].title, "Warning");
        EXPECT_EQ(YiHeadlessBoxes()[1].kind, YIBOX_WARNING);
        for (const auto& b : YiHeadlessBoxes()) EXPECT_EQ(b.runState, c.during);
        EXPECT_EQ(YApiRunState(), c.before);
    }
}

// Both quote kinds group words, and adjacent quoted parts join: 'd e'f becomes "d ef". Empty
// quotes give an empty word, and an unclosed quote runs to the end of the line. The array starts
// with a program name shorter than YI_MODULE_NAME_SIZE and ends with a null entry.
TEST_F(WsiStartTest, SplitterTable) {
    struct Case {
        const char* line;
        std::vector<std::string> words; // after the program name
    };
    const Case cases[] = {
        {"a \"b c\" 'd e'f", {"a", "b c", "d ef"}},
        {"", {}},
        {" \t\n ", {}},
        {"one", {"one"}},
        {"  one\ttwo\nthree  ", {"one", "two", "three"}},
        {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}},
        {"x\"\"y \"\"", {"xy", ""}},
        {"a \"open to the end", {"a", "open to the end"}},
        {"'", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A writable copy that includes the terminator, since the splitter takes a char pointer.
        std::vector<char> line(c.line, c.line + std::strlen(c.line) + 1);
        int count = -1;
        char** argv = YiSplitCommandLine(11, 0, line.data(), &count);
        ASSERT_NE(argv, nullptr);
        ASSERT_EQ(count, static_cast<int>(c.words.size()) + 1);
        ASSERT_NE(argv[0], nullptr);
        EXPECT_LT(std::strlen(argv[0]), size_t{YI_MODULE_NAME_SIZE});
        std::vector<std::string> words(argv + 1, argv + count);
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(argv[count], nullptr);
        PK_Free(argv);
    }
    // The first argument of the splitter is kept as the instance.
    EXPECT_EQ(YiInstance(), 11);
    int count = -1;
    // A null line yields only the program name.
    char** argv = YiSplitCommandLine(12, 0, nullptr, &count);
    ASSERT_NE(argv, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(argv[1], nullptr);
    PK_Free(argv);
}
} // namespace
