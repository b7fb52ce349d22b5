// The display of a numeric format: one table of segments laid out from left to right. The
// display always has the format's maximum display length, so the columns of a format never
// move and positions map to them one way.
//
// Rules of the columns (B = blank character, E = empty-digit character, S = separator):
//  - Without alignment every integer place shows: a digit, else E under "00", else B. With
//    "<" or ">" only the digits show and the places left over become padding (B) at the
//    right ("<") or at the left (">"), so the number sits at that edge.
//  - Units place without an integer digit: "0" for a fraction under the first "0", and for
//    an empty value under option "z" (then it counts as a shown place when aligned).
//  - S stands before every group-size places counted from the decimal character; it shows
//    as S when the place at its left shows a digit (or E under "00"), else as B.
//  - The sign column exists for signed formats only: leading, or trailing with a trailing
//    sign mode. It shows "-" for a negative value (also while no digit is typed yet), "+"
//    for a value under the matching "+" mode, else B. Sign position "<" puts the leading
//    sign before the padding of ">", sign position ">" the trailing sign after the padding
//    of "<"; otherwise the sign stands next to the number.
//  - Decimal character: shown when there are decimals; B for an empty value unless the
//    decimal character is kept for it (the default; options "2" and "p" drop it).
//  - Decimal places: typed digits, then "0" under flag 0x800 (first "0", options "1", "t",
//    "2", or a kept decimal zero), else B.
//  - Positions: integer position i stands at the column of integer digit i, the last one
//    right after the integer places; decimal position j at decimal place j, the last one
//    after the typed decimals (after the last place when all are typed).
#include "file/error.h"
#include "object/resources/formnum.h"

