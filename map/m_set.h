// The object requests GET and SET, the engine's attributes by name and the global
// attributes of an empty object path.
#pragma once

#include <span>

#include "map/m_class.h"
#include "map/m_convrt.h"
#include "pk.h"

// The engine's attributes by their own names, alphabetical; first match of name_compare.
std::span<const native_attr> engine_attr_table();
const native_attr* engine_attr_find(const char* name);
// "first" (case 6) and "next" (case 7) of a path that begins with its separator.
std::span<const native_attr> global_attr_table();

int pk_dlg_get(const char* path, map_value* out);
int pk_dlg_set(const char* path, const map_value& value);
// An engine attribute by name, or a user-defined one (".name").
int get_native(PK_ID object, const char* name, int index, PK_Value* out);
int set_native(PK_ID object, const char* name, int index, const map_value& value);
// The first/next walk starts again (a dialog it walks was deleted).
void global_walk_reset();
