// Values of fonts, accelerators and formats, in the forms their declarations read: a font's
// face with size, styles and scale clauses; an accelerator's modifiers and key; a format's
// pattern and format function.
#include "file/ffao.h"
#include "file/stream.h"
#include "file/value.h"
#include "format/print/oprint.h"
#include "format/print/resprint.h"
#include "object/resources/accel.h"
#include "object/resources/font.h"
#include "object/resources/varesrc.h"

namespace {
// A flag mask and the word written for it; the bit is tested with & as it stands, not shifted.
struct Named {
    unsigned bit;
    const char* name;
};
// ORDER: the order in which they are written.
constexpr Named kResprintvalFontStyles[] = {
    {YFONT_BOLD, "bold"},     {YFONT_MEDIUM, "medium"}, {YFONT_NORMAL, "normal"},
    {YFONT_ITALIC, "italic"}, {YFONT_ROMAN, "roman"},   {YFONT_OBLIQUE, "oblique"},
};
// Each name carries its own '+', so set modifiers run together before the key in this order: alt
// and shift give "alt+shift+" whatever the bit values are.
constexpr Named kResprintvalModifiers[] = {
    {YACCEL_ALT, "alt+"},
    {YACCEL_CONTROL, "cntrl+"},
    {YACCEL_SHIFT, "shift+"},
};

// " x:=*120%+2": the percentage and the signed offset of one direction.
void printScale(YStream* s, char axis, unsigned percent, uint8_t offset, unsigned flags) {
    // The byte holds a signed offset: 0xFE reads as -2.
    int signedOffset = static_cast<int8_t>(offset);
    // The default scale (100% with no offset) is omitted unless YPF_FORCE asks for every clause.
    if (!(flags & YPF_FORCE) && percent == 100 && signedOffset == 0) return;
    // Non-negative offsets get an explicit '+', and negative ones bring their own '-': percent 120
    // with offset -3 gives " y:=*120%-3".
    YStreamPrintf(s, signedOffset >= 0 ? " %c:=*%d%%+%d" : " %c:=*%d%%%d", axis,
                  static_cast<int>(percent), signedOffset);
}
} // namespace

int YPrintFontValue(void*, const YVaresrcEntry* entry, YStream* s, unsigned flags) {
    YFontDesc d;
    // An entry that does not read as a font writes nothing but still returns 1, as the other value
    // printers here do.
    if (!YFontEntryRead(entry, &d)) return 1;
    YStreamPrintf(s, "%S", d.name);
    // Only a sized font writes a size and styles; other kinds get the name alone, though both
    // kinds get the scale clauses.
    if (d.kind == YFONT_SIZED) {
        YStreamPrintf(s, ",%d", static_cast<int>(d.size));
        // The first style is parted from the size by a comma and later ones by '+': size 12 with
        // bold and italic gives ",12,bold+italic".
        const char* separator = ",";
        for (const Named& style : kResprintvalFontStyles) {
            if (!(d.style & style.bit)) continue;
            YStreamPrintf(s, "%s%s", separator, style.name);
            separator = "+";
        }
    }
    printScale(s, 'x', d.widthFactor, d.widthOffset, flags);
    printScale(s, 'y', d.heightFactor, d.heightOffset, flags);
    return 1;
}

int YPrintAccelValue(void*, const YVaresrcEntry* entry, YStream* s, unsigned) {
    YAccelDesc d;
    if (!YAccelEntryRead(entry, &d)) return 1;
    for (const Named& modifier : kResprintvalModifiers)
        if (d.modifiers & modifier.bit) YStreamPuts(s, modifier.name);
    // A mnemonic writes only '&', and a kind not listed leaves just the modifiers.
    switch (d.kind) {
    case YACCEL_MNEMONIC: YStreamPutc(s, '&'); break;
    case YACCEL_CHAR: YStreamPrintf(s, "%C", static_cast<int>(d.key)); break;
    case YACCEL_KEY: YStreamPuts(s, YAccelKeyName(d.key)); break;
    case YACCEL_STRING: YStreamPrintf(s, "%S", d.name); break;
    default: break;
    }
    return 1;
}

int YPrintFormatValue(void*, const YVaresrcEntry* entry, YStream* s, unsigned) {
    // The entry is read directly as a YFormatEntry, with no reader call like the font and
    // accelerator printers use.
    const auto* format = reinterpret_cast<const YFormatEntry*>(entry);
    YStreamPrintf(s, "%S", format->format);
    const YTypedSlot& procedure = format->procedure;
    // A procedure is written only when the slot holds an object type with a non-zero id.
    if (YTypeIsObject(procedure.type) && procedure.v.id)
        YStreamPrintf(s, " $#402I", static_cast<unsigned>(procedure.v.id));
    return 1;
}
