// The window-system half of `control` without a screen: which factory makes an object's
// implementation by its `.mode`, the requests handed to the implementation (and the reported
// wrong call orders that leave the object usable), `.mode` re-creating the implementation,
// the inquiry table with and without an implementation, and `controlfunc` reaching the
// implementation under the object lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/controls/control.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "parsed_dialog.h"
#include "wsi/controls/icontrol.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inavi.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {

// An implementation that tells its factory's mode and answers the slots the base answers with
// 0 with values of its own; it records the control calls and the lock count they ran under.
class TaggedImpl : public YiControlImpl {
  public:
    TaggedImpl(PK_ID object, uint32_t mode) : YiControlImpl(object), mode_(mode) {}
    // The distinct bases let the inquiry test tell which slot answered. For example, attribute 3
    // gives 7003 from this slot and 8003 from windowHandle.
    intptr_t sizeInquiry(uint32_t attribute, intptr_t) override { return 7000 + attribute; }
    uintptr_t windowHandle(uint32_t attribute, intptr_t) override { return 8000 + attribute; }
    // Keeps the child for focusChild and answers 1, which the focus test sees as the answer to
    // `.focus`.
    int setFocusChild(PK_ID child) override {
        focus_ = child;
        return 1;
    }
    PK_ID focusChild() override { return focus_; }
    // A call with a request record names its first argument and answers 42 in it.
    intptr_t controlCall(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override {
        // Records the object's lock count at the moment of the call, so the controlfunc test can
        // check that the call ran with one lock more than its caller held.
        calls.push_back({a, b, c, d, YObjectLockCount(object_)});
        // The second argument is read as a request record. A null pointer or a record without
        // arguments is only recorded and gets no result.
        if (auto* call = reinterpret_cast<YControlCall*>(b); call && call->count > 0) {
            // In the client-mode read test this is the label of the member being read, compared
            // against `Extra`'s label.
            firstArg = call->args[0].v.u;
            // The 42 written here becomes the value the script's read returns.
            call->result = YValueInt(42);
        }
        // 13 is the answer the controlfunc test expects back through `YiControlCall`.
        return 13;
    }
    // Public so `madeBy` can read the tag of the factory that made this implementation.
    uint32_t mode_;
    PK_ID focus_ = 0;
    uint32_t firstArg = 0;
    struct Call {
        intptr_t a, b, c, d;
        int locks;
    };
    std::vector<Call> calls;
};

class TaggedFactory : public YiControlFactory {
  public:
    // Only passes the mode to the base constructor, yet the recreation test finds these factories
    // in the table without putting them there, so the base constructor places a factory in its
    // mode's slot.
    explicit TaggedFactory(uint32_t mode) : YiControlFactory(mode), mode_(mode) {}
    YiControlImpl* create(PK_ID object) override { return new TaggedImpl(object, mode_); }
    uint32_t mode_;
};

// The mode of the factory that made an implementation: its tag, 0 for the base class.
uint32_t madeBy(const YiControlImpl* impl) {
    // Anything that is not a `TaggedImpl`, such as the base class, gives 0.
    const auto* tagged = dynamic_cast<const TaggedImpl*>(impl);
    return tagged ? tagged->mode_ : 0;
}

class ControlTest : public ParsedDialogTest {
  protected:
    // The three factory slots are saved first, because the tests' own factories land in the table
    // and must be undone in `TearDown`.
    void SetUp() override {
        ParsedDialogTest::SetUp();
        for (uint32_t m = YCTL_MODE_NONE; m <= YCTL_MODE_CLIENT; ++m)
            saved_[m - YCTL_MODE_NONE] = YiControlFactoryTable[m];
        // W holds a plain edit field, C is a bare control, K has a child F, and Q is in client
        // mode with an extra member `Extra`.
        dialog_ = Parse("dialog D\nwindow W { edittext E { } }\ncontrol C { }\n"
                        "control K { edittext F { } }\n"
                        "control Q { .mode mode_client; integer Extra := 5; }\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        id_ = Find(dialog_, "C");
        ASSERT_NE(id_, 0u);
        // The lock on C is held for the whole test so that `C()`, `Part()` and `Impl()` always see
        // a live object.
        lock_ = YObjectLockGuard(id_);
        // The headless logs are cleared so each test sees only the calls it caused itself.
        YiHeadlessCalls().clear();
        YiHeadlessNative().clear();
    }
    void TearDown() override {
        // Destroys an implementation a test left behind while the lock is still held, since
        // `Request` reaches the object through `lock_`.
        if (lock_ && YiControlImplOf(C())) Request(YIT_DESTROY);
        // Assigning an empty guard releases the lock on C.
        lock_ = YObjectLockGuard();
        // Restoring the table matters because factories made inside a test register themselves and
        // are gone once the test ends.
        for (uint32_t m = YCTL_MODE_NONE; m <= YCTL_MODE_CLIENT; ++m)
            YiControlFactoryTable[m] = saved_[m - YCTL_MODE_NONE];
        ParsedDialogTest::TearDown();
    }
    void* C() { return lock_.object(); }
    YControlPart& Part() { return *YControlPartOf(C()); }
    YiControlImpl* Impl() { return YiControlImplOf(C()); }
    // Builds a task of the given code for C and returns the control handler's answer unchanged.
    int Request(uint16_t code) {
        YiTask task = YiTaskFor(code, C(), 0);
        return YiControlHandler(&task);
    }
    // Hands the update array to the handler, which may change each status in place. The flags it
    // leaves in the task, such as `YISF_RECREATE`, are passed back through `flags`.
    int Setval(std::vector<YWsiUpdate>& updates, uint32_t* flags) {
        YiTask task = YiTaskFor(YIT_SETVAL, C(), 0);
        task.updates = updates.data();
        task.count = static_cast<int>(updates.size());
        const int answer = YiControlHandler(&task);
        *flags = task.flags;
        return answer;
    }
    // Counts from the first assertion reported by "icontrol" onward, including every later
    // assertion message. The count is 0 when there is no "icontrol" one.
    size_t Asserts() const {
        size_t n = 0;
        const std::string log = Log();
        for (size_t at = log.find("ASSERTION FAILED in \"icontrol\" line"); at != std::string::npos;
             at = log.find("ASSERTION FAILED", at + 1))
            ++n;
        return n;
    }

    // Indexed by the mode minus `YCTL_MODE_NONE`, covering the three consecutive modes from NONE
    // to CLIENT.
    YiControlFactory* saved_[3] = {};
    PK_ID dialog_ = 0, id_ = 0;
    YObjectLockGuard lock_;
};

// Factories with modes 5 and 433 each report one assertion and leave every slot of the table as it
// was.
TEST_F(ControlTest, TheProgramRegistersOneFactoryForTheFirstModeOnly) {
    for (size_t m = 0; m < YI_CONTROL_MODES; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(YiControlFactoryTable[m] != nullptr, m == YCTL_MODE_NONE);
    }
    YiControlFactory outside(5);
    YiControlFactory beyond(433);
    EXPECT_EQ(Asserts(), 2u) << Log();
    for (size_t m = 0; m < YI_CONTROL_MODES; ++m)
        EXPECT_EQ(YiControlFactoryTable[m] != nullptr, m == YCTL_MODE_NONE) << m;
}

// With a factory of its own in each of the three slots, each mode takes its slot's factory;
// with the program's table only the first mode has one and the others take the default; a
// mode outside the table is reported and made by the default.
TEST_F(ControlTest, EachModeTakesItsFactoryElseTheDefault) {
    // `madeBy` is the tag expected on the result, and `asserts` is the number of assertions that
    // making it may add.
    struct Case {
        uint32_t mode;
        bool own; // the test's factories are in the table
        uint32_t madeBy;
        size_t asserts;
    } const cases[] = {
        {YCTL_MODE_NONE, true, YCTL_MODE_NONE, 0},
        {YCTL_MODE_SERVER, true, YCTL_MODE_SERVER, 0},
        {YCTL_MODE_CLIENT, true, YCTL_MODE_CLIENT, 0},
        {0, true, 0, 0},
        {5, true, 0, 1},
        {433, true, 0, 1},
        {YCTL_MODE_SERVER, false, 0, 0},
        {YCTL_MODE_CLIENT, false, 0, 0},
    };
    // Whatever these constructors register is overwritten case by case in the loop below.
    TaggedFactory none(YCTL_MODE_NONE), server(YCTL_MODE_SERVER), client(YCTL_MODE_CLIENT);
    YiControlFactory* const own[3] = {&none, &server, &client};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.own ? " own" : " program's"));
        // All three slots are rewritten for every case, so no case inherits the previous case's
        // table.
        for (int k = 0; k < 3; ++k)
            YiControlFactoryTable[YCTL_MODE_NONE + k] = c.own ? own[k] : saved_[k];
        // The mode is set straight in the part, without a value update, so only the choice of
        // factory is under test.
        Part().mode = c.mode;
        const size_t before = Asserts();
        YiControlImpl* impl = YiControlMakeImpl(C());
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(impl->object(), id_);
        EXPECT_EQ(impl->createdChild(), 0u);
        EXPECT_EQ(madeBy(impl), c.madeBy);
        EXPECT_EQ(Asserts() - before, c.asserts) << Log();
        // The implementation made here is held by the test and deleted by it.
        delete impl;
    }
    // The last case left the program's factories in the table, so mode NONE gets the program's own
    // factory.
    Part().mode = YCTL_MODE_NONE;
    YiControlImpl* impl = YiControlMakeImpl(C());
    EXPECT_EQ(madeBy(impl), 0u) << "the program's factory of the first mode makes the base";
    delete impl;
}

