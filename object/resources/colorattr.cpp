// The attributes of a colour, read and written on the entry of the current colour key (a
// set starts from the entry the colour shows and stores it under the current key):
// `.name`, `.rgb` and `.hls` by component, `.grey`, `.alpha` by setting, `.bw`.
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/resources/color.h"
#include "object/resources/varesrcattr.h"

using namespace yresattr;

namespace {
// The current entry decoded; an empty descriptor when there is none.
YColorDesc currentDesc(void* object) {
    YColorDesc desc;
    if (const YVaresrcEntry* e = current(object, YVK_COLOR)) YColorEntryRead(e, &desc);
    return desc;
}

// A component of `.rgb` or `.hls`. The components start at 0 when the entry held another
// kind of colour value (a name's bytes are no components).
bool setComponent(YColorDesc* desc, uint8_t kind, unsigned which, int value) {
    if (!(desc->flags & YCOLOR_SPEC) || desc->kind != kind) {
        desc->component[0] = desc->component[1] = desc->component[2] = 0;
        desc->name = nullptr;
    }
    desc->flags |= YCOLOR_SPEC;
    desc->kind = kind;
    desc->component[which] = static_cast<uint8_t>(value);
    return which == 2; // the third component completes it: the native colour is rebuilt
}

// Applies a set to the descriptor; false after an error. *rebuild: the native colour is to
// be made again.
bool colorattrApply(YMessage* msg, YColorDesc* desc, bool* rebuild) {
    unsigned which = 0;
    int number = 0;
    *rebuild = true;
    switch (msg->attribute) {
    case YA_name: {
        if (!noIndex(msg)) return false;
        const char* name = textValue(msg, YCOLOR_NAME_MAX);
        if (!name) return false;
        desc->flags |= YCOLOR_SPEC;
        desc->kind = YCOLOR_NAME;
        desc->name = name;
        return true;
    }
    case YA_rgb:
    case YA_hls: {
        bool rgb = msg->attribute == YA_rgb;
        unsigned first = rgb ? YEN_color_red : YEN_color_hue;
        if (!enumIndex(msg, first, first + 2, &which) || !intValue(msg, 0, 255, &number))
            return false;
        *rebuild = setComponent(desc, rgb ? YCOLOR_RGB : YCOLOR_HLS, which - first, number);
        return true;
    }
    case YA_grey:
        if (!noIndex(msg) || !intValue(msg, 0, 255, &number)) return false;
        desc->flags |= YCOLOR_GREY;
        desc->grey = static_cast<uint8_t>(number);
        return true;
    case YA_alpha: {
        unsigned value = 0;
        if (!enumIndex(msg, YEN_alpha_dimmed, YEN_alpha_reversed, &which) ||
            !enumValue(msg, YEN_alpha_default, YEN_alpha_off, &value))
            return false;
        unsigned shift = (which - YEN_alpha_dimmed) * 2;
        desc->flags |= YCOLOR_ALPHA;
        desc->alpha = (desc->alpha & ~(3u << shift)) | (value - YEN_alpha_default) << shift;
        return true;
    }
    case YA_bw:
        if (!noIndex(msg) || !enumValue(msg, YEN_color_black, YEN_color_white, &which))
            return false;
        desc->flags = (desc->flags | YCOLOR_BW) & ~uint32_t{YCOLOR_WHITE};
        if (which == YEN_color_white) desc->flags |= YCOLOR_WHITE;
        return true;
    default: return false;
    }
}

bool colorattrOwn(uint32_t attribute) {
    switch (attribute) {
    case YA_name:
    case YA_rgb:
    case YA_hls:
    case YA_grey:
    case YA_alpha:
    case YA_bw: return true;
    default: return false;
    }
}

int colorattrSetValue(YMessage* msg) {
    YColorDesc desc = currentDesc(msg->object);
    bool rebuild = false;
    if (!colorattrApply(msg, &desc, &rebuild)) return 0;
    YColorBuffer buffer;
    if (!YColorEncode(&desc, buffer.entry())) return 0;
    if (!storeCurrent(msg->object, YVK_COLOR, buffer.entry())) return 0;
    msg->value.flags |= YV_CHANGED;
    if (rebuild) YVaresrcChanged(msg->object);
    return 1;
}

int component(YMessage* msg, const YColorDesc& desc, uint8_t kind, unsigned first) {
    unsigned which = 0;
    if (!enumIndex(msg, first, first + 2, &which)) return 0;
    if (!(desc.flags & YCOLOR_SPEC) || desc.kind != kind) return unavailable();
    return answerInt(msg, desc.component[which - first]);
}

int colorattrGetValue(YMessage* msg) {
    const YVaresrcEntry* e = current(msg->object, YVK_COLOR);
    YColorDesc desc;
    if (e && !YColorEntryRead(e, &desc)) return unavailable();
    if (!e) desc = YColorDesc{};
    unsigned which = 0;
    switch (msg->attribute) {
    case YA_name:
        if (!noIndex(msg)) return 0;
        if (!(desc.flags & YCOLOR_SPEC) || desc.kind != YCOLOR_NAME) return unavailable();
        return answerText(msg, desc.name);
    case YA_rgb: return component(msg, desc, YCOLOR_RGB, YEN_color_red);
    case YA_hls: return component(msg, desc, YCOLOR_HLS, YEN_color_hue);
    case YA_grey:
        if (!noIndex(msg)) return 0;
        return desc.flags & YCOLOR_GREY ? answerInt(msg, desc.grey) : unavailable();
    case YA_alpha:
        if (!enumIndex(msg, YEN_alpha_dimmed, YEN_alpha_reversed, &which)) return 0;
        if (!(desc.flags & YCOLOR_ALPHA)) return unavailable();
        return answerInt(
            msg, YEN_alpha_default + (desc.alpha >> (which - YEN_alpha_dimmed) * 2 & 3), DT_enum);
    case YA_bw:
        if (!noIndex(msg)) return 0;
        if (!(desc.flags & YCOLOR_BW)) return unavailable();
        return answerInt(msg, desc.flags & YCOLOR_WHITE ? YEN_color_white : YEN_color_black,
                         DT_enum);
    default: return 0;
    }
}
} // namespace

int YColorClassFunc(YMessage* msg) {
    bool mine = !YAttrIsUser(msg->attribute) && colorattrOwn(msg->attribute);
    if (msg->number == YM_SETVAL && mine) return colorattrSetValue(msg);
    if (msg->number == YM_GETVAL && mine) return colorattrGetValue(msg);
    return yresattr::passOn(msg, YColorClassRec, YA_color);
}
