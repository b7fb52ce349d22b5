// Tiles on the headless side: the order in which a name is looked up (file, icon, bitmap,
// system bitmap), use counts, handles handed in and out, the kind word and `.Size`, and what a
// damaged file or a short bit pattern leaves; the pictures of image controls.
#include <string>
#include <vector>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/resources/tile.h"
#include "object/resources/varesrc.h"
#include "parsed_dialog.h"
#include "wsi/controls/iimage.h"
#include "wsi/core/ientries.h"
#include "wsi/itask.h"
#include "wsi/resources/itile.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// A 2 x 1 GIF87a: two colours, code size 2, pixels 1 0.
std::string SmallGif() {
    const unsigned char bytes[] = {'G',  'I', 'F',  '8',  '7', 'a', 2, 0, 1, 0,
                                   0x80, 0,   0,                    // screen, global table of 2
                                   255,  0,   0,    0,    0,   255, // red, blue
                                   ',',  0,   0,    0,    0,   2,   0, 1, 0, 0, // image 2 x 1
                                   2,    2,   0x0C, 0x0A, 0,                    // clear, 1, 0, end
                                   ';'};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A 3 x 2 BMP of 24 bits with the 40-byte header.
std::string SmallBmp() {
    std::string b(54 + 2 * 12, '\0');
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 3);
    put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    return b;
}

class TilePeerTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YiHeadlessReset();
        YiHeadlessPictures().clear();
        dir_.write("pic.gif", SmallGif());
        dir_.write("pic.bmp", SmallBmp());
        dir_.write("bad.gif", "GIF87a\x02\x00\x01\x00\x80\x00\x00");
        dir_.write("notes.txt", "neither");
        dir_.write("late.gif", "GIF89a" + SmallGif().substr(6));
        YiHeadlessConfig().icons = {"APPICON", "BOTH"};
        YiHeadlessConfig().bitmaps = {{"LOGO", {48, 20}}, {"BOTH", {8, 8}}, {"COMBO", {5, 5}}};
    }
    void TearDown() override {
        YiSysBitmapsFree();
        YiHeadlessPictures().clear();
        ParsedDialogTest::TearDown();
    }

    // A dialog with one named tile, and the tile.
    PK_ID Named(const std::string& name) {
        const PK_ID d = Parse("dialog T\ntile P \"" + name + "\";");
        EXPECT_NE(d, 0u) << ErrWin();
        return Find(d, "P");
    }
    PK_ID Pattern(const std::string& rows) {
        const PK_ID d = Parse("dialog T\ntile P " + rows + ";");
        EXPECT_NE(d, 0u) << ErrWin();
        return Find(d, "P");
    }
    static int Send(PK_ID tile, uint16_t code) {
        YObjectLockGuard lock(tile);
        YiTask task = YiTaskFor(code, lock.object(), 0);
        return YiSend(&task);
    }
    static intptr_t Ask(PK_ID tile, uint32_t attribute) { return YiInqval(tile, attribute, 0); }
    static uintptr_t Data(PK_ID tile, uint32_t attribute) {
        YObjectLockGuard lock(tile);
        return YiGetToolkitData(lock.object(), attribute);
    }
    static int SetData(PK_ID tile, uint32_t attribute, uintptr_t datum, unsigned options) {
        YObjectLockGuard lock(tile);
        return YiSetToolkitData(lock.object(), attribute, datum, options);
    }
    static std::string TopModule() {
        const YErrorRecord* records = nullptr;
        const int count = YErrorStackCount(&records);
        return count ? records[count - 1].module : "";
    }

    TempDir dir_;
};

