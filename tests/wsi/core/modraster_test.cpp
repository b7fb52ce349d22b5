// The raster of a module or dialog: its top-level windows are placed and sized in it, as the
// children of a container are in the container's. It is the reference font's cell, else
// `.xraster` by `.yraster` with 0 counting as 1.
#include <cstdint>
#include <string>

#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ilayout.h"
#include "wsi/itask.h"
#include "wsi/visual/iplain.h"

namespace {
class ModRasterTest : public ParsedDialogTest {
  protected:
    void TearDown() override {
        if (fontCls_) fontCls_->wsiInqval = savedFont_;
        ParsedDialogTest::TearDown();
    }
    // The create geometry of an object from its parent's answers and its attributes.
    static YiGeometry LayoutOf(PK_ID id) {
        YObjectLockGuard lock(id);
        YiTask task = YiTaskFor(YIT_CREATE, lock.object(), 0);
        YiLayoutOf(lock.object(), &task);
        return task.create.geometry;
    }
    YClassRecord* fontCls_ = nullptr;
    YiInqvalFunc savedFont_ = nullptr;
};

// The font answers a raster no attribute could give, and notes what it was asked.
uint32_t mrFontAsked = 0;
intptr_t mrFontInqval(void*, uint32_t attribute, intptr_t) {
    mrFontAsked = attribute;
    return attribute == YA_Raster ? YiPackSize(7, 300) : 0;
}

TEST_F(ModRasterTest, RasterComesFromTheRasterAttributes) {
    struct Case {
        const char* head; // the dialog's or module's header
        uint32_t mode;
        intptr_t raster;
    };
    const Case cases[] = {
        {"dialog D\n", YPARSE_DIALOG, YiPackSize(1, 1)},
        {"dialog D { .xraster 8; .yraster 20; }\n", YPARSE_DIALOG, YiPackSize(8, 20)},
        {"dialog D { .xraster 0; .yraster 3; }\n", YPARSE_DIALOG, YiPackSize(1, 3)},
        {"dialog D { .xraster 255; .yraster 0; }\n", YPARSE_DIALOG, YiPackSize(255, 1)},
        {"module M { .xraster 6; .yraster 12; }\n", YPARSE_MODULE, YiPackSize(6, 12)},
    };
    for (const Case& c : cases) {
        const PK_ID top = Parse(std::string(c.head) + "window W { }\n", c.mode);
        ASSERT_NE(top, 0u) << c.head << ErrWin();
        EXPECT_EQ(YiInqval(top, YA_Raster, 0), c.raster) << c.head;
    }
}

TEST_F(ModRasterTest, AReferenceFontGivesItsCell) {
    const PK_ID dialog = Parse("dialog D { .xraster 8; .yraster 20; .reffont F; }\n"
                               "font F { }\n"
                               "window W { .posraster true; .sizeraster true;\n"
                               "  .xleft 2; .ytop 1; .width 3; .height 2; }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID font = Find(dialog, "F");
    ASSERT_NE(font, 0u);
    fontCls_ = YObjectClass(font);
    savedFont_ = fontCls_->wsiInqval;
    fontCls_->wsiInqval = mrFontInqval;
    EXPECT_EQ(YiInqval(dialog, YA_reffont, 0), static_cast<intptr_t>(font));
    EXPECT_EQ(YiInqval(dialog, YA_Raster, 0), YiPackSize(7, 300)) << "the font wins";
    EXPECT_EQ(mrFontAsked, uint32_t{YA_Raster});
    const YiGeometry g = LayoutOf(Find(dialog, "W"));
    EXPECT_EQ(g.cx, (3 - 1) * 7);
    EXPECT_EQ(g.cy, (2 - 1) * 300);

    // While the reference is a path still to be resolved, the number held is no font: the
    // dialog's own raster counts (even when that number happens to be a live object's).
    auto pending = [dialog](uint8_t on) {
        YObjectLockGuard lock(dialog);
        static_cast<YModuleObject*>(lock.object())->module.reffontPending = on;
    };
    pending(1);
    mrFontAsked = 0;
    EXPECT_EQ(YiInqval(dialog, YA_reffont, 0), 0);
    EXPECT_EQ(YiInqval(dialog, YA_Raster, 0), YiPackSize(8, 20));
    EXPECT_EQ(mrFontAsked, 0u);
    pending(0);
}

// A window that asks for the raster is placed and sized in the dialog's units; one that does
// not keeps its pixels. A window has a border of its own: in the raster it takes half a cell
// on each side, so it is placed half a cell further and is a cell smaller.
TEST_F(ModRasterTest, TopLevelWindowsAreLaidOutInTheRaster) {
    const PK_ID dialog = Parse("dialog D { .xraster 8; .yraster 20; }\n"
                               "window R { .posraster true; .sizeraster true;\n"
                               "  .xleft 10; .ytop 5; .width 17; .height 5; }\n"
                               "window P { .xleft 10; .ytop 5; .width 17; .height 5; }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const YiGeometry r = LayoutOf(Find(dialog, "R"));
    EXPECT_EQ(r.x, (1 + 2 * 10) * 8 / 2);
    EXPECT_EQ(r.y, (1 + 2 * 5) * 20 / 2);
    EXPECT_EQ(r.cx, (17 - 1) * 8);
    EXPECT_EQ(r.cy, (5 - 1) * 20);
    const YiGeometry p = LayoutOf(Find(dialog, "P"));
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.cx, 17);
    EXPECT_EQ(p.cy, 5);
}
} // namespace
