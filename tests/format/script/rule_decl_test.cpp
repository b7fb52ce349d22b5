// Declarations of functions and rules: the function descriptor, simulated functions and
// their body rules, named rules and method bodies, event rules with their sources, events
// and passes, the marks of local and external rules, and every diagnostic of them.
#include "../rule_fixture.h"

#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"

namespace {
// Adds helpers that read back what a load made: a function's descriptor, a flag attribute, the
// body rule of a simulated function and the event list of a rule.
class RuleDeclTest : public RuleParseTest {
  protected:
    // Each script is loaded after "dialog D" with a window W (user attribute M, button B),
    // unless it starts with "module" (then it is a module file of its own).
    void Check(std::initializer_list<DiagCase> cases) {
        // The cases below refer to W, W.M and W.B from this prefix, for example "on W.M changed".
        // Renaming anything here changes what those cases resolve.
        CheckDiags("dialog D\nwindow W { integer M; pushbutton B { } }\n", cases);
    }
    // If the lookup fails, EXPECT_EQ records a non-fatal failure tagged with the function's name,
    // and the test goes on with whatever the descriptor holds.
    YFuncDecl Decl(PK_ID d, const char* name) {
        YFuncDecl decl;
        EXPECT_EQ(YFuncGetDecl(Find(d, name), &decl), 1) << name;
        return decl;
    }
    // Any nonzero integer in the attribute counts as set.
    bool Flag(PK_ID rule, PK_Attribute attr) { return Get(rule, attr).v.i != 0; }
    // Lock and unlock are paired around the single field read. Only the rule id leaves this
    // helper, never the locked pointer.
    PK_ID SimRule(PK_ID function) {
        void* object = YObjectLock(function);
        PK_ID rule = static_cast<YFuncObject*>(object)->func.simrule;
        YObjectUnlock(function, object);
        return rule;
    }
    // Reads the event list through YRuleOf while the rule is locked.
    const YRuleEvents* Events(PK_ID rule) {
        void* object = YObjectLock(rule);
        const YRuleEvents* list = YRuleOf(object)->rule.events;
        YObjectUnlock(rule, object);
        return list;
    }
};
} // namespace

// One load declares seven functions with different language and kind keywords. F also covers
// parameter forms: A input gives direction 1, B output gives 2, and both "input output" and
// "output input" give 3, so the order of the two keywords does not matter. The unnamed third
// parameter keeps name 0.
TEST_F(RuleDeclTest, FunctionDescriptors) {
    PK_ID d = Parse("dialog D\n"
                    "function c integer F(integer A input, string[4] B output, integer input "
                    "output, anyvalue output input) alias \"f_\";\n"
                    "function pascal callback Cb() for select, noevent, key;\n"
                    "function fortran canvasfunc Cv();\n"
                    "function cobol cancel formatfunc Fm();\n"
                    "function cobol contentfunc Ct();\n"
                    "function spinfunc Sp();\n"
                    "function Plain();\n");
    ASSERT_NE(d, 0u) << ErrWin();
    YFuncDecl f = Decl(d, "F");
    EXPECT_EQ(f.language, 2);
    EXPECT_EQ(f.kind, 1);
    EXPECT_EQ(f.result, DT_integer);
    EXPECT_STREQ(f.alias, "f_");
    ASSERT_EQ(f.count, 4);
    EXPECT_STREQ(YLabelName(f.params[0].name), "A");
    EXPECT_EQ(f.params[0].direction, 1);
    EXPECT_EQ(f.params[1].datatype, DT_string);
    EXPECT_EQ(f.params[1].size, 4);
    EXPECT_EQ(f.params[1].direction, 2);
    EXPECT_EQ(f.params[2].name, 0u);
    EXPECT_EQ(f.params[2].direction, 3);
    EXPECT_EQ(f.params[3].direction, 3);
    YFuncDecl cb = Decl(d, "Cb");
    EXPECT_EQ(cb.language, 3);
    EXPECT_EQ(cb.kind, 2);
    EXPECT_EQ(cb.events, (1u << 10) | (1u << 13)) << "select and key; noevent adds nothing";
    // Each row is the expected language and kind for the name at the same index. For example, Cv,
    // declared fortran canvasfunc, expects 4 and 3. Sp and Plain have no language keyword and both
    // expect language 1.
    const int kinds[][3] = {{4, 3}, {6, 4}, {5, 5}, {1, 6}, {1, 1}};
    const char* names[] = {"Cv", "Fm", "Ct", "Sp", "Plain"};
    for (int k = 0; k < 5; ++k) {
        YFuncDecl g = Decl(d, names[k]);
        EXPECT_EQ(g.language, kinds[k][0]) << names[k];
        EXPECT_EQ(g.kind, kinds[k][1]) << names[k];
    }
    // A function declared without a result type gets DT_void.
    EXPECT_EQ(Decl(d, "Plain").result, DT_void);
}

