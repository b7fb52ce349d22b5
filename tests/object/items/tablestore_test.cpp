// Table cell storage: the bisections, the resolution of cells and lines through the default
// chain with the lookup cache's window, widening a row, row and global defaults passing their
// values on, releasing, growth under failing allocations and a model comparison of inserts.
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../objtest.h"
#include "file/alloc.h"
#include "file/error.h"
#include "object/items/table.h"

namespace {

class TableStoreTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        YTableInitStore(&t_);
        t_.axis[YTA_ROWS].count = 100;
        t_.axis[YTA_COLS].count = 50;
    }
    void TearDown() override {
        YMemFaultConfig(-1, false);
        YTableFreeCells(&t_, module_, true, false); // the colours here are not objects
        YTableFreeAxis(module_, &t_.axis[YTA_ROWS], true);
        YTableFreeAxis(module_, &t_.axis[YTA_COLS], true);
        ObjectTest::TearDown();
    }

    // The cell [row,col] with a record of its own (and its row's), as a set would make it.
    YTableCell* Cell(uint16_t row, uint16_t col, bool extended = false) {
        YTableRow* r = row ? YTableAddRow(&t_, row, extended) : &t_.defaults;
        if (!r) return nullptr;
        if (extended && !YTableWidenRow(r, &t_.defaults, t_.direction)) return nullptr;
        return YTableAddCell(&t_, r, col);
    }
    YTableCellEx* CellEx(uint16_t row, uint16_t col) {
        return static_cast<YTableCellEx*>(Cell(row, col, true));
    }
    // Gives a cell its own content, as a set does.
    static void SetContent(YTableCell* cell, const char* text) {
        if (!YTableFollows(cell->flags, YTC_INH_CONTENT, 3)) YMemFree(cell->content);
        cell->content = YMemStrdup(text);
        cell->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
    }
    static void SetFgc(YTableCellEx* cell, PK_ID fgc) {
        cell->fgc = fgc;
        cell->xflags &= ~((1u << YTX_FGC) | (1u << (YTX_FGC + 6)));
    }
    std::string Content(uint16_t row, uint16_t col) {
        YTableCursor c{};
        YTableLookupCell(&t_, row, col, &c);
        return c.cell->content ? c.cell->content : "-";
    }
    PK_ID Fgc(uint16_t row, uint16_t col) {
        YTableCursor c{};
        YTableLookupCell(&t_, row, col, &c);
        return c.ext->fgc;
    }
    // Everything stored, capacities included, as text.
    std::string Dump() const {
        std::string s =
            "rows " + std::to_string(t_.rowCount) + "/" + std::to_string(t_.rowCapacity);
        auto row = [&s](const YTableRow& r) {
            s += "\n" + std::to_string(r.row) + (YTableRowExtended(&r) ? "x" : "") + " " +
                 std::to_string(r.count) + "/" + std::to_string(r.capacity) +
                 (r.rowDef ? " d" : "") + ":";
            for (unsigned i = 0; i < r.count; i++) {
                const YTableCell* c = YTableCellAt(&r, i);
                s += " " + std::to_string(c->col) + "=" + (c->content ? c->content : "-");
                if (YTableRowExtended(&r))
                    s += "/" + std::to_string(static_cast<const YTableCellEx*>(c)->fgc);
            }
        };
        row(t_.defaults);
        for (unsigned i = 0; i < t_.rowCount; i++) row(t_.rows[i]);
        for (const YTableAxis& a : t_.axis) {
            s += "\nlines " + std::to_string(a.lineCount) + "/" + std::to_string(a.capacity) + ":";
            for (unsigned i = 0; i < a.lineCount; i++) s += " " + std::to_string(a.lines[i].index);
        }
        return s;
    }
    // Keys sorted and unique, counts within capacities.
    void ExpectInvariants() const {
        ASSERT_LE(t_.rowCount, t_.rowCapacity);
        for (unsigned i = 0; i <= t_.rowCount; i++) {
            const YTableRow& r = i ? t_.rows[i - 1] : t_.defaults;
            if (i > 1) {
                ASSERT_LT(t_.rows[i - 2].row, r.row);
            }
            ASSERT_LE(r.count, r.capacity);
            for (unsigned k = 1; k < r.count; k++)
                ASSERT_LT(YTableCellAt(&r, k - 1)->col, YTableCellAt(&r, k)->col);
        }
    }

    YTableStore t_{};
};

