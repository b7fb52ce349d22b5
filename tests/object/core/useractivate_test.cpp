// Message 24 for records: the records of an object take the records at the same places of a
// partner of its class as their models; those beyond the partner's are activated alone, and
// in the own-model mode every record keeps its model.
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"

namespace user_activate {

class RecordActivateTest : public ParsedDialogTest {};

TEST_F(RecordActivateTest, RecordsTakeThePartnersRecordsAsModels) {
    const PK_ID d = Parse("dialog D\n"
                          "window Mine { record A { } record B { } record C { } }\n"
                          "window Theirs { record X { } record Y { } }\n"
                          "groupbox Other { record Z { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID a = Find(d, "Mine.A"), b = Find(d, "Mine.B"), c = Find(d, "Mine.C");
    const PK_ID x = Find(d, "Theirs.X"), y = Find(d, "Theirs.Y"), z = Find(d, "Other.Z");
    ASSERT_TRUE(a && b && c && x && y && z);
    const PK_ID aModel = ModelOf(a), cModel = ModelOf(c);

    EXPECT_EQ(YObjectActivate(Find(d, "Mine"), x, 1), 1);
    EXPECT_EQ(ModelOf(a), aModel) << "in the own-model mode a record keeps its model";
    EXPECT_EQ(YObjectActivate(Find(d, "Mine"), Find(d, "Other"), 0), 1);
    EXPECT_NE(ModelOf(a), z) << "a partner of another class pairs nothing";

    EXPECT_EQ(YObjectActivate(Find(d, "Mine"), Find(d, "Theirs"), 0), 1);
    EXPECT_EQ(ModelOf(a), x);
    EXPECT_EQ(ModelOf(b), y);
    EXPECT_EQ(ModelOf(c), cModel) << "beyond the partner's records: alone";
    EXPECT_EQ(Instances(x), std::vector<PK_ID>{a});
    EXPECT_EQ(Instances(y), std::vector<PK_ID>{b});
}

} // namespace user_activate
