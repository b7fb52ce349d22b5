// The loading-progress dialog: what PK_Initialize builds with the progress switch on (and
// nothing without it), and the start, step and close requests on the headless window system.
#include <string>
#include <vector>

#include "binding/ucalls.h"
#include "binding/uprogress.h"
#include "file/alloc.h"
#include "file/progress.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "rule/event/event.h"
#include "wsiheadless/headless.h"

namespace {
class ProgressDialogTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YApiStart = {};
        YApiSetRunState(PK_RS_Booted);
        YEventLoopReset();
    }
    void TearDown() override {
        YApiEngineEnd();
        YProgressEnable(0);
        YEventLoopReset();
        YiHeadlessReset();
        YApiSetRunState(PK_RS_NotBooted);
        ParsedDialogTest::TearDown();
    }
    // PK_Initialize with the switch as given; the progress dialog, or 0.
    PK_ID Initialize(int on) {
        YProgressEnable(on);
        char name[] = "prog";
        char* words[] = {name, nullptr};
        int argc = 1;
        EXPECT_EQ(PK_Initialize(&argc, words, 0), 1) << ErrWin();
        dialog_ = YProgressDialog();
        return dialog_;
    }
    PK_ID At(const char* path) const { return Find(dialog_, path); }
    static YValue Get(PK_ID id, uint32_t attribute, int index = -1, PK_Type type = DT_integer) {
        YValue v;
        const YValue at = YValueInt(index, type);
        EXPECT_EQ(YObjectGetValue(id, attribute, nullptr, index < 0 ? nullptr : &at, &v, 0), 1);
        return v;
    }
    static std::string TextOf(const YValue& v) {
        if (v.type == DT_string) return v.v.s ? v.v.s : "";
        return v.v.id ? YTextGetString(v.v.id, 0) : "(none)";
    }
    // The updates handed to the window system since the last call, as "object.attribute".
    std::vector<std::string> Handed() {
        std::vector<std::string> out;
        for (const YiHeadlessSetval& s : YiHeadlessSetvals()) {
            const char* name = "?";
            for (const char* path : {"ProgressWin", "ProgressWin.ProgressMsg",
                                     "ProgressWin.ProgressFrame", "ProgressWin.ProgressBar"})
                if (At(path) == s.id) name = path;
            out.push_back(name + std::string(YAttributeName(s.attribute)));
        }
        YiHeadlessSetvals().clear();
        return out;
    }
    PK_ID dialog_ = 0;
};

