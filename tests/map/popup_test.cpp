// The message popup: its layout as a table of texts and buttons, and the template window of
// the defaults dialog filled, placed, shown, given the focus, pressed and put back, read
// through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/fcall.h"
#include "file/alloc.h"
#include "map/m_error.h"
#include "map/m_popup.h"
#include "map/m_util.h"
#include "map_fixture.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "rule/interp.h"
#include "server/driver/driver.h"
#include "server/driver/gating.h"
#include "server/wire/wire.h"
#include "wsiheadless/headless.h"

namespace popup_tests {

// --- the layout ---------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    std::string text;
    std::vector<const char*> buttons;
    int32_t count; // the request's button count
    int32_t default_button;
    // expected
    int32_t n, width, height;
    std::vector<int32_t> xleft;
    int32_t focus; // the button that receives the focus
};

TEST(PopupLayout, TextAndButtonsGiveSizeAndPlaces) {
    const std::string forty(40, 'w');
    const std::vector<const char*> seven = {"A", "B", "C", "D", "E", "F", "G"};
    const LayoutCase cases[] = {
        // B = 4 + 8 = 12 = W: the buttons fill the line from the first column.
        {"disk full", "Disk full", {"OK", "Cancel"}, 2, 1, 2, 17, 5, {1, 5}, 1},
        // Three lines, the longest 40: the one button is centred under them.
        {"three lines", "one\n" + forty + "\nthree", {"Yes"}, 1, 1, 1, 45, 7, {19}, 1},
        // Only five of seven are taken; B = 5 x 3.
        {"seven buttons", "x", seven, 7, 1, 5, 20, 5, {1, 4, 7, 10, 13}, 1},
        {"default 0 is the first", "x", {"A", "B", "C"}, 3, 0, 3, 14, 5, {1, 4, 7}, 1},
        {"default past the last is the last", "x", {"A", "B", "C"}, 3, 9, 3, 14, 5, {1, 4, 7}, 3},
        {"negative default is the first", "x", {"A", "B"}, 2, -4, 2, 11, 5, {1, 4}, 1},
        // A longer text centres the buttons: (20 - 6 + 5) / 2 - 1 truncates to 8.
        {"buttons centred", std::string(20, 't'), {"A", "B"}, 2, 2, 2, 25, 5, {8, 11}, 2},
        {"no buttons", "Note", {}, 0, 1, 0, 9, 5, {}, 1},
        {"negative count takes none", "Note", {"A"}, -3, 1, 0, 9, 5, {}, 1},
        {"empty text and no buttons", "", {}, 0, 0, 0, 5, 5, {}, 1},
        // The newline is not counted in a line; a final one still adds a line.
        {"final newline", "abc\n", {}, 0, 0, 0, 8, 6, {}, 1},
        {"only newlines", "\n\n\n", {"Ok"}, 1, 1, 1, 9, 8, {1}, 1},
        {"empty button text", "x", {""}, 1, 1, 1, 7, 5, {1}, 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const popup_layout got =
            popup_compute(c.text.c_str(), c.count, c.buttons.data(), c.default_button);
        EXPECT_EQ(got.n, c.n);
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
        EXPECT_EQ(std::vector<int32_t>(got.xleft, got.xleft + got.n), c.xleft);
        EXPECT_EQ(got.default_button, c.focus);
    }
}

// --- the built popup ----------------------------------------------------------------------

enum : PK_Attribute {
    kVisible = YA_visible,
    kTitle = YA_title,
    kXleft = YA_xleft,
    kWidth = YA_width,
    kYtop = YA_ytop,
    kHeight = YA_height,
    kText = YA_text,
    kIconifyable = YA_iconifyable,
    kTitlebar = YA_titlebar,
    kContent = YA_content,
    kStartsel = YA_startsel,
    kDefbutton = YA_defbutton,
    kFocus = YA_focus,
};

class PopupTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        window_ = Id("QvPopup");
        message_ = Id("QvPopup.QvMsg");
        for (int i = 0; i < kPopupButtons; ++i)
            buttons_[i] = Id(("QvPopup.QvPB" + std::to_string(i + 1)).c_str());
        ASSERT_TRUE(window_ && message_ && buttons_[4]);
    }
    void TearDown() override {
        drv_link_set(drv_link{});
        pkdrv_reply_free();
        pkdrv_reset();
        gate_reset();
        MapTest::TearDown();
    }
    int Popup(int32_t style, int32_t x, int32_t y, const char* title, const char* text,
              std::vector<const char*> buttons, int32_t default_button) {
        int32_t button = -1;
        const int rc =
            pk_dlg_popup(style, 0, "", x, y, title, text, static_cast<int32_t>(buttons.size()),
                         buttons.data(), default_button, &button);
        EXPECT_EQ(button, 0) << "the reply's button is always 0";
        return rc;
    }
    int32_t Int(PK_ID object, PK_Attribute attr) { return EngineGet(object, attr).v.i; }
    bool Bool(PK_ID object, PK_Attribute attr) {
        const PK_Value v = EngineGet(object, attr);
        return v.type == DT_boolean && v.v.i != 0;
    }
    // A text attribute (a string or a text object) as a string.
    static std::string Text(PK_ID object, PK_Attribute attr) {
        PK_Value v{};
        if (!PK_GetValue(object, attr, 0, &v, PKF_TextCurrentLanguage)) return "(failed)";
        return v.type == DT_string && v.v.s ? v.v.s : "(type " + std::to_string(v.type) + ")";
    }
    int TopmostCalls() const {
        int n = 0;
        for (const map_winsys_call& call : winsys_.calls) n += call.what == "topmost";
        return n;
    }

    // The objects the window system was asked to give the focus, oldest first.
    static std::vector<PK_ID> FocusRequests() {
        std::vector<PK_ID> ids;
        for (const YiHeadlessSetval& s : YiHeadlessSetvals())
            if (s.attribute == kFocus) ids.push_back(s.id);
        return ids;
    }

    PK_ID window_ = 0, message_ = 0;
    PK_ID buttons_[kPopupButtons] = {};
    YArena* ownArena_ = nullptr;
};

