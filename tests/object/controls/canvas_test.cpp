// Canvases: the defaults of a new one, a table of sets of the border, the function and the
// options (value, result, error, the value read back, the updates queued), options reset to
// their model, the references counted, and the call of the canvas function: without one,
// unbound (its record on the log stream), bound (run state, user word kept, traces).
#include <string>
#include <vector>

#include "../linkfix.h"
#include "../shown_fix.h"
#include "file/runenv.h"
#include "object/controls/canvas.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/func.h"
#include "wsiheadless/headless.h"

namespace {

using CanvasTest = ShownTest;

// Wraps an enumeration value as a DT_enum integer, the index type that `.options` takes to address
// one option; a plain integer index is refused with YE_IndexType, as the "an option by number"
// case checks.
YValue CanvasEnum(unsigned value) {
    return YValueInt(static_cast<int32_t>(value), DT_enum);
}

// The options queued since the last flush, by their enumeration value.
std::vector<int> QueuedOptions() {
    // The headless record is emptied first so that only updates sent by this flush are counted;
    // calling it once before a set drains what earlier steps queued.
    YiHeadlessSetvals().clear();
    YWsiFlush();
    std::vector<int> options;
    for (const YiHeadlessSetval& u : YiHeadlessSetvals())
        if (u.attribute == YA_options) options.push_back(u.i);
    return options;
}

TEST_F(CanvasTest, ANewCanvasHasTheClassDefaults) {
    const PK_ID canvas = Make(&YCanvasClassRec, Window());
    ASSERT_NE(canvas, 0u) << TopError();
    // None of the four attributes was set on the instance, so each reads 0 with YV_INHERITED,
    // coming from the class defaults.
    for (PK_Attribute attr : {YA_borderwidth, YA_bordercolor, YA_canvasfunc, YA_options}) {
        SCOPED_TRACE(YAttributeName(attr));
        YValue got;
        ASSERT_TRUE(Get(canvas, attr, &got)) << TopError();
        EXPECT_EQ(got.v.i, 0);
        EXPECT_TRUE(got.flags & YV_INHERITED);
    }
    EXPECT_EQ(YCanvasClassRec.instanceSize, sizeof(YCanvasRecord));
    EXPECT_EQ(YCanvasClassRec.classdefaults, &YCanvasDefaults);
}

// The cases run in order on one canvas, so a refused set expects the value left by the last
// accepted one: after "width 255", "width 256" and "width -1" still read back 255.
TEST_F(CanvasTest, SetsOfEveryAttribute) {
    const PK_ID canvas = Make(&YCanvasClassRec, Window());
    const PK_ID color = Make(&YColorClassRec);
    const PK_ID tile = Make(&YTileClassRec);
    const PK_ID fn = Make(&YFunctionClassRec);
    ASSERT_TRUE(canvas && color && tile && fn) << TopError();
    const YValue none{};
    struct Case {
        const char* what;
        PK_Attribute attr;
        YValue index, value;
        YErrorIndex error; // 0: accepted
        int32_t stored;    // read back afterwards (with the same index)
        std::vector<PK_Attribute> queued;
    } const cases[] = {
        {"width 255", YA_borderwidth, none, Int(255), YErrorIndex{}, 255, {YA_borderwidth}},
        {"width 256", YA_borderwidth, none, Int(256), YE_RangeErr, 255, {}},
        {"width -1", YA_borderwidth, none, Int(-1), YE_RangeErr, 255, {}},
        {"width true", YA_borderwidth, none, Bool(true), YE_TypeClash, 255, {}},
        {"width 3", YA_borderwidth, none, Int(3), YErrorIndex{}, 3, {YA_borderwidth}},
        {"a colour",
         YA_bordercolor,
         none,
         YValueId(color, DT_color),
         YErrorIndex{},
         static_cast<int32_t>(color),
         {YA_bordercolor}},
        {"a tile for a colour",
         YA_bordercolor,
         none,
         YValueId(tile, DT_tile),
         YE_TypeClash,
         static_cast<int32_t>(color),
         {}},
        {"a function",
         YA_canvasfunc,
         none,
         YValueId(fn, DT_function),
         YErrorIndex{},
         static_cast<int32_t>(fn),
         {YA_canvasfunc}},
        {"a colour for a function",
         YA_canvasfunc,
         none,
         YValueId(color, DT_color),
         YE_TypeClash,
         static_cast<int32_t>(fn),
         {}},
        {"an option on",
         YA_options,
         CanvasEnum(YEN_opt_motif_shadow),
         Bool(true),
         YErrorIndex{},
         1,
         {YA_options}},
        {"an option by integer",
         YA_options,
         CanvasEnum(YEN_opt_motif_shadow),
         Int(0),
         YE_TypeClash,
         1,
         {}},
        {"an option by number", YA_options, Int(1), Bool(true), YE_IndexType, 0, {}},
        {"all options as bits", YA_options, none, Int(5), YErrorIndex{}, 5, {YA_options}},
        {"all options by boolean", YA_options, none, Bool(true), YE_TypeClash, 5, {}},
    };
    // Sets queue window-system updates only on a realized canvas; the flush right after drains
    // what the realize itself queued, so the first case sees only its own.
    ASSERT_TRUE(Realize(canvas, true)) << "`.Realized` not answered";
    Flushed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A void index in the table means no index at all, so the set and the get address the
        // whole attribute.
        const YValue* index = c.index.type == DT_void ? nullptr : &c.index;
        EXPECT_EQ(Set(canvas, c.attr, c.value, index), c.error ? 0 : 1);
        if (c.error) {
            EXPECT_EQ(TopError(), Err(c.error));
            // A reference of the wrong kind is refused by the assignment service.
            EXPECT_EQ(TopModule(),
                      c.error == YE_TypeClash && c.attr != YA_borderwidth && c.attr != YA_options
                          ? "object/assign"
                          : "object/canvas");
        }
        // A refused set queues nothing; an accepted one queues exactly the attribute it set.
        EXPECT_EQ(Flushed(), c.queued);
        YValue got;
        // The read-back would reuse the same refused integer index, so a YE_IndexType case stops
        // after its error check.
        if (c.error == YE_IndexType) continue;
        ASSERT_TRUE(Get(canvas, c.attr, &got, index)) << TopError();
        // References are compared through `v.i`, so the colour and function ids are stored in the
        // table cast to int32_t.
        EXPECT_EQ(got.v.i, c.stored);
        // After an accepted set the value is the canvas's own, not its class default.
        if (!c.error) {
            EXPECT_FALSE(got.flags & YV_INHERITED);
        }
    }
    Realize(canvas, false);
}

