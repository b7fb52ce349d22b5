// Random sequences (fixed seeds) of cell sets and resets, row height and column width sets and
// resets, content and vector sets and the five methods on a table field of 1,000 x 100 cells
// with a header row and column, each step compared with a plain two-dimensional array doing
// the same (tablemodel.h): the counts, header counts, every cell's own text and every line's
// own size, and the storage's invariants. Every few steps and at the end the whole grid is
// read back through the content get, and at the end the table travels through a binary
// dialog file and must hold the same there.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "object/core/names.h"
#include "object/items/tablefield.h"
#include "tablemodel.h"
#include "tablemodelio.h"

namespace {

constexpr int kModelRows = 1000, kModelCols = 100;

// One random step after another on the table and the model alike.
class ModelRun {
  public:
    ModelRun(PK_ID table, unsigned seed)
        : table_(table), rng_(seed), model_(kModelRows, kModelCols, 1, 1) {}

    // Runs one step and answers what it did (for the failure message).
    std::string Step(int n) {
        step_ = n;
        switch (Pick(0, 12)) {
        case 0:
        case 1: return SetCell();
        case 2: return SetField();
        case 3: return ResetCell();
        case 4: return SetLine();
        case 5: return ResetLine();
        case 6: return SetRange(true);
        case 7: return SetRange(false);
        case 8: return Insert();
        case 9: return Remove();
        case 10: return Exchange();
        case 11: return Move();
        default: return BadCall();
        }
    }
    const TableModel& model() const { return model_; }

  private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    int Count(int a) const { return model_.axis[a].count(); }
    std::string Text() { return "s" + std::to_string(step_) + "." + std::to_string(Pick(0, 99)); }
    // An index 1..count, often at an edge (the first lines, the headers, the last lines), now
    // and then one or two beyond.
    int Line(int a) {
        const int header = model_.axis[a].header, count = Count(a);
        const int edges[] = {1, 2, std::max(header, 1), header + 1, count - 1, count};
        if (Chance(5)) return count + Pick(1, 2);
        return Chance(25) ? std::clamp(edges[Pick(0, 5)], 1, count) : Pick(1, count);
    }

    std::string Expect(const std::string& what, int got, bool ok) {
        EXPECT_EQ(got != 0, ok) << what << " error " << YTestTopError();
        return what;
    }

