// Callback and content functions: the record's address as the one word, the callback's
// answer, the routing by language, the trace lines; and the event delivery reaching them
// through the object's `.SetupEvent` answer.
#include "fcallfix.h"
#include "object/core/evservices.h"
#include "rule/event/evqueue.h"

namespace {

using W = uintptr_t;

// Fixture for the callback tests: each test parses its own dialog D through Declared and reads the
// dialog's children back through dialog_.
class FcallCallBack : public FcallTest {
  protected:
    // Appends a window W holding pushbutton B to the declaration text, keeps the parsed dialog in
    // dialog_ so later Child calls can find W and Ct, and returns 0 without any lookup when the
    // parse fails.
    PK_ID Declared(const std::string& declaration, const char* name) {
        PK_ID d = Parse("dialog D\n" + declaration +
                        "\nwindow W\n{\n    pushbutton B\n    {\n"
                        "    }\n}\n");
        dialog_ = d;
        return d ? Child(d, name) : 0;
    }
    // Each Declared call overwrites this, so Child(dialog_, ...) always refers to the latest
    // parse.
    PK_ID dialog_ = 0;
};

// Both kinds of function receive one word, the address of their record, and the callback's int
// answer keeps only the low 32 bits of the entry's pointer-wide return. For example, ~W{0} - 1
// truncates to 0xFFFFFFFE, which reads as -2, while YFcallCallBack itself still returns 1.
TEST_F(FcallCallBack, TheRecordIsHandedAndTheAnswerKept) {
    PK_ID cb = Declared("function callback Cb() for select;", "Cb");
    ASSERT_NE(cb, 0u) << ErrWin();
    Bind(cb, RecordingOf(1));
    PK_ID w = Child(dialog_, "W");
    PK_CallBackArgs args{YEB_SELECT | YEB_CHANGED, w, 0, 3, 2};
    for (W answer : {W{0}, W{1}, ~W{0} - 1}) {
        entryLog = EntryLog{};
        entryLog.answer = answer;
        // The answer starts at -1 so that a call which never writes it fails the check for answer
        // 0.
        int got = -1;
        ASSERT_EQ(YFcallCallBack(cb, &got, &args), 1);
        EXPECT_EQ(entryLog.words, std::vector<W>{Address(&args)});
        EXPECT_EQ(got, static_cast<int>(static_cast<uint32_t>(answer)));
    }
    PK_ID ct = Declared("function contentfunc Ct();", "Ct");
    ASSERT_NE(ct, 0u) << ErrWin();
    Bind(ct, RecordingOf(1));
    PK_ContentArgs content{w, 1, 2, 3, 4, 5, 6, 7};
    entryLog = EntryLog{};
    ASSERT_EQ(YFcallContent(ct, &content), 1);
    EXPECT_EQ(entryLog.words, std::vector<W>{Address(&content)});
}

// Only the pascal row, which has a recording entry, reaches the entry for both calls. The c rows
// with entry 0 or all-ones return 0 silently, and cobol and fortran return 0 with an error line:
// cobol writes it for each call, fortran only once.
TEST_F(FcallCallBack, RoutingByEntryAndLanguage) {
    struct Case {
        const char* language;
        W entry; // 1: the recording entry
        int callback, content;
        const char* logged;
    } cases[] = {
        {"pascal", 1, 1, 1, ""},
        {"c", 0, 0, 0, ""},
        {"c", ~W{0}, 0, 0, ""},
        {"cobol", 1, 0, 0, "[E: No cobol bindings available]\n[E: No cobol bindings available]\n"},
        {"fortran", 1, 0, 0, "[E: No fortran bindings available]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        PK_ID cb = Declared(std::string("function ") + c.language + " callback Cb() for select;\n" +
                                "function " + c.language + " contentfunc Ct();",
                            "Cb");
        ASSERT_NE(cb, 0u) << ErrWin();
        PK_ID ct = Child(dialog_, "Ct");
        // The value 1 selects the recording entry; other values are cast straight to entry
        // pointers, and the expected call count of 0 shows they are never jumped to.
        PK_EntryFunc entry =
            c.entry == 1 ? RecordingOf(1) : reinterpret_cast<PK_EntryFunc>(c.entry);
        Bind(cb, entry);
        Bind(ct, entry);
        entryLog = EntryLog{};
        PK_CallBackArgs args{};
        PK_ContentArgs content{};
        int answer = 0;
        // Only the log text written after this point is compared, so earlier rows do not leak into
        // this row.
        const size_t before = Log().size();
        EXPECT_EQ(YFcallCallBack(cb, &answer, &args), c.callback);
        EXPECT_EQ(YFcallContent(ct, &content), c.content);
        EXPECT_EQ(entryLog.calls, c.callback + c.content);
        EXPECT_EQ(Log().substr(before), c.logged);
    }
}

// The trace lists each record field on its own line: evbits 0x401 appears as "changed select",
// accel 0 as null, and the content record's fields 3..4 and 5..6 appear as the ranges [1..10] and
// [3..8]. An answer of 1 is reported as true.
TEST_F(FcallCallBack, CallsAreTracedWithTheirRecords) {
    PK_ID cb = Declared("function callback Cb() for select;\nfunction contentfunc Ct();", "Cb");
    ASSERT_NE(cb, 0u) << ErrWin();
    PK_ID ct = Child(dialog_, "Ct"), w = Child(dialog_, "W");
    Bind(cb, RecordingOf(1));
    Bind(ct, RecordingOf(1));
    // Capture starts here, so the trace holds only the two calls below.
    CaptureTrace();
    entryLog.answer = 1;
    PK_CallBackArgs args{YEB_SELECT | YEB_CHANGED, w, 0, -1, 4};
    int answer = 0;
    ASSERT_EQ(YFcallCallBack(cb, &answer, &args), 1);
    PK_ContentArgs content{w, 2, 1, 10, 3, 8, 20, 1};
    ASSERT_EQ(YFcallContent(ct, &content), 1);
    EXPECT_EQ(Trace(), "[FC] function D.Cb (CallBackArgs)\n"
                       "     [FA] evbits = 0x00000401 (changed select)\n"
                       "     [FA] object = window D.W\n"
                       "     [FA] accel = null\n"
                       "     [FA] index = -1\n"
                       "     [FA] skeyno = 4\n"
                       "[FR] function D.Cb = true (returned true)\n"
                       "[FC] function D.Ct (ContentArgs)\n"
                       "     [FA] object = window D.W\n"
                       "     [FA] reason = 2\n"
                       "     [FA] vis = [1..10]\n"
                       "     [FA] load = [3..8]\n"
                       "     [FA] count = 20\n"
                       "     [FA] header = 1\n"
                       "[FR] function D.Ct = true\n");
}

// A pushbutton whose `.SetupEvent` answer names the callback and fills its record as a
// window-system class would.
PK_ID setupCallback = 0;
// The pushbutton class's own query function, saved so answerSetup can forward every query other
// than YA_SetupEvent.
YQueryFunc buttonQuery = nullptr;
// For YA_SetupEvent it names setupCallback and builds the record from the event's bits and id,
// with accel 0, index 7 and skeyno 0; it returns 0.
intptr_t answerSetup(void* object, PK_Attribute query, intptr_t arg) {
    if (query != YA_SetupEvent) return buttonQuery(object, query, arg);
    auto* request = reinterpret_cast<YSetupEventRequest*>(arg);
    *request->callback = setupCallback;
    *request->callbackArgs = {request->record->bits, request->record->id, 0, 7, 0};
    return 0;
}

// Setup names no function until the pushbutton query is replaced. The unbound dispatch only logs
// the callback, and the bound dispatch hands the entry the address of args.callbackArgs.
TEST_F(FcallCallBack, TheEventDeliveryCallsTheCallbackOfItsObject) {
    PK_ID cb = Declared("function callback Cb() for select;", "Cb");
    ASSERT_NE(cb, 0u) << ErrWin();
    PK_ID b =
        YObjectFindChild(Child(dialog_, "W"), YLabelLookup(dialog_, "B"), 0, 0, 0, nullptr, 0, 0);
    ASSERT_NE(b, 0u);
    YEventRecord r = YEventTemplate();
    r.id = b;
    r.bits = YEB_SELECT;
    YEventArgs args;
    EXPECT_EQ(YEventSetupArgs(&r, &args), 0) << "no class names a function yet";

    // The hook is restored before any ASSERT below, so an early return cannot leave the class
    // patched for later tests.
    buttonQuery = YPushbuttonClassRec.queryfunc;
    YPushbuttonClassRec.queryfunc = answerSetup;
    setupCallback = cb;
    const int named = YEventSetupArgs(&r, &args);
    // Unbound: the delivery lists the callback instead.
    YEventDispatch(&r, &args);
    Bind(cb, RecordingOf(1));
    entryLog.answer = 0; // takes the event
    YEventDispatch(&r, &args);
    YPushbuttonClassRec.queryfunc = buttonQuery;

    EXPECT_EQ(named, 1);
    EXPECT_EQ(args.callback, cb);
    EXPECT_NE(Log().find("Callback function D.Cb would be called"), std::string::npos) << Log();
    // A count of 1 also shows that the first, unbound dispatch never reached the entry.
    ASSERT_EQ(entryLog.calls, 1);
    ASSERT_EQ(entryLog.words, std::vector<W>{Address(args.callbackArgs)});
    const auto* handed = static_cast<const PK_CallBackArgs*>(args.callbackArgs);
    EXPECT_EQ(handed->evbits, uint32_t{YEB_SELECT});
    EXPECT_EQ(handed->object, b);
    EXPECT_EQ(handed->index, 7);
}

} // namespace
