// Parser actions of the resources with variants: the head that creates the resource, and the
// entries of accelerators, colours, fonts, formats, messages, sources and targets, each stored
// for the variant index of the last index label.
#include <cstdio>

#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/resvar.h"

namespace {
// A number kept in 8 bits: out of range it is kept modulo 256 with a warning.
uint8_t byteOf(YParseContext* ctx, const char* what, int32_t value) {
    // The cast keeps the low 8 bits, and out of range is only a warning, so the entry still gets a
    // value: 300 is kept as 44 and -1 as 255.
    auto kept = static_cast<uint8_t>(value);
    if (value < 0 || value > 255)
        YScanWarn(ctx->scanner, 0, "%s=%ld out of range [0..255], kept as %ld", what,
                  static_cast<long>(value), static_cast<long>(kept));
    return kept;
}

// A signed 8-bit addend.
uint8_t addendOf(YParseContext* ctx, const char* what, int32_t value) {
    // The int8_t cast keeps the low 8 bits as a signed value, and that byte is what gets stored:
    // 200 warns "kept as -56" and comes back as byte 200, while -1 comes back as byte 255.
    auto kept = static_cast<int8_t>(value);
    if (value < -128 || value > 127)
        YScanWarn(ctx->scanner, 0, "%s=%ld out of range [-128..127], kept as %ld", what,
                  static_cast<long>(value), static_cast<long>(kept));
    return static_cast<uint8_t>(kept);
}

// Unlike byteOf, a value out of range goes through YScanReport and returns false, so the caller
// rejects the entry instead of wrapping the value; the format receives the value as a long.
bool inByte(YParseContext* ctx, const char* format, int32_t value) {
    if (value >= 0 && value <= 255) return true;
    YScanReport(ctx->scanner, 0, format, static_cast<long>(value));
    return false;
}

// snprintf with "%s" cuts the text to size-1 characters and always ends it with a NUL, and a null
// text becomes an empty string.
void parseresCopyText(char* to, size_t size, const char* text) {
    std::snprintf(to, size, "%s", text ? text : "");
}

// Clears the flags as well, so the twice-defined checks in YParseColorKind start fresh for each
// colour entry; the head and each store call it.
void resetColor(YParseContext* ctx) {
    ctx->color = YColorDesc{};
    ctx->colorName[0] = 0;
}

void resetFont(YParseContext* ctx) {
    ctx->font = YFontDesc{};
    ctx->fontFace[0] = 0;
}
} // namespace

// Each resource starts at variant 0 with an empty colour and font, and the result is 1 only when
// YParseCreate returned nonzero.
int YParseResourceHead(YParseContext* ctx, YClassRecord* cls, const char* name) {
    ctx->variant = 0;
    resetColor(ctx);
    resetFont(ctx);
    return YParseCreate(ctx, cls, 0, name, 0, "Failed to create $C %S") != 0;
}

int YParseAccelStore(YParseContext* ctx, int32_t modifiers, const YParseVal* key) {
    YAccelDesc desc;
    char name[YACCEL_NAME_MAX + 1];
    // The modifiers are cut to 8 bits without a warning.
    desc.modifiers = static_cast<uint8_t>(modifiers);
    // The value's n selects the key form: 5 is a name taken from ident, 4 a string token, and 2 a
    // single character; any other value is a mnemonic.
    switch (key->n) {
    case 5: desc.kind = YACCEL_NAME, parseresCopyText(name, sizeof name, key->ident); break;
    case 4: desc.kind = YACCEL_STRING, parseresCopyText(name, sizeof name, key->tok.text); break;
    case 2: desc.kind = YACCEL_CHAR, desc.key = key->tok.ch; break;
    default: desc.kind = YACCEL_MNEMONIC; break;
    }
    // desc.name points into the local buffer, so it is valid only for the length of the
    // YAccelSetVariant call below.
    if (desc.kind == YACCEL_NAME || desc.kind == YACCEL_STRING) desc.name = name;
    if (YAccelSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &desc)) return 1;
    YScanReport(ctx->scanner, 1, "Cannot store accelerator variant");
    return 0;
}

// --- colours ---------------------------------------------------------------------------------

