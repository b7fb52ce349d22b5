// The import class: definitions shared by name through enclosing modules, the attributes an
// import is set and read by with their errors, its queries, a new interface file, and its
// deletion.
#include <string>
#include <utility>
#include <vector>

#include "../modfix.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/import.h"
#include "object/core/types.h"
#include "object/decl/appl.h"

namespace {

// Fixture over ModuleTest with helpers that create imports and links under a parent, and that read
// an import's part, its definition and that definition's list of imports.
class ImportTest : public ModuleTest {
  protected:
    // Restores the reader ops saved when the fixture was built, because one test routes
    // YImportReader to fakeReader. This runs before the base teardown.
    void TearDown() override {
        YImportReader = saved_;
        ModuleTest::TearDown();
    }

    // Creates a named import under parent, in the parent's module, and returns its id; the tests
    // compare that id with 0 to detect a refused creation.
    PK_ID NewImport(PK_ID parent, const char* name) {
        YCreateArgs args;
        args.cls = &YImportClassRec;
        args.module = YIdModuleObject(parent);
        args.parent = parent;
        args.name = name;
        return YObjectCreate(&args);
    }
    PK_ID NewLink(PK_ID import, const char* name) {
        YCreateArgs args;
        args.cls = &YLinkClassRec;
        args.module = YIdModuleObject(import);
        args.parent = import;
        args.name = name;
        return YObjectCreate(&args);
    }
    // The module that a definition holds, as loading it makes it.
    PK_ID ModuleOf(PK_ID def, const char* name) { return NewModule(name, &YModuleClassRec, def); }

    // Returns a copy of the import part taken under the lock, so callers hold a snapshot that
    // later sets do not alter.
    static YImportPart Import(PK_ID id) {
        YObjectLockGuard held(id);
        return *YImportPartOf(held.object());
    }
    static PK_ID Definition(PK_ID import) {
        return static_cast<PK_ID>(YObjectQuery(import, YA_Definition, 0));
    }
    // Copies the definition's list of imports while it is locked, keeping the list's order.
    static std::vector<PK_ID> ImportsOf(PK_ID def) {
        YObjectLockGuard held(def);
        const YIdVector& vec = YDefmodPartOf(held.object())->imports;
        return {vec.data, vec.data + vec.count};
    }
    static YDefmodPart* DefPart(PK_ID def) {
        YObjectLockGuard held(def);
        return YDefmodPartOf(held.object()); // the record stays where it is while it lives
    }
    // Prints the import's identity into a text string stream and returns the text; the flags go
    // straight to YImportPrintId.
    static std::string Identity(PK_ID id, unsigned flags) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectLockGuard held(id);
        YImportPrintId(held.object(), flags, s, 0);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }

    // Copy of the global reader ops, taken by the member initializer when the fixture is
    // constructed, before the test body can replace them.
    YImportReaderOps saved_ = YImportReader;
};

// --- definitions --------------------------------------------------------------------------

