// Window-system start and end on the Win32 side, under a real window system: the start-up
// and shut-down chains, the editor link against a DDE server of the test's own, and the
// 3-D control library with stand-in DLLs of the test's own.
#include <windows.h>

#include <ddeml.h>

#include <initializer_list>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../boxes.h"
#include "engine_test.h"
#include "file/file.h"
#include "file/runenv.h"
#include "pk.h"
#include "wsi/core/iinit.h"

namespace {

// Version probe reporting NT 3.51; with it the platform reads as the old shell (see the flags
// expected in the 3-D library tests), where the 3-D control library is looked for.
int probeNT351(YiVersion* out) {
    *out = {YI_PLATFORM_NT, 3, 51};
    return 1;
}
// NT 4.0 probe: the platform reads as the new shell, so the 3-D library is not looked for.
int probeNT4(YiVersion* out) {
    *out = {YI_PLATFORM_NT, 4, 0};
    return 1;
}
// Windows 95 probe: on this line the editor link sends the editor an execute of TPKED_STOP on
// disconnect.
int probeWin95(YiVersion* out) {
    *out = {YI_PLATFORM_WIN95, 4, 0};
    return 1;
}

class WsiWin32Test : public EngineTest {
  protected:
    // Clears any probe a test set and probes again, so the next test sees the version of the
    // system it runs on.
    void TearDown() override {
        YiSetVersionProbe(nullptr);
        YiProbeVersion();
        EngineTest::TearDown();
    }
};

TEST_F(WsiWin32Test, InitAndExitOnTheRealSystem) {
    YiSetInstance(reinterpret_cast<intptr_t>(GetModuleHandleA(nullptr)), 0);
    ASSERT_EQ(YiInit(), 1);
    EXPECT_EQ(YiPlatformFlags(), YI_PLATFORM_NT | YI_NEWSHELL); // wine passes for a new NT
    EXPECT_GE(YiVersionWord() >> 8, 5u);
    EXPECT_EQ(YiCtl3dLoad(), 0); // new shell: not even looked for
    // A nonzero value set before the exit shows that YiExit resets the app data to 0.
    YiSetAppData(5);
    YiExit();
    EXPECT_EQ(YiAppData(), 0);
}

TEST_F(WsiWin32Test, PanicBoxRunsInTheSystemMessageLoopState) {
    std::string seen;
    unsigned during = 0;
    // Polls up to 200 times 50 ms apart for the standard dialog class titled PANIC, reads the run
    // state while the box is up, then answers it.
    std::thread answer([&] {
        for (int tries = 0; tries < 200 && !FindWindowA("#32770", "PANIC"); ++tries) Sleep(50);
        during = YApiRunState(); // the box's thread waits in the box meanwhile
        seen = AnswerBox("PANIC");
    });
    // The main loop state set first shows both the switch during the box and its return
    // afterwards.
    YApiSetRunState(PK_RS_MainLoop);
    EXPECT_EQ(YiPanicBox("the engine cannot go on"), IDOK);
    answer.join();
    EXPECT_EQ(seen, "the engine cannot go on");
    EXPECT_EQ(during, unsigned{PK_RS_SysMessageLoop});
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_MainLoop});
}

// --- editor link --------------------------------------------------------------------------

