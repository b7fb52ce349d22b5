// Entry fields: a table of sets per class (result, change, error and its module tag, the
// inherited bit, the update shown), the two marks of the selection, models and setvoid, the
// format assignment, the edit text's enabled and read-only states, the queries, the export of
// a selection, and the format state refused while no format procedure answers.
#include <cstring>
#include <string>
#include <vector>

#include "../visfix.h"
#include "object/controls/editable.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "parsed_dialog.h"

namespace {

// Wide is a model edittext with width 40, limit 12, content "model", multiline, selection 1 to 3
// and the string format "=99"; M in W is its instance, F refers to the named format Phone, and X
// is multiline with the source Both and the three lines "ab\ncd\nef".
constexpr const char* kEditDialog =
    "dialog D\n"
    "color Red \"red\";\n"
    "format Phone { 0: \"=(999) 999-9999\"; }\n"
    "source Both { 0: .type type_text, type_file; }\n"
    "model edittext Wide { .charwidth 40; .maxchars 12; .content \"model\"; .multiline true;\n"
    "  .startsel 1; .endsel 3; .format \"=99\"; }\n"
    "window W {\n"
    "  edittext E { }\n"
    "  edittext F { .format Phone; }\n"
    "  Wide M { }\n"
    "  edittext X { .multiline true; .source Both; .content \"ab\\ncd\\nef\"; }\n"
    "}\n";

class EditTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kEditDialog);
        ASSERT_NE(dialog_, 0u);
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Returns the editable part inside the object's record, so tests can read the stored selection
    // marks and format id directly.
    YEditablePart* Part(PK_ID id) {
        return &static_cast<YEditableRecord*>(YObjectPeek(id))->editable;
    }
    static std::string Text(const YValue& v) {
        // Returns the string, or the type number in angle brackets when the value is no string or
        // its pointer is null, so a wrong type shows up in the failure message.
        return v.type == DT_string && v.v.s ? v.v.s : "<" + std::to_string(v.type) + ">";
    }
    static YValue Boolean(bool b) { return YValueInt(b, DT_boolean); }
    PK_ID dialog_ = 0;
};

TEST_F(EditTest, ANewEditTextReadsTheClassDefaults) {
    const PK_ID e = Obj("W.E");
    ASSERT_NE(e, 0u);
    // A fresh field reads the class defaults, each flagged as inherited; both selection marks
    // start at -2.
    const struct {
        PK_Attribute attr;
        int32_t value;
    } kFresh[] = {
        {YA_startsel, -2}, {YA_endsel, -2},     {YA_xmargin, 1},     {YA_borderwidth, 1},
        {YA_alignment, 1}, {YA_editable, 1},    {YA_multiline, 0},   {YA_maxchars, 0},
        {YA_charwidth, 0}, {YA_charheight, 0},  {YA_hsb_visible, 0}, {YA_vsb_visible, 0},
        {YA_sensitive, 1}, {YA_bordercolor, 0},
    };
    for (const auto& f : kFresh) {
        SCOPED_TRACE(YAttributeName(f.attr));
        bool inherited = false;
        EXPECT_EQ(Get(e, f.attr, &inherited).v.i, f.value);
        EXPECT_TRUE(inherited);
    }
    EXPECT_EQ(Text(Get(e, YA_content)), "");
    // The class record's sizes must match the instance record and the window-side data.
    EXPECT_EQ(YEdittextClassRec.instanceSize, sizeof(YEdittextRecord));
    EXPECT_EQ(YEdittextClassRec.wsiSize, sizeof(YiEditableData));
}

