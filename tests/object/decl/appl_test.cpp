// Application objects read from dialog scripts: their attributes with the errors they
// raise, switching them on and off in a running dialog (start and finish events, unbound
// functions), method calls, the functions they take as children, and their queries.
#include <string>
#include <vector>

#include "file/file.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/appl.h"
#include "object/decl/func.h"
#include "object/decl/funcbind.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"

namespace {

// An empty entry; the test binds only its address, to Compute, so that Report stays the one
// unbound function.
void applEntry() {}
const PK_EntryFunc kApplEntry = applEntry;

// A local application with a counter its start and finish rules raise, and two functions.
constexpr const char* kApplDialog = "dialog D\n"
                                    "variable integer Starts := 0;\n"
                                    "variable integer Finishes := 0;\n"
                                    "application A {\n"
                                    "  .local true;\n"
                                    "  on start { Starts := Starts + 1; }\n"
                                    "  on finish { Finishes := Finishes + 1; }\n"
                                    "  function c Compute();\n"
                                    "  function c Report();\n"
                                    "}\n"
                                    "application R {\n"
                                    "  on start { Starts := 100; }\n"
                                    "}\n"
                                    "window W { }\n";

// The code of an error index at severity YSEV_E, the form TopErrorCode answers with.
PK_ErrorCode ApplErr(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}

class ApplTest : public StartedDialogTest {
  protected:
    // Clears the error stack first, so TopErrorCode afterwards shows only what this set raised;
    // returns YObjectSetValue's answer, which these tests expect as 1 when the value is taken and
    // 0 when it is refused.
    static int Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr) {
        YErrorStackClear();
        return YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
    }
    // A get that does not answer 1 comes back with type 0, so tests can tell a refused read from a
    // value of any real type.
    static YValue Get(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) {
        YErrorStackClear();
        YValue got;
        if (YObjectGetValue(id, attr, nullptr, index, &got, 0) != 1) got.type = 0;
        return got;
    }
    // A variable of the dialog the rules count in.
    int Count(const char* name) {
        YValue got;
        // Reads `.value` of the named variable under the first dialog read; a failed read is
        // reported with the variable's name.
        EXPECT_EQ(YObjectGetValue(Find(made_.front(), name), YA_value, nullptr, nullptr, &got, 0),
                  1)
            << name;
        return got.v.i;
    }
    static bool Active(PK_ID id) { return Get(id, YA_active).v.i != 0; }
    // Holds the lock on the function object while reading its entry; a null entry means the
    // function is unbound.
    static PK_EntryFunc Entry(PK_ID function) {
        YObjectLockGuard lock(function);
        return lock.as<YFuncObject>()->func.entry;
    }
    // Returns what the error window holds and swaps in a fresh empty string stream, set both in
    // the fixture and in YErrWinStream, so the next check sees only output written after this
    // call.
    std::string TakeErrWin() {
        std::string text = ErrWin();
        YStreamClose(errWin_);
        errWin_ = YErrWinStream = YStreamOpenString(nullptr, 0, YSM_TEXT);
        return text;
    }
};

