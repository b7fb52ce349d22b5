// The emulated classes as a whole: the attributes every class has, the class-name table the
// host's class names are looked up in, the descriptor of an engine class code, and the
// update hooks run before each screen flush.
#include "map/m_class.h"

#include <array>

#include "map/m_attrid.h"
#include "map/m_error.h"
#include "map/m_util.h"

namespace {

constexpr native_attr kCommonAttrs[] = {
    {"x", kAttrXleft, 0, DT_integer},
    {"y", kAttrYtop, 0, DT_integer},
    {"w", kAttrWidth, 0, DT_integer},
    {"h", kAttrHeight, 0, DT_integer},
    {"sensitive", kAttrSensitive, 0, DT_boolean},
    {"help", kAttrHelp, 0, DT_string},
    {"udata", kAttrUserdata, 0, DT_anyvalue},
    {"visible", 0, 8, DT_boolean},
    {"focus", 0, 9, DT_boolean},
    {"rule", 0, 3, DT_integer},
    {"fgc", 0, 1, DT_integer},
    {"bgc", 0, 1, DT_integer},
    {"font", 0, 1, DT_integer},
    {"kbind", 0, 1, DT_integer},
    {"id", 0, 4, DT_string},
    {"class", 0, 5, DT_string},
    {"focusobj", 0, 10, DT_string},
    {"first", 0, 6, DT_string},
    {"next", 0, 7, DT_string},
};

struct class_name {
    const char* name;
    const native_class* descriptor;
};

// Searched by name; its order is also the order the update hooks run in (helptext is a
// list box, so the list box's hook runs twice).
const std::array<class_name, 11> kClassNames = {{
    {"dialog", &native_dialog},
    {"groupbox", &native_grpbox},
    {"statictext", &native_stext},
    {"checkbox", &native_chkbox},
    {"radiobutton", &native_radiob},
    {"pushbutton", &native_pushbn},
    {"imagebutton", &native_imagebn},
    {"edittext", &native_editxt},
    {"listbox", &native_lstbox},
    {"poptext", &native_poptext},
    {"helptext", &native_lstbox},
}};

} // namespace

std::span<const native_attr> common_attr_table() {
    return kCommonAttrs;
}

const native_attr* native_attr_find(std::span<const native_attr> table, const char* name) {
    if (!name) return nullptr;
    for (const native_attr& row : table)
        if (name_compare(row.name, name) == 0) return &row;
    return nullptr;
}

const native_class* native_class_find(const char* name) {
    if (!name) return nullptr;
    for (const class_name& entry : kClassNames)
        if (name_compare(entry.name, name) == 0) return entry.descriptor;
    return nullptr;
}

int native_class_by_code(uint16_t code, const native_class** out) {
    for (const class_name& entry : kClassNames) {
        if (entry.descriptor->code == code) {
            *out = entry.descriptor;
            return MAP_OK;
        }
    }
    *out = nullptr;
    return MAP_BAD;
}

void native_class_hooks(int arg) {
    for (const class_name& entry : kClassNames)
        if (entry.descriptor->update) entry.descriptor->update(arg);
}

int native_engine_rows(PK_ID, PK_Attribute attr, int, int, PK_Value*) {
    return attr ? MAP_OK : MAP_BAD;
}