TEST_F(EditTest, EachAttributeTakesItsValuesAndRefusesTheRest) {
    const YValue none{};
    // The opt_use_ownheap enum used as the index of `.options`.
    const YValue ownheap = YValueInt(YEN_opt_use_ownheap, DT_enum);
    // Module tags: errors of the shared editable part and of the edittext itself are reported
    // under different modules.
    const char* ed = "object/editabl";
    const char* et = "object/editext";
    // The rows run in order on W.E, so a refused row reads back what the row before it stored. The
    // accepted and refused values mark the ranges: maxchars 0 to 65535, startsel -2 to 65533,
    // xmargin -127 to 127, borderwidth -1 to 127, alignment from -32767 up.
    const SetCase kCases[] = {
        // editable
        {"W.E", YA_maxchars, none, YValueInt(65535), 1, {}, "", true, 65535, ".maxchars[0]"},
        {"W.E", YA_maxchars, none, YValueInt(65536), 0, YE_RangeErr, ed, false, 65535, ""},
        {"W.E", YA_maxchars, none, YValueInt(-1), 0, YE_RangeErr, ed, false, 65535, ""},
        {"W.E", YA_maxchars, none, YValueStr("1"), 0, YE_TypeClash, ed, false, 65535, ""},
        {"W.E", YA_maxchars, YValueInt(1), YValueInt(1), 0, YE_IndexType, ed, false, 65535, ""},
        {"W.E", YA_startsel, none, YValueInt(-1), 1, {}, "", true, -1, ".startsel[0]"},
        {"W.E", YA_startsel, none, YValueInt(-1), 1, {}, "", false, -1, ""},
        {"W.E", YA_startsel, none, YValueInt(65533), 1, {}, "", true, 65533, ".startsel[0]"},
        {"W.E", YA_startsel, none, YValueInt(65534), 0, YE_RangeErr, ed, false, 65533, ""},
        {"W.E", YA_startsel, none, YValueInt(-3), 0, YE_RangeErr, ed, false, 65533, ""},
        {"W.E", YA_endsel, none, YValueInt(-2), 1, {}, "", false, -2, ""},
        {"W.E", YA_endsel, none, YValueInt(0), 1, {}, "", true, 0, ".endsel[0]"},
        {"W.E", YA_endsel, none, Boolean(true), 0, YE_TypeClash, ed, false, 0, ""},
        {"W.E", YA_endsel, YValueInt(1), YValueInt(1), 0, YE_IndexType, ed, false, 0, ""},
        {"W.E", YA_xmargin, none, YValueInt(-127), 1, {}, "", true, -127, ".xmargin[0]"},
        {"W.E", YA_xmargin, none, YValueInt(-128), 0, YE_RangeErr, ed, false, -127, ""},
        {"W.E", YA_xmargin, none, YValueInt(128), 0, YE_RangeErr, ed, false, -127, ""},
        {"W.E", YA_multiline, none, Boolean(true), 1, {}, "", true, 1, ".multiline[0]"},
        {"W.E", YA_multiline, none, YValueInt(1), 0, YE_TypeClash, ed, false, 1, ""},
        {"W.E", YA_editable, none, Boolean(false), 1, {}, "", true, 0, ".editable[0]"},
        // edittext
        {"W.E", YA_charwidth, none, YValueInt(65535), 1, {}, "", true, 65535, ".charwidth[0]"},
        {"W.E", YA_charwidth, none, YValueInt(65536), 0, YE_RangeErr, et, false, 65535, ""},
        {"W.E", YA_charheight, none, YValueInt(-1), 0, YE_RangeErr, et, false, 0, ""},
        {"W.E", YA_borderwidth, none, YValueInt(-1), 1, {}, "", true, -1, ".borderwidth[0]"},
        {"W.E", YA_borderwidth, none, YValueInt(-2), 0, YE_RangeErr, et, false, -1, ""},
        {"W.E", YA_borderwidth, none, YValueInt(128), 0, YE_RangeErr, et, false, -1, ""},
        {"W.E", YA_alignment, none, YValueInt(-32767), 1, {}, "", true, -32767, ".alignment[0]"},
        {"W.E", YA_alignment, none, YValueInt(-32768), 0, YE_RangeErr, et, false, -32767, ""},
        {"W.E", YA_alignment, YValueInt(2), YValueInt(0), 0, YE_IndexType, et, false, -32767, ""},
        {"W.E", YA_hsb_visible, none, Boolean(true), 1, {}, "", true, 1, ".hsb_visible[0]"},
        {"W.E", YA_vsb_visible, none, YValueInt(1), 0, YE_TypeClash, et, false, 0, ""},
        {"W.E", YA_options, ownheap, Boolean(true), 1, {}, "", true, 1, ".options[161]"},
        {"W.E", YA_options, YValueInt(1), Boolean(true), 0, YE_TypeClash, et, false, 0, ""},
    };
    // A row's index goes through as the last argument only when it is an enum, which is only the
    // `.options` row; the others pass an empty value.
    for (const SetCase& c : kCases)
        CheckSet(c, Obj(c.object), c.index.type == DT_enum ? c.index : YValue{});
    // `.content` takes no index either, and the refusal comes from the editable part's module.
    const Outcome indexed = Set(Obj("W.E"), YA_content, YValueStr("x"), YValueInt(1));
    EXPECT_EQ(indexed.error, Code(YE_IndexType));
    EXPECT_EQ(indexed.module, ed);
}

