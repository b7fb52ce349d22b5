// Dialogs: their own settings in their order of checks, the message-box texts, the hand-over
// of the dialog's `.ignorecursor`, the names resolved when a dialog is finished, the
// deprecated `.cursor`; and a dialog with windows printed as the golden text, read back from
// that text and from binary dialog files as the same text.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file/error.h"
#include "file/errtab.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "format/print/oprint.h"
#include "object/core/dialog.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/timer.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"
#include "parsed_dialog.h"
#include "wsiheadless/headless.h"

namespace {

YValue DlgEnum(uint32_t e) {
    return YValueInt(static_cast<int32_t>(e), DT_enum);
}
const YValue* DlgAt(const YValue& v) {
    return &v;
}
YValue DlgFlag(bool on) {
    return YValueInt(on ? 1 : 0, DT_boolean);
}

class DialogTest : public ParsedDialogTest {
  protected:
    int Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr) {
        return YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
    }
    YValue Get(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) {
        YValue v;
        if (!YObjectGetValue(id, attr, nullptr, index, &v, 0)) v = YValue{};
        return v;
    }
    static PK_ErrorCode Top() {
        PK_ErrorCode code = 0;
        YErrorStackCodes(&code, 1);
        return code;
    }
    static constexpr PK_ErrorCode E(YErrorIndex index) { return YErrorCode(index, YSEV_E); }
    // The script text of a dialog, without comment lines.
    static std::string Print(PK_ID id) {
        char buffer[1 << 15] = {};
        YStream* s = YStreamOpenString(buffer, sizeof buffer, 0);
        YObjectPrintScript(id, s, 0, YPF_NOREPOSID, 0);
        YStreamClose(s);
        std::istringstream in(buffer);
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("!!", 0) != 0) out += line + "\n";
        return out;
    }
    // A dialog written as a binary file of a kind and read back (0 when the load fails).
    PK_ID Reload(PK_ID dialog, int kind) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("windlg_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".bin");
        EXPECT_EQ(YBileWriteDump(path.string().c_str(), dialog, kind), 1) << ErrWin();
        std::stringstream bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes << in.rdbuf();
        } // closed before it goes
        std::filesystem::remove(path);
        YObjectDelete(dialog, 1, 1, 0, 1);
        const std::string data = bytes.str();
        YStream* s = YStreamOpenMemory(data.data(), data.size(), YSM_DIALOG);
        PK_ID id = YBileLoadBinary(s, 0);
        YStreamClose(s);
        if (id) {
            made_.push_back(id);
            YModuleRecordOf(id)->flags &= ~YMF_BINARY; // print the objects, not their numbers
        }
        return id;
    }
};

