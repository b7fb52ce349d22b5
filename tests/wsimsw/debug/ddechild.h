// What the debugger link tests share: the test front end placed as rovado.exe in a folder of
// the test's own, and a child process (this program running one disabled test) whose exit
// code and diagnostics the parent reads.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_test.h"
#include "rule/debug/debug.h"

constexpr const char* kDdeChildEnv = "PK_DDE_CHILD_DIR";

inline std::string ddeWinPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The test front end copied into `dir` as rovado.exe, with its script; the arguments that
// tell it where its script and journal are.
inline std::string ddeFrontendArgs(const TempDir& dir, const std::string& script) {
    dir.write("script.txt", script);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string from = self;
    from = from.substr(0, from.find_last_of("\\/")) + "\\rovado.exe";
    EXPECT_TRUE(CopyFileA(from.c_str(), ddeWinPath(dir.file("rovado.exe")).c_str(), FALSE));
    return "-script " + ddeWinPath(dir.file("script.txt")) + " -journal " +
           ddeWinPath(dir.file("journal.txt"));
}

// The front end's journal once it has ended (its program file can then be deleted).
inline std::string ddeJournal(const TempDir& dir) {
    for (int i = 0; i < 100 && !DeleteFileA(ddeWinPath(dir.file("rovado.exe")).c_str()); ++i)
        Sleep(100);
    return dir.exists("journal.txt") ? dir.read("journal.txt") : "";
}

// Runs one disabled test of this program in a child process with `dir` in its environment,
// pumping this thread's messages meanwhile (a DDE conversation starts with a message sent to
// every top-level window); its exit code, or -1 when it did not end within a minute.
inline int ddeRunChild(const char* test, const TempDir& dir) {
    SetProcessEnv(kDdeChildEnv, ddeWinPath(dir.path()).c_str());
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command =
        std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &info);
    SetProcessEnv(kDdeChildEnv, nullptr);
    if (!started) return -2;
    int code = -1;
    for (int rounds = 0; rounds < 600 && code == -1; ++rounds) {
        if (MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 100, QS_ALLINPUT) ==
            WAIT_OBJECT_0) {
            DWORD exitCode = 0;
            GetExitCodeProcess(info.hProcess, &exitCode);
            code = static_cast<int>(exitCode);
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    if (code == -1) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

// In the child: its folder, and the debugger's exit made real, writing the captured log and
// error window to child.log first.
inline std::string ddeChildDir() {
    const char* dir = std::getenv(kDdeChildEnv);
    return dir ? dir : "";
}
inline void ddeChildExitsForReal(YStream* log, YStream* errWin) {
    static YStream *logStream = nullptr, *errStream = nullptr;
    logStream = log;
    errStream = errWin;
    YDebugHost.shutdown = [] {};
    YDebugHost.exitNotice = [](bool) {};
    YDebugHost.exit = [](int code) {
        if (FILE* f = std::fopen((ddeChildDir() + "\\child.log").c_str(), "wb")) {
            std::fputs((StreamText(logStream) + StreamText(errStream)).c_str(), f);
            std::fclose(f);
        }
        std::fflush(nullptr);
        std::_Exit(code);
    };
}
