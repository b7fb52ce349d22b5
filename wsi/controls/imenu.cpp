// The portable window-system logic of menus (see wsi/controls/imenu.h).
#include "wsi/controls/imenu.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"

#include <algorithm>
#include <cstring>

// Only a radio item gets the radio-check type bit. Check items, plain items and any other style
// get 0.
uint32_t YiMenuItemType(const YiMenuFacts& f) {
    return f.style == YI_MENU_RADIO ? uint32_t{YI_MFT_RADIOCHECK} : 0u;
}

uint32_t YiMenuItemState(const YiMenuFacts& f) {
    // The bits add up. A disabled check item that is checked and is the default button gives 0x3 |
    // 0x1000 | 0x8 = 0x100B.
    uint32_t state = f.enabled ? 0u : uint32_t{YI_MFS_GRAYED};
    if (f.defbutton) state |= YI_MFS_DEFAULT;
    if (f.checked && f.style != YI_MENU_PLAIN) state |= YI_MFS_CHECKED;
    return state;
}

uint32_t YiMenuboxType(const YiMenuFacts& f) {
    return f.helpmenu ? uint32_t{YI_MFT_RIGHTJUSTIFY} : 0u;
}

uint32_t YiMenuboxState(const YiMenuFacts& f) {
    return f.enabled ? 0u : uint32_t{YI_MFS_GRAYED};
}

// A radio item that is already checked only queues select and stays checked. An unchecked radio
// item also queues activate, becomes checked and asks for its group to be cleared first. A check
// item toggles and queues deactivate or activate. Plain and unknown styles queue select and keep
// the flag as it was.
YiMenuChoice YiMenuChoose(uint8_t style, bool checked) {
    constexpr uint32_t select = 0x400, activate = 0x2, deactivate = 0x4;
    switch (style) {
    case YI_MENU_RADIO:
        if (checked) return {select, true, false};
        return {select | activate, true, true};
    case YI_MENU_CHECK:
        return checked ? YiMenuChoice{select | deactivate, false, false}
                       : YiMenuChoice{select | activate, true, false};
    default: return {select, checked, false};
    }
}

size_t YiMenuItemText(std::string_view text, std::string_view keyText, bool inPopup,
                      std::span<char> out) {
    if (out.empty()) return 0;
    // One byte is kept for the terminator, and the text is cut to the rest. Example: with 8 bytes,
    // text "Open" and key "Ctrl+O", 4 + 1 + 6 = 11 exceeds 7, so only "Open" is written and 4 is
    // returned.
    const size_t room = out.size() - 1;
    size_t n = std::min(text.size(), room);
    std::memcpy(out.data(), text.data(), n);
    const bool withKey = inPopup && !text.empty() && !keyText.empty();
    if (withKey && n + 1 + keyText.size() <= room) {
        out[n++] = '\t';
        std::memcpy(out.data() + n, keyText.data(), keyText.size());
        n += keyText.size();
    }
    out[n] = '\0';
    return n;
}

// Children that are not realized are left out of the count. Example: for children A (realized), B
// (not realized) and C, the index of C is 1.
int YiMenuIndex(std::span<const PK_ID> children, PK_ID child, bool (*realized)(PK_ID)) {
    int index = 0;
    for (PK_ID c : children) {
        if (c == child) break;
        if (realized(c)) ++index;
    }
    return index;
}

// A replayed select sets the recorded state of the item and is queued again as recorded.
int YiMenuitemReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    if (!event || !(event->events & YEB_SELECT)) return 0;
    // The recorded state is applied before queuing, so the queued select sees the item as
    // recorded.
    YiReplayApply(task->object, event);
    YiQueueEvent(event->events, task->object);
    return 1;
}