// The base implementation answers 1 to create, attach, unmap and destroy, and 0 to getval, replay
// and its inquiry slots. Its border width is 4. `paint` turns into one headless native call that
// carries the window and the object id.
TEST_F(ControlTest, TheBaseImplementationAnswersEveryRequest) {
    YiControlImpl impl(id_);
    YiTask task = YiTaskFor(YIT_CREATE, C(), 0);
    EXPECT_EQ(impl.create(&task), 1);
    EXPECT_EQ(impl.attach(&task), 1);
    EXPECT_EQ(impl.unmap(&task), 1);
    EXPECT_EQ(impl.destroy(&task), 1);
    EXPECT_EQ(impl.getval(&task), 0);
    EXPECT_EQ(impl.replay(&task), 0);
    EXPECT_EQ(impl.sizeInquiry(YA_Size, 0), 0);
    EXPECT_EQ(impl.windowHandle(YA_WinHandle, 0), 0u);
    EXPECT_EQ(impl.setFocusChild(id_), 0);
    EXPECT_EQ(impl.focusChild(), 0u);
    EXPECT_EQ(impl.borderWidth(), 4);
    EXPECT_EQ(impl.controlCall(1, 2, 3, 4), 0);
    impl.paint(0x4711);
    ASSERT_EQ(YiHeadlessNative().size(), 1u);
    EXPECT_EQ(YiHeadlessNative()[0].what, "controlpaint");
    EXPECT_EQ(YiHeadlessNative()[0].window, 0x4711u);
    EXPECT_EQ(YiHeadlessNative()[0].arg, id_);
}

