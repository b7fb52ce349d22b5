// Boot and shut-down through the programming interface, with exit handlers and the
// error-reporting calls.
#include <cstdint>
#include <fstream>
#include <regex>

#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "pk.h"
#include "rule/event/event.h"
#include "rule/interp.h"

namespace {
// Boots with a command line; the diagnostic streams go to files in a temporary directory.
class BootTest : public EngineTest {
  protected:
    void SetUp() override {
        // Tests check YLogStream and the error-window stream for null after failed boots and
        // shut-downs, so both must start null here rather than whatever the base fixture left.
        EngineTest::SetUp();
        // Boot sets up its own diagnostic streams.
        YLogStream = YErrWinStream = nullptr;
    }
    void TearDown() override {
        // Only a booted engine is shut down; after a failed boot or a test's own PK_ShutDown a
        // second call would be refused and stack a wrong-run-state error.
        if (YApiRunState() >= PK_RS_Booted && YApiRunState() <= PK_RS_MainLoop) PK_ShutDown();
        EngineTest::TearDown();
    }

    // Builds an argument vector whose strings the engine may change in place.
    int Boot(std::vector<std::string> words) {
        words_ = std::move(words);
        storage_.clear();
        // Each word is copied with its terminating NUL into a writable buffer of its own, so the
        // engine may change strings in place without touching words_.
        for (auto& w : words_) storage_.push_back(std::vector<char>(w.begin(), w.end() + 1));
        pointers_.clear();
        for (auto& s : storage_) pointers_.push_back(s.data());
        // A null entry ends the vector, as in a real argv.
        pointers_.push_back(nullptr);
        argc_ = static_cast<int>(words_.size());
        argv_ = pointers_.data();
        // argc_ and argv_ are passed by address so the boot can remove the options it takes and
        // insert config-file words; Args reads the result back.
        return PK_BootStrap(&argc_, &argv_);
    }
    std::vector<std::string> Args() const {
        std::vector<std::string> out;
        for (int i = 0; i < argc_; ++i) out.emplace_back(argv_[i]);
        return out;
    }
    // A text file as written, without the carriage returns of Windows text mode.
    std::string ReadText(const std::string& name) const {
        // The trace and log files are written in text mode, hence the carriage returns on Windows.
        std::string text = dir_.read(name);
        std::erase(text, '\r');
        return text;
    }
    std::string LogArg() const { return "-TPKerrfile=" + dir_.file("log.txt"); }
    std::string ErrWinArg() const { return "-TPKerrwinfile=" + dir_.file("errwin.txt"); }

    TempDir dir_;
    std::vector<std::string> words_;
    std::vector<std::vector<char>> storage_;
    std::vector<char*> pointers_;
    int argc_ = 0;
    char** argv_ = nullptr;
};

TEST_F(BootTest, BootConsumesItsOptionsAndBootsOnce) {
    // "+TPKtracetime" takes its value from the next word "2", "-TPKshowerror" is consumed, and the
    // unknown "-other" stays for the application.
    ASSERT_EQ(Boot({"prog", LogArg(), "keep", "-TPKshowerror", "+TPKtracetime", "2", "-other"}), 0);
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Booted});
    EXPECT_EQ(Args(), (std::vector<std::string>{"prog", "keep", "-other"}));
    EXPECT_TRUE(YErrorShow());
    EXPECT_EQ(YTraceTimeMode, 2);
    EXPECT_NE(YScratchArena, nullptr);
    EXPECT_NE(YBootArena, nullptr);

    int argc = 1;
    char* words[] = {const_cast<char*>("again"), nullptr};
    char** argv = words;
    // A boot of a booted engine returns 1, stacks YERR_WrongRunState and leaves the run state as
    // it was.
    EXPECT_EQ(PK_BootStrap(&argc, &argv), 1);
    PK_ErrorCode code = 0;
    ASSERT_EQ(PK_QueryError(&code, 1, 0), 1);
    EXPECT_EQ(code, YERR_WrongRunState);
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Booted});
}

