// The parser's import steps: an import marked to load at once is loaded when its statement
// ends (with a warning when it cannot be), the imports of a file just read are matched again,
// a dialog is answered only when its imports load, and a default declaration of an interface
// file loads the implementation.
#include "iface_fixture.h"

namespace {
class IfaceParseTest : public IfaceTest {
  protected:
    void SetUp() override {
        IfaceTest::SetUp();
        module_ = Write("m.mod", "module M\nexport variable integer V := 3;\n"
                                 "export default window\n{\n}\n");
        good_ = Write("m.if", "interface of module M \"" + module_ +
                                  "\";\nvariable integer V;\ndefault window;\n");
        // The module exports no font V: it does not match this interface.
        bad_ = Write("bad.if",
                     "interface of module M \"" + module_ + "\";\nfont V;\ndefault window;\n");
    }
    // A dialog that imports M from an interface file whose default declaration marks the
    // import to be loaded at once.
    static std::string ImmediateDialog(const std::string& file) {
        return "dialog D\nimport M \"" + file + "\";\n";
    }
    static PK_ID ImportOf(PK_ID dialog) {
        return static_cast<PK_ID>(
            YObjectQuery(dialog, YA_NamedImportModule, reinterpret_cast<intptr_t>("M")));
    }
    static uint16_t State(PK_ID import) {
        YObjectLockGuard held(import);
        return YImportPartOf(held.object())->state;
    }
    PK_ID ParseDialog(const std::string& text) {
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        PK_ID dialog = YParseDialog(s, "d.dlg");
        YStreamClose(s);
        if (dialog) made_.push_back(dialog);
        if (PK_ID left = YParseFailedResult()) made_.push_back(left);
        return dialog;
    }

    std::string module_, good_, bad_;
};
} // namespace

TEST_F(IfaceParseTest, ImmediateImportLoadsAtItsStatement) {
    PK_ID dialog = Parse(ImmediateDialog(good_));
    ASSERT_NE(dialog, 0u) << ErrWin();
    PK_ID import = ImportOf(dialog);
    ASSERT_NE(import, 0u);
    EXPECT_NE(YObjectQuery(import, YA_Implementation, 0), 0) << ErrWin();
    // Loaded and connected inside the parse, matched again after it.
    EXPECT_EQ(State(import), YIPS_MODULE);
    EXPECT_EQ(ErrWin(), "") << Log();
}

TEST_F(IfaceParseTest, ImmediateImportThatCannotLoadWarns) {
    PK_ID dialog = Parse(ImmediateDialog(bad_));
    ASSERT_NE(dialog, 0u) << ErrWin();
    EXPECT_NE(ErrWin().find("cannot connect import M (interface file \"" + bad_ +
                            "\" with module file \"" + module_ + "\")"),
              std::string::npos)
        << ErrWin();
    EXPECT_LE(State(ImportOf(dialog)), YIPS_MODULE);
}

TEST_F(IfaceParseTest, DialogOnlyWhenItsImportsLoad) {
    EXPECT_EQ(ParseDialog(ImmediateDialog(bad_)), 0u);
    EXPECT_NE(YParseFailedResult(), 0u);
    PK_ID dialog = ParseDialog(ImmediateDialog(good_));
    ASSERT_NE(dialog, 0u) << ErrWin();
    EXPECT_GE(State(ImportOf(dialog)), YIPS_CONNECTED);
}

TEST_F(IfaceParseTest, DefaultDeclarationLoadsTheImplementation) {
    PK_ID dialog = Dialog();
    PK_ID import = Import(dialog);
    ASSERT_TRUE(ReadInterface(import, "interface of module M \"" + module_ +
                                          "\";\ndefault window;\nvariable integer V;\n"))
        << ErrWin();
    auto implementation = static_cast<PK_ID>(YObjectQuery(import, YA_Implementation, 0));
    ASSERT_NE(implementation, 0u) << ErrWin();
    EXPECT_EQ(YObjectClass(implementation), &YModuleClassRec);
    EXPECT_NE(YObjectQuery(import, YA_LoadImmediate, 0), 0);

    PK_ID other = Import(Dialog());
    EXPECT_FALSE(ReadInterface(other, "interface of module M \"/nonexistent/m.mod\";\n"
                                      "default window;\n"));
    EXPECT_NE(ErrWin().find("Module file not found"), std::string::npos) << ErrWin();
}

// A heap request failing anywhere in the reading of an import's interface files ends the load
// cleanly: nothing is left alive.
TEST_F(IfaceParseTest, EveryAllocationFailureEndsCleanly) {
    const std::string nested = Write("n.if", "interface of module N \"n.dlg\";\ncolor C;\n"
                                             "window W\n{\n  child statictext S;\n}\n");
    const std::string file = Write(
        "i.if", "interface of module I \"i.dlg\";\nvariable integer V;\nimport N \"" + nested +
                    "\";\nmodel window MW\n{\n  child statictext S;\n}\nMW X\n{\n  .S;\n}\n");
    std::string text = "dialog D\nimport I \"" + file + "\";\n";
    for (const char* name : {"P", "Q", "R", "S1", "S2", "S3", "S4"})
        text += std::string("window ") + name + "\n{\n  statictext S\n  {\n  }\n}\n";
    EveryParseAllocationFails(text, [] {});
}
