// Format requests: the standard and pattern kinds as request scripts, the choice of a kind by
// the format text, and format objects at work (users, variants, functions, code pages, the
// texts made of values).
#include <cstring>
#include <string>
#include <vector>

#include "../res_fixture.h"
#include "file/runenv.h"
#include "object/decl/func.h"
#include "object/resources/format.h"
#include "object/resources/formkind.h"

namespace fmttest {

// One user of the built-in procedure, without a format object.
struct User {
    // Set by the parse request through its pointer, as is handle; every later request passes both
    // back so the procedure can find the parsed format again.
    PK_FmtFormat format{};
    void* handle = nullptr;
    // Content and state belong to this user only: parse passes neither, while send passes both, so
    // one user's edits never reach another user's buffers.
    PK_FmtContent content{};
    void* state = nullptr;
    PK_FmtDisplay display{};

    // Only the format and its handle go in, with content, state and display null, so parsing
    // touches nothing but what the format kind keeps; the tests compare the result with 1 for
    // success and 0 for failure.
    int parse(const char* text) {
        PK_FmtRequest r{};
        r.code = PKFMT_Parse;
        r.u.text.text = text;
        return YFormatDefaultProc(&r, &format, &handle, nullptr, nullptr, nullptr);
    }
    // The request is taken by value, so a caller can reuse one request for several codes;
    // withDisplay false passes a null display, as creating and freeing the state do here.
    int send(PK_FmtRequest r, bool withDisplay = true) {
        return YFormatDefaultProc(&r, &format, &handle, &content, &state,
                                  withDisplay ? &display : nullptr);
    }
    // The order is fixed: the state needs the parsed format and the display needs the state, so
    // each step returns 0 at the first failure and leaves whatever was already made to the
    // destructor.
    int start(const char* text) {
        if (!parse(text)) return 0;
        PK_FmtRequest r{};
        r.code = PKFMT_CreateState;
        if (!send(r, false)) return 0;
        r.code = PKFMT_BuildDisplay;
        return send(r);
    }
    // Frees in the reverse order of start, the state before the format it was made from, and each
    // only when its pointer was set, so a user whose start failed halfway sends no request for
    // parts it never got.
    ~User() {
        PK_FmtRequest r{};
        r.code = PKFMT_FreeState;
        if (state) send(r, false);
        r.code = PKFMT_FreeFormat;
        if (handle) YFormatDefaultProc(&r, &format, &handle, nullptr, nullptr, nullptr);
        YFormatDisplayFree(&display);
    }
    // A null content text reads as an empty string, so a script can expect "" both before any
    // content exists and after it was emptied.
    std::string text() const { return content.text ? content.text : ""; }
    std::string shown() const { return display.text ? display.text : ""; }
};

// One request of a script and what it leaves.
struct Step {
    char op; // c content, t typed (display range a..b), k key (step a; b: 1 cursor, 2 anchor,
             // 4 refuse, 8 overwrite), s selection (22), p pick (53), m maximum
    const char* text;
    int a, b;
    // What the request must return; the fields after it are what the content and the display must
    // hold once it has run, all checked by RunScript.
    int result;
    const char* content;
    int cursor, anchor;
    const char* display;
    int dcursor, danchor;
};

// Turns one script step into a request; for 'k' it also writes the display's overwrite flag, since
// that flag travels in the display and not in the request. Example: b = 3 | 8 gives refuse 0, a
// cursor move of 1, an anchor move of 2 and the overwrite flag set.
PK_FmtRequest requestOf(const Step& s, PK_FmtDisplay* display) {
    PK_FmtRequest r{};
    switch (s.op) {
    case 'c':
        r.code = PKFMT_SetContent;
        r.u.text.text = s.text;
        break;
    case 't':
        // The typed text replaces the display range a..b, with its length taken from the text, so
        // an empty text over a range deletes that range, as the backspace steps do.
        r.code = PKFMT_Modify;
        r.u.modify = {s.text, static_cast<int16_t>(std::strlen(s.text)), static_cast<int16_t>(s.a),
                      static_cast<int16_t>(s.b)};
        break;
    case 'k':
        r.code = PKFMT_CursorKey;
        r.u.key = {static_cast<int16_t>(s.b & 4 ? 1 : 0), static_cast<int16_t>(s.a),
                   static_cast<uint32_t>(s.b & 1), static_cast<uint32_t>(s.b & 2)};
        // Cleared when bit 8 is missing, so an overwrite set by one key step does not carry into
        // the next key step.
        display->flags = s.b & 8 ? uint32_t{PKFMT_Overwrite} : 0u;
        break;
    case 's': r.code = PKFMT_SetSelection; break;
    case 'p': r.code = PKFMT_Select; break;
    case 'm':
        r.code = PKFMT_SetMaximum;
        r.u.maximum.chars = static_cast<int16_t>(s.a);
        break;
    }
    // Both codes share the positions member, so one assignment after the switch serves selection
    // and pick alike.
    if (s.op == 's' || s.op == 'p')
        r.u.positions = {static_cast<int16_t>(s.a), static_cast<int16_t>(s.b)};
    return r;
}

struct Script {
    const char* name;
    const char* format;
    std::vector<Step> steps;
};

// Each script gets a fresh user started with the script's format; after every step the result, the
// content, both positions and the whole display are compared, and the traces name the script and
// the step index of any mismatch.
void RunScript(const Script& script) {
    SCOPED_TRACE(script.name);
    User u;
    ASSERT_EQ(u.start(script.format), 1);
    for (size_t k = 0; k < script.steps.size(); ++k) {
        const Step& s = script.steps[k];
        SCOPED_TRACE(k);
        // requestOf gets the user's own display, so a key step's overwrite flag lands in the
        // display this request is sent with.
        EXPECT_EQ(u.send(requestOf(s, &u.display)), s.result);
        EXPECT_EQ(u.text(), s.content);
        EXPECT_EQ(u.content.cursor, s.cursor);
        EXPECT_EQ(u.content.anchor, s.anchor);
        EXPECT_EQ(u.shown(), s.display);
        EXPECT_EQ(u.display.length, std::strlen(s.display));
        EXPECT_EQ(u.display.cursor, s.dcursor);
        EXPECT_EQ(u.display.anchor, s.danchor);
    }
}

// The leading "=" chooses the pattern kind, as KindByPrefix shows; the nines take the typed digits
// and the other characters are shown around them.
const char* const kPhone = "=(999) 999-9999";

} // namespace fmttest