// The four bisections on keys {2, 5, 9} and on an empty array: the key, else the last lower
// one, else null.
TEST_F(TableStoreTest, FindsTheKeyOrTheLastLowerOrNull) {
    YTableRow rows[3]{};
    YTableCell cells[3]{};
    YTableCellEx wide[3]{};
    YTableLine lines[3]{};
    const uint16_t keys[3] = {2, 5, 9};
    for (int i = 0; i < 3; i++) {
        rows[i].row = cells[i].col = wide[i].col = lines[i].index = keys[i];
    }
    const struct {
        uint16_t key;
        int want; // index in the arrays, -1 for null
    } cases[] = {{0, -1}, {1, -1}, {2, 0}, {3, 0}, {5, 1}, {8, 1}, {9, 2}, {10, 2}, {65535, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        auto at = [&](auto* found, auto* base) { return found ? int(found - base) : -1; };
        EXPECT_EQ(at(YTableFindRow(k.key, rows, 3), rows), k.want);
        EXPECT_EQ(at(YTableFindCell(k.key, cells, 3), cells), k.want);
        EXPECT_EQ(at(YTableFindCellEx(k.key, wide, 3), wide), k.want);
        EXPECT_EQ(at(YTableFindLine(k.key, lines, 3), lines), k.want);
        EXPECT_EQ(YTableFindRow(k.key, rows, 0), nullptr);
        EXPECT_EQ(YTableFindCell(k.key, cells, 0), nullptr);
        EXPECT_EQ(YTableFindCellEx(k.key, wide, 0), nullptr);
        EXPECT_EQ(YTableFindLine(k.key, lines, 0), nullptr);
    }
}

// Without row records every cell resolves to its column default (direction 1) or to the
// global default, and none has a record of its own.
TEST_F(TableStoreTest, AnEmptyTableResolvesToTheDefaults) {
    SetContent(&t_.global, "g");
    SetContent(Cell(0, 3), "c3");
    const struct {
        uint8_t direction;
        uint16_t row, col;
        const char* want;
        bool own;
    } cases[] = {{1, 1, 3, "c3", false}, {1, 100, 3, "c3", false}, {1, 1, 2, "g", false},
                 {1, 5, 50, "g", false}, {1, 0, 3, "c3", true},    {1, 0, 4, "g", false},
                 {1, 0, 0, "g", true},   {1, 9, 0, "g", false},    {2, 1, 3, "g", false},
                 {2, 0, 3, "c3", true},  {2, 7, 0, "g", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(k.direction) << " [" << k.row << "," << k.col << "]");
        t_.direction = k.direction;
        YTableCursor c{};
        YTableLookupCell(&t_, k.row, k.col, &c);
        EXPECT_STREQ(c.cell->content, k.want);
        EXPECT_EQ(c.noOwnCell, k.own ? 0u : 1u);
        EXPECT_EQ(c.ext, &t_.global); // the column default is plain: the global supplies
    }
    EXPECT_EQ(t_.rowCount, 0u);
}

// The cache walks within 3 of its last position and searches anew beyond, from or to index
// 0; whatever it does, each answer equals that of a fresh cursor.
TEST_F(TableStoreTest, TheLookupWindowStepsWithinThreeAndAnswersAsASearch) {
    for (uint16_t r = 2; r <= 40; r += 2) {
        for (uint16_t col = 1; col <= 20; col += 3) SetContent(Cell(r, col), "x");
    }
    const struct {
        uint16_t row, col;
        bool stepped;
    } path[] = {{10, 10, false}, {13, 10, true},  {17, 10, false}, {14, 13, true},
                {14, 17, false}, {14, 14, true},  {5, 14, false},  {0, 14, false},
                {0, 12, true},   {3, 12, false},  {0, 0, false},   {1, 1, false},
                {1, 4, true},    {40, 19, false}, {37, 16, true},  {37, 0, false}};
    YTableCursor c{};
    for (const auto& p : path) {
        SCOPED_TRACE(testing::Message() << "[" << p.row << "," << p.col << "]");
        YTableLookupCell(&t_, p.row, p.col, &c);
        YTableCursor fresh{};
        YTableLookupCell(&t_, p.row, p.col, &fresh);
        EXPECT_EQ(c.stepped, p.stepped ? 1u : 0u);
        EXPECT_EQ(c.cell, fresh.cell);
        EXPECT_EQ(c.ext, fresh.ext);
        EXPECT_EQ(c.noOwnCell, fresh.noOwnCell);
    }
    // Lines: the same window over the axis' records.
    YTableAxis& a = t_.axis[YTA_ROWS];
    for (uint16_t i : {3, 4, 8, 30}) ASSERT_NE(YTableAddLine(&a, i), nullptr);
    const struct {
        uint16_t index;
        bool stepped, own;
    } lines[] = {{4, false, true},  {7, true, false}, {8, true, true},   {12, false, false},
                 {0, false, false}, {3, false, true}, {30, false, true}, {27, true, false}};
    YTableLineCursor lc{};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.index);
        YTableLookupRowCol(&a, l.index, &lc);
        EXPECT_EQ(lc.stepped, l.stepped ? 1u : 0u);
        EXPECT_EQ(lc.noOwnRecord, l.own ? 0u : 1u);
        EXPECT_EQ(lc.line->index, l.own ? l.index : 0);
    }
}