// On: the start event at once, then the functions still unbound are reported. Off: the
// finish event, and every function loses its entry.
TEST_F(ApplTest, ALocalApplicationSwitchedInARunningDialog) {
    const PK_ID d = Started(kApplDialog);
    ASSERT_NE(d, 0u);
    const PK_ID a = Find(d, "A"), compute = Find(d, "A.Compute"), report = Find(d, "A.Report");
    ASSERT_TRUE(a && compute && report);
    EXPECT_FALSE(Active(a));
    // Drops what the dialog's start wrote, so the comparison after switching on sees only that
    // switch's report.
    TakeErrWin();
    // One map entry (the count passed next is 1): Compute gets kApplEntry and Report is left
    // without one.
    YFuncMapEntry map[] = {{const_cast<char*>("Compute"), kApplEntry, 0}};
    ASSERT_EQ(YFuncBindMap(map, 1, a, YFB_QUIET), 1);

    // Switching on in a running dialog runs the start rule at once (Starts 0 to 1) and raises
    // YE_MissingFuncs for Report, yet the set still answers 1 and the flag is on.
    EXPECT_EQ(Set(a, YA_active, YValueInt(1, DT_boolean)), 1);
    EXPECT_EQ(TopErrorCode(), ApplErr(YE_MissingFuncs));
    EXPECT_TRUE(Active(a));
    EXPECT_EQ(Count("Starts"), 1) << Log();
    EXPECT_EQ(TakeErrWin(), "Missing functions: Report\n");

    // While active, `.transport` and `.local` are refused with YE_SetNotAllowed and the set
    // answers 0.
    EXPECT_EQ(Set(a, YA_transport, YValueStr("X")), 0);
    EXPECT_EQ(TopErrorCode(), ApplErr(YE_SetNotAllowed)) << "a passed attribute while active";
    EXPECT_EQ(Set(a, YA_local, YValueInt(0, DT_boolean)), 0);
    EXPECT_EQ(TopErrorCode(), ApplErr(YE_SetNotAllowed)) << ".local while active";
    // Setting `.active` true while already on is not ignored: the start rule runs again, Starts 1
    // to 2.
    EXPECT_EQ(Set(a, YA_active, YValueInt(1, DT_boolean)), 1);
    EXPECT_EQ(Count("Starts"), 2) << "switched on again";

    // Switching off runs the finish rule (Finishes 0 to 1) and clears the entry bound to Compute.
    EXPECT_EQ(Set(a, YA_active, YValueInt(0, DT_boolean)), 1);
    EXPECT_FALSE(Active(a));
    EXPECT_EQ(Count("Finishes"), 1);
    EXPECT_EQ(Entry(compute), nullptr) << "unbound when switched off";
    // A second switch off still answers 1 but runs no finish rule, so Finishes stays 1.
    EXPECT_EQ(Set(a, YA_active, YValueInt(0, DT_boolean)), 1);
    EXPECT_EQ(Count("Finishes"), 1) << "switching off an inactive application does nothing";
    EXPECT_EQ(Set(a, YA_transport, YValueStr("X")), 1) << "inactive: the value is taken";
}

// Without a network binding a remote application stays off, however it is asked.
TEST_F(ApplTest, ARemoteApplicationNeverBecomesActive) {
    // R has no `.local true`, so it is remote; with no network binding the set answers 1 but the
    // flag stays off, and a start would have set Starts to 100.
    const PK_ID d = Started(kApplDialog);
    const PK_ID a = Find(d, "A"), r = Find(d, "R");
    ASSERT_TRUE(a && r);
    EXPECT_EQ(Set(r, YA_active, YValueInt(1, DT_boolean)), 1);
    EXPECT_FALSE(Active(r));
    EXPECT_EQ(YObjectQuery(r, YA_Connection, 0), 0);
    EXPECT_FALSE(Active(r));
    EXPECT_EQ(Count("Starts"), 0) << "its start rule never ran";
}

// Outside a running dialog `.active` is only the flag; the dialog's start switches the
// application on, its stop off.
TEST_F(ApplTest, StartAndStopOfTheDialogSwitchAnActiveApplication) {
    // Parsed but not started: setting `.active` only stores the flag and runs no rule.
    const PK_ID d = Parse(kApplDialog);
    const PK_ID a = Find(d, "A");
    ASSERT_TRUE(a);
    EXPECT_EQ(Set(a, YA_active, YValueInt(1, DT_boolean)), 1);
    EXPECT_TRUE(Active(a));
    EXPECT_EQ(Count("Starts"), 0) << "not running: only the flag";
    // The start runs A's start rule and, since nothing was bound, reports both functions missing
    // in declaration order.
    ASSERT_EQ(YEventStartDialog(d), 1);
    EXPECT_EQ(Count("Starts"), 1);
    EXPECT_NE(ErrWin().find("Missing functions: Compute, Report\n"), std::string::npos) << ErrWin();
    // The stop answers 1 at once but is queued; YEventLoop(0) processes it before the finish
    // rule's count is checked.
    ASSERT_EQ(YEventStopDialog(d, 0), 1);
    YEventLoop(0); // the stop is queued
    EXPECT_EQ(Count("Finishes"), 1);
    EXPECT_FALSE(Active(a));
}

