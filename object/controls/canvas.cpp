// The class `canvas`: its border, function and options through the kit's table. `.options`
// takes an enumeration index with a boolean, or without an index an integer whose bits 0, 1
// and 2 are the three options; every option that changes is queued on its own.
#include "object/controls/canvas.h"

#include <iterator>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/link.h"
#include "object/core/thing.h"

// Every value follows the model; no colour, no function, no border, every option off.
const YCanvasPart YCanvasDefaults = {
    .flags = YCV_INHERITED,
    .bordercolor = 0,
    .canvasfunc = 0,
    .borderwidth = 0,
};

namespace {
constexpr const YKitPart& kCanvasPart = YCanvasKit;

int canvasPassOn(YMessage* msg) {
    return YCanvasClassRec.parent->classfunc(msg);
}

// One option of an unindexed `.options` message, as the indexed message would do it; the
// changed bit goes back to the caller's message.
void canvasOneOption(YMessage* msg, const YKitOption& o, bool value) {
    YMessage one = *msg;
    one.index = YValueInt(static_cast<int32_t>(o.option), DT_enum);
    one.value = YValueInt(value, DT_boolean);
    YKitOptions(kCanvasPart, YCanvasOptions, &one);
    msg->value.flags |= one.value.flags & YV_CHANGED;
}

// `.options` without an index: the options as bits in the table's order.
int canvasAllOptions(YMessage* msg) {
    const uint32_t flags = *YKitFlags(kCanvasPart, msg->object);
    switch (msg->number) {
    case YM_SETVAL: {
        if (msg->value.type != DT_integer) {
            YErrorRaiseIndex(YE_TypeClash, kCanvasPart.module, __LINE__, 0);
            return 0;
        }
        const uint32_t bits = msg->value.v.u;
        for (unsigned k = 0; k < std::size(YCanvasOptions); ++k)
            canvasOneOption(msg, YCanvasOptions[k], bits >> k & 1);
        return 1;
    }
    case YM_SETVOID: {
        for (const YKitOption& o : YCanvasOptions) {
            YMessage one = *msg;
            one.index = YValueInt(static_cast<int32_t>(o.option), DT_enum);
            YKitOptions(kCanvasPart, YCanvasOptions, &one);
        }
        return 1;
    }
    default: { // YM_GETVAL
        int32_t bits = 0;
        bool inherited = true;
        for (unsigned k = 0; k < std::size(YCanvasOptions); ++k) {
            if (flags & YCanvasOptions[k].value) bits |= 1 << k;
            inherited = inherited && (flags & YCanvasOptions[k].inherit);
        }
        msg->value = YValueInt(bits);
        if (inherited) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    }
}

int canvasAttribute(YMessage* msg) {
    if (msg->attribute == YA_options)
        return YNoIndex(msg) ? canvasAllOptions(msg)
                             : YKitOptions(kCanvasPart, YCanvasOptions, msg);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kCanvasPart, msg);
    case YM_SETVOID: return YKitSetVoid(kCanvasPart, msg);
    default: break;
    }
    const int done = YKitGet(kCanvasPart, msg);
    // A function reached through a link reads back as the function behind it.
    if (done == 1 && msg->attribute == YA_canvasfunc && msg->value.v.id)
        if (const PK_ID behind = YLinkTarget(msg->value.v.id)) msg->value.v.id = behind;
    return done;
}

void canvasPropagate(YMessage* msg) {
    YKitPropagate(kCanvasPart, msg);
    YKitPropagateOptions(kCanvasPart, YCanvasOptions, msg);
}
} // namespace

int YCanvasClassFunc(YMessage* msg) {
    return YKitClassFunc(kCanvasPart, canvasPassOn, msg, {canvasAttribute, canvasPropagate});
}

bool YCanvasImageSound(const void* record) {
    constexpr uint32_t kKnown =
        YCV_INHERITED | YCV_ACCEPT_CHILD_VALUE | YCV_MOTIF_SHADOW_VALUE | YCV_FOCUS_FRAME_VALUE;
    return !(static_cast<const YCanvasRecord*>(record)->canvas.flags & ~kKnown);
}

// The class record; the format side puts its read and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YCanvasClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YCanvasRecord),
    .code = YCode('C', 'V'),
    .name = "canvas",
    .keyword = "CANVAS",
    .flags = YCF_INSTANCES | YCF_TEXTRES1,
    .fields = YCanvasFields.data(),
    .fieldCount = YCanvasFields.size(),
    .classfunc = YCanvasClassFunc,
    .classdefaults = &YCanvasDefaults,
};