void YParseColorKind(YParseContext* ctx, uint32_t kind) {
    // A kind given twice in one entry is reported but stays set, and the setter that follows
    // overwrites its value; alpha bits are OR-ed in, so they are cleared here to let the second
    // specification start from zero.
    if (ctx->color.flags & kind) {
        YScanReport(ctx->scanner, 0, "Same color specification defined twice, previous ignored");
        if (kind == YCOLOR_ALPHA) ctx->color.alpha = 0;
    }
    ctx->color.flags |= kind;
}

void YParseAlphaSetting(YParseContext* ctx, int32_t shift, int32_t setting) {
    // alpha holds 2-bit fields, with shift choosing the field, and a zero field means not yet set;
    // with shift 2, setting 2 ORs in 8, and a later setting 1 finds now=2 and is ignored with a
    // report.
    uint32_t now = ctx->color.alpha >> shift & 3;
    if (now == static_cast<uint32_t>(setting)) {
        YScanWarn(ctx->scanner, 0, "alpha option defined twice to %s", setting == 1 ? "on" : "off");
    } else if (now) {
        YScanReport(ctx->scanner, 0, "alpha option defined twice to on and off, second ignored");
    } else {
        ctx->color.alpha |= static_cast<uint32_t>(setting) << shift;
    }
}

// The name is copied into the context buffer so that color.name stays valid after the token is
// gone; it counts as the same kind as rgb and hls, so only one of the three is taken per entry.
void YParseColorName(YParseContext* ctx, const char* name) {
    YParseColorKind(ctx, YCOLOR_SPEC);
    parseresCopyText(ctx->colorName, sizeof ctx->colorName, name);
    ctx->color.kind = YCOLOR_NAME;
    ctx->color.name = ctx->colorName;
}

int YParseColorRgb(YParseContext* ctx, int32_t red, int32_t green, int32_t blue) {
    // All three components are checked before anything changes, so one bad component leaves
    // ctx->color untouched; because of short-circuiting, only the first bad one is reported.
    if (!inByte(ctx, "rgb red=%ld out of range [0..255]", red) ||
        !inByte(ctx, "rgb green=%ld out of range [0..255]", green) ||
        !inByte(ctx, "rgb blue=%ld out of range [0..255]", blue))
        return 0;
    YParseColorKind(ctx, YCOLOR_SPEC);
    ctx->color.kind = YCOLOR_RGB;
    ctx->color.name = nullptr;
    ctx->color.component[0] = static_cast<uint8_t>(red);
    ctx->color.component[1] = static_cast<uint8_t>(green);
    ctx->color.component[2] = static_cast<uint8_t>(blue);
    return 1;
}

int YParseColorHls(YParseContext* ctx, int32_t hue, int32_t light, int32_t saturation) {
    if (!inByte(ctx, "hls light=%ld out of range [0..255]", light) ||
        !inByte(ctx, "hls saturation=%ld out of range [0..255]", saturation))
        return 0;
    YParseColorKind(ctx, YCOLOR_SPEC);
    ctx->color.kind = YCOLOR_HLS;
    ctx->color.name = nullptr;
    // Hue is not range-checked but wraps with a warning, so 360 is stored as 104.
    ctx->color.component[0] = byteOf(ctx, "hls hue", hue); // the entry keeps 8 bits
    ctx->color.component[1] = static_cast<uint8_t>(light);
    ctx->color.component[2] = static_cast<uint8_t>(saturation);
    return 1;
}

void YParseColorGrey(YParseContext* ctx, int32_t level) {
    YParseColorKind(ctx, YCOLOR_GREY);
    // A grey level wraps modulo 256, so 256 becomes 0.
    ctx->color.grey = byteOf(ctx, "grey", level);
}

void YParseColorMono(YParseContext* ctx, int white) {
    YParseColorKind(ctx, YCOLOR_BW);
    // The white bit is cleared explicitly because flags build up within one entry, so the last
    // mono setting wins.
    if (white)
        ctx->color.flags |= YCOLOR_WHITE;
    else
        ctx->color.flags &= ~uint32_t{YCOLOR_WHITE};
}

int YParseColorStore(YParseContext* ctx) {
    int ok = YColorSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &ctx->color);
    // The reset comes before the failure report, so the next entry starts empty whether or not
    // this one was stored.
    resetColor(ctx);
    if (!ok) YScanReport(ctx->scanner, 1, "Cannot store color variant");
    return ok;
}

