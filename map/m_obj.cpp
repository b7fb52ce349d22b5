// The mapping layer's object helpers: each one engine call with the failure it reports,
// user-defined attributes reached by name, and an object's path built from its labels.
#include "map/m_obj.h"

#include <cctype>
#include <cstring>
#include <string>

#include "map/m_attrid.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "map/m_winsys.h"

namespace {
// Module name that MAP_ERROR puts into every failure line raised in this file.
constexpr const char* kModule = "map/m_obj";

constexpr int kObjMaxDepth = 4096; // no parent chain is longer; a cycle ends here

// Reads an object-valued attribute; false when the engine refuses.
bool readObject(PK_ID object, PK_Attribute attr, int index, PK_ID* out) {
    PK_Value v{};
    // Any answer that is not an object datatype, such as no value at all, gives 0 and still counts
    // as a successful read.
    if (!PK_GetValue(object, attr, index, &v, 0)) return false;
    *out = v.type >= DT_instance && v.type <= DT_lastobject ? v.v.id : 0;
    return true;
}

// obj_get_path builds paths here, from the end backwards, and its answer points into this buffer,
// so each path holds only until the next obj_get_path call.
char g_pathResult[kMapPathSize];
} // namespace

// A parent of 0 (an object at the top) is a successful answer; only an engine refusal reports and
// returns MAP_FAILED.
int obj_get_parent(PK_ID object, PK_ID* out) {
    return readObject(object, kAttrParent, 0, out)
               ? MAP_OK
               : MAP_ERROR(MAP_FAILED, "Unable to get parent object");
}

int obj_get_window(PK_ID object, PK_ID* out) {
    return readObject(object, kAttrWindow, 0, out)
               ? MAP_OK
               : MAP_ERROR(MAP_FAILED, "Unable to get object window");
}

int obj_get_groupbox(PK_ID object, PK_ID* out) {
    return readObject(object, kAttrGroupbox, 0, out)
               ? MAP_OK
               : MAP_ERROR(MAP_FAILED, "Unable to get object groupbox");
}

