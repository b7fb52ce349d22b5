// The portable half of `image` (see iimage.h).
#include "wsi/controls/iimage.h"

#include <algorithm>
#include <unordered_map>

#include "file/error.h"
#include "object/controls/image.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/itask.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"

namespace {
constexpr const char* kModule = "wsi/iimage";

// One entry per object id, created on first use by operator[] and removed only by
// YiImageFreePicture.
std::unordered_map<PK_ID, YiImageShown> iimageShown;

const YImagePart& iimagePartOf(void* object) {
    return static_cast<YImageRecord*>(object)->image;
}

void useTile(PK_ID tile, uint16_t code) {
    YObjectLockGuard lock(tile);
    YiSendCode(code, lock.object(), 0);
}

uintptr_t iimageWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? data->window : 0;
}

// Counts the waiting picture and colour updates handled here and adds what the plain handler
// reports. A new picture frees the old one first and repaints whether or not loading worked. Any
// other attribute stays waiting for the plain handler.
int iimageSetval(YiTask* task) {
    int done = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        if (u.attribute == YA_picture) {
            YiImageFreePicture(task->object);
            u.status = YiImageLoadPicture(task->object) ? YUPD_DONE : YUPD_FAILED;
            if (const uintptr_t w = iimageWindowOf(task->object)) YiNative().invalidate(w);
        } else if (u.attribute == YA_imagefgc || u.attribute == YA_imagebgc) {
            if (const uintptr_t w = iimageWindowOf(task->object)) YiNative().invalidate(w);
            u.status = YUPD_DONE;
        } else {
            continue;
        }
        ++done;
    }
    return done + YiPlainHandler(task);
}

// A replayed click or double click is queued again (not while the editor edits the dialog).
int iimageReplay(YiTask* task) {
    const YParseEventRecord* record = task->record;
    // Without a record, without a click bit, or while YiEditedPeer holds, the plain handler
    // replays it.
    if (!record || !(record->events & (YEB_SELECT | YEB_DBSELECT)) || YiEditedPeer(task->object))
        return YiPlainHandler(task);
    YiQueueEvent(record->events & (YEB_SELECT | YEB_DBSELECT), task->object);
    return 1;
}
} // namespace

// Asking for an object with no entry creates an empty one.
const YiImageShown& YiImageShownOf(void* object) {
    return iimageShown[YHeader(object)->id];
}

bool YiImageLoadPicture(void* object) {
    YiImageShown& s = iimageShown[YHeader(object)->id];
    const PK_ID picture = iimagePartOf(object).picture;
    // No picture, or one that is no longer live, counts as success with nothing loaded.
    if (!picture || !YObjectIsLive(picture)) return true;
    // A tile is created through its own handler and remembered; loading succeeds only when the
    // tile then reports window data.
    if (YObjectDatatype(picture) == DT_tile) {
        useTile(picture, YIT_CREATE);
        s.tile = picture;
        return YiInqval(picture, YA_wsidata, 0) != 0;
    }
    const char* name = YTextGetString(picture);
    if (!name || !YiImageLoadByName(name, &s.own)) return Y_RAISE(YE_SysError, 0);
    return true;
}

void YiImageFreePicture(void* object) {
    const auto it = iimageShown.find(YHeader(object)->id);
    if (it == iimageShown.end()) return;
    // The tile is destroyed only if still live; the object's own picture is freed and the entry
    // erased either way.
    if (it->second.tile && YObjectIsLive(it->second.tile)) useTile(it->second.tile, YIT_DESTROY);
    YiPictureFree(&it->second.own);
    iimageShown.erase(it);
}

intptr_t YiImagePictureInqval(void* object, uint32_t attribute) {
    const auto it = iimageShown.find(YHeader(object)->id);
    if (it == iimageShown.end()) return 0;
    const YiImageShown& s = it->second;
    // A tile answers the inquiry itself; a tile that is no longer live answers 0.
    if (s.tile) return YObjectIsLive(s.tile) ? YiInqval(s.tile, attribute, 0) : 0;
    switch (attribute) {
    case YA_type: return s.own.kind;
    case YA_wsidata: return static_cast<intptr_t>(s.own.handle);
    // Size is 0 while no picture is loaded.
    case YA_Size: return s.own.handle ? YiPackSize(s.own.width, s.own.height) : 0;
    case YA_XColor: return static_cast<intptr_t>(s.own.palette);
    default: return 0;
    }
}

// The picture sits under the text: the wider of the two and the sum of the heights, each plus 4.
// Example: text 50x14 with a 32x32 picture gives 54 by 50.
intptr_t YiImagePrefSize(int textWidth, int textHeight, intptr_t pictureSize) {
    const int width = static_cast<int>(pictureSize & 0xFFFF);
    const int height = static_cast<int>(pictureSize >> 16 & 0xFFFF);
    return YiPackSize(std::max(textWidth, width) + 4, textHeight + height + 4);
}

int YiImageHandler(YiTask* task) {
    switch (task->code) {
    // The load result is ignored; if creation fails, the picture is freed so no entry outlives it.
    case YIT_CREATE: {
        YiImageLoadPicture(task->object);
        const int result = YiPlainHandler(task);
        if (!result) YiImageFreePicture(task->object);
        return result;
    }
    case YIT_DESTROY: {
        // The window goes first, then the picture it showed.
        const int result = YiPlainHandler(task);
        YiImageFreePicture(task->object);
        return result;
    }
    case YIT_SETVAL: return iimageSetval(task);
    case YIT_REPLAY: return iimageReplay(task);
    default: return YiPlainHandler(task);
    }
}

intptr_t YiImageInqval(void* object, uint32_t attribute, intptr_t arg) {
    // An image never reports a border.
    if (attribute == YA_borderwidth) return 0;
    return YiPlainInqval(object, attribute, arg);
}
