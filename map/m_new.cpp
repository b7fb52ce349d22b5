// The object requests NEW and DEL: objects made from an emulated class or a model, objects
// and dialogs destroyed, a dialog stopped with its last window, the slots and caches kept.
#include "map/m_new.h"

#include <cstring>
#include <string>

#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_set.h"
#include "map/m_util.h"
#include "server/driver/drvlog.h"

namespace {

constexpr const char* kModule = "map/m_new";
constexpr unsigned kFromModel = 0x2; // PK_CreateObject: the first argument is a model

PK_ID defaults_dialog() {
    return g_map.dialog_slots[0];
}

// Stops dialog and frees its slot; the defaults dialog becomes current when dialog was.
void dialog_delete(PK_ID dialog) {
    screen_update(2);
    if (!PK_StopDialog(dialog, 1)) MAP_ERROR(MAP_FAILED, "Unable to destroy dialog");
    int slot = dialog_slot_of(dialog);
    if (slot > 0) {
        drv_log(1, "del_dialog(): delete slot #%d", slot);
        dialog_slot_free(slot);
    }
    if (g_map.current_dialog == dialog) {
        g_map.current_dialog = 0; // gone: nothing of it is flushed any more
        dialog_make_current(defaults_dialog());
    }
    global_walk_reset();
}

// Whether dialog still has a window other than the popup template.
int dialog_has_window(PK_ID dialog, bool* found) {
    *found = false;
    int32_t count = 0;
    if (int rc = obj_get_child_count(dialog, &count)) return rc;
    for (int32_t i = 1; i <= count && !*found; ++i) {
        PK_ID child = 0;
        uint16_t code = 0;
        const char* label = nullptr;
        if (int rc = obj_get_child(dialog, i, &child)) return rc;
        if (int rc = obj_get_class(child, &code)) return rc;
        if (code != map_code('W', 'N')) continue;
        if (int rc = obj_get_label(child, &label)) return rc;
        *found = std::strcmp(label, "QvPopup") != 0;
    }
    return MAP_OK;
}

// Destroys a non-dialog object (a window hidden first); the dialog in which a window was
// found goes with its last window. *dialog_gone tells whether a dialog was deleted.
int object_delete(PK_ID object, uint16_t code, bool* dialog_gone) {
    if (code == map_code('W', 'N')) {
        PK_Value off = pk_bool(false);
        if (!PK_SetValue(object, kAttrVisible, 0, &off, 1))
            return MAP_ERROR(MAP_FAILED, "Unable to make window invisible");
    }
    if (!PK_Destroy(object, 1)) return MAP_ERROR(MAP_FAILED, "Unable to destroy object");
    // Its number may be handed out again: nothing may still lead to it.
    name_cache_clear();
    class_cache_clear();
    if (object == g_map.last_do_window) g_map.last_do_window = 0;
    PK_ID dialog = g_map.current_dialog;
    if (code != map_code('W', 'N') || !dialog || dialog == defaults_dialog()) return MAP_OK;
    bool has_window = false;
    if (int rc = dialog_has_window(dialog, &has_window)) return rc;
    if (!has_window) {
        dialog_delete(dialog);
        *dialog_gone = true;
    }
    return MAP_OK;
}

// The parent and label of a NEW: the text after the last separator under the object at
// the text before it, or the whole path under fallback.
int new_place(char* separator, PK_ID fallback, PK_ID* parent, std::string* label) {
    char* buffer = map_path_buffer();
    if (!separator) {
        *label = buffer;
        *parent = fallback;
        return MAP_OK;
    }
    *label = separator + 1;
    *separator = '\0';
    *parent = name_lookup(buffer);
    return *parent ? MAP_OK : MAP_ERROR(MAP_FAILED, "No such parent object");
}

} // namespace

int pk_dlg_new(const char* path, const char* classname) {
    drv_log(2, "pk_dlg_new(%s, %s)", path, classname);
    char* separator = nullptr;
    if (int rc = path_parse(path, &separator)) return rc;
    const native_class* cls = native_class_find(classname);
    PK_ID model = 0;
    if (!cls && !(model = name_lookup(classname)))
        return MAP_ERROR(MAP_BAD, "Unable to locate model");
    PK_ID parent = 0;
    std::string label;
    if (!separator && cls) dialog_make_current(defaults_dialog());
    if (int rc = new_place(separator, g_map.current_dialog, &parent, &label)) return rc;
    PK_ID object =
        cls ? PK_CreateObject(cls->code, parent, 0) : PK_CreateObject(model, parent, kFromModel);
    if (!object)
        return MAP_ERROR(MAP_FAILED,
                         cls ? "Unable to create object" : "Unable to create object from model");
    if (int rc = obj_set_label(object, label.c_str(), false)) return rc;
    name_cache_add(label.c_str(), object);
    if (cls && cls->create) return cls->create(object);
    return MAP_OK;
}

int pk_dlg_del(const char* path) {
    drv_log(2, "pk_dlg_del(%s)", path);
    PK_ID object = 0;
    if (int rc = path_lookup(path, &object)) return rc;
    if (!object) return MAP_ERROR(MAP_FAILED, "No such object");
    uint16_t code = 0;
    if (int rc = obj_get_class(object, &code)) return rc;
    bool dialog_gone = false;
    int rc = MAP_OK;
    if (code != map_code('D', 'I')) {
        rc = object_delete(object, code, &dialog_gone);
    } else if (object != defaults_dialog()) {
        dialog_delete(object);
        dialog_gone = true;
    }
    if (dialog_gone) g_map.last_do_window = 0;
    name_cache_clear();
    class_cache_clear();
    return rc;
}
