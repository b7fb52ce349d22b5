// The Win32 halves of `notebook` (wsimsw/windows/inotebook.cpp) and `notepage`
// (wsimsw/windows/inotepage.cpp).
#pragma once

#include <windows.h>

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

struct YiImageList;
struct YiNotepageData;

// The buffer a tab's text is converted into: longer titles are cut (and terminated).
constexpr size_t YI_TAB_TEXT = 512;

int YiNotebookHandler(YiTask* task);
intptr_t YiNotebookFilter(void* object, YiFilterArgs* args);
intptr_t YiNotebookInqval(void* object, uint32_t attribute, intptr_t arg);
int YiNotepageHandler(YiTask* task);
intptr_t YiNotepageInqval(void* object, uint32_t attribute, intptr_t arg);

// Shows the page of the notebook's current tab in the display area and hides the page shown
// before. `user`: the user changed the tab, so the old page gets deactivate and the new one
// select|activate; else the current tab follows the active page, and the shown page becomes
// active only when no other page (but `leaving`, a page being deleted) is. `focus`: the focus
// moves into it unless the tab control has it.
void YiNotebookShowPage(void* book, bool focus, bool user, PK_ID leaving = 0);
// The current tab follows the notebook's active page: its tab, or -1 when no page with a tab
// is active.
int YiNotebookFollowActive(void* book);
// Computes the tab size and applies it (a visible notebook that is not being attached).
void YiNotebookResize(void* book);
// A notebook's or note page's window (the tab control, the page's frame), or null.
HWND YiNotebookWindow(void* object);
// The notebook's image-list cache of tab images (null: none).
YiImageList* YiNotebookImages(void* book);
// The record of a note page; null for objects of other classes.
YiNotepageData* YiNotepageDataOf(void* object);
// Puts the two classes' window-system slots.
void YiNotebookClassSlots();
