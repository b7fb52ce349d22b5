// Models and instances: creation under the default object and the named model, values and
// labels taken over from the model, setting the model, the scope and the label with their
// errors, handing instances on when a model goes, hierarchical models, the queries, the
// order of models for printing, the printed identification, and creation under every
// allocation failure.
#include <cstring>

#include "../inheritfix.h"
#include "file/alloc.h"
#include "object/core/pending.h"
#include "object/core/text.h"
#include "object/core/types.h"

namespace {

using Ids = std::vector<PK_ID>;

// --- creation -----------------------------------------------------------------------------

TEST_F(InheritTest, CreationLinksTheDefaultObjectThenTheNamedModel) {
    // Scope 2 with no model makes a model labelled Ok, and scope 3 with m makes an instance of it;
    // the default object of the class is only looked up afterwards, and the checks below expect it
    // to be m's model.
    PK_ID m = Button(2, 0, "Ok");
    ASSERT_NE(m, 0u) << TopError();
    PK_ID i = Button(3, m);
    ASSERT_NE(i, 0u) << TopError();
    PK_ID d = Default(&YPushbuttonClassRec);
    ASSERT_NE(d, 0u);

    EXPECT_EQ(ModelOf(d), 0u);
    EXPECT_EQ(ModelOf(m), d) << "a model without a named model derives from the default";
    EXPECT_EQ(ModelOf(i), m);
    EXPECT_EQ(Instances(d), Ids{m}) << "the instance left the default for its named model";
    EXPECT_EQ(Instances(m), Ids{i});
    EXPECT_EQ(Flags(d), 0u) << "a default object's label is its own; not yet defined";
    EXPECT_EQ(Flags(m), 0u);
    // Only the instance made with m as its model gets both flags, while d and m get none; the
    // label flag agrees with LabelOf(i) equalling LabelOf(m) below.
    EXPECT_EQ(Flags(i), YIF_LABELMODEL | YIF_HIERMODEL);
    EXPECT_EQ(LabelText(d), "PUSHBUTTON");
    EXPECT_EQ(LabelOf(i), LabelOf(m));
    // The instances hold their models; the module holds all three.
    EXPECT_EQ(RefCount(d), 2);
    EXPECT_EQ(RefCount(m), 2);
    EXPECT_EQ(RefCount(i), 1);

    YValue v;
    ASSERT_TRUE(Get(i, YA_model, &v));
    EXPECT_EQ(v.type, 33);
    EXPECT_EQ(v.v.id, m);
    // The count query takes the attribute to count as its index; m has exactly one instance here.
    ASSERT_TRUE(Get(m, YA_count, &v, ptr(Attr(YA_instance))));
    EXPECT_EQ(v.v.i, 1);
    // Instances are indexed from one, so index 1 names i, the only one.
    ASSERT_TRUE(Get(m, YA_instance, &v, ptr(Int(1))));
    EXPECT_EQ(v.type, 33);
    EXPECT_EQ(v.v.id, i);
    struct {
        PK_ID id;
        int scope;
        PK_Attribute parentAttr;
    } const cases[] = {{d, 1, YA_default}, {m, 2, YA_model}, {i, 3, YA_child}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        ASSERT_TRUE(Get(c.id, YA_scope, &v));
        EXPECT_EQ(v.v.i, c.scope);
        ASSERT_TRUE(Get(c.id, YA_parentattr, &v));
        EXPECT_EQ(v.type, DT_attribute);
        EXPECT_EQ(v.v.u, c.parentAttr);
        // YA_model takes no index, so an integer index is refused with YE_IndexType on every kind.
        EXPECT_EQ(Get(c.id, YA_model, &v, ptr(Int(1))), 0);
        EXPECT_EQ(TopError(), Err(YE_IndexType));
    }
}

TEST_F(InheritTest, AnInstanceWithoutADefaultObjectIsNotMade) {
    PK_ID box = Box(3);
    ASSERT_NE(box, 0u);
    // The model is kept so the refused model change below can be shown to leave it in place.
    PK_ID model = ModelOf(box);
    // Counted before, so the failed creation can be shown to leave no child behind in the module.
    size_t children = Children(mod_).size();
    TestBoxClass.number = 0xFFFF; // the module makes no default object of the class
    EXPECT_EQ(Box(3), 0u);
    EXPECT_EQ(TopError(), Err(YE_DefltMissing));
    EXPECT_EQ(Children(mod_).size(), children) << "nothing is left of it";
    // A null model stands for the module's default object, so with none to be had the change fails
    // with the same error as the creation.
    EXPECT_EQ(Set(box, YA_model, YValueId(0)), 0);
    EXPECT_EQ(TopError(), Err(YE_DefltMissing));
    EXPECT_EQ(ModelOf(box), model) << "the model stays";
}

TEST_F(InheritTest, ADefaultObjectIsDefinedOnce) {
    PK_ID d = Default(&YPushbuttonClassRec);
    // Any first set of a value on the default object marks it YIF_DEFINED, and it still keeps its
    // class-named label.
    ASSERT_TRUE(Set(d, YA_userdata, Int(1))) << TopError();
    EXPECT_TRUE(Flags(d) & YIF_DEFINED) << "the first set defines it";
    EXPECT_EQ(LabelText(d), "PUSHBUTTON") << "it keeps its label";
    // A second definition under another label is refused with 0; the error is checked through the
    // log text.
    EXPECT_EQ(YInheritDefine(d, "Other"), 0);
    EXPECT_NE(Log().find("[E: default pushbutton Mod.PUSHBUTTON is already defined]"),
              std::string::npos)
        << Log();
}

// --- values taken over from the model -----------------------------------------------------

TEST_F(InheritTest, AnInstanceReadsItsModelsValueUntilItSetsItsOwn) {
    // Both models are of the same class, so they share one member attribute for Size, as the next
    // assertions check; 7 and 20 make their values easy to tell apart.
    PK_ID m = Button(2, 0, "Ok"), m2 = Button(2, 0, "Other");
    // joined starts under the default object and is given a model later.
    PK_ID i1 = Button(3, m), i2 = Button(3, m), joined = Button(3);
    PK_Attribute size = Member(m, "Size");
    ASSERT_NE(size, 0u) << TopError();
    ASSERT_EQ(Member(m2, "Size"), size);
    ASSERT_TRUE(SetMember(m, size, 7));
    ASSERT_TRUE(SetMember(m2, size, 20));

    bool inherited = false;
    // i1 has set nothing of its own, so it reads m's 7 and the inherited flag is raised.
    EXPECT_EQ(GetMember(i1, size, &inherited), 7);
    EXPECT_TRUE(inherited);
    ASSERT_TRUE(SetMember(i1, size, 9));
    EXPECT_EQ(GetMember(i1, size, &inherited), 9);
    EXPECT_FALSE(inherited);
    // A change of the model reaches the instance that did not set its own value.
    ASSERT_TRUE(SetMember(m, size, 8));
    // i1's own 9 wins over the model's new 8, while i2, which set nothing, follows to 8.
    EXPECT_EQ(GetMember(i1, size), 9);
    EXPECT_EQ(GetMember(i2, size, &inherited), 8);
    EXPECT_TRUE(inherited);
    // A reset takes the model's value again.
    int changed = 0;
    // The changed counter is passed but not checked here; the values read after the reset show the
    // effect.
    ASSERT_TRUE(YObjectResetValue(i1, size, nullptr, nullptr, &changed, 0, 0));
    EXPECT_EQ(GetMember(i1, size, &inherited), 8);
    EXPECT_TRUE(inherited);

    // Another model: the values come from it.
    EXPECT_EQ(GetMember(joined, size), -1) << "the default has no such member";
    YValue out;
    // The model moves from the default object to m, so out reports YV_CHANGED.
    ASSERT_TRUE(Set(joined, YA_model, YValueId(m), nullptr, &out)) << TopError();
    EXPECT_TRUE(out.flags & YV_CHANGED);
    EXPECT_EQ(GetMember(joined, size), 8);
    // A second model change takes joined from m's 8 to m2's 20 with no value of its own in
    // between.
    ASSERT_TRUE(Set(joined, YA_model, YValueId(m2)));
    EXPECT_EQ(GetMember(joined, size), 20);
    // i2 moves from m to m2 and is appended after joined in m2's instance list, leaving i1 alone
    // under m.
    ASSERT_TRUE(Set(i2, YA_model, YValueId(m2))) << TopError();
    EXPECT_EQ(GetMember(i2, size), 20);
    EXPECT_EQ(Instances(m), Ids{i1});
    EXPECT_EQ(Instances(m2), (Ids{joined, i2}));
}

TEST_F(InheritTest, AChangeTravelsDownTheModelChainToWhatFollowsIt) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok"), i = Button(3, m);
    // Reads userdata from id and gives -1 when the value is not an integer; the inherited flag is
    // copied from the flags of the value read.
    auto userdata = [&](PK_ID id, bool* inherited) {
        YValue v;
        Get(id, YA_userdata, &v);
        *inherited = v.flags & YV_INHERITED;
        return v.type == DT_integer ? v.v.i : -1;
    };
    bool inherited = false;
    // With chain d to m to i and nothing set on m or i, the 3 set on d reaches both.
    ASSERT_TRUE(Set(d, YA_userdata, Int(3)));
    EXPECT_EQ(userdata(m, &inherited), 3);
    EXPECT_EQ(userdata(i, &inherited), 3) << "from the default through the model";
    EXPECT_TRUE(inherited);
    // m sets its own 5 before d changes to 4, so d's change stops at m and i still reads 5 through
    // m.
    ASSERT_TRUE(Set(m, YA_userdata, Int(5)));
    ASSERT_TRUE(Set(d, YA_userdata, Int(4)));
    EXPECT_EQ(userdata(m, &inherited), 5);
    EXPECT_FALSE(inherited);
    EXPECT_EQ(userdata(i, &inherited), 5);
    int changed = 0;
    // Resetting m drops its own 5, so changed is raised and both m and i read d's 4 again.
    ASSERT_TRUE(YObjectResetValue(m, YA_userdata, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(userdata(m, &inherited), 4);
    EXPECT_EQ(userdata(i, &inherited), 4);
    EXPECT_TRUE(inherited);
}

// --- setting the model ----------------------------------------------------------------------

TEST_F(InheritTest, SettingTheModelChecksTheCandidate) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok"), i = Button(3, m);
    // free starts under the default object; boxModel is a model of another class.
    PK_ID free = Button(3), boxModel = Box(2, 0, "Frame");
    // A second module gives a model that belongs to another dialog.
    PK_ID other = NewModule("Other");
    YCreateArgs args;
    args.cls = &YPushbuttonClassRec;
    args.module = args.parent = other;
    args.scope = 2;
    args.name = "Foreign";
    // foreign is a scope 2 pushbutton created directly in the other module.
    PK_ID foreign = YObjectCreate(&args);
    ASSERT_NE(foreign, 0u);
    struct {
        const char* what;
        PK_ID id;
        YValue value;
        YErrorIndex error;
    } const cases[] = {
        {"a default object has no model", d, YValueId(m), YE_SetNotAllowed},
        {"a model of another dialog", free, YValueId(foreign), YE_DialogClash},
        {"a model of another class", free, YValueId(boxModel), YE_ClassClash},
        {"its own instance", m, YValueId(i), YE_InvObjID},
        {"itself", m, YValueId(m), YE_InvObjID},
        {"no object", free, YValueStr("Ok"), YE_TypeClash},
        {"an index", free, YValueId(m), YE_IndexType},
    };
    // Every refusal must leave the object's model and that model's instance list exactly as
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PK_ID before = ModelOf(c.id);
        Ids instances = Instances(before);
        const YValue one = Int(1);
        // Only the index case passes an index; its value m would be accepted otherwise, so the
        // index alone causes YE_IndexType.
        const YValue* index = c.error == YE_IndexType ? &one : nullptr;
        EXPECT_EQ(Set(c.id, YA_model, c.value, index), 0);
        EXPECT_EQ(TopError(), Err(c.error));
        EXPECT_EQ(ModelOf(c.id), before);
        EXPECT_EQ(Instances(before), instances);
    }
    // After all refusals m still has only i and a count of 2, the module and i.
    EXPECT_EQ(Instances(m), Ids{i});
    EXPECT_EQ(RefCount(m), 2);
}

