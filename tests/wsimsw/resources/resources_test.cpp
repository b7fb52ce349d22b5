// Fonts, colours and cursors on the Win32 side, under a real window system: the handles the
// three handlers make from the entries or take from the application, the metric answers of
// a font object against the font's own text metrics (no pixel values are pinned: wine's
// fonts are not Windows'), the shared brushes of named colours, black from outside, and the
// use count of cursors.
#include <windows.h>

#include <string>
#include <vector>

#include "engine_test.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/held.h"
#include "object/resources/color.h"
#include "object/resources/cursor.h"
#include "object/resources/font.h"
#include "wsi/core/ientries.h"
#include "wsi/itask.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/icursor.h"
#include "wsi/resources/ifont.h"

namespace {
// Each test gets a fresh real module, and every instance made through make is recorded in held_ so
// that TearDown can release it.
class ResourceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Class initialisation is done only once for the whole run, guarded by YClassInitDone.
        if (!YClassInitDone()) YClassInit();
        module_ = NewRealModule();
        ASSERT_NE(module_, 0u);
    }
    void TearDown() override {
        // The held instances were made in module_, so they are released before the module is
        // deleted.
        ReleaseHeld(held_);
        DeleteRealModule(module_);
        // The error stack is cleared so that errors left by one test do not reach the counts and
        // top codes checked by the next.
        YErrorStackClear();
        EngineTest::TearDown();
    }

    // HoldInstance makes the instance in module_ and appends its id to held_, where TearDown
    // releases it.
    PK_ID make(YClassRecord* cls) { return HoldInstance(held_, cls, module_); }

    // Sends a request to the object's class handler; the handler's answer.
    static int send(PK_ID id, uint16_t code, uint32_t flags = 0) {
        // The lock is held for the whole send, because YiTaskFor takes the locked object and the
        // handler works on it.
        YObjectLockGuard lock(id);
        YiTask task = YiTaskFor(code, lock.object(), flags);
        return YiSend(&task);
    }
    // The handler's answer is dropped, and datum is returned as the handler left it after the
    // request for the attribute.
    static uintptr_t getData(PK_ID id, uint32_t attribute) {
        YObjectLockGuard lock(id);
        YiTask task = YiTaskFor(YIT_GETTOOLKITDATA, lock.object(), 0);
        task.attribute = attribute;
        YiSend(&task);
        return task.datum;
    }
    // Unlike getData, this answers the handler's result, so callers can check that the handler
    // took the datum.
    static int setData(PK_ID id, uint32_t attribute, uintptr_t datum) {
        YObjectLockGuard lock(id);
        YiTask task = YiTaskFor(YIT_SETTOOLKITDATA, lock.object(), 0);
        task.attribute = attribute;
        task.datum = datum;
        return YiSend(&task);
    }

    PK_ID font(const char* name, uint8_t size = 0, uint8_t style = 0) {
        PK_ID id = make(&YFontClassRec);
        YFontDesc desc;
        // Any nonzero size or style makes the entry sized: font("Tahoma", 12, YFONT_BOLD) is
        // YFONT_SIZED, while font("SYSTEM_FONT") is YFONT_FACE with both fields 0.
        desc.kind = size || style ? YFONT_SIZED : YFONT_FACE;
        desc.size = size;
        desc.style = style;
        desc.name = name;
        // EXPECT rather than ASSERT, because this helper returns a value; a failed set is recorded
        // and the id is still returned.
        EXPECT_TRUE(YFontSetVariant(id, nullptr, 0, &desc));
        return id;
    }
    PK_ID color(const YColorDesc& desc) {
        PK_ID id = make(&YColorClassRec);
        EXPECT_TRUE(YColorSetVariant(id, nullptr, 0, &desc));
        return id;
    }

    PK_ID module_ = 0;
    std::vector<PK_ID> held_;
};

// Selects the font into the screen DC, reads its metrics there, then puts back the object that was
// selected before and returns the DC.
TEXTMETRICA MetricsOf(HFONT font) {
    TEXTMETRICA tm{};
    HDC dc = GetDC(nullptr);
    HGDIOBJ before = SelectObject(dc, font);
    GetTextMetricsA(dc, &tm);
    // Restoring the previous selection leaves the shared screen DC as it was found before it is
    // released.
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    return tm;
}

