// The check box's host vocabulary: its text and state are the engine's own attributes, so
// the hooks have nothing to add.
#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
constexpr native_attr kChkboxAttrs[] = {
    {"text", kAttrText, 0, DT_string},
    {"active", kAttrActive, 0, DT_boolean},
};
} // namespace

const native_class native_chkbox = {
    .name = "CheckBox",
    .code = map_code('C', 'B'),
    .attrs = kChkboxAttrs,
    .get = native_engine_rows,
    .set = native_engine_rows,
};