TEST_F(InheritTest, ANullModelIsTheModulesDefaultObject) {
    // j starts as an instance of d; moving it to m below drops d's count from 3 to 2.
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok"), j = Button(3);
    ASSERT_TRUE(Set(j, YA_model, YValueId(m)));
    EXPECT_EQ(RefCount(d), 2);
    YValue out;
    // A null id selects the module's default object: j leaves m, d's count goes from 2 to 3 and
    // m's from 2 to 1.
    ASSERT_TRUE(Set(j, YA_model, YValueId(0), nullptr, &out)) << TopError();
    EXPECT_TRUE(out.flags & YV_CHANGED);
    EXPECT_EQ(ModelOf(j), d);
    // j is appended after m in d's instance list.
    EXPECT_EQ(Instances(d), (Ids{m, j}));
    EXPECT_TRUE(Instances(m).empty());
    EXPECT_EQ(RefCount(d), 3);
    EXPECT_EQ(RefCount(m), 1);
    // j already derives from the default object, so the second null set succeeds without
    // YV_CHANGED.
    ASSERT_TRUE(Set(j, YA_model, YValueId(0), nullptr, &out));
    EXPECT_FALSE(out.flags & YV_CHANGED) << "the same model again";
}

TEST_F(InheritTest, NamesAndPendingReferencesResolveToModels) {
    // named is an instance with a label of its own and b a model of another class; both exist only
    // to be found by name.
    PK_ID m = Button(2, 0, "Ok"), named = Button(3, 0, "Inst"), b = Box(2, 0, "Frame");
    PK_ID j = Button(3);
    // YInheritResolveModel works on the locked object of j, which is unlocked once all names are
    // tried.
    void* object = YObjectLock(j);
    struct {
        const char* name;
        PK_ID model; // 0: refused
        YErrorIndex error;
    } const cases[] = {
        {"Ok", m, YE_COUNT},
        {"Inst", 0, YE_NotModel},
        {"Frame", 0, YE_ClassClash},
        {"Nowhere", 0, YE_XXXX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YValue name = YValueStr(c.name);
        EXPECT_EQ(YInheritResolveModel(object, &name), c.model);
        // The error is checked only for refused names; a resolved name leaves the stack unchecked.
        if (!c.model) {
            EXPECT_EQ(TopError(), Err(c.error));
        }
    }
    YObjectUnlock(j, object);
    (void)named;
    (void)b;

    // A reference read before its label was defined.
    YScanInfo scan{"main.dlg", 1, nullptr, 0};
    // The pending reference is built under a parse context on the module, and the label store is
    // dropped once it has resolved.
    ASSERT_TRUE(YModuleSetParseContext(mod_, &scan));
    YValue pending;
    pending.type = DT_pending;
    // The pending value holds one entry for j that points at the label Ok; setting it as the model
    // resolves the label to m.
    pending.v.u = YPendingNew(j, 1);
    ASSERT_TRUE(YPendingAppend(j, pending.v.u, YLabelLookup(mod_, "Ok"), 0));
    ASSERT_TRUE(Set(j, YA_model, pending)) << TopError();
    EXPECT_EQ(ModelOf(j), m);
    YModuleDropLabelStore(mod_);
}

// --- the scope ------------------------------------------------------------------------------

TEST_F(InheritTest, ScopeRules) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok");
    PK_ID inherited = Button(3, m), own = Button(3, 0, "Own");
    struct {
        const char* what;
        PK_ID id;
        YValue value;
        YErrorIndex error; // YE_COUNT: accepted without a change
    } const cases[] = {
        {"default", d, Int(1), YE_CannotAssign},
        {"model to model", m, Int(2), YE_COUNT},
        {"model to instance", m, Int(3), YE_BadValue},
        {"instance to instance", own, Int(3), YE_COUNT},
        {"instance to scope 5", own, Int(5), YE_BadValue},
        {"not an integer", own, YValueStr("2"), YE_BadType},
        {"an instance with an inherited label", inherited, Int(2), YE_CannotAssign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        intptr_t scope = YObjectQuery(c.id, YA_scope, 0);
        YValue out;
        // Accepted sets return 1 and refused ones 0; either way the scope stays and YV_CHANGED is
        // never raised, since the accepted ones give the scope the object already has.
        EXPECT_EQ(Set(c.id, YA_scope, c.value, nullptr, &out), c.error == YE_COUNT ? 1 : 0);
        if (c.error != YE_COUNT) {
            EXPECT_EQ(TopError(), Err(c.error));
        }
        EXPECT_FALSE(out.flags & YV_CHANGED);
        EXPECT_EQ(YObjectQuery(c.id, YA_scope, 0), scope);
    }
    // An instance with a label of its own becomes a model of the module.
    YValue out;
    // own gets scope 2 and is moved from the module's child vector to its model vector after m,
    // leaving only inherited among the children.
    ASSERT_TRUE(Set(own, YA_scope, Int(2), nullptr, &out)) << TopError();
    EXPECT_TRUE(out.flags & YV_CHANGED);
    EXPECT_EQ(YObjectQuery(own, YA_scope, 0), 2);
    EXPECT_EQ(ParentOf(own), mod_);
    EXPECT_EQ(IdList(Vec(mod_, YA_ModelVec)), (Ids{m, own}));
    EXPECT_EQ(IdList(Vec(mod_, YA_ChildVec)), Ids{inherited});
    // As a model own now hangs on YA_model, and its count stays 1, held by the module alone.
    ASSERT_TRUE(Get(own, YA_parentattr, &out));
    EXPECT_EQ(out.v.u, YA_model);
    EXPECT_EQ(RefCount(own), 1);

    // One that cannot join the module's models stays where it was.
    PK_ID bi = Box(3), clash = Button(3, 0, "Ok", bi);
    ASSERT_NE(clash, 0u);
    EXPECT_EQ(Set(clash, YA_scope, Int(2)), 0);
    EXPECT_EQ(TopError(), Err(YE_CannotAssign));
    // The refusal leaves scope 3, the parent bi and bi's children as they were, and the module's
    // models unchanged.
    EXPECT_EQ(YObjectQuery(clash, YA_scope, 0), 3);
    EXPECT_EQ(ParentOf(clash), bi);
    EXPECT_EQ(Children(bi), Ids{clash});
    EXPECT_EQ(IdList(Vec(mod_, YA_ModelVec)), (Ids{m, own}));
    EXPECT_EQ(RefCount(clash), 1);
}

// --- labels ---------------------------------------------------------------------------------

TEST_F(InheritTest, TheLabelOfANewInstanceIsVoidUntilSet) {
    PK_ID m = Button(2, 0, "Ok"), i = Button(3, m), follower = Button(3, m);
    YValue v;
    // An instance with no label of its own reads its label as void.
    ASSERT_TRUE(Get(i, YA_label, &v));
    EXPECT_EQ(v.type, DT_void);
    // fromModel is set to 1 when the label shown comes from the model and to 0 once the instance
    // has its own.
    intptr_t fromModel = 0;
    EXPECT_EQ(LabelOf(i, &fromModel), LabelOf(m)) << "meanwhile it shows the model's";
    EXPECT_EQ(fromModel, 1);

    ASSERT_TRUE(Set(i, YA_label, YValueStr("Cancel"), nullptr, &v));
    EXPECT_TRUE(v.flags & YV_CHANGED);
    ASSERT_TRUE(Get(i, YA_label, &v));
    EXPECT_STREQ(v.v.s, "Cancel");
    PK_ID cancel = YLabelLookup(mod_, "Cancel");
    EXPECT_EQ(LabelOf(i, &fromModel), cancel);
    EXPECT_EQ(fromModel, 0);
    // The label Cancel resolves back to i, and setting it again keeps one binding, not two.
    EXPECT_EQ(YLabelResolve(cancel, 0), i);
    ASSERT_TRUE(Set(i, YA_label, YValueStr("Cancel"), nullptr, &v));
    EXPECT_FALSE(v.flags & YV_CHANGED) << "the same label again";
    EXPECT_EQ(YLabelBoundCount(cancel), 1);

    // The model's new label reaches the instance that follows it, not the other.
    ASSERT_TRUE(Set(m, YA_label, YValueStr("Yes")));
    // follower has no label of its own and shows Yes, while i keeps its own Cancel.
    EXPECT_EQ(LabelText(follower), "Yes");
    EXPECT_EQ(LabelText(i), "Cancel");

    // A reset takes the model's label again and frees its own.
    int changed = 0;
    ASSERT_TRUE(YObjectResetValue(i, YA_label, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(Get(i, YA_label, &v));
    EXPECT_EQ(v.type, DT_void);
    EXPECT_EQ(LabelText(i), "Yes");
    // After the reset nothing binds Cancel any more; i reads void and shows the model's Yes.
    EXPECT_EQ(YLabelBoundCount(cancel), 0);
    ASSERT_TRUE(YObjectResetValue(i, YA_label, nullptr, nullptr, &changed, 0, 0));
    EXPECT_FALSE(changed) << "it follows the model already";
}

TEST_F(InheritTest, SettingTheLabelChecksTheValueAndTheParent) {
    // named binds the label Taken among the module's children for the clash case below.
    PK_ID m = Button(2, 0, "Ok"), i = Button(3, m), named = Button(3, 0, "Taken");
    struct {
        const char* what;
        YValue value;
        YErrorIndex error;
    } const cases[] = {
        {"an integer", Int(4), YE_TypeClash},
        {"an object", YValueId(m), YE_TypeClash},
        {"a text that is no text", YValueId(m, DT_text), YE_NotClassText},
        {"a null text", YValueId(0, DT_text), YE_NotClassText},
    };
    // After each refused value i still shows the model's label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Set(i, YA_label, c.value), 0);
        EXPECT_EQ(TopError(), Err(c.error));
        EXPECT_EQ(LabelOf(i), LabelOf(m));
    }
    // A label takes no index, so index 1 is refused with YE_IndexType.
    EXPECT_EQ(Set(i, YA_label, YValueStr("Fine"), ptr(Int(1))), 0);
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    // A text gives its string.
    YCreateArgs args;
    args.cls = &YTextClassRec;
    args.module = args.parent = mod_;
    args.name = "Caption";
    PK_ID text = YObjectCreate(&args);
    ASSERT_NE(text, 0u) << TopError();
    // The text object gets the string Titled, which the label then takes from it.
    ASSERT_TRUE(YTextSetString(text, "Titled", 0, YTEXT_KIND_SET, 0));
    ASSERT_TRUE(Set(i, YA_label, YValueId(text, DT_text))) << TopError();
    EXPECT_EQ(LabelText(i), "Titled");
    // The reset returns i to the model's label before the clash case.
    ASSERT_TRUE(YObjectResetValue(i, YA_label, nullptr, nullptr, nullptr, 0, 0));
    // A label that another child of the parent has is ignored with a warning.
    YValue out;
    // The clash is not a failure: the set returns 1, raises no YV_CHANGED and only logs a warning.
    EXPECT_EQ(Set(i, YA_label, YValueStr("Taken"), nullptr, &out), 1);
    EXPECT_FALSE(out.flags & YV_CHANGED);
    EXPECT_NE(Log().find("[W: Object 'module Mod' has another child or attribute with label Taken, "
                         "ignored label"),
              std::string::npos)
        << Log();
    EXPECT_EQ(LabelOf(i), LabelOf(m));
    // The label Taken stays bound once, to named alone.
    EXPECT_EQ(YLabelBoundCount(LabelOf(named)), 1) << "the binding was undone";
}

// --- when a model goes ----------------------------------------------------------------------

TEST_F(InheritTest, DestroyingAModelHandsItsInstancesOnOrTakesThemAlong) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok");
    PK_ID built = Button(3, m), joined = Button(3);
    ASSERT_TRUE(Set(joined, YA_model, YValueId(m)));
    // d is held by the module and m; m by the module, built and joined.
    EXPECT_EQ(RefCount(d), 2);
    EXPECT_EQ(RefCount(m), 3);
    EXPECT_EQ(YObjectQuery(m, YA_Destroyable, 0), 0) << "it has instances";
    // The two delete calls differ only in the third argument; with 0 the delete of a model with
    // instances is refused and logged.
    EXPECT_EQ(YObjectDelete(m, 1, 0, 0, 1), 0);
    EXPECT_NE(Log().find("without force destroy"), std::string::npos) << Log();
    ASSERT_TRUE(YObjectIsLive(m));

    ASSERT_EQ(YObjectDelete(m, 1, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(m));
    // built was made from m, joined only took m as its model later, so only built goes along.
    EXPECT_FALSE(YObjectIsLive(built)) << "built from the model (hierarchical): it goes along";
    ASSERT_TRUE(YObjectIsLive(joined));
    EXPECT_EQ(ModelOf(joined), d) << "handed on to the model's model";
    EXPECT_EQ(Instances(d), Ids{joined});
    // With m gone, d is held by the module and joined, and m has left the module's model vector.
    EXPECT_EQ(RefCount(d), 2) << "the module and the instance handed on";
    EXPECT_EQ(RefCount(joined), 1);
    EXPECT_EQ(IdList(Vec(mod_, YA_ChildVec)), Ids{joined});
    EXPECT_TRUE(IdList(Vec(mod_, YA_ModelVec)).empty());

    // An instance may serve as a model too: it hands its instances on as well.
    PK_ID follower = Button(3);
    ASSERT_TRUE(Set(follower, YA_model, YValueId(joined)));
    // joined, now itself a model of follower, is deleted with force, and follower is handed on to
    // joined's model d.
    ASSERT_EQ(YObjectDelete(joined, 0, 1, 0, 1), 1);
    ASSERT_TRUE(YObjectIsLive(follower));
    EXPECT_EQ(ModelOf(follower), d);
    EXPECT_EQ(Instances(d), Ids{follower});
}

TEST_F(InheritTest, RemovingAModelWithoutAModelDestroysItsInstances) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok");
    PK_ID built = Button(3, m), joined = Button(3), plain = Button(3);
    ASSERT_TRUE(Set(joined, YA_model, YValueId(m)));
    // Deleting the default object takes m, both of m's instances and plain, which derives from d
    // directly, and empties all three module vectors.
    ASSERT_EQ(YObjectDelete(d, 0, 1, 0, 1), 1);
    for (PK_ID id : {d, m, built, joined, plain}) EXPECT_FALSE(YObjectIsLive(id));
    for (PK_Attribute list : {YA_DefaultVec, YA_ModelVec, YA_ChildVec})
        EXPECT_TRUE(IdList(Vec(mod_, list)).empty());
    // Creating an instance afterwards makes a new default object and links to it.
    PK_ID again = Button(3);
    ASSERT_NE(again, 0u) << "a new default object is made";
    EXPECT_NE(ModelOf(again), 0u);

    // A model whose model is replaced by none goes, and its instances with it.
    PK_ID m2 = Button(2, 0, "Ok2"), i2 = Button(3, m2);
    // d2 is the new default object, which m2 derives from.
    PK_ID d2 = ModelOf(m2);
    int32_t remaining = 1;
    // Replacing d2 by no object inside m2 counts remaining down from 1 to 0, and m2 goes with its
    // instance i2; d2 keeps only again.
    EXPECT_EQ(YObjectReplaceRef(m2, d2, 0, &remaining, 0, 0), 1);
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(YObjectIsLive(m2));
    EXPECT_FALSE(YObjectIsLive(i2));
    EXPECT_EQ(Instances(d2), Ids{again});
}

TEST_F(InheritTest, ReplacingTheModelMovesTheInstance) {
    PK_ID m = Button(2, 0, "Ok"), m2 = Button(2, 0, "Other"), i = Button(3);
    ASSERT_TRUE(Set(i, YA_model, YValueId(m)));
    PK_Attribute size = Member(m2, "Size");
    // m2's Size is set to 5 so the move shows in the value i reads.
    ASSERT_TRUE(SetMember(m2, size, 5));
    int32_t remaining = 1;
    // The replace returns 1 and moves i from m to m2: m drops to 1, held only by the module, and
    // m2 rises to 2.
    EXPECT_EQ(YObjectReplaceRef(i, m, m2, &remaining, 0, 0), 1);
    EXPECT_EQ(ModelOf(i), m2);
    EXPECT_TRUE(Instances(m).empty());
    EXPECT_EQ(Instances(m2), Ids{i});
    EXPECT_EQ(RefCount(m), 1);
    EXPECT_EQ(RefCount(m2), 2);
    EXPECT_EQ(GetMember(i, size), 5);
    // i no longer refers to m, so the second replace finds nothing and returns 0.
    EXPECT_EQ(YObjectReplaceRef(i, m, m2, &remaining, 0, 0), 0) << "nothing left to find";
}

// --- instances ------------------------------------------------------------------------------

TEST_F(InheritTest, InstancesAreCountedAndIndexedFromOne) {
    // With two instances only indexes 1 and 2 are valid; 0 and 3 are out of range, a string index
    // is of the wrong type, and an instance without instances has YE_NoChild.
    PK_ID m = Button(2, 0, "Ok"), i1 = Button(3, m), i2 = Button(3, m);
    struct {
        PK_ID id;
        YValue index;
        YErrorIndex error; // YE_COUNT: found
        PK_ID found;
    } const cases[] = {
        {m, Int(1), YE_COUNT, i1},
        {m, Int(2), YE_COUNT, i2},
        {m, Int(0), YE_IndexRange, 0},
        {m, Int(3), YE_IndexRange, 0},
        {m, YValueStr("1"), YE_IndexType, 0},
        {i1, Int(1), YE_NoChild, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index.v.i);
        YValue v;
        EXPECT_EQ(Get(c.id, YA_instance, &v, &c.index), c.error == YE_COUNT ? 1 : 0);
        if (c.error == YE_COUNT)
            EXPECT_EQ(v.v.id, c.found);
        else
            EXPECT_EQ(TopError(), Err(c.error));
    }
    YValue v;
    ASSERT_TRUE(Get(m, YA_count, &v, ptr(Attr(YA_instance))));
    EXPECT_EQ(v.v.i, 2);
    // Counting instances of an instance gives 0 rather than the YE_NoChild error that indexing it
    // gives.
    ASSERT_TRUE(Get(i1, YA_count, &v, ptr(Attr(YA_instance))));
    EXPECT_EQ(v.v.i, 0);
}

// --- hierarchical models --------------------------------------------------------------------

TEST_F(InheritTest, AnInstanceOfAContainerModelGetsItsChildrenBuilt) {
    // Frame is a box model with the child model Yes; creating the instance bi builds one child in
    // it from Yes.
    PK_ID b = Box(2, 0, "Frame"), c = Button(2, 0, "Yes", b);
    PK_ID bi = Box(3, b, "Inst");
    ASSERT_NE(bi, 0u) << TopError();
    Ids built = Children(bi);
    ASSERT_EQ(built.size(), 1u);
    PK_ID k = built[0];
    EXPECT_EQ(ModelOf(k), c);
    // The built child has no YIF_LABELMODEL, unlike an instance made directly from a model.
    EXPECT_EQ(Flags(k), YIF_HIERMODEL | YIF_HIERCHILD) << "the label is its model's own";
    EXPECT_EQ(LabelOf(k), LabelOf(c));
    EXPECT_EQ(Instances(c), Ids{k});
    YValue v;
    ASSERT_TRUE(Get(k, YA_label, &v));
    EXPECT_EQ(v.type, DT_void);
    // Both the built child and the model child below Frame hang on YA_child.
    ASSERT_TRUE(Get(k, YA_parentattr, &v));
    EXPECT_EQ(v.v.u, YA_child);
    ASSERT_TRUE(Get(c, YA_parentattr, &v));
    EXPECT_EQ(v.v.u, YA_child) << "a model below another model";

    // What a hierarchical child refuses.
    EXPECT_EQ(Set(k, YA_model, YValueId(c)), 0);
    EXPECT_EQ(TopError(), Err(YE_SetNotAllowed));
    EXPECT_EQ(Set(k, YA_label, YValueStr("Mine")), 0);
    EXPECT_EQ(TopError(), Err(YE_LabelHierChild));
    EXPECT_EQ(Set(k, YA_scope, Int(2)), 0);
    EXPECT_EQ(TopError(), Err(YE_CannotAssign));
    // A built child is not destroyable on its own, and a checked move into its own parent is
    // refused with YE_CantParent.
    EXPECT_EQ(YObjectQuery(k, YA_Destroyable, 0), 0);
    int at = YPOS_APPEND;
    EXPECT_EQ(YObjectSetParent(k, bi, &at, 1), 0) << "a checked move";
    EXPECT_EQ(TopError(), Err(YE_CantParent));

    // A new child of the model is built in the instance; a move of it is followed.
    PK_ID c2 = Button(2, 0, "No", b);
    ASSERT_NE(c2, 0u) << TopError();
    built = Children(bi);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(ModelOf(built[1]), c2);
    at = YPOS_FRONT;
    // Moving No to the front of Frame reorders bi's built children the same way.
    ASSERT_TRUE(YObjectSetParent(c2, b, &at, 0)) << TopError();
    EXPECT_EQ(Children(b), (Ids{c2, c}));
    EXPECT_EQ(Children(bi), (Ids{built[1], built[0]}));

    // Destroying the model takes the instance along with what was built in it.
    ASSERT_EQ(YObjectDelete(b, 0, 1, 0, 1), 1);
    // The model, its two children, the instance and both built children all go, and no child is
    // left in the module.
    for (PK_ID id : {b, c, c2, bi, built[0], built[1]}) EXPECT_FALSE(YObjectIsLive(id));
    EXPECT_TRUE(IdList(Vec(mod_, YA_ChildVec)).empty());
}

TEST_F(InheritTest, AModelChildMovedToAnotherModelIsRebuiltInItsInstances) {
    // bi is an instance of Frame, bi2 of Other; both start with what their model holds.
    PK_ID b = Box(2, 0, "Frame"), c = Button(2, 0, "Yes", b), bi = Box(3, b, "Inst");
    PK_ID b2 = Box(2, 0, "Other"), bi2 = Box(3, b2, "Inst2");
    ASSERT_EQ(Children(bi).size(), 1u);
    PK_ID k = Children(bi)[0];
    int at = YPOS_APPEND;
    // Moving Yes from Frame to Other destroys the child built from it in bi and builds a new one
    // in bi2.
    ASSERT_TRUE(YObjectSetParent(c, b2, &at, 0)) << TopError();
    EXPECT_FALSE(YObjectIsLive(k)) << "the instances of the moved child go";
    EXPECT_TRUE(Children(bi).empty());
    ASSERT_EQ(Children(bi2).size(), 1u);
    EXPECT_EQ(ModelOf(Children(bi2)[0]), c);
    // Yes's instance list is exactly the one child rebuilt in bi2.
    EXPECT_EQ(Instances(c), Children(bi2));
}

TEST_F(InheritTest, AHierarchicalInstanceChangesItsModelWithItsChildren) {
    PK_ID b = Box(2, 0, "Frame"), c = Button(2, 0, "Yes", b), bi = Box(3, b, "Inst");
    PK_ID b2 = Box(2, 0, "Other"), c2 = Button(2, 0, "Maybe", b2);
    PK_ID b3 = Box(2, 0, "Third"), c3 = Button(2, 0, "Extra", b3);
    // extra is bi's own child with the label Extra, the same label as Third's child.
    PK_ID extra = Button(3, 0, "Extra", bi); // a child of its own
    ASSERT_NE(extra, 0u) << TopError();
    PK_ID k = Children(bi)[0];

    YValue out;
    // Moving bi to Other destroys the child built from Yes, empties the instance lists of Frame
    // and Yes, and builds one child from Maybe after bi's own extra.
    ASSERT_TRUE(Set(bi, YA_model, YValueId(b2), nullptr, &out)) << TopError();
    EXPECT_TRUE(out.flags & YV_CHANGED);
    EXPECT_EQ(ModelOf(bi), b2);
    EXPECT_EQ(Flags(bi) & YIF_HIERMODEL, YIF_HIERMODEL);
    EXPECT_FALSE(YObjectIsLive(k));
    EXPECT_TRUE(Instances(c).empty());
    EXPECT_TRUE(Instances(b).empty());
    EXPECT_EQ(Instances(b2), Ids{bi});
    Ids now = Children(bi);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], extra);
    EXPECT_EQ(ModelOf(now[1]), c2);

    // A model with a child of the same label as one of the instance's own is refused.
    EXPECT_EQ(Set(bi, YA_model, YValueId(b3)), 0);
    // The refusal leaves bi under Other with the same children, and nothing is built from Extra in
    // Third.
    EXPECT_EQ(TopError(), Err(YE_InvObjID));
    EXPECT_EQ(ModelOf(bi), b2);
    EXPECT_EQ(Children(bi), now);
    EXPECT_TRUE(Instances(c3).empty());
}