// Each option a set changes is queued by itself: 5 turns the first and the third on, 2 then
// turns both off and the second on.
TEST_F(CanvasTest, OptionsAsBitsQueueEachChangedOption) {
    const PK_ID canvas = Make(&YCanvasClassRec, Window());
    ASSERT_TRUE(canvas && Realize(canvas, true));
    // Drains the updates queued by the realize.
    QueuedOptions();
    // 5 is bits 0 and 2, which turns accept_child and focus_frame on; the queued list comes out in
    // that order.
    ASSERT_TRUE(Set(canvas, YA_options, Int(5)));
    EXPECT_EQ(QueuedOptions(), (std::vector<int>{YEN_opt_accept_child, YEN_opt_focus_frame}));
    for (unsigned option : {YEN_opt_accept_child, YEN_opt_focus_frame})
        EXPECT_EQ(GetInt(canvas, YA_options, ptr(CanvasEnum(option))), 1);
    EXPECT_EQ(GetInt(canvas, YA_options, ptr(CanvasEnum(YEN_opt_motif_shadow))), 0);
    // Going from 5 to 2 clears bits 0 and 2 and sets bit 1, so three options change and each is
    // queued by itself, in bit order.
    ASSERT_TRUE(Set(canvas, YA_options, Int(2)));
    EXPECT_EQ(QueuedOptions(),
              (std::vector<int>{YEN_opt_accept_child, YEN_opt_motif_shadow, YEN_opt_focus_frame}));
    ASSERT_TRUE(Set(canvas, YA_options, Int(2)));
    EXPECT_TRUE(QueuedOptions().empty()) << "nothing changed";
    Realize(canvas, false);
}

TEST_F(CanvasTest, InstancesFollowTheirModelsBorderAndOptions) {
    const PK_ID model = Make(&YCanvasClassRec, 0, "C", 2);
    ASSERT_TRUE(model) << TopError();
    // The instance is created from the model instead of a class record, under a new window.
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = Window();
    const PK_ID canvas = YObjectCreate(&args);
    ASSERT_NE(canvas, 0u) << TopError();
    ASSERT_TRUE(Set(model, YA_borderwidth, Int(4)));
    ASSERT_TRUE(Set(model, YA_options, Bool(true), ptr(CanvasEnum(YEN_opt_focus_frame))));
    EXPECT_EQ(GetInt(canvas, YA_borderwidth), 4);
    // The model set only focus_frame, so the whole option set reads as 4 (bit 2) on the instance.
    EXPECT_EQ(GetInt(canvas, YA_options), 4);
    ASSERT_TRUE(Set(canvas, YA_options, Int(1)));
    EXPECT_EQ(GetInt(canvas, YA_options), 1);
    int changed = 0;
    // The reset drops the instance's own value 1, and every option comes from the model again.
    ASSERT_TRUE(YObjectResetValue(canvas, YA_options, nullptr, nullptr, &changed, 0, 0));
    EXPECT_EQ(GetInt(canvas, YA_options), 4) << "every option from the model again";
    YValue got;
    ASSERT_TRUE(Get(canvas, YA_options, &got));
    EXPECT_TRUE(got.flags & YV_INHERITED);
}

