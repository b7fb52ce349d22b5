// Stand-ins for the driver's bound callbacks, input gating and help viewer while the
// driver is not built: the callback table binds QvRestorePopup and a QvExitEventLoop that
// only ends the user's turn on this side; the event filters let every event through, help
// shows nothing; no focus was seen by window hooks and every window may take input.
#include <cstdint>

#include "arch/win32/formhost/drvlog.h"
#include "map/m_popup.h"
#include "map/m_util.h"
#include "server/callbacks.h"
#include "server/helpview.h"

namespace {
// Bound entries get one pointer-wide word per declared parameter and answer one word.
using word = uintptr_t;

word let_event_through(word) {
    return 1;
}
word exit_event_loop(word object, word rule) {
    drv_log(2, "ExitEventLoop(obj=%d, rule=%d)", static_cast<int>(object), static_cast<int>(rule));
    g_map.focus_edittext = 0;
    g_map.do_window = 0;
    return 0; // no DO reply went out: there is no driver to send it
}
word call_back(word, word, word) {
    return 1;
}
word restore_popup() {
    popup_restore();
    return 0;
}
word help_on_object(word) {
    return 0;
}
word help_on_tag(word object, word tag) {
    HelpOnTag(static_cast<PK_ID>(object), reinterpret_cast<const char*>(tag));
    return 0;
}
word help_on_path(word) {
    return 0;
}
word help_nothing() {
    return 0;
}

template <typename F>
PK_EntryFunc entry(F* f) {
    return reinterpret_cast<PK_EntryFunc>(f);
}
} // namespace

void bind_callbacks(PK_ID dialog) {
    // The names and order of the server's callback table.
    PK_FuncMap table[] = {
        {"QvPushButtonCB", entry(&let_event_through)},
        {"QvRadioButtonCB", entry(&let_event_through)},
        {"QvCheckBoxCB", entry(&let_event_through)},
        {"QvListBoxCB", entry(&let_event_through)},
        {"QvEditTextCB", entry(&let_event_through)},
        {"QvExitEventLoop", entry(&exit_event_loop)},
        {"QvCallBack", entry(&call_back)},
        {"QvRestorePopup", entry(&restore_popup)},
        {"QvHelpOnObject", entry(&help_on_object)},
        {"QvHelpOnTag", entry(&help_on_tag)},
        {"QvHelpViewFile", entry(&help_on_path)},
        {"QvHelpManPage", entry(&help_on_path)},
        {"QvHelpOnItem", entry(&help_nothing)},
        {"QvHelpOnVersion", entry(&help_nothing)},
        {"QvQHelpOnObject", entry(&help_nothing)},
        {"QvQHelpOnTag", entry(&help_nothing)},
        {"QvCallHelp", entry(&help_nothing)},
    };
    constexpr int count = static_cast<int>(sizeof table / sizeof table[0]);
    if (!PK_BindFunctions(table, count, dialog, 0, PKF_Silent))
        PK_TraceMessage("Missing callback functions", 0);
}

PK_ID focus_object_check(PK_ID) {
    return 0;
}

int attached_window_set(PK_ID, int) {
    return 1;
}

void HelpOnTag(PK_ID object, const char* tag) {
    drv_log(2, "HelpOnTag(%lu, %s): no help viewer in this build",
            static_cast<unsigned long>(object), tag ? tag : "");
}
