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