TEST_F(ControlTest, CreateMakesOneImplementationAndASecondCreateIsReported) {
    EXPECT_EQ(Impl(), nullptr);
    // `.LoadAtStart` answers 1 while there is no implementation and 0 once one exists.
    EXPECT_EQ(YiControlInqval(C(), YA_LoadAtStart, 0), 1);
    ASSERT_EQ(Request(YIT_CREATE), 1);
    YiControlImpl* made = Impl();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(YWsiFlags(C()) & YWSI_REALIZED);
    EXPECT_EQ(YiControlInqval(C(), YA_LoadAtStart, 0), 0);
    EXPECT_EQ(Asserts(), 0u);

    // A second create answers 0 and reports one assertion, but changes nothing.
    EXPECT_EQ(Request(YIT_CREATE), 0);
    EXPECT_EQ(Asserts(), 1u) << Log();
    EXPECT_EQ(Impl(), made) << "the first implementation stays";
    EXPECT_EQ(Request(YIT_ATTACH), 1) << "the object stays usable";

    EXPECT_EQ(Request(YIT_UNMAP), 1);
    EXPECT_EQ(Request(YIT_DESTROY), 1);
    EXPECT_EQ(Impl(), nullptr);
    EXPECT_FALSE(YWsiFlags(C()) & YWSI_REALIZED);
    // Destroy drops the implementation and clears the realized mark, so a new create succeeds.
    EXPECT_EQ(Request(YIT_CREATE), 1) << "made again after destroy";
    EXPECT_NE(Impl(), nullptr);
}

