// Variables whose value names an object defined later in the file: the name is resolved when
// the module is finished, and a string variable takes only a text.
#include "../parse_fixture.h"

#include "object/core/types.h"

namespace {

TEST_F(ParseTest, VariableValuesNamingLaterObjectsAreResolvedAtFinish) {
    PK_ID dialog = Parse("dialog D\n"
                         "variable anyvalue Ref := Win;\n"
                         "window Win { }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    PK_ID ref = Find(dialog, "Ref");
    PK_ID win = Find(dialog, "Win");
    ASSERT_NE(ref, 0u);
    YValue v = Get(ref, YA_value);
    EXPECT_TRUE(YTypeIsObject(v.type));
    EXPECT_EQ(v.v.id, win);
}

TEST_F(ParseTest, AStringVariableRefusesANameThatIsNoText) {
    EXPECT_EQ(Parse("dialog D\n"
                    "variable string S := Win;\n"
                    "window Win { }\n"),
              0u);
    EXPECT_NE(ErrWin().find("is not a text"), std::string::npos) << ErrWin();
}

// A variable declared `object` takes the name of an object of any class defined later.
TEST_F(ParseTest, AnObjectVariableTakesANameResolvedAtFinish) {
    for (const char* named : {"Win", "Red", "Greeting"}) {
        std::string text = std::string("dialog D\nvariable object V := ") + named +
                           ";\nwindow Win { }\ncolor Red \"red\";\ntext Greeting \"hi\";\n";
        PK_ID d = Parse(text);
        ASSERT_NE(d, 0u) << text << ErrWin();
        YValue v = Get(Find(d, "V"), YA_value);
        EXPECT_TRUE(YTypeIsObject(v.type)) << named;
        EXPECT_EQ(v.v.id, Find(d, named)) << named;
        Drop(d);
    }
}

TEST_F(ParseTest, AVariableNamingNothingFailsTheLoad) {
    EXPECT_EQ(Parse("dialog D\nvariable anyvalue Ref := Nowhere;\n"), 0u);
    EXPECT_NE(ErrWin().find("cannot resolve label 'Nowhere'"), std::string::npos) << ErrWin();
}

} // namespace

namespace {
// A name given to an attribute whose set resolves it at once and then refuses the object: the
// set has dropped the name already, and the parser's own clean-up must not end the engine.
TEST_F(ParseTest, ARefusedSetOfANameIsCleanedUpOnce) {
    EXPECT_EQ(Parse("dialog D { .help M; }\n"), 0u);
    EXPECT_EQ(Parse("dialog D\nwindow W { .help W; }\n"), 0u);
}
} // namespace
