// The help viewer's DDE against the browser stand-in (formhosttest_browser.exe beside this
// program): a running browser takes the URL and then the activation; one that is not
// running is started from the ini file's [modules]; without a line there, or when the
// started one never answers, the user gets the box "DDE failed". Runs under wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/dde/ddeclnt.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/helpdde.h"
#include "server/driver/helpview.h"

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

// Names relative to the test's folder, which is the current one: a [modules] line is read
// up to 255 characters, fewer than the whole paths of a deep checkout may take.
std::string browser_command(const std::string& service, const std::string& journal,
                            bool mute = false) {
    return "formhosttest_browser.exe " + service + " " + journal + (mute ? " mute" : "");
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

// Answers every "DDE failed" box while a test runs and keeps their texts, so that a box
// nobody expected fails the test instead of holding it.
class BoxWatch {
  public:
    BoxWatch() : thread_([this] { Run(); }) {}
    ~BoxWatch() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

  private:
    void Run() {
        while (!stop_) {
            if (HWND box = FindWindowA("#32770", "DDE failed")) {
                char text[256] = "";
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    texts_.push_back(text); // before the box lets its caller go on
                }
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                for (int i = 0; i < 500 && IsWindow(box); i++) Sleep(10);
            }
            Sleep(20);
        }
    }
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

class HelpDde : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterClientClass(GetModuleHandleA(nullptr), "formhostDDE");
        SetCurrentDirectoryA(here().c_str());
    }
    void SetUp() override {
        saved_ = drv_configuration();
        drv_configuration().help_dde_wait = 200;
        g_log.clear();
        drv_log_output out;
        out.debug_output = capture;
        drv_log_set_output(out);
        drv_set_trace_level(3);
        journal_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   ".journal";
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
        const std::string path = here() + "helpdde_test.ini"; // the profile calls want a whole path
        std::ofstream(path) << "[modules]\n" << modules;
        drv_configuration().ini_path = path;
    }
    // The boxes shown so far.
    std::vector<std::string> Boxes() { return boxes_.Texts(); }

    drv_config saved_;
    std::string journal_;
    BoxWatch boxes_;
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
    EXPECT_TRUE(Boxes().empty());

    // A request with a buffer gets the browser's text; the action is taken in any case.
    char value[64] = "";
    EXPECT_EQ(1, do_DDE("pkbrowse", "WWW_Activate", "request", "0xFFFFFFFF,0x0", "", value,
                        sizeof value));
    EXPECT_STREQ("0x1", value);
    EXPECT_NE(std::string::npos, g_log.find("do_DDE() result=[0x1]")) << g_log;
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(HelpDde, UnknownActionFailsInABox) {
    StartBrowser("pkbrowse");
    EXPECT_EQ(0, do_DDE("pkbrowse", "WWW_OpenURL", "frob", "x", "", nullptr, 0));
    EXPECT_EQ(std::vector<std::string>{"Unknown DDE Action 'frob'"}, Boxes());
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
    EXPECT_TRUE(Boxes().empty());
}

// Each case: one box with the text, no activation after it, and the number of starts.
TEST_F(HelpDde, BrowserThatCannotBeReachedGivesOneBox) {
    struct {
        const char* what;
        std::string module, modules;
        int starts;
    } cases[] = {
        {"not running, no [modules] line", "netscape", "pkother=nothing.exe\n", 0},
        {"started but never answers", "pkmute",
         "pkmute=" + browser_command("pkmute", journal_, true) + "\n", 1},
        {"its program cannot be started", "pkgone", "pkgone=no_such_browser.exe pkgone\n", 1},
    };
    for (const auto& c : cases) {
        UseIni(c.modules);
        drv_configuration().help_dde_module = c.module;
        g_log.clear();
        const size_t before = Boxes().size();
        EXPECT_EQ(0, OpenURL("http://x/", "p/", "t", false)) << c.what;
        const std::string text =
            "Module '" + c.module + "' is not active and I don't know how to start it";
        std::vector<std::string> boxes = Boxes();
        boxes.erase(boxes.begin(), boxes.begin() + long(before));
        EXPECT_EQ(std::vector<std::string>{text}, boxes) << c.what;
        EXPECT_NE(std::string::npos, g_log.find("do_DDE() failed: " + text)) << c.what;
        EXPECT_EQ(1, count_of(g_log, "do_DDE(module=")) << c.what << "\n" << g_log;
        EXPECT_EQ(c.starts, count_of(g_log, "exec: ")) << c.what << "\n" << g_log;
    }
    EXPECT_NE(nullptr, FindWindowA("pktestbrowser", "browser pkmute")); // it did start
    EXPECT_TRUE(lines_of(journal_).empty());
}

} // namespace
