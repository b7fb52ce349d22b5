// Stand-ins while the mapping layer is being built: each group answers "failed" until its
// module stands; the module that defines a group's functions deletes the group here.
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_edit.h"
#include "map/m_error.h"
#include "map/m_event.h"
#include "map/m_load.h"
#include "map/m_new.h"
#include "map/m_obj.h"
#include "map/m_popup.h"
#include "map/m_record.h"
#include "map/m_set.h"
#include "map/m_util.h"
#include "map/map.h"

// --- group m_class: the class tables
std::span<const native_attr> common_attr_table() {
    return {};
}
const native_attr* native_attr_find(std::span<const native_attr>, const char*) {
    return nullptr;
}
const native_class* native_class_find(const char*) {
    return nullptr;
}
int native_class_by_code(uint16_t, const native_class**) {
    return MAP_BAD;
}
void native_class_hooks(int) {}
// --- end m_class

// --- group c_lstbox: list boxes and pop-up texts
const native_class native_lstbox{}, native_poptext{};
// --- end c_lstbox

// --- group c_small: edit texts and the small classes
const native_class native_dialog{}, native_grpbox{}, native_stext{}, native_chkbox{},
    native_radiob{}, native_pushbn{}, native_imagebn{}, native_editxt{};
// --- end c_small

// --- group m_edit: text helpers
std::vector<std::string_view> text_split_lines(std::string_view) {
    return {};
}
int text_file_read(const char*, const char*, std::string*) {
    return MAP_NOLOAD;
}
int text_file_write(const char*, const char*, std::string_view) {
    return MAP_NOLOAD;
}
// --- end m_edit

// --- group m_popup: the popup
popup_layout popup_compute(const char*, int32_t, const char* const*, int32_t) {
    return {};
}
int pk_dlg_popup(int32_t, int32_t, const char*, int32_t, int32_t, const char*, const char*, int32_t,
                 const char* const*, int32_t, int32_t* button) {
    *button = 0;
    return MAP_FAILED;
}
int popup_build(int32_t, int32_t, const char*, const char*, int32_t, const char* const*, int32_t) {
    return MAP_FAILED;
}
void popup_run() {}
void popup_restore() {}
// --- end m_popup

// --- group m_event: focus
void focus_remember(PK_ID object) {
    g_map.focus_object = object;
}
int focus_restore(PK_ID) {
    return MAP_OK;
}
int obj_set_focus(PK_ID, const PK_Value*) {
    return MAP_FAILED;
}
int obj_has_focus(PK_ID, PK_Value* out) {
    *out = pk_bool(false);
    return MAP_OK;
}
int obj_get_focusobj(PK_ID, PK_ID* out) {
    *out = 0;
    return MAP_FAILED;
}
int obj_next_focusable(PK_ID, PK_ID* out) {
    *out = 0;
    return MAP_FAILED;
}
int obj_find_child(PK_ID, PK_ID* out) {
    *out = 0;
    return MAP_FAILED;
}
// --- end m_event

// --- group m_window: centring and the window calls
int center_x(PK_ID, PK_ID, int32_t*) {
    return MAP_FAILED;
}
int center_y(PK_ID, PK_ID, int32_t*) {
    return MAP_FAILED;
}
void screen_size(int32_t* width, int32_t* height) {
    *width = *height = 0;
}
int text_cell_size(PK_ID, int32_t*, int32_t*) {
    return MAP_FAILED;
}
int window_to_front(PK_ID) {
    return MAP_OK;
}
int window_set_topmost(PK_ID) {
    return MAP_OK;
}
// --- end m_window