int obj_get_child_count(PK_ID object, int32_t* out) {
    PK_Value v{};
    if (!PK_GetValue(object, kAttrChildCount, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get child count");
    *out = v.v.i;
    return MAP_OK;
}

// Child indexes run from 1 to the child count, as the loops in the focus and delete code use them.
int obj_get_child(PK_ID object, int32_t i, PK_ID* out) {
    return readObject(object, kAttrChild, i, out)
               ? MAP_OK
               : MAP_ERROR(MAP_FAILED, "Unable to get child[] object");
}

int obj_get_label(PK_ID object, const char** out) {
    PK_Value v{};
    // A value that is not a string counts as a failure, and a null string is answered as "".
    if (!PK_GetValue(object, kAttrLabel, 0, &v, 0) || v.type != DT_string)
        return MAP_ERROR(MAP_FAILED, "Unable to get object label");
    *out = v.v.s ? v.v.s : "";
    return MAP_OK;
}

int obj_set_label(PK_ID object, const char* label, bool clear) {
    // When clear is set, the name cache is emptied before the label changes.
    if (clear) name_cache_clear();
    std::string copy = label ? label : "";
    // Only the first letter is uppercased in a local copy, e.g. "ok" becomes "Ok"; the caller's
    // text stays unchanged and the copy lives through PK_SetValue.
    if (!copy.empty())
        copy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(copy[0])));
    PK_Value v = pk_string(copy.c_str());
    if (!PK_SetValue(object, kAttrLabel, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set object label");
    return MAP_OK;
}

int obj_get_visible(PK_ID object, PK_Value* out) {
    if (!PK_GetValue(object, kAttrVisible, 0, out, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get visible attribute");
    return MAP_OK;
}

int obj_set_visible(PK_ID object, bool on) {
    uint16_t code = 0;
    // Before a window is hidden, its native handle is passed to the window system's
    // set_active_window; if the class cannot be read, that step is skipped and the hide goes on.
    if (!on && obj_get_class(object, &code) == MAP_OK && code == map_code('W', 'N'))
        if (uintptr_t window = PK_GetToolkitData(object, kAttrWinHandle))
            map_winsys_get().set_active_window(window);
    PK_Value v = pk_bool(on);
    if (!PK_SetValue(object, kAttrVisible, 0, &v, 1))
        return MAP_ERROR(MAP_FAILED, "Unable to set visible attribute");
    // The answer of the screen refresh becomes the result after a successful set.
    return screen_update(0);
}

bool obj_is_within(PK_ID object, PK_ID ancestor) {
    // An object counts as within itself, and the walk climbs through parents; it answers false on
    // a 0 parent, on a failed read, or after kObjMaxDepth steps.
    for (int depth = 0; object && depth < kObjMaxDepth; ++depth) {
        if (object == ancestor) return true;
        if (!readObject(object, kAttrParent, 0, &object)) return false;
    }
    return false;
}

PK_Attribute udef_resolve(PK_ID object, const char* label) {
    // The label is looked up first on the object and then on the current dialog; the first answer
    // of attribute type wins, and 0 means neither knows it.
    for (PK_ID at : {object, g_map.current_dialog}) {
        PK_Value index = pk_string(label), result{};
        if (at && PK_GetValueIndex(at, kAttrLabel, &index, &result, 0) &&
            result.type == DT_attribute)
            return result.v.u;
    }
    return 0;
}

int udef_get(PK_ID object, const char* name, int index, PK_Value* out) {
    const PK_Attribute attr = udef_resolve(object, name);
    if (!attr) return MAP_ERROR(MAP_FAILED, "Unable to get attribute index");
    if (!PK_GetValue(object, attr, index, out, 1))
        return MAP_ERROR(MAP_FAILED, "Unable to get udef attribute value");
    return MAP_OK;
}

int udef_set(PK_ID object, const char* name, int index, PK_Value* value) {
    const PK_Attribute attr = udef_resolve(object, name);
    if (!attr) return MAP_ERROR(MAP_FAILED, "Unable to get attribute index");
    if (!PK_SetValue(object, attr, index, value, 1))
        return MAP_ERROR(MAP_FAILED, "Unable to set udef attribute value");
    return MAP_OK;
}

int obj_get_rule(PK_ID object, int32_t* out) {
    PK_Value v{};
    // A failed read or a value that is not an integer gives 0, while the read's own code is still
    // returned.
    const int rc = udef_get(object, ".QvRule", 0, &v);
    *out = rc == MAP_OK && v.type == DT_integer ? v.v.i : 0;
    return rc;
}

int obj_set_rule(PK_ID object, int32_t rule) {
    PK_Value v = pk_int(rule);
    return udef_set(object, ".QvRule", 0, &v);
}

int obj_get_path(PK_ID object, PK_Value* out) {
    char* const end = g_pathResult + sizeof g_pathResult;
    char* at = end;
    *out = pk_string("");
    // No object gives the empty path with MAP_OK.
    if (!object) return MAP_OK;
    *--at = '\0';
    // Labels are prepended up to and including the first window or dialog; for a button "Ok" in
    // window "Main" this gives "Ok", then "Main.Ok".
    for (int depth = 0; depth < kObjMaxDepth; ++depth) {
        const char* label = nullptr;
        if (int rc = obj_get_label(object, &label)) return rc;
        const size_t length = std::strlen(label);
        // No dot goes before the first label written, because at still sits on the terminator.
        const size_t separator = at == end - 1 ? 0 : 1;
        // at - g_pathResult is the free room left in front, so a label plus its dot that does not
        // fit ends the walk with an error rather than writing past the start.
        if (length + separator > static_cast<size_t>(at - g_pathResult))
            return MAP_ERROR(MAP_FAILED, "Attribute path too long");
        if (separator) *--at = '.';
        at -= length;
        std::memcpy(at, label, length);
        uint16_t code = 0;
        if (int rc = obj_get_class(object, &code)) return rc;
        if (code == map_code('W', 'N') || code == map_code('D', 'I')) break;
        if (int rc = obj_get_parent(object, &object)) return rc;
        if (!object) break;
    }
    *out = pk_string(at);
    return MAP_OK;
}
