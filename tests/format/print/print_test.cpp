// The dialog script printer: whole dialogs printed back as text, the text read again and
// printed once more must be the same text; object blocks, attribute lines, user attributes
// and the order of definitions in their exact layout.
#include <string>

#include "../parse_fixture.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

namespace {

class PrintTest : public ParseTest {
  protected:
    // The script text of a dialog or module as a text save writes it.
    static std::string Print(PK_ID module, unsigned flags = 0) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintScript(module, s, 0, flags, 0);
        std::string text = YStreamStringText(s, nullptr);
        YStreamClose(s);
        return text;
    }
    // Parse, print, parse the print, print again: both prints must agree. A module file is
    // read as a module.
    std::string RoundTrip(const std::string& text, bool module = false) {
        int mode = module ? YPARSE_MODULE : YPARSE_DIALOG;
        const char* file = module ? "t.mod" : "t.dlg";
        PK_ID first = Parse(text, mode, file);
        EXPECT_NE(first, 0u) << ErrWin();
        if (!first) return {};
        std::string printed = Print(first);
        Drop(first);
        PK_ID second = Parse(printed, mode, file);
        EXPECT_NE(second, 0u) << ErrWin() << "\n" << printed;
        if (!second) return printed;
        EXPECT_EQ(Print(second), printed);
        Drop(second);
        return printed;
    }
};

constexpr const char* kCorpus[] = {"objects.dlg", "resources.dlg", "rules.dlg", "rule_forms.dlg",
                                   "module.mod"};

// Each file of the corpus prints as its golden file (tests/format/golden/<name>.txt), and that
// print reads back as the same text.
TEST_F(PrintTest, TheCorpusPrintsAsTheGoldenFilesAndReadsBack) {
    for (std::string file : kCorpus) {
        SCOPED_TRACE(file);
        EXPECT_EQ(RoundTrip(DataText(file), file.ends_with(".mod")),
                  DataText("../golden/" + file + ".txt"));
    }
}

// Small dialogs and their exact print.
TEST_F(PrintTest, LayoutOfBlocksLinesAndDefinitions) {
    struct Case {
        const char* script;
        const char* printed;
    } cases[] = {
        // A dialog with no definitions: header, block, non-default attributes.
        {"dialog D\n", "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\n"},
        // A model deriving from another follows it; an instance built from its model names
        // it in the header (no `.model` line), and a value set on a member it takes from the
        // model is a line of its own.
        {"dialog D\nmodel window A { integer N := 1; }\nmodel A C { }\nA X { .N := 2; }\n",
         "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\nmodel window A\n{\n  integer N := 1;\n}\n"
         "model A C\n{\n}\nA X\n{\n  .N := 2;\n}\n"},
        // A callback for two events; a variable; an exported model: a dialog writes no
        // "export".
        {"dialog D\nfunction callback F() for select, activate;\nconfig variable integer V := 3;\n"
         "export model window W { }\n",
         "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\n"
         "function callback F() for activate, select;\nconfig variable integer V := 3;\n"
         "model window W\n{\n}\n"},
        // A function keeps the comment written before it.
        {"dialog D\n!! about F\nfunction F();\n",
         "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\n!! about F\nfunction void F();\n"},
        // Children as "child" blocks; a shadow member; a keyed member with stored keys.
        {"dialog D\nwindow W { pushbutton P { } integer K[string] := 0; .K[\"a\"] := 1; "
         "anyvalue S shadows W.P .visible; }\n",
         "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\nwindow W\n{\n"
         "  integer K[string] := 0;\n  .K[\"a\"] := 1;\n  anyvalue S shadows P.visible;\n"
         "  child pushbutton P\n  {\n  }\n}\n"},
        // A hierarchical instance: the values of its built children are lines with a path,
        // an element index after the member's name.
        {"dialog D\nmodel window M { pushbutton P { integer S[3] := 0; } }\n"
         "M X { .P .S[2] := 5; .P .S := 4; }\n",
         "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\nmodel window M\n{\n  child pushbutton P\n"
         "  {\n    integer S[3] := 0;\n  }\n}\nM X\n{\n  .P.S := 4;\n  .P.S[2] := 5;\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PK_ID d = Parse(c.script);
        ASSERT_NE(d, 0u) << ErrWin();
        EXPECT_EQ(Print(d), c.printed);
        Drop(d);
        RoundTrip(c.script);
    }
}

// Forced printing writes what is still inherited; an unchanged default object prints only
// when forced.
TEST_F(PrintTest, ForcedPrintingWritesInheritedValues) {
    PK_ID d = Parse("dialog D\nmodel window A { integer N := 1; }\nA X { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    std::string plain = Print(d), forced = Print(d, YPF_FORCE);
    EXPECT_EQ(plain.find("N := 1;", plain.find("A X")), std::string::npos) << plain;
    EXPECT_NE(forced.find("N := 1;", forced.find("A X")), std::string::npos) << forced;
    EXPECT_NE(forced.find("default window"), std::string::npos) << forced;
    EXPECT_EQ(plain.find("default window"), std::string::npos) << plain;
    EXPECT_NE(forced.find(".userdata nothing;"), std::string::npos) << forced;
}

// Print modes leave parts out: repository ids, comments.
TEST_F(PrintTest, ModesLeaveOutRepositoryIdsAndComments) {
    PK_ID d = Parse("dialog D reposid(\"R-1\")\n!! a comment\nwindow W { .repos_id \"R-2\"; "
                    "integer N reposid(\"R-3\") := 1; }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    struct Case {
        unsigned flags;
        const char* present;
        const char* absent;
    } cases[] = {
        {0, "reposid(\"R-1\")", nullptr},
        {0, "!! a comment", nullptr},
        {0, "integer N reposid(\"R-3\") := 1;", nullptr},
        {YPF_NOREPOSID, "integer N := 1;", "R-"},
        {YPF_NOCOMMENT, "window W", "!!"},
    };
    for (const Case& c : cases) {
        std::string text = Print(d, c.flags);
        EXPECT_NE(text.find(c.present), std::string::npos) << c.flags << "\n" << text;
        if (c.absent) {
            EXPECT_EQ(text.find(c.absent), std::string::npos) << c.flags << "\n" << text;
        }
    }
}

TEST_F(PrintTest, ReferenceListingNamesTheInstancesOfEachModel) {
    PK_ID d = Parse("dialog D\nmodel window A { }\nmodel window B { }\nA X { }\nA Y { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    void* module = YObjectLock(d);
    YPrintReferences(module, s);
    YObjectUnlock(d, module);
    EXPECT_EQ(std::string(YStreamStringText(s, nullptr)),
              "References of D\n\nmodel window A has 2 references\n  referenced by D.X\n"
              "  referenced by D.Y\n\nmodel window B has 0 references\n\n");
    YStreamClose(s);
}

} // namespace
