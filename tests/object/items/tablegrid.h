// A table field record outside the object store for the grid operations: the part with its
// storage, the window side's marks, and helpers that fill cells and print the grid.
#pragma once

#include <string>
#include <vector>

#include "../objtest.h"
#include "file/alloc.h"
#include "object/core/enums.h"
#include "object/core/thing.h"
#include "object/items/tablemeth.h"

class TableGridTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        YTablefieldPart& p = rec_.table;
        YTableInitStore(&p.store);
        p.selstyle = YEN_single;
        p.selection[int{YEN_sel_header} - int{YTF_SELFIRST}] = 1;
        p.selection[int{YEN_sel_single} - int{YTF_SELFIRST}] = 1;
        p.flags = YTF_FIELDFOCUSABLE_VALUE;
        for (YTableAxis& a : p.store.axis) a.def.flags = YTL_VISIBLE;
        p.store.global.flags = YTC_SENSITIVE;
        YHeader(&rec_)->wsi = &marks_;
        YHeader(&rec_)->id = module_;
        Size(5, 3);
    }
    void TearDown() override {
        YMemFaultConfig(-1, false);
        YTableStore& s = rec_.table.store;
        YTableFreeCells(&s, module_, true, true);
        for (YTableAxis& a : s.axis) YTableFreeAxis(module_, &a, true);
        ObjectTest::TearDown();
    }

    void* T() { return &rec_; }
    YTablefieldPart& P() { return rec_.table; }
    YTableStore& Store() { return rec_.table.store; }
    YTableAxis& Rows() { return Store().axis[YTA_ROWS]; }
    YTableAxis& Cols() { return Store().axis[YTA_COLS]; }
    void Size(int rows, int cols) {
        Rows().count = static_cast<uint16_t>(rows);
        Cols().count = static_cast<uint16_t>(cols);
    }

    // Gives cell [row,col] (0: a default) its own text.
    void Put(unsigned row, unsigned col, const char* text) {
        YTableRow* r =
            row ? YTableAddRow(&Store(), static_cast<uint16_t>(row), false) : &Store().defaults;
        ASSERT_NE(r, nullptr);
        YTableCell* c = YTableAddCell(&Store(), r, static_cast<uint16_t>(col));
        ASSERT_NE(c, nullptr);
        if (!(c->flags & YTC_FOL_CONTENT)) YMemFree(c->content);
        c->content = YMemStrdup(text);
        c->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
        YTableApplyDefaults(&Store());
    }
    // Fills every cell with "rc" (row and column digits).
    void FillAll() {
        for (unsigned r = 1; r <= Rows().count; ++r)
            for (unsigned c = 1; c <= Cols().count; ++c)
                Put(r, c, (std::to_string(r) + std::to_string(c)).c_str());
    }
    std::string Text(unsigned row, unsigned col) {
        YTableCursor c{};
        YTableLookupCell(&Store(), static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
        return c.cell->content ? c.cell->content : "";
    }
    // The grid by rows: texts ("-" for none) separated by ',', rows by '|'.
    std::string Grid() {
        std::string out;
        for (unsigned r = 1; r <= Rows().count; ++r) {
            if (r > 1) out += '|';
            for (unsigned c = 1; c <= Cols().count; ++c) {
                const std::string t = Text(r, c);
                out += (c > 1 ? "," : "") + (t.empty() ? std::string("-") : t);
            }
        }
        return out;
    }
    // The rows that have records, as "row:cells" with the cells' columns.
    std::string Stored() {
        std::string out;
        for (unsigned i = 0; i < Store().rowCount; ++i) {
            const YTableRow& r = Store().rows[i];
            out += (i ? " " : "") + std::to_string(r.row) + ":";
            for (unsigned k = 0; k < r.count; ++k)
                out += (k ? "," : "") + std::to_string(YTableCellAt(&r, k)->col);
        }
        return out;
    }

    YTablefieldRecord rec_{};
    YiTablefieldData marks_{};
};
