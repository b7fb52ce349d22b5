// Function objects read from a dialog script: their attributes, the alias, and binding the
// application's entries to them by name (reports on the error window, the map a dialog
// keeps, COBOL functions, binding again when a module starts).
#include <string>
#include <vector>

#include "file/file.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/func.h"
#include "object/decl/funcbind.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
// Entries the tests hand over; only their addresses matter.
void entryA() {}
void entryB() {}
void entryC() {}
// entryA, entryB and entryC have empty bodies, so each constant is a distinct function address and
// the tests tell bindings apart only by comparing these pointers.
const PK_EntryFunc kA = entryA, kB = entryB, kC = entryC;

// Five functions cover the reads below: Compute has three parameters, the third unnamed and both
// input and output; OnEvent is a pascal callback with alias "cb"; Legacy is COBOL; Plain has no
// language and no parameters; Twice has a body, and the test expects that body to give it a
// simulation rule.
constexpr const char* kFunctions =
    "dialog D\n"
    "window W\n{\n}\n"
    "function c integer Compute(integer A input, string[4] B output, integer input output);\n"
    "function pascal callback OnEvent() for select alias \"cb\";\n"
    "function cobol Legacy(string[8] S input);\n"
    "function Plain();\n"
    "function integer Twice(integer X input)\n{\n    return X * 2;\n}\n";

// The helpers rely on the ParsedDialogTest fixture's Parse, Log, ErrWin and errWin_. They find
// functions by label, read the entry bound to them, and read the map a module keeps.
class FuncBindTest : public ParsedDialogTest {
  protected:
    // A failed parse is recorded together with the parse log, but the id 0 is still returned, so a
    // caller that does not assert goes on with 0.
    PK_ID Read(const std::string& text, uint32_t mode = YPARSE_DIALOG) {
        PK_ID id = Parse(text, mode);
        EXPECT_NE(id, 0u) << Log();
        return id;
    }
    // A top-level object of a dialog by its label.
    static PK_ID Named(PK_ID dialog, const char* name) {
        // Labels are looked up in the dialog's module object, so the name is resolved there first;
        // a name with no label gives 0 without searching the children.
        PK_ID label = YLabelLookup(YIdModuleObject(dialog), name);
        return label ? YObjectFindChild(dialog, label, 0, 0, 0, nullptr, 0, 0) : 0;
    }
    static PK_EntryFunc Entry(PK_ID function) {
        // The guard keeps the function locked while its func record is read, so the entry is taken
        // from a locked object.
        YObjectLockGuard lock(function);
        return lock.as<YFuncObject>()->func.entry;
    }
    static const YFuncMapTable* Stored(PK_ID module) {
        // The kept map is read through the module's YA_FuncMap attribute and cast to the table
        // type; the tests expect nullptr before any map has been kept.
        return reinterpret_cast<const YFuncMapTable*>(YObjectQuery(module, YA_FuncMap, 0));
    }
    // The error window's text so far, then empties it.
    std::string TakeErrWin() {
        std::string text = ErrWin();
        // Closing the old stream and opening an empty string stream empties the window, and the
        // fixture member and the global YErrWinStream are both pointed at the new stream.
        YStreamClose(errWin_);
        errWin_ = YErrWinStream = YStreamOpenString(nullptr, 0, YSM_TEXT);
        return text;
    }
};

// A map of the kind the application hands over: the names stay the caller's.
std::vector<YFuncMapEntry> mapOf(std::initializer_list<std::pair<const char*, PK_EntryFunc>> l) {
    std::vector<YFuncMapEntry> map;
    // The vector owns only the entries; each name still points at the caller's literal, the
    // const_cast only fits the entry's char* field, and the last field starts at 0.
    for (const auto& [name, entry] : l) map.push_back({const_cast<char*>(name), entry, 0});
    return map;
}

// What a read should give: a value of a datatype (integer, or string when `text` is set,
// or an object when `object` names one), or an error.
struct Want {
    // The datatype the read must report; it is not checked when an error is expected.
    PK_Type type;
    // Checked only when neither text nor object is set, against the integer member of the result.
    int32_t i = 0;
    const char* text = nullptr;
    const char* object = nullptr; // "rule": the attached rule, "sim": the simulation rule
    // YE_COUNT means the read must succeed; any other index is the error the read must fail with.
    YErrorIndex error = YE_COUNT;
};
// The type and the values are left empty because a failing case is checked only by its return
// value and top error code.
Want fails(YErrorIndex error) {
    return Want{DT_void, 0, nullptr, nullptr, error};
}

