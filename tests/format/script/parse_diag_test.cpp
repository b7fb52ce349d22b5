// The parser's diagnostics: one table per concern of (script, message, whether the parse
// still succeeds). Each script is a dialog file body after "dialog D" and a window W with
// a child button B and a member M, unless it starts with "module" or "dialog" itself.
#include "../parse_fixture.h"

#include <initializer_list>

#include "file/error.h"

namespace {
// Prefixed to every script that does not open with its own header. The names D, W, W.B and M in
// the expected messages and paths below come from here, so renaming anything here means rewriting
// those messages.
const char* const kPrelude = "dialog D\n"
                             "window W { pushbutton B { } integer M := 1; }\n";

// Fixture for the tables below. Each test only lists its cases and leaves the parsing, the message
// matching and the success check to CheckDiags from the shared fixture.
class ParseDiagTest : public ParseTest {
  protected:
    // Each case is checked against kPrelude followed by the case's script. The rows with an empty
    // message are the forms that must be accepted.
    void Check(std::initializer_list<DiagCase> cases) { CheckDiags(kPrelude, cases); }
};
} // namespace

// An unexpected token stops the parse. The message quotes that token between > and <, or says end
// of file when a block is left open. The last two rows match only the generic prefix of the
// message.
TEST_F(ParseDiagTest, SyntaxErrors) {
    Check({
        {"window X { .x ; }", "syntax error at or near >;<", false},
        {"font F \"Arial\", 10, bold, italic;", "syntax error at or near >,<", false},
        {"font F \"Arial\" bold;", "syntax error at or near >bold<", false},
        {"window X {", "syntax error at or near end of file", false},
        {"window X { } }", "syntax error at or near >}<", false},
        {"window X { on select { exec window; } }", "syntax error", false},
        {"window X { .repos_id \"unterminated }", "syntax error", false},
    });
}

// A setting error names the object's full path and writes the index without spaces, so [1, 2]
// appears as [1,2]. Refused .label and .export settings and unknown attributes only warn, so those
// parses still succeed. An unknown attribute is skipped together with its arguments up to the
// semicolon. For use child, the refused setting is reported on the child W.B, not on X.
TEST_F(ParseDiagTest, AttributeSettings) {
    Check({
        {"window X { .x 40000; }", "Could not set window D.X.x to 40000", false},
        {"window X { .x [1, 2] 4; }", "Could not set window D.X.x[1,2] to 4", false},
        {"window X { .x [1] 4; }", "Could not set window D.X.x[1] to 4", false},
        {"window X { .label \"Y\"; }", "Cannot define .label in attribute section", true},
        {"window X { .export true; }", "Cannot define .export in attribute section", true},
        {"window X { colour 1 2 \"s\" Z; }", "Unknown attribute 'colour' ignored", true},
        {"window X { colour; integer N := 1; }", "Unknown attribute 'colour' ignored", true},
        {"window X { use child W.B; }", "Could not set pushbutton D.W.B.UseParent to window D.X",
         false},
        // A data-exchange list takes only its own enumerations (or format names for types).
        {"source S .type action_copy;", "Could not set source D.S.type to action_copy", false},
        {"target T .action type_text;", "Could not set target D.T.action to type_text", false},
        {"source S { 0: .type type_text, \"Rich Text\"; .action action_cut; }", "", true},
    });
}

// A second menubox is refused inside a groupbox, but two menuboxes directly under a window are
// accepted as its menu bar. A second statusbar in a window is refused. The instance X cannot be
// the base of a model, whereas the model N of a model can.
TEST_F(ParseDiagTest, ObjectHeads) {
    Check({
        {"menubox X { }", "", true},
        {"window X { groupbox G { menubox Y { } menubox Z { } } }", "Cannot create menubox \"Z\"",
         false},
        {"window X { menubox Y { } menubox Z { } }", "", true}, // the menu bar
        {"window X { statusbar S { } statusbar T { } }", "Cannot create statusbar \"T\"", false},
        {"Nope X { }", "Cannot instanciate", false},
        {"window X { model pushbutton P { } }", "syntax error at or near >model<", false},
        {"application A { .local true; function F(); }", "", true},
        {"default window { } default window { }", "Cannot specify default window \"\"", false},
        {"model window M { } M X { } model X Y { }", "Cannot instanciate window as \"Y\"", false},
        {"model window M { } model M N { } N X { }", "", true},
    });
}