TEST_F(PopupTest, BuiltPopupReadsBackThroughTheEngine) {
    // A previous popup with more buttons: what it showed must not stay.
    ASSERT_EQ(Popup(-1, -1, -1, "Old", "old", {"1", "2", "3", "4"}, 4), MAP_OK) << TakeLog();
    const int32_t x0 = Int(window_, kXleft), y0 = Int(window_, kYtop);
    ASSERT_EQ(Popup(-1, -1, -1, "Warning", "Disk full", {"OK", "Cancel"}, 2), MAP_OK) << TakeLog();
    EXPECT_NE(TakeLog().find("pk_dlg_popup(style=-1"), std::string::npos);

    EXPECT_EQ(Int(window_, kWidth), 17);
    EXPECT_EQ(Int(window_, kHeight), 5);
    EXPECT_EQ(Text(window_, kTitle), "Warning");
    EXPECT_TRUE(Bool(window_, kTitlebar));
    EXPECT_FALSE(Bool(window_, kIconifyable)) << "a message popup is never minimized";
    EXPECT_TRUE(Bool(window_, kVisible));
    EXPECT_EQ(Int(window_, kXleft), x0) << "x = -1 keeps the template's position";
    EXPECT_EQ(Int(window_, kYtop), y0);
    EXPECT_EQ(Text(message_, kContent), "Disk full");
    EXPECT_EQ(Int(message_, kStartsel), 0);
    EXPECT_EQ(Int(message_, YA_endsel), 0) << "the message shows from its first line";

    struct Shown {
        bool visible, defbutton;
        int32_t xleft;
        const char* text;
    };
    const Shown expected[kPopupButtons] = {
        {true, false, 1, "OK"},     {true, true, 5, "Cancel"},  {false, false, 0, nullptr},
        {false, false, 0, nullptr}, {false, false, 0, nullptr},
    };
    for (int i = 0; i < kPopupButtons; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(Bool(buttons_[i], kVisible), expected[i].visible);
        EXPECT_EQ(Bool(buttons_[i], kDefbutton), expected[i].defbutton);
        if (!expected[i].text) continue;
        EXPECT_EQ(Int(buttons_[i], kXleft), expected[i].xleft);
        EXPECT_EQ(Text(buttons_[i], kText), expected[i].text);
    }
}

