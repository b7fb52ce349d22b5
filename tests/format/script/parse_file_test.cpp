// File structure: dialog and module headers, the result of a parse, syntax errors and the
// objects made before them, comments and repository ids of headers.
#include "../parse_fixture.h"

#include <filesystem>

#include "file/error.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

// A header alone yields a dialog whose label is the header's name, and no message is written.
TEST_F(ParseTest, DialogHeaderAloneMakesTheDialog) {
    PK_ID d = Parse("dialog Demo");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(YObjectClass(d), &YDialogClassRec);
    EXPECT_STREQ(YLabelName(static_cast<PK_ID>(YObjectQuery(d, YA_label, 0))), "Demo");
    EXPECT_EQ(ErrWin(), "");
}
TEST_F(ParseTest, ModuleHeadersMakeModules) {
    struct Case {
        const char* text;
        int mode;
    };
    // A module header gives a module with or without a block, in module mode and in dialog mode
    // alike. YParseModuleDialogs must still be 0 after all three cases.
    for (Case c : {Case{"module M", YPARSE_MODULE}, Case{"module M { }", YPARSE_MODULE},
                   Case{"module M", YPARSE_DIALOG}}) {
        PK_ID m = Parse(c.text, c.mode);
        ASSERT_NE(m, 0u) << c.text << ErrWin();
        EXPECT_EQ(YObjectClass(m), &YModuleClassRec) << c.text;
        Drop(m);
    }
    EXPECT_EQ(YParseModuleDialogs, 0);
}

TEST_F(ParseTest, EveryCorpusFileParsesWithoutError) {
    int files = 0;
    // Every file in the data directory must parse. Warnings may be written, but no text starting
    // "*** Error". At least four files must be found, so an empty directory cannot pass.
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(""))) {
        std::string name = entry.path().filename().string();
        size_t before = ErrWin().size();
        PK_ID id = ParseFile(name);
        std::string said = ErrWin().substr(before);
        EXPECT_NE(id, 0u) << name << "\n" << said;
        EXPECT_EQ(said.find("*** Error"), std::string::npos) << name << "\n" << said;
        ++files;
    }
    EXPECT_GE(files, 4);
}

TEST_F(ParseTest, SyntaxErrorKeepsTheObjectsBeforeIt) {
    PK_ID d = Parse("dialog D\nwindow A { }\nwindow B { integer N := 1; }\nwindow C { ; }\n");
    EXPECT_EQ(d, 0u);
    PK_ID kept = YParseFailedResult();
    ASSERT_NE(kept, 0u);
    EXPECT_NE(Find(kept, "A"), 0u);
    EXPECT_NE(Find(kept, "B"), 0u);
    EXPECT_EQ(ErrWin(), "*** Error in file `t.dlg', line 4:\n    syntax error at or near >;<\n");
    PK_ErrorCode codes[4] = {};
    ASSERT_GE(YErrorStackCodes(codes, 4), 1);
    EXPECT_EQ(codes[0], YErrorCode(YE_ParseError, YSEV_E));
}

// In either mode an empty text gives 0 and a parse error, and the module count must be back to 0
// afterwards.
TEST_F(ParseTest, EmptyInputFailsWithParseError) {
    for (int mode : {YPARSE_DIALOG, YPARSE_MODULE}) {
        EXPECT_EQ(Parse("", mode), 0u);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E));
    }
    EXPECT_EQ(YModuleCount(), 0u) << "the module taken for the parse is given back";
}

