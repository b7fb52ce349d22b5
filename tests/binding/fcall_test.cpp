// Plain application functions: the words each datatype becomes, what output-only parameters
// hold before the call, the answer's conversion, the routing by language and binding, and
// the call's trace lines.
#include <cstring>
#include <utility>

#include "fcallfix.h"

namespace {

using W = uintptr_t;

// What a parameter's word is made of.
enum class WordIs { Payload, ValueAddress, PayloadAddress, Refused };

// direction is 1 for input, 2 for output only and 3 for both; preparedType 0 means nothing is
// checked after the call.
struct MarshalRow {
    PK_Type type;
    uint8_t direction;
    YValue given;
    WordIs word;
    PK_Type preparedType; // output only: the datatype and word set before the call
    uint32_t preparedWord;
};

YValue Value(PK_Type type, uint32_t word) {
    YValue v;
    YValueSetWord(&v, type, word);
    return v;
}

class FcallInvoke : public FcallTest {};

TEST_F(FcallInvoke, EachDatatypeBecomesItsWord) {
    static char text[] = "abc";
    YValue pointer;
    pointer.type = DT_pointer;
    // Pointer and string payloads are whole addresses, set directly rather than through a 32-bit
    // word.
    pointer.v.p = &entryLog;
    YValue index;
    index.type = DT_index;
    index.v.idx = {2, 3};
    const MarshalRow rows[] = {
        {DT_anyvalue, 1, Value(DT_integer, 5), WordIs::ValueAddress, 0, 0},
        {DT_anyvalue, 2, Value(DT_integer, 5), WordIs::ValueAddress, DT_void, 0},
        {DT_scope, 1, Value(DT_scope, 3), WordIs::Payload, 0, 0},
        {DT_scope, 2, Value(DT_scope, 3), WordIs::Refused, 0, 0},
        {DT_boolean, 1, Value(DT_boolean, 1), WordIs::Payload, 0, 0},
        {DT_boolean, 3, Value(DT_boolean, 1), WordIs::PayloadAddress, 0, 0},
        {DT_boolean, 2, Value(DT_boolean, 1), WordIs::PayloadAddress, DT_boolean, 0},
        {DT_string, 1, YValueStr(text), WordIs::Payload, 0, 0},
        {DT_string, 3, YValueStr(text), WordIs::PayloadAddress, 0, 0},
        {DT_string, 2, YValueStr(text), WordIs::PayloadAddress, DT_string, 0},
        {DT_integer, 1, Value(DT_integer, 0xFFFFFFFE), WordIs::Payload, 0, 0},
        {DT_integer, 2, Value(DT_integer, 9), WordIs::PayloadAddress, DT_integer, 0},
        {DT_pointer, 1, pointer, WordIs::Payload, 0, 0},
        {DT_pointer, 2, pointer, WordIs::PayloadAddress, DT_pointer, 0},
        {DT_ident, 1, Value(DT_ident, 4), WordIs::Refused, 0, 0},
        {DT_class, 2, Value(DT_class, 4), WordIs::PayloadAddress, DT_class, 0x3F3F},
        {DT_event, 2, Value(DT_event, 4), WordIs::PayloadAddress, DT_event, 0},
        {DT_attribute, 1, Value(DT_attribute, 90), WordIs::Payload, 0, 0},
        {DT_type, 2, Value(DT_type, 6), WordIs::PayloadAddress, DT_type, DT_void},
        {DT_enum, 3, Value(DT_enum, 6), WordIs::PayloadAddress, 0, 0},
        {DT_index, 1, index, WordIs::PayloadAddress, 0, 0},
        {DT_index, 2, index, WordIs::PayloadAddress, DT_index, 0},
        {DT_method, 2, Value(DT_method, 6), WordIs::PayloadAddress, DT_method, 0},
        {DT_record, 1, Value(DT_record, 0x10005), WordIs::Payload, 0, 0},
        {DT_record, 3, Value(DT_record, 0x10005), WordIs::Payload, 0, 0},
        {DT_record, 2, Value(DT_record, 0x10005), WordIs::Payload, DT_record, 0x10005},
        {DT_font, 1, Value(DT_font, 0x10007), WordIs::Payload, 0, 0},
        {DT_font, 3, Value(DT_font, 0x10007), WordIs::PayloadAddress, 0, 0},
        {DT_font, 2, Value(DT_font, 0x10007), WordIs::PayloadAddress, DT_instance, 0},
        {DT_link, 2, Value(DT_link, 0x10007), WordIs::Refused, 0, 0},
        {DT_link, 1, Value(DT_link, 0x10007), WordIs::Payload, 0, 0},
        {62, 1, Value(62, 1), WordIs::Refused, 0, 0},
    };
    for (const MarshalRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "datatype " << int{row.type} << " direction " << int{row.direction});
        // Each row gets a fresh one-parameter function bound to an entry recording one word.
        PK_ID f = Function(OneParam(row.type, row.direction));
        ASSERT_NE(f, 0u) << ErrWin();
        Bind(f, RecordingOf(1));
        entryLog = EntryLog{};
        YValue arg = row.given, result;
        YErrorStackClear();
        const int called = YFcallInvoke(f, &result, 1, &arg);
        if (row.word == WordIs::Refused) {
            EXPECT_EQ(called, 0);
            EXPECT_EQ(entryLog.calls, 0);
            // A refused datatype stacks YE_BadType with severity E and logs a line naming the
            // function.
            EXPECT_EQ(TopErrorCode(), YErrorCode(YE_BadType, YSEV_E));
            EXPECT_NE(Log().find("[E: function "), std::string::npos) << Log();
            continue;
        }
        ASSERT_EQ(called, 1) << Log();
        ASSERT_EQ(entryLog.words.size(), 1u);
        W expected = 0;
        switch (row.word) {
        case WordIs::Payload:
            // Strings and pointers pass the full address; other payloads pass the 32-bit word
            // zero-extended, so 0xFFFFFFFE stays 0xFFFFFFFE.
            expected = row.type == DT_pointer || row.type == DT_string ? Address(row.given.v.p)
                                                                       : W{row.given.v.u};
            break;
        case WordIs::ValueAddress: expected = Address(&arg); break;
        case WordIs::PayloadAddress: expected = Address(&arg.v); break;
        case WordIs::Refused: break;
        }
        EXPECT_EQ(entryLog.words[0], expected);
        // The argument is checked for the datatype and word the invoker placed there before
        // calling.
        if (row.preparedType) {
            EXPECT_EQ(arg.type, row.preparedType);
            if (row.type == DT_pointer || row.type == DT_string)
                EXPECT_EQ(arg.v.p, nullptr);
            else
                EXPECT_EQ(arg.v.u, row.preparedWord);
        }
    }
}

