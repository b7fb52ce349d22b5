// The window-system half of `image` both sides share: the control's picture (a tile's, used
// while shown, or its own loaded by the name a text gives), the picture's answers, the
// preferred size and the replayed clicks. The Win32 side (wsimsw/controls/iimage.cpp) makes
// the owner-drawn button and paints it.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/resources/itile.h"

struct YiTask;

// What the control shows: the tile in use (0: none) or its own picture.
struct YiImageShown {
    PK_ID tile = 0;
    YiPicture own;
};
// The control's picture (none before it was loaded).
const YiImageShown& YiImageShownOf(void* object);

// Loads the picture `.picture` names: a tile's is used (none when it cannot be made), a
// text's is loaded by name (SysError "wsi/iimage" when it cannot be). False when there is
// a picture to show and none could be had.
bool YiImageLoadPicture(void* object);
// Lets the picture go: the tile's use given back, the own picture freed.
void YiImageFreePicture(void* object);

// The picture's answers: `.type`, `.wsidata`, `.Size`, `.XColor` of the own picture, else of
// the tile; 0 without a picture.
intptr_t YiImagePictureInqval(void* object, uint32_t attribute);

// The preferred size: the wider of text and picture plus 4, their heights plus 4.
intptr_t YiImagePrefSize(int textWidth, int textHeight, intptr_t pictureSize);

// Portable requests: the picture made, changed and let go, clicks replayed; the rest `plain`.
int YiImageHandler(YiTask* task);
intptr_t YiImageInqval(void* object, uint32_t attribute, intptr_t arg);