TEST_F(ProgressDialogTest, InitializeBuildsTheDialogWithItsAttributes) {
    const unsigned before = YModuleCount();
    ASSERT_NE(Initialize(1), 0u);
    EXPECT_EQ(YModuleCount(), before + 2) << "the engine's module and the progress dialog";
    EXPECT_EQ(YObjectClass(dialog_), &YDialogClassRec);
    EXPECT_EQ(YLabelLookup(dialog_, "ProgressDialog"),
              static_cast<PK_ID>(YObjectQuery(dialog_, YA_label, 0)));
    EXPECT_EQ(YEventRunningDialogs(), 1) << "the dialog is started";

    const struct {
        const char* path;
        YClassRecord* cls;
    } objects[] = {
        {"ColBlack", &YColorClassRec},
        {"ColWhite", &YColorClassRec},
        {"ProgressWin", &YWindowClassRec},
        {"ProgressWin.ProgressMsg", &YStatictextClassRec},
        {"ProgressWin.ProgressFrame", &YRectangleClassRec},
        {"ProgressWin.ProgressBar", &YRectangleClassRec},
    };
    for (const auto& o : objects) {
        SCOPED_TRACE(o.path);
        ASSERT_NE(At(o.path), 0u);
        EXPECT_EQ(YObjectClass(At(o.path)), o.cls);
    }

    // Every attribute the dialog sets; a reference names the colour it points at. The colour
    // components are read by their enumeration index.
    const struct Row {
        const char* path;
        uint32_t attribute;
        int32_t value;
        const char* ref = nullptr;
        int index = -1;
    } rows[] = {
        {"ColBlack", YA_rgb, 0, nullptr, YEN_color_red},
        {"ColBlack", YA_rgb, 0, nullptr, YEN_color_green},
        {"ColBlack", YA_rgb, 0, nullptr, YEN_color_blue},
        {"ColWhite", YA_rgb, 255, nullptr, YEN_color_red},
        {"ColWhite", YA_rgb, 255, nullptr, YEN_color_green},
        {"ColWhite", YA_rgb, 255, nullptr, YEN_color_blue},
        {"ProgressWin", YA_dialogbox, 1},
        {"ProgressWin", YA_closeable, 0},
        {"ProgressWin", YA_sizeable, 0},
        {"ProgressWin", YA_iconifyable, 0},
        {"ProgressWin", YA_width, 320},
        {"ProgressWin", YA_height, 70},
        {"ProgressWin", YA_visible, 0},
        {"ProgressWin.ProgressMsg", YA_sensitive, 0},
        {"ProgressWin.ProgressMsg", YA_xleft, 10},
        {"ProgressWin.ProgressMsg", YA_ytop, 10},
        {"ProgressWin.ProgressFrame", YA_sensitive, 0},
        {"ProgressWin.ProgressFrame", YA_filled, 1},
        {"ProgressWin.ProgressFrame", YA_fgc, 0, "ColBlack"},
        {"ProgressWin.ProgressFrame", YA_bgc, 0, "ColWhite"},
        {"ProgressWin.ProgressFrame", YA_ytop, 38},
        {"ProgressWin.ProgressFrame", YA_height, 24},
        {"ProgressWin.ProgressFrame", YA_xauto, 0},
        {"ProgressWin.ProgressFrame", YA_xleft, 8},
        {"ProgressWin.ProgressFrame", YA_xright, 8},
        {"ProgressWin.ProgressFrame", YA_borderwidth, 2},
        {"ProgressWin.ProgressBar", YA_sensitive, 0},
        {"ProgressWin.ProgressBar", YA_filled, 1},
        {"ProgressWin.ProgressBar", YA_fgc, 0, "ColBlack"},
        {"ProgressWin.ProgressBar", YA_bgc, 0, "ColBlack"},
        {"ProgressWin.ProgressBar", YA_ytop, 40},
        {"ProgressWin.ProgressBar", YA_height, 20},
        {"ProgressWin.ProgressBar", YA_xleft, 10},
        {"ProgressWin.ProgressBar", YA_width, 0},
        {"ProgressWin.ProgressBar", YA_borderwidth, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.path) + YAttributeName(r.attribute));
        const YValue v = Get(At(r.path), r.attribute, r.index, DT_enum);
        if (r.ref)
            EXPECT_EQ(v.v.id, At(r.ref));
        else
            EXPECT_EQ(v.v.i, r.value);
    }

    // The texts in both languages, the variant of language 2 in the engine's code page.
    const struct {
        const char* name;
        std::string first, second;
    } texts[] = {
        {"T1", "Resolving References", "Referenzen werden aufgel\xF6st"},
        {"T2", "Reading Objects", "Objecte werden geladen"},
        {"T3", "Reading Relships", "Relationen werden geladen"},
        {"T4", "Done", "Fertig"},
        {"T5", "Freeing Memory", "Speicher wird freigegeben"},
        {"T6", "Loading Dialog", "Dialog wird geladen"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        const PK_ID text = At(t.name);
        ASSERT_NE(text, 0u);
        EXPECT_EQ(YObjectClass(text), &YTextClassRec);
        EXPECT_EQ(YTextGetString(text, 0), t.first);
        EXPECT_EQ(YTextGetString(text, 2), t.second);
    }
    EXPECT_EQ(TopErrorCode(), 0u) << ErrWin();
}

TEST_F(ProgressDialogTest, WithoutTheSwitchNothingIsBuiltAndRequestsAnswerZero) {
    const unsigned before = YModuleCount();
    EXPECT_EQ(Initialize(0), 0u);
    EXPECT_EQ(YModuleCount(), before + 1) << "only the engine's module";
    for (int request : {1, 2, 3}) EXPECT_EQ(YProgressUpdate(request, 0, "m", 10), 0);
    EXPECT_TRUE(YiHeadlessSetvals().empty());
}

// A build that runs out of memory at any step either leaves no object behind and installs
// nothing, or (where the engine made up for the failure) is whole.
TEST_F(ProgressDialogTest, ABuildOutOfMemoryIsWholeOrLeavesNothing) {
    EXPECT_EQ(Initialize(0), 0u);
    const unsigned modules = YModuleCount();
    int refused = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 5000);
        YMemFaultConfig(n, false);
        const int built = YProgressCreate();
        const bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        if (built) {
            dialog_ = YProgressDialog();
            EXPECT_NE(At("ProgressWin.ProgressBar"), 0u);
            EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 0), 1) << "the updates are installed";
            if (!failed) break;
            YProgressEnd();
            YEventLoopReset();
        } else {
            ++refused;
            EXPECT_TRUE(failed);
            EXPECT_EQ(YProgressDialog(), 0u);
            EXPECT_EQ(YEventRunningDialogs(), 0);
            EXPECT_EQ(YProgressUpdate(1, 0, "m", 10), 0) << "no updates are installed";
        }
        EXPECT_EQ(YModuleCount(), modules);
        YErrorStackClear();
    }
    EXPECT_GT(refused, 50);
}

