// The binding-code generator: the header, bind source and record glue of a dialog's
// functions as golden files (a C function with integer and string parameters, a callback,
// C and COBOL functions with a record parameter, a comment that holds "*/"), the include
// guard of a name with a folder, and files that cannot be created.
#include <filesystem>
#include <string>

#include "file/error.h"
#include "gen_fixture.h"
#include "object/core/slot.h"
#include "object/decl/funcgen.h"

namespace {

constexpr const char* kFuncgenDialog =
    "dialog D\n"
    "record Order { string[10] Name; integer Qty[3]; }\n"
    "function c integer Compute(integer A input, string B input, string C output);\n"
    "function callback OnEvent() for select;\n"
    "function c integer Fill(record Order input output, integer Times input);\n"
    "function cobol Legacy(record Order input, integer Count input output);\n"
    "function cobol Plain(string[8] S input);\n";

class FuncGenTest : public GenTest {
  protected:
    PK_ID Dialog() {
        PK_ID d = Read(kFuncgenDialog);
        if (d) YObjectSetComment(Find(d, "Compute"), "Sums A and B. /* not */ a nested\ncomment*/");
        return d;
    }
    // The files written under a base name, one after the other with their names.
    std::string Files(const std::string& base, std::initializer_list<const char*> suffixes) {
        std::string all;
        for (const char* s : suffixes)
            all += std::string("===== ") + s + "\n" + ReadFile(dir_.file(base + s));
        return all;
    }
    TempDir dir_;
};

TEST_F(FuncGenTest, HeaderAndBindSource) {
    PK_ID d = Dialog();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(YFuncGenBinding(d, dir_.file("bind").c_str()), 1) << Log();
    ExpectGolden("bind.txt", Files("bind", {".h", ".c"}));
    const std::string h = ReadFile(dir_.file("bind.h"));
    EXPECT_NE(h.find("/ *"), std::string::npos) << "the comment's inner opening is defused";
    EXPECT_EQ(h.find("comment*/"), std::string::npos) << "and so is its early end";
}

TEST_F(FuncGenTest, RecordGlue) {
    PK_ID d = Dialog();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(YFuncGenRecordGlue(d, dir_.file("glue").c_str(), 0), 1) << Log();
    ExpectGolden("glue.txt", Files("glue", {".h", ".c", ".cpy"}) + Files("glu", {"_.cob"}));
    const std::string first = ReadFile(dir_.file("glue.c"));
    ASSERT_EQ(YFuncGenRecordGlue(d, dir_.file("glue").c_str(), 1), 1) << Log();
    ExpectGolden("glue1.txt", Files("glu", {"_.cob"}));
    EXPECT_EQ(ReadFile(dir_.file("glue.c")), first) << "a second run writes the records again";
}

TEST_F(FuncGenTest, TheGuardTakesTheFileNameAfterItsFolder) {
    PK_ID d = Dialog();
    ASSERT_NE(d, 0u);
    std::filesystem::create_directory(dir_.file("a-b"));
    ASSERT_EQ(YFuncGenHeader(d, dir_.file("a-b/c.h").c_str()), 1) << Log();
    const std::string h = ReadFile(dir_.file("a-b/c.h"));
    EXPECT_EQ(h.rfind("#ifndef __INCLUDED_c_h_\n#define __INCLUDED_c_h_\n", 0), 0u) << h;
    EXPECT_NE(h.find("#endif /* __INCLUDED_c_h_ */\n"), std::string::npos) << h;
    EXPECT_EQ(h.find("BindFunctions_"), std::string::npos) << "the header alone";
}

// A file that cannot be created is reported with the system's reason and ends the run with
// 0; the files opened before it are closed.
TEST_F(FuncGenTest, FilesThatCannotBeCreated) {
    PK_ID d = Dialog();
    ASSERT_NE(d, 0u);
    const std::string missing = dir_.file("no/such/folder/x");
    struct Case {
        const char* what;
        int (*run)(PK_ID, const char*);
    };
    const Case cases[] = {
        {"header",
         [](PK_ID m, const char* n) { return YFuncGenHeader(m, (std::string(n) + ".h").c_str()); }},
        {"binding", YFuncGenBinding},
        {"glue", [](PK_ID m, const char* n) { return YFuncGenRecordGlue(m, n, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(d, missing.c_str()), 0);
        EXPECT_NE(Log().find("Cannot create \"" + missing), std::string::npos) << Log();
    }
    // The header can be made, the source cannot: a folder holds its name.
    std::filesystem::create_directory(dir_.file("half.c"));
    EXPECT_EQ(YFuncGenBinding(d, dir_.file("half").c_str()), 0);
    EXPECT_TRUE(dir_.exists("half.h"));
}

TEST_F(FuncGenTest, NameForms) {
    char b[32];
    EXPECT_STREQ(YFuncGenName(b, sizeof b, "Get_Cust2", YFN_LOWER), "getcust2");
    EXPECT_STREQ(YFuncGenName(b, sizeof b, "Get_Cust2", YFN_COBOL), "GETCUST2");
    EXPECT_STREQ(YFuncGenName(b, sizeof b, "Get_Cust2", YFN_COBOL_DASH), "GET-CUST2");
    EXPECT_STREQ(YFuncGenName(b, sizeof b, "Get_Cust2", YFN_QUOTED), "\"GETCUST2\"");
    std::strcpy(b, "Get_Cust2");
    EXPECT_STREQ(YFuncGenName(b, sizeof b, b, YFN_UPPER), "GET_CUST2");
    EXPECT_STREQ(YFuncGenName(b, 4, "abcdef", YFN_LOWER), "abc") << "cut to the buffer";
}

} // namespace

namespace {

// A module that is not alive or a missing name writes nothing and answers 0.
TEST_F(FuncGenTest, ADeadModuleOrAMissingNameIsRefused) {
    PK_ID d = Dialog();
    ASSERT_NE(d, 0u);
    const PK_ID dead = YIdMake(YIdModule(d), 999);
    const std::string base = dir_.file("x");
    EXPECT_EQ(YFuncGenHeader(dead, (base + ".h").c_str()), 0);
    EXPECT_EQ(YFuncGenBinding(dead, base.c_str()), 0);
    EXPECT_EQ(YFuncGenRecordGlue(dead, base.c_str(), 0), 0);
    EXPECT_FALSE(dir_.exists("x.h"));
    EXPECT_EQ(YFuncGenHeader(d, nullptr), 0);
    EXPECT_EQ(YFuncGenBinding(d, ""), 0);
    EXPECT_EQ(YFuncGenRecordGlue(d, nullptr, 1), 0);
}

} // namespace