// D imports M and N, and M (loaded for D's import M) imports N as well: M's import finds D's
// import N through the enclosing module and shares its definition; D holds one definition
// per name and M none.
TEST_F(ImportTest, NestedImportSharesTheEnclosingDefinition) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID dm = NewImport(d, "M"), dn = NewImport(d, "N");
    ASSERT_NE(dm, 0u);
    ASSERT_NE(dn, 0u);
    PK_ID defM = Definition(dm), defN = Definition(dn);
    ASSERT_NE(defM, 0u);
    ASSERT_NE(defN, 0u);
    EXPECT_NE(defM, defN);
    // Each of D's imports made its own definition, so D lists two imports and two definitions.
    EXPECT_EQ(Vec(d, YA_ImportVec)->count, 2);
    EXPECT_EQ(Vec(d, YA_DefmodVec)->count, 2);
    // The import that made a definition carries OWNDEF, is bound, and answers itself to the master
    // import query.
    EXPECT_TRUE(Import(dn).flags & YIPF_OWNDEF);
    EXPECT_EQ(Import(dn).state, YIPS_BOUND);
    EXPECT_EQ(YObjectQuery(dn, YA_MasterImport, 0), static_cast<intptr_t>(dn));

    PK_ID m = ModuleOf(defM, "M");
    ASSERT_NE(m, 0u);
    // mn shares defN: it lacks OWNDEF, defN lists dn then mn, and the master query on mn still
    // gives dn.
    PK_ID mn = NewImport(m, "N");
    ASSERT_NE(mn, 0u);
    EXPECT_EQ(Definition(mn), defN) << "one definition for the name";
    EXPECT_FALSE(Import(mn).flags & YIPF_OWNDEF);
    EXPECT_EQ(ImportsOf(defN), (std::vector<PK_ID>{dn, mn}));
    EXPECT_EQ(Vec(m, YA_DefmodVec)->count, 0) << "M made no definition of its own";
    EXPECT_EQ(YObjectQuery(mn, YA_MasterImport, 0), static_cast<intptr_t>(dn));

    // An import of another name in M gets a definition of its own, in M.
    PK_ID mo = NewImport(m, "O");
    EXPECT_NE(Definition(mo), defN);
    EXPECT_EQ(Vec(m, YA_DefmodVec)->count, 1);
}

// Two dialogs have no enclosing module to share through, so each makes its own definition for N,
// and each definition lists only its own import.
TEST_F(ImportTest, TopLevelDialogsDoNotShare) {
    PK_ID d1 = NewModule("D1", &YDialogClassRec), d2 = NewModule("D2", &YDialogClassRec);
    PK_ID i1 = NewImport(d1, "N"), i2 = NewImport(d2, "N");
    ASSERT_NE(i1, 0u);
    ASSERT_NE(i2, 0u);
    EXPECT_NE(Definition(i1), Definition(i2));
    EXPECT_EQ(ImportsOf(Definition(i1)), std::vector<PK_ID>{i1});
    EXPECT_EQ(ImportsOf(Definition(i2)), std::vector<PK_ID>{i2});
}

// A parent that refuses the import makes the creation fail, and no definition is left
// behind for it.
TEST_F(ImportTest, RefusedImportMakesNoDefinition) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    // The import M made here leaves D with one import and one definition, the counts checked again
    // after the refusal.
    PK_ID link = NewLink(NewImport(d, "M"), "L");
    ASSERT_NE(link, 0u);
    YCreateArgs args;
    args.cls = &YImportClassRec;
    args.module = d;
    // A link as parent refuses the child, so YImportCreate returns null with AcceptNoChild on top.
    args.parent = link;
    args.name = "N";
    EXPECT_EQ(YImportCreate(&args), nullptr) << "a link takes no import";
    EXPECT_EQ(TopError(), Err(YE_AcceptNoChild));
    EXPECT_EQ(Vec(d, YA_DefmodVec)->count, 1);
    EXPECT_EQ(Vec(d, YA_ImportVec)->count, 1);
}

// An import whose definition word names something else (a damaged file) answers as one
// without a definition.
TEST_F(ImportTest, DefinitionThatIsNoneIsIgnored) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    PK_ID def = Definition(i);
    {
        YObjectLockGuard held(i);
        // Points the import's definition word at the dialog, which is no definition.
        YImportPartOf(held.object())->definition = d;
    }
    YValue v;
    // Each read then answers as for a missing definition: count 0, an empty interface file and
    // master 0. Setting InterfaceName fails with InvObjID.
    ASSERT_TRUE(Get(i, YA_count, &v));
    EXPECT_EQ(v.v.i, 0);
    ASSERT_TRUE(Get(i, YA_interfacefile, &v));
    EXPECT_STREQ(v.v.s, "");
    EXPECT_EQ(YObjectQuery(i, YA_MasterImport, 0), 0);
    EXPECT_EQ(Set(i, YA_InterfaceName, YValueStr("n.if")), 0);
    EXPECT_EQ(TopError(), Err(YE_InvObjID));
    {
        YObjectLockGuard held(i);
        // Puts the real definition back before the test ends.
        YImportPartOf(held.object())->definition = def;
    }
}