// A progress run as the loaders drive it: each request's answer, the window's state after it
// and the updates it handed to the window system.
TEST_F(ProgressDialogTest, StartStepAndCloseMoveTheWindowAndTheBar) {
    ASSERT_NE(Initialize(1), 0u);
    const PK_ID window = At("ProgressWin"), bar = At("ProgressWin.ProgressBar");
    const PK_ID message = At("ProgressWin.ProgressMsg"), title = At("T6");
    YiHeadlessSetvals().clear();

    // Nothing runs yet: a step or a close answers 1 and draws nothing.
    EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 500), 1);
    EXPECT_EQ(YProgressUpdate(3, 0, nullptr, 0), 1);
    EXPECT_EQ(Get(bar, YA_width).v.i, 0);
    EXPECT_EQ(Get(window, YA_visible).v.i, 0);
    EXPECT_TRUE(Handed().empty());

    // The start centres the window on the 640x480 screen and shows it with title and message.
    EXPECT_EQ(YProgressUpdate(1, title, "Loading shots.dlg", 1000), 1) << ErrWin();
    EXPECT_EQ(Get(window, YA_xleft).v.i, 160);
    EXPECT_EQ(Get(window, YA_ytop).v.i, 205);
    EXPECT_EQ(Get(window, YA_visible).v.i, 1);
    EXPECT_EQ(Get(window, YA_title).v.id, title);
    EXPECT_EQ(TextOf(Get(message, YA_text)), "Loading shots.dlg");
    EXPECT_NE(YWsiFlags(YObjectLockGuard(window).object()) & YWSI_REALIZED, 0u);

    // Half of the total draws half of the 300-pixel bar, once: the same width again (also
    // from another count) sets nothing.
    EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 500), 1);
    EXPECT_EQ(Get(bar, YA_width).v.i, 150);
    EXPECT_EQ(Handed(), std::vector<std::string>{"ProgressWin.ProgressBar.width"});
    EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 500), 1);
    EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 501), 1);
    EXPECT_TRUE(Handed().empty());
    // Beyond the total the bar stops at its full width; a step may bring a new message.
    EXPECT_EQ(YProgressUpdate(2, 0, "Finishing", 5000), 1);
    EXPECT_EQ(Get(bar, YA_width).v.i, 300);
    EXPECT_EQ(TextOf(Get(message, YA_text)), "Finishing");

    // A title that is no text is refused with the engine's error; the title stays.
    EXPECT_EQ(YProgressUpdate(2, At("ColBlack"), nullptr, 5000), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NotClassText, YSEV_E));
    EXPECT_EQ(Get(window, YA_title).v.id, title);
    YErrorStackClear();

    // A second start while one runs keeps the place and the texts, takes the new total and
    // draws the bar again from the first step.
    EXPECT_EQ(YProgressUpdate(1, 0, nullptr, 0), 1);
    EXPECT_EQ(Get(window, YA_title).v.id, title);
    EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 500000), 1);
    EXPECT_EQ(Get(bar, YA_width).v.i, 150);

    // The close hides the window; a step afterwards answers 1 and draws nothing.
    EXPECT_EQ(YProgressUpdate(3, 0, nullptr, 0), 1);
    EXPECT_EQ(Get(window, YA_visible).v.i, 0);
    YiHeadlessSetvals().clear();
    EXPECT_EQ(YProgressUpdate(2, 0, nullptr, 10), 1);
    EXPECT_EQ(Get(bar, YA_width).v.i, 150);
    EXPECT_TRUE(Handed().empty());

    // A new start without title or message gives both the empty string.
    EXPECT_EQ(YProgressUpdate(1, 0, nullptr, 10), 1);
    EXPECT_EQ(TextOf(Get(window, YA_title)), "");
    EXPECT_EQ(TextOf(Get(message, YA_text)), "");
    EXPECT_EQ(YProgressUpdate(3, 0, nullptr, 0), 1);
    EXPECT_EQ(TopErrorCode(), 0u) << ErrWin();
}

// Loading a dialog file drives the window: shown with the file's name, the bar moved, and
// hidden again when the load is done.
TEST_F(ProgressDialogTest, ALoadDrivesTheBar) {
    ASSERT_NE(Initialize(1), 0u);
    TempDir dir;
    std::string text = "dialog D\n{\n}\nwindow W\n{\n";
    for (int n = 0; n < 40; ++n) text += "    statictext S" + std::to_string(n) + " { }\n";
    dir.write("d.dlg", text + "}\n");
    YiHeadlessSetvals().clear();
    const PK_ID loaded = PK_LoadDialog(dir.file("d.dlg").c_str(), 0);
    ASSERT_NE(loaded, 0u) << ErrWin();
    made_.push_back(loaded);
    const std::vector<std::string> handed = Handed();
    ASSERT_GE(handed.size(), 2u);
    EXPECT_EQ(handed.front(), "ProgressWin.ProgressBar.width");
    EXPECT_EQ(handed.back(), "ProgressWin.visible");
    EXPECT_EQ(Get(At("ProgressWin"), YA_visible).v.i, 0);
    EXPECT_EQ(Get(At("ProgressWin.ProgressBar"), YA_width).v.i, 300);
    EXPECT_EQ(TextOf(Get(At("ProgressWin.ProgressMsg"), YA_text)), dir.file("d.dlg"));
}
} // namespace
