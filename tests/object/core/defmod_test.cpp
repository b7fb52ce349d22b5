// Module definitions: where they hang, the one module they own, their label, the file names
// they keep and the messages they pass to their module.
#include <gtest/gtest.h>

#include <cstring>

#include "file/runenv.h"
#include "linkfix.h"
#include "object/core/label.h"

class DefmodTest : public LinkTest {
  protected:
    PK_ID NewDef(PK_ID parent, const char* name) {
        YCreateArgs args;
        args.cls = &YDefmoduleClassRec;
        args.module = YIdModuleObject(parent);
        args.parent = parent;
        args.name = name;
        return YObjectCreate(&args);
    }
};

// A parent that refuses the definition leaves nothing behind: no object, no bound label.
TEST_F(DefmodTest, RefusedDefinitionIsNotMade) {
    PK_ID made = NewDef(link_, "Orphan"); // a link takes only rules and links
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(TopError(), Err(YE_AcceptNoChild));
    PK_ID label = YLabelLookup(d_, "Orphan");
    EXPECT_TRUE(!label || YLabelBoundCount(label) == 0);
}

// With PK_GLOBAL_MODULES a definition asked for inside a nested object hangs under the dialog.
TEST_F(DefmodTest, GlobalModulesMoveTheDefinitionToTheDialog) {
    PK_ID dialog = NewModule("Dlg", &YDialogClassRec);
    ASSERT_NE(dialog, 0u) << TopError();
    PK_ID box = Kid(dialog, &KidObjectClass, 3, "Box");
    ASSERT_NE(box, 0u);
    for (bool global : {false, true}) {
        if (global) {
            ASSERT_TRUE(YEnvDefine("PK_GLOBAL_MODULES=1"));
        }
        PK_ID def = NewDef(box, global ? "Global" : "Local");
        ASSERT_NE(def, 0u) << TopError();
        PK_ID expected = global ? dialog : box;
        EXPECT_EQ(YObjectQuery(def, YA_parent, 0), static_cast<intptr_t>(expected)) << global;
        EXPECT_EQ(Holds(Vec(dialog, YA_DefmodVec), def), global);
        EXPECT_EQ(YObjectQuery(def, YA_dialog, 0), static_cast<intptr_t>(dialog));
    }
    YEnvRemove("PK_GLOBAL_MODULES");
}

// One module per definition; `.child` and `.count[.child]` as they are and are not.
TEST_F(DefmodTest, OwnsOneModule) {
    PK_ID empty = NewDef(d_, "Empty");
    ASSERT_NE(empty, 0u);
    struct Case {
        PK_ID def;
        const YValue* index;
        PK_ID child;      // expected answer
        YErrorIndex fail; // or the error
    };
    const YValue one = Int(1), two = Int(2);
    for (const Case& c : {Case{empty, nullptr, 0, YE_Success}, Case{empty, &one, 0, YE_IndexType},
                          Case{def_, nullptr, n_, YE_Success}, Case{def_, &one, n_, YE_Success},
                          Case{def_, &two, 0, YE_IndexType}}) {
        YValue v;
        int ok = Get(c.def, YA_child, &v, c.index);
        if (c.fail != YE_Success) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(TopError(), Err(c.fail));
            continue;
        }
        ASSERT_TRUE(ok) << TopError();
        EXPECT_EQ(v.v.id, c.child);
    }
    for (auto [def, count] : {std::pair{empty, 0}, std::pair{def_, 1}}) {
        YValue v;
        ASSERT_TRUE(Get(def, YA_count, &v, ptr(Attr(YA_child))));
        EXPECT_EQ(v.v.i, count);
    }
    // A second module is refused; the first stays.
    EXPECT_EQ(NewModule("N2", &YModuleClassRec, def_), 0u);
    EXPECT_EQ(TopError(), Err(YE_XDefmodHasChild));
    EXPECT_EQ(YObjectQuery(def_, YA_Implementation, 0), static_cast<intptr_t>(n_));
    EXPECT_EQ(YObjectQuery(n_, YA_parent, 0), static_cast<intptr_t>(def_));
}

// `.label` is bound uniquely: a name that another object of the module has is refused.
TEST_F(DefmodTest, LabelIsUnique) {
    PK_ID empty = NewDef(d_, nullptr);
    YValue v;
    EXPECT_FALSE(Get(empty, YA_label, &v));
    EXPECT_EQ(TopError(), Err(YE_AttrNotSet));
    ASSERT_TRUE(Set(empty, YA_label, YValueStr("Fresh"))) << TopError();
    ASSERT_TRUE(Get(empty, YA_label, &v));
    EXPECT_STREQ(v.v.s, "Fresh");
    EXPECT_EQ(Id(empty, 0x4), "defmodule Fresh");
    EXPECT_FALSE(Set(empty, YA_label, YValueStr("Button"))); // the link's label
    EXPECT_EQ(TopError(), Err(YE_XLabelCreateFailed));
    ASSERT_TRUE(Get(empty, YA_label, &v));
    EXPECT_STREQ(v.v.s, "Fresh");
    EXPECT_FALSE(Set(empty, YA_label, YValueInt(3)));
    EXPECT_EQ(TopError(), Err(YE_TypeClash));
}

// The definition keeps its own copies of the file names and frees them (ASan: no leak when
// set twice and when the dialog goes).
TEST_F(DefmodTest, KeepsCopiesOfTheFileNames) {
    char iface[] = "n.if", impl[] = "n.dlg";
    ASSERT_TRUE(YDefmodSetNames(def_, "old.if", "old.dlg"));
    ASSERT_TRUE(YDefmodSetNames(def_, iface, impl));
    std::strcpy(iface, "xxxx");
    auto* name = reinterpret_cast<const char*>(YObjectQuery(def_, YA_InterfaceName, 0));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "n.if");
    EXPECT_STREQ(reinterpret_cast<const char*>(YObjectQuery(def_, YA_ImplementationName, 0)),
                 "n.dlg");
    YMemoryCounter bytes = 0;
    YObjectQuery(def_, YA_Memory, reinterpret_cast<intptr_t>(&bytes));
    EXPECT_GE(bytes, 9);
    EXPECT_EQ(Delete(d_), 1);
    EXPECT_FALSE(YObjectIsLive(def_));
    EXPECT_FALSE(YObjectIsLive(n_));
}
