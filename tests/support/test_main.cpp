// Test program entry and the shared fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "sysdep/sysdep.h"
#include "wsi/wsi.h"

namespace {
// Installed as the terminate hook in SetUp, so a path that would end the process unwinds into the
// test as a Terminated exception instead.
void throwTerminated(int code, bool abnormal) {
    throw Terminated{code, abnormal};
}
} // namespace

std::string StreamText(YStream* s) {
    if (!s) return "";
    size_t n = 0;
    const char* text = YStreamStringText(s, &n);
    return text ? std::string(text, n) : std::string();
}

void EngineTest::SetUp() {
    YSysSetTerminateHook(throwTerminated);
    YiStreamBoxInstall();
    // -1 turns injected allocation failures off, so a test starts with real allocations whatever
    // the previous one left.
    YMemFaultConfig(-1, false);
    YErrorStackClear();
    YErrorSetShow(false);
    log_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
    errWin_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YLogStream = log_;
    YErrWinStream = errWin_;
}

void EngineTest::CaptureTrace() {
    trace_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YTraceStream = trace_;
}

void EngineTest::TearDown() {
    YMemFaultConfig(-1, false);
    YErrorStackClear();
    YErrorSetShow(false);
    YTraceReset();
    YTraceTimeMode = 0;
    // The engine's stream globals are cleared before the streams close, so nothing writes to a
    // closed stream; the scratch stream is only unhooked, not closed here.
    for (YStream** s : {&YLogStream, &YErrWinStream, &YTraceStream, &YScratchStream}) *s = nullptr;
    for (YStream* s : {log_, errWin_, trace_}) YStreamClose(s);
    YEnvClear();
    YApiSetRunState(PK_RS_NotBooted);
}

void SetProcessEnv(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value makes _putenv_s remove the variable, which matches the unsetenv branch.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so the loop draws random names
    // until it makes a new directory.
    for (;;) {
        auto p = base / ("pktest-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p.generic_string();
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TempDir::exists(const std::string& name) const {
    return std::filesystem::exists(file(name));
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
