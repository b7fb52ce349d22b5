// The interface-file reader: the stubs each declaration makes, its messages, nested imports
// and their depth.
#include "iface_fixture.h"

#include <initializer_list>

namespace {
// Each case body is appended to this header, which names module M and the implementation file
// "m.dlg" that HeaderNamesTheImplementation reads back.
const char* const kIfHeader = "interface of module M \"m.dlg\";\n";

// One row of Check: the text read after the header, the links it must make, a diagnostic it must
// give, and what ReadInterface must return.
struct ReadCase {
    const char* body;    // after the header
    const char* stubs;   // the links made, as Stubs describes them
    const char* message; // a diagnostic the read gives ("" for none)
    bool reads;          // the whole file was read
};

class IfaceReadTest : public IfaceTest {
  protected:
    // Each case gets a fresh dialog and import, so links and messages of one case never mix with
    // the next. The module's highest object number and the length of ErrWin are taken before the
    // read, so Stubs lists only the links this read made and diag holds only this read's messages.
    void Check(std::initializer_list<ReadCase> cases) {
        for (const ReadCase& c : cases) {
            PK_ID dialog = Dialog();
            PK_ID import = Import(dialog);
            ASSERT_NE(import, 0u) << Log() << ErrWin();
            const unsigned before = Highest(dialog);
            const size_t said = ErrWin().size();
            // ReadInterface yields 1 only when the whole file was read; a read that stops early
            // yields 0 and must match reads == false.
            EXPECT_EQ(ReadInterface(import, std::string(kIfHeader) + c.body), c.reads) << c.body;
            const std::string diag = ErrWin().substr(said);
            EXPECT_EQ(Stubs(dialog, before), c.stubs) << c.body;
            // A named message need only appear somewhere in diag. With no message, a full read
            // must be silent; a failed read with no message is not checked for silence.
            if (*c.message) {
                EXPECT_NE(diag.find(c.message), std::string::npos) << c.body << "\ngot: " << diag;
            } else if (c.reads) {
                EXPECT_EQ(diag, "") << c.body;
            }
            Drop(dialog);
        }
    }
};
} // namespace

TEST_F(IfaceReadTest, Declarations) {
    // Each declaration makes one link of its class. A model use such as "MW Y :[4]" makes one
    // window link, a function inside an application prints as "A.F" because Name joins link
    // parents with '.', and "!!" lines make none.
    Check({
        {"variable integer V;", "V variable\n", "", true},
        {"config constant string K;\ntext T;\ncolor C;\nfont F;\naccelerator A;\n",
         "K variable\nT text\nC color\nF font\nA accelerator\n", "", true},
        {"function c integer F(integer Count input, string[20] Name output input, boolean);",
         "F function\n", "", true},
        {"function callback F() for select, key;\nfunction spinfunc G();",
         "F function\nG function\n", "", true},
        {"rule integer R (integer Count input, string Name);\nrule Q;", "R rule\nQ rule\n", "",
         true},
        {"application A\n{\n  function c F();\n}\n", "A application\nA.F function\n", "", true},
        {"model window MW;\nMW X;\nMW Y :[4];", "MW window\nX window\nY window\n", "", true},
        {"!! a comment\nvariable integer V;\n!! another\n", "V variable\n", "", true},
    });
}

TEST_F(IfaceReadTest, ChildrenBlocks) {
    // Children nest to any depth under their parent's link. A use of model MW copies the model's
    // child S as X.S, so ".S" in X's block names a child the model already has.
    Check({
        {"window W\n{\n  child statictext S;\n  child pushbutton B\n  {\n    child rectangle R;\n  "
         "}\n}\n",
         "W window\nW.S statictext\nW.B pushbutton\nW.B.R rectangle\n", "", true},
        {"model window MW\n{\n  child statictext S;\n}\nMW X\n{\n  .S;\n}\n",
         "MW window\nMW.S statictext\nX window\nX.S statictext\n", "", true},
        {"menubox M\n{\n  menu menuitem E;\n}\n", "M menubox\nM.E menuitem\n", "", true},
    });
}

