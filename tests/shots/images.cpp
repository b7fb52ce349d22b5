// The "images" scene: a window whose `.icon` is the program's icon, holding images of a
// GIF87a with its palette, a BMP, a bit pattern, the program's icon and bitmap resources and
// the system's "COMBO" arrow, each above its text. It is photographed once; then clicks sent
// as the images' own messages must reach the rules as select and dbselect.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "shots.h"
#include "stage.h"
#include "tests/wsi/resources/dibfiles.h"

namespace {

constexpr const char* kDialog = R"(dialog Images
{
}
tile Dots 16, 8, "#...#...#...#...", ".#...#...#...#..", "..#...#...#...#.", "...#...#...#...#",
                 "#...#...#...#...", ".#...#...#...#..", "..#...#...#...#.", "...#...#...#...#";
tile AppIcon "SHOTICON";
window W
{
    .title "Images"; .icon AppIcon;
    .xleft 40; .ytop 40; .width 440; .height 220;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    groupbox G
    {
        .xleft 8; .ytop 8; .width 420; .height 170; .borderwidth 1;
        image Gif { .text "GIF87a"; .picture "shot.gif"; .xleft 8; .ytop 8; .width 130; .height 70;
                    on select { print "Gif select"; } on dbselect { print "Gif dbselect"; } }
        image Bmp { .text "BMP file"; .picture "shot.bmp"; .xleft 146; .ytop 8; .width 130;
                    .height 70; }
        image Pattern { .text "Bit pattern"; .picture Dots; .xleft 284; .ytop 8; .width 130;
                        .height 70; }
        image Icon { .text "Icon"; .picture AppIcon; .xleft 8; .ytop 88; .width 130;
                     .height 70; }
        image Bitmap { .text "Bitmap"; .picture "SHOTBITMAP"; .xleft 146; .ytop 88; .width 130;
                       .height 70; }
        image Combo { .text "COMBO"; .picture "COMBO"; .xleft 284; .ytop 88; .width 130;
                      .height 70; on select { print "Combo select"; } }
    }
}
)";

// A 32 x 24 GIF87a of eight colours in bands, and a 32 x 24 BMP of 24 bits in a gradient.
bool writePictures() {
    dibfiles::Gif g;
    g.width = 32;
    g.height = 24;
    g.screenFlags = 0x82; // a global table of 8 colours
    g.rgb = {0xC00000, 0xE08000, 0xE0E000, 0x00A000, 0x0080E0, 0x2020C0, 0x8000A0, 0xFFFFFF};
    dibfiles::Bytes pixels;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) pixels.push_back(static_cast<uint8_t>((x + y) / 7 % 8));
    g.data = dibfiles::PackCodes(3, dibfiles::LzwCodes(3, pixels));
    dibfiles::Bmp m;
    m.width = 32;
    m.height = 24;
    m.bitCount = 24;
    for (int y = 0; y < m.height; ++y) {
        dibfiles::Bytes row;
        for (int x = 0; x < m.width; ++x) {
            row.push_back(static_cast<uint8_t>(255 - 6 * y)); // blue
            row.push_back(static_cast<uint8_t>(8 * x));       // green
            row.push_back(static_cast<uint8_t>(60));          // red
        }
        m.rows.push_back(row);
    }
    for (const auto& [name, bytes] : {std::pair{"shot.gif", dibfiles::GifFile(g)},
                                      std::pair{"shot.bmp", dibfiles::BmpFile(m)}}) {
        FILE* f = std::fopen(name, "wb");
        if (!f) return false;
        const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !whole) return false;
    }
    return true;
}
} // namespace

int sceneImages(int, char** argv) {
    ShotStage s;
    if (!writePictures()) {
        std::fputs("images: the picture files cannot be written\n", stderr);
        return 1;
    }
    const HWND w = s.start(argv[0], "images", kDialog, "Images");
    if (!w) return 1;
    ShotPause("window");

    const auto icon = reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_BIG, 0));
    s.expect(icon != nullptr && icon != LoadIconA(nullptr, IDI_APPLICATION),
             "the window shows its own icon");
    // Colour pictures show colours besides the face and the text; the monochrome ones (the
    // bit pattern, the system arrow) black on the face at least.
    const std::pair<const char*, int> shown[] = {{"GIF87a", 3}, {"BMP file", 3}, {"Bit pattern", 2},
                                                 {"Icon", 3},   {"Bitmap", 3},   {"COMBO", 2}};
    for (const auto& [text, colours] : shown) {
        const HWND control = ShotStage::control(w, text);
        s.expect(control && ShotStage::colours(control) >= colours,
                 std::string("the image \"") + text + "\" paints its picture");
    }
    const HWND gif = ShotStage::control(w, "GIF87a");
    if (gif) {
        SendMessageA(gif, BM_CLICK, 0, 0);
        ShotStage::run(150);
        s.expectEvents({"Gif select"}, "a click on the GIF image reaches its rule");
        SendMessageA(GetParent(gif), WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(gif)), BN_DOUBLECLICKED),
                     reinterpret_cast<LPARAM>(gif));
        ShotStage::run(150);
        s.expectEvents({"Gif dbselect"}, "a double click on the GIF image reaches its rule");
    }
    if (const HWND combo = ShotStage::control(w, "COMBO")) {
        SendMessageA(combo, BM_CLICK, 0, 0);
        ShotStage::run(150);
        s.expectEvents({"Combo select"}, "a click on the COMBO image reaches its rule");
    }
    return s.ok ? 0 : 1;
}