using namespace fmttest;

class FormatKindTest : public EngineTest {};

TEST_F(FormatKindTest, PatternScripts) {
    // In the first script, typing "3" at display position 3 yields "(123) " with the display
    // cursor at 6, past the characters that follow the third digit; the backspace over the blank
    // at 5..6 then removes the content's "3", leaving "124".
    const Script scripts[] = {
        {"typed digit by digit",
         kPhone,
         {
             {'t', "1", 1, 1, 1, "1", 1, 1, "(1", 2, 2},
             {'t', "2", 2, 2, 1, "12", 2, 2, "(12", 3, 3},
             {'t', "3", 3, 3, 1, "123", 3, 3, "(123) ", 6, 6},
             {'t', "4", 6, 6, 1, "1234", 4, 4, "(123) 4", 7, 7},
             // backspace over the blank: the digit before the literals goes
             {'t', "", 5, 6, 1, "124", 2, 2, "(124) ", 3, 3},
             {'t', "", 3, 4, 1, "12", 2, 2, "(12", 3, 3},
         }},
        {"pasted with and without literals",
         kPhone,
         {
             {'t', "(555) 123-4567", 1, 1, 1, "5551234567", 10, 10, "(555) 123-4567", 14, 14},
             {'c', "", 0, 0, 1, "", 0, 0, "(", 1, 1},
             {'t', "5551234", 1, 1, 1, "5551234", 7, 7, "(555) 123-4", 11, 11},
             {'t', "12a4", 11, 11, 0, "5551234", 7, 7, "(555) 123-4", 11, 11},
             {'t', "-", 11, 11, 0, "5551234", 7, 7, "(555) 123-4", 11, 11},
             {'p', nullptr, 1, 4, 1, "5551234", 3, 0, "(555) 123-4", 6, 1},
             {'t', "x", 1, 4, 0, "5551234", 3, 3, "(555) 123-4", 6, 6},
             {'p', nullptr, 0, 20, 0, "5551234", 3, 3, "(555) 123-4", 6, 6},
         }},
        {"upper-casing, classes and a full text",
         "=UC-H",
         {
             {'t', "1", 0, 0, 0, "", 0, 0, "", 0, 0},
             {'t', "a", 0, 0, 1, "A", 1, 1, "A", 1, 1},
             {'t', "b", 1, 1, 1, "AB", 2, 2, "AB-", 3, 3},
             {'t', "g", 3, 3, 0, "AB", 2, 2, "AB-", 3, 3},
             {'t', "f", 3, 3, 1, "ABF", 3, 3, "AB-F", 4, 4},
             {'t', "1", 4, 4, 0, "ABF", 3, 3, "AB-F", 4, 4},
             {'s', nullptr, 0, 1, 1, "ABF", 1, 0, "AB-F", 1, 0},
             {'t', "z", 0, 1, 1, "ZBF", 1, 1, "ZB-F", 1, 1},
         }},
        {"content longer than the positions, a maximum, keys",
         "=99",
         {
             {'c', "12345", 0, 0, 1, "12", 2, 2, "12", 2, 2},
             {'m', nullptr, 1, 0, 1, "1", 1, 1, "1", 1, 1},
             {'m', nullptr, 0, 0, 1, "1", 1, 1, "1", 1, 1},
             {'c', "a", 0, 0, 0, "", 0, 0, "", 0, 0},
             {'c', "98", 0, 0, 1, "98", 2, 2, "98", 2, 2},
             {'k', nullptr, -1, 3, 1, "98", 1, 1, "98", 1, 1},
             {'k', nullptr, 1, 3 | 8, 0, "98", 1, 1, "98", 1, 1},
             {'s', nullptr, -1, 0, 1, "98", 2, 0, "98", 2, 0},
         }},
    };
    // Each script runs on its own user, so no content or maximum carries over from one script to
    // the next.
    for (const Script& s : scripts) RunScript(s);
}