TEST_F(DialogTest, TheDialogsOwnSettingsInTheirOrderOfChecks) {
    PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(std::string(Get(d, YA_uuid).v.s), "") << "a new dialog has none";
    struct Case {
        const char* what;
        PK_Attribute attr;
        YValue index, value;
        PK_ErrorCode error; // 0: stored, and answered back as `answer`
        int answer;
    };
    const YValue none{};
    const Case kCases[] = {
        {".scope 3", YA_scope, none, YValueInt(3), 0, 3},
        {".scope 4", YA_scope, none, YValueInt(4), E(YE_RangeErr), 3},
        {".scope true", YA_scope, none, DlgFlag(true), E(YE_TypeClash), 3},
        {".scope[1]", YA_scope, YValueInt(1), YValueInt(1), E(YE_IndexType), 3},
        {".timeout 65535", YA_timeout, none, YValueInt(65535), 0, 65535},
        {".timeout 65536", YA_timeout, none, YValueInt(65536), E(YE_RangeErr), 65535},
        {".overwritemode", YA_overwritemode, none, DlgFlag(true), 0, 1},
        {".continued", YA_continued, none, DlgFlag(true), 0, 1},
        {".continued 1", YA_continued, none, YValueInt(1), E(YE_TypeClash), 1},
        // The option takes the lowest bit of a boolean or an integer, nothing else.
        {"opt_et_margin 3", YA_options, DlgEnum(YEN_opt_et_margin), YValueInt(3), 0, 1},
        {"opt_et_margin false", YA_options, DlgEnum(YEN_opt_et_margin), DlgFlag(false), 0, 0},
        {"opt_et_margin \"x\"", YA_options, DlgEnum(YEN_opt_et_margin), YValueStr("x"),
         E(YE_TypeClash), 0},
        {"button 150", YA_msgboxtext, DlgEnum(YEN_opt_keep_window), YValueStr("x"),
         E(YE_IndexRange), 0},
        {"button [1]", YA_msgboxtext, YValueInt(1), YValueStr("x"), E(YE_IndexType), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const YValue* index = c.index.type == DT_void ? nullptr : &c.index;
        EXPECT_EQ(Set(d, c.attr, c.value, index), c.error ? 0 : 1);
        if (c.error) {
            EXPECT_EQ(Top(), c.error);
        }
        if (c.attr != YA_msgboxtext) {
            EXPECT_EQ(Get(d, c.attr, c.attr == YA_options ? index : nullptr).v.i, c.answer);
        }
    }
    YValue margin = Get(d, YA_options, DlgAt(DlgEnum(YEN_opt_et_margin)));
    EXPECT_FALSE(margin.flags & YV_INHERITED);
    int changed = 0;
    ASSERT_TRUE(YObjectResetValue(d, YA_options, nullptr, DlgAt(DlgEnum(YEN_opt_et_margin)),
                                  &changed, 0, 0));
    EXPECT_TRUE(Get(d, YA_options, DlgAt(DlgEnum(YEN_opt_et_margin))).flags & YV_INHERITED);

    ASSERT_TRUE(Set(d, YA_uuid, YValueStr("u-1")));
    ASSERT_TRUE(Set(d, YA_version, YValueStr("2.0")));
    EXPECT_EQ(std::string(Get(d, YA_uuid).v.s), "u-1");
    EXPECT_EQ(std::string(Get(d, YA_version).v.s), "2.0");
    EXPECT_FALSE(Set(d, YA_uuid, YValueInt(1)));
}

TEST_F(DialogTest, AButtonTextIsStoredCountedAndShown) {
    PK_ID d = Parse("dialog D\ntext T \"Okay\";\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID t = Find(d, "T");
    ASSERT_NE(t, 0u);
    void* wsi = YHeader(YObjectPeek(d))->wsi;
    *static_cast<uint32_t*>(wsi) |= YWSI_REALIZED;
    const bool realized = YObjectQuery(d, YA_Realized, 0) != 0;
    YWsiFlush();
    YiHeadlessSetvals().clear();
    const int refs = YObjectRefCount(t);
    const YValue ok = DlgEnum(YEN_button_ok);
    ASSERT_TRUE(Set(d, YA_msgboxtext, YValueId(t, DT_text), &ok)) << Top();
    EXPECT_EQ(Get(d, YA_msgboxtext, &ok).v.id, t);
    EXPECT_EQ(Get(d, YA_msgboxtext, DlgAt(DlgEnum(YEN_button_no))).v.id, 0u);
    EXPECT_EQ(YObjectRefCount(t), refs + 1);
    YWsiFlush();
    EXPECT_TRUE(realized);
    ASSERT_EQ(YiHeadlessSetvals().size(), 1u);
    EXPECT_EQ(YiHeadlessSetvals()[0].attribute, YA_msgboxtext);
    EXPECT_EQ(YiHeadlessSetvals()[0].i, 31);
    EXPECT_EQ(YiHeadlessSetvals()[0].j, 0);
    *static_cast<uint32_t*>(wsi) &= ~uint32_t{YWSI_REALIZED};
    ASSERT_TRUE(Set(d, YA_msgboxtext, YValueId(0, DT_text), &ok));
    EXPECT_EQ(YObjectRefCount(t), refs);
}

// The dialog hands its `.ignorecursor` from one object to the next; while the dialog itself
// ignores the cursor no object may take it.
TEST_F(DialogTest, IgnoreCursorIsHandedOver) {
    PK_ID d = Parse("dialog D\nwindow A { }\nwindow B { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID a = Find(d, "A"), b = Find(d, "B");
    const int refs = YObjectRefCount(a);
    ASSERT_TRUE(Set(d, YA_ignorecursor, YValueId(a, DT_object)));
    EXPECT_EQ(Get(a, YA_ignorecursor).v.i, 1);
    EXPECT_EQ(YObjectRefCount(a), refs + 1);
    ASSERT_TRUE(Set(d, YA_ignorecursor, YValueId(b, DT_object)));
    EXPECT_EQ(Get(a, YA_ignorecursor).v.i, 0) << "the first gives it back";
    EXPECT_EQ(Get(b, YA_ignorecursor).v.i, 1);
    EXPECT_EQ(YObjectRefCount(a), refs);
    ASSERT_TRUE(Set(d, YA_ignorecursor, DlgFlag(true)));
    EXPECT_EQ(Get(b, YA_ignorecursor).v.i, 0);
    EXPECT_EQ(Get(d, YA_ignorecursor).v.i, 1);
    EXPECT_FALSE(Set(d, YA_ignorecursor, YValueId(a, DT_object)));
    EXPECT_EQ(Top(), E(YE_SetNotAllowed));
    EXPECT_EQ(Get(a, YA_ignorecursor).v.i, 0);
    EXPECT_FALSE(Set(d, YA_ignorecursor, YValueStr("A")));
    EXPECT_EQ(Top(), E(YE_TypeClash));
}

// Names used before their objects are resolved when the dialog is finished: a second name
// for `.ignorecursor` replaces the first; a button name that is no text leaves the button
// without one; a name that names nothing fails the load and leaves nothing.
TEST_F(DialogTest, PendingNamesAreResolvedAtTheFinish) {
    PK_ID d = Parse("dialog D\n{\n  .ignorecursor W2;\n  .ignorecursor W;\n"
                    "  .msgboxtext[button_ok] T;\n  .msgboxtext[button_no] W;\n}\n"
                    "text T \"Okay\";\nwindow W { }\nwindow W2 { }\n");
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    const PK_ID w = Find(d, "W"), w2 = Find(d, "W2");
    EXPECT_EQ(Get(w, YA_ignorecursor).v.i, 1);
    EXPECT_EQ(Get(w2, YA_ignorecursor).v.i, 0);
    EXPECT_EQ(YDialogPartOf(YObjectPeek(d))->ignorecursor, w);
    const PK_ID t = Get(d, YA_msgboxtext, DlgAt(DlgEnum(YEN_button_ok))).v.id;
    ASSERT_NE(t, 0u);
    EXPECT_EQ(YObjectClass(t), &YTextClassRec);
    EXPECT_EQ(Get(d, YA_msgboxtext, DlgAt(DlgEnum(YEN_button_no))).v.id, 0u);
    // A name that names nothing fails the load.
    EXPECT_EQ(Parse("dialog E\n{\n  .msgboxtext[button_yes] Nowhere;\n}\n"), 0u);
    EXPECT_EQ(Parse("dialog F\n{\n  .ignorecursor Nowhere;\n}\nwindow X { }\n"), 0u);
}

TEST_F(DialogTest, TheCursorOfADialogIsTheSetupObjects) {
    PK_ID d = Parse("dialog D\ncursor K 8, 2, \"X+o#....\", \"++++\";\n");
    ASSERT_NE(d, 0u) << ErrWin();
    ASSERT_NE(YEngineObjectsCreate(YIdModuleBits(d)), 0u);
    const PK_ID k = Get(d, YA_cursor, DlgAt(YValueInt(1))).v.id;
    ASSERT_NE(k, 0u);
    EXPECT_EQ(Get(d, YA_cursor, DlgAt(YValueInt(2))).type, DT_void);
    EXPECT_EQ(Top(), E(YE_IndexRange));
    ASSERT_TRUE(Set(d, YA_cursor, YValueId(k, DT_cursor)));
    const std::string log = Log();
    const std::string warning = "please use 'setup.overridecursor' instead of";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "once per call";
    EXPECT_EQ(Get(YSetupObject(), YA_overridecursor).v.id, k);
    ASSERT_TRUE(Set(d, YA_cursor, YValueId(0, DT_cursor)));
    YEngineObjectsEnd();
}

// A dialog with windows: the printed text is the golden one, and reading it back from the
// text, from a file of one dialog and from a dump gives the same text again.
constexpr const char* kWindows =
    "dialog D\n{\n  .timeout 30;\n  .scope 2;\n  .msgboxtext[button_ok] Ok;\n"
    "  .options[opt_et_margin] true;\n  .uuid \"6f1e-77\";\n  .version \"1.2\";\n}\n"
    "text Ok \"Fine\";\ncolor Red \"red\";\n"
    "model window Frame { .sizeable false; .options[opt_help] true; menubox File { } "
    "statusbar Bar { } }\n"
    "window Main {\n  .title \"Main\";\n  .titlefgc Red;\n  .minwidth 20;\n  .maxheight 400;\n"
    "  .dialogbox true;\n  .options[opt_keep_window] true;\n  .options[opt_auto_close] false;\n"
    "  menubox Edit { }\n  menubox View { }\n  statusbar Status { }\n"
    "  groupbox G { pushbutton B { } }\n}\n"
    "Frame Child { .iconic true; }\n";

TEST_F(DialogTest, ADialogWithWindowsPrintsAndReadsBackAsTheSameText) {
    PK_ID d = Parse(kWindows);
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    const PK_ID child = Find(d, "Child");
    ASSERT_NE(child, 0u);
    EXPECT_EQ(Get(child, YA_menucount).v.i, 1) << "the model's menus are built in the instance";
    EXPECT_NE(Get(child, YA_statusbar).v.id, 0u);
    EXPECT_EQ(Get(child, YA_options, DlgAt(DlgEnum(YEN_opt_help))).v.i, 1);

    const std::string printed = Print(d);
    const std::string golden = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) +
                               "/golden/windows.dlg.txt";
    // With PK_WRITE_GOLDEN set the file is written anew (after a deliberate format change).
    if (std::getenv("PK_WRITE_GOLDEN")) std::ofstream(golden) << printed;
    std::ifstream in(golden);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(printed, want.str());

    PK_ID again = Parse(printed);
    ASSERT_NE(again, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(again), printed);
    YObjectDelete(again, 1, 1, 0, 1);
    YObjectDelete(d, 1, 1, 0, 1); // a dump loads only into an empty engine
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        PK_ID loaded = Reload(Parse(kWindows), kind);
        ASSERT_NE(loaded, 0u) << ErrWin() << Log();
        EXPECT_EQ(Print(loaded), printed);
        const YDialogPart& p = *YDialogPartOf(YObjectPeek(loaded));
        EXPECT_STREQ(p.uuid, "6f1e-77") << "the identity strings are kept";
        EXPECT_STREQ(p.version, "1.2");
        YObjectDelete(loaded, 1, 1, 0, 1);
    }
}

} // namespace