TEST_F(FuncBindTest, ReadsOfTheDeclarationParametersAndRules) {
    PK_ID d = Read(kFunctions);
    PK_ID compute = Named(d, "Compute"), callback = Named(d, "OnEvent"), twice = Named(d, "Twice");
    ASSERT_TRUE(compute && callback && twice);
    YCreateArgs args; // an unnamed rule attached to Compute
    args.cls = &YRuleClassRec;
    args.module = YIdModuleObject(d);
    args.parent = compute;
    // A rule created under Compute is what makes counting by YA_rule give 1 and YA_rule with index
    // 1 return this id.
    PK_ID rule = YObjectCreate(&args);
    ASSERT_NE(rule, 0u);
    PK_ID sim = 0;
    {
        YObjectLockGuard lock(twice);
        // The simulation rule is taken directly from Twice's func record, so YA_simrule reads can
        // be compared against it.
        sim = lock.as<YFuncObject>()->func.simrule;
    }
    ASSERT_NE(sim, 0u) << "the body of Twice simulates it";

    // "none" is an empty value meaning no index, the integers index parameters from 1, and the
    // attribute-typed values choose which children are counted or which kind of type is read.
    const YValue none{}, one = YValueInt(1), two = YValueInt(2), three = YValueInt(3),
                         four = YValueInt(4), zero = YValueInt(0),
                         ofRule = YValueInt(YA_rule, DT_attribute),
                         ofSim = YValueInt(YA_simrule, DT_attribute),
                         ofFunction = YValueInt(YA_function, DT_attribute);
    struct Case {
        PK_ID function;
        PK_Attribute attribute;
        const YValue* index;
        Want want;
    };
    // Compute has three parameters, so 1 to 3 are valid and 0 or 4 give YE_IndexRange for label,
    // size and record. YA_type with index 4 instead answers DT_void, and the unnamed third
    // parameter reads as an empty label. Reads of parameter attributes on OnEvent fail with
    // YE_NotNamedRule.
    const Case cases[] = {
        {compute, YA_count, &none, {DT_integer, 3}},
        {compute, YA_count, &ofRule, {DT_integer, 1}},
        {compute, YA_count, &ofSim, {DT_integer, 0}},
        {twice, YA_count, &ofSim, {DT_integer, 1}},
        {callback, YA_count, &none, {DT_integer, 0}},
        {compute, YA_count, &one, fails(YE_UnkAttr)}, // out of range here, and the parent's
        {compute, YA_label, &one, {DT_string, 0, "A"}},
        {compute, YA_label, &three, {DT_string, 0, ""}},
        {compute, YA_label, &four, fails(YE_IndexRange)},
        {compute, YA_label, &zero, fails(YE_IndexRange)},
        {compute, YA_language, &none, {DT_string, 0, "c"}},
        {callback, YA_language, &none, {DT_string, 0, "pascal"}},
        {Named(d, "Legacy"), YA_language, &none, {DT_string, 0, "cobol"}},
        {compute, YA_language, &one, fails(YE_IndexType)},
        {compute, YA_self, &one, fails(YE_IndexType)},
        {compute, YA_type, &none, {DT_type, DT_integer}},
        {compute, YA_type, &two, {DT_type, DT_string}},
        {compute, YA_type, &four, {DT_type, DT_void}},
        {compute, YA_type, &ofFunction, {DT_string, 0, ""}},
        {callback, YA_type, &ofFunction, {DT_string, 0, "callback"}},
        {callback, YA_type, &none, {DT_type, DT_void}},
        {compute, YA_type, &ofRule, fails(YE_IndexType)},
        {compute, YA_input, &one, {DT_boolean, 1}},
        {compute, YA_output, &one, {DT_boolean, 0}},
        {compute, YA_input, &three, {DT_boolean, 1}},
        {compute, YA_output, &three, {DT_boolean, 1}},
        {compute, YA_size, &two, {DT_integer, 4}},
        {compute, YA_size, &four, fails(YE_IndexRange)},
        {compute, YA_size, &none, fails(YE_IndexType)},
        {compute, YA_input, &ofRule, fails(YE_IndexType)},
        {callback, YA_input, &one, fails(YE_NotNamedRule)},
        {callback, YA_record, &none, fails(YE_NotNamedRule)},
        {compute, YA_record, &none, {DT_boolean, 0}},
        {compute, YA_record, &one, {DT_instance, 0}},
        {compute, YA_record, &zero, fails(YE_IndexRange)},
        {compute, YA_rule, &one, {DT_rule, 0, nullptr, "rule"}},
        {compute, YA_rule, &two, fails(YE_IndexRange)},
        {compute, YA_rule, &none, fails(YE_IndexType)},
        {twice, YA_rule, &one, fails(YE_NoChild)},
        {compute, YA_parentattr, &none, {DT_attribute, YA_function}},
        {compute, YA_parentattr, &one, fails(YE_IndexType)},
        {compute, YA_alias, &none, {DT_string, 0, ""}},
        {callback, YA_alias, &none, {DT_string, 0, "cb"}},
        {compute, YA_simrule, &none, {DT_rule, 0}},
        {twice, YA_simrule, &none, {DT_rule, 0, nullptr, "sim"}},
        {twice, YA_simrule, &one, {DT_rule, 0, nullptr, "sim"}},
        {twice, YA_simrule, &two, fails(YE_IndexRange)},
        {compute, YA_simrule, &one, fails(YE_IndexRange)},
        {compute, YA_simrule, &ofRule, fails(YE_IndexType)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attribute " << c.attribute << " index type "
                                        << int(c.index->type) << " " << c.index->v.i);
        // Clearing the stack first means TopErrorCode reports the error of this read alone.
        YErrorStackClear();
        YValue out{};
        int ok = YObjectGetValue(c.function, c.attribute, nullptr, c.index, &out, 0);
        // A failing case checks only the return value 0 and that the top error carries the
        // expected index with severity YSEV_E.
        if (c.want.error != YE_COUNT) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(TopErrorCode(), YErrorCode(c.want.error, YSEV_E));
            continue;
        }
        ASSERT_EQ(ok, 1) << TopErrorCode();
        EXPECT_EQ(out.type, c.want.type);
        // Strings are compared by content, objects by id against the created rule or Twice's
        // simulation rule, and every other value through the integer member.
        if (c.want.text) {
            EXPECT_STREQ(out.v.s, c.want.text);
        } else if (c.want.object) {
            EXPECT_EQ(out.v.id, std::string(c.want.object) == "rule" ? rule : sim);
        } else {
            EXPECT_EQ(out.v.i, c.want.i);
        }
    }

    // YA_self is read outside the table because its value is Compute's own id, which a Want cannot
    // name.
    YValue self{};
    ASSERT_EQ(YObjectGetValue(compute, YA_self, nullptr, &none, &self, 0), 1);
    EXPECT_EQ(self.type, DT_function);
    EXPECT_EQ(self.v.id, compute);
}