TEST_F(TilePeerTest, NamesAreLookedUpInOrder) {
    struct Case {
        std::string name;
        uint16_t kind;
        int width, height;
    };
    const Case cases[] = {
        {dir_.file("pic.gif"), YITK_GIF, 2, 1},
        {dir_.file("pic.bmp"), YITK_BITMAP, 3, 2},
        {"APPICON", YITK_ICON, 32, 32},
        {"BOTH", YITK_ICON, 32, 32}, // an icon before a bitmap
        {"LOGO", YITK_BITMAP, 48, 20},
        {"COMBO", YITK_BITMAP, 5, 5}, // the program's bitmap before the system's
        {"UPARROW", YITK_SYSTEM, 16, 16},
        {"OLD_RESTORE", YITK_SYSTEM, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PK_ID tile = Named(c.name);
        ASSERT_EQ(Send(tile, YIT_CREATE), 1);
        EXPECT_EQ(Ask(tile, YA_type), c.kind);
        EXPECT_EQ(Ask(tile, YA_Size), YiPackSize(c.width, c.height));
        EXPECT_NE(Ask(tile, YA_wsidata), 0);
        EXPECT_EQ(Ask(tile, YA_XColor) != 0, c.kind == YITK_GIF);
        Send(tile, YIT_DESTROY);
        EXPECT_EQ(Ask(tile, YA_type), YITK_NONE);
    }
    // Gone after their last use: only the two shared system bitmaps stay.
    EXPECT_EQ(YiHeadlessPictures().size(), 2u);
}

TEST_F(TilePeerTest, WhatIsNoPictureGivesSysErrorAndNoImage) {
    const std::string cases[] = {
        dir_.file("bad.gif"),   // damaged
        dir_.file("late.gif"),  // not exactly GIF87a
        dir_.file("notes.txt"), // a file of another kind: resources are not asked
        "combo",                // system bitmap names are exact
        "NOWHERE",
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const PK_ID tile = Named(name);
        YErrorStackClear();
        EXPECT_EQ(Send(tile, YIT_CREATE), 0);
        EXPECT_EQ(TopErrorCode() >> 3 & 0xFFF, unsigned{YE_SysError});
        EXPECT_EQ(TopModule(), "wsi/itile");
        EXPECT_EQ(Ask(tile, YA_type), YITK_NONE);
        EXPECT_EQ(Ask(tile, YA_wsidata), 0);
        EXPECT_EQ(Ask(tile, YA_Size), 0);
        Send(tile, YIT_DESTROY);
    }
    EXPECT_TRUE(YiHeadlessPictures().empty());
}

// A tile whose picture could not be loaded is not in use: making it again loads again (and
// fails again), and nothing of it stays for a later tile under the same identifier.
TEST_F(TilePeerTest, AFailedLoadLeavesNoUse) {
    const PK_ID tile = Named("NOWHERE");
    EXPECT_EQ(Send(tile, YIT_CREATE), 0);
    EXPECT_EQ(Send(tile, YIT_CREATE), 0) << "tried again, not taken as made";
    EXPECT_EQ(Ask(tile, YA_type), YITK_NONE);
    EXPECT_TRUE(YiHeadlessPictures().empty());
}

TEST_F(TilePeerTest, BitPatternUsedAndFreedByCount) {
    const PK_ID tile = Pattern("20, 3, \"#\", \".#\", \"..#\"");
    EXPECT_EQ(Ask(tile, YA_Size), 0); // not loaded
    ASSERT_EQ(Send(tile, YIT_CREATE), 1);
    ASSERT_EQ(Send(tile, YIT_CREATE), 1);
    EXPECT_EQ(Ask(tile, YA_type), YITK_PATTERN);
    EXPECT_EQ(Ask(tile, YA_Size), YiPackSize(20, 3));
    const intptr_t handle = Ask(tile, YA_wsidata);
    ASSERT_EQ(YiHeadlessPictures().count(handle), 1u);
    EXPECT_EQ(YiHeadlessPictures()[handle].kind, YITK_PATTERN);
    Send(tile, YIT_DESTROY);
    EXPECT_EQ(YiHeadlessPictures().count(handle), 1u); // one use left
    // A use from outside the engine (flags exactly 1) is not counted.
    {
        YObjectLockGuard lock(tile);
        YiTask outside = YiTaskFor(YIT_DESTROY, lock.object(), 1);
        YiSend(&outside);
    }
    EXPECT_EQ(YiHeadlessPictures().count(handle), 1u);
    Send(tile, YIT_DESTROY);
    EXPECT_EQ(YiHeadlessPictures().count(handle), 0u);
    EXPECT_EQ(Ask(tile, YA_Size), 0);
}

TEST_F(TilePeerTest, ShortBitPatternEntryIsNotRead) {
    // An entry whose size holds fewer rows than its height asks: the rows beyond it are not
    // read, and there is no picture.
    const PK_ID tile = Pattern("16, 2, \"#\", \"#\"");
    {
        YObjectLockGuard lock(tile);
        auto* entry = const_cast<YVaresrcEntry*>(YVaresrcFindEntryIn(lock.object(), 0, 0));
        ASSERT_NE(entry, nullptr);
        reinterpret_cast<uint8_t*>(entry)[YTILE_OFF_HEIGHT] = 200; // 200 rows, 2 held
    }
    YErrorStackClear();
    EXPECT_EQ(Send(tile, YIT_CREATE), 0);
    EXPECT_EQ(TopModule(), "wsi/itile");
    EXPECT_EQ(Ask(tile, YA_type), YITK_NONE);
    EXPECT_TRUE(YiHeadlessPictures().empty());
    Send(tile, YIT_DESTROY);
}

TEST_F(TilePeerTest, OutsideHandlesTakeThePlaceOfTheOwn) {
    const PK_ID tile = Pattern("16, 1, \"#\"");
    const uintptr_t bitmap = 0x7001, icon = 0x7002, palette = 0x7003;
    YiHeadlessPictures()[bitmap] = {YITK_BITMAP, 64, 40};
    ASSERT_EQ(Send(tile, YIT_CREATE), 1);
    const uintptr_t own = Data(tile, YA_wsidata);
    EXPECT_NE(own, 0u);

    struct Case {
        uint32_t attribute;
        uintptr_t datum;
        unsigned options;
        intptr_t type, size;
        uintptr_t handle;
    };
    const Case cases[] = {
        {YA_wsidata, bitmap, 0, YITK_BITMAP, YiPackSize(64, 40), bitmap},
        {YA_XTile, icon, 1, YITK_ICON, YiPackSize(32, 32), icon},
        {YA_XTile, 0, 0, YITK_PATTERN, YiPackSize(16, 1), 0}, // its own again, made anew
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datum);
        YiHeadlessCalls().clear();
        ASSERT_TRUE(SetData(tile, c.attribute, c.datum, c.options));
        EXPECT_EQ(Ask(tile, YA_type), c.type);
        EXPECT_EQ(Ask(tile, YA_Size), c.size);
        const uintptr_t handle = Data(tile, YA_wsidata);
        EXPECT_EQ(Data(tile, YA_XTile), handle);
        if (c.handle) {
            EXPECT_EQ(handle, c.handle);
        } else {
            ASSERT_EQ(YiHeadlessPictures().count(handle), 1u);
            EXPECT_EQ(YiHeadlessPictures()[handle].kind, YITK_PATTERN);
        }
    }
    EXPECT_EQ(YiHeadlessPictures().count(own), 0u); // the first own picture went
    EXPECT_EQ(Data(tile, YA_XColor), 0u);
    ASSERT_TRUE(SetData(tile, YA_XColor, palette, 0));
    EXPECT_EQ(Data(tile, YA_XColor), palette);
    EXPECT_EQ(Ask(tile, YA_XColor), static_cast<intptr_t>(palette));
    ASSERT_TRUE(SetData(tile, YA_wsidata, bitmap, 0));
    Send(tile, YIT_DESTROY);
    // The outside handles are the application's: they stay.
    EXPECT_EQ(YiHeadlessPictures().count(bitmap), 1u);
    EXPECT_EQ(Ask(tile, YA_wsidata), static_cast<intptr_t>(bitmap));
    SetData(tile, YA_wsidata, 0, 0);
    SetData(tile, YA_XColor, 0, 0);
}

