// The module class: creation and listing, children sorted into lists, attributes, the
// search of children, default objects, imports by name, start and stop, deletion with all
// objects, and creation under every allocation failure.
#include <set>

#include "../modfix.h"
#include "binding/ucalls.h"
#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/pending.h"
#include "object/core/resrc.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "wsiheadless/headless.h"

namespace {

// --- creation and the root's lists ----------------------------------------------------------

TEST_F(ModuleTest, ModulesAreObjectOneOfNewModulesListedAtTheEnd) {
    // The counts are relative because the fixture may already hold modules. Its own module is of a
    // class the root does not list, so the root's module list itself starts empty.
    unsigned modules = YModuleCount();
    PK_ID first = NewModule("First"), second = NewModule("Second");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Each top module is object 1 of a module number of its own; only the module part of the two
    // IDs differs.
    EXPECT_EQ(YIdObject(first), 1u);
    EXPECT_EQ(YIdObject(second), 1u);
    EXPECT_NE(YIdModule(first), YIdModule(second));
    EXPECT_EQ(YModuleCount(), modules + 2);
    const YIdVector* listed = YRootModules();
    ASSERT_EQ(listed->count, 2);
    EXPECT_EQ(listed->data[0], first);
    EXPECT_EQ(listed->data[1], second);
    EXPECT_EQ(YRootTopObjects()->count, 0) << "a module is no dialog";
    // A top module answers itself for `.module` and `.dialog`, and 0 for `.parent`.
    EXPECT_EQ(RefCount(first), 1) << "the root's reference keeps it";

    YValue v;
    ASSERT_TRUE(Get(first, YA_label, &v));
    EXPECT_STREQ(v.v.s, "First");
    EXPECT_EQ(YLabelResolve(PartOf(first)->label, 0), first);
    EXPECT_EQ(YObjectQuery(first, YA_module, 0), static_cast<intptr_t>(first));
    EXPECT_EQ(YObjectQuery(first, YA_dialog, 0), static_cast<intptr_t>(first));
    EXPECT_EQ(YObjectQuery(first, YA_parent, 0), 0);

    // `listed` is the root's live vector, so after the delete the same pointer shows one entry
    // left.
    ASSERT_EQ(Delete(first), 1);
    EXPECT_FALSE(YObjectIsLive(first));
    ASSERT_EQ(listed->count, 1);
    EXPECT_EQ(listed->data[0], second);
    EXPECT_EQ(YModuleCount(), modules + 1);
}

TEST_F(ModuleTest, DialogsGoToTheRootsDialogList) {
    PK_ID d1 = NewModule("One", &YDialogClassRec), d2 = NewModule("Two", &YDialogClassRec);
    // On the root, `.ChildVec` answers the top-object list itself, as a pointer carried in the
    // intptr_t.
    auto* shown = reinterpret_cast<const YIdVector*>(YRootQuery(&YRoot, YA_ChildVec, 0));
    ASSERT_EQ(shown, YRootTopObjects());
    ASSERT_EQ(shown->count, 2);
    EXPECT_EQ(shown->data[1], d2);
    EXPECT_EQ(YRootModules()->count, 0);
    // Listed again at the front, a dialog comes first.
    ASSERT_EQ(YRootListModule(&YRoot, d2, YPOS_FRONT), 1);
    // Listing an object again moves it and does not add a second entry or a second reference.
    ASSERT_EQ(shown->count, 2) << "an object is listed once";
    EXPECT_EQ(shown->data[0], d2);
    EXPECT_EQ(shown->data[1], d1);
    EXPECT_EQ(RefCount(d2), 1);
    YChildPlace place{d1, 99, 0};
    // The query answers d1's 1-based place, which is 2 after d2 moved to the front, and sets the
    // place's attribute to 0.
    EXPECT_EQ(YRootQuery(&YRoot, YA_ChildObjIdx, reinterpret_cast<intptr_t>(&place)), 2);
    EXPECT_EQ(place.attribute, 0u);
}

TEST_F(ModuleTest, RootListsOnlyDialogsAndModules) {
    PK_ID kid = Kid(module_, &KidObjectClass);
    // The root lists only dialogs and modules, not a plain child or the fixture's module of its
    // own class. It refuses them by returning 0 and pushes no error; an unknown query does push
    // YE_XRootWrongAttr.
    EXPECT_EQ(YRootListModule(&YRoot, kid, YPOS_APPEND), 0);
    EXPECT_EQ(YRootListModule(&YRoot, module_, YPOS_APPEND), 0) << "a class of its own";
    EXPECT_EQ(YRootUnlistModule(&YRoot, module_), 0);
    EXPECT_EQ(TopError(), 0u) << "no error for what it does not list";
    EXPECT_EQ(YRootQuery(&YRoot, YA_visible, 0), 0);
    EXPECT_EQ(TopError(), Err(YE_XRootWrongAttr));
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YRootPrintId(&YRoot, 0x4, s, 0);
    EXPECT_EQ(StreamText(s), "root ROOT_OF_ALL_EVIL");
    YStreamClose(s);
}

TEST_F(ModuleTest, PrintsItsIdentity) {
    PK_ID named = NewModule("Named"), anonymous = NewModule();
    struct Case {
        PK_ID id;
        unsigned flags;
        const char* text;
    };
    // Flag 0x4 puts the class name before the label. Without it only the label prints, and a
    // module with no label prints "-?-".
    for (const Case& c :
         {Case{named, 0x4, "module Named"}, Case{named, 0, "Named"}, Case{anonymous, 0, "-?-"}}) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintId(c.id, c.flags, s);
        EXPECT_EQ(StreamText(s), c.text);
        YStreamClose(s);
    }
}