TEST_F(FuncBindTest, AliasTakesAStringOnly) {
    PK_ID compute = Named(Read(kFunctions), "Compute");
    YValue alias = YValueStr("compute_v2");
    // Set with no index; the test expects the value to come back marked YV_CHANGED.
    ASSERT_EQ(YObjectSetValue(compute, YA_alias, nullptr, nullptr, &alias, 0, 0, 0), 1);
    EXPECT_TRUE(alias.flags & YV_CHANGED);
    YValue out{};
    ASSERT_EQ(YObjectGetValue(compute, YA_alias, nullptr, nullptr, &out, 0), 1);
    EXPECT_STREQ(out.v.s, "compute_v2");

    YValue index = YValueInt(1), again = YValueStr("other");
    // An index is refused with YE_IndexType and a non-string value with YE_TypeClash; the read
    // that follows shows the earlier alias is kept.
    EXPECT_EQ(YObjectSetValue(compute, YA_alias, nullptr, &index, &again, 0, 0, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_IndexType, YSEV_E));
    YValue number = YValueInt(5);
    EXPECT_EQ(YObjectSetValue(compute, YA_alias, nullptr, nullptr, &number, 0, 0, 0), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_TypeClash, YSEV_E));
    ASSERT_EQ(YObjectGetValue(compute, YA_alias, nullptr, nullptr, &out, 0), 1);
    EXPECT_STREQ(out.v.s, "compute_v2") << "a refused value changes nothing";
    EXPECT_TRUE(YiHeadlessCalls().empty()) << "a function has no peer to tell";
}

