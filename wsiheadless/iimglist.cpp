// Headless image lists: made-up list handles, and each call recorded as a native call
// ("imagelist" with the growth, "imagelist-add" with the picture's kind, "imagelist-destroy").
// Tiles are used through their peers as on Win32.
#include <map>

#include "wsi/resources/iimglist.h"
#include "wsiheadless/headless.h"

namespace {
uintptr_t lastList = 0x1C000;
std::map<uintptr_t, int> imageCounts; // images in each list, the hand icon counted

uintptr_t iimglistCreate(void*, int, int, int grow) {
    const uintptr_t list = ++lastList;
    imageCounts[list] = 1;
    YiHeadlessNative().push_back({"imagelist", list, static_cast<uintptr_t>(grow)});
    return list;
}

void iimglistDestroy(void*, uintptr_t list) {
    imageCounts.erase(list);
    YiHeadlessNative().push_back({"imagelist-destroy", list, 0});
}

int add(void*, uintptr_t list, int, int, const YiImageListPicture& picture) {
    YiHeadlessNative().push_back({"imagelist-add", list, static_cast<uintptr_t>(picture.kind)});
    auto at = imageCounts.find(list);
    return at == imageCounts.end() ? -1 : at->second++;
}

void smallIcon(void*, int* width, int* height) {
    *width = 16;
    *height = 16;
}

constexpr YiImageListOps kIimglistOps = {nullptr,   iimglistCreate,     iimglistDestroy,       add,
                                         smallIcon, YiImageListUseTile, YiImageListReleaseTile};
} // namespace

const YiImageListOps& YiImageListSide() {
    return kIimglistOps;
}
