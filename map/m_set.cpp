// The object requests GET and SET: the attribute part of a request path, the emulated
// attributes of the control classes and their common ones, the engine's attributes by name,
// user-defined attributes, and the first/next walk over the started dialogs' children.
#include "map/m_set.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "map/m_attrid.h"
#include "map/m_error.h"
#include "map/m_event.h"
#include "map/m_obj.h"
#include "map/m_record.h"
#include "map/m_util.h"
#include "server/driver/drvlog.h"

namespace {

constexpr const char* kModule = "map/m_set";

constexpr size_t kUdefNameMax = 32; // characters of a user-defined name that are looked up

// The common cases of the emulated attributes without an engine attribute.
enum common_case : int {
    kCaseIgnored = 1, // fgc, bgc, font, kbind
    kCaseRule = 3,
    kCaseId = 4,
    kCaseClass = 5,
    kCaseFirst = 6,
    kCaseNext = 7,
    kCaseVisible = 8,
    kCaseFocus = 9,
    kCaseFocusobj = 10,
};

// A request path cut at its separator: the object path stays in the path buffer, the
// attribute and its index are copied out (later parses reuse the buffer).
struct request_path {
    const char* object = nullptr; // "" for the global attributes
    char separator = 0;
    std::string attr;
    int index = 0;
};

// "name[n]" sets the index n; any other text is the name whole.
void split_index(request_path* req) {
    std::string& a = req->attr;
    size_t open = a.find('[');
    if (open == std::string::npos || a.back() != ']') return;
    const std::string_view digits = std::string_view(a).substr(open + 1, a.size() - open - 2);
    int32_t index = 0;
    size_t used = 0;
    if (!parse_int32(digits, &index, &used) || used != digits.size()) return;
    req->index = index;
    a.resize(open);
}

// Parses path; no separator answers no_attr_code.
int request_split(const char* path, int no_attr_code, request_path* req) {
    char* separator = nullptr;
    if (int rc = path_parse(path, &separator)) return rc;
    if (!separator) return MAP_ERROR(no_attr_code, "No attribute");
    req->separator = *separator;
    req->attr = separator + 1;
    *separator = '\0';
    req->object = map_path_buffer();
    split_index(req);
    return MAP_OK;
}

// The user-defined attribute of a name after "!": ".name", the name cut to 32 characters.
PK_Attribute udef_by_name(PK_ID object, const char* name) {
    std::string label = ".";
    label.append(name, strnlen(name, kUdefNameMax));
    return udef_resolve(object, label.c_str());
}

// The sibling after object among its parent's children ("" after the last).
int next_sibling_path(PK_ID object, PK_Value* out) {
    PK_ID parent = 0;
    int32_t count = 0;
    if (int rc = obj_get_parent(object, &parent)) return rc;
    if (int rc = obj_get_child_count(parent, &count)) return rc;
    for (int32_t i = 1; i < count; ++i) {
        PK_ID child = 0;
        if (int rc = obj_get_child(parent, i, &child)) return rc;
        if (child != object) continue;
        if (int rc = obj_get_child(parent, i + 1, &child)) return rc;
        return obj_get_path(child, out);
    }
    return obj_get_path(0, out);
}

// A common emulated attribute that has no engine attribute.
int common_get(PK_ID object, const native_class& cls, int own, PK_Value* out) {
    switch (own) {
    case kCaseIgnored: *out = pk_int(0); return MAP_OK;
    case kCaseRule: {
        int32_t rule = 0;
        if (int rc = obj_get_rule(object, &rule)) return rc;
        *out = pk_int(rule);
        return MAP_OK;
    }
    case kCaseId: {
        const char* label = nullptr;
        if (int rc = obj_get_label(object, &label)) return rc;
        *out = pk_string(label);
        return MAP_OK;
    }
    case kCaseClass: {
        char* copy = pk_tmp_string(cls.name);
        if (!copy) return MAP_ERROR(MAP_FAILED, "Memory allocation failed (pk_alloc_tmp)");
        *out = pk_string(copy);
        return MAP_OK;
    }
    case kCaseFirst: {
        PK_ID child = 0;
        if (obj_get_child(object, 1, &child) != MAP_OK) child = 0; // reported; answers ""
        return obj_get_path(child, out);
    }
    case kCaseNext: return next_sibling_path(object, out);
    case kCaseVisible: return obj_get_visible(object, out);
    case kCaseFocus: return obj_has_focus(object, out);
    case kCaseFocusobj: {
        PK_ID focus = 0;
        if (int rc = obj_get_focusobj(object, &focus)) return rc;
        return obj_get_path(focus, out);
    }
    default: return MAP_ERROR(MAP_FAILED, "Internal error");
    }
}

// The row of attr in the class's own table (*own true) or in the common one.
const native_attr* class_attr_find(const native_class& cls, const char* attr, bool* own) {
    const native_attr* row = native_attr_find(cls.attrs, attr);
    *own = row != nullptr;
    return row ? row : native_attr_find(common_attr_table(), attr);
}

// A hook answers 11 for a value or an action its class does not take, and leaves the report
// to its caller: the host gets the code with a line saying what was refused.
int hook_result(const native_class& cls, const native_attr& row, int rc) {
    if (rc != MAP_BAD) return rc;
    return MAP_ERROR(MAP_BAD, "%s does not take %s", cls.name, row.name);
}

// GET through an emulated class.
int emulated_get(PK_ID object, const native_class& cls, const request_path& req, PK_Value* out) {
    bool own = false;
    const native_attr* row = class_attr_find(cls, req.attr.c_str(), &own);
    if (!row) return MAP_ERROR(MAP_UNDEFINED, "Undefined attribute");
    *out = pk_void();
    if (row->attr) {
        if (!PK_GetValue(object, row->attr, req.index, out, 1))
            return MAP_ERROR(MAP_FAILED, "Unable to get attribute value");
    } else if (!own) {
        if (int rc = common_get(object, cls, row->own, out)) return rc;
    }
    if (!cls.get || (!own && !row->attr)) return MAP_OK;
    if (row->attr && row->type != DT_anyvalue && row->type != out->type)
        return MAP_ERROR(MAP_FAILED, "Inconsistent data type");
    return hook_result(cls, *row, cls.get(object, row->attr, row->own, req.index, out));
}

// In the defaults dialog the host's x and y of an object directly in a window, or in a
// group box with a border, count from 1: a positive value is lowered by one.
int lower_origin(PK_ID object, PK_Value* value) {
    if (!g_map.current_dialog || g_map.current_dialog != g_map.dialog_slots[0]) return MAP_OK;
    if (value->v.i <= 0) return MAP_OK;
    uint16_t code = 0, parent_code = 0;
    PK_ID parent = 0;
    if (int rc = obj_get_class(object, &code)) return rc;
    if (code == map_code('W', 'N')) return MAP_OK;
    if (int rc = obj_get_parent(object, &parent)) return rc;
    if (int rc = obj_get_class(parent, &parent_code)) return rc;
    if (parent_code == map_code('G', 'B')) {
        PK_Value border{};
        if (!PK_GetValue(parent, kAttrBorderwidth, 0, &border, 1))
            return MAP_ERROR(MAP_FAILED, "Unable to get parent borderwidth");
        if (border.v.i == 0) return MAP_OK;
    } else if (parent_code != map_code('W', 'N')) {
        return MAP_OK;
    }
    --value->v.i;
    return MAP_OK;
}

// A common emulated attribute without an engine attribute, written.
int common_set(PK_ID object, int own, PK_Value* value) {
    switch (own) {
    case kCaseIgnored: return MAP_OK;
    case kCaseRule: return obj_set_rule(object, value->v.i);
    case kCaseId: return obj_set_label(object, value->v.s, true);
    case kCaseVisible: return obj_set_visible(object, value->v.i != 0);
    case kCaseFocus: return obj_set_focus(object, value);
    default: return MAP_ERROR(MAP_FAILED, "Internal error");
    }
}

// SET through an emulated class.
int emulated_set(PK_ID object, const native_class& cls, const request_path& req,
                 const map_value& value) {
    bool own = false;
    const native_attr* row = class_attr_find(cls, req.attr.c_str(), &own);
    if (!row) return MAP_ERROR(MAP_FAILED, "Undefined attribute");
    PK_Value v{};
    if (int rc = value_from_wire(row->type, value, &v)) return rc;
    if (!own && !row->attr) {
        if (int rc = common_set(object, row->own, &v)) return rc;
    } else if (!own && (row->attr == kAttrXleft || row->attr == kAttrYtop)) {
        if (int rc = lower_origin(object, &v)) return rc;
    }
    if (cls.set && (own || row->attr)) {
        const int rc = cls.set(object, row->attr, row->own, req.index, &v);
        if (rc) return hook_result(cls, *row, rc);
    }
    if (row->attr && v.type != 0 && !PK_SetValue(object, row->attr, req.index, &v, 1))
        return MAP_ERROR(MAP_FAILED, "Unable to set attribute value");
    screen_update(1);
    return MAP_OK;
}

// The walk of "first" and "next": the started dialogs by slot, each one's children in order.
struct global_walk {
    bool started = false;
    int slot_cursor = 0;
    PK_ID dialog = 0;
    int32_t child = 0; // the last child answered
};
global_walk g_walk;

// The path of the walk's next child; "" when every dialog is done. The child count is read
// at each step, so a deletion between requests shortens the walk instead of misreading it.
int walk_next(PK_Value* out) {
    if (!g_walk.started) {
        g_walk = {};
        g_walk.started = true;
        g_walk.dialog = dialog_next(&g_walk.slot_cursor);
    }
    while (g_walk.dialog) {
        int32_t count = 0;
        if (int rc = obj_get_child_count(g_walk.dialog, &count)) return rc;
        if (g_walk.child < count) {
            PK_ID child = 0;
            if (int rc = obj_get_child(g_walk.dialog, ++g_walk.child, &child)) return rc;
            return obj_get_path(child, out);
        }
        g_walk.dialog = dialog_next(&g_walk.slot_cursor);
        g_walk.child = 0;
    }
    return obj_get_path(0, out);
}

int global_get(const std::string& attr, PK_Value* out) {
    const native_attr* row = native_attr_find(global_attr_table(), attr.c_str());
    if (!row) return MAP_ERROR(MAP_UNDEFINED, "Undefined global attribute");
    switch (row->own) {
    case kCaseFirst: g_walk.started = false; return walk_next(out);
    case kCaseNext: return walk_next(out);
    default: return MAP_ERROR(MAP_FAILED, "Internal error");
    }
}

// The emulated class of object, or null (an engine class the layer does not emulate).
int class_of(PK_ID object, uint16_t* code, const native_class** cls) {
    *cls = nullptr;
    if (int rc = obj_get_class(object, code)) return rc;
    if (native_class_by_code(*code, cls) != MAP_OK) *cls = nullptr;
    return MAP_OK;
}

} // namespace

