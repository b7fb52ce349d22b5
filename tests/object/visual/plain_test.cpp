// The visible base `plain` on push buttons of dialogs read from script text: the typed
// attributes with their ranges, changed bits and queued updates, the derived position, the
// focus request, pending rule names, the popup menu, models, and clipboard exchange.
#include <cstring>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/module.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/plain.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace plaintest {
constexpr const char* kScript = R"(dialog D
text T "tip";
source S { 0: .type type_object; .action action_copy, action_cut; }
target G { 0: .type type_file, type_text; .action action_paste; }
target O { 0: .type type_object; .action action_paste; }
rule void R
{
}
window W { pushbutton B { } pushbutton C { } }
)";

// Push buttons answer `.Realized` from their window-system flags, and `.focusable` when a
// test lets them.
YQueryFunc buttonQuery = nullptr;
bool focusable = false;
intptr_t ButtonQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query == YA_Realized) return (YWsiFlags(object) & YWSI_REALIZED) != 0;
    if (query == YA_focusable && focusable) return 1;
    return buttonQuery(object, query, arg);
}

// The window system shows the object: realized and really visible.
void Realize(PK_ID id) {
    YObjectLockGuard held(id);
    ASSERT_TRUE(held.object());
    *static_cast<uint32_t*>(YHeader(held.object())->wsi) |= YWSI_REALIZED;
    static_cast<YPlainRecord*>(held.object())->operable.object.base.flags |= YOB_REAL_VISIBLE;
}

// The updates handed to the window system since the last call: one entry per run, the
// run's first attribute and its length.
std::vector<std::pair<uint32_t, int>> Flushed(PK_ID id) {
    YWsiFlush();
    std::vector<std::pair<uint32_t, int>> runs;
    for (const YiHeadlessCall& c : YiHeadlessCalls())
        if (c.what == "setval" && c.id == id) runs.emplace_back(c.attribute, c.count);
    YiHeadlessCalls().clear();
    return runs;
}

YPlainPart PartOf(PK_ID id) {
    YObjectLockGuard held(id);
    return static_cast<YPlainRecord*>(held.object())->plain;
}

YValue Get(PK_ID id, PK_Attribute attr, const YValue* index = nullptr, int* ok = nullptr) {
    YErrorStackClear();
    YValue v;
    int done = YObjectGetValue(id, attr, nullptr, index, &v, 0);
    if (ok) *ok = done;
    return v;
}

PK_ErrorCode PlainErr(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}
} // namespace plaintest

using namespace plaintest;

class PlainObjectTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        buttonQuery = YPushbuttonClassRec.queryfunc;
        YPushbuttonClassRec.queryfunc = ButtonQuery;
        dialog_ = Parse(kScript);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        b_ = Find(dialog_, "W.B");
        c_ = Find(dialog_, "W.C");
        ASSERT_TRUE(b_ && c_);
    }
    void TearDown() override {
        YClipboardReset();
        YPushbuttonClassRec.queryfunc = buttonQuery;
        focusable = false;
        ParsedDialogTest::TearDown();
    }
    PK_ID Named(const char* name) const { return Find(dialog_, name); }
    // A set: its result; the value's flags after it in *flags.
    int Set(PK_ID id, PK_Attribute attr, YValue v, uint32_t mode = 0, const YValue* index = nullptr,
            uint32_t* flags = nullptr) {
        YErrorStackClear();
        int done = YObjectSetValue(id, attr, nullptr, index, &v, mode, 0, 0);
        if (flags) *flags = v.flags;
        return done;
    }
    PK_ID dialog_ = 0, b_ = 0, c_ = 0;
};

