// Fuzz target for table fields: the input is a script of table operations, each a byte that
// picks the operation followed by the bytes of its arguments: cell and line sets and resets
// with any index, content and vector sets with any range, count, options and datatype, the
// methods with any arguments, table-wide sets (direction, selection style, counts, headers,
// first lines) and small reads. They go to a table, to a model table or to that model's
// instance. The table and the instance also have a window state of their own, as a shown
// table has, and window steps: layouts of any size, scrolling with any bar code and position,
// focus moves, clicks, Space and selection on any cell, hit tests at any point, line drags.
// After every step the cell storage of all three must keep its invariants
// (tests/object/items/tablecheck.h), and the two shown tables, laid out again with their bars
// set, must keep their positions within their counts: the first lines, the focus cell, the
// bars' ranges and the regions. After the input the dialog is deleted, and no module may be
// left.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file/runenv.h"
#include "format/script/parser.h"
#include "fuzz_frame.h"
#include "object/core/names.h"
#include "object/items/tablefield.h"
#include "tests/object/items/tablecheck.h"
#include "wsi/items/itable.h"
#include "wsiheadless/headless.h"

namespace {

constexpr const char kGrid[] = "dialog F\n"
                               "model tablefield Grid { .rowcount 4; .colcount 3;\n"
                               "  .content[1,1] \"m\"; .colwidth[2] 20; }\n"
                               "window W {\n"
                               "  tablefield T { .rowcount 6; .colcount 5; .rowheader 1;\n"
                               "    .colheader 1; .content[2,2] \"t\"; }\n"
                               "  Grid G { .content[2,1] \"g\"; }\n"
                               "}\n";

// The input read a byte at a time; 0 once it is used up.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
    bool more() const { return at_ < end_; }
    uint8_t next() { return at_ < end_ ? *at_++ : 0; }
    template <typename T, size_t N>
    T pick(const T (&choices)[N]) {
        return choices[next() % N];
    }
    // Mostly small numbers, now and then one at an edge.
    int32_t number() {
        static const int32_t edges[] = {-1,    0,     1,     255,    256,       32767,
                                        32768, 65535, 65536, -32768, INT32_MAX, INT32_MIN,
                                        1000,  2,     3,     4};
        const uint8_t b = next();
        return b < 200 ? b % 14 - 2 : edges[b % 16];
    }

  private:
    const uint8_t* at_;
    const uint8_t* end_;
};

PK_Value IntValue(int32_t i, PK_Type type = DT_integer) {
    PK_Value v{};
    v.type = type;
    v.v.i = i;
    return v;
}

// An index: void, an integer or a cell.
PK_Value Index(Bytes& in) {
    switch (in.next() % 4) {
    case 0: return PK_Value{};
    case 1: return IntValue(in.number());
    default: {
        PK_Value v = IntValue(0, DT_index);
        v.v.index = {static_cast<int16_t>(in.number()), static_cast<int16_t>(in.number())};
        return v;
    }
    }
}

// A value of some datatype; strings point into `texts`, which must outlive it.
PK_Value Value(Bytes& in, std::vector<std::string>& texts) {
    switch (in.next() % 5) {
    case 0: return PK_Value{};
    case 1: return IntValue(in.number());
    case 2: return IntValue(in.next() & 1, DT_boolean);
    case 3: return IntValue(in.number(), DT_enum);
    default: {
        texts.push_back(std::string(in.next() % 8, 'x') + std::to_string(in.number()));
        PK_Value v{};
        v.type = DT_string;
        v.v.s = texts.back().data();
        return v;
    }
    }
}

const PK_Attribute kCellAttrs[] = {YA_content,     YA_field,    YA_active,   YA_sensitive,
                                   YA_fieldactive, YA_maxchars, YA_userdata, YA_format};