    std::string SetCell() {
        const int r = Line(0), c = Line(1);
        const std::string text = Text();
        const bool ok = r <= Count(0) + 1 && c <= Count(1) + 1;
        const int got = SetValue(YA_content, TableIndex(r, c), YValueStr(text.c_str()));
        if (ok) Put(r, c, text);
        return Expect(".content" + Where(r, c), got, ok);
    }
    std::string SetField() {
        const int hr = model_.axis[0].header, hc = model_.axis[1].header;
        // Index 0 is refused; negative indexes are the call tests' own case.
        const int i = Chance(5) ? 0 : std::max(0, Line(0) - hr), j = std::max(0, Line(1) - hc);
        const std::string text = Text();
        const bool ok = i > 0 && j > 0 && i + hr <= Count(0) + 1 && j + hc <= Count(1) + 1;
        const int got = SetValue(YA_field, TableIndex(i, j), YValueStr(text.c_str()));
        if (ok) Put(i + hr, j + hc, text);
        return Expect(".field" + Where(i, j), got, ok);
    }
    std::string ResetCell() {
        const int r = Line(0), c = Line(1);
        const bool ok = r <= Count(0) && c <= Count(1);
        YErrorStackClear();
        const YValue index = TableIndex(r, c);
        int changed = 0;
        const int got = YObjectResetValue(table_, YA_content, nullptr, &index, &changed, 0, 0);
        if (ok) model_.At(r, c).clear();
        return Expect("reset .content" + Where(r, c), got, ok);
    }
    std::string SetLine() {
        const int a = Pick(0, 1), i = Line(a), size = Pick(1, 400);
        const bool ok = i <= Count(a) + 1;
        const int got = SetValue(a ? YA_colwidth : YA_rowheight, YValueInt(i), YValueInt(size));
        if (ok) {
            model_.Grow(a, i);
            model_.axis[a].size[i - 1] = size;
        }
        return Expect(std::string(a ? ".colwidth" : ".rowheight") + Where(i), got, ok);
    }
    std::string ResetLine() {
        const int a = Pick(0, 1), i = Line(a);
        const bool ok = i <= Count(a);
        YErrorStackClear();
        const YValue index = YValueInt(i);
        int changed = 0;
        const PK_Attribute attr = a ? YA_colwidth : YA_rowheight;
        const int got = YObjectResetValue(table_, attr, nullptr, &index, &changed, 0, 0);
        if (ok) model_.axis[a].size[i - 1] = -1;
        return Expect("reset size" + Where(i), got, ok);
    }
    // A rectangle of texts by one content set (`content`) or one vector set of `.content`,
    // from a cell within the counts (or just after them) over up to 4 x 6 cells.
    std::string SetRange(bool content) {
        const int r1 = Pick(1, Count(0) + 1), c1 = Pick(1, Count(1) + 1);
        const int r2 = r1 + Pick(0, 3), c2 = c1 + Pick(0, 5);
        std::vector<std::string> texts;
        for (int k = (r2 - r1 + 1) * (c2 - c1 + 1); k > 0; --k) texts.push_back(Text());
        const int got = content ? SetContentRange(r1, c1, r2, c2, texts)
                                : SetVectorRange(r1, c1, r2, c2, texts);
        model_.Grow(0, r2);
        model_.Grow(1, c2);
        size_t k = 0;
        for (int r = r1; r <= r2; ++r) // the table's direction is 1: row by row
            for (int c = c1; c <= c2; ++c) model_.At(r, c) = texts[k++];
        return Expect(std::string(content ? "content" : "vector") + Where(r1, c1) + Where(r2, c2),
                      got, true);
    }
    std::string Insert() {
        const int a = Pick(0, 1), count = Pick(1, 4);
        const int at = Chance(10) ? 0 : Chance(5) ? Count(a) + 1 : Line(a);
        const bool ok = at <= Count(a) + 1;
        const int got = Method(YMETH_insert, a, {YValueInt(at), YValueInt(count)});
        if (ok) model_.Insert(a, at ? at : Count(a) + 1, count);
        return Expect(":insert" + Where(at, count) + Axis(a), got, ok);
    }
    // `:delete` or `:clear`; the tables do not shrink below 50 lines.
    std::string Remove() {
        const int a = Pick(0, 1);
        const bool remove = Chance(50) && Count(a) > 50;
        const int first = Line(a), count = Chance(3) && first > Count(a) - 4 ? 0 : Pick(1, 4);
        const int last = count ? first + count - 1 : Count(a);
        const bool ok = last <= Count(a) && first <= Count(a);
        const int got =
            Method(remove ? YMETH_delete : YMETH_clear, a, {YValueInt(first), YValueInt(count)});
        if (ok) model_.Delete(a, first, last - first + 1, remove);
        return Expect((remove ? ":delete" : ":clear") + Where(first, count) + Axis(a), got, ok);
    }
    std::string Exchange() {
        const int a = Pick(0, 1), p = Line(a), q = Chance(10) ? p : Line(a);
        const bool ok = p <= Count(a) && q <= Count(a);
        const int got = Method(YMETH_exchange, a, {YValueInt(p), YValueInt(q)});
        if (ok) model_.Exchange(a, p, q);
        return Expect(":exchange" + Where(p, q) + Axis(a), got, ok);
    }
    std::string Move() {
        const int a = Pick(0, 1), count = Pick(1, 4);
        const int from = Pick(1, Count(a) - count + 1), to = Pick(0, Count(a) + 1);
        const int got = Method(YMETH_move, a, {YValueInt(to), YValueInt(from), YValueInt(count)});
        model_.Move(a, to ? to : Count(a) + 1, from, count);
        return Expect(":move" + Where(to, from) + Where(count) + Axis(a), got, true);
    }
    // A method with arguments it refuses changes nothing.
    std::string BadCall() {
        static const uint32_t methods[] = {YMETH_insert, YMETH_delete, YMETH_clear, YMETH_exchange,
                                           YMETH_move};
        const uint32_t method = methods[Pick(0, 4)];
        std::vector<YValue> args;
        switch (Pick(0, 2)) {
        case 0: break; // no argument
        case 1: args = {YValueInt(1), YValueStr("x")}; break;
        default: args = {YValueInt(-1), YValueInt(1), YValueInt(1)}; break;
        }
        const int got = Method(method, 0, args);
        return Expect("refused method " + std::to_string(method), got, false);
    }

