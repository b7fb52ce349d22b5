// Notebooks and note pages: tables of sets per class (result, change, error and its module
// tag, the value read back, the update shown), the refused position attributes of a page, a
// tile given as a title, the one shown page among three with what a rule's and the user's
// activation post, pages moved between notebooks, and what a notebook takes as a child.
#include <string>
#include <vector>

#include "../visfix.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/link.h"
#include "object/core/text.h"
#include "object/core/userdata.h"
#include "object/visual/plain.h"
#include "object/windows/notebook.h"

namespace {

// Dots is the tile used as a title. Minor is a model that makes its pages minor tabs. NB holds
// three pages, the first one shown. Empty receives the moved pages. Other holds pages made from
// Minor. Pushbutton B tests what a notebook refuses as a child.
constexpr const char* kBookDialog = "dialog D\n"
                                    "tile Dots 16, 2, \"#.#.\", \".#.#\";\n"
                                    "model notepage Minor { .tabtype tab_minor; .title \"M\"; }\n"
                                    "window W {\n"
                                    "  notebook NB {\n"
                                    "    notepage P1 { .title \"One\"; }\n"
                                    "    notepage P2 { .title \"Two\"; }\n"
                                    "    notepage P3 { .title \"Three\"; }\n"
                                    "  }\n"
                                    "  notebook Empty { }\n"
                                    "  notebook Other { Minor Q1 { } Minor Q2 { } }\n"
                                    "  pushbutton B { }\n"
                                    "}\n";

// What the store posted while a test runs: "object attribute" for attribute changes (the
// internal queue), "object event bits" for object events on the dialog queue.
std::vector<std::string> bookPosts;

// Records an attribute change as "<id> <attribute name>", the form that Change() rebuilds. It
// returns 1, so the post is treated as accepted.
int recordChange(PK_ID id, PK_Attribute attr, const YValue*, const YValue*) {
    bookPosts.push_back(std::to_string(id) + " " + YAttributeName(attr));
    return 1;
}
// Records an event as its object id, its event bits and its queue number, the form that
// Deactivated() rebuilds.
int recordEvent(int queue, const YEventRecord* r, int, const uint16_t*) {
    bookPosts.push_back(std::to_string(r->id) + " event " + std::to_string(r->bits) + " queue " +
                        std::to_string(queue));
    return 1;
}

class NotebookTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kBookDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        // The real services are copied before they are replaced, so TearDown can restore them
        // before the base fixture's own teardown runs.
        saved_ = YEventServices;
        YEventServices.changed = recordChange;
        YEventServices.add = recordEvent;
        // The record is cleared after Parse, so posts made while the dialog is built are not
        // compared by the tests.
        bookPosts.clear();
    }
    void TearDown() override {
        YEventServices = saved_;
        VisibleTest::TearDown();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // The shown pages among the given ones, by name.
    std::string Shown(std::initializer_list<const char*> names) {
        std::string out;
        for (const char* name : names)
            if (IsOn(Get(Obj(name), YA_active))) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    // The attribute name comes with its leading dot. For object 42 this gives "42 .active", the
    // same text that recordChange builds for a change of YA_active.
    static std::string Change(PK_ID id) { return std::to_string(id) + " .active"; }
    static std::string Deactivated(PK_ID id) {
        // Event bits 4 on the dialog queue is what a user's switch posts for the page it hides, in
        // recordEvent's format.
        return std::to_string(id) + " event 4 queue " + std::to_string(YQUEUE_DIALOG);
    }
    static YValue Enum(uint32_t e) { return YValueInt(static_cast<int32_t>(e), DT_enum); }
    static YValue Bool(bool on) { return YValueInt(on, DT_boolean); }
    // YNotepageSetActive needs the locked object, not the id. The guard holds the lock only for
    // the call. The tests read the returned id as the page whose shown state changed, and 0 when
    // nothing changed.
    static PK_ID Activate(PK_ID page, bool on, bool fromUser) {
        YObjectLockGuard held(page);
        return YNotepageSetActive(held.object(), on, fromUser);
    }

    PK_ID dialog_ = 0;
    YEventOps saved_{};
};

TEST_F(NotebookTest, ANewNotebookAndPageHaveTheClassDefaults) {
    const PK_ID nb = Obj("W.Empty"), page = Obj("W.NB.P1");
    struct Default {
        PK_ID id;
        PK_Attribute attr;
        PK_Type type;
        int32_t value;
    };
    const Default kDefaults[] = {
        {nb, YA_direction, DT_integer, 1},
        {nb, YA_alignment, DT_integer, 1},
        {nb, YA_tabalignment, DT_integer, 1},
        {nb, YA_backpage, DT_enum, YEN_bp_bottomright},
        {nb, YA_binding, DT_enum, YEN_bind_solid},
        {nb, YA_tabshape, DT_enum, YEN_shape_rounded},
        {nb, YA_majortabwidth, DT_integer, 0},
        {nb, YA_minortabheight, DT_integer, 0},
        {nb, YA_picwidth, DT_integer, 0},
        {nb, YA_multiline, DT_boolean, 0},
        {page, YA_tabtype, DT_enum, YEN_tab_major},
        {page, YA_picture, DT_tile, 0},
        {page, YA_text, DT_text, 0},
    };
    for (const Default& d : kDefaults) {
        SCOPED_TRACE(YAttributeName(d.attr));
        bool inherited = false;
        const YValue v = Get(d.id, d.attr, &inherited);
        EXPECT_EQ(v.v.i, d.value);
        // Defaults of zero, such as picture and text, are checked by value alone; their type is
        // compared only when the expected value is nonzero.
        if (d.value) {
            EXPECT_EQ(v.type, d.type);
        }
        EXPECT_TRUE(inherited);
    }
    for (const Default& d : kDefaults) {
        SCOPED_TRACE(YAttributeName(d.attr));
        YUserAccess record{};
        // Each default must expand to exactly one access record, with no index type.
        ASSERT_EQ(YUserExpandAttr(d.id, d.attr, &record, 1), 1);
        EXPECT_EQ(record.flags, 0x7u) << "declared, no index";
        EXPECT_EQ(record.indexType, DT_void);
    }
    // A notebook answers the groupbox query, and a page answers the notepage query, with their own
    // ids.
    EXPECT_EQ(YObjectQuery(nb, YA_groupbox, 0), static_cast<intptr_t>(nb));
    EXPECT_EQ(YObjectQuery(page, YA_notepage, 0), static_cast<intptr_t>(page));
    EXPECT_EQ(YNotebookClassRec.eventMask & 0x42000u, 0x42000u); // key, focus
    EXPECT_EQ(YNotepageClassRec.eventMask & 0x6u, 0x6u);         // activate, deactivate
}

TEST_F(NotebookTest, NotebookSetsTakeTheirRangesAndEnumerations) {
    const YValue none{};
    const char* kMod = "object/notebook";
    // Rows run in order, and the read-back column carries earlier sets forward. The ranges show in
    // the pairs: direction refuses 0 and 3 but takes 2; alignment takes -1 to 1 and refuses 2; the
    // tab sizes take 65535 but refuse 65536 and -1; picture sizes take 32767 but refuse 32768.
    // Setting alignment to 1 a second time succeeds but reports no change and queues no update.
    const SetCase kCases[] = {
        {"W.NB", YA_direction, none, YValueInt(2), 1, YErrorIndex{}, "", true, 2, ".direction[0]"},
        {"W.NB", YA_direction, none, YValueInt(0), 0, YE_RangeErr, kMod, false, 2, ""},
        {"W.NB", YA_direction, none, YValueInt(3), 0, YE_RangeErr, kMod, false, 2, ""},
        {"W.NB", YA_direction, YValueInt(1), YValueInt(1), 0, YE_IndexType, kMod, false, 2, ""},
        {"W.NB", YA_direction, none, YValueStr("1"), 0, YE_TypeClash, kMod, false, 2, ""},
        {"W.NB", YA_alignment, none, YValueInt(-1), 1, YErrorIndex{}, "", true, -1,
         ".alignment[0]"},
        {"W.NB", YA_alignment, none, YValueInt(0), 1, YErrorIndex{}, "", true, 0, ".alignment[0]"},
        {"W.NB", YA_alignment, none, YValueInt(1), 1, YErrorIndex{}, "", true, 1, ".alignment[0]"},
        {"W.NB", YA_alignment, none, YValueInt(1), 1, YErrorIndex{}, "", false, 1, ""},
        {"W.NB", YA_alignment, none, YValueInt(2), 0, YE_RangeErr, kMod, false, 1, ""},
        {"W.NB", YA_tabalignment, none, YValueInt(-2), 0, YE_RangeErr, kMod, false, 1, ""},
        {"W.NB", YA_tabalignment, none, YValueInt(-1), 1, YErrorIndex{}, "", true, -1,
         ".tabalignment[0]"},
        {"W.NB", YA_backpage, none, YValueInt(YEN_bp_topleft), 0, YE_TypeClash, kMod, false,
         YEN_bp_bottomright, ""},
        {"W.NB", YA_backpage, none, Enum(YEN_bp_topleft), 1, YErrorIndex{}, "", true,
         YEN_bp_topleft, ".backpage[0]"},
        {"W.NB", YA_backpage, none, Enum(YEN_bind_solid), 0, YE_RangeErr, kMod, false,
         YEN_bp_topleft, ""},
        {"W.NB", YA_binding, none, Enum(YEN_bind_organizer), 1, YErrorIndex{}, "", true,
         YEN_bind_organizer, ".binding[0]"},
        {"W.NB", YA_binding, none, Enum(YEN_bp_topleft), 0, YE_RangeErr, kMod, false,
         YEN_bind_organizer, ""},
        {"W.NB", YA_tabshape, none, Enum(YEN_shape_square), 1, YErrorIndex{}, "", true,
         YEN_shape_square, ".tabshape[0]"},
        {"W.NB", YA_tabshape, none, Enum(YEN_tab_major), 0, YE_RangeErr, kMod, false,
         YEN_shape_square, ""},
        {"W.NB", YA_majortabwidth, none, YValueInt(65535), 1, YErrorIndex{}, "", true, 65535,
         ".majortabwidth[0]"},
        {"W.NB", YA_majortabheight, none, YValueInt(65536), 0, YE_RangeErr, kMod, false, 0, ""},
        {"W.NB", YA_minortabwidth, none, YValueInt(-1), 0, YE_RangeErr, kMod, false, 0, ""},
        {"W.NB", YA_minortabheight, none, YValueInt(7), 1, YErrorIndex{}, "", true, 7,
         ".minortabheight[0]"},
        {"W.NB", YA_picwidth, none, YValueInt(32767), 1, YErrorIndex{}, "", true, 32767,
         ".picwidth[0]"},
        {"W.NB", YA_picheight, none, YValueInt(32768), 0, YE_RangeErr, kMod, false, 0, ""},
        {"W.NB", YA_multiline, none, Bool(true), 1, YErrorIndex{}, "", true, 1, ".multiline[0]"},
        {"W.NB", YA_multiline, none, YValueInt(0), 0, YE_TypeClash, kMod, false, 1, ""},
    };
    // Unlike the message box table, the read-back here is done without an index, since none of
    // these attributes takes one.
    for (const SetCase& c : kCases) CheckSet(c, Obj(c.object), YValue{});
}

TEST_F(NotebookTest, PageSetsTakeTheirTypesAndRefuseThePosition) {
    const YValue none{};
    const char* kMod = "object/notepage";
    const SetCase kCases[] = {
        {"W.NB.P2", YA_tabtype, none, Enum(YEN_tab_minor), 1, YErrorIndex{}, "", true,
         YEN_tab_minor, ".tabtype[0]"},
        {"W.NB.P2", YA_tabtype, none, YValueInt(YEN_tab_major), 0, YE_TypeClash, kMod, false,
         YEN_tab_minor, ""},
        {"W.NB.P2", YA_tabtype, none, Enum(YEN_tab_minor + 1), 0, YE_RangeErr, kMod, false,
         YEN_tab_minor, ""},
        {"W.NB.P2", YA_tabtype, YValueInt(1), Enum(YEN_tab_major), 0, YE_IndexType, kMod, false,
         YEN_tab_minor, ""},
        {"W.NB.P2", YA_width, none, YValueInt(40), 1, YErrorIndex{}, "", true, 40, ".width[0]"},
    };
    for (const SetCase& c : kCases) CheckSet(c, Obj(c.object), YValue{});

    // The position belongs to the notebook: each access is refused and logged.
    const PK_ID page = Obj("W.NB.P2");
    // A page refuses all its position attributes, both on set and on setvoid, in its own module
    // tag, and each refusal writes a warning line.
    for (PK_Attribute attr :
         {YA_xleft, YA_xright, YA_xauto, YA_ytop, YA_ybottom, YA_yauto, YA_posraster}) {
        SCOPED_TRACE(YAttributeName(attr));
        // The raster flag takes a boolean; the coordinates take integers.
        const YValue value = attr == YA_posraster ? Bool(true) : YValueInt(1);
        const Outcome o = Set(page, attr, value);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.error, Code(YE_UnkAttr));
        EXPECT_EQ(o.module, kMod);
        EXPECT_EQ(Reset(page, attr).error, Code(YE_UnkAttr));
        const std::string name = YAttributeName(attr);
        for (const char* verb : {"setval", "setvoid"})
            EXPECT_NE(
                Log().find(std::string(verb) + ": notepage D.W.NB.P2 has no attribute " + name),
                std::string::npos)
                << Log();
    }
    EXPECT_EQ(Set(page, YA_title, YValueStr("x"), YValueInt(1)).error, Code(YE_IndexType));
    // The size raster behaves differently from the position: its set is accepted, but its get
    // answers void with a warning, and its setvoid is refused.
    EXPECT_EQ(Set(page, YA_sizeraster, Bool(true)).result, 1) << "its set is passed on";
    EXPECT_EQ(Get(page, YA_sizeraster).type, DT_void) << "but not its get";
    EXPECT_NE(Log().find("getval: notepage D.W.NB.P2 has no attribute .sizeraster"),
              std::string::npos);
    EXPECT_EQ(Reset(page, YA_sizeraster).error, Code(YE_UnkAttr));
}