const PK_Attribute kLineAttrs[] = {
    YA_rowheight,    YA_colwidth,   YA_rowlinewidth, YA_collinewidth, YA_rowalignment,
    YA_colalignment, YA_rowvisible, YA_colvisible,   YA_rowsizeable,  YA_colsizeable};
const PK_Attribute kTableAttrs[] = {YA_direction, YA_selstyle,  YA_rowcount, YA_colcount,
                                    YA_rowheader, YA_colheader, YA_rowfirst, YA_colfirst,
                                    YA_multisel,  YA_selection};

PK_Value* Ptr(PK_Value& v) {
    return v.type ? &v : nullptr;
}

void SetOrReset(Bytes& in, PK_ID table, PK_Attribute attr) {
    std::vector<std::string> texts;
    PK_Value index = Index(in);
    if (in.next() & 1) {
        PK_Value value = Value(in, texts);
        PK_SetValueIndex(table, attr, Ptr(index), &value, 0);
    } else {
        PK_ResetValueIndex(table, attr, Ptr(index), 0);
    }
}

void ContentSet(Bytes& in, PK_ID table) {
    static const unsigned options[] = {0, 0x1, 0x40, 0x80, 0x100, 0x200, 0x241, 0x380};
    PK_Value first = Index(in), last = Index(in);
    std::vector<std::string> texts(in.next() % 17);
    std::vector<PK_ContentEntry> entries(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        texts[k] = "c" + std::to_string(in.number());
        entries[k].string = in.next() % 8 ? texts[k].data() : nullptr;
        entries[k].flags = in.next() % 4;
        entries[k].type = in.pick({DT_void, DT_integer, DT_string, DT_boolean});
        entries[k].userdata.s = entries[k].type == DT_string ? texts[k].data() : nullptr;
    }
    PK_SetContent(table, Ptr(first), Ptr(last), entries.data(), static_cast<int>(entries.size()),
                  in.pick(options));
}

void VectorSet(Bytes& in, PK_ID table) {
    static const PK_Attribute attrs[] = {YA_content,    YA_field,      YA_active,      YA_sensitive,
                                         YA_maxchars,   YA_userdata,   YA_rowheight,   YA_colwidth,
                                         YA_colvisible, YA_contentvec, YA_fieldactive, YA_format};
    const PK_Attribute attr = in.pick(attrs);
    PK_Value first = Index(in), last = Index(in);
    const PK_Type type = in.pick({DT_string, DT_integer, DT_boolean, DT_anyvalue});
    const size_t n = in.next() % 17;
    std::vector<std::string> texts;
    texts.reserve(2 * n);
    std::vector<PK_Value> values(n);
    std::vector<PK_Payload> words(n);
    for (size_t k = 0; k < n; ++k) {
        values[k] = Value(in, texts);
        words[k].p = nullptr;
        words[k].i = in.number();
        if (type == DT_string) words[k].s = texts.emplace_back("v" + std::to_string(k)).data();
    }
    PK_VectorValue vec{type, static_cast<uint32_t>(n),
                       type == DT_anyvalue ? static_cast<void*>(values.data()) : words.data()};
    PK_SetVectorValue(table, attr, Ptr(first), Ptr(last), &vec, in.next() & 1);
}

void Method(Bytes& in, PK_ID table) {
    const PK_Method method = in.pick({YMETH_insert, YMETH_delete, YMETH_clear, YMETH_exchange,
                                      YMETH_move, YMETH_insert, YMETH_delete, YMETH_exchange});
    std::vector<std::string> texts;
    std::vector<PK_Value> args(in.next() % 5);
    for (PK_Value& arg : args) arg = in.next() % 4 ? IntValue(in.number()) : Value(in, texts);
    PK_Value result{};
    PK_CallMethod(table, method, static_cast<int>(args.size()), args.data(), &result, 0);
}

