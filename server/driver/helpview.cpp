// Help through a web browser (see helpview.h): the tag of an object or the host, a file or a
// manual page becomes a URL from the configured base, the dialog's help path and the tag;
// the browser is asked over DDE to open it and then to come to the front.
#include "server/driver/helpview.h"

#include "map/m_attrid.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/helpdde.h"

namespace {

constexpr const char* kModule = "server/helpview";
// The places of help_show's reports, as the log has always named them.
constexpr int kLineNoDialog = 116, kLineNoPathVariable = 124, kLineNoPathValue = 130;
constexpr size_t kItemMax = 255; // a DDE item name is a global atom
constexpr const char* kActivateArgument = "0xFFFFFFFF,0x0";

// A string attribute (a text object read as its string); false when the read fails or
// gives no string. The copy is taken before the engine hands out its next string.
bool get_string(PK_ID object, PK_Attribute attr, std::string& out) {
    PK_Value v{};
    if (!PK_GetValue(object, attr, 0, &v, PKF_TextLanguage0) || v.type != DT_string) return false;
    out = text_or_empty(v.v.s);
    return true;
}

// An object-valued attribute; false when the read fails or names no object.
bool get_object(PK_ID object, PK_Attribute attr, PK_ID& out) {
    PK_Value v{};
    if (!PK_GetValue(object, attr, 0, &v, 0) || v.type < DT_instance || v.type > DT_lastobject)
        return false;
    out = v.v.id;
    return out != 0;
}

long id_text(PK_ID id) {
    return static_cast<long>(id);
}

// help_show's failure: reported with the engine's errors, no browser asked; result 0.
int report(int line, const char* message) {
    map_error(kModule, line, MAP_FAILED, "%s", message);
    return 0;
}

// A URL text that cannot be sent whole is not sent: a cut one would open another page.
int refuse(size_t limit, const char* note) {
    drv_log(1, "OpenURL() refused: URL text longer than %u characters%s",
            static_cast<unsigned>(limit), note);
    return 0;
}

int request(const char* topic, const char* argument) {
    const std::string& module = drv_configuration().help_dde_module;
    return do_DDE(module.c_str(), topic, "REQUEST", argument, "", nullptr, 0);
}

} // namespace

bool openurl_text(const char* base, const char* path, const char* tag, bool view_file,
                  std::string& out) {
    std::string t = "\"";
    t.append(text_or_empty(base)).append(text_or_empty(path)).append(text_or_empty(tag));
    t.append("\",,0xFFFFFFFF,").append(view_file ? "0x3" : "0x0");
    out.clear();
    if (t.size() > kOpenUrlMax) return false;
    out = std::move(t);
    return true;
}

int OpenURL(const char* base, const char* path, const char* tag, bool view_file) {
    drv_log(2, "OpenURL(url=%s, path=%s, tag=%s)", text_or_empty(base), text_or_empty(path),
            text_or_empty(tag));
    std::string argument;
    if (!openurl_text(base, path, tag, view_file, argument)) return refuse(kOpenUrlMax, "");
    if (argument.size() > kItemMax) return refuse(kItemMax, ", the most a DDE item name holds");
    if (!request("WWW_OpenURL", argument.c_str())) return 0;
    return request("WWW_Activate", kActivateArgument);
}

int help_show(PK_ID object, const char* tag) {
    PK_ID dialog = 0;
    if (object == 0)
        dialog = g_map.dialog_slots[0];
    else
        get_object(object, kAttrDialog, dialog);
    if (!dialog) return report(kLineNoDialog, "Unable to obtain dialog ID");
    const PK_ID variable = PK_DialogPathToID(dialog, 0, "QvHelpPath");
    if (!variable) return report(kLineNoPathVariable, "Unable to obtain QvHelpPath variable ID");
    std::string path;
    if (!get_string(variable, kAttrValue, path))
        return report(kLineNoPathValue, "Unable to obtain QvHelpPath variable value");
    return OpenURL(drv_configuration().help_base_url.c_str(), path.c_str(), text_or_empty(tag),
                   false);
}

int HelpOnObject(PK_ID object) {
    drv_log(2, "HelpOnObject(obj=%ld)", id_text(object));
    for (;;) {
        std::string tag;
        if (get_string(object, kAttrHelp, tag) && !tag.empty())
            return help_show(object, tag.c_str());
        PK_ID parent = 0;
        if (!get_object(object, kAttrParent, parent)) break;
        object = parent;
        drv_log(2, "missing .help attribute, trying parentID=%ld", id_text(object));
    }
    drv_log(2, "missing .help attribute, no parent: empty tag");
    return help_show(object, "");
}

int HelpOnTag(PK_ID object, const char* tag) {
    drv_log(2, "HelpOnTag(obj=%ld, tag=%s)", id_text(object), text_or_empty(tag));
    return help_show(object, tag);
}

int HelpViewFile(const char* path) {
    drv_log(2, "HelpViewFile(path=%s)", text_or_empty(path));
    return OpenURL(drv_configuration().file_base_url.c_str(), path, "", true);
}

int HelpManPage(const char* path) {
    drv_log(2, "HelpManPage(path=%s)", text_or_empty(path));
    return OpenURL(drv_configuration().man_base_url.c_str(), path, "", false);
}