// A DDE server on a thread of its own standing in for the dialog editor: service TPKED,
// topic TPKED_STOP, advise item TPKED_ITEM. It records what it was asked.
class EditorStandIn {
  public:
    // Waits until run() has registered the service, so a connect made right after construction
    // finds the server.
    EditorStandIn() {
        thread_ = std::thread([this] { run(); });
        while (!ready_) Sleep(10);
    }
    // The quit message ends the GetMessage loop in run(), which unregisters and ends the DDE
    // instance on its own thread before the join.
    ~EditorStandIn() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    // Sends the advise data to the client.
    void advise() { PostThreadMessageA(threadId_, WM_APP, 0, 0); }
    // Returns a copy taken under the lock, since the server thread appends while the test reads.
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_;
    }
    // Polls up to 300 times 10 ms apart, about three seconds; the lock is let go between tries so
    // the callback can record.
    bool waitFor(const std::string& what) {
        for (int tries = 0; tries < 300; ++tries) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                for (const auto& s : seen_)
                    if (s == what) return true;
            }
            Sleep(10);
        }
        return false;
    }

  private:
    // The DDE callback is a plain function, so it reaches the one running instance through this
    // pointer; only one EditorStandIn may exist at a time.
    static EditorStandIn* self;

    void note(const std::string& what) {
        std::lock_guard<std::mutex> hold(lock_);
        seen_.push_back(what);
    }

    // Runs on the server thread from DispatchMessageA; a connect is accepted only for topic
    // TPKED_STOP and an advise start only for item TPKED_ITEM, other kinds get no answer.
    static HDDEDATA CALLBACK callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                      ULONG_PTR, ULONG_PTR) {
        switch (type) {
        case XTYP_CONNECT:
            self->note("connect");
            return reinterpret_cast<HDDEDATA>(DdeCmpStringHandles(hsz1, self->topic_) == 0);
        case XTYP_ADVSTART:
            self->note("advstart");
            return reinterpret_cast<HDDEDATA>(DdeCmpStringHandles(hsz2, self->item_) == 0);
        case XTYP_ADVREQ:
            // The advise data is two bytes of CF_TEXT: "x" and its terminating zero.
            return DdeCreateDataHandle(self->inst_,
                                       reinterpret_cast<LPBYTE>(const_cast<char*>("x")), 2, 0,
                                       self->item_, CF_TEXT, 0);
        case XTYP_ADVSTOP: self->note("advstop"); return nullptr;
        case XTYP_EXECUTE: {
            char text[64] = "";
            DWORD n = DdeGetData(data, reinterpret_cast<LPBYTE>(text), sizeof text - 1, 0);
            self->note("execute " + std::string(text, n));
            return reinterpret_cast<HDDEDATA>(DDE_FACK);
        }
        case XTYP_DISCONNECT: self->note("disconnect"); return nullptr;
        default: return nullptr;
        }
    }

    // The order matters: PeekMessageA gives the thread its message queue so that posts from the
    // test thread succeed, and the service is registered before ready_ releases the constructor.
    void run() {
        self = this;
        threadId_ = GetCurrentThreadId();
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
        DdeInitializeA(&inst_, callback, APPCLASS_STANDARD, 0);
        service_ = DdeCreateStringHandleA(inst_, "TPKED", CP_WINANSI);
        topic_ = DdeCreateStringHandleA(inst_, "TPKED_STOP", CP_WINANSI);
        item_ = DdeCreateStringHandleA(inst_, "TPKED_ITEM", CP_WINANSI);
        DdeNameService(inst_, service_, nullptr, DNS_REGISTER);
        ready_ = true;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            // WM_APP from advise() becomes DdePostAdvise, which makes DDE ask the callback for the
            // item data for each advise link; all else is dispatched so DDE's own windows get
            // their messages.
            if (msg.message == WM_APP)
                DdePostAdvise(inst_, topic_, item_);
            else
                DispatchMessageA(&msg);
        }
        DdeNameService(inst_, service_, nullptr, DNS_UNREGISTER);
        for (HSZ h : {service_, topic_, item_}) DdeFreeStringHandle(inst_, h);
        DdeUninitialize(inst_);
    }

    std::thread thread_;
    // Atomic because the constructor reads it from the test thread while run() sets it.
    std::atomic<bool> ready_{false};
    DWORD threadId_ = 0;
    DWORD inst_ = 0;
    HSZ service_ = nullptr, topic_ = nullptr, item_ = nullptr;
    std::mutex lock_;
    std::vector<std::string> seen_;
};
EditorStandIn* EditorStandIn::self = nullptr;

// Runs this thread's message loop until a quit message (its code) or the time is up (-1).
int loopUntilQuit(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message's wParam is the code given to PostQuitMessage.
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            DispatchMessageA(&msg);
        }
        // Sleeps at most 20 ms or until new input, so the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return -1;
}

// The client's advise link takes the data and ends the loop with quit code 0; on the NT line the
// disconnect sends no execute, which the last check confirms.
TEST_F(WsiWin32Test, EditorAdviseDataEndsTheMessageLoop) {
    EditorStandIn editor;
    YiProbeVersion();
    ASSERT_EQ(YiEditorConnect(), 1);
    EXPECT_TRUE(editor.waitFor("advstart"));
    editor.advise();
    // 0 is the quit code; -1 would mean five seconds passed without a quit.
    EXPECT_EQ(loopUntilQuit(5000), 0);
    YiEditorDisconnect();
    EXPECT_TRUE(editor.waitFor("advstop"));
    EXPECT_TRUE(editor.waitFor("disconnect"));
    for (const auto& s : editor.seen()) EXPECT_NE(s.rfind("execute", 0), 0u) << s; // NT line
}

// On the Windows 95 line the disconnect first tells the editor TPKED_STOP.
TEST_F(WsiWin32Test, EditorOnTheWindows95LineIsToldToStop) {
    EditorStandIn editor;
    YiSetVersionProbe(probeWin95);
    YiProbeVersion();
    ASSERT_EQ(YiEditorConnect(), 1);
    ASSERT_TRUE(editor.waitFor("advstart"));
    YiEditorDisconnect();
    EXPECT_TRUE(editor.waitFor("execute TPKED_STOP"));
    EXPECT_TRUE(editor.waitFor("disconnect"));
}