// -2 is stored as 0xFFFF and -1 as 0xFFFE; positions below are stored as they are.
TEST_F(EditTest, TheSelectionMarksHaveTheirStoredForms) {
    const PK_ID e = Obj("W.E");
    const struct {
        int32_t value;
        uint16_t stored;
    } kForms[] = {{-2, 0xFFFF}, {-1, 0xFFFE}, {0, 0}, {65533, 0xFFFD}};
    for (const auto& f : kForms) {
        ASSERT_EQ(Set(e, YA_startsel, YValueInt(f.value)).result, 1);
        ASSERT_EQ(Set(e, YA_endsel, YValueInt(f.value)).result, 1);
        EXPECT_EQ(Part(e)->startsel, f.stored);
        EXPECT_EQ(Part(e)->endsel, f.stored);
        // The get maps the stored form back, so 0xFFFF reads as -2 again.
        EXPECT_EQ(Get(e, YA_startsel).v.i, f.value);
    }
}

// An instance follows its model until set, and again after a setvoid; a setvoid is shown.
TEST_F(EditTest, ValuesFollowTheModelUntilSetAndAgainAfterASetvoid) {
    const PK_ID m = Obj("W.M");
    ASSERT_NE(m, 0u);
    bool inherited = false;
    // Nothing is set on M yet, so the limit 12 comes from the model Wide and is flagged as
    // inherited.
    EXPECT_EQ(Get(m, YA_maxchars, &inherited).v.i, 12);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Text(Get(m, YA_content)), "model");
    EXPECT_EQ(Get(m, YA_startsel).v.i, 1);
    EXPECT_EQ(Get(m, YA_charwidth).v.i, 40);
    EXPECT_TRUE(IsOn(Get(m, YA_multiline)));
    EXPECT_EQ(Text(Get(m, YA_format, &inherited)), "=99");
    EXPECT_TRUE(inherited);

    Realize(m);
    Updates();
    ASSERT_EQ(Set(m, YA_content, YValueStr("own")).result, 1);
    ASSERT_EQ(Set(m, YA_startsel, YValueInt(0)).result, 1);
    ASSERT_EQ(Set(m, YA_format, YValueStr("=999")).result, 1);
    EXPECT_EQ(Text(Get(m, YA_format, &inherited)), "=999");
    EXPECT_FALSE(inherited);
    // The model's id, asked through YA_model; the second query is made only when the first answers
    // nonzero.
    const PK_ID wide =
        YObjectQuery(m, YA_model, 0) ? static_cast<PK_ID>(YObjectQuery(m, YA_model, 0)) : 0;
    ASSERT_NE(wide, 0u);
    // Giving the instance its own format string leaves the model's format as it was.
    EXPECT_EQ(Text(Get(wide, YA_format)), "=99") << "the model's own format is not changed";
    Updates();

    const struct {
        PK_Attribute attr;
        const char* update;
    } kResets[] = {
        {YA_content, ".content[0]"}, {YA_startsel, ".startsel[0]"}, {YA_format, ".format[0]"}};
    // Each reset changes the value back to the model's and shows exactly one update.
    for (const auto& r : kResets) {
        SCOPED_TRACE(YAttributeName(r.attr));
        const Outcome o = Reset(m, r.attr);
        EXPECT_EQ(o.result, 1);
        EXPECT_TRUE(o.changed);
        EXPECT_EQ(Updates(), std::vector<std::string>{r.update});
    }
    EXPECT_EQ(Text(Get(m, YA_content)), "model");
    EXPECT_EQ(Get(m, YA_startsel).v.i, 1);
    EXPECT_EQ(Text(Get(m, YA_format)), "=99");
    // After the reset the instance holds the model's format id again, not a copy of its own.
    EXPECT_EQ(Part(m)->format, Part(wide)->format) << "the model's format again";

    // A change of the model reaches the instance that still follows it.
    ASSERT_EQ(Set(wide, YA_maxchars, YValueInt(20)).result, 1);
    ASSERT_EQ(Set(wide, YA_content, YValueStr("next")).result, 1);
    ASSERT_EQ(Set(wide, YA_borderwidth, YValueInt(3)).result, 1);
    EXPECT_EQ(Get(m, YA_maxchars).v.i, 20);
    EXPECT_EQ(Text(Get(m, YA_content)), "next");
    EXPECT_EQ(Get(m, YA_borderwidth).v.i, 3);
}

