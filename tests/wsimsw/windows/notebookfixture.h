// A started dialog with a notebook `B` in its window `W`: the tab control, its tabs and the
// pages' windows read back, the events of the pages and the notebook taken from the queue,
// and a tab clicked or stepped with Ctrl+Tab as the user would.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "../startedfixture.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "rule/event/evqueue.h"

inline constexpr uint32_t kPageSelectActivate = YEB_ACTIVATE | YEB_SELECT;

class NotebookTest : public StartedWindowTest {
  protected:
    PK_ID Book() const { return Find(Find(dialog_, "W"), "B"); }
    PK_ID Page(const char* name) const { return Find(Book(), name); }
    HWND Tab() const { return Peer(Book()); }
    int Current() const { return static_cast<int>(SendMessageA(Tab(), TCM_GETCURSEL, 0, 0)); }
    int Count() const { return static_cast<int>(SendMessageA(Tab(), TCM_GETITEMCOUNT, 0, 0)); }
    TCITEMA Item(int index, char* text = nullptr, int size = 0) const {
        TCITEMA item{};
        item.mask = TCIF_PARAM | TCIF_IMAGE | (text ? TCIF_TEXT : 0);
        item.pszText = text;
        item.cchTextMax = size;
        SendMessageA(Tab(), TCM_GETITEMA, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        return item;
    }
    static bool Active(PK_ID page) {
        YValue v;
        return YObjectGetValue(page, YA_active, nullptr, nullptr, &v, 0) && v.v.i;
    }
    static bool Shown(PK_ID page) { return IsWindowVisible(Peer(page)) != 0; }
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // The events of the notebook and its pages queued since the last call: "<name> <bits>"
    // (the window's own, as its activation, are left out).
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.type != YEV_OBJECT) continue;
            for (const char* name : {"P1", "P2", "P3", "P"})
                if (r.id == Page(name)) out.push_back(name + (" " + std::to_string(r.bits)));
            if (r.id == Book()) out.push_back("B " + std::to_string(r.bits));
        }
        return out;
    }
    // A click in the middle of a tab, as the mouse gives it.
    void ClickTab(int index) const {
        RECT r{};
        ASSERT_TRUE(SendMessageA(Tab(), TCM_GETITEMRECT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(&r)));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(Tab(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(Tab(), WM_LBUTTONUP, 0, at);
        Pump();
    }
    // Ctrl+Tab, with Shift when asked, on the tab control.
    void CtrlTab(bool shift) const {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(Tab(), WM_KEYDOWN, VK_TAB, 1);
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        Pump();
    }
};
