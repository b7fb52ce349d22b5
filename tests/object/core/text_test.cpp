// Texts: strings per language and their fallback, translation through the NLS handler,
// the attributes of the class, string literals shared through module string tables, the
// limits of a text's size, and out-of-memory paths.
#include <algorithm>
#include <cstring>
#include <string>

#include "../text_fixture.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/types.h"

namespace {

// --- languages and fallback -----------------------------------------------------------------

TEST_F(TextTest, StringsFallBackToTheDefaultLanguage) {
    PK_ID t = text(module_, "Default");
    ASSERT_NE(t, 0u);
    ASSERT_EQ(YTextSetString(t, "Drei", 3, YTEXT_KIND_SET, 0), 1);
    ASSERT_EQ(YTextSetString(t, "Eins", 1, YTEXT_KIND_SET, 0), 1);
    PK_ID noDefault = text(module_, "gone");
    ASSERT_EQ(YTextSetString(noDefault, "Zwei", 2, YTEXT_KIND_SET, 0), 1);
    ASSERT_EQ(YTextReduceToLanguage(noDefault, 2), 1);
    ASSERT_EQ(YTextSetString(noDefault, "Vier", 4, YTEXT_KIND_SET, 0), 1);
    ASSERT_EQ(YTextReduceToLanguage(noDefault, 4), 1); // its only entry is language 0 again
    PK_ID onlyOther = text(module_, "x");
    ASSERT_EQ(YTextSetString(onlyOther, "Fuenf", 5, YTEXT_KIND_SET, 0), 1);
    EXPECT_EQ(YTextReduceToLanguage(onlyOther, 7), 0) << "no entry: only the first stays";

    const struct {
        PK_ID text;
        int language;
        const char* shown;
    } cases[] = {
        {t, 0, "Default"},   {t, 1, "Eins"},     {t, 3, "Drei"},         {t, 2, "Default"},
        {t, 31, "Default"},  {t, 40, "Default"}, {noDefault, 0, "Vier"}, {onlyOther, 5, "x"},
        {onlyOther, 0, "x"}, {0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_STREQ(YTextGetString(c.text, c.language), c.shown);
        EXPECT_EQ(YTextLength(c.text, c.language), std::strlen(c.shown));
    }
    ASSERT_NE(YTextEntryOf(t, 3), nullptr);
    EXPECT_EQ(YTextEntryOf(t, 2), nullptr);
    EXPECT_EQ(YTextEntryOf(t, 3)->size, std::strlen("Drei") + 13);

    YTextSetLanguage(3);
    EXPECT_STREQ(YTextGetString(t, -1), "Drei") << "-1 is the current language";
    EXPECT_EQ(YTextEntryOf(t, -1), YTextEntryOf(t, 3));
    YTextSetLanguage(2);
    EXPECT_STREQ(YTextGetString(t), "Default");
}

TEST_F(TextTest, ATextWithoutLanguageZeroHasAnEmptyDefault) {
    PK_ID t = text(module_, "first");
    ASSERT_EQ(YTextSetString(t, "Sechs", 6, YTEXT_KIND_SET, 0), 1);
    ASSERT_EQ(YTextReduceToLanguage(t, 6), 1);
    ASSERT_EQ(YTextSetString(t, "Sieben", 7, YTEXT_KIND_SET, 0), 1);
    // Reducing to a language without entry keeps only the first entry, as it is.
    ASSERT_EQ(YTextSetString(t, "Acht", 8, YTEXT_KIND_SET, 0), 1);
    EXPECT_EQ(YTextReduceToLanguage(t, 8), 1);
    ASSERT_EQ(YTextSetString(t, "Neun", 9, YTEXT_KIND_SET, 0), 1);
    EXPECT_EQ(YTextReduceToLanguage(t, 12), 0);
    EXPECT_STREQ(YTextGetString(t, 0), "Acht");
    EXPECT_EQ(YTextEntryOf(t, 9), nullptr);
    EXPECT_EQ(YTextEntryOf(t, 0)->size, std::strlen("Acht") + 13);

    PK_ID other = text(module_, "y");
    ASSERT_EQ(YTextSetString(other, "Zehn", 10, YTEXT_KIND_SET, 0), 1);
    EXPECT_EQ(YTextReduceToLanguage(other, 3), 0);
    EXPECT_STREQ(YTextGetString(other, 10), "y") << "only the language-0 entry is left";
}

// --- translation ------------------------------------------------------------------------------

struct Nls {
    static inline int calls = 0;
    static inline int codePage = 2; // what the handler leaves
    static inline bool answer = true;
    static const char* handler(long number, int* page) {
        ++calls;
        EXPECT_EQ(*page, 2) << "the code page starts as 2";
        *page = codePage;
        static std::string text;
        text = codePage == 3 ? "gr\x81\xe1" : "T" + std::to_string(number); // cp437 "grüß"
        return answer ? text.c_str() : nullptr;
    }
};

class NlsTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Nls::calls = 0;
        Nls::codePage = 2;
        Nls::answer = true;
    }
};