// A deleted import leaves its definition's list; the last one leaves the definition empty
// and naming no master.
TEST_F(ImportTest, DeletedImportsLeaveTheirDefinition) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID dm = NewImport(d, "M"), dn = NewImport(d, "N");
    PK_ID m = ModuleOf(Definition(dm), "M");
    PK_ID mn = NewImport(m, "N");
    PK_ID defN = Definition(dn);
    // A link under mn gives the deleted import a child of its own.
    ASSERT_NE(NewLink(mn, "Text1"), 0u);

    // Deleting the sharing import takes it out of defN's list and out of M's imports, and leaves
    // dn where it was.
    ASSERT_EQ(Delete(mn), 1);
    EXPECT_FALSE(YObjectIsLive(mn));
    EXPECT_EQ(ImportsOf(defN), std::vector<PK_ID>{dn});
    EXPECT_EQ(Vec(m, YA_ImportVec)->count, 0);

    ASSERT_EQ(Delete(dn), 1);
    ASSERT_TRUE(YObjectIsLive(defN)) << "the dialog keeps the definition";
    EXPECT_TRUE(ImportsOf(defN).empty());
    EXPECT_EQ(YObjectQuery(defN, YA_MasterImport, 0), 0);
    EXPECT_EQ(Delete(d), 1);
}

// --- attributes ---------------------------------------------------------------------------

TEST_F(ImportTest, ApplicationIsSetOncePerDefinition) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    PK_ID a1 = Kid(d, &KidObjectClass, 0, "A1"), a2 = Kid(d, &KidObjectClass, 0, "A2");
    // Setting the application takes two references on a1, one for the import and one for its
    // definition. Deleting the import later gives one back, leaving before + 1.
    int before = RefCount(a1);
    ASSERT_EQ(Set(i, YA_application, YValueId(a1, DT_object)), 1);
    EXPECT_EQ(Import(i).application, a1);
    EXPECT_EQ(YObjectQuery(i, YA_Connection, 0), static_cast<intptr_t>(a1));
    EXPECT_EQ(RefCount(a1), before + 2) << "the import and its definition hold it";
    EXPECT_EQ(Set(i, YA_application, YValueId(a1, DT_object)), 1) << "the same again";

    // Once an application is set, a different one is refused with the message in the log, and a
    // non-object value fails with TypeClash. The first application stays in place either way.
    EXPECT_EQ(Set(i, YA_application, YValueId(a2, DT_object)), 0);
    EXPECT_NE(Log().find("Setting .application for import N twice"), std::string::npos) << Log();
    EXPECT_EQ(Import(i).application, a1);
    EXPECT_EQ(Set(i, YA_application, Int(3)), 0);
    EXPECT_EQ(TopError(), Err(YE_TypeClash));

    ASSERT_EQ(Delete(i), 1);
    EXPECT_EQ(RefCount(a1), before + 1) << "the definition still holds it";
}

// Two applications of the dialog: the second one is refused with the report, and the
// definition keeps serving the first.
TEST_F(ImportTest, ASecondApplicationIsRefused) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    // These children are of YApplicationClassRec, and the values below carry DT_application rather
    // than DT_object.
    PK_ID a1 = Kid(d, &YApplicationClassRec, 3, "A1"), a2 = Kid(d, &YApplicationClassRec, 3, "A2");
    ASSERT_TRUE(a1 && a2);
    ASSERT_EQ(Set(i, YA_application, YValueId(a1, DT_application)), 1);
    EXPECT_EQ(Set(i, YA_application, YValueId(a2, DT_application)), 0);
    EXPECT_NE(Log().find("Setting .application for import N twice"), std::string::npos) << Log();
    EXPECT_EQ(Import(i).application, a1);
    EXPECT_EQ(YObjectQuery(i, YA_Connection, 0), static_cast<intptr_t>(a1));
    ASSERT_EQ(Delete(i), 1);
    EXPECT_EQ(Delete(d), 1);
}