// The server's callbacks bound quietly: the functions named are bound, the rest stay
// unbound, nothing is listed.
TEST_F(FuncBindTest, CallbackTableBoundQuietly) {
    // Three of these names are in the table below; NotInTheTable is there to show that an
    // unmatched function keeps a null entry.
    PK_ID d = Read("dialog D\n"
                   "function integer QvExitEventLoop(object O input, integer R input);\n"
                   "function integer QvCallBack(string F input, object O input, integer R input);\n"
                   "function integer QvHelpOnItem();\n"
                   "function integer NotInTheTable();\n");
    // Seventeen names, all bound to kA except index 5, QvExitEventLoop, and index 6, QvCallBack,
    // so each function's entry shows which row bound it.
    const char* names[] = {"QvPushButtonCB", "QvRadioButtonCB", "QvCheckBoxCB",    "QvListBoxCB",
                           "QvEditTextCB",   "QvExitEventLoop", "QvCallBack",      "QvRestorePopup",
                           "QvHelpOnObject", "QvHelpOnTag",     "QvHelpViewFile",  "QvHelpManPage",
                           "QvHelpOnItem",   "QvHelpOnVersion", "QvQHelpOnObject", "QvQHelpOnTag",
                           "QvCallHelp"};
    std::vector<YFuncMapEntry> map;
    for (const char* name : names) map.push_back({const_cast<char*>(name), kA, 0});
    map[5].entry = kB;
    map[6].entry = kC;
    ASSERT_EQ(map.size(), 17u);
    // PKF_Silent keeps the error window empty even though 14 of the 17 names match no function and
    // NotInTheTable gets no entry.
    ASSERT_EQ(YFuncBindMap(map.data(), 17, d, PKF_Silent), 1);
    EXPECT_EQ(ErrWin(), "");
    EXPECT_EQ(Entry(Named(d, "QvExitEventLoop")), kB);
    EXPECT_EQ(Entry(Named(d, "QvCallBack")), kC);
    EXPECT_EQ(Entry(Named(d, "QvHelpOnItem")), kA);
    EXPECT_EQ(Entry(Named(d, "NotInTheTable")), nullptr);
    // A row that matched holds the function it bound; row 0, QvPushButtonCB, matched nothing and
    // stays 0.
    EXPECT_EQ(map[5].bound, Named(d, "QvExitEventLoop"));
    EXPECT_EQ(map[0].bound, 0u);
}

// Names match byte for byte; the first of two equal names binds and the second is
// superfluous; the lists are written in the order of the functions and of the map.
TEST_F(FuncBindTest, ReportsOfMissingAndSuperfluousNames) {
    PK_ID d = Read(kFunctions);
    // "compute" differs from "Compute" only in case and matches nothing. The second "Plain" comes
    // after the first has bound, so it is superfluous, and "X" names no function.
    auto map = mapOf({{"Compute", kA}, {"compute", kB}, {"Plain", kB}, {"Plain", kC}, {"X", kC}});
    ASSERT_EQ(YFuncBindMap(map.data(), static_cast<int>(map.size()), d, 0), 1);
    // Missing functions are listed in declaration order, and superfluous names in map order.
    EXPECT_EQ(TakeErrWin(), "Missing functions: OnEvent, Legacy, Twice\n"
                            "Superfluous functions: compute, Plain, X\n");
    EXPECT_EQ(Entry(Named(d, "Compute")), kA);
    EXPECT_EQ(Entry(Named(d, "Plain")), kB);
    EXPECT_EQ(map[2].bound, Named(d, "Plain"));
    EXPECT_EQ(map[3].bound, 0u);

    // Bound before and not named now: kept, and not missing.
    auto next = mapOf({{"OnEvent", kC}, {"Legacy", kA}, {"Twice", kA}});
    // OnEvent, Legacy and Twice bind now, while Compute and Plain keep their earlier entries, so
    // the missing list is empty and nothing is written.
    ASSERT_EQ(YFuncBindMap(next.data(), 3, d, 0), 1);
    EXPECT_EQ(TakeErrWin(), "");
    EXPECT_EQ(Entry(Named(d, "Compute")), kA);

    // Every name taken but nothing to bind: only the superfluous list.
    auto extra = mapOf({{"Nobody", kA}});
    ASSERT_EQ(YFuncBindMap(extra.data(), 1, d, 0), 1);
    EXPECT_EQ(TakeErrWin(), "Superfluous functions: Nobody\n");
}