// A position above 0 is stored; popup_restore puts the template's back once, then the popup
// is forgotten and a second restore leaves the window alone.
TEST_F(PopupTest, PositionIsStoredAndRestored) {
    const int32_t x0 = Int(window_, kXleft), y0 = Int(window_, kYtop);
    ASSERT_EQ(Popup(-1, 30, 12, "", "Moved", {"Ok"}, 1), MAP_OK) << TakeLog();
    EXPECT_EQ(Int(window_, kXleft), 30);
    EXPECT_EQ(Int(window_, kYtop), 12);

    popup_restore();
    EXPECT_EQ(Int(window_, kXleft), x0);
    EXPECT_EQ(Int(window_, kYtop), y0);
    ASSERT_TRUE(EngineSet(window_, kXleft, pk_int(x0 + 7)));
    popup_restore();
    EXPECT_EQ(Int(window_, kXleft), x0 + 7) << "restored once, then forgotten";
    EXPECT_EQ(TakeLog().find("ERROR"), std::string::npos);
}

TEST_F(PopupTest, EmptyTitleTurnsTheTitleBarOffAndIsNotTopmost) {
    ASSERT_EQ(Popup(-1, -1, -1, "Titled", "With title", {"Ok"}, 1), MAP_OK) << TakeLog();
    EXPECT_TRUE(Bool(window_, kTitlebar));
    winsys_.calls.clear();
    ASSERT_EQ(Popup(-1, -1, -1, "", "No title", {"Ok"}, 1), MAP_OK) << TakeLog();
    EXPECT_FALSE(Bool(window_, kTitlebar));
    EXPECT_FALSE(Bool(window_, kIconifyable));
    EXPECT_EQ(Text(window_, kTitle), "Titled") << "an empty title leaves the old one";
    EXPECT_EQ(TopmostCalls(), 0);
}

// x = 0 and y = 0 centre the popup on the latest DO window, its client area half the caption
// below the middle so that the whole window is centred; a title
// makes it topmost.
TEST_F(PopupTest, ZeroCentresOnTheLatestDoWindowAndTitleMakesTopmost) {
    ASSERT_NE(LoadText("dialog Host\n{\n}\nwindow Main { .xleft 100; .ytop 50; .width 400; "
                       ".height 300; }\n"),
              0u);
    const PK_ID main = Id("Main");
    ASSERT_NE(main, 0u);
    g_map.last_do_window = main;
    winsys_.calls.clear();
    ASSERT_EQ(Popup(-1, 0, 0, "Centred", "Disk full", {"OK", "Cancel"}, 1), MAP_OK) << TakeLog();
    const int32_t span_x = Int(main, YA_real_width), span_y = Int(main, YA_real_height);
    EXPECT_EQ(Int(window_, kXleft), 100 + (span_x - 8 * 17) / 2);
    EXPECT_EQ(Int(window_, kYtop), 50 + (span_y - 20 * 5 + winsys_.caption_height) / 2);
    EXPECT_EQ(TopmostCalls(), 1);
}

TEST_F(PopupTest, OtherStylesAnswerOneAndShowNothing) {
    ASSERT_TRUE(EngineSet(window_, kWidth, pk_int(33)));
    for (int32_t style : {2, 0, -2}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(Popup(style, 5, 5, "T", "Text", {"Ok"}, 1), MAP_FAILED);
    }
    EXPECT_FALSE(Bool(window_, kVisible));
    EXPECT_EQ(Int(window_, kWidth), 33);
    const std::string log = TakeLog();
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << "no message: " << log;
    popup_run();
    EXPECT_EQ(g_map.do_window, 0u) << "nothing built, nothing to run";
}

// Host text is printed as text: a title or text with conversions stays what it is.
TEST_F(PopupTest, HostTextIsNeverAFormat) {
    ASSERT_EQ(Popup(-1, -1, -1, "%s%n%d", "100% %s\n%x", {"%s"}, 1), MAP_OK) << TakeLog();
    EXPECT_EQ(Text(window_, kTitle), "%s%n%d");
    EXPECT_EQ(Text(message_, kContent), "100% %s\n%x");
    EXPECT_EQ(Text(buttons_[0], kText), "%s");
    EXPECT_NE(TakeLog().find("title=%s%n%d, text=100% %s"), std::string::npos);
}

