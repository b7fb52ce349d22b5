// Comparing a table field with the plain model of tablemodel.h: once by walking its stored
// records (cheap enough for every step), once by reading the whole grid back through the
// content gets of the programming interface.
#pragma once

#include <algorithm>
#include <string>

#include "file/value.h"
#include "object/core/slot.h"
#include "object/items/tablefield.h"
#include "pk.h"
#include "tablecheck.h"
#include "tablemodel.h"

// The index value of cell [row, col].
inline YValue TableIndex(int row, int col) {
    YValue v = YValueInt(0, DT_index);
    v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}

inline YTableStore* TableStoreOf(PK_ID table) {
    return &static_cast<YTablefieldRecord*>(YObjectPeek(table))->table.store;
}

// The own sizes of an axis' lines against the model's.
inline std::string TableLinesDiff(const YTableAxis& axis, const TableModel::Axis& m,
                                  const char* name) {
    constexpr uint32_t kSizeInherited = 1u << 4;
    int own = 0;
    for (unsigned i = 0; i < axis.lineCount; ++i) {
        const YTableLine& line = axis.lines[i];
        if (line.flags & kSizeInherited) continue;
        ++own;
        if (m.size[line.index - 1] != line.size)
            return std::string(name) + " " + std::to_string(line.index) + " has size " +
                   std::to_string(line.size) + ", not " + std::to_string(m.size[line.index - 1]);
    }
    int expected = 0;
    for (int size : m.size) expected += size >= 0;
    if (own != expected)
        return std::string(name) + ": " + std::to_string(own) + " own sizes, not " +
               std::to_string(expected);
    return {};
}

// Empty when the stored records hold what the model holds: the counts, the header counts,
// every cell's own text and every line's own size, with the storage's invariants kept.
inline std::string TableStoreDiff(PK_ID table, const TableModel& m) {
    YTableStore* t = TableStoreOf(table);
    const YTableAxis *rows = &t->axis[YTA_ROWS], *cols = &t->axis[YTA_COLS];
    if (rows->count != m.rows() || cols->count != m.cols())
        return "counts " + std::to_string(rows->count) + " x " + std::to_string(cols->count) +
               ", not " + std::to_string(m.rows()) + " x " + std::to_string(m.cols());
    if (rows->header != m.axis[0].header || cols->header != m.axis[1].header)
        return "header counts " + std::to_string(rows->header) + ", " +
               std::to_string(cols->header);
    std::string fault = YTableCheck(t);
    if (!fault.empty()) return fault;
    size_t own = 0;
    for (unsigned i = 0; i < t->rowCount; ++i) {
        const YTableRow* r = &t->rows[i];
        for (unsigned k = 0; k < r->count; ++k) {
            const YTableCell* c = YTableCellAt(r, k);
            const std::string text = c->content ? c->content : "";
            const std::string& want = m.text[r->row - 1][c->col - 1];
            if (YTableFollows(c->flags, YTC_INH_CONTENT, 3) ? !want.empty() : text != want)
                return "cell [" + std::to_string(r->row) + "," + std::to_string(c->col) +
                       "] holds \"" + text + "\", not \"" + want + "\"";
            own += !text.empty() && !YTableFollows(c->flags, YTC_INH_CONTENT, 3);
        }
    }
    size_t expected = 0;
    for (const auto& row : m.text)
        for (const std::string& text : row) expected += !text.empty();
    if (own != expected)
        return std::to_string(own) + " cells with a text, not " + std::to_string(expected);
    fault = TableLinesDiff(*rows, m.axis[0], "row");
    return fault.empty() ? TableLinesDiff(*cols, m.axis[1], "column") : fault;
}

// Empty when content gets of the whole grid answer the model's texts, row by row. A content
// get hands out at most 65,535 entries: the rows are read in blocks that fit.
inline std::string TableContentDiff(PK_ID table, const TableModel& m) {
    const int block = m.cols() ? std::max(1, 65535 / m.cols()) : m.rows();
    for (int from = 1; from <= m.rows(); from += block) {
        const int to = std::min(m.rows(), from + block - 1);
        PK_Value first{0, DT_index, {}}, last{0, DT_index, {}};
        first.v.index = {static_cast<int16_t>(from), 1};
        last.v.index = {static_cast<int16_t>(to), static_cast<int16_t>(m.cols())};
        PK_ContentEntry* entries = nullptr;
        int count = 0;
        if (!PK_GetContent(table, &first, &last, &entries, &count, 0))
            return "the content get failed: error " + std::to_string(TopErrorCode());
        std::string fault;
        if (count != (to - from + 1) * m.cols())
            fault = "the content get gave " + std::to_string(count);
        for (int k = 0; fault.empty() && k < count; ++k) {
            const std::string text = entries[k].string ? entries[k].string : "";
            const int r = from + k / m.cols(), c = k % m.cols() + 1;
            if (text != m.text[r - 1][c - 1])
                fault = "content [" + std::to_string(r) + "," + std::to_string(c) + "] is \"" +
                        text + "\", not \"" + m.text[r - 1][c - 1] + "\"";
        }
        PK_FreeContent(entries, 0);
        if (!fault.empty()) return fault;
    }
    return {};
}