// A new text reaches the window system at once, unless it comes from loading.
TEST_F(EditTest, ANewTextIsHandedToTheWindowSystemAtOnce) {
    const PK_ID e = Obj("W.E");
    Realize(e);
    Updates();
    ASSERT_EQ(Set(e, YA_content, YValueStr("now")).result, 1);
    // YiHeadlessSetvals records what was handed to the headless window system; the one entry is
    // there right after the set, before any Updates() call.
    ASSERT_EQ(YiHeadlessSetvals().size(), 1u) << "handed over without a flush";
    EXPECT_EQ(YiHeadlessSetvals().front().attribute, YA_content);
    YiHeadlessSetvals().clear();
    // A set with YMODE_NOUPDATE still stores the text as the field's own, but no update is shown
    // for it.
    const Outcome loading = Set(e, YA_content, YValueStr("later"), YValue{}, YMODE_NOUPDATE);
    EXPECT_EQ(loading.result, 1);
    EXPECT_TRUE(Updates().empty());
    bool inherited = true;
    EXPECT_EQ(Text(Get(e, YA_content, &inherited)), "later");
    EXPECT_FALSE(inherited);
}

// `.format` takes a format object (a reference) or a string (the field's own unnamed
// format); a wrong type is refused and leaves the format as it was.
TEST_F(EditTest, TheFormatTakesAFormatObjectOrAString) {
    const PK_ID e = Obj("W.E"), f = Obj("W.F");
    // F refers to the named format Phone, so its `.format` reads as a DT_format id.
    const PK_ID phone = static_cast<PK_ID>(Get(f, YA_format).v.id);
    ASSERT_NE(phone, 0u);
    EXPECT_EQ(Get(f, YA_format).type, DT_format);
    EXPECT_EQ(Set(e, YA_format, YValueStr("=(999) 999-9999")).result, 1);
    EXPECT_EQ(Text(Get(e, YA_format)), "=(999) 999-9999");
    // A string makes the field's own unnamed format; a second string changes that same object, so
    // its id stays the same.
    const PK_ID own = Part(e)->format;
    EXPECT_EQ(Set(e, YA_format, YValueStr("=99")).result, 1);
    EXPECT_EQ(Part(e)->format, own) << "the own format is changed in place";
    const Outcome bad = Set(e, YA_format, YValueInt(3));
    EXPECT_EQ(bad.result, 0);
    EXPECT_EQ(bad.error, Code(YE_TypeClash));
    EXPECT_EQ(Text(Get(e, YA_format)), "=99");
    // Assigning Phone by its id takes the reference, and the format function reads 0.
    EXPECT_EQ(Set(e, YA_format, YValueId(phone, DT_format)).result, 1);
    EXPECT_EQ(Get(e, YA_format).v.id, phone);
    EXPECT_EQ(Get(e, YA_formatfunc).v.id, 0u);
}