TEST_F(ImportTest, StaticComesBackOnlyWhereTheModuleAllowsIt) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    PK_ID def = Definition(i);
    // Setting static marks both the import, with YIPF_STATIC, and its definition, with
    // YDMF_STATIC.
    ASSERT_EQ(Set(i, YA_static, Bool(true)), 1);
    EXPECT_TRUE(Import(i).flags & YIPF_STATIC);
    EXPECT_TRUE(DefPart(def)->flags & YDMF_STATIC);

    // Clearing static is refused with SetNotAllowed while the dialog's header lacks the 0x8 bit.
    // Once that bit is set, the clear goes through on both flags, and a get answers boolean 0.
    EXPECT_EQ(Set(i, YA_static, Bool(false)), 0);
    EXPECT_EQ(TopError(), Err(YE_SetNotAllowed));
    EXPECT_TRUE(Import(i).flags & YIPF_STATIC);

    {
        YObjectLockGuard module(d);
        YHeader(module.object())->flags |= 0x8;
    }
    ASSERT_EQ(Set(i, YA_static, Bool(false)), 1);
    EXPECT_FALSE(Import(i).flags & YIPF_STATIC);
    EXPECT_FALSE(DefPart(def)->flags & YDMF_STATIC);
    YValue v;
    ASSERT_TRUE(Get(i, YA_static, &v));
    EXPECT_EQ(v.type, DT_boolean);
    EXPECT_EQ(v.v.i, 0);
}

// `.load` false on a static import is refused with UnloadFailed on the stack, yet the set
// succeeds and changes nothing.
TEST_F(ImportTest, LoadFalseOnAStaticImportSucceedsWithUnloadFailed) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    ASSERT_EQ(Set(i, YA_load, Bool(true)), 1);
    EXPECT_EQ(Import(i).flags & (YIPF_LOAD | YIPF_LOADATSTART), YIPF_LOAD | YIPF_LOADATSTART)
        << "the dialog does not run: loaded at start";
    ASSERT_EQ(Set(i, YA_static, Bool(true)), 1);
    // As if connected while the dialog runs: a set that went through would unload it.
    {
        YObjectLockGuard held(i);
        YImportPartOf(held.object())->state = YIPS_CONNECTED;
        YObjectLockGuard dialog(d);
        *static_cast<uint32_t*>(YHeader(dialog.object())->wsi) |= YWSI_RUNNING;
    }
    // A snapshot of the flags and an empty error stack, so the checks below see only this set's
    // effect.
    uint32_t flags = Import(i).flags;
    YErrorStackClear();
    EXPECT_EQ(Set(i, YA_load, Bool(false)), 1);
    EXPECT_EQ(TopError(), Err(YE_UnloadFailed));
    EXPECT_EQ(Import(i).flags, flags);
    EXPECT_EQ(Import(i).state, YIPS_CONNECTED);
    EXPECT_EQ(YObjectQuery(i, YA_load, 0), 1);
    {
        // Puts the bound state back and clears the running bit on the dialog.
        YObjectLockGuard held(i);
        YImportPartOf(held.object())->state = YIPS_BOUND;
        YObjectLockGuard dialog(d);
        *static_cast<uint32_t*>(YHeader(dialog.object())->wsi) &= ~uint32_t{YWSI_RUNNING};
    }
}