// A booted engine calls application functions from rules and from the event delivery.
TEST_F(BootTest, BootPutsTheFunctionLayerInPlace) {
    ASSERT_EQ(Boot({"prog", LogArg()}), 0);
    EXPECT_NE(YPcodeServe.invoke, YPcodeServeDefault.invoke);
    EXPECT_NE(YPcodeServe.functionParams, YPcodeServeDefault.functionParams);
    EXPECT_NE(YFunctionEntry.callback, YFunctionEntryDefault.callback);
    EXPECT_NE(YFunctionEntry.setupArgs, YFunctionEntryDefault.setupArgs);
    // Restores the defaults so later tests start with the unreplaced function layer.
    YPcodeServe = YPcodeServeDefault;
    YFunctionEntry = YFunctionEntryDefault;
}

TEST_F(BootTest, TraceTimeOutOfRangeIsReportedAndReset) {
    // An out-of-range mode does not fail the boot: it returns 0 with the mode reset to 0.
    ASSERT_EQ(Boot({"prog", LogArg(), "-TPKtracetime=7"}), 0);
    EXPECT_EQ(YTraceTimeMode, 0);
    PK_ShutDown();
    // Read after shut-down, which closes the log stream; the error must be the very first text of
    // the log.
    EXPECT_EQ(ReadText("log.txt").find("[E: Tracetime-mode out of range, reset to default.]"), 0u);
}

TEST_F(BootTest, OptionSyntaxErrorFailsTheBoot) {
    // A non-numeric option value fails the whole boot with 1, unlike the range error above.
    EXPECT_EQ(Boot({"prog", LogArg(), ErrWinArg(), "-TPKtracetime=x"}), 1);
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_NotBooted});
    EXPECT_EQ(YLogStream, nullptr); // what the failed boot opened is closed again
    EXPECT_EQ(YScratchArena, nullptr);
    // The message may land in either file, so both are searched.
    std::string errWin = ReadText("errwin.txt") + ReadText("log.txt");
    EXPECT_NE(errWin.find("Bad numeric value `x' for `-TPKtracetime'"), std::string::npos)
        << errWin;
}

TEST_F(BootTest, UnopenableTraceFileFailsWithTheReason) {
    // The directories do not exist, so opening the trace file must fail.
    std::string bad = dir_.file("no/such/dir/trace.txt");
    EXPECT_EQ(Boot({"prog", LogArg(), ErrWinArg(), "-TPKtracefile", bad}), 1);
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_NotBooted});
    std::string text = ReadText("log.txt"); // the log serves as error window
    EXPECT_NE(text.find("*** Cannot open trace-file `" + bad + "'\n    Reason: "),
              std::string::npos)
        << text;
}

// Every allocation of a boot and shut-down can fail: the boot then fails cleanly and can be
// tried again, and nothing leaks (the leak checker looks at the end of the program).
TEST_F(BootTest, BootSurvivesEveryAllocationFailure) {
    dir_.write("pk.cfg", "-TPKshowerror 'a b' \"c d\"\n");
    // Boot reads the config file named by this variable; its quoted words exercise the allocations
    // of word splitting too.
    YEnvDefine(("TPK_CONFIGFILE=" + dir_.file("pk.cfg")).c_str());
    std::string trace = "-TPKtracefile=" + dir_.file("trace.txt");
    long n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 500);
        // n selects which allocation fails; YMemFaultCount afterwards tells whether that failure
        // was actually hit.
        YMemFaultConfig(n, false);
        int rc = Boot({"prog", LogArg(), ErrWinArg(), trace, "-TPKtracetime=1", "rest"});
        bool hit = YMemFaultCount() > 0;
        // Disabled before cleanup so PK_ShutDown itself runs without injected failures.
        YMemFaultConfig(-1, false);
        if (rc == 0) {
            EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Booted});
            PK_ShutDown();
        } else {
            EXPECT_TRUE(hit);
            EXPECT_EQ(YApiRunState(), unsigned{PK_RS_NotBooted});
            EXPECT_EQ(YLogStream, nullptr);
            EXPECT_EQ(YTraceStream, nullptr);
            EXPECT_EQ(YScratchArena, nullptr);
        }
        // Both a shut-down engine and a failed one are put back to NotBooted, since Boot refuses
        // any other state.
        YApiSetRunState(PK_RS_NotBooted);
        // A run that hit no fault has passed every allocation, so all failure points have been
        // tried.
        if (!hit) break;
    }
    // At least six distinct allocations failed in turn, which shows the loop really walked through
    // the boot.
    EXPECT_GT(n, 5);
}

