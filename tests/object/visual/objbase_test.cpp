// The class `object` in dialogs read from script text: its sets in their order of checks,
// setvoid and propagation from a model, visibility with the edit-time value and the peers
// it makes, the override state, the place in the tree, the pending cut and its queries.
#include "../visfix.h"
#include "object/core/module.h"
#include "object/core/setup.h"

namespace {

const char* const kObjDialog = "dialog D\n"
                               "color C black;\n"
                               "color C2 white;\n"
                               "cursor K \"wait\";\n"
                               "text T \"hello\";\n"
                               "model pushbutton M { }\n"
                               "window W\n{\n"
                               "  groupbox G { pushbutton B { } groupbox G2 { } }\n"
                               "  pushbutton P { }\n"
                               "  M I { }\n"
                               "}\n"
                               "window W2 { }\n";

class ObjBaseTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        d_ = Parse(kObjDialog);
        ASSERT_NE(d_, 0u) << ErrWin();
        for (const char* path : {"W", "W.G", "W.G.B", "W.G.G2", "W.P", "W.I", "W2"})
            ASSERT_NE(Find(d_, path), 0u) << path;
    }
    PK_ID Res(const char* name) const {
        PK_ID label = YLabelLookup(YIdModuleObject(d_), name);
        return label ? YLabelResolve(label, 0) : 0;
    }
    PK_ID d_ = 0;
};

// Every set goes through the checks in one order (index, datatype, value) and reports a
// change, and queues an update of a realized object, only when the value changed.
TEST_F(ObjBaseTest, SetsCheckTheirInputAndReportChanges) {
    const PK_ID b = Find(d_, "W.G.B"), colour = Res("C"), t = Res("T"), k = Res("K");
    ASSERT_TRUE(colour && t && k);
    Realize(b);
    const YValue none;
    const struct {
        const char* what;
        PK_Attribute attr;
        YValue value;
        YValue index;
        int result;
        YErrorIndex error; // 0: none
        bool changed;
        uint32_t queued; // the attribute handed to the window system, 0: none
    } cases[] = {
        {"sensitive off", YA_sensitive, YValueInt(0, DT_boolean), none, 1, YE_XXXX, true, 6},
        {"sensitive again", YA_sensitive, YValueInt(0, DT_boolean), none, 1, YE_XXXX, false, 0},
        {"sensitive integer", YA_sensitive, YValueInt(1), none, 0, YE_TypeClash, false, 0},
        {"sensitive indexed", YA_sensitive, YValueInt(1, DT_boolean), YValueInt(1), 0, YE_IndexType,
         false, 0},
        {"navigable off", YA_navigable, YValueInt(0, DT_boolean), none, 1, YE_XXXX, true, 266},
        {"fgc", YA_fgc, YValueId(colour, DT_color), none, 1, YE_XXXX, true, YA_fgc},
        {"fgc same, stored again", YA_fgc, YValueId(colour, DT_color), none, 1, YE_XXXX, true,
         YA_fgc},
        {"bgc a text", YA_bgc, YValueId(t, DT_text), none, 0, YE_TypeClash, false, 0},
        {"cursor", YA_cursor, YValueId(k, DT_cursor), none, 1, YE_XXXX, true, YA_cursor},
        {"help text", YA_help, YValueId(t, DT_text), none, 1, YE_XXXX, true, YA_help},
        {"statushelp string", YA_statushelp, YValueStr("tip"), none, 1, YE_XXXX, true,
         YA_statushelp},
        {"visible off", YA_visible, YValueInt(0, DT_boolean), none, 1, YE_XXXX, true, YA_visible},
        {"visible integer", YA_visible, YValueInt(0), none, 0, YE_TypeClash, false, 0},
        {"parent none", YA_parent, YValueId(0, DT_object), none, 0, YE_BadValue, false, 0},
        {"parent integer", YA_parent, YValueInt(3), none, 0, YE_TypeClash, false, 0},
        {"export", YA_export, YValueInt(1, DT_boolean), none, 1, YE_XXXX, false, 0},
        {"cut_pending on", YA_cut_pending, YValueInt(1, DT_boolean), none, 0, YE_SetNotAllowed,
         false, 0},
        {"cut_pending integer", YA_cut_pending, YValueInt(0), none, 0, YE_TypeClash, false, 0},
        {"cut_pending off", YA_cut_pending, YValueInt(0, DT_boolean), none, 1, YE_XXXX, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YiHeadlessCalls().clear();
        Outcome o = Set(b, c.attr, c.value, c.index);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.changed, c.changed);
        if (c.error == YE_XXXX) {
            EXPECT_EQ(o.error, 0u);
        } else {
            EXPECT_EQ(o.error, Code(c.error));
            if (c.attr != YA_bgc) { // references: the assignment's own error
                EXPECT_EQ(o.module, "object/object");
            }
        }
        YWsiFlush();
        std::vector<std::string> queued;
        if (c.queued) queued.push_back(Call(b, c.queued, 1));
        EXPECT_EQ(Calls("setval"), queued);
    }
    bool inherited = true;
    EXPECT_FALSE(IsOn(Get(b, YA_sensitive, &inherited)));
    EXPECT_FALSE(inherited);
    YValue fgc = Get(b, YA_fgc, &inherited);
    EXPECT_EQ(fgc.type, DT_color);
    EXPECT_EQ(fgc.v.id, colour);
    EXPECT_FALSE(inherited);
    EXPECT_EQ(Get(b, YA_help).type, DT_text);
    YValue tip = Get(b, YA_statushelp);
    ASSERT_EQ(tip.type, DT_text);
    EXPECT_NE(tip.v.id, 0u) << "a string becomes a text of the object's";
    EXPECT_TRUE(IsOn(Get(b, YA_export)));
    EXPECT_FALSE(IsOn(Get(b, YA_cut_pending)));
    YValue parent = Get(b, YA_parent);
    EXPECT_EQ(parent.type, DT_object);
    EXPECT_EQ(parent.v.id, Find(d_, "W.G"));
}