// Each row breaks one rule of a dotted path. The first element must be a known identifier, and
// each later one a child or user attribute of the one before. A member name ends the path, and a
// shadow takes no index. An object number must be in range and must name an existing child. An
// annotation or an export may not stand before a path item. An object modified by a path cannot
// also be modified by a block, in either order.
TEST_F(ParseDiagTest, PathPrefixes) {
    Check({
        {"W X { }", "Cannot instanciate window as \"X\"", false},
        {"window X { .Nope .repos_id \"x\"; }", "Identifier 'Nope' not found", false},
        {"window X { .D .repos_id \"x\"; }", "has no child/user defined attribute 'D'", false},
        {"window X { .W .B .repos_id \"x\"; }", "has no child/user defined attribute 'W'", false},
        {"window X { integer N; .N.Q := 1; }", "Identifier 'Q' invalid after member name", false},
        {"window X { integer N; .N .repos_id \"x\"; }", "has no child 'N'", false},
        {"window X { pushbutton B { } .B := 1; }", "missing member name", false},
        {"window X { integer N; .N[1] shadows W.B .x; }",
         "index not allowed in shadow specification", false},
        {"window X { . :[70000] .repos_id \"x\"; }", "Illegal object number :[70000]", false},
        {"window X { . :[2] .repos_id \"x\"; }", "has no child ''", false},
        {"window X { pushbutton B { }\n!! note\n.B .repos_id \"x\"; }",
         "Illegally placed annotation 'note'", false},
        {"module M\nwindow X { pushbutton B { } export .B .repos_id \"x\"; }",
         "Illegally placed export", false},
        {"window X { pushbutton B { } .B .repos_id \"x\"; .B { } }",
         "'pushbutton D.X.B' has been modified before", false},
        {"window X { pushbutton B { } .B { } .B .repos_id \"x\"; }",
         "'pushbutton D.X.B' has been modified before", false},
        {"window X { integer N; .N { } }", "has no child 'N'", false},
    });
}

// In a value path, an index or object number of 70000 is refused, as are string and pair indexes
// on a child. The bare paths W.B and W are accepted as values.
TEST_F(ParseDiagTest, ValuePaths) {
    Check({
        {"window X { anyvalue V := W.B[70000]; }", "Illegal index '70000'", false},
        {"window X { anyvalue V := W.B[\"k\"]; }", "Illegal index type", false},
        {"window X { anyvalue V := W.B[1, 2]; }", "Illegal index type", false},
        {"window X { anyvalue V := W.[70000]; }", "Illegal index '70000'", false},
        {"window X { anyvalue V := W.B:[70000]; }", "Illegal object number :[70000]", false},
        {"window X { anyvalue V := W.B; anyvalue U := W; }", "", true},
        {"format F \"%d\" reposref(1, \"a\");", "cannot create repos-ref", false},
    });
}

TEST_F(ParseDiagTest, Exports) {
    Check({
        {"export window X { }", "Export in dialog not allowed", true},
        {"module M\nexport window X { }", "", true},
        {"module M\nexport text \"a\";", "without any identifier", true},
        {"module M\nwindow X { export pushbutton B { } }",
         "*** Warning in file `t.dlg', line 2:\n    Cannot export pushbutton M.X.B because parent "
         "window M.X is not exported",
         true},
    });
}

// Out-of-range rgb components and out-of-range hls light or saturation fail the parse. An
// out-of-range hls hue or grey keeps its low eight bits and the parse goes on: 300 - 256 = 44 and
// 999 - 3 * 256 = 231. A second color specification replaces the first with a warning. An alpha
// option given twice warns with the values it was given.
TEST_F(ParseDiagTest, Colors) {
    Check({
        {"color C rgb(256, 0, 0);", "rgb red=256 out of range [0..255]", false},
        {"color C rgb(0, 300, 0);", "rgb green=300 out of range [0..255]", false},
        {"color C rgb(0, 0, 1000);", "rgb blue=1000 out of range [0..255]", false},
        {"color C hls(0, 256, 0);", "hls light=256 out of range [0..255]", false},
        {"color C hls(0, 0, 256);", "hls saturation=256 out of range [0..255]", false},
        {"color C hls(300, 0, 0);", "hls hue=300 out of range [0..255], kept as 44", true},
        {"color C grey(999);", "grey=999 out of range [0..255], kept as 231", true},
        {"color C \"red\", rgb(1, 2, 3);",
         "Same color specification defined twice, previous "
         "ignored",
         true},
        {"color C black, white;", "Same color specification defined twice", true},
        {"color C grey(1), grey(2);", "Same color specification defined twice", true},
        {"color C alpha(), alpha(dimmed := on);", "Same color specification defined twice", true},
        {"color C alpha(dimmed := on, dimmed := on);", "alpha option defined twice to on", true},
        {"color C alpha(reverse := off, reverse := off);", "alpha option defined twice to off",
         true},
        {"color C alpha(blinking := on, blinking := off);",
         "alpha option defined twice to on and off, second ignored", true},
    });
}

// Font size wraps the same way, so 300 is kept as 44. Out-of-range percentages and offsets only
// warn. The last row combines a negative x offset with a y percentage and a y offset as an
// accepted form.
TEST_F(ParseDiagTest, Fonts) {
    Check({
        {"font F \"Arial\", 300;", "font size=300 out of range [0..255], kept as 44", true},
        {"font F \"Arial\" x := * 300 %;", "x percentage=300 out of range", true},
        {"font F \"Arial\" y := + 200;", "y offset=200 out of range [-128..127]", true},
        {"font F \"Arial\" x := - 2 y := * 50 % - 1;", "", true},
    });
}

