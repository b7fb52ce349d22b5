// The written forms of object heads and user attribute declarations, the two constructs a
// file holds most of: each form that is accepted sets what it says, and the forms that are
// not are refused at the token where they go wrong.
#include "../parse_fixture.h"

#include <string>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// Only the header; each case supplies its own window.
const char* const kFormsPrelude = "dialog D\n";

// One user attribute declaration in a window W and what it sets on W.
struct UserForm {
    const char* item;
    PK_Type type;
    int32_t size;      // 0: none
    const char* conv;  // "": none
    const char* repos; // "": none
    PK_Type valueType; // DT_void: no value
    // The expected payload. For DT_index it is the pair packed as first | second << 16, so [2, 3]
    // gives 2 | 196608 = 196610.
    int32_t value;
};
} // namespace

TEST_F(ParseTest, UserAttributeFormsSetWhatTheySay) {
    // The value may follow the name directly or after :=, and convformat comes before reposid.
    const UserForm forms[] = {
        {"integer A;", DT_integer, 0, "", "", DT_void, 0},
        {"integer A 5;", DT_integer, 0, "", "", DT_integer, 5},
        {"integer A := -5;", DT_integer, 0, "", "", DT_integer, -5},
        {"integer[4] A;", DT_integer, 4, "", "", DT_void, 0},
        {"integer A convformat(\"%x\") := 1;", DT_integer, 0, "%x", "", DT_integer, 1},
        {"integer A reposid(\"R-1\") 2;", DT_integer, 0, "", "R-1", DT_integer, 2},
        {"integer[2] A convformat(\"%x\") reposid(\"R-1\");", DT_integer, 2, "%x", "R-1", DT_void,
         0},
        {"anyvalue A := [2, 3];", DT_anyvalue, 0, "", "", DT_index, 2 | 3 << 16},
        {"anyvalue A [4, 5];", DT_anyvalue, 0, "", "", DT_index, 4 | 5 << 16},
        {"boolean A := true;", DT_boolean, 0, "", "", DT_boolean, 1},
    };
    // Each form is parsed into its own dialog, which is dropped at the end of the pass. The type,
    // size, convformat and repos_id are read from W with the name "A" as index, and the value is
    // read through the label. The value is checked only when the row gives one.
    for (const UserForm& f : forms) {
        SCOPED_TRACE(f.item);
        PK_ID d = Parse(std::string(kFormsPrelude) + "window W { " + f.item + " }\n");
        ASSERT_NE(d, 0u) << ErrWin();
        PK_ID w = Find(d, "W");
        YValue name = YValueStr("A");
        EXPECT_EQ(Get(w, YA_type, &name).v.i, f.type);
        EXPECT_EQ(Get(w, YA_size, &name).v.i, f.size);
        EXPECT_EQ(GetString(w, YA_convformat, &name), f.conv);
        EXPECT_EQ(GetString(w, YA_repos_id, &name), f.repos);
        YValue value = Get(w, YLabelLookup(d, "A"));
        if (f.valueType != DT_void) {
            EXPECT_EQ(value.type, f.valueType);
            if (f.valueType == DT_index)
                EXPECT_EQ(value.v.idx.first | value.v.idx.second << 16, f.value);
            else
                EXPECT_EQ(value.v.i, f.value);
        }
        Drop(d);
    }
}

TEST_F(ParseTest, ObjectHeadFormsNameTheirObjects) {
    PK_ID d = Parse(std::string(kFormsPrelude) +
                    "model pushbutton M { }\n"
                    "window W { pushbutton { } pushbutton P { } child pushbutton C { }\n"
                    "           M I { } M { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(ErrWin(), "");
    EXPECT_EQ(YObjectClass(Find(d, "W.P")), &YPushbuttonClassRec);
    EXPECT_EQ(YObjectClass(Find(d, "W.C")), &YPushbuttonClassRec);
    EXPECT_EQ(static_cast<PK_ID>(YObjectQuery(Find(d, "W.I"), YA_model, 0)), Find(d, "M"));
}

TEST_F(ParseTest, MisplacedPartsOfDeclarationsAreRefusedWhereTheyStand) {
    // Each row is refused at the quoted token. reposid may not be followed by convformat, and
    // convformat may not repeat. A value must follow := and come before the semicolon, and a sized
    // declaration needs a name. A head takes only one name, and child needs a class.
    CheckDiags(kFormsPrelude,
               {
                   {"window W { integer A reposid(\"R\") convformat(\"%x\"); }",
                    "syntax error at or near >convformat<", false},
                   {"window W { integer A := ; }", "syntax error at or near >;<", false},
                   {"window W { integer A := 1 }", "syntax error at or near >}<", false},
                   {"window W { integer[3] ; }", "syntax error at or near >;<", false},
                   {"window W { integer A := 1 2; }", "syntax error at or near >2<", false},
                   {"window W { pushbutton P Q { } }", "syntax error at or near >Q<", false},
                   {"window W { child { } }", "syntax error at or near >{<", false},
                   {"window W { integer A convformat(\"%x\") convformat(\"%y\"); }",
                    "syntax error at or near >convformat<", false},
               });
}
