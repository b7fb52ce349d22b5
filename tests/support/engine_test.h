// Shared test fixture: the engine's diagnostic streams are captured in string streams, the
// process-ending paths throw Terminated instead of ending the test program, and engine
// state that outlives a test is reset after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "file/alloc.h"
#include "file/error.h"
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

// The code of the newest error on the stack, 0 when it is empty.
inline PK_ErrorCode TopErrorCode() {
    const YErrorRecord* records = nullptr;
    int count = YErrorStackCount(&records);
    return count ? records[count - 1].code : 0;
}

// Runs `step` with the n-th heap request failing, for n = 0, 1, ... until it runs without a
// failure and succeeds. A run that met the failure must answer false with the allocation
// failure as its oldest error, and `unchanged` checks that it left everything as it was.
template <typename Step, typename Check>
void EveryAllocationFails(Step step, Check unchanged, long limit = 100) {
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        YErrorStackClear();
        YMemFaultConfig(n, false);
        bool ok = step();
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        if (!failed) {
            EXPECT_TRUE(ok);
            EXPECT_GT(n, 0) << "the step asked for no memory";
            return;
        }
        EXPECT_FALSE(ok);
        PK_ErrorCode codes[2] = {};
        int count = YErrorStackCodes(codes, 2);
        ASSERT_GE(count, 1);
        EXPECT_EQ(codes[count - 1], YERR_AllocFail) << "the allocation failure comes first";
        unchanged();
        ASSERT_LT(n, limit);
    }
}