// An output-only string of declared size reaches the function as the address of a pointer
// to a zeroed buffer one longer; a COBOL function's buffer is filled up to the size with
// the fill character.
TEST_F(FcallInvoke, OutputStringsGetBuffersOfTheirSize) {
    struct Case {
        uint8_t language;
        uint8_t fill; // 0: the default fill
        const char* expected;
    } cases[] = {{1, 0, ""}, {5, 0, "@@@@@@@@@@"}, {6, '*', "**********"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.language});
        YFuncDecl decl = OneParam(DT_string, 2, 10, c.language);
        decl.count = 2; // a record parameter: COBOL functions with one are called directly
        decl.params[1].datatype = DT_record;
        decl.params[1].direction = 1;
        PK_ID f = Function(decl);
        ASSERT_NE(f, 0u);
        Bind(f, RecordingOf(2));
        if (c.fill) YFcallSetCobolFill(c.fill);
        YValue args[2] = {YValueStr("old"), Value(DT_record, 0x10005)}, result;
        const int called = YFcallInvoke(f, &result, 2, args);
        // 0x40 is '@', the default shown by the language 5 case, restored for later cases and
        // tests.
        YFcallSetCobolFill(0x40);
        ASSERT_EQ(called, 1) << Log();
        ASSERT_EQ(entryLog.words.size(), 2u);
        // The word is the address of the pointer slot, which now points to the new buffer instead
        // of "old".
        ASSERT_EQ(entryLog.words[0], Address(&args[0].v.s));
        const char* buffer = args[0].v.s;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::string(buffer), c.expected);
        // Every byte after the filled part up to size plus one is zero, so the buffer is
        // terminated.
        EXPECT_EQ(std::memcmp(buffer + std::strlen(c.expected), "\0\0\0\0\0\0\0\0\0\0\0",
                              11 - std::strlen(c.expected)),
                  0);
        EXPECT_EQ(entryLog.words[1], W{0x10005});
    }
}

