// The builtin functions of rules, called from rules read from script text: each gives its
// value or its message; the count and the argument types are checked before a handler runs;
// traced builtins open and close a trace level; the dialog, file and ini builtins act on
// loaded dialogs and files in a temporary folder.
#include <string>
#include <vector>

#include "file/inifile.h"
#include "interpfix.h"
#include "rule/event/event.h"
#include "wsiheadless/headless.h"

namespace {

// The value ("$V") of an expression or the first message its call reported.
class BuiltinTest : public InterpTest {
  protected:
    void SetUp() override {
        InterpTest::SetUp();
        YiHeadlessReset();
        YEventLoopReset();
    }
    void TearDown() override {
        for (PK_ID id : made_)
            if (YObjectIsLive(id)) YEventStopDialog(id, 0);
        YEventLoop(0);
        YEventLoopReset();
        YiHeadlessReset();
        YIniRelease();
        InterpTest::TearDown();
    }
    std::string ValueOrMessage(const std::string& expression) {
        const size_t before = Log().size();
        const std::string got = Eval(expression);
        return got == "failed" ? FirstError(Log().substr(before)) : got;
    }
    // Runs `rule anyvalue E(object X)` with the body and X given; the value or the message.
    std::string WithObject(const std::string& body, PK_ID x) {
        std::vector<PK_ID> rules = Rules("rule anyvalue E(object X)\n{\n    " + body + "\n}\n");
        if (rules.empty()) return "not read: " + ErrWin();
        const size_t before = Log().size();
        const std::string got = Call(rules[0], {YValueId(x, YObjectDatatype(x))});
        return got == "failed" ? FirstError(Log().substr(before)) : got;
    }
};

TEST_F(BuiltinTest, StringBuiltinsGiveTheirValues) {
    const struct {
        const char* expression;
        const char* value; // "$V" of the result, or the message
    } cases[] = {
        {"length(\"abc\")", "3"},
        {"length(S + \"\")", "2"},
        {"itoa(-2147483647 - 1)", "\"-2147483648\""},
        {"itoa(I * 2)", "\"10\""},
        {"atoi(\" - 12 \")", "-12"},
        {"atoi(\"+7\")", "7"},
        {"atoi(\"-2147483648\")", "-2147483648"},
        {"atoi(\"4294967297\")", "1"}, // wraps around
        {"atoi(\"12a\")", "cannot convert to integer"},
        {"atoi(\"\")", "cannot convert to integer"},
        {"atoi(\" - \")", "cannot convert to integer"},
        {"atoi(\"1 2\")", "cannot convert to integer"},
        {"toupper(\"abZ\xe9\")", "\"ABZ\\351\""}, // bytes above 127 stay
        {"tolower(\"AbZ\xc9\")", "\"abz\\311\""},
        {"trimstr(\"  a b  \", true, false)", "\"a b  \""},
        {"trimstr(\"  a b  \", false, true)", "\"  a b\""},
        {"trimstr(\"  a b  \", true, true)", "\"a b\""},
        {"trimstr(\"   \", true, true)", "\"\""},
        {"strcmp(\"abc\", \"ABD\", true)", "-1"},
        {"strcmp(\"abc\", \"ABD\")", "1"},
        {"strcmp(\"abcx\", \"abcy\", 3)", "0"},
        {"strcmp(\"abcx\", \"abcy\", 0)", "-1"},
        {"strcmp(\"ABCx\", \"abcy\", 3, true)", "0"},
        {"strcmp(\"b\", \"a\")", "1"},
        {"strcmp(\"a\", \"b\", \"x\")", "bad type of parameter 3"},
        {"strcmp(\"a\", \"b\", true, true)", "bad type of parameter 3"},
        {"strcmp(\"a\", \"b\", 1, 2)", "bad type of parameter 4"},
        {"substring(\"abcdef\", 2)", "\"bcdef\""},
        {"substring(\"abcdef\", 2, 10)", "\"bcdef\""},
        {"substring(\"abcdef\", 2, 0)", "\"\""},
        {"substring(\"abcdef\", 0, 2)", "\"\""},
        {"substring(\"abc\", 4)", "\"\""},
        {"substring(\"abcdef\", 2, -5)", "\"ba\""},
        {"substring(\"abcdef\", 4, -3)", "\"dcb\""},
        {"substring(\"abcdef\", 6, -2147483647 - 1)", "\"fedcba\""},
        {"stringpos(\"abcabc\", \"c\", 4)", "6"},
        {"stringpos(\"abcabc\", \"c\")", "3"},
        {"stringpos(\"abcabc\", \"c\", 0)", "3"},
        {"stringpos(\"abc\", \"x\")", "0"},
        {"stringpos(\"ab\", \"a\", 3)", "0"},
        {"stringpos(\"ab\", \"a\", -1)", "0"},
        {"sprintf(\"%d-%s|%5d\", 5, \"x\", I)", "\"5-x|    5\""},
        {"sprintf(\"no values\")", "\"no values\""},
        {"applyformat(\"%d\", \"1\")", "cannot format string"},
        {"applyformat(\"=(999) 999\", \"123456\")", "\"(123) 456\""},
        {"applyformat(\"S\", \"abc\")", "\"***\""},
        {"applyformat(\"%5d\", \"-42\")", "\"-   42\""},
        {"applyformat(\"abc\", \"1\")", "cannot format string"},
        {"applyformat(1, \"1\")", "bad type of parameter 1"},
        {"applyformat(\"%d\", 1)", "bad type of parameter 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOrMessage(c.expression), c.value) << c.expression;
}

// A format that asks for more values than given is reported, and the rule goes on with the
// text written so far.
TEST_F(BuiltinTest, ABadFormatIsReportedAndTheRuleGoesOn) {
    const size_t before = Log().size();
    EXPECT_EQ(Eval("sprintf(\"%d and %d\", 1) + \"!\""), "\"1 and !\"");
    EXPECT_EQ(FirstError(Log().substr(before)), "format string error");
}

// sprintf's text lives in the call's arena: a loop making far more text than the arena
// holds runs through (and nothing is left behind for the leak check).
TEST_F(BuiltinTest, SprintfTextIsReleasedWithItsStatement) {
    EXPECT_EQ(Run("rule anyvalue E()\n{\n    variable integer N;\n    variable integer L;\n"
                  "    for N := 1 to 5000 do L := length(sprintf(\"%s %s\", "
                  "\"0123456789\", \"0123456789\")); endfor\n    return L;\n}\n"),
              "21");
}

TEST_F(BuiltinTest, ValueAndObjectBuiltins) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"typeof(this)", "object"},
        {"typeof(W.B)", "object"},
        {"typeof([1, 2])", "index"},
        {"typeof(I)", "integer"},
        {"typeof(integer)", "datatype"},
        {"first([3, -1])", "3"},
        {"second([3, -1])", "65535"},
        {"inherited()", "false"},
        {"getvalue(this, .self)", "window D.W"},
        {"getvalue(null, .self)", "invalid object"},
        {"create(pushbutton, W)", "pushbutton D.W.PUSHBUTTON:[1]"},
        {"create(1, W)", "null"},
        {"create(pushbutton, W, 4)", "null"},
        {"destroy(null)", "false"},
        {"querybox(null)", "bad value"},
        {"sendevent(null, 1)", "false"},
        {"execute(\"prog\", \"a b\", true, exeshell, hidewindow)", "false"}, // not started
        {"execute(\"prog\", this, 1, 2)", "false"},
        {"execute(\"prog\", true, 1)", "bad type of parameter 3"},
        {"execute(\"prog\", hidewindow, exeshell)", "bad type of parameter 3"},
        {"execute(\"prog\", this)", "bad argcount"},
        {"execute(\"prog\", this, 1, 2, 3)", "bad type of parameter 5"},
        {"parsepath(\"W.B\")", "pushbutton D.W.B"},  // from the rule's dialog
        {"parsepath(\"B\", W)", "pushbutton D.W.B"}, // from a start object
        {"parsepath(\"W.Nothing\")", "null"},
        {"parsepath(\"W.B[70000]\")", "null"}, // never wraps to another index
        {"parsepath(\"W:B\")", "null"},
        {"copy()", "unsupported builtin function"},
        {"eval()", "unsupported builtin function"},
        {"clone()", "unsupported builtin function"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOrMessage(c.expression), c.value) << c.expression;
}

// A query box answers with the button that closed it.
TEST_F(BuiltinTest, QueryBoxAnswersWithAButton) {
    const PK_ID q = Parse("dialog Q\nmessagebox M\n{\n}\n");
    ASSERT_NE(q, 0u) << ErrWin();
    YiHeadlessConfig().queryBox = 36;
    EXPECT_EQ(WithObject("return querybox(X);", Find(q, "M")), "button_yes");
    EXPECT_EQ(WithObject("return querybox(X);", Find(dialog_, "W.B")), "nobutton"); // not shown
}

// Strings a builtin makes go into the call's arena; one that does not fit is refused.
TEST_F(BuiltinTest, ABuiltinStringThatDoesNotFitIsRefused) {
    const size_t before = Log().size();
    EXPECT_EQ(Run("rule anyvalue E()\n{\n    variable string S := \"0123456789\";\n"
                  "    variable integer N;\n    for N := 1 to 11 do S := S + S; endfor\n"
                  "    return length(toupper(S));\n}\n"),
              "failed");
    EXPECT_EQ(FirstError(Log().substr(before)), "string buffers exhausted");
    // sprintf stops as soon as its text outgrows the arena (widths reach 65535).
    EXPECT_EQ(ValueOrMessage("sprintf(\"%*d%*d\", 30000, 1, 30000, 2)"),
              "string buffers exhausted");
    EXPECT_EQ(ValueOrMessage("length(sprintf(\"%*d\", 30000, 1))"), "30000");
}

// create reports what it refuses and goes on with the null object.
TEST_F(BuiltinTest, CreateReportsAndGoesOn) {
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"create(1, W)", "bad type of parameter 1"},
        {"create(pushbutton, W, 4)", "value out of range"},
        {"create(pushbutton, W, true, 1)", "bad type of parameter 3"},
        {"create(pushbutton, W, W.B)", "not a dialog or module"},
        {"create(pushbutton, W, \"x\")", "not a dialog or module"},
        {"create(pushbutton, W, 1, [1, 2])", "bad type of parameter 4"},
        {"create(W.B, W)", "cannot create object"},
        {"create(null, W)", "cannot create object without class or model"},
    };
    for (const auto& c : cases) {
        const size_t before = Log().size();
        EXPECT_EQ(Eval(std::string(c.expression) + " = null"), "true") << c.expression;
        EXPECT_EQ(FirstError(Log().substr(before)), c.message) << c.expression;
    }
    // a null parent is the rule's dialog; scope 1 makes a default
    EXPECT_EQ(ValueOrMessage("create(pushbutton, null, 1, true)"),
              "default pushbutton D.PUSHBUTTON");
}