// The ninth parameter is dropped while the first eight keep their order, so params[7] is H. The
// load itself still succeeds.
TEST_F(RuleDeclTest, NineParametersKeepEight) {
    PK_ID d = Parse("dialog D\nfunction F(integer A, integer B, integer C, integer D, integer "
                    "E, integer F, integer G, integer H, integer I);\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(Decl(d, "F").count, 8);
    EXPECT_STREQ(YLabelName(Decl(d, "F").params[7].name), "H");
    std::string said = ErrWin();
    size_t at = said.find("Too many arguments to function");
    EXPECT_NE(at, std::string::npos) << said;
    // Searching again from just past the first hit proves the message is reported exactly once,
    // not once for each extra parameter.
    EXPECT_EQ(said.find("Too many arguments to function", at + 1), std::string::npos);
}

// Record names resolve when the load finishes: a record gives a record parameter, another
// object an object parameter named by its label; a name that is not found fails the load.
TEST_F(RuleDeclTest, RecordParametersResolveWhenTheLoadFinishes) {
    // Rec is a pushbutton, not a record, so the parameter becomes DT_instance with record 0 and
    // takes its name from the label.
    PK_ID d = Parse("dialog D\nwindow Lib { pushbutton Rec { } }\n"
                    "function F(record Lib.Rec input);\n");
    ASSERT_NE(d, 0u) << ErrWin();
    YFuncDecl f = Decl(d, "F");
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(f.params[0].datatype, DT_instance);
    EXPECT_EQ(f.params[0].record, 0u);
    EXPECT_STREQ(YLabelName(f.params[0].name), "Rec");
    // Without window Lib the label cannot be resolved when the load finishes, so Parse returns 0.
    EXPECT_EQ(Parse("dialog D\nfunction F(record Lib.Rec input);\n"), 0u);
    EXPECT_NE(ErrWin().find("cannot resolve label 'Lib'"), std::string::npos) << ErrWin();
}

// Each simulated function gets a body rule whose type follows the function's result: Twice gives
// DT_integer. A callback declared without a result gives DT_boolean.
TEST_F(RuleDeclTest, SimulatedFunctionsGetABodyRule) {
    PK_ID d = Parse("dialog D\nfunction integer Twice(integer X) { return X * 2; }\n"
                    "function callback Cb() for select { print 1; }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID twice = SimRule(Find(d, "Twice"));
    ASSERT_NE(twice, 0u);
    EXPECT_EQ(Get(twice, YA_type).v.i, DT_integer);
    // Bodies print in prefix form, so X * 2 reads (* X 2).
    EXPECT_EQ(Body(twice), "return (* X 2)");
    Tree t = TreeOf(twice);
    YRuleDecl decl;
    // The first declaration in the body rule's tree is the function parameter X, stored as a
    // YN_PARAM node.
    ASSERT_TRUE(YRuleDeclAt(t.get(), t.tree.decl, &decl));
    EXPECT_EQ(decl.kind, YN_PARAM);
    EXPECT_STREQ(YLabelName(decl.label), "X");
    PK_ID cb = SimRule(Find(d, "Cb"));
    ASSERT_NE(cb, 0u);
    EXPECT_EQ(Get(cb, YA_type).v.i, DT_boolean);
    EXPECT_EQ(Body(cb), "print 1");
}

// A rule at top level is not local. Rules inside W are local, and Declared, which has no body, is
// also external. The body of B's Method is written at top level as W.B:Method but is attached to
// the rule declared in B.
TEST_F(RuleDeclTest, NamedRulesAndTheirMarks) {
    PK_ID d = Parse("dialog D\nrule integer Top(integer A) reposid(\"T-1\") { return A; }\n"
                    "window W {\n pushbutton B { rule boolean Method(integer P); }\n"
                    " rule Inner { }\n rule Declared;\n}\n"
                    "rule boolean W.B:Method(integer P) { return P > 0; }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID top = NamedRule(d, "Top");
    EXPECT_EQ(Get(top, YA_type).v.i, DT_integer);
    EXPECT_FALSE(Flag(top, YA_local));
    EXPECT_EQ(GetString(top, YA_repos_id), "T-1") << "and the rule goes cleanly with it";
    PK_ID inner = NamedRule(Find(d, "W"), "Inner");
    EXPECT_TRUE(Flag(inner, YA_local));
    EXPECT_FALSE(Flag(inner, YA_external));
    PK_ID declared = NamedRule(Find(d, "W"), "Declared");
    EXPECT_TRUE(Flag(declared, YA_local));
    EXPECT_TRUE(Flag(declared, YA_external)) << "no body";
    PK_ID method = NamedRule(Find(d, "W.B"), "Method");
    EXPECT_EQ(Body(method), "return (> P 0)");
    EXPECT_TRUE(Flag(method, YA_external)) << "defined away from its object";
}

TEST_F(RuleDeclTest, EventRulesAndTheirSources) {
    PK_ID d = Parse("dialog D\non dialog start { }\non module finish;\n"
                    "window W { integer M; pushbutton B { }\n"
                    " on select, activate, .M changed after { }\n"
                    " on .visible changed before { }\n"
                    " on key W.B, extevent 5, extevent \"x\" { }\n"
                    " on W.B select { }\n}\n"
                    "on W.M changed { }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_NE(EventRule(d, 0), 0u);
    EXPECT_NE(EventRule(d, 1), 0u);
    PK_ID w = Find(d, "W"), b = Find(d, "W.B");
    PK_ID first = EventRule(w, 0);
    const YRuleEvents* list = Events(first);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(list->mask, (1u << 10) | (1u << 1) | 1u);
    EXPECT_EQ(list->flags, uint32_t{YREV_AFTER});
    EXPECT_EQ(list->entries[2].arg.type, DT_attribute);
    EXPECT_STREQ(YLabelName(list->entries[2].arg.v.u), "M");
    EXPECT_TRUE(Flag(first, YA_local)) << "made under the current object";
    EXPECT_EQ(Events(EventRule(w, 1))->flags, uint32_t{YREV_BEFORE});
    // The predefined attribute .visible is stored as the attribute code YA_visible rather than as
    // a label, unlike the user attribute M.
    EXPECT_EQ(Events(EventRule(w, 1))->entries[0].arg.v.u, uint32_t{YA_visible});
    // Each source keeps its own argument type: W.B becomes an object id, extevent 5 an integer and
    // extevent "x" a string.
    const YRuleEvents* keys = Events(EventRule(w, 2));
    ASSERT_EQ(keys->count, 3);
    EXPECT_EQ(keys->entries[0].arg.v.id, b);
    EXPECT_EQ(keys->entries[1].arg.v.i, 5);
    EXPECT_STREQ(keys->entries[2].arg.v.s, "x");
    PK_ID onB = EventRule(b, 0);
    ASSERT_NE(onB, 0u) << "a rule of the path source is the source's";
    EXPECT_FALSE(Flag(onB, YA_local));
    // "on W.B select" went to B, so W holds only three rules of its own. The top-level "on W.M
    // changed" therefore lands at index 3 of W.
    PK_ID changed = EventRule(w, 3);
    ASSERT_NE(changed, 0u) << "the attribute path form belongs to the object";
    EXPECT_STREQ(YLabelName(Events(changed)->entries[0].arg.v.u), "M");
}

// YParseRule with rule 0 creates a new rule under d. sizeof - 1 leaves the terminating NUL out of
// the stream.
TEST_F(RuleDeclTest, RuleTextsReadOnTheirOwn) {
    PK_ID d = Parse("dialog D\nwindow W { }");
    ASSERT_NE(d, 0u) << ErrWin();
    const char text[] = "rule integer R(integer A) { return A + 1; }";
    YStream* s = YStreamOpenMemory(text, sizeof text - 1, YSM_TEXT);
    PK_ID rule = YParseRule(s, d, 0, 1);
    YStreamClose(s);
    ASSERT_NE(rule, 0u) << ErrWin();
    EXPECT_EQ(Body(rule), "return (+ A 1)");
    // A new body for that rule: its parameters stay.
    const char body[] = "{ return A * 2; }";
    s = YStreamOpenMemory(body, sizeof body - 1, YSM_TEXT);
    // Passing the existing rule with only a body returns the same id. The new body still uses A,
    // so the parameter list is kept.
    EXPECT_EQ(YParseRule(s, d, rule, 1), rule) << ErrWin();
    YStreamClose(s);
    EXPECT_EQ(Body(rule), "return (* A 2)");
    EXPECT_NE(YObjectIsLive(rule), 0);
    // A failing body keeps the rule the caller gave.
    const char broken[] = "{ return A * ; }";
    s = YStreamOpenMemory(broken, sizeof broken - 1, YSM_TEXT);
    EXPECT_EQ(YParseRule(s, d, rule, 1), 0u);
    YStreamClose(s);
    EXPECT_NE(YObjectIsLive(rule), 0);
}

// Callbacks reject changed and extevent as events. Only callbacks may name events, and callbacks
// may not take parameters. Parameter classes other than record are refused, and canvas functions
// cannot have bodies. The last case names the parameter that the case before it leaves unnamed,
// and it is the one expected to load.
TEST_F(RuleDeclTest, FunctionDiagnostics) {
    Check({
        {"function callback F() for changed;", "event 'changed' invalid for callback function",
         false},
        {"function callback F() for extevent;", "event 'extevent' invalid for callback function",
         false},
        {"function F() for select;", "Illegal to specify events for this function", false},
        {"function callback F(integer A);", "Illegal to specify parameters for this function",
         false},
        {"function F(window X);", "Only class 'record' allowed: found 'window'", false},
        {"function canvasfunc F() { }", "Function cannot be simulated", false},
        {"function integer F(integer) { }",
         "Missing parameter label(s) in simulated application function", false},
        {"function integer F(integer A) { return A; }", "", true},
    });
}

// A method body written outside its object must match the declared return and parameter types, and
// cannot be added when the object already gave one. Duplicate parameter or local names fail when
// their descriptors are stored. The last case declares without a body and then defines, which
// loads.
TEST_F(RuleDeclTest, RuleDiagnostics) {
    Check({
        {"rule R if (1) { }", "constraints not allowed for named rules", false},
        {"rule W:Nope() { }", "No such method declared", false},
        {"window X { rule integer Mt; }\nrule boolean X:Mt() { }",
         "Return type mismatch in method declaration", false},
        {"window X { rule Mt(integer A); }\nrule X:Mt(string A) { }",
         "Parameter type mismatch in method declaration", false},
        {"window X { rule Mt { return; } }\nrule X:Mt() { }", "Method body already defined", false},
        {"rule R(integer A, integer A) { }", "Error storing rule parameter descriptor", false},
        {"rule R { variable integer A, A; }", "Error storing local variable descriptor", false},
        {"window X { rule Mt; }\nrule X:Mt() { }", "", true},
    });
}

// A path event such as W.M changed is accepted only at top level, and the attribute may not carry
// an index. "on select;" without a body, and a window without a name, both load.
TEST_F(RuleDeclTest, EventRuleDiagnostics) {
    Check({
        {"module M\non dialog start { }", "on dialog ... in module not allowed", false},
        {"window X { on W.M changed { } }", "Event rule for object must be defined at toplevel",
         false},
        {"on W.M[2] changed { }", "Index not allowed", false},
        {"on Nope.M changed { }", "Object not found", false},
        {"on Nope select { }", "Object not found", false},
        {"on clipboard paste { }", "Can't create event-rule", false},
        {"window X { on start { } }", "Event start[", false},
        {"window X { on select, close, finish { } }", "invalid for this object", false},
        {"on extevent Nope { }", "Cannot resolve event", false},
        {"on key reposref(1) { }", "cannot create repos-ref", false},
        {"window X { on select; }", "", true},
        {"window X { on select { } }", "", true},
        {"window { on select { } }", "", true},
    });
}

// Check boxes and radio buttons raise activate and deactivate besides the buttons' events;
// edit texts raise the events of text entry.
TEST_F(RuleDeclTest, EventRulesOfButtonsAndEditTexts) {
    // A pushbutton refuses activate, which check boxes, radio buttons and edit texts accept. A
    // check box refuses charinput and an edit text refuses dbselect.
    Check({
        {"window X { checkbox C { on activate, deactivate, select { } } }", "", true},
        {"window X { radiobutton R { on activate, deactivate, select { } } }", "", true},
        {"window X { edittext E { on activate, deactivate, select, deselect { } } }", "", true},
        {"window X { edittext E { on deselect_enter, charinput, modified, help { } } }", "", true},
        {"window X { pushbutton P { on activate { } } }", "invalid for this object", false},
        {"window X { checkbox C { on charinput { } } }", "invalid for this object", false},
        {"window X { edittext E { on dbselect { } } }", "invalid for this object", false},
    });
}

// A table field raises the events of its window and of its cell editor.
TEST_F(RuleDeclTest, EventRulesOfTables) {
    // A table field takes focus, select, dbselect and modified but refuses close and deselect.
    Check({
        {"window X { tablefield T { on focus, select, activate, deactivate { } } }", "", true},
        {"window X { tablefield T { on dbselect, resize, modified { } } }", "", true},
        {"window X { tablefield T { on close { } } }", "invalid for this object", false},
        {"window X { tablefield T { on deselect { } } }", "invalid for this object", false},
    });
}

// Object number 0 is illegal. A parenthesised path gives no known object for :[3]. An index of
// 70000 right after the dot is refused. Nine arguments exceed the eight a call may take.
TEST_F(RuleDeclTest, OperandDiagnostics) {
    Check({
        {"window X { on select { W.:[0].x := 1; } }", "Illegal object number :[0]", false},
        {"window X { on select { (W).:[3].x := 1; } }", "Missing object for :[3]", false},
        {"window X { on select { (W).B:[3].x := 1; } }", "Missing object for :[3]", false},
        {"window X { on select { W.[70000].x := 1; } }", "Illegal index '70000'", false},
        {"window X { on select { beep(1, 2, 3, 4, 5, 6, 7, 8, 9); } }", "too many parameters",
         false},
        {"window X { on select { W := reposref(1); } }", "cannot create repos-ref", false},
    });
}
