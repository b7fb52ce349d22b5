// The layer's emulated focus, centring and window calls on the engine: focus given, refused,
// remembered for a hidden window and given when it shows; the searches for a focusable
// object; centring on the screen and on a reference window with rasters, a font's cell and
// the caption; the screen size read once; the foreground tried until it fails once.
#include <gtest/gtest.h>

#include <string>

#include "map/m_error.h"
#include "map/m_event.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "map_fixture.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "wsiheadless/headless.h"

namespace {

enum : PK_Attribute {
    kCoreFocusSensitive = 6,
    kCoreFocusXleft = 21,
    kCoreFocusYtop = 25,
    kCoreFocusTitlebar = 85,
    kCoreFocusReffont = 104,
    kCoreFocusSizeraster = 106,
    kCoreFocusFocus = 137,
};

constexpr const char* kCoreFocusDialog = R"(dialog F
{
}
font Fixed "Courier";
window W
{
    .xleft 100; .ytop 50; .width 400; .height 300;
    pushbutton A { }
    edittext E { .editable false; }
    pushbutton B { .sensitive false; }
    edittext T { }
    pushbutton C { }
    groupbox G { .navigable false; pushbutton D { } }
}
window N
{
    pushbutton Off { .sensitive false; }
    groupbox Q { .navigable false; pushbutton In { } }
}
window H { .visible false; pushbutton X { } }
window Small
{
    .visible false; .sizeraster true; .xraster 8; .yraster 10;
    .width 20; .height 12; .titlebar true;
}
)";

class CoreFocusTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        dialog_ = LoadText(kCoreFocusDialog);
        ASSERT_NE(dialog_, 0u);
        TakeLog();
    }
    void TearDown() override {
        YEngineObjectsEnd();
        MapTest::TearDown();
    }
    // The engine's own objects ("setup" among them) in the defaults dialog's module.
    void MakeSetup() { ASSERT_NE(YEngineObjectsCreate(YIdModuleBits(defaults_)), 0u); }
    static int Focus(const char* path, PK_Value value = pk_bool(true)) {
        return obj_set_focus(Id(path), &value);
    }
    bool Has(const char* path) {
        PK_Value v{};
        EXPECT_EQ(obj_has_focus(Id(path), &v), MAP_OK) << path;
        EXPECT_EQ(v.type, DT_boolean);
        return v.v.i != 0;
    }
    PK_ID Holder(const char* path) {
        PK_ID holder = 0;
        EXPECT_EQ(obj_get_focusobj(Id(path), &holder), MAP_OK) << path << TakeLog();
        return holder;
    }
    // Integers of the engine's packed values, copied out before they are compared.
    static int32_t Int(PK_ID object, PK_Attribute attr) {
        const int32_t i = EngineGet(object, attr).v.i;
        return i;
    }
    // Whether the window system was asked to give the object the focus.
    static bool FocusOf(const char* path) {
        for (const YiHeadlessSetval& u : YiHeadlessSetvals())
            if (u.id == Id(path) && u.attribute == kCoreFocusFocus) return true;
        return false;
    }
    PK_ID dialog_ = 0;
};

TEST_F(CoreFocusTest, FocusIsGivenAndReadBack) {
    EXPECT_EQ(Focus("W.A"), MAP_OK);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(g_map.focus_object, Id("W.A"));
    EXPECT_EQ(g_map.focus_edittext, 0u);
    EXPECT_TRUE(Has("W.A"));
    EXPECT_FALSE(Has("W.C"));
    EXPECT_EQ(Holder("W"), Id("W.A"));
    EXPECT_EQ(Holder("W.G.D"), Id("W.A")) << "the holder in the object's window";
    EXPECT_EQ(Holder("N.Q.In"), 0u) << "another window: nobody";
    YiHeadlessConfig().focusObject = Id("N.Off"); // the window system's focus
    EXPECT_EQ(Holder("N.Q.In"), Id("N.Off"));
    EXPECT_TRUE(Has("N.Off"));
    EXPECT_EQ(Holder("W.C"), Id("W.A")) << "the remembered object comes first";

    EXPECT_EQ(Focus("W.T"), MAP_OK);
    EXPECT_EQ(g_map.focus_edittext, Id("W.T"));
    EXPECT_TRUE(Has("W.T"));
    EXPECT_FALSE(Has("W.A"));
    EXPECT_EQ(Focus("W.C"), MAP_OK);
    EXPECT_EQ(g_map.focus_edittext, 0u) << "cleared by the next focus";
}