TEST_F(BuiltinTest, DestroyDeletesTheObject) {
    std::vector<PK_ID> rules = Rules("rule anyvalue E()\n{\n    return destroy(W.B);\n}\n");
    ASSERT_EQ(rules.size(), 1u) << ErrWin();
    const PK_ID b = Find(dialog_, "W.B");
    EXPECT_EQ(Call(rules[0]), "true");
    EXPECT_TRUE(!YObjectIsLive(b) || YObjectIsDying(b));
}

// getvalue and setvalue go through the object store; setinherit resets; the index forms
// and the send-event flag are told apart by their datatypes.
TEST_F(BuiltinTest, AttributesByValue) {
    selfPath_ = "G";
    const struct {
        const char* body;
        const char* value;
    } cases[] = {
        {"return setvalue(this, .value, 9) and getvalue(this, .value) = 9;", "true"},
        {"setvalue(this, .value, 3, false); return this.value;", "3"},
        {"return setvalue(this, .visible, true);", "cannot set value"},
        {"return setvalue(this, .value, 3, 1, \"x\");", "bad type of parameter 5"},
        {"return setvalue(this, .value, 3, 1, 2, 3);", "bad type of parameter 6"},
        {"return setvalue(null, .value, 3);", "invalid object"},
        {"return getvalue(this, .visible);", "cannot get attribute"},
        {"return getvalue(this, .value, \"a\", 1);", "bad type of parameter 4"},
        {"return getvalue(this, .self);", "variable D.G"},
        {"setinherit(this, .value, 1, 2, 3); return 1;", "bad type of parameter 5"},
        {"setinherit(this, .visible); return 1;", "cannot reset value"},
        {"return setvalue(this, null, 1);", "cannot set value"},
    };
    for (const auto& c : cases) {
        const size_t before = Log().size();
        const std::string got = Run("rule anyvalue E()\n{\n    " + std::string(c.body) + "\n}\n");
        EXPECT_EQ(got == "failed" ? FirstError(Log().substr(before)) : got, c.value) << c.body;
    }
}