TEST_F(ParseTest, CommentsGoToTheObjectsThatFollow) {
    // Lines starting "!!" before an object become its comment, joined by newlines when there are
    // several. The two lines before the dialog header belong to the dialog.
    PK_ID d = Parse("!! first\n!! second\ndialog D\n!! of the window\nwindow W\n{\n"
                    "    !! of the button\n    pushbutton B { }\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_STREQ(YObjectComment(d), "first\nsecond");
    EXPECT_STREQ(YObjectComment(Find(d, "W")), "of the window");
    EXPECT_STREQ(YObjectComment(Find(d, "W.B")), "of the button");
}

TEST_F(ParseTest, RepositoryIdsOfHeadersAndItems) {
    // reposid on a header and .repos_id in a block both set YA_repos_id.
    PK_ID d = Parse("dialog D reposid(\"D-1\")\nwindow W { .repos_id \"W-1\"; }");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(GetString(d, YA_repos_id), "D-1");
    EXPECT_EQ(GetString(Find(d, "W"), YA_repos_id), "W-1");
}

TEST_F(ParseTest, ObjectsCorpusValues) {
    PK_ID d = ParseFile("objects.dlg");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID main = Find(d, "Main");
    ASSERT_NE(main, 0u);
    // User attributes are read through the dialog's labels. The per-attribute settings (count,
    // size, convformat, repos_id, shadow) are queried below by passing the attribute's name as the
    // index value.
    auto member = [&](PK_ID object, const char* name) {
        return Get(object, YLabelLookup(d, name));
    };
    EXPECT_EQ(member(main, "Counter").v.i, 9);
    EXPECT_EQ(GetString(Find(d, "Main.Ok"), YLabelLookup(d, "Text")), "Okay");
    EXPECT_EQ(GetString(Find(d, "Main.Ok"), YA_repos_id), "P-1");
    EXPECT_EQ(member(Find(d, "Main.Cancel"), "Y").v.i, 7);
    EXPECT_NE(Find(d, "Main.Bar"), 0u);
    EXPECT_EQ(GetString(main, YA_repos_id), "W-1");
    YValue sizes = YValueStr("Sizes");
    EXPECT_EQ(Get(main, YA_count, &sizes).v.i, 4);
    YValue wide = YValueStr("Wide");
    EXPECT_EQ(Get(main, YA_size, &wide).v.i, 8);
    EXPECT_EQ(GetString(main, YA_convformat, &wide), "%d");
    EXPECT_EQ(GetString(main, YA_repos_id, &wide), "U-1");
    YValue shadow = YValueStr("Other");
    EXPECT_EQ(Get(main, YA_shadowinstance, &shadow).v.i, 1);
    EXPECT_EQ(Get(main, YA_shadowattr, &shadow).v.u, YA_userdata);
    EXPECT_EQ(Get(Find(d, "Base"), YA_scope).v.i, 2);

    struct Expect {
        const char* member;
        PK_Type type;
        int32_t payload;
    };
    PK_ID values = Find(d, "Values");
    // Checks each member's type and its payload read as an integer. Class values are the
    // two-letter codes built by YCode.
    for (Expect e : {
             Expect{"Number", DT_integer, -12},
             Expect{"Flag", DT_boolean, 1},
             Expect{"Class", DT_class, YCode('P', 'B')},
             Expect{"Kind", DT_class, YCode('F', 'O')},
             Expect{"Attr", DT_attribute, YA_visible},
             Expect{"Method", DT_method, 1},
             Expect{"Enum", DT_enum, 31},
             Expect{"Event", DT_event, 11},
             Expect{"Type", DT_type, DT_integer},
             Expect{"None", DT_instance, 0},
         }) {
        YValue v = member(values, e.member);
        EXPECT_EQ(v.type, e.type) << e.member;
        EXPECT_EQ(v.v.i, e.payload) << e.member;
    }
    EXPECT_EQ(member(values, "Object").v.id, Find(d, "Main.Ok"));
    EXPECT_EQ(member(values, "Member").v.u, YLabelLookup(d, "Counter"));
    YValue userMethod = member(values, "UserMethod");
    EXPECT_EQ(userMethod.type, DT_method);
    EXPECT_NE(userMethod.v.u, 0u);
    EXPECT_EQ(userMethod.v.u, YLabelLookup(d, "Custom"));
    YValue kinds = YValueStr("Kinds");
    EXPECT_EQ(Get(values, YA_count, &kinds).v.i, 17);
    // Kinds holds 17 values, so index 16 is its last one, an import class.
    YValue sixteen = YValueInt(16);
    YValue import = Get(values, YLabelLookup(d, "Kinds"), &sixteen);
    EXPECT_EQ(import.type, DT_class);
    EXPECT_EQ(import.v.u, YCode('I', 'P'));
    YValue mirror = YValueStr("Mirror");
    EXPECT_EQ(Get(Find(d, "Main.Ok"), YA_shadowattr, &mirror).v.u, YA_userdata);
    // A pair is stored as a DT_index value with its two parts.
    YValue pair = member(values, "Pair");
    EXPECT_EQ(pair.type, DT_index);
    EXPECT_EQ(pair.v.idx.first, 2);
    EXPECT_EQ(pair.v.idx.second, 3);
}

TEST_F(ParseTest, ScopeKindsOfHeads) {
    PK_ID d = Parse("dialog D\ndefault pushbutton { }\nmodel window M { }\nM I { }\n"
                    "model M N { }\nwindow W { }");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(Get(Find(d, "M"), YA_scope).v.i, 2);
    EXPECT_EQ(Get(Find(d, "I"), YA_scope).v.i, 3);
    EXPECT_EQ(Get(Find(d, "I"), YA_model).v.id, Find(d, "M"));
    EXPECT_EQ(Get(Find(d, "N"), YA_scope).v.i, 2);
    EXPECT_EQ(Get(Find(d, "W"), YA_scope).v.i, 3);
}

TEST_F(ParseTest, ExportsInModules) {
    // In module.mod, Shared and Ink are exported and Private is not. A child of an exported parent
    // is exported too, and no "Cannot export" warning may appear.
    PK_ID m = ParseFile("module.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    EXPECT_EQ(Get(Find(m, "Shared"), YA_export).v.i, 1);
    EXPECT_EQ(Get(Find(m, "Ink"), YA_export).v.i, 1);
    EXPECT_EQ(Get(Find(m, "Private"), YA_export).v.i, 0);
    EXPECT_EQ(Get(Find(m, "Shared.Press"), YA_export).v.i, 1)
        << "the block of an exported parent exports its children";
    EXPECT_EQ(ErrWin().find("Cannot export"), std::string::npos) << ErrWin();
}

TEST_F(ParseTest, ExportOfADeclarationWithoutObjectExportsNothingElse) {
    // Exporting a function and a rule declaration leaves the unexported window X unexported.
    PK_ID m = Parse("module M\nwindow X { }\nexport function F();\nexport rule R;", YPARSE_MODULE);
    ASSERT_NE(m, 0u) << ErrWin();
    EXPECT_EQ(Get(Find(m, "X"), YA_export).v.i, 0);
}

TEST_F(ParseTest, ObjectStackDepthIsLimited) {
    auto nested = [](int depth) {
        std::string text = "dialog D\n";
        for (int k = 0; k < depth; ++k) text += "window W" + std::to_string(k) + " {\n";
        for (int k = 0; k < depth; ++k) text += "}\n";
        return text;
    };
    // 254 nested windows parse without a message, and 255 fail with the depth message.
    EXPECT_NE(Parse(nested(254)), 0u) << ErrWin();
    EXPECT_EQ(ErrWin(), "");
    EXPECT_EQ(Parse(nested(255)), 0u);
    EXPECT_NE(ErrWin().find("Objects nested deeper than 255"), std::string::npos) << ErrWin();
}

TEST_F(ParseTest, LongRuleBodiesGrowTheStacks) {
    std::string text = "dialog D\nwindow W { on select {\nvariable integer M;\n";
    // 2000 statements: far deeper than the first stacks, and within the 64,999 bytes that
    // the statement tree of one rule may hold.
    for (int k = 0; k < 2000; ++k) text += "M := M + 1;\n";
    text += "} }\n";
    // The 2000 statements must all fit as the parser's stacks grow, and the parse must succeed.
    EXPECT_NE(Parse(text), 0u) << ErrWin();
}

// An interface file is read under an import; without one it is refused.
TEST_F(ParseTest, InterfaceFileWithoutImportIsRefused) {
    // One byte of text is enough. YParseImportStream refuses it with a parse error because no
    // import is in progress.
    YStream* stream = YStreamOpenMemory("x", 1, YSM_TEXT);
    EXPECT_EQ(YParseImportStream(stream, "i.if", 0, 0, 0), 0u);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E));
    EXPECT_NE(ErrWin().find("An interface file is read under an import only"), std::string::npos);
}

