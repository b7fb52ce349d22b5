// The Win32 half of `treeview`: the system's tree view control filled from the tree's items,
// its opening, closing, selection and activation of items turned into indexed events.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

int YiTreeviewHandler(YiTask* task);
intptr_t YiTreeviewFilter(void* object, YiFilterArgs* args);
intptr_t YiTreeviewInqval(void* object, uint32_t attribute, intptr_t arg);

// Fills the control from the tree (`rebuild`: every item made again); the refresh bits of
// what it shows (wsi/items/itreeview.h).
uint32_t YiTreeFill(void* object, bool rebuild);
// Stores the first visible item as the tree's top item.
void YiTreeTopItem(void* object);
// Makes the stored top item the first visible one when it names an item, then stores the top
// item again.
void YiTreeScrollTop(void* object);

// Puts the slots of the class into its record.
void YiTreeviewClassSlots();