// What the attributes take and answer, and the errors of values they refuse.
TEST_F(ApplTest, AttributesAndTheirErrors) {
    const PK_ID d = Parse(kApplDialog);
    const PK_ID a = Find(d, "A"), w = Find(d, "W");
    ASSERT_TRUE(a && w);
    const YValue one = YValueInt(1);
    // One row per set: `error` 0 means the set must answer 1 and leave no error, otherwise answer
    // 0 with that code. Refused types give different codes per attribute: YE_BadType for
    // `.returncode` and `.extended`, YE_TypeClash for `.active`, `.parent` and `.label`.
    struct Case {
        const char* what;
        PK_Attribute attribute;
        YValue value;
        const YValue* index;
        PK_ErrorCode error; // 0: accepted
    } sets[] = {
        {".returncode takes no string", YA_returncode, YValueStr("x"), nullptr,
         ApplErr(YE_BadType)},
        {".exec takes no index", YA_exec, YValueStr("x"), &one, ApplErr(YE_IndexType)},
        {".extended takes no integer", YA_extended, YValueInt(1), nullptr, ApplErr(YE_BadType)},
        {".active takes no integer", YA_active, YValueInt(1), nullptr, ApplErr(YE_TypeClash)},
        {".local takes no index", YA_local, YValueInt(1, DT_boolean), &one, ApplErr(YE_IndexType)},
        {".parent takes no null object", YA_parent, YValueId(0, DT_object), nullptr,
         ApplErr(YE_BadValue)},
        {".parent takes no integer", YA_parent, YValueInt(3), nullptr, ApplErr(YE_TypeClash)},
        {".label takes no integer", YA_label, YValueInt(3), nullptr, ApplErr(YE_TypeClash)},
        {".label takes no window", YA_label, YValueId(w, DT_object), nullptr,
         ApplErr(YE_TypeClash)},
        {".returncode", YA_returncode, YValueInt(-4), nullptr, 0},
        {".extended", YA_extended, YValueInt(1, DT_boolean), nullptr, 0},
        {".username", YA_username, YValueStr("me"), nullptr, 0},
        {".label", YA_label, YValueStr("B"), nullptr, 0},
    };
    // The refused rows come first, so the accepted ones below are the values read back afterwards.
    for (const Case& c : sets) {
        EXPECT_EQ(Set(a, c.attribute, c.value, c.index), c.error ? 0 : 1) << c.what;
        EXPECT_EQ(TopErrorCode(), c.error) << c.what;
    }
    EXPECT_EQ(Get(a, YA_returncode).v.i, -4);
    EXPECT_EQ(Get(a, YA_extended).type, DT_boolean);
    EXPECT_STREQ(Get(a, YA_username).v.s, "me");
    EXPECT_STREQ(Get(a, YA_label).v.s, "B");
    // Relabelling changes how the dialog finds the application: the old name A no longer has to be
    // used.
    EXPECT_EQ(Find(d, "B"), a) << "found by its new label";

    const PK_ID r = Find(d, "R");
    // `.transport` never set on R still reads as a DT_string holding the empty string.
    const YValue transport = Get(r, YA_transport);
    EXPECT_EQ(transport.type, DT_string);
    EXPECT_STREQ(transport.v.s, "") << ".transport before it was set";
    EXPECT_EQ(Get(r, YA_transport, &one).type, 0);
    EXPECT_EQ(TopErrorCode(), ApplErr(YE_IndexType));
    // The parent attribute names YA_application, the list under which the dialog holds R, and
    // `.parent` is the dialog with the dialog's own datatype.
    const YValue parentattr = Get(r, YA_parentattr);
    EXPECT_EQ(parentattr.type, DT_attribute);
    EXPECT_EQ(parentattr.v.u, YA_application);
    const YValue parent = Get(r, YA_parent);
    EXPECT_EQ(parent.type, YObjectDatatype(d));
    EXPECT_EQ(parent.v.id, d);
}

