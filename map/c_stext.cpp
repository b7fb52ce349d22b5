// The static text's host vocabulary: its text is the engine's own attribute, so the hooks
// have nothing to add.
#include "map/m_class.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
constexpr native_attr kStextAttrs[] = {
    {"text", 29, 0, DT_string},
};

int stext_access(PK_ID, PK_Attribute attr, int, int, PK_Value*) {
    return attr ? MAP_OK : MAP_BAD;
}
} // namespace

const native_class native_stext = {
    "StaticText", map_code('S', 'T'), kStextAttrs, nullptr, stext_access, stext_access, nullptr,
};