TEST_F(ControlTest, RequestsThatNeedAnImplementationAreReportedBeforeCreate) {
    // Each of these four requests answers 0 and reports exactly one assertion while there is no
    // implementation.
    for (const uint16_t code : {YIT_ATTACH, YIT_SETVAL, YIT_GETVAL, YIT_REPLAY}) {
        SCOPED_TRACE(code);
        const size_t before = Asserts();
        EXPECT_EQ(Request(code), 0);
        EXPECT_EQ(Asserts() - before, 1u) << Log();
    }
    const size_t before = Asserts();
    EXPECT_EQ(Request(YIT_UNMAP), 1);
    EXPECT_EQ(Request(YIT_DESTROY), 1);
    EXPECT_EQ(Asserts(), before) << "nothing to unmap or destroy is no fault";
    // A request the control does not handle goes to the root class, whose handler leaves its mark
    // in the log.
    EXPECT_EQ(Request(YIT_GEOMETRY), 0);
    EXPECT_NE(Log().find("THING YIHANDLER CALLED"), std::string::npos)
        << "other requests go to the root class";
}

TEST_F(ControlTest, AModeChangeAsksForRecreationAndOthersAreMarkedDone) {
    ASSERT_EQ(Request(YIT_CREATE), 1);
    struct Case {
        const char* what;
        std::vector<YWsiUpdate> updates;
        int answer;
        bool recreate;
        std::vector<uint8_t> after;
    } cases[] = {
        {"mode among others",
         {{YA_visible, 0, 0, YUPD_WAITING, 0}, {YA_mode, 0, 0, YUPD_WAITING, 0}},
         0,
         true,
         {YUPD_WAITING, YUPD_WAITING}},
        {"mode handled already",
         {{YA_mode, 0, 0, YUPD_DONE, 0}, {YA_uuid, 0, 0, YUPD_WAITING, 0}},
         1,
         false,
         {YUPD_DONE, YUPD_DONE}},
        {"two changes, one failed",
         {{YA_uuid, 0, 0, YUPD_WAITING, 0},
          {YA_name, 0, 0, YUPD_FAILED, 0},
          {YA_interfaceid, 0, 0, YUPD_WAITING, 0}},
         2,
         false,
         {YUPD_DONE, YUPD_FAILED, YUPD_DONE}},
        {"nothing changed", {}, 0, false, {}},
    };
    // Not const, because `Setval` writes the statuses back into each case's updates.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t flags = 0;
        EXPECT_EQ(Setval(c.updates, &flags), c.answer);
        EXPECT_EQ((flags & YISF_RECREATE) != 0, c.recreate);
        for (size_t k = 0; k < c.after.size(); ++k) EXPECT_EQ(c.updates[k].status, c.after[k]) << k;
    }
}