// The count and the argument types are held against the signature before the handler runs:
// a refused beep makes no sound.
TEST_F(BuiltinTest, CountAndTypesAreCheckedBeforeTheHandler) {
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"length(\"a\", \"b\")", "bad argcount"},
        {"length(1)", "bad type of parameter 1"},
        {"beep(1, 2, 3, 4)", "bad argcount"},
        {"beep(1, \"2\")", "bad type of parameter 2"},
        {"writeini(\"a\", \"b\", \"c\")", "bad argcount"},
        {"setvalue(this, 1, 2)", "bad type of parameter 2"},
        {"save(1)", "bad type of parameter 1"},
        {"first(1)", "bad type of parameter 1"},
        {"readini(\"a\", \"b\", \"c\", 1)", "bad type of parameter 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOrMessage(c.expression), c.message) << c.expression;
    EXPECT_TRUE(YiHeadlessBeeps().empty());
}

// A traced builtin writes its arguments when called (BC) and its result when done (BR);
// an untraced one writes nothing.
TEST_F(BuiltinTest, TracedBuiltinsShowArgumentsAndResult) {
    CaptureTrace();
    EXPECT_EQ(Eval("substring(S, 2, length(\"xyz\"))"), "\"b\"");
    const std::string trace = Trace();
    EXPECT_NE(trace.find("substring (\"ab\", 2, 3)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("substring = \"b\""), std::string::npos) << trace;
    EXPECT_EQ(trace.find("length"), std::string::npos) << trace;
}