TEST_F(FormatKindTest, StandardScripts) {
    // With an empty format text the display equals the content; in the first script a selection
    // from -1 to 2 puts the cursor at the end, 5, and the pick from 9 to -2 leaves both positions
    // at 3.
    const Script scripts[] = {
        {"free text",
         "",
         {
             {'c', "hello", 0, 0, 1, "hello", 5, 5, "hello", 5, 5},
             {'s', nullptr, -1, 2, 1, "hello", 5, 2, "hello", 5, 2},
             {'t', "EY", 1, 3, 1, "hEYlo", 3, 3, "hEYlo", 3, 3},
             {'t', "", 0, 2, 1, "Ylo", 0, 0, "Ylo", 0, 0},
             {'t', "", 1, 1, 1, "Ylo", 1, 1, "Ylo", 1, 1},
             {'k', nullptr, -5, 1, 1, "Ylo", 0, 1, "Ylo", 0, 1},
             {'k', nullptr, -1, 1 | 4, 0, "Ylo", 0, 1, "Ylo", 0, 1},
             {'p', nullptr, 9, -2, 1, "Ylo", 3, 3, "Ylo", 3, 3},
         }},
        {"maximum five: a full text refused, overwrite at the end",
         "",
         {
             {'m', nullptr, 5, 0, 1, "", 0, 0, "", 0, 0},
             {'c', "abcdefg", 0, 0, 1, "abcde", 5, 5, "abcde", 5, 5},
             {'p', nullptr, 2, 4, 1, "abcde", 4, 2, "abcde", 4, 2},
             {'t', "x", 5, 5, 0, "abcde", 5, 5, "abcde", 5, 5},
             {'s', nullptr, 4, 4, 1, "abcde", 4, 4, "abcde", 4, 4},
             {'k', nullptr, 1, 3 | 8, 0, "abcde", 4, 4, "abcde", 4, 4},
             {'k', nullptr, 1, 3, 1, "abcde", 5, 5, "abcde", 5, 5},
             {'m', nullptr, 3, 0, 1, "abc", 3, 3, "abc", 3, 3},
         }},
        {"masked", "S", {{'c', "abc", 0, 0, 1, "abc", 3, 3, "***", 3, 3}}},
        {"masked pattern", "S#999", {{'c', "12", 0, 0, 1, "12", 2, 2, "##", 2, 2}}},
    };
    for (const Script& s : scripts) RunScript(s);
}

