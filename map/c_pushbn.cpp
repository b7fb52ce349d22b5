// The push and image buttons' host vocabulary: the text, and a border and size adjustment
// the engine's buttons do not have, so they read as fixed and their writes are taken and
// dropped. A button keeps its natural height.
#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "pk.h"

namespace {

enum pushbn_case : int { PB_BORDER = 1, PB_ADJUST };

constexpr native_attr kPushbnAttrs[] = {
    {"text", 29, 0, DT_string},
    {"border", 0, PB_BORDER, DT_integer},
    {"adjust", 0, PB_ADJUST, DT_integer},
};

int pushbn_get(PK_ID, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr) return MAP_OK;
    switch (own) {
    case PB_BORDER: *value = pk_int(1); return MAP_OK;
    case PB_ADJUST: *value = pk_int(0); return MAP_OK;
    default: return MAP_BAD;
    }
}

int pushbn_set(PK_ID, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr == kAttrHeight) {
        if (value->type == DT_integer) value->v.i = 0;
        return MAP_OK;
    }
    if (attr) return MAP_OK;
    return own == PB_BORDER || own == PB_ADJUST ? MAP_OK : MAP_BAD;
}
} // namespace

const native_class native_pushbn = {
    "PushButton", map_code('P', 'B'), kPushbnAttrs, nullptr, pushbn_get, pushbn_set, nullptr,
};
const native_class native_imagebn = {
    "ImageButton", map_code('I', 'M'), kPushbnAttrs, nullptr, pushbn_get, pushbn_set, nullptr,
};