TEST_F(InheritTest, AParentMustTakeTheScope) {
    // db is the default box, bi a box instance, m a model and i a free instance.
    PK_ID db = Default(&TestBoxClass), bi = Box(3), m = Button(2, 0, "Ok"), i = Button(3);
    int at = YPOS_APPEND;
    EXPECT_EQ(YObjectSetParent(i, db, &at, 0), 0) << "a default object takes no children";
    EXPECT_EQ(TopError(), Err(YE_CantParent));
    EXPECT_EQ(YObjectSetParent(m, bi, &at, 0), 0) << "an instance takes no models";
    EXPECT_EQ(TopError(), Err(YE_CantParent));
    EXPECT_EQ(ParentOf(m), mod_);
    ASSERT_TRUE(YObjectSetParent(i, bi, &at, 0)) << TopError();
    EXPECT_EQ(ParentOf(i), bi);
    EXPECT_EQ(Children(bi), Ids{i});
    // After the move i is held by one reference again, now from bi.
    EXPECT_EQ(RefCount(i), 1);
    YValue v;
    ASSERT_TRUE(Get(i, YA_parent, &v));
    EXPECT_EQ(v.v.id, bi);
    // Without a parent.
    YObjectRef(i);
    at = YPOS_REMOVE;
    // Removing i from bi leaves it without a parent, so reading YA_parent fails with
    // YE_AttrNotSet.
    ASSERT_TRUE(YObjectSetParent(i, 0, &at, 0));
    EXPECT_EQ(Get(i, YA_parent, &v), 0);
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
    EXPECT_TRUE(Children(bi).empty());
    at = YPOS_APPEND;
    ASSERT_TRUE(YObjectSetParent(i, mod_, &at, 0));
    YObjectUnref(i);
    EXPECT_EQ(RefCount(i), 1);
}

