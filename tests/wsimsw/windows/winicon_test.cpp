// A window's `.icon` under a real window system: a tile that is an icon (here one handed in
// by the application) shows as the window's icon; any other picture leaves the frame icon.
#include <windows.h>

#include "../startedfixture.h"
#include "file/runenv.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "pk.h"
#include "wsi/core/ientries.h"
#include "wsi/resources/itile.h"

namespace {
class WindowIconTest : public StartedWindowTest {
  protected:
    PK_ID Res(const char* name) const { return YLabelLookup(YIdModuleObject(dialog_), name); }
    void SetIcon(PK_ID window, PK_ID tile) {
        YValue v = YValueId(tile, DT_tile);
        ASSERT_EQ(YObjectSetValue(window, YA_icon, nullptr, nullptr, &v, 0, 0, 0), 1);
        YWsiFlush();
    }
};

TEST_F(WindowIconTest, AnIconTileShowsAndOtherPicturesDoNot) {
    Start("dialog D\ntile Dots 16, 1, \"#.#.\";\ntile Given \"NO-SUCH-PICTURE\";\n"
          "window W { .title \"Icons\"; .width 200; .height 100; }\n");
    const PK_ID window = Find(dialog_, "W");
    HWND w = Peer(window);
    ASSERT_TRUE(IsWindow(w));
    const auto frame = SendMessageA(w, WM_GETICON, ICON_BIG, 0);
    HICON given = LoadIconA(nullptr, IDI_QUESTION);
    const unsigned state = YApiRunState();
    YApiSetRunState(PK_RS_Initialized);
    const PK_Boolean handed =
        PK_SetToolkitData(Res("Given"), YA_XTile, reinterpret_cast<uintptr_t>(given), 1);
    YApiSetRunState(state);
    ASSERT_EQ(handed, 1) << Log();
    EXPECT_EQ(YiInqval(Res("Given"), YA_type, 0), YITK_ICON);

    SetIcon(window, Res("Given"));
    EXPECT_EQ(SendMessageA(w, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(given));
    SetIcon(window, Res("Dots")); // a bit pattern is no icon
    EXPECT_EQ(SendMessageA(w, WM_GETICON, ICON_BIG, 0), frame);
    EXPECT_EQ(YiInqval(Res("Dots"), YA_type, 0), YITK_NONE) << "not kept in use";
}
} // namespace