TEST_F(NlsTest, TranslationsAreCachedForOneLanguage) {
    PK_ID t = text(module_, "");
    ASSERT_EQ(YTextSetString(t, nullptr, 0, YTEXT_KIND_SET, 100), 1);
    ASSERT_EQ(YTextSetString(t, nullptr, 1, YTEXT_KIND_SET, 101), 1);
    ASSERT_EQ(YTextSetString(t, "stored", 2, YTEXT_KIND_SET, 0), 1);
    EXPECT_STREQ(YTextGetString(t, 1), "") << "no handler: the stored string";

    CaptureTrace();
    YTextSetNlsHandler(Nls::handler);
    const struct {
        int language;
        const char* shown;
        int calls; // handler calls so far
    } steps[] = {
        {0, "T100", 1}, {0, "T100", 1},   // cached
        {1, "T101", 2},                   // another language replaces the cache
        {5, "T100", 3},                   // no entry: the number of the language-0 entry
        {0, "T100", 4}, {2, "stored", 4}, // an entry without number is shown as it is
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.language);
        EXPECT_STREQ(YTextGetString(t, s.language), s.shown);
        EXPECT_EQ(Nls::calls, s.calls);
    }
    EXPECT_NE(Trace().find("NLS_Function(100)"), std::string::npos) << Trace();
    EXPECT_NE(Trace().find("NLS_Function = \"T101\""), std::string::npos) << Trace();

    ASSERT_EQ(YTextSetDefault(t, 200), 1); // drops the cache
    EXPECT_STREQ(YTextGetString(t, 0), "T200");
    EXPECT_EQ(YTextSetDefault(module_, 1), 0) << "not a text";

    Nls::answer = false;
    ASSERT_EQ(YTextSetString(t, nullptr, 0, YTEXT_KIND_SET, 300), 1);
    EXPECT_STREQ(YTextGetString(t, 0), "") << "nothing from the handler: the default string";
}

TEST_F(NlsTest, TranslationsAreConvertedFromTheHandlersCodePage) {
    PK_ID t = text(module_, "fallback");
    ASSERT_EQ(YTextSetDefault(t, 7), 1);
    YTextSetNlsHandler(Nls::handler);
    Nls::codePage = 3;
    EXPECT_STREQ(YTextGetString(t, 0), "gr\xfc\xdf");
    Nls::codePage = 5; // a page that does not convert
    ASSERT_EQ(YTextSetDefault(t, 8), 1);
    EXPECT_STREQ(YTextGetString(t, 0), "fallback");
    EXPECT_EQ(topCode(), kTextUnsupCodePage);
}

// --- attributes ---------------------------------------------------------------------------

class TextAttrTest : public TextTest {
  protected:
    int set(PK_ID id, PK_Attribute attr, const YValue* index, YValue value) {
        return YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
    }
    YValue get(PK_ID id, PK_Attribute attr, const YValue* index, int* ok = nullptr) {
        YValue v;
        int result = YObjectGetValue(id, attr, nullptr, index, &v, 0);
        if (ok) *ok = result;
        return v;
    }
};