// The kind a format text chooses, the fill character and what is left for the kind.
TEST_F(FormatKindTest, KindByPrefix) {
    // Each case gives the format text, the kind it must choose (null for none, whose name is
    // "invalid"), the fill character taken from it and what is left of the text after the prefix.
    const struct {
        const char* text;
        const YFormatKind* kind;
        uint8_t fill;
        const char* rest;
        bool warned;
    } cases[] = {
        {"", &YFormatKindStandard, 0, "", false},
        {"S", &YFormatKindStandard, '*', "", false},
        {"S#999", &YFormatKindPattern, '#', "999", false},
        {"=99", &YFormatKindPattern, 0, "99", false},
        {"%5d", &YFormatKindScanf, 0, "5d", false},
        {"9-9", &YFormatKindPattern, 0, "9-9", false},
        {",999", &YFormatKindPattern, 0, ",999", true},
        {" 9", &YFormatKindPattern, 0, " 9", true},
        {"abc", nullptr, 0, "abc", false},
        {"x9", nullptr, 0, "x9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only log text written after this point is searched, so a warning from an earlier case
        // cannot count for this one.
        const size_t before = Log().size();
        const char* rest = c.text;
        uint8_t fill = 0;
        // Advances rest past the prefix and stores the fill; a text no kind accepts still returns
        // a kind, and the name check compares it with "invalid".
        const YFormatKind& kind = YFormatChooseKind(&rest, &fill);
        EXPECT_EQ(c.kind ? c.kind->name : "invalid", std::string(kind.name));
        EXPECT_EQ(fill, c.fill);
        EXPECT_STREQ(rest, c.rest);
        const bool warned = Log().find("please use prefix '=' for pattern format string", before) !=
                            std::string::npos;
        EXPECT_EQ(warned, c.warned);
        User u;
        // The default procedure's parse must agree with the choice: it succeeds exactly when a
        // kind was chosen.
        EXPECT_EQ(u.parse(c.text), c.kind != nullptr);
    }
}

TEST_F(FormatKindTest, PatternParseLimits) {
    // 255 characters between two digit positions still parse and 256 do not; the maximum counts
    // only the digit positions, so it is 2 in the first case.
    const std::string literals255(255, '-'), literals256(256, '-');
    const struct {
        std::string text;
        bool ok;
        int16_t maximum;
    } cases[] = {
        {"=9" + literals255 + "9", true, 2},
        {"=9" + literals256 + "9", false, 0},
        {"=99a", false, 0},
        {"=", true, 0},
        {"=XANUCH9", true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        User u;
        EXPECT_EQ(u.parse(c.text.c_str()), c.ok);
        if (c.ok) {
            EXPECT_EQ(u.format.maxChars, c.maximum);
        }
    }
    // The longest accepted pattern in use: content "12" shows as 257 characters, the two digits
    // around the 255 dashes.
    User wide;
    ASSERT_EQ(wide.start(("=9" + literals255 + "9").c_str()), 1);
    PK_FmtRequest r{};
    r.code = PKFMT_SetContent;
    r.u.text.text = "12";
    EXPECT_EQ(wide.send(r), 1);
    EXPECT_EQ(wide.shown(), "1" + literals255 + "2");
}

// A content buffer that cannot grow fails the request and keeps the text it had.
TEST_F(FormatKindTest, StandardBufferThatCannotGrow) {
    User u;
    ASSERT_EQ(u.start(""), 1);
    PK_FmtRequest r{};
    r.code = PKFMT_SetContent;
    r.u.text.text = "ab";
    ASSERT_EQ(u.send(r), 1);
    r.u.text.text = "a longer text";
    // The fault setting here makes the growth of the content buffer fail, as the expected 0 result
    // and the allocation error show; it is reset right after so later requests can allocate again.
    YMemFaultConfig(0, true);
    EXPECT_EQ(u.send(r), 0);
    YMemFaultConfig(-1, false);
    // The shift and mask take the error number out of the top error code for comparison with
    // YE_AllocFail.
    EXPECT_EQ(TopErrorCode() >> 3 & 0xFFF, unsigned{YE_AllocFail});
    // The failed request leaves the earlier text and its length as they were.
    EXPECT_EQ(u.text(), "ab");
    EXPECT_EQ(u.content.length, 2);

    // The request is emptied before the modify, so nothing of the set content request remains in
    // the union.
    r = PK_FmtRequest{};
    r.code = PKFMT_Modify;
    r.u.modify = {"xyz", 3, 2, 2};
    YMemFaultConfig(0, true);
    EXPECT_EQ(u.send(r), 0);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(u.text(), "ab");
}

// Creating a state with no memory must fail without leaving a state behind, and the failure
// message must show in the log or in the error window.
TEST_F(FormatKindTest, PatternStateWithoutMemory) {
    User u;
    ASSERT_EQ(u.parse(kPhone), 1);
    PK_FmtRequest r{};
    r.code = PKFMT_CreateState;
    YMemFaultConfig(0, false);
    EXPECT_EQ(u.send(r, false), 0);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(u.state, nullptr);
    EXPECT_NE((Log() + ErrWin()).find("Format memory allocation failure"), std::string::npos);
}

// --- format objects ---------------------------------------------------------------------------

namespace fmttest {
using FormatEntry = PK_Boolean (*)(PK_FmtRequest*, PK_FmtFormat*, void**, PK_FmtContent*, void**,
                                   PK_FmtDisplay*);
// Counts the calls to the counting format function; each test that reads it resets it first.
int gCalls = 0;
// The run state seen inside the function, to check that the format object switches it for the
// duration of the call.
unsigned gStateInside = 0;
// Has the FormatEntry signature so formatFunction can bind it; after counting, it hands the
// request to the default procedure, so the format behaves as it would without a function.
PK_Boolean CountingFormatFunc(PK_FmtRequest* r, PK_FmtFormat* f, void** h, PK_FmtContent* c,
                              void** s, PK_FmtDisplay* d) {
    ++gCalls;
    gStateInside = YApiRunState();
    return PK_FmtDefaultProc(r, f, h, c, s, d);
}

int gNotices = 0;
PK_ID gWatched = 0;
YClassRecord CountingUserClass;
int CountingUserFunc(YMessage* msg) {
    // Only a remap whose old and new id are both the watched format counts; every message, counted
    // or not, goes on to the parent class function so the window keeps its normal handling.
    if (msg->number == YM_REMAP && msg->oldId == gWatched && msg->newId == gWatched) ++gNotices;
    return CountingUserClass.parent->classfunc(msg);
}
} // namespace fmttest

class FormatObjectTest : public ResTest {
  protected:
    // display_ may hold a buffer grown by a test's requests, so it is freed before the base class
    // tears down.
    void TearDown() override {
        YFormatDisplayFree(&display_);
        ResTest::TearDown();
    }
    // Makes a format resource and sets one variant of it, by default variant 0 with no function;
    // the expectation fails the test when the text or the function is rejected.
    PK_ID format(const char* text, const YValue* function = nullptr, unsigned variant = 0) {
        PK_ID f = res(&YFormatClassRec);
        EXPECT_EQ(YFormatSetVariant(f, nullptr, variant, text, function), 1);
        return f;
    }
    // The text goes into the text member for every code; only set content requests read it in
    // these tests.
    static int request(PK_ID f, uint8_t code, PK_FmtContent* c, void** s, PK_FmtDisplay* d,
                       const char* text = nullptr) {
        PK_FmtRequest r{};
        r.code = code;
        r.u.text.text = text;
        return YFormatRequest(&r, f, c, s, d);
    }
    // Reads the user count from the object's wsi while the object is locked and unlocks before
    // returning, so the count can be read between requests.
    static int users(PK_ID f) {
        void* object = YObjectLock(f);
        const int n = static_cast<YFormatWsi*>(YHeader(object)->wsi)->users;
        YObjectUnlock(f, object);
        return n;
    }
    // A function object of kind formatfunc, bound to `entry` when given.
    PK_ID formatFunction(FormatEntry entry = nullptr) {
        PK_ID fn = res(&YFunctionClassRec);
        auto* o = static_cast<YFuncObject*>(YObjectLock(fn));
        // Only the kind bits of the flags are replaced; the other bits stay as the new function
        // object had them.
        o->func.flags = (o->func.flags & ~YFF_KIND) | 4u << YFF_KINDSHIFT;
        // A null entry leaves the function unbound, which FormatFunctions uses to see the state
        // request refused.
        o->func.entry = reinterpret_cast<PK_EntryFunc>(entry);
        YObjectUnlock(fn, o);
        return fn;
    }
    PK_FmtDisplay display_{};
};

TEST_F(FormatObjectTest, UsersCountedByStates) {
    const PK_ID f = format(kPhone);
    PK_FmtContent c1{}, c2{};
    void *s1 = nullptr, *s2 = nullptr;
    EXPECT_EQ(request(f, PKFMT_CreateState, &c1, &s1, nullptr), 1);
    EXPECT_EQ(request(f, PKFMT_CreateState, &c2, &s2, nullptr), 1);
    EXPECT_EQ(users(f), 2);
    // A second state request with the same content and state renews that state, so the count stays
    // at 2.
    EXPECT_EQ(request(f, PKFMT_CreateState, &c2, &s2, nullptr), 1); // renewed, not a new user
    EXPECT_EQ(users(f), 2);
    EXPECT_EQ(request(f, PKFMT_SetContent, &c1, &s1, &display_, "123"), 1);
    EXPECT_STREQ(display_.text, "(123) ");
    // Ending a user frees its state, nulls the pointer and lowers the count; a second end on the
    // nulled state changes nothing.
    YFormatEnd(f, 7, &c1, &s1);
    EXPECT_EQ(s1, nullptr);
    EXPECT_EQ(users(f), 1);
    YFormatEnd(f, 7, &c1, &s1); // no state: nothing
    EXPECT_EQ(users(f), 1);
    YFormatEnd(f, 7, &c2, &s2);
    EXPECT_EQ(users(f), 0);

    // A format text no kind accepts still makes a resource, but its state request fails and no
    // user is counted.
    const PK_ID bad = format("abc");
    EXPECT_EQ(request(bad, PKFMT_CreateState, &c1, &s1, nullptr), 0);
    EXPECT_EQ(users(bad), 0);
}

TEST_F(FormatObjectTest, VariantGets) {
    const PK_ID fn = formatFunction();
    const YValue ref = YValueId(fn, DT_function);
    const PK_ID f = format("S", nullptr, 0);
    // Variant 3 gets its own text and a function, while variant 0 keeps "S" with none.
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 3, "=99", &ref), 1);
    // Each case reads one attribute at one index: unset variant 5 gives variant 0's text, index 0
    // has no function, a string or empty index fails with an index type error and -1 with an index
    // range error.
    const struct {
        YValue index;
        PK_Attribute attr;
        const char* text;
        PK_ID function;
        unsigned error;
    } cases[] = {
        {Int(3), YA_format, "=99", 0, 0},
        {Int(5), YA_format, "S", 0, 0},
        {Int(3), YA_formatfunc, nullptr, fn, 0},
        {Int(0), YA_formatfunc, nullptr, 0, 0},
        {Str("3"), YA_format, nullptr, 0, YE_IndexType},
        {YValue{}, YA_formatfunc, nullptr, 0, YE_IndexType},
        {Int(-1), YA_format, nullptr, 0, YE_IndexRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "function");
        int ok = 0;
        const YValue v = get(f, c.attr, c.index, &ok);
        EXPECT_EQ(ok, c.error ? 0 : 1);
        if (c.error) {
            EXPECT_EQ(topIndex(), c.error);
        } else if (c.text) {
            EXPECT_STREQ(v.v.s, c.text);
        } else {
            EXPECT_EQ(v.type, DT_function);
            EXPECT_EQ(v.v.id, c.function);
        }
    }
    // This format sets only variant 2, so reading index 1 fails with an index range error.
    const PK_ID only = format("=9", nullptr, 2);
    int ok = 1;
    get(only, YA_format, Int(1), &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(topIndex(), unsigned{YE_IndexRange});
}

TEST_F(FormatObjectTest, FormatFunctions) {
    const YValue unbound = YValueId(formatFunction(), DT_function);
    const PK_ID f = format("=99", &unbound);
    PK_FmtContent c{};
    void* s = nullptr;
    // With an unbound function the state request fails, and the log reports that the function
    // would be called.
    EXPECT_EQ(request(f, PKFMT_CreateState, &c, &s, nullptr), 0);
    EXPECT_NE(Log().find("would be called\n"), std::string::npos);

    gCalls = 0;
    // The run state is set to the main loop so the test can see it come back after the function's
    // calls; the old run state is put back at the end.
    const unsigned before = YApiSetRunState(PK_RS_MainLoop);
    const YValue bound = YValueId(formatFunction(CountingFormatFunc), DT_function);
    const PK_ID g = format("=99", &bound);
    CaptureTrace();
    EXPECT_EQ(request(g, PKFMT_CreateState, &c, &s, nullptr), 1);
    EXPECT_EQ(gCalls, 2); // the parse, then the state
    EXPECT_EQ(gStateInside, unsigned{PK_RS_FormatFunction});
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_MainLoop});
    // The trace must show the function's call with its arguments.
    EXPECT_NE(Trace().find("(FormatArgs)"), std::string::npos);
    EXPECT_EQ(request(g, PKFMT_SetContent, &c, &s, &display_, "4567"), 1);
    // "=99" keeps two of the four digits, so the display is "45".
    EXPECT_STREQ(display_.text, "45");
    YFormatEnd(g, 0, &c, &s);
    YApiSetRunState(before);
}