TEST_F(IfaceReadTest, Messages) {
    // A failing read keeps the links made before the error, as "MW window" stays when the index
    // 70000 is refused. Nine parameters give a message yet the whole file is still read and F is
    // still made.
    Check({
        {"function callback F(integer Count);", "",
         "Illegal to specify parameters for this function", false},
        {"function integer F(integer A1, integer A2, integer A3, integer A4, integer A5, integer "
         "A6, "
         "integer A7, integer A8, integer A9);",
         "F function\n", "Too many arguments to function", true},
        {"model window MW;\nMW[70000] X;", "MW window\n", "Illegal index '70000'", false},
        {"model window MW;\nMW[x] X;", "MW window\n", "Illegal index type", false},
        {"function integer F(string[0] Name);", "", "Illegal index '0'", false},
        {"function integer F(record R);", "", "Object not found", false},
        {"function integer F(window W);", "", "Only class 'record' allowed: found 'window'", false},
        {"Nowhere X;", "", "Object not found", false},
        {"variable integer V;\nimport N \"/nonexistent/n.if\";\ntext T;", "V variable\n",
         "Import file \"/nonexistent/n.if\" not found", false},
    });
}

// Every syntax error ends the file with one request to rebuild it; what came before stays.
TEST_F(IfaceReadTest, SyntaxErrorReportedOnce) {
    // The read stops at the first bad line: V, made before it, stays, and the rest of the text
    // adds nothing.
    Check({
        {"variable integer V;\nvariable integer ;\nwindow ;;; }", "V variable\n",
         "Please rebuild the interface file", false},
    });
    // An empty text, a header without a file name, a header without "interface of", and stray
    // braces after a good declaration. Each must give exactly one rebuild request, so tokens after
    // the error are never reported again.
    for (const char* text : {"", "interface of module M;", "module M \"m.dlg\";",
                             "interface of module M \"m.dlg\"; variable integer V; }}}"}) {
        PK_ID dialog = Dialog();
        PK_ID import = Import(dialog);
        const size_t said = ErrWin().size();
        EXPECT_FALSE(ReadInterface(import, text)) << text;
        EXPECT_EQ(Count(ErrWin().substr(said), "Please rebuild the interface file"), 1u) << text;
        Drop(dialog);
    }
}

TEST_F(IfaceReadTest, HeaderNamesTheImplementation) {
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    // V is declared at the top level, so both the import it belongs to and its parent are the
    // import itself.
    ASSERT_TRUE(ReadInterface(import, std::string(kIfHeader) + "variable integer V;\n"))
        << ErrWin();
    EXPECT_EQ(Query(import, YA_ImplementationName), "m.dlg");
    PK_ID v = Find(import, "V");
    ASSERT_NE(v, 0u);
    EXPECT_EQ(Part(v).import, import);
    EXPECT_EQ(Part(v).parent, import);
}

TEST_F(IfaceReadTest, WindowInsideWindowUsesItsParent) {
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    ASSERT_TRUE(
        ReadInterface(import, std::string(kIfHeader) +
                                  "window W\n{\n  child window X;\n  child statictext S;\n}\n"))
        << ErrWin();
    // The three links are the last objects of the module, in the order W, X, S. If Highest is 12
    // after the read, then W is 10, X is 11 and S is 12.
    const unsigned first = Highest(dialog) - 2;
    const PK_ID w = YIdMake(YIdModule(dialog), first), x = YIdMake(YIdModule(dialog), first + 1);
    const PK_ID s = YIdMake(YIdModule(dialog), first + 2);
    EXPECT_EQ(Name(x), "W.X");
    // Only a window declared inside a window gets the enclosing window as useParent; the
    // statictext S and the top-level W keep 0.
    EXPECT_EQ(Part(x).useParent, w);
    EXPECT_EQ(Part(s).useParent, 0u);
    EXPECT_EQ(Part(w).useParent, 0u);
}