// beep: a code alone, or a volume with duration and frequency, for the dialog of the object
// the rule runs for; each range is checked.
TEST_F(BuiltinTest, BeepMakesItsSoundForTheDialog) {
    EXPECT_EQ(Eval("beep(beep_question)"), "nothing");
    const PK_ID first = dialog_; // each Eval reads a dialog of its own
    EXPECT_EQ(Eval("beep(-5, 100, 440)"), "nothing");
    EXPECT_EQ(Eval("beep()"), "nothing");
    ASSERT_EQ(YiHeadlessBeeps().size(), 3u);
    const YiHeadlessBeep& code = YiHeadlessBeeps()[0];
    EXPECT_EQ(code.dialog, first);
    EXPECT_EQ(code.code, 203);
    EXPECT_EQ(code.volume, 0);
    const YiHeadlessBeep& tone = YiHeadlessBeeps()[1];
    EXPECT_EQ(tone.code, 0);
    EXPECT_EQ(tone.volume, -5);
    EXPECT_EQ(tone.duration, 100);
    EXPECT_EQ(tone.frequency, 440);
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"beep(beep_ok, 1)", "bad argcount"},
        {"beep(button_ok)", "bad value for beep code"},
        {"beep(101)", "volume must be in [-100..100]"},
        {"beep(-101)", "volume must be in [-100..100]"},
        {"beep(0, 60001)", "duration must be in [0..60000]"},
        {"beep(0, -1)", "duration must be in [0..60000]"},
        {"beep(0, 0, 20001)", "frequency must be in [0..20000]"},
        {"beep(\"x\")", "bad type of parameter 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOrMessage(c.expression), c.message) << c.expression;
    EXPECT_EQ(YiHeadlessBeeps().size(), 3u);
}

const char* const kCountingDialog = "dialog E\nvariable integer Started := 0;\nwindow V\n{\n}\n"
                                    "on dialog start\n{\n    Started := Started + 1;\n}\n";

int startEventsSeen(PK_ID dialog) {
    YValue v;
    const PK_ID var =
        YObjectFindChild(dialog, YLabelLookup(dialog, "Started"), 0, 0, 0, nullptr, 0, 0);
    if (!var || !YObjectGetValue(var, YA_value, nullptr, nullptr, &v, 0)) return -1;
    return v.v.i;
}