// The display's code page: converted around the request, left alone with a warning when the
// conversion would change its length.
TEST_F(FormatObjectTest, CodePages) {
    // The standard kind from an empty text, so the display equals the content and any change of
    // length can only come from the code page conversion.
    const PK_ID f = format("");
    PK_FmtContent c{};
    void* s = nullptr;
    ASSERT_EQ(request(f, PKFMT_CreateState, &c, &s, nullptr), 1);
    display_.codePage = 6; // internal characters with CR-LF line ends
    ASSERT_EQ(request(f, PKFMT_SetContent, &c, &s, &display_, "x\ny"), 1);
    // The conversion would change the display's length, so the display stays in the internal form
    // and the warning below is logged.
    EXPECT_STREQ(display_.text, "x\ny");
    EXPECT_EQ(display_.codePage, 6);
    const std::string out = "formatter couldn't convert display string from internal codepage "
                            "into codepage 6";
    EXPECT_NE(Log().find(out), std::string::npos);

    // The display is set by hand to hold CR-LF, so converting it into the internal code page would
    // change its length.
    std::strcpy(display_.text, "a\r\n");
    display_.length = 3;
    PK_FmtRequest r{};
    r.code = PKFMT_Modify;
    // Inserts at display position 0 with nothing replaced.
    r.u.modify = {"\r\n", 2, 0, 0};
    const char* typed = r.u.modify.text;
    const size_t before = Log().size();
    EXPECT_EQ(YFormatRequest(&r, f, &c, &s, &display_), 1);
    const char* after = r.u.modify.text; // the caller's text is put back
    EXPECT_EQ(after, typed);
    const std::string in = "formatter couldn't convert display string from codepage 6 into "
                           "internal codepage";
    EXPECT_NE(Log().find(in, before), std::string::npos);
    // The content "x\ny" of length 3 gets the two typed characters unconverted, giving length 5.
    EXPECT_EQ(c.length, 5); // the typed text went in unconverted

    // An empty display converts; the typed text that would change its length does not.
    r.code = PKFMT_SetContent;
    // Emptying the content leaves an empty display, which converts with no change of length, so in
    // the next request only the typed text is left unconverted.
    r.u.text.text = "";
    ASSERT_EQ(YFormatRequest(&r, f, &c, &s, &display_), 1);
    r = PK_FmtRequest{};
    r.code = PKFMT_Modify;
    r.u.modify = {"p\r\nq", 4, 0, 0};
    const size_t typedAt = Log().size();
    EXPECT_EQ(YFormatRequest(&r, f, &c, &s, &display_), 1);
    EXPECT_NE(Log().find("formatter couldn't convert modify string from codepage 6 into internal "
                         "codepage",
                         typedAt),
              std::string::npos);
    // The typed CR-LF reaches the content exactly as it was typed.
    EXPECT_STREQ(c.text, "p\r\nq");
    YFormatEnd(f, 0, &c, &s);
}

