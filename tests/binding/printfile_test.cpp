// Printing a file through the programming interface: the file is read and handed to the
// window system's printer, whose answer is the call's; without a printer that is 0.
#include "binding/frame.h"
#include "engine_test.h"
#include "pk.h"

namespace {
class PrintFileTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
    }
    void TearDown() override {
        YApiSetRunState(PK_RS_NotBooted);
        EngineTest::TearDown();
    }
    TempDir dir_;
};

TEST_F(PrintFileTest, AFileWithoutAPrinterAnswersZeroWithTheMessage) {
    dir_.write("text.txt", "one\ntwo\n");
    EXPECT_EQ(PK_PrintFile(dir_.file("text.txt").c_str(), "Title", "10.Courier", 0, 0), 0);
    EXPECT_EQ(TopErrorCode(), 0u);
    EXPECT_EQ(Log(), "No default printer defined\n");
}
} // namespace