TEST_F(CoreFocusTest, FalseAndNonBooleanValuesAreRefused) {
    EXPECT_EQ(Focus("W.A", pk_bool(false)), MAP_OK);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to reset focus attribute, (map/m_event:", 0), 0u);
    EXPECT_EQ(g_map.focus_object, 0u);
    EXPECT_EQ(Focus("W.A", pk_int(1)), MAP_FAILED);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Bad data type on focus attribute, (map/m_event:", 0), 0u);
    EXPECT_EQ(g_map.focus_object, 0u);
}

// A window or group box passes the focus to its first sensitive, navigable descendant.
TEST_F(CoreFocusTest, ContainersPassTheFocusDown) {
    PK_ID found = 0;
    ASSERT_EQ(obj_find_child(Id("W"), &found), MAP_OK);
    EXPECT_EQ(found, Id("W.A"));
    ASSERT_EQ(obj_find_child(Id("N"), &found), MAP_OK);
    EXPECT_EQ(found, Id("N.Q.In")) << "past an insensitive button, into a group box";
    ASSERT_EQ(obj_find_child(Id("W.A"), &found), MAP_OK);
    EXPECT_EQ(found, 0u);

    EXPECT_EQ(Focus("N"), MAP_OK);
    EXPECT_EQ(g_map.focus_object, Id("N.Q.In"));
    EXPECT_EQ(Focus("W.G"), MAP_OK);
    EXPECT_EQ(g_map.focus_object, Id("W.G.D"));
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(CoreFocusTest, NextFocusableWrapsRoundItsContainer) {
    struct Case {
        const char* from;
        const char* next; // null: none
    };
    const Case cases[] = {
        {"W.A", "W.T"}, // past an edit text that cannot be edited and an insensitive button
        {"W.T", "W.C"},     {"W.C", "W.G"}, {"W.G", "W.A"}, // round to the first child
        {"W.B", "W.T"},     // from an object that cannot take it either
        {"W.G.D", nullptr}, // alone in its group box
    };
    for (const Case& c : cases) {
        PK_ID next = 1;
        ASSERT_EQ(obj_next_focusable(Id(c.from), &next), MAP_OK) << c.from;
        EXPECT_EQ(next, c.next ? Id(c.next) : 0u) << c.from;
    }
    // An insensitive container has none.
    ASSERT_TRUE(EngineSet(Id("W"), kCoreFocusSensitive, pk_bool(false)));
    PK_ID next = 1;
    ASSERT_EQ(obj_next_focusable(Id("W.A"), &next), MAP_OK);
    EXPECT_EQ(next, 0u);
    EXPECT_EQ(TakeLog(), "");
}

// The engine refuses the focus to an insensitive object: it goes to the next that takes it.
TEST_F(CoreFocusTest, ARefusedFocusMovesOn) {
    EXPECT_EQ(Focus("W.B"), MAP_OK);
    EXPECT_EQ(g_map.focus_object, Id("W.T"));
    EXPECT_EQ(g_map.focus_edittext, Id("W.T"));
    EXPECT_TRUE(FocusOf("W.T"));

    // Nothing else can take it: reported and ignored.
    EXPECT_EQ(Focus("N.Off"), MAP_OK);
    EXPECT_NE(TakeLog().find("Unable to set focus attribute (ignored)"), std::string::npos);
}

// An object of a hidden window is only remembered; showing the window gives it the focus.
TEST_F(CoreFocusTest, HiddenObjectsAreRememberedUntilTheirWindowShows) {
    EXPECT_EQ(Focus("H.X"), MAP_OK);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(g_map.focus_object, Id("H.X"));
    EXPECT_FALSE(FocusOf("H.X"));
    EXPECT_TRUE(Has("H.X"));

    EXPECT_EQ(focus_restore(Id("W")), MAP_OK) << "not inside: kept";
    EXPECT_EQ(g_map.focus_object, Id("H.X"));

    ASSERT_EQ(obj_set_visible(Id("H"), true), MAP_OK);
    EXPECT_EQ(focus_restore(Id("H")), MAP_OK);
    EXPECT_EQ(g_map.focus_object, 0u);
    EXPECT_TRUE(FocusOf("H.X"));
    EXPECT_EQ(focus_restore(Id("H")), MAP_OK) << "nothing remembered";
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(CoreFocusTest, CentringOnTheScreenAndOnAReferenceWindow) {
    MakeSetup();
    winsys_.caption_height = 20;
    const PK_ID small = Id("Small"), w = Id("W"), hidden = Id("H");
    struct Case {
        PK_ID reference;
        bool vertical;
        int32_t expected;
    };
    const Case cases[] = {
        {0, false, 240},      // (640 - 8 * 20) / 2
        {w, false, 220},      // 100 + (400 - 160) / 2
        {hidden, false, 240}, // a reference without a real size: the screen
        {0, true, 190},       // (480 - 10 * 12 + 20) / 2
        {w, true, 150},       // 50 + (300 - 120 + 20) / 2
    };
    for (const Case& c : cases) {
        int32_t at = -1;
        ASSERT_EQ((c.vertical ? center_y : center_x)(small, c.reference, &at), MAP_OK);
        EXPECT_EQ(at, c.expected) << c.reference << (c.vertical ? " y" : " x");
    }
    ASSERT_TRUE(EngineSet(small, kCoreFocusTitlebar, pk_bool(false)));
    int32_t at = -1;
    ASSERT_EQ(center_y(small, 0, &at), MAP_OK);
    EXPECT_EQ(at, 180) << "no caption without a title bar";
    ASSERT_TRUE(EngineSet(small, kCoreFocusSizeraster, pk_bool(false)));
    ASSERT_EQ(center_x(small, 0, &at), MAP_OK);
    EXPECT_EQ(at, 310) << "in pixels";

    // Without an out-argument the position is stored.
    ASSERT_EQ(center_x(small, w), MAP_OK);
    ASSERT_EQ(center_y(small, w), MAP_OK);
    EXPECT_EQ(Int(small, kCoreFocusXleft), 290);
    EXPECT_EQ(Int(small, kCoreFocusYtop), 194);
    EXPECT_EQ(TakeLog(), "");

    EXPECT_EQ(center_y(Id("W.A"), 0, &at), MAP_FAILED) << "a button has no title bar";
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to get titlebar, (map/m_window:", 0), 0u);
}

// With a reference font the raster is the font's character cell.
TEST_F(CoreFocusTest, CentringByAFontsCell) {
    MakeSetup();
    const PK_ID small = Id("Small"), font = PK_DialogPathToID(dialog_, 0, "Fixed");
    ASSERT_NE(font, 0u);
    ASSERT_TRUE(EngineSet(small, kCoreFocusReffont, pk_object(font, 36)));
    int32_t at = -1;
    EXPECT_EQ(center_x(small, 0, &at), MAP_FAILED) << "no font handle";
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to get font handle, (map/m_window:", 0), 0u);

    YiHeadlessConfig().toolkitData[{font, 513}] = 0x5150;
    winsys_.cell_width = 7;
    winsys_.cell_height = 13;
    ASSERT_EQ(center_x(small, 0, &at), MAP_OK);
    EXPECT_EQ(at, 250); // (640 - 7 * 20) / 2
    ASSERT_EQ(center_y(small, 0, &at), MAP_OK);
    EXPECT_EQ(at, 171); // (480 - 13 * 12 + 19) / 2, truncated
    ASSERT_FALSE(winsys_.calls.empty());
    EXPECT_EQ(winsys_.calls.back().what, "textcell");
    EXPECT_EQ(winsys_.calls.back().handle, 0x5150u);
    EXPECT_NE(Trace().find("[QV] cell width = 7, height = 13"), std::string::npos);

    struct Failure {
        int answer;
        const char* message;
    };
    for (const Failure f :
         {Failure{1, "Unable to get text extent"}, Failure{2, "Unable to get text metrics"}}) {
        winsys_.cell_failure = f.answer;
        EXPECT_EQ(center_x(small, 0, &at), MAP_FAILED);
        EXPECT_EQ(TakeLog().rfind(std::string("ERROR 1: ") + f.message, 0), 0u) << f.message;
    }
}

// The screen size comes from "setup" once and is kept.
TEST_F(CoreFocusTest, ScreenSizeIsReadOnce) {
    int32_t width = -1, height = -1;
    screen_size(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(TakeLog().rfind("ERROR 7: Setup: No such object, (map/m_window:", 0), 0u);

    MakeSetup();
    screen_size(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    YEngineObjectsEnd();
    screen_size(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(CoreFocusTest, ForegroundIsTriedUntilItFailsOnce) {
    const PK_ID w = Id("W");
    const uintptr_t handle = PK_GetToolkitData(w, 546);
    ASSERT_NE(handle, 0u) << "a realized window has a handle";
    ASSERT_EQ(window_to_front(w), MAP_OK);
    ASSERT_EQ(winsys_.calls.size(), 1u);
    EXPECT_EQ(winsys_.calls[0].what, "foreground");
    EXPECT_EQ(winsys_.calls[0].handle, handle);
    EXPECT_EQ(TakeLog(), "");

    winsys_.foreground_ok = false;
    EXPECT_EQ(window_to_front(w), MAP_OK);
    EXPECT_TRUE(g_map.foreground_failed);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to put window into foreground, (map/m_window:", 0),
              0u);
    winsys_.foreground_ok = true;
    EXPECT_EQ(window_to_front(w), MAP_OK);
    EXPECT_EQ(winsys_.calls.size(), 2u) << "never tried again";
    EXPECT_EQ(TakeLog(), "");

    g_map.foreground_failed = false;
    EXPECT_EQ(window_to_front(Id("H")), MAP_FAILED) << "never shown: no handle";
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to get window handle, (map/m_window:", 0), 0u);
}

TEST_F(CoreFocusTest, TopmostGoesToTheWindowsHandle) {
    const PK_ID w = Id("W");
    ASSERT_EQ(window_set_topmost(w), MAP_OK);
    ASSERT_EQ(winsys_.calls.size(), 1u);
    EXPECT_EQ(winsys_.calls[0].what, "topmost");
    EXPECT_EQ(winsys_.calls[0].handle, PK_GetToolkitData(w, 546));
    winsys_.topmost_ok = false;
    EXPECT_EQ(window_set_topmost(w), MAP_FAILED);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to set topmost attribute, (map/m_window:", 0), 0u);
    EXPECT_EQ(window_set_topmost(Id("H")), MAP_FAILED);
    EXPECT_EQ(TakeLog().rfind("ERROR 1: Unable to get window handle, (map/m_window:", 0), 0u);
}

} // namespace