TEST_F(FormatObjectTest, ChangedVariantTellsUsers) {
    static bool made = false;
    // The class record is a global, so it is built and inherited only once even when the test runs
    // again in the same process.
    if (!made) {
        CountingUserClass = YWindowClassRec;
        CountingUserClass.parent = &YWindowClassRec;
        CountingUserClass.classfunc = CountingUserFunc;
        CountingUserClass.number = 0xFFFF;
        YClassInherit(&CountingUserClass);
        made = true;
    }
    const PK_ID f = format("=99");
    // A window of the module that counts the notices it gets.
    const PK_ID user = res(&YWindowClassRec, "User", real_);
    ASSERT_NE(user, 0u);
    // Swaps the class in the window's header; the last call puts the window class back so teardown
    // handles the window as an ordinary window.
    auto recount = [user](YClassRecord* cls) {
        void* object = YObjectLock(user);
        YHeader(object)->cls = cls;
        YObjectUnlock(user, object);
    };
    recount(&CountingUserClass);
    // Set after the swap and before the variant change, so only remaps of this format are counted.
    gWatched = f;
    gNotices = 0;
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 0, "=999", nullptr), 1);
    EXPECT_EQ(gNotices, 2);                                        // before and after
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 4, "=9", nullptr), 1); // not in use
    EXPECT_EQ(gNotices, 2);
    PK_FmtContent c{};
    void* s = nullptr;
    ASSERT_EQ(request(f, PKFMT_CreateState, &c, &s, nullptr), 1);
    // Variant 0 now holds "=999", so a state made after the change shows three of the five digits.
    EXPECT_EQ(request(f, PKFMT_SetContent, &c, &s, &display_, "12345"), 1);
    EXPECT_STREQ(display_.text, "123");
    YFormatEnd(f, 0, &c, &s);
    gWatched = 0;
    recount(&YWindowClassRec);
}

TEST_F(FormatObjectTest, Apply) {
    const PK_ID f = format(kPhone);
    // With a format id and no text the object's format is applied; with id 0 the given text is
    // parsed instead, and a text no kind accepts gives null.
    EXPECT_STREQ(YFormatApply(f, nullptr, "1234567890"), "(123) 456-7890");
    EXPECT_STREQ(YFormatApply(0, "=99-99", "1234"), "12-34");
    EXPECT_STREQ(YFormatApply(0, "S", "ab"), "**");
    EXPECT_EQ(YFormatApply(0, "abc", "1"), nullptr);
    // A function object given as the id is applied with the given text through the counting
    // function, so "=9" keeps one of the two digits; a colour resource gives null.
    EXPECT_STREQ(YFormatApply(formatFunction(CountingFormatFunc), "=9", "77"), "7");
    EXPECT_EQ(YFormatApply(res(&YColorClassRec), "=9", "1"), nullptr);
}
