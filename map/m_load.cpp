// The requests on whole dialogs: LOAD builds the file name the host's name stands for and
// starts the dialog, DRAW shows a window, DO hands a window's turn to the user, HELP shows
// a tag's help page.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "map/m_error.h"
#include "map/m_event.h"
#include "map/m_load.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "server/driver/callbacks.h"
#include "server/driver/drvlog.h"
#include "server/driver/helpview.h"

namespace {

constexpr const char* kModule = "map/m_load";

// The text after the name's last "/", or the whole name.
std::string_view last_component(std::string_view name) {
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The name the engine is asked to load: through TPKLIB's directories when it is set, else
// in the dialog directory (with backslashes), else the host's name as it is.
std::string load_name(const char* dlgpath, std::string_view name) {
    const char* lib = std::getenv("TPKLIB");
    if (lib && *lib) return "TPKLIB:" + std::string(last_component(name));
    if (dlgpath && *dlgpath) {
        std::string built = std::string(dlgpath) + "/" + std::string(last_component(name));
        for (char& c : built)
            if (c == '/') c = '\\';
        return built;
    }
    return std::string(name);
}

// Loads name when it fits the name buffer (another extension may make it longer): the
// dialog, or 0.
PK_ID load_fitting(const std::string& name) {
    if (name.size() >= kMapLoadNameSize) return 0;
    return PK_LoadDialog(name.c_str(), 0);
}

bool is_window(PK_ID object, int* rc) {
    uint16_t code = 0;
    *rc = obj_get_class(object, &code);
    return *rc == 0 && code == map_code('W', 'N');
}

} // namespace

int pk_dlg_load(const char* dlgpath, const char* dlg, const char* tpk, const char* idc,
                const char* name) {
    drv_log(2, "pk_dlg_load(fname=%s)", text_or_empty(name));
    std::string built = load_name(dlgpath, text_or_empty(name));
    if (built.size() >= kMapLoadNameSize)
        return MAP_ERROR(MAP_NOLOAD, "Dialog file name too long (%lu characters)",
                         static_cast<unsigned long>(built.size()));

    // A name with the host's extension stands for the native file: tried as Idc, then Tpk.
    const std::string ext = std::string(".") + text_or_empty(dlg);
    PK_ID dialog = 0;
    if (built.ends_with(ext)) {
        const std::string stem = built.substr(0, built.size() - ext.size() + 1);
        dialog = load_fitting(stem + text_or_empty(idc));
        if (!dialog) dialog = load_fitting(stem + text_or_empty(tpk));
    } else {
        dialog = PK_LoadDialog(built.c_str(), 0);
    }
    if (!dialog) return MAP_ERROR(MAP_NOLOAD, "Unable to load native dialog");
    bind_callbacks(dialog);
    dialog_start(dialog);
    return MAP_OK;
}

int pk_dlg_draw(const char* path) {
    drv_log(2, "pk_dlg_draw(%s)", text_or_empty(path));
    if (!path || !*path) return MAP_OK;
    int rc = 0;
    PK_ID object = 0;
    if ((rc = path_lookup(path, &object)) != 0) return rc;
    if (!object) return MAP_ERROR(MAP_FAILED, "No such object");
    if (!is_window(object, &rc)) return rc;
    return obj_set_visible(object, true);
}

int pk_dlg_do(const char* path, int flag) {
    drv_log(2, "pk_dlg_do(%s,%d,...)", text_or_empty(path), flag);
    int rc = 0;
    PK_ID object = 0;
    if ((rc = path_lookup(text_or_empty(path), &object)) != 0) return rc;
    if (!object) return MAP_ERROR(MAP_FAILED, "No such object");

    PK_ID window = object;
    if (!is_window(object, &rc)) {
        if (rc) return rc;
        if ((rc = obj_get_window(object, &window)) != 0) return rc;
        focus_remember(object);
    }
    if ((rc = obj_set_visible(window, true)) != 0) return rc;
    if ((rc = focus_restore(window)) != 0) return rc;
    if ((rc = window_to_front(window)) != 0) return rc;
    g_map.last_do_window = g_map.do_window = window;
    return MAP_OK;
}

int pk_dlg_help(const char* tag) {
    drv_log(2, "pk_dlg_help(tag=%s)", text_or_empty(tag));
    HelpOnTag(0, text_or_empty(tag));
    return MAP_OK;
}