TEST_F(TextAttrTest, LanguagesAreSetAndReadThroughAttributes) {
    PK_ID t = text(module_, nullptr, module_); // a text with a parent
    ASSERT_NE(t, 0u);
    const YValue two = YValueInt(2);
    YValue value = YValueStr("Null");
    ASSERT_EQ(YObjectSetValue(t, YA_language, nullptr, nullptr, &value, 0, 0, 0), 1);
    EXPECT_TRUE(value.flags & YV_CHANGED);
    ASSERT_EQ(YObjectSetValue(t, YA_language, nullptr, nullptr, &value, 0, 0, 0), 1);
    EXPECT_FALSE(value.flags & YV_CHANGED) << "the same string again";
    ASSERT_EQ(set(t, YA_language, &two, YValueStr("Zwei")), 1);
    ASSERT_EQ(set(t, YA_language, &two, YValueInt(44)), 1) << "a number replaces the string";
    EXPECT_EQ(YTextEntryOf(t, 2)->nls, 44u);
    EXPECT_STREQ(YTextEntryOf(t, 2)->string, "");
    ASSERT_EQ(set(t, YA_language, &two, YValueStr("Zwei")), 1);

    YValue v = get(t, YA_language, &two);
    EXPECT_EQ(v.type, DT_string);
    EXPECT_STREQ(v.v.s, "Zwei");
    const YValue seven = YValueInt(7);
    v = get(t, YA_language, &seven);
    EXPECT_EQ(v.type, DT_void) << "no entry: void";
    EXPECT_STREQ(v.v.s, "Null") << "carrying the default string";
    YTextSetLanguage(2);
    v = get(t, YA_text, nullptr);
    EXPECT_STREQ(v.v.s, "Zwei");
    v = get(t, YA_parentattr, nullptr);
    EXPECT_EQ(v.type, DT_attribute);
    EXPECT_EQ(v.v.u, YA_text);
    EXPECT_EQ(YObjectQuery(t, YA_ParentVecAttr, 0), YA_TextVec);

    ASSERT_EQ(set(t, YA_repos_id, &two, YValueStr("R-2")), 1);
    EXPECT_STREQ(get(t, YA_repos_id, &two).v.s, "R-2");
    ASSERT_EQ(set(t, YA_repos_id, nullptr, YValueStr("own")), 1) << "the object's own";
    EXPECT_STREQ(get(t, YA_repos_id, nullptr).v.s, "own");
    EXPECT_STREQ(get(t, YA_repos_id, &two).v.s, "R-2");

    int changed = 0;
    ASSERT_EQ(YObjectResetValue(t, YA_language, nullptr, &two, &changed, 0, 0), 1);
    EXPECT_TRUE(changed);
    EXPECT_STREQ(YTextEntryOf(t, 2)->string, "");
    EXPECT_EQ(YTextEntryOf(t, 2)->nls, 0u);
}