// Without scratch memory for its buffer the call fails before the function is reached.
TEST_F(FcallInvoke, NoMemoryForAnOutputStringFailsTheCall) {
    PK_ID f = Function(OneParam(DT_string, 2, 10));
    ASSERT_NE(f, 0u);
    Bind(f, RecordingOf(1));
    // The arena is taken away for this call only and put back before any check can leave the test.
    YArena* arena = std::exchange(YScratchArena, nullptr);
    YValue arg = YValueStr("old"), result;
    YErrorStackClear();
    const int called = YFcallInvoke(f, &result, 1, &arg);
    YScratchArena = arena;
    EXPECT_EQ(called, 0);
    EXPECT_EQ(TopErrorCode(), YERR_AllocFail);
    // The failure stacks YERR_AllocFail and the entry is never reached.
    EXPECT_EQ(entryLog.calls, 0);
}

struct ResultRow {
    PK_Type type;
    W answer;
    int called;
    PK_Type resultType;
    // shown is what ShowValue prints for the result.
    const char* shown; // the result as "$V"; null: not checked
};

TEST_F(FcallInvoke, TheAnswerBecomesTheResult) {
    static char hello[] = "hello";
    PK_ID d = Parse("dialog X\nfunction G();\n");
    ASSERT_NE(d, 0u);
    // An ID in the dialog's module under number 999, which no object of this dialog has.
    const PK_ID dead = YIdMake(YIdModule(d), 999);
    const ResultRow rows[] = {
        {DT_void, 5, 1, DT_void, "nothing"},
        {DT_boolean, 7, 1, DT_boolean, "true"},
        {DT_boolean, 0, 1, DT_boolean, "false"},
        {DT_string, 0, 1, DT_string, "\"\""},
        {DT_string, Address(hello), 1, DT_string, "\"hello\""},
        {DT_integer, 0xFFFFFFFF, 1, DT_integer, "-1"},
        {DT_enum, 9, 1, DT_enum, nullptr},
        {DT_font, 0, 1, DT_instance, "null"},
        {DT_font, dead, 0, DT_instance, "null"},
        {DT_anyvalue, 5, 0, 0, nullptr},
        {DT_ident, 5, 0, 0, nullptr},
        {DT_index, 5, 0, 0, nullptr},
    };
    for (const ResultRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "datatype " << int{row.type} << " answer " << row.answer);
        PK_ID f = Function(YFuncDecl{});
        ASSERT_NE(f, 0u);
        {
            YObjectLockGuard fn(f);
            fn.as<YFuncObject>()->func.result = row.type;
        }
        Bind(f, RecordingOf(0));
        entryLog = EntryLog{};
        entryLog.answer = row.answer;
        YValue result;
        // Preset to show that the invoke overwrites the flags rather than adding to them.
        result.flags = YV_INHERITED;
        YErrorStackClear();
        const size_t before = Log().size();
        EXPECT_EQ(YFcallInvoke(f, &result, 0, nullptr), row.called);
        if (row.resultType) {
            EXPECT_EQ(entryLog.calls, 1);
            EXPECT_EQ(result.type, row.resultType);
            EXPECT_EQ(result.flags, row.type == DT_void ? 0u : uint32_t{YV_CHANGED});
            if (row.shown) {
                EXPECT_EQ(ShowValue(result), row.shown);
            }
        } else {
            EXPECT_EQ(entryLog.calls, 0) << "refused before the call";
        }
        if (row.answer == dead) {
            EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
            EXPECT_NE(Log().find("returned bad object ID " + std::to_string(dead), before),
                      std::string::npos)
                << Log();
        }
    }
    // A pointer result keeps every bit of the answer; others take its low 32 bits.
    PK_ID f = Function(YFuncDecl{});
    {
        YObjectLockGuard fn(f);
        fn.as<YFuncObject>()->func.result = DT_pointer;
    }
    Bind(f, RecordingOf(0));
    // On 64-bit targets this address needs more than 32 bits, so truncation would show.
    entryLog.answer = Address(&entryLog);
    YValue result;
    ASSERT_EQ(YFcallInvoke(f, &result, 0, nullptr), 1);
    EXPECT_EQ(result.v.p, &entryLog);
}

