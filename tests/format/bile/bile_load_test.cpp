// Loading by file name: the dispatcher opens the file, tells text from a binary dialog file
// by its first two bytes, hands text to the parser, and leaves nothing behind on failure;
// PK_LoadDialog on top of it.
#include <string>

#include "../parse_fixture.h"
#include "binding/ucalls.h"
#include "file/errtab.h"
#include "format/bile/bile.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {

// Fixture for loading dialog files by name from a fresh temporary directory.
class BileLoadTest : public ParseTest {
  protected:
    PK_ID Load(const std::string& name) {
        // Only a nonzero id goes into made_, so a failed load adds nothing to clean up.
        PK_ID id = YBileLoadDialog(dir_.file(name).c_str(), nullptr);
        if (id) made_.push_back(id);
        return id;
    }
    // The codes on the error stack, newest first.
    std::vector<unsigned> Errors() const {
        // At most eight codes are copied; any deeper entries are not seen.
        PK_ErrorCode codes[8] = {};
        int n = YErrorStackCodes(codes, 8);
        std::vector<unsigned> indexes;
        // Only the low 16 bits of each code are kept, the same masking index() applies, so the two
        // can be compared.
        for (int k = 0; k < n; ++k) indexes.push_back(codes[k] & 0xFFFF);
        return indexes;
    }
    TempDir dir_;
};

constexpr unsigned index(PK_ErrorCode code) {
    return code & 0xFFFF;
}

TEST_F(BileLoadTest, ATextFileLoadsAndKnowsItsDirectory) {
    dir_.write("main.dlg", "dialog Main\nwindow W { integer N := 3; }\n");
    PK_ID dialog = Load("main.dlg");
    ASSERT_NE(dialog, 0u) << ErrWin();
    EXPECT_NE(Find(dialog, "W"), 0u);
    auto location = reinterpret_cast<const char*>(YObjectQuery(dialog, YA_FileLocation, 0));
    ASSERT_NE(location, nullptr);
    // Checks that the location contains the last component of the temp directory's path; for a
    // path such as "/tmp/abc" that is "abc".
    EXPECT_NE(std::string(location).find(dir_.path().substr(dir_.path().rfind('/') + 1)),
              std::string::npos)
        << location;
}

TEST_F(BileLoadTest, FailuresLeaveNothingAndSayWhy) {
    dir_.write("bad.dlg", "dialog Bad\nwindow W { integer N := 3; }\nwindow X { ; }\n");
    // Bytes 0x05 0x08 followed by zeros steer the dispatcher away from the text parser to the
    // binary loader, which then fails.
    dir_.write("bin.dlg", std::string("\x05\x08", 2) + std::string(200, '\0'));
    struct Case {
        const char* file;
        unsigned top, below;
    } cases[] = {
        {"missing.dlg", index(YErrorCode(YE_OpenDileFail, YSEV_E)), 0},
        {"bad.dlg", index(YErrorCode(YE_OpenDileFail, YSEV_E)),
         index(YErrorCode(YE_ParseError, YSEV_E))},
        {"bin.dlg", index(YErrorCode(YE_OpenDileFail, YSEV_E)),
         index(YErrorCode(YE_DileLoadFailed, YSEV_E))},
    };
    // Each case expects the open failure on top and, when below is nonzero, the cause just under
    // it.
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.file), 0u) << c.file;
        std::vector<unsigned> errors = Errors();
        ASSERT_FALSE(errors.empty()) << c.file;
        EXPECT_EQ(errors[0], c.top) << c.file;
        if (c.below) {
            ASSERT_GE(errors.size(), 2u) << c.file;
            EXPECT_EQ(errors[1], c.below) << c.file;
        }
        EXPECT_EQ(YModuleCount(), 0u) << c.file << ": a failed load left objects behind";
        // Clearing here keeps one case's errors out of the next case's checks.
        YErrorStackClear();
    }
}

TEST_F(BileLoadTest, LoadDialogChecksTheNameFirstThenTheRunState) {
    dir_.write("main.dlg", "dialog Main\n");
    // The previous run state is saved and put back at the end of the test.
    unsigned old = YApiSetRunState(PK_RS_Booted);
    // In the Booted state a null name still reports YE_CannotOpen, which shows the name is checked
    // before the run state.
    EXPECT_EQ(PK_LoadDialog(nullptr, 0), 0u);
    EXPECT_EQ(Errors().at(0), index(YErrorCode(YE_CannotOpen, YSEV_E)));
    EXPECT_EQ(PK_LoadDialog(dir_.file("main.dlg").c_str(), 0), 0u);
    EXPECT_EQ(Errors().at(0), index(YERR_WrongRunState));
    YApiSetRunState(PK_RS_Initialized);
    PK_ID dialog = PK_LoadDialog(dir_.file("main.dlg").c_str(), 0);
    if (dialog) made_.push_back(dialog);
    EXPECT_NE(dialog, 0u) << ErrWin();
    YApiSetRunState(old);
}

} // namespace
