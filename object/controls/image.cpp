// The messages of `image`: its text, picture and picture colours through the kit's table;
// `.picture` answers with the datatype of the object it holds.
#include "object/controls/image.h"

#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"

// No references, every one following the model.
const YImagePart YImageDefaults = {
    .flags = YIM_TEXT | YIM_PICTURE | YIM_IMAGEFGC | YIM_IMAGEBGC,
    .text = 0,
    .picture = 0,
    .imagefgc = 0,
    .imagebgc = 0,
};

namespace {
constexpr const YKitPart& kImagePart = YImageKit;

int imagePassOn(YMessage* msg) {
    return YImageClassRec.parent->classfunc(msg);
}

// Set and setvoid are the kit's; `.picture` reads back as what it holds (a tile or a text).
int imageAttribute(YMessage* msg) {
    if (msg->number == YM_SETVAL) return YKitSet(kImagePart, msg);
    if (msg->number == YM_SETVOID) return YKitSetVoid(kImagePart, msg);
    const int done = YKitGet(kImagePart, msg);
    if (done == 1 && msg->attribute == YA_picture && msg->value.v.id)
        msg->value.type = YObjectDatatype(msg->value.v.id);
    return done;
}
} // namespace

int YImageAssignPicture(PK_ID* slot, const YValue* value, PK_ID owner) {
    return YAssignAny(slot, value, owner, DT_tile, 1);
}

int YImageClassFunc(YMessage* msg) {
    if (msg->number == YM_DESTROY) {
        imagePassOn(msg);
        return 0;
    }
    return YKitClassFunc(kImagePart, imagePassOn, msg, {imageAttribute, nullptr});
}

bool YImageImageSound(const void* record) {
    const YImagePart& p = static_cast<const YImageRecord*>(record)->image;
    return !(p.flags & ~uint32_t{YIM_TEXT | YIM_PICTURE | YIM_IMAGEFGC | YIM_IMAGEBGC});
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YImageClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YImageRecord),
    .code = YCode('I', 'M'),
    .name = "image",
    .keyword = "IMAGE",
    .eventMask = YEB_SELECT | YEB_DBSELECT | YEB_KEY,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YImageFields.data(),
    .fieldCount = YImageFields.size(),
    .classfunc = YImageClassFunc,
    .classdefaults = &YImageDefaults,
};
