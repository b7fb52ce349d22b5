// The standard format kind: free text up to an optional maximum. The handle is static, the
// state a marker; the working data live in the user's content record, and the display is a
// copy of the content text with the same positions.
#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/resources/formkind.h"

namespace {
constexpr const char* kModule = "object/formstd";

// The one handle all standard formats share; its byte is the slot number that the format procedure
// reads back to find this kind.
uint8_t gHandle = YFORMAT_KIND_STANDARD;
uint8_t formstdGState; // the address is the state of every user

void* formstdParse(PK_FmtFormat* format, const char*, int*) {
    // The format text is ignored; a maximum of 0 means no limit.
    format->maxChars = 0;
    return &gHandle;
}

// The handle is static, so there is nothing to free.
void formstdFreeFormat(void*) {}

void formstdFreeState(void*, PK_FmtContent* content) {
    // The state holds nothing, so releasing it means releasing the content text.
    YFormatTextFree(content);
}

void* formstdCreateState(const PK_FmtFormat* format, void*, PK_FmtContent* content) {
    // Any text from an earlier state is dropped, and the format's maximum is copied into the
    // content, a negative one becoming 0.
    formstdFreeState(nullptr, content);
    content->maxChars = format->maxChars > 0 ? static_cast<uint16_t>(format->maxChars) : 0;
    return &formstdGState;
}

void formstdSetDisplayPositions(const PK_FmtContent* content, PK_FmtDisplay* display) {
    display->cursor = content->cursor;
    display->anchor = content->anchor;
}

int formstdBuildDisplay(const PK_FmtRequest*, const PK_FmtFormat*, void*, PK_FmtContent* content,
                        void*, PK_FmtDisplay* display) {
    // Room is the maximum, or the current length when there is none, plus one for the terminator;
    // e.g. maximum 5 and text "abc" give room 6 and 3 shown characters.
    const unsigned room = (content->maxChars ? content->maxChars : YFormatTextLength(content)) + 1u;
    if (!YFormatGrowDisplay(display, room)) return 0;
    const uint16_t shown =
        std::min<uint16_t>(YFormatTextLength(content), static_cast<uint16_t>(room - 1));
    if (shown) std::memcpy(display->text, content->text, shown);
    display->text[shown] = 0;
    display->length = shown;
    formstdSetDisplayPositions(content, display);
    Y_ASSERT(std::strlen(display->text) == display->length, kModule);
    return 1;
}

int formstdRebuild(PK_FmtContent* content, PK_FmtDisplay* display) {
    // Without a display the content change alone counts as success.
    return display ? formstdBuildDisplay(nullptr, nullptr, nullptr, content, nullptr, display) : 1;
}

// Keeps the first `count` characters of `text` (null: none). A buffer that cannot grow fails
// the request and leaves the content as it was.
int formstdStore(PK_FmtContent* content, const char* text, size_t count) {
    // Capping at 0xFFFE keeps count plus the terminator within 16 bits.
    if (count > 0xFFFE) return Y_RAISE(YE_BadValue, 0);
    if (!YFormatGrowContent(content, static_cast<unsigned>(count) + 1)) return 0;
    if (count) std::memcpy(content->text, text, count);
    content->text[count] = 0;
    content->length = static_cast<uint16_t>(count);
    // Stored text leaves the cursor and anchor together at its end.
    content->cursor = content->anchor = content->length;
    return 1;
}

int formstdSetContent(const PK_FmtRequest* request, const PK_FmtFormat*, void*,
                      PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    const char* text = request->u.text.text ? request->u.text.text : "";
    size_t count = std::strlen(text);
    // Text over the maximum is cut: maximum 4 and "abcdef" store "abcd".
    if (content->maxChars && count > content->maxChars) count = content->maxChars;
    if (!formstdStore(content, text, count)) return 0;
    return formstdRebuild(content, display);
}

int formstdSetMaximum(const PK_FmtRequest* request, const PK_FmtFormat* format, void*,
                      PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    int chars = request->u.maximum.chars;
    // Zero or negative asks for the format's own maximum, which this kind's parse sets to 0, no
    // limit.
    if (chars <= 0) chars = std::max<int>(format->maxChars, 0);
    content->maxChars = static_cast<uint16_t>(chars);
    // A maximum below the length cuts the text and pulls cursor and anchor back; e.g. "hello" with
    // 3 becomes "hel" and a cursor at 5 moves to 3.
    if (chars && chars < YFormatTextLength(content)) {
        content->length = static_cast<uint16_t>(chars);
        content->text[chars] = 0;
        content->cursor = std::min(content->cursor, content->length);
        content->anchor = std::min(content->anchor, content->length);
    }
    return formstdRebuild(content, display);
}

int formstdSelect(int first, int second, PK_FmtContent* content, PK_FmtDisplay* display) {
    // Both ends are clamped to the text and then ordered, so the anchor never lies after the
    // cursor whatever order the caller gives.
    const uint16_t a = YFormatTextClamp(first, YFormatTextLength(content));
    const uint16_t b = YFormatTextClamp(second, YFormatTextLength(content));
    content->anchor = std::min(a, b);
    content->cursor = std::max(a, b);
    if (display) formstdSetDisplayPositions(content, display);
    return 1;
}

int formstdSetSelection(const PK_FmtRequest* request, const PK_FmtFormat*, void*,
                        PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    return formstdSelect(request->u.positions.first, request->u.positions.second, content, display);
}

int formstdSelectDisplay(const PK_FmtRequest* request, const PK_FmtFormat*, void*,
                         PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    return formstdSelect(request->u.positions.first, request->u.positions.second, content, display);
}

int formstdCursorKey(const PK_FmtRequest* request, const PK_FmtFormat*, void*,
                     PK_FmtContent* content, void*, PK_FmtDisplay* display) {
    const bool all = YFormatTextKeys(request, content, display);
    // Display positions are updated even when YFormatTextKeys does not handle every key or the
    // request marks the key refused; either case fails the request.
    formstdSetDisplayPositions(content, display);
    return all && !request->u.key.refuse;
}

int formstdModify(const PK_FmtRequest* request, const PK_FmtFormat*, void*, PK_FmtContent* content,
                  void*, PK_FmtDisplay* display) {
    const auto& m = request->u.modify;
    // The range first..second is selected and then replaced; typed characters stop at length or at
    // a null, whichever comes first.
    formstdSelect(m.first, m.second, content, display);
    const char* typed = m.text ? m.text : "";
    const size_t count = m.length > 0 ? strnlen(typed, static_cast<size_t>(m.length)) : 0;
    const uint16_t anchor = content->anchor, cursor = content->cursor,
                   old = YFormatTextLength(content);
    const size_t selected = cursor - anchor;
    // No typed text and no selection succeed without touching the text or rebuilding the display.
    if (!count && !selected) return 1;
    const size_t now = old + count - selected;
    // A result over the maximum or over 0xFFFE is refused before the buffer changes.
    if ((content->maxChars && now > content->maxChars) || now > 0xFFFE)
        return YFormatTextRefuse(content, display);
    if (!YFormatGrowContent(content, static_cast<unsigned>(now) + 1))
        return YFormatTextRefuse(content, display);
    // The tail after the selection moves into place before the typed text is copied; e.g. "abcdef"
    // with first 1, second 3 and "XY" gives "aXYdef" with the cursor at 3.
    std::memmove(content->text + anchor + count, content->text + cursor, old - cursor);
    if (count) std::memcpy(content->text + anchor, typed, count);
    content->length = static_cast<uint16_t>(now);
    content->text[now] = 0;
    // The cursor lands right after the inserted text with nothing selected.
    content->cursor = content->anchor = static_cast<uint16_t>(anchor + count);
    return formstdBuildDisplay(nullptr, nullptr, nullptr, content, nullptr, display);
}
} // namespace

const YFormatKind YFormatKindStandard = {
    .name = "standard",
    .prefix = "",
    .prefixLength = 0,
    .index = YFORMAT_KIND_STANDARD,
    .parse = formstdParse,
    .freeFormat = formstdFreeFormat,
    .createState = formstdCreateState,
    .freeState = formstdFreeState,
    .setContent = formstdSetContent,
    .setSelection = formstdSetSelection,
    .setMaximum = formstdSetMaximum,
    .display = formstdBuildDisplay,
    .modify = formstdModify,
    .cursorKey = formstdCursorKey,
    .select = formstdSelectDisplay,
};