// An import of a name the module imports already is skipped: no file is opened.
TEST_F(IfaceReadTest, ImportedNameIsSkipped) {
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    // N is imported by the dialog before the read. The module count staying at before shows no
    // link or import was made, and an empty diag shows the missing path was never opened.
    ASSERT_NE(Import(dialog, "N"), 0u);
    const unsigned before = Highest(dialog);
    const size_t said = ErrWin().size();
    EXPECT_TRUE(
        ReadInterface(import, std::string(kIfHeader) + "import N \"/nonexistent/n.if\";\n"));
    EXPECT_EQ(ErrWin().substr(said), "");
    EXPECT_EQ(Highest(dialog), before);
}

TEST_F(IfaceReadTest, NestedImportReadsItsFile) {
    std::string n = Write("n.if", "interface of module N \"n.dlg\";\n!! the colour\ncolor C;\n");
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    const unsigned before = Highest(dialog);
    ASSERT_TRUE(ReadInterface(import, std::string(kIfHeader) + "!! imported\nimport N \"" + n +
                                          "\";\nvariable integer V;\n"))
        << ErrWin();
    // The import line comes before V, so the nested file's C is made first.
    EXPECT_EQ(Stubs(dialog, before), "C color\nV variable\n");
    // The nested import is found on the dialog by its name N. It takes the "!!" line just above
    // its statement as its comment.
    auto nested = static_cast<PK_ID>(
        YObjectQuery(dialog, YA_NamedImportModule, reinterpret_cast<intptr_t>("N")));
    ASSERT_NE(nested, 0u);
    EXPECT_EQ(Query(nested, YA_InterfaceName), n);
    EXPECT_EQ(Query(nested, YA_ImplementationName), "n.dlg");
    EXPECT_EQ(Part(Find(nested, "C")).import, nested);
    ASSERT_NE(YObjectComment(nested), nullptr);
    EXPECT_STREQ(YObjectComment(nested), "imported");
}

// A file that imports itself under its own name ends at the second reading; a chain of files
// each importing the next under a new name ends at the parser's depth.
TEST_F(IfaceReadTest, ImportCyclesEnd) {
    std::string self = Path("self.if");
    // self.if imports itself as S. The outer text has already imported S, so the second "import S"
    // is skipped as an imported name, and T is made once.
    Write("self.if", "interface of module S \"s.dlg\";\nimport S \"" + self + "\";\ntext T;\n");
    // c0.if to c19.if each import the next file under a new name, and c20.if is never written. The
    // empty ErrWin search for "not found" therefore shows the chain stopped at the depth limit
    // before any missing file was reached.
    for (int k = 0; k < 20; ++k)
        Write("c" + std::to_string(k) + ".if",
              "interface of module C \"c.dlg\";\nimport C" + std::to_string(k + 1) + " \"" +
                  Path("c" + std::to_string(k + 1) + ".if") + "\";\n");
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    const unsigned before = Highest(dialog);
    EXPECT_TRUE(ReadInterface(import, std::string(kIfHeader) + "import S \"" + self + "\";\n"));
    EXPECT_EQ(Stubs(dialog, before), "T text\n");

    const size_t said = ErrWin().size();
    // Only the messages count here; what the read returns is not checked.
    ReadInterface(import, std::string(kIfHeader) + "import C0 \"" + Path("c0.if") + "\";\n");
    EXPECT_EQ(Count(ErrWin().substr(said), "Imports nested deeper than 15"), 1u) << ErrWin();
    EXPECT_EQ(ErrWin().find("not found"), std::string::npos) << ErrWin();
    auto imported = [&](const char* name) {
        return YObjectQuery(dialog, YA_NamedImportModule, reinterpret_cast<intptr_t>(name)) != 0;
    };
    // The chain keeps C0 to C14 as imports of the dialog, and C15 is the first that is refused.
    EXPECT_TRUE(imported("C14"));
    EXPECT_FALSE(imported("C15"));
}
