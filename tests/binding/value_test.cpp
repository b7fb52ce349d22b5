// The value calls of the programming interface: set, get and reset by integer index and
// index value, the interface string arena and its release rule, the interface code page,
// many values at once, paths, and bad calls.
#include <cstring>
#include <string>

#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/runenv.h"
#include "object/core/codepage.h"
#include "object/core/label.h"
#include "object/core/modsvc.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "pkvalue.h"

namespace {
// W holds an integer array M[4], a string T and an integer attribute I; W2 inherits its
// I from the model MW.
const char* const kValueDialog = "dialog D\n"
                                 "variable string S := \"abc\";\n"
                                 "window W\n{\n"
                                 "    integer M[4] := 0;\n"
                                 "    string T := \"x\";\n"
                                 "    integer I := 7;\n"
                                 "}\n"
                                 "model window MW { integer I := 7; }\n"
                                 "MW W2 { }\n";

class ValueCallTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse(kValueDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        window_ = Find(dialog_, "W");
        var_ = Find(dialog_, "S");
        PK_ID module = YIdModuleObject(dialog_);
        attrM_ = YLabelLookup(module, "M");
        attrT_ = YLabelLookup(module, "T");
        attrI_ = YLabelLookup(module, "I");
        oldState_ = YApiSetRunState(PK_RS_Initialized);
    }
    void TearDown() override {
        YApiSetRunState(oldState_);
        YCodePageSetActive(0);
        // The string sets made the scratch arena themselves (no boot made it): a later boot
        // makes its own.
        YArenaFree(YScratchArena);
        YScratchArena = nullptr;
        ParsedDialogTest::TearDown();
    }
    int GetInt(PK_Attribute attr, int index) {
        PK_Value v{};
        EXPECT_EQ(PK_GetValue(window_, attr, index, &v, 0), 1);
        EXPECT_EQ(v.type, DT_integer);
        return int{v.v.i};
    }
    PK_ID dialog_ = 0, window_ = 0, var_ = 0;
    PK_Attribute attrM_ = 0, attrT_ = 0, attrI_ = 0;
    unsigned oldState_ = 0;
};

TEST_F(ValueCallTest, IntegerIndexZeroIsNoIndex) {
    PK_Value v = PkInt(9);
    ASSERT_EQ(PK_SetValue(window_, attrI_, 0, &v, 0), 1);
    EXPECT_EQ(v.flags & 0x2, 0x2u); // changed
    EXPECT_EQ(GetInt(attrI_, 0), 9);
    v = PkInt(9);
    ASSERT_EQ(PK_SetValue(window_, attrI_, 0, &v, 0), 1);
    EXPECT_EQ(v.flags & 0x2, 0u); // the same value again: not changed
    v = PkInt(5);
    ASSERT_EQ(PK_SetValue(window_, attrM_, 3, &v, 0), 1);
    EXPECT_EQ(GetInt(attrM_, 3), 5);
    EXPECT_EQ(GetInt(attrM_, 2), 0);
    PK_Value index = PkInt(3);
    PK_Value out{};
    ASSERT_EQ(PK_GetValueIndex(window_, attrM_, &index, &out, 0), 1);
    EXPECT_EQ(int{out.v.i}, 5);
    PK_ID w2 = Find(dialog_, "W2");
    PK_Attribute inherited = YLabelLookup(YIdModuleObject(dialog_), "I");
    v = PkInt(8);
    ASSERT_EQ(PK_SetValueIndex(w2, inherited, nullptr, &v, 0), 1); // null index: void
    ASSERT_EQ(PK_GetValueIndex(w2, inherited, nullptr, &v, 0), 1);
    EXPECT_EQ(int{v.v.i}, 8);
    EXPECT_EQ(v.flags & 0x1, 0u);
    ASSERT_EQ(PK_ResetValue(w2, inherited, 0, 0), 1) << ErrWin() << Log();
    ASSERT_EQ(PK_GetValue(w2, inherited, 0, &v, 0), 1);
    EXPECT_EQ(int{v.v.i}, 7);
    EXPECT_EQ(v.flags & 0x1, 0x1u); // inherited from the model again
}

