// The window-system halves of `operable` and `plain`: keys registered for the peer's life, the
// position attributes moving the peer through the layout, the computed size, and what a
// visible object asks of its parent.
#include <cstring>
#include <string>
#include <vector>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/plain.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
class PlainTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse("dialog D\nsource N .type type_text;\ntarget T .type type_text;\n"
                        "window W {\n"
                        "  pushbutton B { .xleft 2; .ytop 1; .width 30; .height 10; "
                        ".text \"&Button\"; }\n"
                        "}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        b_ = Find(dialog_, "W.B");
        ASSERT_NE(b_, 0u);
    }
    void TearDown() override {
        for (PK_ID id : {b_, w_})
            if (id && YObjectIsLive(id)) YiDestroyById(id);
        ParsedDialogTest::TearDown();
    }
    static int Create(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiCreateNative(lock.object(), 0, 0);
    }
    static YiPlainData Data(PK_ID id) {
        YObjectLockGuard lock(id);
        return *YiPlainDataOf(lock.object());
    }
    // The targets of the window's mnemonic entries.
    std::vector<PK_ID> Mnemonics() const {
        std::vector<PK_ID> out;
        if (const YiAccelTable* t = YiAccelTableOf(w_))
            for (unsigned k = 0; k < t->count; ++k)
                if (t->slots[k].accelerator == YI_ACCEL_MNEMONIC)
                    out.push_back(PK_ID{t->slots[k].target});
        return out;
    }
    PK_ID dialog_ = 0, w_ = 0, b_ = 0;
};

TEST_F(PlainTest, APeerIsPlacedByTheLayoutAndKnowsItsSize) {
    ASSERT_EQ(Create(w_), 1) << Log(); // with the button's peer
    EXPECT_EQ(Data(b_).width, 30);
    EXPECT_EQ(Data(b_).height, 10);
    YValue v{};
    {
        YObjectLockGuard lock(b_);
        ASSERT_EQ(YiGetval(lock.object(), YA_real_width, 0, &v), 1);
        EXPECT_EQ(v.v.i, 30);
        EXPECT_EQ(YiPlainInqval(lock.object(), YA_Size, 0), YiPackSize(30, 10));
    }
    // A position attribute moves the peer again.
    YiHeadlessNative().clear();
    YValue width = YValueInt(44);
    ASSERT_TRUE(YObjectSetValue(b_, YA_width, nullptr, nullptr, &width, 0, 0, 1));
    YWsiFlushUpdates();
    bool placed = false;
    for (const YiHeadlessNativeCall& c : YiHeadlessNative()) placed |= c.what == "place";
    EXPECT_TRUE(placed);
    EXPECT_EQ(Data(b_).width, 44);
    EXPECT_EQ(Log().find("THING"), std::string::npos) << Log();
}

TEST_F(PlainTest, KeysAreRegisteredForThePeersLife) {
    ASSERT_EQ(Create(w_), 1); // with the button's peer
    // The button's "&Button" is in its window's table (the window has no text of its own).
    EXPECT_EQ(Mnemonics(), std::vector<PK_ID>{b_});
    YiDestroyById(b_);
    EXPECT_EQ(Mnemonics(), std::vector<PK_ID>{});
}

TEST_F(PlainTest, WhatAVisibleObjectAsksItsParent) {
    ASSERT_EQ(Create(w_), 1); // with the button's peer
    YObjectLockGuard lock(b_);
    EXPECT_EQ(YiPlainInqval(lock.object(), YA_borderwidth, 0), 0x10000);
    EXPECT_EQ(YiPlainInqval(lock.object(), YA_menu, 1), 0) << "no popup menu";
    EXPECT_EQ(YiPlainInqval(lock.object(), YA_menu, 2), 0) << "none: not asked further";
    EXPECT_EQ(YiPlainInqval(lock.object(), YA_CalcOrigin, 0), 0);
    // Focus is asked up to the dialog, which agrees: the peer gets it. Without a peer: failed.
    YiHeadlessNative().clear();
    std::vector<YWsiUpdate> updates = {{YA_focus, 0, 0, 0, b_}};
    YiSetval(lock.object(), updates.data(), 1);
    EXPECT_EQ(updates[0].status, 1);
    ASSERT_FALSE(YiHeadlessNative().empty());
    EXPECT_EQ(YiHeadlessNative().back().what, "focus");
    lock.unlock();
    YiDestroyById(b_);
    YObjectLockGuard again(b_);
    updates[0].status = 0;
    YiSetval(again.object(), updates.data(), 1);
    EXPECT_EQ(updates[0].status, 255);
}

// The tooltip shows `.toolhelp` without the mnemonic marker, and never more than its buffer
// holds.
TEST_F(PlainTest, ToolhelpTextLosesItsMarkerAndFitsItsBuffer) {
    const PK_ID d =
        Parse("dialog T\nwindow W { pushbutton S { .toolhelp \"&Save && close\"; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID s = Find(d, "W.S");
    ASSERT_NE(s, 0u);
    struct Case {
        PK_ID id;
        size_t capacity;
        const char* text;
    } const cases[] = {
        {s, 512, "Save & close"}, {s, 5, "Save"}, {s, 1, ""}, {b_, 512, ""}, // b_ has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.capacity));
        std::string buffer(c.capacity + 8, '#');
        YObjectLockGuard lock(c.id);
        EXPECT_EQ(YiToolhelpText(lock.object(), buffer.data(), c.capacity), strlen(c.text));
        EXPECT_STREQ(buffer.c_str(), c.text);
        EXPECT_EQ(buffer[c.capacity], '#') << "written past the buffer";
    }
    EXPECT_EQ(Log(), "");
}

// Cut, copy and paste reach the object: an object with a source (cut, copy) or a target
// (paste) that allows no action refuses them with the beep; without either the control does
// its own, and nothing is reported.
TEST_F(PlainTest, ClipboardMessagesAreRefusedForASourceOrADropTarget) {
    ASSERT_EQ(Create(w_), 1); // with the button's peer
    constexpr uint32_t kCut = 0x300, kCopy = 0x301, kPaste = 0x302;
    struct Case {
        bool source, target;
        uint32_t message;
        intptr_t result;
    } const cases[] = {
        {false, false, kCut, 0},  {false, false, kCopy, 0}, {false, false, kPaste, 0},
        {true, false, kCut, 1},   {true, false, kCopy, 1},  {true, false, kPaste, 0},
        {false, true, kPaste, 1}, {false, true, kCopy, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + (c.source ? " source" : "") +
                     (c.target ? " target" : ""));
        {
            YObjectLockGuard lock(b_);
            YPlainPart& p = static_cast<YPlainRecord*>(lock.object())->plain;
            p.source = c.source ? Find(dialog_, "N") : 0;
            p.target = c.target ? Find(dialog_, "T") : 0;
        }
        YiHeadlessNative().clear();
        EXPECT_EQ(YiNotify(b_, c.message, 0, 0), c.result);
        bool beeped = false;
        for (const YiHeadlessNativeCall& n : YiHeadlessNative()) beeped |= n.what == "beep";
        EXPECT_EQ(beeped, c.result == 1);
    }
    {
        YObjectLockGuard lock(b_);
        YPlainPart& p = static_cast<YPlainRecord*>(lock.object())->plain;
        p.source = p.target = 0;
    }
    EXPECT_EQ(Log(), "");
}
} // namespace
