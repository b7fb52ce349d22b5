// The mapping layer's object helpers: one engine call each with the failure it reports,
// user-defined attributes by name, an object's path, visibility, centring, the screen size
// and the window calls.
#pragma once

#include <cstdint>

#include "pk.h"

int obj_get_parent(PK_ID object, PK_ID* out);
int obj_get_window(PK_ID object, PK_ID* out);
int obj_get_groupbox(PK_ID object, PK_ID* out);
int obj_get_child_count(PK_ID object, int32_t* out);
int obj_get_child(PK_ID object, int32_t i, PK_ID* out); // i from 1
// The label; the text stays valid until the next call that hands out a string.
int obj_get_label(PK_ID object, const char** out);
// Sets the label with its first character upper-cased; clear empties the name cache first.
int obj_set_label(PK_ID object, const char* label, bool clear);
int obj_get_visible(PK_ID object, PK_Value* out); // a boolean value
// Shows or hides (a window that hides is made the active window first), then flushes.
int obj_set_visible(PK_ID object, bool on);
// Whether object is ancestor or lies below it (an engine failure counts as no).
bool obj_is_within(PK_ID object, PK_ID ancestor);

// The identifier of a user-defined attribute's label (".QvRule"), known to the object or
// else to the current dialog; 0 when neither knows it.
PK_Attribute udef_resolve(PK_ID object, const char* label);
// A user-defined attribute by its label, resolved as above, read or written at index with
// option 1.
int udef_get(PK_ID object, const char* name, int index, PK_Value* out);
int udef_set(PK_ID object, const char* name, int index, PK_Value* value);
int obj_get_rule(PK_ID object, int32_t* out);
int obj_set_rule(PK_ID object, int32_t rule);

// The object's path from its window or dialog down, as a string value that stays valid
// until the next call; "" for a null object.
int obj_get_path(PK_ID object, PK_Value* out);

// The x [y] that centres object on reference (the screen when 0); stored into its xleft
// [ytop] when out is null.
int center_x(PK_ID object, PK_ID reference, int32_t* out = nullptr);
int center_y(PK_ID object, PK_ID reference, int32_t* out = nullptr);
// The screen size, read once from the engine object "setup".
void screen_size(int32_t* width, int32_t* height);
// The character cell of an engine font object.
int text_cell_size(PK_ID font, int32_t* width, int32_t* height);
// Puts the object's window into the foreground (after one failure, never again).
int window_to_front(PK_ID object);
int window_set_topmost(PK_ID object);