// --- children ---------------------------------------------------------------------------------

TEST_F(ModuleTest, ChildrenGoToTheListOfTheirDatatypeAndScope) {
    PK_ID m = NewModule("Mod");
    struct Case {
        YClassRecord* cls;
        int scope;
        PK_Attribute vec; // 0: refused by the module
    };
    // Scope 1 always goes to the default list and scope 2 to the model list. Scope 3 goes to the
    // list of the class's own datatype, for example a timer to YA_TimerVec.
    const Case cases[] = {
        {&KidObjectClass, 1, YA_DefaultVec},
        {&KidObjectClass, 2, YA_ModelVec},
        {&KidObjectClass, 3, YA_ChildVec},
        {&KidTimerClass, 1, YA_DefaultVec},
        {&KidTimerClass, 2, YA_ModelVec},
        {&KidTimerClass, 3, YA_TimerVec},
        {&KidRecordClass, 1, YA_DefaultVec},
        {&KidRecordClass, 2, YA_ModelVec},
        // No module list takes an instance record: the userdata part's records do.
        {&KidRecordClass, 3, YA_RecordVec},
        {&KidFormClass, 3, YA_FormVec},
        {&KidFormClass, 2, YA_ModelVec},
        {&KidColorClass, 3, YA_ColorVec},
        {&KidTextClass, 3, YA_TextVec},
        {&KidImportClass, 3, YA_ImportVec},
        {&KidDefmodClass, 3, YA_DefmodVec},
        {&KidMessageClass, 3, YA_MsgVec},
        {&KidFontClass, 3, YA_FontVec},
    };
    // Sums all twelve lists, so a child put in a wrong list, or in two lists, changes the total by
    // something other than one.
    auto total = [&] {
        int n = 0;
        for (PK_Attribute q :
             {YA_DefaultVec, YA_ModelVec, YA_ChildVec, YA_TimerVec, YA_FormVec, YA_ColorVec,
              YA_TextVec, YA_ImportVec, YA_DefmodVec, YA_MsgVec, YA_FontVec, YA_RecordVec})
            n += Vec(m, q)->count;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls->name) + " scope " + std::to_string(c.scope));
        int before = total();
        PK_ID id = Kid(m, c.cls, c.scope);
        if (!c.vec) {
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(total(), before);
            continue;
        }
        ASSERT_NE(id, 0u);
        const YIdVector* vec = Vec(m, c.vec);
        ASSERT_GT(vec->count, 0);
        // A new child is appended, so it is the last entry of its list.
        EXPECT_EQ(vec->data[vec->count - 1], id);
        EXPECT_EQ(total(), before + 1);
        EXPECT_EQ(RefCount(id), 1) << "the list holds the one reference";
    }
    YValue count;
    // `.count` with an attribute index counts that list. Only one timer and one text were made
    // with scope 3; the timers of scope 1 and 2 went to other lists.
    ASSERT_TRUE(Get(m, YA_count, &count, ptr(Attr(YA_timer))));
    EXPECT_EQ(count.v.i, 1);
    ASSERT_TRUE(Get(m, YA_count, &count, ptr(Attr(YA_text))));
    EXPECT_EQ(count.v.i, 1);
    EXPECT_EQ(Vec(m, YA_MsgVec), Vec(m, YA_MsgVec));
    // `.form` answers the first entry of the form list.
    EXPECT_EQ(YObjectQuery(m, YA_form, 0), static_cast<intptr_t>(Vec(m, YA_FormVec)->data[0]));
    EXPECT_EQ(YObjectQuery(m, YA_database, 0), 0) << "no database";
}

TEST_F(ModuleTest, ChildrenArePlacedByPositionAndMovedBetweenModules) {
    PK_ID a = NewModule("A"), b = NewModule("B");
    PK_ID c1 = Kid(a, &KidObjectClass), c2 = Kid(a, &KidObjectClass);
    PK_ID c3 = Kid(b, &KidObjectClass);
    const YIdVector* children = Vec(a, YA_ChildVec);
    auto order = [&] {
        return std::vector<PK_ID>(children->data, children->data + children->count);
    };

    YValue out;
    // c3 belongs to module B, so setting it as A's first child moves it out of B's list.
    ASSERT_TRUE(Set(a, YA_firstchild, YValueId(c3), nullptr, &out));
    EXPECT_TRUE(out.flags & YV_CHANGED);
    EXPECT_EQ(order(), (std::vector<PK_ID>{c3, c1, c2}));
    EXPECT_EQ(Vec(b, YA_ChildVec)->count, 0) << "moved, not copied";
    EXPECT_EQ(RefCount(c3), 1);

    // c1 is already in the list, so setting it as last child moves it and does not duplicate it.
    ASSERT_TRUE(Set(a, YA_lastchild, YValueId(c1)));
    EXPECT_EQ(order(), (std::vector<PK_ID>{c3, c2, c1})) << "a list holds an object once";
    // Index 2 is 1-based: from {c3, c2, c1}, c1 moves to the second place, giving {c3, c1, c2}.
    ASSERT_TRUE(Set(a, YA_child, YValueId(c1), ptr(Int(2))));
    EXPECT_EQ(order(), (std::vector<PK_ID>{c3, c1, c2}));
    EXPECT_EQ(RefCount(c1), 1);

    ASSERT_TRUE(Get(a, YA_firstchild, &out));
    EXPECT_EQ(out.v.id, c3);
    ASSERT_TRUE(Get(a, YA_lastchild, &out));
    EXPECT_EQ(out.v.id, c2);
    ASSERT_TRUE(Get(a, YA_childcount, &out));
    EXPECT_EQ(out.v.i, 3);
    ASSERT_TRUE(Get(a, YA_child, &out, ptr(Int(2))));
    EXPECT_EQ(out.v.id, c1);
    EXPECT_EQ(out.type, 33);
}