TEST_F(TilePeerTest, HandleAskedForLoadsTheTile) {
    const PK_ID tile = Named("LOGO");
    const uintptr_t handle = Data(tile, YA_XTile);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Ask(tile, YA_type), YITK_BITMAP);
    EXPECT_EQ(Ask(tile, YA_Size), YiPackSize(48, 20));
    EXPECT_EQ(Data(tile, YA_wsidata), handle); // loaded once
    EXPECT_EQ(YiHeadlessPictures().size(), 1u);
}

TEST_F(TilePeerTest, SystemBitmapTable) {
    struct Case {
        const char* name;
        int number;
    };
    const Case cases[] = {
        {"UPARROW", 32753},     {"DNARROW", 32752},     {"COMBO", 32738},  {"LFARROWI", 32734},
        {"SIZE", 32766},        {"OLD_LFARROW", 32762}, {"BTSIZE", 32761}, {"CHECK", 32760},
        {"OLD_RESTORE", 32755}, {"combo", 0},           {"COMBO ", 0},     {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(YiSysBitmapOf(c.name), c.number) << c.name;
    // Each is loaded once and shared.
    int32_t a[2], b[2];
    const uintptr_t first = YiSysBitmap(32738, a);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(YiSysBitmap(32738, b), first);
    EXPECT_EQ(YiSysBitmap(1, b), 0u);
    YiSysBitmapsFree();
    EXPECT_TRUE(YiHeadlessPictures().empty());
}
} // namespace

namespace {
// The picture of an image control: a tile's used while shown, a picture by name loaded into
// the control, a damaged file refused with no picture.
class ImagePictureTest : public TilePeerTest {
  protected:
    PK_ID Dialog() {
        const PK_ID d = Parse("dialog D\ntile T 16, 2, \"#\", \"##\";\nwindow W {\n"
                              "  image A { .picture T; }\n"
                              "  image G { .picture \"" +
                              dir_.file("pic.gif") +
                              "\"; }\n"
                              "  image B { .picture \"" +
                              dir_.file("bad.gif") +
                              "\"; }\n"
                              "  image C { .picture \"COMBO\"; }\n  image N { }\n}\n");
        EXPECT_NE(d, 0u) << ErrWin();
        return d;
    }
};

TEST_F(ImagePictureTest, PicturesOfTilesAndNames) {
    const PK_ID d = Dialog();
    struct Case {
        const char* path;
        bool loaded;
        intptr_t type, size;
    } const cases[] = {
        {"W.A", true, YITK_PATTERN, YiPackSize(16, 2)},
        {"W.G", true, YITK_GIF, YiPackSize(2, 1)},
        {"W.C", true, YITK_BITMAP, YiPackSize(5, 5)}, // the program's own COMBO
        {"W.N", true, YITK_NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        void* image = YObjectPeek(Find(d, c.path));
        YErrorStackClear();
        EXPECT_EQ(YiImageLoadPicture(image), c.loaded);
        EXPECT_EQ(TopErrorCode(), 0u);
        EXPECT_EQ(YiImagePictureInqval(image, YA_type), c.type);
        EXPECT_EQ(YiImagePictureInqval(image, YA_Size), c.size);
        EXPECT_EQ(YiImagePictureInqval(image, YA_wsidata) != 0, c.type != YITK_NONE);
        EXPECT_EQ(YiImagePictureInqval(image, YA_XColor) != 0, c.type == YITK_GIF);
    }
    // The tile is used while the image shows it.
    const PK_ID tile = Find(d, "T");
    EXPECT_EQ(Ask(tile, YA_type), YITK_PATTERN);
    for (const char* path : {"W.A", "W.G", "W.C", "W.N"})
        YiImageFreePicture(YObjectPeek(Find(d, path)));
    EXPECT_EQ(Ask(tile, YA_type), YITK_NONE);
    EXPECT_TRUE(YiHeadlessPictures().empty());
}

TEST_F(ImagePictureTest, DamagedPictureFileGivesSysErrorAndNoPicture) {
    const PK_ID d = Dialog();
    void* image = YObjectPeek(Find(d, "W.B"));
    YErrorStackClear();
    EXPECT_FALSE(YiImageLoadPicture(image));
    EXPECT_EQ(TopErrorCode() >> 3 & 0xFFF, unsigned{YE_SysError});
    EXPECT_EQ(TopModule(), "wsi/iimage");
    EXPECT_EQ(YiImagePictureInqval(image, YA_wsidata), 0);
    EXPECT_EQ(YiImagePictureInqval(image, YA_type), YITK_NONE);
    YiImageFreePicture(image);
    EXPECT_TRUE(YiHeadlessPictures().empty());
}

TEST_F(ImagePictureTest, PreferredSizeHoldsTextAndPicture) {
    struct Case {
        int textWidth, textHeight;
        intptr_t picture, size;
    } const cases[] = {
        {40, 13, YiPackSize(32, 32), YiPackSize(44, 49)},
        {20, 13, YiPackSize(32, 32), YiPackSize(36, 49)},
        {0, 0, 0, YiPackSize(4, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiImagePrefSize(c.textWidth, c.textHeight, c.picture), c.size) << c.textWidth;
}
} // namespace