TEST_F(ValueCallTest, ReturnedStringsLiveUntilTheNextRelease) {
    PK_Value a{}, b{}, c{};
    ASSERT_EQ(PK_GetValue(window_, attrT_, 0, &a, 0), 1);
    ASSERT_EQ(a.type, DT_string);
    EXPECT_STREQ(a.v.s, "x");
    const char* first = a.v.s;
    PK_Value s = PkStr("longer text");
    ASSERT_EQ(PK_SetValue(window_, attrT_, 0, &s, 0), 1);
    EXPECT_STREQ(s.v.s, "longer text"); // the caller's own pointer is back
    // With 0x8 the earlier string stays valid; without it the arena starts again.
    ASSERT_EQ(PK_GetValue(window_, attrT_, 0, &b, PKF_DontFreeLastStrings), 1);
    EXPECT_STREQ(a.v.s, "x");
    EXPECT_STREQ(b.v.s, "longer text");
    const char* second = b.v.s;
    EXPECT_NE(second, first);
    ASSERT_EQ(PK_GetValue(window_, attrT_, 0, &c, 0), 1);
    const char* third = c.v.s;
    EXPECT_EQ(third, first); // reused from the base mark: a and b are no longer valid
    EXPECT_STREQ(c.v.s, "longer text");
}

TEST_F(ValueCallTest, CodePageRoundTrip) {
    ASSERT_EQ(YCodePageSetActive(7), 1); // a page with multi-byte stand-ins on the way out
    const char latin[] = "a\xA4z";       // currency sign: none in 8859-15
    PK_Value s = PkStr(latin);
    ASSERT_EQ(PK_SetValue(window_, attrT_, 0, &s, 0), 1);
    PK_Value out{};
    ASSERT_EQ(PK_GetValue(window_, attrT_, 0, &out, 0), 1);
    ASSERT_NE(static_cast<const char*>(out.v.s), nullptr);
    EXPECT_LE(std::strlen(out.v.s), 2 * std::strlen(latin) + 1) << out.v.s;
    ASSERT_EQ(YCodePageSetActive(15), 1);
    const char bytes[] = "\xFF\x80 \x01";
    s = PkStr(bytes);
    ASSERT_EQ(PK_SetValue(window_, attrT_, 0, &s, 0), 1);
    ASSERT_EQ(PK_GetValue(window_, attrT_, 0, &out, 0), 1);
    EXPECT_STREQ(out.v.s, bytes); // page 15 is the internal set under another number
}

TEST_F(ValueCallTest, NullStringComesBackEmpty) {
    PK_Value s = PkStr(nullptr);
    ASSERT_EQ(PK_SetValue(window_, attrT_, 0, &s, 0), 1);
    PK_Value out{};
    ASSERT_EQ(PK_GetValue(window_, attrT_, 0, &out, 0), 1);
    ASSERT_NE(static_cast<const char*>(out.v.s), nullptr);
    EXPECT_STREQ(out.v.s, "");
}

TEST_F(ValueCallTest, BadCallsAreRefused) {
    PK_Value v = PkInt(1);
    PK_ID dead = window_ + 0x100;
    const struct {
        const char* what;
        PK_Boolean result;
    } cases[] = {
        {"set on a dead object", PK_SetValue(dead, attrI_, 0, &v, 0)},
        {"set of a null value", PK_SetValue(window_, attrI_, 0, nullptr, 0)},
        {"get into null", PK_GetValue(window_, attrI_, 0, nullptr, 0)},
        {"get from a dead object", PK_GetValue(dead, attrI_, 0, &v, 0)},
        {"reset on a dead object", PK_ResetValue(dead, attrI_, 0, 0)},
        {"multi with a negative count", PK_SetMultiValue(nullptr, -1, window_, nullptr, 0)},
        {"multi of null items", PK_GetMultiValue(nullptr, 2, window_, nullptr, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.what;
    PK_Value out = PkInt(3);
    EXPECT_EQ(PK_GetValue(dead, attrI_, 0, &out, 0), 0);
    EXPECT_EQ(out.type, DT_void); // a failed get leaves the value void
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_SlotUnused));
    EXPECT_EQ(PK_ResetValue(dead, attrI_, 0, 0), 0);
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_InvObjID));
}

TEST_F(ValueCallTest, RunStatesAndTheMessageLoopRule) {
    PK_Value v = PkInt(2);
    YApiSetRunState(PK_RS_Booted);
    EXPECT_EQ(PK_SetValue(window_, attrI_, 0, &v, 0), 0);
    EXPECT_EQ(PK_GetValue(window_, attrI_, 0, &v, 0), 0);
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_WrongRunState));
    YApiSetRunState(PK_RS_SysMessageLoop);
    EXPECT_EQ(PK_SetValue(window_, attrI_, 0, &v, 0), 0); // needs 0x8
    EXPECT_EQ(Log().find("should not be used"), std::string::npos);
    EXPECT_EQ(PK_SetValue(window_, attrI_, 0, &v, 0x8), 1);
    EXPECT_NE(Log().find("PK_SetValue() should not be used in this runstate context"),
              std::string::npos);
    PK_Value s = PkStr("q");
    EXPECT_EQ(PK_SetValue(var_, YA_value, 0, &s, 0), 1); // a variable needs no 0x8
    EXPECT_EQ(PK_GetValue(window_, attrI_, 0, &v, 0), 1);
    YApiSetRunState(PK_RS_FormatFunction);
    EXPECT_EQ(PK_SetValue(window_, attrI_, 0, &v, 0x8), 0);
}

