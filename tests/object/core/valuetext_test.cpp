// Values turned into text and names into values with the object store's own name tables
// and objects: label names of objects, strings of texts, method and event names.
#include <string>

#include "file/error.h"
#include "file/strings.h"
#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
// A dialog with a window, a button and a text; the name tables of the object store.
class ValueTextTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse("dialog D\ntext T \"hello\";\nwindow W { pushbutton B { } }\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    PK_ID Named(const char* name) const {
        PK_ID label = YLabelLookup(YIdModuleObject(dialog_), name);
        return label ? YLabelResolve(label, 0) : 0;
    }
    PK_ID dialog_ = 0;
};
} // namespace

// Object references give their label names, texts their strings; the conversion to an
// integer gives the identifier.
TEST_F(ValueTextTest, ObjectsAndTextsToText) {
    const PK_ID w = Named("W"), b = Named("B"), t = Named("T");
    ASSERT_TRUE(w && b && t);
    const struct {
        YValue value;
        int result;
        const char* text;
    } cases[] = {
        {YValueId(w), 1, "W"},
        {YValueId(w, YObjectDatatype(w)), 1, "W"},
        {YValueId(b, YObjectDatatype(b)), 1, "B"},
        {YValueId(t, DT_text), 1, "hello"},
        {YValueId(t), 1, "T"}, // a text as an object: its label
        {YValueId(0, DT_text), 1, ""},
        {YValueId(0), 1, "null"},
        {YValueInt(11, DT_event), 1, "select"},
        {YValueInt(1, DT_method), 1, ":insert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        YErrorStackClear();
        YValue out;
        out.type = DT_string;
        EXPECT_EQ(YValueToText(&c.value, &out), c.result);
        EXPECT_STREQ(out.v.s, c.text);
        EXPECT_EQ(TopErrorCode(), 0);
    }
    YValue out;
    out.type = DT_integer;
    YValue ref = YValueId(w);
    EXPECT_EQ(YValueToText(&ref, &out), 1);
    EXPECT_EQ(out.v.u, w);

    YObjectDelete(dialog_, 1, 1, 0, 1);
    out.type = DT_string;
    EXPECT_EQ(YValueToText(&ref, &out), 0) << "the object has gone";
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
}

// Method and event names come after the attribute, class, datatype and enumeration names;
// the first exact match wins, and event 0 has no name.
TEST_F(ValueTextTest, MethodAndEventNamesToValues) {
    const struct {
        const char* name;
        PK_Type type;
        uint32_t payload;
    } cases[] = {
        {":insert", DT_method, 1},   {"select", DT_event, 11},      {"extevent", DT_event, 24},
        {"charinput", DT_event, 21}, {".visible", DT_attribute, 1}, {"true", DT_boolean, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YValue out{};
        ASSERT_EQ(YValueFromText(c.name, &out), 1);
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.v.u, c.payload);
        YValue text;
        text.type = DT_string;
        ASSERT_EQ(YValueToText(&out, &text), 1);
        EXPECT_STREQ(text.v.s, c.name) << "and back";
    }
    for (const char* name : {"noevent", "insert", ":Insert", "Select"}) {
        YValue out = YValueStr("untouched");
        EXPECT_EQ(YValueFromText(name, &out), 0) << name;
        EXPECT_STREQ(out.v.s, "untouched");
    }
}
