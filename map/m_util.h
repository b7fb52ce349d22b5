// The mapping layer's shared state and its core services: request paths and their parser,
// the name and class caches, the started dialogs with the current one, the deferred screen
// update and the reusable temporary buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pk.h"

constexpr size_t kMapPathSize = 1024;  // path buffers, their zero included
constexpr size_t kMapPathMax = 1022;   // longest path taken
constexpr int kMapDialogSlots = 50;    // slot 0: the defaults dialog
constexpr int kMapCacheSize = 100;     // name and class caches
constexpr size_t kMapTmpSlack = 20480; // pk_alloc_tmp keeps a block this much too large

// What the layer remembers between requests. It keeps identifiers only: the engine owns
// every object.
struct map_layer {
    PK_ID current_dialog = 0; // where paths are resolved first, 0 for none
    PK_ID dialog_slots[kMapDialogSlots] = {};
    PK_ID focus_object = 0;                      // holds, or is due to receive, the focus
    PK_ID focus_edittext = 0;                    // the edit text obj_set_focus last focused
    PK_ID do_window = 0;                         // the window whose events the callbacks accept
    PK_ID last_do_window = 0;                    // the latest DO's window: the popup centres on it
    bool update_pending = false;                 // an emulated change waits for the screen
    bool foreground_failed = false;              // SetForegroundWindow failed once: never again
    int32_t screen_width = 0, screen_height = 0; // read once from "setup"
};
extern map_layer g_map;

// A host or rule string that may be null, as text: null reads as "".
inline const char* text_or_empty(const char* s) {
    return s ? s : "";
}

// Parses path into the layer's path buffer: the first character and each one after "." or
// "!" upper-cased, at most 1022 characters ("Path too long", 7). *separator (when given)
// is the last "." or "!" in the buffer, or null. The buffer is shared: the next parse
// overwrites it.
int path_parse(const char* path, char** separator = nullptr);
char* map_path_buffer();

// An optionally signed decimal that fits 32 bits at the front of text (host numbers are
// never read past their range); false when there is none. *used is how many characters it
// took.
bool parse_int32(std::string_view text, int32_t* out, size_t* used);

// The lower case of an ASCII letter, any other byte as it is: what std::tolower gives in the
// "C" locale the server runs in, without a library call a character.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive comparison of attribute, class and member names: 0 when equal.
int name_compare(const char* a, const char* b);

// The object of a parsed path: the cache, then the current dialog, then every other
// started dialog (that one becomes current, a pending update flushed first). 0 for none.
PK_ID name_lookup(const char* parsed);
// path_parse and name_lookup: the parse's code (reported), and the object or 0 in *out (not
// reported: each request names what it did not find).
int path_lookup(const char* path, PK_ID* out);
void name_cache_add(const char* path, PK_ID object);
void name_cache_clear();
int name_cache_count();

// The object's 16-bit class code ('W' << 8 | 'N' for a window) through the class cache.
int obj_get_class(PK_ID object, uint16_t* code);
void class_cache_drop(PK_ID object);
void class_cache_clear();
int class_cache_count();

// Two-letter class codes as obj_get_class answers them.
constexpr uint16_t map_code(char a, char b) {
    return static_cast<uint16_t>(static_cast<unsigned char>(a) << 8 |
                                 static_cast<unsigned char>(b));
}

// Makes dialog current; when that changes it, a pending screen update is flushed first.
void dialog_make_current(PK_ID dialog);
// Registers (first free slot), makes current and starts a loaded dialog: PK_StartDialog's
// result. With every slot taken it is started but neither registered nor made current.
PK_Boolean dialog_start(PK_ID dialog);
// The next started dialog from *cursor (a slot index, 0 at the start), made current; 0 at
// the end, where the cursor goes back to 0.
PK_ID dialog_next(int* cursor);
// The slot holding dialog, or -1; dialog_slot_free empties it (slot 0 is never freed).
int dialog_slot_of(PK_ID dialog);
void dialog_slot_free(int slot);

// Mode 1 marks an update pending, 2 flushes a pending one, 0 flushes always: the emulated
// classes' update hooks, then PK_Control(current dialog, 1, 0).
int screen_update(int mode);
bool screen_update_pending();

// The layer's reusable block of at least size bytes, valid until the next call; size 0
// frees it. Null when it cannot be had.
void* pk_alloc_tmp(size_t size);
// A copy of text, zero-ended, in the pk_alloc_tmp block; null when it cannot be had.
char* pk_tmp_string(std::string_view text);