// With no server the connect fails with an error box; another thread answers it and records its
// text.
TEST_F(WsiWin32Test, NoEditorShowsTheConnectBox) {
    std::string seen;
    std::thread answer([&] { seen = AnswerBox("Error"); });
    EXPECT_EQ(YiEditorConnect(), 0);
    answer.join();
    EXPECT_EQ(seen, "Cannot connect to TPKED2");
    YiEditorDisconnect(); // ends the DDE instance; nothing else to end
}

// --- 3-D control library ---------------------------------------------------------------------

class Ctl3dTest : public WsiWin32Test {
  protected:
    void SetUp() override {
        WsiWin32Test::SetUp();
        char dir[MAX_PATH];
        GetModuleFileNameA(nullptr, dir, sizeof dir);
        here_ = dir;
        // Keeps the trailing backslash: a module path C:\t\a.exe leaves C:\t\.
        here_.resize(here_.find_last_of('\\') + 1);
        GetSystemDirectoryA(dir, sizeof dir);
        system_ = std::string(dir) + "\\ctl3d32.dll";
        GetWindowsDirectoryA(dir, sizeof dir); // without its backslash
        target_ = std::string(dir) + "\\ctl3d32.dll";
        // The stand-in sits in the Windows directory; whatever the system directory holds
        // is kept aside meanwhile, so that the search goes on to it.
        saved_ = system_ + ".pktest";
        // Moves the system copy aside only when no saved copy exists yet, so a copy saved earlier
        // is not overwritten.
        if (GetFileAttributesA(saved_.c_str()) == INVALID_FILE_ATTRIBUTES)
            MoveFileA(system_.c_str(), saved_.c_str());
        // NT 3.51 makes the platform the old shell, where the library is looked for.
        YiSetVersionProbe(probeNT351);
        YiProbeVersion();
    }
    void TearDown() override {
        // The library is freed before its file is deleted, since a loaded DLL cannot be deleted;
        // the system copy is then moved back.
        YiCtl3dFree();
        DeleteFileA(target_.c_str());
        MoveFileA(saved_.c_str(), system_.c_str());
        WsiWin32Test::TearDown();
    }
    // Copies pktest_ctl3d_<kind>.dll from the test's directory over the target in the Windows
    // directory, replacing any earlier copy.
    void Install(const char* kind) {
        const std::string from = here_ + "pktest_ctl3d_" + kind + ".dll";
        ASSERT_TRUE(CopyFileA(from.c_str(), target_.c_str(), FALSE)) << from;
    }
    std::string here_, system_, target_, saved_;
};

TEST_F(Ctl3dTest, OldShellLoadsAndRegistersTheWholeLibrary) {
    EXPECT_EQ(YiPlatformFlags(), YI_PLATFORM_NT | YI_OLDSHELL);
    Install("whole");
    CaptureTrace();
    ASSERT_EQ(YiCtl3dLoad(), 1);
    EXPECT_EQ(Trace(), "[VS] using " + target_ + " version 2.49\n");
    HMODULE lib = GetModuleHandleA(target_.c_str());
    ASSERT_NE(lib, nullptr);
    // StandinRegistered is exported by the test DLL; its value stays 1 after a second load, so
    // registering happens once.
    auto registered = reinterpret_cast<LONG(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(lib, "StandinRegistered")));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered(), 1);
    EXPECT_EQ(YiCtl3dLoad(), 1); // once
    EXPECT_EQ(registered(), 1);
    YiCtl3dFree();
    EXPECT_EQ(GetModuleHandleA(target_.c_str()), nullptr);
    EXPECT_EQ(Log(), "");
}

// A library lacking the auto-subclass entry is freed with a binding error, and the failure is
// remembered: a later load returns 0 without trying, even with the whole library installed.
TEST_F(Ctl3dTest, MissingAutoSubclassFreesTheLibraryAndIsNotRetried) {
    Install("noauto");
    EXPECT_EQ(YiCtl3dLoad(), 0);
    EXPECT_EQ(Log(), "[E: " + target_ + ": function-binding incomplete]\n");
    EXPECT_EQ(GetModuleHandleA(target_.c_str()), nullptr);
    Install("whole");
    EXPECT_EQ(YiCtl3dLoad(), 0); // tried already
    EXPECT_EQ(GetModuleHandleA(target_.c_str()), nullptr);
}

// With no library anywhere the search logs not found; after switching to NT 4.0 the new shell
// never loads the installed library.
TEST_F(Ctl3dTest, NotFoundIsReportedAndNewShellsDoNotLook) {
    EXPECT_EQ(YiCtl3dLoad(), 0);
    EXPECT_EQ(Log(), "[E: CTL3D32 dll not found]\n");
    YiCtl3dFree();
    Install("whole");
    YiSetVersionProbe(probeNT4);
    YiProbeVersion();
    EXPECT_EQ(YiPlatformFlags(), YI_PLATFORM_NT | YI_NEWSHELL);
    EXPECT_EQ(YiCtl3dLoad(), 0);
    EXPECT_EQ(GetModuleHandleA(target_.c_str()), nullptr);
}
} // namespace
