// The Win32 display description under a real window system: the setup object answers the
// screen that the test harness gives wine (scripts/wine-env.sh starts Xvfb at 1280x1024x24).
#include "engine_test.h"
#include "object/core/class.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thisev.h"
#include "object/core/types.h"
#include "wsi/wsi.h"

namespace {
constexpr int kXvfbWidth = 1280, kXvfbHeight = 1024;

class DisplayTest : public EngineTest {};

TEST_F(DisplayTest, DescriptionIsTheScreenOfTheWindowSystem) {
    YiDisplay d{};
    YiDisplayDescribe(&d);
    EXPECT_EQ(d.screenWidth, kXvfbWidth);
    EXPECT_EQ(d.screenHeight, kXvfbHeight);
    EXPECT_GT(d.xdpi, 0);
    EXPECT_GT(d.pointerWidth, 0);
    EXPECT_STREQ(d.winsysName, "Windows");
    EXPECT_EQ(d.colorCount, 0x1000000);
    EXPECT_EQ(d.colorKind, 122); // coltype_color: NUMCOLORS is -1, the bits per pixel count
}

TEST_F(DisplayTest, SetupObjectAnswersTheScreenSize) {
    if (!YClassInitDone()) YClassInit();
    PK_ID setup = YEngineObjectsCreate(YModuleAlloc(0));
    ASSERT_NE(setup, 0u);
    YValue none, width, height;
    ASSERT_TRUE(YObjectGetValue(setup, YA_screen_width, nullptr, &none, &width, 0));
    ASSERT_TRUE(YObjectGetValue(setup, YA_screen_height, nullptr, &none, &height, 0));
    EXPECT_EQ(width.v.i, kXvfbWidth);
    EXPECT_EQ(height.v.i, kXvfbHeight);
    YEngineObjectsEnd();
}
} // namespace