// A tile given as the title becomes the tab's picture (announced as its change) and removes
// the title; a text title is kept beside a picture.
TEST_F(NotebookTest, ATileGivenAsTheTitleBecomesThePicture) {
    const PK_ID page = Obj("W.NB.P1"), dots = Find(dialog_, "Dots");
    ASSERT_NE(Get(page, YA_title).v.id, 0u);
    // The page is realized and the update queue drained, so the Updates() below shows only what
    // this one set queued.
    Realize(page);
    Updates();
    const Outcome o = Set(page, YA_title, YValueId(dots, DT_tile));
    ASSERT_EQ(o.result, 1) << o.error;
    // inherited starts true, so a false result proves that Get wrote it.
    bool inherited = true;
    const YValue picture = Get(page, YA_picture, &inherited);
    EXPECT_EQ(picture.v.id, dots);
    EXPECT_EQ(picture.type, DT_tile);
    EXPECT_FALSE(inherited);
    EXPECT_EQ(Get(page, YA_title, &inherited).v.id, 0u);
    EXPECT_FALSE(inherited) << "removed here, not taken from the model";
    // The single set queues two updates, picture first and then title. Only the picture is posted
    // as an attribute change.
    EXPECT_EQ(Updates(), (std::vector<std::string>{".picture[0]", ".title[0]"}));
    EXPECT_EQ(bookPosts, std::vector<std::string>{std::to_string(page) + " .picture"});

    ASSERT_EQ(Set(page, YA_title, YValueStr("Back")).result, 1);
    EXPECT_EQ(YTextGetString(Get(page, YA_title).v.id, -1), std::string("Back"));
    // A text title put back later leaves the picture in place.
    EXPECT_EQ(Get(page, YA_picture).v.id, dots);
    EXPECT_EQ(Set(page, YA_picture, YValueStr("COMBO")).error, Code(YE_TypeClash));
}

