// Images under a real window system: an owner-drawn button that paints its picture (a GIF87a
// with its palette, a BMP, a bit pattern, a system bitmap, a bitmap handed in from outside)
// above its text, and queues select and dbselect on clicks.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "../groupfixture.h"
#include "file/runenv.h"
#include "object/controls/image.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "pk.h"
#include "wsi/controls/iimage.h"
#include "wsi/resources/dibfiles.h"
#include "wsi/resources/itile.h"
#include "wsi/visual/iplain.h"

namespace {
// A 4 x 2 GIF87a: colours red, green, blue, white; rows "0 1 2 3" and "3 2 1 0".
std::string Gif() {
    // A 4 x 2 image with four palette colours. The eight pixel indices, row by row, are coded with
    // a code size of 2 and packed into bytes.
    dibfiles::Gif g;
    g.width = 4;
    g.height = 2;
    g.rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    g.data = dibfiles::PackCodes(2, dibfiles::LzwCodes(2, {0, 1, 2, 3, 3, 2, 1, 0}));
    const dibfiles::Bytes b = dibfiles::GifFile(g);
    return std::string(b.begin(), b.end());
}

// A 2 x 2 BMP of 24 bits: blue everywhere.
std::string Bmp() {
    dibfiles::Bmp m;
    m.width = 2;
    m.height = 2;
    m.bitCount = 24;
    // Each row holds two 3-byte pixels. BMP stores them blue, green, red, so FF 00 00 is blue.
    m.rows = {{0xFF, 0, 0, 0xFF, 0, 0}, {0xFF, 0, 0, 0xFF, 0, 0}};
    const dibfiles::Bytes b = dibfiles::BmpFile(m);
    return std::string(b.begin(), b.end());
}

// SetUp sets this to the temporary folder with forward slashes before dialogText uses it.
std::string kDir;

// Five images sit in one group box. Two come from the files written in kDir, Pat from the 16 x 2
// tile Dots, and Combo from the name "COMBO". Out comes from the tile Outside, whose bitmap SetUp
// hands in before Create.
std::string dialogText() {
    return "dialog D\n"
           "tile Dots 16, 2, \"################\", \"################\";\n"
           "tile Outside \"NOWHERE-AT-ALL\";\n"
           "window W {\n"
           "  groupbox G { .xleft 0; .ytop 0; .width 400; .height 200;\n"
           "    image Gif { .xleft 10; .ytop 10; .width 60; .height 60; .text \"GIF\";\n"
           "      .picture \"" +
           kDir +
           "pic.gif\"; }\n"
           "    image Bmp { .xleft 80; .ytop 10; .width 60; .height 60; .text \"BMP\";\n"
           "      .picture \"" +
           kDir +
           "pic.bmp\"; }\n"
           "    image Pat { .xleft 150; .ytop 10; .width 60; .height 60; .text \"Dots\";\n"
           "      .picture Dots; }\n"
           "    image Combo { .xleft 220; .ytop 10; .width 60; .height 60; .text \"&Combo\";\n"
           "      .picture \"COMBO\"; }\n"
           "    image Out { .xleft 290; .ytop 10; .width 60; .height 60; .picture Outside; }\n"
           "  }\n"
           "}\n";
}

class ImageTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        kDir = std::string(temp);
        for (char& c : kDir)
            if (c == '\\') c = '/'; // the script's strings take no backslashes
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before Open reads the script.
        std::ofstream(kDir + "pic.gif", std::ios::binary) << Gif();
        std::ofstream(kDir + "pic.bmp", std::ios::binary) << Bmp();
        const std::string text = dialogText();
        Open(text.c_str(), "images", 420, 240);
        SensitiveWindow();
        // The outside tile's bitmap: 8 x 8, all green.
        HDC screen = GetDC(nullptr);
        outside_ = CreateCompatibleBitmap(screen, 8, 8);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ was = SelectObject(dc, outside_);
        RECT all{0, 0, 8, 8};
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &all, green);
        DeleteObject(green);
        // The old bitmap goes back into the memory DC before it is deleted, so outside_ is not
        // left selected in a dead DC.
        SelectObject(dc, was);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        // The application hands it in as a running program does.
        const unsigned state = YApiRunState();
        // The run state is switched only around PK_SetToolkitData and then restored, whatever the
        // call returns.
        YApiSetRunState(PK_RS_Initialized);
        const PK_Boolean handed =
            PK_SetToolkitData(Res("Outside"), YA_XTile, reinterpret_cast<uintptr_t>(outside_), 0);
        YApiSetRunState(state);
        ASSERT_EQ(handed, 1) << Log();
        ASSERT_EQ(Create(), 1) << Log() << ErrWin();
    }
    void TearDown() override {
        // The bitmap is taken back before the tile goes: the window side keeps handed-in
        // pictures by the tile's identifier, which a later test's tile may be given.
        if (dialog_ && YObjectIsLive(dialog_)) {
            const unsigned state = YApiRunState();
            YApiSetRunState(PK_RS_Initialized);
            PK_SetToolkitData(Res("Outside"), YA_XTile, 0, 0);
            YApiSetRunState(state);
        }
        GroupInWindowTest::TearDown();
        // The bitmap is freed last, after the tile has let go of it and the dialog is torn down.
        if (outside_) DeleteObject(outside_);
        DeleteFileA((kDir + "pic.gif").c_str());
        DeleteFileA((kDir + "pic.bmp").c_str());
    }
    PK_ID Res(const char* name) const { return YLabelLookup(YIdModuleObject(dialog_), name); }
    using GroupInWindowTest::Peer;
    // The using-declaration keeps the base's Peer(PK_ID) visible next to this name-based overload.
    HWND Peer(const char* name) const { return Peer(Kid(name)); }
    static intptr_t Picture(PK_ID id, uint32_t attribute) {
        // The object is held locked while its picture attribute is read.
        YObjectLockGuard lock(id);
        return YiImagePictureInqval(lock.object(), attribute);
    }
    // Paints the control as its parent asks it to, into a bitmap of its size; the colour at
    // the centre of its picture.
    COLORREF PictureCentre(const char* name) {
        HWND peer = Peer(name);
        RECT r{};
        GetClientRect(peer, &r);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, r.right, r.bottom);
        HGDIOBJ was = SelectObject(dc, canvas);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(peer));
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = peer;
        item.hDC = dc;
        item.rcItem = r;
        // The paint request goes to the parent as the system would send it, so the control draws
        // into the memory DC.
        SendMessageA(GetParent(peer), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        const auto size = static_cast<uint32_t>(Picture(Kid(name), YA_Size));
        // YA_Size packs the width in the low 16 bits and the height in the high 16 bits.
        // YiPackSize(2, 2) unpacks to w = 2, h = 2.
        const int w = static_cast<int>(size & 0xFFFF), h = static_cast<int>(size >> 16);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // Out has no text, so no line is reserved below its picture.
        const int text = name == std::string("Out") ? 0 : tm.tmHeight;
        // The centre is found inside a 2-pixel inset, with the picture centred above a text line
        // of tmHeight. For a 60 x 60 client, a 2 x 2 picture and a 16-pixel font: x = 2 + 27 + 1 +
        // 1 = 31 and y = 2 + 19 + 1 + 1 = 23.
        const int x = 2 + (r.right - 4 - w) / 2 + 1 + w / 2;
        const int y = 2 + (r.bottom - 4 - h - text) / 2 + 1 + h / 2;
        const COLORREF at = GetPixel(dc, x, y);
        SelectObject(dc, was);
        DeleteObject(canvas);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return at;
    }
    HBITMAP outside_ = nullptr;
};

