// The stand-in window halves of buttons: each is the system's control of its kind, showing the
// object's label.
#include <windows.h>

#include <cstring>
#include <string>

#include "engine_test.h"
#include "file/parser.h"
#include "file/scan.h"
#include "file/stream.h"
#include "object/class.h"
#include "object/dispatch.h"
#include "object/label.h"
#include "object/objbase.h"
#include "object/slot.h"
#include "object/thing.h"
#include "wsi/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"

namespace {
// Three buttons under one window W with empty bodies, so the text each peer shows can only come
// from its label.
constexpr const char* kStandDialog = "dialog D\n"
                                     "window W {\n"
                                     "  pushbutton Save { }\n"
                                     "  checkbox Check { }\n"
                                     "  radiobutton Radio { }\n"
                                     "}\n";

// Parses the dialog from memory but makes no peers: each test creates and destroys them itself
// under a plain, never shown STATIC parent.
class StandInTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YStream* stream = YStreamOpenMemory(kStandDialog, strlen(kStandDialog), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        // A failed parse leaves 0; ErrWin gives the reason.
        ASSERT_NE(dialog_, 0u) << ErrWin();
        parent_ = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        // Deletes the dialog only if parsing produced one that is still live.
        if (dialog_ && YObjectIsLive(dialog_)) YObjectDelete(dialog_, 1, 1, 0, 1);
        YScanSetCurrent(nullptr);
        if (parent_) DestroyWindow(parent_);
        EngineTest::TearDown();
    }
    // Looks up W under the dialog by its label in the dialog's module, then the named child under
    // W; the test treats 0 as not found.
    PK_ID Find(const char* name) const {
        const PK_ID w = YObjectFindChild(dialog_, YLabelLookup(YIdModuleObject(dialog_), "W"), 0, 0,
                                         0, nullptr, 0, 0);
        return YObjectFindChild(w, YLabelLookup(YIdModuleObject(dialog_), name), 0, 0, 0, nullptr,
                                0, 0);
    }
    PK_ID dialog_ = 0;
    HWND parent_ = nullptr;
};

TEST_F(StandInTest, EachIsTheSystemControlOfItsKindShowingItsLabel) {
    struct Case {
        const char* label;
        const char* className;
        LONG kind; // the low style bits that say the kind
    } const cases[] = {
        {"Save", "Button", BS_PUSHBUTTON},
        {"Check", "Button", BS_AUTOCHECKBOX},
        {"Radio", "Button", BS_AUTORADIOBUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PK_ID id = Find(c.label);
        ASSERT_NE(id, 0u);
        YObjectLockGuard lock(id);
        // The lock stays held across create, peer check and destroy, so the object's window data
        // can be read in between.
        ASSERT_EQ(YiCreate(lock.object(), reinterpret_cast<uintptr_t>(parent_)), 1) << Log();
        HWND peer = reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
        ASSERT_TRUE(IsWindow(peer));
        char name[32] = "", text[32] = "";
        GetClassNameA(peer, name, sizeof name);
        GetWindowTextA(peer, text, sizeof text);
        EXPECT_STREQ(name, c.className);
        EXPECT_STREQ(text, c.label);
        // The mask 0xF keeps only the kind bits: BS_PUSHBUTTON is 0, BS_AUTOCHECKBOX 3 and
        // BS_AUTORADIOBUTTON 9, so extra style flags do not disturb the match.
        EXPECT_EQ(GetWindowLongA(peer, GWL_STYLE) & 0xF, c.kind);
        // Destroying within the loop lets IsWindow show that the peer really went away.
        YiDestroy(lock.object());
        EXPECT_FALSE(IsWindow(peer));
    }
    // No create or destroy may have written to the log.
    EXPECT_EQ(Log(), "");
}
} // namespace