// The plain settings, and the index and datatype errors of every attribute of the table.
TEST_F(ImportTest, SettingsAndTheirErrors) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    PK_ID def = Definition(i);
    // Both sets return 1, but only the first interface name is kept, while the implementation name
    // takes the later n2.mod. .interfacefile then reads the kept n.if.
    ASSERT_EQ(Set(i, YA_InterfaceName, YValueStr("n.if")), 1);
    ASSERT_EQ(Set(i, YA_InterfaceName, YValueStr("other.if")), 1);
    EXPECT_STREQ(DefPart(def)->interfaceName, "n.if") << "kept once the definition has one";
    ASSERT_EQ(Set(i, YA_ImplementationName, YValueStr("n.mod")), 1);
    ASSERT_EQ(Set(i, YA_ImplementationName, YValueStr("n2.mod")), 1);
    EXPECT_STREQ(DefPart(def)->implementationName, "n2.mod");
    YValue v;
    ASSERT_TRUE(Get(i, YA_interfacefile, &v));
    EXPECT_STREQ(v.v.s, "n.if");

    // Turning LoadImmediate on and then off leaves YIPF_WASIMMEDIATE set and YIPF_LOADIMMEDIATE
    // clear.
    ASSERT_EQ(Set(i, YA_LoadImmediate, Bool(true)), 1);
    ASSERT_EQ(Set(i, YA_LoadImmediate, Bool(false)), 1);
    EXPECT_EQ(Import(i).flags & (YIPF_LOADIMMEDIATE | YIPF_WASIMMEDIATE), YIPF_WASIMMEDIATE);

    // The new label shows in the printed identity; with flags 0x4 the text carries the "import"
    // word as well.
    ASSERT_EQ(Set(i, YA_label, YValueStr("Other")), 1);
    EXPECT_EQ(Identity(i, 0x4), "import Other");
    EXPECT_EQ(Identity(i, 0), "Other");

    // One refused set: the attribute, the value given, whether an index of 1 is passed, and the
    // error expected on top.
    struct Case {
        PK_Attribute attribute;
        YValue value;
        bool indexed;
        YErrorIndex error;
    };
    const Case cases[] = {
        {YA_load, Int(1), false, YE_TypeClash},
        {YA_static, YValueStr("x"), false, YE_TypeClash},
        {YA_LoadImmediate, Int(1), false, YE_TypeClash},
        {YA_InterfaceName, Int(1), false, YE_TypeClash},
        {YA_ImplementationName, Bool(true), false, YE_TypeClash},
        {YA_label, Int(1), false, YE_TypeClash},
        {YA_label, YValueId(d, DT_text), false, YE_NotClassText},
        {YA_interfacefile, Int(1), false, YE_TypeClash},
        {YA_load, Bool(true), true, YE_IndexType},
        {YA_label, YValueStr("N"), true, YE_IndexType},
        {YA_application, YValueId(d, DT_object), true, YE_IndexType},
    };
    // Each refused set returns 0 with its error on top and leaves the flags untouched. An index on
    // any of these attributes gives IndexType, and a label given as an id of the dialog gives
    // NotClassText.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        YErrorStackClear();
        uint32_t flags = Import(i).flags;
        EXPECT_EQ(Set(i, c.attribute, c.value, c.indexed ? ptr(Int(1)) : nullptr), 0);
        EXPECT_EQ(TopError(), Err(c.error));
        EXPECT_EQ(Import(i).flags, flags);
    }
}

TEST_F(ImportTest, GetsAndTheirErrors) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    YValue v;
    // Link indexes start at 1. With no links, index 1 fails with NoChild; with two links, index 2
    // returns the second link as DT_link.
    EXPECT_EQ(Get(i, YA_link, &v, ptr(Int(1))), 0);
    EXPECT_EQ(TopError(), Err(YE_NoChild));
    PK_ID l1 = NewLink(i, "Text1"), l2 = NewLink(i, "Font1");
    ASSERT_NE(l1, 0u);
    ASSERT_NE(l2, 0u);

    // Indexed by the link attribute, count gives the import's own links (2). Unindexed, it gives
    // the definition's connected imports (0 here).
    ASSERT_TRUE(Get(i, YA_count, &v, ptr(Attr(YA_link))));
    EXPECT_EQ(v.v.i, 2);
    ASSERT_TRUE(Get(i, YA_count, &v));
    EXPECT_EQ(v.v.i, 0) << "no import of the definition is connected";
    ASSERT_TRUE(Get(i, YA_link, &v, ptr(Int(2))));
    EXPECT_EQ(v.type, DT_link);
    EXPECT_EQ(v.v.id, l2);
    ASSERT_TRUE(Get(i, YA_label, &v));
    EXPECT_STREQ(v.v.s, "N");
    ASSERT_TRUE(Get(i, YA_interfacefile, &v));
    EXPECT_STREQ(v.v.s, "") << "no interface file yet";

    struct Case {
        PK_Attribute attribute;
        YValue index;
        YErrorIndex error;
    };
    // Index 0 and index 3 fall outside links 1 to 2, and a string or empty index has the wrong
    // type. load and application take no index at all.
    const Case cases[] = {
        {YA_link, Int(0), YE_IndexRange},        {YA_link, Int(3), YE_IndexRange},
        {YA_link, YValueStr("1"), YE_IndexType}, {YA_link, YValue{}, YE_IndexType},
        {YA_load, Int(1), YE_IndexType},         {YA_application, Int(1), YE_IndexType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        YErrorStackClear();
        EXPECT_EQ(Get(i, c.attribute, &v, &c.index), 0);
        EXPECT_EQ(TopError(), Err(c.error));
    }

    // An import created with no name has no label to read, so the get fails with AttrNotSet.
    PK_ID bare = NewImport(d, nullptr);
    ASSERT_NE(bare, 0u);
    EXPECT_EQ(Get(bare, YA_label, &v), 0);
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
}