// A pending cut that is ended is remembered as ended once.
TEST_F(ObjBaseTest, EndingAPendingCutMarksItChanged) {
    const PK_ID b = Find(d_, "W.G.B");
    auto* wsi = static_cast<uint32_t*>(YHeader(YObjectPeek(b))->wsi);
    *wsi |= YWSI_CUTPENDING;
    EXPECT_TRUE(IsOn(Get(b, YA_cut_pending)));
    EXPECT_EQ(Set(b, YA_cut_pending, YValueInt(0, DT_boolean)).result, 1);
    EXPECT_FALSE(IsOn(Get(b, YA_cut_pending)));
    EXPECT_TRUE(IsOn(Get(b, YA_cut_pending_changed)));
    *wsi |= YWSI_CUTPENDING; // while the change is not taken up, a second end changes nothing
    EXPECT_EQ(Set(b, YA_cut_pending, YValueInt(0, DT_boolean)).result, 1);
    EXPECT_TRUE(IsOn(Get(b, YA_cut_pending)));
}

// An instance follows its model while its values are inherited; a set makes a value its
// own (quietly when it equals the model's), a setvoid takes the model's value back.
TEST_F(ObjBaseTest, InstancesFollowTheirModelUntilTheySetTheirOwn) {
    const PK_ID m = Res("M"), i = Find(d_, "W.I"), c = Res("C"), c2 = Res("C2");
    ASSERT_TRUE(m && i);
    bool inherited = false;
    EXPECT_TRUE(IsOn(Get(i, YA_sensitive, &inherited)));
    EXPECT_TRUE(inherited);

    ASSERT_EQ(Set(m, YA_sensitive, YValueInt(0, DT_boolean)).result, 1);
    ASSERT_EQ(Set(m, YA_fgc, YValueId(c, DT_color)).result, 1);
    EXPECT_FALSE(IsOn(Get(i, YA_sensitive, &inherited)));
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(i, YA_fgc, &inherited).v.id, c);
    EXPECT_TRUE(inherited);

    Outcome same = Set(i, YA_sensitive, YValueInt(0, DT_boolean));
    EXPECT_EQ(same.result, 1);
    EXPECT_FALSE(same.changed);
    ASSERT_EQ(Set(i, YA_fgc, YValueId(c2, DT_color)).result, 1);
    ASSERT_EQ(Set(m, YA_sensitive, YValueInt(1, DT_boolean)).result, 1);
    EXPECT_FALSE(IsOn(Get(i, YA_sensitive, &inherited))) << "its own value now";
    EXPECT_FALSE(inherited);

    Outcome back = Reset(i, YA_sensitive);
    EXPECT_EQ(back.result, 1);
    EXPECT_TRUE(back.changed);
    EXPECT_TRUE(IsOn(Get(i, YA_sensitive, &inherited)));
    EXPECT_TRUE(inherited);
    Outcome again = Reset(i, YA_sensitive);
    EXPECT_EQ(again.result, 1);
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(Reset(i, YA_fgc).changed);
    EXPECT_EQ(Get(i, YA_fgc).v.id, c);
    EXPECT_EQ(Reset(i, YA_sensitive, YValueInt(1)).error, Code(YE_IndexType));
}

