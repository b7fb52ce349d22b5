// Resource declarations printed back as dialog script: the forms of each resource class and
// of its values, and the round trip (parse, print, parse the printed text, print again) that
// must give the same text and the same variants.
#include <cstring>
#include <string>

#include "../parse_fixture.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/resources/resvar.h"

namespace {
class ResPrintTest : public ParseTest {
  protected:
    // The declaration of a resource as its class's printer writes it.
    static std::string Print(PK_ID id, unsigned flags = 0) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        void* object = YObjectLock(id);
        EXPECT_NE(object, nullptr);
        if (object) {
            YHeader(object)->cls->printfunc(object, s, id, YPF_HEADER | flags, YIdModuleObject(id));
            YObjectUnlock(id, object);
        }
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
    // Declarations read into a dialog of their own (with the format procedure the corpus
    // names); the resource named `name` in it.
    PK_ID Declare(const std::string& declarations, const char* name) {
        PK_ID dialog = Parse("dialog D\nfunction formatfunc Proc();\n" + declarations);
        EXPECT_NE(dialog, 0u) << declarations << ErrWin();
        return dialog ? Find(dialog, name) : 0;
    }
    // The printed declaration reads back into the same text and, for the classes whose
    // entries hold no references or memory, into the same entry bytes.
    void RoundTrip(PK_ID id, const char* name) {
        SCOPED_TRACE(name);
        std::string first = Print(id);
        PK_ID copy = Declare(first, name);
        ASSERT_NE(copy, 0u) << first;
        EXPECT_EQ(Print(copy), first);
        EXPECT_EQ(ErrWin(), "") << first;
        void* a = YObjectLock(id);
        void* b = YObjectLock(copy);
        const YVaresrcEntry* x = YVaresrcFirstEntry(a);
        const YVaresrcEntry* y = YVaresrcFirstEntry(b);
        for (; x && y; x = YVaresrcNextEntry(a, x), y = YVaresrcNextEntry(b, y))
            EXPECT_TRUE(SameEntry(YHeader(a)->cls, x, y)) << first << "variant " << YEntryKey(x);
        EXPECT_EQ(x == nullptr, y == nullptr) << first;
        YObjectUnlock(copy, b);
        YObjectUnlock(id, a);
    }
    // Entries of formats and of sources and targets hold references and lists: their
    // contents are compared; the others byte for byte.
    static bool SameEntry(const YClassRecord* cls, const YVaresrcEntry* x, const YVaresrcEntry* y) {
        if (YEntryKey(x) != YEntryKey(y)) return false;
        if (cls == &YFormatClassRec) {
            const auto* f = reinterpret_cast<const YFormatEntry*>(x);
            const auto* g = reinterpret_cast<const YFormatEntry*>(y);
            // A path that the load left unresolved names no function and is not written.
            bool unresolved = f->procedure.type == DT_pending;
            return std::strcmp(f->format, g->format) == 0 &&
                   (unresolved || f->procedure.type == g->procedure.type);
        }
        if (YClassDerives(cls, &YDataexchClassRec)) {
            const auto* d = reinterpret_cast<const YDataexchEntry*>(x);
            const auto* e = reinterpret_cast<const YDataexchEntry*>(y);
            if (d->actionCount != e->actionCount || d->typeCount != e->typeCount) return false;
            for (unsigned k = 0; k < d->actionCount; ++k)
                if (d->actions[k] != e->actions[k]) return false;
            for (unsigned k = 0; k < d->typeCount; ++k)
                if (d->types[k].type != e->types[k].type ||
                    !YPayloadEqual(d->types[k].type, d->types[k].v, e->types[k].v))
                    return false;
            return true;
        }
        return YEntrySize(x) == YEntrySize(y) && std::memcmp(x, y, YEntrySize(x)) == 0;
    }
};

struct FormCase {
    const char* declaration;
    unsigned flags;
    const char* printed;
};
} // namespace