// Insensitive and focusable: enabled and read-only. Sensitive again makes it editable only
// when `.focusable` is set.
TEST_F(EditTest, SensitiveAndFocusableMakeTheEnabledAndReadOnlyStates) {
    const PK_ID e = Obj("W.E");
    auto shownEnabled = [&] {
        // Reads the enabled state from the YOB_SENSITIVE_VALUE flag in the object's base record.
        return (static_cast<YObjectRecord*>(YObjectPeek(e))->base.flags & YOB_SENSITIVE_VALUE) != 0;
    };
    // Insensitive alone disables the field and leaves `.editable` on.
    ASSERT_EQ(Set(e, YA_sensitive, Boolean(false)).result, 1);
    EXPECT_FALSE(shownEnabled());
    EXPECT_TRUE(IsOn(Get(e, YA_editable)));
    // With `.focusable` on, the insensitive field is enabled again but read-only: `.editable`
    // turns off while `.sensitive` still reads false.
    ASSERT_EQ(Set(e, YA_focusable, Boolean(true)).result, 1);
    EXPECT_TRUE(shownEnabled());
    EXPECT_FALSE(IsOn(Get(e, YA_editable)));
    EXPECT_FALSE(IsOn(Get(e, YA_sensitive)));
    // Sensitive again on a focusable field turns `.editable` back on.
    ASSERT_EQ(Set(e, YA_sensitive, Boolean(true)).result, 1);
    EXPECT_TRUE(shownEnabled());
    EXPECT_TRUE(IsOn(Get(e, YA_editable)));

    // X was never made focusable, so going sensitive again leaves its `.editable` off.
    const PK_ID other = Obj("W.X");
    ASSERT_EQ(Set(other, YA_editable, Boolean(false)).result, 1);
    ASSERT_EQ(Set(other, YA_sensitive, Boolean(false)).result, 1);
    ASSERT_EQ(Set(other, YA_sensitive, Boolean(true)).result, 1);
    EXPECT_FALSE(IsOn(Get(other, YA_editable))) << "not focusable: `.editable` is left alone";
}

// `.focusable` is an old attribute: every access is logged, the set in other words than the
// get and the setvoid.
TEST_F(EditTest, EveryAccessOfFocusableIsLogged) {
    const PK_ID e = Obj("W.E");
    // Counts every occurrence of a text in the log, searching again from one past the previous
    // hit.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = Log().find(what); at != std::string::npos; at = Log().find(what, at + 1))
            ++n;
        return n;
    };
    const std::string set = "accessing old attribute .focusable for edittext D.W.E";
    // The two log texts differ, and neither contains the other, so each count sees only its own
    // kind of access.
    const std::string other = "accessing old attribut .focusable for edittext D.W.E";
    ASSERT_EQ(Set(e, YA_focusable, Boolean(true)).result, 1);
    EXPECT_EQ(count(set), 1u) << Log();
    EXPECT_TRUE(IsOn(Get(e, YA_focusable)));
    EXPECT_EQ(Reset(e, YA_focusable).result, 1);
    // The get and the setvoid each log the second text, so it appears twice.
    EXPECT_EQ(count(other), 2u) << Log();
    EXPECT_EQ(count(set), 1u);
}

TEST_F(EditTest, TheQueriesAnswerTheLimitTheRepositoryMarksAndTheMemory) {
    const PK_ID e = Obj("W.E");
    ASSERT_EQ(Set(e, YA_maxchars, YValueInt(9)).result, 1);
    EXPECT_EQ(YObjectQuery(e, YA_maxchars, 0), 9);
    // The repository mark is kept per attribute: setting it for `.format` leaves `.maxchars`
    // unmarked.
    EXPECT_EQ(YObjectQuery(e, YA_FromRepos, YA_format), 0);
    EXPECT_EQ(YObjectQuery(e, YA_SetFromRepos, YA_format), 1);
    EXPECT_EQ(YObjectQuery(e, YA_FromRepos, YA_format), 1);
    EXPECT_EQ(YObjectQuery(e, YA_FromRepos, YA_maxchars), 0);
    ASSERT_EQ(Set(e, YA_format, YValueStr("=9")).result, 1);
    EXPECT_EQ(YObjectQuery(e, YA_FromRepos, YA_format), 0) << "a set clears the mark";
    YMemoryCounter before = 0, after = 0;
    // YA_Memory writes the memory counter through the pointer passed as its argument.
    YObjectQuery(e, YA_Memory, reinterpret_cast<intptr_t>(&before));
    ASSERT_EQ(Set(e, YA_content, YValueStr("0123456789")).result, 1);
    YObjectQuery(e, YA_Memory, reinterpret_cast<intptr_t>(&after));
    // The ten-character content adds 10 to the counter.
    EXPECT_EQ(after - before, 10);
}

