// Links: what a link stands for, its children, its identity, the child search through it and
// the rebinding of stored references and rules when its import connects and disconnects.
#include <gtest/gtest.h>

#include "linkfix.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"

// A link reports the class it stands for; only a default link stands for its module's
// default object of that class, and `.Default` then answers the object behind it.
TEST_F(LinkTest, DefaultScopeLinkBecomesTheModuleDefault) {
    EXPECT_EQ(YObjectClass(link_), &YPushbuttonClassRec);
    EXPECT_EQ(YObjectClassRaw(link_), &YLinkClassRec);
    const unsigned k = YPushbuttonClassRec.number;
    EXPECT_EQ(PartOf(d_)->defaults[k], 0u) << "an instance link is no default";

    PK_ID def = NewLink("PUSHBUTTON", YCode('P', 'B'), YLS_DEFAULT);
    ASSERT_NE(def, 0u) << TopError();
    EXPECT_EQ(PartOf(d_)->defaults[k], def);
    Pair(def, real_);
    EXPECT_EQ(YObjectQuery(d_, YA_Default, reinterpret_cast<intptr_t>(&YPushbuttonClassRec)),
              static_cast<intptr_t>(real_));
    // An unknown class code is refused and leaves the link as it was.
    EXPECT_FALSE(Set(def, YA_LinkClass, YValueInt(YCode('?', '?'), DT_class)));
    EXPECT_EQ(TopError(), Err(YE_BadClassTag));
    EXPECT_EQ(YObjectQuery(def, YA_LinkClass, 0), YCode('P', 'B'));
}

// Misuse of `.UseParent` is reported and answered as done; the first parent stays.
TEST_F(LinkTest, UseParentTwiceOrNoneIsReported) {
    PK_ID loose = NewLink("Loose", YCode('P', 'B'));
    ASSERT_TRUE(Set(loose, YA_Interface, YValueId(0, DT_import))); // no import to make static
    PK_ID first = Kid(d_, &KidObjectClass, 3, "First");
    PK_ID second = Kid(d_, &KidObjectClass, 3, "Second");
    struct Case {
        PK_ID parent;
        const char* report; // expected in the log, or null
    };
    for (const Case& c :
         {Case{0, "[E: No parent for using link (pushbutton) Imp.Loose]"}, Case{first, nullptr},
          Case{second, "[W: link (pushbutton) Imp.Loose is already in use by kidobject"}}) {
        const size_t before = Log().size();
        EXPECT_EQ(Set(loose, YA_UseParent, YValueId(c.parent)), 1) << c.parent;
        const std::string added = Log().substr(before);
        if (c.report)
            EXPECT_NE(added.find(c.report), std::string::npos) << added;
        else
            EXPECT_EQ(added, "");
        EXPECT_EQ(YObjectQuery(loose, YA_UseParent, 0), c.parent ? first : 0);
    }
    EXPECT_TRUE(Holds(&KidOf(first)->children, loose));
    EXPECT_FALSE(Holds(&KidOf(second)->children, loose));
}

// The identity: the kind in script form and outside it, and the parent first where the label
// alone does not name the link.
TEST_F(LinkTest, IdentityQualifiedWhenTheLabelIsShared) {
    PK_ID def = NewLink("Deflt", YCode('P', 'B'), YLS_DEFAULT);
    struct Case {
        PK_ID id;
        unsigned flags;
        const char* text;
    };
    auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) EXPECT_EQ(Id(c.id, c.flags), c.text) << std::hex << c.flags;
    };
    check({{link_, 0x0, "Button"},
           {link_, 0x202, "Button"},
           {link_, 0x1, "Imp.Button"},
           {link_, 0x4, "link (pushbutton) Button"},
           {link_, 0x204, "pushbutton Button"},
           {def, 0x20C, "default pushbutton Deflt"},
           {def, 0x204, "pushbutton Deflt"}});
    ASSERT_NE(Kid(d_, &KidObjectClass, 3, "Button"), 0u); // the label names two objects now
    check({{link_, 0x202, "Imp.Button"}, {link_, 0x200, "Button"}});
}