// Through the entry that carries out the flags: the old implementation goes, and the new
// mode's factory makes the next one.
TEST_F(ControlTest, ANewModeRecreatesTheImplementationByItsFactory) {
    // Nothing puts these factories in the table by hand; constructing them is enough for their
    // modes to be found.
    TaggedFactory server(YCTL_MODE_SERVER), client(YCTL_MODE_CLIENT);
    Part().mode = YCTL_MODE_SERVER;
    ASSERT_EQ(YiCreateNative(C(), 0, 0), 1) << Log();
    ASSERT_EQ(madeBy(Impl()), YCTL_MODE_SERVER);
    // The mode is changed before the update, so the recreation asks the client factory.
    Part().mode = YCTL_MODE_CLIENT;
    YWsiUpdate update{YA_mode, 0, 0, YUPD_WAITING, id_};
    // This entry carries out the recreate flag: the server implementation goes and the client
    // factory makes the next one.
    EXPECT_EQ(YiSetvalDirect(C(), &update, 1, 0), 1);
    EXPECT_EQ(update.status, YUPD_DONE);
    EXPECT_EQ(madeBy(Impl()), YCTL_MODE_CLIENT);
    EXPECT_EQ(Asserts(), 0u) << Log();
}

// A fake parent class answers 1000 + the attribute; the implementation's slots 7 to 10
// answer 7000 + the attribute, 8000 + the attribute and the focus child.
TEST_F(ControlTest, InquiriesWithAndWithoutAnImplementation) {
    const PK_ID w = Find(dialog_, "W");
    Part().parent = w;
    // The class record is shared by every object of W's class. That is why the replaced function
    // is put back at the end of the test.
    YClassRecord* windowClass = YHeader(YObjectPeek(w))->cls;
    const YiInqvalFunc kept = windowClass->wsiInqval;
    // Static, because only a lambda without captures converts to the class's function pointer.
    static std::vector<uint32_t> asked;
    asked.clear();
    windowClass->wsiInqval = [](void*, uint32_t attribute, intptr_t) -> intptr_t {
        asked.push_back(attribute);
        return 1000 + attribute;
    };
    // These negative markers stand for computed answers. For example, `YA_Size` with an
    // implementation expects 7000 plus `YA_Size`.
    constexpr intptr_t kParent = -1, kSlot7 = -7, kSlot8 = -8;
    struct Case {
        uint32_t attribute;
        intptr_t without, with; // kParent, kSlot7, kSlot8: 1000, 7000, 8000 + the attribute
    } const cases[] = {
        {YA_real_sensitive, 1, 1},
        {YA_SetupEvent, 1, 1},
        {YA_picture, 0, 0},
        {YA_menu, 0, 0},
        {YA_Menubar, 0, 0},
        {YA_borderwidth, 0, 0},
        {YA_options, 0, 0},
        {YA_PredHandle, 0, 0},
        {YA_ObjAtCoor, 0, 0},
        {YA_NextChildId, 0, 0},
        {YA_reffont, kParent, kParent},
        {YA_statushelp, kParent, kParent},
        {YA_SetModSimple, kParent, kParent},
        {YA_SetModComplex, kParent, kParent},
        {YA_Raster, kParent, kParent},
        {YA_XCursor, kParent, kParent},
        {YA_ChildCreated, kParent, kParent},
        {YA_wsidata, 0, kSlot8},
        {YA_WinHandle, 0, kSlot8},
        {YA_FocusChildHandle, 0, kSlot8},
        {YA_ChildHandles, 0, kSlot8},
        {YA_Size, 0, kSlot7},
        {YA_CalcOrigin, 0, kSlot7},
        {YA_PrefSize, 0, kSlot7},
        {YA_XTile, 0xB000, 0xB000},
        {YA_LoadAtStart, 1, 0},
    };
    TaggedFactory none(YCTL_MODE_NONE);
    Part().mode = YCTL_MODE_NONE;
    // The first pass runs without an implementation. The second runs after a create made by the
    // tagged factory for mode NONE.
    for (const bool made : {false, true}) {
        if (made) {
            ASSERT_EQ(Request(YIT_CREATE), 1);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << YAttributeName(c.attribute) << (made ? " made" : ""));
            const intptr_t want = made ? c.with : c.without;
            const intptr_t expected = want == kParent  ? 1000 + c.attribute
                                      : want == kSlot7 ? 7000 + c.attribute
                                      : want == kSlot8 ? 8000 + c.attribute
                                                       : want;
            asked.clear();
            EXPECT_EQ(YiControlInqval(C(), c.attribute, 0), expected);
            // The parent is asked exactly once when it answers, and never when the control answers
            // by itself.
            EXPECT_EQ(asked.size(), want == kParent ? 1u : 0u);
        }
    }
    windowClass->wsiInqval = kept;
}

