// Records read into and written from application structures: every datatype a structure
// carries, fixed string fields, arrays, nested records, members that cannot be resolved,
// the run states, and nesting levels that share the request array.
#include <cstddef>
#include <cstring>
#include <string>

#include "binding/frame.h"
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/label.h"
#include "object/core/types.h"
#include "object/decl/record.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "pkvalue.h"

namespace record_copy {
// Laid out to match innerInfo: X is read from the offset of x and T from the offset of t, for the
// nested record N of R.
struct Inner {
    int32_t x;
    char* t;
};
// Read and written for the DT_index row. The round trip below checks that {2, 3} comes back with
// each half in its own 16-bit field.
struct Index {
    int16_t first, second;
};
// One member of each datatype, an array and a nested record.
struct All {
    // A typed value carrying its own datatype. The record stores 5 as an integer, so a read gives
    // back type DT_integer with v.i equal to 5.
    PK_Value any;
    uint32_t scope;
    int32_t boolean;
    char* str;
    int32_t integer;
    void* pointer;
    uint32_t cls;
    uint32_t event;
    uint32_t attribute;
    PK_Type type;         // one byte, as generated structures declare it
    uint8_t typeGuard[3]; // never written
    uint32_t enumv;
    Index index;
    uint32_t method;
    PK_ID object;
    // Its row gives 3 where the scalar rows give 0, matching the three elements of the record's
    // integer Ar[3].
    int32_t arr[3];
    // Its row is named "N" without the leading dot, has datatype DT_record, passes 2 (the number
    // of innerInfo rows) and points at innerInfo for the members.
    Inner nested;
};

// A row for a scalar member: name, datatype and offset into All, with every other field zero.
#define ROW(name, type, field)                                                                     \
    { name, type, offsetof(All, field), 0, 0, 0, nullptr }
PK_RecordInfo innerInfo[] = {
    {".X", DT_integer, offsetof(Inner, x), 0, 0, 0, nullptr},
    {".T", DT_string, offsetof(Inner, t), 0, 0, 0, nullptr},
};
// One row per member of All, in the same order as record R declares them. The calls write
// memberAttr into these global rows, so SetUp clears it before each test.
PK_RecordInfo allInfo[] = {
    ROW(".Any", DT_anyvalue, any),
    ROW(".Sc", DT_scope, scope),
    ROW(".Bo", DT_boolean, boolean),
    ROW(".St", DT_string, str),
    ROW(".In", DT_integer, integer),
    ROW(".Po", DT_pointer, pointer),
    ROW(".Cl", DT_class, cls),
    ROW(".Ev", DT_event, event),
    ROW(".At", DT_attribute, attribute),
    ROW(".Ty", DT_type, type),
    ROW(".En", DT_enum, enumv),
    ROW(".Ix", DT_index, index),
    ROW(".Me", DT_method, method),
    ROW(".Ob", DT_instance, object),
    {".Ar", DT_integer, offsetof(All, arr), 0, 3, 0, nullptr},
    {"N", DT_record, offsetof(All, nested), 2, 0, 0, innerInfo},
};
#undef ROW
// Sixteen rows: fourteen scalars, the array and the nested record.
constexpr int kAllCount = sizeof(allInfo) / sizeof(allInfo[0]);

// Record R mirrors All member by member. Record C is the target of the compact-layout test.
const char* const kDialog = "dialog D\n"
                            "window W { }\n"
                            "record R {\n"
                            "  anyvalue Any; scope Sc; boolean Bo; string St; integer In;\n"
                            "  pointer Po; class Cl; event Ev; attribute At; datatype Ty;\n"
                            "  enum En; index Ix; method Me; object Ob; integer Ar[3];\n"
                            "  record N { integer X; string T; }\n"
                            "}\n"
                            "record C { string Name; class Cl; scope Sc; integer N; }\n";

class RecordCopyTest : public ParsedDialogTest {
  protected:
    // The info tables are globals whose memberAttr a previous test may have filled. Clearing them
    // makes every test start unresolved, which the checks on memberAttr rely on.
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse(kDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        record_ = Find(dialog_, "R");
        ASSERT_NE(record_, 0u);
        // The record calls refuse in some run states (see RunStatesAndBadArguments). Initialized
        // is one they accept, and the old state is put back in TearDown.
        oldState_ = YApiSetRunState(PK_RS_Initialized);
        for (PK_RecordInfo& e : allInfo) e.memberAttr = 0;
        for (PK_RecordInfo& e : innerInfo) e.memberAttr = 0;
    }
    void TearDown() override {
        YApiSetRunState(oldState_);
        ParsedDialogTest::TearDown();
    }
    // Looks the member's label up in the dialog's module and reads it with PK_GetValue. v starts
    // zeroed, so a failed read shows as zeros.
    PK_Value Member(PK_ID object, const char* name) {
        PK_Value v{};
        PK_GetValue(object, YLabelLookup(YIdModuleObject(dialog_), name), 0, &v, 0);
        return v;
    }
    PK_ID dialog_ = 0, record_ = 0;
    unsigned oldState_ = 0;
};

// Gives every member a distinct value, so a member that is skipped or lands in the wrong field
// shows up. The pointer value is only compared, never followed.
All Filled(PK_ID window) {
    All in{};
    in.any = PkInt(5);
    in.scope = 2;
    in.boolean = 1;
    in.str = const_cast<char*>("hello");
    in.integer = -7;
    in.pointer = reinterpret_cast<void*>(uintptr_t{0x1234});
    in.cls = YWindowClassRec.code;
    in.event = 3;
    in.attribute = YA_visible;
    in.type = DT_integer;
    in.enumv = 4;
    in.index = {2, 3};
    in.method = 1;
    in.object = window;
    in.arr[0] = 10;
    in.arr[1] = 20;
    in.arr[2] = 30;
    in.nested.x = 77;
    in.nested.t = const_cast<char*>("inner");
    return in;
}

TEST_F(RecordCopyTest, EveryDatatypeRoundTrips) {
    All in = Filled(Find(dialog_, "W"));
    ASSERT_EQ(PK_SetRecord(record_, &in, allInfo, kAllCount, 0), 1) << ErrWin();
    // The record holds what the structure said.
    EXPECT_EQ(Member(record_, "In").v.i, -7);
    EXPECT_STREQ(Member(record_, "St").v.s, "hello");
    EXPECT_EQ(Member(Find(dialog_, "R.N"), "X").v.i, 77);
    All out{};
    // The structure declares type as one byte. Filling the next three bytes with 0xAA and checking
    // them afterwards shows that the read writes only that byte.
    std::memset(out.typeGuard, 0xAA, sizeof out.typeGuard);
    ASSERT_EQ(PK_GetRecord(record_, &out, allInfo, kAllCount, 0), 1) << ErrWin();
    for (uint8_t b : out.typeGuard) EXPECT_EQ(b, 0xAA);
    EXPECT_EQ(out.any.type, DT_integer);
    EXPECT_EQ(out.any.v.i, 5);
    EXPECT_EQ(out.scope, in.scope);
    EXPECT_EQ(out.boolean, 1);
    ASSERT_NE(out.str, nullptr);
    EXPECT_STREQ(out.str, "hello");
    EXPECT_EQ(out.integer, -7);
    EXPECT_EQ(out.pointer, in.pointer);
    EXPECT_EQ(out.cls, in.cls);
    EXPECT_EQ(out.event, in.event);
    EXPECT_EQ(out.attribute, in.attribute);
    EXPECT_EQ(out.type, in.type);
    EXPECT_EQ(out.enumv, in.enumv);
    EXPECT_EQ(out.index.first, 2);
    EXPECT_EQ(out.index.second, 3);
    EXPECT_EQ(out.method, in.method);
    EXPECT_EQ(out.object, in.object);
    EXPECT_EQ(out.arr[0], 10);
    EXPECT_EQ(out.arr[1], 20);
    EXPECT_EQ(out.arr[2], 30);
    EXPECT_EQ(out.nested.x, 77);
    ASSERT_NE(out.nested.t, nullptr);
    EXPECT_STREQ(out.nested.t, "inner");
    // The members are resolved once and kept in the table.
    for (const PK_RecordInfo& e : allInfo) {
        // The nested record's row is left out of this check; only the scalar and array rows must
        // have been resolved.
        if (e.datatype != DT_record) {
            EXPECT_NE(e.memberAttr, 0u) << e.name;
        }
    }
}

// Strings a read hands out stay valid until the next read without PKF_DontFreeLastStrings:
// that read takes their place again, so repeated reads do not pile strings up; with the
// option the earlier strings stay.
TEST_F(RecordCopyTest, ReadStringsLastUntilTheNextReadThatFreesThem) {
    All in = Filled(Find(dialog_, "W"));
    ASSERT_EQ(PK_SetRecord(record_, &in, allInfo, kAllCount, 0), 1) << ErrWin();
    // The first read frees nothing of its own. The second keeps the first read's strings, so its
    // string is a different one and first.str is still readable. The third, without the option,
    // hands out its string at first's address.
    All first{}, kept{}, again{};
    ASSERT_EQ(PK_GetRecord(record_, &first, allInfo, kAllCount, 0), 1) << ErrWin();
    ASSERT_EQ(PK_GetRecord(record_, &kept, allInfo, kAllCount, PKF_DontFreeLastStrings), 1);
    EXPECT_NE(kept.str, first.str);
    EXPECT_STREQ(first.str, "hello");
    ASSERT_EQ(PK_GetRecord(record_, &again, allInfo, kAllCount, 0), 1) << ErrWin();
    EXPECT_EQ(again.str, first.str);
    EXPECT_STREQ(again.str, "hello");
}

// The compact layout: strings in fixed fields (cut and terminated on a read, read up to the
// field's end without a zero on a write), classes and scopes in two bytes.
struct Compact {
    // The row gives sizeof(Compact::name), which is 6, as the field's length.
    char name[6];
    uint16_t cls;
    uint16_t scope;
    // Sits between scope and n. Its bytes must survive both calls, so neither the two-byte scope
    // nor the name field may spill into it.
    char guard[2];
    int32_t n;
};
TEST_F(RecordCopyTest, CompactFieldsNeverReachPastTheirLength) {
    PK_ID record = Find(dialog_, "C");
    PK_RecordInfo info[] = {
        {".Name", DT_string, offsetof(Compact, name), sizeof(Compact::name), 0, 0, nullptr},
        {".Cl", DT_class, offsetof(Compact, cls), 0, 0, 0, nullptr},
        {".Sc", DT_scope, offsetof(Compact, scope), 0, 0, 0, nullptr},
        {".N", DT_integer, offsetof(Compact, n), 0, 0, 0, nullptr},
    };
    Compact in;
    // Six characters with no terminator. The write reads exactly six bytes and the record holds
    // "abcdef".
    std::memcpy(in.name, "abcdef", 6); // no zero
    in.cls = YWindowClassRec.code;
    in.scope = 2;
    std::memcpy(in.guard, "!!", 2);
    in.n = 9;
    // YREC_COMPACT is the flag under which cls and scope are moved as the two-byte fields of this
    // structure.
    ASSERT_EQ(PK_SetRecord(record, &in, info, 4, YREC_COMPACT), 1) << ErrWin();
    EXPECT_STREQ(Member(record, "Name").v.s, "abcdef");
    EXPECT_EQ(Member(record, "Cl").v.u, YWindowClassRec.code);

    // A value longer than the field is set directly on the record, so the read has to cut it. Five
    // characters plus a zero fill the six bytes: "a muc".
    PK_Value longer = PkStr("a much longer name");
    ASSERT_EQ(PK_SetValue(record, YLabelLookup(YIdModuleObject(dialog_), "Name"), 0, &longer, 0),
              1);
    Compact out;
    // Filling with 0x55 makes any byte the read leaves alone recognisable, as the guard check
    // shows.
    std::memset(&out, 0x55, sizeof out);
    ASSERT_EQ(PK_GetRecord(record, &out, info, 4, YREC_COMPACT), 1) << ErrWin();
    EXPECT_EQ(std::string(out.name, 6), std::string("a muc\0", 6));
    EXPECT_EQ(out.cls, YWindowClassRec.code);
    EXPECT_EQ(out.scope, 2);
    EXPECT_EQ(std::string(out.guard, 2), "\x55\x55");
    EXPECT_EQ(out.n, 9);
}

// A member that cannot be resolved fails the call; the members around it are transferred.
TEST_F(RecordCopyTest, UnresolvableMemberAnswersZeroAndTheOthersMove) {
    // The info rows below give the offsets 0, 4 and 8 by hand, matching the three int32 fields.
    struct {
        int32_t a;
        int32_t none;
        int32_t b;
    } in{11, 12, 13}, out{};
    PK_RecordInfo info[] = {
        {".In", DT_integer, 0, 0, 0, 0, nullptr},
        {".Nope", DT_integer, 4, 0, 0, 0, nullptr},
        {".Bo", DT_boolean, 8, 0, 0, 0, nullptr},
    };
    // b feeds the boolean member Bo, so it is set to 1.
    in.b = 1;
    // The call answers 0 because of .Nope, yet In and Bo are still written, as the next two checks
    // show.
    EXPECT_EQ(PK_SetRecord(record_, &in, info, 3, 0), 0);
    EXPECT_EQ(Member(record_, "In").v.i, 11);
    EXPECT_EQ(Member(record_, "Bo").v.i, 1);
    // The unresolved row keeps memberAttr at 0. Only resolved members are entered in the table.
    EXPECT_EQ(info[1].memberAttr, 0u);
    EXPECT_EQ(PK_GetRecord(record_, &out, info, 3, 0), 0);
    EXPECT_EQ(out.a, 11);
    // Nothing is read for the unresolved member, so the zero from out{} stays.
    EXPECT_EQ(out.none, 0);
    EXPECT_EQ(out.b, 1);
}

// The outer level's requests are done with before a nested record (with more members than
// the outer one, so the shared array grows) is read or written.
TEST_F(RecordCopyTest, NestedLevelsDoNotDisturbTheOuterRequests) {
    // Q has five members against O's three, so a level that reuses the outer level's request space
    // has to make room for more.
    PK_ID deep = Parse("dialog E\n"
                       "record O { integer A; record Q { integer P1; integer P2; integer P3;\n"
                       "  integer P4; integer P5; } integer B; }\n");
    ASSERT_NE(deep, 0u) << ErrWin();
    struct Q {
        int32_t p[5];
    };
    struct O {
        int32_t a;
        Q q;
        int32_t b;
    } in{1, {{2, 3, 4, 5, 6}}, 7}, out{};
    PK_RecordInfo qInfo[5];
    const char* names[] = {".P1", ".P2", ".P3", ".P4", ".P5"};
    for (int k = 0; k < 5; ++k)
        qInfo[k] = {names[k], DT_integer, static_cast<uint16_t>(4 * k), 0, 0, 0, nullptr};
    PK_RecordInfo oInfo[] = {
        {".A", DT_integer, offsetof(O, a), 0, 0, 0, nullptr},
        {"Q", DT_record, offsetof(O, q), 5, 0, 0, qInfo},
        {".B", DT_integer, offsetof(O, b), 0, 0, 0, nullptr},
    };
    PK_ID outer = Find(deep, "O");
    ASSERT_EQ(PK_SetRecord(outer, &in, oInfo, 3, 0), 1) << ErrWin();
    ASSERT_EQ(PK_GetRecord(outer, &out, oInfo, 3, 0), 1) << ErrWin();
    EXPECT_EQ(out.a, 1);
    EXPECT_EQ(out.b, 7);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(out.q.p[k], k + 2) << k;
}

// Outside states 2, 3, 4 and 6 the calls refuse with WrongRunState and keep the error stack.
TEST_F(RecordCopyTest, RunStatesAndBadArguments) {
    All out{};
    const struct {
        unsigned state;
        int answer;
    } states[] = {{PK_RS_Booted, 0},         {PK_RS_Initialized, 1},    {PK_RS_MainLoop, 1},
                  {PK_RS_SysMessageLoop, 1}, {PK_RS_FormatFunction, 0}, {PK_RS_InputHandler, 1},
                  {PK_RS_ShutDown, 0}};
    for (const auto& s : states) {
        YApiSetRunState(s.state);
        YErrorStackClear();
        // Pushes an error before the calls. A refusal must leave it on the stack under
        // WrongRunState, hence the count of at least 2.
        YErrorRaiseCode(26, "t", 1, 0);
        // Zero rows: in an accepted state there is nothing to transfer and the call answers 1.
        EXPECT_EQ(PK_GetRecord(record_, &out, innerInfo, 0, 0), s.answer) << s.state;
        EXPECT_EQ(PK_SetRecord(record_, &out, innerInfo, 0, 0), s.answer) << s.state;
        if (!s.answer) {
            EXPECT_EQ(TopErrorCode(), YErrorCode(YE_WrongRunState, YSEV_E)) << s.state;
            EXPECT_GE(YErrorStackCount(), 2) << s.state;
        }
    }
    YApiSetRunState(PK_RS_Initialized);
    // W is a window, not a record, so the call answers 0 with InvObjID.
    EXPECT_EQ(PK_GetRecord(Find(dialog_, "W"), &out, allInfo, 1, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
    // A null structure, a null table with a non-zero count, or a negative count each make the call
    // answer 0.
    EXPECT_EQ(PK_GetRecord(record_, nullptr, allInfo, 1, 0), 0);
    EXPECT_EQ(PK_SetRecord(record_, &out, nullptr, 2, 0), 0);
    EXPECT_EQ(PK_SetRecord(record_, &out, allInfo, -1, 0), 0);
}
} // namespace record_copy