TEST_F(ResourceTest, FontObjectAnswersFromItsOwnMetrics) {
    PK_ID id = font("Tahoma", 12, YFONT_BOLD);
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    auto handle = reinterpret_cast<HFONT>(YiInqval(id, YA_wsidata, 0));
    ASSERT_NE(handle, nullptr);
    const TEXTMETRICA tm = MetricsOf(handle);
    // w weights the average width twice against the widest character: average 6 and maximum 12
    // give (12 + 12) / 3 = 8.
    const long w = (2 * tm.tmAveCharWidth + tm.tmMaxCharWidth) / 3, h = tm.tmHeight;
    const auto border = static_cast<uint32_t>(YiInqval(id, YA_borderwidth, 0));
    // The answer packs width in the low 16 bits and height in the high 16. The height is 2 * (h /
    // 4) with integer division, so h = 14 gives 6.
    EXPECT_EQ(border & 0xFFFF, static_cast<uint32_t>(w));
    EXPECT_EQ(border >> 16, static_cast<uint32_t>(2 * (h / 4)));
    // The argument asks for 10 columns and 3 rows. With w = 8 and h = 14, the answer is 80 wide
    // and 42 high.
    const auto size = static_cast<uint32_t>(YiInqval(id, YA_Size, 3 << 16 | 10));
    EXPECT_EQ(size & 0xFFFF, static_cast<uint32_t>(10 * w));
    EXPECT_EQ(size >> 16, static_cast<uint32_t>(3 * h));
    const auto wide =
        static_cast<uint32_t>(YiInqval(id, YA_TextWidth, reinterpret_cast<intptr_t>("WWWW")));
    const auto thin =
        static_cast<uint32_t>(YiInqval(id, YA_TextWidth, reinterpret_cast<intptr_t>("i")));
    // Only the order is checked: "WWWW" must measure wider than "i", with no pixel value pinned.
    EXPECT_GT(wide & 0xFFFF, thin & 0xFFFF);
    // A line of text measures one more than the font's height.
    EXPECT_EQ(wide >> 16, static_cast<uint32_t>(h + 1));
    EXPECT_GE(tm.tmWeight, 600); // bold

    ASSERT_EQ(send(id, YIT_DESTROY), 1);
    // GetObjectType answers 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(handle), 0u) << "the own font is deleted";
}

TEST_F(ResourceTest, MissingFaceFallsBackToSystem) {
    PK_ID id = font("No Such Face Anywhere", 10);
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    EXPECT_NE(YiInqval(id, YA_wsidata, 0), 0);
    EXPECT_NE(Log().find("Font \"No Such Face Anywhere\", size=10 not found, using \"SYSTEM\""),
              std::string::npos)
        << Log();
    send(id, YIT_DESTROY);
}