// A link keeps rules and links; any other child is refused, never fatal.
TEST_F(LinkTest, AcceptsRulesAndLinksOnly) {
    PK_ID child = NewLink("Inner", YCode('S', 'T'), YLS_INSTANCE, link_);
    ASSERT_NE(child, 0u) << TopError();
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = d_;
    args.parent = link_;
    PK_ID rule = YObjectCreate(&args);
    ASSERT_NE(rule, 0u) << TopError();
    YValue v;
    ASSERT_TRUE(Get(link_, YA_count, &v, ptr(Attr(YA_link))));
    EXPECT_EQ(v.v.i, 1);
    ASSERT_TRUE(Get(link_, YA_count, &v, ptr(Attr(YA_rule))));
    EXPECT_EQ(v.v.i, 1);
    ASSERT_TRUE(Get(link_, YA_link, &v, ptr(Int(1))));
    EXPECT_EQ(v.v.id, child);
    ASSERT_TRUE(Get(link_, YA_rule, &v, ptr(Int(1))));
    EXPECT_EQ(v.v.id, rule);
    EXPECT_FALSE(Get(link_, YA_rule, &v, ptr(Int(2))));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    void* object = YObjectLock(link_); // the value record is the rules list
    EXPECT_EQ(YObjectValueRef(link_), &YLinkPartOf(object)->rules);
    YObjectUnlock(link_, object);

    PK_ID stranger = Kid(d_, &KidObjectClass, 3, "Stranger");
    int position = YPOS_APPEND;
    EXPECT_FALSE(YObjectAcceptChild(link_, stranger, &position, 0));
    EXPECT_EQ(TopError(), Err(YE_AcceptNoChild));
    // Made under a link, such an object is not made at all.
    EXPECT_EQ(Kid(link_, &KidObjectClass, 3, "Under"), 0u);
    EXPECT_EQ(TopError(), Err(YE_AcceptNoChild));
    // Nor is a link that its parent refuses; its label is given back.
    EXPECT_EQ(NewLink("Refused", YCode('P', 'B'), YLS_INSTANCE, def_), 0u);
    PK_ID label = YLabelLookup(d_, "Refused");
    EXPECT_TRUE(!label || YLabelBoundCount(label) == 0);
}

// The child search: the link's own children first; then the object behind it by the
// label's text; without one, the link stands for the child unless loading is forbidden.
TEST_F(LinkTest, NamedChildLooksBehindTheLink) {
    PK_ID modLink = NewLink("N", 0);
    ASSERT_TRUE(Set(modLink, YA_Interface, YValueId(0, DT_import))); // nothing to connect
    PK_ID inner = NewLink("Inner", YCode('S', 'T'), YLS_INSTANCE, modLink);
    ASSERT_NE(inner, 0u);
    PK_ID innerLabel = YLabelLookup(d_, "Inner"), buttonLabel = YLabelLookup(d_, "Button");
    YChildSearch result;
    EXPECT_EQ(YObjectFindChild(modLink, innerLabel, d_, 0, 1, &result, 0, 0), inner);
    // Nothing behind it: the link itself, or nothing when the search may not load.
    EXPECT_EQ(YObjectFindChild(modLink, buttonLabel, d_, 0, 1, &result, 0, 0), modLink);
    YChildSearch search;
    search.label = buttonLabel;
    search.module = d_;
    search.flags = YCS_NOLOAD;
    EXPECT_EQ(YObjectQuery(modLink, YA_NamedChild, reinterpret_cast<intptr_t>(&search)), 0);
    EXPECT_EQ(search.found, 0u);
    // Paired with module N: its object of that name.
    Pair(modLink, n_);
    EXPECT_EQ(YObjectFindChild(modLink, buttonLabel, d_, 0, 1, &result, 0, 0), real_);
}