// `.focus` hands the child to the implementation and sets the focus mark; `.HasChildFocus`
// asks the parent only for the implementation's focus child while the mark is set;
// `.ChildDeleted` of the focus child clears it.
TEST_F(ControlTest, TheFocusChildAndTheFocusMark) {
    const PK_ID w = Find(dialog_, "W"), e = Find(dialog_, "W.E");
    Part().parent = w;
    YClassRecord* windowClass = YHeader(YObjectPeek(w))->cls;
    const YiInqvalFunc kept = windowClass->wsiInqval;
    // Apart from the parent's answer of 1 to `.HasChildFocus`, every answer is 0. This lets the
    // test see when the control passes that inquiry on.
    windowClass->wsiInqval = [](void*, uint32_t attribute, intptr_t) -> intptr_t {
        return attribute == YA_HasChildFocus ? 1 : 0;
    };
    EXPECT_EQ(YiControlInqval(C(), YA_HasChildFocus, 0), 0) << "no mark yet";
    EXPECT_EQ(YiControlInqval(C(), YA_focusitem, 0), 0);
    TaggedFactory none(YCTL_MODE_NONE);
    Part().mode = YCTL_MODE_NONE;
    ASSERT_EQ(Request(YIT_CREATE), 1);
    // The 1 comes from `TaggedImpl::setFocusChild`.
    EXPECT_EQ(YiControlInqval(C(), YA_focus, static_cast<intptr_t>(e)), 1);
    EXPECT_EQ(YiControlInqval(C(), YA_focusitem, 0), static_cast<intptr_t>(e));
    EXPECT_EQ(YiControlInqval(C(), YA_HasChildFocus, static_cast<intptr_t>(e)), 1);
    // W is not the implementation's focus child, so 0 comes back even though the parent would
    // answer 1.
    EXPECT_EQ(YiControlInqval(C(), YA_HasChildFocus, static_cast<intptr_t>(w)), 0)
        << "not the focus child";
    // Deleting the focus child clears both the focus child and the mark.
    YiControlInqval(C(), YA_ChildDeleted, static_cast<intptr_t>(e));
    EXPECT_EQ(YiControlInqval(C(), YA_focusitem, 0), 0);
    EXPECT_EQ(YiControlInqval(C(), YA_focus, 0), 0) << "the mark goes with a focus of none";
    EXPECT_EQ(YiControlInqval(C(), YA_HasChildFocus, 0), 0);
    windowClass->wsiInqval = kept;
}