TEST_F(ImageTest, EachPictureShowsAboveItsText) {
    struct Case {
        const char* name;
        intptr_t type;
        intptr_t size;
        bool palette;
    } const cases[] = {
        {"Gif", YITK_GIF, YiPackSize(4, 2), true},
        {"Bmp", YITK_BITMAP, YiPackSize(2, 2), false},
        {"Pat", YITK_PATTERN, YiPackSize(16, 2), false},
        {"Combo", YITK_SYSTEM, 0, false},
        {"Out", YITK_BITMAP, YiPackSize(8, 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND peer = Peer(c.name);
        ASSERT_TRUE(IsWindow(peer));
        // The low four style bits hold the button type.
        EXPECT_EQ(GetWindowLongA(peer, GWL_STYLE) & 0xF, BS_OWNERDRAW);
        EXPECT_EQ(Picture(Kid(c.name), YA_type), c.type);
        EXPECT_NE(Picture(Kid(c.name), YA_wsidata), 0);
        // Combo's system bitmap has no fixed size here, so its case carries 0 and the size is not
        // checked.
        if (c.size) {
            EXPECT_EQ(Picture(Kid(c.name), YA_Size), c.size);
        }
        // Only the GIF brings a palette.
        EXPECT_EQ(Picture(Kid(c.name), YA_XColor) != 0, c.palette);
    }
    char text[32] = "";
    GetWindowTextA(Peer("Combo"), text, sizeof text);
    EXPECT_STREQ(text, "&Combo");
    // The pictures reach the screen: the BMP's blue, the outside bitmap's green.
    EXPECT_EQ(PictureCentre("Bmp"), RGB(0, 0, 255));
    EXPECT_EQ(PictureCentre("Out"), RGB(0, 255, 0));
    // Out's window data is the very handle handed in during SetUp.
    EXPECT_EQ(Picture(Kid("Out"), YA_wsidata), reinterpret_cast<intptr_t>(outside_));
}

TEST_F(ImageTest, ClicksQueueSelectAndDoubleClicksDbselect) {
    // Empties the queue first so only the two sent messages count.
    TakeQueue();
    const PK_ID gif = Kid("Gif");
    SendMessageA(Peer("Gif"), BM_CLICK, 0, 0);
    HWND client = GetParent(Peer("Gif"));
    // The double click arrives as the BN_DOUBLECLICKED notification a parent receives.
    SendMessageA(client, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(Peer("Gif"))), BN_DOUBLECLICKED),
                 reinterpret_cast<LPARAM>(Peer("Gif")));
    std::vector<std::pair<PK_ID, uint32_t>> seen;
    for (const YEventRecord& r : TakeQueue())
        if (r.bits & 0x1400) seen.push_back({r.id, r.bits});
    // The click queues 0x400, then the double click queues 0x1000, in that order.
    EXPECT_EQ(seen, (std::vector<std::pair<PK_ID, uint32_t>>{{gif, 0x400}, {gif, 0x1000}}));
}

TEST_F(ImageTest, ANewPictureReplacesTheOld) {
    const PK_ID image = Kid("Bmp");
    YValue v = YValueId(Res("Dots"), DT_tile);
    ASSERT_EQ(YObjectSetValue(image, YA_picture, nullptr, nullptr, &v, 0, 0, 0), 1);
    // The flush lets the new picture reach the window side before it is inspected.
    YWsiFlush();
    EXPECT_EQ(Picture(image, YA_type), YITK_PATTERN);
    v = YValueStr((kDir + "missing.gif").c_str());
    // Setting a missing file still succeeds. Only the window data ends up empty.
    ASSERT_EQ(YObjectSetValue(image, YA_picture, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_EQ(Picture(image, YA_wsidata), 0);
}
} // namespace