TEST_F(FuncBindTest, MissingFunctionsRaiseOncePerFunction) {
    PK_ID d = Read(kFunctions);
    auto map = mapOf({{"Compute", kA}, {"OnEvent", kA}, {"Twice", kA}});
    // Binds three of the five functions and leaves Legacy and Plain without entries.
    ASSERT_EQ(YFuncBindMap(map.data(), 3, d, PKF_Silent), 1);
    YErrorStackClear();
    // YFuncCheckMissing answers 0 while any function is unbound and pushes one YE_MissingFuncs
    // error for each unbound function, two here.
    EXPECT_EQ(YFuncCheckMissing(d, 0), 0);
    PK_ErrorCode codes[4] = {};
    ASSERT_EQ(YErrorStackCodes(codes, 4), 2) << "Legacy and Plain";
    for (PK_ErrorCode code : {codes[0], codes[1]})
        EXPECT_EQ(code, YErrorCode(YE_MissingFuncs, YSEV_E));
    EXPECT_EQ(TakeErrWin(), "Missing functions: Legacy, Plain\n");

    YErrorStackClear();
    // With PKF_Silent the same two errors are raised, but the list is not written to the window.
    EXPECT_EQ(YFuncCheckMissing(d, PKF_Silent), 0);
    EXPECT_EQ(YErrorStackCodes(codes, 4), 2);
    EXPECT_EQ(ErrWin(), "") << "quiet: raised, not listed";

    auto rest = mapOf({{"Legacy", kB}, {"Plain", kB}});
    YFuncBindMap(rest.data(), 2, d, PKF_Silent);
    YErrorStackClear();
    // Once Legacy and Plain are bound, the check answers 1 and raises nothing.
    EXPECT_EQ(YFuncCheckMissing(d, 0), 1);
    EXPECT_EQ(YErrorStackCodes(codes, 4), 0);

    // Unbinding clears every entry, including those bound by the first map.
    ASSERT_EQ(YFuncUnbindAll(d), 1);
    EXPECT_EQ(Entry(Named(d, "Compute")), nullptr);
    EXPECT_EQ(Entry(Named(d, "Plain")), nullptr);
}

// A COBOL function without an entry counts as bound and is never listed; the others are
// listed by their names.
TEST_F(FuncBindTest, ListingUnboundMarksCobolFunctions) {
    PK_ID d = Read(kFunctions);
    auto map = mapOf({{"Compute", kA}, {"Twice", kA}});
    YFuncBindMap(map.data(), 2, d, PKF_Silent);
    // Legacy is COBOL and unbound, so listing gives it the YFuncCobolMark entry instead of naming
    // it. The names it does list carry the dialog's name as a prefix, unlike the lists from
    // YFuncBindMap.
    ASSERT_EQ(YFuncListUnbound(d, 0), 1);
    EXPECT_EQ(TakeErrWin(), "Missing functions: D.OnEvent, D.Plain\n");
    EXPECT_EQ(Entry(Named(d, "Legacy")), YFuncCobolMark());
    EXPECT_EQ(Entry(Named(d, "Compute")), kA);
    ASSERT_EQ(YFuncListUnbound(d, PKF_Silent), 1);
    EXPECT_EQ(ErrWin(), "");
    // A zero id is refused with 0.
    EXPECT_EQ(YFuncListUnbound(0, 0), 0);
}