TEST_F(PopupTest, MissingTemplateObjectIsSeven) {
    const PK_ID other = LoadText("dialog Bare\n{\n}\nwindow Main { }\n");
    ASSERT_NE(other, 0u);
    dialog_slot_free(1);
    g_map.dialog_slots[0] = other; // the defaults dialog is no longer among the started
    name_cache_clear();
    EXPECT_EQ(Popup(-1, -1, -1, "", "x", {"Ok"}, 1), MAP_NOTFOUND);
    EXPECT_NE(TakeLog().find("ERROR 7: QvPopup: No such object, (map/m_popup:"), std::string::npos);
}

// A defaults text whose template lacks QvPB3.
TEST_F(PopupTest, MissingButtonIsSevenAndNamesIt) {
    g_map.dialog_slots[0] = 0; // a defaults dialog of its own takes slot 0
    name_cache_clear();
    const PK_ID partial = LoadText("dialog Partial\n{\n}\n"
                                   "window QvPopup\n{\n    .visible false;\n"
                                   "    edittext QvMsg { }\n"
                                   "    pushbutton QvPB1 { }\n    pushbutton QvPB2 { }\n"
                                   "    pushbutton QvPB4 { }\n    pushbutton QvPB5 { }\n}\n");
    ASSERT_NE(partial, 0u);
    EXPECT_EQ(Popup(-1, -1, -1, "", "x", {"Ok"}, 1), MAP_NOTFOUND);
    EXPECT_NE(TakeLog().find("ERROR 7: QvPopup.QvPB3: No such object"), std::string::npos);
    EXPECT_FALSE(Bool(Id("QvPopup"), kVisible)) << "nothing was changed";
}