// --- queries ----------------------------------------------------------------------------------

TEST_F(InheritTest, Queries) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok"), m2 = Button(2, 0, "Two");
    PK_ID i = Button(3, m), b = Box(2, 0, "Frame"), c = Button(2, 0, "Yes", b);
    auto q = [](PK_ID id, PK_Attribute query, intptr_t arg = 0) {
        return YObjectQuery(id, query, arg);
    };
    auto id = [](PK_ID x) { return static_cast<intptr_t>(x); };
    // `.SetModSimple` and `.SetModComplex` answer whether the other one was asked first.
    EXPECT_EQ(q(m, YA_SetModSimple), 0);
    EXPECT_EQ(q(m, YA_SetModSimple), 0);
    EXPECT_EQ(q(m, YA_SetModComplex), 1);
    EXPECT_EQ(q(m2, YA_SetModComplex), 0);
    EXPECT_EQ(q(m2, YA_SetModComplex), 1);
    EXPECT_EQ(q(m2, YA_SetModSimple), 1);

    // The child scope asked about 3 under the default object or a model gives 2, and about 2 under
    // an instance gives 3.
    EXPECT_EQ(q(d, YA_ChildScope, 3), 2);
    EXPECT_EQ(q(m, YA_ChildScope, 3), 2);
    EXPECT_EQ(q(i, YA_ChildScope, 2), 3);
    // The vector a child goes into depends on its kind: DefaultVec for the default object,
    // ModelVec for a model, ChildVec for a model's child and for an instance.
    EXPECT_EQ(q(d, YA_ParentVecAttr, id(mod_)), YA_DefaultVec);
    EXPECT_EQ(q(m, YA_ParentVecAttr, id(mod_)), YA_ModelVec);
    EXPECT_EQ(q(c, YA_ParentVecAttr, id(b)), YA_ChildVec);
    EXPECT_EQ(q(i, YA_ParentVecAttr, id(mod_)), YA_ChildVec);

    // A model is refused as the model of its own instance, of itself and of its own child; another
    // model of the class is accepted for both m and i.
    EXPECT_EQ(q(m, YA_CheckModel, id(i)), 0) << "its own instance";
    EXPECT_EQ(q(m, YA_CheckModel, id(m)), 0);
    EXPECT_EQ(q(c, YA_CheckModel, id(b)), 0) << "its parent";
    EXPECT_EQ(q(m, YA_CheckModel, id(m2)), 1);
    EXPECT_EQ(q(i, YA_CheckModel, id(m2)), 1);

    EXPECT_EQ(q(m, YA_Destroyable), 0);
    EXPECT_EQ(q(m, YA_Destroyable, 1), 1) << "by force";
    EXPECT_EQ(q(i, YA_Destroyable), 1);
    // Without an argument the default object reports no model; with its class record passed it
    // gives itself.
    EXPECT_EQ(q(d, YA_model), 0);
    EXPECT_EQ(q(d, YA_model, reinterpret_cast<intptr_t>(&YPushbuttonClassRec)), id(d))
        << "without a model: the default object of the class asked for";
    EXPECT_EQ(q(i, YA_IsHierChild), 0);
    EXPECT_EQ(q(i, YA_InstVec), reinterpret_cast<intptr_t>(Vec(i, YA_InstVec)));

    const char* ok = "Ok";
    // The label search walks the model chain, so i finds Ok through m and 0 for an unknown name.
    EXPECT_EQ(q(i, YA_LabelSearchModels, reinterpret_cast<intptr_t>(ok)), id(LabelOf(m)));
    const char* none = "Nowhere";
    EXPECT_EQ(q(i, YA_LabelSearchModels, reinterpret_cast<intptr_t>(none)), 0);
    EXPECT_EQ(q(i, YA_LabelToolhelp), 0) << "the module does not edit tool help";

    // Export marks along the model chain.
    EXPECT_EQ(q(m, YA_HasExportModel), 0);
    // No object and an unexported chain both give 1; exporting m makes both m and its instance i
    // give 0.
    EXPECT_EQ(YInheritChainExported(0), 1);
    EXPECT_EQ(YInheritChainExported(i), 1);
    ASSERT_TRUE(Set(m, YA_export, Bool(true)));
    EXPECT_EQ(YInheritChainExported(i), 0) << "its label is the exported model's";
    EXPECT_EQ(YInheritChainExported(m), 0);
    // Exporting d makes m2, which derives from it, report an exported model.
    ASSERT_TRUE(Set(d, YA_export, Bool(true)));
    EXPECT_EQ(q(m2, YA_HasExportModel), 1) << "through its model";

    // Memory adds into the counter passed; m's one instance costs an instance list whose capacity
    // is four ids, m2 has none, so the difference is 4 ids.
    YMemoryCounter with = 0, without = 0;
    q(m, YA_Memory, reinterpret_cast<intptr_t>(&with));
    q(m2, YA_Memory, reinterpret_cast<intptr_t>(&without));
    EXPECT_EQ(with - without, static_cast<YMemoryCounter>(4 * sizeof(PK_ID)))
        << "the instance list's capacity";

    // ChangeScope sets the scope directly without the checks of YA_scope; i is put back to 3 right
    // after.
    q(i, YA_ChangeScope, 2);
    EXPECT_EQ(q(i, YA_scope), 2);
    q(i, YA_ChangeScope, 3);
}

