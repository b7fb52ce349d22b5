// Binding the application's functions through the programming interface: the call frame
// (run state, dead dialog, trace lines) and what the two calls hand to the binding.
#include <regex>
#include <string>

#include "binding/ucalls.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "file/trace.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/decl/funcbind.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
// exitLoop, callBack and helpItem do nothing; the tests compare bound entries against their
// addresses.
void exitLoop() {}
void callBack() {}
void helpItem() {}

class BindCallTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        // Binding is admitted in this run state; the run-state test shows Booted refused.
        YApiSetRunState(PK_RS_Initialized);
        // The dialog declares four functions: the two Qv names the server table carries, and Own
        // and Spare, which it does not.
        dialog_ = Parse("dialog D\n"
                        "function integer QvExitEventLoop();\n"
                        "function integer QvCallBack();\n"
                        "function integer Own();\n"
                        "function integer Spare();\n");
        ASSERT_NE(dialog_, 0u) << Log();
    }
    // Reads the entry bound to the named function while its object is locked; null while unbound.
    PK_EntryFunc Entry(const char* name) const {
        YObjectLockGuard lock(Find(dialog_, name));
        return lock.as<YFuncObject>()->func.entry;
    }
    // Copies up to eight codes from the error stack; an empty vector means no error was left.
    std::vector<PK_ErrorCode> Errors() const {
        PK_ErrorCode codes[8] = {};
        int n = YErrorStackCodes(codes, 8);
        return std::vector<PK_ErrorCode>(codes, codes + n);
    }

    PK_ID dialog_ = 0;
};

// The table the dialog server binds into every dialog.
std::vector<PK_FuncMap> serverTable() {
    // Seventeen names, each mapped to helpItem except QvExitEventLoop and QvCallBack at indexes 5
    // and 6.
    const char* names[] = {"QvPushButtonCB", "QvRadioButtonCB", "QvCheckBoxCB",    "QvListBoxCB",
                           "QvEditTextCB",   "QvExitEventLoop", "QvCallBack",      "QvRestorePopup",
                           "QvHelpOnObject", "QvHelpOnTag",     "QvHelpViewFile",  "QvHelpManPage",
                           "QvHelpOnItem",   "QvHelpOnVersion", "QvQHelpOnObject", "QvQHelpOnTag",
                           "QvCallHelp"};
    std::vector<PK_FuncMap> table;
    for (const char* name : names) table.push_back({name, helpItem});
    table[5].function = exitLoop;
    table[6].function = callBack;
    return table;
}

