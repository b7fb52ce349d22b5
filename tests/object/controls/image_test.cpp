// Images: the defaults of a new one, a table of sets of its four references (value, result,
// error, the datatype read back, the inherited bit, the update queued), and instances that
// follow their model's picture.
#include <string>
#include <vector>

#include "../shown_fix.h"
#include "object/controls/image.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/resources/resvar.h"
#include "wsiheadless/headless.h"

namespace {

using ImageTest = ShownTest;

// A new image, made under the test window, reads back each of its four references as id 0 with the
// inherited flag set, and its class record reports the image record's size.
TEST_F(ImageTest, ANewImageHoldsNoReferencesAndFollowsItsModel) {
    const PK_ID image = Make(&YImageClassRec, Window());
    ASSERT_NE(image, 0u) << TopError();
    for (PK_Attribute attr : {YA_text, YA_picture, YA_imagefgc, YA_imagebgc}) {
        SCOPED_TRACE(YAttributeName(attr));
        YValue got;
        ASSERT_TRUE(Get(image, attr, &got)) << TopError();
        EXPECT_EQ(got.v.id, 0u);
        EXPECT_TRUE(got.flags & YV_INHERITED);
    }
    EXPECT_EQ(YImageClassRec.instanceSize, sizeof(YImageRecord));
    EXPECT_EQ(YImageClassRec.eventMask & 0x3400u, 0x3400u); // select, dbselect, key
}

TEST_F(ImageTest, SetsOfEveryReference) {
    const PK_ID win = Window();
    const PK_ID image = Make(&YImageClassRec, win);
    const PK_ID tile = Make(&YTileClassRec);
    const PK_ID color = Make(&YColorClassRec);
    ASSERT_TRUE(image && tile && color) << TopError();
    struct Case {
        const char* what;
        PK_Attribute attr;
        YValue value;
        bool ok;
        YErrorIndex error; // when refused
        PK_Type type;      // read back, when accepted
    };
    // The error field is checked only for refused cases and the type only for accepted ones. A
    // picture given by name reads back as text, a colour is refused as a picture, and a tile is
    // refused as a colour.
    const Case cases[] = {
        {"a text", YA_text, YValueStr("Open"), true, YE_RangeErr, DT_text},
        {"an integer text", YA_text, Int(1), false, YE_TypeClash, DT_void},
        {"a tile", YA_picture, YValueId(tile, DT_tile), true, YE_RangeErr, DT_tile},
        {"a picture by name", YA_picture, YValueStr("COMBO"), true, YE_RangeErr, DT_text},
        {"a colour for a picture", YA_picture, YValueId(color, DT_color), false, YE_TypeClash,
         DT_void},
        {"an integer picture", YA_picture, Int(3), false, YE_TypeClash, DT_void},
        {"a foreground", YA_imagefgc, YValueId(color, DT_color), true, YE_RangeErr, DT_color},
        {"a background", YA_imagebgc, YValueId(color, DT_color), true, YE_RangeErr, DT_color},
        {"a tile for a colour", YA_imagebgc, YValueId(tile, DT_tile), false, YE_TypeClash, DT_void},
    };
    // The image is realized and its queue drained first, so each case's queued list can hold only
    // what its own set produced.
    ASSERT_TRUE(Realize(image, true)) << "`.Realized` not answered";
    Flushed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YValue before;
        ASSERT_TRUE(Get(image, c.attr, &before));
        // Draining again after the get keeps anything the get queued out of the list taken after
        // the set.
        Flushed();
        EXPECT_EQ(Set(image, c.attr, c.value), c.ok ? 1 : 0);
        const PK_ErrorCode error = TopError();
        const std::vector<PK_Attribute> queued = Flushed();
        YValue got;
        ASSERT_TRUE(Get(image, c.attr, &got));
        // A refused set must leave its error on top, queue no update, and keep the id read before
        // the set.
        if (!c.ok) {
            EXPECT_EQ(error, Err(c.error));
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(got.v.id, before.v.id);
            continue;
        }
        // An accepted set queues exactly its own attribute once, stores a nonzero id of the
        // expected type, and clears the inherited flag.
        EXPECT_EQ(queued, std::vector<PK_Attribute>{c.attr});
        EXPECT_NE(got.v.id, 0u);
        EXPECT_EQ(got.type, c.type);
        EXPECT_FALSE(got.flags & YV_INHERITED);
    }
    // Giving the picture an index is refused with an index-type error, and the error is tagged
    // with the image module.
    EXPECT_FALSE(Set(image, YA_picture, YValueId(tile, DT_tile), ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    EXPECT_EQ(TopModule(), "object/image");
    // The tile is held while the image refers to it.
    ASSERT_TRUE(Set(image, YA_picture, YValueId(tile, DT_tile)));
    // Replacing the tile with a picture name must release exactly one reference on the tile. For
    // example, a count of 3 held here drops to 2.
    const int held = YObjectRefCount(tile);
    ASSERT_TRUE(Set(image, YA_picture, YValueStr("COMBO")));
    EXPECT_EQ(YObjectRefCount(tile), held - 1);
    Realize(image, false);
}

TEST_F(ImageTest, InstancesFollowTheirModelsPicture) {
    const PK_ID model = Make(&YImageClassRec, 0, "I", 2);
    const PK_ID first = Make(&YTileClassRec), second = Make(&YTileClassRec);
    ASSERT_TRUE(model && first && second) << TopError();
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = Window();
    // The instance is created from the model under the window, so it reads its picture from the
    // model until it gets one of its own.
    const PK_ID image = YObjectCreate(&args);
    ASSERT_NE(image, 0u) << TopError();
    ASSERT_TRUE(Set(model, YA_picture, YValueId(first, DT_tile)));
    EXPECT_EQ(GetId(image, YA_picture), first);
    ASSERT_TRUE(Set(image, YA_picture, YValueId(second, DT_tile)));
    EXPECT_EQ(GetId(image, YA_picture), second);
    int changed = 0;
    // The reset drops the instance's own tile and reports a change, because the model's picture,
    // `first`, differs from `second`.
    ASSERT_TRUE(YObjectResetValue(image, YA_picture, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetId(image, YA_picture), first);
}

} // namespace