TEST_F(BootTest, TraceFileGetsTheBannerAndServesAsLog) {
    std::string trace = dir_.file("trace.txt");
    ASSERT_EQ(Boot({"prog", LogArg(), "-TPKtracefile=" + trace, "arg"}), 0);
    // With no separate log requested beyond the trace, the log stream is the trace stream itself.
    EXPECT_EQ(YLogStream, YTraceStream);
    YReport('I', "to the trace");
    PK_ShutDown();
    EXPECT_EQ(YTraceStream, nullptr);
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[0], "[VS] Panel Kernel 1.0");
    EXPECT_EQ(lines[5], "[VS] This file is: `" + trace + "'");
    EXPECT_EQ(lines[6].rfind("[VS] Current time: `", 0), 0u);
    // Both pointer arguments trace as eight uppercase hex digits.
    EXPECT_TRUE(std::regex_match(
        lines[8], std::regex(R"(\[IC\] PK_BootStrap \(@0x[0-9A-F]{8}, @0x[0-9A-F]{8}\))")))
        << lines[8];
    // The options taken so far are gone from the vector: their entries trace as "".
    EXPECT_EQ(lines[9], "     [IA] argv[0] = \"prog\"");
    EXPECT_EQ(lines[10], "     [IA] argv[1] = \"\"");
    EXPECT_EQ(lines[12], "     [IA] argv[3] = \"arg\"");
    EXPECT_EQ(lines[13], "[IR] PK_BootStrap() = 0");
    EXPECT_EQ(lines[14], "[I: to the trace]");
    EXPECT_EQ(lines.back(), "[IR] PK_ShutDown()");
}

TEST_F(BootTest, ConfigFileWordsEnterAfterTheProgramName) {
    // 'a b' is one quoted word; after the boot it appears unquoted as a single argument.
    dir_.write("pk.cfg", "-TPKshowerror 'a b'\n");
    YEnvDefine(("TPK_CONFIGFILE=" + dir_.file("pk.cfg")).c_str());
    ASSERT_EQ(Boot({"prog", LogArg(), "last"}), 0);
    EXPECT_TRUE(YErrorShow());
    // The config word "-TPKshowerror" and the log option are consumed, and "a b" is inserted right
    // after "prog", before the command-line word "last".
    EXPECT_EQ(Args(), (std::vector<std::string>{"prog", "a b", "last"}));
}

// A plain function pointer carries only the data word, so calls are recorded in a global.
std::vector<uint32_t> exitCalls;
void recordExit(int* status, uint32_t data) {
    // A normal shut-down passes status 0 to each handler.
    EXPECT_EQ(*status, 0);
    exitCalls.push_back(data);
}

