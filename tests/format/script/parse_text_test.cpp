// Texts and variables as the parser makes them: named texts with their language entries,
// catalogue numbers and repository ids, anonymous texts given a parent, and variables and
// constants with their declarations and initial values.
#include <string>
#include <vector>

#include "../parse_fixture.h"

#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/decl/var.h"

namespace {
uint32_t DeclFlags(PK_ID variable, PK_Type* declared) {
    void* record = YObjectLock(variable);
    if (!record) return 0xFFFFFFFF;
    auto* v = static_cast<YVariableObject*>(record);
    uint32_t flags = v->var.flags;
    *declared = v->var.declared;
    YObjectUnlock(variable, record);
    return flags;
}
} // namespace

TEST_F(ParseTest, NamedTextsWithLanguagesAndCatalogueNumbers) {
    PK_ID d = ParseFile("resources.dlg");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID text = Find(d, "Greeting");
    ASSERT_NE(text, 0u);
    EXPECT_STREQ(YTextGetString(text, 0), "Hello");
    EXPECT_STREQ(YTextGetString(text, 1), "Hallo");
    ASSERT_NE(YTextEntryOf(text, 0), nullptr);
    EXPECT_EQ(YTextEntryOf(text, 0)->nls, 5u);
    ASSERT_NE(YTextEntryOf(text, 2), nullptr);
    EXPECT_EQ(YTextEntryOf(text, 2)->nls, 7u);
    EXPECT_EQ(GetString(text, YA_repos_id), "T-1");
    YValue one = YValueInt(1);
    EXPECT_EQ(GetString(text, YA_repos_id, &one), "T-2");
    YValue two = YValueInt(2);
    EXPECT_EQ(GetString(text, YA_repos_id, &two), "T-3");
}

TEST_F(ParseTest, AnonymousTextDefinitionGetsItsParent) {
    PK_ID d = Parse("dialog D\n!! about it\ntext \"shared\";");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID text = YTextTableFind(d, "shared", nullptr);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(static_cast<PK_ID>(YObjectQuery(text, YA_parent, 0)), d);
    EXPECT_STREQ(YObjectComment(text), "about it");
}

TEST_F(ParseTest, VariablesAndConstants) {
    PK_ID d = ParseFile("resources.dlg");
    ASSERT_NE(d, 0u) << ErrWin();
    struct Case {
        const char* name;
        PK_Type declared;
        uint32_t flags;
    };
    for (Case c : {Case{"Count", DT_integer, YVF_CONFIG}, Case{"Other", DT_integer, YVF_CONFIG},
                   Case{"Title", DT_string, YVF_CONSTANT}, Case{"Ref", DT_anyvalue, 0}}) {
        PK_ID v = Find(d, c.name);
        ASSERT_NE(v, 0u) << c.name;
        PK_Type declared = 0;
        EXPECT_EQ(DeclFlags(v, &declared), c.flags) << c.name;
        EXPECT_EQ(declared, c.declared) << c.name;
    }
    EXPECT_EQ(GetInt(Find(d, "Count"), YA_value), 5);
    EXPECT_EQ(GetString(Find(d, "Other"), YA_repos_id), "V-1");
    YValue title = Get(Find(d, "Title"), YA_value);
    ASSERT_EQ(title.type, DT_text);
    EXPECT_STREQ(YTextGetString(title.v.id, 0), "Hi");
    // A path value reaches the variable as a pending path, which the variable resolves when
    // its module is finished.
    YValue ref = Get(Find(d, "Ref"), YA_value);
    EXPECT_TRUE(ref.type == DT_pending || ref.v.id == Find(d, "Count"));
}

TEST_F(ParseTest, ManyAndLongStringsAndLongIdentifiersKeepTheirText) {
    // Literals of every length, some longer than the blocks the parser keeps them in, and
    // identifiers of the longest length, all arrive intact.
    std::string text = "dialog D\n";
    std::vector<std::string> strings;
    for (int k = 0; k < 120; ++k) {
        std::string s =
            "s" + std::to_string(k) + std::string(static_cast<size_t>(k * 37), 'a' + k % 26);
        strings.push_back(s);
        text += "text \"" + s + "\";\n";
    }
    const std::string longName = "W" + std::string(30, 'q'); // 31 characters
    text += "window " + longName + " { groupbox " + std::string(31, 'G') + " { } }\n";
    PK_ID d = Parse(text);
    ASSERT_NE(d, 0u) << ErrWin();
    for (const std::string& s : strings)
        EXPECT_NE(YTextTableFind(d, s.c_str(), nullptr), 0u) << s.size();
    EXPECT_NE(Find(d, longName), 0u);
    EXPECT_NE(Find(d, longName + "." + std::string(31, 'G')), 0u);
}