TEST_F(ApplTest, AnApplicationWithoutLabel) {
    // An application without a label can only be reached through the dialog's YA_ApplVec list;
    // reading its `.label` fails with YE_AttrNotSet.
    const PK_ID d = Parse("dialog D\napplication { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const auto* apps = reinterpret_cast<const YIdVector*>(YObjectQuery(d, YA_ApplVec, 0));
    ASSERT_TRUE(apps && apps->count == 1);
    EXPECT_EQ(Get(apps->data[0], YA_label).type, 0);
    EXPECT_EQ(TopErrorCode(), ApplErr(YE_AttrNotSet));
}

// A second application of the same name is made without it.
TEST_F(ApplTest, ALabelTheParentHoldsIsIgnored) {
    // The parse still succeeds with both applications; the second keeps no label, so a YA_label
    // query on it answers 0 and a lookup of A finds only the first.
    const PK_ID d = Parse("dialog D\napplication A { }\napplication A { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_NE(Log().find("has another child or attribute with label A, ignored label"),
              std::string::npos)
        << Log();
    const auto* apps = reinterpret_cast<const YIdVector*>(YObjectQuery(d, YA_ApplVec, 0));
    ASSERT_TRUE(apps && apps->count == 2);
    EXPECT_EQ(YObjectQuery(apps->data[1], YA_label, 0), 0);
}

// Method calls fail: a CICS application has no handler in this build, the others none at all.
TEST_F(ApplTest, MethodCallsReportWhyTheyFail) {
    // R gets `.transport "CICS"` so that it takes the path that looks for a handler, while A keeps
    // no transport and is refused earlier with the other message.
    const PK_ID d = Parse(kApplDialog);
    const PK_ID a = Find(d, "A"), r = Find(d, "R");
    ASSERT_EQ(Set(r, YA_transport, YValueStr("CICS")), 1);
    struct Case {
        PK_ID application;
        const char* report;
    } cases[] = {
        {r, "No CICS method handler installed, method call failed."},
        {a, "Method calls only allowed for applications with .transport = \"CICS\"."},
    };
    for (const Case& c : cases) {
        // Seeded with 7 so the check below proves the failed call reset the result to DT_void.
        YValue result = YValueInt(7);
        EXPECT_EQ(YObjectCallMethod(c.application, 1, 0, nullptr, &result, 0), 0);
        EXPECT_EQ(result.type, DT_void) << c.report;
        EXPECT_NE(Log().find(c.report), std::string::npos) << Log();
    }
}

// Plain functions, callbacks and content functions hang under applications; the others not.
TEST_F(ApplTest, OnlyFunctionsOfThreeKindsAreTaken) {
    const PK_ID d = Parse("dialog D\napplication A { }\n"
                          "function formatfunc Fmt();\nfunction canvasfunc Cnv();\n"
                          "function contentfunc Cnt();\nfunction callback Cb();\n"
                          "function Plain();\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID a = Find(d, "A");
    // formatfunc and canvasfunc children are refused by YObjectAcceptChild with YE_CantParent.
    for (const char* name : {"Fmt", "Cnv"}) {
        int position = YPOS_APPEND;
        YErrorStackClear();
        EXPECT_EQ(YObjectAcceptChild(a, Find(d, name), &position, 0), 0) << name;
        EXPECT_EQ(TopErrorCode(), ApplErr(YE_CantParent)) << name;
    }
    // contentfunc, callback and plain functions are moved under A, leaving three in its YA_FuncVec
    // list.
    for (const char* name : {"Cnt", "Cb", "Plain"}) {
        int position = YPOS_APPEND;
        EXPECT_EQ(YObjectSetParent(Find(d, name), a, &position, 0), 1) << name << Log();
    }
    const auto* functions = reinterpret_cast<const YIdVector*>(YObjectQuery(a, YA_FuncVec, 0));
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->count, 3);
}

TEST_F(ApplTest, Queries) {
    const PK_ID d = Parse(kApplDialog);
    const PK_ID a = Find(d, "A");
    // Queries answer in intptr_t; the parent query gives the dialog's ID, and YA_ParentVecAttr
    // names the list the dialog keeps A in.
    EXPECT_EQ(YObjectQuery(a, YA_parent, 0), static_cast<intptr_t>(d));
    EXPECT_EQ(YObjectQuery(a, YA_ParentVecAttr, 0), YA_ApplVec);
    // A YA_BindLoader query with 0 reads the mark, with 1 sets it; once set it reads 1 from then
    // on.
    EXPECT_EQ(YObjectQuery(a, YA_BindLoader, 0), 0);
    EXPECT_EQ(YObjectQuery(a, YA_BindLoader, 1), 1);
    EXPECT_EQ(YObjectQuery(a, YA_BindLoader, 0), 1) << "the mark stays";
    EXPECT_EQ(YObjectQuery(a, YA_FuncMap, 1), 0) << "an inactive application makes no map";
    // Setting `.connect` to "host:1234", nine characters, raises the counted memory by exactly 9.
    YMemoryCounter before = 0, after = 0;
    YObjectQuery(a, YA_Memory, reinterpret_cast<intptr_t>(&before));
    ASSERT_EQ(Set(a, YA_connect, YValueStr("host:1234")), 1);
    YObjectQuery(a, YA_Memory, reinterpret_cast<intptr_t>(&after));
    EXPECT_EQ(after - before, 9);
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    // Prints the object's kind and dotted path into a string stream for comparison.
    YObjectPrintId(a, 0x5, s);
    EXPECT_EQ(StreamText(s), "application D.A");
    YStreamClose(s);
}

} // namespace
