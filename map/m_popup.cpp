// The message popup: the defaults dialog's template window "QvPopup" filled with the host's
// title, text and buttons, laid out in characters, placed and shown; after it the default
// button takes the focus, and the template's own rules put the window back.
#include "map/m_popup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "map/m_attrid.h"
#include "map/m_convrt.h"
#include "map/m_edit.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "server/driver/drvlog.h"

namespace {
constexpr const char* kModule = "map/m_popup";

// The popup between its build and its restore.
struct popup_state {
    PK_ID window = 0;         // the template window of the latest build, 0 for none
    PK_ID default_button = 0; // receives the focus in popup_run, 0 for none
    int32_t saved_x = 0, saved_y = 0;
};
popup_state g_popup;

// One attribute change; on failure the message is reported from the caller's line.
int set_attr(PK_ID object, PK_Attribute attr, PK_Value value, int line, const char* message) {
    if (PK_SetValue(object, attr, 0, &value, 0)) return MAP_OK;
    return map_error(kModule, line, MAP_FAILED, "%s", message);
}

int popup_get_int(PK_ID object, PK_Attribute attr, int32_t* out, int line, const char* message) {
    PK_Value value{};
    if (!PK_GetValue(object, attr, 0, &value, 0))
        return map_error(kModule, line, MAP_FAILED, "%s", message);
    *out = value.v.i;
    return MAP_OK;
}

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The template's objects by path, in the order the build needs them.
struct popup_template {
    PK_ID window = 0, message = 0;
    PK_ID buttons[kPopupButtons] = {};
};

PK_ID lookup(const char* path) {
    PK_ID object = 0;
    path_lookup(path, &object);
    return object;
}

int find_template(popup_template* t) {
    t->window = lookup("QvPopup");
    if (!t->window) return MAP_ERROR(MAP_NOTFOUND, "QvPopup: No such object");
    t->message = lookup("QvPopup.QvMsg");
    if (!t->message) return MAP_ERROR(MAP_NOTFOUND, "QvPopup.Msg: No such object");
    for (int i = 0; i < kPopupButtons; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "QvPopup.QvPB%d", i + 1);
        t->buttons[i] = lookup(path);
        if (!t->buttons[i]) return MAP_ERROR(MAP_NOTFOUND, "%s: No such object", path);
    }
    return MAP_OK;
}

// The title bar follows the title; the title itself only changes when one is given. A message
// popup is never minimized: its caption has no minimize button.
int set_title(PK_ID window, const char* title) {
    const bool on = *title != '\0';
    int rc =
        set_attr(window, kAttrTitlebar, pk_bool(on), __LINE__, "Unable to set window/titlebar");
    if (rc == MAP_OK)
        rc = set_attr(window, kAttrIconifyable, pk_bool(false), __LINE__,
                      "Unable to set window/iconifyable");
    if (rc == MAP_OK && on)
        rc = set_attr(window, kAttrTitle, pk_string(title), __LINE__, "Unable to set window/title");
    return rc;
}

int set_buttons(const popup_template& t, const popup_layout& layout, const char* const* buttons,
                int32_t default_button) {
    for (int i = 0; i < layout.n; ++i) {
        const PK_ID b = t.buttons[i];
        const bool is_default = i + 1 == default_button;
        int rc = set_attr(b, kAttrVisible, pk_bool(true), __LINE__, "Unable to set btn/visible");
        if (rc == MAP_OK)
            rc = set_attr(b, kAttrDefbutton, pk_bool(is_default), __LINE__,
                          "Unable to set btn/default");
        if (rc == MAP_OK)
            rc = set_attr(b, kAttrXleft, pk_int(layout.xleft[i]), __LINE__,
                          "Unable to set btn/xleft");
        if (rc == MAP_OK)
            rc = set_attr(b, kAttrText, pk_string(buttons[i] ? buttons[i] : ""), __LINE__,
                          "Unable to set btn/text");
        if (rc != MAP_OK) return rc;
    }
    for (int i = layout.n; i < kPopupButtons; ++i) {
        const PK_ID b = t.buttons[i];
        int rc = set_attr(b, kAttrVisible, pk_bool(false), __LINE__, "Unable to set btn/invisible");
        if (rc == MAP_OK)
            rc = set_attr(b, kAttrDefbutton, pk_bool(false), __LINE__, "Unable to set btn/default");
        if (rc != MAP_OK) return rc;
    }
    return MAP_OK;
}

// A request position above 0 is stored, 0 centres on the latest DO window (the screen
// without one), below 0 keeps the template's.
int place(PK_ID window, int32_t x, int32_t y) {
    int rc = MAP_OK;
    if (x > 0)
        rc = set_attr(window, kAttrXleft, pk_int(x), __LINE__, "Unable to set x");
    else if (x == 0)
        rc = center_x(window, g_map.last_do_window);
    if (rc != MAP_OK) return rc;
    if (y > 0)
        rc = set_attr(window, kAttrYtop, pk_int(y), __LINE__, "Unable to set y");
    else if (y == 0)
        rc = center_y(window, g_map.last_do_window);
    return rc;
}
} // namespace

