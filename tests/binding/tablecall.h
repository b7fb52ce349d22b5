// The fixture of the table calls from outside: a dialog read from script text with a table T
// of 4 x 3 cells (a header row and column, style multiple) that holds "rc" in each cell
// [r,c], a table S of 1,000 x 3 cells and a rule that sorts S by one column, and the grid read
// back cell by cell.
#pragma once

#include <string>
#include <vector>

#include "fcallfix.h"
#include "file/runenv.h"
#include "object/core/names.h"
#include "pk.h"
#include "pkvalue.h"

// The rule sorts the rows of S by one column, read as numbers (a shell sort: exchanges of
// lines a gap apart); it answers the number of exchanges.
inline constexpr const char* kTableCallDialog =
    "dialog D\n"
    "window W\n{\n"
    "    tablefield T { .rowcount 4; .colcount 3; .rowheader 1; .colheader 1;\n"
    "        .selstyle multiple; }\n"
    "    tablefield S { .rowcount 1000; .colcount 3; }\n"
    "    rule integer SortBy(integer Col)\n    {\n"
    "        variable integer Gap, I, J, Swaps := 0;\n"
    "        Gap := W.S.rowcount / 2;\n"
    "        while Gap > 0 do\n"
    "            for I := Gap + 1 to W.S.rowcount do\n"
    "                J := I;\n"
    "                while J > Gap do\n"
    "                    if atoi(W.S.content[J - Gap, Col]) > atoi(W.S.content[J, Col]) then\n"
    "                        W.S:exchange(J - Gap, J);\n"
    "                        Swaps := Swaps + 1;\n"
    "                        J := J - Gap;\n"
    "                    else\n"
    "                        J := 0;\n"
    "                    endif\n"
    "                endwhile\n"
    "            endfor\n"
    "            Gap := Gap / 2;\n"
    "        endwhile\n"
    "        return Swaps;\n"
    "    }\n"
    "}\n";

class TableCallTest : public FcallTest {
  protected:
    static PK_Value Cell(int row, int col) {
        PK_Value v{};
        v.type = DT_index;
        v.v.index = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
        return v;
    }
    static PK_Value Void() { return PK_Value{}; }
    static PK_Value Bool(bool on) {
        PK_Value v = PkInt(on);
        v.type = DT_boolean;
        return v;
    }
    static PK_ErrorCode E(YErrorIndex index) { return YErrorCode(index, YSEV_E); }
    void SetUp() override {
        FcallTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
        Fresh();
    }
    // A new dialog: T holds "rc" in each cell [r,c] (row, column), set one at a time.
    void Fresh() {
        dialog_ = Parse(kTableCallDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        t_ = Find(dialog_, "W.T");
        s_ = Find(dialog_, "W.S");
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c)
                ASSERT_TRUE(SetText(t_, r, c, std::to_string(r * 10 + c))) << ErrWin();
    }
    // One content set of texts with the entry flags given.
    static int SetTexts(PK_ID table, PK_Value first, PK_Value last,
                        const std::vector<std::string>& texts, uint32_t flags) {
        std::vector<PK_ContentEntry> entries(texts.size());
        for (size_t k = 0; k < texts.size(); ++k) {
            entries[k].string = const_cast<char*>(texts[k].c_str());
            entries[k].flags = flags;
            entries[k].type = DT_void;
        }
        return PK_SetContent(table, first.type ? &first : nullptr, last.type ? &last : nullptr,
                             entries.data(), static_cast<int>(entries.size()), 0);
    }
    static int Count(PK_ID table, PK_Attribute attr) {
        PK_Value v{};
        return PK_GetValue(table, attr, 0, &v, 0) ? v.v.i : -1;
    }
    static bool SetText(PK_ID table, int row, int col, const std::string& text) {
        PK_Value index = Cell(row, col), value = PkStr(text.c_str());
        return PK_SetValueIndex(table, YA_content, &index, &value, 0) == 1;
    }
    // A cell's text, or "(failed)".
    static std::string Text(PK_ID table, int row, int col) {
        PK_Value index = Cell(row, col), value{};
        if (!PK_GetValueIndex(table, YA_content, &index, &value, 0)) return "(failed)";
        return value.v.s ? value.v.s : "";
    }
    // The whole grid cell by cell, rows split by '|' and cells by ',', after "RxC".
    static std::string Grid(PK_ID table) {
        const int rows = Count(table, YA_rowcount), cols = Count(table, YA_colcount);
        std::string out = std::to_string(rows) + "x" + std::to_string(cols);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) out += (c == 1 ? "|" : ",") + Text(table, r, c);
        return out;
    }

    PK_ID dialog_ = 0, t_ = 0, s_ = 0;
};

// What T holds after Fresh().
inline constexpr const char* kTableCallStart = "4x3|11,12,13|21,22,23|31,32,33|41,42,43";