TEST_F(ParseTest, RuleTextWithASyntaxErrorIsRefused) {
    PK_ID d = Parse("dialog D\nwindow W { }");
    ASSERT_NE(d, 0u) << ErrWin();
    // The rule is left open, so the scanner reaches end of file. Besides the parse error, the log
    // gets "Syntax error in rule", and YParseDepth must be back to 0, so the failed rule parse
    // leaves no nesting behind.
    const char text[] = "rule Named {";
    YStream* s = YStreamOpenMemory(text, sizeof text - 1, YSM_TEXT);
    EXPECT_EQ(YParseRule(s, d, 0, 1), 0u);
    YStreamClose(s);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E));
    EXPECT_NE(Log().find("Syntax error in rule"), std::string::npos) << Log();
    EXPECT_NE(ErrWin().find("syntax error at or near end of file"), std::string::npos) << ErrWin();
    EXPECT_EQ(YParseDepth(), 0);
}

TEST_F(ParseTest, FileEntryRefusesOtherModes) {
    // YParseStream refuses 0, the rule, body and event modes and the unknown mode 999, each with a
    // parse error. Only the dialog and module modes are accepted elsewhere in these tests.
    for (int mode : {0, int{YPARSE_RULE}, int{YPARSE_BODY}, int{YPARSE_EVENT}, 999}) {
        YStream* s = YStreamOpenMemory("x", 1, YSM_TEXT);
        EXPECT_EQ(YParseStream(s, "t.dlg", 0, 0, 0, mode), 0u) << mode;
        YStreamClose(s);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E));
    }
}

