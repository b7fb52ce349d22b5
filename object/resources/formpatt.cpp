// The pattern format kind: text edited against a character pattern such as "(999) 999-9999".
// The letters X, A, U, C, H, N and 9 are input positions, punctuation characters and blanks
// are literals shown before the position that follows them. The parsed pattern is one block:
// a header, one record per input position plus one for the trailing literals, the literals.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/resources/formkind.h"

namespace {
constexpr const char* kModule = "object/formpatt";

// Character classes an input position accepts, combined as bits; kUpper does not widen what is
// accepted but makes accept() store a lowercase letter as its uppercase form.
enum : uint8_t {
    kAny = 1,
    kLetter = 2,
    kDigit = 4,
    kHex = 8,
    kUpper = 16,
};

// One record per input position, plus a final record that holds only the literals after the last
// position; its column is then the pattern length.
struct Position {
    uint8_t classes;
    uint8_t literals; // shown before this position
    uint16_t offset;  // of the first of them in the literal buffer
    uint16_t column;  // display column of this position
};

// Header of the single parsed block; the Position records follow it directly and the literal
// characters follow them, so one YMemFree releases everything.
struct FormpattPattern {
    uint8_t kind; // the kind index, first byte of every handle
    uint16_t patternLength;
    const char* literals;
    uint16_t count; // positions + 1
    Position* positions() { return reinterpret_cast<Position*>(this + 1); }
    uint16_t inputs() const { return static_cast<uint16_t>(count - 1); }
};
// positions() places the records right after the header, so their alignment must not exceed the
// header's.
static_assert(alignof(Position) <= alignof(FormpattPattern));

// Pattern letters that make input positions; any other character returns 0 and is treated as a
// literal or rejected. Both N and 9 mean a digit.
uint8_t classesOf(char letter) {
    switch (letter) {
    case 'X': return kAny;
    case 'A': return kLetter;
    case 'U': return kLetter | kUpper;
    case 'C': return kLetter | kDigit | kUpper;
    case 'H': return kDigit | kHex | kUpper;
    case 'N':
    case '9': return kDigit;
    default: return 0;
    }
}

bool isLiteral(char c) {
    const auto u = static_cast<unsigned char>(c);
    // OR-ing 0x20 folds ASCII uppercase onto lowercase so one range test covers both cases.
    const bool alnum = (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    // Space, tab and printable ASCII punctuation are literals; letters and digits other than the
    // class letters and 9 are neither, so measure() rejects them.
    return c == ' ' || c == '\t' || (u > 0x20 && u < 0x7F && !alnum);
}

// The character as stored at a position of these classes, or 0 when it is not accepted.
char accept(uint8_t classes, char c) {
    const auto u = static_cast<unsigned char>(c);
    const bool digit = u >= '0' && u <= '9';
    const bool lower = u >= 'a' && u <= 'z', upper = u >= 'A' && u <= 'Z';
    // Letters a to f in either case; H also has kDigit, so it accepts 0-9 and A-F, and kUpper
    // stores a lowercase hex letter in uppercase.
    const bool hex = (u | 0x20) >= 'a' && (u | 0x20) <= 'f';
    // kAny takes any character except NUL, punctuation included.
    const bool ok = (c && (classes & kAny)) || ((classes & kLetter) && (lower || upper)) ||
                    ((classes & kDigit) && digit) || ((classes & kHex) && hex);
    if (!ok) return 0;
    return (classes & kUpper) && lower ? static_cast<char>(u - 0x20) : c;
}

FormpattPattern* patternOf(void* handle) {
    return static_cast<FormpattPattern*>(handle);
}

// --- parse ------------------------------------------------------------------------------

// Counts positions and literals; -1, or the offset of the first character that cannot be in
// a pattern (also the 256th literal in a row before one position).
int measure(const char* text, size_t size, unsigned* inputs, unsigned* literals) {
    // Literals in a row before one position; capped because Position::literals is a uint8_t.
    unsigned run = 0;
    for (size_t i = 0; i < size; ++i) {
        if (classesOf(text[i])) {
            ++*inputs;
            run = 0;
        } else if (isLiteral(text[i]) && run < 255) {
            ++*literals;
            ++run;
        } else {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void* formpattParse(PK_FmtFormat* format, const char* text, int* errorPos) {
    const size_t size = std::strlen(text);
    unsigned inputs = 0, literals = 0;
    // Texts longer than 0xFFFE fail with the error at 0xFFFE, which keeps lengths and columns
    // within uint16_t.
    const int bad = size > 0xFFFE ? 0xFFFE : measure(text, size, &inputs, &literals);
    if (bad >= 0) {
        if (errorPos) *errorPos = bad;
        return nullptr;
    }
    // The block is zeroed, so every record starts with no literals and column 0, and the extra
    // byte after the literals stays 0.
    const size_t records = inputs + 1;
    auto* p = static_cast<FormpattPattern*>(
        YMemCalloc(sizeof(FormpattPattern) + records * sizeof(Position) + literals + 1));
    if (!p) return nullptr;
    p->kind = YFORMAT_KIND_PATTERN;
    p->patternLength = static_cast<uint16_t>(size);
    p->count = static_cast<uint16_t>(records);
    char* buffer = reinterpret_cast<char*>(p->positions() + records);
    p->literals = buffer;
    Position* r = p->positions();
    uint16_t stored = 0;
    for (size_t i = 0; i < size; ++i) {
        // An input position's column is its offset in the pattern. The next record's column is
        // preset to the following offset and then grows by one for each literal before it. For
        // "(999) 999-9999", position 0 ends with column 1 after "(", position 3 with column 6
        // after ") ", and the final record with column 14.
        if (uint8_t classes = classesOf(text[i])) {
            r->classes = classes;
            r->column = static_cast<uint16_t>(i);
            ++r;
            r->column = static_cast<uint16_t>(i + 1);
            continue;
        }
        // The literals of one record are stored in a row, so the first one fixes the offset.
        if (!r->literals) r->offset = stored;
        ++r->literals;
        ++r->column;
        buffer[stored++] = text[i];
    }
    // The content can never hold more characters than there are input positions.
    format->maxChars = static_cast<int16_t>(std::min<unsigned>(inputs, 0x7FFF));
    return p;
}

void formpattFreeFormat(void* handle) {
    YMemFree(handle);
}

// --- state ------------------------------------------------------------------------------

uint8_t formpattGState; // the address is the state of every user

void formpattFreeState(void*, PK_FmtContent* content) {
    YFormatTextFree(content);
}

void* formpattCreateState(const PK_FmtFormat*, void* handle, PK_FmtContent* content) {
    // Any text left from an earlier state is released before the content is grown again.
    formpattFreeState(nullptr, content);
    const FormpattPattern* p = patternOf(handle);
    // Room for one character per input position plus the terminating NUL.
    if (!YFormatGrowContent(content, p->count)) {
        YReport('E', "Format memory allocation failure");
        return nullptr;
    }
    content->text[0] = 0;
    content->maxChars = p->inputs();
    // One shared byte serves every user; all the per-user data lives in the content.
    return &formpattGState;
}

// --- matching and display -----------------------------------------------------------------

// Matches `input` against the positions from `start` on into `out` (room for `room`
// characters): accepted characters are stored, literals of the pattern are passed over,
// characters after the last position are ignored. The count stored, or -1.
int match(FormpattPattern* p, unsigned start, const char* input, size_t size, char* out,
          unsigned room) {
    // at is the next input position to fill; literal counts the literals of that position already
    // matched.
    unsigned at = start, literal = 0, stored = 0;
    for (size_t i = 0; i < size && input[i]; ++i) {
        // Past the last input position, the final record supplies the literals that may still
        // follow.
        const Position& r = p->positions()[std::min<unsigned>(at, p->inputs())];
        if (at < p->inputs()) {
            // An accepted character comes before any expected literal, so literals can be left
            // out: "5551234567" matches "(999) 999-9999" as ten digits. Literals that are given
            // must come in order from the first one, so "555 123" fails at the space where ")" is
            // expected.
            if (char c = accept(r.classes, input[i])) {
                // Characters already written to out stay there, but the caller only sees -1.
                if (stored >= room) return -1;
                out[stored++] = c;
                ++at;
                literal = 0;
                continue;
            }
        }
        if (literal < r.literals) {
            if (p->literals[r.offset + literal] != input[i]) return -1;
            ++literal;
        } else if (at < p->inputs()) {
            return -1;
        }
    }
    return static_cast<int>(stored);
}

uint16_t columnOf(FormpattPattern* p, uint16_t position) {
    Y_ASSERT(position < p->count, kModule);
    return p->positions()[position].column;
}

void formpattSetDisplayPositions(FormpattPattern* p, const PK_FmtContent* content,
                                 PK_FmtDisplay* display) {
    display->cursor = columnOf(p, content->cursor);
    display->anchor = columnOf(p, content->anchor);
}

int formpattBuildDisplay(FormpattPattern* p, const PK_FmtContent* content, PK_FmtDisplay* display) {
    // The display never exceeds the pattern, plus one byte for the NUL.
    if (!YFormatGrowDisplay(display, p->patternLength + 1u)) return 0;
    const uint16_t n = YFormatTextLength(content);
    Y_ASSERT(n < p->count, kModule);
    unsigned written = 0;
    // Shows the literals before every filled position and the ones before the first empty
    // position. For content "555" in "(999) 999-9999" this gives "(555) ", so the cursor at
    // position 3 maps to column 6.
    for (uint16_t k = 0; k <= n; ++k) {
        const Position& r = p->positions()[k];
        std::memcpy(display->text + written, p->literals + r.offset, r.literals);
        written += r.literals;
        if (k < n) display->text[written++] = content->text[k];
    }
    Y_ASSERT(written <= p->patternLength, kModule);
    display->text[written] = 0;
    display->length = static_cast<uint16_t>(written);
    Y_ASSERT(std::strlen(display->text) == written, kModule);
    formpattSetDisplayPositions(p, content, display);
    return 1;
}

int formpattRebuild(FormpattPattern* p, const PK_FmtContent* content, PK_FmtDisplay* display) {
    return display ? formpattBuildDisplay(p, content, display) : 1;
}

int display(const PK_FmtRequest*, const PK_FmtFormat*, void* handle, PK_FmtContent* content, void*,
            PK_FmtDisplay* display) {
    return formpattBuildDisplay(patternOf(handle), content, display);
}

// --- requests -----------------------------------------------------------------------------

void formpattCut(PK_FmtContent* content, uint16_t count) {
    // Only shortens; the cursor and anchor are pulled back to the new end.
    if (count >= YFormatTextLength(content)) return;
    content->length = count;
    content->text[count] = 0;
    content->cursor = std::min(content->cursor, count);
    content->anchor = std::min(content->anchor, count);
}

int formpattSetContent(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                       PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    FormpattPattern* p = patternOf(handle);
    const char* text = request->u.text.text ? request->u.text.text : "";
    const int stored = match(p, 0, text, std::strlen(text), content->text, p->inputs());
    // A text that does not match leaves the content empty, not partly filled, and the request
    // returns 0.
    content->length = static_cast<uint16_t>(std::max(stored, 0));
    content->text[content->length] = 0;
    content->cursor = content->anchor = content->length;
    // A maximum of 0 means no input positions, so there is nothing to cut.
    if (content->maxChars) formpattCut(content, content->maxChars);
    if (stored < 0) {
        formpattRebuild(p, content, display);
        return 0;
    }
    return formpattRebuild(p, content, display);
}

int formpattSetMaximum(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                       PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    FormpattPattern* p = patternOf(handle);
    const int chars = request->u.maximum.chars;
    // Zero, negative or too-large values fall back to the number of input positions.
    content->maxChars =
        chars <= 0 || chars > p->inputs() ? p->inputs() : static_cast<uint16_t>(chars);
    formpattCut(content, content->maxChars);
    return formpattRebuild(p, content, display);
}

int formpattSetSelection(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                         PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    const uint16_t a = YFormatTextClamp(request->u.positions.first, YFormatTextLength(content));
    const uint16_t b = YFormatTextClamp(request->u.positions.second, YFormatTextLength(content));
    // Keeps anchor <= cursor, which formpattReplace relies on when it computes the selected
    // length.
    content->anchor = std::min(a, b);
    content->cursor = std::max(a, b);
    if (display) formpattSetDisplayPositions(patternOf(handle), content, display);
    return 1;
}

int formpattCursorKey(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                      PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    const bool all = YFormatTextKeys(request, content, display);
    formpattSetDisplayPositions(patternOf(handle), content, display);
    return all && !request->u.key.refuse;
}

// The content position a display column belongs to, walking from `from`: a column on a
// literal belongs to the input position after it.
uint16_t positionAt(FormpattPattern* p, uint16_t from, int column, uint16_t length) {
    uint16_t k = std::min(from, length);
    while (k > 0 && column < p->positions()[k].column - p->positions()[k].literals) --k;
    while (k < length && column > p->positions()[k].column) ++k;
    return k;
}

// Selects a display range; false when an end lies beyond the display text.
bool formpattSelectColumns(FormpattPattern* p, int first, int second, PK_FmtContent* content,
                           PK_FmtDisplay* display) {
    // A negative column stands for the end of the display text.
    if (first < 0) first = display->length;
    if (second < 0) second = display->length;
    const int low = std::min(first, second), high = std::max(first, second);
    if (high > display->length) return false;
    const uint16_t n = YFormatTextLength(content);
    // The higher column becomes the cursor and the lower one the anchor, each walked from its
    // current position.
    const uint16_t cursor = positionAt(p, content->cursor, high, n);
    const uint16_t anchor = positionAt(p, content->anchor, low, n);
    content->cursor = std::max(cursor, anchor);
    content->anchor = std::min(cursor, anchor);
    formpattSetDisplayPositions(p, content, display);
    return true;
}

int formpattSelect(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                   PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    return formpattSelectColumns(patternOf(handle), request->u.positions.first,
                                 request->u.positions.second, content, display);
}

// Whether `count` characters fit the classes of the positions from `at` on.
bool formpattFits(FormpattPattern* p, unsigned at, const char* text, size_t count) {
    // Characters shifted past the last input position cannot fit.
    if (at + count > p->inputs()) return false;
    for (size_t i = 0; i < count; ++i)
        if (!accept(p->positions()[at + i].classes, text[i])) return false;
    return true;
}

// Replaces the selection by `count` characters (already matched or checked one by one).
int formpattReplace(FormpattPattern* p, const char* typed, size_t count, PK_FmtContent* content,
                    PK_FmtDisplay* display) {
    const uint16_t anchor = content->anchor, cursor = content->cursor,
                   n = YFormatTextLength(content);
    // With anchor <= cursor, selected is the count being replaced and rest the count after the
    // selection that moves.
    const size_t selected = cursor - anchor, rest = n - cursor;
    const size_t now = n + count - selected;
    // The content must also keep a byte for the NUL.
    if (now > content->maxChars || now >= content->capacity)
        return YFormatTextRefuse(content, display);
    if (!formpattFits(p, anchor, typed, count)) return YFormatTextRefuse(content, display);
    // Moving the rest to new positions can put a character under classes that refuse it, e.g. a
    // letter into a digit place. Such an edit is refused as a whole before anything changes.
    if (!formpattFits(p, anchor + count, content->text + cursor, rest))
        return YFormatTextRefuse(content, display);
    std::memmove(content->text + anchor + count, content->text + cursor, rest);
    // accept() converts again, so a lowercase letter at an uppercase position is stored in
    // uppercase.
    for (size_t i = 0; i < count; ++i)
        content->text[anchor + i] = accept(p->positions()[anchor + i].classes, typed[i]);
    content->length = static_cast<uint16_t>(now);
    content->text[now] = 0;
    content->cursor = content->anchor = static_cast<uint16_t>(anchor + count);
    return formpattBuildDisplay(p, content, display);
}

int formpattModify(const PK_FmtRequest* request, const PK_FmtFormat*, void* handle,
                   PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    FormpattPattern* p = patternOf(handle);
    const auto& m = request->u.modify;
    if (!formpattSelectColumns(p, m.first, m.second, content, display))
        return YFormatTextRefuse(content, display);
    const char* typed = m.text ? m.text : "";
    // A null text or a length of 0 or less means nothing is inserted.
    size_t count = m.length > 0 ? strnlen(typed, static_cast<size_t>(m.length)) : 0;
    // Several characters go through match() from the anchor, so literals in them are checked and
    // dropped. A paste that stores nothing, or fails, is refused.
    if (count > 1) { // a paste: literals dropped, letters converted
        char* scratch = static_cast<char*>(YMemAlloc(p->count));
        if (!scratch) {
            Y_RAISE(YE_AllocFail, 0);
            return YFormatTextRefuse(content, display);
        }
        const int stored = match(p, content->anchor, typed, count, scratch, p->inputs());
        int ok = stored > 0
                     ? formpattReplace(p, scratch, static_cast<size_t>(stored), content, display)
                     : YFormatTextRefuse(content, display);
        YMemFree(scratch);
        return ok;
    }
    // An empty selection with nothing typed happens when the selected columns map to one position.
    // If the columns are one apart, the selection is widened one position left. With "(555) 1",
    // deleting the space at column 5 gives anchor and cursor 3, and the last "5" is removed.
    if (!count && content->anchor == content->cursor) {
        // Backspace over a literal: the input character before it goes.
        if (std::abs(m.first - m.second) != 1 || !content->anchor) return 1;
        --content->anchor;
    }
    return formpattReplace(p, typed, count, content, display);
}
} // namespace

// The operations this format kind provides, selected by the "=" prefix.
const YFormatKind YFormatKindPattern = {
    .name = "pattern",
    .prefix = "=",
    .prefixLength = 1,
    .index = YFORMAT_KIND_PATTERN,
    .parse = formpattParse,
    .freeFormat = formpattFreeFormat,
    .createState = formpattCreateState,
    .freeState = formpattFreeState,
    .setContent = formpattSetContent,
    .setSelection = formpattSetSelection,
    .setMaximum = formpattSetMaximum,
    .display = display,
    .modify = formpattModify,
    .cursorKey = formpattCursorKey,
    .select = formpattSelect,
};