// The dialog keeps what it was given: later maps add to it, and clearing first unbinds
// what the kept map had bound.
TEST_F(FuncBindTest, StoredMapGrowsAndClearsFirst) {
    PK_ID d = Read(kFunctions);
    EXPECT_EQ(Stored(d), nullptr) << "made on demand";
    auto first = mapOf({{"Compute", kA}, {"Plain", kB}, {"Unknown", kC}});
    // YFuncBindFunctions binds without writing a report and keeps a copy of all three rows,
    // including Unknown, which matched nothing.
    ASSERT_EQ(YFuncBindFunctions(first.data(), 3, d, 0, 0), 1);
    EXPECT_EQ(ErrWin(), "") << "bound quietly";
    const YFuncMapTable* stored = Stored(d);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->used, 3);
    EXPECT_STREQ(stored->entries[0].name, "Compute");
    // The kept row's name is a different pointer from the caller's, so the caller's strings may go
    // away after the call.
    EXPECT_NE(stored->entries[0].name, first[0].name) << "a copy";
    EXPECT_EQ(stored->entries[0].bound, Named(d, "Compute"));
    EXPECT_EQ(stored->entries[2].bound, 0u);

    auto second = mapOf({{"Twice", kC}});
    // A second map is appended to the kept one, giving four rows, and the earlier bindings stay.
    ASSERT_EQ(YFuncBindFunctions(second.data(), 1, d, 0, 0), 1);
    EXPECT_EQ(Stored(d)->used, 4);
    EXPECT_EQ(Entry(Named(d, "Compute")), kA);
    EXPECT_EQ(Entry(Named(d, "Twice")), kC);

    // A map bound without being kept gives Plain another entry, which clearing leaves.
    auto passing = mapOf({{"Plain", kC}});
    // Bound through YFuncBindMap, Plain's new entry kC does not enter the kept map.
    ASSERT_EQ(YFuncBindMap(passing.data(), 1, d, PKF_Silent), 1);
    auto third = mapOf({{"OnEvent", kB}});
    // YFB_CLEAR unbinds Compute and Twice, which the kept rows had bound, leaves Plain with kC,
    // and then keeps only the new map's row.
    ASSERT_EQ(YFuncBindFunctions(third.data(), 1, d, 0, YFB_CLEAR), 1);
    EXPECT_EQ(Stored(d)->used, 1);
    EXPECT_STREQ(Stored(d)->entries[0].name, "OnEvent");
    for (const char* name : {"Compute", "Twice"}) EXPECT_EQ(Entry(Named(d, name)), nullptr) << name;
    EXPECT_EQ(Entry(Named(d, "Plain")), kC);
    EXPECT_EQ(Entry(Named(d, "OnEvent")), kB);

    // A null map with YFB_CLEAR empties the kept map and unbinds OnEvent, which only that map had
    // bound.
    ASSERT_EQ(YFuncBindFunctions(nullptr, 0, d, 0, YFB_CLEAR), 1);
    EXPECT_EQ(Stored(d)->used, 0);
    EXPECT_EQ(Entry(Named(d, "OnEvent")), nullptr);
    EXPECT_EQ(YFuncBindFunctions(first.data(), 3, 0, 0, 0), 0) << "no module";
}

TEST_F(FuncBindTest, StoringAMapLosesNothingWhenMemoryRunsOut) {
    PK_ID d = Read(kFunctions);
    auto first = mapOf({{"Compute", kA}});
    ASSERT_EQ(YFuncBindFunctions(first.data(), 1, d, 0, 0), 1);
    auto more = mapOf({{"Plain", kB}, {"Twice", kC}});
    // The first callback reports whether the call succeeded. The second checks that, after a
    // failed attempt, the kept map still holds only Compute and Plain is still unbound.
    EveryAllocationFails([&] { return YFuncBindFunctions(more.data(), 2, d, 0, 0) == 1; },
                         [&] {
                             ASSERT_EQ(Stored(d)->used, 1);
                             EXPECT_STREQ(Stored(d)->entries[0].name, "Compute");
                             EXPECT_EQ(Entry(Named(d, "Plain")), nullptr);
                         });
    // Once the call succeeds, both new rows are appended to the single kept row.
    EXPECT_EQ(Stored(d)->used, 3);
    EXPECT_EQ(Entry(Named(d, "Twice")), kC);
}

// A module binds its kept map again when it starts.
TEST_F(FuncBindTest, ModuleBindsItsMapWhenItStarts) {
    PK_ID m = Read("module M\nfunction Work();\nfunction Idle();\n", YPARSE_MODULE);
    auto map = mapOf({{"Work", kA}});
    ASSERT_EQ(YFuncBindFunctions(map.data(), 1, m, 0, 0), 1);
    // Unbinding leaves the kept map in place, so starting the module can bind Work again from it;
    // Idle was never in the map and stays unbound.
    ASSERT_EQ(YFuncUnbindAll(m), 1);
    ASSERT_EQ(Entry(Named(m, "Work")), nullptr);
    YObjectStart(m);
    EXPECT_EQ(Entry(Named(m, "Work")), kA);
    EXPECT_EQ(Entry(Named(m, "Idle")), nullptr);
    EXPECT_EQ(ErrWin(), "") << "binding at start is quiet";
    YObjectStop(m); // a started module is not deleted
}