TEST_F(ValueCallTest, MultiValueGoesOnAfterAFailedItem) {
    PK_MultiValue items[3] = {};
    items[0] = {window_, attrI_, {}, PkInt(11), 0};
    items[1] = {0, attrI_, {}, PkInt(12), 0}; // no object and no base
    items[2] = {window_, attrM_, PkInt(2), PkInt(13), 0};
    items[0].index.type = items[1].index.type = DT_void;
    EXPECT_EQ(PK_SetMultiValue(items, 3, 0, nullptr, 0), 0);
    EXPECT_EQ(GetInt(attrI_, 0), 11);
    EXPECT_EQ(GetInt(attrM_, 2), 13);
    // From a base and a path; the strings of one get stay valid together.
    PK_MultiValue gets[2] = {};
    gets[0] = {0, attrT_, {}, {}, 0};
    gets[1] = {0, attrI_, {}, {}, 0};
    gets[0].index.type = gets[1].index.type = DT_void;
    ASSERT_EQ(PK_GetMultiValue(gets, 2, dialog_, "W", 0), 1);
    EXPECT_STREQ(gets[0].value.v.s, "x");
    EXPECT_EQ(int{gets[1].value.v.i}, 11);
    EXPECT_EQ(PK_GetMultiValue(gets, 2, 0, "W", 0), 0); // a path without a base
}

TEST_F(ValueCallTest, PathCalls) {
    EXPECT_EQ(PK_PathToID(0, "W"), window_);
    EXPECT_EQ(PK_PathToID(YIdModuleObject(dialog_), "W"), window_);
    EXPECT_EQ(PK_DialogPathToID(dialog_, 0, "W"), window_);
    EXPECT_EQ(PK_DialogPathToID(0, 0, "setup"), YSetupObject());
    EXPECT_EQ(PK_DialogPathToID(dialog_, 0, "setup"), 0u); // no object labelled setup
    EXPECT_EQ(PK_DialogPathToID(0, 0, "setupx"), 0u);
    EXPECT_EQ(PK_DialogPathToID(0, 0, nullptr), 0u);
    EXPECT_EQ(PK_PathToID(0, "Nowhere"), 0u);
    YApiSetRunState(PK_RS_Booted);
    EXPECT_EQ(PK_PathToID(0, "W"), 0u);
}
} // namespace

namespace {
// Window-system data: what the window system keeps for an object (the headless side keeps
// what it is given); a user-defined attribute has none; a dead object and a refused run
// state fail with their errors.
TEST_F(ValueCallTest, ToolkitDataGoesThroughTheWindowSystem) {
    EXPECT_EQ(PK_GetToolkitData(window_, YA_WinHandle), 0u);
    EXPECT_EQ(PK_SetToolkitData(window_, YA_WinHandle, 0x1234, 0), 1);
    EXPECT_EQ(PK_GetToolkitData(window_, YA_WinHandle), 0x1234u);
    EXPECT_EQ(PK_GetToolkitData(window_, YA_wsidata), 0u);
    EXPECT_EQ(PK_GetToolkitData(window_, attrI_), 0u);
    EXPECT_EQ(TopErrorCode(), 0u) << "a user attribute is no error";

    const PK_ID dead = window_ + 0x100;
    EXPECT_EQ(PK_GetToolkitData(dead, YA_WinHandle), 0u);
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_InvObjID));
    EXPECT_EQ(PK_SetToolkitData(dead, YA_WinHandle, 1, 0), 0);
    EXPECT_EQ(TopErrorCode() >> 3, static_cast<PK_ErrorCode>(YE_InvObjID));

    YApiSetRunState(PK_RS_Booted); // setting is allowed from the boot on, getting is not
    EXPECT_EQ(PK_SetToolkitData(window_, YA_wsidata, 7, 0), 1);
    EXPECT_EQ(PK_GetToolkitData(window_, YA_wsidata), 0u);
    EXPECT_EQ(TopErrorCode(), YERR_WrongRunState);
}
} // namespace