// With PKF_Silent, the fifteen names the dialog does not declare are passed over without a report,
// Own stays unbound, and the dialog keeps the whole table as its YA_FuncMap.
TEST_F(BindCallTest, ServerTableBindsSilently) {
    auto table = serverTable();
    ASSERT_EQ(table.size(), 17u);
    EXPECT_EQ(PK_BindFunctions(table.data(), 17, dialog_, 0, PKF_Silent), 1);
    EXPECT_EQ(Entry("QvExitEventLoop"), PK_EntryFunc{exitLoop});
    EXPECT_EQ(Entry("QvCallBack"), PK_EntryFunc{callBack});
    EXPECT_EQ(Entry("Own"), nullptr);
    EXPECT_EQ(ErrWin(), "");
    EXPECT_TRUE(Errors().empty());
    auto* kept = reinterpret_cast<const YFuncMapTable*>(YObjectQuery(dialog_, YA_FuncMap, 0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->used, 17) << "the dialog keeps the table";
}

// Option 0x2 clears every earlier binding before binding the new map; option 0x1 only adds to what
// is bound.
TEST_F(BindCallTest, BindFunctionsClearsFirstWithOption2) {
    PK_FuncMap first[] = {{"Own", helpItem}, {"Spare", callBack}};
    ASSERT_EQ(PK_BindFunctions(first, 2, dialog_, 0, 0), 1);
    EXPECT_EQ(ErrWin(), "") << "PK_BindFunctions binds quietly";
    PK_FuncMap second[] = {{"QvCallBack", callBack}};
    ASSERT_EQ(PK_BindFunctions(second, 1, dialog_, 0, 0x2), 1);
    EXPECT_EQ(Entry("Own"), nullptr);
    EXPECT_EQ(Entry("Spare"), nullptr);
    EXPECT_EQ(Entry("QvCallBack"), PK_EntryFunc{callBack});
    ASSERT_EQ(PK_BindFunctions(first, 2, dialog_, 0, 0x1), 1);
    EXPECT_EQ(Entry("QvCallBack"), PK_EntryFunc{callBack}) << "option 1 clears nothing";
    EXPECT_EQ(Entry("Own"), PK_EntryFunc{helpItem});
}

// PK_BindCallBacks binds what matches and, without PKF_Silent, lists both the declared functions
// left unbound and the map names that match none; own differs from Own in case, so it is
// superfluous.
TEST_F(BindCallTest, CallBacksReportUnlessSilent) {
    PK_FuncMap map[] = {{"Own", helpItem}, {"own", helpItem}};
    EXPECT_EQ(PK_BindCallBacks(map, 2, dialog_, 0), 1);
    EXPECT_EQ(ErrWin(), "Missing functions: QvExitEventLoop, QvCallBack, Spare\n"
                        "Superfluous functions: own\n");
    EXPECT_EQ(Entry("Own"), PK_EntryFunc{helpItem});
    // The callback binding keeps no map on the dialog.
    EXPECT_EQ(YObjectQuery(dialog_, YA_FuncMap, 0), 0) << "nothing kept";
}

// Without a map the unbound functions are reported: one MissingFuncs each.
TEST_F(BindCallTest, CallBacksWithoutMapReportMissingFunctions) {
    PK_FuncMap map[] = {{"Own", helpItem}, {"Spare", helpItem}};
    ASSERT_EQ(PK_BindCallBacks(map, 2, dialog_, PKF_Silent), 1);
    EXPECT_EQ(ErrWin(), "");
    // A null map binds nothing and fails, pushing one MissingFuncs for each of the two functions
    // still unbound.
    EXPECT_EQ(PK_BindCallBacks(nullptr, 5, dialog_, 0), 0);
    const PK_ErrorCode missing = YErrorCode(YE_MissingFuncs, YSEV_E);
    EXPECT_EQ(Errors(), (std::vector<PK_ErrorCode>{missing, missing}));
    EXPECT_EQ(ErrWin(), "Missing functions: QvExitEventLoop, QvCallBack\n");

    PK_FuncMap rest[] = {{"QvExitEventLoop", exitLoop}, {"QvCallBack", callBack}};
    ASSERT_EQ(PK_BindCallBacks(rest, 2, dialog_, PKF_Silent), 1);
    // Once every function is bound, the same null-map call succeeds with no error.
    EXPECT_EQ(PK_BindCallBacks(nullptr, 0, dialog_, 0), 1);
    EXPECT_TRUE(Errors().empty());
}

// Refused bindings leave the same single error from both calls.
TEST_F(BindCallTest, RunStateAndDialogAreChecked) {
    PK_FuncMap map[] = {{"Own", helpItem}};
    const PK_ErrorCode invalid = YErrorCode(YE_InvObjID, YSEV_E);
    struct Case {
        unsigned state;
        PK_ID dialog;
        PK_ErrorCode error;
    };
    // Booted with dialog 0 still gives the run-state error, so the state is checked before the
    // dialog; in the main loop, dialog 0 is rejected as an invalid ID.
    const Case cases[] = {
        {PK_RS_Booted, dialog_, YERR_WrongRunState},
        {PK_RS_Booted, 0, YERR_WrongRunState}, // the state first
        {PK_RS_MainLoop, 0, invalid},
        {PK_RS_Initialized, dialog_ + 77, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " dialog " << c.dialog);
        YApiSetRunState(c.state);
        EXPECT_EQ(PK_BindFunctions(map, 1, c.dialog, 0, 0), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{c.error});
        EXPECT_EQ(PK_BindCallBacks(nullptr, 0, c.dialog, 0), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{c.error});
    }
    YApiSetRunState(PK_RS_MainLoop);
    // None of the refused calls bound Own.
    EXPECT_EQ(Entry("Own"), nullptr);
    EXPECT_EQ(PK_BindFunctions(map, 1, dialog_, 0, 0), 1) << "the main loop binds too";
}

// The trace shows the call with its arguments, one line per map entry with its address and name,
// and the result; the null-map callback call adds three MissingFuncs lines, one for each of
// QvExitEventLoop, QvCallBack and Spare.
TEST_F(BindCallTest, TraceShowsTheCallItsMapAndTheResult) {
    CaptureTrace();
    PK_FuncMap map[] = {{"Own", helpItem}, {"Missing", nullptr}};
    // 0x2 clears first, so only Own ends up bound; the full option word appears in the call line.
    ASSERT_EQ(PK_BindFunctions(map, 2, dialog_, 0, 0x1002), 1);
    ASSERT_EQ(PK_BindCallBacks(nullptr, 0, dialog_, 0x1000), 0);
    const std::string trace = Trace();
    const std::string expected =
        "\\[IC\\] PK_BindFunctions \\(@0x[0-9A-F]{8}, 2, dialog D, null, 0x1002\\)\n"
        "\\s*\\[IA\\] FuncMap\\[0\\] = \\{ @0x[0-9A-F]{8}, \"Own\" \\}\n"
        "\\s*\\[IA\\] FuncMap\\[1\\] = \\{ @0x00000000, \"Missing\" \\}\n"
        "\\[IR\\] PK_BindFunctions\\(\\) = true\n"
        "\\[IC\\] PK_BindCallBacks \\(@0x00000000, 0, dialog D, 0x1000\\)\n"
        "(\\s*\\[IE\\] [0-9]\\. TPK-E-MissingFuncs: Unresolved function definitions "
        "\\[object/func:[0-9]+\\]\n){3}"
        "\\[IR\\] PK_BindCallBacks\\(\\) = false\n";
    // regex_search lets the expected lines sit anywhere in the capture, with blanks allowed before
    // nested lines.
    EXPECT_TRUE(std::regex_search(trace, std::regex(expected))) << trace;
}
// What an application may get wrong: names missing, a negative count, no map at all.
TEST_F(BindCallTest, CarelessMapsBindWhatTheyCan) {
    // An entry with a null name is passed over, and the rest of the map still binds.
    PK_FuncMap map[] = {{nullptr, exitLoop}, {"Own", helpItem}};
    EXPECT_EQ(PK_BindFunctions(map, 2, dialog_, 0, 0), 1);
    EXPECT_EQ(Entry("Own"), PK_EntryFunc{helpItem});
    // A negative count adds nothing and still succeeds.
    EXPECT_EQ(PK_BindFunctions(map, -3, dialog_, 0, 0), 1) << "nothing to add";
    // A null map with option 0x2 only clears the bindings.
    EXPECT_EQ(PK_BindFunctions(nullptr, 4, dialog_, 0, 0x2), 1) << "cleared only";
    EXPECT_EQ(Entry("Own"), nullptr);
    // Callback binding passes over the null name the same way.
    EXPECT_EQ(PK_BindCallBacks(map, 2, dialog_, PKF_Silent), 1);
    EXPECT_EQ(Entry("Own"), PK_EntryFunc{helpItem});
    EXPECT_EQ(ErrWin(), "");
}
} // namespace