// --- the order of models --------------------------------------------------------------------

TEST_F(InheritTest, SortingPutsEveryTopLevelModelAfterTheModelsItDerivesFrom) {
    // After both sets the chain runs m1 to m2 to m3, so a sorted list must hold m3, then m2, then
    // m1.
    PK_ID m1 = Button(2, 0, "First"), m2 = Button(2, 0, "Second"), m3 = Button(2, 0, "Third");
    ASSERT_TRUE(Set(m2, YA_model, YValueId(m3)));
    ASSERT_TRUE(Set(m1, YA_model, YValueId(m2)));
    PK_ID i = Button(3, m1), d = Default(&YPushbuttonClassRec);
    PK_ID b = Box(2, 0, "Frame"), c = Button(2, 0, "Yes", b);
    struct {
        Ids list;
        Ids sorted;
    } const cases[] = {
        {{m1, m2, m3}, {m3, m2, m1}},
        {{m3, m2, m1}, {m3, m2, m1}},
        {{m2, m1, m3}, {m3, m2, m1}},
        // The default object that the first model derives from comes before it.
        {{i, m1, c, d, m3, m2}, {i, d, m3, m2, m1, c}},
    };
    for (const auto& k : cases) {
        auto count = static_cast<uint16_t>(k.list.size());
        // The list is given two spare slots and passed by address with its capacity and count.
        auto capacity = static_cast<uint16_t>(count + 2);
        auto* list = static_cast<PK_ID*>(YMemAlloc(capacity * sizeof(PK_ID)));
        ASSERT_NE(list, nullptr);
        std::memcpy(list, k.list.data(), count * sizeof(PK_ID));
        // The sort returns nonzero only when it changed the order, which is when the expected list
        // differs from the given one.
        EXPECT_EQ(YInheritSortList(&list, capacity, count), k.list != k.sorted);
        EXPECT_EQ(Ids(list, list + count), k.sorted);
        // Sorting an already sorted list returns 0 and keeps the order.
        EXPECT_EQ(YInheritSortList(&list, capacity, count), 0) << "sorted already";
        YMemFree(list);
    }
}