// The selected text of a realized field, as text (with room for a carriage return before
// each line feed in it) and as file names (each line feed a ';').
TEST_F(EditTest, AnExportCarriesTheSelectedText) {
    const PK_ID x = Obj("W.X");
    // The marks are set in reverse order, start 4 and end 1; in "ab\ncd\nef" they select positions
    // 1 to 4, that is "b\nc".
    ASSERT_EQ(Set(x, YA_startsel, YValueInt(4)).result, 1);
    ASSERT_EQ(Set(x, YA_endsel, YValueInt(1)).result, 1);
    void* object = YObjectPeek(x);
    YValueList* list = nullptr;
    // An unrealized field exports nothing and answers 0.
    EXPECT_EQ(YObjectExchange(object, 1, &list, 0, 0, 0, 0, 0), 0) << "not realized";
    YValueListFree(list);
    list = nullptr;
    Realize(x);
    ASSERT_EQ(YObjectExchange(object, 1, &list, 0, 0, 0, 0, 0), 1);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> got;
    // Walks the list to its YVL_END entry and keeps only the text and file entries, printed as
    // type, size and data.
    for (const YValueList* e = list; e->type != YVL_END; ++e)
        if (e->type == YVL_TEXT || e->type == YVL_FILES)
            got.push_back(std::to_string(e->type) + ":" + std::to_string(e->size) + ":" +
                          static_cast<const char*>(e->data));
    YValueListFree(list);
    // The text's size is 3 characters plus 1 for the carriage return before its line feed plus 1
    // for the terminator, which is 5; the file names "b;c" take 3 plus 1, which is 4.
    EXPECT_EQ(got, (std::vector<std::string>{"300:5:b\nc", "303:4:b;c"}));

    // Equal marks select nothing, so the export answers 0.
    ASSERT_EQ(Set(x, YA_endsel, YValueInt(4)).result, 1);
    list = nullptr;
    EXPECT_EQ(YObjectExchange(object, 1, &list, 0, 0, 0, 0, 0), 0) << "nothing selected";
    YValueListFree(list);
}

TEST_F(EditTest, TheExportSizeCountsTheLineFeedsInsideTheSelection) {
    const char* text = "a\nb\nc\nd";
    // The arguments are the start, the length and whether line feeds need room for a carriage
    // return: from 4, three characters give "c\nd", so 3 plus 1 line feed plus 1 is 5.
    EXPECT_EQ(YEditableExportSize(text, 4, 3, true), 5) << "one line feed inside";
    // All seven characters hold three line feeds: 7 + 3 + 1 = 11, and 7 + 1 = 8 without the
    // carriage returns.
    EXPECT_EQ(YEditableExportSize(text, 0, 7, true), 11);
    EXPECT_EQ(YEditableExportSize(text, 0, 7, false), 8);
    EXPECT_EQ(YEditableExportSize(text, 4, 1, true), 2) << "line feeds before it do not count";
}

} // namespace