namespace {

// The calendar fields of the local time as the engine's time record: months from 1, four
// digit years, Monday 1 to Sunday 7.
TEST(TimeNowTest, TheCalendarBecomesAValidAbsoluteTime) {
    struct Case {
        int wday, mon, year;
        int weekday, month, fullYear;
    };
    constexpr Case kCases[] = {
        {0, 0, 126, 7, 1, 2026}, {1, 11, 99, 1, 12, 1999}, {6, 5, 200, 6, 6, 2100}};
    for (const Case& c : kCases) {
        std::tm local = {};
        local.tm_wday = c.wday;
        local.tm_mon = c.mon;
        local.tm_year = c.year;
        local.tm_mday = 31;
        local.tm_hour = 23;
        local.tm_min = 59;
        local.tm_sec = 58;
        const YTimeSpec t = YTimeFromCalendar(local);
        EXPECT_EQ(t.flags, uint32_t{YTS_VALID});
        EXPECT_EQ(t.weekday, c.weekday);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.year, c.fullYear);
        EXPECT_EQ(t.day, 31);
        EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 86398);
        EXPECT_EQ(t.thousandths, 0);
    }
}

// Starting a dialog refreshes the engine's current time.
TEST_F(DialogTest, AStartRefreshesTheCurrentTime) {
    PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u);
    const_cast<YTimeSpec&>(YTimeCurrent()) = YTimeSpec{};
    YObjectStart(d);
    EXPECT_TRUE(YTimeCurrent().flags & YTS_VALID);
    EXPECT_GE(YTimeCurrent().year, 2000);
    EXPECT_GE(YTimeCurrent().weekday, 1);
    EXPECT_LE(YTimeCurrent().weekday, 7);
    YObjectStop(d);
}

} // namespace
