// The window-system half of `tile` (see itile.h): a tile's picture is loaded at its first use
// and freed after its last, like a cursor's; the application may hand in a bitmap or an icon
// and a palette of its own, which then take the place of the tile's.
#include <unordered_map>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/variantkey.h"
#include "object/core/wsiupd.h"
#include "object/resources/tile.h"
#include "object/resources/varesrc.h"
#include "wsi/itask.h"
#include "wsi/resources/iresource.h"
#include "wsi/resources/itile.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

namespace {
constexpr const char* kModule = "wsi/itile";

constexpr uint16_t kUseMask = 0x7FFF;
constexpr uint16_t kHandedOut = 0x8000;

struct TilePart {
    YiPicture own;
    uintptr_t outside = 0;        // bitmap or icon handed in
    uintptr_t outsidePalette = 0; // palette handed in
    uint16_t kind = YITK_NONE;    // the kind word
    uint16_t uses = 0;            // with kHandedOut
};
std::unordered_map<PK_ID, TilePart> parts;

TilePart& itilePartOf(void* object) {
    return parts[YHeader(object)->id];
}

void itileRelease(TilePart& p) {
    YiPictureFree(&p.own);
    p.kind &= static_cast<uint16_t>(~YITK_KINDMASK);
}

// Loads the picture of the current tile key's entry; a bit pattern is read only as far as
// the entry holds (the entry read checks its rows against its size).
bool itileLoad(void* object, TilePart& p) {
    itileRelease(p);
    const YVaresrcEntry* entry = YVaresrcFindEntryIn(object, YVariantKey(YVK_TILE), 0);
    YTileDesc desc;
    const uint8_t* bits = nullptr;
    if (!entry || !YTileEntryRead(entry, &desc, &bits)) return Y_RAISE(YE_SysError, 0);
    if (desc.kind == YTILE_NAMED) {
        if (!YiImageLoadByName(desc.name, &p.own)) return Y_RAISE(YE_SysError, 0);
    } else {
        if (desc.width && desc.height)
            p.own.handle = YiPictures().pattern(desc.width, desc.height, bits);
        if (!p.own.handle) return Y_RAISE(YE_SysError, 0);
        p.own.kind = YITK_PATTERN;
        p.own.width = desc.width;
        p.own.height = desc.height;
    }
    p.kind = static_cast<uint16_t>((p.kind & ~YITK_KINDMASK) | p.own.kind);
    return true;
}

uintptr_t handleOf(void* object, TilePart& p) {
    if (p.outside) return p.outside;
    if (!p.own.handle) itileLoad(object, p);
    return p.own.handle;
}

int itileChanged(void* object, TilePart& p) {
    if ((p.uses & kUseMask) && !p.outside) itileLoad(object, p);
    YiResourceTellDialog(object);
    return 1;
}

int itileCreate(YiTask* task) {
    if (task->flags == 1) return 1;
    TilePart& p = itilePartOf(task->object);
    if ((p.uses & kUseMask) == kUseMask) return 1;
    ++p.uses;
    if ((p.uses & kUseMask) != 1 || p.outside) return 1;
    if (itileLoad(task->object, p)) return 1;
    // A picture that could not be loaded is no use: made again it loads again, and a later
    // tile under the same identifier finds nothing of it.
    --p.uses;
    itileRelease(p);
    if (!(p.uses & kUseMask) && !p.outsidePalette) parts.erase(YHeader(task->object)->id);
    return 0;
}

int itileDestroy(YiTask* task) {
    if (task->flags == 1) return 1;
    const auto it = parts.find(YHeader(task->object)->id);
    if (it == parts.end() || !(it->second.uses & kUseMask)) return 1;
    TilePart& p = it->second;
    --p.uses;
    if (p.uses & kUseMask) return 1;
    itileRelease(p);
    if (!p.outside && !p.outsidePalette) parts.erase(it);
    return 1;
}

bool isPicture(uint32_t attribute) {
    return attribute == YA_wsidata || attribute == YA_XTile;
}

int putData(YiTask* task) {
    TilePart& p = itilePartOf(task->object);
    if (task->attribute == YA_XColor) {
        p.outsidePalette = task->datum;
    } else {
        p.outside = task->datum;
        p.kind &= static_cast<uint16_t>(~(YITK_OUTBITMAP | YITK_OUTICON));
        if (p.outside) p.kind |= (task->options & 1) ? YITK_OUTICON : YITK_OUTBITMAP;
        if (!p.outside && !(p.uses & kUseMask)) itileRelease(p);
    }
    return itileChanged(task->object, p);
}

uintptr_t getData(YiTask* task) {
    TilePart& p = itilePartOf(task->object);
    if (task->attribute == YA_XColor) return p.outsidePalette ? p.outsidePalette : p.own.palette;
    const uintptr_t handle = handleOf(task->object, p);
    if (handle) {
        p.uses |= kHandedOut;
        p.kind |= YITK_HANDED;
    }
    return handle;
}

intptr_t sizeOf(TilePart* p) {
    int32_t size[2] = {0, 0};
    if (p && (p->kind & YITK_OUTICON)) {
        YiPictures().iconSize(size);
    } else if (p && (p->kind & YITK_OUTBITMAP)) {
        YiPictures().bitmapSize(p->outside, size);
    } else if (p && p->own.handle) {
        size[0] = p->own.width;
        size[1] = p->own.height;
    }
    return YiPackSize(size[0], size[1]);
}
} // namespace

int YiTileHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return itileCreate(task);
    case YIT_ATTACH: return 1;
    case YIT_DESTROY: return itileDestroy(task);
    case YIT_SETVAL:
        for (int k = 0; k < task->count; ++k) {
            const uint16_t attribute = task->updates[k].attribute;
            if (attribute == YA_width || attribute == YA_height || attribute == YA_pixel)
                task->flags |= YISF_RECREATE;
        }
        break;
    case YIT_RESCHANGED: return itileChanged(task->object, itilePartOf(task->object));
    case YIT_SETTOOLKITDATA:
        if (isPicture(task->attribute) || task->attribute == YA_XColor) return putData(task);
        break;
    case YIT_GETTOOLKITDATA:
        if (!isPicture(task->attribute) && task->attribute != YA_XColor) break;
        task->datum = getData(task);
        return 1;
    default: break;
    }
    return YiResrcHandler(task);
}

intptr_t YiTileInqval(void* object, uint32_t attribute, intptr_t) {
    const auto it = parts.find(YHeader(object)->id);
    TilePart* p = it == parts.end() ? nullptr : &it->second;
    switch (attribute) {
    case YA_type:
        if (!p) return YITK_NONE;
        if (p->kind & YITK_OUTICON) return YITK_ICON;
        if (p->kind & YITK_OUTBITMAP) return YITK_BITMAP;
        return p->kind & YITK_KINDMASK;
    case YA_wsidata: return p ? static_cast<intptr_t>(p->outside ? p->outside : p->own.handle) : 0;
    case YA_Size: return sizeOf(p);
    case YA_XColor:
        return p ? static_cast<intptr_t>(p->outsidePalette ? p->outsidePalette : p->own.palette)
                 : 0;
    default: return 0;
    }
}
