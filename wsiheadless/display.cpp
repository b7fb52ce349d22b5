// The display description without a screen: fixed values of a plain VGA-sized display.
#include "wsi/wsi.h"

void YiDisplayDescribe(YiDisplay* display) {
    *display = YiDisplay{
        .winsysName = "headless",
        .winsysKind = 0,
        .winsysVersion = 0,
        .toolkitName = "headless",
        .toolkitKind = 0,
        .toolkitVersion = 0,
        .screenWidth = 640,
        .screenHeight = 480,
        .pointerWidth = 32,
        .pointerHeight = 32,
        .mouseButtons = 3,
        .xdpi = 96,
        .ydpi = 96,
        .colorKind = 0,
        .colorCount = 256,
        .opsysKind = 0,
    };
}
