// The window-system half of `aggreg`, every object with children: the children's peers made,
// unmapped and destroyed with the container's, their place in the z-order and their layout,
// the raster the children are laid out in, the remembered buttons of its groups, and cursor
// distribution down the tree.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

// The dialog editor's raster grid is shown in edited containers (off until it is turned on).
inline bool YiEditGrid = false;

int YiAggregHandler(YiTask* task);
intptr_t YiAggregInqval(void* object, uint32_t attribute, intptr_t arg);
// Lays out every mapped child of a locked container again and moves its peer.
void YiAggregLayoutChildren(void* object, uint32_t flags);

// The radio button or check box (by class: radio buttons when `radio`) a group of a container
// is entered at: 0 for none. Remembering 0 forgets.
PK_ID YiAggregRemembered(PK_ID container, bool radio);
void YiAggregRemember(PK_ID container, PK_ID button, bool radio);
