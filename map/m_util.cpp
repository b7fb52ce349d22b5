// The mapping layer's core: the request path parser, the name and class caches (most
// recently used first, a fixed array of 100 each), the started dialogs with the current
// one, the deferred screen update and the reusable temporary buffer.
#include "map/m_util.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_error.h"
#include "map/m_popup.h"
#include "map/m_set.h"
#include "map/map.h"

map_layer g_map;

namespace {
constexpr const char* kModule = "map/m_util";

// Holds the uppercased copy that path_parse writes, including its terminator at index length.
// map_path_buffer hands out this same array, so each later parse overwrites what an earlier caller
// holds.
char g_path[kMapPathSize];

struct NameEntry {
    std::string key; // the parsed path
    PK_ID object = 0;
    PK_ID dialog = 0; // current when the entry was made
};
// Entries 0 to g_nameCount-1 are live, with the most recently used at index 0.
std::array<NameEntry, kMapCacheSize> g_names;
int g_nameCount = 0;

struct ClassEntry {
    PK_ID object = 0;
    uint16_t code = 0;
};
std::array<ClassEntry, kMapCacheSize> g_classes;
int g_classCount = 0;

// A single heap block that pk_alloc_tmp reuses or replaces, so a pointer from pk_tmp_string is
// valid only until the next allocation.
void* g_tmp = nullptr;
size_t g_tmpSize = 0;

// Moves entry i of a most-recently-used array to the front.
template <typename Array>
void toFront(Array& entries, int i) {
    // Rotating the range [0, i+1) moves entry i to the front and shifts the entries before it down
    // by one: A B C D with i=2 becomes C A B D.
    std::rotate(entries.begin(), entries.begin() + i, entries.begin() + i + 1);
}

// Removes entry i, closing the gap.
template <typename Array>
void dropEntry(Array& entries, int& count, int i) {
    // Entry i is rotated to the last live place, then cleared and counted out: A B C D with i=1
    // becomes A C D, and the cleared B sits at index 3.
    std::rotate(entries.begin() + i, entries.begin() + i + 1, entries.begin() + count);
    entries[--count] = {};
}

// Whether a cached object still answers to the path: it lives and carries the path's last
// label. Object numbers are reused, and a rule may destroy or rename what a path named.
bool entryStillNames(const NameEntry& e) {
    PK_Value label{};
    // A failed read or a label that is not a string marks the entry stale.
    if (!PK_GetValue(e.object, kAttrLabel, 0, &label, 0) || label.type != DT_string || !label.v.s)
        return false;
    // Only the part after the last '.' is compared, without regard to case, so "DLG.OK" matches
    // the label "ok".
    const size_t dot = e.key.find_last_of('.');
    const char* last = e.key.c_str() + (dot == std::string::npos ? 0 : dot + 1);
    return name_compare(label.v.s, last) == 0;
}

// The current dialog is tried first. A hit in another slot makes that dialog current, which
// flushes any pending screen update.
PK_ID resolveInDialogs(const char* parsed) {
    if (PK_ID id = PK_DialogPathToID(g_map.current_dialog, 0, parsed)) return id;
    for (PK_ID dialog : g_map.dialog_slots) {
        if (!dialog || dialog == g_map.current_dialog) continue;
        if (PK_ID id = PK_DialogPathToID(dialog, 0, parsed)) {
            dialog_make_current(dialog);
            return id;
        }
    }
    return 0;
}
} // namespace

// The first character and each character after a '.' or '!' are uppercased, and *separator gets
// the last such separator in g_path. For example, "dlg.ok!x" becomes "Dlg.Ok!X" with *separator at
// '!'. A null path gives "" with no separator.
int path_parse(const char* path, char** separator) {
    if (separator) *separator = nullptr;
    const size_t length = path ? std::strlen(path) : 0;
    if (length > kMapPathMax) return MAP_ERROR(MAP_NOTFOUND, "Path too long");
    char* last = nullptr;
    bool upper = true;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        g_path[i] = static_cast<char>(upper ? std::toupper(c) : c);
        upper = c == '.' || c == '!';
        if (upper) last = g_path + i;
    }
    g_path[length] = '\0';
    if (separator) *separator = last;
    return MAP_OK;
}

char* map_path_buffer() {
    return g_path;
}

// Takes an optional sign and then at least one digit, stopping at the first non-digit. *used
// includes the sign, so "12x" gives 12 with used 2. -2147483648 is accepted and 2147483648 is
// refused.
bool parse_int32(std::string_view text, int32_t* out, size_t* used) {
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const size_t first = at;
    int64_t n = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        n = n * 10 + (text[at] - '0');
        // Checking inside the loop keeps n inside int64_t however many digits follow.
        if (n > int64_t{INT32_MAX} + 1) return false;
    }
    if (at == first || (!negative && n > INT32_MAX)) return false;
    *out = static_cast<int32_t>(negative ? -n : n);
    *used = at;
    return true;
}