void global_walk_reset() {
    g_walk = {};
}

int pk_dlg_get(const char* path, map_value* out) {
    drv_log(2, "pk_dlg_get(%s, ...)", path);
    *out = {};
    request_path req;
    if (int rc = request_split(path, MAP_NOTFOUND, &req)) return rc;
    PK_Value value = pk_void();
    if (!*req.object) {
        if (int rc = global_get(req.attr, &value)) return rc;
        return value_to_wire(value, out);
    }
    PK_ID object = name_lookup(req.object);
    if (!object) return MAP_ERROR(MAP_NOTFOUND, "No such object");
    uint16_t code = 0;
    const native_class* cls = nullptr;
    int rc = MAP_OK;
    if (req.separator == '!') {
        rc = get_native(object, req.attr.c_str(), req.index, &value);
    } else if ((rc = class_of(object, &code, &cls)) != MAP_OK) {
        return rc;
    } else if (code == map_code('R', 'E')) {
        rc = rec_getValue(object, req.attr.c_str(), req.index, &value);
    } else if (!cls) {
        rc = get_native(object, req.attr.c_str(), req.index, &value);
    } else {
        rc = emulated_get(object, *cls, req, &value);
    }
    if (rc) return rc;
    return value_to_wire(value, out);
}

int pk_dlg_set(const char* path, const map_value& value) {
    drv_log(2, "pk_dlg_set(%s, ...)", path);
    request_path req;
    if (int rc = request_split(path, MAP_FAILED, &req)) return rc;
    PK_ID object = name_lookup(req.object);
    if (!object) return MAP_ERROR(MAP_NOTFOUND, "No such object");
    if (req.separator == '!') return set_native(object, req.attr.c_str(), req.index, value);
    uint16_t code = 0;
    const native_class* cls = nullptr;
    if (int rc = class_of(object, &code, &cls)) return rc;
    if (code == map_code('R', 'E')) return rec_setValue(object, req.attr.c_str(), req.index, value);
    if (!cls) return set_native(object, req.attr.c_str(), req.index, value);
    return emulated_set(object, *cls, req, value);
}

