// The numeric format kind ("%" format strings): a number of fixed width in base 2, 8, 10 or
// 16 with optional sign, grouping and decimals. The value is kept as a digit string (integer
// digits without leading zeros, then the decimals typed); the content text is rebuilt from
// it after every change and the display laid out by formnumlay.cpp. Cursor and anchor are
// positions between digits (see YNumStopCount), never on a sign, separator or padding.
#include <cstring>
#include <utility>

#include "file/alloc.h"
#include "file/error.h"
#include "object/resources/formnum.h"

namespace {

constexpr const char* kModule = "object/formnum";
constexpr unsigned kMaxStops = 260; // integer and decimal digits are at most 255

void allocFailure() {
    // This only reports the failure; each caller still returns its own failure value.
    YReport('E', "Format memory allocation failure");
}

// --- grammar ---------------------------------------------------------------------------

bool formnumIsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetterOrDigit(char c) {
    return formnumIsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A decimal number of at most 3 digits below 256 at *p; -1 when there is none or too big.
int readSmall(const char*& p) {
    // Reading stops as soon as the value passes 255. For "300" the value goes 3, 30, 300 and gives
    // -1, with `p` left after the third digit. "0" reads as 0.
    if (!formnumIsDigit(*p)) return -1;
    int value = 0;
    while (formnumIsDigit(*p)) {
        value = value * 10 + (*p++ - '0');
        if (value > 255) return -1;
    }
    return value;
}

bool readLetter(const char*& p, YNumFormat* f) {
    switch (*p) {
    case 'd': f->base = 10; break;
    // 'f' is base 10 with the decimal point typed by the user.
    case 'f': f->base = 10, f->flags |= YNUM_TypedPoint; break;
    case 'b': f->base = 2; break;
    case 'o': f->base = 8; break;
    case 'h':
    case 'x': f->base = 16; break;
    case 'X': f->base = 16, f->flags |= YNUM_Upper; break;
    default: return false;
    }
    ++p;
    return true;
}

bool readOptions(const char*& p, YNumFormat* f, bool* emptyDigitSet) {
    if (*p != '/') return true;
    // A '/' with nothing after it is an error.
    if (!*++p) return false;
    for (; *p; ++p) {
        switch (*p) {
        // '0' is accepted and changes nothing; the point options only clear the defaults that
        // YNumParse set.
        case '0': break;
        case '1':
        case 't': f->flags &= ~YNUM_NoPoint; break;
        case '2': f->flags &= ~(YNUM_NoPoint | YNUM_PointShown); break;
        case 'p': f->flags &= ~YNUM_PointShown; break;
        case 'z': f->flags |= YNUM_ZeroShown; break;
        case 'b':
        case 'e': {
            // 'b' and 'e' take the next character as the blank or the empty-digit character.
            // Recording 'e' keeps YNumParse from defaulting the empty digit to the blank.
            char option = *p;
            if (!*++p) return false;
            (option == 'b' ? f->blank : f->emptyDigit) = static_cast<uint8_t>(*p);
            if (option == 'e') *emptyDigitSet = true;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The parts must come in a fixed order: alignment, sign, zero fill, width, grouping, decimals,
// 'u'/'s', base letter, outer mark, trailing sign, options, end of text. On failure `p` marks the
// offending character.
bool parseBody(const char*& p, YNumFormat* f, bool* keepZeros, bool* emptyDigitSet) {
    if (*p == '<')
        f->flags |= YNUM_AlignLeft, ++p;
    else if (*p == '>')
        f->flags |= YNUM_AlignRight, ++p;
    if (*p == '-')
        f->flags |= YNUM_SignMinus, ++p;
    else if (*p == '+')
        f->flags |= YNUM_SignPlus, ++p;
    if (*p == '0') {
        f->flags |= YNUM_ZeroFill | YNUM_DecimalZeros, ++p;
        if (*p == '0') f->flags |= YNUM_LeadingZeros, ++p;
    }
    const char* widthAt = p;
    int width = readSmall(p);
    // A missing or zero width is an error, reported at the width.
    if (width <= 0) return p = widthAt, false;
    f->intDigits = static_cast<uint8_t>(width);
    if (*p == '\'') {
        // A bare quote groups by 3 with a quote separator. A non-alphanumeric character after it
        // replaces the separator and a digit 1-9 sets the size, so "10'_4d" groups by 4 with '_'.
        // A '0' keeps 3.
        f->groupSep = '\'', f->groupSize = 3, ++p;
        if (*p && !isLetterOrDigit(*p)) f->groupSep = static_cast<uint8_t>(*p++);
        if (formnumIsDigit(*p)) {
            if (*p != '0') f->groupSize = static_cast<uint8_t>(*p - '0');
            ++p;
        }
    }
    if (*p == '.' || *p == ',') {
        f->decimalChar = static_cast<uint8_t>(*p++);
        // A '0' before further digits keeps decimal zeros: ".02" gives 2 decimals with keepZeros,
        // while ".0" just means 0 decimals.
        if (*p == '0' && formnumIsDigit(p[1])) *keepZeros = true, ++p;
        const char* decimalsAt = p;
        int decimals = readSmall(p);
        // The width includes the decimals, which must be fewer than it: "8.2d" gives 6 integer and
        // 2 decimal digits, and "2.2d" fails at the decimals.
        if (decimals < 0 || decimals >= width) return p = decimalsAt, false;
        f->decimals = static_cast<uint8_t>(decimals);
        f->intDigits = static_cast<uint8_t>(width - decimals);
    }
    if (*p == 'u')
        ++p;
    else {
        // Without 'u' the number is signed, and a minus sign is shown when neither '-' nor '+'
        // asked for a sign style.
        f->flags |= YNUM_Signed;
        if (*p == 's') ++p;
        if (!(f->flags & (YNUM_SignMinus | YNUM_SignPlus))) f->flags |= YNUM_SignMinus;
    }
    if (!readLetter(p, f)) return false;
    if (*p == '<')
        f->flags |= YNUM_SignOuter, ++p;
    else if (*p == '>')
        f->flags |= YNUM_TrailOuter, ++p;
    if (*p == '-')
        f->flags |= YNUM_TrailMinus, ++p;
    else if (*p == '+')
        f->flags |= YNUM_TrailPlus, ++p;
    // The options must use up the whole text.
    return readOptions(p, f, emptyDigitSet) && *p == 0;
}

unsigned groupSeparators(const YNumFormat* f) {
    // There is one separator between each pair of groups: 7 integer digits in groups of 3 need
    // (7-1)/3 = 2.
    return f->groupSize && f->intDigits ? (f->intDigits - 1u) / f->groupSize : 0;
}

// --- the value -------------------------------------------------------------------------

// A value being edited: digits (integer part first), the integer digits among them, sign.
struct NumValue {
    char digits[kMaxStops];
    unsigned count, intTyped;
    bool negative;
};

NumValue formnumValueOf(const YNumState* st) {
    NumValue v{};
    std::memcpy(v.digits, st->digitText, st->digits);
    v.count = st->digits, v.intTyped = st->intTyped;
    v.negative = st->flags & YNUMST_Negative;
    return v;
}

void formnumStoreValue(YNumState* st, const NumValue& v) {
    std::memcpy(st->digitText, v.digits, v.count);
    // The digit text is kept terminated; createState reserves one byte more than the digits for
    // it.
    st->digitText[v.count] = 0;
    st->digits = static_cast<uint8_t>(v.count), st->intTyped = static_cast<uint8_t>(v.intTyped);
    // Only the Negative bit is written; the other state flags stay.
    st->flags = (st->flags & ~YNUMST_Negative) | (v.negative ? YNUMST_Negative : 0u);
}

void eraseDigits(NumValue& v, unsigned from, unsigned n) {
    std::memmove(v.digits + from, v.digits + from + n, v.count - from - n);
    v.count -= n;
}

// Drops the zeros at the start of the integer part; *insert follows the digits it counts.
void dropLeadingZeros(NumValue& v, unsigned* insert) {
    unsigned zeros = 0;
    while (zeros < v.intTyped && v.digits[zeros] == '0') ++zeros;
    eraseDigits(v, 0, zeros);
    v.intTyped -= zeros;
    *insert -= *insert < zeros ? *insert : zeros;
}

// The digit in the case the format shows, or 0 when `c` is no digit of its base.
char baseDigit(const YNumFormat* f, char c) {
    // 99 marks a non-digit, since it is at least any base.
    int value = formnumIsDigit(c)        ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : 99;
    if (value >= f->base) return 0;
    // Decimal digits are returned as typed; the letters a-f and A-F are brought to the case the
    // format shows.
    if (value < 10) return c;
    return static_cast<char>(((f->flags & YNUM_Upper) ? 'A' : 'a') + value - 10);
}

bool formnumFits(const YNumFormat* f, const NumValue& v) {
    return v.intTyped <= f->intDigits && v.count - v.intTyped <= f->decimals;
}

// The value of a content text; false for a text the format does not take.
bool readValue(const YNumFormat* f, const char* text, unsigned capacity, NumValue* v) {
    *v = {};
    // A text as long as the content capacity, or longer, is refused.
    if (std::strlen(text) >= capacity) return false;
    const char* p = text;
    if (*p == '-') {
        if (!(f->flags & YNUM_Signed)) return false;
        v->negative = true, ++p;
    } else if (*p == '+') {
        ++p;
    }
    bool decimal = false;
    for (; *p; ++p) {
        // '.' is taken as the point only once, and only in formats where the point is typed.
        if (*p == '.' && (f->flags & YNUM_TypedPoint) && !decimal) {
            decimal = true;
            continue;
        }
        char d = baseDigit(f, *p);
        // Only stored digits count toward the limit of integer plus decimal digits, since leading
        // zeros are not stored.
        if (!d || v->count >= f->intDigits + f->decimals) return false;
        // Leading integer zeros are skipped, while zeros after the point are kept.
        if (decimal || d != '0' || v->count) v->digits[v->count++] = d;
        // `intTyped` follows the count until the point is met.
        if (!decimal) v->intTyped = v->count;
    }
    // Without a typed point, the last `decimals` digits are the fraction. With 2 decimals, "5" is
    // padded to "05" (0.05), and "1230" becomes 12 and 30 with the trailing zero trimmed, giving
    // "123" with 2 integer digits.
    if (!(f->flags & YNUM_TypedPoint)) { // the number scaled by its decimals
        unsigned shift = v->count < f->decimals ? f->decimals - v->count : 0;
        std::memmove(v->digits + shift, v->digits, v->count);
        std::memset(v->digits, '0', shift);
        v->count += shift;
        v->intTyped = v->count - f->decimals;
        while (v->count > v->intTyped && v->digits[v->count - 1] == '0') --v->count;
    }
    if (!formnumFits(f, *v)) return false;
    // Zero is never negative.
    if (!v->count) v->negative = false;
    return true;
}

// --- positions ---------------------------------------------------------------------------

unsigned stopOf(const YNumState* st, uint8_t index, bool decimal) {
    // Integer positions run from 0 to `intTyped`, and the stop after the point is intTyped + 1.
    // With 2 integer digits and 2 decimals the stops are 0-2 and 3-5.
    return decimal ? st->intTyped + 1u + index : index;
}
// The position after the last digit typed: the end of the content text.
unsigned endStop(const YNumState* st) {
    unsigned decimals = st->digits - st->intTyped;
    // When no decimals are typed, the end is right after the integer digits.
    return decimals ? st->intTyped + 1u + decimals : st->intTyped;
}
unsigned cursorStop(const YNumState* st) {
    return stopOf(st, st->cursor, st->flags & YNUMST_CursorDecimal);
}
unsigned anchorStop(const YNumState* st) {
    return stopOf(st, st->anchor, st->flags & YNUMST_AnchorDecimal);
}
void setStops(YNumState* st, unsigned cursor, unsigned anchor) {
    auto place = [st](unsigned stop, uint8_t* index, uint32_t bit) {
        // Stops above `intTyped` are decimal; their index is counted from the stop after the
        // point.
        bool decimal = stop > st->intTyped;
        *index = static_cast<uint8_t>(decimal ? stop - st->intTyped - 1 : stop);
        st->flags = (st->flags & ~bit) | (decimal ? bit : 0u);
    };
    place(cursor, &st->cursor, YNUMST_CursorDecimal);
    place(anchor, &st->anchor, YNUMST_AnchorDecimal);
}

// The content text of the value and, per character, the position it stands before.
unsigned buildContent(const YNumFormat* f, const YNumState* st, char* text, uint16_t* stops) {
    unsigned n = 0, decimals = st->digits - st->intTyped, end = endStop(st);
    // An empty value gives an empty text.
    if (!st->digits) return text[0] = 0, 0;
    bool zero = std::strspn(st->digitText, "0") == st->digits;
    bool point = f->flags & YNUM_TypedPoint;
    // A zero value gives an empty text unless the point is typed.
    if (zero && !point) return text[0] = 0, 0;
    auto put = [&](char c, unsigned stop) {
        text[n] = c, stops[n++] = static_cast<uint16_t>(stop);
    };
    // The minus is shown only for a nonzero value, and it stands before stop 0.
    if ((st->flags & YNUMST_Negative) && !zero) put('-', 0);
    for (unsigned i = 0; i < st->intTyped; ++i) put(st->digitText[i], i);
    if (point) {
        // In typed-point formats the point appears only once decimals are typed; a lone fraction
        // gets a leading "0" at stop 0.
        if (!decimals) return text[n] = 0, n;
        if (!st->intTyped) put('0', 0);
        put('.', st->intTyped);
    }
    for (unsigned j = 0; j < decimals; ++j)
        put(st->digitText[st->intTyped + j], st->intTyped + 1 + j);
    if (!point) {
        // Without a typed point the fraction is padded to the format's decimals at the end stop,
        // then leading zeros after the sign are cut. So 0.05 with 2 decimals is "05", shown as
        // "5", which readValue scales back to 0.05.
        for (unsigned j = decimals; j < f->decimals; ++j) put('0', end);
        unsigned sign = text[0] == '-', zeros = 0;
        while (text[sign + zeros] == '0') ++zeros;
        std::memmove(text + sign, text + sign + zeros, n - sign - zeros);
        std::memmove(stops + sign, stops + sign + zeros, (n - sign - zeros) * sizeof *stops);
        n -= zeros;
    }
    text[n] = 0;
    return n;
}

// The content position of a position: before the character standing at it (after the
// sign), the end of the text for the end of the digits.
unsigned contentPosition(unsigned stop, unsigned end, const char* text, const uint16_t* stops,
                         unsigned length) {
    // Stops at or past the end of the digits map to the text's end.
    if (stop >= end) return length;
    // The search starts after the sign, so no position lands before the minus.
    unsigned p = text[0] == '-';
    while (p < length && stops[p] < stop) ++p;
    return p;
}

// The content text and positions from the state, then the display when there is one.
bool formnumRefresh(const YNumFormat* f, YNumState* st, PK_FmtContent* content,
                    PK_FmtDisplay* display) {
    uint16_t stops[kMaxStops];
    unsigned length = buildContent(f, st, content->text, stops);
    // buildContent writes without bounds checks, so the text must stay below the capacity that
    // createState sized.
    Y_ASSERT(length < content->capacity, kModule);
    content->length = static_cast<uint16_t>(length);
    content->cursor = static_cast<uint16_t>(
        contentPosition(cursorStop(st), endStop(st), content->text, stops, length));
    content->anchor = static_cast<uint16_t>(
        contentPosition(anchorStop(st), endStop(st), content->text, stops, length));
    if (!display) return true;
    // The display needs room for the format's widest layout plus a terminator.
    if (!YFormatGrowDisplay(display, f->maxDisplay + 1u)) {
        allocFailure();
        return false;
    }
    uint16_t columns[kMaxStops];
    unsigned written = YNumLayout(f, st, display->text, columns);
    display->text[written] = 0;
    display->length = static_cast<uint16_t>(written);
    // The columns are indexed by stop, so the display positions come straight from the state's
    // stops.
    display->cursor = columns[cursorStop(st)];
    display->anchor = columns[anchorStop(st)];
    return true;
}

unsigned columnStop(const YNumFormat* f, const YNumState* st, int column) {
    uint16_t columns[kMaxStops];
    char text[600];
    YNumLayout(f, st, text, columns);
    // The result is the first stop whose column reaches `column`, clamped to the last stop.
    unsigned last = YNumStopCount(f, st) - 1, stop = 0;
    while (stop < last && static_cast<int>(columns[stop]) < column) ++stop;
    return stop;
}

unsigned displayColumn(const YNumFormat* f, const YNumState* st, unsigned stop) {
    uint16_t columns[kMaxStops];
    char text[600];
    YNumLayout(f, st, text, columns);
    return columns[stop];
}

// --- requests ----------------------------------------------------------------------------

const YNumFormat* numFormat(void* handle) {
    return static_cast<const YNumFormat*>(handle);
}
YNumState* numState(void* state) {
    return static_cast<YNumState*>(state);
}

int formnumSetContent(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                      PK_FmtContent* content, void* state, PK_FmtDisplay* display) {
    const YNumFormat* f = numFormat(handle);
    YNumState* st = numState(state);
    // A null text is set as the empty text.
    const char* text = request->u.text.text ? request->u.text.text : "";
    NumValue v;
    bool read = readValue(f, text, content->capacity, &v);
    // An unreadable text clears the value; the refresh still runs, but the request returns 0.
    if (!read) v = {};
    formnumStoreValue(st, v);
    // After a new content both cursor and anchor sit at the end.
    setStops(st, endStop(st), endStop(st));
    return formnumRefresh(f, st, content, display) && read;
}

int formnumSetMaximum(const PK_FmtRequest*, const PK_FmtFormat*, void*, PK_FmtContent*, void*,
                      PK_FmtDisplay*) {
    return 1; // the width of the format is the limit
}

int formnumBuildDisplay(const PK_FmtRequest*, const PK_FmtFormat*, void* handle,
                        PK_FmtContent* content, void* state, PK_FmtDisplay* display) {
    return formnumRefresh(numFormat(handle), numState(state), content, display);
}

unsigned contentStop(const YNumFormat* f, const YNumState* st, int position) {
    uint16_t stops[kMaxStops];
    char text[kMaxStops + 8];
    unsigned length = buildContent(f, st, text, stops);
    // -1 and -2 mean the end of the text; other negative positions mean the start.
    if (position < 0) position = position >= -2 ? static_cast<int>(length) : 0;
    unsigned end = endStop(st);
    if (static_cast<unsigned>(position) >= length) return end;
    // A character's stop is clamped to the end, so the padding zeros after it map to the end.
    return stops[position] < end ? stops[position] : end;
}

int formnumSetSelection(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                        PK_FmtContent* content, void* state, PK_FmtDisplay* display) {
    const YNumFormat* f = numFormat(handle);
    YNumState* st = numState(state);
    unsigned a = contentStop(f, st, request->u.positions.first);
    unsigned b = contentStop(f, st, request->u.positions.second);
    // The larger stop becomes the cursor and the smaller one the anchor, whichever order the
    // request gave.
    setStops(st, a > b ? a : b, a < b ? a : b);
    return formnumRefresh(f, st, content, display);
}

void formnumSelectColumns(const YNumFormat* f, YNumState* st, int first, int second) {
    unsigned a = columnStop(f, st, first), b = columnStop(f, st, second);
    setStops(st, a > b ? a : b, a < b ? a : b);
}

int formnumSelectDisplay(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                         PK_FmtContent* content, void* state, PK_FmtDisplay* display) {
    const YNumFormat* f = numFormat(handle);
    YNumState* st = numState(state);
    formnumSelectColumns(f, st, request->u.positions.first, request->u.positions.second);
    return formnumRefresh(f, st, content, display);
}

int formnumCursorKey(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                     PK_FmtContent* content, void* state, PK_FmtDisplay* display) {
    const YNumFormat* f = numFormat(handle);
    YNumState* st = numState(state);
    // `last` is the highest stop the layout has.
    int last = static_cast<int>(YNumStopCount(f, st)) - 1, step = request->u.key.step;
    bool moved = true;
    auto move = [&](unsigned stop) {
        int to = static_cast<int>(stop) + step;
        to = to < 0 ? 0 : to > last ? last : to;
        // Moves are clamped to 0 and `last`; a move that stays in place makes the request fail.
        if (static_cast<unsigned>(to) == stop) moved = false;
        return static_cast<unsigned>(to);
    };
    unsigned cursor = cursorStop(st), anchor = anchorStop(st);
    if (request->u.key.moveCursor) cursor = move(cursor);
    if (request->u.key.moveAnchor) anchor = move(anchor);
    setStops(st, cursor, anchor);
    bool shown = formnumRefresh(f, st, content, display);
    // A key flagged to refuse still moves and refreshes, but returns 0.
    return shown && moved && !request->u.key.refuse;
}

// Step 1 of a modify: a deletion without selection takes the neighbouring digit; another
// range becomes the selection.
void selectRange(const YNumFormat* f, YNumState* st, int first, int second, bool typed) {
    int lo = first < second ? first : second, hi = first < second ? second : first;
    unsigned cursor = cursorStop(st), anchor = anchorStop(st);
    // A deletion with a collapsed selection removes hi - lo stops next to the cursor: backward
    // when the range starts left of the cursor's column, otherwise forward. For example, with the
    // cursor at stop 3 in column 5, the range 4..5 sets the anchor to 2.
    if (!typed && cursor == anchor && hi > lo) {
        int last = static_cast<int>(YNumStopCount(f, st)) - 1, at = static_cast<int>(cursor);
        if (lo < static_cast<int>(displayColumn(f, st, cursor)))
            anchor = static_cast<unsigned>(at - (hi - lo) < 0 ? 0 : at - (hi - lo));
        else
            cursor = static_cast<unsigned>(at + (hi - lo) > last ? last : at + (hi - lo));
        setStops(st, cursor, anchor);
    } else if (static_cast<int>(displayColumn(f, st, anchor)) != lo ||
               static_cast<int>(displayColumn(f, st, cursor)) != hi) {
        formnumSelectColumns(f, st, lo, hi);
    }
}

// Steps 2 to 4: the value after the edit, or false when the format refuses it.
bool edit(const YNumFormat* f, const YNumState* st, const char* typed, unsigned length,
          NumValue* out, unsigned* insertStop) {
    NumValue v = formnumValueOf(st);
    unsigned a = anchorStop(st), c = cursorStop(st);
    // The edit works on the lower stop to the higher one, whichever is the cursor.
    if (a > c) std::swap(a, c);
    bool decimal = a > v.intTyped;
    // A decimal stop sits one past its digit index because of the point's stop.
    auto digitIndex = [&v](unsigned stop) { return stop > v.intTyped ? stop - 1 : stop; };
    unsigned insert = digitIndex(a), removed = digitIndex(c) - insert;
    unsigned removedInt =
        decimal ? 0 : (v.intTyped < digitIndex(c) ? v.intTyped : digitIndex(c)) - insert;
    eraseDigits(v, insert, removed);
    v.intTyped -= removedInt;
    if (removed)
        while (v.count > v.intTyped && v.digits[v.count - 1] == '0') --v.count;
    if (insert > v.count) insert = v.count;
    dropLeadingZeros(v, &insert);
    // before: digits[0, insert); after: the rest. The typed characters go between.
    NumValue after = v;
    // When editing in the fraction, all integer digits lie before the insertion point.
    unsigned beforeInt = decimal ? v.intTyped : insert;
    unsigned afterInt = v.intTyped - beforeInt;
    v.count = insert;
    for (unsigned k = 0; k < length; ++k) {
        char ch = typed[k], d = baseDigit(f, ch);
        // Spaces and tabs in the typed text are skipped.
        if (ch == ' ' || ch == '\t') continue;
        if (d) {
            // The value may not reach kMaxStops digits.
            if (v.count + after.count - insert + 1 >= kMaxStops) return false;
            // Leading integer zeros are not stored.
            if (decimal || d != '0' || beforeInt) {
                v.digits[v.count++] = d;
                if (!decimal) ++beforeInt;
            }
        } else if (ch == '+' || ch == '-') {
            if (!(f->flags & YNUM_Signed)) return false;
            // '-' flips the sign and '+' clears it; an unsigned format refuses both.
            v.negative = ch == '-' ? !v.negative : false;
        } else if (ch == '.' || ch == ',') {
            bool noPoint = (f->flags & YNUM_NoPoint) && !(f->flags & YNUM_TypedPoint);
            // A point is refused when the format has no decimals, when the edit is already in the
            // fraction, or when the format shows no point and the point is not typed.
            if (!f->decimals || decimal || noPoint) return false;
            // A typed point moves the integer digits after the insertion into the part before it.
            // So in "123" with the cursor after "1", typing ".5" gives 123.5.
            std::memcpy(v.digits + v.count, after.digits + insert, afterInt);
            v.count += afterInt, beforeInt += afterInt, insert += afterInt, afterInt = 0;
            decimal = true;
        } else {
            return false;
        }
    }
    unsigned before = v.count;
    std::memcpy(v.digits + v.count, after.digits + insert, after.count - insert);
    v.count += after.count - insert;
    v.intTyped = beforeInt + afterInt;
    unsigned beforeDigits = before;
    dropLeadingZeros(v, &beforeDigits);
    if (!formnumFits(f, v)) return false;
    *out = v;
    *insertStop = decimal ? v.intTyped + 1 + (beforeDigits - v.intTyped) : beforeDigits;
    return true;
}

int formnumModify(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                  PK_FmtContent* content, void* state, PK_FmtDisplay* display) {
    const YNumFormat* f = numFormat(handle);
    YNumState* st = numState(state);
    const char* typed = request->u.modify.text;
    // A null text or a non-positive length types nothing, which makes the request a deletion.
    unsigned length = typed && request->u.modify.length > 0 ? request->u.modify.length : 0;
    selectRange(f, st, request->u.modify.first, request->u.modify.second, length > 0);
    NumValue v;
    unsigned insert;
    // A refused edit collapses the selection onto the cursor and shows the unchanged value.
    if (!edit(f, st, typed, length, &v, &insert)) {
        unsigned cursor = cursorStop(st);
        setStops(st, cursor, cursor);
        formnumRefresh(f, st, content, display);
        return 0;
    }
    formnumStoreValue(st, v);
    setStops(st, insert, insert);
    return formnumRefresh(f, st, content, display);
}

// --- format and state ----------------------------------------------------------------------

void* formnumParse(PK_FmtFormat* format, const char* text, int* errorPos) {
    YNumFormat f{};
    int at = 0;
    if (!YNumParse(text ? text : "", &f, &at)) {
        if (errorPos) *errorPos = at;
        return nullptr;
    }
    void* handle = YMemAlloc(sizeof f);
    if (!handle) {
        allocFailure();
        if (errorPos) *errorPos = 0;
        return nullptr;
    }
    std::memcpy(handle, &f, sizeof f);
    // The content limit is all the digits plus 5 characters.
    format->maxChars = static_cast<int16_t>(f.decimals + f.intDigits + 5);
    return handle;
}

void formnumFreeFormat(void* handle) {
    YMemFree(handle);
}

void* formnumCreateState(const PK_FmtFormat*, void* handle, PK_FmtContent* content) {
    const YNumFormat* f = numFormat(handle);
    // The state, the digit text (digits plus a terminator) and the content text share one zeroed
    // block. For "8.2d" that is 9 digit bytes and 13 content bytes.
    unsigned digits = f->decimals + f->intDigits + 1u, maximum = digits + 4u;
    auto* st = static_cast<YNumState*>(YMemCalloc(sizeof(YNumState) + maximum + digits));
    if (!st) {
        allocFailure();
        return nullptr;
    }
    // The content text lies inside the state's block, so freeState must clear the content's
    // pointer together with the state.
    st->digitText = reinterpret_cast<char*>(st + 1);
    *content = {};
    content->text = st->digitText + digits;
    content->capacity = static_cast<uint16_t>(maximum);
    content->maxChars = static_cast<uint16_t>(maximum);
    return st;
}

void formnumFreeState(void* state, PK_FmtContent* content) {
    YMemFree(state);
    content->text = nullptr;
    content->capacity = content->length = content->cursor = content->anchor = 0;
}

} // namespace

bool YNumParse(const char* text, YNumFormat* fmt, int* errorPos) {
    YNumFormat f{};
    // These defaults hold unless the format text overrides them.
    f.kind = YFORMAT_KIND_SCANF;
    f.groupSep = '\'';
    f.decimalChar = '.';
    f.blank = ' ';
    f.flags = YNUM_NoPoint | YNUM_PointShown;
    bool keepZeros = false, emptyDigitSet = false;
    const char* p = text;
    if (!parseBody(p, &f, &keepZeros, &emptyDigitSet)) {
        *errorPos = static_cast<int>(p - text);
        return false;
    }
    // Without an 'e' option, empty digit places show the blank.
    if (!emptyDigitSet) f.emptyDigit = f.blank;
    // A format that shows no point keeps zeros; otherwise decimal zeros are shown.
    f.flags |= (f.flags & YNUM_NoPoint) ? YNUM_KeepZeros : YNUM_DecimalZeros;
    if (keepZeros) f.flags |= YNUM_KeepZeros | YNUM_DecimalZeros;
    // The display width is the digits, one sign column (leading or trailing), a point column when
    // there are decimals, and the separators. "7'd" gives 7 + 1 + 0 + 2 = 10.
    bool lead = (f.flags & YNUM_Signed) && !(f.flags & YNUM_Trailing);
    bool trail = (f.flags & YNUM_Signed) && (f.flags & YNUM_Trailing);
    f.maxDisplay = static_cast<uint16_t>(f.intDigits + f.decimals + lead + trail +
                                         (f.decimals > 0) + groupSeparators(&f));
    *fmt = f;
    return true;
}

// The scanf kind has no focus handlers; every other request is served.
const YFormatKind YFormatKindScanf = {
    .name = "scanf",
    .prefix = "%",
    .prefixLength = 1,
    .index = YFORMAT_KIND_SCANF,
    .parse = formnumParse,
    .freeFormat = formnumFreeFormat,
    .createState = formnumCreateState,
    .freeState = formnumFreeState,
    .setContent = formnumSetContent,
    .setSelection = formnumSetSelection,
    .setMaximum = formnumSetMaximum,
    .display = formnumBuildDisplay,
    .focusIn = nullptr,
    .focusOut = nullptr,
    .modify = formnumModify,
    .cursorKey = formnumCursorKey,
    .select = formnumSelectDisplay,
};