popup_layout popup_compute(const char* text, int32_t count, const char* const* buttons,
                           int32_t default_button) {
    popup_layout out;
    out.n = std::clamp<int32_t>(count, 0, buttons ? kPopupButtons : 0);
    int64_t total = 0; // B: every taken button with a character of margin on each side
    int64_t before[kPopupButtons] = {};
    for (int i = 0; i < out.n; ++i) {
        before[i] = total;
        total += static_cast<int64_t>(buttons[i] ? std::strlen(buttons[i]) : 0) + 2;
    }
    const std::string_view message = text ? text : "";
    const auto longest = static_cast<int64_t>(text_longest_line(message));
    const auto newlines = static_cast<int64_t>(std::count(message.begin(), message.end(), '\n'));
    const int64_t w = std::max(total, longest);
    out.width = clamp32(w + 5);
    out.height = clamp32(newlines + 5);
    for (int i = 0; i < out.n; ++i) out.xleft[i] = clamp32((w - total + 5) / 2 + before[i] - 1);
    out.default_button = default_button <= 0 ? 1 : std::min(default_button, out.n);
    if (out.default_button < 1) out.default_button = 1;
    return out;
}

int pk_dlg_popup(int32_t style, int32_t btn_style, const char* parent, int32_t x, int32_t y,
                 const char* title, const char* text, int32_t count, const char* const* buttons,
                 int32_t default_button, int32_t* button) {
    drv_log(2,
            "pk_dlg_popup(style=%d, btn_style=%d, parent=%s, x=%d, y=%d, title=%s, text=%s, "
            "btn_cnt=%d, def_btn=%d)",
            static_cast<int>(style), static_cast<int>(btn_style), parent ? parent : "",
            static_cast<int>(x), static_cast<int>(y), title ? title : "", text ? text : "",
            static_cast<int>(count), static_cast<int>(default_button));
    if (button) *button = 0;
    if (style != -1) return MAP_FAILED;
    return popup_build(x, y, title, text, count, buttons, default_button);
}

int popup_build(int32_t x, int32_t y, const char* title, const char* text, int32_t count,
                const char* const* buttons, int32_t default_button) {
    if (!title) title = "";
    if (!text) text = "";
    popup_template t;
    int rc = find_template(&t);
    if (rc != MAP_OK) return rc;
    if ((rc = set_title(t.window, title)) != MAP_OK) return rc;

    const popup_layout layout = popup_compute(text, count, buttons, default_button);
    if ((rc = set_attr(t.window, kAttrWidth, pk_int(layout.width), __LINE__,
                       "Unable to set window/width")) != MAP_OK ||
        (rc = set_attr(t.window, kAttrHeight, pk_int(layout.height), __LINE__,
                       "Unable to set window/height")) != MAP_OK ||
        (rc = set_attr(t.message, kAttrContent, pk_string(text), __LINE__,
                       "Unable to set msg/text")) != MAP_OK ||
        (rc = set_attr(t.message, kAttrStartsel, pk_int(0), __LINE__, "Unable to set startsel")) !=
            MAP_OK ||
        // The cursor goes to the start too: a selection that ends at the end of the text
        // scrolls the message to its last line.
        (rc = set_attr(t.message, kAttrEndsel, pk_int(0), __LINE__, "Unable to set endsel")) !=
            MAP_OK)
        return rc;
    if ((rc = set_buttons(t, layout, buttons, default_button)) != MAP_OK) return rc;

    g_popup.window = t.window;
    if ((rc = popup_get_int(t.window, kAttrXleft, &g_popup.saved_x, __LINE__, "Unable to get x")) !=
            MAP_OK ||
        (rc = popup_get_int(t.window, kAttrYtop, &g_popup.saved_y, __LINE__, "Unable to get y")) !=
            MAP_OK)
        return rc;
    if ((rc = place(t.window, x, y)) != MAP_OK) return rc;
    if ((rc = set_attr(t.window, kAttrVisible, pk_bool(true), __LINE__,
                       "Unable to set window/visible")) != MAP_OK)
        return rc;
    screen_update(0);

    g_popup.default_button = t.buttons[layout.default_button - 1];
    if (*title) return window_set_topmost(t.window);
    return MAP_OK;
}

void popup_run() {
    if (!g_popup.window) return;
    if (g_popup.default_button) {
        PK_Value on = pk_bool(true);
        if (!PK_SetValue(g_popup.default_button, kAttrFocus, 0, &on, 0))
            MAP_ERROR(MAP_FAILED, "Unable to set btn/focus ... ignored");
        if (!PK_EventLoop(1)) MAP_ERROR(MAP_FAILED, "Unable to process event loop ... ignored");
        g_popup.default_button = 0;
    }
    g_map.do_window = g_popup.window;
}

void popup_restore() {
    if (!g_popup.window) return;
    if (set_attr(g_popup.window, kAttrXleft, pk_int(g_popup.saved_x), __LINE__,
                 "Unable to set x") != MAP_OK)
        return;
    if (set_attr(g_popup.window, kAttrYtop, pk_int(g_popup.saved_y), __LINE__, "Unable to set y") !=
        MAP_OK)
        return;
    g_popup.window = 0;
}

void popup_reset() {
    g_popup = popup_state{};
}