TEST_F(CanvasTest, TheColourAndTheFunctionAreHeldWhileReferred) {
    const PK_ID canvas = Make(&YCanvasClassRec, Window());
    const PK_ID color = Make(&YColorClassRec), other = Make(&YColorClassRec);
    const PK_ID fn = Make(&YFunctionClassRec);
    ASSERT_TRUE(canvas && color && other && fn) << TopError();
    // Counts are taken before the sets, so each check is relative to whatever the test and fixture
    // already hold.
    const int colorHeld = YObjectRefCount(color), fnHeld = YObjectRefCount(fn);
    ASSERT_TRUE(Set(canvas, YA_bordercolor, YValueId(color, DT_color)));
    ASSERT_TRUE(Set(canvas, YA_canvasfunc, YValueId(fn, DT_function)));
    EXPECT_EQ(YObjectRefCount(color), colorHeld + 1);
    EXPECT_EQ(YObjectRefCount(fn), fnHeld + 1);
    // Replacing the colour gives up the canvas's reference to the first one.
    ASSERT_TRUE(Set(canvas, YA_bordercolor, YValueId(other, DT_color)));
    EXPECT_EQ(YObjectRefCount(color), colorHeld);
    ASSERT_TRUE(YObjectDelete(canvas, 1, 1, 0, 1));
    EXPECT_EQ(YObjectRefCount(fn), fnHeld) << "released with the canvas";
}

// --- the canvas function ------------------------------------------------------------------

struct CanvasSeen {
    // Filled by recordingCanvasFunc, one entry per call; SetUp clears it for each test.
    std::vector<uint32_t> reasons;
    std::vector<uintptr_t> userData;
    unsigned runState = 0;
};
CanvasSeen canvasSeen;

// Records the reason, the user word it got and the run state during the call, then adds 10 to the
// user word and answers 77, so tests can trace the word the canvas keeps and the answer handed
// back.
PK_Boolean recordingCanvasFunc(PK_CanvasUserArgs* a) {
    canvasSeen.reasons.push_back(a->reason);
    canvasSeen.userData.push_back(a->userData);
    canvasSeen.runState = YApiRunState();
    a->userData += 10;
    a->result = 77;
    return 1;
}

class CanvasCallTest : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        canvasSeen = CanvasSeen{};
        canvas_ = Make(&YCanvasClassRec, Window(), "C");
        ASSERT_NE(canvas_, 0u) << TopError();
    }
    // A canvas function of the module (bound to `entry` when given) as the canvas's function.
    PK_ID UseFunction(PK_Boolean (*entry)(PK_CanvasUserArgs*), unsigned kind = 3,
                      const char* name = "Paint") {
        // The function is made in the module, and its kind and entry are written directly into its
        // record under a lock.
        const PK_ID fn = Make(&YFunctionClassRec, 0, name);
        EXPECT_NE(fn, 0u) << TopError();
        YObjectLockGuard held(fn);
        YFuncPart& f = held.as<YFuncObject>()->func;
        // Clears the YFF_KIND field and writes `kind` into it; the canvas calls kind 3, while kind
        // 2 is logged instead of called, as the logging test shows.
        f.flags = (f.flags & ~uint32_t{YFF_KIND}) | kind << YFF_KINDSHIFT;
        // A null entry leaves the function unbound.
        f.entry = reinterpret_cast<PK_EntryFunc>(entry);
        EXPECT_TRUE(Set(canvas_, YA_canvasfunc, YValueId(fn, DT_function)));
        return fn;
    }
    int Call(PK_CanvasUserArgs* a, int defaultResult) {
        // The canvas stays locked for the whole call, and YCanvasCallFunc gets the locked record.
        YObjectLockGuard held(canvas_);
        return YCanvasCallFunc(held.object(), a, defaultResult);
    }
    // A reference into the canvas record, so a test can seed the user word and read what the
    // function left.
    uintptr_t& UserData() { return YCanvasUserData(YObjectPeek(canvas_)); }
    PK_ID canvas_ = 0;
};

TEST_F(CanvasCallTest, WithoutAFunctionEveryCallAnswersTheDefault) {
    // The default comes back unchanged, even a negative one, when there is no function.
    for (int defaultResult : {0, 1, -5}) {
        PK_CanvasUserArgs a{};
        a.reason = 7;
        a.message = 0x0200;
        EXPECT_EQ(Call(&a, defaultResult), defaultResult);
    }
    EXPECT_EQ(Log(), "");
}

