// Table fields in scripts and binary files: the table-wide and axis lines, the line records
// of both axes and the cells (plain and with attributes of their own, userdata of every
// kind), in both directions and every selection style, print in the class's order, read back
// as the same text and travel through binary files unchanged.
#include <string>

#include "../bile_fixture.h"

namespace {

// Every case shares this head: a color, a font, a text, a format and two functions that cells and
// table lines refer to, then window W with edittext E. The head opens tablefield T so that a
// case's body lands inside it.
constexpr const char* kHead =
    "dialog D\ncolor Red \"red\";\nfont Big \"Arial\",12;\ntext Hi \"hi\";\n"
    "format Num { 0: \"=99\"; }\nfunction formatfunc Fmt();\nfunction contentfunc Fill();\n"
    "window W {\n  edittext E { }\n  tablefield T {\n";
// Text Later is declared after the window. A table line that names it, as .userdata[1,4] Later
// does, refers forward and must still print and read back by name.
constexpr const char* kTail = "  }\n}\ntext Later \"later\";\n";

// A case pairs the lines fed to the parser with the exact lines expected in T's printed block.
struct TableLines {
    const char* what;
    const char* body;    // the table's lines in the script
    const char* printed; // its lines as printed
};

// The printed order differs from the script. .direction, .selstyle and selection flags come first,
// then .colcount before .rowcount. Row headers come before column headers, then column records,
// then row records. Cells follow row by row, column by column: [0,1]'s fgc lands between [0,0] and
// [0,2]. Under single selection .active[3,2] true prints as .activeitem [3,2]. Switching to
// multiple after .activeitem drops the position entirely.
const TableLines kCases[] = {
    {"the table's own lines",
     ".options[opt_old_colwidth] true; .editable false; .fieldfocusable false;\n"
     ".fieldshadow false; .borderwidth 3; .formatfunc Fmt; .hsb_optional true;\n"
     ".vsb_optional true; .contentfunc Fill; .contentstore store_onchange; .editpos true;\n"
     ".edittype edit_locking; .edittext E; .reffont Big; .xraster 4; .yraster 5;\n",
     "    .options[opt_old_colwidth] true;\n    .editable false;\n"
     "    .fieldfocusable false;\n    .fieldshadow false;\n    .borderwidth 3;\n"
     "    .formatfunc Fmt;\n    .hsb_optional true;\n    .vsb_optional true;\n"
     "    .contentfunc Fill;\n    .contentstore store_onchange;\n    .editpos true;\n"
     "    .edittype edit_locking;\n    .edittext E;\n    .reffont Big;\n    .xraster 4;\n"
     "    .yraster 5;\n"},
    {"both axes and their line records",
     ".rowcount 4; .colcount 3; .rowheader 1; .colheader 1; .rowheadshadow true;\n"
     ".rowheadvisible false; .colheadshadow true; .colheadvisible false; .rowheadfont Big;\n"
     ".rowheadfgc Red; .colheadfont Big; .colheadfgc Red; .rowlookahead 5;\n"
     ".collookahead 6; .colfirst 2; .rowfirst 3;\n"
     ".colwidth[0] 40; .colvisible[0] false; .colwidth[2] 60; .colalignment[2] -1;\n"
     ".colalignment[3] 0; .colsizeable[3] false; .collinewidth[1] 2;\n"
     ".rowheight[4] 20; .rowsizeable[2] false; .rowalignment[0] 1; .rowlinewidth[2] 3;\n"
     ".rowvisible[4] false;\n",
     "    .colcount 3;\n    .rowcount 4;\n    .rowheadshadow true;\n"
     "    .rowheadvisible false;\n    .rowheader 1;\n    .rowheadfont Big;\n"
     "    .rowheadfgc Red;\n    .rowlookahead 5;\n    .colheadshadow true;\n"
     "    .colheadvisible false;\n    .colheader 1;\n    .colheadfont Big;\n"
     "    .colheadfgc Red;\n    .collookahead 6;\n    .colfirst 2;\n    .rowfirst 3;\n"
     "    .colvisible[0] false;\n    .colwidth[0] 40;\n    .collinewidth[1] 2;\n"
     "    .colwidth[2] 60;\n    .colalignment[2] -1;\n    .colsizeable[3] false;\n"
     "    .colalignment[3] 0;\n    .rowalignment[0] 1;\n    .rowsizeable[2] false;\n"
     "    .rowlinewidth[2] 3;\n    .rowvisible[4] false;\n    .rowheight[4] 20;\n"},
    {"plain and full cells, rows first",
     ".rowcount 4; .colcount 3; .content[0,0] \"everywhere\"; .content[0,2] \"column\";\n"
     ".content[1,1] \"head\"; .content[2,2] \"x\\\"y\"; .sensitive[3,3] false;\n"
     ".content[3,3] \"\"; .fgc[3,2] Red; .bgc[3,1] Red; .font[3,2] Big; .maxchars[3,2] 12;\n"
     ".format[3,3] \"=9\"; .format[3,1] Num; .fgc[0,1] Red;\n",
     "    .colcount 3;\n    .rowcount 4;\n    .content[0,0] \"everywhere\";\n"
     "    .fgc[0,1] Red;\n    .content[0,2] \"column\";\n    .content[1,1] \"head\";\n"
     "    .content[2,2] \"x\\\"y\";\n    .format[3,1] Num;\n    .bgc[3,1] Red;\n"
     "    .fgc[3,2] Red;\n    .font[3,2] Big;\n    .maxchars[3,2] 12;\n"
     "    .sensitive[3,3] false;\n    .content[3,3] \"\";\n    "
     ".format[3,3] \"=9\";\n"},
    {"userdata of every kind",
     ".rowcount 2; .colcount 5; .userdata[1,1] 7; .userdata[1,2] \"u\"; .userdata[1,3] Hi;\n"
     ".userdata[1,4] Later; .userdata[1,5] true; .userdata[2,0] \"row\";\n",
     "    .colcount 5;\n    .rowcount 2;\n    .userdata[1,1] 7;\n    .userdata[1,2] \"u\";\n"
     "    .userdata[1,3] Hi;\n    .userdata[1,4] Later;\n    .userdata[1,5] true;\n"
     "    .userdata[2,0] \"row\";\n"},
    {"columns first, with row defaults",
     ".direction 2; .rowcount 3; .colcount 2; .content[2,0] \"row\"; .bgc[2,0] Red;\n"
     ".content[2,1] \"own\"; .maxchars[3,0] 4; .active[3,2] true;\n",
     "    .direction 2;\n    .colcount 2;\n    .rowcount 3;\n    .content[2,0] \"row\";\n"
     "    .bgc[2,0] Red;\n    .content[2,1] \"own\";\n    .maxchars[3,0] 4;\n"
     "    .activeitem [3,2];\n"},
    {"single selection of rows",
     ".rowcount 3; .colcount 3; .selection[sel_row] true; .selection[sel_single] false;\n"
     ".activeitem [2,3];\n",
     "    .selection[sel_row] true;\n    .selection[sel_single] false;\n    .colcount 3;\n"
     "    .rowcount 3;\n    .activeitem [2,3];\n"},
    {"multiple selection",
     ".selstyle multiple; .rowcount 2; .colcount 2; .active[2,2] true; .active[1,1] true;\n",
     "    .selstyle multiple;\n    .colcount 2;\n    .rowcount 2;\n    .active[1,1] true;\n"
     "    .active[2,2] true;\n"},
    {"multiple selection after a single one: no position",
     ".rowcount 2; .colcount 2; .activeitem [2,1]; .selstyle multiple;\n",
     "    .selstyle multiple;\n    .colcount 2;\n    .rowcount 2;\n"},
    {"extended selection",
     ".selstyle extended; .rowcount 2; .colcount 2; .selection[sel_column] true;\n"
     ".selection[sel_area] true; .selection[sel_header] false; .active[1,2] true;\n"
     ".active[2,1] true;\n",
     "    .selstyle extended;\n    .selection[sel_column] true;\n"
     "    .selection[sel_area] true;\n    .selection[sel_header] false;\n    .colcount 2;\n"
     "    .rowcount 2;\n    .active[1,2] true;\n    .active[2,1] true;\n"},
};

using TablePrintTest = BileFileTest;

// Each table prints its lines in the class's order, reads back from its print as the same
// text and travels through a file of one dialog and a dump unchanged.
TEST_F(TablePrintTest, EachTablePrintsReadsBackAndTravels) {

    // Each case is a separate dialog, so a failure in one does not affect the next.
    for (const TableLines& c : kCases) {
        // The case's name labels any failure raised inside this iteration.
        SCOPED_TRACE(c.what);
        // The body is spliced between head and tail, closing T and W and then declaring Later.
        const std::string script = std::string(kHead) + c.body + kTail;
        // T is a child of W, so its block opens at two spaces and its lines sit at four, as in the
        // printed column.
        const std::string block = std::string("  child tablefield T\n  {\n") + c.printed + "  }\n";
        // Both c_str pointers stay valid through the call, since script and block live until the
        // iteration ends.
        ExpectPrintsAndTravels(script.c_str(), {block.c_str()});
    }
}

} // namespace