// Three pages, the first shown: a rule's activation of the second hides the first, and only
// the page that was shown posts (an attribute change); the third, never shown, posts
// nothing. The user's change posts a deactivate event for the page it hides.
TEST_F(NotebookTest, OnePageOfThreeIsShownAndOnlyTheHiddenOnePosts) {
    const PK_ID p1 = Obj("W.NB.P1"), p2 = Obj("W.NB.P2"), p3 = Obj("W.NB.P3");
    ASSERT_EQ(Shown({"W.NB.P1", "W.NB.P2", "W.NB.P3"}), "W.NB.P1");
    EXPECT_EQ(Get(Obj("W.NB"), YA_activeobject).v.id, p1);
    // All three pages are realized and the queue drained, so the update count below is exactly the
    // two pages whose active state flipped.
    for (PK_ID p : {p1, p2, p3}) Realize(p);
    Updates();

    const Outcome o = Set(p2, YA_active, Bool(true));
    ASSERT_EQ(o.result, 1);
    EXPECT_TRUE(o.changed);
    EXPECT_EQ(Shown({"W.NB.P1", "W.NB.P2", "W.NB.P3"}), "W.NB.P2");
    // Only P1, the page that was shown and is now hidden, posts a change. P2, which becomes shown,
    // posts nothing, and neither does P3.
    EXPECT_EQ(bookPosts, std::vector<std::string>{Change(p1)});
    EXPECT_EQ(Updates(), (std::vector<std::string>{".active[0]", ".active[0]"}));
    EXPECT_EQ(Get(Obj("W.NB"), YA_activeobject).v.id, p2);

    bookPosts.clear();
    // The user's activation returns the page it hid and posts a deactivate event for it instead of
    // an attribute change. It queues no window-system update.
    EXPECT_EQ(Activate(p3, true, true), p2);
    EXPECT_EQ(Shown({"W.NB.P1", "W.NB.P2", "W.NB.P3"}), "W.NB.P3");
    EXPECT_EQ(bookPosts, std::vector<std::string>{Deactivated(p2)});
    EXPECT_TRUE(Updates().empty()) << "the window system changed the pages itself";

    bookPosts.clear();
    EXPECT_EQ(Activate(p3, true, true), 0u) << "shown already";
    EXPECT_EQ(Activate(p1, false, false), 0u) << "hidden already";
    EXPECT_TRUE(bookPosts.empty());
    // Hiding the shown page by a rule returns that page itself and posts its change. After this
    // call no page of NB is shown.
    EXPECT_EQ(Activate(p3, false, false), p3);
    EXPECT_EQ(bookPosts, std::vector<std::string>{Change(p3)});

    bookPosts.clear();
    // Nothing was shown before this set, so nothing is posted. The equal second set reports no
    // change.
    ASSERT_TRUE(Set(p1, YA_active, Bool(true)).changed);
    EXPECT_FALSE(Set(p1, YA_active, Bool(true)).changed);
    EXPECT_TRUE(bookPosts.empty()) << "no page was shown";
    EXPECT_EQ(Set(p1, YA_active, YValueInt(1)).error, Code(YE_TypeClash));
    EXPECT_EQ(Set(p1, YA_active, Bool(true), YValueInt(1)).error, Code(YE_IndexType));
}