// Functions without a usable entry, of other languages, or of unknown ones are not called.
TEST_F(FcallInvoke, RoutingByEntryAndLanguage) {
    struct Case {
        uint8_t language;
        W entry; // 1: the recording entry
        int called;
        const char* logged;
    } cases[] = {
        {1, 1, 1, ""},
        {2, 1, 1, ""},
        {3, 1, 1, ""},
        {1, 0, 0, ""},
        {1, ~W{0}, 0, ""},
        {5, 0xFFFFFFFFu, 0, ""},
        {5, 1, 0, "[E: No cobol bindings available]\n"},
        {6, 1, 0, "[E: No cobol bindings available]\n"},
        {4, 1, 0, "[E: No fortran bindings available]\n"},
        {9, 1, 0, "[E: function D.F: unknown language 9]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << int{c.language} << " entry " << c.entry);
        PK_ID f = Function(OneParam(DT_integer, 1, 0, c.language));
        ASSERT_NE(f, 0u);
        if (c.language == 9) {
            YObjectLockGuard fn(f);
            // The low four bits of the flags hold the language; 9 is outside the known ones.
            fn.as<YFuncObject>()->func.flags = (fn.as<YFuncObject>()->func.flags & ~0xFu) | 9;
        }
        Bind(f, c.entry == 1 ? RecordingOf(1) : reinterpret_cast<PK_EntryFunc>(c.entry));
        EXPECT_EQ(YFcallHasEntry(f), c.entry == 1);
        entryLog = EntryLog{};
        YValue arg = Value(DT_integer, 12), result;
        const size_t before = Log().size();
        EXPECT_EQ(YFcallInvoke(f, &result, 1, &arg), c.called);
        EXPECT_EQ(entryLog.calls, c.called);
        if (c.called) {
            // The integer argument 12 passes as its own word.
            EXPECT_EQ(entryLog.words, std::vector<W>{12});
        }
        EXPECT_EQ(Log().substr(before), c.logged);
    }
    // Neither a wrong argument count nor an object that is no function reaches an entry.
    PK_ID f = Function(OneParam(DT_integer, 1));
    Bind(f, RecordingOf(1));
    YValue result;
    YErrorStackClear();
    // Zero arguments for a one-parameter function is refused with YE_ArgNumber.
    EXPECT_EQ(YFcallInvoke(f, &result, 0, nullptr), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ArgNumber, YSEV_E));
    // The module object is not a function: refused with YE_NotClassFunc.
    EXPECT_EQ(YFcallInvoke(YIdModuleObject(f), &result, 0, nullptr), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NotClassFunc, YSEV_E));
    EXPECT_EQ(entryLog.calls, 0);
}

// Writes "got" into the output-only string and adds the input to the in-out integer: with 5 and 7
// that gives 12.
uintptr_t writeOutputs(uintptr_t in, uintptr_t out, uintptr_t both) {
    static char text[] = "got";
    *reinterpret_cast<char**>(out) = text;
    *reinterpret_cast<int32_t*>(both) += static_cast<int32_t>(in);
    return 0;
}

// The call, its output arguments (from 0) and its result; output-only arguments show as
// "---".
TEST_F(FcallInvoke, CallsAreTraced) {
    YFuncDecl decl;
    decl.count = 3;
    decl.result = DT_integer;
    decl.params[0] = {0, DT_integer, 1, 0, 0};
    decl.params[1] = {3, DT_string, 2, 0, 0};
    decl.params[2] = {0, DT_integer, 3, 0, 0};
    PK_ID f = Function(decl);
    ASSERT_NE(f, 0u);
    Bind(f, Entry(&writeOutputs));
    CaptureTrace();
    YValue args[3] = {Value(DT_integer, 5), YValueStr("x"), Value(DT_integer, 7)}, result;
    ASSERT_EQ(YFcallInvoke(f, &result, 3, args), 1);
    // Output arguments are numbered from 0, so the string is 1 and the in-out integer 2.
    EXPECT_EQ(Trace(), "[FC] function D.F (5, ---, 7)\n"
                       "     [FA] Output argument 1 = \"got\"\n"
                       "     [FA] Output argument 2 = 12\n"
                       "[FR] function D.F = 0\n");
    // Not bound: nothing is traced.
    Bind(f, nullptr);
    EXPECT_EQ(YFcallInvoke(f, &result, 3, args), 0);
    // The first [FC] is at position 0; none appears after it for the unbound call.
    EXPECT_EQ(Trace().find("[FC]", 10), std::string::npos);
}

} // namespace
