// Fuzz target for table fields: the input is a script of table operations, each a byte that
// picks the operation followed by the bytes of its arguments: cell and line sets and resets
// with any index, content and vector sets with any range, count, options and datatype, the
// methods with any arguments, table-wide sets (direction, selection style, counts, headers,
// first lines) and small reads. They go to a table, to a model table or to that model's
// instance. After every step the cell storage of all three must keep its invariants
// (tests/object/items/tablecheck.h); after the input the dialog is deleted, and no module may
// be left.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file/runenv.h"
#include "file/script/parser.h"
#include "fuzz_frame.h"
#include "object/core/names.h"
#include "object/items/tablefield.h"
#include "tests/object/items/tablecheck.h"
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
    for (int steps = 0; in.more() && steps < 64; ++steps) {
        Step(in, tables[in.next() % 3]);
        Check(tables[0], "T");
        Check(tables[1], "Grid");
        Check(tables[2], "G");
    }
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