// A stored reference to a link becomes one to the object behind it when the import connects,
// counted reference and all, and goes back when it disconnects.
TEST_F(LinkTest, StoredReferenceMovesWithTheConnection) {
    int position = YPOS_APPEND;
    ASSERT_TRUE(YObjectAcceptChild(d_, link_, &position, 0)); // D holds the link as a child
    const YIdVector* children = Vec(d_, YA_ChildVec);
    ASSERT_TRUE(Holds(children, link_));
    Pair(link_, real_);
    const int linkRefs = RefCount(link_), realRefs = RefCount(real_);

    Rebind(d_, d_, 1);
    EXPECT_TRUE(Holds(children, real_));
    EXPECT_FALSE(Holds(children, link_));
    EXPECT_EQ(RefCount(link_), linkRefs - 1);
    EXPECT_EQ(RefCount(real_), realRefs + 1);

    Rebind(d_, d_, 0);
    EXPECT_TRUE(Holds(children, link_));
    EXPECT_FALSE(Holds(children, real_));
    EXPECT_EQ(RefCount(link_), linkRefs);
    EXPECT_EQ(RefCount(real_), realRefs);
    EXPECT_EQ(PartnerOf(link_), 0u) << "disconnected";
    // A reference to another import's link stays.
    Pair(link_, real_);
    YObjectRebindLinks(d_, d_, def_, 1);
    EXPECT_TRUE(Holds(children, link_));
}

// A rule written under a link runs under the object behind it while the import is connected.
TEST_F(LinkTest, RuleUnderALinkMovesToTheRealObjectAndBack) {
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = d_;
    args.parent = link_;
    PK_ID rule = YObjectCreate(&args);
    ASSERT_NE(rule, 0u) << TopError();
    Pair(link_, real_);

    Rebind(link_, imp_, 1);
    EXPECT_EQ(YObjectQuery(rule, YA_parent, 0), static_cast<intptr_t>(real_));
    EXPECT_TRUE(Holds(&KidOf(real_)->children, rule));
    YValue v; // still listed under the link
    ASSERT_TRUE(Get(link_, YA_count, &v, ptr(Attr(YA_rule))));
    EXPECT_EQ(v.v.i, 1);

    Rebind(link_, imp_, 0);
    EXPECT_EQ(YObjectQuery(rule, YA_parent, 0), static_cast<intptr_t>(link_));
    EXPECT_FALSE(Holds(&KidOf(real_)->children, rule));
}

// A link used under a parent of its own: while the import is connected the object behind it
// hangs under that parent, and the import is static.
TEST_F(LinkTest, UsingParentIsLentToTheRealObjectWhileConnected) {
    YCreateArgs args;
    args.cls = &YWindowClassRec;
    args.module = n_;
    args.parent = n_;
    PK_ID window = YObjectCreate(&args);
    ASSERT_NE(window, 0u) << TopError();
    const auto own = YObjectQuery(window, YA_parent, 0);
    PK_ID user = Kid(d_, &KidObjectClass, 3, "User");
    ASSERT_EQ(Set(link_, YA_UseParent, YValueId(user)), 1);
    void* object = YObjectLock(imp_);
    EXPECT_EQ(static_cast<FakeImportObject*>(object)->isStatic, 1);
    YObjectUnlock(imp_, object);
    int position = YPOS_APPEND;
    ASSERT_TRUE(YObjectAcceptChild(d_, link_, &position, 0));
    Pair(link_, window);

    Rebind(d_, d_, 1);
    EXPECT_EQ(YObjectQuery(window, YA_parent, 0), static_cast<intptr_t>(user));
    EXPECT_EQ(YObjectQuery(link_, YA_UseParent, 0), own) << "keeps the window's own parent";
    Rebind(d_, d_, 1); // connected already: nothing is exchanged again
    EXPECT_EQ(YObjectQuery(window, YA_parent, 0), static_cast<intptr_t>(user));

    Rebind(d_, d_, 0);
    EXPECT_EQ(YObjectQuery(window, YA_parent, 0), own);
    EXPECT_EQ(YObjectQuery(link_, YA_UseParent, 0), static_cast<intptr_t>(user));
}
