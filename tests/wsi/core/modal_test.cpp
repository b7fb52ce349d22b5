// The modal chain over the headless window system: a new modal window disables the one before
// it (or, first, the windows of every dialog but the box) and ending it brings
// that back; windows leave the chain from anywhere, also by going away; message boxes disable
// what they cover without a window of their own.
#include <map>
#include <string>

#include "file/runenv.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwindow.h"
#include "wsiheadless/headless.h"

namespace {
class ModalTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        d_ = Started("dialog D\nwindow W { }\nwindow A { }\nwindow B { }\nwindow C { }\n");
        e_ = Started("dialog E\nwindow X { }\n");
        ASSERT_NE(YEngineObjectsCreate(YIdModuleBits(d_)), 0u);
        for (const char* name : {"W", "A", "B", "C"}) id_[name] = Find(d_, name);
        id_["X"] = Find(e_, "X");
        for (const auto& [name, id] : id_) peer_[name] = Peer(id);
        YiLastActiveWindow = id_["W"];
        YiHeadlessNative().clear();
    }
    void TearDown() override {
        while (const PK_ID c = YiModalCurrent()) YiWindowEndModal(c);
        YiLastActiveWindow = 0;
        YEditModeSet(0);
        YEngineObjectsEnd();
        StartedDialogTest::TearDown();
    }
    static uintptr_t Peer(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiWindowDataOf(lock.object())->window;
    }
    static YiFrameWindowData& Frame(PK_ID id) { return *YiFrameWindowDataOf(YObjectPeek(id)); }
    // The names of the windows disabled by the native calls so far.
    std::string Disabled() const {
        std::map<uintptr_t, bool> on;
        for (const YiHeadlessNativeCall& c : YiHeadlessNative())
            if (c.what == "enable") on[c.window] = c.arg != 0;
        std::string out;
        for (const auto& [name, peer] : peer_)
            if (on.count(peer) && !on[peer]) out += name;
        return out;
    }
    // The names of the windows activated so far, in order.
    std::string Activated() const {
        std::string out;
        for (const YiHeadlessNativeCall& c : YiHeadlessNative())
            if (c.what == "activate") out += NameOf(c.window);
        return out;
    }
    std::string NameOf(uintptr_t peer) const {
        for (const auto& [name, p] : peer_)
            if (p == peer) return name;
        return peer ? "?" : "";
    }
    std::string OwnerOf(const char* name) const {
        const auto& owners = YiHeadlessConfig().owners;
        const auto at = owners.find(peer_.at(name));
        return at == owners.end() ? "" : NameOf(at->second);
    }
    PK_ID d_ = 0, e_ = 0;
    std::map<std::string, PK_ID> id_;
    std::map<std::string, uintptr_t> peer_;
};

// The first modal window disables every dialog's windows but itself, the last active one too,
// which owns it; the next disables only the first; ending each brings back what it covered.
TEST_F(ModalTest, BeginAndEndRestoreWhatEachWindowCovered) {
    YiWindowBeginModal(id_["A"]);
    EXPECT_EQ(YiModalCurrent(), id_["A"]);
    EXPECT_EQ(Disabled(), "BCWX") << "only the box itself stays usable";
    EXPECT_EQ(OwnerOf("A"), "W");
    YiWindowBeginModal(id_["B"]);
    EXPECT_EQ(YiModalCurrent(), id_["B"]);
    EXPECT_EQ(Frame(id_["B"]).prevModal, id_["A"]);
    EXPECT_EQ(Disabled(), "ABCWX");
    EXPECT_EQ(OwnerOf("B"), "A");
    YiWindowBeginModal(id_["B"]);
    EXPECT_EQ(Frame(id_["B"]).prevModal, id_["A"]) << "a window is in the chain once";

    YiWindowEndModal(id_["B"]);
    EXPECT_EQ(YiModalCurrent(), id_["A"]);
    EXPECT_EQ(Frame(id_["B"]).prevModal, 0u);
    EXPECT_EQ(Disabled(), "BCWX");
    EXPECT_EQ(Activated(), "A");
    EXPECT_EQ(OwnerOf("B"), "") << "the owner is cleared at the end";
    YiWindowEndModal(id_["A"]);
    EXPECT_EQ(YiModalCurrent(), 0u);
    EXPECT_EQ(Disabled(), "");
    EXPECT_EQ(Activated(), "AW") << "the former owner comes back";
}