TEST_F(ModuleTest, ListEntriesAndTheirErrors) {
    PK_ID m = NewModule("Mod");
    PK_ID red = Kid(m, &KidColorClass), blue = Kid(m, &KidColorClass);
    struct Case {
        PK_Attribute attr;
        YValue index;
        PK_ErrorCode error; // 0: answers `id` of datatype `type`
        PK_ID id;
        PK_Type type;
    };
    // With two colors the valid indexes are 1 and 2, so 0 and 3 are range errors. A string or
    // empty index is a type error. An empty list reports YE_NoChild rather than a range error, and
    // `.visible` takes no index.
    const Case cases[] = {
        {YA_color, Int(1), 0, red, 34},
        {YA_color, Int(2), 0, blue, 34},
        {YA_color, Int(0), Err(YE_IndexRange)},
        {YA_color, Int(3), Err(YE_IndexRange)},
        {YA_color, YValueStr("1"), Err(YE_IndexType)},
        {YA_color, YValue{}, Err(YE_IndexType)},
        {YA_font, Int(1), Err(YE_NoChild)},
        {YA_message, Int(1), Err(YE_NoChild)},
        {YA_firstchild, YValue{}, Err(YE_NoChild)},
        {YA_visible, Int(1), Err(YE_IndexType)},
        {YA_default, YValueInt(YCode('Z', 'Z'), DT_class), Err(YE_IndexRange)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(YAttributeName(c.attr));
        // The error stack is cleared before each case, so TopError reports only that case's error.
        YErrorStackClear();
        YValue v;
        int ok = Get(m, c.attr, &v, &c.index);
        EXPECT_EQ(ok, c.error ? 0 : 1);
        EXPECT_EQ(TopError(), c.error);
        if (!c.error) {
            EXPECT_EQ(v.v.id, c.id);
            EXPECT_EQ(v.type, c.type);
        }
    }
    YValue v;
    ASSERT_TRUE(Get(m, YA_count, &v, ptr(Attr(YA_color))));
    EXPECT_EQ(v.v.i, 2);
    ASSERT_TRUE(Get(m, YA_count, &v, ptr(Attr(YA_text))));
    EXPECT_EQ(v.v.i, 0);
    // A `.count` over an attribute that is not a list is passed to the parent class. In quiet mode
    // that call fails without the module answering.
    EXPECT_FALSE(YObjectGetValue(m, YA_count, nullptr, ptr(Attr(YA_visible)), &v, YMODE_QUIET))
        << "not a list: the parent class answers";
}

// --- attributes -------------------------------------------------------------------------------

TEST_F(ModuleTest, SettingAttributesChecksIndexTypeAndRange) {
    PK_ID m = NewModule("Mod");
    PK_ID kid = Kid(m, &KidObjectClass);
    struct Case {
        PK_Attribute attr;
        YValue index;
        YValue value;
        PK_ErrorCode error;
    };
    // The limits show `.xraster` and `.yraster` in 0..255 and `.options` in 0..65535. `.sensitive`
    // takes only a boolean. With one child, index 0 and 32767 are both out of range.
    const Case cases[] = {
        {YA_xraster, {}, Int(255), 0},
        {YA_xraster, {}, Int(256), Err(YE_RangeErr)},
        {YA_yraster, {}, Int(-1), Err(YE_RangeErr)},
        {YA_yraster, {}, Int(7), 0},
        {YA_options, {}, Int(65535), 0},
        {YA_options, {}, Int(65536), Err(YE_RangeErr)},
        {YA_options, {}, YValueStr("1"), Err(YE_TypeClash)},
        {YA_sensitive, {}, Bool(false), 0},
        {YA_sensitive, {}, Int(1), Err(YE_TypeClash)},
        {YA_ignorecursor, {}, Bool(true), 0},
        {YA_EditToolhelp, {}, Bool(true), 0},
        {YA_visible, Int(1), Bool(true), Err(YE_IndexType)},
        {YA_child, Int(0), YValueId(kid), Err(YE_IndexRange)},
        {YA_child, Int(32767), YValueId(kid), Err(YE_IndexRange)},
        {YA_child, {}, YValueId(kid), Err(YE_IndexType)},
        {YA_firstchild, {}, Int(3), Err(YE_TypeClash)},
        {YA_label, {}, YValueStr("not a name"), Err(YE_XLabelCreateFailed)},
        {YA_label, {}, Int(5), Err(YE_TypeClash)},
        {YA_label, {}, YValueId(kid, DT_text), Err(YE_NotClassText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(YAttributeName(c.attr)) + " " + std::to_string(c.value.v.i));
        YErrorStackClear();
        YValue before, after;
        // `.options` is set but not read through the attribute: its field is looked at.
        const bool options = c.attr == YA_options;
        // For `.child` and `.firstchild` only the result and the error are checked; no value is
        // read before or after.
        bool readable = c.attr != YA_child && c.attr != YA_firstchild;
        if (options) {
            before = Int(PartOf(m)->options);
        } else if (readable) {
            ASSERT_TRUE(Get(m, c.attr, &before));
        }
        EXPECT_EQ(Set(m, c.attr, c.value, &c.index), c.error ? 0 : 1);
        EXPECT_EQ(TopError(), c.error);
        if (!readable) continue;
        if (options) {
            after = Int(PartOf(m)->options);
        } else {
            ASSERT_TRUE(Get(m, c.attr, &after));
        }
        // The values are compared through the integer word, so a bool case compares its truth
        // value.
        if (c.error) {
            EXPECT_EQ(after.v.i, before.v.i) << "a failed set leaves the attribute alone";
        } else {
            EXPECT_EQ(after.v.i, c.value.v.i);
        }
    }
    // The failed child sets neither added nor dropped the one kid.
    EXPECT_EQ(Vec(m, YA_ChildVec)->count, 1);
}

TEST_F(ModuleTest, LabelRebindsTheModule) {
    PK_ID m = NewModule("Old");
    PK_ID old = PartOf(m)->label;
    YValue out;
    // A new name binds a new label and unbinds the old one, leaving the old label bound to
    // nothing.
    ASSERT_TRUE(Set(m, YA_label, YValueStr("New"), nullptr, &out));
    EXPECT_TRUE(out.flags & YV_CHANGED);
    PK_ID now = PartOf(m)->label;
    EXPECT_NE(now, old);
    EXPECT_EQ(YLabelBoundCount(old), 0) << "the old label let go";
    EXPECT_EQ(YLabelResolve(now, 0), m);
    // Setting the same name again is not flagged as a change, and the label keeps its single
    // binding.
    ASSERT_TRUE(Set(m, YA_label, YValueStr("New"), nullptr, &out));
    EXPECT_FALSE(out.flags & YV_CHANGED);
    EXPECT_EQ(YLabelBoundCount(now), 1);

    PK_ID unnamed = NewModule();
    YValue v;
    // A module made without a name has no label, so reading `.label` fails with YE_AttrNotSet.
    EXPECT_FALSE(Get(unnamed, YA_label, &v));
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
}

TEST_F(ModuleTest, VisibleCreatesAndDestroysThePeerOnlyOnAChange) {
    PK_ID m = NewModule("Mod");
    auto calls = [] {
        std::vector<std::string> names;
        for (const YiHeadlessCall& c : YiHeadlessCalls()) names.push_back(c.what);
        return names;
    };
    YValue out;
    YiHeadlessCalls().clear();
    // A module starts visible, so setting true changes nothing and calls no peer function.
    ASSERT_TRUE(Set(m, YA_visible, Bool(true), nullptr, &out)); // visible from the start
    EXPECT_FALSE(out.flags & YV_CHANGED);
    EXPECT_TRUE(calls().empty());

    // Hiding is a change, but no peer exists yet, so nothing is destroyed.
    ASSERT_TRUE(Set(m, YA_visible, Bool(false), nullptr, &out));
    EXPECT_TRUE(out.flags & YV_CHANGED);
    EXPECT_TRUE(calls().empty()) << "no peer to destroy";
    ASSERT_TRUE(Set(m, YA_visible, Bool(true)));
    EXPECT_EQ(calls(), std::vector<std::string>{"create"});

    // The realized bit is set by hand in the window-system word, so the module counts as realized
    // and hiding it destroys the peer.
    void* object = YObjectLock(m);
    *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_REALIZED;
    YObjectUnlock(m, object);
    EXPECT_EQ(YObjectQuery(m, YA_Realized, 0), 1);
    YiHeadlessCalls().clear();
    ASSERT_TRUE(Set(m, YA_visible, Bool(false)));
    EXPECT_EQ(calls(), std::vector<std::string>{"destroy"});

    YiHeadlessCalls().clear();
    YValue on = Bool(true);
    // With YMODE_NOUPDATE the value changes and no peer call is made.
    ASSERT_TRUE(YObjectSetValue(m, YA_visible, nullptr, nullptr, &on, YMODE_NOUPDATE, 0, 0));
    EXPECT_TRUE(calls().empty()) << "a set from loading leaves the peer alone";
    EXPECT_EQ(YObjectQuery(m, YA_visible, 0), 1);
    object = YObjectLock(m);
    *static_cast<uint32_t*>(YHeader(object)->wsi) &= ~uint32_t{YWSI_REALIZED};
    YObjectUnlock(m, object);
}

TEST_F(ModuleTest, CursorOfAModuleIsTheSetupObjects) {
    PK_ID m = NewModule("Mod");
    YValue v;
    // Reading `.cursor` on a module logs a notice pointing to the setup object. It fails with
    // YE_InvObjID because no setup object exists; the indexed form fails with YE_NoChild.
    EXPECT_FALSE(Get(m, YA_cursor, &v));
    EXPECT_NE(Log().find("please use 'setup.overridecursor' instead of"), std::string::npos)
        << Log();
    EXPECT_EQ(TopError(), Err(YE_InvObjID)) << "there is no setup object yet";
    EXPECT_FALSE(Get(m, YA_cursor, &v, ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_NoChild));
}

// --- queries ----------------------------------------------------------------------------------

TEST_F(ModuleTest, NamedChildIsFoundInEveryList) {
    PK_ID m = NewModule("Mod");
    struct Case {
        YClassRecord* cls;
        int scope;
        const char* name;
    };
    const Case cases[] = {
        {&KidObjectClass, 3, "Button"}, {&KidObjectClass, 2, "Model"},
        {&KidTimerClass, 3, "Tick"},    {&KidColorClass, 3, "Red"},
        {&KidImportClass, 3, "Imp"},    {&KidMessageClass, 3, "Note"},
        {&KidFormClass, 3, "Form"},
    };
    std::vector<PK_ID> ids;
    for (const Case& c : cases) ids.push_back(Kid(m, c.cls, c.scope, c.name));
    for (size_t k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        // The label is looked up in the module's scope and then searched for in all lists,
        // including models, timers, resources, imports, messages and forms.
        PK_ID label = YLabelLookup(m, cases[k].name);
        ASSERT_NE(label, 0u);
        EXPECT_EQ(YObjectFindChild(m, label, 0, 0, 1, nullptr, 0, 0), ids[k]);
    }
    // A label that exists but is bound to no child is not found, and the search answers 0.
    PK_ID stray = YLabelDefine(m, "Nobody", 0, 0);
    EXPECT_EQ(YObjectFindChild(m, stray, 0, 0, 1, nullptr, 0, 0), 0u);
}

TEST_F(ModuleTest, RootFindsTopLevelDialogsNeverModules) {
    PK_ID dialog = NewModule("Shown", &YDialogClassRec);
    PK_ID module = NewModule("Hidden");
    for (PK_ID top : {dialog, module}) {
        YChildSearch search;
        search.label = PartOf(top)->label;
        search.module = top;
        // The query's own result is 0 in both cases. The answer is in `search.found`, which is set
        // only for the dialog.
        EXPECT_EQ(YRootQuery(&YRoot, YA_NamedChild, reinterpret_cast<intptr_t>(&search)), 0);
        EXPECT_EQ(search.found, top == dialog ? dialog : 0u);
    }
}

TEST_F(ModuleTest, ChildPlacesAndIndexesAmongLabelledSiblings) {
    PK_ID m = NewModule("Mod");
    PK_ID color = Kid(m, &KidColorClass), object = Kid(m, &KidObjectClass);
    PK_ID defmod = Kid(m, &KidDefmodClass);
    struct Case {
        PK_ID child;
        int place;
        PK_Attribute attribute;
    };
    for (const Case& c : {Case{color, 1, YA_color}, Case{object, 1, YA_child},
                          Case{defmod, 1, YA_defmod}, Case{module_, 0, 0}}) {
        int attribute = -1;
        // The answer is the child's 1-based place within its own list, with the attribute naming
        // that list returned through the pointer. The fixture's module is no child of `m`, so it
        // answers 0.
        EXPECT_EQ(YObjectChildNumber(m, c.child, &attribute), c.place);
        if (c.place) {
            EXPECT_EQ(attribute, static_cast<int>(c.attribute));
        }
    }
    // Instances that take their label from a model are numbered among themselves.
    std::vector<PK_ID> same;
    for (int k = 0; k < 3; ++k) {
        same.push_back(Kid(m, &KidObjectClass, 3, "Same"));
        // Each of the three "Same" objects takes its label from a model, so the second and third
        // are numbered 2 and 3 among themselves.
        KidOf(same.back())->labelFromModel = 1;
    }
    EXPECT_EQ(YObjectChildIndex(m, same[1], 0), 2);
    EXPECT_EQ(YObjectChildIndex(m, same[2], 0), 3);
    PK_ID own = Kid(m, &KidObjectClass, 3, "Own");
    EXPECT_EQ(YObjectChildIndex(m, own, 0), 0) << "a label of its own is not counted";
}

TEST_F(ModuleTest, DefaultObjectIsMadeOnceAndForgottenWhenItGoes) {
    PK_ID m = NewModule("Mod");
    // The class number is set by hand so that defaults are made, and is set back to 0xFFFF before
    // the last query.
    KidObjectClass.number = 3; // a class of the first table for this test
    auto query = [&] {
        return static_cast<PK_ID>(
            YObjectQuery(m, YA_Default, reinterpret_cast<intptr_t>(&KidObjectClass)));
    };
    // The query makes the default on first use: scope 1, listed in the default list, and readable
    // as `.default` index 1.
    PK_ID made = query();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(query(), made) << "made once";
    EXPECT_EQ(KidOf(made)->scope, 1);
    ASSERT_EQ(Vec(m, YA_DefaultVec)->count, 1);
    EXPECT_EQ(Vec(m, YA_DefaultVec)->data[0], made);
    YValue v;
    ASSERT_TRUE(Get(m, YA_default, &v, ptr(Int(1))));
    EXPECT_EQ(v.v.id, made);

    ASSERT_EQ(YObjectDelete(made, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(made));
    // After the delete a new default is made, and the list holds one entry, so the dead one was
    // dropped and not kept beside it.
    PK_ID again = query();
    EXPECT_NE(again, 0u);
    EXPECT_EQ(Vec(m, YA_DefaultVec)->count, 1);
    KidObjectClass.number = 0xFFFF;
    EXPECT_EQ(query(), 0u) << "no defaults for classes outside the first table";
}

TEST_F(ModuleTest, NamedImportClimbsToTheEnclosingModuleNamedImportModuleDoesNot) {
    PK_ID outer = NewModule("Outer");
    PK_ID imp = Kid(outer, &KidImportClass, 3, "Imp");
    PK_ID defmod = Kid(outer, &KidDefmodClass, 3, "Def");
    PK_ID inner = NewModule("Inner", &YModuleClassRec, defmod);
    ASSERT_NE(inner, 0u);
    EXPECT_EQ(YRootModules()->count, 1) << "a module with a parent is not top-level";
    EXPECT_EQ(YObjectQuery(inner, YA_parent, 0), static_cast<intptr_t>(defmod));
    auto ask = [](PK_ID m, PK_Attribute q, const char* name) {
        return static_cast<PK_ID>(YObjectQuery(m, q, reinterpret_cast<intptr_t>(name)));
    };
    // NamedImportModule looks only in the module asked. NamedImport from `inner` climbs through
    // its parent defmod to `outer` and finds "Imp" there.
    EXPECT_EQ(ask(outer, YA_NamedImportModule, "Imp"), imp);
    EXPECT_EQ(ask(inner, YA_NamedImport, "Imp"), imp);
    EXPECT_EQ(ask(inner, YA_NamedImportModule, "Imp"), 0u);
    EXPECT_EQ(ask(outer, YA_NamedImport, "imp"), 0u) << "names compare byte for byte";

    // The master imports of default modules count only with the global switch.
    PK_ID other = NewModule("Other");
    PK_ID global = Kid(other, &KidImportClass, 3, "Glob");
    // The global import is hung on the defmod as its master. It counts for NamedImport only once
    // PK_GLOBAL_MODULES is set, and never for NamedImportModule.
    KidOf(defmod)->master = global;
    EXPECT_EQ(ask(outer, YA_NamedImport, "Glob"), 0u);
    ASSERT_TRUE(YEnvDefine("PK_GLOBAL_MODULES=1"));
    EXPECT_EQ(ask(outer, YA_NamedImport, "Glob"), global);
    EXPECT_EQ(ask(outer, YA_NamedImportModule, "Glob"), 0u);
    KidOf(defmod)->master = 0;

    // `inner` has the defmod as parent, so deleting `outer` deletes it too.
    ASSERT_EQ(Delete(outer), 1);
    EXPECT_FALSE(YObjectIsLive(inner)) << "the inner module goes with its default module";
}

TEST_F(ModuleTest, MemoryCountsListsStringTableAndDefaults) {
    PK_ID m = NewModule("Mod");
    auto memory = [&] {
        YMemoryCounter bytes = 0;
        YObjectQuery(m, YA_Memory, reinterpret_cast<intptr_t>(&bytes));
        return bytes;
    };
    YMemoryCounter empty = memory();
    // An empty module already counts its instance plus YCLASS_OBJECTS IDs of list space.
    EXPECT_GE(empty, static_cast<YMemoryCounter>(YModuleClassRec.instanceSize +
                                                 YCLASS_OBJECTS * sizeof(PK_ID)));
    Kid(m, &KidColorClass);
    // One color child adds exactly four IDs' worth of bytes to the count.
    EXPECT_EQ(memory(), empty + static_cast<YMemoryCounter>(4 * sizeof(PK_ID)));
}

// --- start, stop and notices --------------------------------------------------------------

TEST_F(ModuleTest, StartAndStopReachTheObjectsInOrder) {
    PK_ID m = NewModule("Mod");
    Kid(m, &KidObjectClass, 3);
    Kid(m, &KidTimerClass, 3);
    Kid(m, &KidObjectClass, 2);
    Kid(m, &KidColorClass, 3); // no start for resources
    ASSERT_EQ(YObjectStart(m), 1);
    // The timer starts before both objects even though it was made second; the color gets no
    // start.
    EXPECT_EQ(KidLog(),
              (std::vector<std::string>{"start kidtimer", "start kidobject", "start kidobject"}));
    KidLog().clear();
    // A second start is accepted but reaches no object again.
    EXPECT_EQ(YObjectStart(m), 1);
    EXPECT_TRUE(KidLog().empty()) << "started once";
    EXPECT_EQ(YObjectQuery(m, YA_Destroyable, 1), 0);
    // A started module says it is not destroyable, and a delete is refused and leaves it live.
    EXPECT_EQ(Delete(m), 0) << "not while started";
    EXPECT_TRUE(YObjectIsLive(m));

    ASSERT_EQ(YObjectStop(m), 1);
    // Stop runs in the reverse order of start: the objects first, the timer last. After that the
    // delete succeeds.
    EXPECT_EQ(KidLog(),
              (std::vector<std::string>{"stop kidobject", "stop kidobject", "stop kidtimer"}));
    EXPECT_EQ(Delete(m), 1);
}

TEST_F(ModuleTest, ResourceNoticesReachObjectsThatShowResources) {
    PK_ID m = NewModule("Mod");
    Kid(m, &KidObjectClass, 3);
    Kid(m, &KidTimerClass, 3);
    Kid(m, &KidColorClass, 3);
    YObjectResourceNotify(m, YA_font); // the answer is the root class's: nothing to check
    // A font notice reaches the object and the timer but not the color. A text notice reaches none
    // of them.
    EXPECT_EQ(KidLog(), (std::vector<std::string>{"resource kidobject", "resource kidtimer"}));
    KidLog().clear();
    YObjectResourceNotify(m, YA_text);
    EXPECT_TRUE(KidLog().empty()) << "none of them shows a text";
}

// --- finishing after loading --------------------------------------------------------------

// A module read from a file names its `.reffont` and `.label` before their objects exist:
// the reference font waits as a pending path for the finish, a label text is needed at once.
class ModuleFinishTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        m_ = NewModule("Mod");
        ASSERT_EQ(YModuleSetParseContext(m_, &scan_), 1);
    }
    // A pending path of one name on the module.
    YValue PathTo(const char* name) {
        // Makes a pending path on the module holding a single label defined in its scope, and
        // wraps the handle as a DT_pending value.
        uint32_t handle = YPendingNew(m_, 0);
        EXPECT_EQ(YPendingAppend(m_, handle, YLabelDefine(m_, name, 0, 0), 0), 1);
        return YValueInt(static_cast<int32_t>(handle), DT_pending);
    }
    // A named resource of the module, listed by it.
    PK_ID Resource(YClassRecord* cls, const char* name) {
        YCreateArgs args;
        args.cls = cls;
        args.module = m_;
        args.parent = m_;
        args.name = name;
        // Resources are created through the resource create function, so they are listed by the
        // module like loaded ones.
        void* object = YResrcCreate(&args);
        if (!object) return 0;
        PK_ID id = YHeader(object)->id;
        YObjectUnlock(id, object);
        return id;
    }

    YScanInfo scan_{"mod.mod", 4, nullptr, 0};
    PK_ID m_ = 0;
};

TEST_F(ModuleFinishTest, AReferenceFontDefinedLaterIsResolvedWhenTheModuleIsFinished) {
    YValue out;
    // A path to a font that does not yet exist is accepted and flagged as changed, but `.reffont`
    // reads 0 until the finish.
    ASSERT_TRUE(Set(m_, YA_reffont, PathTo("Big"), nullptr, &out));
    EXPECT_TRUE(out.flags & YV_CHANGED);
    ASSERT_TRUE(Get(m_, YA_reffont, &out));
    EXPECT_EQ(out.v.id, 0u) << "nothing to show while it waits";
    PK_ID big = Resource(&YFontClassRec, "Big");
    ASSERT_NE(big, 0u);
    const int refs = RefCount(big);
    // The finish resolves the path to the font, clears the pending flag and takes one more
    // reference on the font.
    EXPECT_EQ(YModuleFinish(m_, 1), 1);
    EXPECT_EQ(PartOf(m_)->reffont, big);
    EXPECT_EQ(PartOf(m_)->reffontPending, 0);
    EXPECT_EQ(RefCount(big), refs + 1);
    ASSERT_TRUE(Get(m_, YA_reffont, &out));
    EXPECT_EQ(out.v.id, big);
    EXPECT_EQ(ErrWin(), "");
    // Deleting the module also deletes the font it lists.
    EXPECT_EQ(Delete(m_), 1);
    EXPECT_FALSE(YObjectIsLive(big));
}

TEST_F(ModuleFinishTest, AReferenceFontThatNamesNoFontFailsTheFinish) {
    const struct {
        const char* name;
        bool defined; // a kid object of that name exists
        const char* report;
    } cases[] = {
        {"Nowhere", false,
         "*** Error in file `mod.mod', line 4:\n    cannot resolve label 'Nowhere'"},
        {"Button", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parse context is set again in each round so each report quotes the file and line.
        ASSERT_EQ(YModuleSetParseContext(m_, &scan_), 1);
        const size_t before = ErrWin().size();
        ASSERT_TRUE(Set(m_, YA_reffont, PathTo(c.name)));
        if (c.defined) Kid(m_, &KidObjectClass, 3, c.name);
        // Both an unknown name and a name bound to a non-font fail the finish and clear the
        // pending flag. Only the unknown name writes a report.
        EXPECT_EQ(YModuleFinish(m_, 1), 0);
        EXPECT_EQ(PartOf(m_)->reffont, 0u);
        EXPECT_EQ(PartOf(m_)->reffontPending, 0);
        const std::string report = ErrWin().substr(before);
        if (c.report) {
            // rfind at position 0 tests that the new text starts with the report; more may follow
            // it.
            EXPECT_EQ(report.rfind(c.report, 0), 0u) << report;
        } else {
            EXPECT_EQ(report, "");
        }
    }
}

TEST_F(ModuleFinishTest, ALabelGivenAsAPathMustNameATextAlready) {
    PK_ID title = Resource(&YTextClassRec, "Title");
    ASSERT_NE(title, 0u);
    ASSERT_EQ(YTextSetString(title, "Named", 0, YTEXT_KIND_SET, 0), 1);
    Kid(m_, &KidObjectClass, 3, "Button");
    const struct {
        const char* name;
        PK_ErrorCode error;
    } cases[] = {
        {"Missing", Err(YE_IdentXlat)},
        {"Button", Err(YE_NotClassText)},
        {"Title", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YErrorStackClear();
        // A label path is resolved at once. A missing name gives YE_IdentXlat and a non-text gives
        // YE_NotClassText. Both leave "Mod", while the text "Title" makes the label its string
        // "Named".
        EXPECT_EQ(Set(m_, YA_label, PathTo(c.name)), c.error ? 0 : 1);
        EXPECT_EQ(TopError(), c.error);
        YValue label;
        ASSERT_TRUE(Get(m_, YA_label, &label));
        EXPECT_STREQ(label.v.s, c.error ? "Mod" : "Named");
    }
    EXPECT_EQ(YSlotFind(m_)->pendingCount, 0) << "a label path is used up at once";
    EXPECT_EQ(YModuleFinish(m_, 1), 1);
}

// --- deletion ---------------------------------------------------------------------------------

TEST_F(ModuleTest, DeletingAModuleReleasesEveryObject) {
    unsigned modules = YModuleCount();
    PK_ID m = NewModule("Mod");
    std::vector<PK_ID> kids = {
        Kid(m, &KidObjectClass, 3, "A"), Kid(m, &KidObjectClass, 2, "B"),
        Kid(m, &KidObjectClass, 1),      Kid(m, &KidTimerClass, 3, "T"),
        Kid(m, &KidColorClass, 3, "C"),  Kid(m, &KidTextClass, 3),
        Kid(m, &KidImportClass, 3),      Kid(m, &KidMessageClass, 3, "M"),
    };
    for (PK_ID id : kids) {
        ASSERT_NE(id, 0u);
        EXPECT_EQ(RefCount(id), 1);
    }
    // An object whose class does not leave its parent is let go all the same.
    KidOf(kids[1])->parent = 0;
    ASSERT_EQ(Delete(m), 1);
    for (PK_ID id : kids) EXPECT_FALSE(YObjectIsLive(id)) << id;
    EXPECT_FALSE(YObjectIsLive(m));
    EXPECT_EQ(YRootModules()->count, 0);
    EXPECT_EQ(YModuleCount(), modules);
}

TEST_F(ModuleTest, ADeletedChildLeavesItsList) {
    PK_ID m = NewModule("Mod");
    PK_ID stays = Kid(m, &KidObjectClass), goes = Kid(m, &KidObjectClass);
    PK_ID stubborn = Kid(m, &KidObjectClass);
    KidOf(stubborn)->parent = 0; // does not leave by itself
    // Deleting a child removes it from the module's list, including the one whose parent was
    // cleared, and the rest of the list stays in order.
    ASSERT_EQ(YObjectDelete(goes, 0, 1, 0, 1), 1);
    ASSERT_EQ(YObjectDelete(stubborn, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(goes));
    EXPECT_FALSE(YObjectIsLive(stubborn)) << "the module drops the dying object";
    ASSERT_EQ(Vec(m, YA_ChildVec)->count, 1);
    EXPECT_EQ(Vec(m, YA_ChildVec)->data[0], stays);
}

// --- out of memory ----------------------------------------------------------------------------

TEST_F(ModuleTest, CreationSurvivesEveryAllocationFailure) {
    unsigned modules = YModuleCount();
    // Each round arms an allocation fault at count n and disarms it with -1 once creation has run.
    // The loop ends on the first round whose fault was not hit; the cap of 100 stops it if that
    // never happens.
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100);
        SCOPED_TRACE(n);
        YErrorStackClear();
        YMemFaultConfig(n, false);
        PK_ID id = NewModule("Mod");
        bool hit = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        // A failed creation must leave no module counted or listed, and must leave an error.
        if (!id) {
            EXPECT_TRUE(hit);
            EXPECT_EQ(YModuleCount(), modules) << "no module is kept";
            EXPECT_EQ(YRootModules()->count, 0);
            EXPECT_NE(TopError(), 0u) << "a failure leaves an error";
            continue;
        }
        EXPECT_EQ(RefCount(id), 1);
        ASSERT_EQ(Delete(id), 1);
        EXPECT_EQ(YModuleCount(), modules);
        if (!hit) break;
    }
}

TEST_F(ModuleTest, ChildrenAndAttributesSurviveEveryAllocationFailure) {
    PK_ID m = NewModule("Mod");
    PK_ID first = Kid(m, &KidColorClass);
    // Each round makes a child and renames the module under the same armed fault. Either step may
    // fail, but the list must keep its first color and gain a child only if one was returned.
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100);
        SCOPED_TRACE(n);
        YMemFaultConfig(n, false);
        PK_ID id = Kid(m, &KidColorClass, 3, "Blue");
        YValue v = YValueStr("Renamed");
        int named = Set(m, YA_label, v);
        bool hit = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        const YIdVector* colors = Vec(m, YA_ColorVec);
        EXPECT_EQ(colors->data[0], first);
        EXPECT_EQ(colors->count, id ? 2 : 1);
        if (id) {
            EXPECT_EQ(RefCount(id), 1);
            YObjectDelete(id, 0, 1, 0, 1);
        }
        YValue label;
        ASSERT_TRUE(Get(m, YA_label, &label));
        // The label is either the new name or the old one, never a partial state. A successful
        // rename is undone so that each round starts from "Mod".
        EXPECT_STREQ(label.v.s, named ? "Renamed" : "Mod");
        if (named) {
            ASSERT_TRUE(Set(m, YA_label, YValueStr("Mod")));
        }
        if (!hit) break;
    }
}

// --- the image --------------------------------------------------------------------------------

TEST(ModuleImage, FieldsCoverThePartWithoutGapsOrOverlaps) {
    unsigned next = 0;
    std::set<uint16_t> memory;
    // File offsets must run without gaps, each field starting where the previous one ended. Memory
    // offsets must be distinct and lie inside the module part of YModuleObject.
    for (uint16_t k = 0; k < YMODULE_FIELDS; ++k) {
        const YFieldDesc& f = YModuleFields[k];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.fileOffset, next);
        next = f.fileOffset + f.width;
        EXPECT_TRUE(memory.insert(f.memOffset).second) << "each field once";
        EXPECT_GE(f.memOffset, offsetof(YModuleObject, module));
        EXPECT_LT(f.memOffset, sizeof(YModuleObject));
    }
    // The last field must end exactly at the image size, and the class record must use this same
    // table.
    EXPECT_EQ(next, YMODULE_IMAGE_SIZE);
    EXPECT_EQ(YModuleClassRec.fields, YModuleFields);
}

} // namespace