// Pages that follow a model take its shown state until set, and again after a setvoid.
TEST_F(NotebookTest, ValuesFollowTheModelUntilSet) {
    const PK_ID q1 = Obj("W.Other.Q1"), model = Find(dialog_, "Minor");
    bool inherited = false;
    EXPECT_EQ(Get(q1, YA_tabtype, &inherited).v.i, static_cast<int32_t>(YEN_tab_minor));
    EXPECT_TRUE(inherited);
    // Q1 has no tabtype of its own, so the model's new value shows through.
    ASSERT_EQ(Set(model, YA_tabtype, Enum(YEN_tab_major)).result, 1);
    EXPECT_EQ(Get(q1, YA_tabtype).v.i, static_cast<int32_t>(YEN_tab_major));
    ASSERT_EQ(Set(q1, YA_tabtype, Enum(YEN_tab_minor)).result, 1);
    ASSERT_EQ(Set(model, YA_tabtype, Enum(YEN_tab_minor)).result, 1);
    ASSERT_EQ(Set(model, YA_tabtype, Enum(YEN_tab_major)).result, 1);
    // Once Q1 holds its own value, the model changes no longer reach it; the reset then brings
    // back the model's current major type.
    EXPECT_EQ(Get(q1, YA_tabtype).v.i, static_cast<int32_t>(YEN_tab_minor)) << "set here";
    EXPECT_TRUE(Reset(q1, YA_tabtype).changed);
    EXPECT_EQ(Get(q1, YA_tabtype, &inherited).v.i, static_cast<int32_t>(YEN_tab_major));
    EXPECT_TRUE(inherited);

    ASSERT_EQ(Set(Obj("W.NB"), YA_picwidth, YValueInt(20)).result, 1);
    EXPECT_TRUE(Reset(Obj("W.NB"), YA_picwidth).changed);
    // The reset notebook goes back to the class default 0, marked inherited.
    EXPECT_EQ(Get(Obj("W.NB"), YA_picwidth, &inherited).v.i, 0);
    EXPECT_TRUE(inherited);
}

