// Win32 side of cursors: a cursor object's cursor, loaded at its first use and freed after
// its last (bitmap cursors and the program's own cursors are the object's; stock cursors are
// loaded once and shared), or handed in by the application. Each cursor object's handles sit
// in a table of this module, from its first use to its last.
#include <windows.h>

#include <iterator>
#include <unordered_map>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/resources/varesrc.h"
#include "wsi/core/inative.h"
#include "wsi/itask.h"
#include "wsi/resources/icursor.h"
#include "wsi/visual/iobject.h"

namespace {
constexpr const char* kModule = "wsi/icursor";

constexpr uint16_t kUseMask = 0x7FFF;
constexpr uint16_t kHandedOut = 0x8000; // the handle went to the application

struct CursorPart {
    HCURSOR own = nullptr;
    HCURSOR outside = nullptr;
    uint16_t uses = 0;  // with kHandedOut
    bool owned = false; // `own` was made here and is destroyed here
};
std::unordered_map<PK_ID, CursorPart> parts;

// Stock cursors, loaded once.
std::unordered_map<int, HCURSOR> stock;

HCURSOR stockCursor(int id) {
    HCURSOR& cursor = stock[id];
    if (!cursor) cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    return cursor;
}

CursorPart& partOf(void* object) {
    return parts[YHeader(object)->id];
}

HINSTANCE instance() {
    return reinterpret_cast<HINSTANCE>(YiNative().instance());
}

void release(CursorPart& p) {
    if (p.own && p.owned) {
        if (GetCursor() == p.own) SetCursor(nullptr);
        DestroyCursor(p.own);
    }
    p.own = nullptr;
    p.owned = false;
}

// Loads the cursor of the current variant's entry; 0 leaves the object without a cursor.
int load(void* object, CursorPart& p) {
    release(p);
    const YiCursorRecord record =
        YiCursorDescribe(YVaresrcFindEntryIn(object, YVariantKey(YVK_CURSOR), 0),
                         GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
    switch (record.kind) {
    case YiCursorKind::None: return 0;
    case YiCursorKind::Stock: p.own = stockCursor(record.stock); return p.own != nullptr;
    case YiCursorKind::Resource: p.own = LoadCursorA(instance(), record.name); break;
    case YiCursorKind::Bitmap: {
        const YiCursorImage& image = record.image;
        p.own = CreateCursor(instance(), image.hotX, image.hotY, image.width, image.height,
                             image.andPlane.data(), image.xorPlane.data());
        if (!p.own) return Y_RAISE(YE_SysError, 0);
        break;
    }
    }
    p.owned = p.own != nullptr;
    return p.own != nullptr;
}

HCURSOR handleOf(void* object, CursorPart& p) {
    if (p.outside) return p.outside;
    if (!p.own) load(object, p);
    return p.own;
}

// The window under the pointer sets its cursor again.
void refreshPointer() {
    POINT at{};
    if (!GetCursorPos(&at)) return;
    HWND window = WindowFromPoint(at);
    if (!window) return;
    const LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

int changed(void* object, CursorPart& p) {
    if (p.uses & kUseMask) {
        if (!p.outside) load(object, p);
        refreshPointer();
        return 1;
    }
    const auto dialog = static_cast<PK_ID>(YHeader(object)->cls->queryfunc(object, YA_dialog, 0));
    if (dialog) YObjectRefChanged(dialog, YHeader(object)->id);
    return 1;
}

int use(void* object) {
    CursorPart& p = partOf(object);
    if ((p.uses & kUseMask) == kUseMask) return 1;
    ++p.uses;
    if ((p.uses & kUseMask) != 1 || p.outside) return 1;
    return load(object, p);
}

int unuse(void* object) {
    const auto it = parts.find(YHeader(object)->id);
    if (it == parts.end() || !(it->second.uses & kUseMask)) return 1;
    CursorPart& p = it->second;
    --p.uses;
    if (p.uses & kUseMask) return 1;
    release(p);
    if (!p.outside) parts.erase(it);
    return 1;
}

// `.width`, `.height` and `.pixel` change the bitmap: the cursor is made again.
void askRecreate(YiTask* task) {
    for (int k = 0; k < task->count; ++k) {
        const uint16_t attribute = task->updates[k].attribute;
        if (attribute == YA_width || attribute == YA_height || attribute == YA_pixel)
            task->flags |= YISF_RECREATE;
    }
}
} // namespace

int YiCursorHandler(YiTask* task) {
    void* object = task->object;
    switch (task->code) {
    case YIT_CREATE: return task->flags == 1 ? 1 : use(object);
    case YIT_ATTACH: return 1;
    case YIT_DESTROY: return task->flags == 1 ? 1 : unuse(object);
    case YIT_SETVAL: askRecreate(task); break;
    case YIT_RESCHANGED: return changed(object, partOf(object));
    case YIT_SETTOOLKITDATA: {
        if (task->attribute != YA_wsidata) break;
        CursorPart& p = partOf(object);
        p.outside = reinterpret_cast<HCURSOR>(task->datum);
        if (!p.outside && !(p.uses & kUseMask)) release(p);
        return changed(object, p);
    }
    case YIT_GETTOOLKITDATA: {
        if (task->attribute != YA_wsidata) break;
        CursorPart& p = partOf(object);
        task->datum = reinterpret_cast<uintptr_t>(handleOf(object, p));
        if (task->datum) p.uses |= kHandedOut;
        return 1;
    }
    default: break;
    }
    return YiResrcHandler(task);
}

intptr_t YiCursorInqval(void* object, uint32_t attribute, intptr_t) {
    if (attribute != YA_wsidata) return 0;
    CursorPart& p = partOf(object);
    return reinterpret_cast<intptr_t>(handleOf(object, p));
}