int get_native(PK_ID object, const char* name, int index, PK_Value* out) {
    drv_log(2, "get_native(... ,attr=%s, idx=%d, ...)", name, index);
    *out = pk_void();
    if (const native_attr* row = engine_attr_find(name)) {
        if (!PK_GetValue(object, row->attr, index, out, 1))
            return MAP_ERROR(MAP_FAILED, "Unable to get attribute value");
        return MAP_OK;
    }
    PK_Attribute attr = udef_by_name(object, name);
    if (!attr) return MAP_ERROR(MAP_UNDEFINED, "Unknown (udef) native attribute");
    if (!PK_GetValue(object, attr, index, out, 1))
        return MAP_ERROR(MAP_UNDEFINED, "Unable to get (udef) native attribute");
    return MAP_OK;
}

int set_native(PK_ID object, const char* name, int index, const map_value& value) {
    drv_log(2, "set_native(... ,attr=%s, idx=%d, ...)", name, index);
    PK_Value v{};
    if (const native_attr* row = engine_attr_find(name)) {
        if (row->attr == kAttrContent) native_class_hooks(0);
        if (row->attr == kAttrClass) class_cache_drop(object);
        if (row->attr == kAttrLabel) name_cache_clear();
        if (int rc = value_from_wire(row->type, value, &v)) return rc;
        if (!PK_SetValue(object, row->attr, index, &v, 1))
            return MAP_ERROR(MAP_FAILED, "Unable to set attribute value");
        return screen_update(0);
    }
    PK_Attribute attr = udef_by_name(object, name);
    if (!attr) return MAP_ERROR(MAP_UNDEFINED, "Unknown (udef) native attribute");
    v = value_argument(value);
    if (!PK_SetValue(object, attr, index, &v, 1))
        return MAP_ERROR(MAP_UNDEFINED, "Unable to set (udef) native attribute");
    return screen_update(0);
}
