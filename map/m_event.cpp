// The emulated focus: the host writes and reads `focus` and `focusobj` on any object. A
// focus the engine cannot give now (the object is hidden) is remembered and given when its
// window is shown; one it refuses moves on to the next object that can take it.
#include <cstdint>

#include "map/m_attrid.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_event.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "pk.h"
#include "server/driver/callbacks.h"

namespace {
constexpr const char* kModule = "map/m_event";

// A boolean attribute: false with the message reported when it cannot be read.
bool get_flag(PK_ID object, PK_Attribute attr, bool* out, int* rc, const char* message) {
    PK_Value v{};
    if (!PK_GetValue(object, attr, 0, &v, 0)) {
        *rc = MAP_ERROR(MAP_FAILED, "%s", message);
        return false;
    }
    *out = v.v.i != 0;
    return true;
}

bool is_container(uint16_t code) {
    return code == map_code('W', 'N') || code == map_code('G', 'B');
}

// Whether child of a focus search can take the focus: real sensitive and, for the edit
// classes, navigable and editable too.
int child_qualifies(PK_ID child, bool* out) {
    int rc = MAP_OK;
    bool flag = false;
    *out = false;
    if (!get_flag(child, kAttrRealSensitive, &flag, &rc, "Unable to get real_sensitive attribute"))
        return rc;
    if (!flag) return MAP_OK;
    uint16_t code = 0;
    if (const int crc = obj_get_class(child, &code)) return crc;
    if (code != map_code('E', 'T') && code != map_code('T', 'F')) {
        *out = true;
        return MAP_OK;
    }
    if (!get_flag(child, kAttrNavigable, &flag, &rc, "Unable to get navigable attribute"))
        return rc;
    if (!flag) return MAP_OK;
    if (!get_flag(child, kAttrEditable, &flag, &rc, "Unable to get editable attribute")) return rc;
    *out = flag;
    return MAP_OK;
}

// The window an object's focus belongs to: the object itself when it is a window.
int focus_window(PK_ID object, PK_ID* window) {
    uint16_t code = 0;
    if (const int rc = obj_get_class(object, &code)) return rc;
    if (code == map_code('W', 'N')) {
        *window = object;
        return MAP_OK;
    }
    return obj_get_window(object, window);
}
} // namespace

void focus_remember(PK_ID object) {
    g_map.focus_object = object;
}

int focus_restore(PK_ID window) {
    if (!g_map.focus_object || !obj_is_within(g_map.focus_object, window)) return MAP_OK;
    PK_Value on = pk_bool(true);
    const int rc = obj_set_focus(g_map.focus_object, &on);
    g_map.focus_object = 0;
    return rc;
}

int obj_set_focus(PK_ID object, const PK_Value* value) {
    if (value->type != DT_boolean) return MAP_ERROR(MAP_FAILED, "Bad data type on focus attribute");
    if (!value->v.i) {
        MAP_ERROR(MAP_FAILED, "Unable to reset focus attribute");
        return MAP_OK;
    }
    uint16_t code = 0;
    if (const int rc = obj_get_class(object, &code)) return rc;
    if (is_container(code)) {
        PK_ID child = 0;
        if (const int rc = obj_find_child(object, &child)) return rc;
        if (child) object = child;
    }
    g_map.focus_edittext = 0;
    PK_Value on = pk_bool(true);
    while (!PK_SetValue(object, kAttrFocus, 0, &on, 0)) {
        int rc = MAP_OK;
        bool flag = false;
        if (!get_flag(object, kAttrRealVisible, &flag, &rc, "Unable to get real_visible attribute"))
            return rc;
        if (!flag) { // given when its window is shown
            g_map.focus_object = object;
            return MAP_OK;
        }
        if (!get_flag(object, kAttrRealSensitive, &flag, &rc,
                      "Unable to get real_sensitive attribute"))
            return rc;
        PK_ID next = 0;
        if (!flag) {
            if ((rc = obj_next_focusable(object, &next))) return rc;
        }
        if (!next) {
            MAP_ERROR(MAP_FAILED, "Unable to set focus attribute (ignored)");
            return MAP_OK;
        }
        object = next;
    }
    if (const int rc = obj_get_class(object, &code)) return rc;
    if (code == map_code('E', 'T')) g_map.focus_edittext = object;
    if (!PK_EventLoop(1)) return MAP_ERROR(MAP_FAILED, "Unable to process event loop");
    g_map.focus_object = object;
    return MAP_OK;
}