// A page moved into an empty notebook is shown there; the shown page moved out leaves its
// notebook showing its first remaining page.
TEST_F(NotebookTest, MovedPagesKeepOneShownPageOnEachSide) {
    const PK_ID empty = Obj("W.Empty"), p1 = Obj("W.NB.P1"), p2 = Obj("W.NB.P2");
    ASSERT_EQ(Set(p2, YA_parent, YValueId(empty)).result, 1);
    EXPECT_EQ(Get(p2, YA_parent).v.id, empty);
    // Alone in Empty, the moved page becomes the shown one, while NB keeps showing P1.
    EXPECT_TRUE(IsOn(Get(p2, YA_active))) << "the only page";
    EXPECT_EQ(Shown({"W.NB.P1", "W.NB.P3"}), "W.NB.P1");

    ASSERT_EQ(Set(p1, YA_parent, YValueId(empty)).result, 1);
    // The shown P1 stays shown in Empty and hides P2 there. NB, having lost P1 and P2, shows P3,
    // its first remaining page.
    EXPECT_TRUE(IsOn(Get(p1, YA_active))) << "it was shown: it is shown in its new notebook";
    EXPECT_FALSE(IsOn(Get(p2, YA_active)));
    EXPECT_TRUE(IsOn(Get(Obj("W.NB.P3"), YA_active))) << "the first page left";
}