// An unbound function, and a bound function of another kind, are not called: the record goes
// to the log stream with both message parameters.
TEST_F(CanvasCallTest, AFunctionThatCannotBeCalledLogsTheRecord) {
    struct Case {
        const char* what;
        PK_Boolean (*entry)(PK_CanvasUserArgs*);
        unsigned kind;
        const char* name;
    } const cases[] = {
        {"unbound", nullptr, 3, "Paint"},
        {"a callback", recordingCanvasFunc, 2, "Click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFunction(c.entry, c.kind, c.name);
        PK_CanvasUserArgs a{};
        a.reason = 2;
        // Each field shows up in the record: message 0x0201 prints as 513, lParam 0x00280014 as
        // 0x280014, x and y as (20,40); the size was not set and prints as (0,0).
        a.window = 4660;
        a.message = 0x0201;
        a.wParam = 0x1;
        a.lParam = 0x00280014;
        a.x = 20;
        a.y = 40;
        // The log keeps growing across cases, so only the text added by this call is compared.
        const std::string before = Log();
        EXPECT_EQ(Call(&a, 3), 3);
        EXPECT_EQ(Log().substr(before.size()),
                  "function Mod." + std::string(c.name) +
                      " would be called for canvas Mod.WINDOW:[1].C\n"
                      "\tReason:   2\n\tHandle:   4660\n\tMessage:  513\n\tMPar1:    0x1\n"
                      "\tMPar2:    0x280014\n\tKoord:    (20,40)\n\tSize:     (0,0)\n");
        // The recording function is never entered, not even the bound callback of kind 2.
        EXPECT_TRUE(canvasSeen.reasons.empty());
    }
}

// A bound function runs in the state of the system message loop, gets the user word and
// leaves one that the next call gets; its answer is the call's.
TEST_F(CanvasCallTest, ABoundFunctionKeepsTheUserWordBetweenCalls) {
    UseFunction(recordingCanvasFunc);
    UserData() = 5;
    CaptureTrace();
    // The previous state is kept and restored at the end of the test.
    const unsigned state = YApiSetRunState(PK_RS_MainLoop);
    for (uint32_t reason : {5u, 1u}) {
        PK_CanvasUserArgs a{};
        a.reason = reason;
        EXPECT_EQ(Call(&a, 0), 1);
        EXPECT_EQ(a.result, 77);
        EXPECT_EQ(a.object, canvas_);
    }
    // The call puts back the state it found.
    EXPECT_EQ(YApiRunState(), PK_RS_MainLoop) << "the state before comes back";
    YApiSetRunState(state);
    EXPECT_EQ(canvasSeen.reasons, (std::vector<uint32_t>{5, 1}));
    // The first call gets 5 and leaves 15; the second gets 15 and leaves 25, as the check below
    // reads.
    EXPECT_EQ(canvasSeen.userData, (std::vector<uintptr_t>{5, 15}));
    // During the call the state was the system message loop, not the main loop set before.
    EXPECT_EQ(canvasSeen.runState, PK_RS_SysMessageLoop);
    EXPECT_EQ(UserData(), 25u);
    // A bound call is traced under the function's name.
    EXPECT_NE(Trace().find("Paint (CanvasArgs)"), std::string::npos) << Trace();
    EXPECT_EQ(Log(), "");
}

// A function named through a link reads back as the function behind it and is called as it;
// a link whose import is not connected is answered as it is.
TEST_F(CanvasCallTest, TheFunctionBehindALinkIsAnsweredAndCalled) {
    const PK_ID fn = UseFunction(recordingCanvasFunc);
    const PK_ID bound = LinkTo(mod_, fn), loose = LinkTo(mod_, 0);
    ASSERT_TRUE(Set(canvas_, YA_canvasfunc, YValueId(bound, DT_link))) << TopError();
    // Through a bound link, the get answers the function itself.
    EXPECT_EQ(GetId(canvas_, YA_canvasfunc), fn);
    PK_CanvasUserArgs a{};
    a.reason = 3;
    EXPECT_EQ(Call(&a, 0), 1);
    EXPECT_EQ(canvasSeen.reasons, std::vector<uint32_t>{3});
    ASSERT_TRUE(Set(canvas_, YA_canvasfunc, YValueId(loose, DT_link)));
    // A link with nothing behind it reads back as the link.
    EXPECT_EQ(GetId(canvas_, YA_canvasfunc), loose);
    EXPECT_EQ(Call(&a, 9), 9) << "nothing to call";
    // The canvas is given no function before the test gives up its own references to both links.
    ASSERT_TRUE(Set(canvas_, YA_canvasfunc, YValueId(0, DT_function)));
    for (PK_ID l : {bound, loose}) YObjectUnref(l, mod_);
}

} // namespace
