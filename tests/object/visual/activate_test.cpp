// Message 24 of the visible classes: each child of a window is paired with the child at the
// same place of a partner window, which becomes its model; the children beyond the partner's
// are activated alone, and a partner of another class pairs nothing.
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"

namespace {

class ActivateTest : public ParsedDialogTest {};

TEST_F(ActivateTest, ChildrenTakeThePartnersChildrenAsModels) {
    const PK_ID d = Parse("dialog D\n"
                          "window Mine { pushbutton A {} pushbutton B {} pushbutton C {} }\n"
                          "window Theirs { pushbutton X {} pushbutton Y {} }\n"
                          "groupbox Other { pushbutton Z {} }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID a = Find(d, "Mine.A"), b = Find(d, "Mine.B"), c = Find(d, "Mine.C");
    const PK_ID x = Find(d, "Theirs.X"), y = Find(d, "Theirs.Y"), z = Find(d, "Other.Z");
    ASSERT_TRUE(a && b && c && x && y && z);
    const PK_ID cModel = ModelOf(c);

    EXPECT_EQ(YObjectActivate(Find(d, "Mine"), Find(d, "Other"), 0), 1);
    EXPECT_NE(ModelOf(a), z) << "a partner of another class pairs nothing";

    EXPECT_EQ(YObjectActivate(Find(d, "Mine"), Find(d, "Theirs"), 0), 1);
    EXPECT_EQ(ModelOf(a), x);
    EXPECT_EQ(ModelOf(b), y);
    EXPECT_EQ(ModelOf(c), cModel) << "beyond the partner's children: alone";
    EXPECT_EQ(Instances(x), std::vector<PK_ID>{a});
    EXPECT_EQ(Instances(y), std::vector<PK_ID>{b});
}

// A popup menu goes with the partner's popup menu.
TEST_F(ActivateTest, PopupMenuTakesThePartnersMenuAsModel) {
    const PK_ID d =
        Parse("dialog D\nwindow W { groupbox G { menubox Pm {} } groupbox H { menubox Qm {} } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID pm = Find(d, "W.G.Pm"), qm = Find(d, "W.H.Qm");
    ASSERT_TRUE(pm && qm);
    EXPECT_EQ(YObjectActivate(Find(d, "W.G"), Find(d, "W.H"), 0), 1);
    EXPECT_EQ(ModelOf(pm), qm);
    EXPECT_EQ(Instances(qm), std::vector<PK_ID>{pm});
}

} // namespace
