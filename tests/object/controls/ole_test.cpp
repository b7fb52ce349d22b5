// Publishing controls: the ODL and registry files of a small module, dual and dispatch, as
// golden files; the missing identifiers that make a generation fail; the checks; and the member
// look-ups an automation server makes.
#include <string>

#include "../decl/gen_fixture.h"
#include "object/controls/control.h"
#include "object/controls/ole.h"
#include "object/core/label.h"

namespace {

// Two published controls (one with its program name, one by model with indexed members,
// methods with in, out and in-out arguments, and members and a method of types no
// automation client passes), a client-mode control that is not published.
constexpr const char* kPublished =
    "dialog Lib\n"
    "{\n"
    "  .uuid \"aaaa-0001\";\n"
    "  .version \"2.1\";\n"
    "}\n"
    "model control Base\n"
    "{\n"
    "  .mode mode_server;\n"
    "  .uuid \"cccc-0001\";\n"
    "  .interfaceid \"iiii-0001\";\n"
    "  integer Count := 0;\n"
    "  string Title := \"\";\n"
    "  boolean Flags[3] := false;\n"
    "  anyvalue Any := 0;\n"
    "  rule integer Add (integer A input, integer B input)\n"
    "  {\n"
    "    return A + B;\n"
    "  }\n"
    "  rule void Fill (string Text output, integer N input output, boolean Plain)\n"
    "  {\n"
    "  }\n"
    "  rule anyvalue Odd (integer A)\n"
    "  {\n"
    "    return A;\n"
    "  }\n"
    "}\n"
    "control Viewer\n"
    "{\n"
    "  .mode mode_server;\n"
    "  .uuid \"cccc-0002\";\n"
    "  .interfaceid \"iiii-0002\";\n"
    "  .name \"Lib.ViewerApp\";\n"
    "  integer Size := 1;\n"
    "  rule boolean Ask\n"
    "  {\n"
    "    return true;\n"
    "  }\n"
    "}\n"
    "control Client\n"
    "{\n"
    "  .mode mode_client;\n"
    "}\n";

class OleTest : public GenTest {
  protected:
    void SetUp() override {
        GenTest::SetUp();
        dialog_ = Read(kPublished);
        ASSERT_NE(dialog_, 0u);
    }
    // The files the generator writes for a base name, and their texts.
    std::string Generate(unsigned flags, const YOleOptions* options, int* result) {
        *result = YOleGenerate(dir_.file("lib").c_str(), "C:\\bin\\app.exe", "-x", dialog_, options,
                               flags);
        // The folder of the files, which changes from run to run, as "<dir>".
        std::string text = dir_.read("lib.reg") + "=====\n" + dir_.read("lib.odl");
        for (size_t at; (at = text.find(dir_.path())) != std::string::npos;)
            text.replace(at, dir_.path().size(), "<dir>");
        return text;
    }
    static void Golden(const std::string& name, const std::string& text) {
        ExpectGolden(name, text, __FILE__);
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }

