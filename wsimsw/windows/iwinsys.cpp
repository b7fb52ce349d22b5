// The system menu of a window object: its move and close entries follow `.moveable` and
// `.closeable`, and as it opens the entries the window's frame flags forbid are greyed.
#include <windows.h>

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/windows/window.h"
#include "wsi/iwindata.h"
#include "wsimsw/windows/iwindow.h"

namespace {
// The move entry while the window may not be moved: the system does not know it, so it stays
// greyed whatever the window's state.
constexpr UINT kNoMove = 0xEFFF;
constexpr int kIwinsysTextSize = 512;

// The style word of a window object; false for other objects.
bool styleOf(void* object, uint32_t* style) {
    if (!object || !YiFrameWindowDataOf(object)) return false;
    if (!YClassDerives(YHeader(object)->cls, &YWindowClassRec)) return false;
    *style = static_cast<YWindowRecord*>(object)->window.style;
    return true;
}

bool hasItem(HMENU menu, UINT id) {
    return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// Gives the entry `from` the identifier `to`, greyed or enabled, its text kept.
void reidentify(HMENU menu, UINT from, UINT to, bool grey) {
    if (!hasItem(menu, from)) return;
    char text[kIwinsysTextSize] = "";
    GetMenuStringA(menu, from, text, kIwinsysTextSize, MF_BYCOMMAND);
    ModifyMenuA(menu, from, MF_BYCOMMAND | MF_STRING | (grey ? MF_GRAYED : MF_ENABLED), to, text);
}

void greyIf(HMENU menu, UINT id, bool grey) {
    if (grey) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}
} // namespace

void YiWindowSysMenu(void* object) {
    uint32_t style = 0;
    if (!styleOf(object, &style)) return;
    const auto window = reinterpret_cast<HWND>(YiWindowDataOf(object)->window);
    if (!window || !IsWindow(window)) return;
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    if (style & YWS_MOVEABLE)
        reidentify(menu, kNoMove, SC_MOVE, false);
    else
        reidentify(menu, SC_MOVE, kNoMove, true);
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (style & YWS_CLOSEABLE ? MF_ENABLED : MF_GRAYED));
}

void YiWindowSysMenuPopup(void* object, uintptr_t popup) {
    uint32_t style = 0;
    const auto menu = reinterpret_cast<HMENU>(popup);
    if (!menu || !styleOf(object, &style)) return;
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (style & YWS_CLOSEABLE ? MF_ENABLED : MF_GRAYED));
    greyIf(menu, SC_SIZE, !(style & YWS_SIZEABLE));
    greyIf(menu, SC_MAXIMIZE, !(style & YWS_SIZEABLE));
    greyIf(menu, SC_MINIMIZE, !(style & YWS_ICONIFYABLE));
}