// Binding a dialog's map with another module as target binds that module with its own map.
TEST_F(FuncBindTest, TargetModuleIsBoundWithItsOwnMap) {
    PK_ID d = Read(kFunctions);
    PK_ID m = Read("module M\nfunction Work();\n", YPARSE_MODULE);
    auto own = mapOf({{"Work", kB}});
    ASSERT_EQ(YFuncBindFunctions(own.data(), 1, m, 0, 0), 1);
    YFuncUnbindAll(m);
    auto map = mapOf({{"Compute", kA}, {"Work", kC}});
    // With m as the target, the dialog's map binds only the dialog's Compute. The module's Work
    // gets kB from the module's own kept map, not kC from this one.
    ASSERT_EQ(YFuncBindFunctions(map.data(), 2, d, m, 0), 1);
    EXPECT_EQ(Entry(Named(d, "Compute")), kA);
    EXPECT_EQ(Entry(Named(m, "Work")), kB) << "the module's map, not the dialog's";
}
// A record parameter follows its record when the reference is replaced: the new record
// and its name, or an object parameter when there is no new one.
TEST_F(FuncBindTest, RecordParameterFollowsReplacedReferences) {
    // A second window V is added to serve as the replacement record.
    PK_ID d = Read(kFunctions + std::string("window V\n{\n}\n"));
    PK_ID compute = Named(d, "Compute"), w = Named(d, "W"), v = Named(d, "V");
    YFuncDecl decl;
    decl.count = 1;
    // The single parameter refers to W both by W's label and by W's id, so replacing W must update
    // both.
    decl.params[0] = {0, 47, 1, YLabelLookup(d, "W"), w};
    ASSERT_EQ(YFuncSetDecl(compute, &decl), 1);
    // Reference counts are taken before the replacement, so the changes are checked relative to
    // them.
    const int wRefs = YObjectRefCount(w), vRefs = YObjectRefCount(v);
    const YValue one = YValueInt(1);
    YValue out{};

    int32_t remaining = 10;
    // Replacing W with V moves one reference from W to V; the parameter then reads V as its record
    // and "V" as its label.
    EXPECT_EQ(YObjectReplaceRef(compute, w, v, &remaining, 0, 0), 1);
    EXPECT_EQ(YObjectRefCount(w), wRefs - 1);
    EXPECT_EQ(YObjectRefCount(v), vRefs + 1);
    ASSERT_EQ(YObjectGetValue(compute, YA_record, nullptr, &one, &out, 0), 1);
    EXPECT_EQ(out.v.id, v);
    ASSERT_EQ(YObjectGetValue(compute, YA_label, nullptr, &one, &out, 0), 1);
    EXPECT_STREQ(out.v.s, "V") << "the name is read again";

    // Replacing V with 0 drops V's reference, turns the parameter into a DT_instance object
    // parameter, and leaves no record.
    EXPECT_EQ(YObjectReplaceRef(compute, v, 0, &remaining, 0, 0), 1);
    EXPECT_EQ(YObjectRefCount(v), vRefs);
    ASSERT_EQ(YObjectGetValue(compute, YA_type, nullptr, &one, &out, 0), 1);
    EXPECT_EQ(out.v.i, DT_instance);
    ASSERT_EQ(YObjectGetValue(compute, YA_record, nullptr, nullptr, &out, 0), 1);
    EXPECT_EQ(out.v.i, 0) << "no record left";
}

