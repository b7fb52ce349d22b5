// The group box's host vocabulary: a title the engine's group box does not draw (it reads
// empty, its writes are dropped) and the border width.
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
enum grpbox_case : int { GB_TITLE = 1 };

constexpr native_attr kGrpboxAttrs[] = {
    {"title", 0, GB_TITLE, DT_string},
    {"border", 51, 0, DT_integer},
};

int grpbox_get(PK_ID, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr) return MAP_OK;
    if (own != GB_TITLE) return MAP_BAD;
    *value = pk_string("");
    return MAP_OK;
}

int grpbox_set(PK_ID, PK_Attribute attr, int own, int, PK_Value*) {
    return attr || own == GB_TITLE ? MAP_OK : MAP_BAD;
}
} // namespace

const native_class native_grpbox = {
    "GroupBox", map_code('G', 'B'), kGrpboxAttrs, nullptr, grpbox_get, grpbox_set, nullptr,
};