namespace {

// With the dialog started a field with a format edits through it; a format that makes no
// state (its text names no kind) is reported and the field runs without it.
class EditStartedTest : public StartedDialogTest {
  protected:
    static YEditablePart* Part(PK_ID id) {
        return &static_cast<YEditableRecord*>(YObjectPeek(id))->editable;
    }
};

// "abc" names no kind, so no format state is made and YED_FORMATTED stays off; the field keeps its
// stored limit of 20 and takes the content as given.
TEST_F(EditStartedTest, AFormatWithoutStateIsReportedAndTheFieldRunsPlain) {
    const PK_ID d = Started("dialog D\nwindow W { edittext E { .format \"abc\";\n"
                            "  .maxchars 20; } edittext P { } }\n");
    ASSERT_NE(d, 0u);
    const PK_ID e = Find(d, "W.E"), p = Find(d, "W.P");
    // The window half makes the state when it makes the control, so the report comes at start.
    EXPECT_FALSE(Part(e)->flags & YED_FORMATTED) << "the start tried the format state";
    EXPECT_FALSE(Part(p)->flags & YED_FORMATTED) << "no format, no state";

    SetContent(e, "1234");
    EXPECT_NE(Log().find("W: cannot initialize format \"abc\" for edittext D.W.E]"),
              std::string::npos)
        << Log();
    EXPECT_FALSE(Part(e)->flags & YED_FORMATTED);
    EXPECT_EQ(YObjectQuery(e, YA_maxchars, 0), 20) << "the stored limit";
    EXPECT_EQ(Content(e), "1234");
    // Without a state there is no display text, and a typed character is refused with 0.
    EXPECT_EQ(YEditableFmtDisplay(YObjectPeek(e)), nullptr);
    EXPECT_EQ(YEditableFmtInsert(YObjectPeek(e), "5", 1, 0, 0), 0) << "refused without a state";

    // A new format while the dialog runs tries again, and now the field edits through it.
    YValue format = YValueStr("=99");
    // A new format set while the dialog runs tries the state again; "=99" makes one, and the limit
    // then reads as the pattern's 2 positions.
    ASSERT_EQ(YObjectSetValue(e, YA_format, nullptr, nullptr, &format, 0, 0, 0), 1);
    EXPECT_TRUE(Part(e)->flags & YED_FORMATTED);
    EXPECT_EQ(YObjectQuery(e, YA_maxchars, 0), 2) << "the pattern's two positions";
}

// A pattern: the content the program sets is matched, the display shows the literals before
// the next free position, typed characters go through the pattern and the content get reads
// the content text, not the display.
TEST_F(EditStartedTest, APatternEditsTheContentAndBuildsTheDisplay) {
    const PK_ID d = Started("dialog D\nwindow W { edittext E { .format \"=(999) 999-9999\";\n"
                            "  .maxchars 20; } }\n");
    ASSERT_NE(d, 0u);
    const PK_ID e = Find(d, "W.E");
    ASSERT_TRUE(Part(e)->flags & YED_FORMATTED);
    // The control shows the display text: the limit is the display's room.
    EXPECT_EQ(YObjectQuery(e, YA_maxchars, 0), 14) << "the display's room";

    SetContent(e, "(123) 4");
    EXPECT_EQ(Content(e), "1234") << "literals dropped";
    void* object = YObjectPeek(e);
    YEditableFmtBlock* block = YEditableFmtBlockOf(object);
    ASSERT_NE(block, nullptr);
    // Builds the display into the format block; the display text is not read as terminated, so it
    // is compared by its length.
    ASSERT_EQ(YEditableFmtShow(object, 1), 1);
    ASSERT_NE(block->display.text, nullptr);
    EXPECT_EQ(std::string(block->display.text, block->display.length), "(123) 4");

    // Insertion at display position 7, right after "(123) 4", fills the next digit position and
    // adds "5" to the content.
    EXPECT_EQ(YEditableFmtInsert(object, "5", 1, 7, 7), 1);
    EXPECT_EQ(Content(e), "12345");
    EXPECT_EQ(YEditableFmtShow(object, 1), 1);
    EXPECT_EQ(std::string(block->display.text, block->display.length), "(123) 45");
    // Position 8 is a digit position, so "x" is refused with 0 and the content stays "12345".
    EXPECT_EQ(YEditableFmtInsert(object, "x", 1, 8, 8), 0) << "a letter at a digit position";
    EXPECT_EQ(Content(e), "12345") << "a refusal changes nothing";

    // Fourteen digits are cut to the pattern's ten digit positions.
    SetContent(e, "12345678901234");
    EXPECT_EQ(Content(e), "1234567890") << "cut to the positions";
}

} // namespace