// --- identification ---------------------------------------------------------------------------

TEST_F(InheritTest, PrintedIdentification) {
    PK_ID d = Default(&YPushbuttonClassRec), m = Button(2, 0, "Ok");
    PK_ID i = Button(3, m), i2 = Button(3, m), mine = Button(3, m, "Mine");
    PK_ID b = Box(2, 0, "Frame"), c = Button(2, 0, "Yes", b), bi = Box(3, b, "Inst");
    PK_ID k = Children(bi)[0];
    YCreateArgs args; // an instance of the test module, which keeps no labels at all
    args.cls = &YPushbuttonClassRec;
    args.module = args.parent = module_;
    args.scope = 3;
    PK_ID loose = YObjectCreate(&args);
    ASSERT_NE(loose, 0u) << TopError();
    struct {
        PK_ID id;
        unsigned flags;
        const char* text;
    } const cases[] = {
        // 8: the scope word.
        {d, 0x8, "default PUSHBUTTON"},
        {m, 0x8, "model Ok"},
        {i, 0x8, ""},
        {mine, 0x8, "Mine"},
        // 4: the class name.
        {m, 0x4, "pushbutton Ok"},
        {i, 0x4, "pushbutton "},
        {d, 0xC, "default pushbutton PUSHBUTTON"},
        // 2: the parent's path where the label alone does not name the object.
        {m, 0x2, "Ok"},
        {mine, 0x2, "Mine"},
        {i, 0x2, "Mod.Ok:[1]"},
        {i2, 0x2, "Mod.Ok:[2]"},
        {k, 0x2, "Inst.Yes"},
        {c, 0x1, "Mod.Frame.Yes"},
        // 0x20: the number among the children of that label.
        {i2, 0x20, "Ok:[2]"},
        {mine, 0x20, "Mine"},
        {loose, 0x20, ":[1]"},
        {loose, 0x0, ""},
        // 0x10 and 0x40: the hierarchical model instead of the class.
        {i, 0x18, "Ok "},
        {mine, 0x10, "Ok Mine"},
        {bi, 0x10, "Frame Inst"},
        {k, 0x10, ".Yes Yes"},
        {k, 0x40, ".pushbutton Yes"},
        {m, 0x10, "pushbutton Ok"},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c2.flags << " " << c2.text);
        EXPECT_EQ(Print(c2.id, c2.flags), c2.text);
    }
    // Scope 7 prints as <Bad scope>, and the scope is set back to 2 at once.
    YObjectQuery(m, YA_ChangeScope, 7);
    EXPECT_EQ(Print(m, 0x8), "<Bad scope> Ok");
    YObjectQuery(m, YA_ChangeScope, 2);

    // A print leaves the error stack alone, also for labels bound twice or not at all.
    PK_ID b2 = Box(3), twin1 = Button(3, 0, "Twin", bi), twin2 = Button(3, 0, "Twin", b2);
    ASSERT_NE(twin2, 0u);
    // twin1 in bi and twin2 in the unnamed box b2 bind the same label Twin, so its bound count is
    // 2.
    ASSERT_EQ(YLabelBoundCount(LabelOf(twin1)), 2);
    // One error is raised before the prints so the checks below can show it is still the only one,
    // on top.
    YErrorRaiseCode(Err(YE_BadValue), "test", 1, 0);
    EXPECT_EQ(Print(twin1, 0x2), "Inst.Twin");
    // b2 has no label, so the path names it by class name and its number among the module's
    // children.
    EXPECT_EQ(Print(twin2, 0x2), "Mod.TESTBOX:[1].Twin");
    EXPECT_FALSE(Print(ModelOf(loose), 0x2).empty()) << "a default object without a label";
    EXPECT_EQ(TopError(), Err(YE_BadValue));
    EXPECT_EQ(YErrorStackCount(), 1);
    // The test module lets its children go without releasing them.
    PK_ID looseModel = ModelOf(loose);
    // The loose instance goes first, then the default object it derives from.
    YObjectDelete(loose, 0, 1, 0, 1);
    YObjectDelete(looseModel, 0, 1, 0, 1);
}