// --- queries ------------------------------------------------------------------------------

TEST_F(ImportTest, Queries) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID dm = NewImport(d, "M"), dn = NewImport(d, "N");
    PK_ID m = ModuleOf(Definition(dm), "M");
    PK_ID mn = NewImport(m, "N");
    PK_ID link = NewLink(mn, "Var1");
    ASSERT_NE(link, 0u);
    // mn's parent is M, while its aggregate is the import itself. dm's Implementation and
    // importedmodule both give M, the module its definition holds.
    EXPECT_EQ(YObjectQuery(mn, YA_parent, 0), static_cast<intptr_t>(m));
    EXPECT_EQ(YObjectQuery(mn, YA_aggreg, 0), static_cast<intptr_t>(mn));
    EXPECT_EQ(YObjectQuery(dm, YA_Implementation, 0), static_cast<intptr_t>(m));
    EXPECT_EQ(YObjectQuery(dm, YA_importedmodule, 0), static_cast<intptr_t>(m));
    EXPECT_EQ(YObjectQuery(mn, YA_ResetLink, 0), 1);

    // With load set to true while the dialog does not run, LoadAtStart also reads 1; static was
    // never set, so it reads 0.
    ASSERT_EQ(Set(mn, YA_load, Bool(true)), 1);
    ASSERT_EQ(Set(mn, YA_LoadImmediate, Bool(true)), 1);
    EXPECT_EQ(YObjectQuery(mn, YA_load, 0), 1);
    EXPECT_EQ(YObjectQuery(mn, YA_LoadAtStart, 0), 1);
    EXPECT_EQ(YObjectQuery(mn, YA_LoadImmediate, 0), 1);
    EXPECT_EQ(YObjectQuery(mn, YA_static, 0), 0);

    // The binding loader: an import that shares a definition asks the one that made it,
    // which asks its dialog.
    EXPECT_EQ(YObjectQuery(mn, YA_BindLoader, 1), 1);
    EXPECT_EQ(YObjectQuery(d, YA_BindLoader, 2), 1) << "the dialog took the flag";

    // A child is found among the links and in the implementation module.
    YChildSearch search;
    // Searching mn's module for the label Var1 finds the link made under mn.
    search.label = YLabelLookup(YIdModuleObject(mn), "Var1");
    search.module = YIdModuleObject(mn);
    YObjectQuery(mn, YA_NamedChild, reinterpret_cast<intptr_t>(&search));
    EXPECT_EQ(search.found, link);
    YChildSearch inModule;
    // Searching D by text for M, through dm, finds the module M that dm's definition holds.
    inModule.label = YLabelLookup(d, "M");
    inModule.module = d;
    inModule.flags = YCS_BYTEXT;
    YObjectQuery(dm, YA_NamedChild, reinterpret_cast<intptr_t>(&inModule));
    EXPECT_EQ(inModule.found, m);

    // dn has no links and mn has one, so mn's memory total comes out larger.
    YMemoryCounter bare = 0, named = 0;
    YObjectQuery(dn, YA_Memory, reinterpret_cast<intptr_t>(&bare));
    YObjectQuery(mn, YA_Memory, reinterpret_cast<intptr_t>(&named));
    EXPECT_GT(named, bare) << "its list of links counts";
}