    TempDir dir_;
    PK_ID dialog_ = 0;
};

TEST_F(OleTest, DualInterfacesOfASmallModule) {
    int result = 0;
    const std::string text = Generate(YOLE_DUAL, nullptr, &result);
    EXPECT_EQ(result, 1) << Log();
    Golden("dual.txt", text);
    // The members and the method that no automation client can pass are reported.
    EXPECT_NE(Log().find("Type of attribute Any is not supported"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Method Odd has unsupported types"), std::string::npos) << Log();
}

TEST_F(OleTest, DispatchInterfacesWithTheCallersOptions) {
    const YOleOptions options = {sizeof(YOleOptions), "srv.exe -embed", "C:\\help", nullptr,
                                 "app.ico,1"};
    int result = 0;
    const std::string text = Generate(YOLE_NOREGEDIT, &options, &result);
    EXPECT_EQ(result, 1) << Log();
    Golden("dispatch.txt", text);
}

// An options record as long as its first field only: the rest does not count.
TEST_F(OleTest, AShortOptionsRecordGivesOnlyWhatItCovers) {
    const YOleOptions options = {offsetof(YOleOptions, helpDir), "srv.exe", "C:\\help", "other.tlb",
                                 "app.ico"};
    int result = 0;
    const std::string text = Generate(0, &options, &result);
    EXPECT_EQ(result, 1);
    EXPECT_NE(text.find("LocalServer32 = srv.exe /Automation"), std::string::npos);
    EXPECT_EQ(text.find("other.tlb"), std::string::npos);
    EXPECT_EQ(text.find("app.ico"), std::string::npos);
    EXPECT_EQ(text.find("C:\\help"), std::string::npos);
}

// Program identifiers: `.name`, else the module and control labels, else a fixed one.
TEST_F(OleTest, ProgramIdentifiers) {
    const PK_ID base = Obj("Base");
    YValue name = YValueStr("");
    ASSERT_TRUE(YObjectSetValue(base, YA_name, nullptr, nullptr, &name, 0, 0, 0));
    int result = 0;
    const std::string text = Generate(0, nullptr, &result);
    EXPECT_NE(text.find("HKEY_CLASSES_ROOT\\Lib.Base = TPK Base Application\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("HKEY_CLASSES_ROOT\\Lib.ViewerApp\\CLSID = {cccc-0002}\n"),
              std::string::npos);
}

class OleMissingTest : public OleTest {};

// A control without its interface identifier: the ODL file keeps its library header, the
// registry file gets nothing after its first line (the type library entries follow only when
// every control was written), and the generation fails.
TEST_F(OleMissingTest, AControlWithoutInterfaceIdentifier) {
    const PK_ID base = Obj("Base");
    ASSERT_TRUE(YObjectResetValue(base, YA_interfaceid, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_EQ(YOleCheckObject(base), YOLE_NOINTERFACE);
    EXPECT_EQ(YOleCheckModule(dialog_), 1);
    int result = 1;
    const std::string text = Generate(0, nullptr, &result);
    EXPECT_EQ(result, 0);
    Golden("missing.txt", text);
    EXPECT_NE(Log().find("UUID for the interface is missing"), std::string::npos) << Log();
}

TEST_F(OleMissingTest, ChecksOfObjects) {
    EXPECT_EQ(YOleCheckObject(Obj("Viewer")), YOLE_READY);
    EXPECT_EQ(YOleCheckObject(Obj("Client")), YOLE_READY) << "not published";
    EXPECT_EQ(YOleCheckObject(dialog_), YOLE_READY);
    EXPECT_EQ(YOleCheckObject(0), YOLE_NOTAPPLICABLE);
    const PK_ID viewer = Obj("Viewer");
    YValue none = YValueStr("");
    ASSERT_TRUE(YObjectSetValue(viewer, YA_uuid, nullptr, nullptr, &none, 0, 0, 0));
    EXPECT_EQ(YOleCheckObject(viewer), YOLE_NOUUID);
    YValue empty = YValueStr("");
    ASSERT_TRUE(YObjectSetValue(dialog_, YA_uuid, nullptr, nullptr, &empty, 0, 0, 0));
    EXPECT_EQ(YOleCheckObject(dialog_), YOLE_NOUUID);
    int result = 1;
    const std::string text = Generate(0, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text.substr(0, text.find("=====")), "REGEDIT\n");
    EXPECT_NE(Log().find("UUID for the typelibrary is missing"), std::string::npos) << Log();
}

TEST_F(OleTest, AFileThatCannotBeCreated) {
    EXPECT_EQ(YOleWriteOdl(dir_.file("no/such/dir/x.odl").c_str(), dialog_, 0), 0);
    EXPECT_EQ(YOleWriteReg(dir_.file("no/such/dir/x.reg").c_str(), dialog_, nullptr, 0), 0);
    EXPECT_EQ(YOleWriteOdl(dir_.file("x.odl").c_str(), 0x7FFF0001, 0), 0);
}

// Dispatch numbers: the members from 1 (those of the model first), then the named rules; a
// rule's further names are its argument positions.
TEST_F(OleTest, MemberLookups) {
    const PK_ID base = Obj("Base");
    long ids[3] = {0, 0, 0};
    const char* count[] = {"Count"};
    EXPECT_EQ(YOleGetIDsOfNames(base, count, 1, ids), 0);
    EXPECT_EQ(ids[0], 1);
    const char* titleAndMore[] = {"Title", "A"};
    EXPECT_EQ(YOleGetIDsOfNames(base, titleAndMore, 2, ids), 1);
    EXPECT_EQ(ids[0], 2);
    const char* add[] = {"Add", "B", "A"};
    EXPECT_EQ(YOleGetIDsOfNames(base, add, 3, ids), 0);
    EXPECT_EQ(ids[0], 5) << "four members, then the first rule";
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);
    const char* wrongArg[] = {"Fill", "Text", "Nope"};
    EXPECT_EQ(YOleGetIDsOfNames(base, wrongArg, 3, ids), 2);
    EXPECT_EQ(ids[0], 6);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], -1);
    const char* unknown[] = {"Nothing"};
    EXPECT_EQ(YOleGetIDsOfNames(base, unknown, 1, ids), 2);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(YOleGetIDsOfNames(dialog_, count, 1, ids), 1);
    EXPECT_EQ(YOleGetIDsOfNames(base, count, 0, ids), 1);

    YValue v;
    PK_Type type = 0;
    ASSERT_EQ(YOleMemberInfo(base, 2, &v, &type), 0);
    EXPECT_EQ(v.type, DT_attribute);
    EXPECT_STREQ(YLabelName(v.v.u), "Title");
    EXPECT_EQ(type, DT_string);
    ASSERT_EQ(YOleMemberInfo(base, 5, &v, &type), 0);
    EXPECT_EQ(v.type, DT_rule);
    EXPECT_EQ(type, DT_integer);
    EXPECT_EQ(YOleMemberInfo(base, 8, &v, &type), 1);
    EXPECT_EQ(YOleMemberInfo(base, 0, &v, &type), 1);

    int positions[3] = {-1, -1, -1};
    YValue values[3];
    ASSERT_EQ(YOleMethodArgs(v.v.id, 3, positions, values), 0);
    EXPECT_EQ(positions[1], 1);
    EXPECT_EQ(values[1].type, DT_integer);
    ASSERT_EQ(YOleMemberInfo(base, 7, &v, &type), 0);
    EXPECT_EQ(YOleMethodArgs(v.v.id, 3, positions, values), 1) << "Odd answers anyvalue";
    uint16_t word = 0xFFFF;
    EXPECT_EQ(YOleRuleWord(v.v.id, &word), 0);
    EXPECT_EQ(YOleRuleWord(0x7FFF0001, &word), 1);
}

TEST_F(OleTest, IndexInformation) {
    const PK_ID base = Obj("Base");
    YValue idx[2];
    int count = -1;
    ASSERT_EQ(YOleAttrIndexInfo(base, "Flags", 2, idx, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(idx[0].type, DT_integer);
    EXPECT_EQ(idx[1].type, DT_void);
    ASSERT_EQ(YOleAttrIndexInfo(base, "Count", 2, idx, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(YOleAttrIndexInfo(base, "Nothing", 2, idx, &count), 1);
}

} // namespace