TEST_F(ResPrintTest, DeclarationForms) {
    const FormCase cases[] = {
        // No values: a brace pair where the declaration needs an entry, ";" for a format.
        {"color R {}", 0, "color R\n{\n}\n"},
        {"font R {}", 0, "font R\n{\n}\n"},
        {"tile R {}", 0, "tile R\n{\n}\n"},
        {"cursor R {}", 0, "cursor R\n{\n}\n"},
        {"accelerator R {}", 0, "accelerator R\n{\n}\n"},
        {"source R {}", 0, "source R\n{\n}\n"},
        {"format R;", 0, "format R;\n"},
        // One variant 0 inline; any other number in braces; sources and targets always braced.
        {"color R \"red\";", 0, "color R \"red\";\n"},
        {"color R { 3: \"red\"; }", 0, "color R\n{\n    3: \"red\";\n}\n"},
        {"color R { 0: \"red\"; 65534: black; }", 0,
         "color R\n{\n    0: \"red\";\n65534: black;\n}\n"},
        {"source R .type type_text;", 0, "source R\n{\n    0: \n\t .type type_text;\n}\n"},
        {"target R { 2: .action action_copy, action_cut; .type type_text, \"x\"; }", 0,
         "target R\n{\n    2: \n\t .action action_copy, action_cut;\n\t .type type_text, "
         "\"x\";\n}\n"},
        // Header clauses and flags.
        {"color R reposid(\"C-1\") \"red\";", 0, "color R reposid(\"C-1\") \"red\";\n"},
        {"color R reposid(\"C-1\") \"red\";", YPF_NOREPOSID, "color R \"red\";\n"},
        {"color R reposid(\"C-1\") \"red\";", YPF_NOTYPE, " \"red\";\n"},
        {"color R \"red\";", YPF_INTERFACE, "color R;\n"},
        // Messages: the parameter list, never the texts.
        {"message R;", 0, "message R;\n"},
        {"message R () \"x\";", 0, "message R;\n"},
        {"message R (integer Count, string) { 0: \"a\"; 1: \"b\"; }", 0,
         "message R(integer Count, string);\n"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.declaration);
        PK_ID id = Declare(c.declaration, "R");
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Print(id, c.flags), c.printed);
    }
}

// Comment lines and "export" come before the header; flags leave them out.
TEST_F(ResPrintTest, CommentAndExport) {
    PK_ID module = Parse("module M\n!! Ink of\n!! the titles\nexport color R reposid(\"C-1\") "
                         "\"blue\";\nexport message N (string Text);\n",
                         YPARSE_MODULE, "t.mod");
    ASSERT_NE(module, 0u) << ErrWin();
    PK_ID color = Find(module, "R"), message = Find(module, "N");
    ASSERT_NE(color, 0u);
    ASSERT_NE(message, 0u);
    std::string printed = Print(color);
    EXPECT_NE(printed.find("the titles"), std::string::npos) << printed;
    EXPECT_EQ(printed.substr(printed.find("export")),
              "export color R reposid(\"C-1\") \"blue\";\n");
    EXPECT_EQ(Print(color, YPF_NOCOMMENT | YPF_NOEXPORT), "color R reposid(\"C-1\") \"blue\";\n");
    EXPECT_EQ(Print(message), "export message N(string Text);\n");
    EXPECT_EQ(Print(message, YPF_NOEXPORT | YPF_NOTYPE), "(string Text);\n");
    // The printed comment reads back as the same comment.
    PK_ID copy = Parse("module M2\n" + printed, YPARSE_MODULE, "u.mod");
    ASSERT_NE(copy, 0u) << printed << ErrWin();
    EXPECT_EQ(Print(Find(copy, "R")), printed);
}