// A template whose message cannot take a content: the build stops with code 1 at that step,
// leaving what it had done.
TEST_F(PopupTest, FailedChangeIsOneAndStopsThere) {
    g_map.dialog_slots[0] = 0;
    name_cache_clear();
    const PK_ID odd = LoadText("dialog Odd\n{\n}\n"
                               "window QvPopup\n{\n    .visible false;\n"
                               "    statictext QvMsg { }\n"
                               "    pushbutton QvPB1 { }\n    pushbutton QvPB2 { }\n"
                               "    pushbutton QvPB3 { }\n    pushbutton QvPB4 { }\n"
                               "    pushbutton QvPB5 { }\n}\n");
    ASSERT_NE(odd, 0u);
    EXPECT_EQ(Popup(-1, -1, -1, "", "Disk full", {"OK", "Cancel"}, 1), MAP_FAILED);
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to set msg/text, (map/m_popup:"), std::string::npos);
    const PK_ID w = Id("QvPopup");
    EXPECT_EQ(Int(w, kWidth), 17) << "the steps before it were done";
    EXPECT_FALSE(Bool(w, kVisible));
    popup_run();
    EXPECT_EQ(g_map.do_window, 0u) << "a failed build leaves nothing to run";
}

// With no button shown the focus goes nowhere: reported, ignored, and the turn still goes
// to the user.
TEST_F(PopupTest, RunWithoutButtonsStillHandsTheTurnOver) {
    ASSERT_EQ(Popup(-1, -1, -1, "", "Please wait", {}, 0), MAP_OK) << TakeLog();
    for (int i = 0; i < kPopupButtons; ++i) EXPECT_FALSE(Bool(buttons_[i], kVisible));
    EXPECT_EQ(Int(window_, kWidth), 16);
    popup_run();
    EXPECT_EQ(g_map.do_window, window_);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Unable to set btn/focus ... ignored"), std::string::npos) << log;
}

TEST_F(PopupTest, RunFocusesTheDefaultButtonAndHandsTheTurnOver) {
    struct Case {
        int32_t default_button;
        int focused; // 1..3
    } const cases[] = {{0, 1}, {2, 2}, {9, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.default_button);
        ASSERT_EQ(Popup(-1, -1, -1, "", "Choose", {"A", "B", "C"}, c.default_button), MAP_OK)
            << TakeLog();
        g_map.do_window = 0;
        YiHeadlessSetvals().clear();
        popup_run();
        EXPECT_EQ(g_map.do_window, window_);
        EXPECT_EQ(FocusRequests(), std::vector<PK_ID>{buttons_[c.focused - 1]}) << TakeLog();
        if (c.default_button == 9) {
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(Bool(buttons_[i], kDefbutton));
        }
    }
}

// A press on a popup button runs its rule: the popup hides, goes back where it was and ends
// the user's turn through QvExitEventLoop with the button's number: the DO reply goes out on
// the link and the popup is no longer the window whose events the callbacks accept.
TEST_F(PopupTest, PressingAButtonHidesRestoresAndEndsTheTurn) {
    static std::vector<std::vector<unsigned char>> sent;
    sent.clear();
    drv_link link;
    link.send = [](const void* payload, uint32_t size) {
        const auto* p = static_cast<const unsigned char*>(payload);
        sent.emplace_back(p, p + size);
        return 1;
    };
    drv_link_set(link);
    ASSERT_TRUE(pkdrv_reply_alloc(1024));
    const int32_t x0 = Int(window_, kXleft);
    ASSERT_EQ(Popup(-1, x0 + 20, -1, "", "Save?", {"Yes", "No"}, 1), MAP_OK) << TakeLog();
    set_in_dlg_do(true); // the user's turn, as the driver gives it for the popup
    popup_run();
    ASSERT_EQ(g_map.do_window, window_);
    g_map.focus_edittext = message_;
    TakeLog();

    // The select of a click, queued as the window system queues it.
    YEventRecord click = YEventTemplate();
    click.id = buttons_[1];
    click.bits = YEB_SELECT;
    ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &click, 0, nullptr), 1);
    const std::string ended = "ExitEventLoop(obj=" + std::to_string(buttons_[1]) + ", rule=2)";
    std::string log;
    for (int turn = 0; turn < 5 && log.find(ended) == std::string::npos; ++turn) {
        PK_EventLoop(1);
        log += TakeLog();
    }

    EXPECT_FALSE(Bool(window_, kVisible));
    EXPECT_EQ(Int(window_, kXleft), x0);
    EXPECT_EQ(g_map.focus_edittext, 0u);
    EXPECT_NE(log.find(ended), std::string::npos) << log << Log();
    EXPECT_EQ(g_map.do_window, 0u);
    EXPECT_FALSE(g_gate.in_dlg_do);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GE(sent[0].size(), kWireFixed);
    EXPECT_EQ(wire_get32(sent[0].data() + 8), static_cast<uint32_t>(PKDRV_DO));
    EXPECT_EQ(wire_get32(sent[0].data() + 16), 2u) << "the button's number";
}

// The defaults dialog declares what the emulated classes keep in user-defined attributes,
// and the server's functions that its rules call.
TEST_F(PopupTest, DefaultsDeclareUserAttributesAndFunctions) {
    EXPECT_EQ(ErrWin() + Log(), "") << "the defaults dialog loads without a word";
    for (const char* name : {".QvRule", ".QvKbRule", ".QvActiveline"}) {
        SCOPED_TRACE(name);
        PK_Value index = pk_string(name), attr{};
        ASSERT_TRUE(PK_GetValueIndex(window_, YA_label, &index, &attr, 0)) << Log();
        EXPECT_EQ(attr.type, DT_attribute);
    }
    PK_Value index = pk_string(".QvKbRule"), kb{};
    ASSERT_TRUE(PK_GetValueIndex(window_, YA_label, &index, &kb, 0));
    const PK_Attribute key_rules = kb.v.u;
    const PK_ID made = PK_CreateObject(map_code('W', 'N'), defaults_, 0);
    ASSERT_NE(made, 0u) << Log();
    EXPECT_TRUE(EngineSet(made, key_rules, pk_int(-1), 10)) << Log();
    const int32_t f9 = EngineGet(made, key_rules, 10).v.i;
    EXPECT_EQ(f9, -1) << "a new window keeps key rules 1..10";
    PK_Destroy(made, 1);

    for (const char* name : {"QvHelpPath", "QvExitEventLoop", "QvRestorePopup", "QvCallHelp",
                             "QvPushButtonCB", "QvEditTextCB"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(PK_DialogPathToID(defaults_, 0, name), 0u);
    }
}

} // namespace popup_tests