TEST_F(ControlTest, ControlfuncReachesTheLastSlotUnderTheObjectLock) {
    // The class's `controlfunc` must be `YiControlCall` for the calls below to test anything.
    ASSERT_EQ(YControlClassRec.controlfunc, YiControlCall);
    YControlCall call{nullptr, 0, {}};
    const auto arg = reinterpret_cast<intptr_t>(&call);
    EXPECT_EQ(YControlClassRec.controlfunc(C(), YCTL_REQ_GET, arg), 0) << "no implementation yet";
    TaggedFactory none(YCTL_MODE_NONE);
    Part().mode = YCTL_MODE_NONE;
    ASSERT_EQ(Request(YIT_CREATE), 1);
    // C is already locked by the fixture, so this count is the baseline outside the call.
    const int locks = YObjectLockCount(id_);
    EXPECT_EQ(YControlClassRec.controlfunc(C(), YCTL_REQ_SET, arg), 13);
    const auto& calls = static_cast<TaggedImpl*>(Impl())->calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, YCTL_REQ_SET);
    EXPECT_EQ(calls[0].b, arg);
    EXPECT_EQ(calls[0].c, 0);
    EXPECT_EQ(calls[0].d, 0);
    // The call ran under one extra lock, and that lock is released once the call returns.
    EXPECT_EQ(calls[0].locks, locks + 1);
    EXPECT_EQ(YObjectLockCount(id_), locks);
    // A null object also answers 0.
    EXPECT_EQ(YiControlCall(nullptr, YCTL_REQ_GET, arg), 0);
}

// A script's read of a member of a control in client mode comes through the class's
// `controlfunc` to the implementation, whose answer is the value read.
TEST_F(ControlTest, AClientModeMemberIsReadFromTheImplementation) {
    TaggedFactory client(YCTL_MODE_CLIENT);
    // Q was parsed with `.mode mode_client`, so its create asks the client factory made above.
    YObjectLockGuard q(Find(dialog_, "Q"));
    YiTask create = YiTaskFor(YIT_CREATE, q.object(), 0);
    ASSERT_EQ(YiControlHandler(&create), 1);
    auto* impl = dynamic_cast<TaggedImpl*>(YiControlImplOf(q.object()));
    ASSERT_NE(impl, nullptr);
    const PK_Attribute extra = YLabelLookup(dialog_, "Extra");
    YValue value{};
    // Reading `Extra` goes through the class's `controlfunc` as a get request, with the member's
    // label as its first argument.
    ASSERT_TRUE(YObjectGetValue(Find(dialog_, "Q"), extra, nullptr, nullptr, &value, 0)) << Log();
    EXPECT_EQ(value.v.i, 42);
    ASSERT_EQ(impl->calls.size(), 1u);
    EXPECT_EQ(impl->calls[0].a, YCTL_REQ_GET);
    EXPECT_EQ(impl->firstArg, extra);
    // Q's implementation is destroyed here because `TearDown` only cleans up C.
    YiTask destroy = YiTaskFor(YIT_DESTROY, q.object(), 0);
    EXPECT_EQ(YiControlHandler(&destroy), 1);
}

// The child's window is made when the control's child differs from the one the
// implementation made, and goes with the implementation.
TEST_F(ControlTest, TheChildWindowFollowsTheChildAndGoesWithTheImplementation) {
    const PK_ID e = Find(dialog_, "W.E");
    ASSERT_EQ(Request(YIT_CREATE), 1);
    // With no child set, the sync succeeds and makes nothing.
    EXPECT_TRUE(YiControlImplSyncChild(Impl())) << "no child: nothing to do";
    Part().child = e;
    // The log is cleared so the child's create is the first entry seen.
    YiHeadlessCalls().clear();
    ASSERT_TRUE(YiControlImplSyncChild(Impl())) << Log();
    EXPECT_EQ(Impl()->createdChild(), e);
    ASSERT_FALSE(YiHeadlessCalls().empty());
    EXPECT_EQ(YiHeadlessCalls()[0].what, "create");
    EXPECT_EQ(YiHeadlessCalls()[0].id, e);
    // The child already matches the created one, so a second sync succeeds without making it
    // again.
    EXPECT_TRUE(YiControlImplSyncChild(Impl()));
    YiHeadlessCalls().clear();
    EXPECT_EQ(Request(YIT_DESTROY), 1);
    EXPECT_EQ(Impl(), nullptr);
    bool destroyed = false;
    // Destroying the implementation must also destroy the child's window, wherever that appears
    // among the calls.
    for (const YiHeadlessCall& call : YiHeadlessCalls())
        destroyed = destroyed || (call.what == "destroy" && call.id == e);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(YWsiFlags(YObjectPeek(e)) & YWSI_REALIZED);
}