// A notebook takes note pages only, also through a link: a link stands for the class it
// names, and a link to any other visible object is refused as that object would be.
TEST_F(NotebookTest, ANotebookTakesNotePagesOnly) {
    const PK_ID nb = Obj("W.Empty");
    EXPECT_EQ(YObjectQuery(nb, YA_AcceptAsChild, reinterpret_cast<intptr_t>(&YNotepageClassRec)),
              1);
    // A push button is refused as the notebook's child and stays under W.
    EXPECT_EQ(Set(Obj("W.B"), YA_parent, YValueId(nb)).result, 0);
    EXPECT_EQ(Get(Obj("W.B"), YA_parent).v.id, Obj("W"));

    for (const YClassRecord* cls : {&YPushbuttonClassRec, &YNotepageClassRec}) {
        SCOPED_TRACE(cls->name);
        YCreateArgs args;
        args.cls = &YLinkClassRec;
        args.module = dialog_;
        // The created link comes back locked. Its class code is filled in before YObjectUnlock,
        // and the reference taken against the dialog keeps it alive until the YObjectUnref at the
        // end of the loop.
        void* object = YLinkClassRec.createfunc(&args);
        ASSERT_NE(object, nullptr);
        const PK_ID link = YHeader(object)->id;
        YLinkPartOf(object)->classCode = cls->code;
        YObjectRef(link, dialog_);
        YObjectUnlock(link, object);
        {
            YObjectLockGuard held(nb);
            int at = YPOS_APPEND;
            // Acceptance counts only if acceptfunc answers 1 and the notebook really holds one
            // child, so a reply of 1 with no child added is not taken as accepted.
            const bool taken = YNotebookClassRec.acceptfunc(held.object(), link, &at, 0) == 1 &&
                               YAggregChildren(held.object())->count == 1;
            EXPECT_EQ(taken, cls == &YNotepageClassRec);
            if (taken) {
                // at may have been changed by the append, so it is set again before the link is
                // removed, leaving the notebook empty for the check below.
                at = YPOS_REMOVE;
                YNotebookClassRec.acceptfunc(held.object(), link, &at, 0);
            }
            EXPECT_EQ(YAggregChildren(held.object())->count, 0);
        }
        YObjectUnref(link, dialog_);
    }
}

// Start places every page at the notebook's display area: the position `plain` holds is
// zeroed and the position raster cleared.
TEST_F(NotebookTest, StartZeroesThePagePosition) {
    const PK_ID page = Obj("W.NB.P1");
    // The plain part is changed directly through YObjectPeek, so the values that YM_START must
    // clear are in place without going through a set.
    YPlainPart& p = static_cast<YPlainRecord*>(YObjectPeek(page))->plain;
    p.xleft = 5;
    p.ytop = -3;
    p.xauto = -1;
    p.flags |= YPL_POSRASTER_VALUE;
    YMessage msg;
    msg.number = YM_START;
    msg.id = page;
    {
        YObjectLockGuard held(page);
        msg.object = held.object();
        // The start message goes straight to the page class function, with the object locked for
        // the call.
        YNotepageClassFunc(&msg);
    }
    EXPECT_EQ(p.xleft, 0);
    EXPECT_EQ(p.ytop, 0);
    EXPECT_EQ(p.xauto, 0);
    EXPECT_FALSE(p.flags & YPL_POSRASTER_VALUE);
}

} // namespace
