// The interface-file writer: its text byte for byte with a fixed clock, the quoted forms of
// the implementation file, the refusals, and the written file read back under an import.
#include "iface_fixture.h"

#include "format/script/iface.h"
#include "object/core/types.h"

namespace {
// Hidden is a child without export and Private is a variable without export; neither appears in
// the golden text or among the links read back. The leading "!!" line is carried into the
// interface file above its header.
const char* const kIfModule = "!! Module M\n"
                              "module M\n"
                              "export function c integer F(integer Count, string[8] Name output);\n"
                              "export text T \"hello\";\n"
                              "export variable integer V := 3;\n"
                              "export color C \"red\";\n"
                              "export model window MW\n{\n}\n"
                              "export window W\n{\n  export child statictext S\n  {\n  }\n"
                              "  child statictext Hidden\n  {\n  }\n}\n"
                              "variable integer Private := 1;\n";

// The header prints these fields as "03.05.124 05.06:07". tm_mday 3 gives "03", tm_mon 4 gives
// "05" because the month counts from 0, tm_year 124 is printed as it stands, and the time fields
// give "05.06:07".
std::tm ifFixedClock() {
    std::tm t{};
    t.tm_mday = 3;
    t.tm_mon = 4;
    t.tm_year = 124;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    return t;
}

class IfaceWriteTest : public IfaceTest {
  protected:
    // The fixed clock makes the header's date line the same on every run. TearDown passes nullptr
    // to YIfSetClock before the base teardown.
    void SetUp() override {
        IfaceTest::SetUp();
        YIfSetClock(ifFixedClock);
    }
    void TearDown() override {
        YIfSetClock(nullptr);
        IfaceTest::TearDown();
    }
};
} // namespace

