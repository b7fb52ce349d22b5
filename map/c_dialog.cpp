// The window's host vocabulary: the keyboard rules of Enter and F1..F9 kept in the window's
// ".QvKbRule" vector, the border as title bar and iconify box, "do" as showing the window to
// the turn, and a negative position as centred on the screen.
#include <cstdint>

#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "pk.h"
#include "server/driver/callbacks.h"

namespace {
constexpr const char* kModule = "map/c_dialog";

constexpr const char* kKeyRules = ".QvKbRule";
constexpr int kKeyRuleCount = 10; // index 1: Enter, 2..10: F1..F9
constexpr int32_t kRuleHelp = -1; // the rule number that asks for help on the object

enum dialog_case : int {
    DLG_ALT = 1,
    DLG_BORDER,
    DLG_CR, // DLG_CR .. DLG_F9: the key rules at index own - 2
    DLG_F9 = DLG_CR + 9,
    DLG_DO,
};

constexpr native_attr kDialogAttrs[] = {
    {"title", 13, 0, DT_string},       {"border", 0, DLG_BORDER, DT_integer},
    {"cr", 0, DLG_CR, DT_integer},     {"f1", 0, DLG_CR + 1, DT_integer},
    {"f2", 0, DLG_CR + 2, DT_integer}, {"f3", 0, DLG_CR + 3, DT_integer},
    {"f4", 0, DLG_CR + 4, DT_integer}, {"f5", 0, DLG_CR + 5, DT_integer},
    {"f6", 0, DLG_CR + 6, DT_integer}, {"f7", 0, DLG_CR + 7, DT_integer},
    {"f8", 0, DLG_CR + 8, DT_integer}, {"f9", 0, DLG_F9, DT_integer},
    {"alt", 0, DLG_ALT, DT_integer},   {"do", 0, DLG_DO, DT_integer},
};

bool dialog_is_key(int own) {
    return own >= DLG_CR && own <= DLG_F9;
}

// Every key rule 0, then F1 asks for help.
int dialog_create(PK_ID object) {
    for (int i = 1; i <= kKeyRuleCount; ++i) {
        PK_Value zero = pk_int(0);
        if (int rc = udef_set(object, kKeyRules, i, &zero)) return rc;
    }
    PK_Value help = pk_int(kRuleHelp);
    return udef_set(object, kKeyRules, 2, &help);
}

int dialog_get(PK_ID object, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr) return MAP_OK;
    if (dialog_is_key(own)) return udef_get(object, kKeyRules, own - DLG_CR + 1, value);
    switch (own) {
    case DLG_ALT:
    case DLG_BORDER: *value = pk_int(0); return MAP_OK;
    case DLG_DO: return obj_get_visible(object, value);
    default: return MAP_BAD;
    }
}

int dialog_set_border(PK_ID object, bool on) {
    PK_Value v = pk_bool(on);
    if (!PK_SetValue(object, kAttrTitlebar, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set window/title");
    v = pk_bool(on);
    if (!PK_SetValue(object, kAttrIconifyable, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set window/iconifyable");
    return MAP_OK;
}

// Shown or hidden, and entered among or removed from the windows of the turn.
int dialog_set_do(PK_ID object, int32_t on) {
    if (int rc = obj_set_visible(object, on != 0)) return rc;
    if (!attached_window_set(object, on)) return MAP_ERROR(MAP_FAILED, "Unable to attach window");
    return MAP_OK;
}

// A negative left or top becomes the one that centres the window on the screen.
int dialog_set_position(PK_ID object, PK_Attribute attr, PK_Value* value) {
    if (value->type != DT_integer || value->v.i >= 0) return MAP_OK;
    int32_t centred = 0;
    const int rc =
        attr == kAttrXleft ? center_x(object, 0, &centred) : center_y(object, 0, &centred);
    if (rc) return rc;
    value->v.i = centred;
    return MAP_OK;
}

int dialog_set(PK_ID object, PK_Attribute attr, int own, int, PK_Value* value) {
    if (attr == kAttrXleft || attr == kAttrYtop) return dialog_set_position(object, attr, value);
    if (attr) return MAP_OK;
    if (own != DLG_ALT && value->type != DT_integer) return MAP_BAD;
    if (dialog_is_key(own)) {
        PK_Value rule = pk_int(value->v.i);
        return udef_set(object, kKeyRules, own - DLG_CR + 1, &rule);
    }
    switch (own) {
    case DLG_ALT: return MAP_OK;
    case DLG_BORDER: return dialog_set_border(object, value->v.i != 0);
    case DLG_DO: return dialog_set_do(object, value->v.i);
    default: return MAP_BAD;
    }
}
} // namespace

const native_class native_dialog = {
    "Dialog", map_code('W', 'N'), kDialogAttrs, dialog_create, dialog_get, dialog_set, nullptr,
};