namespace {

constexpr const char* kModule = "object/formnum";

struct NumLayout {
    const YNumFormat* fmt;
    const YNumState* st;
    char* text;
    uint16_t* columns;
    unsigned col;    // next column
    unsigned places; // integer places shown
    bool unitZero;   // the units place shows "0" without an integer digit
};

bool leadingSign(const YNumFormat* f) {
    return (f->flags & YNUM_Signed) && !(f->flags & YNUM_Trailing);
}
bool trailingSign(const YNumFormat* f) {
    return (f->flags & YNUM_Signed) && (f->flags & YNUM_Trailing);
}
unsigned separators(const YNumFormat* f, unsigned places) {
    return f->groupSize && places ? (places - 1) / f->groupSize : 0;
}
bool aligned(const YNumFormat* f) {
    return f->flags & (YNUM_AlignLeft | YNUM_AlignRight);
}

void formnumlayPut(NumLayout& l, char c) {
    l.text[l.col++] = c;
}

void emitSign(NumLayout& l, uint32_t plusFlag) {
    const YNumState* st = l.st;
    if (st->flags & YNUMST_Negative)
        formnumlayPut(l, '-');
    else if (st->digits && (l.fmt->flags & plusFlag))
        formnumlayPut(l, '+');
    else
        formnumlayPut(l, static_cast<char>(l.fmt->blank));
}
void emitLeadSign(NumLayout& l) {
    emitSign(l, YNUM_SignPlus);
}
void emitTrailSign(NumLayout& l) {
    emitSign(l, YNUM_TrailPlus);
}

void emitPadding(NumLayout& l) {
    const YNumFormat* f = l.fmt;
    unsigned pad = f->intDigits - l.places + separators(f, f->intDigits) - separators(f, l.places);
    for (unsigned k = 0; k < pad; ++k) formnumlayPut(l, static_cast<char>(f->blank));
}

void emitInteger(NumLayout& l) {
    const YNumFormat* f = l.fmt;
    const YNumState* st = l.st;
    unsigned places = l.places, typed = st->intTyped, firstDigit = places - typed;
    auto shows = [&](unsigned p) { return p >= firstDigit || (f->flags & YNUM_LeadingZeros); };
    for (unsigned p = 0; p < places; ++p) {
        if (f->groupSize && p > 0 && (places - p) % f->groupSize == 0)
            formnumlayPut(l, static_cast<char>(shows(p - 1) ? f->groupSep : f->blank));
        if (p >= firstDigit) {
            l.columns[p - firstDigit] = static_cast<uint16_t>(l.col);
            formnumlayPut(l, st->digitText[p - firstDigit]);
        } else if (l.unitZero && p + 1 == places) {
            formnumlayPut(l, '0');
        } else {
            formnumlayPut(
                l, static_cast<char>((f->flags & YNUM_LeadingZeros) ? f->emptyDigit : f->blank));
        }
    }
    l.columns[typed] = static_cast<uint16_t>(l.col);
}

void emitPoint(NumLayout& l) {
    const YNumFormat* f = l.fmt;
    bool shown = l.st->digits || (f->flags & YNUM_PointShown);
    formnumlayPut(l, static_cast<char>(shown ? f->decimalChar : f->blank));
}

void emitDecimals(NumLayout& l) {
    const YNumFormat* f = l.fmt;
    const YNumState* st = l.st;
    unsigned typed = st->digits - st->intTyped;
    uint16_t* stops = l.columns + st->intTyped + 1;
    for (unsigned j = 0; j < f->decimals; ++j) {
        if (j <= typed) stops[j] = static_cast<uint16_t>(l.col);
        if (j < typed)
            formnumlayPut(l, st->digitText[st->intTyped + j]);
        else
            formnumlayPut(l, (f->flags & YNUM_DecimalZeros) ? '0' : static_cast<char>(f->blank));
    }
    if (typed == f->decimals) stops[typed] = static_cast<uint16_t>(l.col);
}

// The segments, left to right, and when each one is there.
struct NumSegment {
    bool (*present)(const YNumFormat* f);
    void (*emit)(NumLayout& l);
};
constexpr NumSegment kNumSegments[] = {
    // leading sign at the left edge
    {[](const YNumFormat* f) { return leadingSign(f) && (f->flags & YNUM_SignOuter); },
     emitLeadSign},
    // padding of a right-aligned number
    {[](const YNumFormat* f) { return (f->flags & YNUM_AlignRight) != 0; }, emitPadding},
    // leading sign next to the number
    {[](const YNumFormat* f) { return leadingSign(f) && !(f->flags & YNUM_SignOuter); },
     emitLeadSign},
    {[](const YNumFormat*) { return true; }, emitInteger},
    {[](const YNumFormat* f) { return f->decimals > 0; }, emitPoint},
    {[](const YNumFormat* f) { return f->decimals > 0; }, emitDecimals},
    // trailing sign next to the number
    {[](const YNumFormat* f) { return trailingSign(f) && !(f->flags & YNUM_TrailOuter); },
     emitTrailSign},
    // padding of a left-aligned number
    {[](const YNumFormat* f) { return (f->flags & YNUM_AlignLeft) != 0; }, emitPadding},
    // trailing sign at the right edge
    {[](const YNumFormat* f) { return trailingSign(f) && (f->flags & YNUM_TrailOuter); },
     emitTrailSign},
};

} // namespace

unsigned YNumStopCount(const YNumFormat* fmt, const YNumState* st) {
    unsigned count = st->intTyped + 1u;
    if (fmt->decimals) count += st->digits - st->intTyped + 1u;
    return count;
}

unsigned YNumLayout(const YNumFormat* fmt, const YNumState* st, char* text, uint16_t* columns) {
    NumLayout l{fmt, st, text, columns, 0, fmt->intDigits, false};
    bool fraction = st->digits > 0 && st->intTyped == 0;
    l.unitZero = st->intTyped == 0 && ((fraction && (fmt->flags & YNUM_ZeroFill)) ||
                                       (!st->digits && (fmt->flags & YNUM_ZeroShown)));
    if (aligned(fmt)) l.places = st->intTyped ? st->intTyped : l.unitZero ? 1 : 0;
    for (const NumSegment& s : kNumSegments)
        if (s.present(fmt)) s.emit(l);
    Y_ASSERT(l.col == fmt->maxDisplay, kModule);
    return l.col;
}