// Exports are written grouped by kind rather than in source order: function, color, text,
// variable, model, window. The text's string and the color's name are dropped, and a parameter
// with no direction is written as "input".
TEST_F(IfaceWriteTest, Golden) {
    PK_ID m = Parse(kIfModule, YPARSE_MODULE, "m.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    const std::string out = Path("m.if");
    ASSERT_EQ(YBileWriteInterface(m, out.c_str(), nullptr, "m.mod"), 1) << ErrWin();
    // A text file: line ends are CR LF on Windows.
    std::string text = Read(out);
    std::erase(text, '\r');
    EXPECT_EQ(text,
              "/*******************************************************************************\n"
              " * Interfacefile of module m.mod \n"
              " * +writeexport done at 03.05.124 05.06:07\n"
              " * please do not modify, changes might cause failures\n"
              " ******************************************************************************/\n"
              "\n"
              "!! Module M\n"
              "interface of module M \"m.mod\";\n"
              "\n"
              "function c integer F(integer Count input, string[8] Name output);\n"
              "\n"
              "color C;\n"
              "\n"
              "text T ;\n"
              "\n"
              "variable integer V;\n"
              "\n"
              "model window MW;\n"
              "\n"
              "window W\n"
              "{\n"
              "  child statictext S;\n"
              "\n"
              "}\n"
              "\n"
              "\n"
              "/******************************************************************************/\n");
}

// With no output path the interface text goes to Log, so each case searches only what it added. A
// plain prefix is joined to the file with ':' ("lib:m.mod"). A prefix ending in ';' is joined
// directly, and every '\' becomes '/', so "c:\x" with m.mod gives "c:/x:m.mod".
TEST_F(IfaceWriteTest, QuotedImplementationName) {
    PK_ID m = Parse("module M\nexport variable integer V;\n", YPARSE_MODULE, "m.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    struct Case {
        const char *prefix, *file, *header;
    };
    for (const Case& c : {Case{nullptr, "m.mod", "interface of module M \"m.mod\";\n"},
                          Case{"lib", "m.mod", "interface of module M \"lib:m.mod\";\n"},
                          Case{"a;b;", "dir\\m.mod", "interface of module M \"a;b;dir/m.mod\";\n"},
                          Case{"c:\\x", "m.mod", "interface of module M \"c:/x:m.mod\";\n"}}) {
        const size_t before = Log().size();
        EXPECT_EQ(YBileWriteInterface(m, nullptr, c.prefix, c.file), 1);
        EXPECT_NE(Log().substr(before).find(c.header), std::string::npos) << Log().substr(before);
    }
}

TEST_F(IfaceWriteTest, Refusals) {
    PK_ID m = Parse("module M\nexport variable integer V;\n", YPARSE_MODULE, "m.mod");
    PK_ID d = Dialog();
    ASSERT_TRUE(m && d) << ErrWin();
    const std::string out = Path("d.if");
    // A dialog has no interface file: the call returns 0, says so in Log, and creates no file.
    EXPECT_EQ(YBileWriteInterface(d, out.c_str(), nullptr, "d.dlg"), 0);
    EXPECT_NE(Log().find("Dialog has no interface file"), std::string::npos) << Log();
    EXPECT_FALSE(std::filesystem::exists(out));
    const size_t before = Log().size();
    // An output name starting with '=' returns 0 and adds nothing to Log; a folder that does not
    // exist also returns 0.
    EXPECT_EQ(YBileWriteInterface(m, "=repository", nullptr, "m.mod"), 0);
    EXPECT_EQ(Log().size(), before);
    EXPECT_EQ(YBileWriteInterface(m, Path("no/such/dir/m.if").c_str(), nullptr, "m.mod"), 0);
}

// What the writer writes, the reader reads: one link per export, children under their parent.
TEST_F(IfaceWriteTest, ReadBack) {
    PK_ID m = Parse(kIfModule, YPARSE_MODULE, "m.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    const std::string out = Path("m.if");
    ASSERT_EQ(YBileWriteInterface(m, out.c_str(), nullptr, "m.mod"), 1);
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    const unsigned before = Highest(dialog);
    ASSERT_TRUE(ReadInterface(import, Read(out))) << ErrWin() << Read(out);
    // One link per export in the writer's order; Hidden and Private are absent because they were
    // never written.
    EXPECT_EQ(Stubs(dialog, before), "F function\nC color\nT text\nV variable\nMW window\n"
                                     "W window\nW.S statictext\n");
    EXPECT_EQ(Query(import, YA_ImplementationName), "m.mod");
}

// Every kind of export the printers write in interface mode reads back as a link.
TEST_F(IfaceWriteTest, EveryKindReadsBack) {
    const char* text =
        "module M\n"
        "export function pascal callback Pressed() for select, activate alias \"cb\";\n"
        "export function canvasfunc Paint();\n"
        "export function cobol cancel boolean Check(string[20] Name output input);\n"
        "export font Big \"Arial\", 12, bold;\n"
        "export format Num \"%d\";\n"
        "export tile Gray \"gray50\";\n"
        "export cursor Wait \"wait\";\n"
        "export message Msg (integer Count, string) \"Count is %d\";\n"
        "export accelerator Save alt + cntrl + 'S';\n"
        "export source Drag .type type_text, \"file\";\n"
        "export config variable string Setting := \"x\";\n"
        "export default window\n{\n}\n"
        "export model window MW\n{\n  export child statictext S\n  {\n  }\n}\n"
        "export MW X\n{\n}\n"
        "export window Main\n{\n"
        "  export rule integer Add(integer A input, integer B)\n"
        "  {\n    return A + B;\n  }\n"
        "  export child window Inner\n  {\n  }\n}\n";
    PK_ID m = Parse(text, YPARSE_MODULE, "m.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    // The default declaration loads the implementation while the file is read.
    const std::string implementation = Write("m.mod", text), out = Path("m.if");
    ASSERT_EQ(YBileWriteInterface(m, out.c_str(), nullptr, implementation.c_str()), 1);
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    const unsigned before = Highest(dialog);
    ASSERT_TRUE(ReadInterface(import, Read(out))) << ErrWin() << Read(out);
    // The default window reads back as a link named WINDOW. The order of the links differs from
    // the source because it follows the order the writer printed the exports in.
    EXPECT_EQ(Stubs(dialog, before),
              "Pressed function\nPaint function\nCheck function\nWait cursor\nGray tile\n"
              "Big font\nSave accelerator\nNum format\nMsg message\nDrag source\n"
              "Setting variable\nWINDOW window\nMW window\nMW.S statictext\nX window\n"
              "Main window\nMain.Inner window\nMain.Add rule\n")
        << Read(out);
    const PK_ID model = Find(import, "MW"), inner = Find(import, "Main.Inner");
    ASSERT_TRUE(model && inner);
    // The use X keeps its model as the MW link. Inner, a window inside Main, uses Main as its
    // useParent, as in WindowInsideWindowUsesItsParent.
    EXPECT_EQ(Part(Find(import, "X")).model, model);
    EXPECT_EQ(Part(inner).useParent, Find(import, "Main"));
}