TEST_F(ResourceTest, StockFontIsSharedAndOutsideFontWins) {
    PK_ID id = font("SYSTEM_FONT");
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    HGDIOBJ system = GetStockObject(SYSTEM_FONT);
    // For a stock-font name, the font object's data is the stock handle itself.
    EXPECT_EQ(getData(id, YA_wsidata), reinterpret_cast<uintptr_t>(system));
    send(id, YIT_DESTROY);
    // Destroying the object leaves the shared stock font alive.
    EXPECT_EQ(GetObjectType(system), static_cast<DWORD>(OBJ_FONT));

    // A negative height asks for a character height of 20 logical units.
    HFONT outside = CreateFontA(-20, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    PK_ID other = font("Tahoma", 8);
    // The handle is set before create, and create keeps it instead of making one from the entry's
    // name and size 8.
    ASSERT_EQ(setData(other, YA_wsidata, reinterpret_cast<uintptr_t>(outside)), 1);
    ASSERT_EQ(send(other, YIT_CREATE), 1);
    EXPECT_EQ(getData(other, YA_wsidata), reinterpret_cast<uintptr_t>(outside));
    const auto border = static_cast<uint32_t>(YiInqval(other, YA_borderwidth, 0));
    // The metrics are answered from the outside font, not from the entry's size.
    EXPECT_EQ(border >> 16, static_cast<uint32_t>(2 * (MetricsOf(outside).tmHeight / 4)));
    send(other, YIT_DESTROY);
    EXPECT_EQ(GetObjectType(outside), static_cast<DWORD>(OBJ_FONT)) << "not ours to delete";
    // The test made this font, so it deletes it itself.
    DeleteObject(outside);
}

TEST_F(ResourceTest, WindowTakesTheFontOfAFontObject) {
    HWND label = CreateWindowExA(0, "STATIC", "text", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    PK_ID id = font("SYSTEM_FONT");
    // The font object is never sent YIT_CREATE here, yet the label takes the stock system font.
    YiFontApplyTo(reinterpret_cast<uintptr_t>(label), id);
    EXPECT_EQ(SendMessageA(label, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(SYSTEM_FONT)));
    // Applying id 0 takes the font away, and WM_GETFONT then answers 0.
    YiFontApplyTo(reinterpret_cast<uintptr_t>(label), 0);
    EXPECT_EQ(SendMessageA(label, WM_GETFONT, 0, 0), 0);
    DestroyWindow(label);
    send(id, YIT_DESTROY);
}

TEST_F(ResourceTest, FixedFormsMeasureTheStockFonts) {
    const TEXTMETRICA tm = MetricsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    const auto raster = static_cast<uint32_t>(YiSysFontMetric(YA_Raster, 0));
    // The raster height is h plus 2 * (h / 4): h = 16 gives 16 + 8 = 24. The width is the same
    // weighted mean as the font object's.
    EXPECT_EQ(raster >> 16, static_cast<uint32_t>(tm.tmHeight + 2 * (tm.tmHeight / 4)));
    EXPECT_EQ(raster & 0xFFFF,
              static_cast<uint32_t>((2 * tm.tmAveCharWidth + tm.tmMaxCharWidth) / 3));
    EXPECT_EQ(YiVarFontMetric(YA_wsidata, 0),
              reinterpret_cast<intptr_t>(GetStockObject(ANSI_VAR_FONT)));
}

YColorDesc Named(const char* name) {
    YColorDesc d;
    d.flags = YCOLOR_SPEC;
    d.kind = YCOLOR_NAME;
    d.name = name;
    return d;
}

// lb is zero-initialised, so a handle that GetObjectA cannot read answers 0, which is the same as
// black.
COLORREF BrushColor(uintptr_t brush) {
    LOGBRUSH lb{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(brush), sizeof lb, &lb);
    return lb.lbColor;
}

TEST_F(ResourceTest, ColoursFromEntriesAndNamedRowsShareABrush) {
    YColorDesc rgb;
    rgb.flags = YCOLOR_SPEC;
    rgb.kind = YCOLOR_RGB;
    rgb.component[0] = 10, rgb.component[1] = 20, rgb.component[2] = 30;
    PK_ID own = color(rgb);
    // The two names differ in case and spacing, yet both must resolve to the same named row.
    PK_ID first = color(Named(" dark blue"));
    PK_ID second = color(Named("DARKBLUE"));
    PK_ID system = color(Named("clr_window"));
    for (PK_ID id : {own, first, second, system}) ASSERT_EQ(send(id, YIT_CREATE), 1);
    EXPECT_EQ(YiInqval(own, YA_XColor, 0), static_cast<intptr_t>(RGB(10, 20, 30)));
    EXPECT_EQ(BrushColor(getData(own, YA_XTile)), RGB(10, 20, 30));
    // The row gives dark blue as RGB(0, 0, 127).
    EXPECT_EQ(YiInqval(first, YA_XColor, 0), static_cast<intptr_t>(RGB(0, 0, 127)));
    // Both objects of the same row answer one shared brush handle.
    EXPECT_EQ(getData(first, YA_XTile), getData(second, YA_XTile));
    // A clr_ name follows the current system colour.
    EXPECT_EQ(YiInqval(system, YA_XColor, 0), static_cast<intptr_t>(GetSysColor(COLOR_WINDOW)));
    for (PK_ID id : {own, first, second, system}) send(id, YIT_DESTROY);
}

TEST_F(ResourceTest, UnknownNameIsBadColorOnce) {
    PK_ID id = color(Named("mauve"));
    // Clearing first means the only error seen is the one from create.
    YErrorStackClear();
    EXPECT_EQ(send(id, YIT_CREATE), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_BadColor, YSEV_E));
    YErrorStackClear();
    // The failed name is remembered, so the second create fails without reporting again.
    EXPECT_EQ(send(id, YIT_CREATE), 0);
    EXPECT_EQ(YErrorStackCount(), 0) << "not tried again";
    EXPECT_EQ(YiInqval(id, YA_XColor, 0), 0);
    send(id, YIT_DESTROY);
}

TEST_F(ResourceTest, BlackFromOutsideIsAColour) {
    PK_ID id = color(Named("red"));
    // Zero set before create is kept as black and is not taken as "no colour set".
    ASSERT_EQ(setData(id, YA_XColor, 0), 1);
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    EXPECT_EQ(getData(id, YA_XColor), 0u);
    EXPECT_EQ(BrushColor(getData(id, YA_XTile)), RGB(0, 0, 0));
    ASSERT_EQ(setData(id, YA_XColor, static_cast<uintptr_t>(-1)), 1); // cleared: the entry's
    EXPECT_EQ(getData(id, YA_XColor), static_cast<uintptr_t>(RGB(255, 0, 0)));

    HDC dc = CreateCompatibleDC(nullptr);
    PK_ID text = color(Named("blue"));
    // Text colour comes from text and background colour from id. The answer is the background's
    // brush.
    const uintptr_t brush = YiColorSetDC(reinterpret_cast<uintptr_t>(dc), text, id, true);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 0, 0));
    EXPECT_EQ(BrushColor(brush), RGB(255, 0, 0));
    DeleteDC(dc);
    send(id, YIT_DESTROY);
    send(text, YIT_DESTROY);
}