// Reads of a small range only: the counts may be 65,535 each.
void Read(Bytes& in, PK_ID table) {
    PK_Value first = IntValue(0, DT_index), last = IntValue(0, DT_index);
    first.v.index = {static_cast<int16_t>(in.next() % 8), static_cast<int16_t>(in.next() % 8)};
    last.v.index = {static_cast<int16_t>(in.next() % 8), static_cast<int16_t>(in.next() % 8)};
    PK_ContentEntry* entries = nullptr;
    int count = 0;
    if (PK_GetContent(table, &first, &last, &entries, &count, in.next() % 2 ? 0x200 : 0x40))
        PK_FreeContent(entries, 0);
    PK_VectorValue* got = nullptr;
    if (PK_GetVectorValue(table, in.pick(kCellAttrs), &first, &last, &got, 0))
        PK_FreeVectorValue(got, 0);
    PK_Value value{};
    PK_GetValueIndex(table, in.pick(kCellAttrs), &first, &value, 0);
}

void Step(Bytes& in, PK_ID table) {
    switch (in.next() % 8) {
    case 0:
    case 1: SetOrReset(in, table, in.pick(kCellAttrs)); break;
    case 2: SetOrReset(in, table, in.pick(kLineAttrs)); break;
    case 3: ContentSet(in, table); break;
    case 4: VectorSet(in, table); break;
    case 5: Method(in, table); break;
    case 6: SetOrReset(in, table, in.pick(kTableAttrs)); break;
    default: Read(in, table); break;
    }
}

// --- window steps -------------------------------------------------------------------------

void Fail(const char* name, const std::string& fault) {
    std::fprintf(stderr, "table %s: %s\n", name, fault.c_str());
    __builtin_trap();
}

// A shown table: its object and the window state the window side would keep for it.
struct Shown {
    PK_ID id;
    const char* name;
    int32_t width = 200, height = 150; // the client size of the last layout
};

void* Object(const Shown& t) {
    return YObjectPeek(t.id);
}
YTablefieldPart& Part(const Shown& t) {
    return *YTablefieldPartOf(Object(t));
}
YiTableState* State(const Shown& t) {
    return YiTableStateOf(Object(t));
}

bool MakeState(const Shown& t, uintptr_t window) {
    if (!YiTableStateMake(Object(t))) return false;
    YiTableState* state = State(t);
    state->window = window;
    state->bars[0] = window + 1;
    state->bars[1] = window + 2;
    return true;
}

// A line of an axis: mostly one near the header, the first visible line, the focus or the
// end, sometimes any number.
uint16_t Line(Bytes& in, const Shown& t, int axis) {
    const uint8_t pick = in.next() % 12;
    if (pick >= 10) return static_cast<uint16_t>(in.number());
    const YTableAxis& a = Part(t).store.axis[axis];
    const int32_t near[] = {0,       1,       a.header,    a.header + 1, a.first,
                            a.focus, a.count, a.count + 1, a.first + 1,  a.count - 1};
    return static_cast<uint16_t>(near[pick]);
}

int32_t Coord(Bytes& in) {
    static const int32_t edges[] = {0, 1, 5, 20, 50, 100, 199, 400, -1, -100, 32767, -32768};
    const uint8_t b = in.next();
    return b < 128 ? b * 3 : edges[b % 12];
}

// What a window does after the counts, headers or lines changed: the marks cleared, the
// layout and both bars made again.
void Relayout(Shown& t) {
    YiTableState* state = State(t);
    if (!state) return;
    state->flags &= ~uint16_t{YITS_LINEMARKS};
    YiTableLayout(Object(t), state, t.width, t.height);
    YiTableSetBar(Object(t), state, YI_TROWS);
    YiTableSetBar(Object(t), state, YI_TCOLS);
}

