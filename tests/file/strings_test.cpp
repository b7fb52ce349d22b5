// Text helpers: bounded copies with padding or a stop character, case-insensitive
// comparison, and the doubly linked list.
#include <gtest/gtest.h>

#include <string>

#include "file/strings.h"

namespace {
// Sign of a comparison result: -1, 0 or 1.
int SignOf(int n) {
    return (n > 0) - (n < 0);
}

struct CaseCmpRow {
    const char* a;
    const char* b;
    size_t n;   // for YStrNCaseCmp
    int whole;  // sign of YStrCaseCmp
    int prefix; // sign of YStrNCaseCmp
};

TEST(StrCaseCmp, ComparesLettersAsUpperCase) {
    const CaseCmpRow rows[] = {
        {"abc", "ABD", 3, -1, -1},
        {"a_b", "A_B", 3, 0, 0},
        {"ABC", "abc", 9, 0, 0},
        {"abc", "abcd", 3, -1, 0}, // a shorter text is less; n stops before the difference
        {"abcd", "ABC", 4, 1, 1},
        {"", "", 5, 0, 0},
        {"x", "y", 0, -1, 0}, // nothing compared
        // "_" (0x5F) lies between the upper (0x41-0x5A) and lower-case letters (0x61-0x7A):
        // a lower-case letter counts as its upper-case form and so below it.
        {"a", "_", 1, -1, -1},
        {"[", "z", 1, 1, 1},
        {nullptr, "", 1, 0, 0},
        {nullptr, "a", 1, -1, -1},
    };
    for (const CaseCmpRow& r : rows) {
        SCOPED_TRACE(std::string(r.a ? r.a : "(null)") + " / " + r.b);
        EXPECT_EQ(SignOf(YStrCaseCmp(r.a, r.b)), r.whole);
        EXPECT_EQ(SignOf(YStrCaseCmp(r.b, r.a)), -r.whole);
        EXPECT_EQ(SignOf(YStrNCaseCmp(r.a, r.b, r.n)), r.prefix);
    }
    // The result is the difference of the first differing characters, converted.
    EXPECT_EQ(YStrCaseCmp("abc", "ABD"), 'C' - 'D');
    EXPECT_EQ(YStrCaseCmp("ab", "A"), 'B');
    EXPECT_EQ(YStrNCaseCmp("ab#", "AB!", 3), '#' - '!');
    // Bytes beyond ASCII compare as unsigned characters.
    EXPECT_GT(YStrCaseCmp("\xE9", "z"), 0);
}

TEST(StrCopy, PadFillsToTheWidthAndTerminates) {
    struct Row {
        const char* source;
        size_t n;
        const char* expected;
    };
    const Row rows[] = {
        {"ab", 5, "ab   "}, {"abcdef", 3, "abc"}, {"abc", 3, "abc"},
        {"", 2, "  "},      {"abc", 0, ""},       {nullptr, 2, "  "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        std::string buffer(r.n + 4, '#');
        YStrCopyPad(r.source, buffer.data(), r.n, ' ');
        EXPECT_EQ(buffer.substr(0, r.n + 1), std::string(r.expected) + '\0');
        EXPECT_EQ(buffer.substr(r.n + 1), "###") << "nothing written beyond the terminator";
    }
    char dots[4];
    YStrCopyPad("a", dots, 3, '.');
    EXPECT_STREQ(dots, "a..");
}

TEST(StrCopy, UntilStopsAtTheCharacterOrTheWidth) {
    struct Row {
        const char* source;
        size_t n;
        char stop;
        bool trim;
        const char* expected;
    };
    const Row rows[] = {
        {"name  ;rest", 20, ';', true, "name"},
        {"name  ;rest", 20, ';', false, "name  "},
        {"name \t;rest", 20, ';', true, "name"},
        {"no stop  ", 20, ';', true, "no stop"},
        {"abcdef;x", 3, ';', false, "abc"},
        {"ab  cd", 4, ';', true, "ab"}, // trimmed after the cut
        {";rest", 20, ';', true, ""},
        {"   ", 20, ';', true, ""},
        {"a;b;c", 20, ';', false, "a"},
        {nullptr, 5, ';', true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.source ? r.source : "(null)"));
        std::string buffer(r.n + 4, '#');
        size_t length = YStrCopyUntil(r.source, buffer.data(), r.n, r.stop, r.trim);
        EXPECT_STREQ(buffer.c_str(), r.expected);
        EXPECT_EQ(length, std::string(r.expected).size());
        EXPECT_EQ(buffer.substr(r.n + 1), "###");
    }
}

TEST(StrList, InsertAfterAndUnlinkKeepBothDirections) {
    YListNode a, b, c, d;
    YListInsertAfter(&a, &c); // a c
    YListInsertAfter(&a, &b); // a b c
    YListInsertAfter(&c, &d); // a b c d
    const YListNode* forward[] = {&a, &b, &c, &d};
    const YListNode* n = &a;
    for (const YListNode* expected : forward) {
        ASSERT_EQ(n, expected);
        n = n->next;
    }
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(d.prev, &c);
    EXPECT_EQ(c.prev, &b);
    EXPECT_EQ(b.prev, &a);

    YListUnlink(&b); // a c d: a middle node
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(b.prev, nullptr);

    YListUnlink(&d); // a c: the last node
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(d.prev, nullptr);

    YListUnlink(&a); // c: the first node
    EXPECT_EQ(c.prev, nullptr);
    EXPECT_EQ(a.next, nullptr);

    YListUnlink(&c); // a node alone stays alone
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(c.prev, nullptr);
}
} // namespace
