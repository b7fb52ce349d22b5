// Shared test fixture: the engine's diagnostic streams are captured in string streams, the
// process-ending paths throw Terminated instead of ending the test program, and engine
// state that outlives a test is reset after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "file/stream.h"

struct Terminated {
    int code;
    bool abnormal;
};

// The text written so far to a string stream ("" for null).
std::string StreamText(YStream* s);

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Text of the captured streams; Log() and ErrWin() are the log and error-window streams.
    std::string Log() const { return StreamText(log_); }
    std::string ErrWin() const { return StreamText(errWin_); }
    std::string Trace() const { return StreamText(trace_); }
    // Opens a captured trace stream (traces are off until a test asks for them).
    void CaptureTrace();

    YStream* log_ = nullptr;
    YStream* errWin_ = nullptr;
    YStream* trace_ = nullptr;
};

// Sets (value) or removes (null) a variable of the process environment.
void SetProcessEnv(const char* name, const char* value);

// A temporary directory that is removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::string path_;
};
