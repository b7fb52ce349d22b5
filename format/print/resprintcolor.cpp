// The value of one colour variant: the colour (name, rgb or hls), the grey level, black or
// white, and the display attributes of character terminals, each when its flag is set, in
// the order the colour entry of a declaration reads them.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/resprint.h"
#include "object/resources/color.h"

namespace {
constexpr const char* kModule = "object/oprint";

struct AlphaName {
    unsigned shift;
    const char* name;
};
// ORDER: the order of the settings inside "alpha(...)".
constexpr AlphaName kAlphaNames[] = {
    {YALPHA_REVERSED, "reverse"},
    {YALPHA_BLINKING, "blinking"},
    {YALPHA_UNDERLINED, "underlined"},
    {YALPHA_DIMMED, "dimmed"},
};

void printSpec(YStream* s, const YColorDesc& d) {
    switch (d.kind) {
    case YCOLOR_RGB:
        YStreamPrintf(s, "rgb(%d,%d,%d)", d.component[0], d.component[1], d.component[2]);
        break;
    case YCOLOR_HLS:
        YStreamPrintf(s, "hls(%d,%d,%d)", d.component[0], d.component[1], d.component[2]);
        break;
    case YCOLOR_NAME: YStreamPrintf(s, "%S", d.name); break;
    default: YInternalError(kModule, __LINE__, "colour of no known kind");
    }
}

// The settings whose on or off bit is set; "on" wins when both are.
void printAlpha(YStream* s, uint32_t alpha) {
    const char* separator = "";
    for (const AlphaName& a : kAlphaNames) {
        unsigned bits = alpha >> a.shift & 3;
        if (!bits) continue;
        YStreamPrintf(s, "%s%s:=%s", separator, a.name, bits & 1 ? "on" : "off");
        separator = ",";
    }
}
} // namespace

int YPrintColorValue(void*, const YVaresrcEntry* entry, YStream* s, unsigned) {
    YColorDesc d;
    if (!YColorEntryRead(entry, &d)) YInternalError(kModule, __LINE__, "colour of no known kind");
    bool written = false;
    if (d.flags & YCOLOR_SPEC) {
        printSpec(s, d);
        written = true;
    }
    if (d.flags & YCOLOR_GREY) {
        YStreamPrintf(s, "%sgrey(%d)", written ? ", " : "", d.grey);
        written = true;
    }
    if (d.flags & YCOLOR_BW) {
        YStreamPrintf(s, "%s%s", written ? ", " : "", d.flags & YCOLOR_WHITE ? "white" : "black");
        written = true;
    }
    if (d.flags & YCOLOR_ALPHA) {
        YStreamPrintf(s, "%s alpha(", written ? "," : "");
        printAlpha(s, d.alpha);
        YStreamPutc(s, ')');
    }
    return 1;
}
