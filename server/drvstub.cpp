// Stand-ins while the driver's parts are built: each group goes when its module lands.
#include <cstdint>
#include <cstdlib>

#include "arch/win32/formhost/drvlog.h"
#include "map/m_popup.h"
#include "map/m_util.h"
#include "server/callbacks.h"
#include "server/driver.h"
#include "server/gating.h"
#include "server/helpview.h"
#include "server/pkdrv.h"

// --- group DRIVER -------------------------------------------------------------------------
int clnt_state;
// Only logs at level 0 that the build has no request driver. The arguments and the character set
// are ignored, and the engine is not set up.
void pkdrv_setup(int*, char***, const char*) {
    drv_log(0, "pkdrv_setup(): no request driver in this build");
}
void pkdrv_main() {}
void pkdrv_cleanup() {}
// Logs at level 1, then ends the process through std::exit with code 15, so handlers registered
// with atexit still run.
void pkdrv_kill() {
    drv_log(1, "pkdrv_kill()");
    std::exit(15);
}
namespace {
// Holds the link last passed to drv_link_set. It starts value-initialised, and each set replaces
// it by assignment.
drv_link g_link;
}
void drv_link_set(const drv_link& link) {
    g_link = link;
}
const drv_link& drv_link_get() {
    return g_link;
}
void pkdrv_stop() {}
// Always false, so a caller polling for a stop never sees one.
bool pkdrv_stopping() {
    return false;
}
void pkdrv_stop_clear() {}
int pkdrv_async_mode() {
    return 0;
}
bool pkdrv_reply_alloc(uint32_t) {
    return true;
}
void pkdrv_reply_free() {}
// Returns false, so no request is ever scheduled.
bool pkdrv_schedule(const drv_request&) {
    return false;
}
void send_reply(const drv_reply&) {}
void reply_skipped() {}
// Returns 0 at once without serving anything.
int pkdrv_main_loop(int32_t, const char*) {
    return 0;
}
void pkdrv_print_errors() {}
void pkdrv_reset() {}
// --- end DRIVER ---------------------------------------------------------------------------

// --- group GATING -------------------------------------------------------------------------
gate_state g_gate;
// Stores the flag in g_gate, where it stays until gate_reset returns it to its default.
void set_in_dlg_do(bool user) {
    g_gate.in_dlg_do = user;
}
bool gate_inhibited() {
    return false;
}
uintptr_t engine_top_window(uintptr_t) {
    return 0;
}
PK_ID find_object_by_window(PK_ID) {
    return 0;
}
bool attached_window_find(uintptr_t) {
    return false;
}
void attached_window_remove(uintptr_t) {}
// Hands every message straight to default_hook, so nothing is filtered.
intptr_t monitor_filter(PK_ID context, YiMsg* msg, YiMonitor default_hook) {
    return default_hook(context, msg);
}
intptr_t AppMonitor(PK_ID context, YiMsg* msg) {
    return YiAppMonitor(context, msg);
}
// Handles nothing and returns 0, unlike AppMonitor and ObjFrameMonitor, which forward to the
// engine's own monitors.
intptr_t ObjMonitor(PK_ID, YiMsg*) {
    return 0;
}
intptr_t ObjFrameMonitor(PK_ID context, YiMsg* msg) {
    return YiObjFrameMonitor(context, msg);
}
// Value-initialises a fresh gate_state, so every field, in_dlg_do included, goes back to its
// default.
void gate_reset() {
    g_gate = gate_state{};
}
PK_ID focus_object_check(PK_ID) {
    return 0;
}
int attached_window_set(PK_ID, int) {
    return 1;
}
// --- end GATING ---------------------------------------------------------------------------

// --- group CALLBACKS ----------------------------------------------------------------------
namespace {
// Returns 1 for each of the five control callback names mapped to it in kTable.
cb_word let_event_through(PK_CallBackArgs*) {
    return 1;
}
cb_word call_back(cb_word, cb_word, cb_word) {
    return 1;
}
cb_word restore_popup() {
    popup_restore();
    return 0;
}
cb_word help_nothing() {
    return 0;
}
// Casts any function pointer to PK_EntryFunc. This lets handlers with different parameter lists
// share one table, such as call_back with three words and restore_popup with none.
template <typename F>
PK_EntryFunc entry(F* f) {
    return reinterpret_cast<PK_EntryFunc>(f);
}
// Maps each callback name to its handler. Every help name goes to help_nothing, which returns 0.
const PK_FuncMap kTable[kCallbackCount] = {
    {"QvPushButtonCB", entry(&let_event_through)},
    {"QvRadioButtonCB", entry(&let_event_through)},
    {"QvCheckBoxCB", entry(&let_event_through)},
    {"QvListBoxCB", entry(&let_event_through)},
    {"QvEditTextCB", entry(&let_event_through)},
    {"QvExitEventLoop", entry(&ExitEventLoop)},
    {"QvCallBack", entry(&call_back)},
    {"QvRestorePopup", entry(&restore_popup)},
    {"QvHelpOnObject", entry(&help_nothing)},
    {"QvHelpOnTag", entry(&help_nothing)},
    {"QvHelpViewFile", entry(&help_nothing)},
    {"QvHelpManPage", entry(&help_nothing)},
    {"QvHelpOnItem", entry(&help_nothing)},
    {"QvHelpOnVersion", entry(&help_nothing)},
    {"QvQHelpOnObject", entry(&help_nothing)},
    {"QvQHelpOnTag", entry(&help_nothing)},
    {"QvCallHelp", entry(&help_nothing)},
};
} // namespace
const PK_FuncMap* callback_table() {
    return kTable;
}
// Binds a writable local copy of kTable to dialog with PKF_Silent. When PK_BindFunctions returns
// 0, one trace message is logged.
void bind_callbacks(PK_ID dialog) {
    PK_FuncMap table[kCallbackCount];
    for (int i = 0; i < kCallbackCount; ++i) table[i] = kTable[i];
    if (!PK_BindFunctions(table, kCallbackCount, dialog, 0, PKF_Silent))
        PK_TraceMessage("Missing callback functions", 0);
}
cb_word CB_PushButton(PK_CallBackArgs*) {
    return 1;
}
cb_word CB_RadioButton(PK_CallBackArgs*) {
    return 1;
}
cb_word CB_CheckBox(PK_CallBackArgs*) {
    return 1;
}
cb_word CB_ListBox(PK_CallBackArgs*) {
    return 1;
}
cb_word CB_EditText(PK_CallBackArgs*) {
    return 1;
}
// Logs both words at level 2, then clears the edit-text focus and the window held in g_map before
// returning 0.
cb_word ExitEventLoop(cb_word object, cb_word rule) {
    drv_log(2, "ExitEventLoop(obj=%d, rule=%d)", static_cast<int>(object), static_cast<int>(rule));
    g_map.focus_edittext = 0;
    g_map.do_window = 0;
    return 0;
}
// --- end CALLBACKS ------------------------------------------------------------------------
