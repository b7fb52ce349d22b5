// The registry file of a module's published controls as the system's registry editor reads
// it: imported silently, then its keys read back from the classes root, and removed again.
#include <windows.h>

#include <cstring>
#include <string>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/controls/ole.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"

namespace {

// Names no installed program uses, so that the test neither meets nor disturbs real entries.
constexpr const char* kOleregDialog = "dialog PkOleRegTest\n"
                                      "{\n"
                                      "  .uuid \"5F0E7C11-0000-4A4A-9E9E-000000000001\";\n"
                                      "}\n"
                                      "control Viewer\n"
                                      "{\n"
                                      "  .mode mode_server;\n"
                                      "  .uuid \"5F0E7C11-0000-4A4A-9E9E-000000000002\";\n"
                                      "  .interfaceid \"5F0E7C11-0000-4A4A-9E9E-000000000003\";\n"
                                      "}\n";

class OleRegTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YStream* stream = YStreamOpenMemory(kOleregDialog, strlen(kOleregDialog), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    void TearDown() override {
        for (const char* key :
             {"PkOleRegTest.Viewer", "CLSID\\{5F0E7C11-0000-4A4A-9E9E-000000000002}",
              "Interface\\{5F0E7C11-0000-4A4A-9E9E-000000000003}",
              "TypeLib\\{5F0E7C11-0000-4A4A-9E9E-000000000001}"})
            RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
        if (dialog_) YObjectDelete(dialog_, 1, 1, 0, 1);
        EngineTest::TearDown();
    }
    // The default value of a key under the classes root ("" when it cannot be read).
    static std::string Value(const char* key) {
        char text[256] = {};
        LONG size = sizeof text;
        return RegQueryValueA(HKEY_CLASSES_ROOT, key, text, &size) == ERROR_SUCCESS ? text : "";
    }
    // Runs the registry editor on a file and waits for it; its exit code, or -1.
    static long Import(const std::string& file) {
        std::string command = "regedit.exe /s \"" + file + "\"";
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                            nullptr, nullptr, &start, &process))
            return -1;
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return static_cast<long>(code);
    }
    TempDir dir_;
    PK_ID dialog_ = 0;
};

TEST_F(OleRegTest, TheRegistryEditorImportsTheFile) {
    const std::string file = dir_.file("viewer.reg");
    YOleOptions options = {sizeof(YOleOptions), "C:\\apps\\viewer.exe", "C:\\help", "viewer.tlb",
                           nullptr};
    ASSERT_EQ(YOleWriteReg(file.c_str(), dialog_, &options, 0), 1) << Log();
    ASSERT_EQ(Import(file), 0) << dir_.read("viewer.reg");
    EXPECT_EQ(Value("PkOleRegTest.Viewer\\CLSID"), "{5F0E7C11-0000-4A4A-9E9E-000000000002}")
        << dir_.read("viewer.reg");
    EXPECT_EQ(Value("PkOleRegTest.Viewer"), "TPK Viewer Application");
    EXPECT_EQ(Value("CLSID\\{5F0E7C11-0000-4A4A-9E9E-000000000002}\\ProgID"),
              "PkOleRegTest.Viewer");
    EXPECT_EQ(Value("CLSID\\{5F0E7C11-0000-4A4A-9E9E-000000000002}\\DataFormats\\GetSet\\0"),
              "3,1,32,1");
    EXPECT_EQ(Value("Interface\\{5F0E7C11-0000-4A4A-9E9E-000000000003}\\TypeLib"),
              "{5F0E7C11-0000-4A4A-9E9E-000000000001}");
    EXPECT_EQ(Value("TypeLib\\{5F0E7C11-0000-4A4A-9E9E-000000000001}\\1.0\\0\\win32"),
              "viewer.tlb");
}

} // namespace
