// Variables in a running dialog: the rules on a variable run when its value changes, an
// object it holds is found as its child, and a constant refuses to be set while it runs.
#include <string>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"

namespace {
class VariableRuleTest : public StartedDialogTest {
  protected:
    // A failed get gives -999, a value no test here expects.
    static int32_t Int(PK_ID id) {
        YValue v;
        return YObjectGetValue(id, YA_value, nullptr, nullptr, &v, 0) ? v.v.i : -999;
    }
    static int Set(PK_ID id, int32_t i) {
        YValue v = YValueInt(i);
        return YObjectSetValue(id, YA_value, nullptr, nullptr, &v, 0, 0, 1);
    }
};

TEST_F(VariableRuleTest, ARuleOnAVariableRunsOnItsChange) {
    const PK_ID d = Started("dialog D\nvariable integer V := 0;\nvariable integer Seen := 0;\n"
                            "window W\n{\n}\n"
                            "on V .value changed\n{\n    Seen := V + 1;\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID v = Find(d, "V"), seen = Find(d, "Seen");
    // After one turn of the loop the changed rule has run once: Seen = 4 + 1 = 5.
    ASSERT_EQ(Set(v, 4), 1);
    YEventLoop(YEL_ONETURN);
    EXPECT_EQ(Int(seen), 5) << ErrWin() << Log();
    // Setting the same value again and clearing Seen, then turning the loop once more, leaves Seen
    // at 0, which shows that no change event was queued.
    ASSERT_EQ(Set(v, 4), 1) << "the same value: no change";
    ASSERT_EQ(Set(seen, 0), 1);
    YEventLoop(YEL_ONETURN);
    EXPECT_EQ(Int(seen), 0);
}

TEST_F(VariableRuleTest, TheHeldObjectIsAChildOfTheVariable) {
    const PK_ID d = Started("dialog D\nvariable object V;\nwindow W\n{\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID v = Find(d, "V");
    YCreateArgs args;
    args.cls = &YColorClassRec;
    args.module = d;
    args.parent = v;
    args.name = "Held";
    args.scope = 3;
    const PK_ID held = YObjectCreate(&args);
    ASSERT_NE(held, 0u) << ErrWin();
    const PK_ID label = YLabelLookup(d, "Held");
    ASSERT_NE(label, 0u);
    EXPECT_EQ(YObjectFindChild(v, label, 0, 0, 0, nullptr, 0, 0), held);
    EXPECT_EQ(YObjectChildIndex(v, held, 0), 0) << "an own label is not counted";
    EXPECT_EQ(Find(d, "V.Held"), held);
}

TEST_F(VariableRuleTest, AConstantRefusesASetWhileItsDialogRuns) {
    const PK_ID d = Started("dialog D\nconstant integer C := 1;\nwindow W\n{\n}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    // Clearing the stack makes TopErrorCode report this set's refusal; the constant keeps 1.
    YErrorStackClear();
    EXPECT_EQ(Set(Find(d, "C"), 2), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_SetNotAllowed, YSEV_E));
    EXPECT_EQ(Int(Find(d, "C")), 1);
}
} // namespace
