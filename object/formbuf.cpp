// The text buffers of the format records: the kinds grow the content and display texts of
// their users, who free them.
#include "file/alloc.h"
#include "object/formkind.h"

namespace {
bool grow(char** text, uint16_t* current, unsigned capacity) {
    if (capacity <= *current) return true;
    if (capacity > 0xFFFF) return false;
    if (!YMemResize(text, capacity)) return false;
    *current = static_cast<uint16_t>(capacity);
    return true;
}
} // namespace

bool YFormatGrowContent(PK_FmtContent* content, unsigned capacity) {
    return grow(&content->text, &content->capacity, capacity);
}

bool YFormatGrowDisplay(PK_FmtDisplay* display, unsigned capacity) {
    return grow(&display->text, &display->capacity, capacity);
}

void YFormatDisplayFree(PK_FmtDisplay* display) {
    display->text = static_cast<char*>(YMemFree(display->text));
    display->length = display->capacity = display->cursor = display->anchor = 0;
}