// --- allocation failures ----------------------------------------------------------------------

TEST_F(InheritTest, CreationSurvivesEveryAllocationFailure) {
    PK_ID m = Button(2, 0, "Ok"), b = Box(2, 0, "Frame"), yes = Button(2, 0, "Yes", b);
    ASSERT_NE(yes, 0u);
    // d is the default object that m and yes derive from.
    PK_ID d = ModelOf(m);
    // The counts, vectors and instance lists taken here are what every round below must leave
    // behind.
    const int refsM = RefCount(m), refsB = RefCount(b), refsD = RefCount(d);
    const Ids children = IdList(Vec(mod_, YA_ChildVec)), models = IdList(Vec(mod_, YA_ModelVec));
    struct {
        const char* what;
        PK_ID model;
        int scope;
    } const makers[] = {{"an instance", m, 3}, {"a box instance", b, 3}, {"a model", 0, 2}};
    for (const auto& maker : makers) {
        // Rounds run with n growing and stop at the first round in which YMemFaultCount stays
        // zero; the cap of 200 fails the test rather than loop forever.
        for (long n = 0;; ++n) {
            ASSERT_LT(n, 200);
            SCOPED_TRACE(testing::Message() << maker.what << " " << n);
            YErrorStackClear();
            YMemFaultConfig(n, false);
            // Instances are made with Make under their model and the label Fresh; the model maker
            // uses Button with no model.
            PK_ID id = maker.model ? Make(nullptr, maker.scope, maker.model, "Fresh")
                                   : Button(maker.scope, 0, "Fresh");
            bool hit = YMemFaultCount() > 0;
            // The injector is reset with -1 before the checks, so the checks' own allocations are
            // not failed.
            YMemFaultConfig(-1, false);
            if (!id) {
                EXPECT_TRUE(hit);
                EXPECT_NE(TopError(), 0u) << "a failure leaves an error";
            } else {
                // A made object is held once, by its parent, and is deleted again so the next
                // round starts from the same state.
                EXPECT_EQ(RefCount(id), 1);
                ASSERT_EQ(YObjectDelete(id, 0, 1, 0, 1), 1);
            }
            // Failed or not, each round must leave the module's vectors, every instance list and
            // every count as recorded before the loop.
            EXPECT_EQ(IdList(Vec(mod_, YA_ChildVec)), children);
            EXPECT_EQ(IdList(Vec(mod_, YA_ModelVec)), models);
            EXPECT_EQ(Instances(m), Ids{});
            EXPECT_EQ(Instances(b), Ids{});
            EXPECT_EQ(Instances(yes), Ids{});
            EXPECT_EQ(Instances(d), (Ids{m, yes}));
            EXPECT_EQ(RefCount(m), refsM);
            EXPECT_EQ(RefCount(b), refsB);
            EXPECT_EQ(RefCount(d), refsD);
            // If the label Fresh exists after the round, nothing may still be bound to it.
            if (PK_ID fresh = YLabelLookup(mod_, "Fresh")) {
                EXPECT_EQ(YLabelBoundCount(fresh), 0);
            }
            if (!hit) break;
        }
    }
}

} // namespace
