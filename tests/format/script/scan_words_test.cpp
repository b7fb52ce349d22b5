// The scanner's word table: every keyword with its token, and one sorted array in which
// every name of the engine's tables occurs once.
#include <cstring>
#include <set>
#include <string>

#include "../scan_fixture.h"
#include "file/namecmp.h"
#include "format/script/scan_int.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/types.h"

namespace {
// One row of the language's keyword table: the word, the token the scanner must return for it, and
// the number it must leave in YScanValue.number; negative tokens skip the value check.
struct KeywordRow {
    const char* word;
    int token;
    int value;
};

// The keyword table as the language defines it, in its order.
const KeywordRow kKeywordRows[] = {
    {"dialog", 265, 0},      {"function", 268, 0},   {"variable", 266, 0},
    {"constant", 267, 0},    {"c", 272, 0},          {"pascal", 273, 0},
    {"fortran", 274, 0},     {"cobol", 275, 0},      {"callback", 277, 0},
    {"cancel", 276, 0},      {"canvasfunc", 278, 0}, {"formatfunc", 279, 0},
    {"contentfunc", 280, 0}, {"spinfunc", 281, 0},   {"for", 310, 0},
    {"color", 282, 0},       {"font", 300, 0},       {"format", 301, 0},
    {"text", 270, 0},        {"nlscat", 271, 0},     {"tile", 302, 0},
    {"message", 304, 0},     {"cursor", 303, 0},     {"application", 305, 0},
    {"accelerator", 355, 0}, {"source", 306, 0},     {"target", 307, 0},
    {"rgb", 283, 0},         {"hls", 284, 0},        {"child", 297, 0},
    {"menu", 298, 0},        {"shadows", 299, 0},    {"default", 294, 0},
    {"model", 295, 0},       {"instance", 296, 0},   {"on", 323, 0},
    {"after", 327, 0},       {"before", 326, 0},     {"end", 333, 0},
    {"if", 328, 0},          {"then", 329, 0},       {"else", 330, 0},
    {"elseif", 331, 0},      {"endif", 332, 0},      {"while", 337, 0},
    {"do", 338, 0},          {"endwhile", 334, 0},   {"to", 339, 0},
    {"step", 340, 0},        {"endfor", 335, 0},     {"case", 341, 0},
    {"in", 342, 0},          {"otherwise", 343, 0},  {"endcase", 336, 0},
    {"rule", 324, 0},        {"return", 351, 0},     {"perform", 350, 0},
    {"print", 345, 0},       {"trace", 346, 0},      {"this", 344, 0},
    {"thisevent", 352, 0},   {"setup", 353, 0},      {"clipboard", 354, 0},
    {"any", 325, 0},         {"or", 318, 0},         {"and", 317, 0},
    {"not", 319, 0},         {"pos", 356, 0},        {"grey", 285, 0},
    {"white", 287, 0},       {"black", 286, 0},      {"input", 357, 0},
    {"output", 358, 0},      {"fail", 320, 0},       {"null", 321, 0},
    {"nothing", 322, 0},     {"config", 269, 0},     {"exec", -1, 0},
    {"sql", -2, 0},          {"reposid", 359, 0},    {"reposref", 360, 0},
    {"alpha", 288, 0},       {"off", 289, 0},        {"blinking", 293, 0},
    {"dimmed", 290, 0},      {"underlined", 292, 0}, {"reverse", 291, 0},
    {"module", 362, 0},      {"import", 363, 0},     {"export", 364, 0},
    {"use", 365, 0},         {"local", 366, 0},      {"n", 361, 0},
    {"interface", 367, 0},   {"of", 368, 0},         {"alias", 369, 0},
    {"convformat", 370, 0},  {"false", 373, 0},      {"true", 373, 1},
    {"bold", 376, 1},        {"medium", 376, 2},     {"normal", 376, 4},
    {"italic", 376, 8},      {"roman", 376, 16},     {"oblique", 376, 32},
    {"alt", 377, 1},         {"shift", 377, 4},      {"cntrl", 377, 2},
};
// The row count is also the first term of the expected word-table size in
// WordTableIsSortedAndHoldsEveryNameOnce, so adding a keyword means changing both.
static_assert(std::size(kKeywordRows) == 108);

// Opens a fresh scanner on each word alone and compares its first token, e.g. "medium" must give
// 376 with value 2. No keyword may write to the error window or the log.
TEST_F(ScanTest, EveryKeywordGivesItsToken) {
    for (const KeywordRow& k : kKeywordRows) {
        SCOPED_TRACE(k.word);
        YScanner* s = Open(k.word);
        EXPECT_EQ(YScanToken(s), k.token);
        if (k.token > 0) {
            EXPECT_EQ(YScanValue.number, k.value);
        }
    }
    EXPECT_EQ(ErrWin(), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(ScanTest, WordTableIsSortedAndHoldsEveryNameOnce) {
    ASSERT_NE(Open(""), nullptr); // builds the table
    // The sum of fixed group counts, one per non-null attribute name from row 1 and one per
    // non-null enumeration name; a null gap in those tables adds nothing to the total.
    unsigned expected = 108 + 4 + 16 + YCLASS_OBJECTS + 28 + 29 + 39;
    for (unsigned a = 1; a < YATTRIBUTE_ROWS; ++a) expected += YAttributeName(a) != nullptr;
    for (unsigned e = 0; e < YENUM_ROWS; ++e) expected += YEnumName(e) != nullptr;
    EXPECT_EQ(YScanWordCount, expected);
    // Strictly increasing order of every neighbour pair proves both that the table is sorted and
    // that no name occurs twice.
    for (unsigned i = 1; i < YScanWordCount; ++i)
        EXPECT_LT(std::strcmp(YScanWordTable[i - 1].name, YScanWordTable[i].name), 0)
            << YScanWordTable[i - 1].name << " / " << YScanWordTable[i].name;
    // Every obsolete word has its replacement in the table.
    for (unsigned i = 0; i < YScanWordCount; ++i) {
        const YScanWord& w = YScanWordTable[i];
        // An obsolete entry holds its replacement's name in ref; the replacement must be found and
        // must itself not be obsolete.
        if (w.token != YTOK_OBSOLETE) continue;
        const YScanWord* now = YScanFindWord(static_cast<const char*>(w.ref));
        ASSERT_NE(now, nullptr) << w.name;
        EXPECT_NE(now->token, YTOK_OBSOLETE);
    }
}

TEST_F(ScanTest, NameCompareOrdersLikeStrcmp) {
    const char* const names[] = {"",    "a",     "ab",     "abc",  "abd",   "b",
                                 "B",   "\x7f",  "\x80",   "\xff", "a\xe9", "a\x7f",
                                 "end", "endif", "endfor", "en",   "zz",    "Z"};
    // Only the sign has to agree with strcmp, which compares as unsigned char; the names mix bytes
    // above 0x7f, upper and lower case and shared prefixes such as "en", "end", "endif".
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const char* a : names)
        for (const char* b : names)
            EXPECT_EQ(sign(YNameCompare(a, b)), sign(std::strcmp(a, b))) << a << " / " << b;
}

TEST_F(ScanTest, FindWordAnswersLikeALinearSearch) {
    // Every word of the table, and words one byte away from it, found exactly when a plain
    // search finds them.
    ASSERT_NE(Open(""), nullptr); // builds the table
    // Reference lookup: exact strcmp over the whole table, giving the entry's address or null.
    auto linear = [](const std::string& name) -> const YScanWord* {
        for (unsigned i = 0; i < YScanWordCount; ++i)
            if (std::strcmp(YScanWordTable[i].name, name.c_str()) == 0) return &YScanWordTable[i];
        return nullptr;
    };
    for (unsigned i = 0; i < YScanWordCount; ++i) {
        std::string name = YScanWordTable[i].name;
        EXPECT_EQ(YScanFindWord(name.c_str()), &YScanWordTable[i]) << name;
        // Near misses of each word: one byte added, the last byte dropped, a high byte at either
        // end and a leading underscore, e.g. for "end": "endx", "en", "end\xe9", "\xe9end",
        // "_end". Some of them are words themselves, so the answer must match the linear search
        // either way.
        for (const std::string& near : {name + "x", name.substr(0, name.size() - 1), name + "\xe9",
                                        "\xe9" + name, "_" + name})
            EXPECT_EQ(YScanFindWord(near.c_str()), linear(near)) << near;
    }
}

// Method and builtin names are numbered from 1: index 0 and one past the last (29 for methods, 40
// for builtins) give null.
TEST_F(ScanTest, NameTablesAreNumbered) {
    EXPECT_STREQ(YMethodName(YMETH_insert), ":insert");
    EXPECT_STREQ(YMethodName(28), ":setinherit");
    EXPECT_EQ(YMethodName(0), nullptr);
    EXPECT_EQ(YMethodName(29), nullptr);
    EXPECT_STREQ(YBuiltinName(YBI_length), "length");
    EXPECT_STREQ(YBuiltinName(39), "debug");
    EXPECT_EQ(YBuiltinName(0), nullptr);
    EXPECT_EQ(YBuiltinName(40), nullptr);
}

TEST_F(ScanTest, WordTableStaysBelowTheWindowsBlockLimit) {
    ASSERT_NE(Open(""), nullptr);
    // The whole table, entry size times count, must stay below 0xFFF0 bytes.
    EXPECT_LT(YScanWordCount * sizeof(YScanWord), 0xFFF0u);
    // Freeing and rebuilding checks that a fresh build also writes nothing to the log.
    YScanFreeWordTable();
    ASSERT_NE(Open(""), nullptr);
    EXPECT_EQ(Log(), ""); // no size warning when it is built
}

// The table is built by the first open, shared by later opens (same pointer), null after
// YScanFreeWordTable, and built again by the next scan.
TEST_F(ScanTest, WordTableIsBuiltOnceAndAgainAfterFree) {
    ASSERT_NE(Open(""), nullptr);
    const YScanWord* table = YScanWordTable;
    ASSERT_NE(Open(""), nullptr);
    EXPECT_EQ(YScanWordTable, table);
    YScanFreeWordTable();
    EXPECT_EQ(YScanWordTable, nullptr);
    EXPECT_EQ(Tokens("true"), std::vector<std::string>{"BOOLEAN 1"});
    EXPECT_NE(YScanWordTable, nullptr);
}
} // namespace
