// The window-system halves of `operable` and `plain`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wsi/itask.h"

int YiOperableHandler(YiTask* task);
// Keeps the size the layout gave a visible object (its `.real_width`, `.real_height`).
void YiPlainKeepSize(void* object, const YiGeometry& g);
int YiPlainHandler(YiTask* task);
intptr_t YiPlainInqval(void* object, uint32_t attribute, intptr_t arg);

// A size as the inquiries answer it: the width in the low half, the height in the high half.
constexpr intptr_t YiPackSize(int width, int height) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16 |
                                 static_cast<uint16_t>(width));
}

// The Win32 filter of `plain`: the keys, focus, moves, drag start, status help and tooltips of
// a native control.
intptr_t YiPlainFilter(void* object, YiFilterArgs* args);

// The `.toolhelp` text as a tooltip shows it: in the active code page, the mnemonic marker
// taken out, cut to fit `capacity` bytes with its NUL. Its length; 0 (and "") for none.
size_t YiToolhelpText(void* object, char* out, size_t capacity);

// What each side does for the tooltips of a visible object's peer. Win32 keeps a tool per
// peer in the tooltip window; headless does nothing.
enum class YiTool : uint8_t {
    Add,    // a tool for the peer and its child windows
    Update, // the text changed: added, updated or removed as the object's `.toolhelp` says
    Remove,
};
void YiPlainTool(void* object, YiTool op);
// A notification the tooltip window sends for the object's tool (the text it asks for): true
// when it was one and has been answered.
bool YiPlainTipText(void* object, uint32_t message, intptr_t lParam);
// A refused clipboard key or drag: the short beep.
void YiPlainRefuse();