TEST_F(FuncBindTest, DeclarationPartsOneAtATime) {
    PK_ID d = Read(kFunctions);
    PK_ID plain = Named(d, "Plain");
    // The second argument selects a part of the declaration and the third an index within it;
    // these lines only check which combinations are accepted and what reads back.
    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 1, DT_integer, 0, "W"), 1);
    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 2, DT_string, 12, nullptr), 1);
    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 4, DT_integer, 0, nullptr), 0) << "past the end";
    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 3, DT_integer, 0, "Nowhere"), 0);
    // Each refused part leaves a log message that names the offending parameter.
    EXPECT_NE(Log().find("Parameter \"Nowhere\" is not a valid label"), std::string::npos) << Log();
    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 4, 47, 0, "W"), 0);
    EXPECT_NE(Log().find("Parameter \"W\" is not a valid record]"), std::string::npos) << Log();
    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 5, 47, 0, "Nowhere"), 0);
    EXPECT_NE(Log().find("Parameter \"Nowhere\" is not a valid record label"), std::string::npos);
    EXPECT_EQ(YFuncSetDeclPart(plain, 6, 2, 3, 0, nullptr), 1);
    EXPECT_EQ(YFuncSetDeclPart(plain, 3, 0, DT_string, 0, nullptr), 1);

    int size = -1;
    const char* name = nullptr;
    // The read returns the stored type and, when pointers are given, the stored size and name; a
    // null pointer skips that output.
    EXPECT_EQ(YFuncGetDeclPart(plain, 4, 1, &size, &name), DT_integer);
    EXPECT_STREQ(name, "W");
    EXPECT_EQ(YFuncGetDeclPart(plain, 6, 2, &size, nullptr), 3);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(YFuncGetDeclPart(plain, 4, 4, nullptr, nullptr), DT_instance)
        << "not a record: an object parameter";
    EXPECT_EQ(YFuncGetDeclPart(plain, 4, 9, nullptr, nullptr), 0);
    EXPECT_EQ(YFuncGetDeclPart(plain, 3, 0, nullptr, nullptr), DT_string);
    EXPECT_EQ(YFuncGetDeclPart(plain, 2, 0, nullptr, nullptr), 1);

    EXPECT_EQ(YFuncSetDeclPart(plain, 4, 2, 0, 0, nullptr), 1) << "truncates";
    // After 0 is set at part 4, index 2, a read there answers 0.
    EXPECT_EQ(YFuncGetDeclPart(plain, 4, 2, nullptr, nullptr), 0);
    EXPECT_EQ(YFuncSetDeclPart(plain, 1, 0, 2, 0, nullptr), 1) << "now a callback";
    EXPECT_EQ(YFuncSetDeclPart(plain, 5, 3, 1, 0, nullptr), 1);
    EXPECT_EQ(YFuncGetDeclPart(plain, 5, 3, nullptr, nullptr), 1);
    EXPECT_EQ(YFuncGetDeclPart(plain, 5, 2, nullptr, nullptr), 0);
    // The value 9 is refused and the earlier value 2 stays, as the next read shows.
    EXPECT_EQ(YFuncSetDeclPart(plain, 1, 0, 9, 0, nullptr), 0);
    EXPECT_EQ(YFuncGetDeclPart(plain, 1, 0, nullptr, nullptr), 2);
    // This combination throws Terminated instead of returning an error code.
    EXPECT_THROW(YFuncSetDeclPart(plain, 3, 0, DT_integer, 0, nullptr), Terminated)
        << "a plain function's part of a callback";
}

// Updates of a realized object wait until they are handed over in one call per object; an
// update of another object hands the waiting ones over first.
TEST_F(FuncBindTest, WindowSystemUpdatesWaitForTheirObject) {
    PK_ID a = Read("module A\n", YPARSE_MODULE), b = Read("module B\n", YPARSE_MODULE);
    auto realize = [](PK_ID id, bool on) {
        YObjectLockGuard lock(id);
        // The realized bit lives in the wsi flags of the object's header and is changed while the
        // object is locked.
        auto* flags = static_cast<uint32_t*>(YHeader(lock.object())->wsi);
        *flags = on ? *flags | YWSI_REALIZED : *flags & ~uint32_t{YWSI_REALIZED};
    };
    YObjectLockGuard lockA(a), lockB(b);
    // Before the object is realized, queuing is refused with 0.
    EXPECT_EQ(YWsiQueueUpdate(lockA.object(), YA_visible, 0, 0), 0) << "not realized";
    realize(a, true);
    realize(b, true);
    YiHeadlessCalls().clear();
    EXPECT_EQ(YWsiQueueUpdate(lockA.object(), YA_visible, 0, 0), 1);
    // Each update queued for A answers the number now waiting, first 1 and then 2, and nothing has
    // reached the headless layer yet.
    EXPECT_EQ(YWsiQueueUpdate(lockA.object(), YA_sensitive, 0, 0), 2);
    EXPECT_TRUE(YiHeadlessCalls().empty());
    // Queuing for B first hands A's two waiting updates over in a single call, and B's count then
    // starts at 1.
    EXPECT_EQ(YWsiQueueUpdate(lockB.object(), YA_visible, 0, 0), 1) << "after A's run";
    ASSERT_EQ(YiHeadlessCalls().size(), 1u);
    EXPECT_EQ(YiHeadlessCalls()[0].id, a);
    EXPECT_EQ(YiHeadlessCalls()[0].count, 2);
    // Flushing hands B's waiting update over as a second call.
    YWsiFlushUpdates();
    ASSERT_EQ(YiHeadlessCalls().size(), 2u);
    EXPECT_EQ(YiHeadlessCalls()[1].id, b);
    EXPECT_EQ(Log(), "") << "every update done";
    // The realized bits are cleared again before the test ends.
    realize(a, false);
    realize(b, false);
}
} // namespace
