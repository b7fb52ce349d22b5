// The text buffers of the format records: the kinds grow the content and display texts of
// their users, who free them; and what the text kinds do alike to a content record.
#include <algorithm>

#include "file/alloc.h"
#include "object/resources/formkind.h"

namespace {
// One cursor-key move; false when the position stays.
bool formbufStep(uint16_t* position, int by, const PK_FmtContent* content,
                 const PK_FmtDisplay* display) {
    int to = *position;
    if (by > 0) {
        to = std::min<int>(to + by, YFormatTextLength(content));
        // In overwrite mode a forward move never lands on the maximum, so the cursor stays on the
        // last character of a full text. For example, with maxChars 5, length 5, cursor 4 and step
        // +1, `to` becomes 5 and is pulled back to 4, so the move reports false.
        if ((display->flags & PKFMT_Overwrite) && to && to == content->maxChars) --to;
    } else if (by < 0) {
        to = std::max(to + by, 0);
    }
    const bool moved = to != *position;
    *position = static_cast<uint16_t>(to);
    return moved;
}

bool formbufGrow(char** text, uint16_t* current, unsigned capacity) {
    // A buffer is never shrunk: a capacity already reached succeeds without touching the text.
    if (capacity <= *current) return true;
    // The capacity is kept in 16 bits, so 0x10000 and above are refused before any resize is
    // tried.
    if (capacity > 0xFFFF) return false;
    // When the resize fails, the recorded capacity is left as it was.
    if (!YMemResize(text, capacity)) return false;
    *current = static_cast<uint16_t>(capacity);
    return true;
}
} // namespace

bool YFormatGrowContent(PK_FmtContent* content, unsigned capacity) {
    return formbufGrow(&content->text, &content->capacity, capacity);
}

bool YFormatGrowDisplay(PK_FmtDisplay* display, unsigned capacity) {
    return formbufGrow(&display->text, &display->capacity, capacity);
}

void YFormatDisplayFree(PK_FmtDisplay* display) {
    display->text = static_cast<char*>(YMemFree(display->text));
    display->length = display->capacity = display->cursor = display->anchor = 0;
}

uint16_t YFormatTextLength(const PK_FmtContent* content) {
    // A record with a null text counts as empty, whatever its length field holds.
    return content->text ? content->length : 0;
}

uint16_t YFormatTextClamp(int position, uint16_t length) {
    return position < 0 || position > length ? length : static_cast<uint16_t>(position);
}

void YFormatTextFree(PK_FmtContent* content) {
    content->text = static_cast<char*>(YMemFree(content->text));
    content->capacity = content->length = content->cursor = content->anchor = 0;
}

bool YFormatTextKeys(const PK_FmtRequest* request, PK_FmtContent* content,
                     const PK_FmtDisplay* display) {
    const auto& key = request->u.key;
    bool all = true;
    // The step is evaluated before `&& all`, so the anchor still moves when the cursor could not;
    // the result is false if either asked-for move stayed put.
    if (key.moveCursor) all = formbufStep(&content->cursor, key.step, content, display) && all;
    if (key.moveAnchor) all = formbufStep(&content->anchor, key.step, content, display) && all;
    return all;
}

int YFormatTextRefuse(PK_FmtContent* content, PK_FmtDisplay* display) {
    // Collapsing the selection onto the cursor in both records keeps them in agreement after a
    // refusal.
    content->anchor = content->cursor;
    display->anchor = display->cursor;
    return 0;
}
