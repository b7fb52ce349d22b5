// The functions bound into every dialog: the table's names and order and its binding, the
// event filters that let only the DO window's events reach their rules (called directly and
// through the engine's event loop), the edit text's focus follow-up, QvCallBack, and
// QvExitEventLoop keeping the turn for help and when no DO is outstanding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/m_util.h"
#include "map/map_fixture.h"
#include "pk.h"
#include "rule/event/evqueue.h"
#include "server/driver/callbacks.h"
#include "server/driver/driver.h"
#include "server/driver/gating.h"
#include "wsiheadless/headless.h"

namespace callbacks_test {

constexpr const char* kCallbacksDialog = R"(dialog C
{
}
function callback QvPushButtonCB() for select;
function callback QvRadioButtonCB() for activate, select;
function callback QvCheckBoxCB() for activate, deactivate, select;
function callback QvListBoxCB() for select, dbselect;
function callback QvEditTextCB() for deselect, deselect_enter;
function integer QvCallBack(string Name input, object Obj input, integer Rule input);
window W
{
    pushbutton Save { .function QvPushButtonCB; on select { QvCallBack("Save it", this, 4); } }
    radiobutton Radio { .function QvRadioButtonCB; }
    checkbox Check { .function QvCheckBoxCB; }
    listbox List { .function QvListBoxCB; }
    edittext Name { .function QvEditTextCB; }
    edittext City { .function QvEditTextCB; }
}
window V
{
    pushbutton Other { .function QvPushButtonCB; on select { QvCallBack("Other", this, 5); } }
    edittext Far { .function QvEditTextCB; }
}
)";

class CallbacksTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        gate_reset();
        dialog_ = LoadText(kCallbacksDialog);
        ASSERT_NE(dialog_, 0u);
        w_ = Id("W");
        v_ = Id("V");
        ASSERT_NE(w_, 0u);
        ASSERT_NE(v_, 0u);
        TakeLog();
    }
    void TearDown() override {
        drv_link_set(drv_link{});
        gate_reset();
        MapTest::TearDown();
    }
    static PK_CallBackArgs Args(PK_ID object, uint32_t bits = 0x400) {
        PK_CallBackArgs args{};
        args.evbits = bits;
        args.object = object;
        return args;
    }
    PK_ID dialog_ = 0, w_ = 0, v_ = 0;
};

TEST_F(CallbacksTest, TheTableNamesSeventeenFunctionsInItsOrder) {
    const char* const names[] = {
        "QvPushButtonCB", "QvRadioButtonCB", "QvCheckBoxCB",    "QvListBoxCB",
        "QvEditTextCB",   "QvExitEventLoop", "QvCallBack",      "QvRestorePopup",
        "QvHelpOnObject", "QvHelpOnTag",     "QvHelpViewFile",  "QvHelpManPage",
        "QvHelpOnItem",   "QvHelpOnVersion", "QvQHelpOnObject", "QvQHelpOnTag",
        "QvCallHelp",
    };
    static_assert(std::size(names) == kCallbackCount);
    const PK_FuncMap* table = callback_table();
    for (int i = 0; i < kCallbackCount; ++i) {
        EXPECT_STREQ(table[i].name, names[i]) << i;
        EXPECT_NE(table[i].function, nullptr) << names[i];
    }
    EXPECT_EQ(table[0].function, reinterpret_cast<PK_EntryFunc>(&CB_PushButton));
    EXPECT_EQ(table[4].function, reinterpret_cast<PK_EntryFunc>(&CB_EditText));
    EXPECT_EQ(table[5].function, reinterpret_cast<PK_EntryFunc>(&ExitEventLoop));
    EXPECT_EQ(table[6].function, reinterpret_cast<PK_EntryFunc>(&CallBack));
    // The three entries that only answer 0 share one function.
    EXPECT_EQ(table[13].function, table[12].function);
    EXPECT_EQ(table[14].function, table[12].function);
    for (int i : {12, 15, 16}) {
        EXPECT_EQ(reinterpret_cast<cb_word (*)()>(table[i].function)(), 0u) << names[i];
    }
}