// Each set in turn on a realized button: result, error, changed bit and whether the window
// system hears of it.
TEST_F(PlainObjectTest, SetsCheckIndexTypeAndRangeAndQueueChanges) {
    Realize(b_);
    Flushed(b_);
    const YValue one = YValueInt(1);
    const PK_ID text = Named("T"), rule = Named("R"), source = Named("S");
    ASSERT_TRUE(text && rule && source);
    const struct {
        const char* what;
        PK_Attribute attr;
        YValue value;
        const YValue* index;
        uint32_t mode;
        int result;
        PK_ErrorCode error;
        bool changed;
        uint32_t queued; // the attribute queued, 0 for none
    } cases[] = {
        {"xleft", YA_xleft, YValueInt(10), nullptr, 0, 1, 0, true, YA_xleft},
        {"same value", YA_xleft, YValueInt(10), nullptr, 0, 1, 0, false, 0},
        {"32768", YA_xleft, YValueInt(32768), nullptr, 0, 0, PlainErr(YE_RangeErr), false, 0},
        {"-32768", YA_ybottom, YValueInt(-32768), nullptr, 0, 0, PlainErr(YE_RangeErr), false, 0},
        {"-32767", YA_ybottom, YValueInt(-32767), nullptr, 0, 1, 0, true, YA_ybottom},
        {"boolean", YA_xright, YValueInt(1, DT_boolean), nullptr, 0, 0, PlainErr(YE_TypeClash),
         false, 0},
        {"index", YA_ytop, YValueInt(3), &one, 0, 0, PlainErr(YE_IndexType), false, 0},
        {"width max", YA_width, YValueInt(65535), nullptr, 0, 1, 0, true, YA_width},
        {"width -1", YA_width, YValueInt(-1), nullptr, 0, 0, PlainErr(YE_RangeErr), false, 0},
        {"height 65536", YA_height, YValueInt(65536), nullptr, 0, 0, PlainErr(YE_RangeErr), false,
         0},
        {"loading", YA_height, YValueInt(20), nullptr, YMODE_NOUPDATE, 1, 0, true, 0},
        {"xauto 2", YA_xauto, YValueInt(2), nullptr, 0, 0, PlainErr(YE_RangeErr), false, 0},
        {"yauto 0", YA_yauto, YValueInt(0), nullptr, 0, 1, 0, true, YA_yauto},
        {"posraster", YA_posraster, YValueInt(1, DT_boolean), nullptr, 0, 1, 0, true, YA_posraster},
        {"sizeraster int", YA_sizeraster, YValueInt(1), nullptr, 0, 0, PlainErr(YE_TypeClash),
         false, 0},
        {"toolhelp", YA_toolhelp, YValueId(text, DT_text), nullptr, 0, 1, 0, true, YA_toolhelp},
        {"rule", YA_validationrule, YValueId(rule, DT_rule), nullptr, 0, 1, 0, true, 0},
        {"source", YA_source, YValueId(source, DT_source), nullptr, 0, 1, 0, true, YA_source},
        {"focus false", YA_focus, YValueInt(0, DT_boolean), nullptr, 0, 0, PlainErr(YE_BadValue),
         false, 0},
        {"x 32768", YA_x, YValueInt(32768), nullptr, 0, 0, PlainErr(YE_RangeErr), false, 0},
        {"x -32768", YA_x, YValueInt(-32768), nullptr, 0, 0, PlainErr(YE_RangeErr), false, 0},
        {"toolhelp a button", YA_toolhelp, YValueId(c_, DT_text), nullptr, 0, 0,
         PlainErr(YE_NotClassText), false, 0},
        {"source a target", YA_source, YValueId(Named("G"), DT_instance), nullptr, 0, 0,
         PlainErr(YE_NotClassSource), false, 0},
        {"rule a text", YA_validationrule, YValueId(text, DT_text), nullptr, 0, 0,
         PlainErr(YE_TypeClash), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t flags = 0;
        EXPECT_EQ(Set(b_, c.attr, c.value, c.mode, c.index, &flags), c.result);
        EXPECT_EQ(TopErrorCode(), c.error);
        if (c.error) { // references are checked by the assignment service
            bool assigned =
                c.attr == YA_toolhelp || c.attr == YA_source || c.attr == YA_validationrule;
            const YErrorRecord* records = nullptr;
            int n = YErrorStackCount(&records);
            ASSERT_GT(n, 0);
            EXPECT_STREQ(records[n - 1].module, assigned ? "object/assign" : "object/plain");
        }
        EXPECT_EQ((flags & YV_CHANGED) != 0, c.changed);
        auto runs = Flushed(b_);
        if (c.queued) {
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].first, c.queued);
        } else {
            EXPECT_TRUE(runs.empty());
        }
    }
    const YPlainPart p = PartOf(b_);
    EXPECT_EQ(p.xleft, 10);
    EXPECT_EQ(p.ybottom, -32767);
    EXPECT_EQ(p.width, 65535);
    EXPECT_EQ(p.xauto, 1) << "the refused value left it";
    EXPECT_EQ(p.flags & (YPL_XLEFT | YPL_XRIGHT | YPL_VALIDATIONRULE), YPL_XRIGHT);
    EXPECT_TRUE(p.flags & YPL_POSRASTER_VALUE);
    EXPECT_EQ(p.validationRule, rule);
}