// A paint of a clip box anywhere: every cell handed over has a text and lies where the screen
// takes it; the resize zones are made again (the grid-line drags start on them).
void Paint(Bytes& in, const Shown& t) {
    struct Seen {
        const char* name;
        int cells = 0;
    } seen{t.name};
    const auto cell = [](void* ctx, const YiTableCellPaint& c) {
        auto* s = static_cast<Seen*>(ctx);
        const YiTableRect& r = c.rect;
        if (!c.text || r.left > r.right || r.top > r.bottom || r.left < -YI_TCOORD ||
            r.right > YI_TCOORD || r.top < -YI_TCOORD || r.bottom > YI_TCOORD)
            Fail(s->name, "a cell was painted without a text or off the screen's coordinates");
        ++s->cells;
    };
    const YiTablePainter painter{&seen, [](void*, const YiTableRect&) {}, cell,
                                 [](void*, const YiTableRect&) {}};
    YiTableRect clip{Coord(in), Coord(in), 0, 0};
    clip.right = clip.left + Coord(in);
    clip.bottom = clip.top + Coord(in);
    YiTablePaint(Object(t), State(t), clip, painter);
}

// One of the input messages the window procedure hands over, with any keys, buttons and
// points.
void Input(Bytes& in, const Shown& t) {
    enum : uint32_t {
        kKeyDown = 0x100,
        kChar = 0x102,
        kMouseMove = 0x200,
        kButtonDown = 0x201,
        kButtonUp = 0x202,
        kDoubleClick = 0x203,
        kCancelMode = 0x1F,
        kCaptureChanged = 0x215,
        kHitTest = 0x84,
        kDestroy = 0x2,
    };
    static const uint32_t messages[] = {kKeyDown,    kKeyDown,        kChar,       kMouseMove,
                                        kButtonDown, kButtonUp,       kButtonDown, kDoubleClick,
                                        kCancelMode, kCaptureChanged, kHitTest,    kDestroy};
    // Page Up and Down, End, Home, the arrows, Enter, Space, Backspace, Delete, Tab, a letter
    // and a digit; for WM_CHAR the same codes are characters.
    static const uintptr_t keys[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                                     0x0D, 0x20, 0x08, 0x2E, 0x09, 'A',  '5',  0xFF};
    YiMsg m{};
    m.window = State(t)->window;
    m.message = in.pick(messages);
    if (m.message == kKeyDown || m.message == kChar) {
        m.wParam = in.pick(keys);
        m.lParam = in.number();
    } else {
        const int32_t x = Coord(in), y = Coord(in);
        m.wParam = in.next() & 0x1F; // the mouse keys and buttons
        m.lParam = static_cast<intptr_t>(static_cast<uint32_t>(y & 0xFFFF) << 16 |
                                         static_cast<uint32_t>(x & 0xFFFF));
    }
    if (in.next() % 16 == 0) m.window = 0x999; // a message for another window
    intptr_t result = 0;
    YiTableInput(Object(t), State(t), m, &result);
}