// The defaults dialog declares all of them: binding finds nothing missing. A dialog that
// cannot be bound gets the user message.
TEST_F(CallbacksTest, BindingTheDefaultsDialogMissesNothing) {
    const std::string before = Trace();
    bind_callbacks(defaults_);
    bind_callbacks(dialog_);
    EXPECT_EQ(Trace().find("Missing callback functions", before.size()), std::string::npos)
        << Trace();
    bind_callbacks(0);
    EXPECT_NE(Trace().find("[UM] *** Missing callback functions\n", before.size()),
              std::string::npos)
        << Trace();
}

// The four plain filters: the object's enclosing window against the DO window.
TEST_F(CallbacksTest, FiltersLetOnlyTheDoWindowsEventsThrough) {
    using Filter = cb_word (*)(PK_CallBackArgs*);
    struct Case {
        const char* name;
        Filter filter;
        const char* object;
    } const cases[] = {
        {"CB_PushButton", CB_PushButton, "W.Save"},
        {"CB_RadioButton", CB_RadioButton, "W.Radio"},
        {"CB_CheckBox", CB_CheckBox, "W.Check"},
        {"CB_ListBox", CB_ListBox, "W.List"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PK_ID object = Id(c.object);
        ASSERT_NE(object, 0u);
        PK_CallBackArgs args = Args(object, 0x400);

        g_map.do_window = w_;
        EXPECT_EQ(c.filter(&args), 1u);
        const std::string passed =
            c.filter == CB_PushButton
                ? "CB_PushButton(): obj=" + std::to_string(object) + ", ev_bits=00000400\n"
                : "";
        EXPECT_EQ(TakeLog(), passed);

        g_map.do_window = v_;
        EXPECT_EQ(c.filter(&args), 0u);
        EXPECT_EQ(TakeLog(), std::string(c.name) + "(): (windowID=" + std::to_string(w_) +
                                 ") != (CB_windowID=" + std::to_string(v_) + ")\n");

        g_map.do_window = 0; // no DO running
        EXPECT_EQ(c.filter(&args), 0u);
        TakeLog();

        // An object without an enclosing window: the dialog itself, or none at all.
        g_map.do_window = w_;
        for (PK_ID none : {dialog_, PK_ID{0}}) {
            PK_CallBackArgs orphan = Args(none);
            EXPECT_EQ(c.filter(&orphan), 0u) << none;
        }
        EXPECT_EQ(TakeLog().find("CB_windowID"), std::string::npos);
        EXPECT_EQ(c.filter(nullptr), 0u);
    }
}

// The events reach the rules through the engine's callback: only the DO window's push button
// runs its rule, whose QvCallBack gets its string, object and number and clears the DO window.
TEST_F(CallbacksTest, OnlyTheDoWindowsEventsRunTheirRules) {
    const PK_ID save = Id("W.Save"), other = Id("V.Other");
    g_map.do_window = w_;
    for (PK_ID button : {other, save}) {
        YEventRecord click = YEventTemplate();
        click.id = button;
        click.bits = YEB_SELECT;
        ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &click, 0, nullptr), 1);
        PK_EventLoop(1);
    }
    const std::string log = TakeLog();
    EXPECT_EQ(log.find("CallBack(fn=Other"), std::string::npos) << log;
    EXPECT_NE(log.find("CallBack(fn=Save it, obj=" + std::to_string(save) + ", rule=4)\n"),
              std::string::npos)
        << log << Log();
    EXPECT_EQ(g_map.do_window, 0u);
}

TEST_F(CallbacksTest, CallBackLogsAndClearsTheDoWindow) {
    g_map.do_window = w_;
    const char* name = "fn";
    EXPECT_EQ(CallBack(reinterpret_cast<cb_word>(name), 12, static_cast<cb_word>(-1)), 1u);
    EXPECT_EQ(g_map.do_window, 0u);
    EXPECT_EQ(CallBack(0, 0, 0), 1u);
    EXPECT_EQ(TakeLog(), "CallBack(fn=fn, obj=12, rule=-1)\nCallBack(fn=, obj=0, rule=0)\n");
}