TEST_F(BootTest, ShutDownRunsExitHandlersNewestFirst) {
    ASSERT_EQ(Boot({"prog", LogArg()}), 0);
    exitCalls.clear();
    EXPECT_EQ(PK_ExitHandler(recordExit, 1, 1, 0), 1);
    EXPECT_EQ(PK_ExitHandler(recordExit, 2, 1, 0), 1);
    EXPECT_EQ(PK_ExitHandler(recordExit, 3, 1, 0), 1);
    // Entry 3 is disabled here, so it is not among the calls at shut-down.
    EXPECT_EQ(PK_ExitHandler(recordExit, 3, 4, 0), 1); // disabled
    // Data 9 was never registered, so this call fails and stacks YE_ExitHandler with severity E.
    EXPECT_EQ(PK_ExitHandler(recordExit, 9, 2, 0), 0);
    PK_ErrorCode code = 0;
    ASSERT_EQ(PK_QueryError(&code, 1, 0), 1);
    EXPECT_EQ(code, YErrorCode(YE_ExitHandler, YSEV_E));
    EXPECT_EQ(PK_ExitHandler(recordExit, 9, 7, 0), 0);
    EXPECT_EQ(PK_QueryError(&code, 1, 0), 0); // an unknown action fails without an error
    PK_ShutDown();
    // Handlers run newest first: 2 then 1, with 3 skipped.
    EXPECT_EQ(exitCalls, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_ShutDown});
    EXPECT_EQ(YLogStream, nullptr);
    EXPECT_EQ(YScratchArena, nullptr);

    PK_ShutDown();                            // a second time: refused
    // After shut-down the run state is PK_RS_ShutDown, where even the error query is refused and
    // returns 0.
    ASSERT_EQ(PK_QueryError(&code, 1, 0), 0); // QueryError is refused in state 8 too
}

int exceptions = 0;
// Counts invocations and clears show so the exception is not displayed.
void countException(PK_ExceptionFrame* frame) {
    ++exceptions;
    frame->show = 0;
}

TEST_F(BootTest, CallsBeforeBootAreRefused) {
    // Before any boot the shut-down is refused; the error record names module "file/error".
    PK_ShutDown();
    const YErrorRecord* rec = nullptr;
    ASSERT_EQ(YErrorStackCount(&rec), 1);
    EXPECT_EQ(rec[0].code, YERR_WrongRunState);
    EXPECT_STREQ(rec[0].module, "file/error");
    EXPECT_EQ(PK_ExitHandler(recordExit, 1, 1, 0), 0);
    EXPECT_EQ(PK_ErrMsgText_1(994, 0), nullptr);
    EXPECT_EQ(PK_ExceptionHandler(countException, 1, 0), 0);
}

TEST_F(BootTest, ExceptionHandlerSlotAfterBoot) {
    ASSERT_EQ(Boot({"prog", LogArg(), ErrWinArg()}), 0);
    exceptions = 0;
    EXPECT_EQ(PK_ExceptionHandler(countException, 1, 0), 1);
    // The test's terminate hook throws Terminated instead of ending the process; the handler runs
    // once before it.
    EXPECT_THROW(YInternalError("t", 1, nullptr), Terminated);
    EXPECT_EQ(exceptions, 1);
    // After action 2 the handler is no longer called, so the count stays at 1.
    EXPECT_EQ(PK_ExceptionHandler(countException, 2, 0), 1);
    EXPECT_THROW(YInternalError("t", 2, nullptr), Terminated);
    EXPECT_EQ(exceptions, 1);
}

TEST_F(BootTest, ErrorCallsReadTheStack) {
    ASSERT_EQ(Boot({"prog", LogArg()}), 0);
    // Three codes are stacked in order 26, 34, 994.
    for (PK_ErrorCode c : {26u, 34u, 994u}) YErrorRaiseCode(c, "t", 1, 1);
    PK_ErrorCode codes[2] = {};
    // With room for two the query returns 2, and the first code copied is 34, the middle one of
    // the three.
    EXPECT_EQ(PK_QueryError(codes, 2, 0), 2);
    EXPECT_EQ(codes[0], 34u);
    EXPECT_STREQ(PK_ErrMsgText_1(994, 6), "E-WrongRunState");
    EXPECT_EQ(PK_QueryError(codes, 2, 0), 0); // PK_ErrMsgText_1 emptied the stack
}

