// The text a table cell shows: its `.content` made a display text through the cell's format,
// or as it stands, converted to the display code page, in one buffer the module reuses.
#include <cstring>
#include <memory>

#include "file/alloc.h"
#include "object/core/codepage.h"
#include "object/core/text.h"
#include "object/items/tablefield.h"
#include "object/resources/format.h"
#include "wsi/items/itable.h"

namespace {
// The buffer every cell text is left in, and the format's work record.
char* itabletextBuffer = nullptr;
size_t itabletextCapacity = 0;
PK_FmtDisplay itabletextWork{};

struct ItabletextFree {
    void operator()(char* p) const { YMemFree(p); }
};

// Room for a text of `length` bytes with `lines` line feeds: one byte more per line and 5.
bool itabletextRoom(size_t length, size_t lines) {
    const size_t need = length + lines + 5;
    if (need <= itabletextCapacity) return true;
    char* grown = static_cast<char*>(YMemAlloc(need));
    if (!grown) return false;
    YMemFree(itabletextBuffer);
    itabletextBuffer = grown;
    itabletextCapacity = need;
    return true;
}

// The display text of `text` through the cell's format; null when the format made none.
const char* itabletextFormatted(PK_ID format, const char* text) {
    itabletextWork.length = itabletextWork.cursor = itabletextWork.anchor = 0;
    if (itabletextWork.text) itabletextWork.text[0] = '\0';
    if (!YFormatValueText(format, text, 0, &itabletextWork)) return nullptr;
    return itabletextWork.text;
}

// The text in the buffer, converted from code page `from` (0: the internal one).
const char* itabletextKeep(const char* text, int from) {
    const int page = YCodePageActive() ? YCodePageActive() : 2;
    const size_t length = std::strlen(text);
    const auto lines = static_cast<size_t>(YTextCountLines(text, length));
    if (!itabletextRoom(length, lines)) return "";
    if (YTextConvert(text, itabletextBuffer, itabletextCapacity, from, page))
        return itabletextBuffer;
    // A conversion that needs more room than the text had.
    const std::unique_ptr<char, ItabletextFree> whole(YTextConvert(text, nullptr, 0, from, page));
    if (!whole || !itabletextRoom(std::strlen(whole.get()), 0)) return "";
    std::memcpy(itabletextBuffer, whole.get(), std::strlen(whole.get()) + 1);
    return itabletextBuffer;
}
} // namespace

const char* YiTableCellText(void* table, uint16_t row, uint16_t col) {
    YTableStore& store = YTablefieldPartOf(table)->store;
    if (row > store.axis[YI_TROWS].count || col > store.axis[YI_TCOLS].count) return "";
    YTableCursor cursor{};
    YTableLookupCell(&store, row, col, &cursor);
    const char* content = cursor.cell->content ? cursor.cell->content : "";
    if (const PK_ID format = cursor.ext->format)
        if (const char* shown = itabletextFormatted(format, content))
            return itabletextKeep(shown, itabletextWork.codePage);
    return itabletextKeep(content, 0);
}

void YiTableCellTextRelease() {
    YMemFree(itabletextBuffer);
    itabletextBuffer = nullptr;
    itabletextCapacity = 0;
    YMemFree(itabletextWork.text);
    itabletextWork = PK_FmtDisplay{};
}