// Imports whose definitions name each other as master (a damaged file) end the binding
// loader's walk instead of recursing without end.
TEST_F(ImportTest, BindLoaderCycleEnds) {
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID a = NewImport(d, "A"), b = NewImport(d, "B");
    for (auto [import, master] : {std::pair{a, b}, std::pair{b, a}}) {
        YObjectLockGuard held(import);
        YImportPart* p = YImportPartOf(held.object());
        // Clears OWNDEF on both imports so each counts as sharing, then makes each definition name
        // the other import as master.
        p->flags &= ~uint32_t{YIPF_OWNDEF};
        DefPart(p->definition)->masterImport = master;
    }
    // The walk stops and returns 0 rather than passing between a and b without end.
    EXPECT_EQ(YObjectQuery(a, YA_BindLoader, 1), 0);
    EXPECT_EQ(YObjectQuery(d, YA_BindLoader, 2), 0) << "the dialog was never asked";
}

// --- a new interface file -----------------------------------------------------------------

std::vector<std::string> readerCalls;
// Records the file it is asked to read, closes the stream it receives and makes one link, Fresh,
// under the import. It returns the import on success and 0 when the link cannot be made.
PK_ID fakeReader(YStream* s, const char* file, PK_ID import) {
    readerCalls.push_back(file);
    YStreamClose(s);
    YCreateArgs args;
    args.cls = &YLinkClassRec;
    args.module = YIdModuleObject(import);
    args.parent = import;
    args.name = "Fresh";
    return YObjectCreate(&args) ? import : 0;
}

// The old links go, the definition names the new file, a module that no connected import
// uses leaves the definition for the root's list, and the file is read under the import.
TEST_F(ImportTest, NewInterfaceFileReadsTheLinksAgain) {
    TempDir dir;
    dir.write("n.if", "module N;\n");
    readerCalls.clear();
    // Routes interface file reading through fakeReader; TearDown puts the saved ops back.
    YImportReader = YImportReaderOps{fakeReader};
    PK_ID d = NewModule("D", &YDialogClassRec);
    PK_ID i = NewImport(d, "N");
    PK_ID old = NewLink(i, "Old");
    ASSERT_NE(old, 0u);
    PK_ID def = Definition(i);
    // N is the module held by the definition; listed records the root module count before the
    // change.
    PK_ID n = ModuleOf(def, "N");
    ASSERT_NE(n, 0u);
    unsigned listed = YRootModules()->count;

    ASSERT_EQ(Set(i, YA_interfacefile, YValueStr(dir.file("n.if").c_str())), 1) << Log();
    EXPECT_EQ(readerCalls, std::vector<std::string>{dir.file("n.if")});
    // The old link's label is bound to nothing afterwards, and Fresh is the import's only link.
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(d, "Old")), 0) << "the old link is gone";
    ASSERT_EQ(Import(i).links.count, 1);
    EXPECT_STREQ(YLabelName(static_cast<PK_ID>(YObjectQuery(Import(i).links.data[0], YA_label, 0))),
                 "Fresh");
    // The definition now names the full path given and holds no module. N lives on at the end of
    // the root modules with no parent.
    EXPECT_EQ(DefPart(def)->interfaceName, dir.file("n.if"));
    EXPECT_EQ(DefPart(def)->child, 0u);
    ASSERT_TRUE(YObjectIsLive(n));
    EXPECT_EQ(YRootModules()->count, listed + 1);
    EXPECT_EQ(YRootModules()->data[listed], n);
    EXPECT_EQ(YObjectQuery(n, YA_parent, 0), 0);

    readerCalls.clear();
    // A path that does not open returns 0 before the reader is ever called.
    EXPECT_EQ(Set(i, YA_interfacefile, YValueStr(dir.file("missing.if").c_str())), 0);
    EXPECT_TRUE(readerCalls.empty());
    EXPECT_EQ(Import(i).links.count, 1) << "a file that does not open changes nothing";
}

} // namespace