// Compares like strcmp on ASCII-lowercased bytes, so the sign of the result orders names without
// regard to case.
int name_compare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = static_cast<unsigned char>(ascii_lower(*a));
        const int cb = static_cast<unsigned char>(ascii_lower(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

PK_ID name_lookup(const char* parsed) {
    for (int i = 0; i < g_nameCount; ++i) {
        if (g_names[i].key != parsed) continue;
        if (!entryStillNames(g_names[i])) {
            dropEntry(g_names, g_nameCount, i);
            // A stale entry is dropped, and the lookup falls through to a fresh resolution below.
            break;
        }
        toFront(g_names, i);
        const PK_ID dialog = g_names[0].dialog;
        // Before the entry's dialog becomes current, a pending update is flushed. An entry made
        // with no current dialog (0) only causes the flush.
        if (dialog != g_map.current_dialog || dialog == 0) {
            screen_update(2);
            if (dialog) g_map.current_dialog = dialog;
        }
        return g_names[0].object;
    }
    // A path that does not resolve answers 0 and is not cached.
    const PK_ID id = resolveInDialogs(parsed);
    if (id) name_cache_add(parsed, id);
    return id;
}

int path_lookup(const char* path, PK_ID* out) {
    *out = 0;
    if (int rc = path_parse(path)) return rc;
    *out = name_lookup(g_path);
    return MAP_OK;
}

void name_cache_add(const char* path, PK_ID object) {
    // When the cache is full, the last (least recently used) entry is overwritten.
    int at = g_nameCount < kMapCacheSize ? g_nameCount++ : kMapCacheSize - 1;
    NameEntry& e = g_names[at];
    try {
        e.key = path;
    } catch (...) { // uncached: the entry goes
        dropEntry(g_names, g_nameCount, at);
        return;
    }
    e.object = object;
    e.dialog = g_map.current_dialog;
    toFront(g_names, at);
}

void name_cache_clear() {
    for (int i = 0; i < g_nameCount; ++i) g_names[i] = {};
    g_nameCount = 0;
}

int name_cache_count() {
    return g_nameCount;
}

int obj_get_class(PK_ID object, uint16_t* code) {
    for (int i = 0; i < g_classCount; ++i) {
        if (g_classes[i].object != object) continue;
        toFront(g_classes, i);
        *code = g_classes[0].code;
        return MAP_OK;
    }
    PK_Value v{};
    if (!PK_GetValue(object, kAttrClass, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get object class");
    const int at = g_classCount < kMapCacheSize ? g_classCount++ : kMapCacheSize - 1;
    // Only the low 16 bits of the engine's class value are kept as the code. A failed read above
    // caches nothing.
    g_classes[at] = {object, static_cast<uint16_t>(v.v.u & 0xFFFF)};
    toFront(g_classes, at);
    *code = g_classes[0].code;
    return MAP_OK;
}

void class_cache_drop(PK_ID object) {
    for (int i = 0; i < g_classCount; ++i)
        if (g_classes[i].object == object) {
            dropEntry(g_classes, g_classCount, i);
            return;
        }
}

void class_cache_clear() {
    // Entries past the count are left in place but are never read.
    g_classCount = 0;
}

int class_cache_count() {
    return g_classCount;
}

void dialog_make_current(PK_ID dialog) {
    if (dialog == g_map.current_dialog) return;
    screen_update(2);
    g_map.current_dialog = dialog;
}

PK_Boolean dialog_start(PK_ID dialog) {
    // A dialog that is not current takes its own slot or else the first free one. If no slot is
    // free, it is started without becoming current.
    if (dialog != g_map.current_dialog) {
        int slot = dialog_slot_of(dialog);
        if (slot < 0) slot = dialog_slot_of(0);
        if (slot >= 0) {
            g_map.dialog_slots[slot] = dialog;
            dialog_make_current(dialog);
        }
    }
    return PK_StartDialog(dialog, 0);
}

PK_ID dialog_next(int* cursor) {
    // A negative cursor counts as 0. Each dialog found becomes current, and the cursor moves past
    // it. After the last slot, the cursor is reset to 0 so a new walk can begin.
    for (int i = std::max(*cursor, 0); i < kMapDialogSlots; ++i) {
        if (!g_map.dialog_slots[i]) continue;
        dialog_make_current(g_map.dialog_slots[i]);
        *cursor = i + 1;
        return g_map.dialog_slots[i];
    }
    *cursor = 0;
    return 0;
}

int dialog_slot_of(PK_ID dialog) {
    for (int i = 0; i < kMapDialogSlots; ++i)
        if (g_map.dialog_slots[i] == dialog) return i;
    return -1;
}

void dialog_slot_free(int slot) {
    // Slot 0 is never freed here.
    if (slot > 0 && slot < kMapDialogSlots) g_map.dialog_slots[slot] = 0;
}

// Mode 1 only marks an update pending, and mode 2 flushes only when one is pending. Any other mode
// always flushes. If the flush fails, the pending flag stays set.
int screen_update(int mode) {
    if (mode == 1) {
        g_map.update_pending = true;
        return MAP_OK;
    }
    if (mode == 2 && !g_map.update_pending) return MAP_OK;
    native_class_hooks(0);
    if (g_map.current_dialog && !PK_Control(g_map.current_dialog, PK_CTL_FlushUpdates, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to update screen");
    g_map.update_pending = false;
    return MAP_OK;
}

bool screen_update_pending() {
    return g_map.update_pending;
}

void* pk_alloc_tmp(size_t size) {
    // The block is reused when it is large enough and at most kMapTmpSlack bytes larger than
    // needed. Otherwise it is freed, and a size of 0 leaves nothing allocated.
    if (g_tmp && size && g_tmpSize >= size && g_tmpSize - size <= kMapTmpSlack) return g_tmp;
    std::free(g_tmp);
    g_tmp = nullptr;
    g_tmpSize = 0;
    if (!size) return nullptr;
    g_tmp = std::malloc(size);
    if (g_tmp) g_tmpSize = size;
    return g_tmp;
}

char* pk_tmp_string(std::string_view text) {
    auto* block = static_cast<char*>(pk_alloc_tmp(text.size() + 1));
    if (!block) return nullptr;
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    return block;
}

void map_reset() {
    name_cache_clear();
    class_cache_clear();
    pk_alloc_tmp(0);
    global_walk_reset();
    popup_reset();
    native_class_hooks(0);
    // g_map is cleared last, after the caches, the temporary block, the walk, the popup and the
    // hooks are reset.
    g_map = {};
}