// Every prefix of the corpus files (cut at every few bytes) parses or fails cleanly: no
// crash, no sanitizer report, nothing left alive.
TEST_F(ParseTest, CutCorpusFilesFailCleanly) {
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(""))) {
        std::string name = entry.path().filename().string();
        std::string text = DataText(name);
        // Files ending in .mod are parsed as modules, and all others as dialogs.
        int mode = name.ends_with(".mod") ? YPARSE_MODULE : YPARSE_DIALOG;
        // Prefixes are cut every 3 bytes starting at 0, so the first run parses an empty text.
        // Whatever a run leaves, dialog or partial result, is deleted before the module count is
        // checked.
        for (size_t cut = 0; cut < text.size(); cut += 3) {
            std::string part = text.substr(0, cut);
            YStream* s = YStreamOpenMemory(part.data(), part.size(), YSM_TEXT);
            PK_ID d = YParseStream(s, name.c_str(), 0, 0, 0, mode);
            YStreamClose(s);
            PK_ID left = d ? d : YParseFailedResult();
            if (left) YObjectDelete(left, 1, 1, 0, 1);
            ASSERT_EQ(YModuleCount(), 0u) << name << " cut at " << cut;
            // The captured streams are emptied: the diagnostics of all runs would pass the
            // size beyond which the allocator reports every growth of a block to the log.
            YStreamFlush(log_, YSF_REWIND);
            YStreamFlush(errWin_, YSF_REWIND);
        }
    }
}
