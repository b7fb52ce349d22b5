// The message box's attributes: sets refused by index, datatype, range and value with the
// part's errors, slots and flags that follow the model until set and again after a setvoid,
// and the visibility and sensitivity attributes refused with a warning.
#include <string>

#include "../visfix.h"
#include "object/core/enums.h"
#include "object/windows/messagebox.h"

namespace {

// Ask is a model with two buttons, a default button and an icon; A is made from Ask and overrides
// only button[2], so button[1], the default button and the title come from Ask; B is a plain
// message box that shows the class defaults (button[1] ok, no title, defbutton 1).
constexpr const char* kBoxDialog = "dialog D\n"
                                   "model messagebox Ask {\n"
                                   "  .title \"Question\";\n"
                                   "  .button[1] button_yes; .button[2] button_no;\n"
                                   "  .defbutton 2; .icon icon_query;\n"
                                   "}\n"
                                   "Ask A { .button[2] button_cancel; }\n"
                                   "messagebox B { }\n";

// Each test parses its own copy of the dialog in SetUp, so sets made by one test never reach the
// next.
class MessageboxTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kBoxDialog);
        // The ASSERT stops the test when the parse fails, and ErrWin supplies the parser's message
        // for the failure output.
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    // Paths are looked up under this test's dialog, so "B" names D.B.
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Int and Enum build the same number under different datatypes; the tables use them to show
    // that a value of the right number but the wrong type is refused with TypeClash.
    static YValue Int(int i) { return YValueInt(i, DT_integer); }
    static YValue Enum(int e) { return YValueInt(e, DT_enum); }
    PK_ID dialog_ = 0;
};

TEST_F(MessageboxTest, SetsAreCheckedAsThePartSays) {
    constexpr const char* m = "object/msgbox";
    const YValue none{};
    const YValue yes = YValueInt(1, DT_boolean);
    // Rows run in order, and the read-back column shows what the attribute holds after all rows
    // before it. For example, defbutton is set to 3 first, so the three refused rows that follow
    // still read 3. sysmodal reads 0 because no row ever sets it. The refused button[2] rows read
    // YEN_nobutton because B never filled slot 2.
    const SetCase cases[] = {
        // object, attribute, index, value, result, error, module, changed, read back (after
        // the rows before), update
        {"B", YA_defbutton, none, Int(3), 1, YErrorIndex{}, "", true, 3, ""},
        {"B", YA_defbutton, none, Int(0), 0, YE_RangeErr, m, false, 3, ""},
        {"B", YA_defbutton, none, Int(4), 0, YE_RangeErr, m, false, 3, ""},
        {"B", YA_defbutton, none, Enum(YEN_button_ok), 0, YE_TypeClash, m, false, 3, ""},
        {"B", YA_icon, none, Enum(YEN_icon_error), 1, YErrorIndex{}, "", true, YEN_icon_error, ""},
        {"B", YA_icon, none, Enum(YEN_button_ok), 0, YE_RangeErr, m, false, YEN_icon_error, ""},
        {"B", YA_icon, none, Int(YEN_icon_hand), 0, YE_TypeClash, m, false, YEN_icon_error, ""},
        {"B", YA_reliable, none, yes, 1, YErrorIndex{}, "", true, 1, ""},
        {"B", YA_sysmodal, none, Int(1), 0, YE_TypeClash, m, false, 0, ""},
        {"B", YA_button, Int(3), Enum(YEN_button_cancel), 1, YErrorIndex{}, "", true,
         YEN_button_cancel, ""},
        {"B", YA_button, Int(2), Enum(YEN_icon_hand), 0, YE_BadValue, m, false, YEN_nobutton, ""},
        {"B", YA_button, Int(2), Int(YEN_button_no), 0, YE_BadValue, m, false, YEN_nobutton, ""},
    };
    // The row's own index is passed as the read-back index too, so button rows are read back at
    // the slot they tried to set.
    for (const SetCase& c : cases) CheckSet(c, Obj(c.object), c.index);
}

// An index the attribute does not take leaves the object as it was.
TEST_F(MessageboxTest, WrongIndexesAreRefused) {
    const PK_ID b = Obj("B");
    const YValue text = YValueStr("Hello");
    struct Case {
        PK_Attribute attribute;
        YValue index, value;
        YErrorIndex error;
    } const cases[] = {
        {YA_button, Int(4), Enum(YEN_button_ok), YE_IndexRange},
        {YA_button, Int(0), Enum(YEN_button_ok), YE_IndexRange},
        {YA_button, YValueStr("1"), Enum(YEN_button_ok), YE_IndexType},
        {YA_title, Int(1), text, YE_IndexType},
        {YA_text, Int(1), text, YE_IndexType},
        {YA_defbutton, Int(1), Int(2), YE_IndexType},
    };
    for (const Case& c : cases) {
        // Several rows share an attribute, so the trace names it in failure messages.
        SCOPED_TRACE(YAttributeName(c.attribute));
        const Outcome o = Set(b, c.attribute, c.value, c.index);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.error, Code(c.error));
    }
    // After every refused set, B still shows its class defaults: button[1] ok, no title id,
    // defbutton 1.
    EXPECT_EQ(Get(b, YA_button, nullptr, Int(1)).v.i, YEN_button_ok);
    EXPECT_EQ(Get(b, YA_title).v.id, 0u);
    EXPECT_EQ(Get(b, YA_defbutton).v.i, 1);
    // A setvoid with an out-of-range index is refused with the same error as a set.
    EXPECT_EQ(Reset(b, YA_button, Int(4)).error, Code(YE_IndexRange));
}