// A window ending deeper in the chain is unlinked and changes nothing on screen; one that
// went away is dropped, and when it was current what it covered comes back.
TEST_F(ModalTest, WindowsLeaveTheChainFromAnywhere) {
    for (const char* name : {"A", "B", "C"}) YiWindowBeginModal(id_[name]);
    YiHeadlessNative().clear();
    YiWindowEndModal(id_["B"]);
    EXPECT_EQ(YiModalCurrent(), id_["C"]);
    EXPECT_EQ(Frame(id_["C"]).prevModal, id_["A"]);
    EXPECT_EQ(Frame(id_["B"]).prevModal, 0u);
    EXPECT_TRUE(YiHeadlessNative().empty());

    YiWindowBeginModal(id_["B"]); // A, C, B
    ASSERT_EQ(YObjectDelete(id_["C"], 0, 1, 0, 1), 1);
    EXPECT_EQ(YiModalCurrent(), id_["B"]);
    EXPECT_EQ(Frame(id_["B"]).prevModal, id_["A"]) << "the gone window's place is closed";
    YiHeadlessNative().clear();
    ASSERT_EQ(YObjectDelete(id_["B"], 0, 1, 0, 1), 1);
    EXPECT_EQ(YiModalCurrent(), id_["A"]);
    EXPECT_EQ(Activated(), "A");
    bool enabledA = false;
    for (const YiHeadlessNativeCall& c : YiHeadlessNative())
        enabledA |= c.what == "enable" && c.window == peer_["A"] && c.arg;
    EXPECT_TRUE(enabledA) << "the window under a gone current one is enabled";
    EXPECT_EQ(Frame(id_["A"]).prevModal, 0u);
}

// Modality is not for MDI children, nor in the dialog editor's edit mode, nor for IDs that
// are no live windows; ending a window outside the chain changes nothing.
TEST_F(ModalTest, RefusedBeginsChangeNothing) {
    Frame(id_["A"]).nodebox.windowFlags = YIWK_MDICHILD;
    YiWindowBeginModal(id_["A"]);
    Frame(id_["A"]).nodebox.windowFlags = YIWK_TOP;
    YEditModeSet(1);
    YiWindowBeginModal(id_["B"]);
    YEditModeSet(0);
    YiWindowBeginModal(0);
    YiWindowBeginModal(d_);
    YiWindowBeginModal(id_["C"] + 0x1000);
    YiWindowEndModal(id_["C"]);
    YiWindowEndModal(0);
    EXPECT_EQ(YiModalCurrent(), 0u);
    EXPECT_TRUE(YiHeadlessNative().empty());
}

// A message box is owned by the last active window. Without a modal chain it disables every
// dialog's windows but its owner; with one, the current modal window only when no last active
// window is known. Closing enables what it disabled, nested boxes each their own.
TEST_F(ModalTest, MessageBoxesDisableWhatTheyCover) {
    EXPECT_EQ(YiWindowBeginModalBox(), peer_["W"]);
    EXPECT_EQ(Disabled(), "ABCX");
    YiWindowEndModalBox();
    EXPECT_EQ(Disabled(), "");

    YiWindowBeginModal(id_["A"]);
    YiHeadlessNative().clear();
    EXPECT_EQ(YiWindowBeginModalBox(), peer_["W"]);
    EXPECT_TRUE(YiHeadlessNative().empty());
    YiLastActiveWindow = 0;
    EXPECT_EQ(YiWindowBeginModalBox(), 0u);
    EXPECT_EQ(Disabled(), "A");
    YiWindowEndModalBox();
    EXPECT_EQ(Disabled(), "");
    YiHeadlessNative().clear();
    YiWindowEndModalBox();
    YiWindowEndModalBox(); // one more than begun
    EXPECT_TRUE(YiHeadlessNative().empty());
}

// The windows of the chain owned by a window going away are given its owner.
TEST_F(ModalTest, ReownHandsTheChainToTheOwnersOwner) {
    YiWindowBeginModal(id_["A"]);
    YiWindowBeginModal(id_["B"]);
    ASSERT_EQ(OwnerOf("B"), "A");
    YiWindowReownModal(peer_["A"]);
    EXPECT_EQ(OwnerOf("B"), "W");
    EXPECT_EQ(OwnerOf("A"), "W");
    YiWindowReownModal(0);
    EXPECT_EQ(OwnerOf("B"), "W");
}
} // namespace