// Tile width 70000 keeps 4464, so "#" fits, while tile height 65536 keeps 0, so the first row is
// already too high. Cursor width 256 keeps 0, so "+" is too wide, and cursor height 300 keeps 44.
// For "#..#" at width 2, the message shows the ignored remainder ".#". A second "X" in a cursor
// redefines the hot-spot.
TEST_F(ParseDiagTest, Pictures) {
    Check({
        // Sizes are 16 bits (8 for cursors): what is kept decides which rows and columns fit.
        {"tile T 0, 1, \"#\";", "Tile wider than specified - ...\"#\" ignored", true},
        {"tile T 70000, 1, \"#\";", "", true},
        {"tile T 1, 65536, \"#\";", "Tile higher than specified - \"#\" ignored", true},
        {"tile T 65535, 65535;", "Cannot prepare buffer for tile", false},
        {"tile T 2, 1, \"#?\";", "Invalid character in tile spec '?' ignored", true},
        {"tile T 2, 1, \"#..#\";", "Tile wider than specified - ...\".#\" ignored", true},
        {"tile T 2, 1, \"#\", \"##\";", "Tile higher than specified - \"##\" ignored", true},
        {"cursor C 256, 1, \"+\";", "Cursor wider than specified - ...\"+\" ignored", true},
        {"cursor C 2, 300;", "", true},
        {"cursor C 2, 1, \"+?\";", "Invalid character in cursor spec '?' ignored", true},
        {"cursor C 2, 2, \"X\", \"X\";", "Redefinition of hot-spot", true},
        {"cursor C 1, 1, \"oo\";", "Cursor wider than specified - ...\"o\" ignored", true},
        {"cursor C 1, 1, \"o\", \"#\";", "Cursor higher than specified - \"#\" ignored", true},
        {"cursor C 0, 0;", "", true},
    });
}

// Nine parameters are refused by their count, and a void parameter by its type. A message with an
// unnamed string parameter and numbered variants is accepted.
TEST_F(ParseDiagTest, Messages) {
    Check({
        {"message M (integer A, integer B, integer C, integer D, integer E, integer F, "
         "integer G, integer H, integer I) \"x\";",
         "Error in parameter-count of rule", false},
        {"message M (void X) \"x\";", "Error in name or type of rule parameter", false},
        {"message M (integer A, string) { 0: \"a\"; 3: \"b\"; }", "", true},
    });
}

// Two unnamed texts with the same string fail, and so do two named texts with the same name.
// Language 40 takes neither a string nor an nlscat number, while languages 1 and 2 take both.
TEST_F(ParseDiagTest, Texts) {
    Check({
        {"text \"a\"; text \"a\";", "Text \"a\" multiple defined", false},
        {"text T \"a\" { 40: \"x\"; }", "Failed to set language specific string", false},
        {"text T \"a\" { 40: nlscat(3); }", "Failed to set language specific nlscat message number",
         false},
        {"text T \"a\" nlscat(3) { 1: \"b\" reposid(\"r\"); 2: nlscat(4); }", "", true},
        {"text T \"a\"; text T \"b\";", "Failed to create text", false},
    });
}

// A second variable of the same name fails at creation, and a string value for an integer variable
// fails when its value is set.
TEST_F(ParseDiagTest, Variables) {
    Check({
        {"variable integer A; variable integer A;", "Failed to create variable", false},
        {"variable integer A := \"x\";", "Could not set variable D.A.value to", false},
    });
}

// An import whose interface file cannot be opened fails the parse.
TEST_F(ParseDiagTest, Imports) {
    // Besides the message, the top error code must be a parse error of error severity.
    Check({
        {"import I \"/nonexistent/file.if\";", "Import file \"/nonexistent/file.if\" not found",
         false},
    });
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E));
}

// Records load with their members, child records, models and instances; a form is a record.
// What a record refuses is said with the setting that failed.
TEST_F(ParseDiagTest, Records) {
    // A model may set .parameter before or after its members. An instance or a default record
    // refuses it, and the message carries the SetNotAllowed code on its second line. Setting
    // .parent to a window fails.
    Check({
        {"record R { integer N; string S[3]; }", "", true},
        {"model record R { integer N; } R I { }", "", true},
        {"window X { record R { record T { integer N; } } }", "", true},
        {"form F { integer N; }", "", true},
        {"model record R { integer N[2]; .parameter true; } R I { }", "", true},
        {"model record R { .parameter true; integer N[2]; }", "", true}, // as printed
        {"model record R { integer N[2]; } R I { .parameter true; }",
         "Could not set record D.I.parameter to true\n    TPK-E-SetNotAllowed", false},
        {"default record { .parameter true; }", "TPK-E-SetNotAllowed", false},
        {"record R { .configurable true; }", "", true},
        {"record R { .parent W; }", "Could not set record D.R.parent to", false},
    });
}
