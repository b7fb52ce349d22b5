// Value lists: growing, freeing and deep copies of the typed data blocks that clipboard
// data, drag and drop, vectors and contents travel in.
#include <cstring>

#include "file/alloc.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/text.h"

namespace {
// Whether an entry owns its data block.
bool owns(const YValueList& e) {
    // Only these entries are freed by YValueListFree: an ID entry keeps the ID itself in the data
    // field, and an entry of size 0 or with null data is skipped.
    return e.type != YVL_ID && e.size != 0 && e.data != nullptr;
}
bool isText(int32_t type) {
    return type == YVL_TEXT || type == YVL_FILES;
}

// A copy of one entry's data into `to`; false when memory runs out.
bool copyData(const YValueList& from, YValueList* to) {
    *to = from;
    // The struct copy above already carries the ID, so no block is made for it.
    if (from.type == YVL_ID) return true;
    if (isText(from.type)) {
        // A text is copied up to its NUL, while the size field stays the one copied from the
        // source entry.
        to->data = YMemStrdup(static_cast<const char*>(from.data));
        return to->data != nullptr;
    }
    to->data = YMemAlloc(static_cast<size_t>(from.size));
    if (!to->data) return false;
    std::memcpy(to->data, from.data, static_cast<size_t>(from.size));
    return true;
}

// Entries that carry something: an ID, a text, or a block of bytes.
bool hasData(const YValueList& e) {
    // An ID entry counts even when the ID is 0; a byte block needs a positive size, so copyData
    // never allocates 0 bytes.
    if (e.type == YVL_ID) return true;
    if (isText(e.type)) return e.data != nullptr;
    return e.data != nullptr && e.size > 0;
}
} // namespace

YValueList* YValueListGrow(YValueList** list, int16_t* count) {
    // A null list counts as empty whatever *count says. Example: two entries and their terminator
    // (count 3) grow to 4: the new entry goes to index 2, where the old terminator was, and the
    // terminator moves to index 3; a null list becomes the new entry plus a terminator.
    int16_t n = *list ? *count : 0;
    if (n >= INT16_MAX) return nullptr;
    int16_t grown = n ? static_cast<int16_t>(n + 1) : 2;
    if (!YMemResize(list, static_cast<size_t>(grown) * sizeof(YValueList))) return nullptr;
    YValueList* added = &(*list)[grown - 2];
    *added = YValueList{0, 0, nullptr};
    (*list)[grown - 1] = YValueList{0, YVL_END, nullptr};
    *count = grown;
    return added;
}

int YValueListAppend(YValueList** list, int32_t size, int32_t type, char* data) {
    // The count includes the terminator, as YValueListGrow expects; a null list gives 0.
    int16_t count = 0;
    for (const YValueList* e = *list; e; ++e) {
        ++count;
        if (e->type == YVL_END) break;
    }
    YValueList* added = YValueListGrow(list, &count);
    if (!added) {
        YMemFree(data);
        return 0;
    }
    *added = YValueList{size, type, data};
    return 1;
}

void YValueListFree(YValueList* list) {
    if (!list) return;
    for (YValueList* e = list; e->type != YVL_END; ++e)
        if (owns(*e)) YMemFree(e->data);
    YMemFree(list);
}

YValueList* YValueListCopy(const YValueList* list) {
    if (!list) return nullptr;
    size_t n = 0;
    // A first pass counts the kept entries, so one zeroed block holds them and the terminator.
    for (const YValueList* e = list; e->type != YVL_END; ++e)
        if (hasData(*e)) ++n;
    auto* copy = static_cast<YValueList*>(YMemCalloc((n + 1) * sizeof(YValueList)));
    if (!copy) return nullptr;
    size_t k = 0;
    for (const YValueList* e = list; e->type != YVL_END; ++e) {
        if (!hasData(*e)) continue;
        // Ending the copy at k lets YValueListFree release exactly the entries copied so far.
        if (!copyData(*e, &copy[k])) {
            copy[k] = YValueList{0, YVL_END, nullptr};
            YValueListFree(copy);
            return nullptr;
        }
        ++k;
    }
    copy[k] = YValueList{0, YVL_END, nullptr};
    return copy;
}

int YValueListConvertTexts(YExchange* exchange, int from, int to) {
    if (from == to || !exchange) return 1;
    for (YValueList* e = exchange->list; e && e->type != YVL_END; ++e) {
        if (!isText(e->type) || !e->data) continue;
        // A null buffer with capacity 0 makes the conversion allocate the new string, which the
        // entry then owns.
        char* converted = YTextConvert(static_cast<const char*>(e->data), nullptr, 0, from, to);
        if (!converted) return 0;
        YMemFree(e->data);
        e->data = converted;
        e->size = static_cast<int32_t>(std::strlen(converted) + 1);
    }
    return 1;
}