TEST_F(BootTest, TraceMessagesOfTheApplication) {
    std::string trace = dir_.file("trace.txt");
    ASSERT_EQ(Boot({"prog", LogArg(), "-TPKtracefile=" + trace}), 0);
    PK_TraceMessage("plain\ttext", 0);
    // The [QV] tag is written as given rather than the [UM] tag, %s is filled from the extra
    // argument, and the trailing "$5>" does not appear; the next message comes indented by five
    // spaces.
    PK_TraceMessage("[QV] setup %s$5>", PKF_InhibitTag | PKF_Printf, "x");
    PK_TraceMessage("inside", 0);
    PK_ShutDown();
    std::string text;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) text += line + "\n";
    // The tab appears as the octal escape \011.
    EXPECT_NE(text.find("[UM] *** plain\\011text\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[QV] setup x\n     [UM] *** inside\n"), std::string::npos) << text;
}

TEST_F(BootTest, MemoryCallsEmptyTheStackAndReportFailure) {
    // No boot here: the memory calls work on an unbooted engine and still empty the stack first.
    YErrorRaiseCode(26, "t", 1, 0);
    void* p = PK_Malloc(10);
    EXPECT_EQ(YErrorStackCount(), 0);
    PK_Free(p);
    // SIZE_MAX / 2 times 4 overflows size_t, so the allocation fails and stacks YERR_AllocFail.
    EXPECT_EQ(PK_Calloc(SIZE_MAX / 2, 4), nullptr);
    PK_ErrorCode code = 0;
    YErrorStackCodes(&code, 1);
    EXPECT_EQ(code, YERR_AllocFail);
    char* s = PK_Strdup("dup");
    EXPECT_STREQ(s, "dup");
    s = static_cast<char*>(PK_Realloc(s, 100));
    PK_Free(s);
}
} // namespace