TEST_F(TextAttrTest, BadRequestsAreRefusedAndChangeNothing) {
    PK_ID t = text(module_, nullptr, module_);
    ASSERT_EQ(YTextSetString(t, "keep", 0, YTEXT_KIND_SET, 0), 1);
    PK_ID anonymous = text(module_, "shared");
    const YValue i32 = YValueInt(32), iNeg = YValueInt(-1), i9 = YValueInt(9);
    const YValue sIdx = YValueStr("x"), zero = YValueInt(0);
    const struct {
        const char* what;
        PK_ID id;
        int16_t message; // YM_SETVAL or YM_GETVAL
        PK_Attribute attr;
        const YValue* index;
        YValue value;
        PK_ErrorCode code;
    } cases[] = {
        {"index 32", t, YM_SETVAL, YA_language, &i32, YValueStr("a"), kTextIndexRange},
        {"index -1", t, YM_SETVAL, YA_language, &iNeg, YValueStr("a"), kTextIndexRange},
        {"string index", t, YM_SETVAL, YA_language, &sIdx, YValueStr("a"), kTextIndexType},
        {"boolean value", t, YM_SETVAL, YA_language, nullptr, YValueInt(1, DT_boolean),
         kTextTypeClash},
        {"anonymous", anonymous, YM_SETVAL, YA_language, &zero, YValueStr("a"), kTextNoParent},
        {"repos_id of no entry", t, YM_SETVAL, YA_repos_id, &i9, YValueStr("r"), kTextIndexRange},
        {"get index 32", t, YM_GETVAL, YA_language, &i32, YValue{}, kTextIndexRange},
        {"get repos_id of no entry", t, YM_GETVAL, YA_repos_id, &i9, YValue{}, kTextIndexRange},
        {"get .text with index", t, YM_GETVAL, YA_text, &zero, YValue{}, kTextIndexType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YErrorStackClear();
        int ok = c.message == YM_SETVAL ? set(c.id, c.attr, c.index, c.value)
                                        : (get(c.id, c.attr, c.index, &ok), ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(topCode(), c.code);
        EXPECT_STREQ(YTextGetString(t, 0), "keep");
        EXPECT_EQ(YTextEntryOf(t, 9), nullptr);
        EXPECT_STREQ(YTextGetString(anonymous, 0), "shared");
    }
    EXPECT_EQ(YTextSetString(module_, "x", 0, YTEXT_KIND_SET, 0), 0);
    EXPECT_EQ(topCode(), kTextClassClash);
    EXPECT_EQ(YTextSetString(t, "x", 32, YTEXT_KIND_SET, 0), 0);
    EXPECT_EQ(topCode(), kTextIndexRange);
    EXPECT_EQ(YTextReduceToLanguage(t, 32), 0);
    EXPECT_EQ(topCode(), kTextIndexRange);
    EXPECT_STREQ(YTextGetString(t, 0), "keep");
}

// --- size limits ------------------------------------------------------------------------------

TEST_F(TextTest, EntriesStayWithinASixteenBitSize) {
    // One entry: string length + 13 may reach 65495 (a record of 65535 bytes with the 40 of
    // the text), not more.
    const std::string longest(65482, 'a'), tooLong(65483, 'b');
    PK_ID big = literal(longest.c_str());
    ASSERT_NE(big, 0u);
    EXPECT_EQ(YTextLength(big, 0), longest.size());
    EXPECT_EQ(literal(tooLong.c_str()), 0u);
    EXPECT_EQ(topCode(), kTextPopContent);

    // Several entries: their sizes together must stay within it too; a refused entry leaves
    // the text as it was.
    PK_ID t = text(module_, std::string(40000, 'c').c_str());
    const std::string second(25482, 'd');
    EXPECT_EQ(YTextSetString(t, second.c_str(), 1, YTEXT_KIND_SET, 0), 0);
    EXPECT_EQ(topCode(), kTextPopContent);
    EXPECT_EQ(YTextEntryOf(t, 1), nullptr);
    ASSERT_EQ(YTextSetString(t, second.c_str() + 13, 1, YTEXT_KIND_SET, 0), 1); // exactly full
    EXPECT_EQ(YTextEntryOf(t, 0)->size + YTextEntryOf(t, 1)->size, 65495);
    EXPECT_EQ(YTextSetString(t, "one more", 2, YTEXT_KIND_SET, 0), 0);
    EXPECT_EQ(YTextSetString(t, std::string(40001, 'c').c_str(), 0, YTEXT_KIND_SET, 0), 0);
    EXPECT_EQ(topCode(), kTextPopContent);
    EXPECT_EQ(YTextLength(t, 0), 40000u);
    ASSERT_EQ(YTextSetString(t, "short", 0, YTEXT_KIND_SET, 0), 1) << "shrinking is fine";
    ASSERT_EQ(YTextSetString(t, "now there is room", 2, YTEXT_KIND_SET, 0), 1);
}

// --- string tables ------------------------------------------------------------------------

TEST_F(TextTest, LiteralsAreSharedWithinTheirModule) {
    PK_ID hello = literal("Hello");
    ASSERT_NE(hello, 0u);
    EXPECT_EQ(literal("Hello"), hello);
    EXPECT_EQ(refs(hello), 1) << "two users; the table holds no reference";
    PK_ID world = literal("World"), empty = literal(""), apple = literal("Apple");
    EXPECT_NE(world, hello);
    EXPECT_EQ(literal(""), empty);
    EXPECT_EQ(tableStrings(), (std::vector<std::string>{"", "Apple", "Hello", "World"}));
    EXPECT_EQ(YTextFindByString(realModule_, "World"), world);
    EXPECT_EQ(YTextFindByString(realModule_, "world"), 0u);
    int position = -1;
    EXPECT_EQ(YTextTableFind(realModule_, "Banana", &position), 0u);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(YTextTableFind(realModule_, "Apple", &position), apple);
    EXPECT_EQ(position, 1);

    // Find only: the text when there is one, else nothing, and no error.
    YErrorStackClear();
    EXPECT_EQ(text(realModule_, "Hello", 0, YCREATE_FLAG0), hello);
    EXPECT_EQ(text(realModule_, "Missing", 0, YCREATE_FLAG0), 0u);
    EXPECT_EQ(YErrorStackCount(), 0);

    // Byte order: bytes above 0x7F sort after ASCII.
    PK_ID umlaut = literal("\xc4pfel");
    EXPECT_EQ(tableStrings().back(), "\xc4pfel");

    // Another module has its own literals; a module object without a table shares none.
    PK_ID elsewhere = text(module_, "Hello");
    EXPECT_NE(elsewhere, hello);
    EXPECT_NE(text(module_, "Hello"), elsewhere);
    EXPECT_NE(umlaut, 0u);

    std::string dump;
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YTextDumpModule(s, realModule_);
    dump = StreamText(s);
    YStreamClose(s);
    EXPECT_NE(dump.find("module text dump "), std::string::npos);
    // "%s" writes bytes outside 0x20..0x7E as octal escapes.
    EXPECT_NE(dump.find("[00000005]\n\nApple\nHello\nWorld\n\\304pfel\n"), std::string::npos)
        << dump;
}

TEST_F(TextTest, TheTableGrowsAndIsFreedWithItsLastText) {
    std::vector<PK_ID> texts;
    for (int k = 0; k < 70; ++k) texts.push_back(literal(("s" + std::to_string(100 + k)).c_str()));
    EXPECT_EQ(table()->count, 70);
    EXPECT_EQ(table()->capacity, 128) << "32, then doubled";
    EXPECT_EQ(YStringTableBytes(table()), 128 * sizeof(PK_ID));
    for (PK_ID t : texts) YObjectUnref(t);
    held_.clear();
    for (PK_ID t : texts) EXPECT_FALSE(YObjectIsLive(t));
    EXPECT_EQ(table()->count, 0);
    EXPECT_EQ(table()->capacity, 0);
    EXPECT_EQ(table()->data, nullptr);
}

TEST_F(TextTest, DeletingTheModuleDeletesItsLiterals) {
    PK_ID a = literal("a"), b = literal("b");
    ASSERT_EQ(YObjectDelete(realModule_, 0, 1, 0, 1), 1);
    EXPECT_TRUE(YObjectIsDying(a)) << "held by the test only";
    EXPECT_TRUE(YObjectIsDying(b));
    YObjectUnref(realModule_);
    realModule_ = 0;
    YObjectUnref(a);
    YObjectUnref(b);
    held_.clear();
    EXPECT_FALSE(YObjectIsLive(a));
}

TEST_F(TextTest, ALiteralChangedInPlaceKeepsTheTableSortedAndShared) {
    PK_ID apple = literal("Apple"), mango = literal("Mango"), zebra = literal("Zebra");
    // A new default string: the text moves to its place (it used to answer 0 unless the
    // string was in the table already).
    ASSERT_EQ(YTextSetString(apple, "Orange", 0, YTEXT_KIND_SET, 0), 1);
    EXPECT_EQ(tableStrings(), (std::vector<std::string>{"Mango", "Orange", "Zebra"}));
    EXPECT_EQ(literal("Orange"), apple);
    EXPECT_EQ(YTextFindByString(realModule_, "Apple"), 0u);

    // The string of another literal: that one is merged into this text and deleted.
    ASSERT_EQ(YTextSetString(zebra, "Mango", 0, YTEXT_KIND_SET, 0), 1);
    EXPECT_NE(Log().find("String \"Mango\" already in string table"), std::string::npos) << Log();
    EXPECT_TRUE(YObjectIsDying(mango));
    EXPECT_EQ(tableStrings(), (std::vector<std::string>{"Mango", "Orange"}));
    EXPECT_EQ(literal("Mango"), zebra);

    // Reducing to a language does the same.
    ASSERT_EQ(YTextSetString(zebra, "Orange", 4, YTEXT_KIND_SET, 0), 1);
    ASSERT_EQ(YTextReduceToLanguage(zebra, 4), 1);
    EXPECT_TRUE(YObjectIsDying(apple));
    EXPECT_EQ(tableStrings(), (std::vector<std::string>{"Orange"}));
    EXPECT_EQ(literal("Orange"), zebra);
    // Through `.language` of a text without parent: refused, the literals of others stay.
    YValue v = YValueStr("Kiwi");
    EXPECT_EQ(YObjectSetValue(zebra, YA_language, nullptr, nullptr, &v, 0, 0, 0), 0);
    EXPECT_EQ(topCode(), kTextNoParent);
}

// A batch: new literals wait beside the table yet are shared and found at once; texts let go
// through the batch live until its end; the table comes out sorted and sound however the
// texts came and went meanwhile.
TEST_F(TextTest, ABatchSharesItsTextsAndLeavesTheTableSorted) {
    PK_ID apple = literal("Apple"), mango = literal("Mango"), cherry = literal("Cherry");
    PK_ID kiwi = 0, fig = 0;
    {
        YTextBatch batch(realModule_);
        kiwi = literal("Kiwi");
        EXPECT_EQ(literal("Kiwi"), kiwi) << "a waiting literal is shared";
        EXPECT_EQ(literal("Apple"), apple);
        EXPECT_EQ(YTextFindByString(realModule_, "Kiwi"), kiwi);
        EXPECT_EQ(tableStrings(), (std::vector<std::string>{"Apple", "Cherry", "Mango"}));

        PK_ID plum = literal("Plum"); // dies while waiting
        YObjectUnref(plum);
        held_.pop_back();
        EXPECT_FALSE(YObjectIsLive(plum));
        EXPECT_EQ(YTextFindByString(realModule_, "Plum"), 0u);

        fig = literal("Fig"); // changed while waiting: it joins the table at its new place
        ASSERT_EQ(YTextSetString(fig, "Banana", 0, YTEXT_KIND_SET, 0), 1);

        batch.hold(mango); // the test's reference goes, the batch's stays to the end
        YObjectUnref(mango);
        EXPECT_TRUE(YObjectIsLive(mango));

        YObjectUnref(cherry); // a table text dying meanwhile leaves at once
        EXPECT_FALSE(YObjectIsLive(cherry));
        std::erase_if(held_, [&](PK_ID id) { return id == mango || id == cherry; });
    }
    EXPECT_FALSE(YObjectIsLive(mango));
    EXPECT_EQ(tableStrings(), (std::vector<std::string>{"Apple", "Banana", "Kiwi"}));
    EXPECT_TRUE(YStringTableSound(realModule_));
    EXPECT_EQ(literal("Banana"), fig);
    EXPECT_EQ(refs(kiwi), 1);
}

// Many texts at once, in no order, the table growing and its old texts all let go: sorted
// and sound after; a table whose every old text dies meanwhile keeps room for the new ones.
TEST_F(TextTest, ABatchOfManyTextsGrowsTheTableAndEmptiesItOfTheOld) {
    std::vector<PK_ID> old = {literal("old b"), literal("old a")};
    held_.clear();
    std::vector<PK_ID> made;
    {
        YTextBatch batch(realModule_);
        for (int k = 0; k < 70; ++k)
            made.push_back(literal(("s" + std::to_string((k * 37) % 70 + 100)).c_str()));
        for (PK_ID t : old) YObjectUnref(t); // the table is empty while new texts wait
    }
    EXPECT_FALSE(YObjectIsLive(old[1]));
    ASSERT_EQ(table()->count, 70);
    EXPECT_EQ(table()->capacity, 128);
    EXPECT_TRUE(YStringTableSound(realModule_));
    EXPECT_EQ(tableStrings().front(), "s100");
    EXPECT_EQ(tableStrings().back(), "s169");
    for (PK_ID t : made) EXPECT_TRUE(YStringTableHolds(t));
}

// A batch that looks up many strings hashes the table's texts as well: they are still found
// and shared, those that die or change meanwhile are found no more under their old strings.
TEST_F(TextTest, ABatchThatIndexesTheTableStillSharesItsTexts) {
    std::vector<PK_ID> old;
    for (int k = 0; k < 100; ++k) old.push_back(literal(("t" + std::to_string(100 + k)).c_str()));
    {
        YTextBatch batch(realModule_);
        for (int k = 0; k < 40; ++k) literal(("n" + std::to_string(k)).c_str());
        for (int k = 0; k < 100; k += 3)
            EXPECT_EQ(literal(("t" + std::to_string(100 + k)).c_str()), old[k]) << k;
        YObjectUnref(old[1]); // dies while indexed
        held_.erase(std::find(held_.begin(), held_.end(), old[1]));
        EXPECT_EQ(YTextFindByString(realModule_, "t101"), 0u);
        EXPECT_NE(literal("t101"), old[1]);
        ASSERT_EQ(YTextSetString(old[2], "n5", 0, YTEXT_KIND_SET, 0), 1); // merged with "n5"
        EXPECT_EQ(literal("n5"), old[2]);
        EXPECT_EQ(YTextFindByString(realModule_, "t102"), 0u);
    }
    const std::vector<std::string> strings = tableStrings();
    for (size_t k = 1; k < strings.size(); ++k) EXPECT_LT(strings[k - 1], strings[k]) << k;
    EXPECT_TRUE(YStringTableSound(realModule_));
    EXPECT_EQ(table()->count, 139);
    EXPECT_EQ(literal("t199"), old[99]);
    {
        YTextBatch batch(realModule_); // indexed, with no new text waiting
        for (int k = 10; k < 60; ++k)
            EXPECT_EQ(literal(("t" + std::to_string(100 + k)).c_str()), old[k]) << k;
        ASSERT_EQ(YTextSetString(old[99], "a", 0, YTEXT_KIND_SET, 0), 1);
        EXPECT_EQ(literal("a"), old[99]);
        EXPECT_EQ(YTextFindByString(realModule_, "t199"), 0u);
    }
    EXPECT_TRUE(YStringTableSound(realModule_));
    EXPECT_EQ(tableStrings().front(), "a");
}

std::vector<PK_ID> purged;

// The texts a batch lets go die at its end, and the event queues are swept once for all of
// them (every sweep cancels the records of any dead object), not once per text.
TEST_F(TextTest, ABatchSweepsTheEventQueuesOnceForTheTextsItLetsGo) {
    purged.clear();
    YEventServices.purge = [](PK_ID id) { purged.push_back(id); };
    PK_ID a = literal("a"), b = literal("b"), c = literal("c");
    held_.clear();
    {
        YTextBatch batch(realModule_);
        for (PK_ID t : {a, b}) {
            batch.hold(t);
            YObjectUnref(t);
        }
        EXPECT_TRUE(purged.empty());
    }
    EXPECT_FALSE(YObjectIsLive(a));
    EXPECT_FALSE(YObjectIsLive(b));
    ASSERT_EQ(purged.size(), 1u);
    EXPECT_TRUE(purged[0] == a || purged[0] == b);
    YObjectUnref(c); // outside a batch: one sweep per death
    EXPECT_EQ(purged, (std::vector<PK_ID>{purged[0], c}));
    EXPECT_TRUE(YStringTableSound(realModule_));
}

// --- named texts and printing ----------------------------------------------------------------

TEST_F(TextTest, NamedTextsHangUnderTheirModuleAndArePrinted) {
    PK_ID greeting = named("Greeting", "Hello");
    ASSERT_NE(greeting, 0u);
    PK_ID hello = literal("Hello");
    EXPECT_EQ(YTextFindByString(realModule_, "Hello"), greeting) << "named texts first";
    EXPECT_EQ(YTextFindByString(greeting, "Hello"), greeting) << "any ID of the module";
    EXPECT_NE(hello, greeting);
    EXPECT_EQ(YObjectQuery(greeting, YA_parent, 0), realModule_);
    EXPECT_EQ(text(module_, "Stray", realModule_), 0u) << "the parent must be its module object";
    EXPECT_EQ(topCode(), YErrorCode(YE_CantParent, YSEV_E));

    ASSERT_EQ(YTextSetDefault(greeting, 5), 1);
    ASSERT_EQ(YTextSetString(greeting, "Hallo", 1, YTEXT_KIND_SET, 0), 1);
    ASSERT_EQ(YTextSetString(greeting, nullptr, 2, YTEXT_KIND_SET, 7), 1);
    YValue two = YValueInt(2), repos = YValueStr("r2");
    ASSERT_EQ(YObjectSetValue(greeting, YA_repos_id, nullptr, &two, &repos, 0, 0, 0), 1);

    const struct {
        unsigned flags;
        const char* printed;
    } cases[] = {
        {1, "text Greeting \"Hello\" nlscat(5)\n{\n     1: \"Hallo\";\n"
            "     2: nlscat(7) reposid(\"r2\");\n}\n\n"},
        {1 | 0x4000, "text Greeting \"Hello\" nlscat(5)\n{\n     1: \"Hallo\";\n"
                     "     2: nlscat(7);\n}\n\n"},
        {0x2, ""}, // not the header pass
    };
    for (const auto& c : cases) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        void* object = YObjectLock(greeting);
        YTextClassRec.printfunc(object, s, 0, c.flags, realModule_);
        YObjectUnlock(greeting, object);
        EXPECT_EQ(StreamText(s), c.printed);
        YStreamClose(s);
    }
    ASSERT_EQ(YTextReduceToLanguage(greeting, 0), 1);
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YStreamPrintf(s, "$#200I|$#204I|$#200I|$#40I", greeting, greeting, hello, hello);
    EXPECT_EQ(StreamText(s), "Greeting|text Greeting|\"Hello\"|Hello");
    YStreamClose(s);
    void* object = YObjectLock(hello);
    s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YTextClassRec.printfunc(object, s, 0, 1, realModule_);
    EXPECT_EQ(StreamText(s), "") << "literals are not declared";
    YStreamClose(s);
    YObjectUnlock(hello, object);
    ASSERT_EQ(YObjectDelete(greeting, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(greeting));
}

// --- out of memory ------------------------------------------------------------------------

TEST_F(TextTest, OutOfMemoryLeavesTextsAndTablesAsTheyWere) {
    // Literals: the table's first array, the object, its entry and string.
    PK_ID made = 0;
    EveryAllocationFails([&] { return (made = literal("first")) != 0; },
                         [&] {
                             EXPECT_EQ(table()->count, 0);
                             EXPECT_EQ(YModuleCount(), 2u);
                         });
    for (int k = 1; k < 32; ++k) literal(("x" + std::to_string(k)).c_str());
    ASSERT_EQ(table()->count, 32);
    EveryAllocationFails([&] { return literal("grows the table") != 0; },
                         [&] {
                             EXPECT_EQ(table()->count, 32);
                             EXPECT_EQ(YTextTableFind(realModule_, "grows the table", nullptr), 0u);
                         });
    EXPECT_EQ(table()->count, 33);

    // A new entry and a replaced one.
    PK_ID t = text(module_, "zero");
    EveryAllocationFails([&] { return YTextSetString(t, "one", 1, YTEXT_KIND_SET, 0) != 0; },
                         [&] {
                             EXPECT_EQ(YTextEntryOf(t, 1), nullptr);
                             EXPECT_EQ(YTextEntryOf(t, 0)->size, 4 + 13);
                         });
    EveryAllocationFails([&] { return YTextSetString(t, "null", 0, YTEXT_KIND_SET, 0) != 0; },
                         [&] { EXPECT_STREQ(YTextGetString(t, 0), "zero"); });
    // A literal that moves in the table.
    EveryAllocationFails(
        [&] { return YTextSetString(made, "a moved one", 0, YTEXT_KIND_SET, 0) != 0; },
        [&] { EXPECT_EQ(YTextTableFind(realModule_, "first", nullptr), made); });
    EXPECT_EQ(YTextTableFind(realModule_, "a moved one", nullptr), made);
    EXPECT_EQ(tableStrings().front(), "a moved one");

    // The repository id of an entry.
    PK_ID n = text(module_, nullptr, module_);
    ASSERT_EQ(YTextSetString(n, "eins", 1, YTEXT_KIND_SET, 0), 1);
    const YValue one = YValueInt(1);
    EveryAllocationFails(
        [&] {
            YValue v = YValueStr("R1");
            return YObjectSetValue(n, YA_repos_id, nullptr, &one, &v, 0, 0, 0) == 1;
        },
        [&] { EXPECT_EQ(YTextEntryOf(n, 1)->reposId, nullptr); });
    EXPECT_STREQ(YTextEntryOf(n, 1)->reposId, "R1");
}

TEST_F(NlsTest, OutOfMemoryInATranslationShowsTheDefaultString) {
    PK_ID t = text(module_, "plain");
    ASSERT_EQ(YTextSetDefault(t, 9), 1);
    YTextSetNlsHandler(Nls::handler);
    YMemFaultConfig(0, false);
    EXPECT_STREQ(YTextGetString(t, 0), "plain");
    YMemFaultConfig(-1, false);
    EXPECT_EQ(topCode(), YERR_AllocFail);
    EXPECT_STREQ(YTextGetString(t, 0), "T9") << "asked again next time";
    EXPECT_EQ(Nls::calls, 2);
}

} // namespace
