// The functions bound into every dialog: the event filters that let only the running DO
// window's events reach their rules, QvExitEventLoop that ends the user's turn with the DO
// reply, QvCallBack, QvRestorePopup and the help entries. Callbacks get the engine's
// argument record; plain functions one pointer-wide word per declared parameter (strings as
// const char*), and all answer one word.
#include "server/driver/callbacks.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "map/m_attrid.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_popup.h"
#include "map/m_util.h"
#include "object/core/evnames.h"
#include "server/driver/driver.h"
#include "server/driver/drvlog.h"
#include "server/driver/helpview.h"

namespace {
constexpr const char* kModule = "server/callbacks";

const char* text(cb_word word) {
    return text_or_empty(reinterpret_cast<const char*>(word));
}

// The event filters' window test: 1 when the object's enclosing window is the DO window.
// Without a window (or when it cannot be read) the event is dropped.
bool from_do_window(const char* filter, const PK_CallBackArgs* args) {
    PK_ID window = 0;
    if (!args || obj_get_window(args->object, &window) != MAP_OK || !window) return false;
    if (window == g_map.do_window) return true;
    drv_log(2, "%s(): (windowID=%u) != (CB_windowID=%u)", filter, static_cast<unsigned>(window),
            static_cast<unsigned>(g_map.do_window));
    return false;
}

cb_word restore_popup() {
    popup_restore();
    return 0;
}
cb_word help_on_object(cb_word object) {
    return static_cast<cb_word>(HelpOnObject(static_cast<PK_ID>(object)));
}
cb_word help_on_tag(cb_word object, cb_word tag) {
    return static_cast<cb_word>(HelpOnTag(static_cast<PK_ID>(object), text(tag)));
}
cb_word help_view_file(cb_word path) {
    return static_cast<cb_word>(HelpViewFile(text(path)));
}
cb_word help_man_page(cb_word path) {
    return static_cast<cb_word>(HelpManPage(text(path)));
}
cb_word help_on_item() {
    return 0;
}
cb_word q_help_on_tag() {
    return 0;
}
cb_word call_help() {
    return 0;
}

template <typename F>
PK_EntryFunc entry(F* f) {
    return reinterpret_cast<PK_EntryFunc>(f);
}

// ORDER: as bound; the names are the ones the dialogs declare.
const PK_FuncMap kTable[] = {
    {"QvPushButtonCB", entry(&CB_PushButton)},  {"QvRadioButtonCB", entry(&CB_RadioButton)},
    {"QvCheckBoxCB", entry(&CB_CheckBox)},      {"QvListBoxCB", entry(&CB_ListBox)},
    {"QvEditTextCB", entry(&CB_EditText)},      {"QvExitEventLoop", entry(&ExitEventLoop)},
    {"QvCallBack", entry(&CallBack)},           {"QvRestorePopup", entry(&restore_popup)},
    {"QvHelpOnObject", entry(&help_on_object)}, {"QvHelpOnTag", entry(&help_on_tag)},
    {"QvHelpViewFile", entry(&help_view_file)}, {"QvHelpManPage", entry(&help_man_page)},
    {"QvHelpOnItem", entry(&help_on_item)},     {"QvHelpOnVersion", entry(&help_on_item)},
    {"QvQHelpOnObject", entry(&help_on_item)},  {"QvQHelpOnTag", entry(&q_help_on_tag)},
    {"QvCallHelp", entry(&call_help)},
};
static_assert(std::size(kTable) == kCallbackCount);
} // namespace

const PK_FuncMap* callback_table() {
    return kTable;
}

void bind_callbacks(PK_ID dialog) {
    PK_FuncMap table[kCallbackCount];
    std::copy(std::begin(kTable), std::end(kTable), table);
    if (!PK_BindFunctions(table, kCallbackCount, dialog, 0, PKF_Silent))
        PK_TraceMessage("Missing callback functions", 0);
}

cb_word CB_PushButton(PK_CallBackArgs* args) {
    if (!from_do_window("CB_PushButton", args)) return 0;
    drv_log(2, "CB_PushButton(): obj=%d, ev_bits=%08lx", static_cast<int>(args->object),
            static_cast<unsigned long>(args->evbits));
    return 1;
}

cb_word CB_RadioButton(PK_CallBackArgs* args) {
    return from_do_window("CB_RadioButton", args) ? 1 : 0;
}

cb_word CB_CheckBox(PK_CallBackArgs* args) {
    return from_do_window("CB_CheckBox", args) ? 1 : 0;
}

cb_word CB_ListBox(PK_CallBackArgs* args) {
    return from_do_window("CB_ListBox", args) ? 1 : 0;
}

// Leaving an edit text runs its rules unless the focus stayed on it or the mapping layer has
// just given the focus to another edit text (the rules would then run for a move the host
// made, not the user).
cb_word CB_EditText(PK_CallBackArgs* args) {
    if (!from_do_window("CB_EditText", args)) return 0;
    drv_log(2, "CB_EditText(): obj=%d, ev_bits=%08lx", static_cast<int>(args->object),
            static_cast<unsigned long>(args->evbits));
    if (args->evbits & YEB_DESELECT_ENTER) return 1; // the edit text was left with Enter
    PK_Value focus{};
    if (!PK_GetValue(g_map.do_window, kAttrFocus, 0, &focus, 0)) {
        MAP_ERROR(MAP_FAILED, "Unable to get focus object");
        return 1;
    }
    const PK_ID now =
        focus.type >= DT_instance && focus.type <= DT_lastobject ? focus.v.id : PK_ID{0};
    drv_log(2, "CB_EditText(): new focus obj = %d", static_cast<int>(now));
    if (now == args->object) {
        drv_log(2, "CB_EditText(): cbargs->object == newID");
        return 0;
    }
    if (g_map.focus_edittext && g_map.focus_edittext != args->object) {
        drv_log(2, "CB_EditText(): focus_objID && focus_objID != cbargs->object");
        return 0;
    }
    g_map.focus_edittext = 0;
    return 1;
}

cb_word ExitEventLoop(cb_word object, cb_word rule) {
    const PK_ID id = static_cast<PK_ID>(object);
    const int32_t number = static_cast<int32_t>(rule);
    drv_log(2, "ExitEventLoop(obj=%d, rule=%d)", static_cast<int>(id), static_cast<int>(number));
    g_map.focus_edittext = 0;
    if (number == -1) return static_cast<cb_word>(HelpOnObject(id)); // the turn stays
    PK_Value path{};
    const char* at = obj_get_path(id, &path) == MAP_OK && path.v.s ? path.v.s : "";
    const int sent = pkdrv_main_loop(number, at);
    if (sent == 1) g_map.do_window = 0;
    return static_cast<cb_word>(sent);
}

cb_word CallBack(cb_word name, cb_word object, cb_word rule) {
    drv_log(2, "CallBack(fn=%s, obj=%d, rule=%d)", text(name), static_cast<int>(object),
            static_cast<int>(rule));
    g_map.do_window = 0;
    return 1;
}