int obj_get_focusobj(PK_ID object, PK_ID* out) {
    *out = 0;
    PK_ID window = 0;
    if (const int rc = focus_window(object, &window)) return rc;
    if (g_map.focus_object && obj_is_within(g_map.focus_object, window)) {
        *out = g_map.focus_object;
        return MAP_OK;
    }
    PK_Value v{};
    if (!PK_GetValue(window, kAttrFocus, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get focus object");
    // The engine answers the window's focus as an object reference of any object datatype.
    const bool holds = v.type >= DT_instance && v.type <= DT_lastobject && v.v.id;
    *out = holds ? v.v.id : focus_object_check(window);
    return MAP_OK;
}

int obj_has_focus(PK_ID object, PK_Value* out) {
    bool has = object == g_map.focus_object;
    if (!has) {
        PK_ID holder = 0;
        if (const int rc = obj_get_focusobj(object, &holder)) return rc;
        has = holder == object;
    }
    *out = pk_bool(has);
    return MAP_OK;
}

int obj_next_focusable(PK_ID object, PK_ID* out) {
    *out = 0;
    PK_ID container = 0;
    if (const int rc = obj_get_groupbox(object, &container)) return rc;
    if (!container)
        if (const int rc = obj_get_window(object, &container)) return rc;
    int rc = MAP_OK;
    bool sensitive = false;
    if (!get_flag(container, kAttrRealSensitive, &sensitive, &rc,
                  "Unable to get real_sensitive attribute"))
        return rc;
    if (!sensitive) return MAP_OK;
    int32_t count = 0;
    if ((rc = obj_get_child_count(container, &count))) return rc;
    // The object's place among the children (0 when it is not one of them).
    int32_t at = 0;
    for (int32_t i = 1; i <= count && !at; ++i) {
        PK_ID child = 0;
        if ((rc = obj_get_child(container, i, &child))) return rc;
        if (child == object) at = i;
    }
    // After the object, round to the first child once, up to the object again.
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t i = (at + step - 1) % count + 1;
        if (i == at) break;
        PK_ID child = 0;
        if ((rc = obj_get_child(container, i, &child))) return rc;
        bool qualifies = false;
        if ((rc = child_qualifies(child, &qualifies))) return rc;
        if (qualifies) {
            *out = child;
            return MAP_OK;
        }
    }
    return MAP_OK;
}

int obj_find_child(PK_ID container, PK_ID* out) {
    *out = 0;
    int32_t count = 0;
    if (const int rc = obj_get_child_count(container, &count)) return rc;
    for (int32_t i = 1; i <= count; ++i) {
        PK_ID child = 0;
        int rc = obj_get_child(container, i, &child);
        if (rc) return rc;
        bool sensitive = false, navigable = false;
        if (!get_flag(child, kAttrSensitive, &sensitive, &rc, "Unable to get sensitive attribute"))
            return rc;
        if (sensitive &&
            !get_flag(child, kAttrNavigable, &navigable, &rc, "Unable to get navigable attribute"))
            return rc;
        if (sensitive && navigable) {
            *out = child;
            return MAP_OK;
        }
        uint16_t code = 0;
        if ((rc = obj_get_class(child, &code))) return rc;
        if (!is_container(code)) continue;
        if ((rc = obj_find_child(child, out))) return rc;
        if (*out) return MAP_OK;
    }
    return MAP_OK;
}