    void Put(int r, int c, const std::string& text) {
        model_.Grow(0, r);
        model_.Grow(1, c);
        model_.At(r, c) = text;
    }
    int SetValue(PK_Attribute attr, YValue index, YValue value) {
        YErrorStackClear();
        return YObjectSetValue(table_, attr, nullptr, &index, &value, 0, 0, 0);
    }
    // A method on the rows, or with its boolean on the columns.
    int Method(uint32_t method, int a, std::vector<YValue> args) {
        if (a) args.push_back(YValueInt(1, DT_boolean));
        return YTestMethod(table_, method, std::move(args)).result == 1;
    }
    int SetContentRange(int r1, int c1, int r2, int c2, const std::vector<std::string>& texts) {
        std::vector<PK_ContentEntry> entries(texts.size());
        for (size_t k = 0; k < texts.size(); ++k) {
            entries[k].string = const_cast<char*>(texts[k].c_str());
            entries[k].flags = 0x2;
            entries[k].type = DT_void;
        }
        const YValue first = TableIndex(r1, c1), last = TableIndex(r2, c2);
        YErrorStackClear();
        return YObjectSetContent(table_, &first, &last, entries.data(), 0, 0,
                                 static_cast<int>(entries.size()));
    }
    int SetVectorRange(int r1, int c1, int r2, int c2, const std::vector<std::string>& texts) {
        std::vector<YValue> values;
        for (const std::string& t : texts) values.push_back(YValueStr(t.c_str()));
        const YValue first = TableIndex(r1, c1), last = TableIndex(r2, c2);
        YErrorStackClear();
        return YObjectSetVector(table_, YA_content, &first, &last,
                                reinterpret_cast<YValueList*>(values.data()), 0,
                                static_cast<int>(values.size()));
    }
    static std::string Where(int i, int j = -1) {
        return "[" + std::to_string(i) + (j < 0 ? "" : "," + std::to_string(j)) + "]";
    }
    static std::string Axis(int a) { return a ? " columns" : " rows"; }

    PK_ID table_;
    std::mt19937 rng_;
    TableModel model_;
    int step_ = 0;
};

class TableModelTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        oldState_ = YApiSetRunState(PK_RS_Initialized); // for the content get
    }
    void TearDown() override {
        YApiSetRunState(oldState_);
        VisibleTest::TearDown();
    }
    // The table of a dialog written as a binary dialog file and read back (0 after a failure).
    PK_ID ThroughFile(PK_ID dialog) {
        const std::string path = dir_.file("model.bin");
        EXPECT_EQ(YBileWriteDump(path.c_str(), dialog, 1), 1) << ErrWin();
        const std::string bytes = dir_.read("model.bin");
        YStream* s = YStreamOpenMemory(bytes.data(), bytes.size(), YSM_DIALOG);
        const PK_ID loaded = YBileLoadBinary(s, 0);
        YStreamClose(s);
        EXPECT_NE(loaded, 0u) << ErrWin() << Log();
        if (!loaded) return 0;
        made_.push_back(loaded);
        return Find(loaded, "W.T");
    }
    TempDir dir_;
    unsigned oldState_ = 0;
};

TEST_F(TableModelTest, RandomStepsKeepTheTableAndThePlainArrayAlike) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const PK_ID dialog = Parse("dialog D" + std::to_string(seed) +
                                   "\nwindow W {\n  tablefield T { .rowcount 1000;"
                                   " .colcount 100; .rowheader 1; .colheader 1; }\n}\n");
        ASSERT_NE(dialog, 0u) << ErrWin();
        const PK_ID table = Find(dialog, "W.T");
        ModelRun run(table, seed);
        ASSERT_EQ(TableStoreDiff(table, run.model()), "");
        for (int n = 1; n <= 300; ++n) {
            const std::string what = run.Step(n);
            ASSERT_EQ(TableStoreDiff(table, run.model()), "") << "step " << n << ": " << what;
            if (n % 50 == 0) {
                ASSERT_EQ(TableContentDiff(table, run.model()), "") << "step " << n << ": " << what;
            }
        }
        const PK_ID loaded = ThroughFile(dialog);
        ASSERT_NE(loaded, 0u);
        EXPECT_EQ(TableStoreDiff(loaded, run.model()), "");
        EXPECT_EQ(TableContentDiff(loaded, run.model()), "");
    }
}

} // namespace
