// The help viewer's DDE against the browser stand-in (formhosttest_browser.exe beside this
// program): a running browser takes the URL and then the activation; one that is not
// running is started from the ini file's [modules]; without a line there, or when the
// started one never answers, the user gets the box "DDE failed". Runs under wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "arch/win32/formhost/drvconf.h"
#include "arch/win32/formhost/drvlog.h"
#include "server/ddeclnt.h"
#include "server/helpdde.h"
#include "server/helpview.h"
#include "wsimsw/boxes.h"

namespace {

std::string g_log;

void capture(const char* text) {
    g_log += text;
}

std::string here() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// The journal is not quoted: an ini value in quotes from end to end would lose them.
std::string browser_command(const std::string& service, const std::string& journal,
                            bool mute = false) {
    return "\"" + here() + "formhosttest_browser.exe\" " + service + " " + journal +
           (mute ? " mute" : "");
}

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Closes the window of every stand-in browser and waits for its process to end.
void close_browsers() {
    for (int i = 0; i < 20; i++) {
        HWND w = FindWindowA("pktestbrowser", nullptr);
        if (!w) return;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        PostMessageA(w, WM_CLOSE, 0, 0);
        if (process) {
            if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
}

class HelpDde : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterClientClass(GetModuleHandleA(nullptr), "formhostDDE"); }
    void SetUp() override {
        saved_ = drv_configuration();
        drv_configuration().help_dde_wait = 200;
        g_log.clear();
        drv_log_output out;
        out.debug_output = capture;
        drv_log_set_output(out);
        drv_set_trace_level(3);
        journal_ =
            here() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".journal";
        DeleteFileA(journal_.c_str());
    }
    void TearDown() override {
        close_browsers();
        drv_log_set_output({});
        drv_set_trace_level(0);
        drv_configuration() = saved_;
    }
    // Starts a browser for service and waits until it is idle for input.
    void StartBrowser(const std::string& service) {
        std::string cmd = browser_command(service, journal_);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &pi));
        WaitForInputIdle(pi.hProcess, 30000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // An ini file whose [modules] holds the lines given.
    void UseIni(const std::string& modules) {
        const std::string path = here() + "helpdde_test.ini";
        std::ofstream(path) << "[modules]\n" << modules;
        drv_configuration().ini_path = path;
    }
    // OpenURL with base "http://x/", path "p/" and tag "t", the box it shows answered.
    int OpenAnsweringBox(std::string& box) {
        std::thread answer([&] { box = AnswerBox("DDE failed"); });
        int result = OpenURL("http://x/", "p/", "t", false);
        answer.join();
        return result;
    }

    drv_config saved_;
    std::string journal_;
};

const std::vector<std::string> kBothRequests = {
    "WWW_OpenURL \"http://x/p/t\",,0xFFFFFFFF,0x0",
    "WWW_Activate 0xFFFFFFFF,0x0",
};

TEST_F(HelpDde, RunningBrowserOpensTheUrlThenComesToTheFront) {
    StartBrowser("PKBROWSE");
    drv_configuration().help_dde_module = "pkbrowse";
    EXPECT_EQ(1, OpenURL("http://x/", "p/", "t", false)) << g_log;
    EXPECT_EQ(kBothRequests, lines_of(journal_));
    EXPECT_EQ(0, count_of(g_log, "failed")) << g_log;

    // A request with a buffer gets the browser's text; the action is taken in any case.
    char value[64] = "";
    EXPECT_EQ(1, do_DDE("pkbrowse", "WWW_Activate", "request", "0xFFFFFFFF,0x0", "", value,
                        sizeof value));
    EXPECT_STREQ("0x1", value);
    EXPECT_NE(std::string::npos, g_log.find("do_DDE() result=[0x1]")) << g_log;
}

TEST_F(HelpDde, UnknownActionFailsInABox) {
    StartBrowser("pkbrowse");
    std::string box;
    std::thread answer([&] { box = AnswerBox("DDE failed"); });
    EXPECT_EQ(0, do_DDE("pkbrowse", "WWW_OpenURL", "frob", "x", "", nullptr, 0));
    answer.join();
    EXPECT_EQ("Unknown DDE Action 'frob'", box);
    EXPECT_NE(std::string::npos, g_log.find("do_DDE() failed: Unknown DDE Action 'frob'"));
    EXPECT_TRUE(lines_of(journal_).empty());
}

TEST_F(HelpDde, BrowserNotRunningIsStartedFromModules) {
    UseIni("pkother=nothing.exe\npkstart=" + browser_command("pkstart", journal_) + "\n");
    drv_configuration().help_dde_module = "pkstart";
    EXPECT_EQ(1, OpenURL("http://x/", "p/", "t", false)) << g_log;
    EXPECT_EQ(kBothRequests, lines_of(journal_));
    EXPECT_EQ(1, count_of(g_log, "exec: ")) << g_log; // started once, for the first request
    EXPECT_NE(nullptr, FindWindowA("pktestbrowser", "browser pkstart"));
}

TEST_F(HelpDde, BrowserNotRunningWithoutModulesLineGivesOneBox) {
    UseIni("pkother=nothing.exe\n");
    std::string box;
    EXPECT_EQ(0, OpenAnsweringBox(box));
    EXPECT_EQ("Module 'netscape' is not active and I don't know how to start it", box);
    EXPECT_EQ(1, count_of(g_log, "do_DDE(")) << g_log; // no activation after the failure
    EXPECT_EQ(0, count_of(g_log, "exec: ")) << g_log;
    EXPECT_NE(std::string::npos,
              g_log.find("do_DDE() failed: Module 'netscape' is not active and I don't know how "
                         "to start it"));
}

TEST_F(HelpDde, StartedBrowserThatNeverAnswersGivesTheBoxAfterOneRetry) {
    UseIni("pkmute=" + browser_command("pkmute", journal_, true) + "\n");
    drv_configuration().help_dde_module = "pkmute";
    std::string box;
    EXPECT_EQ(0, OpenAnsweringBox(box));
    EXPECT_EQ("Module 'pkmute' is not active and I don't know how to start it", box);
    EXPECT_EQ(1, count_of(g_log, "exec: ")) << g_log;
    EXPECT_EQ(1, count_of(g_log, "do_DDE(")) << g_log;
    EXPECT_NE(nullptr, FindWindowA("pktestbrowser", "browser pkmute")); // it did start
    EXPECT_TRUE(lines_of(journal_).empty());
}

TEST_F(HelpDde, ProgramThatCannotStartGivesTheBox) {
    UseIni("pkgone=\"" + here() + "no_such_browser.exe\" pkgone\n");
    drv_configuration().help_dde_module = "pkgone";
    std::string box;
    EXPECT_EQ(0, OpenAnsweringBox(box));
    EXPECT_EQ("Module 'pkgone' is not active and I don't know how to start it", box);
    EXPECT_EQ(1, count_of(g_log, "exec: ")) << g_log;
}

} // namespace