TEST_F(ResPrintTest, ValueForms) {
    const FormCase cases[] = {
        // Colours: items joined by ", ", the display attributes by "," after a blank.
        {"color R grey(5);", 0, "grey(5)"},
        {"color R grey(5), black;", 0, "grey(5), black"},
        {"color R white, grey(5);", 0, "grey(5), white"},
        {"color R alpha(reverse := off);", 0, " alpha(reverse:=off)"},
        {"color R alpha();", 0, " alpha()"},
        {"color R rgb(255, 0, 7), white;", 0, "rgb(255,0,7), white"},
        {"color R alpha(dimmed := on, underlined := off, blinking := on, reverse := on), "
         "hls(10, 20, 30);",
         0, "hls(10,20,30), alpha(reverse:=on,blinking:=on,underlined:=off,dimmed:=on)"},
        {"color R \"red\", grey(100), black, alpha(dimmed := on);", 0,
         "\"red\", grey(100), black, alpha(dimmed:=on)"},
        // Fonts: size and styles in a fixed order; scale clauses only when they change something.
        {"font R \"Arial\";", 0, "\"Arial\""},
        {"font R \"Arial\", 0;", 0, "\"Arial\",0"},
        {"font R \"Arial\", 12, oblique + bold + normal;", 0, "\"Arial\",12,bold+normal+oblique"},
        {"font R \"Arial\", 12, bold x := * 120 % + 2 y := - 3;", 0,
         "\"Arial\",12,bold x:=*120%+2 y:=*100%-3"},
        {"font R \"Arial\" y := * 90 %;", 0, "\"Arial\" y:=*90%+0"},
        {"font R \"Arial\" x := - 128;", 0, "\"Arial\" x:=*100%-128"},
        {"font R \"Arial\";", YPF_FORCE, "\"Arial\" x:=*100%+0 y:=*100%+0"},
        // Pictures: the size, then one quoted row a line; 'X' marks the cursor's hot spot.
        {"cursor R \"wait\";", 0, "\"wait\""},
        {"cursor R 4, 2, \"+o#.\", \".#X \";", 0, "4,2,\n\t\"+o#.\",\n\t\".#X.\""},
        {"cursor R 4, 2, \"+o#.\";", YPF_NOBITMAP, "(bitmap)"},
        {"cursor R 0, 0;", 0, "0,0"},
        {"tile R 3, 2, \"#.#\";", 0, "3,2,\n\t\"# #\",\n\t\"   \""},
        {"tile R 3, 2, \"#.#\";", YPF_NOBITMAP, "(bitmap)"},
        {"tile R \"gray50\";", 0, "\"gray50\""},
        // Accelerators: modifiers in a fixed order, then the key.
        {"accelerator R shift + alt + cntrl + 'S';", 0, "alt+cntrl+shift+'S'"},
        {"accelerator R F12;", 0, "F12"},
        {"accelerator R cntrl + Delete;", 0, "cntrl+Delete"},
        {"accelerator R \"Esc\";", 0, "\"Esc\""},
        {"accelerator R &;", 0, "&"},
        // Formats: the pattern, quoted and escaped.
        {"format R \"%d\\\"\";", 0, "\"%d\\\"\""},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.declaration);
        PK_ID id = Declare(c.declaration, "R");
        ASSERT_NE(id, 0u);
        std::string printed = Print(id, c.flags);
        EXPECT_EQ(printed, std::string(YObjectClass(id)->name) + " R " + c.printed + ";\n");
    }
}

// The format function follows the pattern, by its label.
TEST_F(ResPrintTest, FormatFunction) {
    PK_ID format = Declare("function formatfunc P();\nformat R { 2: \"%d\"; }", "R");
    ASSERT_NE(format, 0u);
    PK_ID function = Find(YIdModuleObject(format), "P");
    ASSERT_NE(function, 0u);
    YValue procedure = YValueId(function, YObjectDatatype(function));
    ASSERT_TRUE(YFormatSetVariant(format, nullptr, 0, "%x", &procedure)) << ErrWin();
    EXPECT_EQ(Print(format), "format R\n{\n    0: \"%x\" P;\n    2: \"%d\";\n}\n");
}

TEST_F(ResPrintTest, CorpusReadsBack) {
    PK_ID dialog = ParseFile("resources.dlg");
    ASSERT_NE(dialog, 0u) << ErrWin();
    for (const char* name :
         {"Red",   "Blue", "Big",   "Plain", "Num",  "Empty", "Several", "Hatch", "Gray", "Steps",
          "Arrow", "Wait", "Cross", "Save",  "Keys", "Msg",   "Bare",    "Two",   "Drag", "Drop"}) {
        PK_ID id = Find(dialog, name);
        ASSERT_NE(id, 0u) << name;
        RoundTrip(id, name);
    }
}