namespace {
// Bound to the dialog's function "Own"; never called in the run.
void ownFunction() {}

// The trace of a short run, boot to shut-down, with addresses and the directory masked: load,
// bind, start, two loop turns, a set and a get, a rule call, stop.
TEST_F(BootTest, GoldenTraceOfAShortRun) {
    dir_.write("d.dlg",
               "dialog D\nfunction integer Own();\nwindow W\n{\n    integer I := 0;\n"
               "    rule integer Hello(integer X)\n    {\n        return X + 1;\n    }\n}\n");
    std::string trace = dir_.file("trace.txt");
    ASSERT_EQ(Boot({"prog", LogArg(), "-TPKtracefile=" + trace, "-TPKlanguage=2"}), 0);
    ASSERT_EQ(PK_Initialize(&argc_, argv_, 0), 1);
    // The trace shows the code-page control as 8 and its value 15 as 0x000F.
    EXPECT_EQ(PK_Control(0, PK_CTL_CodePage, 15), 1);
    PK_ID dialog = PK_LoadDialog(dir_.file("d.dlg").c_str(), 0);
    ASSERT_NE(dialog, 0u);
    PK_FuncMap map[] = {{"Own", ownFunction}};
    EXPECT_EQ(PK_BindFunctions(map, 1, dialog, 0, 0), 1);
    PK_ID window = PK_DialogPathToID(dialog, 0, "W");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(PK_StartDialog(dialog, 0), 1);
    EXPECT_EQ(PK_EventLoop(0x1), 1);
    EXPECT_EQ(PK_EventLoop(0x1), 1);

    PK_Attribute attr = YLabelLookup(YIdModuleObject(dialog), "I");
    PK_Value value{};
    value.type = DT_integer;
    value.v.i = 41;
    EXPECT_EQ(PK_SetValue(window, attr, 0, &value, 0), 1);
    value = PK_Value{};
    EXPECT_EQ(PK_GetValue(window, attr, 0, &value, 0), 1);
    // Window W declares one named rule, Hello.
    auto* rules = reinterpret_cast<const YIdVector*>(YObjectQuery(window, YA_NamedRuleVec, 0));
    ASSERT_TRUE(rules && rules->count == 1);
    PK_Value result{};
    // Hello returns its argument plus one, so 41 gives 42.
    EXPECT_EQ(PK_CallRule(rules->data[0], window, 1, &value, &result, 0), 1);
    const int32_t answer = result.v.i;
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(PK_StopDialog(dialog, 0x1), 1);
    // Event loop flag 0x800 runs without trace and returns 0 after finishing the stopped dialog.
    EXPECT_EQ(PK_EventLoop(0x800), 0);
    PK_ShutDown();
    // Resets the API settings this run changed, such as the language set at boot.
    YApiSetting = {};

    std::string text = ReadText("trace.txt");
    // The banner before this point holds the time and paths, so the comparison starts here.
    text = text.substr(text.find("[IR] PK_BootStrap() = 0"));
    // Masks every traced address, whose value differs between runs.
    text = std::regex_replace(text, std::regex("@0x[0-9A-F]+"), "@ADDR");
    for (size_t at; (at = text.find(dir_.path())) != std::string::npos;)
        text.replace(at, dir_.path().size(), "DIR");
    // The loop without trace (0x800) ends the stopped dialog: its finish line stands alone.
    EXPECT_EQ(text, "[IR] PK_BootStrap() = 0\n"
                    "[IC] PK_Initialize (@ADDR, @ADDR, 0x0000)\n"
                    "     [IA] argv[0] = \"prog\"\n"
                    "     [IA] argv[1] = \"-TPKlanguage=2\"\n"
                    "[IR] PK_Initialize() = true\n"
                    "[IC] PK_Control (null, 8, 0x000F)\n"
                    "[IR] PK_Control() = true\n"
                    "[IC] PK_LoadDialog (\"DIR/d.dlg\", 0x0000)\n"
                    "[IR] PK_LoadDialog() = (PK_ID) 131073 (dialog D)\n"
                    "[IC] PK_BindFunctions (@ADDR, 1, dialog D, null, 0x0000)\n"
                    "     [IA] FuncMap[0] = { @ADDR, \"Own\" }\n"
                    "[IR] PK_BindFunctions() = true\n"
                    "[IC] PK_DialogPathToID (dialog D, 0 [null], \"W\")\n"
                    "[IR] PK_DialogPathToID() = (PK_ID) 131075 (window D.W)\n"
                    "[IC] PK_StartDialog (dialog D, 0x0000)\n"
                    "     [DS] dialog D start\n"
                    "[IR] PK_StartDialog() = true\n"
                    "[IC] PK_EventLoop (0x0001)\n"
                    "[IR] PK_EventLoop() = true\n"
                    "[IC] PK_EventLoop (0x0001)\n"
                    "[IR] PK_EventLoop() = true\n"
                    "[IC] PK_SetValue (window D.W, .I, 0, 41, 0x0000)\n"
                    "     [IV] changed = true\n"
                    "[IR] PK_SetValue() = true\n"
                    "[IC] PK_GetValue (window D.W, .I, 0, @ADDR, 0x0000)\n"
                    "     [IV] value = 41, inherit = false\n"
                    "[IR] PK_GetValue() = true\n"
                    "[IC] PK_CallRule (rule window D.W:Hello, window D.W, 41, 0x0000)\n"
                    "     [RC] D.W:Hello (41)\n"
                    "     [RR] D.W:Hello = 42\n"
                    "     [IV] value = 42, inherit = false\n"
                    "[IR] PK_CallRule() = true\n"
                    "[IC] PK_StopDialog (dialog D, 0x0001)\n"
                    "[IR] PK_StopDialog() = true\n"
                    "[FE] dialog D finish\n"
                    "[IC] PK_ShutDown()\n"
                    "[IR] PK_ShutDown()\n")
        << text;
}
} // namespace