// --- fonts -----------------------------------------------------------------------------------

void YParseFontSpec(YParseContext* ctx, const char* face, int32_t size, int32_t styles, int kind) {
    // The face is copied into the context buffer that font.name points at.
    parseresCopyText(ctx->fontFace, sizeof ctx->fontFace, face);
    ctx->font.name = ctx->fontFace;
    ctx->font.kind = static_cast<uint8_t>(kind);
    // size is used only for YFONT_SIZED; otherwise font.size keeps whatever resetFont left there.
    if (kind == YFONT_SIZED) ctx->font.size = byteOf(ctx, "font size", size);
    ctx->font.style = static_cast<uint8_t>(styles);
}

void YParseFontOffset(YParseContext* ctx, const YParseVal* x, const YParseVal* y) {
    // A null axis falls back to 100 percent and offset 0; n is the percentage and m the offset, so
    // n=150 with m=-3 gives factor 150 and offset byte 253.
    ctx->font.widthFactor = x ? byteOf(ctx, "x percentage", x->n) : 100;
    ctx->font.widthOffset = x ? addendOf(ctx, "x offset", x->m) : 0;
    ctx->font.heightFactor = y ? byteOf(ctx, "y percentage", y->n) : 100;
    ctx->font.heightOffset = y ? addendOf(ctx, "y offset", y->m) : 0;
}

int YParseFontStore(YParseContext* ctx) {
    int ok = YFontSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &ctx->font);
    // Reset before the report, as with colours.
    resetFont(ctx);
    if (!ok) YScanReport(ctx->scanner, 1, "Cannot store font variant");
    return ok;
}

// --- formats, messages, sources and targets ---------------------------------------------------

int YParseFormatStore(YParseContext* ctx, const char* string, YParseVal* procedure) {
    // Without a procedure, an empty YValue is passed; the parse value learns the outcome of the
    // store through YParseValueDone.
    YValue proc = procedure ? YParseValueGet(procedure) : YValue{};
    int ok = YFormatSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, string, &proc);
    if (procedure) YParseValueDone(ctx, procedure, ok);
    if (!ok) YScanReport(ctx->scanner, 1, "Cannot store format variant");
    return ok;
}

int YParseMessageParam(YParseContext* ctx, int32_t type, const YParseVal* name) {
    PK_ID message = YParseCurrent(ctx);
    YValue count;
    const YValue ofTypes = YValueInt(YA_type, DT_attribute); // the count of parameters
    // The message's current parameter count must be an integer from 0 to 7, and the new parameter
    // takes index count+1, so count 2 gives index 3 and at most 8 parameters exist.
    if (!YObjectGetValue(message, YA_count, nullptr, &ofTypes, &count, 0) ||
        count.type != DT_integer || count.v.i < 0 || count.v.i > 7) {
        YScanReport(ctx->scanner, 1, "Error in parameter-count of rule");
        return 0;
    }
    YValue index = YValueInt(count.v.i + 1);
    YValue datatype = YValueInt(type, DT_type);
    YValue label = YValueStr(name->ident);
    // The label is written only when name->n is nonzero, so a parameter without a name gets only
    // its type.
    if (YObjectSetValue(message, YA_type, nullptr, &index, &datatype, YMODE_NOUPDATE, 0, 0) &&
        (!name->n ||
         YObjectSetValue(message, YA_label, nullptr, &index, &label, YMODE_NOUPDATE, 0, 0)))
        return 1;
    YScanReport(ctx->scanner, 1, "Error in name or type of rule parameter");
    return 0;
}

int YParseTransferValue(YParseContext* ctx, YParseVal* value) {
    PK_ID object = YParseCurrent(ctx);
    YValue v = YParseValueGet(value);
    auto attr = static_cast<PK_Attribute>(ctx->transferAttr);
    // Objects of the source class get a source value and every other object a target value, each
    // for the current variant and for the attribute saved in ctx->transferAttr.
    int ok = YObjectClass(object) == &YSourceClassRec
                 ? YSourceAddValue(object, ctx->variant, attr, &v)
                 : YTargetAddValue(object, ctx->variant, attr, &v);
    YParseDropValue(ctx, value);
    if (!ok) YScanReport(ctx->scanner, 1, "Could not set $I$lA to $V", object, attr, &v);
    return ok;
}
