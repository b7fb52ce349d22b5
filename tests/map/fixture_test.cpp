// The fixture's promises: the defaults dialog stands in slot 0 and is current, paths resolve
// through the layer, the server's log and the report of a failure are captured.
#include <gtest/gtest.h>

#include "map/m_error.h"
#include "map/m_util.h"
#include "map_fixture.h"

namespace {

using FixtureTest = MapTest;

TEST_F(FixtureTest, DefaultsDialogIsCurrentAndResolves) {
    EXPECT_EQ(g_map.current_dialog, defaults_);
    const PK_ID popup = Id("qvPopup");
    ASSERT_NE(popup, 0u);
    EXPECT_EQ(Id("QvPopup.QvPB5") != 0, true);
    EXPECT_EQ(Id("QvPopup.NoSuchThing"), 0u);

    const PK_ID other = LoadText("dialog Other\n{\n}\nwindow Main { pushbutton Ok { } }\n");
    ASSERT_NE(other, 0u);
    EXPECT_EQ(g_map.current_dialog, other);
    EXPECT_EQ(g_map.dialog_slots[1], other);
    EXPECT_NE(Id("Main.Ok"), 0u);
    EXPECT_NE(Id("QvPopup"), 0u) << "found in another started dialog";
    EXPECT_EQ(g_map.current_dialog, defaults_);
}

TEST_F(FixtureTest, FailureReportNamesCodePlaceAndEngineErrors) {
    EXPECT_EQ(map_error("map/m_set", 42, 7, "%s", "No such object"), 7);
    EXPECT_EQ(TakeLog(), "ERROR 7: No such object, (map/m_set:42)\n");
    EXPECT_NE(Trace().find("ERROR 7: No such object, (map/m_set:42)"), std::string::npos);

    PK_Value v{};
    EXPECT_FALSE(PK_GetValue(0x7FFF7FFF, 1, 0, &v, 0)); // leaves the engine's reason
    map_error("map/m_obj", 9, 1, "Unable to %s", "get visible attribute");
    const std::string log = TakeLog();
    EXPECT_EQ(log.rfind("ERROR 1: Unable to get visible attribute, (map/m_obj:9)\n> ", 0), 0u)
        << log;
}

} // namespace
