// Rules reach the engine's standard objects: `setup`, `clipboard` and `thisevent`.
#include "file/trace.h"
#include "interpfix.h"
#include "object/core/clipboard.h"
#include "object/core/modsvc.h"
#include "object/core/root.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thisev.h"
#include "object/resources/varesrc.h"
#include "rule/event/event.h"

namespace {
// Each test gets the engine's standard objects, created in a module of its own (bits_), on top of
// the interpreter fixture.
class StandardObjectsTest : public InterpTest {
  protected:
    void SetUp() override {
        InterpTest::SetUp();
        bits_ = YModuleAlloc(0);
        ASSERT_NE(bits_, 0u);
        ASSERT_NE(YEngineObjectsCreate(bits_), 0u);
    }
    // Undoes what a test may leave set, the current event and the clipboard contents. It then ends
    // the engine objects and finally the base fixture, the reverse of SetUp's order.
    void TearDown() override {
        YEventSetCurrent(nullptr, 0, nullptr, nullptr);
        YClipboardClear();
        YEngineObjectsEnd();
        InterpTest::TearDown();
    }
    PK_ID bits_ = 0;
};

TEST_F(StandardObjectsTest, SetupFromRules) {
    // In this fixture, setup reports a 640 by 480 screen.
    EXPECT_EQ(Eval("setup.screen_width"), "640");
    EXPECT_EQ(Eval("setup.screen_height"), "480");
    EXPECT_EQ(Run("rule integer E()\n{\n    setup.traceindent := 3;\n"
                  "    return setup.traceindent;\n}\n"),
              "3");
    // Indexing setup.tracing by a trace name reaches the engine's trace switches: the rule's false
    // turns YT_IA off, as the next line checks.
    EXPECT_EQ(Run("rule boolean E()\n{\n    setup.tracing[\"IA\"] := false;\n"
                  "    return setup.tracing[\"IA\"];\n}\n"),
              "false");
    EXPECT_FALSE(YTraceEnabled(YT_IA));
    // With IA tracing on, a traceindent assignment like the one that gave 3 above now fails the
    // rule.
    YTraceSetEnabled(YT_IA, true);
    EXPECT_EQ(Run("rule integer E()\n{\n    setup.traceindent := 12;\n    return 1;\n}\n"),
              "failed");
}

TEST_F(StandardObjectsTest, ClipboardFromRules) {
    EXPECT_EQ(Eval("clipboard.active"), "false");
    YValueList* list = static_cast<YValueList*>(YMemCalloc(2 * sizeof(YValueList)));
    list[0] = YValueList{3, YVL_TEXT, YMemStrdup("ab")};
    // The clipboard holds text before the rule runs, so the empty YClipboardGet below can only
    // come from the rule's clear.
    YClipboardSet(list);
    EXPECT_EQ(Run("rule boolean E()\n{\n    clipboard:clear();\n    return true;\n}\n"), "true")
        << ErrWin() << Log();
    YValueList* got = nullptr;
    YClipboardGet(&got);
    EXPECT_EQ(got, nullptr) << "the rule's clear emptied the clipboard";
}

TEST_F(StandardObjectsTest, CurrentEventInsideAnEvent) {
    std::vector<PK_ID> rules =
        Rules("rule integer E()\n{\n    return thisevent.eventcount;\n}\n"
              "rule object O()\n{\n    return thisevent.object;\n}\n"
              "rule boolean S()\n{\n    return thisevent.event[select];\n}\n");
    ASSERT_EQ(rules.size(), 3u) << ErrWin();
    // Outside an event, thisevent has nothing to answer, and the rule fails.
    EXPECT_EQ(Call(rules[0]), "failed") << "no event is delivered";
    PK_ID b = Find(dialog_, "W.B");
    YEventRecord r = objectEvent(b, YEB_SELECT);
    // Makes a select on W.B the current event: the event count is 1, event[select] is true and the
    // object is W.B.
    YEventSetCurrent(&r, -1, nullptr, nullptr);
    EXPECT_EQ(Call(rules[0]), "1");
    EXPECT_EQ(Call(rules[2]), "true");
    // shown, W.B with its own datatype, only feeds the failure message; the expected answer is W.B
    // typed as a plain object.
    YValue shown = YValueId(b, YObjectDatatype(b));
    EXPECT_EQ(Call(rules[1]), Show(YValueId(b, DT_object))) << Show(shown);
    YEventRecord changed;
    changed.type = YEV_CHANGED;
    changed.id = b;
    changed.attribute = YA_text;
    // A change of W.B's text is not a select, so the same rule now gives false.
    YEventSetCurrent(&changed, -1, nullptr, nullptr);
    EXPECT_EQ(Call(rules[2]), "false");
}

// The clipboard's event rules run when the clipboard changes: a set raises activate and
// select, a clear deactivate and select, whether the engine or a rule changes it.
TEST_F(StandardObjectsTest, ClipboardRulesRunWhenTheClipboardChanges) {
    dialog_ = Parse("dialog D\nvariable string Seen := \"\";\n"
                    "window W\n{\n    rule boolean Clear()\n    {\n"
                    "        clipboard:clear();\n        return true;\n    }\n"
                    "    rule string Got()\n    {\n        return Seen;\n    }\n}\n"
                    "on clipboard activate\n{\n    Seen := Seen + \"a\";\n}\n"
                    "on clipboard deactivate\n{\n    Seen := Seen + \"d\";\n}\n"
                    "on clipboard select\n{\n    Seen := Seen + \"s\";\n}\n");
    ASSERT_NE(dialog_, 0u) << ErrWin();
    // The dialog is started so that the clipboard's events reach its rules.
    ASSERT_EQ(YEventStartDialog(dialog_), 1) << ErrWin();
    auto* named =
        reinterpret_cast<const YIdVector*>(YObjectQuery(Find(dialog_, "W"), YA_NamedRuleVec, 0));
    ASSERT_TRUE(named && named->count == 2);
    const PK_ID clear = named->data[0], got = named->data[1];
    // Each check turns the event loop once, so the queued clipboard rules run, and then reads Seen
    // through Got.
    auto seen = [&] {
        EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
        return Call(got);
    };
    auto* list = static_cast<YValueList*>(YMemCalloc(2 * sizeof(YValueList)));
    list[0] = YValueList{3, YVL_TEXT, YMemStrdup("ab")};
    YClipboardSet(list);
    // A set appends activate then select, giving "as". The rule's clear later adds deactivate and
    // select, giving "asds".
    EXPECT_EQ(seen(), "\"as\"") << Log() << ErrWin();
    EXPECT_EQ(Call(clear), "true") << ErrWin() << Log();
    EXPECT_EQ(seen(), "\"asds\"");
    EXPECT_EQ(YEventStopDialog(dialog_, 0), 1);
    YEventLoop(0);
}

// A new key of a resource kind makes every listed dialog re-apply that attribute (`.text`
// for the language); an unchanged key, the keyboard, the format, sources and targets
// re-apply nothing.
std::vector<uint32_t> reapplied;
YClassFunc dialogClassFunc = nullptr;
// Records the attribute of each YM_RESOURCE message a dialog receives. It forwards every message
// to the saved class function, so the dialog still handles it.
int recordResource(YMessage* msg) {
    if (msg->number == YM_RESOURCE) reapplied.push_back(msg->attribute);
    return dialogClassFunc(msg);
}

TEST_F(StandardObjectsTest, NewVariantKeysMakeDialogsReapplyResources) {
    // There is exactly one top object, the dialog just read, so each row sees the messages of that
    // single dialog.
    ASSERT_EQ(Rules("rule integer E()\n{\n    return 1;\n}\n").size(), 1u);
    ASSERT_EQ(YRootTopObjects()->count, 1);
    dialogClassFunc = YDialogClassRec.classfunc;
    // The hook is installed only after the ASSERTs, and the rows use EXPECT, so a failing row
    // still reaches the restore below.
    YDialogClassRec.classfunc = recordResource;
    struct Row {
        PK_Attribute attr;
        int key;
        std::vector<uint32_t> want;
    };
    // Language key 1 reapplies .text, and setting the same key 1 again reapplies nothing. Color,
    // font, tile and cursor each reapply their own attribute. Source, target, keyboard and format
    // reapply nothing.
    const Row rows[] = {
        {YA_language, 1, {YA_text}}, {YA_language, 1, {}},    {YA_color, 2, {YA_color}},
        {YA_font, 3, {YA_font}},     {YA_tile, 4, {YA_tile}}, {YA_cursor, 5, {YA_cursor}},
        {YA_source, 6, {}},          {YA_target, 7, {}},      {YA_keyboard, 8, {}},
        {YA_format, 9, {}},
    };
    for (const Row& row : rows) {
        reapplied.clear();
        YValue none, v = YValueInt(row.key);
        // The new key is set through the setup object's attribute for that resource kind.
        EXPECT_TRUE(YObjectSetValue(YSetupObject(), row.attr, nullptr, &none, &v, 0, 0, 0));
        EXPECT_EQ(reapplied, row.want) << row.attr;
    }
    YDialogClassRec.classfunc = dialogClassFunc;
    // Every variant kind's key is set back to 0, so the keys chosen by the rows do not stay set
    // for later tests.
    for (unsigned k = 0; k < YVK_COUNT; ++k) YVariantSetKey(static_cast<YVariantKind>(k), 0);
}
} // namespace
