// The portable window-system logic of tree views: the native control's styles, what the window
// side keeps per tree (the item handles in item order, the image-list cache, the filling
// counter, the top item), the fill over a table of control operations (rebuilt or updated in
// place, restarted when the image-list cache had to grow) and the item texts as the control
// takes them. The Win32 side (wsimsw/items/itreeview.cpp) sends the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pk.h"

struct YiImageList;
struct YTreeItem;

// Styles of the system's tree view control.
enum : uint32_t {
    YI_TVS_HASBUTTONS = 0x1,
    YI_TVS_HASLINES = 0x2,
    YI_TVS_LINESATROOT = 0x4,
    YI_TVS_DISABLEDRAGDROP = 0x10,
    YI_TVS_SHOWSELALWAYS = 0x20,
    YI_TV_WS_BORDER = 0x800000,
    YI_TV_WS_EX_CLIENTEDGE = 0x200,
};

// The control's style for the tree's style word (lines, buttons, root lines), border included.
uint32_t YiTreeviewStyle(uint32_t treeStyle);

// What the window side keeps of one tree while its control exists.
struct YiTreeState {
    std::vector<uintptr_t> handles; // item k's handle at k - 1
    std::vector<std::string> texts; // the text item k shows, at k - 1
    YiImageList* images = nullptr;  // the image-list cache, owned
    int filling = 0;                // notifications are ignored while above 0
    int top = 0;                    // the first visible item, 0 none
    bool stale = false;             // the last fill failed: the next one rebuilds
};

// The state of a tree; made by `YiTreeStateMake` when the control is made, dropped (with its
// image-list cache) when it goes. Null for an object that has none.
YiTreeState* YiTreeStateOf(PK_ID tree);
YiTreeState* YiTreeStateMake(PK_ID tree);
void YiTreeStateDrop(PK_ID tree);

// The item number of a handle: 0 for a null or unknown one.
int YiTreeIndexOf(const YiTreeState* state, uintptr_t handle);

// Bytes of the buffer an item text is converted into.
constexpr size_t YI_TREE_TEXT = 512;
// An item's text in the window code page, cut to `capacity` - 1 bytes and terminated (null:
// empty). The length written.
size_t YiTreeTextShown(const char* text, char* out, size_t capacity);

// One item as the control is given it.
struct YiTreeItemShown {
    const char* text; // null in an update: the item keeps the text it shows
    intptr_t param;   // the item number - 1
    bool open;
    int image; // -1: no images
};

// What a fill does to the control. A parent handle of 0 stands for the root.
struct YiTreeOps {
    void* ctx;
    void (*redraw)(void* ctx, bool on);
    unsigned (*count)(void* ctx);
    void (*clear)(void* ctx);
    void (*setImages)(void* ctx, uintptr_t list);                                  // 0: none
    uintptr_t (*insert)(void* ctx, uintptr_t parent, const YiTreeItemShown& item); // 0: failed
    bool (*update)(void* ctx, uintptr_t handle, const YiTreeItemShown& item);
    void (*select)(void* ctx, uintptr_t handle); // the caret item, 0 none
};

// The tree a fill shows: the list's items and the tree's records (record 0 the default, k
// item k), both `count` items long, and the active item (0 none).
struct YiTreeFillIn {
    const PK_ContentEntry* items;
    const YTreeItem* records;
    unsigned count;
    unsigned activeitem;
};
YiTreeFillIn YiTreeFillInOf(void* object);

// Updates a fill applies (the list box's refresh bits, wsi/items/ifinder.h).
uint32_t YiTreeFilledMask();

// Fills the control: rebuilt when asked, when the state is stale, when the control's count
// differs from the items' or when there are none; else every item is updated in place. The
// cache's images are set when any record has a picture; an overflowing cache restarts the
// fill. An update in place hands over an item's text only when it differs from the one shown:
// the control measures every text it is given, which costs far more than the rest of an update
// (under Wine some milliseconds an item). The counter is raised for the whole fill and redraw
// switched off; both come back whatever happened. The refresh bits applied: 0 when the control
// refused an item.
uint32_t YiTreeFillWith(const YiTreeFillIn& in, const YiTreeOps& ops, YiTreeState* state,
                        bool rebuild);

// A new image-list cache for the tree's default picture's size (the small icon size without
// one); null when none could be made.
YiImageList* YiTreeImagesFor(void* object);
// The size of the tree's default picture: width low, height high; 0 without one.
uint32_t YiTreeDefaultPictureSize(void* object);