// Indexes beyond the counts and the reserved key 0 are faults of the caller: internal errors.
TEST_F(TableStoreTest, IndexesBeyondTheCountsAreInternalErrors) {
    YTableCursor c{};
    YTableLineCursor lc{};
    const std::pair<const char*, std::function<void()>> faults[] = {
        {"row", [&] { YTableLookupCell(&t_, 101, 1, &c); }},
        {"column", [&] { YTableLookupCell(&t_, 1, 51, &c); }},
        {"line", [&] { YTableLookupRowCol(&t_.axis[YTA_COLS], 51, &lc); }},
        {"row 0", [&] { YTableAddRow(&t_, 0, false); }},
        {"column 0", [&] { YTableAddCell(&t_, &t_.defaults, 0); }},
        {"line 0", [&] { YTableAddLine(&t_.axis[YTA_ROWS], 0); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        EXPECT_THROW(fault(), Terminated);
    }
    YTableLookupCell(&t_, 100, 50, &c);
    EXPECT_EQ(c.cell, &t_.global);
}

// A random walk over a table with plain and extended rows, column and row defaults, in both
// directions: the cursor always answers as a fresh lookup.
TEST_F(TableStoreTest, ACursorWalkAgreesWithFreshLookups) {
    std::mt19937 rng(47);
    for (int i = 0; i < 300; i++) {
        uint16_t row = uint16_t(rng() % 60), col = uint16_t(1 + rng() % 50);
        if (rng() % 4 == 0)
            SetFgc(CellEx(row, col), 100 + i);
        else
            SetContent(Cell(row, col), "v");
        if (row && rng() % 8 == 0)
            SetContent(YTableRowDefault(&t_, YTableAddRow(&t_, row, false)), "d");
    }
    for (uint8_t direction : {1, 2}) {
        t_.direction = direction;
        YTableApplyDefaults(&t_);
        YTableCursor c{};
        uint16_t row = 30, col = 25;
        for (int i = 0; i < 3000; i++) {
            row = uint16_t(std::clamp(int(row) + int(rng() % 9) - 4, 0, 100));
            col = uint16_t(std::clamp(int(col) + int(rng() % 9) - 4, 0, 50));
            YTableLookupCell(&t_, row, col, &c);
            YTableCursor fresh{};
            YTableLookupCell(&t_, row, col, &fresh);
            ASSERT_EQ(c.cell, fresh.cell) << row << "," << col;
            ASSERT_EQ(c.ext, fresh.ext) << row << "," << col;
        }
    }
}

// Widening keeps every cell's flags and content and takes the extended part from the source:
// the extended column default [0,2] under direction 1, the row default under direction 2.
TEST_F(TableStoreTest, WideningARowKeepsContentsAndTakesTheSourcesExtendedPart) {
    SetFgc(CellEx(0, 2), 7);
    t_.global.fgc = 9;
    for (uint8_t direction : {1, 2}) {
        SCOPED_TRACE(int(direction));
        t_.direction = direction;
        uint16_t row = direction == 1 ? 3 : 4;
        YTableRow* r = YTableAddRow(&t_, row, false);
        if (direction == 2) SetFgc(YTableRowDefault(&t_, r), 5);
        for (uint16_t col : {1, 2, 3})
            SetContent(Cell(row, col), ("c" + std::to_string(col)).c_str());
        Cell(row, 4)->flags |= YTC_ACTIVE;
        r = YTableAddRow(&t_, row, false);
        ASSERT_EQ(YTableWidenRow(r, &t_.defaults, direction), 1);
        ASSERT_TRUE(YTableRowExtended(r));
        const PK_ID want[2][4] = {{9, 7, 9, 9}, {5, 5, 5, 5}};
        for (uint16_t col = 1; col <= 4; col++) {
            SCOPED_TRACE(col);
            auto* cell = static_cast<YTableCellEx*>(YTableCellAt(r, col - 1u));
            EXPECT_EQ(cell->col, col);
            EXPECT_EQ(cell->fgc, want[direction - 1][col - 1]);
            EXPECT_EQ(cell->xflags, YTX_ALL_MARKS);
            EXPECT_EQ(Content(row, col), col < 4 ? "c" + std::to_string(col) : "-");
            EXPECT_EQ(Fgc(row, col), want[direction - 1][col - 1]);
        }
        EXPECT_NE(YTableCellAt(r, 3)->flags & YTC_ACTIVE, 0u);
        // A new extended cell copies the same source.
        EXPECT_EQ(CellEx(row, 2)->fgc, want[direction - 1][1]);
        EXPECT_EQ(CellEx(row + 6, 2)->fgc, direction == 1 ? 7u : 9u); // rows 9 and 10
    }
}

// Direction 2: a row default set on row 7 reaches every stored and unset cell of row 7 whose
// content still follows, and nothing in other rows.
TEST_F(TableStoreTest, ARowDefaultReachesItsOwnRowOnly) {
    t_.direction = 2;
    SetContent(&t_.global, "g");
    for (uint16_t row : {6, 7, 8}) {
        Cell(row, 1);
        Cell(row, 2);
    }
    SetContent(Cell(7, 1), "own");
    YTableCellEx* def = YTableRowDefault(&t_, YTableAddRow(&t_, 7, false));
    SetContent(def, "r7");
    YTablePropagate(&t_, 7, 0, false);
    const struct {
        uint16_t row, col;
        const char* want;
    } cases[] = {{7, 1, "own"}, {7, 2, "r7"}, {7, 3, "r7"}, {7, 0, "r7"}, {6, 2, "g"},
                 {6, 3, "g"},   {8, 2, "g"},  {9, 2, "g"},  {0, 2, "g"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "[" << k.row << "," << k.col << "]");
        EXPECT_EQ(Content(k.row, k.col), k.want);
    }
}

// A change of the global default reaches every value that still follows, through the column
// defaults too, and none that was set.
TEST_F(TableStoreTest, AGlobalDefaultChangeReachesEveryFollowingValue) {
    SetContent(Cell(0, 2), "col2");
    Cell(0, 3);
    SetFgc(CellEx(1, 1), 11);
    CellEx(1, 2);
    CellEx(1, 3);
    Cell(2, 3)->flags |= YTC_ACTIVE;
    static_cast<void>(Cell(2, 3)->flags &= ~(YTC_INH_ACTIVE | YTC_FOL_ACTIVE));
    Cell(2, 4);
    YTableRowDefault(&t_, YTableAddRow(&t_, 6, false));
    SetContent(&t_.global, "G");
    t_.global.fgc = 33;
    t_.global.flags |= YTC_SENSITIVE;
    YTableApplyDefaults(&t_);
    const struct {
        uint16_t row, col;
        const char* content;
        PK_ID fgc;
        bool active, sensitive;
    } cases[] = {{1, 1, "G", 11, false, true}, {1, 2, "col2", 33, false, true},
                 {1, 3, "G", 33, false, true}, {2, 3, "G", 33, true, true},
                 {2, 4, "G", 33, false, true}, {0, 3, "G", 33, false, true},
                 {5, 5, "G", 33, false, true}, {6, 0, "G", 33, false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "[" << k.row << "," << k.col << "]");
        YTableCursor c{};
        YTableLookupCell(&t_, k.row, k.col, &c);
        EXPECT_STREQ(c.cell->content, k.content);
        EXPECT_EQ(c.ext->fgc, k.fgc);
        EXPECT_EQ((c.cell->flags & YTC_ACTIVE) != 0, k.active);
        EXPECT_EQ((c.cell->flags & YTC_SENSITIVE) != 0, k.sensitive);
    }
}

// Dropping releases the references of values set on the cells and none of the copies that
// follow; freeing frees every text and array (the sanitizer sees leaks and double frees).
TEST_F(TableStoreTest, FreeingReleasesOwnValuesOnly) {
    const PK_ID font = Make(&TestLeafClass), userdata = Make(&TestLeafClass);
    ASSERT_NE(font, 0u);
    const int fontRefs = RefCount(font), userRefs = RefCount(userdata);
    YTableCellEx* colDef = CellEx(0, 1);
    YObjectRef(font, module_);
    colDef->font = font;
    colDef->xflags &= ~((1u << YTX_FONT) | (1u << (YTX_FONT + 6)));
    SetContent(colDef, "shared");
    for (uint16_t row = 1; row <= 5; row++) CellEx(row, 1); // follow [0,1]: font and text
    YTableCellEx* own = CellEx(2, 2);
    YObjectRef(userdata, module_);
    own->udType = DT_instance;
    own->userdata.id = userdata;
    own->xflags &= ~((1u << YTX_USERDATA) | (1u << (YTX_USERDATA + 6)));
    YTableCellEx* text = CellEx(3, 2);
    text->udType = DT_string;
    text->userdata.s = YMemStrdup("mine");
    text->xflags &= ~((1u << YTX_USERDATA) | (1u << (YTX_USERDATA + 6)));
    EXPECT_EQ(RefCount(font), fontRefs + 1);
    YTableFreeCells(&t_, module_, false, true);
    EXPECT_EQ(RefCount(font), fontRefs);
    EXPECT_EQ(RefCount(userdata), userRefs);
    EXPECT_EQ(t_.rowCount, 5u);
    YTableFreeCells(&t_, module_, true, false);
    EXPECT_EQ(t_.rowCount, 0u);
    EXPECT_EQ(t_.rows, nullptr);
    EXPECT_EQ(t_.defaults.count, 0u);
    EXPECT_EQ(t_.defaults.rowDef, &t_.global);

    YTableAxis& a = t_.axis[YTA_COLS];
    ASSERT_NE(YTableAddLine(&a, 4), nullptr);
    YObjectRef(font, module_);
    a.headFont = font;
    YTableFreeAxis(module_, &a, false);
    EXPECT_EQ(RefCount(font), fontRefs);
    EXPECT_EQ(a.lineCount, 1u);
    YTableFreeAxis(module_, &a, true);
    EXPECT_EQ(a.lineCount, 0u);
    EXPECT_EQ(a.lines, nullptr);
}

// Arrays grow geometrically: filling a row of 65,535 cells one by one stays linear and ends
// with every column once.
TEST_F(TableStoreTest, ArraysGrowGeometricallyUpToTheLastKey) {
    t_.axis[YTA_COLS].count = 65535;
    YTableRow* r = YTableAddRow(&t_, 1, false);
    std::vector<uint16_t> capacities;
    for (unsigned col = 1; col <= 65535; col++) {
        uint16_t before = r->capacity;
        ASSERT_NE(YTableAddCell(&t_, r, uint16_t(col)), nullptr);
        if (r->capacity != before) capacities.push_back(r->capacity);
    }
    EXPECT_EQ(r->count, 65535u);
    EXPECT_EQ(capacities.front(), 4u);
    EXPECT_EQ(capacities.back(), 65535u);
    EXPECT_LE(capacities.size(), 16u);
    for (unsigned col = 1; col <= 65535; col += 997) EXPECT_EQ(YTableCellAt(r, col - 1)->col, col);
}

// Each creation with the n-th heap request failing, for n = 0, 1, ... until none fails: a
// failure answers null (0) and leaves every record and capacity as it was.
TEST_F(TableStoreTest, AFailedAllocationLeavesTheStorageAsItWas) {
    for (uint16_t row = 1; row <= 4; row++) {
        for (uint16_t col = 1; col <= 4; col++) SetContent(Cell(row, col), "a");
    }
    ASSERT_NE(YTableAddLine(&t_.axis[YTA_ROWS], 1), nullptr);
    for (uint16_t i = 2; i <= 4; i++) ASSERT_NE(YTableAddLine(&t_.axis[YTA_ROWS], i), nullptr);
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"row", [&] { return YTableAddRow(&t_, 9, false) != nullptr; }},
        {"cell", [&] { return YTableAddCell(&t_, YTableAddRow(&t_, 2, false), 9) != nullptr; }},
        {"column default", [&] { return YTableAddCell(&t_, &t_.defaults, 9) != nullptr; }},
        {"line", [&] { return YTableAddLine(&t_.axis[YTA_ROWS], 9) != nullptr; }},
        {"row default",
         [&] { return YTableRowDefault(&t_, YTableAddRow(&t_, 3, false)) != nullptr; }},
        {"widen",
         [&] { return YTableWidenRow(YTableAddRow(&t_, 4, false), &t_.defaults, 1) == 1; }},
        {"wide cell",
         [&] { return YTableAddCell(&t_, YTableAddRow(&t_, 4, false), 20) != nullptr; }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        bool done = false;
        for (long n = 0; n < 10 && !done; n++) {
            const std::string before = Dump();
            YMemFaultConfig(n, false);
            const bool ok = step();
            const bool failed = YMemFaultCount() > 0;
            YMemFaultConfig(-1, false);
            YErrorStackClear();
            if (failed) {
                EXPECT_FALSE(ok) << n;
                EXPECT_EQ(Dump(), before) << n;
            } else {
                EXPECT_TRUE(ok);
                done = true;
            }
        }
        EXPECT_TRUE(done) << "never ran without a failure";
        ExpectInvariants();
    }
}

// Random cell inserts and lookups over a 200 x 200 table against a std::map of the cells
// that were given content.
TEST_F(TableStoreTest, RandomInsertsAndFindsAgreeWithAMap) {
    t_.axis[YTA_ROWS].count = 200;
    t_.axis[YTA_COLS].count = 200;
    std::map<std::pair<int, int>, std::string> model;
    std::mt19937 rng(4711);
    YTableCursor c{};
    for (int i = 0; i < 6000; i++) {
        uint16_t row = uint16_t(1 + rng() % 200), col = uint16_t(1 + rng() % 200);
        if (rng() % 2) {
            std::string text = std::to_string(i);
            SetContent(Cell(row, col, rng() % 16 == 0), text.c_str());
            model[{row, col}] = text;
            c.valid = 0;
        } else {
            YTableLookupCell(&t_, row, col, &c);
            auto it = model.find({row, col});
            ASSERT_EQ(c.noOwnCell, it == model.end() ? 1u : 0u) << row << "," << col;
            if (it != model.end()) {
                ASSERT_STREQ(c.cell->content, it->second.c_str());
            }
        }
    }
    ExpectInvariants();
    size_t cells = 0;
    for (unsigned i = 0; i < t_.rowCount; i++) cells += t_.rows[i].count;
    EXPECT_EQ(cells, model.size());
}

} // namespace
