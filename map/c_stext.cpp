// The static text's host vocabulary: its text is the engine's own attribute, so the hooks
// have nothing to add.
#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
constexpr native_attr kStextAttrs[] = {
    {"text", kAttrText, 0, DT_string},
};
} // namespace

const native_class native_stext = {
    .name = "StaticText",
    .code = map_code('S', 'T'),
    .attrs = kStextAttrs,
    .get = native_engine_rows,
    .set = native_engine_rows,
};