// `.visible` follows the model like the other values; the effective visibility is the
// edit-time value while `.ed_visible` is set.
TEST_F(ObjBaseTest, EditTimeVisibilityOverridesVisibleUntilReset) {
    const PK_ID m = Res("M"), i = Find(d_, "W.I");
    bool inherited = false;
    const bool start = IsOn(Get(m, YA_visible));
    EXPECT_EQ(IsOn(Get(i, YA_visible, &inherited)), start);
    EXPECT_TRUE(inherited);
    ASSERT_EQ(Set(m, YA_visible, YValueInt(!start, DT_boolean)).result, 1);
    EXPECT_EQ(IsOn(Get(i, YA_visible, &inherited)), !start);
    EXPECT_TRUE(inherited);
    ASSERT_EQ(Set(i, YA_visible, YValueInt(1, DT_boolean)).result, 1);
    EXPECT_TRUE(IsOn(Get(i, YA_ed_visible, &inherited)));
    EXPECT_TRUE(inherited) << "no edit-time value yet";

    Outcome hide = Set(i, YA_ed_visible, YValueInt(0, DT_boolean));
    EXPECT_EQ(hide.result, 1);
    EXPECT_TRUE(hide.changed);
    EXPECT_FALSE(IsOn(Get(i, YA_ed_visible, &inherited)));
    EXPECT_FALSE(inherited);
    EXPECT_TRUE(IsOn(Get(i, YA_visible)));
    EXPECT_EQ(YObjectQuery(i, YA_visible, 0), 1);
    // Sets while loading after `.ed_visible` go to the edit-time value.
    EXPECT_FALSE(Set(i, YA_visible, YValueInt(0, DT_boolean), YValue{}, YMODE_NOUPDATE).changed);
    EXPECT_TRUE(IsOn(Get(i, YA_visible)));
    EXPECT_TRUE(Reset(i, YA_ed_visible).changed);
    EXPECT_TRUE(IsOn(Get(i, YA_ed_visible, &inherited)));
    EXPECT_TRUE(inherited);
}

// Loading into an editable module keeps the edit-time visibility apart.
TEST_F(ObjBaseTest, LoadingIntoAnEditableModuleSetsTheEditTimeValue) {
    const PK_ID p = Find(d_, "W.P");
    static_cast<YModuleObject*>(YObjectPeek(d_))->module.flags |= YMF_EDITABLE;
    ASSERT_EQ(Set(p, YA_visible, YValueInt(1, DT_boolean)).result, 1);
    ASSERT_EQ(Set(p, YA_visible, YValueInt(0, DT_boolean), YValue{}, YMODE_NOUPDATE).result, 1);
    EXPECT_TRUE(IsOn(Get(p, YA_visible)));
    EXPECT_FALSE(IsOn(Get(p, YA_ed_visible)));
    static_cast<YModuleObject*>(YObjectPeek(d_))->module.flags &= ~uint32_t{YMF_EDITABLE};
}

