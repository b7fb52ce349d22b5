// Accelerators: key names and virtual keys, the resolution of key names, the stored
// entries of each kind; and the data-exchange values of sources and targets.
#include <string>

#include "../res_fixture.h"

namespace {
using AccelTest = ResTest;

// Key numbers 7, 12 and 99 are named "F" plus the number, and 100 to 133 have their own names.
// Keys 0, 134 and 1000 are outside both ranges and give "<BadKey>". The streamed key identifies
// the failing case.
TEST_F(AccelTest, KeyNames) {
    struct Case {
        unsigned key;
        const char* name;
    } const cases[] = {{7, "F7"},         {12, "F12"},       {99, "F99"},        {0, "<BadKey>"},
                       {134, "<BadKey>"}, {100, "Attr"},     {101, "BackSpace"}, {123, "Print"},
                       {133, "Up"},       {1000, "<BadKey>"}};
    for (const Case& c : cases) EXPECT_STREQ(YAccelKeyName(c.key), c.name) << c.key;
}

// Keys 1 and 24 have a virtual key but 25 and 99 map to 0, so only part of the F range converts.
// Among the named keys, 100 maps to 0 while 101, 103, 123 and 133 convert. Keys 0 and 134 give 0.
TEST_F(AccelTest, VirtualKeys) {
    struct Case {
        unsigned key, vk;
    } const cases[] = {{1, 0x70},   {24, 0x87},  {25, 0},     {99, 0}, {101, 0x08}, {100, 0},
                       {103, 0x03}, {123, 0x2C}, {133, 0x26}, {0, 0},  {134, 0}};
    for (const Case& c : cases) EXPECT_EQ(YAccelKeyToVk(c.key), c.vk) << c.key;
}

// The F prefix is accepted in either case ("f12" resolves), but named keys match case exactly
// ("Tab" resolves, "tab" does not). A leading zero is allowed ("F05" gives 5). F0, F100, a bare
// "F", the empty string and trailing characters ("F1x") stay strings.
TEST_F(AccelTest, NamesResolveToKeys) {
    struct Case {
        const char* name;
        uint8_t kind;
        unsigned key;
    } const cases[] = {
        {"f12", YACCEL_KEY, 12},   {"F1", YACCEL_KEY, 1},      {"F05", YACCEL_KEY, 5},
        {"F0", YACCEL_STRING, 0},  {"F100", YACCEL_STRING, 0}, {"Tab", YACCEL_KEY, 131},
        {"tab", YACCEL_STRING, 0}, {"Attr", YACCEL_KEY, 100},  {"Up", YACCEL_KEY, 133},
        {"F", YACCEL_STRING, 0},   {"", YACCEL_STRING, 0},     {"F1x", YACCEL_STRING, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YAccelDesc d;
        d.kind = YACCEL_NAME;
        d.name = c.name;
        // Resolution rewrites the descriptor in place. It becomes a KEY with its number, or a
        // STRING whose name still reads as the input.
        YAccelResolveName(&d);
        EXPECT_EQ(d.kind, c.kind);
        if (c.kind == YACCEL_KEY) {
            EXPECT_EQ(d.key, c.key);
        } else {
            EXPECT_STREQ(d.name, c.name);
        }
    }
}

// Each case stores key 1 and checks the stored size. A mnemonic takes 6 bytes, a character or key
// takes 7, and a name that resolves (Escape) is stored as a 7-byte key. An unknown name stays a
// 12-byte string. Modifiers read back masked to three bits, so 0xFF returns 7.
TEST_F(AccelTest, EntriesOfEachKind) {
    PK_ID a = res(&YAcceleratorClassRec);
    struct Case {
        const char* what;
        YAccelDesc desc;
        unsigned size;
        uint8_t kind;
    } const cases[] = {
        {"mnemonic", {YACCEL_MNEMONIC, YACCEL_ALT, 0, nullptr}, 6, YACCEL_MNEMONIC},
        {"character", {YACCEL_CHAR, YACCEL_CONTROL | YACCEL_SHIFT, 'q', nullptr}, 7, YACCEL_CHAR},
        {"key", {YACCEL_KEY, 0, 42, nullptr}, 7, YACCEL_KEY},
        {"resolved name", {YACCEL_NAME, 0, 0, "Escape"}, 7, YACCEL_KEY},
        {"unknown name", {YACCEL_NAME, 0xFF, 0, "Hyper"}, 12, YACCEL_STRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes key 1 through a null variant, so each write replaces the entry of the
        // case before it.
        ASSERT_EQ(YAccelSetVariant(a, nullptr, 1, &c.desc), 1);
        const YVaresrcEntry* e = YVaresrcFindEntry(a, 1, YVARIANT_NONE);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(YEntrySize(e), c.size);
        YAccelDesc back;
        ASSERT_TRUE(YAccelEntryRead(e, &back));
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.modifiers, c.desc.modifiers & 7) << "only the three modifier bits";
    }
    // After the loop, key 1 holds the last case, the unknown name. A lookup passing variant 1
    // instead of YVARIANT_NONE still finds it.
    YAccelDesc back;
    YAccelEntryRead(YVaresrcFindEntry(a, 1, 1), &back);
    EXPECT_STREQ(back.name, "Hyper");
    // Rewriting with the "Escape" case turns the string entry back into a 7-byte key entry holding
    // 111.
    ASSERT_EQ(YAccelSetVariant(a, nullptr, 1, &cases[3].desc), 1);
    YAccelEntryRead(YVaresrcFindEntry(a, 1, 1), &back);
    EXPECT_EQ(back.key, 111) << "Escape";

    // The refused set is: names one character over YACCEL_NAME_MAX (as string and as name), keys 0
    // and 134 (outside the range KeyNames shows), and kind 9. Each fails with YE_BadValue. The
    // entry from the rewrite above must survive them all.
    std::string tooLong(YACCEL_NAME_MAX + 1, 'k');
    const YAccelDesc refused[] = {{YACCEL_STRING, 0, 0, tooLong.c_str()},
                                  {YACCEL_NAME, 0, 0, tooLong.c_str()},
                                  {YACCEL_KEY, 0, 0, nullptr},
                                  {YACCEL_KEY, 0, 134, nullptr},
                                  {9, 0, 0, nullptr}};
    for (const YAccelDesc& d : refused) {
        EXPECT_EQ(YAccelSetVariant(a, nullptr, 1, &d), 0);
        EXPECT_EQ(topIndex(), unsigned{YE_BadValue});
    }
    EXPECT_EQ(YEntrySize(YVaresrcFindEntry(a, 1, 1)), 7u) << "unchanged";
    // The accelerator object reports its parent attribute and its vector attribute through two
    // separate query paths.
    EXPECT_EQ(get(a, YA_parentattr).v.u, unsigned{YA_accelerator});
    EXPECT_EQ(YObjectQuery(a, YA_ParentVecAttr, 0), YA_AccelVec);
}

// --- sources and targets -------------------------------------------------------------------

TEST_F(AccelTest, TransferValuesGoToTheVariantsEntry) {
    // The six types include one string format name. Key 2 gets them plus the copy action. Key 0
    // gets cut on both the source and the target.
    PK_ID s = res(&YSourceClassRec), t = res(&YTargetClassRec);
    const YValue values[] = {Enum(YEN_type_text), Str("Rich Text Format"), Enum(YEN_type_tile),
                             Enum(YEN_type_file), Enum(YEN_type_user),     Enum(YEN_type_object)};
    for (const YValue& v : values) ASSERT_EQ(YSourceAddValue(s, 2, YA_type, &v), 1);
    YValue copy = Enum(YEN_action_copy), cut = Enum(YEN_action_cut);
    ASSERT_EQ(YSourceAddValue(s, 2, YA_action, &copy), 1);
    ASSERT_EQ(YSourceAddValue(s, 0, YA_action, &cut), 1);
    ASSERT_EQ(YTargetAddValue(t, 0, YA_action, &cut), 1);

    // Both variant keys start at 0, so the source's current entry is its key-0 entry with the
    // single cut action.
    EXPECT_EQ(YDataexchCurrentEntry(s)->actionCount, 1) << "key 0 while the current key is 0";
    // Only the source key moves to 2. The target still reads its key-0 entry, as checked below.
    YVariantSetKey(YVK_SOURCE, 2);
    const YDataexchEntry* e = YDataexchCurrentEntry(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->typeCount, 6);
    // Capacity grows 4 at a time, so six types need 8 slots.
    EXPECT_EQ(e->typeCapacity, 8) << "grown by 4";
    EXPECT_EQ(e->types[0].v.u, unsigned{YEN_type_text});
    EXPECT_STREQ(e->types[1].v.s, "Rich Text Format");
    ASSERT_EQ(e->actionCount, 1);
    EXPECT_EQ(e->actions[0], unsigned{YEN_action_copy});
    EXPECT_EQ(YDataexchCurrentEntry(t)->actionCount, 1) << "targets follow their own key";

    // Values the lists do not take are not stored and the add fails (so the parser reports
    // them); no entry is left behind for them.
    const struct {
        PK_Attribute attr;
        YValue value;
    } refused[] = {{YA_type, Enum(YEN_action_copy)},
                   {YA_type, Int(300)},
                   {YA_action, Enum(YEN_type_text)},
                   {YA_action, Str("copy")},
                   {YA_name, Enum(YEN_type_text)}};
    // The stack is cleared before each add so that records[0] is the error from that add. The type
    // list takes neither an action enum nor an integer, the action list takes neither a type enum
    // nor a string, and YA_name is not a list attribute.
    for (const auto& r : refused) {
        YErrorStackClear();
        EXPECT_EQ(YTargetAddValue(t, 5, r.attr, &r.value), 0);
        EXPECT_EQ(TopErrorCode(), YERR_XXXX);
        const YErrorRecord* records = nullptr;
        YErrorStackCount(&records);
        EXPECT_STREQ(records[0].module, "object/dataexch");
    }
    // None of the failed adds created key 5.
    EXPECT_EQ(YVaresrcFindEntry(t, 5, YVARIANT_NONE), nullptr);
    // Once key 5 exists with an action, a refused type add leaves it untouched: 0 types and 1
    // action.
    ASSERT_EQ(YTargetAddValue(t, 5, YA_action, &cut), 1);
    EXPECT_EQ(YTargetAddValue(t, 5, YA_type, &copy), 0);
    YVariantSetKey(YVK_TARGET, 5);
    EXPECT_EQ(YDataexchCurrentEntry(t)->typeCount, 0) << "an existing entry keeps what it had";
    EXPECT_EQ(YDataexchCurrentEntry(t)->actionCount, 1);

    // A copy owns its lists and strings.
    PK_ID other = res(&YSourceClassRec);
    // The source key is still 2, so both current entries are key 2. Different string pointers with
    // equal text show the copy holds its own strings.
    ASSERT_EQ(YObjectCopyPart(other, s), 1);
    e = YDataexchCurrentEntry(other);
    ASSERT_EQ(e->typeCount, 6);
    EXPECT_NE(e->types[1].v.s, YDataexchCurrentEntry(s)->types[1].v.s);
    EXPECT_STREQ(e->types[1].v.s, "Rich Text Format");
}

// `.type` indexed by a type answers whether the current key's entry lists it; other indexes
// are errors, and an object without an entry for the key lists nothing.
TEST_F(AccelTest, TypeListedInTheCurrentEntry) {
    // Key 0 lists text. Key 3 lists file and the string name "HTML".
    PK_ID s = res(&YSourceClassRec), t = res(&YTargetClassRec);
    const YValue text = Enum(YEN_type_text), file = Enum(YEN_type_file), name = Str("HTML");
    ASSERT_EQ(YSourceAddValue(s, 0, YA_type, &text), 1);
    ASSERT_EQ(YSourceAddValue(s, 3, YA_type, &file), 1);
    ASSERT_EQ(YSourceAddValue(s, 3, YA_type, &name), 1);
    // The lambda reads YA_type indexed by one type enum, requires success and a boolean result,
    // and returns that flag.
    const auto listed = [](PK_ID id, unsigned type) {
        int ok = 0;
        YValue v = get(id, YA_type, Enum(type), &ok);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(v.type, DT_boolean);
        return v.v.i;
    };
    EXPECT_EQ(listed(s, YEN_type_text), 1);
    EXPECT_EQ(listed(s, YEN_type_file), 0);
    YVariantSetKey(YVK_SOURCE, 3);
    EXPECT_EQ(listed(s, YEN_type_text), 0) << "key 3 has its own entry";
    EXPECT_EQ(listed(s, YEN_type_file), 1);
    EXPECT_EQ(listed(s, YEN_type_tile), 0);
    // The target has no entries, and the query still succeeds with 0 rather than an error.
    EXPECT_EQ(listed(t, YEN_type_text), 0) << "no entry at all";
    // The source key goes back to 0 so the error cases below query key 0's entry.
    YVariantSetKey(YVK_SOURCE, 0);

    // Enums just below text and just above tile are range errors, so the accepted index runs from
    // text to tile. An integer, a string or an empty value is an index-type error.
    const struct {
        YValue index;
        YErrorIndex error;
    } wrong[] = {{Enum(YEN_type_text - 1), YE_IndexRange},
                 {Enum(YEN_type_tile + 1), YE_IndexRange},
                 {Int(300), YE_IndexType},
                 {Str("type_text"), YE_IndexType},
                 {YValue{}, YE_IndexType}};
    for (const auto& w : wrong) {
        int ok = 1;
        get(s, YA_type, w.index, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(topIndex(), unsigned{w.error});
    }
}

// With the first lambda as the operation and the second as the check, a failed add of a name to a
// new key must leave no entry for it.
TEST_F(AccelTest, TransferValuesUnderMemoryShortage) {
    PK_ID s = res(&YSourceClassRec);
    YValue name = Str("HTML Format"), text = Enum(YEN_type_text);
    EveryAllocationFails([&] { return YSourceAddValue(s, 1, YA_type, &name) == 1; },
                         [&] { EXPECT_EQ(YVaresrcFindEntry(s, 1, YVARIANT_NONE), nullptr); });
    // The first shortage run ends with the name stored on key 1. Three text adds then make four
    // types, and 210 expects that count unchanged after a failed add.
    for (int k = 0; k < 3; ++k) ASSERT_EQ(YSourceAddValue(s, 1, YA_type, &text), 1);
    EveryAllocationFails([&] { return YSourceAddValue(s, 1, YA_type, &name) == 1; },
                         [&] {
                             auto* e = reinterpret_cast<const YDataexchEntry*>(
                                 YVaresrcFindEntry(s, 1, YVARIANT_NONE));
                             EXPECT_EQ(e->typeCount, 4);
                         });
    PK_ID other = res(&YSourceClassRec);
    // A copy that fails partway must leave no keys on the target. The final copy matches the
    // source's keys.
    EveryAllocationFails([&] { return YObjectCopyPart(other, s) == 1; },
                         [&] { EXPECT_TRUE(keys(other).empty()); });
    EXPECT_EQ(keys(other), keys(s));
}
} // namespace