// A resource notice re-shows the attributes that hold a resource of its kind; a deleted
// text leaves the tool help, which is shown again.
TEST_F(PlainObjectTest, ReferencesFollowResourcesAndDeletes) {
    PK_ID text = Named("T");
    ASSERT_EQ(Set(b_, YA_toolhelp, YValueId(text, DT_text)), 1);
    ASSERT_EQ(Set(b_, YA_source, YValueId(Named("S"), DT_source)), 1);
    ASSERT_EQ(Set(b_, YA_validationrule, YValueId(Named("R"), DT_rule)), 1);
    Realize(b_);
    Flushed(b_);
    const struct {
        PK_Attribute resource;
        std::vector<std::pair<uint32_t, int>> runs;
    } cases[] = {
        {YA_text, {{YA_toolhelp, 1}}},
        {YA_cursor, {{YA_source, 1}}},
        {YA_font, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        YObjectResourceNotify(b_, c.resource);
        EXPECT_EQ(Flushed(b_), c.runs);
    }
    YObjectDelete(text, 0, 1, 0, 1);
    EXPECT_FALSE(YObjectIsLive(text));
    EXPECT_EQ(PartOf(b_).toolhelp, 0u);
    EXPECT_EQ(Flushed(b_), (std::vector<std::pair<uint32_t, int>>{{YA_toolhelp, 1}}));
}

// Getting: the inherited bit follows the default bit; `.focus` is always false; the real
// sizes are the window system's; the popup menu attributes check their index.
TEST_F(PlainObjectTest, GetsAnswerValuesWithTheirInheritedBit) {
    ASSERT_EQ(Set(b_, YA_xright, YValueInt(4)), 1);
    const YValue menuIndex = YValueInt(YA_menu, DT_attribute), one = YValueInt(1),
                 two = YValueInt(2);
    const struct {
        const char* what;
        PK_Attribute attr;
        const YValue* index;
        int ok;
        PK_ErrorCode error;
        int32_t value;
        PK_Type type;
        bool inherited;
    } cases[] = {
        {"xright", YA_xright, nullptr, 1, 0, 4, DT_integer, false},
        {"xleft", YA_xleft, nullptr, 1, 0, 0, DT_integer, true},
        {"xauto", YA_xauto, nullptr, 1, 0, 1, DT_integer, true},
        {"sizeraster", YA_sizeraster, nullptr, 1, 0, 0, DT_boolean, true},
        {"toolhelp", YA_toolhelp, nullptr, 1, 0, 0, DT_text, true},
        {"x", YA_x, nullptr, 1, 0, 0, DT_integer, false},
        {"focus", YA_focus, nullptr, 1, 0, 0, DT_boolean, false},
        {"menu", YA_menu, nullptr, 1, 0, 0, DT_object, true},
        {"menu[1] without one", YA_menu, &one, 0, PlainErr(YE_IndexType), 0, 0, false},
        {"count[.menu]", YA_count, &menuIndex, 1, 0, 0, DT_integer, false},
        {"real_width", YA_real_width, nullptr, 0, PlainErr(YE_AttrGetProhib), 0, 0, false},
        {"real_height", YA_real_height, nullptr, 0, PlainErr(YE_AttrGetProhib), 0, 0, false},
        {"ytop[2]", YA_ytop, &two, 0, PlainErr(YE_IndexType), 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ok = 0;
        YValue v = Get(b_, c.attr, c.index, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(TopErrorCode(), c.error);
        if (!c.ok) continue;
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.v.i, c.value);
        EXPECT_EQ((v.flags & YV_INHERITED) != 0, c.inherited);
    }
}

// `.x` := -5 anchors at the right edge; it queues the coordinate and the anchoring but
// never reports a change. With both edges in use `.x` has no value.
TEST_F(PlainObjectTest, NegativeXAnchorsAtTheRightEdge) {
    Realize(b_);
    Flushed(b_);
    uint32_t flags = 0;
    ASSERT_EQ(Set(b_, YA_x, YValueInt(-5), 0, nullptr, &flags), 1);
    EXPECT_EQ(flags & YV_CHANGED, 0u);
    EXPECT_EQ(Flushed(b_), (std::vector<std::pair<uint32_t, int>>{{YA_xright, 2}}));
    EXPECT_EQ(Get(b_, YA_xright).v.i, 5);
    EXPECT_EQ(Get(b_, YA_xauto).v.i, -1);
    EXPECT_FALSE(Get(b_, YA_xauto).flags & YV_INHERITED);
    EXPECT_EQ(Get(b_, YA_x).v.i, -5);

    ASSERT_EQ(Set(b_, YA_y, YValueInt(7), YMODE_NOUPDATE, nullptr, &flags), 1);
    EXPECT_EQ(flags & YV_CHANGED, 0u);
    EXPECT_TRUE(Flushed(b_).empty()) << "loading queues nothing";
    EXPECT_EQ(Get(b_, YA_y).v.i, 7);
    EXPECT_EQ(Get(b_, YA_ytop).v.i, 7);

    ASSERT_EQ(Set(b_, YA_xauto, YValueInt(0)), 1);
    int ok = 1;
    Get(b_, YA_x, nullptr, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(TopErrorCode(), PlainErr(YE_ValueUnavail));
}

// A reset of a never-set attribute does nothing; a real one takes the class default back
// and is shown even while loading. `.validationrule` is never shown.
TEST_F(PlainObjectTest, ResetTakesTheDefaultBack) {
    Realize(b_);
    Flushed(b_);
    int changed = -1;
    EXPECT_EQ(YObjectResetValue(b_, YA_width, nullptr, nullptr, &changed, 0, 0), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(Flushed(b_).empty());

    ASSERT_EQ(Set(b_, YA_width, YValueInt(30)), 1);
    ASSERT_EQ(Set(b_, YA_validationrule, YValueId(Named("R"), DT_rule)), 1);
    Flushed(b_);
    EXPECT_EQ(YObjectResetValue(b_, YA_width, nullptr, nullptr, &changed, YMODE_NOUPDATE, 0), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Flushed(b_), (std::vector<std::pair<uint32_t, int>>{{YA_width, 1}}));
    EXPECT_EQ(Get(b_, YA_width).v.i, 0);
    EXPECT_TRUE(Get(b_, YA_width).flags & YV_INHERITED);

    EXPECT_EQ(YObjectResetValue(b_, YA_validationrule, nullptr, nullptr, &changed, 0, 0), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(Flushed(b_).empty());
    EXPECT_EQ(PartOf(b_).validationRule, 0u);
}

// `.focus` flushes what waits, and asks for the focus only for a realized, really visible
// object whose class can take it; a refusal is no error.
TEST_F(PlainObjectTest, FocusIsGrantedOnlyToFocusableShownObjects) {
    const YValue yes = YValueInt(1, DT_boolean);
    EXPECT_EQ(Set(b_, YA_focus, yes), 0) << "not realized";
    EXPECT_EQ(TopErrorCode(), 0);

    Realize(b_);
    ASSERT_EQ(Set(b_, YA_width, YValueInt(8)), 1);
    EXPECT_EQ(Set(b_, YA_focus, yes), 0) << "the class cannot take the focus";
    EXPECT_EQ(TopErrorCode(), 0);
    EXPECT_EQ(Flushed(b_), (std::vector<std::pair<uint32_t, int>>{{YA_width, 1}}))
        << "flushed before the answer";

    focusable = true;
    uint32_t flags = 0;
    EXPECT_EQ(Set(b_, YA_focus, yes, 0, nullptr, &flags), 1);
    EXPECT_TRUE(flags & YV_CHANGED);
    EXPECT_EQ(Flushed(b_), (std::vector<std::pair<uint32_t, int>>{{YA_focus, 1}}));
    EXPECT_FALSE(Get(b_, YA_focus).v.i) << "never answered true";
}

// The tool help of an object whose dialog is being edited is not shown.
TEST_F(PlainObjectTest, ToolhelpIsNotShownWhileEditing) {
    YModuleEditing = {true, true};
    PK_ID edited = Parse("dialog E\ntext T \"tip\";\nwindow W { pushbutton B { } }\n");
    YModuleEditing = {false, false};
    ASSERT_NE(edited, 0u) << ErrWin();
    for (PK_ID dialog : {dialog_, edited}) {
        PK_ID b = Find(dialog, "W.B");
        Realize(b);
        Flushed(b);
        uint32_t flags = 0;
        YValue tip = YValueId(Find(dialog, "T"), DT_text);
        ASSERT_EQ(Set(b, YA_toolhelp, tip, 0, nullptr, &flags), 1);
        EXPECT_TRUE(flags & YV_CHANGED);
        EXPECT_EQ(Flushed(b).size(), dialog == edited ? 0u : 1u);
    }
}

// Instances follow their model's values until they set their own; a pending rule name of
// the model is copied and resolved in the instance too.
TEST_F(PlainObjectTest, InstancesFollowTheirModel) {
    PK_ID d = Parse(R"(dialog M
model pushbutton P { .xleft 7; .validationrule Later; }
window W { P B { } }
rule void Later
{
}
)");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID model = Find(d, "P"), b = Find(d, "W.B"), later = Find(d, "Later");
    ASSERT_TRUE(model && b && later);
    EXPECT_EQ(Get(b, YA_xleft).v.i, 7);
    EXPECT_TRUE(Get(b, YA_xleft).flags & YV_INHERITED);
    EXPECT_EQ(Get(model, YA_validationrule).v.id, later);
    EXPECT_EQ(Get(b, YA_validationrule).v.id, later) << "the copied name resolved";
    EXPECT_FALSE(PartOf(b).flags & YPL_PENDINGRULE);

    Realize(b);
    Flushed(b);
    ASSERT_EQ(Set(model, YA_xleft, YValueInt(9)), 1);
    EXPECT_EQ(Get(b, YA_xleft).v.i, 9);
    EXPECT_EQ(Flushed(b), (std::vector<std::pair<uint32_t, int>>{{YA_xleft, 1}}));

    ASSERT_EQ(Set(b, YA_xleft, YValueInt(3)), 1);
    ASSERT_EQ(Set(model, YA_xleft, YValueInt(11)), 1);
    EXPECT_EQ(Get(b, YA_xleft).v.i, 3) << "its own value stays";
    int changed = 0;
    ASSERT_EQ(YObjectResetValue(b, YA_xleft, nullptr, nullptr, &changed, 0, 0), 1);
    EXPECT_EQ(Get(b, YA_xleft).v.i, 11);
}

// A pending rule name that resolves to something other than a rule fails the load with a
// message; one that resolves nowhere too.
TEST_F(PlainObjectTest, PendingRuleNameThatIsNoRule) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"dialog N\nwindow W { pushbutton B { .validationrule Z; } }\ntext Z \"z\";\n",
         "cannot set pushbutton N.W.B: text N.Z is not a rule"},
        {"dialog N\nwindow W { pushbutton B { .validationrule Nowhere; } }\n",
         "cannot resolve label 'Nowhere'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        size_t before = ErrWin().size();
        EXPECT_EQ(Parse(c.script), 0u);
        EXPECT_NE(ErrWin().find(c.message, before), std::string::npos) << ErrWin();
    }
}

// One popup menu per object: it is the object's extra child, counted, indexed and found by
// label; a second one is refused.
TEST_F(PlainObjectTest, OnePopupMenuPerObject) {
    PK_ID d = Parse("dialog P\nwindow W { pushbutton B { menubox M { } } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID b = Find(d, "W.B"), menu = Find(d, "W.B.M");
    ASSERT_TRUE(b && menu);
    const YValue menuIndex = YValueInt(YA_menu, DT_attribute), one = YValueInt(1),
                 two = YValueInt(2);
    EXPECT_EQ(Get(b, YA_menu).v.id, menu);
    EXPECT_EQ(Get(b, YA_menu, &one).v.id, menu);
    int ok = 1;
    Get(b, YA_menu, &two, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(TopErrorCode(), PlainErr(YE_IndexType));
    EXPECT_EQ(Get(b, YA_count, &menuIndex).v.i, 1);
    int second = 0;
    EXPECT_EQ(YObjectChildNumber(b, menu, &second), 1);
    EXPECT_EQ(second, static_cast<int>(YA_menu));
    PK_ID slot = 0;
    YIdVector vec{&slot, 1, 0};
    EXPECT_EQ(YObjectQuery(b, YA_MenuVec, reinterpret_cast<intptr_t>(&vec)), 1);
    EXPECT_EQ(slot, menu);

    YErrorStackClear();
    YCreateArgs args;
    args.cls = &YMenuboxClassRec;
    args.module = d;
    args.parent = b;
    EXPECT_EQ(YObjectCreate(&args), 0u);
    PK_ErrorCode codes[4] = {};
    int n = YErrorStackCodes(codes, 4);
    bool refused = false;
    for (int k = 0; k < n; ++k) refused |= codes[k] == PlainErr(YE_OnlyOneMenu);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Get(b, YA_menu).v.id, menu);

    Realize(b);
    Flushed(b);
    YObjectDelete(menu, 0, 1, 0, 1);
    EXPECT_EQ(Get(b, YA_count, &menuIndex).v.i, 0);
    EXPECT_EQ(Flushed(b), (std::vector<std::pair<uint32_t, int>>{{YA_menu, 1}}));
}

// An instance of a model with a popup menu gets a menu of its own built from the model's.
TEST_F(PlainObjectTest, InstanceBuildsItsPopupMenuFromTheModel) {
    PK_ID d = Parse("dialog H\nmodel pushbutton P { menubox M { } }\nwindow W { P B { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID model = Find(d, "P"), b = Find(d, "W.B");
    ASSERT_TRUE(model && b);
    PK_ID theirs = Get(model, YA_menu).v.id, mine = Get(b, YA_menu).v.id;
    ASSERT_NE(theirs, 0u);
    ASSERT_NE(mine, 0u);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(YObjectQuery(mine, YA_model, 0), static_cast<intptr_t>(theirs));
    EXPECT_EQ(YObjectQuery(b, YA_HierChild, static_cast<intptr_t>(theirs)),
              static_cast<intptr_t>(mine));
}

// Exchange request 5 keeps the record of the type the target takes first and copies it;
// request 2 reads a flag bit only for the five data types.
TEST_F(PlainObjectTest, ExchangePickAndAcceptTest) {
    ASSERT_EQ(Set(b_, YA_target, YValueId(Named("G"), DT_target)), 1);
    char user[3] = {1, 2, 3};
    const struct {
        const char* what;
        std::vector<int32_t> types; // of the list's records
        int result;
        int32_t kept; // type of the one record left, 0: list unchanged
    } cases[] = {
        {"file before text", {YVL_TEXT, YVL_USERDATA, YVL_FILES}, 1, YVL_FILES},
        {"text only", {YVL_USERDATA, YVL_TEXT}, 1, YVL_TEXT},
        {"no match", {YVL_USERDATA, YVL_ID}, 0, 0},
        {"empty", {}, 1, 0},
    };
    YObjectLockGuard held(b_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YValueList* list = nullptr;
        int16_t count = 0;
        for (int32_t t : c.types) {
            YValueList* e = YValueListGrow(&list, &count);
            ASSERT_NE(e, nullptr);
            if (t == YVL_TEXT || t == YVL_FILES)
                *e = {2, t, YMemStrdup(t == YVL_TEXT ? "a" : "f")};
            else if (t == YVL_ID)
                *e = {4, t, nullptr};
            else {
                *e = {3, t, YMemAlloc(3)};
                std::memcpy(e->data, user, 3);
            }
        }
        YExchange ex{0, 5, 0, 0, 0, b_, held.object(), list};
        EXPECT_EQ(YPlainExchangePick(&ex), c.result);
        if (c.kept) {
            ASSERT_NE(ex.list, list);
            EXPECT_EQ(ex.list[0].type, c.kept);
            EXPECT_EQ(ex.list[1].type, YVL_END);
        } else {
            EXPECT_EQ(ex.list, list);
        }
        YValueListFree(ex.list);
    }

    YValueList records[] = {{4, 5000, nullptr}, {4, 4000, nullptr}, {0, YVL_END, nullptr}};
    YExchange test{0, 2, 0, 0, 0, b_, held.object(), records};
    EXPECT_EQ(YPlainExchange(&test), 0) << "other types take no part";
    EXPECT_EQ(test.flags, 0x9u) << "the target lists text and file";
    records[1] = {2, YVL_FILES, nullptr};
    EXPECT_EQ(YPlainExchange(&test), 1);
    records[0] = {0, YVL_END, nullptr};
    EXPECT_EQ(YPlainExchange(&test), 0) << "an empty list";
}

// `:copy` puts the object on the clipboard through its source; `:cut`, `:copy` and
// `:paste` do nothing on an object that is not realized.
TEST_F(PlainObjectTest, ClipboardMethods) {
    ASSERT_EQ(Set(b_, YA_source, YValueId(Named("S"), DT_source)), 1);
    ASSERT_EQ(Set(c_, YA_target, YValueId(Named("G"), DT_target)), 1);
    for (uint32_t method : {YMETH_cut, YMETH_copy, YMETH_paste}) {
        SCOPED_TRACE(method);
        YValue result = YValueInt(7);
        YErrorStackClear();
        EXPECT_EQ(YObjectCallMethod(b_, method, 0, nullptr, &result, 0), 0);
        EXPECT_EQ(TopErrorCode(), 0);
        EXPECT_EQ(result.v.i, 7) << "no answer";
    }
    Realize(b_);
    Realize(c_);
    YValue result;
    ASSERT_EQ(YObjectCallMethod(b_, YMETH_copy, 0, nullptr, &result, 0), 1);
    EXPECT_EQ(result.type, DT_boolean);
    EXPECT_EQ(result.v.i, 1);
    YValueList* board = nullptr;
    YClipboardGet(&board);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board[0].type, YVL_ID);
    EXPECT_EQ(static_cast<PK_ID>(reinterpret_cast<uintptr_t>(board[0].data)), b_);
    EXPECT_EQ(board[1].type, YVL_END);
    YValueListFree(board);

    ASSERT_EQ(YObjectCallMethod(c_, YMETH_paste, 0, nullptr, &result, 0), 1);
    EXPECT_EQ(result.v.i, 0) << "the target takes no objects";
    ASSERT_EQ(YObjectCallMethod(c_, YMETH_copy, 0, nullptr, &result, 0), 1);
    EXPECT_EQ(result.v.i, 0) << "no source";
    ASSERT_EQ(Set(c_, YA_target, YValueId(Named("O"), DT_target)), 1);
    // Without event queues the paste event is lost, and the data with it (nothing leaks).
    YEvQueueFree(); // an earlier test of the run may have made them
    ASSERT_EQ(YObjectCallMethod(c_, YMETH_paste, 0, nullptr, &result, 0), 1);
    EXPECT_NE(Log().find("queueing event failed"), std::string::npos);
    ASSERT_TRUE(YEvQueueInit());
    ASSERT_EQ(YObjectCallMethod(c_, YMETH_paste, 0, nullptr, &result, 0), 1);
    EXPECT_EQ(result.v.i, 1) << "objects are taken";
    YEventRecord event;
    ASSERT_TRUE(YEvQueueGet(YQUEUE_DIALOG, &event));
    EXPECT_EQ(event.id, c_);
    const auto* pasted = static_cast<const YValueList*>(event.block);
    ASSERT_NE(pasted, nullptr) << "the paste event carries the picked data";
    EXPECT_EQ(pasted[0].type, YVL_ID);
    EXPECT_EQ(pasted[1].type, YVL_END);
    YEventRelease(&event);
    YEvQueueFree();
}

// Images read from a file: the anchoring must be -1, 0 or 1; no pending name survives.
TEST_F(PlainObjectTest, LoadedImages) {
    YPlainRecord record{};
    record.plain = YPlainDefaults;
    EXPECT_TRUE(YPlainImageSound(&record));
    for (int8_t bad : {int8_t{2}, int8_t{-2}, int8_t{127}}) {
        record.plain.xauto = bad;
        EXPECT_FALSE(YPlainImageSound(&record));
        record.plain.xauto = 0;
        record.plain.yauto = bad;
        EXPECT_FALSE(YPlainImageSound(&record));
        record.plain.yauto = -1;
    }
    record.plain.flags |= YPL_PENDINGRULE;
    record.plain.pendingRule = &record;
    YPlainImageLoaded(&record);
    EXPECT_FALSE(record.plain.flags & YPL_PENDINGRULE);
    EXPECT_EQ(record.plain.pendingRule, nullptr);
    EXPECT_EQ(record.plain.flags & 0x7FFF, 0x7FFFu) << "the default bits stay";
}
