// Datatype and attribute names: the two tables, their unnamed rows, and the names the
// formatter prints once the tables are registered.
#include <cctype>
#include <cstdarg>
#include <string>

#include "file/ffao.h"
#include "object/core/types.h"
#include "support/engine_test.h"

namespace {

// An attribute or datatype number and the name expected from its table.
struct NameCase {
    unsigned number;
    const char* name; // null: no name
};

TEST(TypesTest, DatatypeNames) {
    // Numbers sit at the edges of the named ranges, plus values past the table.
    const NameCase cases[] = {
        {0, nullptr},      {1, "void"},        {2, "anyvalue"}, {12, "datatype"},  {13, "enum"},
        {15, "method"},    {16, nullptr},      {20, nullptr},   {31, nullptr},     {32, "object"},
        {33, "object"},    {34, "color"},      {40, "text"},    {44, "thisevent"}, {47, "record"},
        {53, "defmodule"}, {61, "control"},    {62, nullptr},   {63, nullptr},     {64, nullptr},
        {255, nullptr},    {0x10001, nullptr},
    };
    for (const NameCase& c : cases) {
        const char* name = YDatatypeName(c.number);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.number;
        else
            EXPECT_EQ(name, nullptr) << c.number;
    }
    unsigned named = 0;
    // Counts every row from 0 to 255; 45 is 15 rows for 1..15 plus 30 for 32..61.
    for (unsigned k = 0; k <= 255; ++k) named += YDatatypeName(k) != nullptr;
    EXPECT_EQ(named, 45u); // 1..15 and 32..61
}

TEST(TypesTest, AttributeNames) {
    // 0x10005 is a user attribute; its lookup is not folded onto row 5.
    const NameCase cases[] = {
        {0, nullptr},        {1, ".visible"},     {4, ".parent"},         {5, ".model"},
        {53, ".contentvec"}, {54, nullptr},       {55, ".sensitiveitem"}, {110, nullptr},
        {242, nullptr},      {323, ".xmargin"},   {353, ".firstrecord"},  {354, nullptr},
        {400, nullptr},      {511, nullptr},      {512, ".Geometry"},     {513, ".wsidata"},
        {526, ".Realized"},  {663, ".CellFocus"}, {664, nullptr},         {0xFFFF, nullptr},
        {0x10005, nullptr}, // a user attribute with label number 5 is not .model
    };
    for (const NameCase& c : cases) {
        const char* name = YAttributeName(c.number);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.number;
        else
            EXPECT_EQ(name, nullptr) << c.number;
    }
    EXPECT_TRUE(YAttrIsUser(0x10005));
    EXPECT_FALSE(YAttrIsUser(663));
    EXPECT_STREQ(YAttributeName(YA_Realized), ".Realized");
    EXPECT_EQ(YA_parent, 4u);
}

// Public attributes are named in lower case, internal queries with a capital letter (but
// .wsidata); the rows between them are empty.
TEST(TypesTest, AttributeRanges) {
    unsigned publicNames = 0, internalNames = 0;
    // Every name starts with '.' and a letter. The 350 names in 1..353 leave rows 0, 54, 110 and
    // 242 empty. The 152 names at 512 or above fill 512..663, all capitalised except 513.
    for (unsigned a = 0; a < YATTRIBUTE_ROWS; ++a) {
        const char* name = YAttributeName(a);
        if (!name) continue;
        ASSERT_EQ(name[0], '.') << a;
        ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(name[1]))) << a;
        bool upper = std::isupper(static_cast<unsigned char>(name[1]));
        if (a <= 353) {
            EXPECT_FALSE(upper) << name;
            ++publicNames;
        } else {
            EXPECT_GE(a, 512u) << name;
            EXPECT_EQ(upper, a != 513) << name;
            ++internalNames;
        }
    }
    EXPECT_EQ(publicNames, 350u);
    EXPECT_EQ(internalNames, 152u);
}

class TypesNamesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The current formatter names are saved before registering the tables and put back in
        // TearDown.
        saved_ = YFormatGetNames();
        YTypesRegisterNames();
        out_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
    }
    void TearDown() override {
        YStreamClose(out_);
        YFormatSetNames(saved_);
        EngineTest::TearDown();
    }
    std::string Fmt(const char* format, ...) {
        // Rewinds the stream so each call returns only its own output.
        YStreamFlush(out_, YSF_REWIND);
        va_list args;
        va_start(args, format);
        YStreamVPrintf(out_, format, args);
        va_end(args);
        return StreamText(out_);
    }
    YFormatNames saved_{};
    YStream* out_ = nullptr;
};

TEST_F(TypesNamesTest, FormatterPrintsTableNames) {
    // Unnamed numbers print as .unknown, type#N or enum#N.
    EXPECT_EQ(Fmt("$lA $A $lA $lA", 1u, 526, 664u, 354u), ".visible .Realized .unknown .unknown");
    EXPECT_EQ(Fmt("$D $D $D $D $D", 40, 33, 20, 62, 0), "text object type#20 type#62 type#0");
    EXPECT_EQ(Fmt("$N $N $N $N", 30, 290, 0, 516), "nobutton single enum#0 enum#516");
    YValue attr = YValueInt(323, DT_attribute), type = YValueInt(32, DT_type);
    YValue en = YValueInt(271, DT_enum), bad = YValueInt(511, DT_enum);
    // $V formats a YValue by its datatype; an enum without a name prints <undefined enum>.
    EXPECT_EQ(Fmt("$V $V $V $V", &attr, &type, &en, &bad),
              ".xmargin object state_checked <undefined enum>");
}

} // namespace