TEST_F(ResPrintTest, OwnFormsReadBack) {
    const char* const declarations[] = {
        "color R \"a \\\"b\\\" \\\\ c\", alpha(reverse := off, dimmed := on);",
        "color R { 7: grey(0), white; 9: hls(255, 0, 255), alpha(); 65534: \"x\"; }",
        "color R {}",
        "font R { 0: \"A\", 255, bold + italic + roman + medium x := * 255 % - 128 y := + 127;"
        " 1: \"B\" y := * 0 % - 1; }",
        "font R {}",
        "cursor R { 0: 5, 3, \"..X..\", \"o+#+o\", \"    #\"; 4: \"c\"; 5: 17, 1, "
        "\"#...............+\"; }",
        "cursor R 1, 1, \"+\";",
        "cursor R {}",
        "tile R { 1: 17, 2, \"#               #\", \" # \"; 2: \"t\"; }",
        "tile R {}",
        "accelerator R { 0: '\\''; 1: alt + '\\\\'; 2: shift + F99; 3: Up; 4: \"F1\"; 5: &; }",
        "accelerator R {}",
        "format R { 0: \"\"; 3: \"a\\tb\"; }",
        "format R;",
        "message R (integer, string Name, boolean B);",
        "source R { 0: .action action_cut; 1: .type \"fmt\"; }",
        "target R {}",
    };
    for (const char* declaration : declarations) {
        PK_ID id = Declare(declaration, "R");
        ASSERT_NE(id, 0u) << declaration;
        SCOPED_TRACE(declaration);
        RoundTrip(id, "R");
    }
}

TEST_F(ResPrintTest, EveryKeyNameReadsBack) {
    std::string script = "accelerator R {\n";
    for (unsigned key = 1; key <= YACCEL_KEY_LAST; ++key)
        if (key <= 99 || key >= YACCEL_KEY_FIRST)
            script += std::to_string(key) + ": " + YAccelKeyName(key) + ";\n";
    script += "}\n";
    PK_ID id = Declare(script, "R");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ErrWin(), "");
    void* object = YObjectLock(id);
    unsigned count = 0;
    for (const YVaresrcEntry* e = YVaresrcFirstEntry(object); e; e = YVaresrcNextEntry(object, e)) {
        YAccelDesc desc;
        EXPECT_TRUE(YAccelEntryRead(e, &desc));
        EXPECT_EQ(desc.kind, YACCEL_KEY) << YEntryKey(e);
        EXPECT_EQ(desc.key, YEntryKey(e));
        ++count;
    }
    YObjectUnlock(id, object);
    EXPECT_EQ(count, 99u + YACCEL_KEY_LAST - YACCEL_KEY_FIRST + 1);
    RoundTrip(id, "R");
}

// Characters and strings of any byte are written in forms that read back as the same bytes.
TEST_F(ResPrintTest, EveryByteReadsBack) {
    PK_ID accel = Declare("accelerator R {}\nformat F;", "R");
    ASSERT_NE(accel, 0u);
    for (unsigned c = 1; c <= 255; ++c) {
        YAccelDesc desc;
        desc.kind = YACCEL_CHAR;
        desc.key = static_cast<uint8_t>(c);
        ASSERT_TRUE(YAccelSetVariant(accel, nullptr, c, &desc)) << c;
    }
    RoundTrip(accel, "R");
    PK_ID format = Find(YIdModuleObject(accel), "F");
    ASSERT_NE(format, 0u);
    std::string bytes;
    for (unsigned c = 1; c <= 255; ++c) bytes += static_cast<char>(c);
    ASSERT_TRUE(YFormatSetVariant(format, nullptr, 0, bytes.c_str(), nullptr));
    RoundTrip(format, "F");
}
