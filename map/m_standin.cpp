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

// --- group m_load: LOAD, DRAW, DO, HELP, RULE, FUNC, serve
int pk_dlg_load(const char*, const char*, const char*, const char*, const char*) {
    return MAP_NOLOAD;
}
int pk_dlg_draw(const char*) {
    return MAP_FAILED;
}
int pk_dlg_do(const char*, int) {
    return MAP_FAILED;
}
int pk_dlg_help(const char*) {
    return MAP_OK;
}
int pk_dlg_rule(const char*, const char*, int, const map_value*, map_value* out) {
    *out = {};
    return MAP_FAILED;
}
int pk_dlg_func(const char*, int, const map_value*, map_value* out) {
    *out = {};
    return MAP_FAILED;
}
bool map_serve(const drv_request&, drv_reply& reply, const drv_config&) {
    reply = {};
    reply.iv = -1;
    return false;
}
// --- end m_load