void WindowStep(Bytes& in, Shown& t) {
    static const int32_t sizes[][2] = {{0, 0},     {1, 1},         {50, 40},    {200, 150},
                                       {640, 480}, {32767, 32767}, {32767, 20}, {20, 32767},
                                       {-5, -5},   {65535, 65535}};
    // The bar's codes, the relative one and two that no bar sends.
    static const int codes[] = {YI_TSB_LINEUP,
                                YI_TSB_LINEDOWN,
                                YI_TSB_PAGEUP,
                                YI_TSB_PAGEDOWN,
                                YI_TSB_THUMBPOSITION,
                                YI_TSB_THUMBTRACK,
                                YI_TSB_TOP,
                                YI_TSB_BOTTOM,
                                YI_TSB_ENDSCROLL,
                                YI_TSB_BY,
                                -1,
                                99};
    void* table = Object(t);
    YiTableState* state = State(t);
    if (!table || !state) return;
    const int op = in.next() % 12;
    switch (op) {
    case 0: {
        const auto& size = sizes[in.next() % 10];
        t.width = size[0];
        t.height = size[1];
        YiTableLayout(table, state, t.width, t.height);
        break;
    }
    case 1: {
        const int code = in.pick(codes), pos = in.number();
        const uint8_t how = in.next();
        YiTableScroll(table, code, pos, how & 1, how & 2);
        break;
    }
    case 2: {
        const uint16_t row = Line(in, t, YI_TROWS), col = Line(in, t, YI_TCOLS);
        const uint8_t how = in.next();
        const auto bound = static_cast<uint16_t>(how / 8 % 3);
        switch (how % 4) {
        case 0: YiTableCellRight(table, row, col, how & 4, true); break;
        case 1: YiTableCellDown(table, row, col, how & 4, true); break;
        case 2: YiTableCellLeft(table, row, col, bound, true); break;
        default: YiTableCellUp(table, row, col, bound, true); break;
        }
        break;
    }
    case 3: YiTableGotoEdge(table, in.next() % 6); break;
    case 4:
    case 5: {
        const uint16_t row = Line(in, t, YI_TROWS), col = Line(in, t, YI_TCOLS);
        if (op == 4)
            YiTableGotoCell(table, row, col);
        else
            YiTableSetFocusCell(table, row, col, in.next() & 1);
        break;
    }
    case 6: {
        const uint16_t row = Line(in, t, YI_TROWS), col = Line(in, t, YI_TCOLS);
        const uint8_t keys = in.next();
        YiTableSelect(table, row, col, keys & 1, keys & 2, keys & 4);
        break;
    }
    case 7: {
        const int32_t x = Coord(in), y = Coord(in);
        YiTableMark cell{};
        YiTableRect rect{};
        const YTableStore& s = Part(t).store;
        if (YiTablePointToCell(table, state, x, y, &cell, &rect) &&
            (cell.row < 1 || cell.row > s.axis[YI_TROWS].count || cell.col < 1 ||
             cell.col > s.axis[YI_TCOLS].count))
            Fail(t.name, "a point hit cell [" + std::to_string(cell.row) + "," +
                             std::to_string(cell.col) + "] outside the counts");
        const int32_t zone = YiTableHitBorder(state, x, y);
        if (zone != -1 && ((zone & 0xFFFF) > s.axis[YI_TROWS].count ||
                           (zone >> 16 & 0xFFFF) > s.axis[YI_TCOLS].count))
            Fail(t.name, "a point hit the zone of a line outside the counts");
        break;
    }
    case 8: state->flags ^= YITS_FOCUS; break;
    case 9: Input(in, t); break;
    case 10: Paint(in, t); break;
    default: {
        const int axis = in.next() & 1;
        const uint16_t line = Line(in, t, axis);
        YiTableDragSize(table, axis, line, in.number());
        break;
    }
    }
}

std::string Within(const char* what, const YiTableRect& r, const YiTableRect& outer) {
    if (r.left > r.right || r.top > r.bottom) return std::string(what) + " is turned inside out";
    if (r.left < outer.left || r.top < outer.top || r.right > outer.right ||
        r.bottom > outer.bottom)
        return std::string(what) + " lies outside its frame";
    return {};
}

