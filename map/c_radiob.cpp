// The radio button's host vocabulary: the path of its group's active button, and the focus,
// which a group takes on its active button.
#include <cstdint>

#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_event.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
constexpr const char* kModule = "map/c_radiob";

enum radiob_case : int { RB_ACTIVEBTN = 1, RB_FOCUS };

constexpr native_attr kRadiobAttrs[] = {
    {"text", 29, 0, DT_string},
    {"activebtn", 0, RB_ACTIVEBTN, DT_string},
    {"active", kAttrActive, 0, DT_boolean},
    {"focus", 0, RB_FOCUS, DT_boolean},
};

// The group of a button: its group box, else its window.
int radiob_group(PK_ID button, PK_ID* group) {
    if (int rc = obj_get_groupbox(button, group)) return rc;
    if (*group) return MAP_OK;
    return obj_get_window(button, group);
}

// The first radio button among the group's children that is set; 0 when none is.
int radiob_group_active(PK_ID button, PK_ID* active) {
    *active = 0;
    PK_ID group = 0;
    if (int rc = radiob_group(button, &group)) return rc;
    if (!group) return MAP_OK;
    int32_t count = 0;
    if (int rc = obj_get_child_count(group, &count)) return rc;
    for (int32_t i = 1; i <= count; ++i) {
        PK_ID child = 0;
        if (int rc = obj_get_child(group, i, &child)) return rc;
        uint16_t code = 0;
        if (int rc = obj_get_class(child, &code)) return rc;
        if (code != map_code('R', 'B')) continue;
        PK_Value on{};
        if (!PK_GetValue(child, kAttrActive, 0, &on, 0))
            return MAP_ERROR(MAP_FAILED, "Unable to get active attribute");
        if (on.v.i) {
            *active = child;
            return MAP_OK;
        }
    }
    return MAP_OK;
}

int radiob_get(PK_ID object, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr) return MAP_OK;
    switch (own) {
    case RB_ACTIVEBTN: {
        PK_ID active = 0;
        if (int rc = radiob_group_active(object, &active)) return rc;
        return obj_get_path(active, value);
    }
    case RB_FOCUS: return obj_has_focus(object, value);
    default: return MAP_BAD;
    }
}

int radiob_set(PK_ID object, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr) return MAP_OK;
    if (own != RB_FOCUS) return MAP_BAD;
    PK_ID active = 0;
    if (int rc = radiob_group_active(object, &active)) return rc;
    return obj_set_focus(active ? active : object, value);
}
} // namespace

const native_class native_radiob = {
    "RadioButton", map_code('R', 'B'), kRadiobAttrs, nullptr, radiob_get, radiob_set, nullptr,
};