// Leaving an edit text: Enter always runs its rules; otherwise they run only when the focus
// went to another object and the mapping layer did not just focus another edit text.
TEST_F(CallbacksTest, EditTextRunsItsRulesOnlyForTheUsersOwnMoves) {
    const PK_ID name = Id("W.Name"), city = Id("W.City");
    const std::string obj = std::to_string(name);
    struct Case {
        const char* what;
        PK_ID do_window;
        uint32_t bits;
        PK_ID focus;          // the DO window's focus now
        PK_ID focus_edittext; // the layer's last focused edit text
        cb_word result;
        PK_ID focus_edittext_after;
        std::string log;
    } const cases[] = {
        {"other window", v_, 0x8000, city, 0, 0, 0,
         "CB_EditText(): (windowID=" + std::to_string(w_) +
             ") != (CB_windowID=" + std::to_string(v_) + ")\n"},
        {"enter", w_, 0x10000, name, city, 1, city,
         "CB_EditText(): obj=" + obj + ", ev_bits=00010000\n"},
        {"focus stayed", w_, 0x8000, name, 0, 0, 0,
         "CB_EditText(): obj=" + obj + ", ev_bits=00008000\nCB_EditText(): new focus obj = " + obj +
             "\nCB_EditText(): cbargs->object == newID\n"},
        {"layer focused another", w_, 0x8000, city, city, 0, city,
         "CB_EditText(): obj=" + obj +
             ", ev_bits=00008000\nCB_EditText(): new focus obj = " + std::to_string(city) +
             "\nCB_EditText(): focus_objID && focus_objID != cbargs->object\n"},
        {"layer focused this one", w_, 0x8000, city, name, 1, 0,
         "CB_EditText(): obj=" + obj +
             ", ev_bits=00008000\nCB_EditText(): new focus obj = " + std::to_string(city) + "\n"},
        {"user moved", w_, 0x8000, city, 0, 1, 0,
         "CB_EditText(): obj=" + obj +
             ", ev_bits=00008000\nCB_EditText(): new focus obj = " + std::to_string(city) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_map.do_window = c.do_window;
        g_map.focus_edittext = c.focus_edittext;
        YiHeadlessConfig().focusObject = c.focus;
        g_map.focus_object = 0;
        PK_CallBackArgs args = Args(name, c.bits);
        EXPECT_EQ(CB_EditText(&args), c.result);
        EXPECT_EQ(g_map.focus_edittext, c.focus_edittext_after);
        EXPECT_EQ(TakeLog(), c.log);
    }
}

// Rule -1 asks for help on the object; the DO keeps running. Any other rule without a DO
// outstanding sends nothing, and the DO window stays.
TEST_F(CallbacksTest, ExitEventLoopKeepsTheTurnForHelpAndWithoutAnOutstandingDo) {
    static std::vector<std::string> sent;
    sent.clear();
    drv_link link;
    link.send = [](const void* payload, uint32_t size) {
        sent.emplace_back(static_cast<const char*>(payload), size);
        return 0;
    };
    drv_link_set(link);
    const PK_ID save = Id("W.Save");
    g_map.do_window = w_;

    g_map.focus_edittext = Id("W.Name");
    EXPECT_EQ(ExitEventLoop(save, static_cast<cb_word>(-1)), 0u);
    EXPECT_EQ(g_map.do_window, w_) << "the turn stays with the user";
    EXPECT_EQ(g_map.focus_edittext, 0u);
    std::string log = TakeLog();
    EXPECT_EQ(log.rfind("ExitEventLoop(obj=" + std::to_string(save) + ", rule=-1)\n", 0), 0u)
        << log;

    g_map.focus_edittext = Id("W.Name");
    EXPECT_EQ(ExitEventLoop(save, 3), 0u);
    EXPECT_EQ(g_map.do_window, w_);
    EXPECT_EQ(g_map.focus_edittext, 0u);
    log = TakeLog();
    EXPECT_EQ(log.rfind("ExitEventLoop(obj=" + std::to_string(save) + ", rule=3)\n", 0), 0u) << log;
    EXPECT_TRUE(sent.empty());

    // An object whose path cannot be had still ends up as a call with the empty path.
    EXPECT_EQ(ExitEventLoop(0xFFFF0, 2), 0u);
    EXPECT_TRUE(sent.empty());
}

} // namespace callbacks_test
