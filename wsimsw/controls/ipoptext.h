// The Win32 half of `poptext`: the system combo box in the three looks
// (wsimsw/controls/ipoptext.cpp: requests, inquiries, start and exit;
// wsimsw/controls/ipopfilter.cpp: the messages of the box and of its children).
#pragma once

#include <windows.h>

#include <cstdint>

#include "wsi/controls/ipoptext.h"
#include "wsi/itask.h"

// The control IDs of the box's children: its edit field and, in the 'LB' look, its list.
constexpr int YI_POPTEXT_EDIT_ID = 1001;
constexpr int YI_POPTEXT_LIST_ID = 1000;

int YiPoptextHandler(YiTask* task);
intptr_t YiPoptextFilter(void* object, YiFilterArgs* args);
intptr_t YiPoptextInqval(void* object, uint32_t attribute, intptr_t arg);
// The subclass procedures of the edit child (1001) and the list child (1000).
LRESULT CALLBACK YiPoptextEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK YiPoptextListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Subclasses the children of the box's look, each keeping its own procedure by window.
void YiPoptextSubclassChildren(void* object);

// Module state shared by the two files.
struct YiPoptextState {
    int button = 0;         // the drop-down button's width
    HWND dropped = nullptr; // the combo box whose list is open
    bool escaping = false;  // Escape restores the selection
    int sizing = 0;         // inside the pop-up text's own size change
    // The list that stays open of the box being filled, and that list's own procedure: the
    // fill adds its entries there itself, as the box would only pass each on. Set as the fill
    // makes room for its entries.
    HWND filling = nullptr, fillList = nullptr;
    WNDPROC fillListProc = nullptr;
};
YiPoptextState& YiPoptextModule();

// The combo box of a pop-up text, or null.
HWND YiPoptextWindow(void* object);
// Whether its list is open.
bool YiPoptextDropped(HWND combo);
// The combo box's operations (its own procedure, past the engine's filter).
YiComboOps YiPoptextOps(void* object);
// The 1-based selection the window shows.
int YiPoptextWindowSel(void* object);
// The selection back at `.activeitem` (Escape, a program's change).
void YiPoptextShowActive(void* object);
void YiClassSlotsPoptext();