// A default object is created visible, an instance takes its visibility from its model,
// the create-invisible flag gives an own value false.
TEST_F(ObjBaseTest, CreationSetsTheVisibilityByScope) {
    const PK_ID w = Find(d_, "W");
    const struct {
        const char* what;
        int32_t scope;
        uint32_t flags;
        bool visible, inherited;
    } cases[] = {
        {"default", 1, 0, true, true},
        {"instance: its model is the default object", 3, 0, true, true},
        {"instance, invisible", 3, YCREATE_FLAG0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YCreateArgs args;
        args.cls = &YPushbuttonClassRec;
        args.module = d_;
        args.parent = c.scope == 1 ? 0 : w;
        args.scope = c.scope;
        args.flags = c.flags;
        PK_ID id = YObjectCreate(&args);
        ASSERT_NE(id, 0u) << ErrWin();
        bool inherited = !c.inherited;
        EXPECT_EQ(IsOn(Get(id, YA_visible, &inherited)), c.visible);
        EXPECT_EQ(inherited, c.inherited);
        if (c.scope != 1) { // the module's default object stays
            EXPECT_EQ(YObjectDelete(id, 1, 1, 0, 1), 1);
        }
    }
}

// `.child`, `.menu` and their first and last forms move an object under this one; what
// cannot be hooked there stays where it was.
TEST_F(ObjBaseTest, ChildrenArePlacedByIndexAndRefusedWhereTheyCannotGo) {
    const PK_ID w = Find(d_, "W"), g = Find(d_, "W.G"), b = Find(d_, "W.G.B"),
                g2 = Find(d_, "W.G.G2"), p = Find(d_, "W.P");
    auto childAt = [&](PK_ID parent, int i) {
        return Get(parent, YA_child, nullptr, YValueInt(i)).v.id;
    };
    const struct {
        const char* what;
        PK_ID target;
        PK_Attribute attr;
        YValue value, index;
        YErrorIndex error;
        PK_ID parentAfter; // of the value's object
        int place;         // its index there (0: not checked)
    } cases[] = {
        {"child at 1", g, YA_child, YValueId(p), YValueInt(1), YE_XXXX, g, 1},
        {"lastchild", g, YA_lastchild, YValueId(b), YValue{}, YE_XXXX, g, 3},
        {"firstmenu", g, YA_firstmenu, YValueId(b), YValue{}, YE_XXXX, g, 1},
        {"child without index: in front", w, YA_child, YValueId(p), YValue{}, YE_XXXX, w, 1},
        {"child past the end", g, YA_child, YValueId(p), YValueInt(9), YE_CantParent, w, 0},
        {"child by name", g, YA_child, YValueId(p), YValueStr("x"), YE_IndexType, w, 0},
        {"lastchild indexed", g, YA_lastchild, YValueId(p), YValueInt(1), YE_IndexType, w, 0},
        {"child an integer", g, YA_child, YValueInt(3), YValueInt(1), YE_TypeClash, w, 0},
        {"under a button", b, YA_lastchild, YValueId(p), YValue{}, YE_CantParent, w, 0},
        {"under itself", g, YA_lastchild, YValueId(g), YValue{}, YE_CantParent, w, 0},
        {"under its own child", g2, YA_lastchild, YValueId(g), YValue{}, YE_CantParent, w, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = Set(c.target, c.attr, c.value, c.index);
        EXPECT_EQ(o.result, c.error == YE_XXXX);
        EXPECT_EQ(o.changed, c.error == YE_XXXX);
        if (c.error != YE_XXXX) {
            EXPECT_EQ(o.error, Code(c.error));
            EXPECT_EQ(o.module, "object/object");
        }
        if (c.value.type == DT_instance && c.value.v.id != g) {
            EXPECT_EQ(Get(c.value.v.id, YA_parent).v.id, c.parentAfter);
        }
        if (c.place) {
            EXPECT_EQ(childAt(c.parentAfter, c.place), c.value.v.id);
        }
    }
    EXPECT_EQ(Get(g, YA_parent).v.id, w) << "no loop was made";
}

// `.parent` moves the object to the end of the new parent's children; an exported object
// stays.
TEST_F(ObjBaseTest, ParentMovesToTheEndUnlessExported) {
    const PK_ID w2 = Find(d_, "W2"), p = Find(d_, "W.P"), b = Find(d_, "W.G.B");
    Outcome o = Set(p, YA_parent, YValueId(w2));
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(o.changed);
    EXPECT_EQ(Get(p, YA_parent).v.id, w2);
    ASSERT_EQ(Set(b, YA_parent, YValueId(w2)).result, 1);
    EXPECT_EQ(Get(w2, YA_lastchild).v.id, b);

    ASSERT_EQ(Set(p, YA_export, YValueInt(1, DT_boolean)).result, 1);
    o = Set(p, YA_parent, YValueId(Find(d_, "W")));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.error, Code(YE_CantParent));
    EXPECT_EQ(Get(p, YA_parent).v.id, w2);
}

// The enclosing objects come from the parents; an object without a parent has none.
TEST_F(ObjBaseTest, EnclosingObjectsAndTheParentAreAskedUpwards) {
    const PK_ID g = Find(d_, "W.G"), b = Find(d_, "W.G.B"), g2 = Find(d_, "W.G.G2");
    EXPECT_EQ(Get(b, YA_groupbox).v.id, g);
    EXPECT_EQ(Get(b, YA_groupbox).type, DT_object);
    EXPECT_EQ(Get(b, YA_aggreg).v.id, g);
    EXPECT_EQ(Get(g2, YA_groupbox).v.id, g);
    EXPECT_EQ(YObjectQuery(b, YA_groupbox, 0), static_cast<intptr_t>(g));
    EXPECT_EQ(Get(b, YA_groupbox, nullptr, YValueInt(1)).type, DT_void);
    EXPECT_EQ(TopErrorCode(), Code(YE_IndexType));

    // A button taken out of its window (and kept alive) has no parent.
    const PK_ID p = Find(d_, "W.P");
    YObjectRef(p, d_);
    int out = YPOS_REMOVE;
    ASSERT_EQ(YObjectSetParent(p, 0, &out, 0), 1);
    EXPECT_EQ(Get(p, YA_parent).type, DT_void);
    EXPECT_EQ(TopErrorCode(), Code(YE_AttrNotSet));
    EXPECT_EQ(Get(p, YA_groupbox).v.id, 0u);
    EXPECT_EQ(Get(p, YA_groupbox).type, DT_object);
    YObjectUnref(p, d_);
    EXPECT_FALSE(YObjectIsLive(p));
}

// The really-visible and really-sensitive bits are the window-system layer's; the focus
// needs both sensitivity and navigation.
TEST_F(ObjBaseTest, QueriesAnswerTheBitsAndTheRealizedState) {
    const PK_ID b = Find(d_, "W.G.B");
    EXPECT_FALSE(IsOn(Get(b, YA_real_visible)));
    EXPECT_EQ(YObjectQuery(b, YA_Realized, 0), 0);
    EXPECT_EQ(YObjectQuery(b, YA_focusable, 0), 0);
    Realize(b, YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE);
    EXPECT_EQ(YObjectQuery(b, YA_Realized, 0), 1);
    EXPECT_EQ(YObjectQuery(b, YA_real_visible, 0), 1);
    EXPECT_EQ(YObjectQuery(b, YA_focusable, 0), 1);
    YiHeadlessConfig().getval = 0;
    EXPECT_TRUE(IsOn(Get(b, YA_real_sensitive)));
    ASSERT_EQ(Set(b, YA_navigable, YValueInt(0, DT_boolean)).result, 1);
    EXPECT_EQ(YObjectQuery(b, YA_focusable, 0), 0);
    EXPECT_EQ(YObjectCopyPart(b, Find(d_, "W.P")), 0) << "visible objects are not copied";
}

// A change of the visibility of a realized object reaches the window system at once,
// other changes wait in the queue; an object that becomes visible under a realized
// parent gets its peer.
TEST_F(ObjBaseTest, VisibilityIsShownAtOnceAndMakesPeers) {
    const PK_ID w = Find(d_, "W"), b = Find(d_, "W.G.B"), p = Find(d_, "W.P");
    ASSERT_EQ(Set(b, YA_visible, YValueInt(1, DT_boolean)).result, 1);
    Realize(b);
    YiHeadlessCalls().clear();
    ASSERT_EQ(Set(b, YA_sensitive, YValueInt(0, DT_boolean)).result, 1);
    EXPECT_TRUE(Calls("setval").empty()) << "waits for the flush";
    ASSERT_TRUE(Set(b, YA_visible, YValueInt(0, DT_boolean)).changed);
    EXPECT_EQ(Calls("setval"), (std::vector<std::string>{Call(b, YA_sensitive, 2)}))
        << "the waiting change and the visibility in one call";

    ASSERT_EQ(Set(p, YA_visible, YValueInt(0, DT_boolean)).result, 1);
    Realize(w);
    YiHeadlessCalls().clear();
    ASSERT_EQ(Set(p, YA_visible, YValueInt(1, DT_boolean), YValue{}, YMODE_NOUPDATE).result, 1);
    EXPECT_TRUE(Calls("create").empty()) << "loading makes no peer";
    ASSERT_EQ(Set(p, YA_visible, YValueInt(0, DT_boolean)).result, 1);
    Outcome shown = Set(p, YA_visible, YValueInt(1, DT_boolean));
    EXPECT_TRUE(shown.changed);
    EXPECT_EQ(Calls("create"), (std::vector<std::string>{Call(p, 0, 0)}));
}

// A move destroys the peer first; a new peer whose creation fails is logged and the move
// stands.
TEST_F(ObjBaseTest, AMoveWhosePeerCannotBeMadeIsLoggedAndStands) {
    const PK_ID w2 = Find(d_, "W2"), p = Find(d_, "W.P");
    ASSERT_EQ(Set(p, YA_visible, YValueInt(1, DT_boolean)).result, 1);
    Realize(p);
    Realize(w2, YOB_REAL_VISIBLE);
    YiHeadlessCalls().clear();
    YiHeadlessConfig().create = 0;
    Outcome o = Set(p, YA_parent, YValueId(w2));
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(Get(p, YA_parent).v.id, w2);
    // The old peer goes, and so does what the failed create had half made.
    EXPECT_EQ(Calls("destroy"), (std::vector<std::string>{Call(p, 0, 0), Call(p, 0, 0)}));
    EXPECT_EQ(Calls("create"), (std::vector<std::string>{Call(p, 0, 0)}));
    EXPECT_NE(Log().find("YObjectParent"), std::string::npos) << Log();
    EXPECT_NE(Log().find("YiCreate returns FALSE !!!"), std::string::npos) << Log();
}

// While the setup object holds an override cursor, an object without a peer of its own is
// kept insensitive and shows that cursor; any other keeps what it is given.
TEST_F(ObjBaseTest, TheOverrideStateHoldsObjectsWithoutAPeerOfTheirOwn) {
    const PK_ID b = Find(d_, "W.G.B"), k = Res("K"), m = Res("M"), i = Find(d_, "W.I");
    ASSERT_NE(YEngineObjectsCreate(YIdModuleBits(d_)), 0u);
    YValue cursor = YValueId(k, DT_cursor);
    ASSERT_EQ(
        YObjectSetValue(YSetupObject(), YA_overridecursor, nullptr, nullptr, &cursor, 0, 0, 0), 1);
    for (PK_ID id : {b, i}) {
        SCOPED_TRACE(id);
        const bool held = YObjectPeerMode(YObjectPeek(id)) == 0;
        ASSERT_EQ(Set(id, YA_sensitive, YValueInt(1, DT_boolean)).result, 1);
        EXPECT_EQ(IsOn(Get(id, YA_sensitive)), !held);
        ASSERT_EQ(Set(id, YA_cursor, YValueId(0, DT_cursor)).result, 1);
        EXPECT_EQ(Get(id, YA_cursor).v.id, held ? k : 0);
    }
    ASSERT_EQ(Reset(i, YA_sensitive).result, 1);
    ASSERT_EQ(Set(m, YA_sensitive, YValueInt(1, DT_boolean)).result, 1);
    EXPECT_EQ(IsOn(Get(i, YA_sensitive)), YObjectPeerMode(YObjectPeek(i)) != 0);
    // An exported object moves while the override state is on.
    ASSERT_EQ(Set(b, YA_export, YValueInt(1, DT_boolean)).result, 1);
    EXPECT_EQ(Set(b, YA_parent, YValueId(Find(d_, "W2"))).result, 1);
    YEngineObjectsEnd();
}

// The references are counted while stored and let go when the object goes; a change of a
// resource is shown again for the attributes that hold one of its kind.
TEST_F(ObjBaseTest, ReferencesAreCountedAndResourceChangesShown) {
    const PK_ID b = Find(d_, "W.G.B"), c = Res("C"), t = Res("T");
    const int colour = YObjectRefCount(c), text = YObjectRefCount(t);
    ASSERT_EQ(Set(b, YA_bgc, YValueId(c, DT_color)).result, 1);
    ASSERT_EQ(Set(b, YA_fgc, YValueId(c, DT_color)).result, 1);
    ASSERT_EQ(Set(b, YA_help, YValueId(t, DT_text)).result, 1);
    EXPECT_EQ(YObjectRefCount(c), colour + 2);
    EXPECT_EQ(YObjectRefCount(t), text + 1);
    Realize(b);
    YiHeadlessCalls().clear();
    YObjectResourceNotify(b, YA_color);
    YWsiFlush();
    EXPECT_EQ(Calls("setval"), (std::vector<std::string>{Call(b, YA_fgc, 2)}));
    YiHeadlessCalls().clear();
    ASSERT_EQ(YObjectDelete(b, 1, 1, 0, 1), 1);
    EXPECT_EQ(Calls("destroy"), (std::vector<std::string>{Call(b, 0, 0)}));
    EXPECT_EQ(YObjectRefCount(c), colour);
    EXPECT_EQ(YObjectRefCount(t), text);
}

// Settings written in the script land in the object's part as its own values.
TEST_F(ObjBaseTest, ScriptSettingsBecomeOwnValues) {
    PK_ID d = Parse("dialog S\ncolor C black;\n"
                    "window W { pushbutton B { .visible false; .sensitive false; .fgc C;\n"
                    "  .help \"press\"; .navigable false; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID b = Find(d, "W.B");
    ASSERT_NE(b, 0u);
    for (PK_Attribute attr : {YA_visible, YA_sensitive, YA_navigable}) {
        SCOPED_TRACE(attr);
        bool inherited = true;
        EXPECT_FALSE(IsOn(Get(b, attr, &inherited)));
        EXPECT_FALSE(inherited);
    }
    EXPECT_NE(Get(b, YA_fgc).v.id, 0u);
    EXPECT_EQ(Get(b, YA_help).type, DT_text);
    EXPECT_NE(Get(b, YA_help).v.id, 0u);
}
} // namespace
