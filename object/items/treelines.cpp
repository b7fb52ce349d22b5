// The tree shown as lines of a list: the text of each visible line, the mapping between
// visible lines and items, and the revealing of an item.
#include "object/items/tree.h"

const char* YTreeItemText(void*, int, int* next) {
    if (next) *next = 0;
    return nullptr;
}
int YTreeHasChildren(void*, int) {
    return 0;
}
int YTreeLineToItem(void*, int) {
    return 0;
}
int YTreeItemToLine(void*, int) {
    return 0;
}
int YTreeRevealItem(void*, int, uint32_t) {
    return 0;
}