// A child that lives under the control gets its window in the implementation's window (none
// here: the base has none) and is really sensitive: the control answers so for its children.
TEST_F(ControlTest, AChildUnderTheControlIsReallySensitive) {
    const PK_ID k = Find(dialog_, "K"), f = Find(dialog_, "K.F");
    ASSERT_NE(f, 0u);
    YObjectLockGuard control(k);
    // K's child comes from the parsed dialog, not from the test.
    ASSERT_EQ(YControlPartOf(control.object())->child, f);
    YiTask create = YiTaskFor(YIT_CREATE, control.object(), 0);
    ASSERT_EQ(YiControlHandler(&create), 1);
    ASSERT_TRUE(YiControlImplSyncChild(YiControlImplOf(control.object()))) << Log();
    {
        YObjectLockGuard child(f);
        EXPECT_TRUE(YiObjectPart(child.object())->flags & YOB_REAL_SENSITIVE);
    }
    // Navigation into K lands on F.
    EXPECT_EQ(YiNaviGroupEdge(YiNaviObjects(), k, YINE_FOCUSABLE), f)
        << "the host's focus goes there";
    // K is destroyed here because `TearDown` only cleans up C.
    YiTask destroy = YiTaskFor(YIT_DESTROY, control.object(), 0);
    EXPECT_EQ(YiControlHandler(&destroy), 1);
    EXPECT_FALSE(YWsiFlags(YObjectPeek(f)) & YWSI_REALIZED);
}

} // namespace

namespace {
// A control holds its child in a host window of its own: the tab order wraps at it as at a
// window, so Tab from it enters its child's first tab stop and Shift+Tab its last.
class ControlNaviTest : public ParsedDialogTest {};

TEST_F(ControlNaviTest, TheTabOrderWrapsAtAControl) {
    const PK_ID dialog = Parse("dialog D\nwindow W { groupbox G { edittext A { }\n"
                               "  edittext B { } } }\ncontrol C { }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID w = Find(dialog, "W"), g = Find(dialog, "W.G"), a = Find(dialog, "W.G.A");
    const PK_ID b = Find(dialog, "W.G.B"), c = Find(dialog, "C");
    {
        YObjectLockGuard window(w);
        // Creating W's windows puts its objects into the navigation tree queried below.
        ASSERT_EQ(YiCreateNative(window.object(), 0, 0), 1) << Log();
    }
    const YiNaviTree& tree = YiNaviObjects();
    // Without a child, the control has no tab stop at its edge.
    EXPECT_EQ(YiNaviGroupEdge(tree, c, YINE_FOCUSABLE), 0u) << "no child yet";
    {
        YObjectLockGuard lock(c);
        // The child is set straight in the part, under a lock held only for this step.
        YControlPartOf(lock.object())->child = g;
    }
    // With G as its child, C's first tab stop is A and its last is B, as the three queries below
    // show.
    EXPECT_EQ(YiNaviGroupEdge(tree, c, YINE_FOCUSABLE), a);
    EXPECT_EQ(YiNaviNext(tree, c, true), a);
    EXPECT_EQ(YiNaviPrev(tree, c, true), b);
    EXPECT_EQ(YiNaviNext(tree, c, false), 0u);
    // W's native windows are destroyed at the end of the test.
    YObjectLockGuard window(w);
    YiDestroyNative(window.object(), 0);
}
} // namespace