TEST_F(MessageboxTest, SlotsAndTextsFollowTheModelUntilSet) {
    const PK_ID a = Obj("A"), ask = Obj("Ask");
    bool inherited = false;
    EXPECT_EQ(Get(a, YA_button, &inherited, Int(1)).v.i, YEN_button_yes);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(a, YA_button, &inherited, Int(2)).v.i, YEN_button_cancel);
    // Slot 2 is A's own value, so it is not marked inherited, while slot 1 on the line before is.
    EXPECT_FALSE(inherited);
    EXPECT_EQ(Get(a, YA_defbutton, &inherited).v.i, 2);
    EXPECT_TRUE(inherited);
    const PK_ID question = Get(a, YA_title).v.id;
    EXPECT_NE(question, 0u);
    // A and its model answer the same text id, so the title is shared with Ask rather than held
    // separately by A.
    EXPECT_EQ(question, Get(ask, YA_title).v.id);

    ASSERT_EQ(Set(ask, YA_button, Enum(YEN_button_retry), Int(1)).result, 1);
    ASSERT_EQ(Set(ask, YA_button, Enum(YEN_nobutton), Int(2)).result, 1);
    ASSERT_EQ(Set(ask, YA_reliable, YValueInt(1, DT_boolean)).result, 1);
    ASSERT_EQ(Set(ask, YA_title, YValueStr("Other")).result, 1);
    // Slot 1 was never set on A, so A shows Ask's new retry button. Slot 2 on the next line keeps
    // A's own cancel.
    EXPECT_EQ(Get(a, YA_button, nullptr, Int(1)).v.i, YEN_button_retry);  // followed
    EXPECT_EQ(Get(a, YA_button, nullptr, Int(2)).v.i, YEN_button_cancel); // its own
    EXPECT_TRUE(IsOn(Get(a, YA_reliable)));
    EXPECT_EQ(Get(a, YA_title).v.id, Get(ask, YA_title).v.id);
    // The title now follows Ask's new text, so it no longer equals the id that was read earlier.
    EXPECT_NE(Get(a, YA_title).v.id, question);

    const Outcome reset = Reset(a, YA_button, Int(2));
    EXPECT_EQ(reset.result, 1);
    EXPECT_TRUE(reset.changed);
    // Resetting slot 2 takes Ask's current slot 2. That is YEN_nobutton because of the set above,
    // not the button_no from the dialog source.
    EXPECT_EQ(Get(a, YA_button, &inherited, Int(2)).v.i, YEN_nobutton);
    EXPECT_TRUE(inherited);
    EXPECT_FALSE(Reset(a, YA_button, Int(2)).changed); // inherited already
    ASSERT_EQ(Set(a, YA_icon, Enum(YEN_icon_hand)).result, 1);
    EXPECT_TRUE(Reset(a, YA_icon).changed);
    // Once A's own icon is reset, A shows Ask's icon_query again.
    EXPECT_EQ(Get(a, YA_icon).v.i, YEN_icon_query);
}

// The attributes of showing and input are none of a message box's: each verb warns with its
// own name and raises UnkAttr.
TEST_F(MessageboxTest, VisibilityAndSensitivityAreRefusedWithAWarning) {
    const PK_ID b = Obj("B");
    for (const PK_Attribute attribute :
         {YA_visible, YA_ed_visible, YA_real_visible, YA_sensitive, YA_real_sensitive}) {
        const std::string name = YAttributeName(attribute);
        SCOPED_TRACE(name);
        // The log length is taken before the calls, so only this attribute's warnings are searched
        // and one attribute's lines cannot satisfy the check for another.
        const size_t before = Log().size();
        const Outcome set = Set(b, attribute, YValueInt(1, DT_boolean));
        EXPECT_EQ(set.result, 0);
        EXPECT_EQ(set.error, Code(YE_UnkAttr));
        EXPECT_EQ(Reset(b, attribute).error, Code(YE_UnkAttr));
        // A get of an unknown attribute gives a void value instead of failing outright.
        EXPECT_EQ(Get(b, attribute).type, DT_void);
        const std::string log = Log().substr(before);
        // Each of the three verbs must write its own warning line, with the verb name and the full
        // dotted path D.B.
        for (const char* verb : {"setval", "setvoid", "getval"})
            EXPECT_NE(log.find(std::string(verb) + ": messagebox D.B has no attribute " + name),
                      std::string::npos)
                << log;
    }
}
} // namespace