// The positions of a shown table after its layout and bars: first lines and the focus within
// the counts, the regions inside the frame, the bars' ranges within the
// lines.
void CheckShown(const Shown& t) {
    const YiTableState* state = State(t);
    if (!state) return;
    const YTableStore& s = Part(t).store;
    for (int axis = 0; axis < 2; ++axis) {
        const YTableAxis& a = s.axis[axis];
        const std::string which = axis == YI_TROWS ? "rows" : "columns";
        const int header = std::min(a.header, a.count);
        if (a.focus > a.count) Fail(t.name, which + ": the focus line is past the count");
        if (a.count > header && (a.first <= header || a.first > a.count))
            Fail(t.name, which + ": the first visible line " + std::to_string(a.first) +
                             " is outside " + std::to_string(header + 1) + ".." +
                             std::to_string(a.count));
    }
    for (const YiHeadlessTableCall& c : YiHeadlessTableCalls()) {
        if (c.what != "setBar" || (c.window != state->bars[0] && c.window != state->bars[1]))
            continue;
        const int axis = c.window == state->bars[0] ? YI_TROWS : YI_TCOLS;
        // Without data lines the range is the one line after the headers.
        const YTableAxis& a = s.axis[axis];
        const int end = std::max<int>(a.count, std::min(a.header, a.count) + 1);
        if (c.a < 1 || c.a > c.c || c.c > c.b || c.b > end)
            Fail(t.name, "a bar got the range " + std::to_string(c.a) + ".." + std::to_string(c.b) +
                             " at " + std::to_string(c.c) + " for " + std::to_string(a.count) +
                             " lines");
    }
    const YiTableRect limit{-YI_TCOORD, -YI_TCOORD, YI_TCOORD, YI_TCOORD};
    std::string fault = Within("the client", state->client, limit);
    // A client smaller than the frame leaves an empty frame at its inner edge.
    if (fault.empty()) fault = Within("the frame", state->frame, limit);
    const YiTableRect* regions[] = {&state->corner, &state->headRows, &state->headCols,
                                    &state->data};
    for (const YiTableRect* r : regions)
        if (fault.empty()) fault = Within("a region", *r, state->frame);
    if (!fault.empty()) Fail(t.name, fault);
}

void Check(PK_ID table, const char* name) {
    YTableStore* store = &static_cast<YTablefieldRecord*>(YObjectPeek(table))->table.store;
    const std::string fault = YTableCheck(store);
    if (fault.empty()) return;
    std::fprintf(stderr, "table %s: %s\n", name, fault.c_str());
    __builtin_trap();
}

void Run(Bytes& in) {
    YStream* text = YStreamOpenMemory(kGrid, sizeof kGrid - 1, YSM_TEXT);
    const PK_ID dialog = YParseStream(text, "grid.dlg", 0, 0, 0, YPARSE_DIALOG);
    YStreamClose(text);
    if (!dialog) __builtin_trap();
    const PK_ID tables[3] = {PK_DialogPathToID(dialog, 0, "W.T"),
                             PK_DialogPathToID(dialog, 0, "Grid"),
                             PK_DialogPathToID(dialog, 0, "W.G")};
    if (!tables[0] || !tables[1] || !tables[2]) __builtin_trap();
    Shown shown[2] = {{tables[0], "T"}, {tables[2], "G"}};
    if (!MakeState(shown[0], 0x100) || !MakeState(shown[1], 0x200)) __builtin_trap();
    for (Shown& t : shown) Relayout(t);
    for (int steps = 0; in.more() && steps < 64; ++steps) {
        YiHeadlessTableCalls().clear();
        const uint8_t pick = in.next();
        if (pick >= 0xC0) {
            WindowStep(in, shown[pick & 1]);
        } else {
            Step(in, tables[pick % 3]);
            for (Shown& t : shown) Relayout(t);
        }
        Check(tables[0], "T");
        Check(tables[1], "Grid");
        Check(tables[2], "G");
        for (const Shown& t : shown) CheckShown(t);
    }
    // The windows go: a drag or a tracked click ends with them.
    for (const Shown& t : shown) {
        intptr_t result = 0;
        YiTableInput(Object(t), State(t), YiMsg{State(t)->window, 0x2, 0, 0}, &result);
        YiTableStateFree(Object(t));
    }
    YiHeadlessTable().captured = 0;
    YObjectDelete(dialog, 0, 1, 0, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        YClassInit();
        YiHeadlessReset();
        YApiSetRunState(PK_RS_Initialized);
        return true;
    }();
    (void)ready;
    Bytes in(data, size);
    YFuzzCaptured([&] { Run(in); });
    if (YModuleCount() != 0) __builtin_trap();
    return 0;
}
