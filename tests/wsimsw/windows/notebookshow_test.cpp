// Notebooks whose page is made active from outside the tab control: by a rule, by a host's
// SET served by the mapping layer, and by a replayed activate. The page's tab becomes current
// and it is the one page shown; afterwards a click on another tab switches pages and a new
// title leaves the shown page alone. And the first tabs: as wide as after a title changes,
// each fitting its label.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "file/runenv.h"
#include "map/m_util.h"
#include "map/map.h"
#include "notebookfixture.h"
#include "object/core/enums.h"
#include "object/core/wsiupd.h"
#include "server/driver/drvconf.h"
#include "server/wire/wire.h"
#include "wsi/core/ientries.h"

namespace notebookshow_test {

constexpr const char* kThreePages = "dialog D\n"
                                    "font Big \"Tahoma\", 16, bold;\n"
                                    "rule void Show\n{\n    this.active := true;\n}\n"
                                    "window W { .xleft 40; .ytop 40; .width 360; .height 240;\n"
                                    "  .title \"three pages\";\n"
                                    "  notebook B { .xleft 8; .ytop 8; .width 320; .height 180;\n"
                                    "    notepage P1 { .title \"One\"; .active true; }\n"
                                    "    notepage P2 { .title \"Two\"; }\n"
                                    "    notepage P3 { .title \"Three\"; }\n"
                                    "  }\n"
                                    "}\n";

class ThreePagesTest : public NotebookTest {
  protected:
    // The pages whose windows are visible, by name.
    std::string ShownPages() const {
        std::string shown;
        for (const char* name : {"P1", "P2", "P3"})
            if (Shown(Page(name))) shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }
    PK_ID ActiveObject() const {
        YValue v;
        return YObjectGetValue(Book(), YA_activeobject, nullptr, nullptr, &v, 0) ? v.v.id : 0;
    }
    static void SetTitle(PK_ID page, const char* title) {
        YValue text = YValueStr(title);
        ASSERT_EQ(YObjectSetValue(page, YA_title, nullptr, nullptr, &text, 0, 0, 0), 1);
        YWsiFlush();
        Pump();
    }
    RECT TabRect(int index) const {
        RECT r{};
        SendMessageA(Tab(), TCM_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The tabs' rectangles, left to right, as "left,top right,bottom".
    std::vector<std::string> TabRects() const {
        std::vector<std::string> rects;
        for (int k = 0; k < Count(); ++k) {
            const RECT r = TabRect(k);
            rects.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                            std::to_string(r.right) + "," + std::to_string(r.bottom));
        }
        return rects;
    }
};

enum class Way { Rule, Host, Replay };

// The rule and the host reach the engine through its public calls, as in a started program.
class NotebookShowTest : public ThreePagesTest, public ::testing::WithParamInterface<Way> {
  protected:
    void SetUp() override {
        ThreePagesTest::SetUp();
        state_ = YApiSetRunState(PK_RS_Initialized);
    }
    void TearDown() override {
        map_reset();
        YApiSetRunState(state_);
        ThreePagesTest::TearDown();
    }
    // A request served as formhost serves it: its answer code.
    static int Serve(int32_t code, const char* path, int32_t value = 0) {
        drv_request r;
        r.code = code;
        r.status = drv_decoded::ok;
        r.obj.path = path;
        r.set.path = path;
        r.set.value.type = WIRE_INT;
        r.set.value.integer = value;
        drv_reply reply;
        map_serve(r, reply, drv_config{});
        return reply.iv;
    }
    // P2 made active the way the test asks.
    void ActivateSecond() {
        const PK_ID p2 = Page("P2");
        switch (GetParam()) {
        case Way::Rule: {
            PK_Value none{};
            ASSERT_EQ(PK_CallRule(Find(dialog_, "Show"), p2, 0, nullptr, &none, 0), 1)
                << Log() << ErrWin();
            YWsiFlush();
            break;
        }
        case Way::Host:
            map_reset();
            g_map.dialog_slots[0] = dialog_;
            dialog_make_current(dialog_);
            EXPECT_EQ(Serve(PKDRV_SET, "W.B.P2!active", 1), 0) << Log();
            EXPECT_EQ(Serve(PKDRV_DRAW, "W"), 0) << Log();
            break;
        case Way::Replay: { // a click on the tab as recorded: the old page's half first
            YParseEventRecord off, on;
            off.events = YEB_DEACTIVATE;
            off.target = Page("P1");
            on.events = kPageSelectActivate;
            on.target = p2;
            for (YParseEventRecord* record : {&off, &on}) {
                YObjectLockGuard lock(record->target);
                EXPECT_EQ(YiReplayEvent(lock.object(), record), 1);
            }
            EXPECT_EQ(Events(),
                      (std::vector<std::string>{"P1 " + std::to_string(YEB_DEACTIVATE),
                                                "P2 " + std::to_string(kPageSelectActivate)}))
                << "the rules hear of the change once, as when it was recorded";
            break;
        }
        }
        Pump();
    }
    unsigned state_ = 0;
};

TEST_P(NotebookShowTest, APageMadeActiveFromOutsideIsShownWithItsTab) {
    Start(kThreePages);
    ASSERT_EQ(Current(), 0);
    Events();
    ActivateSecond();
    EXPECT_EQ(Current(), 1) << "its tab is current";
    EXPECT_EQ(ShownPages(), "P2");
    EXPECT_TRUE(Active(Page("P2")));
    EXPECT_FALSE(Active(Page("P1")));
    EXPECT_EQ(ActiveObject(), Page("P2"));

    SetTitle(Page("P3"), "Third");
    EXPECT_EQ(Current(), 1) << "a new title shows no other page";
    EXPECT_EQ(ShownPages(), "P2");

    ClickTab(0);
    EXPECT_EQ(Current(), 0) << "the first tab takes a click";
    EXPECT_EQ(ShownPages(), "P1");
    EXPECT_EQ(ActiveObject(), Page("P1"));
    SetTitle(Page("P2"), "Second");
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(ShownPages(), "P1");
}

std::string WayName(const ::testing::TestParamInfo<Way>& way) {
    static const char* const kNames[] = {"Rule", "Host", "Replay"};
    return kNames[static_cast<int>(way.param)];
}
INSTANTIATE_TEST_SUITE_P(Ways, NotebookShowTest,
                         ::testing::Values(Way::Rule, Way::Host, Way::Replay), WayName);

// A rule that deactivates the shown page while no other page is active leaves the notebook
// nothing else to show: the page stays shown and active.
TEST_F(ThreePagesTest, TheShownPageStaysActiveWhenARuleDeactivatesIt) {
    Start(kThreePages);
    YValue off = YValueInt(0, DT_boolean);
    ASSERT_EQ(YObjectSetValue(Page("P1"), YA_active, nullptr, nullptr, &off, 0, 0, 0), 1);
    YWsiFlush();
    Pump();
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Shown(Page("P1")));
    EXPECT_TRUE(Active(Page("P1")));
}

// The tabs of the first screen are those a title change makes: sized from the labels in the
// notebook's font, or the system font, not left at the control's own default width.
class TabWidthTest : public ThreePagesTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // The width of each label in the font the tab control draws with.
    std::vector<int> LabelWidths() const {
        HDC dc = GetDC(Tab());
        auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(Tab(), WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        std::vector<int> widths;
        for (const char* label : {"One", "Two", "Three"}) {
            SIZE extent{};
            GetTextExtentPoint32A(dc, label, static_cast<int>(strlen(label)), &extent);
            widths.push_back(extent.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(Tab(), dc);
        return widths;
    }
};

TEST_P(TabWidthTest, TheFirstTabsAreSizedAsAfterATitleChange) {
    std::string text = kThreePages;
    text.insert(text.find("notebook B {") + 12, GetParam());
    Start(text.c_str());
    const std::vector<std::string> first = TabRects();
    const std::vector<int> labels = LabelWidths();
    const int widest = *std::max_element(labels.begin(), labels.end());
    for (int k = 0; k < 3; ++k) {
        const RECT r = TabRect(k);
        EXPECT_GE(r.right - r.left, labels[k]) << first[k] << ": the label fits";
        EXPECT_LE(r.right - r.left, widest + 24) << first[k] << ": no wider than the labels ask";
    }
    SetTitle(Page("P1"), "Uno");
    SetTitle(Page("P1"), "One");
    EXPECT_EQ(TabRects(), first);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TabWidthTest, ::testing::Values("", " .font Big;"));

} // namespace notebookshow_test
