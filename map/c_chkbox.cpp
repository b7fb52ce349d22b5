// The check box's host vocabulary: its text and state are the engine's own attributes, so
// the hooks have nothing to add.
#include "map/m_class.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
constexpr native_attr kChkboxAttrs[] = {
    {"text", 29, 0, DT_string},
    {"active", 10, 0, DT_boolean},
};

int chkbox_access(PK_ID, PK_Attribute attr, int, int, PK_Value*) {
    return attr ? MAP_OK : MAP_BAD;
}
} // namespace

const native_class native_chkbox = {
    "CheckBox", map_code('C', 'B'), kChkboxAttrs, nullptr, chkbox_access, chkbox_access, nullptr,
};
