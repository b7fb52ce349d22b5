// Printing a file under a real window system: without a default printer in the system profile
// the call answers 0 and says so on the log stream.
#include <windows.h>

#include <string>

#include "binding/frame.h"
#include "engine_test.h"
#include "file/runenv.h"
#include "pk.h"
#include "wsimsw/core/iprint.h"

namespace {
class PrintMswTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
        GetProfileStringA("windows", "device", "", saved_, sizeof saved_);
    }
    void TearDown() override {
        WriteProfileStringA("windows", "device", saved_[0] ? saved_ : nullptr);
        YApiSetRunState(PK_RS_NotBooted);
        EngineTest::TearDown();
    }
    TempDir dir_;

  private:
    char saved_[81] = {};
};

TEST_F(PrintMswTest, NoDefaultPrinterAnswersZeroWithTheMessage) {
    WriteProfileStringA("windows", "device", nullptr); // false when there is none
    char value[81] = "?";
    GetProfileStringA("windows", "device", "", value, sizeof value);
    ASSERT_STREQ(value, "");
    EXPECT_EQ(YPrintDefaultDC(), nullptr);
    dir_.write("text.txt", "one\ntwo\n");
    EXPECT_EQ(PK_PrintFile(dir_.file("text.txt").c_str(), "Title", "10.Courier", 0, 0), 0);
    EXPECT_EQ(TopErrorCode(), 0u);
    EXPECT_EQ(Log(), "No default printer defined\n");
    // A printer the profile names but the system does not know is none either.
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "No Such Printer,winspool,LPT1:"));
    EXPECT_EQ(PK_PrintFile(dir_.file("text.txt").c_str(), nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Log(), "No default printer defined\nNo default printer defined\n");
}
} // namespace