// run starts a dialog; with its flag set the start event is not delivered. stop asks for
// the stop, exit stops every dialog.
TEST_F(BuiltinTest, RunStopAndExit) {
    const PK_ID e = Parse(kCountingDialog);
    ASSERT_NE(e, 0u) << ErrWin();
    EXPECT_EQ(WithObject("run(X, true); return 1;", e), "1");
    EXPECT_EQ(YEventRunningDialogs(), 1);
    EXPECT_EQ(startEventsSeen(e), 0) << "no start event";
    EXPECT_EQ(WithObject("stop(X); return 1;", e), "1");
    EXPECT_EQ(YEventPendingStops(), 1);
    YEventLoop(0);
    EXPECT_EQ(YEventRunningDialogs(), 0);

    EXPECT_EQ(WithObject("run(X); return 1;", e), "1");
    EXPECT_EQ(startEventsSeen(e), 1) << "the start event came";
    EXPECT_EQ(WithObject("exit(false); return 1;", e), "1");
    EXPECT_EQ(YEventPendingStops(), 0);
    EXPECT_EQ(WithObject("exit(); return 1;", e), "1");
    EXPECT_EQ(YEventPendingStops(), 1);
    YEventLoop(0);
    EXPECT_EQ(YEventRunningDialogs(), 0);

    const struct {
        const char* body;
        const char* value;
    } cases[] = {
        {"run(null); return 1;", "invalid object"},
        {"run(W); return 1;", "window D.W is not a dialog"},
        {"stop(true, true); return 1;", "bad argcount"},
        {"stop(5); return 1;", "bad type of parameter 1"},
        {"stop(X, 1); return 1;", "bad type of parameter 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithObject(c.body, e), c.value) << c.body;
}

// sendevent queues an external event (its strings copied) for a live object.
TEST_F(BuiltinTest, SendEventQueuesAnExternalEvent) {
    const PK_ID e = Parse(kCountingDialog);
    ASSERT_NE(e, 0u) << ErrWin();
    ASSERT_EQ(YEventStartDialog(e), 1);
    EXPECT_EQ(WithObject("return sendevent(X, 1, sprintf(\"a%d\", 1), 2);", e), "true");
    EXPECT_EQ(WithObject("return sendevent(null, 1);", e), "false");
}

// save writes script text, dump a binary dialog file, debug its listings; a child that is
// not saveable, a dump that cannot be written and a dead object are refused.
TEST_F(BuiltinTest, SaveDumpAndDebugWriteFiles) {
    TempDir dir;
    const PK_ID e = Parse(kCountingDialog);
    ASSERT_NE(e, 0u) << ErrWin();
    const std::string q = "\"" + dir.path() + "/";
    EXPECT_EQ(WithObject("return save(X, " + q + "e.txt\");", e), "true");
    EXPECT_NE(dir.read("e.txt").find("dialog E"), std::string::npos) << dir.read("e.txt");
    // The calling rule's dialog is dumped although the rule runs (its code is not written).
    EXPECT_EQ(WithObject("return dump(" + q + "d.bin\");", e), "true");
    EXPECT_GT(dir.read("d.bin").size(), 100u);
    EXPECT_EQ(WithObject("return dump(" + q + "no/such/dir.bin\");", e), "cannot write dump file");
    EXPECT_EQ(WithObject("return save(null);", e), "invalid object");

    EXPECT_EQ(WithObject("return debug(" + q + "labels.txt\", .label, X);", e), "false");
    EXPECT_NE(dir.read("labels.txt").find("Started"), std::string::npos);
    EXPECT_EQ(WithObject("return debug(" + q + "texts.txt\", .text, X);", e), "false");
    EXPECT_NE(dir.read("texts.txt").find("module text dump"), std::string::npos);
    EXPECT_EQ(WithObject("return debug(" + q + "rules.txt\", .rule, X);", e), "false");
    EXPECT_NE(dir.read("rules.txt").find("constants:"), std::string::npos) << dir.read("rules.txt");
    EXPECT_EQ(WithObject("return debug(" + q + "stats.txt\", .module, null);", e), "false");
    EXPECT_NE(dir.read("stats.txt").find("Used modules:"), std::string::npos);
    EXPECT_EQ(WithObject("return debug(" + q + "none.txt\", .visible, X);", e), "false");
    EXPECT_EQ(dir.read("none.txt"), "");
}

// load reads a dialog file; a file that cannot be read gives the null object.
TEST_F(BuiltinTest, LoadReadsADialogFile) {
    TempDir dir;
    dir.write("l.dlg", "dialog L\nwindow V\n{\n}\n");
    const std::string got = ValueOrMessage("load(\"" + dir.file("l.dlg") + "\")");
    EXPECT_EQ(got, "dialog L");
    for (PK_ID id : {YIdMake(1, 1), YIdMake(2, 1), YIdMake(3, 1)})
        if (YObjectIsLive(id) && Show(YValueId(id, YObjectDatatype(id))) == "dialog L")
            made_.push_back(id);
    EXPECT_EQ(ValueOrMessage("load(\"" + dir.file("none.dlg") + "\")"), "null");
    EXPECT_EQ(ValueOrMessage("load(1)"), "bad type of parameter 1");
}

// readini reads typed entries; writing and flushing are refused.
TEST_F(BuiltinTest, IniBuiltins) {
    TempDir dir;
    dir.write("a.ini", "[S]\nword=hello\nnumber=42\nflag=true\n");
    const std::string file = "\"" + dir.file("a.ini") + "\"";
    const struct {
        std::string expression;
        const char* value;
    } cases[] = {
        {"readini(" + file + ", \"S\", \"word\")", "\"hello\""},
        {"readini(" + file + ", \"s\", \"NUMBER\", integer)", "42"},
        {"readini(" + file + ", \"S\", \"flag\", boolean)", "true"},
        {"readini(" + file + ", \"S\", \"word\", integer)", "cannot read inifile entry"},
        {"readini(" + file + ", \"S\", \"missing\")", "cannot read inifile entry"},
        {"writeini(" + file + ", \"S\", \"word\", 1)", "cannot write inifile entry"},
        {"flushini(" + file + ")", "cannot flush inifile"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOrMessage(c.expression), c.value) << c.expression;
}

} // namespace
namespace {

// A window W made from a model M with the user attribute Count (3), and a variable G.
class InheritedMarkTest : public InterpTest {
  protected:
    std::string RunInW(const std::string& body) {
        const PK_ID d = Parse("dialog D\nvariable integer G := 7;\nmodel window M\n{\n"
                              "    integer Count := 3;\n}\nM W\n{\n    rule anyvalue E()\n    {\n"
                              "        variable integer I;\n        " +
                              body + "\n    }\n}\n");
        if (!d) return "not read: " + ErrWin();
        dialog_ = d;
        const std::vector<PK_ID> rules = listOf(Find(d, "W"), YA_NamedRuleVec);
        if (rules.empty()) return "no rule";
        const size_t before = Log().size();
        const std::string got = Call(rules[0]);
        return got == "failed" ? FirstError(Log().substr(before)) : got;
    }
};

// getvalue leaves the inherited mark of the value it read, and so does the interpreter's own
// attribute read; setvalue and setinherit change what the next read finds.
TEST_F(InheritedMarkTest, InheritedTellsWhereTheLastValueCameFrom) {
    const struct {
        const char* body;
        const char* value;
    } cases[] = {
        {"I := getvalue(this, .Count); return inherited();", "true"},
        {"return getvalue(this, .Count);", "3"},
        {"setvalue(this, .Count, 5); I := getvalue(this, .Count); return inherited();", "false"},
        {"setvalue(this, .Count, 5, false); return getvalue(this, .Count);", "5"},
        {"setvalue(this, .Count, 5); setinherit(this, .Count); I := getvalue(this, .Count); "
         "return inherited() and I = 3;",
         "true"},
        {"I := getvalue(this, .Count); return getvalue(this, .self) = this and not inherited();",
         "true"},
    };
    selfPath_ = "W";
    for (const auto& c : cases) EXPECT_EQ(RunInW(c.body), c.value) << c.body;
    // the interpreter's read of a value of its own clears the mark
    selfPath_ = "G";
    EXPECT_EQ(RunInW("I := getvalue(W, .Count); return inherited();"), "true");
    EXPECT_EQ(RunInW("I := getvalue(W, .Count); I := this.value; return inherited();"), "false");
}

} // namespace