TEST_F(ResourceTest, SystemPensFollowTheSystemColours) {
    // After loading, the face brush and the frame pens follow GetSysColor. Freeing them returns
    // face to 0.
    YiColorLoadSystem();
    const YiSystemPens& pens = YiColorSystem();
    EXPECT_EQ(BrushColor(pens.face), static_cast<COLORREF>(GetSysColor(COLOR_BTNFACE)));
    LOGPEN pen{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(pens.frame4), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnWidth.x, 4);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
    YiColorFreeSystem();
    EXPECT_EQ(YiColorSystem().face, 0u);
}

TEST_F(ResourceTest, CursorLivesFromFirstUseToLast) {
    PK_ID id = make(&YCursorClassRec);
    YCursorDesc desc;
    desc.kind = YCURSOR_BITMAP;
    desc.width = desc.height = 16;
    desc.hotX = desc.hotY = 8;
    // Each plane has 32 bytes: 16 rows of 16 one-bit pixels, two bytes a row.
    const std::vector<uint8_t> first(32, 0x0F), second(32, 0xF0);
    ASSERT_TRUE(YCursorSetVariant(id, nullptr, 0, &desc, first.data(), second.data()));
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    // A second create counts a second use and keeps the same handle.
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    auto cursor = reinterpret_cast<HCURSOR>(YiInqval(id, YA_wsidata, 0));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_EQ(info.xHotspot, 8u);
    // GetIconInfo hands back bitmaps that the caller must delete. hbmColor is null for a
    // monochrome cursor.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    send(id, YIT_DESTROY);
    EXPECT_EQ(YiInqval(id, YA_wsidata, 0), reinterpret_cast<intptr_t>(cursor)) << "one use left";
    send(id, YIT_DESTROY, 1); // does nothing
    send(id, YIT_DESTROY);
    // GetIconInfo fails once the last destroy has freed the cursor.
    EXPECT_FALSE(GetIconInfo(cursor, &info)) << "freed with the last use";
}

TEST_F(ResourceTest, NamedCursorsAreStockOrNone) {
    PK_ID id = make(&YCursorClassRec);
    YCursorDesc desc;
    desc.kind = YCURSOR_NAMED;
    desc.name = "WAIT";
    ASSERT_TRUE(YCursorSetVariant(id, nullptr, 0, &desc, nullptr, nullptr));
    ASSERT_EQ(send(id, YIT_CREATE), 1);
    // The name WAIT maps to the stock IDC_WAIT cursor, which is the shared system handle.
    EXPECT_EQ(getData(id, YA_wsidata), reinterpret_cast<uintptr_t>(LoadCursorA(nullptr, IDC_WAIT)));
    send(id, YIT_DESTROY);

    PK_ID missing = make(&YCursorClassRec);
    desc.name = "NO_SUCH_CURSOR";
    ASSERT_TRUE(YCursorSetVariant(missing, nullptr, 0, &desc, nullptr, nullptr));
    // An unknown name makes create answer 0 and leaves no handle.
    EXPECT_EQ(send(missing, YIT_CREATE), 0);
    EXPECT_EQ(YiInqval(missing, YA_wsidata, 0), 0);
    send(missing, YIT_DESTROY);
}
} // namespace
